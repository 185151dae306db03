// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class Covers;
class Library;
class LibraryNamesModel;
class LibraryTracksModel;
class Player;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QProgressBar;
class QTreeView;
struct Track;

// The library's window: one field that searches names and lyrics as the
// user types; else the artists, the albums, or a list (recently added, most
// played, recently played), with the tracks of the entry chosen. Enter plays
// what is chosen as the queue (an artist's albums, an album, the tracks
// shown from the one chosen; a lyrics match from its line); Shift+Enter
// plays it next; Ctrl+Enter adds it to the queue. The scan's progress shows
// at its foot.
class LibraryWindow : public QWidget
{
    Q_OBJECT
public:
    enum View { Artists, Albums, RecentlyAdded, MostPlayed, RecentlyPlayed };
    static constexpr int kListLength = 200;

    // covers may be null: the albums show none.
    LibraryWindow(Library& library, Player& player, Covers* covers = nullptr,
                  QWidget* parent = nullptr);

    QLineEdit* searchField() const { return search_; }
    QListView* names() const { return names_; }
    QTreeView* tracks() const { return tracks_; }
    QLabel* status() const { return status_; }
    void setView(View view);

    enum class Into { Queue, Next, End };
    // What is chosen (in the list that has the focus) goes into the queue.
    void playChosen(Into into);

signals:
    void closing();
    // Something the user asked for failed, in words.
    void failed(const QString& message);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void reload();
    void showEntry();
    void find();
    void showProgress();
    void showMenu(const QPoint& at);
    std::vector<Track> tracksOf(const std::vector<int>& places) const;

    Library& library_;
    Player& player_;
    LibraryNamesModel* namesModel_;
    LibraryTracksModel* tracksModel_;
    QLineEdit* search_;
    QComboBox* view_;
    QListView* names_;
    QTreeView* tracks_;
    QProgressBar* progress_;
    QLabel* status_;
};

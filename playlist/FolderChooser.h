#pragma once

#include <QDialog>
#include <QString>

class QFileSystemModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

// Whether the chooser lets a folder be opened: it must hold a file matching
// filter ("*.mp3").
bool FolderHoldsFiles(const QString& folder, const QString& filter);

// The folder chooser: a tree of folders from the file system's root, opened
// at the given folder (the user's home when it is gone), with a status line
// and a field where a path can be typed or pasted; OK is enabled only on a
// folder that holds a file matching the filter.
class FolderChooserDialog : public QDialog
{
    Q_OBJECT
public:
    FolderChooserDialog(QWidget* owner, const QString& title, const QString& filter,
                        const QString& start = QString());

    QString SelectedFolder() const;
    void SelectFolder(const QString& folder);
    QPushButton* OkButton() const { return ok_; }
    QString StatusText() const;
    QLineEdit* PathField() const { return path_; }

private:
    void BrowseCallback();

    QString filter_;
    QFileSystemModel* model_;
    QTreeView* tree_;
    QLabel* status_;
    QLineEdit* path_;
    QPushButton* ok_;
};

// Runs the chooser modally over owner; the chosen folder, or empty text when
// the user cancelled.
QString BrowseForFolder(QWidget* owner, const QString& title, const QString& filter,
                        const QString& start = QString());

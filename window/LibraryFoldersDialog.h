// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

// "Library folders…": the folders the library is made of, added with a
// folder chooser and removed with a key; OK keeps them.
class LibraryFoldersDialog : public QDialog
{
    Q_OBJECT
public:
    // offered: a folder proposed the first time (the user's music folder),
    // listed and said so.
    LibraryFoldersDialog(const QStringList& folders, const QString& offered, QWidget* parent);
    QStringList folders() const;
    QListWidget* list() const { return list_; }
    // Adds a folder as the chooser would (one there already is not added twice).
    void addFolder(const QString& folder);

private:
    void chooseFolder();
    void removeChosen();

    QListWidget* list_;
    QPushButton* remove_;
};

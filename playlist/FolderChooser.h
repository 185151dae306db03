// SPDX-License-Identifier: GPL-3.0-or-later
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
bool folderHoldsFiles(const QString& folder, const QString& filter);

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

    QString selectedFolder() const;
    void selectFolder(const QString& folder);
    QPushButton* okButton() const { return ok_; }
    QString statusText() const;
    QLineEdit* pathField() const { return path_; }

private:
    void browseCallback();

    QString filter_;
    QFileSystemModel* model_;
    QTreeView* tree_;
    QLabel* status_;
    QLineEdit* path_;
    QPushButton* ok_;
};

// Runs the chooser modally over owner; the chosen folder, or empty text when
// the user cancelled.
QString browseForFolder(QWidget* owner, const QString& title, const QString& filter,
                        const QString& start = QString());

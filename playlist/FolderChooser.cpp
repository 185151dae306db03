// SPDX-License-Identifier: GPL-3.0-or-later
#include "FolderChooser.h"

#include "FolderScan.h"
#include "base/PathText.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

// Lets the user pick a folder to open, with OK following whatever folder is current in the tree. A
// click in the tree, a typed path and the start folder all end in a change of the tree's current
// index, which runs browseCallback; that one place updates the path field, the status line and OK.
// Nothing selected gives an empty path, which counts as holding no files and so keeps OK disabled.
bool folderHoldsFiles(const QString& folder, const QString& filter)
{
    if (folder.isEmpty())
        return false;
    return folderHasFileMatching(folder, filter);
}

FolderChooserDialog::FolderChooserDialog(QWidget* owner, const QString& title,
                                         const QString& filter, const QString& start)
    : QDialog(owner), filter_(filter)
{
    setWindowTitle(title);
    model_ = new QFileSystemModel(this);
    // Without QDir::Hidden in the filter, hidden folders do not show in the tree.
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    model_->setRootPath(QDir::rootPath());
    tree_ = new QTreeView(this);
    tree_->setModel(model_);
    tree_->setHeaderHidden(true);
    // Column 0, the name, stays. The columns come from the model, so this has to follow setModel.
    for (int column = 1; column < model_->columnCount(); ++column)
        tree_->hideColumn(column);
    status_ = new QLabel(tr("Only a folder that holds %1 files can be opened.").arg(filter), this);
    status_->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    path_ = new QLineEdit(this);
    path_->setClearButtonEnabled(true);
    // A typed or pasted path takes the tree there once it names a folder.
    connect(path_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // cleanPath drops a trailing slash, so "/music/" compares equal to the "/music" the tree
        // reports.
        const QString folder = QDir::cleanPath(QDir::fromNativeSeparators(text.trimmed()));
        if (!folder.isEmpty() && QFileInfo(folder).isDir() && folder != selectedFolder())
            selectFolder(folder);
    });
    layout->addWidget(status_);
    layout->addWidget(path_);
    layout->addWidget(tree_, 1);
    layout->addWidget(buttons);
    resize(380, 420);
    // setModel gives the view its selection model, so the connection comes after it, and after
    // path_, status_ and ok_ exist, since the callback uses all three.
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &FolderChooserDialog::browseCallback);
    selectFolder(QFileInfo(start).isDir() ? start : QDir::homePath());
    // Selecting reports only a change of the current index; this call fills in the status and OK
    // when there was none.
    browseCallback();
}

QString FolderChooserDialog::selectedFolder() const
{
    const QModelIndex current = tree_->currentIndex();
    return current.isValid() ? model_->filePath(current) : QString();
}

void FolderChooserDialog::selectFolder(const QString& folder)
{
    const QModelIndex index = model_->index(folder);
    tree_->setCurrentIndex(index);
    tree_->scrollTo(index);
    tree_->expand(index);
}

QString FolderChooserDialog::statusText() const
{
    return status_->text();
}

void FolderChooserDialog::browseCallback()
{
    const QString folder = selectedFolder();
    // While the user types, text that already names the folder is left as it stands, or "/music/"
    // would lose its slash under the cursor. setText does not emit textEdited, so it cannot start
    // another selection.
    if (!path_->hasFocus() || QDir::cleanPath(path_->text().trimmed()) != folder)
        path_->setText(folder);
    const QString rule = tr("Only a folder that holds %1 files can be opened.").arg(filter_);
    // A folder with sound files at its top goes by the rule alone.
    if (folderHoldsFiles(folder, filter_) || folder.isEmpty() || !audioFilesIn(folder).isEmpty()) {
        status_->setText(rule);
        ok_->setEnabled(folderHoldsFiles(folder, filter_));
        return;
    }
    // An album in its disc folders opens as one: said, with how much it holds.
    constexpr int kFoldersLooked = 2000;
    // This runs on every move through the tree and blocks the window meanwhile, hence the limit.
    const SoundFileCount count = countSoundFiles(folder, kFoldersLooked);
    ok_->setEnabled(count.files > 0);
    if (count.files == 0)
        status_->setText(rule);
    else if (count.whole)
        status_->setText(tr("%1 Here: %n tracks in %2 folders.", nullptr, count.files)
                             .arg(rule)
                             .arg(count.folders));
    else
        status_->setText(tr("%1 Here: over %n tracks in %2 folders.", nullptr, count.files)
                             .arg(rule)
                             .arg(count.folders));
}

QString browseForFolder(QWidget* owner, const QString& title, const QString& filter,
                        const QString& start)
{
    FolderChooserDialog chooser(owner, title, filter, start);
    if (chooser.exec() != QDialog::Accepted)
        return QString();
    // Read while the dialog lives, since the path comes from its tree.
    return chooser.selectedFolder();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "LibraryFoldersDialog.h"

#include "base/LocalPath.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// Edits a list of folder paths in which the list widget is the only store. A row shows a readable
// form of its path and carries the exact path under Qt::UserRole, which folders() reads back. The
// folders given, the offered one and the chooser's pick all pass through addFolder(), so one
// trimming and one duplicate check serve them all. Nothing here saves the list: folders() reports
// the rows as they stand, whichever button closed the dialog.
LibraryFoldersDialog::LibraryFoldersDialog(const QStringList& folders, const QString& offered,
                                           QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Library folders"));
    auto* about = new QLabel(
        offered.isEmpty()
            ? tr("Orvel keeps the music of these folders, and of every folder below them, in "
                 "its library. Nothing in them is changed.")
            : tr("Orvel keeps the music of these folders, and of every folder below them, in "
                 "its library. Nothing in them is changed. Your music folder is offered: keep "
                 "it, remove it or add others."),
        this);
    about->setWordWrap(true);
    list_ = new QListWidget(this);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* add = new QPushButton(tr("Add…"), this);
    remove_ = new QPushButton(tr("Remove"), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* side = new QVBoxLayout;
    side->addWidget(add);
    side->addWidget(remove_);
    side->addStretch(1);
    auto* middle = new QHBoxLayout;
    middle->addWidget(list_, 1);
    middle->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(about);
    layout->addLayout(middle, 1);
    layout->addWidget(buttons);
    resize(480, 300);
    for (const QString& folder : folders)
        addFolder(folder);
    // Added last, so an offered folder that is already among the given ones leaves a single row.
    if (!offered.isEmpty())
        addFolder(offered);
    connect(add, &QPushButton::clicked, this, &LibraryFoldersDialog::chooseFolder);
    connect(remove_, &QPushButton::clicked, this, &LibraryFoldersDialog::removeChosen);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list_, &QListWidget::itemSelectionChanged, this,
            [this] { remove_->setEnabled(!list_->selectedItems().isEmpty()); });
    // Nothing is selected yet and itemSelectionChanged comes only with a change, so the first
    // state is set by hand.
    remove_->setEnabled(false);
    auto* removeKey = new QAction(this);
    removeKey->setShortcut(QKeySequence::Delete);
    connect(removeKey, &QAction::triggered, this, &LibraryFoldersDialog::removeChosen);
    // The action stays enabled when the button is not; with no row selected, removeChosen() has
    // nothing to delete.
    list_->addAction(removeKey);
}

QStringList LibraryFoldersDialog::folders() const
{
    QStringList folders;
    for (int row = 0; row < list_->count(); ++row)
        folders << list_->item(row)->data(Qt::UserRole).toString();
    return folders;
}

void LibraryFoldersDialog::addFolder(const QString& folder)
{
    QString plain = folder;
    // "/music//" becomes "/music", so both spellings count as one folder; the size check keeps the
    // root "/" whole.
    while (plain.size() > 1 && plain.endsWith(u'/'))
        plain.chop(1);
    if (plain.isEmpty() || folders().contains(plain))
        return;
    auto* item = new QListWidgetItem(readablePath(plain), list_);
    item->setData(Qt::UserRole, plain);
}

void LibraryFoldersDialog::chooseFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(this, tr("Add a library folder"));
    // A cancelled chooser returns an empty string.
    if (!folder.isEmpty())
        addFolder(folder);
}

void LibraryFoldersDialog::removeChosen()
{
    // Deleting a QListWidgetItem also takes it out of its list, and selectedItems() returns a
    // separate list of pointers, so the loop is not disturbed.
    qDeleteAll(list_->selectedItems());
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "SaveIntoFileDialog.h"

#include "base/PathText.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Puts the text to be written before the user in a read-only box and turns the answer into the
// dialog's result, accepted or rejected. It writes nothing itself: whoever opens it acts on that
// result.
SaveIntoFileDialog::SaveIntoFileDialog(const QString& file, const QString& text, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Save lyrics into the file"));
    auto* layout = new QVBoxLayout(this);
    auto* question = new QLabel(
        tr("Write these lyrics into the tag of \"%1\"? Its sound, its other tags and its "
           "pictures stay as they are; the file as it is now is kept until Orvel starts again.")
            .arg(fileNamePart(file)),
        this);
    question->setWordWrap(true);
    layout->addWidget(question);
    text_ = new QPlainTextEdit(text, this);
    text_->setReadOnly(true);
    // Long lines scroll instead of wrapping, so each line seen is a line of the text.
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(text_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    // Only the label changes; the button keeps its Save role, and so still triggers accepted.
    buttons->button(QDialogButtonBox::Save)->setText(tr("Save into the file"));
    // Nothing is written by a stray Enter: the user chooses.
    buttons->button(QDialogButtonBox::Cancel)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(480, 360);
}

// Read back from the box and not from the string passed in, so line ends come out as "\n" even
// where "\r\n" went in.
QString SaveIntoFileDialog::shownText() const
{
    return text_->toPlainText();
}

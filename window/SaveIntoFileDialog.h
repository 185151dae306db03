// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QPlainTextEdit;

// Asks before lyrics are written into a track's own file, showing what
// will be written.
class SaveIntoFileDialog : public QDialog
{
    Q_OBJECT
public:
    SaveIntoFileDialog(const QString& file, const QString& text, QWidget* parent = nullptr);
    QString shownText() const;

private:
    QPlainTextEdit* text_;
};

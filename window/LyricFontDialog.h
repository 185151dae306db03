// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/FontText.h"

#include <QDialog>

class QComboBox;
class QFontDialog;

// Chooses the lyric font: face, size, style and effects from Qt's font
// panel, and the colour from the sixteen basic colours (the label's own
// colour is offered too when it is none of them).
class LyricFontDialog : public QDialog
{
    Q_OBJECT
public:
    LyricFontDialog(const QFont& font, StoredColor color, QWidget* parent);

    QFont selectedFont() const;
    StoredColor selectedColor() const;
    // What a user picking in the dialog does.
    void choose(const QFont& font, StoredColor color);

private:
    // The font as given, and as the font panel shows it: a family such as
    // Arial may stand for another on this system, and the label keeps the
    // name it had unless the user picks another font.
    QFont given_;
    QFont shown_;
    QFontDialog* fonts_;
    QComboBox* colors_;
};

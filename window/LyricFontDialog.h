#pragma once

#include "settings/FontText.h"

#include <QDialog>

class QComboBox;
class QFontDialog;

// Chooses the lyric font: face, size, style and effects from Qt's font
// panel, and the colour from the sixteen basic colours (the label's own
// colour is offered too when it is none of them).
class LyricFontDialog : public QDialog {
    Q_OBJECT
public:
    LyricFontDialog(const QFont& font, TColor color, QWidget* parent);

    QFont SelectedFont() const;
    TColor SelectedColor() const;
    // What a user picking in the dialog does.
    void Choose(const QFont& font, TColor color);

private:
    QFontDialog* fonts_;
    QComboBox* colors_;
};

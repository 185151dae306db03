// SPDX-License-Identifier: GPL-3.0-or-later
#include "LyricFontDialog.h"

#include "settings/LyricFont.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
QIcon swatch(StoredColor color)
{
    QPixmap swatch(24, 12);
    swatch.fill(screenColor(color));
    QPainter(&swatch).drawRect(0, 0, 23, 11);
    return swatch;
}

// Qt's font panel, held inside the dialog: the keys that end a dialog
// (Escape, Enter) end the dialog around it, and the panel itself never
// closes, or the dialog would be left without it.
class FontPanel : public QFontDialog
{
public:
    using QFontDialog::QFontDialog;

protected:
    void keyPressEvent(QKeyEvent* event) override { event->ignore(); }
    // Enter in its font or style list accepts the panel: that ends the
    // dialog around it instead.
    void done(int result) override
    {
        if (auto* dialog = qobject_cast<QDialog*>(parentWidget()))
            dialog->done(result);
    }
};

// The font database's own name of the style font has (such as "Regular" or
// "Bold Italic"), which the panel's list holds; Qt's style text for a font
// is translated, and the panel would miss it under another language.
QString styleNameOf(const QFont& font)
{
    const QString family = QFontInfo(font).family();
    for (const QString& style : QFontDatabase::styles(family)) {
        const QFont candidate = QFontDatabase::font(family, style, qMax(1, font.pointSize()));
        if (candidate.weight() == font.weight() && candidate.italic() == font.italic())
            return style;
    }
    return {};
}

const StoredColor kBasicColors[] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                    0x808000, 0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF,
                                    0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
} // namespace

LyricFontDialog::LyricFontDialog(const QFont& font, StoredColor color, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Font"));
    fonts_ = new FontPanel(this);
    fonts_->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    fonts_->setWindowFlags(Qt::Widget);
    colors_ = new QComboBox(this);
    for (StoredColor basic : kBasicColors)
        colors_->addItem(swatch(basic), tr(colorToText(basic).mid(2).toLatin1().constData()),
                         basic);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Enter presses OK: the panel's own (hidden) OK would otherwise be the
    // default button the dialog looks for.
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* colorRow = new QHBoxLayout;
    colorRow->addWidget(new QLabel(tr("Colour:"), this));
    colorRow->addWidget(colors_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fonts_);
    layout->addLayout(colorRow);
    layout->addWidget(buttons);
    choose(font, color);
}

void LyricFontDialog::choose(const QFont& font, StoredColor color)
{
    given_ = font;
    shown_ = font;
    shown_.setFamily(QFontInfo(font).family());
    shown_.setStyleName(styleNameOf(shown_));
    fonts_->setCurrentFont(shown_);
    shown_ = fonts_->currentFont();
    int index = colors_->findData(color);
    if (index < 0) {
        colors_->insertItem(0, swatch(color), colorToText(color), color);
        index = 0;
    }
    colors_->setCurrentIndex(index);
}

QFont LyricFontDialog::selectedFont() const
{
    const QFont current = fonts_->currentFont();
    return current == shown_ ? given_ : current;
}

StoredColor LyricFontDialog::selectedColor() const
{
    return colors_->currentData().value<StoredColor>();
}

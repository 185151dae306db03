// SPDX-License-Identifier: GPL-3.0-or-later
// The window's look: the skin, and every control at its place on it.
#include "Pictures.h"
#include "window/MainWindow.h"
#include "window/StatusPictures.h"

#include <QPalette>

namespace
{
// Label lets the caller get a QLabel subclass back with its own type, as lyricLabel needs for
// setBackground() and setBackdrop(). The text height is in pixels, to match the fixed pixel places
// on the skin.
template <typename Label = QLabel>
Label* makeLabel(QWidget* parent, const QRect& place, int pixelHeight, const QColor& color,
                 const QString& text)
{
    auto* label = new Label(parent);
    label->setText(text);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelHeight);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->setGeometry(place);
    return label;
}

// Labels that size themselves to their text, from the size they start with.
void autoSize(QLabel* label)
{
    // The top left corner stays put and only the size changes. The floor of 1 by 1 keeps a label
    // with an empty size hint from collapsing to nothing.
    label->resize(label->sizeHint().expandedTo(QSize(1, 1)));
}

QLabel* makeStatusPicture(QWidget* parent, const QRect& place)
{
    auto* image = new QLabel(parent);
    image->setGeometry(place);
    return image;
}

const QColor kAqua(0, 255, 255);
const QColor kWhite(255, 255, 255);
const QColor kButtonFace(240, 240, 240);
} // namespace

// The actions must exist before this runs, since their tooltips are read and their trigger slots
// connected here. Within it the order counts too: siblings made later are stacked above earlier
// ones, so the skin comes first, and toolBar must be there before its keys.
void MainWindow::buildControls()
{
    setWindowIcon(programIcon());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(59, 115, 209));
    setPalette(palette);
    setAutoFillBackground(true);
    // Both sets are loaded before the first makeKey(), which picks its two pictures out of them.
    hotKeyPictures = keyPictures(true);
    restKeyPictures = keyPictures(false);

    const QImage skinImage = skinPicture();
    skin = new ShapedWindow(this);
    skin->move(0, 0);
    skin->setSkinPicture(skinImage);
    // Taken once the skin has its picture. The window can't be resized after this, so the places
    // below can be plain pixel offsets.
    setFixedSize(skin->size());

    closeButton = makeGlyphButton({21, 16, 25, 20}, "glyph_close.png", tr("Close"));
    timeLabel = makeLabel(this, {84, 27, 49, 22}, 19, kAqua, QStringLiteral("00:00"));
    autoSize(timeLabel);
    lyricLabel = makeLabel<LyricLabel>(this, {66, 55, 301, 16}, 13, kWhite, QString());
    // The skin sits at (0, 0), so a place in the window is the same pixel in the picture. The
    // centre of {66, 55, 301, 16} is (216, 62), and the colour there becomes the label's
    // background.
    lyricLabel->setBackground(skinImage.pixelColor(lyricLabel->geometry().center()));
    // Hands over the function itself, not the image already loaded above.
    lyricLabel->setBackdrop(skinPicture);
    // One line of fixed size, cut at the right edge.
    lyricLabel->setWordWrap(false);
    lyricLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Replaces the 13 pixel font from makeLabel() with one sized in points.
    QFont lyricFont(QStringLiteral("Arial"));
    lyricFont.setPointSize(10);
    lyricLabel->setFont(lyricFont);
    counterLabel = makeLabel(this, {278, 31, 18, 16}, 13, kWhite, QStringLiteral("0/0"));
    autoSize(counterLabel);
    playStateImage = makeStatusPicture(this, {63, 30, 16, 16});
    drawStatus(playStateImage, kPictureStop);
    lengthLabel = makeLabel(this, {133, 27, 64, 22}, 19, kAqua, QStringLiteral(" / 00:00"));
    autoSize(lengthLabel);
    // The tooltip is copied now, so a later change to the action's text does not reach the button
    // by itself.
    stayOnTopButton =
        makeGlyphButton({14, 44, 20, 17}, "glyph_stay_on_top.png", stayOnTopAction->toolTip());
    connect(stayOnTopButton, &QToolButton::clicked, stayOnTopAction, &QAction::trigger);
    volumeLabel = makeLabel(this, {369, 46, 14, 16}, 13, kAqua, QStringLiteral("00"));
    autoSize(volumeLabel);
    muteButton = makeGlyphButton({14, 64, 20, 16}, "glyph_mute.png", muteAction->toolTip());
    connect(muteButton, &QToolButton::clicked, muteAction, &QAction::trigger);
    repeatImage = makeStatusPicture(this, {315, 32, 16, 16});
    shuffleImage = makeStatusPicture(this, {298, 32, 16, 16});
    repeatButton = makeGlyphButton({34, 64, 20, 16}, "glyph_repeat.png", tr("Repeat the folder"));
    soundImage = makeStatusPicture(this, {332, 32, 14, 16});
    fontButton = makeGlyphButton({34, 44, 20, 17}, "glyph_font.png", tr("Lyric font"));
    // With an empty tooltip of its own, the button lets Qt show the window's, which is the
    // play-state hint.
    aboutButton = makeGlyphButton({33, 84, 20, 16}, "glyph_help.png", QString());

    toolBar = new QWidget(this);
    toolBar->setGeometry(55, 82, 347, 24);
    toolBar->setAutoFillBackground(true);
    QPalette toolBarPalette = toolBar->palette();
    toolBarPalette.setColor(QPalette::Window, kButtonFace);
    toolBar->setPalette(toolBarPalette);
    openButton = makeKey(0, 0, tr("Open folder"));
    playButton = makeKey(40, 1, tr("Play", "tool bar key"));
    stopButton = makeKey(80, 2, tr("Stop"));
    pauseButton = makeKey(120, 3, tr("Pause"));
    previousButton = makeKey(160, 4, tr("Previous"));
    nextButton = makeKey(200, 5, tr("Next"));
    // Fills the gap between the two groups of keys. Six keys of 40 end at 240, the separator's 27
    // brings the next key to 267, and the last one ends at 307 + 40 = 347, the tool bar's width.
    toolBarSeparator = new QWidget(toolBar);
    toolBarSeparator->setGeometry(240, 0, 27, 24);
    volumeUpButton = makeKey(267, 6, tr("Volume up"));
    volumeDownButton = makeKey(307, 7, tr("Volume down"));
    // Naming std::pair in the first entry fixes the type for the braced ones after it. The two
    // volume keys are not in the list, so this method leaves them unconnected.
    for (auto [key, action] : {std::pair{openButton, openFolderAction},
                               {playButton, playAction},
                               {stopButton, stopAction},
                               {pauseButton, pauseAction},
                               {previousButton, previousAction},
                               {nextButton, nextAction}})
        connect(key, &QToolButton::clicked, action, &QAction::trigger);

    seekBar = new SeekBar(this);
    seekBar->setGeometry(201, 30, 73, 17);
    seekBar->setRange(0, 100);
    seekBar->setSingleStep(1);
    seekBar->setPageStep(2);
    seekBar->setToolTip(tr("Playing position"));
    // Its own keys (1 ms steps) only when the user tabs to it on purpose: a
    // click to seek leaves the arrow keys to the window (seek and volume).
    seekBar->setFocusPolicy(Qt::TabFocus);

    volumeSlider = new QSlider(Qt::Horizontal, this);
    volumeSlider->setGeometry(264, 47, 57, 16);
    // A top of 99 keeps the level within two digits, the width volumeLabel was sized for with
    // "00".
    volumeSlider->setRange(0, 99);
    volumeSlider->setPageStep(1);
    volumeSlider->setToolTip(tr("Set the volume"));
    volumeSlider->setVisible(false);
    setTabOrder(seekBar, volumeSlider);

    // The skin is cut out once, while the window is made.
    skin->setCaptionColor(qRgb(0, 0, 0));
    skin->setAlwaysMove(true);
    skin->setActive(true);
}

QToolButton* MainWindow::makeGlyphButton(const QRect& place, const char* glyph, const QString& hint)
{
    auto* button = new QToolButton(this);
    button->setGeometry(place);
    button->setAutoRaise(true); // flat: a frame only under the mouse
    // Neither a click nor Tab moves the keyboard focus to the button.
    button->setFocusPolicy(Qt::NoFocus);
    const QPixmap picture = glyphPicture(glyph);
    button->setIcon(picture);
    button->setIconSize(picture.size());
    button->setToolTip(hint);
    return button;
}

// x counts from the tool bar's left edge, not the window's: the key at 40 lies at 55 + 40 = 95 in
// the window. picture indexes both arrays without a bounds check, so it must be 0 to 7.
ToolBarKey* MainWindow::makeKey(int x, int picture, const QString& hint)
{
    auto* key =
        new ToolBarKey(restKeyPictures[size_t(picture)], hotKeyPictures[size_t(picture)], toolBar);
    key->setGeometry(x, 0, 40, 24);
    key->setToolTip(hint);
    return key;
}

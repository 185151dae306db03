// The window's controls at their places on the skin.
#include "Form1.h"
#include "StatusPictures.h"

#include <QPalette>

namespace {
// The height is in pixels, so the text keeps its size on the fixed skin whatever the screen's DPI.
// The colour goes into a copy of the label's own palette, leaving its other roles unchanged.
QLabel* MakeLabel(QWidget* parent, const QRect& place, int pixelHeight, const QColor& color,
                  const QString& text)
{
    auto* label = new QLabel(text, parent);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelHeight);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setGeometry(place);
    return label;
}

const QColor kAqua(0, 255, 255);
const QColor kWhite(255, 255, 255);
} // namespace

// Needs the actions and ImageList3 ready beforehand: it reads actMute's tooltip, takes icons from
// the list and connects buttons to actions. Siblings created later lie above earlier ones, so the
// creation order is also the stacking order.
void TForm1::BuildControls()
{
    setFixedSize(420, 123);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(59, 115, 209));
    setPalette(palette);
    setAutoFillBackground(true);

    lblTime = MakeLabel(this, {84, 27, 49, 22}, 19, kAqua, QStringLiteral("00:00"));
    lblLyrics = MakeLabel(this, {66, 55, 301, 16}, 13, kWhite, QString());
    // One line, cut at the right edge.
    lblLyrics->setWordWrap(false);
    lblLyrics->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblLyrics->setMinimumWidth(0);
    lblFileCount = MakeLabel(this, {278, 31, 18, 16}, 13, kWhite, QStringLiteral("0/0"));
    lblFileCount->adjustSize();
    Image1 = new QLabel(this);
    Image1->setGeometry(63, 30, 16, 16);
    DrawStatus(Image1, 1);
    // Starts where lblTime ends (84 + 49 = 133), so the two read as one text, "00:00 / 00:00".
    lblLength = MakeLabel(this, {133, 27, 64, 22}, 19, kAqua, QStringLiteral(" / 00:00"));
    lblVolumn = MakeLabel(this, {369, 46, 14, 16}, 13, kAqua, QStringLiteral("00"));
    sbtnMute = new QToolButton(this);
    sbtnMute->setGeometry(14, 64, 20, 16);
    sbtnMute->setAutoRaise(true);
    sbtnMute->setToolTip(actMute->toolTip());
    sbtnMute->setIcon(ImageList3[kPictureMuted]);
    // A click triggers the action, so the button and the action's F8 shortcut take the same path.
    connect(sbtnMute, &QToolButton::clicked, actMute, &QAction::trigger);
    Image2 = new QLabel(this);
    Image2->setGeometry(315, 32, 16, 16);

    sbtnIsRepeat = new QToolButton(this);
    sbtnIsRepeat->setGeometry(34, 64, 20, 16);
    sbtnIsRepeat->setAutoRaise(true);
    sbtnIsRepeat->setToolTip(QStringLiteral("循環撥放"));
    sbtnIsRepeat->setIcon(ImageList3[kPictureRepeat]);
    Image3 = new QLabel(this);
    Image3->setGeometry(332, 32, 14, 16);

    ToolBar1 = new QWidget(this);
    ToolBar1->setGeometry(55, 82, 347, 24);
    // A plain child widget lets its parent's background show through; without this the grey
    // palette would not be painted.
    ToolBar1->setAutoFillBackground(true);
    ToolBar1->setPalette(QPalette(QColor(240, 240, 240)));
    ToolButton2 = MakeToolButton(0, QStringLiteral("開啟資料夾"), actEject);
    ToolButton7 = MakeToolButton(40, QStringLiteral("播放"), actPlay);
    ToolButton1 = MakeToolButton(80, QStringLiteral("停止"), actStop);
    ToolButton6 = MakeToolButton(120, QStringLiteral("暫停"), actPause);
    ToolButton8 = MakeToolButton(160, QStringLiteral("上一個"), actPrior);
    ToolButton4 = MakeToolButton(200, QStringLiteral("下一個"), actNext);
    // The key before ends at 200 + 40 = 240, so 267 leaves a gap of 27 pixels. With no action
    // passed, the clicks of these two keys are not connected here.
    ToolButton5 = MakeToolButton(267, QStringLiteral("增大音量"), nullptr);
    ToolButton9 = MakeToolButton(307, QStringLiteral("減小音量"), nullptr);

    zelTrackBar1 = new TzelTrackBar(this);
    zelTrackBar1->setGeometry(201, 30, 73, 17);
    zelTrackBar1->setRange(0, 100);
    zelTrackBar1->setSingleStep(1);
    zelTrackBar1->setPageStep(2);
    zelTrackBar1->setToolTip(QStringLiteral("撥放進度"));

    TrackBar1 = new QSlider(Qt::Horizontal, this);
    TrackBar1->setGeometry(264, 47, 57, 16);
    // At most 99, so the level fits the two digits of lblVolumn.
    TrackBar1->setRange(0, 99);
    TrackBar1->setPageStep(1);
    TrackBar1->setToolTip(QStringLiteral("調整音量"));
    TrackBar1->setVisible(false);

    QFont lyricFont(QStringLiteral("Arial"));
    // Replaces the 13 pixel font MakeLabel gave the label; this one is in points and so follows
    // the screen's DPI.
    lyricFont.setPointSize(10);
    lblLyrics->setFont(lyricFont);
}

QToolButton* TForm1::MakeToolButton(int x, const QString& hint, QAction* action)
{
    auto* button = new QToolButton(ToolBar1);
    button->setGeometry(x, 0, 40, 24);
    button->setAutoRaise(true);
    // Clicking a key leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(hint);
    if (action)
        connect(button, &QToolButton::clicked, action, &QAction::trigger);
    return button;
}

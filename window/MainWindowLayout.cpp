// The window's look: the skin, and every control at its place on it.
#include "window/MainWindow.h"
#include "Pictures.h"
#include "window/StatusPictures.h"

#include <QPalette>

namespace
{
template <typename Label = QLabel>
Label* MakeLabel(QWidget* parent, const QRect& place, int pixelHeight, const QColor& color,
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
void AutoSize(QLabel* label)
{
    label->resize(label->sizeHint().expandedTo(QSize(1, 1)));
}

QLabel* MakeStatusPicture(QWidget* parent, const QRect& place)
{
    auto* image = new QLabel(parent);
    image->setGeometry(place);
    return image;
}

const QColor kAqua(0, 255, 255);
const QColor kWhite(255, 255, 255);
const QColor kButtonFace(240, 240, 240);
} // namespace

void TForm1::BuildControls()
{
    setWindowIcon(ProgramIcon());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(59, 115, 209));
    setPalette(palette);
    setAutoFillBackground(true);
    ImageList1 = KeyPictures(true);
    ImageList2 = KeyPictures(false);

    dxfShapedForm1 = new TdxfShapedForm(this);
    dxfShapedForm1->move(0, 0);
    dxfShapedForm1->SetPicture(SkinPicture());
    setFixedSize(dxfShapedForm1->size());

    SpeedButton1 = MakeSpeedButton({21, 16, 25, 20}, "glyph_close.png", tr("Close"));
    lblTime = MakeLabel(this, {84, 27, 49, 22}, 19, kAqua, QStringLiteral("00:00"));
    AutoSize(lblTime);
    lblLyrics = MakeLabel<LyricLabel>(this, {66, 55, 301, 16}, 13, kWhite, QString());
    lblLyrics->SetBackground(SkinPicture().pixelColor(lblLyrics->geometry().center()));
    // One line of fixed size, cut at the right edge.
    lblLyrics->setWordWrap(false);
    lblLyrics->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont lyricFont(QStringLiteral("Arial"));
    lyricFont.setPointSize(10);
    lblLyrics->setFont(lyricFont);
    lblFileCount = MakeLabel(this, {278, 31, 18, 16}, 13, kWhite, QStringLiteral("0/0"));
    AutoSize(lblFileCount);
    Image1 = MakeStatusPicture(this, {63, 30, 16, 16});
    DrawStatus(Image1, kPictureStop);
    lblLength = MakeLabel(this, {133, 27, 64, 22}, 19, kAqua, QStringLiteral(" / 00:00"));
    AutoSize(lblLength);
    sbtnStayOnTop =
        MakeSpeedButton({14, 44, 20, 17}, "glyph_stay_on_top.png", actStayOnTop->toolTip());
    connect(sbtnStayOnTop, &QToolButton::clicked, actStayOnTop, &QAction::trigger);
    lblVolumn = MakeLabel(this, {369, 46, 14, 16}, 13, kAqua, QStringLiteral("00"));
    AutoSize(lblVolumn);
    sbtnMute = MakeSpeedButton({14, 64, 20, 16}, "glyph_mute.png", actMute->toolTip());
    connect(sbtnMute, &QToolButton::clicked, actMute, &QAction::trigger);
    Image2 = MakeStatusPicture(this, {315, 32, 16, 16});
    sbtnIsRepeat = MakeSpeedButton({34, 64, 20, 16}, "glyph_repeat.png", tr("Repeat the folder"));
    Image3 = MakeStatusPicture(this, {332, 32, 14, 16});
    sbtnFont = MakeSpeedButton({34, 44, 20, 17}, "glyph_font.png", tr("Lyric font"));
    sbtnHelp = MakeSpeedButton({33, 84, 20, 16}, "glyph_help.png", QString());

    ToolBar1 = new QWidget(this);
    ToolBar1->setGeometry(55, 82, 347, 24);
    ToolBar1->setAutoFillBackground(true);
    QPalette toolBarPalette = ToolBar1->palette();
    toolBarPalette.setColor(QPalette::Window, kButtonFace);
    ToolBar1->setPalette(toolBarPalette);
    ToolButton2 = MakeKey(0, 0, tr("Open folder"));
    ToolButton7 = MakeKey(40, 1, tr("Play", "tool bar key"));
    ToolButton1 = MakeKey(80, 2, tr("Stop"));
    ToolButton6 = MakeKey(120, 3, tr("Pause"));
    ToolButton8 = MakeKey(160, 4, tr("Previous"));
    ToolButton4 = MakeKey(200, 5, tr("Next"));
    ToolButton3 = new QWidget(ToolBar1);
    ToolButton3->setGeometry(240, 0, 27, 24);
    ToolButton5 = MakeKey(267, 6, tr("Volume up"));
    ToolButton9 = MakeKey(307, 7, tr("Volume down"));
    for (auto [key, action] : {std::pair{ToolButton2, actEject},
                               {ToolButton7, actPlay},
                               {ToolButton1, actStop},
                               {ToolButton6, actPause},
                               {ToolButton8, actPrior},
                               {ToolButton4, actNext}})
        connect(key, &QToolButton::clicked, action, &QAction::trigger);

    zelTrackBar1 = new TzelTrackBar(this);
    zelTrackBar1->setGeometry(201, 30, 73, 17);
    zelTrackBar1->setRange(0, 100);
    zelTrackBar1->setSingleStep(1);
    zelTrackBar1->setPageStep(2);
    zelTrackBar1->setToolTip(tr("Playing position"));
    zelTrackBar1->setFocusPolicy(Qt::StrongFocus);

    TrackBar1 = new QSlider(Qt::Horizontal, this);
    TrackBar1->setGeometry(264, 47, 57, 16);
    TrackBar1->setRange(0, 99);
    TrackBar1->setPageStep(1);
    TrackBar1->setToolTip(tr("Set the volume"));
    TrackBar1->setVisible(false);
    setTabOrder(zelTrackBar1, TrackBar1);

    // The skin is cut out once, while the window is made.
    dxfShapedForm1->SetCaptionColor(qRgb(0, 0, 0));
    dxfShapedForm1->SetAlwaysMove(true);
    dxfShapedForm1->SetActive(true);
}

QToolButton* TForm1::MakeSpeedButton(const QRect& place, const char* glyph, const QString& hint)
{
    auto* button = new QToolButton(this);
    button->setGeometry(place);
    button->setAutoRaise(true); // flat: a frame only under the mouse
    button->setFocusPolicy(Qt::NoFocus);
    const QPixmap picture = GlyphPicture(glyph);
    button->setIcon(picture);
    button->setIconSize(picture.size());
    button->setToolTip(hint);
    return button;
}

ToolBarKey* TForm1::MakeKey(int x, int picture, const QString& hint)
{
    auto* key = new ToolBarKey(ImageList2[size_t(picture)], ImageList1[size_t(picture)], ToolBar1);
    key->setGeometry(x, 0, 40, 24);
    key->setToolTip(hint);
    return key;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "QueueHelpers.h"
#include "WindowRig.h"
#include "playlist/FolderChooser.h"
#include "window/LyricFontDialog.h"
#include "window/OutlinedText.h"
#include "window/Pictures.h"
#include "window/StatusPictures.h"

#include <QApplication>

#include <QFontDialog>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolTip>
#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace
{
// Runs whatever modal dialog opens next through act, on the dialog's own loop.
template <typename Dialog, typename Act> void WhenOpen(Act act)
{
    // Call this before the call that opens the dialog: that call blocks until the dialog closes,
    // and the zero timer fires inside its event loop. For the same reason act may hold references
    // to the caller's locals, which stay alive while the dialog is open.
    QTimer::singleShot(0, [act] {
        // The cast gives null when no modal widget is open or it is of another type, and the check
        // then fails here instead of act working on the wrong dialog.
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        act(dialog);
        if (dialog->isVisible()) // a failed check inside act must not leave the test waiting
            dialog->reject();
    });
}

// Returns the tooltip a user would see over the widget, or an empty string when none appears. The
// help event is sent directly, so neither the mouse pointer nor the hover delay plays a part. Qt
// passes an unanswered tooltip event on to the parent widgets, so the text may come from the
// window behind the control.
QString toolTipOver(QWidget* widget)
{
    // hideText may leave the old tip up for a moment. The loop waits for it to go, at most 100
    // times 10 ms, or the previous control's text could be taken for this one's.
    QToolTip::hideText();
    for (int i = 0; i < 100 && QToolTip::isVisible(); ++i)
        QTest::qWait(10);
    QHelpEvent event(QEvent::ToolTip, QPoint(2, 2), widget->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(widget, &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// The window shown, its lyric line holding a line of wide letters; null
// when the window never showed.
LyricLabel* shownWideLine(MainWindow& mainWindow)
{
    mainWindow.show();
    if (!QTest::qWaitForWindowExposed(&mainWindow))
        return nullptr;
    // Twenty wide letters reach well past the progress of about 60 pixels that the painting tests
    // set, so there are words on both sides of the sung edge.
    mainWindow.lyricLabel->setText(QStringLiteral("MMMMMMMMMMMMMMMMMMMM"));
    return mainWindow.lyricLabel;
}
} // namespace

class TestWindow : public QObject
{
    Q_OBJECT
private slots:
    // Desktop lyrics' letters: filled in their colour, ringed by an outline
    // as wide as asked (on a scaled screen, in its device pixels), and
    // nothing drawn beyond it; the shape a window is cut to holds it all.
    void outlinedTextIsRingedAsWideAsAsked_data()
    {
        QTest::addColumn<qreal>("outline");
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("2 px") << 2.0 << 1.0;
        QTest::newRow("4 px") << 4.0 << 1.0;
        QTest::newRow("6 px") << 6.0 << 1.0;
        // An outline of 3 at ratio 2 must come out 6 device pixels wide, the same as the 6 px row
        // on an unscaled screen.
        QTest::newRow("3 px on a screen scaled twice") << 3.0 << 2.0;
    }

    void outlinedTextIsRingedAsWideAsAsked()
    {
        QFETCH(const qreal, outline);
        QFETCH(const qreal, ratio);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(60);
        font.setBold(true);
        const OutlinedText text = OutlinedText::of(QStringLiteral("I"), font, outline, ratio);
        const QImage picture = text.picture(Qt::white, Qt::black);
        QCOMPARE(picture.devicePixelRatio(), ratio);
        // Across the middle of the stem: transparent, outline, letter, outline, transparent.
        const int y = picture.height() / 2;
        // The row is stored as runs of equal pixels, each a kind and a length, so the order of the
        // parts and their widths can be checked separately.
        QList<QPair<char, int>> runs;
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            // The letter is white and the outline black, so among opaque pixels the red channel
            // alone tells them apart. Partly transparent and in-between grey pixels become '~'.
            // The transparent case comes first because such a pixel's colour says nothing.
            const char kind = qAlpha(pixel) == 0                           ? ' '
                              : qAlpha(pixel) == 255 && qRed(pixel) == 255 ? 'L'
                              : qAlpha(pixel) == 255 && qRed(pixel) == 0   ? 'O'
                                                                           : '~';
            if (runs.isEmpty() || runs.last().first != kind)
                runs.append({kind, 1});
            else
                ++runs.last().second;
        }
        // This is the text for a failed check, listing each run with its length, such as O4 L8 O4.
        QString seen;
        for (const auto& run : runs)
            seen += QStringLiteral("%1%2 ").arg(QLatin1Char(run.first)).arg(run.second);
        // Smoothed edges ('~') lie between the parts, at most a pixel or two each.
        QStringList kinds;
        for (const auto& run : runs)
            if (run.first != '~')
                kinds << QString(QLatin1Char(run.first));
        // The blank at each end matters: it shows that the picture leaves a clear margin, so the
        // outline is not cut off at the picture's edge.
        QCOMPARE(kinds.join(QString()), QStringLiteral(" OLO "));
        // For 3 at ratio 2 the reach is 6, so outline and smoothed pixels together must number
        // from 12 to 18.
        const int reach = qRound(outline * ratio);
        int ringed = 0;
        for (const auto& run : runs)
            ringed += run.first == 'O' || run.first == '~' ? run.second : 0;
        // Two outlines plus the smoothed pixels at the letter's two edges and the ring's two.
        QVERIFY2(ringed >= 2 * reach && ringed <= 2 * reach + 6, qPrintable(seen));

        // The covered region and the picture have different origins, and moving the region by the
        // negative offset brings it onto the picture. It is in logical pixels while px and py are
        // device pixels, hence the division: at ratio 2, device pixel 5 lies in logical pixel 2.
        const QRegion shape = text.covered().translated(-text.offset());
        for (int py = 0; py < picture.height(); ++py)
            for (int px = 0; px < picture.width(); ++px)
                if (qAlpha(picture.pixel(px, py)) > 0)
                    QVERIFY2(shape.contains(QPoint(int(px / ratio), int(py / ratio))),
                             qPrintable(
                                 QStringLiteral("%1,%2 drawn outside the shape").arg(px).arg(py)));
        // Empty text gives a null picture, so a caller has to be ready for one when a line has no
        // words.
        QVERIFY(OutlinedText::of(QString(), font, outline, ratio)
                    .picture(Qt::white, Qt::black)
                    .isNull());
    }

    void controlsStandWhereTheSkinWantsThem()
    {
        WindowRig rig;
        MainWindow& mainWindow = *rig.mainWindow;
        QCOMPARE(mainWindow.size(), QSize(420, 123));
        // Places are relative to each control's parent. The tool bar's keys therefore start at 0,0
        // although the bar stands at 55,82. They fill it exactly: six keys of 40, a separator of
        // 27 and two more keys of 40 make its width of 347, so widening one key means moving those
        // after it.
        const std::vector<std::pair<QWidget*, QRect>> places{
            {mainWindow.skin, {0, 0, 420, 123}},
            {mainWindow.closeButton, {21, 16, 25, 20}},
            {mainWindow.lyricLabel, {66, 55, 301, 16}},
            {mainWindow.playStateImage, {63, 30, 16, 16}},
            {mainWindow.stayOnTopButton, {14, 44, 20, 17}},
            {mainWindow.muteButton, {14, 64, 20, 16}},
            {mainWindow.repeatImage, {315, 32, 16, 16}},
            {mainWindow.repeatButton, {34, 64, 20, 16}},
            {mainWindow.soundImage, {332, 32, 16, 16}},
            {mainWindow.fontButton, {34, 44, 20, 17}},
            {mainWindow.aboutButton, {33, 84, 20, 16}},
            {mainWindow.toolBar, {55, 82, 347, 24}},
            {mainWindow.seekBar, {201, 30, 73, 17}},
            {mainWindow.volumeSlider, {264, 47, 57, 16}},
            {mainWindow.openButton, {0, 0, 40, 24}},
            {mainWindow.playButton, {40, 0, 40, 24}},
            {mainWindow.stopButton, {80, 0, 40, 24}},
            {mainWindow.pauseButton, {120, 0, 40, 24}},
            {mainWindow.previousButton, {160, 0, 40, 24}},
            {mainWindow.nextButton, {200, 0, 40, 24}},
            {mainWindow.toolBarSeparator, {240, 0, 27, 24}},
            {mainWindow.volumeUpButton, {267, 0, 40, 24}},
            {mainWindow.volumeDownButton, {307, 0, 40, 24}},
        };
        for (const auto& [control, place] : places)
            QCOMPARE(control->geometry(), place);
        // Labels that size themselves start where they were placed.
        QCOMPARE(mainWindow.timeLabel->pos(), QPoint(84, 27));
        QCOMPARE(mainWindow.counterLabel->pos(), QPoint(278, 31));
        QCOMPARE(mainWindow.lengthLabel->pos(), QPoint(133, 27));
        QCOMPARE(mainWindow.volumeLabel->pos(), QPoint(369, 46));
        QCOMPARE(mainWindow.timeLabel->text(), QStringLiteral("00:00"));
        QCOMPARE(mainWindow.lengthLabel->text(), QStringLiteral(" / 00:00"));
        QCOMPARE(mainWindow.counterLabel->text(), QStringLiteral("0/0"));
        QCOMPARE(mainWindow.lyricLabel->text(), QString());
        // family() gives the name that was asked for, so this holds even on a system that draws
        // the text with a substitute font.
        QCOMPARE(mainWindow.timeLabel->font().family(), QStringLiteral("Arial"));
        QCOMPARE(mainWindow.timeLabel->font().pixelSize(), 19);
        QCOMPARE(mainWindow.timeLabel->palette().color(QPalette::WindowText), QColor(0, 255, 255));
        // The window is never shown in this test, so isVisible would be false for any control.
        // isVisibleTo asks whether the slider would show along with its window.
        QVERIFY(!mainWindow.volumeSlider->isVisibleTo(&mainWindow));
        QCOMPARE(mainWindow.seekBar->maximum(), 100);
        QCOMPARE(mainWindow.windowTitle(), QStringLiteral("Orvel v1.0"));
        QVERIFY(mainWindow.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(mainWindow.windowIcon().availableSizes().contains(QSize(32, 32)));
    }

    void tooltips()
    {
        WindowRig rig;
        MainWindow& mainWindow = *rig.mainWindow;
        mainWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
        // These controls carry a tip of their own, which must win over the window's play-state
        // hint.
        const std::vector<std::pair<QWidget*, QString>> own{
            {mainWindow.closeButton, QStringLiteral("關閉")},
            {mainWindow.stayOnTopButton, QStringLiteral("讓視窗保持在最上方")},
            {mainWindow.muteButton, QStringLiteral("靜音")},
            {mainWindow.repeatButton, QStringLiteral("循環播放")},
            {mainWindow.fontButton, QStringLiteral("設定歌詞字型")},
            {mainWindow.openButton, QStringLiteral("開啟資料夾")},
            {mainWindow.playButton, QStringLiteral("播放")},
            {mainWindow.stopButton, QStringLiteral("停止")},
            {mainWindow.pauseButton, QStringLiteral("暫停")},
            {mainWindow.previousButton, QStringLiteral("上一個")},
            {mainWindow.nextButton, QStringLiteral("下一個")},
            {mainWindow.volumeUpButton, QStringLiteral("增大音量")},
            {mainWindow.volumeDownButton, QStringLiteral("減小音量")},
            {mainWindow.seekBar, QStringLiteral("播放進度")},
        };
        for (const auto& [control, tip] : own)
            QCOMPARE(toolTipOver(control), tip);
        // Elsewhere the window's play-state hint shows, and nothing while it is empty.
        const std::vector<QWidget*> fallBack{mainWindow.skin, mainWindow.lyricLabel,
                                             mainWindow.playStateImage, mainWindow.aboutButton,
                                             mainWindow.toolBarSeparator};
        // No folder is loaded yet, so the hint is empty and no tip may appear. The same controls
        // are asked again once a track is playing.
        for (QWidget* control : fallBack)
            QCOMPARE(toolTipOver(control), QString());
        // Playing fills the hint with the track's title and length. The controls without a tip
        // then show it, as the event climbs from them to the window.
        mainWindow.scanFolder(rig.album);
        mainWindow.play();
        for (QWidget* control : fallBack)
            QCOMPARE(toolTipOver(control), QStringLiteral("正在播放：01 Morning　( 00:03 )"));
        // A tooltip is a window of its own, so it is put away here rather than left up for the
        // next test.
        QToolTip::hideText();
    }

    void keysTurnGoldUnderTheMouse()
    {
        WindowRig rig;
        ToolBarKey* key = rig.mainWindow->playButton;
        QVERIFY(!key->isHot());
        // The enter event is made by hand, so the result does not hang on where the real pointer
        // is. The window is not shown either: grab() paints the key on demand.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(key, &enter);
        QVERIFY(key->isHot());
        QImage shown = key->grab().toImage();
        // The point 20,12 is the middle of the 40 by 24 key. It lies in the part of the picture
        // that turns gold when hot and is otherwise cut out.
        QCOMPARE(QColor(shown.pixel(20, 12)), QColor(255, 204, 0)); // the play triangle, in gold
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(key, &leave);
        QVERIFY(!key->isHot());
        shown = key->grab().toImage();
        QCOMPARE(QColor(shown.pixel(20, 12)),
                 QColor(240, 240, 240)); // the tool bar through the cut-out
    }

    void focusAndPlace()
    {
        WindowRig rig;
        MainWindow& mainWindow = *rig.mainWindow;
        // Clicking these must not take the keyboard focus, or the window's keys would go to a
        // button after each click.
        for (QWidget* control : std::initializer_list<QWidget*>{
                 mainWindow.closeButton, mainWindow.muteButton, mainWindow.fontButton,
                 mainWindow.aboutButton, mainWindow.playButton})
            QCOMPARE(control->focusPolicy(), Qt::NoFocus);
        // The seek bar takes the focus only when tabbed to.
        QCOMPARE(mainWindow.seekBar->focusPolicy(), Qt::TabFocus);
        mainWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // The window is centred on the whole screen, not on the area free of panels. On 1920 by
        // 1080 this gives 750,478, as the division drops the half pixel.
        QCOMPARE(mainWindow.pos(), QPoint((screen.width() - 420) / 2, (screen.height() - 123) / 2));
    }

    void theShapedFormCutsAndDrags()
    {
        QWidget window;
        window.resize(6, 3);
        ShapedWindow shaped(&window);
        // A tiny skin makes the outline easy to follow. The two pixels that are not black, side by
        // side in the middle row, are the part that is kept; the black ones around them are cut
        // away.
        QImage picture(6, 3, QImage::Format_RGB32);
        picture.fill(qRgb(0, 0, 0));
        picture.setPixel(1, 1, qRgb(50, 50, 50));
        picture.setPixel(2, 1, qRgb(9, 9, 9));
        shaped.setSkinPicture(picture);
        // The form takes the picture's size as soon as the picture is set, while the cutting waits
        // for setActive.
        QCOMPARE(shaped.size(), QSize(6, 3));
        QVERIFY(!shaped.active());
        shaped.setActive(true);
        QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
        // The kept run starts at 1,1 and is two pixels wide and one high, so the window's mask is
        // exactly that rectangle.
        QCOMPARE(window.mask(), QRegion(1, 1, 2, 1));

        QSignalSpy drags(&shaped, &ShapedWindow::dragStarted);
        // The point 4,2 lies in the cut-away part. The press is sent straight to the widget, so it
        // arrives all the same, and it starts a drag because a press on any colour does so for
        // now. The right button does not.
        QTest::mousePress(&shaped, Qt::LeftButton, {}, QPoint(4, 2));
        QCOMPARE(drags.size(), 1); // alwaysMove: anywhere
        QTest::mousePress(&shaped, Qt::RightButton, {}, QPoint(4, 2));
        QCOMPARE(drags.size(), 1);
        // From here on a drag starts only on pixels of the caption colour. The press at 1,1 meets
        // colour 50 and is ignored, while the one at 2,1 meets colour 9 and drags.
        shaped.setAlwaysMove(false);
        shaped.setCaptionColor(qRgb(9, 9, 9));
        QTest::mousePress(&shaped, Qt::LeftButton, {}, QPoint(1, 1));
        QCOMPARE(drags.size(), 1);
        QTest::mousePress(&shaped, Qt::LeftButton, {}, QPoint(2, 1)); // on the caption colour
        QCOMPARE(drags.size(), 2);

        shaped.setActive(false); // once active, then off: the frame and the whole rectangle return
        QVERIFY(!(window.windowFlags() & Qt::FramelessWindowHint));
        QCOMPARE(window.mask(), QRegion(0, 0, 6, 3));
        // The same point on the caption colour dragged a moment ago; with the form switched off it
        // must not.
        QTest::mousePress(&shaped, Qt::LeftButton, {}, QPoint(2, 1));
        QCOMPARE(drags.size(), 2);

        shaped.setActive(true);
        shaped.setActive(true); // twice: the frameless style is what is given back
        shaped.setActive(false);
        QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);

        // A picture in a single colour leaves nothing to keep. Cutting to that would make the
        // window vanish, so no mask is set, and Qt shows a window with an empty mask whole.
        QImage plain(4, 4, QImage::Format_RGB32);
        plain.fill(qRgb(7, 7, 7));
        shaped.setSkinPicture(plain);
        shaped.setActive(true); // no run: no outline, the whole window shows
        QVERIFY(window.mask().isEmpty());
    }

    void stayOnTopPinsAndCentres()
    {
        WindowRig rig;
        MainWindow& mainWindow = *rig.mainWindow;
        mainWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // The window is moved away from both places it may end up in, so the position checks
        // cannot pass just because nothing moved.
        mainWindow.move(10, 10);
        mainWindow.toggleStayOnTop();
        QVERIFY(mainWindow.keepsOnTop);
        QVERIFY(mainWindow.windowFlags() & Qt::WindowStaysOnTopHint);
        // Pinned, the window goes to the right edge of the screen, 21 pixels from the top;
        // unpinned, it returns to the centre.
        QCOMPARE(mainWindow.pos(), QPoint(screen.width() - 420, 21));
        // Qt hides a window when its flags change, so the toggle has to show it again. The test
        // also activates it anew before sending F2, since the key needs an active window.
        QVERIFY(mainWindow.isVisible());
        QApplication::setActiveWindow(&mainWindow);
        QVERIFY(QTest::qWaitForWindowActive(&mainWindow));
        QTest::keyClick(&mainWindow, Qt::Key_F2); // F2 does the same
        QVERIFY(!mainWindow.keepsOnTop);
        QVERIFY(!(mainWindow.windowFlags() & Qt::WindowStaysOnTopHint));
        QCOMPARE(mainWindow.pos(), QPoint((screen.width() - 420) / 2, (screen.height() - 123) / 2));
        QVERIFY(!mainWindow.mask().isEmpty()); // still cut to the skin
    }

    void theFontDialogAppliesOrCancels()
    {
        WindowRig rig;
        MainWindow& mainWindow = *rig.mainWindow;
        // The font differs from the label's in family, size, weight and underline, so a cancelled
        // dialog that let any of it through would show up in the text form of the font.
        QFont chosen(QStringLiteral("Liberation Serif"));
        chosen.setPointSize(14);
        chosen.setBold(true);
        chosen.setUnderline(true);
        WhenOpen<LyricFontDialog>([chosen](LyricFontDialog* dialog) {
            QCOMPARE(dialog->selectedFont().family(), QStringLiteral("Arial"));
            QCOMPARE(dialog->selectedColor(), StoredColor(0xFFFFFF)); // opens on the label's colour
            // Stored colours keep red in the lowest byte, so 0x0000FF is red and not blue. It
            // comes back as QColor(255, 0, 0) and as clRed in the text form.
            dialog->choose(chosen, 0x0000FF);
            dialog->reject();
        });
        // This returns once the dialog has been rejected inside the callback, so the label can be
        // checked right after it. The choice made before the rejection must leave no trace.
        mainWindow.chooseLyricFont();
        QCOMPARE(fontToText(mainWindow.lyricFont(), true),
                 QStringLiteral("\"Arial\", 10, [], [clWhite]"));

        WhenOpen<LyricFontDialog>([chosen](LyricFontDialog* dialog) {
            dialog->choose(chosen, 0x0000FF);
            dialog->accept();
        });
        mainWindow.chooseLyricFont();
        QCOMPARE(mainWindow.lyricLabel->font().family(), QStringLiteral("Liberation Serif"));
        QCOMPARE(mainWindow.lyricLabel->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QCOMPARE(fontToText(mainWindow.lyricFont(), true),
                 QStringLiteral("\"Liberation Serif\", 14, [Bold|Underline], [clRed]"));
    }

    // The dialog opens on the label's own style in every language (the
    // window's tests run in Traditional Chinese, whose style names Qt
    // translates), and Escape and Enter end the dialog as in any other,
    // wherever the focus is inside it.
    void theFontDialogKeepsItsStyleAndItsKeys()
    {
        useTheUsersLanguage();
        // Also from the size field, where a user clicks to type a size.
        {
            // The parent is declared first, so the dialog on the stack is destroyed before it. The
            // other way round, the parent would try to delete a child that was not made with new.
            QWidget parent;
            LyricFontDialog dialog(QFont(QStringLiteral("Liberation Sans"), 10), 0xFFFFFF, &parent);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QApplication::setActiveWindow(&dialog);
            auto* panel = dialog.findChild<QFontDialog*>();
            QLineEdit* size = nullptr;
            // The size field has no name to look it up by. It is picked out as the editable line
            // edit without an object name.
            for (QLineEdit* field : panel->findChildren<QLineEdit*>())
                if (!field->isReadOnly() && field->objectName().isEmpty())
                    size = field;
            QVERIFY(size);
            QTest::mouseClick(size, Qt::LeftButton);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            // The font panel is a dialog inside this dialog. Escape must end the outer one, not
            // merely hide the panel and leave an empty frame. isVisibleTo still gives an answer
            // about the panel after the outer dialog has closed.
            QVERIFY(panel->isVisibleTo(&dialog));
            QVERIFY(!dialog.isVisible());
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
        }
        // Return and the keypad's Enter are separate key codes in Qt, so both are tried. A new
        // dialog is built for each key because each one closes it.
        for (const int key : {int(Qt::Key_Escape), int(Qt::Key_Return), int(Qt::Key_Enter)}) {
            QWidget parent;
            LyricFontDialog dialog(QFont(QStringLiteral("Liberation Sans"), 10), 0xFFFFFF, &parent);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QApplication::setActiveWindow(&dialog);
            // Both the dialog's own answer and the panel's current font are checked, since a style
            // name that was not matched would show as a font that is bold or italic without being
            // asked for.
            QVERIFY(!dialog.selectedFont().bold() && !dialog.selectedFont().italic());
            auto* panel = dialog.findChild<QFontDialog*>();
            QVERIFY(panel);
            QVERIFY(!panel->currentFont().bold());
            // The key goes where the focus lands as the dialog opens.
            QWidget* landed = QApplication::focusWidget();
            QVERIFY(landed && dialog.isAncestorOf(landed));
            QTest::keyClick(landed, Qt::Key(key));
            QVERIFY(panel->isVisibleTo(&dialog));
            // On failure the message gives the key code in hexadecimal and the class of the widget
            // that had the focus, as that widget may have swallowed the key.
            QVERIFY2(!dialog.isVisible(),
                     qPrintable(QString::number(key, 16) + QLatin1Char(' ') +
                                QString::fromLatin1(landed->metaObject()->className())));
            QCOMPARE(dialog.result(),
                     key == Qt::Key_Escape ? int(QDialog::Rejected) : int(QDialog::Accepted));
        }
    }

    void theAboutBox()
    {
        WindowRig rig;
        // The box exists only while showAbout runs, so the callback copies out what the checks
        // below need.
        QString title, text, link;
        // The icon starts as Warning and the button count as 0, values that the checks below
        // reject, so a callback that never ran cannot pass for a correct box.
        QMessageBox::Icon icon = QMessageBox::Warning;
        int buttons = 0;
        QList<QRect> addressLines;
        WhenOpen<QMessageBox>([&](QMessageBox* box) {
            title = box->windowTitle();
            icon = box->icon();
            buttons = int(box->buttons().size());
            // This is the object name Qt itself gives to the text label of a message box.
            const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            QVERIFY(label);
            // The box's text is HTML. Reading it through a document gives the plain words to
            // compare, and the same document serves for finding the link and measuring the lines.
            QTextDocument document;
            document.setHtml(box->text());
            text = document.toPlainText();
            for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
                // A block is a paragraph and its fragments are stretches of one format, so the
                // link's target is found on the fragment marked as an anchor.
                for (auto it = block.begin(); !it.atEnd(); ++it) {
                    if (it.fragment().charFormat().isAnchor())
                        link = it.fragment().charFormat().anchorHref();
                }
            }
            // Laid out at the label's width, the address stays on one line.
            document.setDefaultFont(label->font());
            document.setTextWidth(label->contentsRect().width());
            // Asking for the size makes the document lay itself out. Without that the block's
            // layout would have no lines to ask about below.
            QVERIFY(document.size().height() > 0); // laid out
            const QTextCursor at = document.find(QStringLiteral("https://"));
            QTextLayout* layout = at.block().layout();
            // The cursor counts from the start of the document but a layout counts from the start
            // of its block, so the block's position is taken off.
            const int start = at.selectionStart() - at.block().position();
            // The address is 30 characters long, so start + 30 is the position just after its last
            // one. If both positions are on lines with the same rectangle, the address was not
            // wrapped.
            QVERIFY(layout && layout->lineForTextPosition(start + 30).isValid());
            addressLines << layout->lineForTextPosition(start).rect().toRect()
                         << layout->lineForTextPosition(start + 30).rect().toRect();
            QVERIFY(label->openExternalLinks());
            box->accept();
        });
        rig.mainWindow->showAbout();
        QCOMPARE(title, QStringLiteral("Orvel v1.0"));
        QCOMPARE(icon, QMessageBox::NoIcon);
        QCOMPARE(buttons, 1);
        // The two paragraphs as they always stood, the version and the home
        // page (users of the package have no README), and the keys.
        QVERIFY2(text.startsWith(QStringLiteral(
                     "Orvel 是免費軟體，歡迎自由使用，也歡迎分享給朋友。\n"
                     "由 Orvel 開發團隊製作。\n"
                     "版本 1.0。專案首頁與問題回報：https://github.com/orvel/orvel\n"
                     "授權：GNU 通用公共授權條款第 3 版或其後的版本（GPL-3.0-or-later）。\n")),
                 qPrintable(text));
        QCOMPARE(link, QStringLiteral("https://github.com/orvel/orvel"));
        // A check that fails inside the callback leaves only the callback, so the list may be
        // empty here. Its size is checked before its entries are read.
        QCOMPARE(addressLines.size(), 2);
        QCOMPARE(addressLines[0], addressLines[1]);
        // Every key the window answers, the lyrics' own too.
        for (const char* key :
             {"空白鍵", "左右鍵", "上下鍵", "N 下一個", "P 上一個", "O 開啟資料夾", "F2", "F8 靜音",
              "[ 與 ]", "D 桌面歌詞", "L 搜尋歌詞", "T 為歌詞對時", "J 曲目清單", "B 音樂庫",
              "K 歌詞面板", "滑鼠滾輪", "? 或 F1"})
            QVERIFY2(text.contains(QString::fromUtf8(key)), key);

        // ? and F1 open it from where the focus lands, and the window's keys
        // work again the moment it closes.
        MainWindow& mainWindow = *rig.mainWindow;
        mainWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
        mainWindow.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&mainWindow));
        // Space needs a track to start, so the album is loaded before the keys are tried.
        mainWindow.scanFolder(rig.album);
        // The question mark is sent with Shift, as it is typed on many keyboards, and F1 without a
        // modifier.
        for (const auto& [key, modifiers] : {std::pair{Qt::Key_Question, Qt::ShiftModifier},
                                             std::pair{Qt::Key_F1, Qt::NoModifier}}) {
            int opened = 0;
            // The callback is set up again for each key because its timer fires once. It must come
            // before the key click, which does not return until the box has closed.
            WhenOpen<QMessageBox>([&](QMessageBox* box) {
                ++opened;
                box->accept();
            });
            QTest::keyClick(QApplication::focusWidget(), key, modifiers);
            QCOMPARE(opened, 1);
            // The focus may come back to the window a little after the box has gone, so this waits
            // for it instead of reading it at once.
            QTRY_VERIFY(QApplication::focusWidget());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            QVERIFY(mainWindow.core().isPlaying());
            // Stopping returns the player to where it was, so in the next round Space starts the
            // track again.
            mainWindow.stop();
        }
    }

    void theCloseButtonClosesThroughFormClose()
    {
        WindowRig rig;
        MainWindow& mainWindow = *rig.mainWindow;
        mainWindow.show();
        mainWindow.scanFolder(rig.album);
        mainWindow.play();
        // The click has to do all that closing does while a track is playing: the window goes, the
        // playing device is released and the settings file is written.
        QTest::mouseClick(mainWindow.closeButton, Qt::LeftButton);
        QVERIFY(!mainWindow.isVisible());
        QVERIFY(!mainWindow.core().device());
        QVERIFY(QFileInfo::exists(rig.settingsFile()));
    }

    void theFolderChooserEnablesOkOnlyWhereTracksLie()
    {
        WindowRig rig;
        QTemporaryDir empty;
        QVERIFY(folderHoldsFiles(rig.album, QStringLiteral("*.mp3")));
        // A path that ends in a slash must find the same files as one without it.
        QVERIFY(folderHoldsFiles(rig.album + QLatin1Char('/'), QStringLiteral("*.mp3")));
        QVERIFY(!folderHoldsFiles(empty.path(), QStringLiteral("*.mp3")));
        QVERIFY(!folderHoldsFiles(QString(), QStringLiteral("*.mp3")));

        FolderChooserDialog chooser(rig.mainWindow.get(), QStringLiteral("選取資料夾 *.mp3"),
                                    QStringLiteral("*.mp3"));
        QCOMPARE(chooser.windowTitle(), QStringLiteral("選取資料夾 *.mp3"));
        QCOMPARE(chooser.statusText(), QStringLiteral("鎖定資料夾內有 *.mp3 的檔案才可以被開啟。"));
        QCOMPARE(chooser.selectedFolder(), QDir::homePath());
        chooser.selectFolder(rig.album);
        QCOMPARE(chooser.selectedFolder(), rig.album);
        QVERIFY(chooser.okButton()->isEnabled());
        // OK is switched off for a folder without tracks, but the path field still follows the
        // selection, so the user can see where the tree stands.
        chooser.selectFolder(empty.path());
        QVERIFY(!chooser.okButton()->isEnabled());
        QCOMPARE(chooser.pathField()->text(), empty.path());

        // An album in its disc folders: OK, and the status line says what it holds.
        QTemporaryDir discs;
        // There is no track in the top folder itself. OK must look into the folders below it, and
        // the status line counts three tracks in two of them.
        for (const char* name : {"CD1/1 One.mp3", "CD1/2 Two.mp3", "CD2/1 Three.mp3"}) {
            const QString path = discs.filePath(QString::fromUtf8(name));
            // QFile::copy does not create folders, so the disc folder has to be made before the
            // track is copied into it.
            QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
            QVERIFY(QFile::copy(rig.track("01 Morning.mp3"), path));
        }
        chooser.selectFolder(discs.path());
        QVERIFY(chooser.okButton()->isEnabled());
        QCOMPARE(chooser.statusText(),
                 QStringLiteral(
                     "鎖定資料夾內有 *.mp3 的檔案才可以被開啟。此處有 3 首，分在 2 個資料夾。"));
        // The count belongs to the folder before this one and must be gone from the status line
        // when the selection moves on.
        chooser.selectFolder(empty.path());
        QCOMPARE(chooser.statusText(), QStringLiteral("鎖定資料夾內有 *.mp3 的檔案才可以被開啟。"));

        // A folder whose names are all in legacy encodings (Big5, Latin-1)
        // holds music as the scan lists it.
        QTemporaryDir legacy;
        // Neither name is valid UTF-8. A search that goes by decoded names could miss both files
        // and leave OK switched off, although the folder holds music.
        for (const QByteArray& name :
             {QByteArray("\xb1\x69\xb4\x66\xa9\x6a - \xc5\xa5\xae\xfc.mp3"),
              QByteArray("Caf\xe9.mp3")}) {
            // Made by their bytes: Qt would write such a name as UTF-8.
            QVERIFY(QFile::copy(rig.track("01 Morning.mp3"), legacy.filePath(QStringLiteral("x"))));
            // The track is first copied under a plain name and then renamed through the C library,
            // which takes the bytes as they are. rename returns 0 when it succeeds.
            QCOMPARE(::rename(QFile::encodeName(legacy.filePath(QStringLiteral("x"))).constData(),
                              (QFile::encodeName(legacy.path()) + '/' + name).constData()),
                     0);
        }
        // The guard also runs when a check below returns early. It is declared after the folder,
        // so it is destroyed first and the files are gone before the folder itself is removed.
        const auto removeOldNames = qScopeGuard([&] {
            for (const char* name :
                 {"\xb1\x69\xb4\x66\xa9\x6a - \xc5\xa5\xae\xfc.mp3", "Caf\xe9.mp3"})
                ::unlink((QFile::encodeName(legacy.path()) + '/' + name).constData());
        });
        chooser.selectFolder(legacy.path());
        QVERIFY(chooser.okButton()->isEnabled());

        // A pasted path takes the tree there.
        QTest::mouseClick(chooser.pathField(), Qt::LeftButton); // as a user goes there to paste
        // Selecting everything makes the typed path replace the old one instead of being added to
        // it. The keys arrive one by one, and the tree must stand at the album once the last has
        // come.
        chooser.pathField()->selectAll();
        QTest::keyClicks(chooser.pathField(), rig.album);
        QCOMPARE(chooser.selectedFolder(), rig.album);
        QVERIFY(chooser.okButton()->isEnabled());
    }

    void theChooserOpensAtTheCurrentFolder()
    {
        WindowRig rig;
        MainWindow& mainWindow = *rig.mainWindow;
        // The folder is opened through the core, without a dialog, so that there is a current
        // folder for the chooser to start from.
        mainWindow.core().openFolder(rig.album);
        QString openedAt;
        WhenOpen<FolderChooserDialog>([&](FolderChooserDialog* chooser) {
            openedAt = chooser->selectedFolder();
            chooser->reject();
        });
        mainWindow.openFolder();
        QCOMPARE(openedAt, rig.album);
        QCOMPARE(mainWindow.core().currentDir(), rig.album); // cancelled: nothing changes
    }

    void openingAFolderReplacesThePlaylist()
    {
        WindowRig rig;
        MainWindow& mainWindow = *rig.mainWindow;
        // The cancelled dialog comes first, while nothing is loaded, so a folder taken over by
        // mistake would show as a count or a path.
        WhenOpen<FolderChooserDialog>([](FolderChooserDialog* chooser) { chooser->reject(); });
        mainWindow.openFolder();
        QCOMPARE(mainWindow.core().fileCount(), 0);
        QVERIFY(mainWindow.core().currentDir().isEmpty());

        const QString album = rig.album;
        WhenOpen<FolderChooserDialog>([album](FolderChooserDialog* chooser) {
            chooser->selectFolder(album);
            chooser->okButton()->click();
        });
        mainWindow.openFolder();
        QCOMPARE(mainWindow.core().fileCount(), 3);
        QCOMPARE(mainWindow.core().currentDir(), album);

        mainWindow.play(); // a playing track stops when another folder is opened
        // The value -1 is not one the test expects from the bar, so a callback that never ran is
        // seen in the check after the dialog.
        int seekBarWhileOpen = -1;
        WhenOpen<FolderChooserDialog>([&, album](FolderChooserDialog* chooser) {
            rig.output->advance(1300); // the position timer goes on under the chooser
            // The wait runs the event loop, which lets the position timer fire and carry the
            // output's 1300 ms to the seek bar while the chooser is still open.
            QTest::qWait(250);
            seekBarWhileOpen = mainWindow.seekBar->value();
            chooser->selectFolder(album);
            chooser->okButton()->click();
        });
        mainWindow.openFolder();
        QCOMPARE(seekBarWhileOpen, 1300);
        // The same album is chosen again, and even so playback ends and the device goes back to
        // not ready.
        QVERIFY(!mainWindow.core().isPlaying());
        QCOMPARE(mainWindow.core().device()->mode(), MediaMode::NotReady);
    }

    // S and R step through the queue's modes with the focus where it lands;
    // each mode shows its picture (repeat one in the repeat picture's place,
    // shuffle beside it) with a tooltip, and the repeat button still
    // toggles the whole queue's repeat.
    void shuffleAndRepeatFromTheirKeys()
    {
        WindowRig rig;
        MainWindow& mainWindow = *rig.mainWindow;
        mainWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
        mainWindow.activateWindow(); // no window manager here: as a click gives it
        QVERIFY(QTest::qWaitForWindowActive(&mainWindow));
        mainWindow.scanFolder(rig.album);
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        const auto& pictures = mainWindow.statusPictures;
        QVERIFY(mainWindow.shuffleImage->pixmap().isNull());
        // S goes round three states: off, tracks, albums and off again. In the off state the
        // picture and the tooltip are both empty, so no stale hint is left behind.
        QTest::keyClick(focus, Qt::Key_S);
        QCOMPARE(mainWindow.core().shuffle(), ShuffleMode::Tracks);
        QVERIFY(shows(mainWindow.shuffleImage, pictures[kPictureShuffleTracks]));
        QCOMPARE(mainWindow.shuffleImage->toolTip(),
                 QStringLiteral("隨機播放：曲目以隨機的順序播放"));
        QTest::keyClick(focus, Qt::Key_S);
        QCOMPARE(mainWindow.core().shuffle(), ShuffleMode::Albums);
        QVERIFY(shows(mainWindow.shuffleImage, pictures[kPictureShuffleAlbums]));
        QTest::keyClick(focus, Qt::Key_S);
        QCOMPARE(mainWindow.core().shuffle(), ShuffleMode::Off);
        QVERIFY(mainWindow.shuffleImage->pixmap().isNull());
        QVERIFY(mainWindow.shuffleImage->toolTip().isEmpty());

        // R goes from off to repeating the whole queue and then to repeating one track. Both use
        // the same label, which is why each picture is checked and not merely that there is one.
        QTest::keyClick(focus, Qt::Key_R);
        QCOMPARE(mainWindow.core().repeatMode(), RepeatMode::All);
        QVERIFY(shows(mainWindow.repeatImage, pictures[kPictureRepeat]));
        QTest::keyClick(focus, Qt::Key_R);
        QCOMPARE(mainWindow.core().repeatMode(), RepeatMode::One);
        QVERIFY(shows(mainWindow.repeatImage, pictures[kPictureRepeatOne]));
        QCOMPARE(mainWindow.repeatImage->toolTip(), QStringLiteral("重複播放：這一首"));
        // The menu's entry must follow a mode that was set from the keyboard.
        QVERIFY(mainWindow.repeatOneAction->isChecked());
        mainWindow.repeatButton->click(); // the switch: any repeat off
        QCOMPARE(mainWindow.core().repeatMode(), RepeatMode::Off);
        QVERIFY(mainWindow.repeatImage->pixmap().isNull());
        // From off, the button turns on repeat for the whole queue, not the single-track repeat
        // that was active before it was switched off.
        mainWindow.repeatButton->click();
        QCOMPARE(mainWindow.core().repeatMode(), RepeatMode::All);
        mainWindow.shuffleAlbumsAction->trigger(); // from the menu
        QCOMPARE(mainWindow.core().shuffle(), ShuffleMode::Albums);
        QVERIFY(rig.errors.isEmpty());
    }

    // Three and four digit counts stay between the seek bar and the repeat
    // picture, and the shuffle picture beside it while shuffle is on.
    void longCountsFitBesideTheRepeatPicture_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("shuffled");
        // The row is a track title, which is the padded file name. Track 111 of 120 gives the
        // counter three digits on both sides of the slash.
        QTest::newRow("three digits") << 120 << "0111" << false;
        QTest::newRow("four digits") << 1200 << "1000" << false;
        QTest::newRow("two digits, shuffled") << 12 << "0011" << true;
    }
    void longCountsFitBesideTheRepeatPicture()
    {
        QFETCH(int, count);
        QFETCH(QString, row);
        QFETCH(bool, shuffled);
        WindowRig rig;
        MainWindow& mainWindow = *rig.mainWindow;
        QTemporaryDir folder;
        for (int i = 1; i <= count; ++i) {
            // The number is padded to four digits, so 1 becomes 0001 and the names sort in number
            // order. The files are empty, which is enough because nothing is played.
            QFile file(folder.filePath(QStringLiteral("%1.mp3").arg(i, 4, 10, QLatin1Char('0'))));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        mainWindow.scanFolder(folder.path());
        // Repeat is turned on so that its picture is there; otherwise there would be nothing for
        // the counter to run into.
        mainWindow.toggleRepeat();
        QVERIFY(selectTitled(mainWindow.core(), row));
        if (shuffled) {
            mainWindow.shuffleAction->trigger();
            // Shuffling changes which track stands at which place, so the place is selected by
            // index here: row 0011 gives index 10 and the counter reads 11/12.
            mainWindow.core().select(row.toInt() - 1);
        }
        QCOMPARE(mainWindow.counterLabel->text(),
                 QString::number(row.toInt()) + QLatin1Char('/') + QString::number(count));
        const QRect counter = mainWindow.counterLabel->geometry();
        // The width is measured from the text in the label's font and added to the label's left
        // edge, which gives where the last digit ends.
        const int textWidth = QFontMetrics(mainWindow.counterLabel->font())
                                  .horizontalAdvance(mainWindow.counterLabel->text());
        // While shuffle is on its picture is the counter's nearest neighbour on the right;
        // otherwise it is the repeat picture.
        QLabel* beside = shuffled ? mainWindow.shuffleImage : mainWindow.repeatImage;
        QVERIFY(!beside->pixmap().isNull() && beside->isVisibleTo(&mainWindow));
        QVERIFY2(counter.x() + textWidth < beside->x(),
                 qPrintable(QStringLiteral("%1+%2").arg(counter.x()).arg(textWidth)));
        QVERIFY(counter.x() > mainWindow.seekBar->geometry().right());
        if (shuffled) {
            // A four-digit count: the shuffle picture gives it the room.
            mainWindow.core().addToQueue([&] {
                std::vector<Track> more;
                for (int i = count + 1; i <= 1200; ++i) {
                    const QString path = folder.filePath(QStringLiteral("x%1.mp3").arg(i));
                    QFile(path).open(QIODevice::WriteOnly);
                    Track track;
                    track.span.path = path;
                    track.key = path;
                    track.title = QFileInfo(path).completeBaseName();
                    more.push_back(track);
                }
                return more;
            }());
            mainWindow.core().select(999);
            // The shuffle picture hides although shuffle is still on, and the text is then
            // measured against the repeat picture, the next one along.
            QVERIFY(!mainWindow.shuffleImage->isVisibleTo(&mainWindow));
            QVERIFY(mainWindow.counterLabel->geometry().x() +
                        QFontMetrics(mainWindow.counterLabel->font())
                            .horizontalAdvance(mainWindow.counterLabel->text()) <
                    mainWindow.repeatImage->x());
        }
    }

    // The sung colour reads on the skin's panel and stands apart from every
    // colour the font dialog offers for the words.
    void theSungColourReadsForEveryLyricColour()
    {
        WindowRig rig;
        // The label's place can be used directly on the skin picture because the skin starts at
        // 0,0 and covers the whole window.
        const QColor panel =
            skinPicture().pixelColor(rig.mainWindow->lyricLabel->geometry().center());
        // This is the relative luminance used for contrast in web accessibility: each channel is
        // made linear first, and green then weighs most and blue least.
        const auto luminance = [](const QColor& c) {
            const auto channel = [](double v) {
                return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
                   0.0722 * channel(c.blueF());
        };
        // These values have red in the highest byte, the reverse of the stored colours the font
        // dialog uses, so here 0xFF0000 is red.
        for (const QRgb words : {0x000000u, 0x800000u, 0x008000u, 0x808000u, 0x000080u, 0x800080u,
                                 0x008080u, 0x808080u, 0xC0C0C0u, 0xFF0000u, 0x00FF00u, 0xFFFF00u,
                                 0x0000FFu, 0xFF00FFu, 0x00FFFFu, 0xFFFFFFu}) {
            const QColor text(words);
            const QColor sung = LyricLabel::sungColor(text, panel);
            const double a = luminance(sung), b = luminance(panel);
            // The lighter colour goes on top whichever of the two it is, so the ratio runs from 1
            // for equal colours to 21 for white against black.
            const double contrast = (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
            // This is the straight distance between the two colours in red, green and blue; black
            // and white are about 441 apart.
            const double apart = std::hypot(sung.red() - text.red(), sung.green() - text.green(),
                                            sung.blue() - text.blue());
            // Both limits are needed. A sung colour may stand out from the panel and still look
            // like the words, or differ from the words and sink into the panel.
            QVERIFY2(contrast >= 2.5 && apart >= 150,
                     qPrintable(text.name() + QStringLiteral(" -> ") + sung.name()));
        }
    }

    // What is painted, not only the numbers: left of the sung edge the words
    // are in the sung colour, right of it in their own, and a paused or
    // still line is all in its own colour.
    void theSungPartIsPainted()
    {
        WindowRig rig;
        MainWindow& mainWindow = *rig.mainWindow;
        LyricLabel* label = shownWideLine(mainWindow);
        QVERIFY(label);
        const QColor plain = label->palette().color(QPalette::WindowText);
        const QColor panel = skinPicture().pixelColor(label->geometry().center());
        const QColor sung = LyricLabel::sungColor(plain, panel);
        // Counts the pixels in columns from up to but not including to whose colour lies within 40
        // of the given one. The sung and plain colours are far enough apart that no pixel counts
        // as both.
        const auto count = [&](const QImage& image, const QColor& colour, int from, int to) {
            int pixels = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = from; x < to; ++x) {
                    const QColor c = image.pixelColor(x, y);
                    if (std::hypot(c.red() - colour.red(), c.green() - colour.green(),
                                   c.blue() - colour.blue()) < 40)
                        ++pixels;
                }
            return pixels;
        };
        const int edge = 60;
        label->setProgress(edge, 0);
        const QImage sungImage = label->grab().toImage();
        // Progress is counted from the left of the label's contents, not from the label's edge, so
        // the columns to be counted start there too.
        const int left = label->contentsRect().left();
        // Two columns on either side of the edge are left out, since a letter cut there may hold a
        // mixture of both colours.
        QVERIFY2(count(sungImage, sung, left, left + edge - 2) > 20,
                 qPrintable(QString::number(count(sungImage, sung, left, left + edge - 2))));
        QCOMPARE(count(sungImage, plain, left, left + edge - 2), 0);
        QVERIFY(count(sungImage, plain, left + edge + 2, label->width()) > 20);
        QCOMPARE(count(sungImage, sung, left + edge + 2, label->width()), 0);
        // A negative progress means that no part of the line is sung. The columns that were in the
        // sung colour must be back in the line's own.
        label->setProgress(-1, 0);
        const QImage still = label->grab().toImage();
        QCOMPARE(count(still, sung, 0, label->width()), 0);
        QVERIFY(count(still, plain, left, left + edge - 2) > 20);
    }

    // A moving line repaints the label alone, only when its sung edge moves
    // to another pixel, and then only the columns it moved over.
    void aSungLineRepaintsOnlyWhatMoved()
    {
        WindowRig rig;
        MainWindow& mainWindow = *rig.mainWindow;
        LyricLabel* label = shownWideLine(mainWindow);
        QVERIFY(label);
        // Notes which widget is painted and which rectangle. Returning false lets the event go on
        // to the widget, so the log does not change what is drawn.
        struct PaintLog : QObject {
            QList<QPair<QObject*, QRect>> painted;
            bool eventFilter(QObject* watched, QEvent* event) override
            {
                if (event->type() == QEvent::Paint)
                    painted.append({watched, static_cast<QPaintEvent*>(event)->rect()});
                return false;
            }
        } log;
        // The first progress is painted before the filters go in, so its repaint of the words does
        // not appear in the log.
        label->setProgress(60, 0);
        QTest::qWait(50);
        for (QWidget* widget : mainWindow.findChildren<QWidget*>())
            widget->installEventFilter(&log);
        // findChildren leaves out the window itself, so it gets the filter separately; a repaint
        // of the window would be just the waste this test looks for.
        mainWindow.installEventFilter(&log);

        label->setProgress(60.3, 0); // the same pixel
        QTest::qWait(50);
        QCOMPARE(log.painted.size(), 0);
        label->setProgress(64, 0);
        QTest::qWait(50);
        // One entry in all means that nothing behind the label was painted again, so the label has
        // to fill in its own background.
        QCOMPARE(log.painted.size(), 1);
        QCOMPARE(log.painted[0].first, label);
        const QRect strip = log.painted[0].second;
        // From 60 to 64 the edge crosses four columns. The limits of six columns, starting no
        // earlier than 58, leave a little room for rounding at both ends.
        QVERIFY2(strip.width() <= 6 && strip.left() >= label->contentsRect().left() + 58,
                 qPrintable(QStringLiteral("%1 %2").arg(strip.left()).arg(strip.width())));
    }

    // The lyric line is as tall as its font wants, within the skin's panel,
    // and draws the skin behind it wherever that puts it: with no words, what
    // it draws is the skin there, pixel for pixel.
    void theLyricLineFollowsItsFont()
    {
        WindowRig rig;
        MainWindow& mainWindow = *rig.mainWindow;
        LyricLabel* label = mainWindow.lyricLabel;
        FontDescription font = mainWindow.lyricFont();
        for (int size : {8, 10, 14, 18, 28}) {
            font.size = size;
            mainWindow.setLyricFont(font);
            // The place is read after the font is set, because setting the font is what resizes
            // and moves the label.
            const QRect place = label->geometry();
            // bottom() is the last row inside the rectangle, so the label may use the 25 rows from
            // 51 to 75. The label has to be as tall as its font, but for large fonts 24 rows are
            // enough.
            QVERIFY(place.top() >= 51 && place.bottom() <= 75);
            QVERIFY(place.height() >= qMin(label->fontMetrics().height(), 24));
            label->setText(QString());
            // Images of different formats do not compare equal even when they look the same, so
            // the grabbed picture is converted before it is compared with the skin.
            const QImage drawn = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
            QVERIFY2(drawn == skinPicture().copy(place), qPrintable(QString::number(size)));
        }
    }
};

QTEST_MAIN(TestWindow)
#include "tst_window.moc"

#include "WindowRig.h"
#include "window/Pictures.h"
#include "window/StatusPictures.h"
#include "playlist/FolderChooser.h"
#include "window/LyricFontDialog.h"

#include <QApplication>

#include <QHelpEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <cmath>

namespace
{
// Runs whatever modal dialog opens next through act, on the dialog's own loop.
template <typename Dialog, typename Act> void WhenOpen(Act act)
{
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        act(dialog);
        if (dialog->isVisible()) // a failed check inside act must not leave the test waiting
            dialog->reject();
    });
}

QString ToolTipOver(QWidget* widget)
{
    QToolTip::hideText();
    for (int i = 0; i < 100 && QToolTip::isVisible(); ++i)
        QTest::qWait(10);
    QHelpEvent event(QEvent::ToolTip, QPoint(2, 2), widget->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(widget, &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}
} // namespace

class TestWindow : public QObject
{
    Q_OBJECT
private slots:
    void controlsStandWhereTheSkinWantsThem()
    {
        WindowRig rig;
        TForm1& form = *rig.form;
        QCOMPARE(form.size(), QSize(420, 123));
        const std::vector<std::pair<QWidget*, QRect>> places{
            {form.dxfShapedForm1, {0, 0, 420, 123}}, {form.SpeedButton1, {21, 16, 25, 20}},
            {form.lblLyrics, {66, 55, 301, 16}},     {form.Image1, {63, 30, 16, 16}},
            {form.sbtnStayOnTop, {14, 44, 20, 17}},  {form.sbtnMute, {14, 64, 20, 16}},
            {form.Image2, {315, 32, 16, 16}},        {form.sbtnIsRepeat, {34, 64, 20, 16}},
            {form.Image3, {332, 32, 16, 16}},        {form.sbtnFont, {34, 44, 20, 17}},
            {form.sbtnHelp, {33, 84, 20, 16}},       {form.ToolBar1, {55, 82, 347, 24}},
            {form.zelTrackBar1, {201, 30, 73, 17}},  {form.TrackBar1, {264, 47, 57, 16}},
            {form.ToolButton2, {0, 0, 40, 24}},      {form.ToolButton7, {40, 0, 40, 24}},
            {form.ToolButton1, {80, 0, 40, 24}},     {form.ToolButton6, {120, 0, 40, 24}},
            {form.ToolButton8, {160, 0, 40, 24}},    {form.ToolButton4, {200, 0, 40, 24}},
            {form.ToolButton3, {240, 0, 27, 24}},    {form.ToolButton5, {267, 0, 40, 24}},
            {form.ToolButton9, {307, 0, 40, 24}},
        };
        for (const auto& [control, place] : places)
            QCOMPARE(control->geometry(), place);
        // Labels that size themselves start where they were placed.
        QCOMPARE(form.lblTime->pos(), QPoint(84, 27));
        QCOMPARE(form.lblFileCount->pos(), QPoint(278, 31));
        QCOMPARE(form.lblLength->pos(), QPoint(133, 27));
        QCOMPARE(form.lblVolumn->pos(), QPoint(369, 46));
        QCOMPARE(form.lblTime->text(), QStringLiteral("00:00"));
        QCOMPARE(form.lblLength->text(), QStringLiteral(" / 00:00"));
        QCOMPARE(form.lblFileCount->text(), QStringLiteral("0/0"));
        QCOMPARE(form.lblLyrics->text(), QString());
        QCOMPARE(form.lblTime->font().family(), QStringLiteral("Arial"));
        QCOMPARE(form.lblTime->font().pixelSize(), 19);
        QCOMPARE(form.lblTime->palette().color(QPalette::WindowText), QColor(0, 255, 255));
        QVERIFY(!form.TrackBar1->isVisibleTo(&form));
        QCOMPARE(form.zelTrackBar1->maximum(), 100);
        QCOMPARE(form.windowTitle(), QStringLiteral("Orvel v1.0"));
        QVERIFY(form.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(form.windowIcon().availableSizes().contains(QSize(32, 32)));
    }

    void tooltips()
    {
        WindowRig rig;
        TForm1& form = *rig.form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const std::vector<std::pair<QWidget*, QString>> own{
            {form.SpeedButton1, QStringLiteral("關閉")},
            {form.sbtnStayOnTop, QStringLiteral("讓視窗保持在最上方")},
            {form.sbtnMute, QStringLiteral("靜音")},
            {form.sbtnIsRepeat, QStringLiteral("循環撥放")},
            {form.sbtnFont, QStringLiteral("設定歌詞字型")},
            {form.ToolButton2, QStringLiteral("開啟資料夾")},
            {form.ToolButton7, QStringLiteral("播放")},
            {form.ToolButton1, QStringLiteral("停止")},
            {form.ToolButton6, QStringLiteral("暫停")},
            {form.ToolButton8, QStringLiteral("上一個")},
            {form.ToolButton4, QStringLiteral("下一個")},
            {form.ToolButton5, QStringLiteral("增大音量")},
            {form.ToolButton9, QStringLiteral("減小音量")},
            {form.zelTrackBar1, QStringLiteral("撥放進度")},
        };
        for (const auto& [control, tip] : own)
            QCOMPARE(ToolTipOver(control), tip);
        // Elsewhere the window's play-state hint shows, and nothing while it is empty.
        const std::vector<QWidget*> fallBack{form.dxfShapedForm1, form.lblLyrics, form.Image1,
                                             form.sbtnHelp, form.ToolButton3};
        for (QWidget* control : fallBack)
            QCOMPARE(ToolTipOver(control), QString());
        form.ScanFolder(rig.album);
        form.actPlayExecute();
        for (QWidget* control : fallBack)
            QCOMPARE(ToolTipOver(control), QStringLiteral("正在播放：01 Morning　( 00:03 )"));
        QToolTip::hideText();
    }

    void keysTurnGoldUnderTheMouse()
    {
        WindowRig rig;
        ToolBarKey* key = rig.form->ToolButton7;
        QVERIFY(!key->IsHot());
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(key, &enter);
        QVERIFY(key->IsHot());
        QImage shown = key->grab().toImage();
        QCOMPARE(QColor(shown.pixel(20, 12)), QColor(255, 204, 0)); // the play triangle, in gold
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(key, &leave);
        QVERIFY(!key->IsHot());
        shown = key->grab().toImage();
        QCOMPARE(QColor(shown.pixel(20, 12)),
                 QColor(240, 240, 240)); // the tool bar through the cut-out
    }

    void focusAndPlace()
    {
        WindowRig rig;
        TForm1& form = *rig.form;
        for (QWidget* control : std::initializer_list<QWidget*>{
                 form.SpeedButton1, form.sbtnMute, form.sbtnFont, form.sbtnHelp, form.ToolButton7})
            QCOMPARE(control->focusPolicy(), Qt::NoFocus);
        QCOMPARE(form.zelTrackBar1->focusPolicy(), Qt::StrongFocus);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(form.pos(), QPoint((screen.width() - 420) / 2, (screen.height() - 123) / 2));
    }

    void theShapedFormCutsAndDrags()
    {
        QWidget window;
        window.resize(6, 3);
        TdxfShapedForm shaped(&window);
        QImage picture(6, 3, QImage::Format_RGB32);
        picture.fill(qRgb(0, 0, 0));
        picture.setPixel(1, 1, qRgb(50, 50, 50));
        picture.setPixel(2, 1, qRgb(9, 9, 9));
        shaped.SetPicture(picture);
        QCOMPARE(shaped.size(), QSize(6, 3));
        QVERIFY(!shaped.Active());
        shaped.SetActive(true);
        QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(window.mask(), QRegion(1, 1, 2, 1));

        QSignalSpy drags(&shaped, &TdxfShapedForm::DragStarted);
        QTest::mousePress(&shaped, Qt::LeftButton, {}, QPoint(4, 2));
        QCOMPARE(drags.size(), 1); // AlwaysMove: anywhere
        QTest::mousePress(&shaped, Qt::RightButton, {}, QPoint(4, 2));
        QCOMPARE(drags.size(), 1);
        shaped.SetAlwaysMove(false);
        shaped.SetCaptionColor(qRgb(9, 9, 9));
        QTest::mousePress(&shaped, Qt::LeftButton, {}, QPoint(1, 1));
        QCOMPARE(drags.size(), 1);
        QTest::mousePress(&shaped, Qt::LeftButton, {}, QPoint(2, 1)); // on the caption colour
        QCOMPARE(drags.size(), 2);

        shaped.SetActive(false); // once active, then off: the frame and the whole rectangle return
        QVERIFY(!(window.windowFlags() & Qt::FramelessWindowHint));
        QCOMPARE(window.mask(), QRegion(0, 0, 6, 3));
        QTest::mousePress(&shaped, Qt::LeftButton, {}, QPoint(2, 1));
        QCOMPARE(drags.size(), 2);

        shaped.SetActive(true);
        shaped.SetActive(true); // twice: the frameless style is what is given back
        shaped.SetActive(false);
        QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);

        QImage plain(4, 4, QImage::Format_RGB32);
        plain.fill(qRgb(7, 7, 7));
        shaped.SetPicture(plain);
        shaped.SetActive(true); // no run: no outline, the whole window shows
        QVERIFY(window.mask().isEmpty());
    }

    void stayOnTopPinsAndCentres()
    {
        WindowRig rig;
        TForm1& form = *rig.form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        form.move(10, 10);
        form.actStayOnTopExecute();
        QVERIFY(form.IsStayOnTop);
        QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(form.pos(), QPoint(screen.width() - 420, 21));
        QVERIFY(form.isVisible());
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QTest::keyClick(&form, Qt::Key_F2); // F2 does the same
        QVERIFY(!form.IsStayOnTop);
        QVERIFY(!(form.windowFlags() & Qt::WindowStaysOnTopHint));
        QCOMPARE(form.pos(), QPoint((screen.width() - 420) / 2, (screen.height() - 123) / 2));
        QVERIFY(!form.mask().isEmpty()); // still cut to the skin
    }

    void theFontDialogAppliesOrCancels()
    {
        WindowRig rig;
        TForm1& form = *rig.form;
        QFont chosen(QStringLiteral("Liberation Serif"));
        chosen.setPointSize(14);
        chosen.setBold(true);
        chosen.setUnderline(true);
        WhenOpen<LyricFontDialog>([chosen](LyricFontDialog* dialog) {
            QCOMPARE(dialog->SelectedFont().family(), QStringLiteral("Arial"));
            QCOMPARE(dialog->SelectedColor(), TColor(0xFFFFFF)); // opens on the label's colour
            dialog->Choose(chosen, 0x0000FF);
            dialog->reject();
        });
        form.sbtnFontClick();
        QCOMPARE(FontToText(form.LyricFont(), true),
                 QStringLiteral("\"Arial\", 10, [], [clWhite]"));

        WhenOpen<LyricFontDialog>([chosen](LyricFontDialog* dialog) {
            dialog->Choose(chosen, 0x0000FF);
            dialog->accept();
        });
        form.sbtnFontClick();
        QCOMPARE(form.lblLyrics->font().family(), QStringLiteral("Liberation Serif"));
        QCOMPARE(form.lblLyrics->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QCOMPARE(FontToText(form.LyricFont(), true),
                 QStringLiteral("\"Liberation Serif\", 14, [Bold|Underline], [clRed]"));
    }

    void theAboutBox()
    {
        WindowRig rig;
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::Warning;
        int buttons = 0;
        WhenOpen<QMessageBox>([&](QMessageBox* box) {
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            buttons = int(box->buttons().size());
            box->accept();
        });
        rig.form->sbtnHelpClick();
        QCOMPARE(title, QStringLiteral("Orvel v1.0"));
        QCOMPARE(icon, QMessageBox::NoIcon);
        QCOMPARE(buttons, 1);
        // The three paragraphs as they always stood, and the keys.
        QVERIFY(
            text.startsWith(QStringLiteral("Orvel 是免費軟體，歡迎自由使用，也歡迎分享給朋友。\n\n"
                                           "由 Orvel 開發團隊製作。\n\n"
                                           "遇到問題時，請依專案 README 的說明回報。\n\n")));
        QVERIFY(text.contains(QStringLiteral("空白鍵")) &&
                text.contains(QStringLiteral("F8 靜音")));
    }

    void theCloseButtonClosesThroughFormClose()
    {
        WindowRig rig;
        TForm1& form = *rig.form;
        form.show();
        form.ScanFolder(rig.album);
        form.actPlayExecute();
        QTest::mouseClick(form.SpeedButton1, Qt::LeftButton);
        QVERIFY(!form.isVisible());
        QVERIFY(!form.Core().Device());
        QVERIFY(QFileInfo::exists(rig.SettingsFile()));
    }

    void theFolderChooserEnablesOkOnlyWhereTracksLie()
    {
        WindowRig rig;
        QTemporaryDir empty;
        QVERIFY(FolderHoldsFiles(rig.album, QStringLiteral("*.mp3")));
        QVERIFY(FolderHoldsFiles(rig.album + QLatin1Char('/'), QStringLiteral("*.mp3")));
        QVERIFY(!FolderHoldsFiles(empty.path(), QStringLiteral("*.mp3")));
        QVERIFY(!FolderHoldsFiles(QString(), QStringLiteral("*.mp3")));

        FolderChooserDialog chooser(rig.form.get(), QStringLiteral("選取資料夾 *.mp3"),
                                    QStringLiteral("*.mp3"));
        QCOMPARE(chooser.windowTitle(), QStringLiteral("選取資料夾 *.mp3"));
        QCOMPARE(chooser.StatusText(), QStringLiteral("鎖定資料夾內有 *.mp3 的檔案才可以被開啟。"));
        QCOMPARE(chooser.SelectedFolder(), QDir::homePath());
        chooser.SelectFolder(rig.album);
        QCOMPARE(chooser.SelectedFolder(), rig.album);
        QVERIFY(chooser.OkButton()->isEnabled());
        chooser.SelectFolder(empty.path());
        QVERIFY(!chooser.OkButton()->isEnabled());
        QCOMPARE(chooser.PathField()->text(), empty.path());

        // A pasted path takes the tree there.
        chooser.PathField()->setFocus();
        chooser.PathField()->selectAll();
        QTest::keyClicks(chooser.PathField(), rig.album);
        QCOMPARE(chooser.SelectedFolder(), rig.album);
        QVERIFY(chooser.OkButton()->isEnabled());
    }

    void theChooserOpensAtTheCurrentFolder()
    {
        WindowRig rig;
        TForm1& form = *rig.form;
        form.Core().OpenFolder(rig.album);
        QString openedAt;
        WhenOpen<FolderChooserDialog>([&](FolderChooserDialog* chooser) {
            openedAt = chooser->SelectedFolder();
            chooser->reject();
        });
        form.actEjectExecute();
        QCOMPARE(openedAt, rig.album);
        QCOMPARE(form.Core().CurrentDir(), rig.album); // cancelled: nothing changes
    }

    void openingAFolderReplacesThePlaylist()
    {
        WindowRig rig;
        TForm1& form = *rig.form;
        WhenOpen<FolderChooserDialog>([](FolderChooserDialog* chooser) { chooser->reject(); });
        form.actEjectExecute();
        QCOMPARE(form.Core().FileCount(), 0);
        QVERIFY(form.Core().CurrentDir().isEmpty());

        const QString album = rig.album;
        WhenOpen<FolderChooserDialog>([album](FolderChooserDialog* chooser) {
            chooser->SelectFolder(album);
            chooser->OkButton()->click();
        });
        form.actEjectExecute();
        QCOMPARE(form.Core().FileCount(), 3);
        QCOMPARE(form.Core().CurrentDir(), album);

        form.actPlayExecute(); // a playing track stops when another folder is opened
        int seekBarWhileOpen = -1;
        WhenOpen<FolderChooserDialog>([&, album](FolderChooserDialog* chooser) {
            rig.output->Advance(1300); // the position timer goes on under the chooser
            QTest::qWait(250);
            seekBarWhileOpen = form.zelTrackBar1->value();
            chooser->SelectFolder(album);
            chooser->OkButton()->click();
        });
        form.actEjectExecute();
        QCOMPARE(seekBarWhileOpen, 1300);
        QVERIFY(!form.Core().IsPlaying());
        QCOMPARE(form.Core().Device()->Mode(), MediaMode::NotReady);
    }

    // Three and four digit counts stay between the seek bar and the repeat picture.
    void longCountsFitBesideTheRepeatPicture_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("row");
        QTest::newRow("three digits") << 120 << "0111";
        QTest::newRow("four digits") << 1200 << "1000";
    }
    void longCountsFitBesideTheRepeatPicture()
    {
        QFETCH(int, count);
        QFETCH(QString, row);
        WindowRig rig;
        TForm1& form = *rig.form;
        QTemporaryDir folder;
        for (int i = 1; i <= count; ++i) {
            QFile file(folder.filePath(QStringLiteral("%1.mp3").arg(i, 4, 10, QLatin1Char('0'))));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        form.ScanFolder(folder.path());
        form.sbtnIsRepeatClick();
        QVERIFY(form.Core().Playlist().Locate(PlaylistField::Title, row));
        QCOMPARE(form.lblFileCount->text(),
                 QString::number(row.toInt()) + QLatin1Char('/') + QString::number(count));
        const QRect counter = form.lblFileCount->geometry();
        const int textWidth =
            QFontMetrics(form.lblFileCount->font()).horizontalAdvance(form.lblFileCount->text());
        QVERIFY2(counter.x() + textWidth < form.Image2->x(),
                 qPrintable(QStringLiteral("%1+%2").arg(counter.x()).arg(textWidth)));
        QVERIFY(counter.x() > form.zelTrackBar1->geometry().right());
    }

    // The sung colour reads on the skin's panel and stands apart from every
    // colour the font dialog offers for the words.
    void theSungColourReadsForEveryLyricColour()
    {
        WindowRig rig;
        const QColor panel = SkinPicture().pixelColor(rig.form->lblLyrics->geometry().center());
        const auto luminance = [](const QColor& c) {
            const auto channel = [](double v) {
                return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
                   0.0722 * channel(c.blueF());
        };
        for (const QRgb words : {0x000000u, 0x800000u, 0x008000u, 0x808000u, 0x000080u, 0x800080u,
                                 0x008080u, 0x808080u, 0xC0C0C0u, 0xFF0000u, 0x00FF00u, 0xFFFF00u,
                                 0x0000FFu, 0xFF00FFu, 0x00FFFFu, 0xFFFFFFu}) {
            const QColor text(words);
            const QColor sung = LyricLabel::SungColor(text, panel);
            const double a = luminance(sung), b = luminance(panel);
            const double contrast = (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
            const double apart = std::hypot(sung.red() - text.red(), sung.green() - text.green(),
                                            sung.blue() - text.blue());
            QVERIFY2(contrast >= 2.5 && apart >= 150,
                     qPrintable(text.name() + QStringLiteral(" -> ") + sung.name()));
        }
    }

    // The lyric line is as tall as its font wants, within the skin's panel.
    void theLyricLineFollowsItsFont()
    {
        WindowRig rig;
        TForm1& form = *rig.form;
        FontDescription font = form.LyricFont();
        for (int size : {8, 10, 14, 18, 28}) {
            font.size = size;
            form.SetLyricFont(font);
            const QRect place = form.lblLyrics->geometry();
            QVERIFY(place.top() >= 51 && place.bottom() <= 75);
            QVERIFY(place.height() >= qMin(form.lblLyrics->fontMetrics().height(), 24));
        }
    }
};

QTEST_MAIN(TestWindow)
#include "tst_window.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowRig.h"
#include "covers/Covers.h"
#include "settings/IniFile.h"
#include "window/LyricsPanel.h"
#include "window/ReadingFont.h"

#include <QBuffer>
#include <QPainter>
#include <QScreen>
#include <QToolButton>

#include <taglib/attachedpictureframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <cmath>

// The lyrics panel as a real window on an X server (Xvfb): opened with K
// from where the focus lands, what it shows when (compared on its
// pictures), a click that plays from a line, browsing and following, and
// its place and size kept across a restart and a screen that is gone.
namespace
{
// The brightest of the pixels in a band of the panel's picture: the lit
// line is drawn at full strength, past lines dimmed.
int brightest(const QImage& picture, const QRect& band)
{
    int most = 0;
    const QRect inside = band.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            most = qMax(most, qGray(picture.pixel(x, y)));
    }
    return most;
}

LyricsPanel* openedPanel(MainWindow& mainWindow)
{
    mainWindow.show();
    if (!QTest::qWaitForWindowExposed(&mainWindow))
        return nullptr;
    // No window manager runs on this X server: the window asks for the
    // focus itself, as a click on it gives it.
    mainWindow.activateWindow();
    if (!QTest::qWaitForWindowActive(&mainWindow))
        return nullptr;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_K);
    LyricsPanel* panel = mainWindow.lyricsPanel();
    return panel && QTest::qWaitForWindowExposed(panel) ? panel : nullptr;
}

QByteArray jpeg(QColor colour, QSize size = {300, 300})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 95);
    return bytes;
}

// The contrast ratio of two colours as WCAG measures it (1 to 21).
double contrast(QColor a, QColor b)
{
    const auto luminance = [](QColor c) {
        const auto linear = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// Where a band of the panel's picture has text: the leftmost and rightmost
// columns with a pixel brighter than the background.
std::pair<int, int> inkSpan(const QImage& picture, const QRect& band)
{
    int left = picture.width();
    int right = -1;
    const QRect inside = band.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (qGray(picture.pixel(x, y)) > 110) {
                left = qMin(left, x);
                right = qMax(right, x);
            }
        }
    }
    return {left, right};
}

// How many pixels of a band are near a colour.
int pixelsNear(const QImage& picture, const QRect& band, QColor colour)
{
    int count = 0;
    const QRect inside = band.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor seen = picture.pixelColor(x, y);
            if (qAbs(seen.red() - colour.red()) < 40 && qAbs(seen.green() - colour.green()) < 40 &&
                qAbs(seen.blue() - colour.blue()) < 40)
                ++count;
        }
    }
    return count;
}

bool near(QColor seen, QColor wanted)
{
    return qAbs(seen.red() - wanted.red()) < 16 && qAbs(seen.green() - wanted.green()) < 16 &&
           qAbs(seen.blue() - wanted.blue()) < 16;
}
} // namespace

class TestLyricsPanel : public QObject
{
    Q_OBJECT
private slots:
    void whatItShowsAndClicks()
    {
        WindowRig rig;
        MainWindow& mainWindow = *rig.mainWindow;
        mainWindow.scanFolder(rig.album);
        LyricsPanel* panel = openedPanel(mainWindow);
        QVERIFY(panel);
        panel->resize(360, 400);
        // Stopped: the title of the track play would start.
        QCOMPARE(panel->lineCount(), 0);
        mainWindow.play();
        QCOMPARE(panel->lineCount(), 4); // the chorus twice
        QCOMPARE(panel->lineText(0), QStringLiteral("晨光 morning"));
        rig.listen(1300);
        QCOMPARE(panel->litLine(), 1);
        QCOMPARE(panel->lineText(1), QStringLiteral("second line"));
        QTRY_VERIFY(!panel->isScrolling());
        // Held in the middle band of the lyrics, below the cover.
        const QRect lit = panel->lineRect(1);
        QVERIFY(!panel->coverRect().isEmpty());
        QVERIFY(panel->lyricsArea().top() > panel->coverRect().bottom());
        QVERIFY2(qAbs(lit.center().y() - panel->lyricsArea().center().y()) <= lit.height() / 2 + 1,
                 qPrintable(QStringLiteral("%1 of %2").arg(lit.center().y()).arg(panel->height())));
        const QImage shown = panel->grab().toImage();
        const int litLight = brightest(shown, lit);
        const int pastLight = brightest(shown, panel->lineRect(0));
        const int comingLight = brightest(shown, panel->lineRect(2));
        QVERIFY2(litLight > 230 && pastLight < litLight * 0.6 && comingLight < litLight * 0.85 &&
                     comingLight > pastLight,
                 qPrintable(QStringLiteral("lit %1, past %2, to come %3")
                                .arg(litLight)
                                .arg(pastLight)
                                .arg(comingLight)));
        shown.save(QStringLiteral("orvel-lyrics-panel.png"));

        // The next line: a smooth scroll, never a line's height at a step.
        rig.listen(800); // 2.1 s: the chorus
        QCOMPARE(panel->litLine(), 2);
        int last = panel->lineRect(2).top();
        int steps = 0;
        int largest = 0;
        while (panel->isScrolling() && steps < 200) {
            QTest::qWait(5);
            const int now = panel->lineRect(2).top();
            if (now != last) {
                largest = qMax(largest, qAbs(now - last));
                ++steps;
                last = now;
            }
        }
        QVERIFY2(steps >= 3 && largest <= panel->lineRect(2).height(),
                 qPrintable(QStringLiteral("%1 steps, largest %2").arg(steps).arg(largest)));

        // A click on the first line plays from its time.
        QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, panel->lineRect(0).center());
        QCOMPARE(mainWindow.core().position(), qint64(500));
        QVERIFY(mainWindow.core().isPlaying());
        QTRY_COMPARE(panel->litLine(), 0);

        // The wheel browses; it follows the song again after 3 s, or at once
        // on Follow.
        QWheelEvent down(QPointF(50, 50), panel->mapToGlobal(QPointF(50, 50)), QPoint(),
                         QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(panel, &down);
        QVERIFY(!panel->isFollowing());
        auto* follow = panel->findChild<QToolButton*>();
        QVERIFY(follow && follow->isVisible());
        QTest::qWait(2500);
        QVERIFY(!panel->isFollowing());
        QTRY_VERIFY_WITH_TIMEOUT(panel->isFollowing(), 1500);
        QApplication::sendEvent(panel, &down);
        QVERIFY(!panel->isFollowing());
        follow->click();
        QVERIFY(panel->isFollowing());

        // + and − from the panel's own focus set its font size, kept. No
        // window manager runs on this X server: the panel asks for the focus
        // itself, as a user's click on it gives it.
        panel->activateWindow();
        QTRY_VERIFY(panel->hasFocus());
        const int size = panel->fontSize();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Plus);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Plus);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Minus);
        QCOMPARE(panel->fontSize(), size + 1);
        QVERIFY(IniFile(rig.settingsFile())
                    .readInteger(QStringLiteral("LyricsPanel"), QStringLiteral("FontSize"), 0) ==
                size + 1);
        QVERIFY(rig.errors.isEmpty());
    }

    // The cover above the lyrics: the tag's first, else cover.jpg beside;
    // the old one stays until the next track's is at hand (never the
    // blank between); behind the lyrics, dimmed so that the lit line keeps
    // its contrast on a white cover; the choice kept.
    void theCoverShowsAboveAndBehind()
    {
        WindowRig rig;
        MainWindow& mainWindow = *rig.mainWindow;
        const QString first = rig.album + QStringLiteral("/01 Morning.mp3");
        {
            TagLib::MPEG::File file(QFile::encodeName(first).constData());
            auto* frame = new TagLib::ID3v2::AttachedPictureFrame;
            frame->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
            const QByteArray red = jpeg(Qt::red);
            frame->setPicture(TagLib::ByteVector(red.constData(), uint(red.size())));
            file.ID3v2Tag(true)->addFrame(frame);
            QVERIFY(file.save());
        }
        QFile cover(rig.album + QStringLiteral("/cover.jpg"));
        QVERIFY(cover.open(QIODevice::WriteOnly) && cover.write(jpeg(Qt::white)) > 0);
        cover.close();
        mainWindow.scanFolder(rig.album);
        LyricsPanel* panel = openedPanel(mainWindow);
        QVERIFY(panel);
        panel->resize(360, 480);
        mainWindow.play();
        QTRY_VERIFY(panel->showsTracksCover());
        const auto coverColour = [panel] {
            return panel->grab().toImage().pixelColor(panel->coverRect().center());
        };
        QVERIFY(near(coverColour(), Qt::red));
        mainWindow.next();
        QVERIFY(panel->showsTracksCover()); // the last one, until this one's is read
        QTRY_VERIFY(near(coverColour(), Qt::white));

        panel->setCoverBehind(true);
        rig.listen(1000);
        QTRY_VERIFY(panel->litLine() >= 0 && !panel->isScrolling());
        QTRY_VERIFY(panel->grab().toImage().pixelColor(4, panel->height() - 4) !=
                    QColor(0x14, 0x18, 0x22));
        const QImage shown = panel->grab().toImage();
        shown.save(QStringLiteral("orvel-lyrics-panel-cover.png"));
        const QRect lit = panel->lineRect(panel->litLine());
        QColor text(Qt::black);
        for (int y = lit.top(); y <= lit.bottom(); ++y) {
            for (int x = lit.left(); x <= lit.right(); ++x) {
                if (qGray(shown.pixel(x, y)) > qGray(text.rgb()))
                    text = shown.pixelColor(x, y);
            }
        }
        const QColor behind = shown.pixelColor(lit.left() + 2, lit.center().y());
        QVERIFY2(behind.lightness() > 40, qPrintable(behind.name())); // the cover shows through
        QVERIFY2(contrast(text, behind) >= 7.0, qPrintable(QStringLiteral("%1 on %2: %3")
                                                               .arg(text.name(), behind.name())
                                                               .arg(contrast(text, behind))));
        QVERIFY(IniFile(rig.settingsFile())
                    .readBool(QStringLiteral("LyricsPanel"), QStringLiteral("CoverBehind"), false));
        QVERIFY(rig.errors.isEmpty());
    }

    // Translations (two lines with one time) small under theirs, lit with
    // them; plain lyrics as text with nothing lit; lyrics saved while it
    // shows are followed.
    void translationsPlainLyricsAndChanges()
    {
        WindowRig rig;
        MainWindow& mainWindow = *rig.mainWindow;
        const auto write = [&](const char* name, const QByteArray& text) {
            QFile file(rig.track(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text);
        };
        write("01 Morning.lrc", "[00:00.50]晨光\n[00:00.50]Morning light\n[00:02.00]second\n");
        QFile::remove(rig.track("02 Noon.txt"));
        write("02 Noon.txt", "a plain line\nanother one\n");
        mainWindow.scanFolder(rig.album);
        LyricsPanel* panel = openedPanel(mainWindow);
        QVERIFY(panel);
        mainWindow.play();
        rig.listen(800);
        QCOMPARE(panel->lineCount(), 3);
        QCOMPARE(panel->litLine(), 0);
        QVERIFY(panel->lineRect(1).height() < panel->lineRect(0).height());
        QTRY_VERIFY(!panel->isScrolling());
        const QImage shown = panel->grab().toImage();
        QVERIFY(brightest(shown, panel->lineRect(1)) > 200); // lit with its line
        QVERIFY(brightest(shown, panel->lineRect(2)) < brightest(shown, panel->lineRect(1)));

        // The file saved anew while it plays: the panel shows what it holds.
        write("01 Morning.lrc", "[00:00.50]rewritten\n");
        QTRY_COMPARE_WITH_TIMEOUT(panel->lineText(0), QStringLiteral("rewritten"), 3000);
        QCOMPARE(panel->lineCount(), 1);

        mainWindow.core().next();
        QCOMPARE(mainWindow.core().currentTitle(), QStringLiteral("02 Noon"));
        QCOMPARE(panel->lineCount(), 2);
        QCOMPARE(panel->lineText(1), QStringLiteral("another one"));
        rig.listen(500);
        QCOMPARE(panel->litLine(), -1);
        QVERIFY(panel->isFollowing());
    }

    // A duet in timed text: the first voice on the left, the second on the
    // right, background vocals smaller under their line and filled as sung;
    // the lines chosen in the panel's menu (kept in the settings) bring the
    // romanized line under its line once it is made.
    void aDuetWithBackgroundVocalsAndReadings()
    {
        QTemporaryDir settings;
        WindowRig rig(settings.path());
        MainWindow& mainWindow = *rig.mainWindow;
        QFile ttml(rig.track("01 Morning.ttml"));
        QVERIFY(ttml.open(QIODevice::WriteOnly));
        ttml.write(
            "<tt xmlns=\"http://www.w3.org/ns/ttml\" xmlns:ttm=\"http://www.w3.org/ns/ttml#"
            "metadata\"><head><metadata><ttm:agent type=\"person\" xml:id=\"v1\"/><ttm:agen"
            "t type=\"person\" xml:id=\"v2\"/></metadata></head><body><p begin=\"0.5\" ttm:"
            "agent=\"v1\"><span begin=\"0.5\">君</span><span begin=\"0.9\">の</span><span ttm"
            ":role=\"x-bg\"><span begin=\"0.6\">(ah</span> <span begin=\"1.0\">ah)</span></"
            "span><span ttm:role=\"x-translation\">of you</span></p><p begin=\"1.6\" ttm:ag"
            "ent=\"v2\"><span begin=\"1.6\">知らない</span></p><p begin=\"2.4\" ttm:agent=\"v1\""
            ">物語</p></body></tt>");
        ttml.close();
        mainWindow.scanFolder(rig.album);
        LyricsPanel* panel = openedPanel(mainWindow);
        QVERIFY(panel);
        mainWindow.play();
        rig.listen(800);
        QCOMPARE(panel->lineCount(), 4); // the translation shows as before
        QCOMPARE(panel->litLine(), 0);
        QCOMPARE(panel->lineAlignment(0), Qt::AlignLeft);
        QCOMPARE(panel->lineAlignment(2), Qt::AlignRight);
        QTRY_VERIFY(!panel->isScrolling());
        const QImage shown = panel->grab().toImage();
        const int middle = panel->width() / 2;
        const QRect first = panel->lineRect(0);
        const QRect second = panel->lineRect(2);
        QVERIFY2(inkSpan(shown, first).second < middle, "the first voice on the left");
        QVERIFY2(inkSpan(shown, second).first > middle, "the second voice on the right");
        // The background vocals under their line, and sung in part already.
        const QRect lower(first.left(), first.center().y() + 2, first.width(),
                          first.height() / 2 - 2);
        QVERIFY(inkSpan(shown, lower).second >= 0);
        QVERIFY(pixelsNear(shown, lower, QColor(255, 200, 40)) > 0);
        QVERIFY(pixelsNear(shown, first, QColor(255, 200, 40)) >
                pixelsNear(shown, lower, QColor(255, 200, 40)));

        panel->setShownLines(ShownLines::WithRomanization);
        QTRY_COMPARE(panel->lineText(1), QStringLiteral("kimi no"));
        QCOMPARE(panel->lineCount(), 5);
        QCOMPARE(panel->lineAlignment(1), Qt::AlignLeft); // with its line
        QCOMPARE(panel->lineText(3), QStringLiteral("shiranai"));
        panel->setShownLines(ShownLines::All);
        QCOMPARE(panel->lineText(1), QStringLiteral("of you"));
        QCOMPARE(panel->lineText(2), QStringLiteral("kimi no"));
        panel->setShownLines(ShownLines::SungOnly);
        QCOMPARE(panel->lineCount(), 3);
        QCOMPARE(panel->litLine(), 0);
        rig.listen(1000);
        QCOMPARE(panel->litLine(), 1);
        panel->setShownLines(ShownLines::WithRomanization);
        mainWindow.close();
        const IniFile kept(settings.path() + QStringLiteral("/Orvel.ini"));
        QCOMPARE(kept.readString(QStringLiteral("LyricsPanel"), QStringLiteral("Lines"), QString()),
                 QStringLiteral("romanization"));
    }

    // A romanized line draws pinyin's tone marks, also where the lyric font
    // is a CJK font that lists ǐ and ǒ but draws nothing for them (the
    // Traditional Chinese font the tests install is one; Liberation Sans
    // has no ǐ at all, and Qt draws it from another font).
    void pinyinsToneMarksAreDrawn()
    {
        const auto ink = [](const QFont& font, const QString& text) {
            QImage image(400, 80, QImage::Format_RGB32);
            image.fill(Qt::black);
            QPainter painter(&image);
            painter.setFont(font);
            painter.setPen(Qt::white);
            painter.drawText(10, 60, text);
            painter.end();
            return brightest(image, image.rect()) > 0 ? inkSpan(image, image.rect()).second : -1;
        };
        QFont cjk(QStringLiteral("WenQuanYi Micro Hei"), 20);
        cjk.setBold(true);
        const QFont reading = readingFont(cjk);
        // Drawn, the tone-marked vowels take their room: the line ends where
        // the same letters without marks end.
        QVERIFY(ink(reading, QStringLiteral("nǐ wǒ")) >= ink(reading, QStringLiteral("ni wo")) - 2);
        QVERIFY(ink(reading, QStringLiteral("wǒ")) > ink(reading, QStringLiteral("w")) + 4);
        QFont latin(QStringLiteral("Liberation Sans"), 20);
        QCOMPARE(readingFont(latin).families().value(0, latin.family()), latin.family());
    }

    // A word-timed file of 100,000 lines, the panel opened mid-song: the
    // line it lights is the window's, and it shows in the panel's middle at
    // once, not lines behind.
    void aLongFileOpensWithTheWindowsLineInSight()
    {
        WindowRig rig;
        MainWindow& mainWindow = *rig.mainWindow;
        QByteArray lrc;
        for (int line = 0; line < 100000; ++line) {
            const auto tag = [](int centis) {
                return QByteArray::number(centis / 6000).rightJustified(2, '0') + ':' +
                       QByteArray::number(centis / 100 % 60).rightJustified(2, '0') + '.' +
                       QByteArray::number(centis % 100).rightJustified(2, '0');
            };
            lrc += '[' + tag(line) + "]<" + tag(line) + ">word " + QByteArray::number(line) + " <" +
                   tag(line) + ">sung\n";
        }
        QFile file(rig.track("01 Morning.lrc"));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(lrc) == lrc.size());
        file.close();
        mainWindow.scanFolder(rig.album);
        mainWindow.play();
        QTRY_VERIFY_WITH_TIMEOUT(mainWindow.core().hasLyrics(), 5000); // read off the thread
        rig.listen(2000);
        QTRY_VERIFY(mainWindow.lyricLabel->text().startsWith(QLatin1String("word 2")));
        LyricsPanel* panel = openedPanel(mainWindow);
        QVERIFY(panel);
        QCOMPARE(panel->lineCount(), 100000);
        QCOMPARE(panel->lineText(panel->litLine()), mainWindow.lyricLabel->text());
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(panel->lineRect(panel->litLine()).center().y() -
                                      panel->lyricsArea().center().y()) <= 2,
                                 200);
        rig.listen(500); // 50 lines on
        QCOMPARE(panel->lineText(panel->litLine()), mainWindow.lyricLabel->text());
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(panel->lineRect(panel->litLine()).center().y() -
                                      panel->lyricsArea().center().y()) <= 2,
                                 200);
    }

    // Its place and size come back after a restart; on a screen that is
    // gone, it comes back wholly on one that is there.
    void keptInTheSettings()
    {
        QTemporaryDir settings;
        QRect placed;
        {
            WindowRig rig(settings.path());
            LyricsPanel* panel = openedPanel(*rig.mainWindow);
            QVERIFY(panel);
            panel->setGeometry(120, 90, 300, 260);
            QTRY_COMPARE(panel->geometry(), QRect(120, 90, 300, 260));
            placed = panel->geometry();
            rig.mainWindow->close();
        }
        {
            WindowRig rig(settings.path());
            LyricsPanel* panel = rig.mainWindow->lyricsPanel();
            QVERIFY(panel);
            QTRY_VERIFY(panel->isVisible());
            QCOMPARE(panel->geometry(), placed);
            rig.mainWindow->close();
        }
        IniFile file(settings.path() + QStringLiteral("/Orvel.ini"));
        file.writeString(QStringLiteral("LyricsPanel"), QStringLiteral("Screen"),
                         QStringLiteral("a monitor unplugged"));
        file.writeInteger(QStringLiteral("LyricsPanel"), QStringLiteral("X"), 5000);
        file.updateFile();
        WindowRig rig(settings.path());
        LyricsPanel* panel = rig.mainWindow->lyricsPanel();
        QVERIFY(panel);
        QTRY_VERIFY(panel->isVisible());
        QVERIFY2(panel->screen()->availableGeometry().contains(panel->geometry()),
                 qPrintable(QStringLiteral("%1,%2").arg(panel->x()).arg(panel->y())));
        QCOMPARE(panel->size(), placed.size());
    }
};

QTEST_MAIN(TestLyricsPanel)
#include "tst_lyricspanel.moc"

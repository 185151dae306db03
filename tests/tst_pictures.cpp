// SPDX-License-Identifier: GPL-3.0-or-later
#include "Pictures.h"
#include "window/Pictures.h"
#include "window/SkinRuns.h"

#include <QBuffer>
#include <QFile>
#include <QTest>

// Checks the drawn pictures against the PNG files in the resources folder, then their sizes,
// transparency and outlines. The tests share no state, so each one draws or loads what it needs
// and they can run in any order. The outline is tested twice: on the real skin with fixed
// coordinates, and on tiny pictures spelled out as text, where the expected runs can be worked out
// by hand.
class TestPictures : public QObject
{
    Q_OBJECT
private slots:
    // The committed files are exactly what the drawing program makes.
    void committedFilesAreRedrawnIdentically()
    {
        const auto pictures = drawAllPictures();
        QCOMPARE(int(pictures.size()), 16);
        for (const auto& [name, image] : pictures) {
            QByteArray drawn;
            QBuffer buffer(&drawn);
            // The encoded bytes are compared, not the pixels, so a change in PNG compression alone
            // also fails here.
            buffer.open(QIODevice::WriteOnly);
            QVERIFY(image.save(&buffer, "PNG"));
            QFile file(QStringLiteral(ORVEL_RESOURCES "/") + name);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(name));
            QVERIFY2(file.readAll() == drawn,
                     qPrintable(name + QStringLiteral(" differs: run draw_pictures")));
        }
    }

    void sizes()
    {
        QCOMPARE(skinPicture().size(), QSize(420, 123));
        for (const QPixmap& key : keyPictures(true))
            QCOMPARE(key.size(), QSize(33, 18));
        for (const QPixmap& status : loadStatusPictures())
            QCOMPARE(status.size(), QSize(16, 16));
        QCOMPARE(glyphPicture("glyph_close.png").size(), QSize(16, 16));
        QVERIFY(programIcon().availableSizes().contains(QSize(16, 16)));
        QVERIFY(programIcon().availableSizes().contains(QSize(32, 32)));
    }

    // Black is outside; the case is one run a row, but for the display frame's corners.
    void theSkinGivesItsOutline()
    {
        const QImage skin = skinPicture();
        const std::vector<QRect> runs = skinRuns(skin, {0, 0});
        // Rows 2 to 117 make 116 rows. Rows 15 and 81 each have two holes and so split into three
        // runs: 114 + 2 * 3 = 120.
        QCOMPARE(int(runs.size()), 120);
        QCOMPARE(runs.front().top(), 2);
        QCOMPARE(runs.back().top(), 117);
        // Both start at the far side, so the first run replaces them. QRect::right() is the last
        // column inside, so 416 still belongs to the case.
        int left = 420, right = 0;
        for (const QRect& run : runs) {
            left = qMin(left, run.left());
            right = qMax(right, run.right());
        }
        QCOMPARE(left, 3);
        QCOMPARE(right, 416);
        const QRegion outline = regionOf(runs);
        for (const QPoint hole :
             {QPoint(56, 15), QPoint(403, 15), QPoint(56, 81), QPoint(403, 81)}) {
            QVERIFY(!outline.contains(hole));
            // One pixel further right and down is inside again, which pins each hole to its
            // corner.
            QVERIFY(outline.contains(hole + QPoint(1, 1)));
        }
        QVERIFY(!outline.contains(QPoint(200, 1)));
        QVERIFY(!outline.contains(QPoint(200, 118)));
        QVERIFY(outline.contains(QPoint(3, 60)));
        QVERIFY(outline.contains(QPoint(416, 60)));
        QVERIFY(!outline.contains(QPoint(3, 2))); // a rounded corner
    }

    void keysAtRestShowTheToolBarThroughTheirSymbol()
    {
        const QImage rest = keyPictures(false)[2].toImage();
        const QImage hot = keyPictures(true)[2].toImage();
        QCOMPARE(qAlpha(rest.pixel(16, 9)), 0);                  // the stop square, cut out
        // QColor built from a pixel value ignores alpha, so this line checks the colour only.
        QCOMPARE(QColor(hot.pixel(16, 9)), QColor(255, 204, 0)); // in gold
        QCOMPARE(qAlpha(rest.pixel(0, 0)), 0);                   // corners
        QCOMPARE(qAlpha(rest.pixel(5, 9)), 255);                 // the dark key
    }

    void aGlyphsBottomLeftColourIsTransparent()
    {
        // RGB32 carries no alpha, so transparency in the result can only come from the conversion.
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(qRgb(255, 0, 255));
        picture.setPixel(1, 1, qRgb(0, 0, 0));
        // One step of red away from the corner colour: a match with any tolerance would clear it.
        picture.setPixel(2, 2, qRgb(254, 0, 255));
        const QImage result =
            withTransparentColor(picture).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(qAlpha(result.pixel(0, 3)), 0);
        // The opposite corner is cleared too, so the colour goes wherever it occurs.
        QCOMPARE(qAlpha(result.pixel(3, 0)), 0);
        QCOMPARE(qAlpha(result.pixel(1, 1)), 255);
        QCOMPARE(qAlpha(result.pixel(2, 2)), 255); // only the exact colour
    }

    void runsOfOtherPictures_data()
    {
        QTest::addColumn<QString>(
            "text"); // rows split by '|'; the first pixel's character is the cut colour
        QTest::addColumn<QString>("runs"); // "x,y,width" each
        QTest::newRow("all one colour") << "...|..."
                                        << "";
        // In row 0 the run at x 1 and 2 meets no cut pixel before the edge and is lost; in row 1
        // the one at x 1 is closed by x 2.
        QTest::newRow("a run to the right edge is dropped") << ".##|.#."
                                                            << "1,1,1";
        QTest::newRow("two runs and a hole") << "......|.##.#.|.#.##."
                                             << "1,1,2 4,1,1 1,2,1 3,2,2";
        // Here '#' is cut and the dots are kept: x 1 and 2 in row 0, x 1 in row 1.
        QTest::newRow("first pixel sets the cut colour") << "#..#|#.##"
                                                         << "1,0,2 1,1,1";
    }
    void runsOfOtherPictures()
    {
        QFETCH(QString, text);
        QFETCH(QString, runs);
        const QStringList rows = text.split(QLatin1Char('|'));
        // The width comes from the first row, and a new QImage is uninitialised, so all rows of a
        // test text must be equally long.
        QImage picture(int(rows[0].size()), int(rows.size()), QImage::Format_RGB32);
        for (int y = 0; y < rows.size(); ++y)
            for (int x = 0; x < rows[y].size(); ++x)
                picture.setPixel(x, y,
                                 rows[y][x] == rows[0][0] ? qRgb(0, 0, 0) : qRgb(200, 200, 200));
        QStringList found;
        for (const QRect& run : skinRuns(picture, {0, 0}))
            found << QStringLiteral("%1,%2,%3").arg(run.x()).arg(run.y()).arg(run.width());
        // The joined text also fixes the order: top to bottom, then left to right.
        QCOMPARE(found.join(QLatin1Char(' ')), runs);
        const std::vector<QRect> moved = skinRuns(picture, {10, 20});
        // The one-colour picture yields no runs, and front() on an empty vector is undefined.
        if (!moved.empty())
            QCOMPARE(moved.front().topLeft(),
                     skinRuns(picture, {0, 0}).front().topLeft() + QPoint(10, 20));
    }
};

// QPixmap needs a running GUI application, which this macro creates before the tests.
QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"

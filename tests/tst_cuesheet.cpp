// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestData.h"
#include "playlist/CueSheet.h"
#include "playlist/FolderScan.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace
{
// "number|title|performer|file|start", a line a track.
QString summary(const CueSheet& sheet)
{
    // Each field shows what a case can get wrong: file is the place of the track's FILE line
    // counted from 0, and start is in CD frames, 75 a second, or -1 where no time was read.
    QStringList lines;
    for (const CueTrack& track : sheet.tracks)
        lines << QStringLiteral("%1|%2|%3|%4|%5")
                     .arg(track.number)
                     .arg(track.title, track.performer)
                     .arg(track.file)
                     .arg(track.start);
    return lines.join(u'\n');
}

// Reads the literals as UTF-8 and keeps their order, which image() relies on, as it creates the
// entries one after another.
QStringList names(std::initializer_list<const char*> list)
{
    QStringList names;
    for (const char* name : list)
        names << QString::fromUtf8(name);
    return names;
}

// Leaves an empty file, closed when the QFile goes out of scope. A failed QVERIFY marks the test
// as failed but returns from this function alone, so image() carries on after it. It also needs
// the function to return void.
void touch(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}
} // namespace

// Tests a cue sheet's way from text to playable tracks: the parsing, the sample ranges cut from
// the times, the decoding of old encodings, the choice of the audio file, and the folder scan that
// meets such a sheet. Most tests come in pairs, where a _data slot fills a table and QTest runs
// the slot of the plain name once for each row. The rows hold expected results as joined strings,
// so one comparison covers all tracks at once. Files, links and FIFOs are made in temporary
// folders that go away with the test.
class TestCueSheet : public QObject
{
    Q_OBJECT
private slots:
    // Sheets as rippers and users write them, broken ones included.
    void parse_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("tracks");
        // Track 2 starts at (5 * 60 + 41) * 75 + 35 = 25610, from INDEX 01; INDEX 00, at 25435,
        // must not be taken for the start. Track 1 has no PERFORMER of its own and takes the
        // sheet's, while track 2 keeps the one it names.
        QTest::newRow("an album")
            << QStringLiteral(
                   "REM GENRE Pop\r\nPERFORMER \"周杰倫\"\r\nTITLE \"葉惠美\"\r\n"
                   "FILE \"CDImage.wav\" WAVE\r\n  TRACK 01 AUDIO\r\n    TITLE \"以父之名\"\r\n"
                   "    INDEX 01 00:00:00\r\n  TRACK 02 AUDIO\r\n    TITLE \"懦夫\"\r\n"
                   "    PERFORMER \"周杰倫 & 某人\"\r\n    INDEX 00 05:39:10\r\n    INDEX 01 "
                   "05:41:35\r\n")
            << QStringLiteral("1|以父之名|周杰倫|0|0\n"
                              "2|懦夫|周杰倫 & 某人|0|25610");
        // Only the title is filled in here: the sheet names no performer, so that field stays
        // empty. Words without quotes and a track number of one digit read as well.
        QTest::newRow("a track without a title takes the sheet's")
            << QStringLiteral("TITLE Album\nFILE a.flac WAVE\nTRACK 1 AUDIO\nINDEX 01 00:01:00")
            << QStringLiteral("1|Album||0|75");
        // The title ends at the second quote mark: "Open " keeps its trailing space, and the word
        // behind the mark is dropped.
        QTest::newRow("a quote left open runs to the line's end")
            << QStringLiteral("FILE \"a.flac\" WAVE\nTRACK 01 AUDIO\nTITLE \"Open \"quote\n"
                              "INDEX 01 00:00:01")
            << QStringLiteral("1|Open ||0|1");
        // A track belongs to the last FILE line above it, so the second track has file 1, and its
        // time counts from the start of that file.
        QTest::newRow("several files")
            << QStringLiteral("FILE one.wav WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                              "FILE two.wav WAVE\nTRACK 02 AUDIO\nINDEX 01 00:00:00")
            << QStringLiteral("1|||0|0\n2|||1|0");
        // 120 * 60 * 75 = 540000: minutes may have more than two digits, as one image can run for
        // hours.
        QTest::newRow("lower case, tabs, minutes past 99")
            << QStringLiteral("file\ta.ape\twave\ntrack 1 audio\n\tindex 01 120:00:00")
            << QStringLiteral("1|||0|540000");
        // A negative minute, a number too large for 32 bits, second 61 and a time of two parts
        // each give -1. The tracks themselves stay in the list, so the numbers of those behind
        // them do not shift.
        QTest::newRow("times that do not read leave no start")
            << QStringLiteral("FILE a.wav WAVE\nTRACK 1 AUDIO\nINDEX 01 -1:00:00\n"
                              "TRACK 2 AUDIO\nINDEX 01 99999999999:00:00\n"
                              "TRACK 3 AUDIO\nINDEX 01 00:61:00\nTRACK 4 AUDIO\nINDEX 01 1:2")
            << QStringLiteral("1|||0|-1\n2|||0|-1\n3|||0|-1\n4|||0|-1");
        // The expected string is null and the summary of no tracks is empty; QString compares the
        // two as equal.
        QTest::newRow("a track before any file is passed over")
            << QStringLiteral("TRACK 01 AUDIO\nINDEX 01 00:00:00") << QString();
        // The title must arrive whole, and the INDEX line behind it must still be read.
        QTest::newRow("a 100 KB line")
            << QStringLiteral("FILE a.wav WAVE\nTRACK 1 AUDIO\nTITLE ") + QString(100000, u'x') +
                   QStringLiteral("\nINDEX 01 00:00:02")
            << QStringLiteral("1|") + QString(100000, u'x') + QStringLiteral("||0|2");
    }
    void parse()
    {
        QFETCH(const QString, sheet);
        QFETCH(const QString, tracks);
        QCOMPARE(summary(parseCueSheet(sheet)), tracks);
    }

    void replayGain()
    {
        // REM lines above the first TRACK belong to the album, those below a TRACK to that track.
        // A value may carry a unit and stand in quotes. "loud" is no number, so track 2 must come
        // out with no gain, neither the album's -7.89 nor track 1's -6.5.
        const CueSheet sheet = parseCueSheet(QStringLiteral(
            "REM REPLAYGAIN_ALBUM_GAIN -7.89 dB\nREM REPLAYGAIN_ALBUM_PEAK 0.988\n"
            "FILE a.flac WAVE\nTRACK 01 AUDIO\nREM REPLAYGAIN_TRACK_GAIN \"-6.5 dB\"\n"
            "REM REPLAYGAIN_TRACK_PEAK 0.9\nINDEX 01 00:00:00\nTRACK 02 AUDIO\n"
            "REM REPLAYGAIN_TRACK_GAIN loud\nINDEX 01 00:10:00"));
        QCOMPARE(sheet.albumGainDb, -7.89);
        QCOMPARE(sheet.albumPeak, 0.988);
        QCOMPARE(sheet.tracks.at(0).gainDb, -6.5);
        QCOMPARE(sheet.tracks.at(0).peak, 0.9);
        QVERIFY(!sheet.tracks.at(1).gainDb);
    }

    // Exact samples from CD frames; a sheet whose times go backwards or
    // past the end still plays, each track inside the image.
    void ranges_data()
    {
        QTest::addColumn<QString>("starts"); // INDEX 01 of each track, "-" for none
        // Counted in audio frames at the rate beside it, not in the CD frames of the INDEX times:
        // 44100 * 400 is an image of 400 seconds.
        QTest::addColumn<qint64>("imageFrames");
        QTest::addColumn<int>("rate");
        QTest::addColumn<QString>("ranges");
        // A CD frame is 44100 / 75 = 588 samples, so 05:41:35 is 25610 * 588 = 15058680. Each
        // track ends where the next starts, and the last at the end of the image.
        QTest::newRow("44.1 kHz") << QStringLiteral("00:00:00 00:01:00 05:41:35")
                                  << qint64(44100 * 400) << 44100
                                  << QStringLiteral("0-44100 44100-15058680 15058680-17640000");
        // At this rate a CD frame is 48000 / 75 = 640 samples, again a whole number.
        QTest::newRow("48 kHz") << QStringLiteral("00:00:00 00:00:01") << qint64(96000) << 48000
                                << QStringLiteral("0-640 640-96000");
        // The second start, 5 s or 220500, lies before the first and is raised to 441000. That
        // leaves the first track empty and the second running up to 20 s.
        QTest::newRow("backwards")
            << QStringLiteral("00:10:00 00:05:00 00:20:00") << qint64(44100 * 30) << 44100
            << QStringLiteral("441000-441000 441000-882000 882000-1323000");
        // Ten minutes into an image of one second is brought back to its end, 44100, so the second
        // track is empty but still has its range.
        QTest::newRow("past the end") << QStringLiteral("00:00:00 10:00:00") << qint64(44100)
                                      << 44100 << QStringLiteral("0-44100 44100-44100");
        // The track without a time takes the start of the one before it, 44100, and so gets the
        // sound up to 3 s while the first track is left empty. The second before the first start
        // belongs to no track.
        QTest::newRow("a start that did not read")
            << QStringLiteral("00:01:00 - 00:03:00") << qint64(44100 * 4) << 44100
            << QStringLiteral("44100-44100 44100-132300 "
                              "132300-176400");
    }
    void ranges()
    {
        QFETCH(const QString, starts);
        QFETCH(const qint64, imageFrames);
        QFETCH(const int, rate);
        QFETCH(const QString, ranges);
        // Every track is written with the number 01, so the ranges can follow only from the order
        // of the tracks. A "-" lands in the INDEX line as it is and fails to read as a time.
        QString text = QStringLiteral("FILE a.wav WAVE\n");
        for (const QString& start : starts.split(u' '))
            text += QStringLiteral("TRACK 01 AUDIO\nINDEX 01 ") + start + u'\n';
        QStringList got;
        for (const SampleRange& range : trackRanges(parseCueSheet(text), 0, imageFrames, rate))
            got << QStringLiteral("%1-%2").arg(range.first).arg(range.end);
        QCOMPARE(got.join(u' '), ranges);
    }

    // Sheets as rippers write them in each script's legacy encoding (made
    // by iconv), read by the same detection as lyrics files.
    void encodings_data()
    {
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QStringList>("titles");
        const auto titles = [](const char* text) { return QString::fromUtf8(text).split(u'|'); };
        QTest::newRow("GBK") << QStringLiteral("GBK")
                             << titles("以父之名|懦夫|晴天|三年二班|东风破|你听得到|同一种调调");
        QTest::newRow("Big5") << QStringLiteral("BIG5")
                              << titles("以父之名|懦夫|晴天|三年二班|東風破|你聽得到|同一種調調");
        QTest::newRow("Shift-JIS") << QStringLiteral("SHIFT-JIS")
                                   << titles("さくらんぼ|ハナミズキ|涙そうそう|桜坂|天体観測|"
                                             "夜空ノムコウ|世界に一つだけの花");
        QTest::newRow("EUC-KR") << QStringLiteral("EUC-KR")
                                << titles(
                                       "사랑했지만|거위의 꿈|보고 싶다|벚꽃 엔딩|밤편지|좋은 날");
        QTest::newRow("Windows-1251")
            << QStringLiteral("CP1251")
            << titles("Группа крови|Звезда по имени Солнце|Кукушка|Перемен|Пачка сигарет");
        // UTF-16 holds every script, so this row can mix three of them, which a legacy encoding's
        // row cannot.
        QTest::newRow("UTF-16 with a mark")
            << QStringLiteral("UTF-16") << titles("以父之名|Группа крови|さくらんぼ");
    }
    void encodings()
    {
        QFETCH(const QString, encoding);
        QFETCH(const QStringList, titles);
        // The first title doubles as the performer, so a line above the tracks is checked for its
        // decoding too.
        QString text = QStringLiteral("REM GENRE Pop\r\nPERFORMER \"") + titles.first() +
                       QStringLiteral("\"\r\nFILE \"CDImage.wav\" WAVE\r\n");
        // Numbers are padded to two digits: i = 2 gives TRACK 03 and INDEX 01 08:00:00.
        for (int i = 0; i < titles.size(); ++i)
            text +=
                QStringLiteral("  TRACK %1 AUDIO\r\n    TITLE \"%2\"\r\n    INDEX 01 %3:00:00\r\n")
                    .arg(i + 1, 2, 10, QLatin1Char('0'))
                    .arg(titles[i])
                    .arg(i * 4, 2, 10, QLatin1Char('0'));
        QTemporaryDir dir;
        const QString sheetPath = dir.filePath(QStringLiteral("Album.cue"));
        QProcess iconv;
        // Must be set before start(); iconv then writes the sheet straight to disk, with no bytes
        // passing through this process.
        iconv.setStandardOutputFile(sheetPath);
        iconv.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("UTF-8"),
                                              QStringLiteral("-t"), encoding});
        iconv.write(text.toUtf8());
        // Tells iconv that its input has ended; without this it would wait for more until the
        // timeout below.
        iconv.closeWriteChannel();
        QVERIFY(iconv.waitForFinished(10000));
        // iconv exits with an error on a character the target encoding lacks, so a bad row fails
        // here and not as a wrong detection.
        QCOMPARE(iconv.exitCode(), 0);
        const std::optional<CueSheet> sheet = readCueSheet(sheetPath);
        QVERIFY(sheet);
        QCOMPARE(sheet->performer, titles.first());
        // Has to come before the loop, which indexes the tracks by the titles' count.
        QCOMPARE(int(sheet->tracks.size()), titles.size());
        for (int i = 0; i < titles.size(); ++i)
            QCOMPARE(sheet->tracks[size_t(i)].title, titles[i]);
    }

    // Which file a FILE line opens.
    void image_data()
    {
        QTest::addColumn<QStringList>("files"); // in the folder, beside Album.cue
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("opened"); // empty: none
        // The exact name wins although a file of the same base name lies beside it.
        QTest::newRow("as named") << names({"CDImage.wav", "CDImage.flac"})
                                  << QStringLiteral("CDImage.wav") << QStringLiteral("CDImage.wav");
        QTest::newRow("another extension")
            << names({"CDImage.flac"}) << QStringLiteral("CDImage.wav")
            << QStringLiteral("CDImage.flac");
        QTest::newRow("another letter case")
            << names({"cdimage.FLAC"}) << QStringLiteral("CDImage.wav")
            << QStringLiteral("cdimage.FLAC");
        QTest::newRow("the sheet's own name")
            << names({"Album.ogg"}) << QStringLiteral("Missing.wav") << QStringLiteral("Album.ogg");
        // CDImage.txt has the right base name, but its extension is not one of audio.
        QTest::newRow("nothing there") << names({"Other.flac", "CDImage.txt"})
                                       << QStringLiteral("CDImage.wav") << QStringLiteral("");
        QTest::newRow("a Windows subfolder")
            << names({"Disc 1/CDImage.flac"}) << QStringLiteral("Disc 1\\CDImage.flac")
            << QStringLiteral("Disc 1/CDImage.flac");
        // Album.flac lies in the folder and bears the sheet's own name, yet it is not taken: a
        // name that leads out of the folder ends the search instead of falling back. The two rows
        // below expect the same of absolute paths.
        QTest::newRow("out of the folder")
            << names({"Album.flac"}) << QStringLiteral("../Album.flac") << QStringLiteral("");
        QTest::newRow("absolute") << names({"Album.flac"}) << QStringLiteral("/etc/Album.flac")
                                  << QStringLiteral("");
        QTest::newRow("a Windows drive")
            << names({"Album.flac"}) << QStringLiteral("C:\\Album.flac") << QStringLiteral("");
        // "name -> target" makes a link; "@" is a folder beside the sheet's.
        QTest::newRow("through a link to a folder elsewhere")
            << names({"@/secret.wav", "linkdir -> @"}) << QStringLiteral("linkdir/secret.wav")
            << QStringLiteral("");
        QTest::newRow("a link to a file elsewhere")
            << names({"@/secret.wav", "CDImage.wav -> @/secret.wav"})
            << QStringLiteral("CDImage.wav") << QStringLiteral("");
        QTest::newRow("found by its base name through a link elsewhere")
            << names({"@/secret.flac", "CDImage.flac -> @/secret.flac"})
            << QStringLiteral("CDImage.wav") << QStringLiteral("");
        // The path returned is the link's own, not that of the file it leads to.
        QTest::newRow("a link within the folder")
            << names({"Disc/Real.flac", "CDImage.flac -> Disc/Real.flac"})
            << QStringLiteral("CDImage.flac") << QStringLiteral("CDImage.flac");
        QTest::newRow("a FIFO named as the image")
            << names({"CDImage.wav |"}) << QStringLiteral("CDImage.wav") << QStringLiteral("");
    }
    void image()
    {
        QFETCH(const QStringList, files);
        QFETCH(const QString, named);
        QFETCH(const QString, opened);
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("album"));
        // Takes the name by value because replace() changes it: "@/secret.wav" becomes
        // "elsewhere/secret.wav" under the root, and other names go into the album folder.
        const auto at = [&](QString name) {
            return name.startsWith(u'@')
                       ? name.replace(0, 1, root.filePath(QStringLiteral("elsewhere")))
                       : folder + u'/' + name;
        };
        QDir().mkpath(root.filePath(QStringLiteral("elsewhere")));
        for (const QString& file : files) {
            const QStringList link = file.split(QStringLiteral(" -> "));
            const bool fifo = file.endsWith(QStringLiteral(" |"));
            const QString path = at(fifo ? file.chopped(2) : link[0]);
            // Makes the album folder itself as well as subfolders such as "Disc 1".
            QDir().mkpath(QFileInfo(path).path());
            // A target with "@" becomes an absolute path. Others are stored as written, and the
            // system resolves them from the link's own folder.
            if (link.size() == 2)
                QVERIFY(QFile::link(link[1].startsWith(u'@') ? at(link[1]) : link[1], path));
            else if (fifo)
                QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
            else
                touch(path);
        }
        // Started after the setup, so that only the lookup is timed. Opening a FIFO to read waits
        // for a writer, and none comes here.
        QElapsedTimer clock;
        clock.start();
        const QString found = cueImagePath(folder + QStringLiteral("/Album.cue"), named);
        QCOMPARE(found, opened.isEmpty() ? QString() : folder + u'/' + opened);
        QVERIFY(clock.elapsed() < 1000); // a FIFO is never opened
    }

    // The folder's scan beside such a sheet: the FIFO is no track and is
    // never opened; a link to a folder elsewhere brings nothing in.
    void theScanOpensNoFifoAndFollowsNoLinkOut()
    {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("album"));
        const QString elsewhere = root.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(folder) && QDir().mkpath(elsewhere));
        QVERIFY(QFile::copy(testData("cbr.mp3"), elsewhere + QStringLiteral("/secret.mp3")));
        QVERIFY(QFile::link(elsewhere, folder + QStringLiteral("/linkdir")));
        QVERIFY(QFile::copy(testData("cbr.mp3"), folder + QStringLiteral("/Song.mp3")));
        // The FIFO bears an audio extension and is named by the sheet, so both the listing of the
        // folder and the reading of the sheet come across it.
        QCOMPARE(
            ::mkfifo(QFile::encodeName(folder + QStringLiteral("/CDImage.wav")).constData(), 0644),
            0);
        QFile sheet(folder + QStringLiteral("/Album.cue"));
        QVERIFY(sheet.open(QIODevice::WriteOnly));
        sheet.write("FILE \"CDImage.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                    "FILE \"linkdir/secret.mp3\" MP3\n  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n");
        // Puts the buffered text on disk before the scan reads it.
        sheet.close();
        QElapsedTimer clock;
        clock.start();
        const FolderTracks found = tracksIn(folder);
        QVERIFY(clock.elapsed() < 2000);
        // Neither of the sheet's two tracks may appear, nor the copy behind linkdir: only Song.mp3
        // is left. The count is checked first because the next line reads element 0.
        QCOMPARE(found.tracks.size(), size_t(1));
        QCOMPARE(found.tracks[0].span.path, folder + QStringLiteral("/Song.mp3"));
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestCueSheet)
#include "tst_cuesheet.moc"

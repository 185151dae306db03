// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/ErrorText.h"
#include "base/LocalPath.h"
#include "base/PathText.h"
#include "base/TimeText.h"
#include "desktop/CommandLine.h"
#include "playback/HeardClock.h"
#include "playback/PulseClientConfig.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// (taken at, frame heard then)
using Readings = QList<QPair<qint64, qint64>>;

// Table-driven checks of small functions that need no window: time and path texts, file URLs, the
// command line, the clock of heard sound, the sound client's settings and error messages. Several
// slots share the name of the function they test, so the call inside needs leading colons to reach
// the function.
class TestHelpers : public QObject
{
    Q_OBJECT
private slots:
    void formatMinSec_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << QStringLiteral("00:00");
        // Parts of a second are cut off, not rounded: 999 ms is still 00:00.
        QTest::newRow("under a second") << qint64(999) << QStringLiteral("00:00");
        // 83 seconds are one minute and 23 seconds.
        QTest::newRow("83 s") << qint64(83000) << QStringLiteral("01:23");
        QTest::newRow("nine and ten") << qint64(9 * 60000 + 10000) << QStringLiteral("09:10");
        // Minutes run on past 59 and past two digits; there is no hour part.
        QTest::newRow("100 min") << qint64(100 * 60000) << QStringLiteral("100:00");
    }
    void formatMinSec()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(::formatMinSec(ms), text);
    }

    void padLeftZeros_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("padded");
        QTest::newRow("empty") << QString() << QStringLiteral("00");
        QTest::newRow("one digit") << QStringLiteral("5") << QStringLiteral("05");
        QTest::newRow("two digits") << QStringLiteral("12") << QStringLiteral("12");
        // The width is a minimum, so longer text is not cut.
        QTest::newRow("three digits") << QStringLiteral("123") << QStringLiteral("123");
        // Blanks do not count toward the width but stay in the text.
        QTest::newRow("blank") << QStringLiteral(" 5") << QStringLiteral("0 5");
    }
    void padLeftZeros()
    {
        QFETCH(QString, text);
        QFETCH(QString, padded);
        QCOMPARE(::padLeftZeros(text, 2), padded);
    }

    // In each row the stripped path and the extension joined together give the path again. The
    // extension keeps its dot and its letter case, and it is empty when the name has none.
    void pathParts_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("stripped");
        QTest::newRow("plain") << QStringLiteral("/music/Song.mp3") << QStringLiteral("Song.mp3")
                               << QStringLiteral(".mp3") << QStringLiteral("/music/Song");
        // Only the last dot starts the extension.
        QTest::newRow("two dots") << QStringLiteral("/m/a.b.mp3") << QStringLiteral("a.b.mp3")
                                  << QStringLiteral(".mp3") << QStringLiteral("/m/a.b");
        // A dot in a folder name must not count, or stripping would cut the path in the middle.
        QTest::newRow("dot in folder only")
            << QStringLiteral("/my.music/Song") << QStringLiteral("Song") << QString()
            << QStringLiteral("/my.music/Song");
        QTest::newRow("no folder") << QStringLiteral("Song.MP3") << QStringLiteral("Song.MP3")
                                   << QStringLiteral(".MP3") << QStringLiteral("Song");
        // The dot at the start counts like any other, so the whole name is the extension and
        // stripping leaves just the folder with its slash.
        QTest::newRow("dot file") << QStringLiteral("/m/.hidden") << QStringLiteral(".hidden")
                                  << QStringLiteral(".hidden") << QStringLiteral("/m/");
        // Only the forward slash separates folders here; a backslash or colon stays in the name.
        QTest::newRow("backslash is a name character")
            << QStringLiteral("/m/a\\b:c.mp3") << QStringLiteral("a\\b:c.mp3")
            << QStringLiteral(".mp3") << QStringLiteral("/m/a\\b:c");
        QTest::newRow("chinese") << QStringLiteral("/音樂/月亮代表我的心.mp3")
                                 << QStringLiteral("月亮代表我的心.mp3") << QStringLiteral(".mp3")
                                 << QStringLiteral("/音樂/月亮代表我的心");
    }
    void pathParts()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QFETCH(QString, extension);
        QFETCH(QString, stripped);
        QCOMPARE(fileNamePart(path), name);
        QCOMPARE(fileExtension(path), extension);
        QCOMPARE(stripExtension(path), stripped);
    }

    // Builds a small tree in a temporary folder, then asks two questions of it: whether one exact
    // file exists, and whether a folder holds a file matching a pattern. A folder never counts as
    // a file in either answer.
    void pathExists()
    {
        QTemporaryDir dir;
        const QString root = dir.path();
        // A failed check in here leaves only the lambda, but the test is still marked as failed.
        // The file closes when the lambda ends.
        auto touch = [](const QString& path, const QDateTime& time = {}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (time.isValid())
                QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
        };
        // A folder named like a song, with nothing else beside it, must not look like a song.
        QVERIFY(QDir(root).mkpath(QStringLiteral("only_folder/Live.mp3")));
        // By name this folder comes before zzz.mp3, so a search that stopped at the first match
        // would miss the real file.
        QVERIFY(QDir(root).mkpath(QStringLiteral("mixed/aaa.mp3")));
        QVERIFY(QDir(root).mkpath(QStringLiteral("upper")));
        QVERIFY(QDir(root).mkpath(QStringLiteral("old")));
        QVERIFY(QDir(root).mkpath(QStringLiteral("hidden")));
        QVERIFY(QDir(root).mkpath(QStringLiteral("empty")));
        touch(root + QStringLiteral("/mixed/zzz.mp3"));
        touch(root + QStringLiteral("/upper/SONG.MP3"));
        // An old modification time must not make a file seem absent.
        touch(root + QStringLiteral("/old/1975.mp3"), QDateTime(QDate(1975, 1, 1), QTime(0, 0)));
        touch(root + QStringLiteral("/hidden/.secret.mp3"));
        touch(root + QStringLiteral("/empty/notes.txt"));

        QVERIFY(::pathExists(root + QStringLiteral("/mixed/zzz.mp3")));
        QVERIFY(::pathExists(root + QStringLiteral("/old/1975.mp3")));
        QVERIFY(!::pathExists(root + QStringLiteral("/mixed/aaa.mp3"))); // a folder
        QVERIFY(!::pathExists(root + QStringLiteral("/mixed/none.mp3")));
        // An empty path is simply no file.
        QVERIFY(!::pathExists(QString()));

        // Names that look like patterns are names: only the exact file exists.
        touch(root + QStringLiteral("/mixed/Why? [Live] *.mp3"));
        QVERIFY(::pathExists(root + QStringLiteral("/mixed/Why? [Live] *.mp3")));
        // Read as patterns, this and the next name would both match zzz.mp3.
        QVERIFY(!::pathExists(root + QStringLiteral("/mixed/*.mp3")));
        QVERIFY(!::pathExists(root + QStringLiteral("/mixed/z?z.mp3")));

        const QString wildcard = QStringLiteral("*.mp3");
        const auto holds = [&](const char* folder) {
            return folderHasFileMatching(root + QLatin1Char('/') + QString::fromUtf8(folder),
                                         wildcard);
        };
        QVERIFY(!holds("only_folder"));
        QVERIFY(holds("mixed"));
        // The pattern is in lower case and the file in upper case, so letter case must not matter.
        QVERIFY(holds("upper"));
        QVERIFY(holds("old"));
        // Files whose name starts with a dot are found too.
        QVERIFY(holds("hidden"));
        QVERIFY(!holds("empty"));
        // A folder that does not exist holds nothing; it is not an error.
        QVERIFY(!holds("gone"));
        // Of several patterns, any one will do.
        QVERIFY(
            folderHasFileMatching(root + QStringLiteral("/mixed"), QStringLiteral("*.flac *.MP3")));
        // The folder has only mp3 files, so neither pattern fits.
        QVERIFY(!folderHasFileMatching(root + QStringLiteral("/mixed"),
                                       QStringLiteral("*.flac *.ogg")));
    }

    // The lyric line names a file by its last name, in either kind of quotes.
    void messagesNameFilesOnTheLine_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a path") << QStringLiteral(
                                       "Missing: \"/home/a/Music/Word By Word (2).opus\"")
                                << QStringLiteral("Missing: \"Word By Word (2).opus\"");
        // Each quoted part is shortened by itself, and the text between them stays.
        QTest::newRow("two paths, Chinese quotes")
            << QStringLiteral("不存在：「/m/張惠妹/聽海.mp3」與「/x/y」")
            << QStringLiteral("不存在：「聽海.mp3」與「y」");
        QTest::newRow("a name alone")
            << QStringLiteral("Missing: \"song.mp3\"") << QStringLiteral("Missing: \"song.mp3\"");
        QTest::newRow("no quotes") << QStringLiteral("The sound server is away")
                                   << QStringLiteral("The sound server is away");
    }
    void messagesNameFilesOnTheLine()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(withFileNamesOnly(message), shown);
    }

    // A name that is not UTF-8 travels as text and comes back as the same
    // bytes; valid UTF-8 stays plain text; a readable form is there to show.
    void namesThatAreNotUtf8_data()
    {
        // An empty readable text means that the exact wording is not compared for that row; the
        // other checks still run.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("readable");
        QTest::newRow("utf-8") << QByteArray("/m/周末 Café.mp3")
                               << QStringLiteral("/m/周末 Café.mp3");
        // In Latin-1 the byte E9 is an accented e; in UTF-8 it would have to start a longer
        // sequence, so here it is a stray byte.
        QTest::newRow("latin-1") << QByteArray("/m/Caf\xe9.mp3") << QStringLiteral("/m/Café.mp3");
        // The folder is UTF-8 and the name is Big5, so one encoding for the whole path could not
        // show both. The second byte of the last character, 47, is also the letter G, which must
        // not be split off.
        QTest::newRow("big5 name, utf-8 folder")
            << QByteArray("/周末/\xa4\xeb\xab\x47.mp3") << QStringLiteral("/周末/月亮.mp3");
        // C0 AF is a slash written in a longer form than UTF-8 allows; it must not turn into a
        // folder separator. The literal is split because the b would otherwise be read as part of
        // the hex number.
        QTest::newRow("overlong slash") << QByteArray("/m/a\xc0\xaf"
                                                      "b")
                                        << QString();
        // These bytes would stand for half of a surrogate pair, which UTF-8 forbids. The shown
        // form takes them one by one, with 80 as the euro sign.
        QTest::newRow("encoded surrogate")
            << QByteArray("/m/\xed\xa0\x80.mp3") << QStringLiteral("/m/í\u00a0€.mp3");
        // The first two bytes of a three-byte character, but the text ends before the third.
        QTest::newRow("cut sequence at the end") << QByteArray("/m/x\xe6\x9c") << QString();
        // Found by the fuzzer: the second half of U+1F480 (an emoji) is
        // U+DC80, the value that stands for a stray byte 0x80.
        QTest::newRow("emoji beyond U+FFFF")
            << QByteArray("/m/\xf0\x9f\x92\x80 skull.mp3") << QString();
        QTest::newRow("emoji and a stray byte")
            << QByteArray("/m/\xf0\x9f\x92\x80 caf\xe9.mp3") << QString();
        QTest::newRow("every high byte") << [] {
            QByteArray all("/m/");
            // Runs over the 128 bytes from 80 to FF; the counter is an int so that it can pass FF
            // and end the loop.
            for (int b = 0x80; b <= 0xff; ++b)
                all += char(b);
            return all;
        }() << QString();
    }

    void namesThatAreNotUtf8()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, readable);
        const QString path = pathFromBytes(bytes);
        // The rule that matters most: whatever the bytes, the path must give the same ones back,
        // or the file could not be opened again.
        QCOMPARE(pathBytes(path), bytes);
        // Decoding puts a replacement character for each bad sequence, so encoding again gives the
        // same bytes only if they were valid.
        const bool valid = QString::fromUtf8(bytes).toUtf8() == bytes;
        QCOMPARE(hasStrayBytes(path), !valid);
        if (valid)
            QCOMPARE(path, QString::fromUtf8(bytes));
        if (!readable.isEmpty())
            QCOMPARE(readablePath(path), readable);
        // The readable form must be free of stray bytes for all rows, also where its wording is
        // not compared.
        QVERIFY(!hasStrayBytes(readablePath(path)));
        // The way through a URL must keep the bytes as well.
        QCOMPARE(pathBytes(pathFromFileUrl(fileUrlFor(path))), bytes);
        // Latin-1 and UTF-8 agree only for ASCII: an accented letter would be one byte in the
        // first and two in the second.
        QVERIFY(fileUrlFor(path).toLatin1() == fileUrlFor(path).toUtf8()); // plain ASCII
    }

    // An empty path means that the URL is refused.
    void fileUrls_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("path");
        QTest::newRow("no host") << QStringLiteral("file:///m/a.mp3") << QStringLiteral("/m/a.mp3");
        QTest::newRow("localhost")
            << QStringLiteral("file://localhost/m/a.mp3") << QStringLiteral("/m/a.mp3");
        QTest::newRow("blank") << QStringLiteral("file:///m/a%20b.mp3")
                               << QStringLiteral("/m/a b.mp3");
        // A file on another machine cannot be opened as a local path; the name localhost is
        // accepted.
        QTest::newRow("another host") << QStringLiteral("file://otherhost/m/a.mp3") << QString();
        QTest::newRow("web") << QStringLiteral("http://example.invalid/a.mp3") << QString();
        // A bare path is not taken for a URL, although it would name the same file.
        QTest::newRow("no URL") << QStringLiteral("/m/a.mp3") << QString();
        // Found by the fuzzer: a relative path would be taken from the player's own folder.
        QTest::newRow("relative") << QStringLiteral("file:@/localhost/m/Caf%E9.mp3") << QString();
        QTest::newRow("relative, plain") << QStringLiteral("file:a.mp3") << QString();
    }
    void fileUrls()
    {
        QFETCH(QString, url);
        QFETCH(QString, path);
        QCOMPARE(pathFromFileUrl(url), path);
    }

    void commandLines_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("target");
        // The action travels through the table as an int, which Qt Test can store and print
        // without further declarations.
        const int run = int(CommandLine::Action::Run);
        const int error = int(CommandLine::Action::Error);
        QTest::newRow("nothing") << QStringList{} << run << QString();
        // The slash at the end is dropped from the target.
        QTest::newRow("a folder") << QStringList{QStringLiteral("/m/a/")} << run
                                  << QStringLiteral("/m/a");
        // "Open with" on a selection: the first file plays, its folder is the playlist.
        QTest::newRow("several files")
            << QStringList{QStringLiteral("/m/b.mp3"), QStringLiteral("/m/a.mp3")} << run
            << QStringLiteral("/m/b.mp3");
        // After the two dashes a leading dash belongs to the name. A relative name is completed
        // with the current folder, so the target is absolute.
        QTest::newRow("a name like an option")
            << QStringList{QStringLiteral("--"), QStringLiteral("-x.mp3")} << run
            << QDir::currentPath() + QStringLiteral("/-x.mp3");
        QTest::newRow("unknown option") << QStringList{QStringLiteral("-x")} << error << QString();
        // Found by the fuzzer: Qt's file classes take ":/" for the program's own resources.
        QTest::newRow("a name like a resource") << QStringList{QStringLiteral(":/i18n")} << run
                                                << QDir::currentPath() + QStringLiteral("/:/i18n");
        // Help wins wherever it stands among the arguments, and the folder given before it is
        // still kept.
        QTest::newRow("help") << QStringList{QStringLiteral("/m"), QStringLiteral("--help")}
                              << int(CommandLine::Action::Help) << QStringLiteral("/m");
    }
    void commandLines()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, action);
        QFETCH(QString, target);
        const CommandLine line = parseCommandLine(arguments);
        QCOMPARE(int(line.action), action);
        // After an error the target has no agreed value, so it is not compared.
        if (line.action != CommandLine::Action::Error)
            QCOMPARE(line.target, target);
    }

    // The sound server's client file as libpulse would read it (the first
    // file there is, then its folder of snippets in name order), with shared
    // memory turned off after it.
    // Readings at 1 kHz, so that a frame is a millisecond: each is (taken at
    // ms, frame heard then); the clock is asked at `at`.
    void heardClock_data()
    {
        QTest::addColumn<Readings>("readings");
        QTest::addColumn<qint64>("at");
        QTest::addColumn<qint64>("heard");
        // Frame 200 was heard at 1000 ms; 350 ms later it is 200 + 350 = 550.
        QTest::newRow("one reading, carried on")
            << Readings{{1000, 200}} << qint64(1350) << qint64(550);
        // A server that reads a cycle ahead tells 21 ms too far now and then.
        QTest::newRow("the one furthest back")
            << Readings{{1000, 221}, {1300, 500}, {1600, 821}} << qint64(1700) << qint64(900);
        // The first reading lies 770 behind its time, the second 800. The larger lag counts even
        // when it comes later: 2100 - 800 = 1300.
        QTest::newRow("a later reading that is further back")
            << Readings{{1000, 230}, {2000, 1200}} << qint64(2100) << qint64(1300);
        // The lags are 800, 790 and 790. The first reading is 6000 ms old when the clock is asked,
        // so 790 is left: 7000 - 790 = 6210. Were it still counted, the answer would be 6200.
        QTest::newRow("one older than five seconds no longer counts")
            << Readings{{1000, 200}, {4000, 3210}, {6500, 5710}} << qint64(7000) << qint64(6210);
    }

    void heardClock()
    {
        QFETCH(const Readings, readings);
        QFETCH(const qint64, at);
        QFETCH(const qint64, heard);
        HeardClock clock;
        // The argument is the rate, 1000 frames a second.
        clock.reset(1000);
        QVERIFY(!clock.hasReading());
        // The clock takes its times in microseconds, the table has milliseconds.
        for (const auto& [takenMs, frame] : readings)
            clock.addReading(takenMs * 1000, frame);
        QCOMPARE(clock.frameAt(at * 1000), heard);
        // A reset must forget the old readings, since they belong to another run of frames.
        clock.reset(1000);
        QVERIFY(!clock.hasReading());
    }

    void pulseClientConfig()
    {
        QTemporaryDir dir;
        const auto write = [&](const QString& name, const QByteArray& text) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text);
        };
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("client.conf.d")));
        write(QStringLiteral("client.conf"), "default-server = unix:/run/x\n");
        // This piece has no line end. One is added after each piece, so the next setting cannot
        // run into it; a piece that has its own gets an empty line.
        write(QStringLiteral("client.conf.d/20-b.conf"), "autospawn = no");
        // This snippet turns shared memory on, so the line that turns it off has to come last,
        // where it overrides the earlier one.
        write(QStringLiteral("client.conf.d/10-a.conf"), "enable-shm = yes\n");
        // Only names ending in .conf are read from the folder.
        write(QStringLiteral("client.conf.d/notes.txt"), "not read");
        write(QStringLiteral("other.conf"), "not read either");
        // The first path does not exist and is passed over, the second is used, and the third is
        // ignored because a file was already found. The snippets follow as 10 before 20, although
        // they were written the other way round.
        QCOMPARE(clientConfigWithoutSharedMemory({dir.filePath(QStringLiteral("none.conf")),
                                                  dir.filePath(QStringLiteral("client.conf")),
                                                  dir.filePath(QStringLiteral("other.conf"))}),
                 QByteArray("default-server = unix:/run/x\n\nenable-shm = yes\n\nautospawn = "
                            "no\nenable-shm = no\n"));
        // With no file at all the result is still a usable setting.
        QCOMPARE(clientConfigWithoutSharedMemory({}), QByteArray("enable-shm = no\n"));
    }

    // A full stop is added after a letter or digit. Text that already ends in a stop, bracket,
    // quote or exclamation mark stays as it is, and so does an empty message.
    void errorBoxText_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << QStringLiteral("No MCI device open")
                                << QStringLiteral("No MCI device open.");
        QTest::newRow("digit") << QStringLiteral("code 7") << QStringLiteral("code 7.");
        QTest::newRow("full stop") << QStringLiteral("Done.") << QStringLiteral("Done.");
        QTest::newRow("bracket") << QStringLiteral("(x)") << QStringLiteral("(x)");
        QTest::newRow("bang") << QStringLiteral("Oops!") << QStringLiteral("Oops!");
        QTest::newRow("quote") << QStringLiteral("file \"a\"") << QStringLiteral("file \"a\"");
        // Chinese characters count as letters, and the stop added is the plain ASCII one.
        QTest::newRow("chinese") << QStringLiteral("錯誤") << QStringLiteral("錯誤.");
        QTest::newRow("empty") << QString() << QString();
    }
    void errorBoxText()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(::errorBoxText(message), shown);
    }
};

// Nothing here draws, so the tests run without a display.
QTEST_GUILESS_MAIN(TestHelpers)
#include "tst_helpers.moc"

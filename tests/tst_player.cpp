// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlayerRig.h"
#include "QueueHelpers.h"
#include "base/LocalPath.h"
#include "decoders/AudioFile.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <initializer_list>
#include <utility>

namespace
{
// Copies fixtures into dir, each as the name beside it.
bool fill(const QTemporaryDir& dir,
          std::initializer_list<std::pair<const char*, const char*>> files)
{
    for (const auto& [fixture, name] : files) {
        if (!QFile::copy(testData(fixture), dir.filePath(QString::fromUtf8(name))) ||
            !savedAWhileAgo(dir.filePath(QString::fromUtf8(name))))
            return false;
    }
    return true;
}

// Runs a tool of the test packages (sox, iconv); false when it fails.
bool run(const QString& program, const QStringList& arguments, const QByteArray& input = {},
         QByteArray* output = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        qWarning("%s: %s", qPrintable(program), process.readAllStandardError().constData());
        return false;
    }
    if (output)
        *output = process.readAllStandardOutput();
    return true;
}

// Three seconds of stereo noise at 44.1 kHz, as sox makes it: every sample
// tells where it lies.
bool makeNoise(const QString& path)
{
    return run(QStringLiteral("sox"),
               {QStringLiteral("-R"), QStringLiteral("-n"), QStringLiteral("-r"),
                QStringLiteral("44100"), QStringLiteral("-c"), QStringLiteral("2"),
                QStringLiteral("-b"), QStringLiteral("16"), path, QStringLiteral("synth"),
                QStringLiteral("3"), QStringLiteral("whitenoise"), QStringLiteral("vol"),
                QStringLiteral("0.3")});
}

// Writes text to path in the given encoding, as iconv makes it.
bool writeIn(const QString& path, const char* encoding, const QString& text)
{
    QByteArray bytes;
    if (!run(QStringLiteral("iconv"),
             {QStringLiteral("-f"), QStringLiteral("UTF-8"), QStringLiteral("-t"),
              QString::fromLatin1(encoding)},
             text.toUtf8(), &bytes))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Every frame of a file (or of one track of it), as the decoders give them.
std::vector<qint16> samplesOf(const FileSpan& span)
{
    QString error;
    std::unique_ptr<AudioDecoder> decoder = openAudioSpan(span, &error);
    std::vector<qint16> samples;
    if (!decoder)
        return samples;
    std::vector<qint16> block(4096 * 2);
    while (const qint64 frames = decoder->readFrames(reinterpret_cast<char*>(block.data()), 4096))
        samples.insert(samples.end(), block.begin(), block.begin() + frames * 2);
    return samples;
}
} // namespace

// The player core on its own: no window, the null output's clock, signals.
class TestPlayer : public QObject
{
    Q_OBJECT
private slots:
    void playReportsTrackStateAndPosition()
    {
        PlayerRig rig;
        QSignalSpy tracks(&rig.player, &Player::trackChanged);
        QSignalSpy states(&rig.player, &Player::stateChanged);
        QSignalSpy positions(&rig.player, &Player::positionChanged);
        QSignalSpy lines(&rig.player, &Player::lyricLineChanged);
        QSignalSpy rows(&rig.player, &Player::rowChanged);
        rig.player.scanFolder(rig.album);
        QCOMPARE(rows.last(), (QVariantList{1, 3}));
        rig.player.play();
        QCOMPARE(tracks.size(), 1);
        QCOMPARE(tracks[0], (QVariantList{QStringLiteral("01 Morning"), rig.track("01 Morning.mp3"),
                                          qint64(3000)}));
        QCOMPARE(states.last().at(0).value<PlayState>(), PlayState::Playing);
        rig.listen(600);
        QCOMPARE(positions.last().at(0).toLongLong(), qint64(600));
        rig.listen(100); // the same line: no second report
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].at(0).toString(), QStringLiteral("晨光 morning"));
        rig.player.next();
        QCOMPARE(rows.last(), (QVariantList{2, 3}));
        QCOMPARE(rig.playing(), QStringLiteral("02 Noon"));
        QCOMPARE(rig.errors.size() + rig.notices.size(), 0);
    }

    // A file removed since the scan, or one that is no MP3, in the way of
    // each direction of travel: it is stepped over with one notice.
    void unplayableRowsAreSteppedOver_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("removed");
        QTest::addColumn<QString>("expected");
        for (bool removed : {true, false}) {
            const char* kind = removed ? "removed" : "spoilt";
            QTest::addRow("next over %s", kind) << "01 Morning"
                                                << "next" << removed << "03 Night";
            QTest::addRow("previous over %s", kind) << "03 Night"
                                                    << "previous" << removed << "01 Morning";
            QTest::addRow("end of track over %s", kind) << "01 Morning"
                                                        << "end" << removed << "03 Night";
        }
    }
    void unplayableRowsAreSteppedOver()
    {
        QFETCH(QString, start);
        QFETCH(QString, command);
        QFETCH(bool, removed);
        QFETCH(QString, expected);
        PlayerRig rig;
        rig.player.scanFolder(rig.album);
        if (removed)
            QFile::remove(rig.track("02 Noon.mp3"));
        else
            rig.spoil("02 Noon.mp3");
        selectTitled(rig.player, start);
        rig.player.play();
        QCOMPARE(rig.playing(), start);
        if (command == QLatin1String("next"))
            rig.player.next();
        else if (command == QLatin1String("previous"))
            rig.player.previous();
        else
            rig.playToEnd();
        QCOMPARE(rig.playing(), expected);
        QCOMPARE(rig.notices.size(), 1);
        QVERIFY2(rig.notices[0].at(0).toString().contains(QStringLiteral("02 Noon")),
                 qPrintable(rig.notices[0].at(0).toString()));
        QCOMPARE(rig.errors.size(), 0);
        // And on through the rest of the folder.
        rig.playToEnd();
        QCOMPARE(rig.playing(),
                 command == QLatin1String("previous") ? QStringLiteral("03 Night") : QString());
    }

    // Only a file the user plays gives the error box; auto-advance skips,
    // also with repeat on, and never keeps the previous track's length.
    void autoAdvanceSkipsWhatCannotBeOpened()
    {
        PlayerRig rig;
        QSignalSpy tracks(&rig.player, &Player::trackChanged);
        rig.spoil("02 Noon.mp3");
        rig.player.scanFolder(rig.album);
        rig.player.setRepeat(true);
        rig.player.play();
        rig.playToEnd();
        QCOMPARE(rig.playing(), QStringLiteral("03 Night"));
        QCOMPARE(rig.errors.size(), 0);
        QCOMPARE(rig.notices.size(), 1);
        QVERIFY2(rig.notices[0].at(0).toString().contains(QStringLiteral("Not an MP3")),
                 qPrintable(rig.notices[0].at(0).toString()));
        // 02 Noon was found out before the end of 01 Morning: it never
        // becomes the track, and its length is never shown.
        QCOMPARE(tracks.size(), 2);
        QCOMPARE(tracks[1].at(2).toLongLong(), qint64(1000));

        selectTitled(rig.player, QStringLiteral("02 Noon"));
        rig.player.play(); // asked for by the user: the error box
        QCOMPARE(rig.errors.size(), 1);
        QCOMPARE(rig.player.state(), PlayState::Stopped);
        QCOMPARE(rig.player.length(), qint64(-1));
    }

    // The sound output fails as the next track starts on its own (03 Night
    // is mono at another rate: it needs a stream of its own): one notice,
    // and the player stops, instead of one notice per file left.
    void anOutputFaultWhileAdvancingStopsOnce()
    {
        PlayerRig rig;
        rig.player.scanFolder(rig.album);
        selectTitled(rig.player, QStringLiteral("02 Noon"));
        rig.player.play();
        rig.output->setUnavailableReason(QStringLiteral("No audio output device"));
        rig.playToEnd();
        QCOMPARE(rig.player.state(), PlayState::Stopped);
        QCOMPARE(rig.notices.size(), 1);
        QCOMPARE(rig.notices[0].at(0).toString(), QStringLiteral("No audio output device"));
        QCOMPARE(rig.errors.size(), 0);
        runLoop(30);
        runLoop(5);
        QCOMPARE(rig.notices.size(), 1);
    }

    // Every file of the folder goes while the last plays: its end makes one
    // wait and one pass over the folder, then the player stops. No loop, one
    // notice per file and pass. (A next track is already open by the end of
    // the one before it, and plays: the last one has none.)
    void aFolderInWhichNothingPlaysEndsAfterOnePass()
    {
        PlayerRig rig;
        rig.player.scanFolder(rig.album);
        rig.player.setRepeat(true);
        selectTitled(rig.player, QStringLiteral("03 Night"));
        rig.player.play();
        for (const char* name : {"01 Morning.mp3", "02 Noon.mp3", "03 Night.mp3"})
            QFile::remove(rig.track(name));
        rig.playToEnd();
        QCOMPARE(rig.notices.size(), 0);
        QVERIFY(rig.player.isRepeatWaitPending());
        QTRY_COMPARE_WITH_TIMEOUT(rig.player.state(), PlayState::Stopped, 3000);
        QCOMPARE(rig.notices.size(), 3);
        QVERIFY(!rig.player.isRepeatWaitPending());
        runLoop(2200);
        runLoop(5);
        QCOMPARE(rig.notices.size(), 3);
        QCOMPARE(rig.errors.size(), 0);
        QCOMPARE(rig.player.state(), PlayState::Stopped);
    }

    void namesThatLookLikePatternsPlay()
    {
        PlayerRig rig;
        QTemporaryDir dir;
        for (const char* name : {"Why? [Live].mp3", "a*b.mp3", "[1].mp3"})
            QFile::copy(testData("one_second.mp3"), dir.filePath(QString::fromUtf8(name)));
        QFile lyrics(dir.filePath(QStringLiteral("Why? [Live].lrc")));
        QVERIFY(lyrics.open(QIODevice::WriteOnly));
        lyrics.write("[00:00.10]why not\n");
        lyrics.close();
        rig.player.scanFolder(dir.path());
        QCOMPARE(rig.player.fileCount(), 3);
        QStringList played;
        rig.player.play();
        played << rig.playing();
        rig.player.next();
        played << rig.playing();
        rig.player.next();
        played << rig.playing();
        rig.listen(200);
        QCOMPARE(played, (QStringList{QStringLiteral("[1]"), QStringLiteral("a*b"),
                                      QStringLiteral("Why? [Live]")}));
        QCOMPARE(rig.player.lyricAt(200), std::optional<QString>(QStringLiteral("why not")));
        QCOMPARE(rig.errors.size() + rig.notices.size(), 0);
    }

    // Names copied from old discs and archives: Latin-1 and Big5 bytes. They
    // are listed under readable titles, play, and find their lyrics file,
    // whose name is just as old.
    void namesThatAreNotUtf8Play()
    {
        PlayerRig rig;
        QTemporaryDir dir;
        const QByteArray folder = QFile::encodeName(dir.path()) + '/';
        const auto put = [&](const QByteArray& name, const QString& source) {
            QVERIFY(QFile::copy(source, dir.filePath(QStringLiteral("tmp"))));
            QCOMPARE(::rename(QFile::encodeName(dir.filePath(QStringLiteral("tmp"))).constData(),
                              (folder + name).constData()),
                     0);
        };
        const auto removeOldNames = qScopeGuard([&] {
            for (const char* name : {"Caf\xe9.mp3", "caf\xe9.LRC", "\xa4\xeb\xab\x47.mp3"})
                ::unlink((folder + name).constData()); // names Qt cannot remove for us
        });
        QFile lyrics(dir.filePath(QStringLiteral("tmp.lrc")));
        QVERIFY(lyrics.open(QIODevice::WriteOnly));
        lyrics.write("[00:00.10]un caf\xe9\n");
        lyrics.close();
        put("Caf\xe9.mp3", testData("one_second.mp3"));
        put("caf\xe9.LRC", lyrics.fileName());
        put("\xa4\xeb\xab\x47.mp3", testData("one_second.mp3")); // Big5 for 月亮
        // Opened as the command line and a second launch open it, with no
        // UTF-8 name among its sound files.
        QString why;
        QVERIFY2(rig.player.open(dir.path(), &why), qPrintable(why));
        QCOMPARE(rig.player.fileCount(), 2);
        rig.player.stop();
        put("Zed.mp3", testData("one_second.mp3"));

        rig.player.scanFolder(dir.path());
        QCOMPARE(rig.player.fileCount(), 3);
        QStringList played;
        std::optional<QString> cafeLine;
        QByteArray moonBytes;
        rig.player.play();
        while (rig.player.isPlaying() && played.size() < 5) {
            played << rig.playing();
            if (played.last() == QStringLiteral("Café")) {
                rig.listen(250);
                cafeLine = rig.player.lyricAt(200);
            }
            if (played.last() == QStringLiteral("月亮"))
                moonBytes = pathBytes(rig.player.currentFile());
            rig.playToEnd();
        }
        played.sort(); // where Han titles sort depends on the language
        QCOMPARE(played, (QStringList{QStringLiteral("Café"), QStringLiteral("Zed"),
                                      QStringLiteral("月亮")}));
        QCOMPARE(cafeLine, std::optional<QString>(QStringLiteral("un café")));
        QCOMPARE(moonBytes, folder + "\xa4\xeb\xab\x47.mp3");
        QCOMPARE(rig.errors.size() + rig.notices.size(), 0);
    }

    // Root reads every file: run as an ordinary user by its own test entry.
    void unreadableLyricsNeverStopTheTrack()
    {
        if (geteuid() == 0)
            QSKIP("root reads every file; the permission check cannot fail here");
        PlayerRig rig;
        QVERIFY(QFile::setPermissions(rig.track("02 Noon.txt"), QFileDevice::WriteOwner));
        rig.player.scanFolder(rig.album);
        rig.player.play();
        rig.playToEnd(); // 02 Noon is next in line
        QCOMPARE(rig.playing(), QStringLiteral("02 Noon"));
        QCOMPARE(rig.notices.size(), 1);
        QVERIFY2(rig.notices[0].at(0).toString().contains(QStringLiteral("02 Noon.txt")),
                 qPrintable(rig.notices[0].at(0).toString()));
        for (int pass = 0; pass < 5; ++pass) {
            rig.listen(100);
            runLoop(5);
        }
        QCOMPARE(rig.notices.size(), 1);
        QCOMPARE(rig.player.lyricAt(1000), std::nullopt);
        QCOMPARE(rig.errors.size(), 0);
        rig.player.previous();
        rig.player.next(); // played again: told again, once
        QCOMPARE(rig.notices.size(), 2);
    }

    // The line shows when its time is heard, not at the next position tick;
    // a seek back before the first line takes it away.
    void aLineShowsAtItsTimeWithoutATick()
    {
        PlayerRig rig;
        QSignalSpy lines(&rig.player, &Player::lyricLineChanged);
        rig.player.scanFolder(rig.album);
        rig.player.play(); // the first line is at 0.5 s
        QElapsedTimer clock;
        clock.start();
        rig.player.holdPosition(); // no tick reports, so only the line timer can tell
        rig.output->advance(600);
        QVERIFY(lines.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(lines.size(), 1, 2000);
        QVERIFY2(clock.elapsed() >= 450, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(lines[0].at(0).toString(), QStringLiteral("晨光 morning"));
        QCOMPARE(rig.player.lyricLine(), QStringLiteral("晨光 morning"));
        rig.player.seekTo(100);
        QCOMPARE(lines.last().at(0).toString(), QString());
        rig.player.seekTo(2100);
        QCOMPARE(lines.last().at(0).toString(), QStringLiteral("chorus"));
    }

    // A tag with a broken lyrics frame never stops the track; a good one
    // gives the lines when no lyrics file lies beside the track.
    void lyricsFromTheTag()
    {
        PlayerRig rig;
        QTemporaryDir dir;
        QFile::copy(testData("broken_tag.mp3"), dir.filePath(QStringLiteral("1 broken.mp3")));
        QFile::copy(testData("sylt.mp3"), dir.filePath(QStringLiteral("2 synced.mp3")));
        rig.player.scanFolder(dir.path());
        rig.player.play();
        QCOMPARE(rig.playing(), QStringLiteral("1 broken"));
        rig.player.next();
        QCOMPARE(rig.playing(), QStringLiteral("2 synced"));
        QCOMPARE(rig.player.lyricAt(700), std::optional<QString>(QStringLiteral("synced two")));
        QCOMPARE(rig.errors.size() + rig.notices.size(), 0);
    }

    // FLAC, Ogg Vorbis and Opus files join the MP3s of their folder in one
    // title order and play as they do, their lyrics beside them or in their
    // Vorbis comments.
    void otherFormatsPlayWithTheirLyrics()
    {
        PlayerRig rig;
        QSignalSpy tracks(&rig.player, &Player::trackChanged);
        rig.player.scanFolder(testData("formats"));
        rig.player.play();
        const QStringList lines = {QStringLiteral("dawn one"), QStringLiteral("vorbis one"),
                                   QString(), QStringLiteral("tide one")};
        QStringList titles;
        for (const QString& line : lines) {
            QVERIFY(rig.player.isPlaying());
            titles << rig.playing();
            QCOMPARE(tracks.last().at(2).toLongLong(), qint64(1000));
            if (!line.isEmpty())
                QCOMPARE(rig.player.lyricAt(350), std::optional<QString>(line));
            const qint64 before = rig.player.position();
            QVERIFY(before <= 1);
            rig.listen(400);
            QCOMPARE(rig.player.position(), before + 400);
            rig.playToEnd();
        }
        QCOMPARE(titles, (QStringList{QStringLiteral("01 Dawn"), QStringLiteral("02 Dusk"),
                                      QStringLiteral("03 Noon"), QStringLiteral("04 Tide")}));
        QCOMPARE(rig.errors.size() + rig.notices.size(), 0);

        // Given on the command line or by the desktop: the file plays with
        // its folder as the playlist; one that is none of these is refused.
        QVERIFY(rig.player.open(testData("formats/04 Tide.OPUS")));
        QCOMPARE(rig.playing(), QStringLiteral("04 Tide"));
        QTemporaryDir dir;
        const QString noise = dir.filePath(QStringLiteral("noise.ogg"));
        QVERIFY(QFile::copy(testData("random.mp3"), noise));
        QString reason;
        QVERIFY(!rig.player.open(noise, &reason));
        QVERIFY2(reason.contains(QStringLiteral(
                     "Not an MP3, FLAC, Ogg Vorbis, Opus, WAV, WavPack, M4A, AAC or Monkey")),
                 qPrintable(reason));
        QCOMPARE(rig.playing(), QStringLiteral("04 Tide")); // what plays goes on
    }

    // Two tracks of one shape play as one stream: the second's first sample
    // follows the first's last, and the title, length, row, lines and
    // position switch when the joint is heard, not when it was decoded
    // (the output here reads 500 ms ahead, as a real one does).
    void anAlbumPlaysWithoutAGap()
    {
        PlayerRig rig;
        rig.output->setBufferMs(500);
        QTemporaryDir dir;
        QVERIFY(fill(dir, {{"cbr.mp3", "1 first.mp3"}, {"vbr_tag.mp3", "2 second.mp3"}}));
        QFile lyrics(dir.filePath(QStringLiteral("2 second.lrc")));
        QVERIFY(lyrics.open(QIODevice::WriteOnly));
        lyrics.write("[00:00.05]at once\n");
        lyrics.close();
        QSignalSpy tracks(&rig.player, &Player::trackChanged);
        QSignalSpy rows(&rig.player, &Player::rowChanged);
        QSignalSpy seeks(&rig.player, &Player::seeked);
        rig.player.scanFolder(dir.path());
        rig.player.play();
        const quint64 session = rig.output->session();
        rig.listen(2800); // the joint is decoded now, 200 ms before it is heard
        runLoop(5);
        QCOMPARE(rig.playing(), QStringLiteral("1 first"));
        QCOMPARE(rig.player.position(), qint64(2800));
        rig.listen(190);
        runLoop(5);
        QCOMPARE(rig.playing(), QStringLiteral("1 first"));
        rig.output->advance(20); // 10 ms past the joint
        QTRY_COMPARE_WITH_TIMEOUT(rig.playing(), QStringLiteral("2 second"), 1000);
        QCOMPARE(rig.player.position(), qint64(10));
        QCOMPARE(tracks.size(), 2);
        QCOMPARE(tracks.last().at(2).toLongLong(), qint64(3000));
        QCOMPARE(rows.last(), (QVariantList{2, 2}));
        QCOMPARE(seeks.size(), 1); // MPRIS clients hear of the jump back
        QCOMPARE(seeks[0].at(0).toLongLong(), qint64(10));
        QCOMPARE(rig.output->session(), session); // one stream throughout
        QVERIFY(rig.output->isRunning());
        QTRY_COMPARE_WITH_TIMEOUT(rig.player.lyricLine(), QString(), 1000);
        rig.listen(60);
        QCOMPARE(rig.player.lyricLine(), QStringLiteral("at once"));
        rig.playToEnd();
        QCOMPARE(rig.player.state(), PlayState::Stopped);
        QCOMPARE(rig.errors.size() + rig.notices.size(), 0);
    }

    // An album image with its cue sheet (in GBK, naming the image by another
    // extension, as sheets made for an APE rip do) lists the sheet's tracks
    // where the image's title sorts, hides the image, and plays them as one
    // stream: every sample of the image heard once, in order, the position,
    // length and lyrics counting within each track.
    void anAlbumImageWithACueSheetPlaysAsItsTracks()
    {
        PlayerRig rig;
        rig.output->setBufferMs(300);
        std::vector<qint16> heard;
        rig.output->setTap([&heard](const qint16* samples, qint64 frames) {
            heard.insert(heard.end(), samples, samples + frames * 2);
        });
        QTemporaryDir dir;
        const QString image = dir.filePath(QStringLiteral("CDImage.wav"));
        QVERIFY(makeNoise(image));
        QVERIFY(fill(dir, {{"one_second.mp3", "A first.mp3"}, {"one_second.mp3", "Z last.mp3"}}));
        QVERIFY(writeIn(dir.filePath(QStringLiteral("CDImage.cue")), "GBK",
                        QStringLiteral("PERFORMER \"周杰伦\"\r\nTITLE \"叶惠美\"\r\n"
                                       "FILE \"CDImage.ape\" WAVE\r\n"
                                       "  TRACK 01 AUDIO\r\n    TITLE \"晴天\"\r\n"
                                       "    INDEX 01 00:00:00\r\n"
                                       "  TRACK 02 AUDIO\r\n    TITLE \"东风破\"\r\n"
                                       "    INDEX 00 00:00:70\r\n    INDEX 01 00:01:00\r\n"
                                       "  TRACK 03 AUDIO\r\n    TITLE \"以父之名\"\r\n"
                                       "    PERFORMER \"周杰伦 & 客人\"\r\n"
                                       "    INDEX 01 00:02:00\r\n")));
        QFile lyrics(dir.filePath(QStringLiteral("周杰伦 - 东风破.lrc")));
        QVERIFY(lyrics.open(QIODevice::WriteOnly));
        lyrics.write("[00:00.40]\xe4\xb8\x80\xe7\x9b\x8f\n");
        lyrics.close();
        QVERIFY(savedAWhileAgo(lyrics.fileName()));
        QSignalSpy tracks(&rig.player, &Player::trackChanged);
        QSignalSpy rows(&rig.player, &Player::rowChanged);
        rig.player.scanFolder(dir.path());
        const QStringList titles = titlesInOrder(rig.player);
        QCOMPARE(titles, (QStringList{QStringLiteral("A first"), QStringLiteral("晴天"),
                                      QStringLiteral("东风破"), QStringLiteral("以父之名"),
                                      QStringLiteral("Z last")}));
        QCOMPARE(rig.player.fileCount(), 5); // the counter counts tracks

        selectNext(rig.player);
        rig.player.play();
        QCOMPARE(rig.playing(), QStringLiteral("晴天"));
        QCOMPARE(rig.player.length(), qint64(1000)); // its pregap is the next one's
        const quint64 session = rig.output->session();
        for (int ms = 0; ms < 1300; ms += 50) {
            rig.listen(50);
            runLoop(1);
        }
        QTRY_COMPARE_WITH_TIMEOUT(rig.playing(), QStringLiteral("东风破"), 1000);
        QCOMPARE(rig.output->session(), session); // the joint lies inside one stream
        QCOMPARE(rig.player.length(), qint64(1000));
        QCOMPARE(rows.last(), (QVariantList{3, 5}));
        QVERIFY(qAbs(rig.player.position() - 300) <= 50);
        QCOMPARE(rig.player.lyricLine(), QString());
        rig.listen(150);
        QCOMPARE(rig.player.lyricLine(), QStringLiteral("一盏")); // at 0.4 s into the track
        rig.player.lyrics().showSooner(100); // `]`: kept in its file when the track changes
        const LyricsQuery& asked = rig.player.lyrics().track();
        QCOMPARE(asked.artist, QStringLiteral("周杰伦"));
        QCOMPARE(asked.album, QStringLiteral("叶惠美"));
        QCOMPARE(asked.durationSeconds, 1);
        for (int ms = 0; ms < 1000; ms += 50) {
            rig.listen(50);
            runLoop(1);
        }
        QTRY_COMPARE_WITH_TIMEOUT(rig.playing(), QStringLiteral("以父之名"), 1000);
        QCOMPARE(rig.player.lyrics().track().artist, QStringLiteral("周杰伦 & 客人"));
        QVERIFY(lyrics.open(QIODevice::ReadOnly));
        QVERIFY2(lyrics.readAll().startsWith("[offset:100]"), "the timing fixed is kept");
        lyrics.close();
        rig.playToEnd(); // a mono MP3 next: a stream of its own
        QCOMPARE(rig.playing(), QStringLiteral("Z last"));
        QCOMPARE(tracks.size(), 4);
        QCOMPARE(tracks[2].at(0).toString(), QStringLiteral("以父之名"));
        QCOMPARE(tracks[2].at(1).toString(), image);

        // The image's three seconds, each sample once and in order.
        const std::vector<qint16> whole = samplesOf(FileSpan{image});
        QCOMPARE(whole.size(), size_t(3 * 44100 * 2));
        QVERIFY(heard.size() >= whole.size());
        QVERIFY(std::equal(whole.begin(), whole.end(), heard.begin()));

        // Previous steps back a track; a seek counts within it.
        rig.player.previous();
        QCOMPARE(rig.playing(), QStringLiteral("以父之名"));
        heard.clear();
        rig.player.seekTo(500);
        QCOMPARE(rig.player.position(), qint64(500));
        rig.listen(100);
        QVERIFY(heard.size() >= 2000);
        QVERIFY(std::equal(heard.begin(), heard.begin() + 2000,
                           whole.begin() + (2 * 44100 + 22050) * 2));
        QCOMPARE(rig.errors.size() + rig.notices.size(), 0);
    }

    // An image that carries its sheet inside: a FLAC's CUESHEET block
    // (places without names, as `flac --cuesheet` writes it) or its
    // CUESHEET tag (the sheet's text, titles and all) lists its tracks.
    void anImageWithItsSheetInside_data()
    {
        QTest::addColumn<bool>("asTag");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("CUESHEET block")
            << false
            << QStringList{QStringLiteral("album 01"), QStringLiteral("album 02"),
                           QStringLiteral("album 03")};
        QTest::newRow("CUESHEET tag")
            << true
            << QStringList{QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")};
    }
    void anImageWithItsSheetInside()
    {
        QFETCH(bool, asTag);
        QFETCH(QStringList, titles);
        PlayerRig rig;
        std::vector<qint16> heard;
        rig.output->setTap([&heard](const qint16* samples, qint64 frames) {
            heard.insert(heard.end(), samples, samples + frames * 2);
        });
        QTemporaryDir dir;
        const QString wav = dir.filePath(QStringLiteral("source.wav"));
        const QString image = dir.filePath(QStringLiteral("album.flac"));
        const QString sheet = dir.filePath(QStringLiteral("sheet.txt"));
        QVERIFY(makeNoise(wav));
        QFile text(sheet);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("FILE \"source.wav\" WAVE\n"
                   "  TRACK 01 AUDIO\n    TITLE \"\xe4\xb8\x80\"\n    INDEX 01 00:00:00\n"
                   "  TRACK 02 AUDIO\n    TITLE \"\xe4\xba\x8c\"\n    INDEX 01 00:01:00\n"
                   "  TRACK 03 AUDIO\n    TITLE \"\xe4\xb8\x89\"\n    INDEX 01 00:02:30\n");
        text.close();
        if (asTag) {
            QVERIFY(run(QStringLiteral("flac"),
                        {QStringLiteral("-s"), QStringLiteral("-o"), image, wav}));
            QVERIFY(run(QStringLiteral("metaflac"),
                        {QStringLiteral("--no-utf8-convert"), // the sheet is UTF-8 already
                         QStringLiteral("--set-tag-from-file=CUESHEET=") + sheet, image}));
        } else {
            QVERIFY(run(QStringLiteral("flac"),
                        {QStringLiteral("-s"), QStringLiteral("--cuesheet=") + sheet,
                         QStringLiteral("-o"), image, wav}));
        }
        QVERIFY(QFile::remove(wav));
        QVERIFY(QFile::remove(sheet));
        rig.player.scanFolder(dir.path());
        QCOMPARE(titlesInOrder(rig.player), titles);
        rig.player.play();
        QCOMPARE(rig.player.length(), qint64(1000));
        rig.player.next();
        QCOMPARE(rig.playing(), titles[1]);
        QCOMPARE(rig.player.length(), qint64(1400)); // 00:01:00 to 00:02:30 (2.4 s)
        heard.clear();
        rig.listen(100);
        const std::vector<qint16> whole = samplesOf(FileSpan{image});
        QVERIFY(heard.size() >= 2000);
        QVERIFY(std::equal(heard.begin(), heard.begin() + 2000, whole.begin() + 44100 * 2));
        rig.player.next();
        QCOMPARE(rig.player.length(), qint64(600)); // to the image's end
    }

    // A sheet that names no image there, or one outside its folder, or a
    // sheet as its image, is passed over: the files stay as they are. A
    // broken one plays what it can.
    void aCueSheetWithoutItsImageChangesNothing_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("title"); // the one row listed
        const QString song = QStringLiteral("Song");
        QTest::newRow("missing") << QStringLiteral("FILE \"gone.wav\" WAVE\n") << song;
        QTest::newRow("outside") << QStringLiteral("FILE \"../Album.wav\" WAVE\n") << song;
        QTest::newRow("absolute") << QStringLiteral("FILE \"/etc/passwd\" WAVE\n") << song;
        QTest::newRow("itself") << QStringLiteral("FILE \"Album.cue\" WAVE\n") << song;
        QTest::newRow("no tracks") << QStringLiteral("FILE \"Song.mp3\" MP3\n") << song;
        // The quote runs to the line's end, and the name still finds the
        // file; a track with no time starts the image, and one left with
        // nothing to play (the next starts there too) is no row.
        QTest::newRow("broken quoting")
            << QStringLiteral("FILE \"Song.mp3 MP3\nTRACK 01 AUDIO\nINDEX 01 -1:99:99\n")
            << QStringLiteral("One");
    }

    void aCueSheetWithoutItsImageChangesNothing()
    {
        QFETCH(QString, sheet);
        QFETCH(QString, title);
        PlayerRig rig;
        QTemporaryDir dir;
        QVERIFY(fill(dir, {{"one_second.mp3", "Song.mp3"}}));
        QFile file(dir.filePath(QStringLiteral("Album.cue")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(sheet.toUtf8() + "TRACK 01 AUDIO\nTITLE \"One\"\nINDEX 01 00:00:00\n");
        file.close();
        if (QTest::currentDataTag() == QByteArrayLiteral("no tracks")) {
            // Song.mp3 is named and there: a sheet of one track takes it.
            QFile::remove(file.fileName());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(sheet.toUtf8());
            file.close();
        }
        rig.player.scanFolder(dir.path());
        QCOMPARE(rig.player.fileCount(), 1);
        QCOMPARE(rig.player.cursorTitle(), title);
    }

    // Chinese lyrics show in the script chosen, at once and for the tracks
    // after: the lyric line and the timed text MPRIS sends; the lyrics file
    // keeps them as written, and "as written" shows them so again.
    void chineseLyricsShowInTheChosenScript()
    {
        PlayerRig rig;
        QTemporaryDir dir;
        QVERIFY(fill(dir, {{"one_second.mp3", "song.mp3"}}));
        const QByteArray written = "[00:00.10]\xe8\xbd\xaf\xe4\xbb\xb6 and words\n"; // 软件
        QFile lyrics(dir.filePath(QStringLiteral("song.lrc")));
        QVERIFY(lyrics.open(QIODevice::WriteOnly) && lyrics.write(written) == written.size());
        lyrics.close();
        QVERIFY(savedAWhileAgo(lyrics.fileName()));
        QSignalSpy lines(&rig.player, &Player::lyricLineChanged);
        rig.player.scanFolder(dir.path());
        rig.player.play();
        rig.listen(200);
        QCOMPARE(rig.player.lyricLine(), QStringLiteral("软件 and words"));
        rig.player.lyrics().setScript(ChineseScript::Taiwan);
        QCOMPARE(rig.player.lyricLine(), QStringLiteral("軟體 and words")); // at once
        QCOMPARE(lines.last().at(0).toString(), QStringLiteral("軟體 and words"));
        QVERIFY(rig.player.lyrics().timedText().contains(QStringLiteral("軟體 and words")));
        rig.player.lyrics().showSooner(100); // the timing fixed is kept as written
        rig.player.stop();
        QVERIFY(lyrics.open(QIODevice::ReadOnly));
        QCOMPARE(lyrics.readAll(), "[offset:100]\n" + written);
        lyrics.close();
        rig.player.play(); // the next track shows converted too
        rig.listen(200);
        QCOMPARE(rig.player.lyricLine(), QStringLiteral("軟體 and words"));
        rig.player.lyrics().setScript(ChineseScript::AsWritten);
        QCOMPARE(rig.player.lyricLine(), QStringLiteral("软件 and words"));
        QCOMPARE(rig.errors.size() + rig.notices.size(), 0);
    }

    // Timed text beside the track comes before its LRC file; the timing
    // fixed for it is kept in the cache (the file has no timing header to
    // take it) and holds at the next play; a document broken in the middle
    // shows its lines before the fault and says where it broke.
    void timedTextBesideTheTrack()
    {
        PlayerRig rig;
        QTemporaryDir dir;
        QVERIFY(fill(dir, {{"one_second.mp3", "song.mp3"}}));
        const QByteArray ttml = "<tt><body><p begin=\"0.1\"><span begin=\"0.1\">timed</span> "
                                "<span begin=\"0.3\">text</span></p><p begin=\"0.6\">second</p>"
                                "</body></tt>";
        QFile file(dir.filePath(QStringLiteral("song.ttml")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(ttml) == ttml.size());
        file.close();
        QFile lrc(dir.filePath(QStringLiteral("song.lrc")));
        QVERIFY(lrc.open(QIODevice::WriteOnly) && lrc.write("[00:00.10]from lrc\n") > 0);
        lrc.close();
        QVERIFY(savedAWhileAgo(file.fileName()) && savedAWhileAgo(lrc.fileName()));
        rig.player.scanFolder(dir.path());
        rig.player.play();
        QCOMPARE(rig.player.lyricAt(200), std::optional<QString>(QStringLiteral("timed text")));
        QCOMPARE(rig.player.lyricMomentAt(350).row->line->starts.size(), size_t(2));
        // Saved as LRC for other players, word times kept; a file there is
        // replaced only when the user says so.
        QVERIFY(rig.player.lyrics().canSaveAsLrc());
        QString error;
        QVERIFY(!rig.player.lyrics().saveAsLrc(false, &error));
        QVERIFY(error.contains(QStringLiteral("song.lrc")));
        QVERIFY2(rig.player.lyrics().saveAsLrc(true, &error), qPrintable(error));
        QVERIFY(lrc.open(QIODevice::ReadOnly));
        QCOMPARE(lrc.readAll(), "[00:00.10]<00:00.10>timed <00:00.30>text\n[00:00.60]second\n");
        lrc.close();
        rig.player.lyrics().showSooner(100);
        QCOMPARE(rig.player.lyricAt(550), std::optional<QString>(QStringLiteral("second")));
        rig.player.stop();
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), ttml); // never written into
        file.close();
        rig.player.play();
        QCOMPARE(rig.player.lyricAt(550), std::optional<QString>(QStringLiteral("second")));
        QCOMPARE(rig.player.lyricAt(450), std::optional<QString>(QStringLiteral("timed text")));
        rig.player.stop();
        QCOMPARE(rig.errors.size() + rig.notices.size(), 0);

        QVERIFY(file.open(QIODevice::WriteOnly) &&
                file.write("<tt><body><p begin=\"0.1\">kept</p><p begin=\"0.5\">lost</span>") > 0);
        file.close();
        QVERIFY(savedAWhileAgo(file.fileName()));
        rig.player.play();
        QCOMPARE(rig.player.lyricAt(300), std::optional<QString>(QStringLiteral("kept")));
        QStringList told;
        for (const QSignalSpy* spy : {&rig.errors, &rig.notices}) {
            for (const QList<QVariant>& each : *spy)
                told << each.at(0).toString();
        }
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].contains(QStringLiteral("song.ttml")) && told[0].contains(u'1'),
                 qPrintable(told[0]));
    }

    // Romanized lines, when asked for, come under their lines (and under
    // a translation) once they are made off the window's thread; the
    // window's line and the lyrics other programs get stay the original.
    void romanizedLinesComeUnderTheirs()
    {
        PlayerRig rig;
        QTemporaryDir dir;
        QVERIFY(fill(dir, {{"one_second.mp3", "song.mp3"}}));
        const QByteArray written = "[00:00.10]사랑해요\n[00:00.10]I love you\n[00:00.50]Oh baby\n";
        QFile lyrics(dir.filePath(QStringLiteral("song.lrc")));
        QVERIFY(lyrics.open(QIODevice::WriteOnly) && lyrics.write(written) == written.size());
        lyrics.close();
        rig.player.scanFolder(dir.path());
        rig.player.play();
        QSignalSpy changed(&rig.player.lyrics(), &TrackLyrics::changed);
        rig.player.lyrics().setRomanized(true);
        QTRY_COMPARE(rig.player.lyrics().timeline().rows().size(), size_t(4));
        const std::vector<LyricRow>& rows = rig.player.lyrics().timeline().rows();
        QCOMPARE(rows[1].line->role, LineRole::Translation);
        QCOMPARE(rows[2].words(), QStringLiteral("saranghaeyo"));
        QCOMPARE(rows[2].line->role, LineRole::Romanization);
        QCOMPARE(rows[2].time, qint64(100));
        QCOMPARE(rows[3].words(), QStringLiteral("Oh baby")); // Latin: no reading
        QCOMPARE(rig.player.lyricAt(200), std::optional<QString>(QStringLiteral("사랑해요")));
        QVERIFY(!rig.player.lyrics().timedText().contains(QStringLiteral("saranghaeyo")));
        QVERIFY(changed.size() >= 2); // asked, then made
        rig.player.lyrics().setRomanized(false);
        QCOMPARE(rig.player.lyrics().timeline().rows().size(), size_t(3));
        QCOMPARE(rig.errors.size() + rig.notices.size(), 0);
    }

    // In track gain, each track of an album without a gap keeps its own
    // gain, changed at the very sample where the next track starts.
    void eachTrackKeepsItsGainAcrossTheJoint()
    {
        PlayerRig rig;
        rig.output->setBufferMs(500);
        std::vector<qint16> heard;
        rig.output->setTap([&heard](const qint16* samples, qint64 frames) {
            heard.insert(heard.end(), samples, samples + frames * 2);
        });
        QTemporaryDir dir;
        QVERIFY(fill(dir, {{"gain.flac", "1 halved.flac"}}));
        // The same tone, its track gain 0 dB: the comment keeps its length.
        QFile fixture(testData("gain.flac"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        QByteArray even = fixture.readAll();
        const QByteArray halved = "REPLAYGAIN_TRACK_GAIN=-6.02 dB";
        QVERIFY(even.contains(halved));
        even.replace(halved, "REPLAYGAIN_TRACK_GAIN=+0.00 dB");
        QFile second(dir.filePath(QStringLiteral("2 as made.flac")));
        QVERIFY(second.open(QIODevice::WriteOnly) && second.write(even) == even.size());
        second.close();
        rig.player.setReplayGain(ReplayGainMode::Track);
        rig.player.scanFolder(dir.path());
        rig.player.play();
        const quint64 session = rig.output->session();
        rig.listen(1500);
        runLoop(5);
        QCOMPARE(rig.playing(), QStringLiteral("2 as made"));
        QCOMPARE(rig.output->session(), session);
        QVERIFY(heard.size() >= 2 * 44100 * 2);

        // The tone peaks at a quarter of full scale as made.
        const auto peak = [&heard](qsizetype from, qsizetype to) {
            int largest = 0;
            for (qsizetype frame = from; frame < to; ++frame)
                largest = qMax(largest, qAbs(int(heard[size_t(frame) * 2])));
            return largest;
        };
        constexpr qsizetype kJoint = 44100;
        constexpr qsizetype kWave = 441; // 10 ms: whole periods of the tone
        QVERIFY2(qAbs(peak(0, kJoint) - 4096) < 100, qPrintable(QString::number(peak(0, kJoint))));
        QVERIFY(qAbs(peak(kJoint - kWave, kJoint) - 4096) < 100);
        QVERIFY(qAbs(peak(kJoint, kJoint + kWave) - 8192) < 200);
        QVERIFY2(qAbs(peak(kJoint, 2 * kJoint) - 8192) < 200,
                 qPrintable(QString::number(peak(kJoint, 2 * kJoint))));
    }

    // Commands in the moment between the joint's decoding and its hearing
    // act on the track heard: a seek goes back into it (and the next one
    // follows again at its end), pause holds it, stop stops it.
    void commandsNearTheJoint()
    {
        PlayerRig rig;
        rig.output->setBufferMs(500);
        QTemporaryDir dir;
        QVERIFY(fill(dir, {{"cbr.mp3", "1 first.mp3"}, {"vbr_tag.mp3", "2 second.mp3"}}));
        rig.player.scanFolder(dir.path());
        rig.player.play();
        rig.listen(2700);
        runLoop(5);
        rig.player.seekTo(1000);
        QCOMPARE(rig.playing(), QStringLiteral("1 first"));
        QCOMPARE(rig.player.position(), qint64(1000));
        rig.listen(1700);
        runLoop(5);
        rig.player.pause();
        rig.output->advance(400); // paused: nothing is heard
        runLoop(20);
        QCOMPARE(rig.player.currentTitle(), QStringLiteral("1 first"));
        QCOMPARE(rig.player.position(), qint64(2700));
        rig.player.pause(); // resume
        rig.output->advance(350);
        QTRY_COMPARE_WITH_TIMEOUT(rig.playing(), QStringLiteral("2 second"), 1000);
        QCOMPARE(rig.player.position(), qint64(50));
        rig.player.previous();
        QCOMPARE(rig.playing(), QStringLiteral("1 first"));
        rig.listen(2800);
        runLoop(5);
        rig.player.stop();
        QCOMPARE(rig.player.state(), PlayState::Stopped);
        QCOMPARE(rig.player.currentTitle(), QStringLiteral("1 first"));
        QCOMPARE(rig.errors.size() + rig.notices.size(), 0);
    }

    // The next file that cannot be played is found while the one before
    // still plays, and skipped with a notice when it is passed; the one
    // after it follows without a gap. A track of another rate starts a
    // stream of its own.
    void theNextTrackIsFoundBeforeTheEnd()
    {
        PlayerRig rig;
        rig.output->setBufferMs(500);
        QTemporaryDir dir;
        QVERIFY(fill(dir, {{"cbr.mp3", "1 first.mp3"},
                           {"random.mp3", "2 noise.mp3"},
                           {"vbr_tag.mp3", "3 third.mp3"},
                           {"one_second.mp3", "4 mono.mp3"}}));
        rig.player.scanFolder(dir.path());
        rig.player.play();
        rig.listen(100);
        QVERIFY(rig.player.device()->queuedFile().endsWith(QStringLiteral("/3 third.mp3")));
        QCOMPARE(rig.playing(), QStringLiteral("1 first"));
        const quint64 session = rig.output->session();
        rig.playToEnd();
        QTRY_COMPARE_WITH_TIMEOUT(rig.playing(), QStringLiteral("3 third"), 1000);
        QCOMPARE(rig.output->session(), session);
        QCOMPARE(rig.notices.size(), 1);
        QVERIFY(rig.notices[0].at(0).toString().contains(QStringLiteral("2 noise.mp3")));
        rig.playToEnd();
        QCOMPARE(rig.playing(), QStringLiteral("4 mono"));
        QVERIFY(rig.output->session() != session); // 22,050 Hz mono: a stream of its own
        QCOMPARE(rig.notices.size(), 1);
    }

    // The output goes away mid-track and comes back: the player keeps its
    // place meanwhile and goes on from there, with nothing to tell.
    void aLostOutputComesBackWhereItWas()
    {
        PlayerRig rig;
        rig.player.scanFolder(rig.album);
        rig.player.play();
        rig.listen(700);
        rig.output->lose();
        QTRY_VERIFY(rig.player.device()->isOutputLost());
        rig.listen(300); // nothing is heard meanwhile
        QCOMPARE(rig.player.position(), qint64(700));
        QCOMPARE(rig.player.state(), PlayState::Playing);
        runLoop(5); // no end of track comes
        QCOMPARE(rig.playing(), QStringLiteral("01 Morning"));
        QTRY_VERIFY_WITH_TIMEOUT(!rig.player.device()->isOutputLost(), 2000);
        rig.listen(200);
        QCOMPARE(rig.player.position(), qint64(900));
        QCOMPARE(rig.errors.size() + rig.notices.size(), 0);
    }

    // A folder of everything that is not a track but is named like one:
    // each is skipped with a notice or left out of the list, nothing hangs,
    // loops or crashes, and the real tracks among them play.
    void aHostileFolder()
    {
        PlayerRig rig;
        QTemporaryDir dir;
        const auto at = [&](const char* name) { return dir.filePath(QString::fromUtf8(name)); };
        const auto write = [&](const char* name, const QByteArray& bytes) {
            QFile file(at(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
        write("a empty.mp3", {});
        QVERIFY(QFile::copy(testData("random.mp3"), at("b random.mp3")));
        QVERIFY(QFile::copy(testData("wav_renamed.mp3"), at("c wav.mp3")));
        write("d flac.mp3", "fLaC\0\0\0\x22" + QByteArray(4096, '\x11'));
        write("e ogg.mp3", "OggS\0\x02" + QByteArray(4096, '\x22'));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("f folder.mp3")));
        QCOMPARE(::mkfifo(QFile::encodeName(at("g fifo.mp3")).constData(), 0600), 0);
        QVERIFY(QFile::copy(testData("one_second.mp3"), at("h song.mp3")));
        QCOMPARE(::mkfifo(QFile::encodeName(at("h song.lrc")).constData(), 0600), 0);
        QVERIFY(QFile::link(at("nowhere"), at("i dangling.mp3")));
        QVERIFY(QFile::link(at("j loop.mp3"), at("j loop.mp3")));
        {
            QFile sparse(at("k sparse.mp3"));
            QVERIFY(sparse.open(QIODevice::WriteOnly));
            QVERIFY(sparse.resize(qint64(2) * 1024 * 1024 * 1024));
        }
        const QByteArray invalid = QFile::encodeName(dir.path()) + "/l \xff\xfe.mp3";
        QFile::copy(testData("one_second.mp3"), dir.filePath(QStringLiteral("tmp")));
        QCOMPARE(::rename(QFile::encodeName(dir.filePath(QStringLiteral("tmp"))).constData(),
                          invalid.constData()),
                 0);
        const QString longName = QStringLiteral("m") + QString(250, QLatin1Char('x')) +
                                 QStringLiteral(".mp3"); // 255 bytes
        QVERIFY(QFile::copy(testData("one_second.mp3"), dir.filePath(longName)));
        QVERIFY(QFile::copy(testData("one_second.mp3"), at("n gone.mp3")));
        QFile flac(testData("one_second.flac"));
        QVERIFY(flac.open(QIODevice::ReadOnly));
        const QByteArray flacBytes = flac.readAll();
        write("o cut.flac", flacBytes.left(flacBytes.size() / 2));
        write("p header only.opus", flacBytes.left(42));
        {
            // A stream header that states no length, before 2 GB of nothing.
            QByteArray header = flacBytes.left(42);
            header[4] = char(quint8(header[4]) | 0x80); // the last header block
            for (int i = 21; i < 26; ++i)
                header[i] = char(i == 21 ? quint8(header[i]) & 0xf0 : 0);
            write("q sparse.flac", header);
            QFile sparse(at("q sparse.flac"));
            QVERIFY(sparse.open(QIODevice::ReadWrite));
            QVERIFY(sparse.resize(qint64(2) * 1024 * 1024 * 1024));
        }
        QVERIFY(QFile::copy(testData("one_second.ogg"), at("r vorbis.OGG")));
        // The album formats' lies: an M4A without its moov box, Monkey's
        // Audio that is a header only, WavPack without its header block, a
        // WAV whose chunk runs past the end.
        write("s no moov.m4a", QByteArray("\0\0\0\x14"
                                          "ftypM4A \0\0\0\0M4A ",
                                          20) +
                                   QByteArray("\0\0\x10\0mdat", 8) + QByteArray(4088, '\x33'));
        write("t header only.ape", QByteArray("MAC \x96\x0f\0\0", 8) + QByteArray(44, '\0'));
        write("u headless.wv", "wvpk" + QByteArray(4096, '\x44'));
        write("v lying.wav", QByteArray("RIFF\xff\xff\xff\x7f"
                                        "WAVEfmt \xff\xff\xff\x7f",
                                        20) +
                                 QByteArray(64, '\x01'));
        // Cue sheets that loop, lead out of the folder, run 100 KB a line or
        // state times before the start and far past the end: what plays of
        // the image they name plays, the rest is passed over.
        QVERIFY(QFile::copy(testData("one_second.mp3"), at("x image.mp3")));
        write("x image.cue", "FILE \"x image.cue\" WAVE\nFILE \"../x image.mp3\" MP3\n"
                             "REM " +
                                 QByteArray(100000, 'r') +
                                 "\nFILE \"x image.mp3\" MP3\n"
                                 "TRACK 01 AUDIO\nTITLE \"x one\nINDEX 01 00:00:00\n"
                                 "TRACK 02 AUDIO\nTITLE \"x two\"\nINDEX 01 -5:00:00\n"
                                 "TRACK 03 AUDIO\nTITLE \"x past\"\nINDEX 01 99999999:59:74\n");
        QVERIFY(QFile::copy(testData("one_second.mp3"), at("z good.mp3")));

        QElapsedTimer clock;
        clock.start();
        rig.player.scanFolder(dir.path());
        QFile::remove(at("n gone.mp3")); // gone between the scan and the play
        rig.player.play();               // the first row, asked for: its reason in the error box
        QCOMPARE(rig.errors.size(), 1);
        QStringList played;
        rig.player.next();
        for (int track = 0; track < 20 && rig.player.isPlaying(); ++track) {
            played << rig.player.currentTitle().left(8);
            rig.playToEnd();
        }
        QCOMPARE(rig.player.state(), PlayState::Stopped);
        QStringList told;
        for (const QList<QVariant>& notice : rig.notices)
            told << notice.at(0).toString().section(QLatin1Char('/'), -1).left(40);
        qInfo("played: %s; skipped: %s", qPrintable(played.join(u'|')),
              qPrintable(told.join(u'|')));
        // A WAV file named .mp3 plays as the WAV file it is.
        QVERIFY2(!played.isEmpty() && played.first() == QStringLiteral("c wav"),
                 qPrintable(played.join(u'|')));
        QVERIFY2(played.contains(QStringLiteral("h song")), qPrintable(played.join(u'|')));
        QVERIFY2(played.contains(QStringLiteral("mxxxxxxx")), qPrintable(played.join(u'|')));
        QVERIFY2(played.contains(QStringLiteral("l ÿþ")), qPrintable(played.join(u'|')));
        QVERIFY2(played.contains(QStringLiteral("r vorbis")), qPrintable(played.join(u'|')));
        // A time before the start is held at the one before: the second
        // track takes the whole image, the first none of it.
        QVERIFY2(played.contains(QStringLiteral("x two")), qPrintable(played.join(u'|')));
        QVERIFY2(!played.contains(QStringLiteral("x past")), qPrintable(played.join(u'|')));
        for (const char* reason :
             {"Not an M4A audio stream: \"", "s no moov.m4a\": ", "Not a Monkey's Audio stream: \"",
              "t header only.ape\": ", "Not a WavPack audio stream: \"", "u headless.wv\"",
              "Not a WAV audio stream: \"", "v lying.wav\"", "past the end of \""}) {
            bool found = false;
            for (const QList<QVariant>& notice : rig.notices)
                found = found || notice.at(0).toString().contains(QString::fromUtf8(reason));
            QVERIFY2(found, reason);
        }
        QCOMPARE(played.last(), QStringLiteral("z good"));
        QVERIFY(rig.notices.size() >= 5); // the rest, each skipped with its reason
        QCOMPARE(rig.errors.size(), 1);
        QVERIFY2(clock.elapsed() < 20000, qPrintable(QString::number(clock.elapsed())));
        ::unlink(invalid.constData()); // a name Qt cannot remove for us
    }

    // A lyrics file over 16 MB is not read; the track plays, with one notice.
    void aHugeLyricsFileIsNotRead()
    {
        PlayerRig rig;
        QFile huge(rig.track("01 Morning.lrc"));
        QVERIFY(huge.resize(17 * 1024 * 1024)); // sparse: no time spent writing
        rig.player.scanFolder(rig.album);
        rig.player.play();
        QCOMPARE(rig.playing(), QStringLiteral("01 Morning"));
        QCOMPARE(rig.notices.size(), 1);
        QVERIFY(!rig.player.hasLyrics());
    }

    // A press on the seek bar holds the reports; whatever ends the hold,
    // playing on reports again.
    void aHeldPositionComesBackWithPlay_data()
    {
        QTest::addColumn<bool>("released");
        QTest::newRow("released while paused") << true;
        QTest::newRow("still pressed at resume") << false;
    }
    void aHeldPositionComesBackWithPlay()
    {
        QFETCH(bool, released);
        PlayerRig rig;
        QSignalSpy positions(&rig.player, &Player::positionChanged);
        rig.player.scanFolder(rig.album);
        rig.player.play();
        rig.listen(500);
        rig.player.pause();
        rig.player.holdPosition();
        QVERIFY(!rig.player.isTicking());
        if (released)
            rig.player.releasePosition();
        rig.player.pause(); // resume
        QVERIFY(rig.player.isTicking());
        rig.listen(300);
        QCOMPARE(positions.last().at(0).toLongLong(), qint64(800));
    }

    // Every transport command given during the pause before the folder
    // starts again cancels that start; each then does what it does.
    void commandsDuringTheRepeatWait_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("playing"); // right after the command
        QTest::addColumn<qint64>("position"); // of what plays
        QTest::newRow("next plays the first track at once") << "next"
                                                            << "01 Morning" << qint64(0);
        QTest::newRow("previous steps back from the last") << "previous"
                                                           << "02 Noon" << qint64(0);
        QTest::newRow("play plays the first track") << "play"
                                                    << "01 Morning" << qint64(0);
        QTest::newRow("seek goes on in the last track") << "seek"
                                                        << "03 Night" << qint64(400);
        QTest::newRow("pause keeps it from starting") << "pause"
                                                      << "" << qint64(0);
        QTest::newRow("stop") << "stop"
                              << "" << qint64(0);
    }
    void commandsDuringTheRepeatWait()
    {
        QFETCH(QString, command);
        QFETCH(QString, playing);
        QFETCH(qint64, position);
        PlayerRig rig;
        rig.player.scanFolder(rig.album);
        rig.player.setRepeat(true);
        selectTitled(rig.player, QStringLiteral("03 Night"));
        rig.player.play();
        rig.playToEnd();
        QVERIFY(rig.player.isRepeatWaitPending());
        QCOMPARE(rig.player.cursorRow(), 1);
        const std::map<QString, std::function<void()>> commands{
            {QStringLiteral("next"), [&] { rig.player.next(); }},
            {QStringLiteral("previous"), [&] { rig.player.previous(); }},
            {QStringLiteral("play"), [&] { rig.player.play(); }},
            {QStringLiteral("seek"), [&] { rig.player.seekTo(400); }},
            {QStringLiteral("pause"), [&] { rig.player.pause(); }},
            {QStringLiteral("stop"), [&] { rig.player.stop(); }},
        };
        commands.at(command)();
        QVERIFY(!rig.player.isRepeatWaitPending());
        QCOMPARE(rig.playing(), playing);
        QCOMPARE(rig.player.position(), position);
        runLoop(2300); // the cancelled start never comes
        runLoop(5);
        QCOMPARE(rig.playing(), playing);
        QCOMPARE(rig.errors.size() + rig.notices.size(), 0);
    }

    void theRepeatWaitStartsTheFolderAgain()
    {
        PlayerRig rig;
        rig.player.scanFolder(rig.album);
        selectTitled(rig.player, QStringLiteral("03 Night"));
        rig.player.play();
        rig.playToEnd(); // repeat off: the end
        QCOMPARE(rig.player.state(), PlayState::Stopped);
        rig.player.setRepeat(true);
        rig.player.play();
        rig.playToEnd();
        QCOMPARE(rig.playing(), QStringLiteral("03 Night")); // still, during the wait
        QTRY_COMPARE_WITH_TIMEOUT(rig.playing(), QStringLiteral("01 Morning"), 3000);
        QCOMPARE(rig.player.position(), qint64(0));
    }
};

QTEST_GUILESS_MAIN(TestPlayer)
#include "tst_player.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestData.h"
#include "decoders/AudioFile.h"
#include "lyrics/LyricsIntoFile.h"
#include "lyrics/TagLyrics.h"
#include "tags/FileTags.h"

#include <taglib/attachedpictureframe.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/stat.h>

namespace
{
// The line is cut at each space and nothing understands quotes, so no argument may hold a space, a
// file path included. "flac -s -f a.wav -o b.flac" starts flac with five arguments. An empty line
// would leave takeFirst() without a program to take.
bool run(const QString& line)
{
    QStringList arguments = line.split(u' ', Qt::SkipEmptyParts);
    const QString program = arguments.takeFirst();
    QProcess process;
    process.start(program, arguments);
    // The wait comes first because the exit code means something only once the process has ended.
    // A program that can't be started, or one still running after 60 seconds, fails the wait and
    // so counts as a failed run.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        qWarning("%s: %s", qPrintable(line), process.readAllStandardError().constData());
        return false;
    }
    return true;
}

// Every sample the file decodes to, as its decoder gives them.
QByteArray decoded(const QString& path)
{
    QString error;
    const std::unique_ptr<AudioDecoder> decoder = openAudioFile(path, &error);
    if (!decoder) {
        qWarning("%s", qPrintable(error));
        // A file that can't be opened gives no samples. Two such failures would compare as equal,
        // so a caller has to check that the first result isn't empty before comparing.
        return {};
    }
    QByteArray samples;
    // Room for one full read: 4096 frames of 16-bit stereo take 4 bytes each, which makes 16384
    // bytes. The loop adds only the frames really read, so a short last read brings no stale bytes
    // along.
    std::vector<char> chunk(size_t(4096 * decoder->format().bytesPerFrame()));
    while (const qint64 frames = decoder->readFrames(chunk.data(), 4096))
        samples.append(chunk.data(), qsizetype(frames * decoder->format().bytesPerFrame()));
    return samples;
}

// The timed lines of the file's own tag as one string that a test can compare: each row is its
// time in milliseconds, a space and its words, with "|" between rows. A row at 500 ms and one at
// 1200 ms give "500 written in|1200 the tag". No rows give an empty string.
QString lyricsIn(const QString& path)
{
    QStringList lines;
    for (const LyricRow& row : lyricsInTag(readFileTags(path)).rows)
        lines << QStringLiteral("%1 %2").arg(row.time).arg(row.words());
    return lines.join(u'|');
}

// The eight signature bytes of a PNG and 200 bytes of filler, 208 in all. It isn't an image that
// can be drawn; the tests only ask whether a picture is there.
QByteArray picture()
{
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(200, 'p');
}

// A front cover in the file's own tag.
bool addPicture(const QString& path)
{
    if (path.endsWith(QStringLiteral(".flac"))) {
        TagLib::FLAC::File file(QFile::encodeName(path).constData());
        auto* cover = new TagLib::FLAC::Picture;
        cover->setType(TagLib::FLAC::Picture::FrontCover);
        cover->setMimeType("image/png");
        cover->setData(TagLib::ByteVector(picture().constData(), uint(picture().size())));
        // The file takes ownership of the picture here, so it must not be deleted by hand.
        file.addPicture(cover);
        return file.save();
    }
    if (path.endsWith(QStringLiteral(".mp3"))) {
        TagLib::MPEG::File file(QFile::encodeName(path).constData());
        // Read before saving and handed back to save() below, as TagLib would otherwise write
        // ID3v2.4 and the 2.3 row would no longer test a 2.3 file.
        const int version = file.ID3v2Tag()->header()->majorVersion();
        auto* cover = new TagLib::ID3v2::AttachedPictureFrame;
        cover->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
        cover->setMimeType("image/png");
        cover->setPicture(TagLib::ByteVector(picture().constData(), uint(picture().size())));
        file.ID3v2Tag()->addFrame(cover);
        return file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone,
                         version == 3 ? TagLib::ID3v2::v3 : TagLib::ID3v2::v4);
    }
    // Other formats get no picture and still count as done, so the caller's picture check there
    // only compares the state before with the state after.
    return true;
}

// The stamp is taken at this call, so the file must already have its final content and rights.
// Whoever changes it afterwards has to set asRead again, or the save is refused as changed.
LyricsIntoFile lyricsFor(const QString& path, const QString& keep)
{
    LyricsIntoFile save;
    save.path = path;
    save.asRead = fileStamp(path);
    // The same lyrics twice: text is the timed source with its word times, lines the plain rows in
    // milliseconds, so [00:01.20] stands beside 1200. Two rows share 500 ms on purpose, to show
    // that a line and its translation both survive.
    save.text = QStringLiteral("[00:00.50]<00:00.50>written <00:00.90>in\n[00:00.50]寫入\n"
                               "[00:01.20]the tag\n");
    save.lines = {{500, QStringLiteral("written in")},
                  {500, QStringLiteral("寫入")},
                  {1200, QStringLiteral("the tag")}};
    save.keepFolder = keep;
    return save;
}
} // namespace

// Lyrics saved into the track's own tag: each format's sound sample for
// sample as it was, its other tags and pictures and its rights kept, the
// old file kept until the next start; refused in words where it may not
// be written; whole, old or new, whenever the program is killed.
class TestLyricsIntoFile : public QObject
{
    Q_OBJECT
private slots:
    void eachFormatKeepsItsSound_data()
    {
        QTest::addColumn<QString>("encoder"); // IN: a WAV sweep, OUT: the file
        QTest::addColumn<QString>("name");
        // The spaces at both ends keep the option apart from its neighbours when the command is
        // put together, since run() splits only at spaces.
        const QString title = QStringLiteral(" -metadata title=Before ");
        QTest::newRow("mp3, ID3v2.3")
            << QStringLiteral("ffmpeg -v error -y -i IN -c:a libmp3lame") + title +
                   QStringLiteral("-id3v2_version 3 OUT")
            << "t.mp3";
        QTest::newRow("mp3, ID3v2.4")
            << QStringLiteral("ffmpeg -v error -y -i IN -c:a libmp3lame") + title +
                   QStringLiteral("-id3v2_version 4 OUT")
            << "t.mp3";
        QTest::newRow("flac") << QStringLiteral("flac -s -f -T TITLE=Before IN -o OUT") << "t.flac";
        QTest::newRow("ogg vorbis") << QStringLiteral("ffmpeg -v error -y -i IN -c:a libvorbis") +
                                           title + QStringLiteral("OUT")
                                    << "t.ogg";
        QTest::newRow("opus") << QStringLiteral("ffmpeg -v error -y -i IN -c:a libopus") + title +
                                     QStringLiteral("OUT")
                              << "t.opus";
        QTest::newRow("m4a") << QStringLiteral("ffmpeg -v error -y -i IN -c:a aac") + title +
                                    QStringLiteral("OUT")
                             << "t.m4a";
        QTest::newRow("wavpack") << QStringLiteral("wavpack -q -w Title=Before IN -o OUT")
                                 << "t.wv";
    }
    void eachFormatKeepsItsSound()
    {
        QFETCH(QString, encoder);
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("source.wav"));
        // Two seconds of 16-bit stereo, sweeping from 300 to 3000 Hz. The sound changes all the
        // time, so lost or shifted samples show up in the comparison.
        QVERIFY(run(QStringLiteral("sox -n -r 44100 -c 2 -b 16 %1 synth 2 sine 300-3000 gain -3")
                        .arg(source)));
        const QString path = dir.filePath(name);
        QVERIFY(run(
            encoder.replace(QStringLiteral("IN"), source).replace(QStringLiteral("OUT"), path)));
        QVERIFY(addPicture(path));
        // Group may read and others may not, which a file newly made with common default rights
        // would not match. This has to come before lyricsFor() takes its stamp.
        QVERIFY(
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        const QByteArray before = decoded(path);
        // Without this, a decoder that fails both before and after the save would pass as
        // unchanged sound.
        QVERIFY(!before.isEmpty());
        const FileTags tagsBefore = readFileTags(path);
        QFile raw(path);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        // In an MP3 these are "ID3" and the major version byte, 3 or 4, which is what the check
        // after the save compares.
        const QByteArray head = raw.read(4);
        raw.close();

        const LyricsIntoFile save = lyricsFor(path, dir.filePath(QStringLiteral("kept")));
        QCOMPARE(save.refusal(), QString());
        QString error;
        QString kept;
        QVERIFY2(save.save(&error, &kept), qPrintable(error));

        QCOMPARE(decoded(path), before); // every sample as it was
        QCOMPARE(lyricsIn(path), QStringLiteral("500 written in|500 寫入|1200 the tag"));
        const FileTags tagsAfter = readFileTags(path);
        QCOMPARE(tagsAfter.title, QStringLiteral("Before"));
        QCOMPARE(tagsAfter.hasPicture, tagsBefore.hasPicture);
        // Qt reports the rights of the running user beside those of the owner. The test owns the
        // file, so the User flags appear although only Owner and Group were set.
        QCOMPARE(QFile::permissions(path), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                               QFile::WriteUser | QFile::ReadGroup);
        if (name.endsWith(QStringLiteral(".mp3"))) {
            // The ID3v2 version the file had.
            QVERIFY(raw.open(QIODevice::ReadOnly));
            QCOMPARE(raw.read(4), head);
        }
        // The file as it was, byte for byte, until the next start.
        QCOMPARE(decoded(kept), before);
        QVERIFY(lyricsIn(kept).isEmpty());
        // The two are source.wav and the track. Hidden files are counted so that a leftover
        // working copy would be noticed; the folder "kept" isn't a file and doesn't count.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // no copy left
        // Called here in place of the next start, which is when the replaced file goes.
        dropReplacedFiles(dir.filePath(QStringLiteral("kept")));
        QVERIFY(!QFile::exists(kept));
    }

    // No encoder of Monkey's Audio is in Debian: a stream of its own
    // descriptor and header, with frame bytes behind them, shows that the
    // tag goes after them and every byte of the stream stays.
    void monkeysAudioKeepsEveryByteOfItsStream()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.ape"));
        QByteArray stream("MAC ", 4);
        // Numbers are stored low byte first: 3990 is 0x0F96 and becomes 96 0F. The 32-bit form
        // below writes its low half first for the same reason, so 73728, 0x00012000, becomes 00 20
        // 01 00.
        const auto u16 = [&](quint16 v) { stream.append(char(v & 0xFF)).append(char(v >> 8)); };
        const auto u32 = [&](quint32 v) {
            u16(quint16(v & 0xFFFF));
            u16(quint16(v >> 16));
        };
        // Filler, not real audio, so this test compares bytes and never decodes the stream.
        const QByteArray frames = QByteArray(4096, 'f');
        u16(3990); // version
        u16(0);
        // The sizes must agree with what is written: 4 bytes of "MAC ", two 16-bit and seven
        // 32-bit numbers and 16 bytes of MD5 make 52. The header from the compression level to the
        // sample rate makes 24. A field added or dropped needs its size changed here too.
        u32(52); // descriptor bytes
        u32(24); // header bytes
        u32(4);  // seek table bytes
        u32(0);  // header data bytes
        u32(quint32(frames.size()));
        u32(0);
        u32(0);                              // terminating data bytes
        stream.append(QByteArray(16, '\0')); // MD5
        u16(2000);                           // compression level
        u16(0);                              // format flags
        u32(73728);                          // blocks per frame
        u32(1000);                           // final frame blocks
        u32(1);                              // total frames
        u16(16);                             // bits per sample
        u16(2);                              // channels
        u32(44100);                          // sample rate
        u32(0);                              // the seek table
        stream.append(frames);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(stream) == stream.size());
        file.close();
        const LyricsIntoFile save = lyricsFor(path, dir.filePath(QStringLiteral("kept")));
        QString error;
        QVERIFY2(save.save(&error), qPrintable(error));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray after = file.readAll();
        // The first 4176 bytes, 52 + 24 + 4 + 4096, must be unchanged, so the tag can only have
        // been added behind them.
        QCOMPARE(after.left(stream.size()), stream);
        QVERIFY(after.contains("APETAGEX") && after.contains("Lyrics"));
        QCOMPARE(lyricsIn(path), QStringLiteral("500 written in|500 寫入|1200 the tag"));
    }

    void refusedInWords()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.flac"));
        QVERIFY(QFile::copy(testData("lyrics.flac"), path));
        // QFile::copy carries the rights of the source along, and a read-only sample would be
        // refused before the cases below are reached.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        const QString keep = dir.filePath(QStringLiteral("kept"));
        LyricsIntoFile save = lyricsFor(path, keep);
        QCOMPARE(save.refusal(), QString());

        save.manyTracks = true;
        QVERIFY(save.refusal().contains(QStringLiteral("album image")));
        save.manyTracks = false;

        // Changed since it was read: the other program's change stays.
        QFile file(path);
        // One more byte is enough to make the file differ from the stamp in asRead. refusal()
        // looks at the file anew at each call, so the same object now gives another answer.
        QVERIFY(file.open(QIODevice::Append));
        file.write("x");
        file.close();
        QVERIFY(save.refusal().contains(QStringLiteral("changed")));
        const QByteArray changed = [&] {
            file.open(QIODevice::ReadOnly);
            return file.readAll();
        }();
        file.close();
        QString error;
        // save() must refuse by itself, without the caller having asked refusal() first, and its
        // message names the file.
        QVERIFY(!save.save(&error));
        QVERIFY2(error.contains(QStringLiteral("t.flac")) &&
                     error.contains(QStringLiteral("changed")),
                 qPrintable(error));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), changed);
        file.close();

        // The stamp is renewed so that the next refusal is about the rights and not about the byte
        // added above.
        save.asRead = fileStamp(path);
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
        QVERIFY(save.refusal().contains(QStringLiteral("read-only"))); // for root too
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        save.asRead = fileStamp(path);
        // The file itself is writable again here; only its folder is not.
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        QVERIFY(save.refusal().contains(QStringLiteral("folder is read-only")));
        QVERIFY(!save.save(&error));
        // The folder gets its write right back, as the temporary directory couldn't be emptied at
        // the end without it.
        QVERIFY(QFile::setPermissions(dir.path(),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        // No t.wav exists, yet the answer is about the formats that can be written: the kind of
        // file is judged ahead of its presence.
        LyricsIntoFile wav = lyricsFor(dir.filePath(QStringLiteral("t.wav")), keep);
        QVERIFY(wav.refusal().contains(QStringLiteral("Monkey's Audio")));
        LyricsIntoFile gone = lyricsFor(dir.filePath(QStringLiteral("gone.mp3")), keep);
        QVERIFY(gone.refusal().contains(QStringLiteral("gone")));
        QVERIFY(!QFile::exists(keep)); // nothing kept for what was not written
    }

    // As an ordinary user, whom the rights bind: a file without write
    // rights, and one in a folder the user may not write, say so and stay.
    void readOnlyAsAUser()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.flac"));
        QVERIFY(QFile::copy(testData("lyrics.flac"), path));
        const QString keep = dir.filePath(QStringLiteral("kept"));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser));
        LyricsIntoFile save = lyricsFor(path, keep);
        QString error;
        QVERIFY(!save.save(&error));
        QVERIFY2(error.contains(QStringLiteral("read-only")), qPrintable(error));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        // The rights have changed since lyricsFor(), so the stamp is taken again and the folder is
        // left as the only obstacle.
        save.asRead = fileStamp(path);
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        QVERIFY(!save.save(&error));
        QVERIFY2(error.contains(QStringLiteral("folder")), qPrintable(error));
        QVERIFY(QFile::setPermissions(dir.path(),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // The lyrics the sample came with are still there, so neither refused save touched the
        // tag.
        QCOMPARE(lyricsIn(path), QStringLiteral("200 flac one|700 flac two"));
    }

    // Killed at any moment of a save, the file is whole: the old or the new.
    void killedDuringTheSave()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.flac"));
        const QString source = dir.filePath(QStringLiteral("source.wav"));
        // Twenty seconds rather than two, for a larger file that takes longer to write and gives a
        // kill more chance to land in the middle of a save.
        QVERIFY(run(QStringLiteral("sox -n -r 44100 -c 2 -b 16 %1 synth 20 sine 300-3000 gain -3")
                        .arg(source)));
        QVERIFY(run(QStringLiteral("flac -s -f %1 -o %2").arg(source, path)));
        const QByteArray sound = decoded(path);
        // A fixed seed gives the same row of waits in each run.
        QRandomGenerator random(42);
        QStringList seen;
        for (int kill = 0; kill < 12; ++kill) {
            QProcess helper;
            helper.start(QStringLiteral(ORVEL_INTO_FILE_HELPER),
                         {path, dir.filePath(QStringLiteral("kept"))});
            // The wait below counts from the helper's first output, so the time the program needs
            // to start doesn't use it up.
            QVERIFY(helper.waitForReadyRead(5000));
            // From 5 to 119 ms, as the upper bound is left out.
            QTest::qWait(int(random.bounded(5, 120)));
            ::kill(pid_t(helper.processId()), SIGKILL);
            QVERIFY(helper.waitForFinished(5000));
            QCOMPARE(helper.exitStatus(), QProcess::CrashExit); // killed, never done
            const QString lyrics = lyricsIn(path);
            // The rounds share one file, so each starts from what the last kill left. No lyrics at
            // all is right as long as no save has been completed; a mixture or a cut-off text
            // never is.
            QVERIFY2(lyrics.isEmpty() || lyrics == u"100 even" || lyrics == u"100 odd",
                     qPrintable(lyrics));
            QCOMPARE(decoded(path), sound);
            seen << lyrics;
        }
        // If each kill had come before the first finished save, the checks above would have passed
        // on an untouched file and proved nothing.
        QVERIFY2(seen.contains(QStringLiteral("100 even")) ||
                     seen.contains(QStringLiteral("100 odd")),
                 "some saves were done before a kill");
        // A copy a kill left is cleared by the next save.
        LyricsIntoFile save = lyricsFor(path, dir.filePath(QStringLiteral("kept")));
        QString error;
        QVERIFY2(save.save(&error), qPrintable(error));
        // Hidden files are listed too, so a working copy under a dot name would also fail the
        // comparison. The source sound is taken out, which leaves the track alone.
        QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        left.removeAll(QStringLiteral("source.wav"));
        QCOMPARE(left, QStringList{QStringLiteral("t.flac")});
    }
};

// Runs the tests on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestLyricsIntoFile)
#include "tst_lyricsintofile.moc"

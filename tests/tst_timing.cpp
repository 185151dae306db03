// SPDX-License-Identifier: GPL-3.0-or-later
#include "LyricsServer.h"
#include "TestData.h"
#include "lyrics/BesideTrackFile.h"
#include "lyrics/HttpGet.h"
#include "lyrics/LyricsFiles.h"
#include "lyrics/TimingSheet.h"
#include "lyrics/TrackLyrics.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/unsynchronizedlyricsframe.h>

#include <sys/stat.h>
#include <unistd.h>

// Lyrics timed by the user: the sheet they are timed on, and where they
// are saved (beside the track, or the cache when its folder cannot take
// them), the file they replace kept to be restored byte for byte.
namespace
{
QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QString rowsOf(const TimingSheet& sheet)
{
    QStringList rows;
    for (const TimingRow& row : sheet.rows())
        rows << (row.time ? QString::number(*row.time) : QStringLiteral("-")) + u'|' + row.text;
    return rows.join(u'\n');
}

// A three-second track in folder, with lyrics beside it when lrc is given.
QString track(const QString& folder, const QByteArray& lrc = {}, const char* extension = ".lrc")
{
    QFile::copy(testData("cbr.mp3"), folder + QStringLiteral("/Song.mp3"));
    QFile(folder + QStringLiteral("/Song.mp3"))
        .setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    if (!lrc.isNull())
        write(folder + QStringLiteral("/Song") + QLatin1String(extension), lrc);
    return folder + QStringLiteral("/Song.mp3");
}
} // namespace

class TestTiming : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { setHttpModuleFolders({QStringLiteral(ORVEL_BUILD_DIR)}); }

    void plainTextBecomesRows()
    {
        const TimingSheet sheet = TimingSheet::fromPlainText(
            QStringLiteral("\n\n  first line \r\nsecond\n\n\n\nthird\n\n"));
        QCOMPARE(rowsOf(sheet), QStringLiteral("-|first line\n-|second\n-|\n-|third"));
        QCOMPARE(sheet.cursor(), 0);
        QVERIFY(!sheet.isModified());
        QVERIFY(TimingSheet::fromPlainText(QStringLiteral(" \n\t\n")).isEmpty());
    }

    // Stamps go row after row; back, nudges, edits, inserts, removals and
    // joins change what they say; each is undone and redone.
    void stampingAndEditing()
    {
        TimingSheet sheet = TimingSheet::fromPlainText(QStringLiteral("one\ntwo\nthree\n\nfour"));
        sheet.stamp(1000);
        sheet.stamp(2500);
        QCOMPARE(sheet.cursor(), 2);
        QCOMPARE(sheet.back(), std::optional<qint64>(2500));
        QCOMPARE(sheet.cursor(), 1);
        sheet.stamp(2400); // stamped again
        sheet.stamp(4000);
        sheet.stamp(5000); // the empty row: the line is cleared there
        QCOMPARE(rowsOf(sheet), QStringLiteral("1000|one\n2400|two\n4000|three\n5000|\n-|four"));
        sheet.nudge(0, -100);
        sheet.nudge(0, -2000); // never before the start
        sheet.nudge(4, 100);   // not stamped: nothing to move
        sheet.setTime(2, 3333);
        sheet.setText(1, QStringLiteral("  two,\nrewritten "));
        sheet.insertRow(1, QStringLiteral("inserted"));
        QCOMPARE(sheet.cursor(), 5); // still on "four"
        sheet.removeRow(0);
        sheet.joinWithNext(0);
        QCOMPARE(rowsOf(sheet),
                 QStringLiteral("2400|inserted two, rewritten\n3333|three\n5000|\n-|four"));
        QCOMPARE(sheet.cursor(), 3);
        QVERIFY(sheet.isModified());
        sheet.markSaved();
        QVERIFY(!sheet.isModified());

        const QString joined = rowsOf(sheet);
        sheet.undo();
        sheet.undo();
        QCOMPARE(rowsOf(sheet), QStringLiteral("0|one\n-|inserted\n2400|two, rewritten\n"
                                               "3333|three\n5000|\n-|four"));
        QVERIFY(sheet.isModified());
        sheet.redo();
        sheet.redo();
        QCOMPARE(rowsOf(sheet), joined);
        QVERIFY(!sheet.canRedo());
        while (sheet.canUndo())
            sheet.undo();
        QCOMPARE(rowsOf(sheet), QStringLiteral("-|one\n-|two\n-|three\n-|\n-|four"));
        QCOMPARE(sheet.cursor(), 0);
    }

    // Times that go backwards are told; the file keeps the sheet's order.
    void backwardsRowsAndTheFile()
    {
        TimingSheet sheet = TimingSheet::fromPlainText(QStringLiteral("a\nb\nc\nd"));
        sheet.stamp(5000);
        sheet.stamp(4000);
        sheet.stamp(6000);
        QVERIFY(!sheet.goesBack(0));
        QVERIFY(sheet.goesBack(1));
        QVERIFY(!sheet.goesBack(2));
        QVERIFY(!sheet.goesBack(3)); // not stamped
        QVERIFY(sheet.hasRowsGoingBack());
        const QString file = sheet.lyricsFile(
            {QStringLiteral("周杰倫"), QStringLiteral("晴天"), QStringLiteral("葉惠美"), 269499});
        QCOMPARE(file, QStringLiteral("[ar:周杰倫]\n[ti:晴天]\n[al:葉惠美]\n[length:04:29]\n"
                                      "[00:05.00]a\n[00:04.00]b\n[00:06.00]c\n"));
        // The reader takes it back, in time order, with its header.
        std::vector<LyricRow> rows = parseLyrics(file);
        QCOMPARE(rows.size(), size_t(3));
        QCOMPARE(rows[1].time, qint64(4000));
        QCOMPARE(rows[1].words(), QStringLiteral("b"));
        const TimingHeader header = headerOf(file);
        QCOMPARE(header.artist, QStringLiteral("周杰倫"));
        QCOMPARE(header.title, QStringLiteral("晴天"));
        QCOMPARE(header.album, QStringLiteral("葉惠美"));
        QCOMPARE(header.lengthMs, qint64(269000));
        const std::vector<LyricRow> shown = sheet.timedRows();
        QCOMPARE(shown.size(), size_t(3));
        QCOMPARE(shown[0].words(), QStringLiteral("b")); // as the player shows them
    }

    // A word-timed file retimed: a line stamped anew keeps its word times,
    // moved as the line is, and shows them while it is timed; a line whose
    // words were edited loses them, and a save can say which.
    void wordTimesMoveWithTheirLine()
    {
        const QString file = QStringLiteral("[00:10.00]<00:10.00>Hello <00:10.50>world\n"
                                            "[00:12.00]<00:12.00>second <00:12.40>line\n"
                                            "[00:14.00]plain line\n");
        TimingSheet sheet = TimingSheet::fromRows(parseLyrics(file));
        sheet.stamp(10500); // the first line, 0.5 s later
        sheet.stamp(11500); // the second, 0.5 s sooner
        QCOMPARE(sheet.lyricsFile({}), QStringLiteral("[00:10.50]<00:10.50>Hello <00:11.00>world\n"
                                                      "[00:11.50]<00:11.50>second <00:11.90>line\n"
                                                      "[00:14.00]plain line\n"));
        QVERIFY(sheet.rowsLosingWordTimes().empty());
        const std::vector<LyricRow> shown = sheet.timedRows(); // the karaoke fill while timing
        QCOMPARE(shown[0].line->starts.size(), size_t(2));
        QCOMPARE(shown[0].line->starts[1].after, qint64(500));

        sheet.setText(1, QStringLiteral("second line, edited"));
        QCOMPARE(sheet.rowsLosingWordTimes(), std::vector<int>{2});
        QVERIFY(sheet.lyricsFile({}).contains(QStringLiteral("[00:11.50]second line, edited\n")));
        QVERIFY(sheet.timedRows()[1].line->starts.empty());
        sheet.undo();
        QVERIFY(sheet.rowsLosingWordTimes().empty());
        sheet.joinWithNext(0);
        QCOMPARE(sheet.rowsLosingWordTimes(), std::vector<int>{1});
    }

    // A draft reads back as the sheet was: rows, times, word times, cursor;
    // other text is no draft.
    void draftsReadBack()
    {
        TimingSheet sheet = TimingSheet::fromRows(
            parseLyrics(QStringLiteral("[00:01.00]<00:01.20>a\tb <00:01.50>c\n[00:02.00]d\n")));
        sheet.insertRow(2, QStringLiteral("not yet stamped"));
        sheet.setCursor(1);
        sheet.setText(1, QStringLiteral("d, edited"));
        const std::optional<TimingSheet> back = TimingSheet::fromDraft(sheet.draftText());
        QVERIFY(back);
        QVERIFY(back->rows() == sheet.rows());
        QCOMPARE(back->cursor(), 1);
        for (const char* other : {"", "[00:01.00]lyrics\n", "orvel timing draft 1\ncursor x\n",
                                  "orvel timing draft 1\ncursor 0\n12\tx@y\t0\tw\n"})
            QVERIFY(!TimingSheet::fromDraft(QString::fromUtf8(other)));
    }

    void timeTagsAndTypedTimes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("ms"); // -1: no time
        QTest::newRow("minutes and seconds") << "1:02" << qint64(62000);
        QTest::newRow("hundredths") << "01:02.34" << qint64(62340);
        QTest::newRow("tenths") << "01:02.3" << qint64(62300);
        QTest::newRow("thousandths") << "01:02.345" << qint64(62345);
        QTest::newRow("in brackets") << "[00:10.00]" << qint64(10000);
        QTest::newRow("blanks around") << "  00:10  " << qint64(10000);
        QTest::newRow("words") << "soon" << qint64(-1);
        QTest::newRow("seconds past 59") << "00:61" << qint64(-1);
        QTest::newRow("a bracket inside") << "00:[10" << qint64(-1);
        QTest::newRow("empty") << "" << qint64(-1);
    }
    void timeTagsAndTypedTimes()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, ms);
        QCOMPARE(typedTime(typed), ms < 0 ? std::nullopt : std::optional<qint64>(ms));
        QCOMPARE(lyricsTimeTag(62345), QStringLiteral("[01:02.35]")); // to the nearest
        QCOMPARE(lyricsTimeTag(59995), QStringLiteral("[01:00.00]"));
        QCOMPARE(lyricsTimeTag(6000000), QStringLiteral("[100:00.00]"));
    }

    // What the editor starts from: a text file without times, a tag's plain
    // lyrics, the server's plain lyrics.
    void plainLyricsAtHand()
    {
        QTemporaryDir dir;
        TrackLyrics lyrics;
        lyrics.setCache(LyricsCache(dir.filePath(QStringLiteral("cache"))));
        QString error;
        const QString a = dir.filePath(QStringLiteral("a"));
        QDir().mkpath(a);
        lyrics.load(track(a, "plain one\nplain two\n", ".txt"), 3000, &error);
        QVERIFY(lyrics.writtenTimeline().isEmpty());
        QVERIFY(lyrics.hasPlainLyricsOnly()); // the line says they have no times, and T
        QVERIFY2(lyrics.timeline().wordsAt(0)->contains(QLatin1String("T ")),
                 qPrintable(*lyrics.timeline().wordsAt(0)));
        QCOMPARE(lyrics.plainTextAtHand(), QStringLiteral("plain one\nplain two\n"));

        const QString b = dir.filePath(QStringLiteral("b"));
        QDir().mkpath(b);
        const QString tagged = track(b);
        {
            const QByteArray name = QFile::encodeName(tagged);
            TagLib::MPEG::File file(name.constData());
            auto* frame = new TagLib::ID3v2::UnsynchronizedLyricsFrame(TagLib::String::UTF8);
            frame->setText(TagLib::String("tag line one\ntag line two", TagLib::String::UTF8));
            file.ID3v2Tag(true)->addFrame(frame);
            QVERIFY(file.save());
        }
        lyrics.load(tagged, 3000, &error);
        QCOMPARE(lyrics.plainTextAtHand(), QStringLiteral("tag line one\ntag line two"));

        LyricsServer server;
        server.add(QStringLiteral("Song"), QStringLiteral("Band"), QString(), 3, QString(),
                   QStringLiteral("server one\nserver two"));
        const QString c = dir.filePath(QStringLiteral("c"));
        QDir().mkpath(c);
        {
            const QByteArray name = QFile::encodeName(track(c));
            TagLib::MPEG::File file(name.constData());
            file.ID3v2Tag(true)->setArtist("Band");
            file.ID3v2Tag(true)->setTitle("Song");
            QVERIFY(file.save());
        }
        lyrics.setServer(server.address());
        lyrics.setOnline(true);
        QSignalSpy changed(&lyrics, &TrackLyrics::changed);
        lyrics.load(track(c), 3000, &error);
        QTRY_VERIFY_WITH_TIMEOUT(!changed.isEmpty(), 5000);
        QCOMPARE(lyrics.plainTextAtHand(), QStringLiteral("server one\nserver two"));
        // What shows is the player's own line, no lyrics to retime.
        QVERIFY(lyrics.hasPlainLyricsOnly());
        QVERIFY(lyrics.writtenTimeline().isEmpty());
        // Kept with the mark: the next play asks nothing and has it too.
        const qsizetype asked = server.requests().size();
        lyrics.load(track(c), 3000, &error);
        QCOMPARE(lyrics.plainTextAtHand(), QStringLiteral("server one\nserver two"));
        QCOMPARE(server.requests().size(), asked);
    }

    // A new file beside the track; a file replaced, its bytes kept and put
    // back byte for byte; the lyrics shown switch at once each time.
    void savingBesideTheTrack()
    {
        QTemporaryDir dir;
        TrackLyrics lyrics;
        lyrics.setCache(LyricsCache(dir.filePath(QStringLiteral("cache"))));
        QString error;
        const QString song = track(dir.path());
        const QString lrc = dir.filePath(QStringLiteral("Song.lrc"));
        lyrics.load(song, 3000, &error);
        const TrackLyrics::TimedTarget target = lyrics.timedTarget();
        QCOMPARE(target.besidePath, lrc);
        QSignalSpy changed(&lyrics, &TrackLyrics::changed);
        lyrics.showDraft(TimingSheet::fromPlainText(QStringLiteral("draft")).timedRows());
        QCOMPARE(lyrics.saveTimed(target, QStringLiteral("[00:01.00]new one\n"), false, &error),
                 TrackLyrics::TimedSave::Beside);
        QCOMPARE(read(lrc), QByteArray("[00:01.00]new one\n"));
        QVERIFY(!lyrics.isDraftShown());
        QCOMPARE(lyrics.timeline().wordsAt(1000), QStringLiteral("new one"));
        QVERIFY(!lyrics.hasBackup(target));

        // A file of the user's own, in Big5 with a byte-order mark and CRLF.
        const QByteArray theirs = "\xEF\xBB\xBF[00:00.50]\xB1\xDF\r\n[00:02.00]old\r\n";
        write(lrc, theirs);
        // Just written by another program: nothing is saved into it yet.
        QCOMPARE(lyrics.saveTimed(target, QStringLiteral("[00:01.50]mine\n"), true, &error),
                 TrackLyrics::TimedSave::Failed);
        QVERIFY2(error.contains(QLatin1String("another program")), qPrintable(error));
        QCOMPARE(read(lrc), theirs);
        QVERIFY(savedAWhileAgo(lrc));
        QCOMPARE(lyrics.saveTimed(target, QStringLiteral("[00:01.50]mine\n"), false, &error),
                 TrackLyrics::TimedSave::Failed); // not without the user's word
        QCOMPARE(read(lrc), theirs);
        QCOMPARE(lyrics.saveTimed(target, QStringLiteral("[00:01.50]mine\n"), true, &error),
                 TrackLyrics::TimedSave::Beside);
        QCOMPARE(read(lrc), QByteArray("[00:01.50]mine\n"));
        QVERIFY(lyrics.hasBackup(target));
        QVERIFY(!lyrics.hasBackup(target, TrackLyrics::KeptCopy::First)); // the same as the last
        // Saved again: the last copy is the first save's, and the user's own
        // file is kept too.
        QCOMPARE(lyrics.saveTimed(target, QStringLiteral("[00:01.70]mine again\n"), true, &error),
                 TrackLyrics::TimedSave::Beside);
        QCOMPARE(lyrics.saveTimed(target, QStringLiteral("[00:01.90]and again\n"), true, &error),
                 TrackLyrics::TimedSave::Beside);
        QCOMPARE(lyrics.cache().backup(lrc), QByteArray("[00:01.70]mine again\n"));
        QVERIFY(lyrics.hasBackup(target, TrackLyrics::KeptCopy::First));
        QVERIFY(lyrics.restoreBackup(target, &error));
        QCOMPARE(read(lrc), QByteArray("[00:01.70]mine again\n"));
        QVERIFY(lyrics.restoreBackup(target, &error, TrackLyrics::KeptCopy::First));
        QCOMPARE(read(lrc), theirs);
        QVERIFY(!lyrics.hasBackup(target)); // theirs is back: nothing more is kept
        QCOMPARE(lyrics.timeline().wordsAt(2100), QStringLiteral("old"));
        QVERIFY(changed.size() >= 3);
        // The saved file is what the next play reads.
        lyrics.load(song, 3000, &error);
        QCOMPARE(lyrics.timeline().wordsAt(2100), QStringLiteral("old"));
    }

    // Where a file beside a track may be written: a regular file, or a link
    // that stays in the track's folder; never through a link out of it, nor
    // into a folder without write bits (as root too), nor while another
    // program is writing it.
    void whatMayBeWrittenBesideATrack_data()
    {
        QTest::addColumn<QString>("made"); // how Song.lrc is made
        QTest::addColumn<int>("verdict");
        using Verdict = BesideTrackWrite::Verdict;
        QTest::newRow("none yet") << "none" << int(Verdict::Allowed);
        QTest::newRow("a file saved a while ago") << "old file" << int(Verdict::Allowed);
        QTest::newRow("a file written just now") << "new file" << int(Verdict::BeingWritten);
        QTest::newRow("a link to a file in the same folder")
            << "link here" << int(Verdict::Allowed);
        QTest::newRow("a link to a file in another folder") << "link out" << int(Verdict::NotHere);
        QTest::newRow("a link to a file in a subfolder") << "link down" << int(Verdict::NotHere);
        QTest::newRow("a link that leads nowhere") << "dangling" << int(Verdict::NotHere);
        QTest::newRow("a folder named Song.lrc") << "folder" << int(Verdict::NotHere);
        QTest::newRow("a FIFO named Song.lrc") << "fifo" << int(Verdict::NotHere);
        QTest::newRow("a folder of mode 555") << "read-only folder" << int(Verdict::NotHere);
    }
    void whatMayBeWrittenBesideATrack()
    {
        QFETCH(QString, made);
        QFETCH(int, verdict);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("album"));
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/sub")) && QDir().mkpath(elsewhere));
        const QString lrc = folder + QStringLiteral("/Song.lrc");
        const auto oldFile = [](const QString& path) {
            write(path, "[00:01.00]x\n");
            QVERIFY(savedAWhileAgo(path));
        };
        if (made == QLatin1String("old file") || made == QLatin1String("read-only folder"))
            oldFile(lrc);
        if (made == QLatin1String("new file"))
            write(lrc, "[00:01.00]x\n");
        const QMap<QString, QString> links{
            {QStringLiteral("link here"), folder + QStringLiteral("/Other.lrc")},
            {QStringLiteral("link out"), elsewhere + QStringLiteral("/x.lrc")},
            {QStringLiteral("link down"), folder + QStringLiteral("/sub/x.lrc")}};
        if (links.contains(made)) {
            oldFile(links[made]);
            QVERIFY(QFile::link(links[made], lrc));
        }
        if (made == QLatin1String("dangling"))
            QVERIFY(QFile::link(elsewhere + QStringLiteral("/none.lrc"), lrc));
        if (made == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(lrc));
        if (made == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(lrc).constData(), 0644), 0);
        if (made == QLatin1String("read-only folder"))
            QVERIFY(QFile(folder).setPermissions(QFile::ReadOwner | QFile::ExeOwner |
                                                 QFile::ReadGroup | QFile::ExeGroup |
                                                 QFile::ReadOther | QFile::ExeOther));
        const BesideTrackWrite may = mayWriteBesideTrack(lrc);
        QFile(folder).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(int(may.verdict), verdict);
        QCOMPARE(may.reason.isEmpty(), may.allowed());
    }

    // Song.lrc is a link to a file in another folder (an archive brought
    // it): the timing fixed and the timing editor's save go to the cache,
    // and are said; the file the link names keeps its bytes.
    void aLinkOutOfTheFolderIsNeverWrittenThrough()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("album"));
        QDir().mkpath(folder);
        const QString theirs = dir.filePath(QStringLiteral("config.lrc"));
        const QByteArray bytes = "[00:01.00]not lyrics at all\n";
        write(theirs, bytes);
        QVERIFY(savedAWhileAgo(theirs));
        const QString song = track(folder);
        const QString other = folder + QStringLiteral("/Other.mp3");
        QVERIFY(QFile::copy(testData("cbr.mp3"), other));
        QVERIFY(QFile::link(theirs, folder + QStringLiteral("/Song.lrc")));
        TrackLyrics lyrics;
        lyrics.setCache(LyricsCache(dir.filePath(QStringLiteral("cache"))));
        QSignalSpy notices(&lyrics, &TrackLyrics::notice);
        QString error;
        lyrics.load(song, 3000, &error);
        QCOMPARE(lyrics.timeline().wordsAt(1000), QStringLiteral("not lyrics at all"));
        const LyricsQuery query = lyrics.track();
        lyrics.showSooner(-200); // ]
        lyrics.load(other, 3000, &error);
        QCOMPARE(read(theirs), bytes);
        QCOMPARE(lyrics.cache().offset(query), qint64(-200));
        QCOMPARE(notices.size(), 1);
        QVERIFY2(notices[0][0].toString().contains(QLatin1String("another folder")),
                 qPrintable(notices[0][0].toString()));

        lyrics.load(song, 3000, &error);
        QCOMPARE(lyrics.saveTimed(lyrics.timedTarget(), QStringLiteral("[00:02.00]timed\n"), true,
                                  &error),
                 TrackLyrics::TimedSave::InCache);
        QVERIFY2(error.contains(QLatin1String("another folder")), qPrintable(error));
        QCOMPARE(read(theirs), bytes);
        QVERIFY(QFileInfo(folder + QStringLiteral("/Song.lrc")).isSymLink());
        QCOMPARE(lyrics.timeline().wordsAt(2000), QStringLiteral("timed"));
    }

    // A folder without write bits: the lyrics go to the cache, which the
    // next play reads before the folder's own file (for root too, and as an
    // ordinary user through run-as-user.sh).
    void aReadOnlyFolderKeepsTheTimingInTheCache()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("album"));
        QDir().mkpath(folder);
        const QString song = track(folder, "plain words\n", ".txt");
        QFile(folder).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        TrackLyrics lyrics;
        lyrics.setCache(LyricsCache(dir.filePath(QStringLiteral("cache"))));
        QString error;
        lyrics.load(song, 3000, &error);
        const TrackLyrics::TimedTarget target = lyrics.timedTarget();
        QCOMPARE(lyrics.saveTimed(target, QStringLiteral("[00:01.00]timed words\n"), false, &error),
                 TrackLyrics::TimedSave::InCache);
        QVERIFY(!error.isEmpty()); // why the folder refused
        QVERIFY(!QFile::exists(folder + QStringLiteral("/Song.lrc")));
        QCOMPARE(lyrics.timeline().wordsAt(1000), QStringLiteral("timed words"));
        lyrics.load(song, 3000, &error);
        QCOMPARE(lyrics.timeline().wordsAt(1000), QStringLiteral("timed words"));
        QFile(folder).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
};

QTEST_MAIN(TestTiming)
#include "tst_timing.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileSizeLimit.h"
#include "base/AppError.h"
#include "settings/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Writes the bytes exactly as given, with no line-end translation, so a test decides for itself
// between LF and CRLF. The QFile closes when the function returns, which flushes the content
// before an IniFile opens the path. The path is good only while the caller's QTemporaryDir lives.
QString writeFile(const QTemporaryDir& dir, const QByteArray& content)
{
    const QString path = dir.filePath(QStringLiteral("Orvel.ini"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
    return path;
}

// Raw bytes, not text: the tests compare line ends, the byte-order mark and invalid UTF-8 exactly.
// A file that cannot be opened reads as empty.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}
} // namespace

// Every test works in a QTemporaryDir of its own, so no settings file carries over from one to the
// next. What could carry over belongs to the process: the umask and the file-size limit are put
// back within the test that changes them.
class TestIniFile : public QObject
{
    Q_OBJECT
private slots:
    void reading_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value"); // "<default>" when the key is not found
        // Shared by the rows below. It mixes blanks around a value, both kinds of quotes, a
        // comment line and a second section, so that each row picks out one rule from the same
        // text.
        const QByteArray file =
            "[Options]\r\nMyFont=\"Arial\", 10, [], [clWhite]\r\nVolume= 30 \r\n"
            "CurrDir='/music/x'\r\nQuoted=\"a b\"\r\n;Hidden=1\r\n[Other]\r\nIsRepeat=1\r\n";
        // The value starts with a quote but ends with a bracket. Quotes are taken off only as a
        // pair around the whole value, so these stay.
        QTest::newRow("font is read whole") << file << "MyFont"
                                            << "\"Arial\", 10, [], [clWhite]";
        QTest::newRow("blanks dropped") << file << "Volume"
                                        << "30";
        QTest::newRow("single quotes") << file << "CurrDir"
                                       << "/music/x";
        QTest::newRow("double quotes") << file << "Quoted"
                                       << "a b";
        QTest::newRow("key letter case") << file << "VOLUME"
                                         << "30";
        QTest::newRow("comment") << file << "Hidden"
                                 << "<default>";
        // IsRepeat is there, but under [Other]; the test asks in [Options], and a key must not be
        // found across a section header.
        QTest::newRow("other section") << file << "IsRepeat"
                                       << "<default>";
        QTest::newRow("section letter case") << QByteArray("[options]\nmyfont=x\n") << "MyFont"
                                             << "x";
        QTest::newRow("first of two") << QByteArray("[Options]\nVolume=1\nVolume=2\n") << "Volume"
                                      << "1";
        QTest::newRow("no newline at the end") << QByteArray("[Options]\nVolume=7") << "Volume"
                                               << "7";
        QTest::newRow("long value, not cut")
            << QByteArray("[Options]\nCurrDir=") + QByteArray(3000, 'a') << "CurrDir"
            << QString(3000, QLatin1Char('a'));
        // The mark stands before the bracket of the first line. Were it not skipped, that line
        // would not be seen as a section header and Volume would be lost.
        QTest::newRow("byte-order mark")
            << QByteArray("\xEF\xBB\xBF[Options]\r\nVolume=33\r\n") << "Volume"
            << "33";
        // The bytes hold \M and \n inside quotes, and both backslashes must come back. The quoted
        // form that IniFile writes itself uses \n for a line break, so a reader that simply turned
        // every \n into one would spoil this path.
        QTest::newRow("another program's quoted path")
            << QByteArray("[Options]\nCurrDir=\"C:\\Music\\new\"\n") << "CurrDir"
            << "C:\\Music\\new";
        QTest::newRow("utf-8 folder") << QByteArray("[Options]\nCurrDir=/音樂/周末\n") << "CurrDir"
                                      << QStringLiteral("/音樂/周末");
        // The length is given because the data starts with a zero byte, where a plain C string
        // would end. Sixteen bytes stop just after the equals sign, leaving off the last newline.
        QTest::newRow("binary") << QByteArray("\x00\x01\xff[Opt\x00ions]\n\xfe=\n", 16) << "Volume"
                                << "<default>";
    }
    void reading()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QTemporaryDir dir;
        const IniFile ini(writeFile(dir, content));
        // The fallback is a text that no row stores, so a key that is not found can be told from
        // one that is found empty.
        QCOMPARE(ini.readString(QStringLiteral("Options"), key, QStringLiteral("<default>")),
                 value);
    }

    void integersAndBooleans_data()
    {
        // The integer is read with a fallback of 20 and the boolean with false. So 20 in a row
        // means the text was not taken as a number, while "0" must give a real 0.
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("integer");
        QTest::addColumn<bool>("boolean");
        QTest::newRow("number") << QByteArray("18") << 18 << true;
        QTest::newRow("letters") << QByteArray("abc") << 20 << false;
        QTest::newRow("0x10") << QByteArray("0x10") << 16 << true;
        // A dollar sign marks hexadecimal as 0x does: 1 * 16 + 14 = 30.
        QTest::newRow("$1E") << QByteArray("$1E") << 30 << true;
        QTest::newRow("negative") << QByteArray("-1") << -1 << true;
        QTest::newRow("zero") << QByteArray("0") << 0 << false;
        QTest::newRow("two") << QByteArray("2") << 2 << true;
        // Booleans go by number, with anything but zero being true; the word itself is no number
        // and gives the fallback.
        QTest::newRow("the word true") << QByteArray("true") << 20 << false;
        QTest::newRow("empty") << QByteArray("") << 20 << false;
    }
    void integersAndBooleans()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, integer);
        QFETCH(bool, boolean);
        QTemporaryDir dir;
        const IniFile ini(writeFile(dir, "[Options]\nV=" + value + "\n"));
        QCOMPARE(ini.readInteger(QStringLiteral("Options"), QStringLiteral("V"), 20), integer);
        QCOMPARE(ini.readBool(QStringLiteral("Options"), QStringLiteral("V"), false), boolean);
    }

    void writingKeepsEveryOtherByte()
    {
        QTemporaryDir dir;
        // The traps in this text: a section and key in lower case, bytes that are not valid UTF-8,
        // blanks after a value, LF line ends, and a last line without a newline.
        const QByteArray before =
            "; written by hand\n[Other]\nkeep = me \n\n[options]\nvolume=18\nLegacy\xff\xfe=x\n"
            "\n[Last]\nz=1";
        const QString path = writeFile(dir, before);
        IniFile ini(path);
        ini.writeInteger(QStringLiteral("Options"), QStringLiteral("Volume"), 35);
        ini.writeString(QStringLiteral("Options"), QStringLiteral("CurrDir"),
                        QStringLiteral("/音樂"));
        ini.writeString(QStringLiteral("New"), QStringLiteral("a"), QStringLiteral("b"));
        ini.updateFile();
        // Volume is changed in place and keeps its lower-case spelling. CurrDir goes after the
        // last line of [options] but before the blank line that parts it from [Last]. The new
        // section first needs a newline after z=1. Added lines end in LF, as the rest of the file
        // does.
        QCOMPARE(readFile(path),
                 QByteArray("; written by hand\n[Other]\nkeep = me \n\n[options]\nvolume=35\n"
                            "Legacy\xff\xfe=x\nCurrDir=/音樂\n\n[Last]\nz=1\n[New]\na=b\n"));
    }

    // Every value comes back as it was written, also those the plain form
    // cannot carry; a value that needs no quotes is written plain.
    void valuesComeBackAsWritten_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("plain") << "/home/me/Music" << QByteArray("CurrDir=/home/me/Music");
        // The expected line holds a backslash and the letter n, two characters, so the value stays
        // on one line of the file.
        QTest::newRow("line break") << "/a\nb" << QByteArray("CurrDir=\"/a\\nb\"");
        QTest::newRow("carriage return") << "/a\rb" << QByteArray("CurrDir=\"/a\\rb\"");
        // Reading drops blanks around a plain value, so only quotes can keep this one.
        QTest::newRow("trailing blank") << "/music " << QByteArray("CurrDir=\"/music \"");
        QTest::newRow("leading blank") << " /music" << QByteArray("CurrDir=\" /music\"");
        // Written plain, the value would lose its own quotes on reading. A second pair goes around
        // it and the inner ones are not escaped: reading takes off just the outer pair.
        QTest::newRow("in quotes of its own") << "\"x\"" << QByteArray("CurrDir=\"\"x\"\"");
        // The value is a, a backslash, n, a real line break, b. The backslash is doubled in the
        // file so that it and the n after it are not read back as a line break.
        QTest::newRow("backslash and break") << "a\\n\nb" << QByteArray("CurrDir=\"a\\\\n\\nb\"");
        // Written plain, this value would become three lines and open a section with a Volume of
        // its own.
        QTest::newRow("a line of its own")
            << "x\n[Evil]\nVolume=99" << QByteArray("CurrDir=\"x\\n[Evil]\\nVolume=99\"");
        QTest::newRow("longer than 2047")
            << QString(5000, QLatin1Char('d')) << "CurrDir=" + QByteArray(5000, 'd');
    }
    void valuesComeBackAsWritten()
    {
        QFETCH(QString, value);
        QFETCH(QByteArray, line);
        QTemporaryDir dir;
        const QString path = writeFile(dir, "\xEF\xBB\xBF[Options]\r\nVolume=33\r\n");
        {
            // The block ends this object before the file is looked at, so the checks below rest on
            // what reached the disk.
            IniFile ini(path);
            ini.writeString(QStringLiteral("Options"), QStringLiteral("CurrDir"), value);
            ini.updateFile();
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF[Options]\r\nVolume=33\r\n")); // the mark is kept
        // A second [Options] would mean that the header behind the byte-order mark was not
        // recognised and the key went into a new section.
        QCOMPARE(bytes.count("[Options]"), 1);
        // The added line ends in CRLF because the file already does.
        QVERIFY2(bytes.contains(line + "\r\n"), bytes.constData());
        const IniFile again(path);
        QCOMPARE(again.readString(QStringLiteral("Options"), QStringLiteral("CurrDir"), {}), value);
        QCOMPARE(again.readInteger(QStringLiteral("Options"), QStringLiteral("Volume"), 0), 33);
        QVERIFY(!again.readString(QStringLiteral("Evil"), QStringLiteral("Volume"), {}).size());
    }

    // Opening a path with no file is not an error: reads give their fallbacks, and the first
    // updateFile makes the file. With no line ends to follow, a new file gets CRLF, and true is
    // stored as 1.
    void aMissingFileIsCreated()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Orvel.ini"));
        IniFile ini(path);
        QCOMPARE(ini.readString(QStringLiteral("Options"), QStringLiteral("CurrDir"),
                                QStringLiteral("none")),
                 QStringLiteral("none"));
        ini.writeBool(QStringLiteral("Options"), QStringLiteral("IsRepeat"), true);
        ini.updateFile();
        QCOMPARE(readFile(path), QByteArray("[Options]\r\nIsRepeat=1\r\n"));
    }

    // The file that is there stays as it is whenever the new one cannot be written.
    void failedWritesKeepTheOldFile()
    {
        QTemporaryDir dir;
        const QString folderInPlace = dir.filePath(QStringLiteral("Orvel.ini"));
        // The folder in the file's place is given content, so the check after the failure shows
        // that it was neither replaced nor emptied to make way.
        QVERIFY(QDir().mkpath(folderInPlace + QStringLiteral("/inside")));
        IniFile onFolder(folderInPlace);
        // Reading does not report the trouble; a folder in the file's place gives the fallback,
        // like a missing file. Only updateFile throws.
        QCOMPARE(onFolder.readInteger(QStringLiteral("Options"), QStringLiteral("Volume"), 20), 20);
        onFolder.writeInteger(QStringLiteral("Options"), QStringLiteral("Volume"), 30);
        try {
            onFolder.updateFile();
            QFAIL("the write did not fail");
        } catch (const AppError& error) {
            QCOMPARE(error.message(), QStringLiteral("Unable to write to ") + folderInPlace);
        }
        QVERIFY(QDir(folderInPlace + QStringLiteral("/inside")).exists());

        // The parent of this path is a plain file, so the settings file can be neither opened nor
        // created there.
        const QString underAFile = dir.filePath(QStringLiteral("plain/Orvel.ini"));
        QFile plain(dir.filePath(QStringLiteral("plain")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        IniFile underFile(underAFile);
        underFile.writeInteger(QStringLiteral("Options"), QStringLiteral("Volume"), 30);
        QVERIFY_THROWS_EXCEPTION(AppError, underFile.updateFile());

        QTemporaryDir hugeDir;
        // 17 MB is more than IniFile accepts. The save has to be refused: writing just the new key
        // would replace content that was never taken in.
        const QByteArray huge(17 * 1024 * 1024, 'x');
        const QString hugePath = writeFile(hugeDir, huge);
        IniFile tooLarge(hugePath);
        tooLarge.writeInteger(QStringLiteral("Options"), QStringLiteral("Volume"), 30);
        QVERIFY_THROWS_EXCEPTION(AppError, tooLarge.updateFile());
        QCOMPARE(QFileInfo(hugePath).size(), huge.size());
    }

    // A disk that fills up while the file is written never leaves a cut or
    // empty file in its place, nor the new file's beginning beside it. Here a
    // file-size limit fails the writes as a full disk does.
    void aWriteThatFailsMidwayKeepsTheOldFile_data()
    {
        QTest::addColumn<int>("limit");
        // With 0 the very first byte fails. With 4096 the beginning of the roughly 12 KB is
        // written before the failure, which is the case that could leave a cut file behind.
        QTest::newRow("nothing fits") << 0;
        QTest::newRow("a third fits") << 4096;
    }
    void aWriteThatFailsMidwayKeepsTheOldFile()
    {
        QFETCH(int, limit);
        QTemporaryDir dir;
        const QByteArray old = kLargeFile;
        const QString path = writeFile(dir, old);
        IniFile ini(path);
        // The change is made in memory before the limit is set, so only updateFile meets it.
        ini.writeInteger(QStringLiteral("Options"), QStringLiteral("Volume"), 21);
        {
            const FileSizeLimit full{rlim_t(limit)};
            try {
                ini.updateFile();
                QFAIL("the write did not fail");
            } catch (const AppError& error) {
                QCOMPARE(error.message(), QStringLiteral("Unable to write to ") + path);
            }
        }
        QCOMPARE(readFile(path), old);
        // Hidden files are listed too, since a leftover temporary file could have a name that
        // starts with a dot.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("Orvel.ini")});
        // The same object is used again: a failed save must not drop the pending change.
        ini.updateFile(); // with room again, the change is written
        QCOMPARE(IniFile(path).readInteger(QStringLiteral("Options"), QStringLiteral("Volume"), 0),
                 21);
    }

    // The same on a real disk that is full: a small memory disk, filled up.
    void aFullDiskKeepsTheOldFile()
    {
        QTemporaryDir dir;
        if (::mount("tmpfs", QFile::encodeName(dir.path()).constData(), "tmpfs", 0, "size=64k") !=
            0)
            QSKIP(
                "mounting a small disk needs root; the file-size limit fails writes the same way");
        // Written after the mount, so that it lies on the small disk and not in the folder hidden
        // beneath it.
        const QString path = writeFile(dir, kLargeFile);
        QFile filler(dir.filePath(QStringLiteral("filler")));
        // Unbuffered, so a write that does not fit shows in its return value at once; with a
        // buffer it would seem to succeed until a later flush. The loop stops at the first block
        // not written whole.
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(1024, 'f');
        while (filler.write(block) == block.size()) {
        }
        filler.close();
        IniFile ini(path);
        ini.writeInteger(QStringLiteral("Options"), QStringLiteral("Volume"), 21);
        QVERIFY_THROWS_EXCEPTION(AppError, ini.updateFile());
        QCOMPARE(readFile(path), kLargeFile);
        // Two entries are the settings file and the filler; a third would be the unfinished new
        // file.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
        // The disk must be unmounted before QTemporaryDir removes the folder, and that works only
        // with no file open on it, hence the close of the filler above.
        QVERIFY(::umount(QFile::encodeName(dir.path()).constData()) == 0);
    }

    // A new file takes the user's umask, as any file the user makes; a
    // replaced one keeps its own permissions.
    void permissionsAreTheUsers()
    {
        QTemporaryDir dir;
        // The umask belongs to the whole process, so it is put back right after the save. A new
        // file asks for 0666, and taking away 027 leaves 0640.
        const mode_t saved = ::umask(027);
        const QString path = dir.filePath(QStringLiteral("Orvel.ini"));
        IniFile fresh(path);
        fresh.writeInteger(QStringLiteral("Options"), QStringLiteral("Volume"), 21);
        fresh.updateFile();
        ::umask(saved);
        // Qt tells the owner's rights and the current user's apart. The test owns the file, so the
        // owner's bits show up in both groups of flags.
        QCOMPARE(QFileInfo(path).permissions() & 0x7777,
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                     QFileDevice::WriteUser | QFileDevice::ReadGroup);
        // This is 0604, readable by others but not by the group. A file made anew under the common
        // umask 022 would have 0644, so the difference shows whether the old permissions were
        // carried over.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadUser | QFileDevice::WriteUser |
                                                QFileDevice::ReadOther));
        IniFile again(path);
        again.writeInteger(QStringLiteral("Options"), QStringLiteral("Volume"), 22);
        again.updateFile();
        QCOMPARE(QFileInfo(path).permissions() & 0x7777,
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                     QFileDevice::WriteUser | QFileDevice::ReadOther);
    }

    // A link to the settings file is followed; the link stays a link.
    void aLinkedFileIsWrittenWhereItLies()
    {
        QTemporaryDir dir;
        const QString real = writeFile(dir, "[Options]\r\nVolume=20\r\n");
        const QString link = dir.filePath(QStringLiteral("link.ini"));
        QVERIFY(QFile::link(real, link));
        IniFile ini(link);
        ini.writeInteger(QStringLiteral("Options"), QStringLiteral("Volume"), 21);
        ini.updateFile();
        // Putting a new file at the link's own path would turn the link into a plain file and
        // leave the real one at 20. This check and the next one cover both halves.
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readFile(real), QByteArray("[Options]\r\nVolume=21\r\n"));
    }

private:
    // Ours and another program's section, 12 KB in all.
    const QByteArray kLargeFile =
        "[Options]\r\nVolume=20\r\nCurrDir=/music\r\n[Other program]\r\n" +
        QByteArray(12 * 1024, 'x') + "=1\r\n";
};

// Needs no display: the tests run under a QCoreApplication.
QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"

#include "WindowRig.h"
#include "window/StatusPictures.h"
#include "base/TimeText.h"
#include "settings/SettingsLocation.h"

#include <QTest>

#include <unistd.h>

namespace
{
const QByteArray kDefaultFile = "[Options]\r\nMyFont=\"Arial\", 10, [], [clWhite]\r\nVolume=20\r\n"
                                "CurrDir=\r\nIsRepeat=0\r\n\r\n";

QByteArray Read(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

void Write(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
}
} // namespace

class TestSettings : public QObject
{
    Q_OBJECT
private slots:
    void firstStartWritesTheDefaultFile()
    {
        WindowRig rig;
        TForm1& form = *rig.form;
        QVERIFY(rig.errors.isEmpty());
        QCOMPARE(Read(rig.SettingsFile()), kDefaultFile);
        QCOMPARE(kDefaultFile.size(), 81);
        QCOMPARE(form.lblLyrics->font().family(), QStringLiteral("Arial"));
        QCOMPARE(form.lblLyrics->font().pointSize(), 10);
        QVERIFY(!form.lblLyrics->font().bold() && !form.lblLyrics->font().italic());
        QCOMPARE(form.lblLyrics->palette().color(QPalette::WindowText), QColor(Qt::white));
        QCOMPARE(form.TrackBar1->value(), 20);
        QCOMPARE(form.lblVolumn->text(), QStringLiteral("20"));
        QCOMPARE(rig.mixer->levels.left, 13107u); // volume 20 on the speakers
        QVERIFY(!rig.mixer->mute);
        QVERIFY(form.Core().CurrentDir().isEmpty());
        QVERIFY(!form.Core().IsRepeatOn());
        QVERIFY(form.Image2->pixmap().isNull());
        QVERIFY(Shows(form.Image3, form.ImageList3[kPictureSoundOn]));
        QVERIFY(form.close());
        QCOMPARE(Read(rig.SettingsFile()), kDefaultFile); // nothing changed, nothing moves
    }

    void everythingSurvivesARestart()
    {
        QTemporaryDir settings;
        QString album;
        {
            WindowRig first(settings.path());
            TForm1& form = *first.form;
            album = first.album;
            FontDescription font;
            font.name = QStringLiteral("Times New Roman");
            font.size = 12;
            font.bold = font.italic = true;
            font.color = 0x0000FF;
            form.SetLyricFont(font);
            for (int i = 0; i < 3; ++i)
                form.ToolButton5Click();
            form.ScanFolder(album);
            form.Core().SetCurrentDir(album);
            form.sbtnIsRepeatClick();
            QVERIFY(form.close());
            QVERIFY(first.errors.isEmpty());
            QCOMPARE(Read(first.SettingsFile()), ("[Options]\r\nMyFont=\"Times New Roman\", 12, "
                                                  "[Bold|Italic], [clRed]\r\nVolume=23\r\n"
                                                  "CurrDir=" +
                                                  album.toUtf8() + "\r\nIsRepeat=1\r\n\r\n"));
            // Keep the album for the second start: its folder goes with the first rig.
            QDir().mkpath(settings.filePath(QStringLiteral("album")));
            for (const QString& name : QDir(album).entryList(QDir::Files))
                QFile::copy(album + QLatin1Char('/') + name,
                            settings.filePath(QStringLiteral("album/")) + name);
        }
        const QString kept = settings.filePath(QStringLiteral("album"));
        IniFile ini(settings.filePath(QStringLiteral("Orvel.ini")));
        ini.WriteString(QStringLiteral("Options"), QStringLiteral("CurrDir"), kept);
        ini.UpdateFile();

        WindowRig second(settings.path());
        TForm1& form = *second.form;
        QCOMPARE(form.lblLyrics->font().family(), QStringLiteral("Times New Roman"));
        QCOMPARE(form.lblLyrics->font().pointSize(), 12);
        QVERIFY(form.lblLyrics->font().bold() && form.lblLyrics->font().italic());
        QCOMPARE(form.lblLyrics->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QCOMPARE(form.TrackBar1->value(), 23);
        QCOMPARE(form.lblVolumn->text(), QStringLiteral("23"));
        QCOMPARE(form.ssVolumeController1->Volume(), 23);
        QVERIFY(form.Core().IsRepeatOn());
        QVERIFY(Shows(form.Image2, form.ImageList3[kPictureRepeat]));
        QCOMPARE(form.Core().CurrentDir(), kept);
        QCOMPARE(form.Core().FileCount(), 0);
        form.show(); // the folder is scanned when the window is first shown
        QCOMPARE(form.Core().FileCount(), 3);
    }

    void storedVolumes_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("shown");
        QTest::newRow("plain") << QByteArray("37") << 37;
        QTest::newRow("not a number") << QByteArray("abc") << 20;
        QTest::newRow("0x10") << QByteArray("0x10") << 16;
        QTest::newRow("$1E") << QByteArray("$1E") << 30;
        QTest::newRow("zero") << QByteArray("0") << 0;
        QTest::newRow("99") << QByteArray("99") << 99;
        QTest::newRow("100: the bar ends at 99") << QByteArray("100") << 99;
        QTest::newRow("101 is ignored") << QByteArray("101") << 20;
        QTest::newRow("-5 is ignored") << QByteArray("-5") << 20;
    }
    void storedVolumes()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, shown);
        QTemporaryDir settings;
        Write(settings.filePath(QStringLiteral("Orvel.ini")),
              "[Options]\r\nVolume=" + stored + "\r\n");
        WindowRig rig(settings.path());
        QCOMPARE(rig.form->TrackBar1->value(), shown);
        QCOMPARE(rig.form->lblVolumn->text(), PadLeftZeros(QString::number(shown), 2));
        QCOMPARE(rig.form->ssVolumeController1->Volume(), shown);
    }

    void otherLinesAndLetterCase()
    {
        QTemporaryDir settings;
        const QString path = settings.filePath(QStringLiteral("Orvel.ini"));
        Write(path, "; mine\n[Window]\nLeft=10\n\n[options]\nmyfont=\"Verdana\", 9, "
                    "[Underline|Strikeout], [$000080FF]\n"
                    "ISREPEAT=true\nExtra=keep me\n");
        {
            WindowRig rig(settings.path());
            TForm1& form = *rig.form;
            QCOMPARE(form.lblLyrics->font().family(), QStringLiteral("Verdana"));
            QVERIFY(form.lblLyrics->font().underline() && form.lblLyrics->font().strikeOut());
            QCOMPARE(form.lblLyrics->palette().color(QPalette::WindowText), QColor(255, 128, 0));
            QVERIFY(!form.Core().IsRepeatOn()); // the word true is no number
            QVERIFY(form.close());
        }
        QCOMPARE(Read(path),
                 QByteArray("; mine\n[Window]\nLeft=10\n\n[options]\n"
                            "myfont=\"Verdana\", 9, [Underline|Strikeout], [$000080FF]\n"
                            "ISREPEAT=0\nExtra=keep me\nVolume=20\nCurrDir=\n"));

        Write(path, "[Options]\nIsRepeat=2\n");
        WindowRig again(settings.path());
        QVERIFY(again.form->Core().IsRepeatOn());
        QVERIFY(again.form->close());
        QVERIFY(Read(path).contains("IsRepeat=1\n"));
    }

    // Windows editors save the file with a byte-order mark: the values are
    // the user's, and the close writes them back into the one section.
    void aFileWithAByteOrderMarkKeepsItsValues()
    {
        QTemporaryDir settings;
        const QString path = settings.filePath(QStringLiteral("Orvel.ini"));
        Write(path, "\xEF\xBB\xBF[Options]\r\nMyFont=\"Arial\", 14, [Bold], [clRed]\r\n"
                    "Volume=33\r\nCurrDir=\r\nIsRepeat=1\r\n");
        WindowRig rig(settings.path());
        QCOMPARE(rig.form->TrackBar1->value(), 33);
        QVERIFY(rig.form->Core().IsRepeatOn());
        QCOMPARE(rig.form->LyricFont().size, 14);
        QVERIFY(rig.form->close());
        const QByteArray saved = Read(path);
        QVERIFY(saved.startsWith("\xEF\xBB\xBF[Options]"));
        QCOMPARE(saved.count("[Options]"), 1);
        QVERIFY(saved.contains("Volume=33\r\n") && saved.contains("IsRepeat=1\r\n"));
    }

    void aFolderThatIsGoneStaysStored()
    {
        QTemporaryDir settings;
        const QString gone = QStringLiteral("/nonexistent/音樂/周末");
        Write(settings.filePath(QStringLiteral("Orvel.ini")),
              "[Options]\r\nCurrDir=" + gone.toUtf8() + "\r\n");
        WindowRig rig(settings.path());
        rig.form->show();
        QCOMPARE(rig.form->Core().CurrentDir(), gone);
        QCOMPARE(rig.form->Core().FileCount(), 0);
        // Said once, without blocking, instead of a silent 0/0.
        QVERIFY(rig.form->IsNoticeShown());
        QVERIFY2(rig.form->lblLyrics->text().contains(gone),
                 qPrintable(rig.form->lblLyrics->text()));
        RunLoop(30);
        QVERIFY(rig.form->lblLyrics->text().contains(gone)); // idle passes keep it
        QVERIFY(rig.errors.isEmpty());
        QVERIFY(rig.form->close());
        QVERIFY(Read(rig.SettingsFile()).contains("CurrDir=" + gone.toUtf8() + "\r\n"));
    }

    void aBinaryFileNeverCrashes()
    {
        QTemporaryDir settings;
        QByteArray noise;
        for (int i = 0; i < 5000; ++i)
            noise.append(char((i * 131 + 7) % 256));
        const QString path = settings.filePath(QStringLiteral("Orvel.ini"));
        Write(path, noise);
        {
            WindowRig rig(settings.path());
            QCOMPARE(rig.form->TrackBar1->value(), 20);
            QVERIFY(rig.form->Core().CurrentDir().isEmpty());
            QVERIFY(rig.form->close());
            QVERIFY(rig.errors.isEmpty());
        }
        const QByteArray after = Read(path);
        QVERIFY(after.startsWith(noise)); // every byte kept, the settings added
        WindowRig again(settings.path());
        QCOMPARE(again.form->lblLyrics->font().family(), QStringLiteral("Arial"));
        QVERIFY(again.errors.isEmpty());
    }

    void aFolderInPlaceOfTheFile()
    {
        QTemporaryDir settings;
        const QString path = settings.filePath(QStringLiteral("Orvel.ini"));
        QVERIFY(QDir().mkpath(path + QStringLiteral("/keep")));
        WindowRig rig(settings.path());
        QCOMPARE(rig.errors.size(), 1);
        QVERIFY2(rig.errors[0].startsWith(QStringLiteral("無法建立檔案「") + path +
                                          QStringLiteral("」")),
                 qPrintable(rig.errors[0]));
        // The window opens with its design values.
        QCOMPARE(rig.form->TrackBar1->value(), 20);
        QVERIFY(rig.form->Core().Device());
        QVERIFY(rig.form->close());
        QCOMPARE(rig.errors.size(), 2);
        QCOMPARE(rig.errors[1], QStringLiteral("無法寫入 ") + path);
        QVERIFY(QFileInfo(path + QStringLiteral("/keep")).isDir());
    }

    void aReadOnlyFileIsReportedAndKept()
    {
        if (geteuid() == 0)
            QSKIP("root writes read-only files; the folder-in-place case covers the failure here");
        QTemporaryDir settings;
        const QString path = settings.filePath(QStringLiteral("Orvel.ini"));
        Write(path, "[Options]\r\nVolume=33\r\n");
        QFile::setPermissions(path, QFileDevice::ReadOwner);
        QFile::setPermissions(settings.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        {
            WindowRig rig(settings.path());
            QCOMPARE(rig.form->TrackBar1->value(), 33);
            QVERIFY(rig.form->close());
            QCOMPARE(rig.errors, QStringList{QStringLiteral("無法寫入 ") + path});
        }
        QFile::setPermissions(settings.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner);
        QCOMPARE(Read(path), QByteArray("[Options]\r\nVolume=33\r\n"));
    }

    void whereTheFileLives()
    {
        QTemporaryDir program;
        const QString config = program.filePath(QStringLiteral("config/Orvel"));
        QCOMPARE(SettingsFilePath(program.path(), config),
                 program.filePath(QStringLiteral("Orvel.ini")));
        QCOMPARE(SettingsFilePath(program.filePath(QStringLiteral("gone")), config),
                 config + QStringLiteral("/Orvel.ini"));
        if (geteuid() != 0) { // root may write anywhere
            QFile::setPermissions(program.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            QCOMPARE(SettingsFilePath(program.path(), config),
                     config + QStringLiteral("/Orvel.ini"));
            QFile::setPermissions(program.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ExeOwner);
        }
        // An installed copy (bin/ beside share/applications/orvel.desktop)
        // keeps its settings with the user, even when it could write beside itself.
        QVERIFY(QDir(program.path()).mkpath(QStringLiteral("bin")));
        QVERIFY(QDir(program.path()).mkpath(QStringLiteral("share/applications")));
        Write(program.filePath(QStringLiteral("share/applications/orvel.desktop")), "");
        QCOMPARE(SettingsFilePath(program.filePath(QStringLiteral("bin")), config),
                 config + QStringLiteral("/Orvel.ini"));
    }
};

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"

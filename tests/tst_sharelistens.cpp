// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListenServer.h"
#include "WindowRig.h"
#include "listens/ListenSender.h"
#include "lyrics/HttpGet.h"
#include "settings/IniFile.h"
#include "window/ShareListensDialog.h"

#include <QLineEdit>
#include <QPushButton>

#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

// The player sharing what the user hears with a test server that speaks
// ListenBrainz's API: now playing as a track starts, a listen once half of
// it was heard (not a seek past it, not a pause), a track with no artist
// said as not shared; the token typed in the dialog as dots, kept by the
// token store and never in the settings file.
namespace
{
// A store in memory, as the Secret Service keeps the token.
struct MemoryTokens : TokenStore {
    QHash<QString, QByteArray>* kept;
    explicit MemoryTokens(QHash<QString, QByteArray>* where) : kept(where) {}
    void read(const QString& server,
              std::function<void(const QByteArray&, const QString&)> done) override
    {
        done(kept->value(server), {});
    }
    void write(const QString& server, const QByteArray& token,
               std::function<void(bool, const QString&)> done) override
    {
        kept->insert(server, token);
        done(true, {});
    }
    void forget(const QString& server, std::function<void()> done) override
    {
        kept->remove(server);
        done();
    }
};

void tag(const QString& path, const char* artist, const char* title)
{
    TagLib::MPEG::File file(QFile::encodeName(path).constData());
    file.ID3v2Tag(true)->setArtist(TagLib::String(artist, TagLib::String::UTF8));
    file.ID3v2Tag(true)->setTitle(TagLib::String(title, TagLib::String::UTF8));
    file.save();
}

QString trackName(const QJsonObject& listen)
{
    return listen.value(QStringLiteral("track_metadata"))
        .toObject()
        .value(QStringLiteral("track_name"))
        .toString();
}
} // namespace

class TestShareListens : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { setHttpModuleFolders({QStringLiteral(ORVEL_BUILD_DIR)}); }

    void whatIsHeardIsShared()
    {
        ListenServer server;
        server.addUser("good-token", QStringLiteral("alice"));
        QTemporaryDir settings;
        QHash<QString, QByteArray> tokens;
        {
            IniFile file(settings.filePath(QStringLiteral("Orvel.ini")));
            file.writeBool(QStringLiteral("Listens"), QStringLiteral("Share"), true);
            file.writeString(QStringLiteral("Listens"), QStringLiteral("Server"), server.address());
            // No user yet: the player asks the server whose token it is.
            file.updateFile();
        }
        tokens.insert(QUrl(server.address()).toString(), "good-token");
        WindowRig rig(settings.path(), nullptr, [&tokens](Platform& platform) {
            platform.makeTokenStore = [&tokens] { return std::make_unique<MemoryTokens>(&tokens); };
        });
        tag(rig.track("01 Morning.mp3"), "Orvel Band", "晨光");
        tag(rig.track("02 Noon.mp3"), "Orvel Band", "Noon");
        MainWindow& window = *rig.mainWindow;
        window.scanFolder(rig.album);
        // A track under 30 s is no listen, however much of it is heard.
        window.play();
        rig.listen(1000);
        rig.listen(1000); // two thirds of it
        runLoop(200);
        QCOMPARE(server.listens().size(), 0);
        window.stop();
        // The album's tracks last 3 s or less: the 30 s a listen needs is
        // shortened from here, so that half of each (as users hear it) counts.
        window.setShortestListenMs(0);
        window.play();
        QTRY_COMPARE(trackName(server.playingNow()), QStringLiteral("晨光"));
        const qint64 started = QDateTime::currentSecsSinceEpoch();
        rig.listen(800);
        runLoop(100);
        QCOMPARE(server.listens().size(), 0); // not half yet
        rig.listen(400);
        rig.listen(400); // 1.6 s of 3 s heard
        QTRY_COMPARE(server.listens().size(), 1);
        const QJsonObject listened = server.listens().first();
        QCOMPARE(trackName(listened), QStringLiteral("晨光"));
        QVERIFY(qAbs(qint64(listened.value(QStringLiteral("listened_at")).toDouble()) - started) <=
                2);

        // A seek past the half, then a pause: neither counts as heard.
        window.next();
        QTRY_COMPARE(trackName(server.playingNow()), QStringLiteral("Noon"));
        window.core().seekTo(1500);
        rig.listen(400);
        window.togglePause();
        rig.listen(3000);
        runLoop(200);
        QCOMPARE(server.listens().size(), 1);

        // No artist in its tag or its name: said as not shared.
        window.next();
        rig.listen(600);
        rig.listen(400);
        runLoop(200);
        QCOMPARE(server.listens().size(), 1);
        QVERIFY2(window.lyricLabel->text().contains(QStringLiteral("03 Night")),
                 qPrintable(window.lyricLabel->text()));

        // The token is in the store only.
        window.close();
        QFile file(rig.settingsFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray kept = file.readAll();
        QVERIFY(!kept.contains("good-token"));
        QVERIFY(kept.contains("[Listens]\r\nShare=1\r\n"));
        QVERIFY(kept.contains("User=alice"));
    }

    // No Secret Service answers: said once, nothing sent, the listens wait.
    void withoutASecretServiceListensWait()
    {
        ListenServer server;
        QTemporaryDir settings;
        {
            IniFile file(settings.filePath(QStringLiteral("Orvel.ini")));
            file.writeBool(QStringLiteral("Listens"), QStringLiteral("Share"), true);
            file.writeString(QStringLiteral("Listens"), QStringLiteral("Server"), server.address());
            file.updateFile();
        }
        struct NoSecretService : TokenStore {
            void read(const QString&,
                      std::function<void(const QByteArray&, const QString&)> done) override
            {
                done({}, QStringLiteral("no Secret Service answers"));
            }
            void write(const QString&, const QByteArray&,
                       std::function<void(bool, const QString&)> done) override
            {
                done(false, QStringLiteral("no Secret Service answers"));
            }
            void forget(const QString&, std::function<void()> done) override { done(); }
        };
        WindowRig rig(settings.path(), nullptr, [](Platform& platform) {
            platform.makeTokenStore = [] { return std::make_unique<NoSecretService>(); };
        });
        tag(rig.track("01 Morning.mp3"), "Orvel Band", "晨光");
        MainWindow& window = *rig.mainWindow;
        QVERIFY2(window.lyricLabel->text().contains(QStringLiteral("no Secret Service answers")),
                 qPrintable(window.lyricLabel->text()));
        window.setShortestListenMs(0); // the album's tracks are 3 s long
        window.scanFolder(rig.album);
        window.play();
        rig.listen(1000);
        rig.listen(1000);
        QTRY_COMPARE(window.listens().waitingCount(), 1);
        runLoop(200);
        QCOMPARE(server.http().requests().size(), 0);
    }

    // The dialog: the token as dots, checked with the server, which names
    // whose it is; what waits is counted.
    void theDialog()
    {
        ListenServer server;
        server.addUser("good-token", QStringLiteral("alice"));
        QTemporaryDir dir;
        ListenSender sender(ListenQueue(dir.filePath(QStringLiteral("listens"))),
                            [](QString* error) { return loadHttpGet(error); });
        Listen waiting;
        waiting.listenedAt = 1767225600;
        waiting.artist = QStringLiteral("周杰倫");
        waiting.title = QStringLiteral("晴天");
        sender.listened(waiting);
        ShareListensDialog dialog(sender, true, server.address(), QString());
        QCOMPARE(dialog.tokenField()->echoMode(), QLineEdit::Password);
        QVERIFY(dialog.stateLabel()->text().contains(u'1'));
        dialog.tokenField()->setText(QStringLiteral("good-token"));
        dialog.checkButton()->click();
        QTRY_COMPARE(dialog.user(), QStringLiteral("alice"));
        QCOMPARE(dialog.token(), QByteArray("good-token"));
        QCOMPARE(dialog.server(), server.address());
    }
};

QTEST_MAIN(TestShareListens)
#include "tst_sharelistens.moc"

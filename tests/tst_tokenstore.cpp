// SPDX-License-Identifier: GPL-3.0-or-later
#include "listens/TokenStore.h"

#include <QSignalSpy>
#include <QTest>

// The listens token in the desktop's Secret Service: run by secret-service.sh
// with gnome-keyring-daemon on a private session bus
// (ORVEL_SECRET_SERVICE=1), and on a bus where none answers (0).
class TestTokenStore : public QObject
{
    Q_OBJECT
private slots:
    void keptOnlyWhereASecretServiceAnswers()
    {
        const bool service = qEnvironmentVariableIntValue("ORVEL_SECRET_SERVICE") == 1;
        SecretServiceTokenStore store;
        const QString server = QStringLiteral("https://api.listenbrainz.org");
        bool answered = false;
        bool kept = false;
        QString why;
        store.write(server, "a-secret-token", [&](bool ok, const QString& reason) {
            answered = true;
            kept = ok;
            why = reason;
        });
        QTRY_VERIFY_WITH_TIMEOUT(answered, 20000);
        QCOMPARE(kept, service);
        // Without one, why it could not be kept, for the dialog to say.
        QVERIFY(service || !why.isEmpty());
        answered = false;
        QByteArray token;
        store.read(server, [&](const QByteArray& found, const QString& reason) {
            answered = true;
            token = found;
            why = reason;
        });
        QTRY_VERIFY_WITH_TIMEOUT(answered, 20000);
        QCOMPARE(token, service ? QByteArray("a-secret-token") : QByteArray());
        answered = false;
        store.forget(server, [&] { answered = true; });
        QTRY_VERIFY_WITH_TIMEOUT(answered, 20000);
        answered = false;
        store.read(server, [&](const QByteArray& found, const QString&) {
            answered = true;
            token = found;
        });
        QTRY_VERIFY_WITH_TIMEOUT(answered, 20000);
        QVERIFY(token.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestTokenStore)
#include "tst_tokenstore.moc"

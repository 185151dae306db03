// SPDX-License-Identifier: GPL-3.0-or-later
#include "LyricsServer.h"
#include "QueueHelpers.h"
#include "WindowRig.h"
#include "lyrics/HttpGet.h"
#include "window/LyricsSearchDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTreeWidget>

// "Search lyrics…" as a user meets it: L from where the focus lands, names
// typed and Enter, a row chosen with Enter, Escape; the local LRCLIB server
// of the tests answering.
class TestLyricsSearch : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { setHttpModuleFolders({QStringLiteral(ORVEL_BUILD_DIR)}); }

    void searchPreviewAndChoose()
    {
        LyricsServer server;
        server.add(QStringLiteral("Noon"), QStringLiteral("Band"), QStringLiteral("Live"), 3.4,
                   QStringLiteral("[00:00.20]live noon\n[00:01.00]live second"));
        server.add(QStringLiteral("Noon"), QStringLiteral("Band"), QStringLiteral("Day"), 3.0,
                   QStringLiteral("[00:00.20]the right noon\n[00:01.00]right second"));
        server.add(QStringLiteral("Noon"), QStringLiteral("Band"), QStringLiteral("Radio"), 3.0, {},
                   QStringLiteral("plain noon"));
        WindowRig rig;
        QFile::remove(rig.track("02 Noon.lrc"));
        MainWindow& mainWindow = *rig.mainWindow;
        mainWindow.core().lyrics().setServer(server.address()); // automatic lookup stays off
        QWidget* focus = showOverTheAlbum(rig);
        QVERIFY(focus);
        selectTitled(mainWindow.core(), QStringLiteral("02 Noon"));
        mainWindow.core().play();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_L);
        auto* dialog = mainWindow.findChild<LyricsSearchDialog*>();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QVERIFY2(dialog->status->text().contains(server.address()),
                 qPrintable(dialog->status->text()));
        QCOMPARE(server.requests().size(), 0); // nothing asked before the user asks
        // Keys go where the focus lands: the title field as the dialog comes
        // up, the next field after Tab, the list once records are listed.
        // The offscreen platform hands no activation to a window that asks
        // for it (the dialog does): given here, as a window manager gives it
        // to a user. Where the focus then lands in the dialog is its own.
        QApplication::setActiveWindow(dialog);
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QCOMPARE(QApplication::focusWidget(), dialog->titleField);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Noon"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), dialog->artistField);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Band"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(dialog->records().size(), size_t(3), 5000);
        QCOMPARE(dialog->titleField->text(), QStringLiteral("Noon"));
        QCOMPARE(QApplication::focusWidget(), dialog->results);
        QCOMPARE(dialog->records()[0].album, QStringLiteral("Day")); // synced, nearest length
        QCOMPARE(dialog->records()[1].album, QStringLiteral("Live"));
        QCOMPARE(dialog->records()[2].album, QStringLiteral("Radio"));
        QCOMPARE(dialog->results->topLevelItemCount(), 3);
        // The preview follows the track; nothing else changes meanwhile.
        const QString shownBefore = mainWindow.core().lyrics().timedText();
        rig.listen(300);
        QVERIFY(dialog->preview->toPlainText().startsWith(QStringLiteral("the right noon")));
        QCOMPARE(dialog->preview->textCursor().block().text(), QStringLiteral("the right noon"));
        rig.listen(800);
        QCOMPARE(dialog->preview->textCursor().block().text(), QStringLiteral("right second"));
        QCOMPARE(mainWindow.core().lyrics().timedText(), shownBefore);
        // Enter in the list uses the row.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(mainWindow.core().lyrics().timeline().wordsAt(1100),
                 QStringLiteral("right second"));
        QCOMPARE(mainWindow.core().lyricLine(), QStringLiteral("right second"));
        QCOMPARE(mainWindow.core().lyrics().chosenRecord(),
                 std::optional<qint64>(dialog->records()[0].id));
        // Searched again, the row in use is marked.
        QTest::qWait(1100);
        dialog->search();
        QTRY_COMPARE_WITH_TIMEOUT(dialog->cancelButton->isEnabled(), false, 5000);
        QVERIFY(dialog->results->topLevelItem(0)->text(5).contains(QStringLiteral("使用中")));
        QVERIFY(!dialog->results->topLevelItem(1)->text(5).contains(QStringLiteral("使用中")));
        QVERIFY(dialog->saveButton->isEnabled());
        // The preview shows the script the lyrics show in.
        server.add(QStringLiteral("Noon"), QStringLiteral("Band"), QStringLiteral("CN"), 3.0,
                   QStringLiteral("[00:00.20]软件"));
        mainWindow.simplifiedScriptAction->trigger();
        mainWindow.taiwanScriptAction->trigger();
        QTest::qWait(1100); // the lookup asks at most once a second
        dialog->search();
        QTRY_COMPARE_WITH_TIMEOUT(dialog->records().size(), size_t(4), 5000);
        for (int row = 0; row < 4; ++row) {
            if (dialog->records()[size_t(row)].album == u"CN")
                dialog->results->setCurrentItem(dialog->results->topLevelItem(row));
        }
        QCOMPARE(dialog->preview->toPlainText(), QStringLiteral("軟體"));
        // Escape closes it.
        QPointer<LyricsSearchDialog> closing(dialog);
        QVERIFY(dialog->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(closing.isNull());
        QVERIFY(rig.errors.isEmpty());
    }

    // With nothing playing, the search is for the track selected: the
    // choice is kept for it, and shows when it plays, asking nothing.
    void forTheSelectedTrack()
    {
        LyricsServer server;
        server.add(QStringLiteral("Night"), QStringLiteral("Band"), QStringLiteral("Dark"), 1.0,
                   QStringLiteral("[00:00.20]chosen night"));
        WindowRig rig;
        QFile::remove(rig.track("03 Night.lrc"));
        MainWindow& mainWindow = *rig.mainWindow;
        mainWindow.core().lyrics().setServer(server.address());
        QVERIFY(showOverTheAlbum(rig));
        selectTitled(mainWindow.core(), QStringLiteral("03 Night"));
        QCOMPARE(mainWindow.core().state(), PlayState::Stopped);
        mainWindow.searchLyricsAction->trigger();
        auto* dialog = mainWindow.findChild<LyricsSearchDialog*>();
        QVERIFY(dialog);
        QCOMPARE(dialog->titleField->text(), QStringLiteral("03 Night")); // from the file name
        dialog->titleField->setText(QStringLiteral("Night"));
        dialog->artistField->setText(QStringLiteral("Band"));
        dialog->search();
        QTRY_COMPARE_WITH_TIMEOUT(dialog->records().size(), size_t(1), 5000);
        dialog->useSelected();
        QVERIFY(dialog->status->text().contains(QStringLiteral("選取")) ||
                dialog->status->text().contains(QStringLiteral("selected")));
        dialog->close();
        const qsizetype asked = server.requests().size();
        mainWindow.core().play();
        rig.listen(300);
        QCOMPARE(mainWindow.core().lyricLine(), QStringLiteral("chosen night"));
        QTest::qWait(300);
        QCOMPARE(server.requests().size(), asked);
    }

    // A server that takes the request and never answers: after 10 s the
    // dialog says so, and can search again.
    void aServerThatNeverAnswers()
    {
        LyricsServer server;
        WindowRig rig;
        MainWindow& mainWindow = *rig.mainWindow;
        mainWindow.core().lyrics().setServer(server.address());
        QVERIFY(showOverTheAlbum(rig));
        mainWindow.core().play();
        mainWindow.searchLyricsAction->trigger();
        auto* dialog = mainWindow.findChild<LyricsSearchDialog*>();
        QVERIFY(dialog);
        server.answerNext(LyricsServer::Answer(200, {}, "application/json", {}, true)); // silent
        dialog->search();
        QVERIFY(dialog->cancelButton->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->cancelButton->isEnabled(), 13000);
        QVERIFY2(dialog->status->text().contains(QStringLiteral("及時")) ||
                     dialog->status->text().contains(QStringLiteral("in time")),
                 qPrintable(dialog->status->text()));
        QVERIFY(dialog->searchButton->isEnabled());
    }

    // Failures are sentences in the dialog; a busy state can be cancelled;
    // an answer for a track that no longer plays is dropped unwritten.
    void whenTheServerMisbehaves()
    {
        LyricsServer server;
        server.add(QStringLiteral("Noon"), QStringLiteral("Band"), QStringLiteral("Day"), 3.0,
                   QStringLiteral("[00:00.20]noon"));
        WindowRig rig;
        QFile::remove(rig.track("02 Noon.lrc"));
        MainWindow& mainWindow = *rig.mainWindow;
        mainWindow.core().lyrics().setServer(server.address());
        QVERIFY(showOverTheAlbum(rig));
        selectTitled(mainWindow.core(), QStringLiteral("02 Noon"));
        mainWindow.core().play();
        mainWindow.searchLyricsAction->trigger();
        auto* dialog = mainWindow.findChild<LyricsSearchDialog*>();
        QVERIFY(dialog);
        dialog->titleField->setText(QStringLiteral("Noon"));
        dialog->artistField->setText(QStringLiteral("Band"));

        server.answerNext(
            LyricsServer::Answer(503, "{}", "application/json", {{"Retry-After", "900"}}));
        dialog->search();
        QTRY_VERIFY_WITH_TIMEOUT(dialog->status->text().contains(QStringLiteral("busy")) ||
                                     dialog->status->text().contains(QStringLiteral("忙碌")),
                                 5000);
        QVERIFY(dialog->searchButton->isEnabled());

        LyricsServer other; // a fresh server: the first one holds back for the busy answer
        other.add(QStringLiteral("Noon"), QStringLiteral("Band"), QStringLiteral("Day"), 3.0,
                  QStringLiteral("[00:00.20]noon"));
        mainWindow.core().lyrics().setServer(other.address());
        mainWindow.searchLyricsAction->trigger(); // the same dialog comes to the front
        QCOMPARE(mainWindow.findChildren<LyricsSearchDialog*>().size(), 1);
        dialog->close();
        QTRY_VERIFY(mainWindow.findChild<LyricsSearchDialog*>() == nullptr);
        mainWindow.searchLyricsAction->trigger();
        dialog = mainWindow.findChild<LyricsSearchDialog*>();
        QVERIFY(dialog);
        dialog->titleField->setText(QStringLiteral("Noon"));
        dialog->artistField->setText(QStringLiteral("Band"));
        other.answerNext(LyricsServer::Answer(200, {}, "application/json", {}, true)); // silent
        dialog->search();
        QVERIFY(dialog->cancelButton->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(other.requests().size(), 1, 5000); // it is under way
        dialog->cancel();
        QVERIFY(!dialog->cancelButton->isEnabled());
        QVERIFY(dialog->searchButton->isEnabled());

        other.answerNext(LyricsServer::Answer(200, "[{\"id\": \"x\"", "application/json"));
        dialog->search();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->cancelButton->isEnabled(), 5000);
        QVERIFY2(dialog->records().empty(), "a malformed answer lists nothing");

        // An answer of 5 MB is too large: said, nothing listed.
        QTest::qWait(1100);
        other.answerNext(LyricsServer::Answer(200, "[" + QByteArray(5 << 20, ' ') + "]"));
        dialog->search();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->cancelButton->isEnabled(), 8000);
        QVERIFY2(dialog->status->text().contains(QStringLiteral("太大")) ||
                     dialog->status->text().contains(QStringLiteral("too large")),
                 qPrintable(dialog->status->text()));

        // The names in the other script with one click.
        dialog->titleField->setText(QStringLiteral("東風破"));
        dialog->artistField->setText(QStringLiteral("周杰倫"));
        QTest::qWait(1100);
        QTest::mouseClick(dialog->otherScriptButton, Qt::LeftButton);
        QCOMPARE(dialog->titleField->text(), QStringLiteral("东风破"));
        QCOMPARE(dialog->artistField->text(), QStringLiteral("周杰伦"));
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->cancelButton->isEnabled(), 5000);
        QVERIFY(other.requests().last().query.queryItemValue(
                    QStringLiteral("track_name"), QUrl::FullyDecoded) == QStringLiteral("东风破"));

        // The track changes while the search runs: the answer is dropped.
        QTest::qWait(1100); // the lookup asks at most once a second
        dialog->search();
        mainWindow.core().next();
        QTest::qWait(1500);
        QVERIFY(dialog->records().empty());
        QVERIFY(!mainWindow.core().lyrics().chosenRecord());
    }
};

QTEST_MAIN(TestLyricsSearch)
#include "tst_lyricssearch.moc"

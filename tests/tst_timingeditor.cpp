// SPDX-License-Identifier: GPL-3.0-or-later
#include "LyricsServer.h"
#include "TestData.h"
#include "WindowRig.h"
#include "app/SystemEnd.h"
#include "app/TerminationSignals.h"
#include "lyrics/HttpGet.h"
#include "playback/Player.h"
#include "playback/PulseAudioOutput.h"
#include "window/PublishDialog.h"
#include "window/TimingEditor.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <ctime>
#include <unistd.h>

// The timing editor as a user drives it: opened with T from where the focus
// lands in the window, every key sent where the focus is; and stamps heard
// on a real sound server.
namespace
{
template <typename Dialog, typename Act> void whenOpen(Act act)
{
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        act(dialog);
    });
}

quint64 steadyClockMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return quint64(now.tv_sec) * 1000 + quint64(now.tv_nsec) / 1000000;
}

QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

// The editor that T opened over the window, with the focus its window
// takes as it opens.
TimingEditor* openedEditor(MainWindow& mainWindow)
{
    auto* editor = mainWindow.findChild<TimingEditor*>();
    if (!editor)
        return nullptr;
    // The offscreen platform hands no activation to a new window; a window
    // manager does, as the editor asks for it.
    QApplication::setActiveWindow(editor);
    return QTest::qWaitForWindowActive(editor) ? editor : nullptr;
}
} // namespace

class TestTimingEditor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { setHttpModuleFolders({QStringLiteral(ORVEL_BUILD_DIR)}); }

    // Plain lyrics timed in one listening: stamps, back, nudges, a typed
    // time and its undo, the line shown as timed so far, then saved and
    // read back.
    void plainLyricsTimedByEar()
    {
        WindowRig rig;
        MainWindow& mainWindow = *rig.mainWindow;
        QFile::remove(rig.track("01 Morning.lrc"));
        QFile plain(rig.track("01 Morning.txt"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.write("line one\nline two\n\nline three\n");
        plain.close();
        QWidget* focus = showOverTheAlbum(rig);
        QVERIFY(focus);
        QTest::keyClick(focus, Qt::Key_Space);
        QCOMPARE(mainWindow.core().currentTitle(), QStringLiteral("01 Morning"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_T);
        TimingEditor* editor = openedEditor(mainWindow);
        QVERIFY(editor);
        QCOMPARE(QApplication::focusWidget(), editor->rows());
        QCOMPARE(editor->windowTitle(), QStringLiteral("為歌詞對時：01 Morning"));
        QCOMPARE(editor->sheet().rowCount(), 4); // the gap between verses is a row

        const auto key = [](Qt::Key pressed, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            QTest::keyClick(QApplication::focusWidget(), pressed, modifiers);
        };
        rig.listen(500);
        key(Qt::Key_Return);
        rig.listen(400);
        key(Qt::Key_Return);
        rig.listen(300);
        key(Qt::Key_Return); // the gap: the line clears at 1.2 s
        QCOMPARE(editor->sheet().rows()[0].time, std::optional<qint64>(500));
        QCOMPARE(editor->sheet().rows()[1].time, std::optional<qint64>(900));
        QCOMPARE(editor->sheet().rows()[2].time, std::optional<qint64>(1200));
        // The window shows the lines as timed so far.
        QCOMPARE(mainWindow.core().lyricAt(1000), QStringLiteral("line two"));
        QCOMPARE(mainWindow.core().lyricAt(1300), QString());

        // Back one row: heard again from 2 s before it (the start here).
        key(Qt::Key_Backspace);
        QCOMPARE(editor->sheet().cursor(), 2);
        QCOMPARE(editor->rows()->currentRow(), 2);
        QCOMPARE(mainWindow.core().position(), qint64(0));
        QVERIFY(mainWindow.core().isPlaying());
        key(Qt::Key_Up);
        key(Qt::Key_BracketRight);
        key(Qt::Key_BracketRight);
        key(Qt::Key_BracketLeft);
        QCOMPARE(editor->sheet().rows()[1].time, std::optional<qint64>(1000));
        QCOMPARE(mainWindow.core().lyricAt(950), QStringLiteral("line one"));
        // A time typed into a row as a user types it: down to the row,
        // Shift+Tab to its time, F2, the time, Enter; then undone.
        while (editor->rows()->currentRow() < 3)
            key(Qt::Key_Down);
        key(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(editor->rows()->currentColumn(), 0);
        key(Qt::Key_F2);
        QVERIFY(QApplication::focusWidget() != editor->rows()); // the row's own field
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("00:02.50"));
        key(Qt::Key_Return);
        QTRY_COMPARE(editor->sheet().rows()[3].time, std::optional<qint64>(2500));
        QTRY_COMPARE(QApplication::focusWidget(), editor->rows()); // back where the edit began
        key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(editor->sheet().rows()[3].time, std::nullopt);
        key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(editor->sheet().rows()[3].time, std::optional<qint64>(2500));

        QSignalSpy saved(editor, &TimingEditor::saved);
        key(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(saved.size(), 1);
        QCOMPARE(read(rig.track("01 Morning.lrc")),
                 QByteArray("[ti:01 Morning]\n[length:00:03]\n[00:00.50]line one\n"
                            "[00:01.00]line two\n[00:01.20]\n[00:02.50]line three\n"));
        QVERIFY(!mainWindow.core().lyrics().isDraftShown());
        QCOMPARE(mainWindow.core().lyricAt(2600), QStringLiteral("line three"));
        QVERIFY2(editor->status().contains(QStringLiteral("01 Morning.lrc")),
                 qPrintable(editor->status()));

        // Offered once saved: what would be sent shows first, and nothing
        // leaves until Publish; the names can be changed there.
        LyricsServer server;
        server.setTarget("000fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff");
        mainWindow.core().lyrics().setServer(server.address());
        auto* publish = editor->findChild<QPushButton*>(QStringLiteral("publish"));
        QVERIFY(publish && publish->isEnabled());
        publish->click();
        auto* dialog = mainWindow.findChild<PublishDialog*>();
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        const LyricsToPublish shown = dialog->record();
        QCOMPARE(shown.title, QStringLiteral("01 Morning"));
        QCOMPARE(shown.durationSeconds, 3);
        QCOMPARE(shown.plain,
                 QStringLiteral("line one\nline two\n\nline three")); // the verses' gap kept
        QCOMPARE(shown.synced, QStringLiteral("[00:00.50]line one\n[00:01.00]line two\n"
                                              "[00:01.20]\n[00:02.50]line three"));
        QVERIFY(dialog->findChild<QLabel*>(QStringLiteral("server"))
                    ->text()
                    .contains(server.address()));
        QTest::qWait(200);
        QVERIFY(server.requests().isEmpty()); // nothing sent before the user's word
        auto* artist = dialog->findChild<QLineEdit*>(QStringLiteral("artist"));
        QVERIFY(artist);
        QTest::keyClicks(artist, QStringLiteral("Orvel Band"));
        auto* title = dialog->findChild<QLineEdit*>(QStringLiteral("title"));
        title->setText(QStringLiteral("Morning"));
        QSignalSpy published(&dialog->publisher(), &LyricsPublisher::published);
        dialog->publishButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(published.size(), 1, 10000);
        QCOMPARE(server.published().size(), 1);
        const QJsonObject sent = QJsonDocument::fromJson(server.published()[0]).object();
        QCOMPARE(sent[QLatin1String("artistName")].toString(), QStringLiteral("Orvel Band"));
        QCOMPARE(sent[QLatin1String("trackName")].toString(), QStringLiteral("Morning"));
        QVERIFY(!dialog->publishButton()->isEnabled()); // once
        QVERIFY(rig.errors.isEmpty());
    }

    // A refusal with a message of 10,000 characters and no break: the
    // dialog keeps its width, shows the start, and standard error the whole.
    void aLongRefusalStaysInsideThePublishDialog()
    {
        LyricsServer server;
        server.setTarget("000fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff");
        const QByteArray message(10000, 'x');
        server.answerNext({400, "{\"code\":400,\"name\":\"Bad\",\"message\":\"" + message + "\"}"},
                          QStringLiteral("/api/publish"));
        PublishDialog dialog(lyricsToPublish(QStringLiteral("[00:01.00]one"), QStringLiteral("T"),
                                             QStringLiteral("A"), QString(), 3000),
                             server.address());
        dialog.setAttribute(Qt::WA_DeleteOnClose, false);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const int width = dialog.width();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("x{10000}$")));
        QSignalSpy failed(&dialog.publisher(), &LyricsPublisher::failed);
        dialog.publishButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 10000);
        QApplication::processEvents();
        QCOMPARE(dialog.width(), width);
        QVERIFY2(dialog.status().contains(QLatin1String("400")) && dialog.status().size() < 400,
                 qPrintable(dialog.status()));
    }

    // No lyrics at all: a field to paste them into; closing with stamps not
    // saved asks first.
    void pastedLyricsAndClosingUnsaved()
    {
        WindowRig rig;
        MainWindow& mainWindow = *rig.mainWindow;
        QFile::remove(rig.track("01 Morning.lrc"));
        QWidget* focus = showOverTheAlbum(rig);
        QVERIFY(focus);
        QTest::keyClick(focus, Qt::Key_T); // stopped: the selected track, waiting at its start
        TimingEditor* editor = openedEditor(mainWindow);
        QVERIFY(editor);
        QCOMPARE(mainWindow.core().state(), PlayState::Paused);
        QCOMPARE(QApplication::focusWidget(), editor->pasteField());
        QTest::keyClicks(editor->pasteField(), QStringLiteral("pasted one"));
        QTest::keyClick(editor->pasteField(), Qt::Key_Return);
        QTest::keyClicks(editor->pasteField(), QStringLiteral("pasted two"));
        QTest::keyClick(editor->pasteField(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space); // "Time these lyrics"
        QCOMPARE(QApplication::focusWidget(), editor->rows());
        QCOMPARE(editor->sheet().rowCount(), 2);
        QTest::keyClick(editor->rows(), Qt::Key_Space); // plays on
        rig.listen(700);
        QTest::keyClick(editor->rows(), Qt::Key_Return);
        QCOMPARE(editor->sheet().rows()[0].time, std::optional<qint64>(700));

        QPointer<TimingEditor> open(editor);
        int asked = 0;
        whenOpen<QMessageBox>([&](QMessageBox* box) {
            ++asked;
            box->button(QMessageBox::Cancel)->click();
        });
        QTest::keyClick(editor->rows(), Qt::Key_Escape);
        QCOMPARE(asked, 1);
        QVERIFY(open && open->isVisible());
        whenOpen<QMessageBox>([&](QMessageBox* box) {
            ++asked;
            box->button(QMessageBox::Discard)->click();
        });
        QTest::keyClick(editor->rows(), Qt::Key_Escape);
        QCOMPARE(asked, 2);
        QTRY_VERIFY(!open);
        QVERIFY(!mainWindow.core().lyrics().isDraftShown());
        QVERIFY(!QFile::exists(rig.track("01 Morning.lrc")));
    }

    // SIGTERM (a logout, a shutdown) while stamps are not saved: nothing is
    // asked, the editor and the window close, the lines are kept as a draft
    // and taken up when the editor opens next on the track.
    void aSignalKeepsUnsavedStampsAsADraft()
    {
        WindowRig rig;
        MainWindow& mainWindow = *rig.mainWindow;
        QFile::remove(rig.track("01 Morning.lrc"));
        QFile plain(rig.track("01 Morning.txt"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.write("line one\nline two\n");
        plain.close();
        QWidget* focus = showOverTheAlbum(rig);
        QVERIFY(focus);
        QTest::keyClick(focus, Qt::Key_T);
        TimingEditor* editor = openedEditor(mainWindow);
        QVERIFY(editor);
        QTest::keyClick(editor->rows(), Qt::Key_Space);
        rig.listen(700);
        QTest::keyClick(editor->rows(), Qt::Key_Return);
        QCOMPARE(editor->sheet().rows()[0].time, std::optional<qint64>(700));

        // Any box that would hold the end is counted, and answered so that
        // the test itself never hangs on one.
        int asked = 0;
        QTimer boxes;
        connect(&boxes, &QTimer::timeout, [&asked] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                ++asked;
                box->button(QMessageBox::Discard) ? box->button(QMessageBox::Discard)->click()
                                                  : box->reject();
            }
        });
        boxes.start(20);
        const TerminationSignals terminations([&mainWindow] { endAtTheSystemsWord(mainWindow); });
        const LyricsQuery track = mainWindow.core().lyrics().track();
        QPointer<TimingEditor> open(editor);
        QCOMPARE(::kill(::getpid(), SIGTERM), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!open, 3000);
        QTRY_VERIFY(!mainWindow.isVisible());
        QCOMPARE(asked, 0);
        QVERIFY(!QFile::exists(rig.track("01 Morning.lrc")));
        QVERIFY(!mainWindow.core().lyrics().cache().timingDraft(track).isEmpty());

        // The next start of the player, on the same cache.
        WindowRig next;
        next.mainWindow->core().lyrics().setCache(mainWindow.core().lyrics().cache());
        QFile::remove(next.track("01 Morning.lrc"));
        QVERIFY(QFile::copy(rig.track("01 Morning.txt"), next.track("01 Morning.txt")));
        QWidget* nextFocus = showOverTheAlbum(next);
        QVERIFY(nextFocus);
        QTest::keyClick(nextFocus, Qt::Key_T);
        TimingEditor* again = openedEditor(*next.mainWindow);
        QVERIFY(again);
        QCOMPARE(again->sheet().rowCount(), 2);
        QCOMPARE(again->sheet().rows()[0].time, std::optional<qint64>(700));
        QCOMPARE(again->sheet().cursor(), 1);
        QVERIFY(!again->status().isEmpty()); // says they are back
        QPointer<TimingEditor> reopened(again);
        whenOpen<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Discard)->click(); });
        QTest::keyClick(again->rows(), Qt::Key_Escape); // the user's word: the draft is dropped
        QTRY_VERIFY(!reopened);
        QVERIFY(mainWindow.core().lyrics().cache().timingDraft(track).isEmpty());
    }

    // On a real sound server, with the player's stream alone on its sink: a
    // key pressed at a known moment is stamped with the position heard at
    // that moment, though it is handled 150 ms later (a loaded machine).
    void stampsAreThePositionHeardAtTheKey()
    {
        Player player(std::make_unique<PulseAudioOutput>());
        QTemporaryDir folder;
        QVERIFY(QFile::copy(testData("steps.mp3"), folder.filePath(QStringLiteral("Song.mp3"))));
        QFile lyrics(folder.filePath(QStringLiteral("Song.txt")));
        QVERIFY(lyrics.open(QIODevice::WriteOnly));
        lyrics.write("a\nb\nc\nd\ne\n");
        lyrics.close();
        player.scanFolder(folder.path());
        player.play();
        QTRY_VERIFY_WITH_TIMEOUT(player.position() >= 500, 5000);
        TimingEditor editor(player);
        editor.setAttribute(Qt::WA_DeleteOnClose, false);
        editor.show();
        QApplication::setActiveWindow(&editor); // as a window manager gives it
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        QCOMPARE(QApplication::focusWidget(), editor.rows());
        qint64 worst = 0;
        for (int row = 0; row < 5; ++row) {
            QTest::qWait(300 + 37 * row);
            const quint64 pressed = steadyClockMs();
            const qint64 heard = player.position();
            QTest::qSleep(150); // the window's thread is busy as the key waits
            // Stamped as X and Wayland stamp a key, with the steady clock's
            // milliseconds at the press (the offscreen platform stamps none;
            // a real X server's stamps were checked by hand with xdotool).
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            down.setTimestamp(pressed);
            QApplication::sendEvent(QApplication::focusWidget(), &down);
            const std::optional<qint64> stamped = editor.sheet().rows()[size_t(row)].time;
            QVERIFY(stamped);
            worst = qMax(worst, qAbs(*stamped - heard));
        }
        qInfo("stamps within %lld ms of the position heard at the key", qlonglong(worst));
        QVERIFY2(worst <= 20, qPrintable(QString::number(worst)));
    }
};

QTEST_MAIN(TestTimingEditor)
#include "tst_timingeditor.moc"

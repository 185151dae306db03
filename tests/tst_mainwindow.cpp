// SPDX-License-Identifier: GPL-3.0-or-later
#include "Language.h"
#include "QueueHelpers.h"
#include "playback/NullAudioOutput.h"
#include "window/ErrorBox.h"
#include "window/MainWindow.h"

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

namespace
{
// Builds a real MainWindow over a fake platform and checks its starting state, its actions and
// keys, how errors reach the user, and what closing gives up. Rig supplies that platform: its
// factory remembers the audio output it handed over, and its error callback collects messages in a
// list. A test makes the Rig first and the window second, because the callbacks hold a pointer to
// the Rig and must not outlive it. The error box test needs no window and drives the box from a
// timer instead.
struct Rig {
    // Borrowed, not owned: null until makeAudioOutput has run, then the output made last.
    NullAudioOutput* output = nullptr;
    QStringList errors;
    Platform platform;
    QTemporaryDir settings;

    Rig()
    {
        useTheUsersLanguage();
        platform.settingsFolder = settings.path();
        platform.makeAudioOutput = [this] {
            auto made = std::make_unique<NullAudioOutput>();
            // The pointer is taken before the return, because from then on the unique_ptr belongs
            // to the caller.
            output = made.get();
            return made;
        };
        // Recording the text keeps a modal box from opening and waiting for a click that no test
        // makes.
        platform.showError = [this](const QString& message) { errors << message; };
    }
};
} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void createdWindow()
    {
        Rig rig;
        MainWindow mainWindow(rig.platform);
        QCOMPARE(mainWindow.windowTitle(), QStringLiteral("Orvel v1.0"));
        QCOMPARE(mainWindow.core().fileCount(), 0);
        QVERIFY(mainWindow.core().currentDir().isEmpty() &&
                mainWindow.core().selectedFile().isEmpty() &&
                mainWindow.core().currentTitle().isEmpty());
        QVERIFY(!mainWindow.core().isPlaying() && !mainWindow.core().canStep(+1) &&
                !mainWindow.core().isRepeatOn() && !mainWindow.keepsOnTop);
        QCOMPARE(mainWindow.settingsFileName, rig.settings.filePath(QStringLiteral("Orvel.ini")));
        QVERIFY(mainWindow.core().device());
        // The same pointer on both sides proves that the device plays through the platform's
        // output and not one made elsewhere.
        QCOMPARE(mainWindow.core().device()->output(), rig.output);
        QCOMPARE(mainWindow.core().device()->mode(), MediaMode::NotReady);
        QVERIFY(mainWindow.core().queue().isEmpty());
        QVERIFY(!mainWindow.core().isTicking());
        QVERIFY(rig.errors.isEmpty());
    }

    void actionsCarryHintsAndShortcuts()
    {
        Rig rig;
        MainWindow mainWindow(rig.platform);
        // An empty pair of braces is an empty QKeySequence, so those rows require that the action
        // has no shortcut.
        const std::vector<std::tuple<QAction*, QString, QKeySequence>> expected{
            {mainWindow.playAction, QStringLiteral("播放"), {}},
            {mainWindow.stopAction, QStringLiteral("停止"), {}},
            {mainWindow.previousAction, QStringLiteral("上一個"), QKeySequence(Qt::Key_P)},
            {mainWindow.nextAction, QStringLiteral("下一個"), QKeySequence(Qt::Key_N)},
            {mainWindow.pauseAction, QStringLiteral("暫停"), {}},
            {mainWindow.muteAction, QStringLiteral("靜音"), QKeySequence(Qt::Key_F8)},
            {mainWindow.openFolderAction, QStringLiteral("開啟資料夾"), QKeySequence(Qt::Key_O)},
            {mainWindow.stayOnTopAction, QStringLiteral("讓視窗保持在最上方"),
             QKeySequence(Qt::Key_F2)},
        };
        for (const auto& [action, hint, shortcut] : expected) {
            QCOMPARE(action->toolTip(), hint);
            QCOMPARE(action->shortcut(), shortcut);
            QVERIFY(action->isEnabled() && action->isVisible() && !action->isCheckable());
        }
    }

    void functionKeysWorkWhateverHasTheFocus()
    {
        Rig rig;
        MainWindow mainWindow(rig.platform);
        auto* field = new QLineEdit(&mainWindow);
        mainWindow.show();
        // Shortcuts with Qt's default window context are matched only in the active window, so
        // activation has to be finished before the first key is sent.
        QApplication::setActiveWindow(&mainWindow);
        QVERIFY(QTest::qWaitForWindowActive(&mainWindow));
        // Kinder than a user has it: the window holds no text field. One is
        // added so that the keys are pressed where a field would eat them;
        // the focus where it really lands is tested in tst_volumecommands
        // and tst_playback.
        field->setFocus();
        int pinned = 0, muted = 0;
        connect(mainWindow.stayOnTopAction, &QAction::triggered, [&] { ++pinned; });
        connect(mainWindow.muteAction, &QAction::triggered, [&] { ++muted; });
        QTest::keyClick(field, Qt::Key_F2);
        QTest::keyClick(field, Qt::Key_F8);
        // One F2 and two F8 give different counts, so swapped shortcuts or a lost key press would
        // show.
        QTest::keyClick(field, Qt::Key_F8);
        QCOMPARE(pinned, 1);
        QCOMPARE(muted, 2);
    }

    void errorsAtAHandlerEdgeAreShownAndTheWindowGoesOn()
    {
        Rig rig;
        MainWindow mainWindow(rig.platform);
        bool after = false;
        mainWindow.guarded([&] {
            // The exception leaves the lambda here, so the next statement must not run and after
            // stays false.
            mainWindow.core().device()->play(); // nothing open
            after = true;
        });
        QVERIFY(!after);
        // Comparing the whole list also proves that exactly one message was shown.
        QCOMPARE(rig.errors,
                 QStringList{QStringLiteral("沒有開啟的媒體裝置")}); // "No MCI device open"
        // A plain standard exception takes the same way as a device error, and a second failure is
        // still reported after the first.
        mainWindow.guarded([] { throw std::runtime_error("plain failure"); });
        QCOMPARE(rig.errors.last(), QStringLiteral("plain failure"));
    }

    void errorBoxLooksAsTheUserSeesIt()
    {
        QApplication::setApplicationDisplayName(QStringLiteral("Orvel v1.0"));
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QList<QAbstractButton*> buttons;
        // The timer is set before the box opens because showErrorBox returns only once the box is
        // closed. The lambda runs inside the box's own event loop and copies what it sees, for the
        // checks that follow.
        QTimer::singleShot(50, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            buttons = box->buttons();
            // Without this the box would stay open and showErrorBox would not return.
            box->accept();
        });
        showErrorBox(nullptr, QStringLiteral("Cannot open file"));
        QCOMPARE(title, QStringLiteral("Orvel v1.0"));
        // The message went in without a full stop and is shown with one.
        QCOMPARE(text, QStringLiteral("Cannot open file."));
        QCOMPARE(icon, QMessageBox::Critical);
        QCOMPARE(buttons.size(), 1);
    }

    void closingReleasesTheMediaDevice()
    {
        Rig rig;
        MainWindow mainWindow(rig.platform);
        mainWindow.show();
        QVERIFY(mainWindow.close());
        // The window object still exists here, so it is the closing that releases the device and
        // not the destructor.
        QVERIFY(!mainWindow.core().device());
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"

#include "Language.h"
#include "window/ErrorBox.h"
#include "window/MainWindow.h"
#include "window/IdleHook.h"
#include "playback/NullAudioOutput.h"

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

namespace
{
struct Rig {
    NullAudioOutput* output = nullptr;
    QStringList errors;
    Platform platform;
    QTemporaryDir settings;

    Rig()
    {
        UseTheUsersLanguage();
        platform.settingsFolder = settings.path();
        platform.makeAudioOutput = [this] {
            auto made = std::make_unique<NullAudioOutput>();
            output = made.get();
            return made;
        };
        platform.showError = [this](const QString& message) { errors << message; };
    }
};

// Runs the event loop for a while, as the program does between events.
void RunLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
} // namespace

class TestForm1 : public QObject
{
    Q_OBJECT
private slots:
    void createdWindow()
    {
        Rig rig;
        TForm1 form(rig.platform);
        QCOMPARE(form.windowTitle(), QStringLiteral("Orvel v1.0"));
        QCOMPARE(form.Core().FileCount(), 0);
        QVERIFY(form.Core().CurrentDir().isEmpty() && form.Core().SelectedFile().isEmpty() &&
                form.Core().CurrentTitle().isEmpty());
        QVERIFY(!form.Core().IsPlaying() && !form.Core().HasNext() && !form.Core().IsRepeatOn() &&
                !form.IsStayOnTop);
        QCOMPARE(form.IniFileName, rig.settings.filePath(QStringLiteral("Orvel.ini")));
        QVERIFY(form.Core().Device());
        QCOMPARE(form.Core().Device()->Output(), rig.output);
        QCOMPARE(form.Core().Device()->Mode(), MediaMode::NotReady);
        QVERIFY(!form.Core().Playlist().Active());
        QVERIFY(!form.Core().IsTicking());
        QVERIFY(rig.errors.isEmpty());
    }

    void actionsCarryHintsAndShortcuts()
    {
        Rig rig;
        TForm1 form(rig.platform);
        const std::vector<std::tuple<QAction*, QString, QKeySequence>> expected{
            {form.actPlay, QStringLiteral("撥放"), {}},
            {form.actStop, QStringLiteral("停止"), {}},
            {form.actPrior, QStringLiteral("上一個"), QKeySequence(Qt::Key_P)},
            {form.actNext, QStringLiteral("下一個"), QKeySequence(Qt::Key_N)},
            {form.actPause, QStringLiteral("暫停"), {}},
            {form.actMute, QStringLiteral("靜音"), QKeySequence(Qt::Key_F8)},
            {form.actEject, QStringLiteral("開啟資料夾"), QKeySequence(Qt::Key_O)},
            {form.actStayOnTop, QStringLiteral("讓視窗保持在最上方"), QKeySequence(Qt::Key_F2)},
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
        TForm1 form(rig.platform);
        auto* field = new QLineEdit(&form);
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        field->setFocus();
        int pinned = 0, muted = 0;
        connect(form.actStayOnTop, &QAction::triggered, [&] { ++pinned; });
        connect(form.actMute, &QAction::triggered, [&] { ++muted; });
        QTest::keyClick(field, Qt::Key_F2);
        QTest::keyClick(field, Qt::Key_F8);
        QTest::keyClick(field, Qt::Key_F8);
        QCOMPARE(pinned, 1);
        QCOMPARE(muted, 2);
    }

    void idlePassRunsOncePerLoopPassAndNeverInsideItself()
    {
        IdleHook hook;
        int passes = 0, nested = 0, depth = 0;
        connect(&hook, &IdleHook::Idle, [&] {
            ++passes;
            if (++depth > 1)
                ++nested;
            if (passes == 3) // a pass that runs the loop itself does not start another
                RunLoop(30);
            --depth;
        });
        // A burst of ten events handled in one go makes one pass, not ten.
        for (int i = 0; i < 10; ++i)
            QTimer::singleShot(0, [] {});
        RunLoop(50);
        QVERIFY2(passes >= 1 && passes <= 3,
                 qPrintable(QString::number(passes))); // the burst, then the quit
        QCOMPARE(nested, 0);
        const int before = passes;
        QTimer ticker;
        ticker.start(10);
        RunLoop(200);
        QVERIFY2(passes - before >= 10, qPrintable(QString::number(passes - before)));
        QCOMPARE(nested, 0);
    }

    void errorsAtAHandlerEdgeAreShownAndTheWindowGoesOn()
    {
        Rig rig;
        TForm1 form(rig.platform);
        bool after = false;
        form.Guarded([&] {
            form.Core().Device()->Play(); // nothing open
            after = true;
        });
        QVERIFY(!after);
        QCOMPARE(rig.errors,
                 QStringList{QStringLiteral("沒有開啟的媒體裝置")}); // "No MCI device open"
        form.Guarded([] { throw std::runtime_error("plain failure"); });
        QCOMPARE(rig.errors.last(), QStringLiteral("plain failure"));
    }

    void errorBoxLooksAsTheUserSeesIt()
    {
        QApplication::setApplicationDisplayName(QStringLiteral("Orvel v1.0"));
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QList<QAbstractButton*> buttons;
        QTimer::singleShot(50, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            buttons = box->buttons();
            box->accept();
        });
        ShowErrorBox(nullptr, QStringLiteral("Cannot open file"));
        QCOMPARE(title, QStringLiteral("Orvel v1.0"));
        QCOMPARE(text, QStringLiteral("Cannot open file."));
        QCOMPARE(icon, QMessageBox::Critical);
        QCOMPARE(buttons.size(), 1);
    }

    void closingReleasesTheMediaDevice()
    {
        Rig rig;
        TForm1 form(rig.platform);
        form.show();
        QVERIFY(form.close());
        QVERIFY(!form.Core().Device());
    }
};

QTEST_MAIN(TestForm1)
#include "tst_mainwindow.moc"

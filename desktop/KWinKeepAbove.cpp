// SPDX-License-Identifier: GPL-3.0-or-later
#include "KWinKeepAbove.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QJsonDocument>
#include <QJsonValue>
#include <QTemporaryFile>

namespace
{
// Has KWin run a small script that sets keepAbove on this process's window. A request is a chain
// of asynchronous D-Bus calls: keepAbove() writes the script to a temporary file and asks KWin to
// load it, loaded() takes the script's number and asks for a run, ran() tries a second object path
// when the first fails, and finish() emits done(). The script and its file stay until the next
// request or the destructor unloads them.
const QString kService = QStringLiteral("org.kde.KWin");
const QString kScripting = QStringLiteral("org.kde.kwin.Scripting");
} // namespace

// The process id in the name keeps two running copies from unloading each other's script.
KWinKeepAbove::KWinKeepAbove(QObject* parent)
    : QObject(parent),
      pluginName_(QStringLiteral("orvel-keep-above-%1").arg(QCoreApplication::applicationPid()))
{
}

KWinKeepAbove::~KWinKeepAbove()
{
    unload();
}

// The title is wrapped in an array of one, which a JSON document can hold at its top level, and
// the script takes it out again: Lyrics becomes ["Lyrics"][0].
QString KWinKeepAbove::scriptFor(qint64 pid, const QString& title, bool above)
{
    // The title as a JavaScript string: JSON's quoting is JavaScript's.
    const QString quoted = QString::fromUtf8(
        QJsonDocument::fromVariant(QVariantList{title}).toJson(QJsonDocument::Compact));
    // KWin 6 lists windows with windowList(), KWin 5 with clientList(); a
    // caption may carry KWin's " <2>" for a second window of one title.
    return QStringLiteral("const title = %1[0];\n"
                          "const windows = workspace.windowList ? workspace.windowList()\n"
                          "                                     : workspace.clientList();\n"
                          "for (let i = 0; i < windows.length; ++i) {\n"
                          "    const w = windows[i];\n"
                          "    if (w.pid === %2 && (w.caption === title ||\n"
                          "                         w.caption.indexOf(title + \" <\") === 0))\n"
                          "        w.keepAbove = %3;\n"
                          "}\n")
        .arg(quoted)
        .arg(pid)
        .arg(above ? QStringLiteral("true") : QStringLiteral("false"));
}

void KWinKeepAbove::keepAbove(const QString& title, bool above)
{
    unload(); // the last one, run by now
    if (!QDBusConnection::sessionBus().isConnected()) {
        // No bus, no KWin: said as an answer would say it.
        QMetaObject::invokeMethod(
            this, [this] { finish(false); }, Qt::QueuedConnection);
        return;
    }
    script_ = std::make_unique<QTemporaryFile>(QDir::tempPath() +
                                               QStringLiteral("/orvel-keep-above-XXXXXX.js"));
    // KWin opens the file by its name from another process, so the text has to leave Qt's buffer
    // before the load is asked for.
    if (!script_->open() ||
        script_->write(scriptFor(QCoreApplication::applicationPid(), title, above).toUtf8()) < 0 ||
        !script_->flush()) {
        finish(false);
        return;
    }
    // Each request gets its own second try at the other path.
    triedNewPath_ = false;
    call(QStringLiteral("/Scripting"), kScripting, QStringLiteral("loadScript"),
         {script_->fileName(), pluginName_}, "loaded");
}

void KWinKeepAbove::call(const QString& path, const QString& interface, const QString& method,
                         const QVariantList& arguments, const char* answered)
{
    QDBusMessage message = QDBusMessage::createMethodCall(kService, path, interface, method);
    message.setArguments(arguments);
    // As a child of this object the watcher goes with it when it is destroyed before the answer.
    // After 5 s without one, the call finishes as an error.
    auto* watcher =
        new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(message, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, watcher, answered](QDBusPendingCallWatcher*) {
                watcher->deleteLater();
                const QDBusMessage reply = watcher->reply();
                // An error becomes an invalid value and a reply without arguments becomes true, so
                // the next step needs to test validity alone.
                const QVariant answer =
                    reply.type() == QDBusMessage::ReplyMessage
                        ? (reply.arguments().isEmpty() ? QVariant(true)
                                                       : reply.arguments().constFirst())
                        : QVariant();
                if (qstrcmp(answered, "loaded") == 0)
                    loaded(answer);
                else
                    ran(answer);
            });
}

void KWinKeepAbove::loaded(const QVariant& answer)
{
    // A negative number counts as a failed load, just as an error does; 0 is a usable number.
    scriptId_ = answer.isValid() ? answer.toInt() : -1;
    if (scriptId_ < 0) {
        finish(false);
        return;
    }
    // KWin 5 names a script's object by its number alone, KWin 6 under /Scripting.
    call(QStringLiteral("/%1").arg(scriptId_), QStringLiteral("org.kde.kwin.Script"),
         QStringLiteral("run"), {}, "ran");
}

void KWinKeepAbove::ran(const QVariant& answer)
{
    // For script 7, /7 is tried first and /Scripting/Script7 after it. A second failure falls
    // through and is reported as false.
    if (!answer.isValid() && !triedNewPath_) {
        triedNewPath_ = true;
        call(QStringLiteral("/Scripting/Script%1").arg(scriptId_),
             QStringLiteral("org.kde.kwin.Script"), QStringLiteral("run"), {}, "ran");
        return;
    }
    finish(answer.isValid());
}

void KWinKeepAbove::finish(bool ran)
{
    // KWin reads the file after run() answers: it and the script are put
    // away at the next call, or when Orvel ends.
    scriptId_ = -1;
    emit done(ran);
}

void KWinKeepAbove::unload()
{
    if (!script_)
        return;
    // Sent without waiting for an answer, so neither a new request nor the destructor stalls on
    // KWin.
    QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(kService, QStringLiteral("/Scripting"), kScripting,
                                       QStringLiteral("unloadScript"))
            << pluginName_,
        QDBus::NoBlock);
    // Destroying the QTemporaryFile also removes the file from the disk.
    script_.reset();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QTemporaryFile;

// Keeps a window of this program above the others on KWin, where no
// Wayland protocol lets a program ask: KWin's scripting service
// (org.kde.KWin /Scripting on the session bus) runs a script of ours that
// sets keepAbove on this process's window of that title. Asked without
// waiting; done() tells whether KWin ran it (false where no KWin answers).
class KWinKeepAbove : public QObject
{
    Q_OBJECT
public:
    explicit KWinKeepAbove(QObject* parent = nullptr);
    ~KWinKeepAbove() override;

    // What KWin runs: the window of this process whose caption is title.
    static QString scriptFor(qint64 pid, const QString& title, bool above);

    void keepAbove(const QString& title, bool above);

signals:
    void done(bool ran);

private:
    void call(const QString& path, const QString& interface, const QString& method,
              const QVariantList& arguments, const char* answered);
    void loaded(const QVariant& answer);
    void ran(const QVariant& answer);
    void finish(bool ran);
    void unload();

    std::unique_ptr<QTemporaryFile> script_;
    QString pluginName_;
    int scriptId_ = -1;
    bool triedNewPath_ = false;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Listen.h"

#include <QString>
#include <QStringList>

#include <vector>

// The listens not yet taken by the server, on disk
// ($XDG_STATE_HOME/orvel/listens): one file per listen, written atomically,
// named by when it began so that they go in order, removed only once the
// server has taken it. A listen the server refused waits aside, in
// rejected/, with the server's reason. While a batch is being sent its
// files are named in sending, so that a start after a crash asks the
// server which of them it took before sending them again.
class ListenQueue
{
public:
    explicit ListenQueue(QString folder) : folder_(std::move(folder)) {}
    static QString defaultFolder();
    const QString& folder() const { return folder_; }

    struct Waiting {
        QString name; // its file's
        Listen listen;
        qsizetype bytes = 0; // its payload's, as sent
    };
    bool add(const Listen& listen, QString* reason);
    // The oldest first, at most limit; a file that no longer reads is set
    // aside as such.
    std::vector<Waiting> waiting(int limit);
    int count() const;
    int rejectedCount() const;
    void remove(const QStringList& names);
    void setAside(const QString& name, const QString& reason);

    // The batch being sent (empty: none).
    bool markSending(const QStringList& names, QString* reason);
    QStringList sending() const;
    void clearSending();

private:
    QString folder_;
};

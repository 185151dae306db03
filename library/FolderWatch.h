// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class QSocketNotifier;

// Watches folders through inotify: a file made, written and closed,
// renamed, removed or touched in one of them tells that folder. (Qt's own
// watcher does not tell a file written in place, as a tag editor writes.)
class FolderWatch : public QObject
{
    Q_OBJECT
public:
    explicit FolderWatch(QObject* parent = nullptr);
    ~FolderWatch() override;

    // False, with *reason, when the folder cannot be watched (the system's
    // limit of watches is reached); a folder watched already is true.
    bool watch(const QString& folder, QString* reason = nullptr);
    void forgetAll();
    int size() const { return int(folders_.size()); }

signals:
    void folderChanged(const QString& folder);
    // More changes came than the system kept: anything may have changed.
    void overflowed();

private:
    void readEvents();

    int fd_ = -1;
    QString failure_; // why there is no inotify instance
    QSocketNotifier* notifier_ = nullptr;
    QHash<int, QString> folders_; // by watch
    QHash<QString, int> watchOf_;
};

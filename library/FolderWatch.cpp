// SPDX-License-Identifier: GPL-3.0-or-later
#include "FolderWatch.h"

#include "base/LocalPath.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

namespace
{
// IN_ONLYDIR makes inotify_add_watch fail for a path that is not a folder, so a file can never end
// up in folders_.
constexpr uint32_t kEvents = IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                             IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
} // namespace

FolderWatch::FolderWatch(QObject* parent) : QObject(parent)
{
    // Non-blocking, because readEvents reads until nothing is left: its last read must fail at
    // once instead of holding up the thread.
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) {
        failure_ = QString::fromLocal8Bit(strerror(errno)); // the system's limit of watchers
        return;
    }
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &FolderWatch::readEvents);
}

FolderWatch::~FolderWatch()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool FolderWatch::watch(const QString& folder, QString* reason)
{
    if (watchOf_.contains(folder))
        return true;
    if (fd_ < 0) {
        if (reason)
            *reason = failure_;
        return false;
    }
    const int wd = inotify_add_watch(fd_, pathBytes(folder).constData(), kEvents);
    if (wd < 0) {
        if (reason)
            *reason = QString::fromLocal8Bit(strerror(errno));
        return false;
    }
    // A folder reached by two names (a link) is one watch: the last name.
    watchOf_.remove(folders_.value(wd));
    // Adding a folder again under a link's name gives the same number: after /a as 3, its link /b
    // also gets 3, and only /b is told from then on.
    folders_.insert(wd, folder);
    watchOf_.insert(folder, wd);
    return true;
}

void FolderWatch::forgetAll()
{
    // Each removal makes the system queue an IN_IGNORED event. With the maps cleared below,
    // readEvents no longer knows those numbers and passes the events over.
    for (auto it = folders_.constBegin(); it != folders_.constEnd(); ++it)
        inotify_rm_watch(fd_, it.key());
    folders_.clear();
    watchOf_.clear();
}

void FolderWatch::readEvents()
{
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t length = ::read(fd_, buffer, sizeof buffer);
        if (length <= 0)
            return;
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // The name after the header has event->len bytes, padding included. Stepping on before
            // the checks lets each continue go to the next event.
            at += ssize_t(sizeof(inotify_event) + event->len);
            // Tested before the lookup, as an overflow belongs to no watch and its number is -1.
            if (event->mask & IN_Q_OVERFLOW) {
                emit overflowed();
                continue;
            }
            const auto folder = folders_.constFind(event->wd);
            if (folder == folders_.constEnd())
                continue;
            // A copy: the removal below would destroy the string that the iterator points to.
            const QString changed = *folder;
            if (event->mask & IN_IGNORED) {
                watchOf_.remove(changed);
                folders_.remove(event->wd);
            }
            emit folderChanged(changed);
        }
    }
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListenQueue.h"

#include "base/AtomicFile.h"
#include "base/LocalPath.h"
#include "settings/SettingsLocation.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <algorithm>

namespace
{
// Works straight on the folder and keeps no copy of it in memory, so a count or a list is what the
// disk holds at that moment. add() puts a file in, waiting() reads the files back in name order,
// and a file leaves through remove() or setAside(). markSending() writes the batch's names to one
// more file in the same folder, which sending() reads back until clearSending() deletes it.
const QString kSending = QStringLiteral("sending");
const QString kRejected = QStringLiteral("rejected");

// The suffix keeps the sending mark and the rejected folder out of the queue, and the
// ".json.reason" files out of the rejected count.
bool isListenName(const QString& name)
{
    return name.endsWith(QLatin1String(".json"));
}

QStringList listenNames(const QString& folder)
{
    QStringList names;
    for (const QString& name : namesIn(folder)) {
        if (isListenName(name))
            names << name;
    }
    // Text order is time order because add() pads the time to 12 digits: 000999999999 comes before
    // 001000000000, where the bare numbers would sort the other way round.
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace

QString ListenQueue::defaultFolder()
{
    return stateFolderPath() + QStringLiteral("/listens");
}

bool ListenQueue::add(const Listen& listen, QString* reason)
{
    const QByteArray bytes = QJsonDocument(listenPayload(listen)).toJson(QJsonDocument::Compact);
    // When it began, then what it is: two listens never share a name, and
    // the same listen added again is the same file.
    const QString name =
        QStringLiteral("%1-%2.json")
            .arg(listen.listenedAt, 12, 10, QLatin1Char('0'))
            .arg(QString::fromLatin1(
                QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().left(12)));
    if (!QDir().mkpath(folder_)) {
        if (reason)
            *reason = QStringLiteral("cannot make %1").arg(folder_);
        return false;
    }
    return writeFileAtomically(folder_ + u'/' + name, bytes, reason, Links::Replace);
}

std::vector<ListenQueue::Waiting> ListenQueue::waiting(int limit)
{
    std::vector<Waiting> found;
    for (const QString& name : listenNames(folder_)) {
        if (int(found.size()) >= limit)
            break;
        QFile file;
        // A file that cannot be opened stays in the queue for a later call and does not count
        // towards limit.
        if (!openForReading(file, folder_ + u'/' + name))
            continue;
        // A file longer than 64 KiB is cut here, so its JSON no longer parses and an empty object
        // is what gets checked.
        const QByteArray bytes = file.read(64 * 1024);
        file.close();
        const std::optional<Listen> listen =
            listenFromPayload(QJsonDocument::fromJson(bytes).object());
        if (!listen) {
            setAside(name, QStringLiteral("not a listen"));
            continue;
        }
        found.push_back({name, *listen, bytes.size()});
    }
    return found;
}

int ListenQueue::count() const
{
    return int(listenNames(folder_).size());
}

int ListenQueue::rejectedCount() const
{
    return int(listenNames(folder_ + u'/' + kRejected).size());
}

void ListenQueue::remove(const QStringList& names)
{
    for (const QString& name : names)
        QFile::remove(folder_ + u'/' + name);
}

void ListenQueue::setAside(const QString& name, const QString& reason)
{
    const QString aside = folder_ + u'/' + kRejected;
    QDir().mkpath(aside);
    // The server's reason beside it, for the user to read.
    writeFileAtomically(aside + u'/' + name + QStringLiteral(".reason"), reason.toUtf8(), nullptr,
                        Links::Replace);
    // Moved last: if the program stops before this, the listen is still in the queue and only a
    // spare .reason file lies in rejected/.
    QFile::rename(folder_ + u'/' + name, aside + u'/' + name);
}

bool ListenQueue::markSending(const QStringList& names, QString* reason)
{
    return writeFileAtomically(folder_ + u'/' + kSending, names.join(u'\n').toUtf8(), reason,
                               Links::Replace);
}

QStringList ListenQueue::sending() const
{
    QFile file;
    if (!openForReading(file, folder_ + u'/' + kSending))
        return {};
    QStringList names;
    // A usual name takes 30 bytes and its newline one, so a full batch of 1000 is about 31,000
    // bytes, far below this bound.
    for (const QByteArray& line : file.read(4 * 1024 * 1024).split('\n')) {
        const QString name = QString::fromUtf8(line).trimmed();
        // Only names of the queue's own files, whatever the file holds.
        if (isListenName(name) && !name.contains(u'/'))
            names << name;
    }
    return names;
}

void ListenQueue::clearSending()
{
    QFile::remove(folder_ + u'/' + kSending);
}

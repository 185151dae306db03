// SPDX-License-Identifier: GPL-3.0-or-later
#include "PulseClientConfig.h"

#include "base/AtomicFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <unistd.h>

// Builds one client configuration text from the files already in force plus a closing line that
// turns shared memory off, then leads libpulse to it through the environment.
// useClientConfigWithoutSharedMemory() gets the paths from clientConfigCandidates(), has
// clientConfigWithoutSharedMemory() merge them, and writes the result. The candidates must be
// gathered before PULSE_CLIENTCONFIG is set, since that variable replaces the whole list.
QByteArray clientConfigWithoutSharedMemory(const QStringList& candidates)
{
    QByteArray config;
    for (const QString& candidate : candidates) {
        QFile file(candidate);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // The added newline keeps a file with an unterminated last line from running into the text
        // appended next.
        config += file.read(1024 * 1024) + '\n';
        const QDir snippets(candidate + QStringLiteral(".d"));
        // Matched by hand: a name filter brings in the regular expression
        // library, half a megabyte resident, for this one listing at start.
        for (const QString& name : snippets.entryList(QDir::Files, QDir::Name)) {
            if (!name.endsWith(QLatin1String(".conf")))
                continue;
            QFile snippet(snippets.filePath(name));
            if (snippet.open(QIODevice::ReadOnly))
                config += snippet.read(1024 * 1024) + '\n';
        }
        break;
    }
    // Comes last to override an earlier enable-shm; with no readable candidate it is the whole
    // configuration.
    return config + "enable-shm = no\n";
}

QStringList clientConfigCandidates()
{
    const QString given = qEnvironmentVariable("PULSE_CLIENTCONFIG");
    if (!given.isEmpty())
        return {given};
    QStringList candidates;
    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (configHome.isEmpty())
        configHome = QDir::homePath() + QStringLiteral("/.config");
    candidates << configHome + QStringLiteral("/pulse/client.conf")
               << QDir::homePath() + QStringLiteral("/.pulse/client.conf")
               << QStringLiteral("/etc/pulse/client.conf");
    return candidates;
}

QString useClientConfigWithoutSharedMemory(const QString& runtimeFolder)
{
    if (runtimeFolder.isEmpty() || !QFileInfo(runtimeFolder).isDir())
        return {};
    const QString path =
        runtimeFolder +
        QStringLiteral("/orvel-%1-pulse-client.conf").arg(QCoreApplication::applicationPid());
    // The environment changes only after a successful write, so libpulse is not pointed at a
    // missing file.
    if (!writeFileAtomically(path, clientConfigWithoutSharedMemory(clientConfigCandidates())))
        return {};
    ::setenv("PULSE_CLIENTCONFIG", QFile::encodeName(path).constData(), 1);
    return path;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The paths and URLs that reach the player from other programs: the command
// line's arguments and the file URLs of the D-Bus calls (OpenUri, a second
// launch's Open), from any bytes.
#include "base/LocalPath.h"
#include "desktop/CommandLine.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    // As a D-Bus string (valid UTF-8 by then): a file URL comes back as a
    // path, and that path's own URL names the same path again.
    const QString text = QString::fromUtf8(bytes);
    const QString path = pathFromFileUrl(text);
    if (!path.isEmpty() && pathFromFileUrl(fileUrlFor(path)) != path)
        std::abort();

    // As a name from the file system (any bytes): the URL and the bytes give
    // it back exactly, and it is shown without stray bytes.
    if (!bytes.contains('\0')) {
        const QString name = pathFromBytes(QByteArray("/") + bytes);
        if (pathBytes(name) != QByteArray("/") + bytes)
            std::abort();
        if (pathBytes(pathFromFileUrl(fileUrlFor(name))) != pathBytes(name))
            std::abort();
        if (hasStrayBytes(readablePath(name)))
            std::abort();
    }

    // As a command line: arguments split at zero bytes.
    QStringList arguments;
    for (const QByteArray& argument : bytes.split('\0'))
        arguments << pathFromBytes(argument);
    const CommandLine line = parseCommandLine(arguments);
    if (line.action == CommandLine::Action::Run && !line.target.isEmpty() &&
        !line.target.startsWith(QLatin1Char('/')))
        std::abort();
    return 0;
}

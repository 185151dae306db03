// SPDX-License-Identifier: GPL-3.0-or-later
#include "FfmpegLoader.h"

#include "base/LocalPath.h"
#include "base/ModuleLoader.h"

#include <QMutex>

namespace
{
// Finds the decoder module's factory function on first use and keeps it, or the reason it failed,
// for later calls. The folder list is shared through this function, so it has to be set before the
// first decoder is asked for: once a lookup has settled, changes to it go unseen.
QStringList& givenFolders()
{
    static QStringList folders;
    return folders;
}
} // namespace

void setDecoderModuleFolders(const QStringList& folders)
{
    givenFolders() = folders;
}

std::unique_ptr<AudioDecoder> loadFfmpegDecoder(AudioContainer container, const Mp4Trim& trim,
                                                QString* error)
{
    // Looked for once; a module that is not there is not looked for again.
    static QMutex mutex;
    static OrvelNewDecoder make = nullptr;
    static QString failure;
    QMutexLocker lock(&mutex);
    if (!make && failure.isEmpty()) {
        make = reinterpret_cast<OrvelNewDecoder>(resolveFromModule(
            QStringLiteral("orvel-decoders"), "orvelNewDecoder", givenFolders(), &failure));
    }
    if (!make) {
        *error = failure;
        return nullptr;
    }
    // The factory returns a bare pointer, which the caller owns from here on.
    return std::unique_ptr<AudioDecoder>(make(int(container), &trim, &pathBytes));
}

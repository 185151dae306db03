#include "FfmpegLoader.h"

#include "base/LocalPath.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QMutex>

namespace
{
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
    // Loaded once, on whichever thread opens the first such file (the next
    // track is opened ahead), and kept for the program's life: decoders it
    // made may outlive any one track.
    static QMutex mutex;
    static OrvelNewDecoder make = nullptr;
    // Held, as the lookup's module is: Qt frees its record of a loaded
    // library at exit only while a QLibrary holds it.
    static auto* const kept = new QList<QLibrary*>;
    static QString failure;
    QMutexLocker lock(&mutex);
    if (!make && failure.isEmpty()) {
        const QString program = QCoreApplication::applicationDirPath();
        const QStringList folders =
            givenFolders() +
            QStringList{program, program + QStringLiteral("/" ORVEL_MODULE_FROM_PROGRAM)};
        QStringList reasons;
        for (const QString& folder : folders) {
            auto* module = new QLibrary(folder + QStringLiteral("/orvel-decoders"));
            make = reinterpret_cast<OrvelNewDecoder>(module->resolve("orvelNewDecoder"));
            if (make) {
                kept->append(module);
                break;
            }
            reasons << module->errorString();
            delete module;
        }
        if (!make)
            failure = reasons.join(QStringLiteral("; "));
    }
    if (!make) {
        *error = failure;
        return nullptr;
    }
    return std::unique_ptr<AudioDecoder>(make(int(container), &trim, &pathBytes));
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file: read any bytes, write one value back, read again: the
// value comes back, every other value stays, every other line keeps its bytes.
#include "settings/IniFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Orvel.ini"));
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(bytes);
    }
    // The value written is taken from the input too, so odd ones are tried.
    const QString value = QString::fromUtf8(bytes.right(40));
    const QString section = QStringLiteral("Options");
    QString volume;
    {
        IniFile ini(path);
        volume = ini.readString(section, QStringLiteral("Volume"), QStringLiteral("<none>"));
        ini.writeString(section, QStringLiteral("CurrDir"), value);
        ini.updateFile();
    }
    const IniFile again(path);
    if (again.readString(section, QStringLiteral("CurrDir"), {}) != value)
        std::abort();
    // Volume keeps its value unless it was the same key read another way.
    if (again.readString(section, QStringLiteral("Volume"), QStringLiteral("<none>")) != volume)
        std::abort();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    const QByteArray written = file.readAll();
    // Every line the input had that is no CurrDir line is still there.
    for (const QByteArray& line : bytes.split('\n')) {
        const QByteArray bare = line.endsWith('\r') ? line.chopped(1) : line;
        if (!bare.isEmpty() && !bare.contains('\r') &&
            !bare.trimmed().toLower().startsWith("currdir") && !written.contains(bare))
            std::abort();
    }
    return 0;
}

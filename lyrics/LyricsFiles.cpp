#include "LyricsFiles.h"

#include "LyricsText.h"
#include "base/PathText.h"

#include <QCoreApplication>
#include <QFile>

QString LyricsFileFor(const QString& trackPath)
{
    const QString base = StripExtension(trackPath);
    const QString lrc = base + QStringLiteral(".lrc");
    return PathExists(lrc) ? lrc : base + QStringLiteral(".txt");
}

std::vector<LyricRow> ReadLyricsFile(const QString& path, QString* error)
{
    if (!PathExists(path))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QCoreApplication::translate("LyricsFiles", "Cannot open file \"%1\". %2")
                     .arg(path, file.errorString());
        return {};
    }
    return ParseLyrics(DecodeLyricsText(file.readAll()));
}

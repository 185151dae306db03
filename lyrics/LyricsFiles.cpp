#include "LyricsFiles.h"

#include "app/PathText.h"

QString LyricsFileFor(const QString& trackPath)
{
    const QString base = StripExtension(trackPath);
    const QString lrc = base + QStringLiteral(".lrc");
    return PathExists(lrc) ? lrc : base + QStringLiteral(".txt");
}

// Loading a track's lyrics, and showing the line of the moment.
#include "app/Form1.h"
#include "app/PathText.h"
#include "app/TimeText.h"
#include "lyrics/LyricTable.h"
#include "lyrics/LyricsText.h"

#include <QFile>

void TForm1::LoadLyrics(const QString& path)
{
    // Done before the path is checked, so a track without a lyrics file goes through it too.
    dxMemData2.Close();
    dxMemData2.Open();
    if (!PathExists(path))
        return;
    QFile file(path);
    // A file that exists but cannot be opened is an error, unlike a missing one.
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    FillLyricTable(dxMemData2, ParseLyrics(DecodeLyricsText(file.readAll())));
}

void TForm1::zelTrackBar1Change()
{
    const int position = zelTrackBar1->value();
    lblTime->setText(FormatMinSec(position));
    lblTime->adjustSize();
    // When no words come back, the label keeps the text it had.
    if (const std::optional<QString> words = lyricTimeline_.WordsAt(dxMemData2, position))
        lblLyrics->setText(*words);
}

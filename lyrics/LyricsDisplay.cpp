// Loading a track's lyrics, and showing the line of the moment.
#include "app/Form1.h"
#include "app/PathText.h"
#include "app/TimeText.h"
#include "lyrics/LyricsParser.h"
#include "lyrics/LyricsText.h"

#include <QFile>

void TForm1::LoadLyrics(const QString& path)
{
    dxMemData2.Close();
    dxMemData2.Open();
    if (!PathExists(path))
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    const std::vector<LyricRow> rows = ParseLyrics(DecodeLyricsText(file.readAll()));
    dxMemData2.DisableControls();
    int line = 0;
    for (const LyricRow& row : rows) {
        dxMemData2.Append();
        dxMemData2.FieldByName(QStringLiteral("ID")).SetAsString(row.id);
        dxMemData2.FieldByName(QStringLiteral("Desc")).SetAsString(row.words);
        dxMemData2.FieldByName(QStringLiteral("Time"))
            .SetAsString(row.time ? QString::number(*row.time) : QString());
        dxMemData2.FieldByName(QStringLiteral("Line")).SetAsString(QString::number(line++));
        dxMemData2.Post();
    }
    dxMemData2.First();
    dxMemData2.EnableControls();
}

void TForm1::zelTrackBar1Change()
{
    const int position = zelTrackBar1->value();
    lblTime->setText(FormatMinSec(position));
    lblTime->adjustSize();
    if (const std::optional<QString> words = lyricTimeline_.WordsAt(dxMemData2, position))
        lblLyrics->setText(*words);
}

/*
 * Copies lyric rows into a table as text, one posted record a row. The table's controls stay
 * disabled until the last row is in and the cursor is back on the first.
 */
#include "LyricTable.h"

#include "playlist/MemData.h"

QStringList LyricTableFields()
{
    return {QStringLiteral("ID"), QStringLiteral("Desc"), QStringLiteral("Time"),
            QStringLiteral("Line")};
}

void FillLyricTable(MemData& table, const std::vector<LyricRow>& rows)
{
    table.DisableControls();
    int line = 0;
    for (const LyricRow& row : rows) {
        table.Append();
        table.FieldByName(QStringLiteral("ID")).SetAsString(row.id);
        table.FieldByName(QStringLiteral("Desc")).SetAsString(row.words);
        table.FieldByName(QStringLiteral("Time"))
            .SetAsString(row.time ? QString::number(*row.time) : QString());
        // Counts from 0 over every row, with or without a time.
        table.FieldByName(QStringLiteral("Line")).SetAsString(QString::number(line++));
        table.Post();
    }
    table.First();
    table.EnableControls();
}

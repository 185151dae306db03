// SPDX-License-Identifier: GPL-3.0-or-later
#include "LrcWriter.h"

// Writes lyric rows as LRC text, going through them in order and skipping romanizations. Each line
// gets its tag, then its words cut at the word starts with a tag before each piece; times that
// fall below 0 are written as 0.
void appendLrcTime(QString& text, qint64 ms, QChar open, QChar close)
{
    // Written digit by digit: MPRIS asks for the lyrics at every change, and
    // a formatted tag a line cost 57 ms for 100,000 lines.
    const auto twoDigits = [&text](qint64 value) {
        text += QChar(char16_t(u'0' + value / 10 % 10));
        text += QChar(char16_t(u'0' + value % 10));
    };
    ms = qMax<qint64>(0, ms);
    text += open;
    const qint64 minutes = ms / 60000;
    // Just the digits above the last two: 123 minutes write 1 here and 23 below.
    if (minutes >= 100)
        text += QString::number(minutes / 100);
    twoDigits(minutes);
    text += u':';
    twoDigits(ms / 1000 % 60);
    text += u'.';
    twoDigits(ms / 10 % 100);
    text += close;
}

QString enhancedLrc(const std::vector<LyricRow>& rows, qint64 shownSoonerMs)
{
    QString text;
    for (const LyricRow& row : rows) {
        const LyricLine& line = *row.line;
        if (line.role == LineRole::Romanization)
            continue;
        const qint64 time = row.time - shownSoonerMs;
        appendLrcTime(text, time, u'[', u']');
        qsizetype from = 0;
        for (const WordStart& start : line.starts) {
            // Kept between the last cut and the line's end, so that no text is written twice or
            // skipped when a start is out of order or too large.
            const qsizetype at = qBound(from, start.at, line.words.size());
            text += QStringView(line.words).mid(from, at - from);
            appendLrcTime(text, time + start.after, u'<', u'>');
            from = at;
        }
        text += QStringView(line.words).mid(from);
        text += u'\n';
    }
    return text;
}

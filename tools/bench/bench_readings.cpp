// SPDX-License-Identifier: GPL-3.0-or-later
// Lyrics for every reader: what loading the romanization's dictionaries
// costs (time, resident memory) and romanizing a 100-line song in each
// language, against the 20 ms a song may take; pinyin from the phrase
// table beside ICU's Han-Latin, character by character, on the table of
// real lines the tests hold; and a TTML file of 5,000 lines read.
#include "BenchTools.h"
#include "lyrics/LineRomanizer.h"
#include "lyrics/LyricsReader.h"
#include "lyrics/PinyinTable.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#ifdef ORVEL_BENCH_ICU
#include <unicode/translit.h>
#include <unicode/unistr.h>
#endif

#include <cstdio>
#include <malloc.h>

namespace
{
// Times the romanizer and the TTML reader, scores pinyin, and returns 0 whatever the figures, so a
// missed target does not fail the run. For each language songOf makes a fresh LineRomanizer, has
// it load on one line and then times 20 rounds over the song. The real lines from table go to
// shareRight, which scores whichever reading function it is handed, so the phrase table and ICU
// are counted the same way. The last part builds the TTML text in memory and times readLyrics
// alone.
double msSince(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

std::vector<std::pair<QString, QString>> table(const char* name)
{
    std::vector<std::pair<QString, QString>> rows;
    QFile file(QStringLiteral(ORVEL_TEST_DATA "/romanization/") + QLatin1String(name));
    // A table that cannot be opened gives no rows; shareRight then returns 0 and the report shows
    // 0 real lines.
    if (!file.open(QIODevice::ReadOnly))
        return rows;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // Only lines with exactly one tab count, as text and expected reading; the empty piece
        // after a final newline has no tab and falls out here.
        const QList<QByteArray> parts = line.split('\t');
        if (parts.size() == 2)
            rows.emplace_back(QString::fromUtf8(parts[0]), QString::fromUtf8(parts[1]));
    }
    return rows;
}

// Share of Han characters whose syllable (tone included) is the dictionary's.
double shareRight(const std::vector<std::pair<QString, QString>>& lines,
                  const std::function<QStringList(const QString&)>& read)
{
    int right = 0;
    int all = 0;
    for (const auto& [line, expected] : lines) {
        QStringList want;
        for (const QString& word : expected.split(u' ', Qt::SkipEmptyParts)) {
            if (!word.front().isUpper()) // the Latin words of a mixed line are not read
                want << word;
        }
        // Syllables are matched by position, so one left out shifts those after it: wanted "ni hao
        // ma" against made "ni ma" scores 1 of 3. Surplus syllables are ignored, missing ones
        // count as wrong.
        const QStringList made = read(line);
        for (qsizetype k = 0; k < qMin(want.size(), made.size()); ++k)
            right += want[k] == made[k] ? 1 : 0;
        all += int(want.size());
    }
    return all ? double(right) / all : 0;
}

void songOf(const char* what, const QString& line)
{
    std::vector<std::shared_ptr<LyricLine>> song;
    for (int i = 0; i < 100; ++i) {
        auto each = std::make_shared<LyricLine>();
        each->words = line + QString::number(i); // every line its own
        // One entry for every second UTF-16 unit of the line: at 4 it is {400, 4}. The number
        // added to words lies past the last entry.
        for (qsizetype at = 0; at < line.size(); at += 2)
            each->starts.push_back({at * 100, at});
        song.push_back(each);
    }
    // Read after the song is built and before the romanizer exists, so the difference to loaded
    // leaves the song's own memory out.
    const long before = residentKb();
    LineRomanizer romanizer;
    QElapsedTimer timer;
    timer.start();
    LyricLine first;
    first.words = line;
    // This first call carries the loading, so loadMs also includes romanizing this one line.
    romanizer.romanize(first); // loads what the language needs
    const double loadMs = msSince(timer);
    ::malloc_trim(0); // what loading freed goes back, as the reader's thread does
    const long loaded = residentKb();
    std::vector<double> times;
    for (int round = 0; round < 20; ++round) {
        timer.restart();
        for (const auto& each : song)
            romanizer.romanize(*each);
        times.push_back(msSince(timer));
    }
    const QStringList failures = romanizer.takeFailures();
    std::printf("%s: loading %.1f ms, +%.1f MB resident; a 100-line song with word times %.2f ms "
                "(median of 20, slowest %.2f; target 20 ms)%s%s\n",
                what, loadMs, double(loaded - before) / 1024, median(times),
                *std::max_element(times.begin(), times.end()), failures.isEmpty() ? "" : ": ",
                qPrintable(failures.join(u' ')));
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    songOf("Mandarin pinyin (the phrase table)",
           QStringLiteral("我们一起长大 银行门口 快乐的音乐 "));
    songOf("Japanese romaji (MeCab)", QStringLiteral("君の知らない物語 今日は東京へ行きます "));
    songOf("Korean (Revised Romanization)", QStringLiteral("사랑해요 보고 싶어 감사합니다 "));
    {
        const PinyinTable pinyin(PinyinTable::defaultPath());
        std::printf("the phrase table holds %.1f MB of readings\n",
                    double(pinyin.heldBytes()) / 1e6);
    }

    const auto lines = table("mandarin.tsv");
    LineRomanizer romanizer;
    const double ours = shareRight(lines, [&](const QString& line) {
        LyricLine lyric;
        lyric.words = line;
        // A line for which romanize returns nothing becomes an empty list, and all its wanted
        // syllables count as wrong.
        const auto made = romanizer.romanize(lyric);
        QStringList syllables;
        for (const QString& word :
             made ? made->words.split(u' ', Qt::SkipEmptyParts) : QStringList())
            if (!word.front().isUpper())
                syllables << word;
        return syllables;
    });
#ifdef ORVEL_BENCH_ICU
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> icu(
        icu::Transliterator::createInstance("Han-Latin", UTRANS_FORWARD, status));
    // Without the transliterator the share is -1, printed as -100.0 %, and the lambda that
    // dereferences icu never runs.
    const double icuShare = U_FAILURE(status) ? -1 : shareRight(lines, [&](const QString& line) {
        QStringList syllables;
        for (QChar c : line) {
            if (c.script() != QChar::Script_Han)
                continue;
            // Each character is transliterated in a string of its own, so ICU sees no neighbours
            // to choose a reading by.
            icu::UnicodeString text(char16_t(c.unicode()));
            icu->transliterate(text);
            std::string out;
            text.toUTF8String(out);
            syllables << QString::fromStdString(out).trimmed();
        }
        return syllables;
    });
    std::printf("pinyin of %zu real lines, syllables right: the phrase table %.1f %%, ICU's "
                "Han-Latin character by character %.1f %%\n",
                lines.size(), ours * 100, icuShare * 100);
#else
    std::printf("pinyin of %zu real lines, syllables right: the phrase table %.1f %% (ICU's "
                "headers not found: no comparison)\n",
                lines.size(), ours * 100);
#endif

    // A TTML file of 5,000 word-timed lines with translations, as the
    // community's database writes them.
    QString ttml = QStringLiteral("<tt xmlns=\"http://www.w3.org/ns/ttml\" "
                                  "xmlns:ttm=\"http://www.w3.org/ns/ttml#metadata\"><body>");
    for (int i = 0; i < 5000; ++i) {
        const QString at = QString::number(i * 2) + QStringLiteral(".000");
        ttml += QStringLiteral("<p begin=\"%1\" ttm:agent=\"v%2\">").arg(at).arg(i % 2 + 1);
        for (int w = 0; w < 6; ++w)
            ttml += QStringLiteral("<span begin=\"%1.%2\">word%3</span> ")
                        .arg(i * 2)
                        .arg(w * 150, 3, 10, QLatin1Char('0'))
                        .arg(w);
        ttml += QStringLiteral("<span ttm:role=\"x-translation\">the line %1</span></p>").arg(i);
    }
    ttml += QStringLiteral("</body></tt>");
    std::vector<double> times;
    size_t rows = 0;
    for (int round = 0; round < 9; ++round) {
        QElapsedTimer timer;
        timer.start();
        rows = readLyrics(ttml).size();
        times.push_back(msSince(timer));
    }
    // QString holds UTF-16, two bytes a unit, so the size is doubled to give the bytes held in
    // memory.
    std::printf(
        "TTML of 5,000 word-timed lines (%.1f MB, %zu rows): read in %.1f ms (median of 9)\n",
        double(ttml.size()) * 2 / 1e6, rows, median(times));
    return 0;
}

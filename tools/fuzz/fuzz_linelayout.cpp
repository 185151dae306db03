// SPDX-License-Identifier: GPL-3.0-or-later
// The word-by-word layout of any lyrics, with lines up to the reader's
// limit: word places never go back or past the line, and the sung part
// stays on the line at any moment of its time.
#include "base/TextFile.h"
#include "lyrics/LineLayout.h"
#include "lyrics/LyricsParser.h"

#include <QByteArray>
#include <QGuiApplication>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace
{
// Fonts need an application; the offscreen platform needs no display.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "fuzz_linelayout";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ensureApplication();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QFont font(QStringLiteral("Liberation Sans"), 13);
    for (const LyricRow& row : parseLyrics(decodeTextFile(bytes))) {
        const LineLayout laid = LineLayout::of(*row.line, font, 2000);
        if (!std::isfinite(laid.width) || laid.width < 0 ||
            laid.wordX.size() != row.line->starts.size())
            std::abort();
        qreal last = 0;
        for (const qreal x : laid.wordX) {
            if (x < last || x > laid.width + 0.01)
                std::abort();
            last = x;
        }
        for (const qint64 into :
             {qint64(-1000), qint64(0), qint64(37), qint64(5000), qint64(1) << 40}) {
            const qreal sung = laid.sungPixels(*row.line, into, 4000);
            if (row.line->starts.empty() ? sung != -1 : (sung < 0 || sung > laid.width + 0.01))
                std::abort();
        }
    }
    return 0;
}

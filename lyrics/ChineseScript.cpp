// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChineseScript.h"

#include <QLibrary>
#include <QMutex>

#include <algorithm>

#include <opencc/opencc.h>

namespace
{
// OpenCC's C functions, resolved from the library at the first need: with
// no conversion chosen it is never loaded.
struct OpenCc {
    // decltype takes the signatures from opencc.h without using the functions themselves, so the
    // program need not be linked to the library.
    decltype(&opencc_open) open = nullptr;
    decltype(&opencc_close) close = nullptr;
    decltype(&opencc_convert_utf8) convert = nullptr;
    decltype(&opencc_convert_utf8_free) release = nullptr;
    decltype(&opencc_error) error = nullptr;
    // Empty when the four functions needed were found. A missing error function is no failure, so
    // load() tests that pointer before calling it.
    QString failure;
};

// Loads the library once, under a lock, and gives every caller the same table. A failed load is
// remembered too and not tried again, so callers must look at failure before they use a pointer.
const OpenCc& openCc()
{
    static QMutex mutex;
    // Never destroyed: a converter kept to the program's end still closes.
    static OpenCc& functions = *new OpenCc;
    static bool loaded = false;
    QMutexLocker lock(&mutex);
    if (loaded)
        return functions;
    loaded = true;
    // Held for the program's life, as the modules are.
    static auto* const library = new QLibrary(QStringLiteral("opencc"), QStringLiteral("1.1"));
    functions.open = reinterpret_cast<decltype(&opencc_open)>(library->resolve("opencc_open"));
    functions.close = reinterpret_cast<decltype(&opencc_close)>(library->resolve("opencc_close"));
    functions.convert =
        reinterpret_cast<decltype(&opencc_convert_utf8)>(library->resolve("opencc_convert_utf8"));
    functions.release = reinterpret_cast<decltype(&opencc_convert_utf8_free)>(
        library->resolve("opencc_convert_utf8_free"));
    functions.error = reinterpret_cast<decltype(&opencc_error)>(library->resolve("opencc_error"));
    if (!functions.open || !functions.close || !functions.convert || !functions.release)
        functions.failure = library->errorString();
    return functions;
}

// The configuration of each script: phrases first, then characters and
// the region's variants.
const char* configurationOf(ChineseScript script)
{
    switch (script) {
    case ChineseScript::Taiwan:
        return "s2twp.json";
    case ChineseScript::HongKong:
        return "s2hk.json";
    case ChineseScript::Simplified:
        return "t2s.json";
    case ChineseScript::AsWritten:
        break;
    }
    // AsWritten has no configuration; load() takes the null as nothing to open.
    return nullptr;
}

} // namespace

QString chineseScriptName(ChineseScript script)
{
    switch (script) {
    case ChineseScript::Taiwan:
        return QStringLiteral("taiwan");
    case ChineseScript::HongKong:
        return QStringLiteral("hong-kong");
    case ChineseScript::Simplified:
        return QStringLiteral("simplified");
    case ChineseScript::AsWritten:
        break;
    }
    return QStringLiteral("as-written");
}

// Reads back what chineseScriptName() writes, whatever its case and outer spaces: " Hong-Kong "
// gives HongKong. Unknown text gives nothing, which callers can tell from a plain as-written.
std::optional<ChineseScript> chineseScriptNamed(const QString& name)
{
    const QString word = name.trimmed().toLower();
    for (ChineseScript script : {ChineseScript::AsWritten, ChineseScript::Taiwan,
                                 ChineseScript::HongKong, ChineseScript::Simplified}) {
        if (word == chineseScriptName(script))
            return script;
    }
    return std::nullopt;
}

bool isHanCharacter(char32_t u)
{
    return (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3400 && u <= 0x4DBF) ||
           (u >= 0xF900 && u <= 0xFAFF) || (u >= 0x20000 && u <= 0x3134F);
}

// These ranges all lie below U+10000, so one UTF-16 unit is enough to decide, unlike for Han.
bool isKanaCharacter(char16_t u)
{
    return (u >= 0x3040 && u <= 0x30FF) || (u >= 0x31F0 && u <= 0x31FF) ||
           (u >= 0xFF66 && u <= 0xFF9F);
}

bool holdsKana(const QString& text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return isKanaCharacter(c.unicode()); });
}

bool holdsHan(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t u = text[i].unicode();
        // Characters from U+20000 on take two units: D840 DC00 is joined to 20000, which is in
        // range, while D840 alone would match nothing. A lone surrogate is tested as it is and
        // fails.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            u = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (isHanCharacter(u))
            return true;
    }
    return false;
}

ScriptConverter::ScriptConverter(ChineseScript script)
    : script_(script), configuration_(configurationOf(script))
{
}

ScriptConverter::ScriptConverter(ChineseScript script, const char* configuration)
    : script_(script), configuration_(configuration)
{
}

ScriptConverter::~ScriptConverter()
{
    if (handle_)
        openCc().close(static_cast<opencc_t>(handle_));
}

// Opens the configuration at the first need and remembers the outcome in tried_ and handle_, so a
// failure costs one attempt and not one for each line.
bool ScriptConverter::load()
{
    if (tried_)
        return handle_ != nullptr;
    tried_ = true;
    const char* configuration = configuration_;
    if (!configuration)
        return false;
    const OpenCc& functions = openCc();
    if (!functions.failure.isEmpty()) {
        reason_ = functions.failure;
        return false;
    }
    const opencc_t opened = functions.open(configuration);
    // OpenCC reports failure as -1, not as null. handle_ is left null then, so later calls return
    // false and the destructor has nothing to close.
    if (opened == reinterpret_cast<opencc_t>(-1)) {
        reason_ = functions.error ? QString::fromUtf8(functions.error()) : QString();
        return false;
    }
    handle_ = opened;
    return true;
}

bool ScriptConverter::isAvailable()
{
    return script_ == ChineseScript::AsWritten || load();
}

QString ScriptConverter::convert(const QString& text)
{
    // Other languages pass byte for byte: a Japanese line's kanji are its own.
    if (script_ == ChineseScript::AsWritten || !holdsHan(text) || holdsKana(text) || !load())
        return text;
    const QByteArray utf8 = text.toUtf8();
    char* converted =
        openCc().convert(static_cast<opencc_t>(handle_), utf8.constData(), size_t(utf8.size()));
    if (!converted)
        return text;
    const QString result = QString::fromUtf8(converted);
    // The buffer is OpenCC's and must go back through its own function, after fromUtf8() has
    // copied it.
    openCc().release(converted);
    return result;
}

std::shared_ptr<const LyricLine>
ScriptConverter::convert(const std::shared_ptr<const LyricLine>& line)
{
    // Returns the same pointer when nothing needs converting, so callers can compare pointers to
    // see a change. The background line is converted by the same rules, so it can change under a
    // Japanese main line, which then keeps its words.
    if (!line || script_ == ChineseScript::AsWritten)
        return line;
    const bool convertsWords = holdsHan(line->words) && !holdsKana(line->words);
    std::shared_ptr<const LyricLine> background = convert(line->background);
    if (!convertsWords && background == line->background)
        return line;
    // Its voice, role and part as they were.
    auto converted = std::make_shared<LyricLine>(*line);
    converted->background = std::move(background);
    if (!convertsWords)
        return converted;
    converted->words.clear();
    converted->starts.clear();
    qsizetype from = 0;
    // Converts piece by piece between the word starts, because the length may change. With starts
    // at 0 and 2, if the first two units become three, the second start moves to 3 and keeps its
    // time.
    for (const WordStart& start : line->starts) {
        // Held between the last start and the line's end: a start out of order would give a
        // negative length, and mid() takes -1 as all the rest, repeating words.
        const qsizetype at = qBound(from, start.at, line->words.size());
        converted->words += convert(line->words.mid(from, at - from));
        converted->starts.push_back({start.after, converted->words.size()});
        from = at;
    }
    converted->words += convert(line->words.mid(from));
    return converted;
}

std::vector<LyricRow> ScriptConverter::convert(const std::vector<LyricRow>& rows)
{
    // Keyed by the line's address, which rows keeps alive meanwhile. Rows that share a line are
    // converted once and go on sharing the result.
    QHash<const LyricLine*, std::shared_ptr<const LyricLine>> done;
    std::vector<LyricRow> converted;
    converted.reserve(rows.size());
    for (const LyricRow& row : rows) {
        auto found = done.find(row.line.get());
        if (found == done.end())
            found = done.insert(row.line.get(), convert(row.line));
        converted.push_back({row.time, *found});
    }
    return converted;
}

// Tries simplified first, then traditional, and returns the first result that differs: 愛 gives 爱,
// 爱 gives 愛, and 山, alike in both, gives nothing. Text with kana, or a library that does not load,
// also gives nothing, since convert() hands the text back.
std::optional<QString> inTheOtherScript(const QString& text)
{
    if (!holdsHan(text))
        return std::nullopt;
    // Characters only: a song's name is no sentence of either region. Kept
    // once loaded (a lookup asks with three names); asked on the window's
    // thread alone.
    static ScriptConverter simplified(ChineseScript::Simplified, "t2s.json");
    // The configuration named here decides the conversion. The script only has to be other than
    // AsWritten, for which convert() would return the text at once.
    static ScriptConverter traditional(ChineseScript::Taiwan, "s2t.json");
    if (const QString converted = simplified.convert(text); converted != text)
        return converted;
    if (const QString converted = traditional.convert(text); converted != text)
        return converted;
    return std::nullopt;
}

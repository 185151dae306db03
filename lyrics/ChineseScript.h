// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LyricsParser.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

// The script Chinese lyrics are shown in: as they were written, or
// converted phrase by phrase (OpenCC) to Traditional characters as Taiwan
// or Hong Kong writes them, or to Simplified ones.
enum class ChineseScript { AsWritten, Taiwan, HongKong, Simplified };

// "as-written", "taiwan", "hong-kong", "simplified", as the settings file
// keeps them; none for any other text.
QString chineseScriptName(ChineseScript script);
std::optional<ChineseScript> chineseScriptNamed(const QString& name);

// Converts text to one script with OpenCC, which is loaded (the library
// and its dictionaries) at the first conversion that needs it. A line with
// no Han character, or with kana (Japanese), passes as it is, unread. When
// OpenCC cannot be loaded, everything passes as it is and reason() says why.
class ScriptConverter
{
public:
    explicit ScriptConverter(ChineseScript script);
    // With an OpenCC configuration of its own ("t2s.json").
    ScriptConverter(ChineseScript script, const char* configuration);
    ~ScriptConverter();
    ScriptConverter(const ScriptConverter&) = delete;
    ScriptConverter& operator=(const ScriptConverter&) = delete;

    ChineseScript script() const { return script_; }
    QString convert(const QString& text);
    // A lyric line: each stretch between two word times converted on its
    // own, so that every word time stays at the start of its converted word.
    std::shared_ptr<const LyricLine> convert(const std::shared_ptr<const LyricLine>& line);
    // Rows with their lines converted; a line that several rows share is
    // converted once.
    std::vector<LyricRow> convert(const std::vector<LyricRow>& rows);
    QString reason() const { return reason_; }
    // Loads OpenCC and the script's dictionaries now, not at the first line
    // that needs them: false, with reason(), when they cannot be.
    bool isAvailable();

private:
    bool load();

    ChineseScript script_;
    const char* configuration_;
    void* handle_ = nullptr; // OpenCC's converter, once loaded
    bool tried_ = false;
    QString reason_;
};

// Whether text holds a Han character that a conversion could change.
bool holdsHan(const QString& text);
bool isHanCharacter(char32_t c);
// Kana (hiragana, katakana, their extensions, half-width katakana): what
// tells a Japanese line from a Chinese one.
bool isKanaCharacter(char16_t c);
bool holdsKana(const QString& text);

// Text in the other script, character by character (Traditional to
// Simplified, else Simplified to Traditional), for asking the lyrics server
// by names its records may keep in the other; none when neither changes it.
std::optional<QString> inTheOtherScript(const QString& text);

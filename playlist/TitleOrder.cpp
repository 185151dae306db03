// SPDX-License-Identifier: GPL-3.0-or-later
#include "TitleOrder.h"

#include <algorithm>
#include <clocale>
#include <cstring>
#include <vector>

#include <locale.h>

namespace
{
bool needsCollationTables(QLocale::Language language)
{
    return language == QLocale::Chinese || language == QLocale::Japanese ||
           language == QLocale::Korean;
}

// The primary weight's class: what kind of character stands first.
enum class Kind : char16_t { Blank = 1, Punctuation, Symbol, Digit, Letter, Other };

Kind kindOf(QChar c)
{
    if (c.isSpace())
        return Kind::Blank;
    if (c.isPunct())
        return Kind::Punctuation;
    if (c.isSymbol())
        return Kind::Symbol;
    if (c.isDigit())
        return Kind::Digit;
    if (c.isLetter())
        return Kind::Letter;
    return Kind::Other;
}

// Base letters, then accents, then letter case: three runs of weights, each
// ended by a 0 that sorts below every weight, so "ab" comes before "abc" and
// an accent decides only between titles whose letters are the same.
QString plainKey(const QString& title)
{
    const QString decomposed = title.normalized(QString::NormalizationForm_D);
    QString primary;
    QString secondary;
    QString tertiary;
    primary.reserve(decomposed.size() * 2 + 1);
    for (QChar c : decomposed) {
        if (c.isMark()) {
            secondary += c; // an accent, after the letter it sits on
            continue;
        }
        const Kind kind = kindOf(c);
        primary += QChar(char16_t(kind));
        primary += kind == Kind::Letter ? c.toCaseFolded() : c;
        secondary += QChar(1);
        tertiary += QChar(c.isUpper() ? 2 : 1);
    }
    return primary + QChar(0) + secondary + QChar(0) + tertiary;
}

// Every run of digits written so that any collation, comparing digit by
// digit, orders it by its value, as file managers do ("Track 2" before
// "Track 10"): the count of its digits less leading zeros comes first, as
// one digit per nine and a last one below 9, then those digits. Digits of
// any script count; "01" and "1" come out alike, and the title itself
// decides between them. A title without digits is returned as it is.
QString numbersByValue(const QString& title)
{
    const auto isDigit = [](QChar c) { return c.digitValue() >= 0 && c.isDigit(); };
    if (std::none_of(title.begin(), title.end(), isDigit))
        return title;
    QString written;
    written.reserve(title.size() + 8);
    for (qsizetype at = 0; at < title.size();) {
        if (!isDigit(title[at])) {
            written += title[at++];
            continue;
        }
        while (at < title.size() && title[at].digitValue() == 0 && isDigit(title[at]))
            ++at;
        qsizetype end = at;
        while (end < title.size() && isDigit(title[end]))
            ++end;
        for (qsizetype count = end - at;; count -= 9) {
            if (count < 9) {
                written += QChar(u'0' + char16_t(count));
                break;
            }
            written += u'9';
        }
        for (; at < end; ++at)
            written += QChar(u'0' + char16_t(title[at].digitValue()));
    }
    return written;
}
} // namespace

struct TitleOrder::SystemCollation {
    locale_t locale = locale_t(nullptr);
    ~SystemCollation()
    {
        if (locale)
            freelocale(locale);
    }
};

int TitleKey::compare(const TitleKey& other) const
{
    if (collated_ && other.collated_) {
        if (const int byCollation = collated_->compare(*other.collated_))
            return byCollation;
        return plain_.compare(other.plain_);
    }
    if (system_ && other.system_) {
        // Only the start of the C library's sort key is kept (the whole is
        // six to seven times the title, a few MB for a large folder): where
        // it decides, it decides as the whole key would; else the titles
        // are compared in full.
        if (const int byStart =
                std::memcmp(leading_.data(), other.leading_.data(), leading_.size()))
            return byStart < 0 ? -1 : 1;
        if (const int byLocale = strcoll_l(utf8_.constData(), other.utf8_.constData(), system_))
            return byLocale < 0 ? -1 : 1;
    }
    return plain_.compare(other.plain_);
}

TitleOrder::TitleOrder(const QLocale& locale)
{
    if (needsCollationTables(locale.language())) {
        collator_.emplace(locale);
        collator_->setCaseSensitivity(Qt::CaseSensitive);
        return;
    }
    if (locale.language() == QLocale::C)
        return;
    const QByteArray name = locale.name().toLatin1();
    for (const char* encoding : {".UTF-8", ".utf8"}) {
        if (const locale_t found = newlocale(LC_COLLATE_MASK, name + encoding, locale_t(nullptr))) {
            system_ = std::make_shared<SystemCollation>();
            system_->locale = found;
            return;
        }
    }
}

TitleKey TitleOrder::key(const QString& title) const
{
    TitleKey key;
    const QString byValue = numbersByValue(title);
    if (collator_) {
        key.collated_ = collator_->sortKey(byValue);
        if (byValue != title)
            key.plain_ = title; // "01" and "1": in a fixed order
        return key;
    }
    if (system_) {
        key.system_ = system_->locale;
        key.utf8_ = byValue.toUtf8();
        // The C library leaves a key cut short undefined: it is made whole,
        // and its start kept. The key's end is filled with 0, which sorts
        // before every weight, as a shorter key's end does.
        thread_local std::vector<char> whole(256);
        size_t size = strxfrm_l(whole.data(), key.utf8_.constData(), whole.size(), system_->locale);
        if (size >= whole.size()) {
            whole.resize(size + 1);
            size = strxfrm_l(whole.data(), key.utf8_.constData(), whole.size(), system_->locale);
        }
        std::memcpy(key.leading_.data(), whole.data(), qMin(size, key.leading_.size()));
        key.plain_ = title; // ties: titles the locale ranks alike, in a fixed order
        return key;
    }
    key.plain_ = plainKey(byValue);
    if (byValue != title)
        key.plain_ += QChar(0) + title; // "01" and "1": in a fixed order
    return key;
}

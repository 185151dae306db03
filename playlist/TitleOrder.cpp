#include "TitleOrder.h"

#include <clocale>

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
    if (collated_ && other.collated_)
        return collated_->compare(*other.collated_);
    if (system_ && other.system_) {
        // Compared when asked, not turned into sort keys: the C library's
        // keys are six to seven times the title, a few MB for a large folder.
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
    if (collator_) {
        key.collated_ = collator_->sortKey(title);
        return key;
    }
    if (system_) {
        key.system_ = system_->locale;
        key.utf8_ = title.toUtf8();
        key.plain_ = title; // ties: titles the locale ranks alike, in a fixed order
        return key;
    }
    key.plain_ = plainKey(title);
    return key;
}

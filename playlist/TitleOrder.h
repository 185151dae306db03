// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCollator>
#include <QLocale>
#include <QString>

#include <array>
#include <memory>
#include <optional>

#include <locale.h>

// Where a title stands in the list: a key that compares below, equal to or
// above another's.
class TitleKey
{
public:
    int compare(const TitleKey& other) const;

private:
    friend class TitleOrder;
    QString plain_;
    QByteArray utf8_;           // for the C library's collation of the locale
    locale_t system_ = nullptr; // that collation, owned by the TitleOrder
    // The start of the collation's sort key: most titles differ there, and
    // then no collation runs at all.
    std::array<char, 16> leading_{};
    std::optional<QCollatorSortKey> collated_;
};

// The order in which titles are listed, as people of the user's language read
// them. Chinese, Japanese and Korean titles follow the language's own
// collation (stroke count, pinyin, kana order), which needs ICU's tables.
// Every other language follows the C library's collation for the locale
// (Swedish puts Ä after Z, Spanish ñ after n), which the system already has
// mapped, so ICU's tables (nearly 2 MB resident) stay out of the player.
// Where the system has no such locale: letters by their base letter first,
// then their accents, then letter case, lower case first ("Äpfel", "apple",
// "Apple", "Banana"); blanks, punctuation, symbols and digits before
// letters, and scripts in character order (Latin, Greek, Cyrillic, ...).
// Titles the locale ranks alike fall back on that order between them.
class TitleOrder
{
public:
    explicit TitleOrder(const QLocale& locale);

    TitleKey key(const QString& title) const;

private:
    struct SystemCollation;
    std::optional<QCollator> collator_;
    std::shared_ptr<SystemCollation> system_;
};

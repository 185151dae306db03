#pragma once

#include <QCollator>
#include <QLocale>
#include <QString>

#include <optional>

// Where a title stands in the list: a key that compares below, equal to or
// above another's.
class TitleKey
{
public:
    int compare(const TitleKey& other) const;

private:
    friend class TitleOrder;
    QString plain_;
    std::optional<QCollatorSortKey> collated_;
};

// The order in which titles are listed, as people of the user's language read
// them. Chinese, Japanese and Korean titles follow the language's own
// collation (stroke count, pinyin, kana order), which needs ICU's tables.
// Every other language gets letters by their base letter first, then their
// accents, then letter case, lower case first ("Äpfel", "apple", "Apple",
// "Banana"); blanks, punctuation, symbols and digits stand before letters,
// and scripts follow one another in character order (Latin, Greek,
// Cyrillic, ...). That order needs no tables, which keeps ICU's collation
// (nearly 2 MB resident) out of the player.
class TitleOrder
{
public:
    explicit TitleOrder(const QLocale& locale);

    TitleKey key(const QString& title) const;

private:
    std::optional<QCollator> collator_;
};

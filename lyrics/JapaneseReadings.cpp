// SPDX-License-Identifier: GPL-3.0-or-later
#include "JapaneseReadings.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QMutex>

#include <mecab.h>

namespace
{
// MeCab's C functions, resolved at the first need: no Japanese line asked
// for in romaji, no library loaded.
struct MeCabFunctions {
    // decltype takes each signature from mecab.h without calling the function, so the program
    // needs no link to the library.
    decltype(&mecab_new2) create = nullptr;
    decltype(&mecab_destroy) destroy = nullptr;
    decltype(&mecab_sparse_tonode2) parse = nullptr;
    decltype(&mecab_strerror) error = nullptr;
    QString failure;
};

// Every call gets the same table. The lock covers the whole first load, so a second thread waits
// for a filled table instead of reading half of one.
const MeCabFunctions& meCab()
{
    static QMutex mutex;
    // Never deleted, so that a JapaneseReadings destroyed late, at the program's exit, still finds
    // its destroy function.
    static MeCabFunctions& functions = *new MeCabFunctions;
    static bool loaded = false;
    QMutexLocker lock(&mutex);
    if (loaded)
        return functions;
    // Set before the attempt: a load that failed is not tried again, and its failure text stays
    // for later callers.
    loaded = true;
    static auto* const library = new QLibrary(QStringLiteral("mecab"), 2);
    functions.create = reinterpret_cast<decltype(&mecab_new2)>(library->resolve("mecab_new2"));
    functions.destroy =
        reinterpret_cast<decltype(&mecab_destroy)>(library->resolve("mecab_destroy"));
    functions.parse =
        reinterpret_cast<decltype(&mecab_sparse_tonode2)>(library->resolve("mecab_sparse_tonode2"));
    functions.error =
        reinterpret_cast<decltype(&mecab_strerror)>(library->resolve("mecab_strerror"));
    if (!functions.create || !functions.destroy || !functions.parse || !functions.error)
        functions.failure = library->errorString();
    return functions;
}

// The n-th field of MeCab's comma-separated features.
QString field(const QString& features, int n)
{
    // A missing field and one that MeCab marks with an asterisk both come back empty, so callers
    // have one case to test.
    const QString value = features.section(u',', n, n);
    return value == u"*" ? QString() : value;
}
} // namespace

JapaneseReadings::JapaneseReadings()
{
    // Ends with either a tagger or a reason in failure_; wordsOf and the destructor look at the
    // tagger alone.
    const MeCabFunctions& functions = meCab();
    if (!functions.failure.isEmpty()) {
        failure_ =
            QCoreApplication::translate("JapaneseReadings", "Romaji for kanji need MeCab (%1): %2")
                .arg(QStringLiteral("libmecab2"), functions.failure);
        return;
    }
    tagger_ = functions.create("");
    if (!tagger_) {
        // With no tagger made there is none to ask, so the error is read with a null one.
        failure_ = QCoreApplication::translate("JapaneseReadings",
                                               "Romaji for kanji need MeCab's dictionary (%1): %2")
                       .arg(QStringLiteral("mecab-ipadic-utf8"),
                            QString::fromUtf8(functions.error(nullptr)));
    }
}

JapaneseReadings::~JapaneseReadings()
{
    if (tagger_)
        meCab().destroy(tagger_);
}

std::vector<JapaneseReadings::Word> JapaneseReadings::wordsOf(const QString& text)
{
    std::vector<Word> words;
    if (!tagger_)
        return words;
    // MeCab's nodes point into these bytes, so they must live until the loop over the nodes is
    // done.
    const QByteArray bytes = text.toUtf8();
    // Each byte's character in the text, to place the words MeCab finds.
    std::vector<qsizetype> characterOf(size_t(bytes.size()) + 1, text.size());
    // The lead byte tells how many bytes a character takes. For "aあ", of one and three bytes, the
    // table reads 0, 1, 1, 1, and its extra last entry holds the text's length, 2.
    for (qsizetype at = 0, character = 0; at < bytes.size(); ++character) {
        const auto lead = uchar(bytes[at]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        for (int k = 0; k < length && at < bytes.size(); ++k)
            characterOf[size_t(at++)] = character;
        if (length == 4)
            ++character; // a character past the first plane is two in the text
    }
    for (const mecab_node_t* node = meCab().parse(tagger_, bytes.constData(), size_t(bytes.size()));
         node; node = node->next) {
        // The nodes for the start and end of the sentence carry no text.
        if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE || node->length == 0)
            continue;
        // surface is a pointer into bytes, not a string ending in a null; the difference is the
        // word's byte offset.
        const qsizetype start = node->surface - bytes.constData();
        if (start < 0 || start + qsizetype(node->length) > bytes.size())
            continue;
        const QString features = QString::fromUtf8(node->feature);
        Word word;
        word.from = characterOf[size_t(start)];
        word.to = characterOf[size_t(start + node->length - 1)] + 1;
        word.partOfSpeech = field(features, 0);
        word.kind = field(features, 1);
        // In the ipadic dictionary field 8 is the pronunciation and field 7 the reading in kana:
        // the particle は has ワ in one and ハ in the other. Words the dictionary lacks have neither,
        // and pronounced stays empty.
        word.pronounced = field(features, 8);
        if (word.pronounced.isEmpty())
            word.pronounced = field(features, 7);
        words.push_back(std::move(word));
    }
    return words;
}

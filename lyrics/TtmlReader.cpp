// SPDX-License-Identifier: GPL-3.0-or-later
#include "TtmlReader.h"

#include <QCoreApplication>
#include <QHash>
#include <QXmlStreamReader>

#include <optional>

namespace
{
// Deeper than any lyrics nest (tt, body, div, p, a background span, a word
// and a styled run within it): a document past this is no lyrics.
constexpr int kDeepest = 32;
// More lines than any song has.
constexpr size_t kMostRows = 300000;

// The name after the prefix: the two timed-lyrics formats use other
// namespace names for the same attributes, and files are read with the
// prefixes as written.
QStringView localName(QStringView name)
{
    const qsizetype colon = name.lastIndexOf(u':');
    return colon < 0 ? name : name.mid(colon + 1);
}

QStringView attribute(const QXmlStreamAttributes& attributes, QStringView name)
{
    for (const QXmlStreamAttribute& each : attributes) {
        if (localName(each.qualifiedName()) == name)
            return each.value();
    }
    return {};
}

// Digits only, at least one and at most maxDigits; -1 otherwise.
qint64 digitsValue(QStringView digits, int maxDigits)
{
    if (digits.isEmpty() || digits.size() > maxDigits)
        return -1;
    qint64 value = 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

// "12", "12.5", "12.345": in thousandths; none when it is no number.
std::optional<qint64> thousandths(QStringView number)
{
    const qsizetype point = number.indexOf(u'.');
    const qint64 whole = digitsValue(point < 0 ? number : number.left(point), 9);
    if (whole < 0)
        return std::nullopt;
    qint64 fraction = 0;
    if (point >= 0) {
        // Past the third digit a fraction is finer than any time shown.
        const QStringView digits = number.mid(point + 1).left(3);
        const qint64 value = digitsValue(digits, 3);
        if (value < 0 || digitsValue(number.mid(point + 1), 12) < 0)
            return std::nullopt;
        fraction = digits.size() == 1 ? value * 100 : digits.size() == 2 ? value * 10 : value;
    }
    return whole * 1000 + fraction;
}

// A line's words as they are gathered: word times in absolute ms until
// the line's time is known.
struct Words {
    QString text;
    std::vector<WordStart> starts;
    bool any = false; // something was written, if only a blank

    void add(QStringView run)
    {
        any = true;
        // Blanks and line breaks inside the words read as one blank.
        for (QChar c : run) {
            if (c.isSpace()) {
                if (!text.isEmpty() && !text.endsWith(u' '))
                    text += u' ';
            } else {
                text += c;
            }
        }
    }
    void startWord(qint64 time) { starts.push_back({time, text.size()}); }

    // The words trimmed, their times from lineTime on.
    std::shared_ptr<LyricLine> line(qint64 lineTime) const
    {
        auto made = std::make_shared<LyricLine>();
        qsizetype lead = 0;
        while (lead < text.size() && text[lead] == u' ')
            ++lead;
        made->words = text.trimmed();
        for (const WordStart& start : starts) {
            made->starts.push_back({qMax<qint64>(0, start.after - lineTime),
                                    qBound<qsizetype>(0, start.at - lead, made->words.size())});
        }
        return made;
    }
};

class TtmlDocument
{
public:
    explicit TtmlDocument(const QString& text) : xml_(text) { xml_.setNamespaceProcessing(false); }

    std::vector<LyricRow> read(QString* error)
    {
        while (!failed() && !xml_.atEnd()) {
            const QXmlStreamReader::TokenType token = xml_.readNext();
            if (token == QXmlStreamReader::DTD)
                fail(tr("TTML with a document type declaration is not read"));
            else if (token == QXmlStreamReader::StartElement)
                start();
            else if (token == QXmlStreamReader::EndElement)
                --depth_;
        }
        if (xml_.hasError() && fault_.isEmpty() &&
            xml_.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            fault_ = xml_.errorString();
        if (xml_.error() == QXmlStreamReader::PrematureEndOfDocumentError && fault_.isEmpty() &&
            !rows_.empty())
            fault_ = tr("the document ends before its last line is closed");
        if (!fault_.isEmpty() && error) {
            *error = tr("TTML line %1: %2").arg(xml_.lineNumber()).arg(fault_);
        }
        return finish();
    }

private:
    static QString tr(const char* text) { return QCoreApplication::translate("TtmlReader", text); }
    bool failed() const { return !fault_.isEmpty() || xml_.hasError(); }
    void fail(const QString& why)
    {
        if (fault_.isEmpty())
            fault_ = why;
        xml_.raiseError(why);
    }
    // Reads the next token within an element, counting its depth; false at
    // the element's end or a fault.
    bool nextWithin()
    {
        if (failed() || xml_.atEnd())
            return false;
        const QXmlStreamReader::TokenType token = xml_.readNext();
        if (token == QXmlStreamReader::StartElement && ++depth_ > kDeepest) {
            fail(tr("the document is nested deeper than lyrics are"));
            return false;
        }
        if (token == QXmlStreamReader::EndElement) {
            --depth_;
            return false;
        }
        return token != QXmlStreamReader::Invalid && !failed();
    }

    void start()
    {
        if (++depth_ > kDeepest) {
            fail(tr("the document is nested deeper than lyrics are"));
            return;
        }
        const QStringView name = localName(xml_.qualifiedName());
        const QXmlStreamAttributes attributes = xml_.attributes();
        if (name == u"tt") {
            lineTimed_ =
                attribute(attributes, u"timing").compare(u"Line", Qt::CaseInsensitive) == 0;
        } else if (name == u"agent") {
            const QString id = attribute(attributes, u"id").toString();
            if (!id.isEmpty() && !voices_.contains(id))
                voices_.insert(id, voiceFor(id, attribute(attributes, u"type")));
        } else if (name == u"translation" || name == u"transliteration") {
            readHeadTexts(name == u"translation" ? translations_ : romanizations_);
        } else if (name == u"div") {
            part_ = attribute(attributes, u"song-part").toString();
        } else if (name == u"p") {
            readLine(attributes);
        }
    }

    // The first person is the first voice, the next the second, and on in
    // turn; a group sings together.
    LineVoice voiceFor(const QString& id, QStringView type)
    {
        if (type.compare(u"group", Qt::CaseInsensitive) == 0 || id == u"v1000")
            return LineVoice::Together;
        return persons_++ % 2 == 0 ? LineVoice::First : LineVoice::Second;
    }

    // <translation><text for="L1">…</text>…</translation>, in the head.
    void readHeadTexts(QHash<QString, Words>& into)
    {
        while (nextWithin()) {
            if (!xml_.isStartElement())
                continue;
            if (localName(xml_.qualifiedName()) != u"text") {
                skipElement();
                continue;
            }
            const QString key = attribute(xml_.attributes(), u"for").toString();
            Words words;
            readWords(words, nullptr);
            if (!key.isEmpty() && !into.contains(key))
                into.insert(key, std::move(words));
        }
    }

    void skipElement()
    {
        while (nextWithin()) {
            if (xml_.isStartElement())
                skipElement();
        }
    }

    // The words of an element up to its end: its text, and each timed
    // span's begin as a word time. line, when given, takes what the
    // line's own roles give (background vocals, translation, romanization).
    struct LineParts {
        Words background;
        Words translation;
        Words romanization;
    };
    void readWords(Words& words, LineParts* line)
    {
        while (nextWithin()) {
            if (xml_.isCharacters()) {
                const QStringView text = xml_.text();
                // A blank run with a line break is the file's layout, not a
                // blank between words.
                if (xml_.isWhitespace() && text.contains(u'\n'))
                    continue;
                words.add(text);
                continue;
            }
            if (!xml_.isStartElement())
                continue;
            const QStringView name = localName(xml_.qualifiedName());
            const QXmlStreamAttributes attributes = xml_.attributes();
            if (name == u"br") {
                words.add(u" ");
                skipElement();
                continue;
            }
            if (name != u"span") {
                skipElement();
                continue;
            }
            const QStringView role = attribute(attributes, u"role");
            if (line && role == u"x-bg") {
                readWords(line->background, nullptr);
            } else if (line && role == u"x-translation") {
                // The first translation given is the one shown.
                Words translation;
                readWords(translation, nullptr);
                if (!line->translation.any)
                    line->translation = std::move(translation);
            } else if (line && role == u"x-roman") {
                Words romanization;
                readWords(romanization, nullptr);
                if (!line->romanization.any)
                    line->romanization = std::move(romanization);
            } else if (!role.isEmpty() && role != u"x-bg") {
                skipElement(); // a role of its own no view shows
            } else {
                if (!lineTimed_) {
                    if (const std::optional<qint64> begin =
                            ttmlTime(attribute(attributes, u"begin")))
                        words.startWord(*begin);
                }
                readWords(words, nullptr);
            }
        }
    }

    void readLine(const QXmlStreamAttributes& attributes)
    {
        const std::optional<qint64> begin = ttmlTime(attribute(attributes, u"begin"));
        const QString key = attribute(attributes, u"key").toString();
        const QString agent = attribute(attributes, u"agent").toString();
        Words words;
        LineParts parts;
        readWords(words, &parts);
        if (failed() && xml_.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            return;
        // Without a begin of its own the line starts with its first word.
        std::optional<qint64> time = begin;
        if (!time && !words.starts.empty())
            time = words.starts.front().after;
        if (!time || (words.text.trimmed().isEmpty() && parts.background.text.trimmed().isEmpty()))
            return;
        if (rows_.size() >= kMostRows) {
            fail(tr("the document holds more lines than any song"));
            return;
        }
        if (!parts.translation.any && translations_.contains(key))
            parts.translation = translations_.value(key);
        if (!parts.romanization.any && romanizations_.contains(key))
            parts.romanization = romanizations_.value(key);
        LineVoice voice = LineVoice::First;
        if (!agent.isEmpty()) {
            if (!voices_.contains(agent))
                voices_.insert(agent, voiceFor(agent, {}));
            voice = voices_.value(agent);
        }
        const std::shared_ptr<LyricLine> line = words.line(*time);
        line->voice = voice;
        line->part = std::exchange(part_, QString());
        if (!parts.background.text.trimmed().isEmpty()) {
            const std::shared_ptr<LyricLine> background = parts.background.line(*time);
            background->voice = voice;
            line->background = background;
        }
        rows_.push_back({*time, line});
        const auto reading = [&](const Words& text, LineRole role) {
            if (text.text.trimmed().isEmpty())
                return;
            const std::shared_ptr<LyricLine> made = text.line(*time);
            made->role = role;
            made->voice = voice;
            rows_.push_back({*time, made});
        };
        reading(parts.translation, LineRole::Translation);
        reading(parts.romanization, LineRole::Romanization);
    }

    std::vector<LyricRow> finish() { return std::move(rows_); }

    QXmlStreamReader xml_;
    QString fault_;
    int depth_ = 0;
    bool lineTimed_ = false; // itunes:timing="Line": word times are not read
    int persons_ = 0;
    QHash<QString, LineVoice> voices_;
    QHash<QString, Words> translations_;  // by itunes:key, from the head
    QHash<QString, Words> romanizations_; // the same
    QString part_;                        // the part whose first line is next
    std::vector<LyricRow> rows_;
};
} // namespace

bool looksLikeTtml(QStringView text)
{
    // Past a byte-order mark, blanks, the XML declaration and comments.
    qsizetype at = 0;
    const auto skipBlanks = [&] {
        while (at < text.size() && (text[at].isSpace() || text[at] == QChar(0xFEFF)))
            ++at;
    };
    for (int skipped = 0; skipped < 64; ++skipped) {
        skipBlanks();
        const QStringView rest = text.mid(at);
        const QStringView close = rest.startsWith(u"<?")     ? QStringView(u"?>")
                                  : rest.startsWith(u"<!--") ? QStringView(u"-->")
                                                             : QStringView();
        if (close.isEmpty())
            break;
        const qsizetype end = rest.indexOf(close);
        if (end < 0)
            return false;
        at += end + close.size();
    }
    const QStringView rest = text.mid(at);
    // A document type names its root: such a document is TTML, refused
    // when read.
    if (rest.startsWith(u"<!DOCTYPE", Qt::CaseInsensitive))
        return localName(rest.mid(9).trimmed().left(3).trimmed()) == u"tt" ||
               rest.mid(9).trimmed().startsWith(u"tt ");
    if (!rest.startsWith(u'<'))
        return false;
    qsizetype nameEnd = 1;
    while (nameEnd < rest.size() && nameEnd < 64 && !rest[nameEnd].isSpace() &&
           rest[nameEnd] != u'>' && rest[nameEnd] != u'/')
        ++nameEnd;
    return localName(rest.mid(1, nameEnd - 1)) == u"tt";
}

std::vector<LyricRow> readTtml(const QString& text, QString* error)
{
    return TtmlDocument(text).read(error);
}

std::optional<qint64> ttmlTime(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // Each value read in thousandths of its unit.
    if (text.endsWith(u"ms")) {
        const std::optional<qint64> value = thousandths(text.chopped(2));
        return value ? std::optional<qint64>(*value / 1000) : std::nullopt;
    }
    for (const auto& [suffix, perUnit] :
         {std::pair{u'h', qint64(3600)}, std::pair{u'm', qint64(60)}, std::pair{u's', qint64(1)}}) {
        if (text.endsWith(suffix)) {
            const std::optional<qint64> value = thousandths(text.chopped(1));
            return value ? std::optional<qint64>(*value * perUnit) : std::nullopt;
        }
    }
    const qsizetype colons = text.count(u':');
    if (colons == 0)
        return thousandths(text);
    if (colons > 2)
        return std::nullopt; // frames are no lyrics' time
    const qsizetype last = text.lastIndexOf(u':');
    const std::optional<qint64> seconds = thousandths(text.mid(last + 1));
    QStringView before = text.left(last);
    qint64 minutes = 0;
    qint64 hours = 0;
    if (colons == 2) {
        const qsizetype first = before.indexOf(u':');
        hours = digitsValue(before.left(first), 6);
        minutes = digitsValue(before.mid(first + 1), 2);
        if (minutes >= 60)
            return std::nullopt;
    } else {
        minutes = digitsValue(before, 6);
    }
    if (!seconds || *seconds >= 60000 || minutes < 0 || hours < 0)
        return std::nullopt;
    return (hours * 3600 + minutes * 60) * 1000 + *seconds;
}

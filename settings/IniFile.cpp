// SPDX-License-Identifier: GPL-3.0-or-later
#include "IniFile.h"

#include "IntegerText.h"
#include "base/AppError.h"
#include "base/AtomicFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace
{
// Settings files are small; anything beyond this is not one.
constexpr qint64 kLargestFile = 16 * 1024 * 1024;
const QByteArray kByteOrderMark = "\xEF\xBB\xBF";

// Whether the plain form of value reads back as something else.
bool needsQuotes(const QString& value)
{
    // An empty value can stay plain: readString finds the key with nothing after "=" and returns
    // an empty string, not the fallback.
    if (value.isEmpty())
        return false;
    const QChar first = value.front();
    const QChar last = value.back();
    // These are the cases readString or the line splitting would alter: it trims blanks, strips a
    // matching pair of quotes, and a raw line break would cut the value in two. A single quote
    // character alone stays plain, since stripping needs at least two characters.
    return first.isSpace() || last.isSpace() || value.contains(QLatin1Char('\n')) ||
           value.contains(QLatin1Char('\r')) ||
           (value.size() >= 2 && first == last &&
            (first == QLatin1Char('"') || first == QLatin1Char('\'')));
}

QString quoted(const QString& value)
{
    QString escaped = value;
    // Backslashes must be doubled first, or those that the next two replacements add would be
    // doubled as well.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('\n'), QStringLiteral("\\n"))
        .replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

// The inside of a double-quoted value: \n, \r and \\ are escapes. Quoted
// values of ours escape every backslash, so one that holds a backslash before
// anything else (a Windows path another program wrote) is read as it stands.
QString unescaped(QStringView quoted)
{
    // This pass only checks. One backslash that starts no known escape makes the whole value
    // literal, so C:\Music\new keeps its "\n" because of the "\M" before it.
    for (qsizetype i = 0; i < quoted.size(); ++i) {
        if (quoted[i] != QLatin1Char('\\'))
            continue;
        if (i + 1 == quoted.size() || !QStringView(u"nr\\").contains(quoted[i + 1]))
            return quoted.toString();
        // Steps over the escaped character, so the second backslash of a pair is not taken for the
        // start of another escape.
        ++i;
    }
    // From here each backslash is known to begin a complete escape, so this pass can decode pair
    // by pair.
    QString value;
    value.reserve(quoted.size());
    for (qsizetype i = 0; i < quoted.size(); ++i) {
        const QChar c = quoted[i];
        if (c == QLatin1Char('\\') && i + 1 < quoted.size()) {
            const QChar next = quoted[i + 1];
            if (next == QLatin1Char('n') || next == QLatin1Char('r') || next == QLatin1Char('\\')) {
                value += next == QLatin1Char('n')   ? QLatin1Char('\n')
                         : next == QLatin1Char('r') ? QLatin1Char('\r')
                                                    : QLatin1Char('\\');
                ++i;
                continue;
            }
        }
        value += c;
    }
    return value;
}

bool isComment(const QByteArray& trimmed)
{
    return trimmed.startsWith(';') || trimmed.startsWith('#');
}

// The name of a "[name]" line, or a null array.
QByteArray sectionName(const QByteArray& line)
{
    const QByteArray trimmed = line.trimmed();
    if (!trimmed.startsWith('['))
        return {};
    const qsizetype close = trimmed.indexOf(']');
    // Text after the first "]" is ignored, and a "[" that is never closed makes the line an
    // ordinary one. Callers test for null, not for empty, to tell the two kinds of line apart.
    return close < 0 ? QByteArray() : trimmed.mid(1, close - 1).trimmed();
}

bool sameName(const QByteArray& stored, const QString& wanted)
{
    // Compared as decoded text, so that letter case is also ignored outside ASCII.
    return QString::fromUtf8(stored).compare(wanted, Qt::CaseInsensitive) == 0;
}
} // namespace

IniFile::IniFile(QString path) : path_(std::move(path))
{
    QFile file(path_);
    // A missing file is not marked unreadable, so updateFile may create it.
    if (!file.exists())
        return;
    if (QFileInfo(path_).isDir() || file.size() > kLargestFile || !file.open(QIODevice::ReadOnly)) {
        // Remembered for updateFile, which then refuses to replace content that was never loaded.
        unreadable_ = true;
        return;
    }
    QByteArray bytes = file.readAll();
    // Windows editors start the file with a byte-order mark.
    if (bytes.startsWith(kByteOrderMark)) {
        byteOrderMark_ = true;
        bytes.remove(0, kByteOrderMark.size());
    }
    // Each line keeps its text and its ending apart, which lets content() rebuild the same bytes:
    // "a\r\nb" becomes "a" with "\r\n" and "b" with no ending.
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = start;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        qsizetype next = end;
        if (next < bytes.size())
            next +=
                (bytes[next] == '\r' && next + 1 < bytes.size() && bytes[next + 1] == '\n') ? 2 : 1;
        lines_.push_back({bytes.mid(start, end - start), bytes.mid(end, next - end)});
        start = next;
    }
    // Lines added later follow the first line's ending; an empty file, or a single line without an
    // ending, leaves the default "\r\n".
    if (!lines_.empty() && !lines_.front().ending.isEmpty())
        newline_ = lines_.front().ending;
}

int IniFile::findSection(const QString& section) const
{
    // The first match wins, so keys under a later section of the same name are not found.
    for (size_t i = 0; i < lines_.size(); ++i) {
        const QByteArray name = sectionName(lines_[i].text);
        if (!name.isNull() && sameName(name, section))
            return int(i);
    }
    return -1;
}

int IniFile::sectionEnd(int sectionLine) const
{
    // The result is exclusive: the index of the next section line, or the number of lines for the
    // last section.
    size_t i = size_t(sectionLine) + 1;
    while (i < lines_.size() && sectionName(lines_[i].text).isNull())
        ++i;
    return int(i);
}

int IniFile::findKey(int sectionLine, const QString& key) const
{
    const int end = sectionEnd(sectionLine);
    for (int i = sectionLine + 1; i < end; ++i) {
        const QByteArray trimmed = lines_[size_t(i)].text.trimmed();
        const qsizetype equals = trimmed.indexOf('=');
        // equals > 0 passes over lines with nothing before the "=", and a commented-out ";Key=1"
        // does not count as the key.
        if (equals > 0 && !isComment(trimmed) && sameName(trimmed.left(equals).trimmed(), key))
            return i;
    }
    return -1;
}

QString IniFile::readString(const QString& section, const QString& key,
                            const QString& fallback) const
{
    const int sectionLine = findSection(section);
    const int keyLine = sectionLine < 0 ? -1 : findKey(sectionLine, key);
    if (keyLine < 0)
        return fallback;
    const QByteArray& text = lines_[size_t(keyLine)].text;
    // A value that begins with U+FEFF keeps it: it is no byte-order mark here.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    // Cut at the first "=", so the value may hold more of them.
    const QString value = QString(utf8.decode(text.mid(text.indexOf('=') + 1))).trimmed();
    if (value.size() >= 2 && value.front() == value.back()) {
        if (value.front() == QLatin1Char('"'))
            return unescaped(QStringView(value).mid(1, value.size() - 2));
        // Single quotes are only stripped; backslashes inside them are not decoded.
        if (value.front() == QLatin1Char('\''))
            return value.mid(1, value.size() - 2);
    }
    return value;
}

qint32 IniFile::readInteger(const QString& section, const QString& key, qint32 fallback) const
{
    // The leading :: reaches the free function, which this method's name would otherwise hide. A
    // missing key arrives as an empty string, which that function rejects, so it gives the
    // fallback just as unreadable text does.
    return ::readInteger(readString(section, key, QString())).value_or(fallback);
}

bool IniFile::readBool(const QString& section, const QString& key, bool fallback) const
{
    // A number other than 0 is true; a word such as "yes" is no integer and gives the fallback.
    return readInteger(section, key, fallback ? 1 : 0) != 0;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& text)
{
    const QString value = needsQuotes(text) ? quoted(text) : text;
    int sectionLine = findSection(section);
    if (sectionLine < 0) {
        // Without this the new section line would run on from the file's last line.
        if (!lines_.empty() && lines_.back().ending.isEmpty())
            lines_.back().ending = newline_;
        lines_.push_back({QByteArray("[") + section.toUtf8() + ']', newline_});
        sectionLine = int(lines_.size()) - 1;
    }
    const int keyLine = findKey(sectionLine, key);
    if (keyLine >= 0) {
        // Only the text is replaced, so the line keeps its ending. The key keeps its stored
        // spelling, but blanks around it and the "=" go.
        QByteArray& text = lines_[size_t(keyLine)].text;
        const QByteArray storedKey = text.left(text.indexOf('=')).trimmed();
        text = storedKey + '=' + value.toUtf8();
        return;
    }
    // After the section's last line that is not blank, so blank lines that
    // separate it from the next section stay where they are.
    int at = sectionEnd(sectionLine);
    // With the lines "[A]", "x=1", "" and "[B]", at starts at 3 and steps back to 2, so the new
    // key lands above the blank line. It never passes the section line itself.
    while (at > sectionLine + 1 && lines_[size_t(at - 1)].text.trimmed().isEmpty())
        --at;
    if (lines_[size_t(at - 1)].ending.isEmpty())
        lines_[size_t(at - 1)].ending = newline_;
    lines_.insert(lines_.begin() + at, {key.toUtf8() + '=' + value.toUtf8(), newline_});
}

void IniFile::writeInteger(const QString& section, const QString& key, qint32 value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::removeKey(const QString& section, const QString& key)
{
    const int sectionLine = findSection(section);
    if (sectionLine < 0)
        return;
    // Searched afresh after each removal because the indexes shift; sectionLine stays valid, as
    // the lines removed lie after it.
    for (int line = findKey(sectionLine, key); line >= 0; line = findKey(sectionLine, key))
        lines_.erase(lines_.begin() + line);
}

void IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QByteArray IniFile::content() const
{
    QByteArray content = byteOrderMark_ ? kByteOrderMark : QByteArray();
    for (const Line& line : lines_)
        content += line.text + line.ending;
    return content;
}

void IniFile::updateFile() const
{
    const AppError failure(
        QCoreApplication::translate("IniFile", "Unable to write to %1").arg(path_));
    // Checked before writing, since content() would hold none of the unread file's lines.
    if (unreadable_)
        throw failure;
    if (!writeFileAtomically(path_, content()))
        throw failure;
}

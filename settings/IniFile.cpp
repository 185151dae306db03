#include "IniFile.h"

#include "IntegerText.h"
#include "base/AppError.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace
{
// Settings files are small; anything beyond this is not one.
constexpr qint64 kLargestFile = 16 * 1024 * 1024;
const QByteArray kByteOrderMark = "\xEF\xBB\xBF";

// Whether the plain form of value reads back as something else.
bool NeedsQuotes(const QString& value)
{
    if (value.isEmpty())
        return false;
    const QChar first = value.front();
    const QChar last = value.back();
    return first.isSpace() || last.isSpace() || value.contains(QLatin1Char('\n')) ||
           value.contains(QLatin1Char('\r')) ||
           (value.size() >= 2 && first == last &&
            (first == QLatin1Char('"') || first == QLatin1Char('\'')));
}

QString Quoted(const QString& value)
{
    QString escaped = value;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('\n'), QStringLiteral("\\n"))
        .replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

// The inside of a double-quoted value: \n, \r and \\ are escapes. Quoted
// values of ours escape every backslash, so one that holds a backslash before
// anything else (a Windows path another program wrote) is read as it stands.
QString Unescaped(QStringView quoted)
{
    for (qsizetype i = 0; i < quoted.size(); ++i) {
        if (quoted[i] != QLatin1Char('\\'))
            continue;
        if (i + 1 == quoted.size() || !QStringView(u"nr\\").contains(quoted[i + 1]))
            return quoted.toString();
        ++i;
    }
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

bool IsComment(const QByteArray& trimmed)
{
    return trimmed.startsWith(';') || trimmed.startsWith('#');
}

// The name of a "[name]" line, or a null array.
QByteArray SectionName(const QByteArray& line)
{
    const QByteArray trimmed = line.trimmed();
    if (!trimmed.startsWith('['))
        return {};
    const qsizetype close = trimmed.indexOf(']');
    return close < 0 ? QByteArray() : trimmed.mid(1, close - 1).trimmed();
}

bool SameName(const QByteArray& stored, const QString& wanted)
{
    return QString::fromUtf8(stored).compare(wanted, Qt::CaseInsensitive) == 0;
}
} // namespace

IniFile::IniFile(QString path) : path_(std::move(path))
{
    QFile file(path_);
    if (!file.exists())
        return;
    if (QFileInfo(path_).isDir() || file.size() > kLargestFile || !file.open(QIODevice::ReadOnly)) {
        unreadable_ = true;
        return;
    }
    QByteArray bytes = file.readAll();
    // Windows editors start the file with a byte-order mark.
    if (bytes.startsWith(kByteOrderMark)) {
        byteOrderMark_ = true;
        bytes.remove(0, kByteOrderMark.size());
    }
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
    if (!lines_.empty() && !lines_.front().ending.isEmpty())
        newline_ = lines_.front().ending;
}

int IniFile::FindSection(const QString& section) const
{
    for (size_t i = 0; i < lines_.size(); ++i) {
        const QByteArray name = SectionName(lines_[i].text);
        if (!name.isNull() && SameName(name, section))
            return int(i);
    }
    return -1;
}

int IniFile::SectionEnd(int sectionLine) const
{
    size_t i = size_t(sectionLine) + 1;
    while (i < lines_.size() && SectionName(lines_[i].text).isNull())
        ++i;
    return int(i);
}

int IniFile::FindKey(int sectionLine, const QString& key) const
{
    const int end = SectionEnd(sectionLine);
    for (int i = sectionLine + 1; i < end; ++i) {
        const QByteArray trimmed = lines_[size_t(i)].text.trimmed();
        const qsizetype equals = trimmed.indexOf('=');
        if (equals > 0 && !IsComment(trimmed) && SameName(trimmed.left(equals).trimmed(), key))
            return i;
    }
    return -1;
}

QString IniFile::ReadString(const QString& section, const QString& key,
                            const QString& fallback) const
{
    const int sectionLine = FindSection(section);
    const int keyLine = sectionLine < 0 ? -1 : FindKey(sectionLine, key);
    if (keyLine < 0)
        return fallback;
    const QByteArray& text = lines_[size_t(keyLine)].text;
    // A value that begins with U+FEFF keeps it: it is no byte-order mark here.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    const QString value = QString(utf8.decode(text.mid(text.indexOf('=') + 1))).trimmed();
    if (value.size() >= 2 && value.front() == value.back()) {
        if (value.front() == QLatin1Char('"'))
            return Unescaped(QStringView(value).mid(1, value.size() - 2));
        if (value.front() == QLatin1Char('\''))
            return value.mid(1, value.size() - 2);
    }
    return value;
}

qint32 IniFile::ReadInteger(const QString& section, const QString& key, qint32 fallback) const
{
    return ::ReadInteger(ReadString(section, key, QString())).value_or(fallback);
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool fallback) const
{
    return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& text)
{
    const QString value = NeedsQuotes(text) ? Quoted(text) : text;
    int sectionLine = FindSection(section);
    if (sectionLine < 0) {
        if (!lines_.empty() && lines_.back().ending.isEmpty())
            lines_.back().ending = newline_;
        lines_.push_back({QByteArray("[") + section.toUtf8() + ']', newline_});
        sectionLine = int(lines_.size()) - 1;
    }
    const int keyLine = FindKey(sectionLine, key);
    if (keyLine >= 0) {
        QByteArray& text = lines_[size_t(keyLine)].text;
        const QByteArray storedKey = text.left(text.indexOf('=')).trimmed();
        text = storedKey + '=' + value.toUtf8();
        return;
    }
    // After the section's last line that is not blank, so blank lines that
    // separate it from the next section stay where they are.
    int at = SectionEnd(sectionLine);
    while (at > sectionLine + 1 && lines_[size_t(at - 1)].text.trimmed().isEmpty())
        --at;
    if (lines_[size_t(at - 1)].ending.isEmpty())
        lines_[size_t(at - 1)].ending = newline_;
    lines_.insert(lines_.begin() + at, {key.toUtf8() + '=' + value.toUtf8(), newline_});
}

void IniFile::WriteInteger(const QString& section, const QString& key, qint32 value)
{
    WriteString(section, key, QString::number(value));
}

void IniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QByteArray IniFile::Content() const
{
    QByteArray content = byteOrderMark_ ? kByteOrderMark : QByteArray();
    for (const Line& line : lines_)
        content += line.text + line.ending;
    return content;
}

void IniFile::UpdateFile() const
{
    const AppError failure(
        QCoreApplication::translate("IniFile", "Unable to write to %1").arg(path_));
    if (unreadable_)
        throw failure;
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly))
        throw failure;
    const QByteArray content = Content();
    if (file.write(content) != content.size() || !file.commit())
        throw failure;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "CueSheet.h"

#include "base/AudioContainer.h"
#include "base/LocalPath.h"
#include "base/TextFile.h"

#include <QFile>

#include <QStringView>

#include <cmath>

namespace
{
// The words of a line: blank-separated, or quoted ("a b"); a quote left open
// runs to the line's end.
QList<QStringView> wordsOf(QStringView line)
{
    QList<QStringView> words;
    qsizetype i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i].isSpace())
            ++i;
        if (i >= line.size())
            break;
        if (line[i] == u'"') {
            const qsizetype close = line.indexOf(u'"', i + 1);
            // With the quote left open, end is the line's size and i lands one past it, which ends
            // the loop. An empty pair of quotes still counts as a word.
            const qsizetype end = close < 0 ? line.size() : close;
            words.append(line.mid(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        const qsizetype from = i;
        while (i < line.size() && !line[i].isSpace())
            ++i;
        words.append(line.mid(from, i - from));
    }
    return words;
}

// "mm:ss:ff" in CD frames; none when it does not read. Minutes may pass 99.
std::optional<qint64> framesOf(QStringView time)
{
    const QList<QStringView> parts = time.split(u':');
    if (parts.size() != 3)
        return std::nullopt;
    qint64 values[3] = {};
    for (int k = 0; k < 3; ++k) {
        // Nine digits at most: no product below overflows.
        if (parts[k].isEmpty() || parts[k].size() > 9)
            return std::nullopt;
        for (const QChar c : parts[k]) {
            if (c < u'0' || c > u'9')
                return std::nullopt;
            values[k] = values[k] * 10 + (c.unicode() - u'0');
        }
    }
    // 75 CD frames make a second: "03:25:40" gives (3 * 60 + 25) * 75 + 40 = 15415.
    if (values[1] >= 60 || values[2] >= 75)
        return std::nullopt;
    return (values[0] * 60 + values[1]) * 75 + values[2];
}

// "-7.5 dB" or "0.98": the number in front.
std::optional<double> numberOf(QStringView text)
{
    bool ok = false;
    const double value = text.trimmed().split(u' ').value(0).toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}
} // namespace

// Goes through the text once, line by line. inTrack decides whether a TITLE or PERFORMER belongs
// to the newest track or to the sheet; a TRACK line sets it and a FILE line clears it. Commands
// that are not known here are passed over.
CueSheet parseCueSheet(const QString& text)
{
    CueSheet sheet;
    bool inTrack = false;
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = start;
        // Either character ends a line, so "\r\n" leaves an empty line in between, which has no
        // words and is skipped.
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        const QStringView line = QStringView(text).mid(start, end - start);
        start = end + 1;
        const QList<QStringView> words = wordsOf(line);
        if (words.isEmpty())
            continue;
        const QStringView command = words[0];
        const auto is = [&](const char* name) {
            return command.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
        };
        const QString argument = words.size() > 1 ? words[1].toString() : QString();
        // Taken afresh for each line, because adding a track can move the vector's elements.
        CueTrack* track = inTrack ? &sheet.tracks.back() : nullptr;
        if (is("FILE") && words.size() > 1) {
            sheet.files.append(argument);
            inTrack = false;
        } else if (is("TRACK") && !sheet.files.isEmpty()) {
            CueTrack added;
            added.number = argument.toInt();
            // The index of the latest FILE line, which trackRanges() uses to pick the tracks of
            // one file.
            added.file = int(sheet.files.size() - 1);
            sheet.tracks.push_back(added);
            inTrack = true;
        } else if (is("TITLE")) {
            (track ? track->title : sheet.title) = argument;
        } else if (is("PERFORMER")) {
            (track ? track->performer : sheet.performer) = argument;
        } else if (is("INDEX") && track && words.size() > 2 && words[1].toInt() == 1) {
            // Only index 1 sets the start; the gap before it, index 0, stays with the preceding
            // track. A time that does not read leaves start as it was.
            if (const std::optional<qint64> at = framesOf(words[2]))
                track->start = *at;
        } else if (is("REM") && words.size() > 2) {
            // Cut from the line, since an unquoted value may run over several words. The
            // subtraction works because the words are views into that same line; for a quoted
            // value it starts behind the opening quote, and remove() takes the closing one.
            const QString value = line.mid(words[2].data() - line.data()).toString().remove(u'"');
            const auto remIs = [&](const char* name) {
                return words[1].compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
            };
            if (remIs("REPLAYGAIN_TRACK_GAIN") && track)
                track->gainDb = numberOf(value);
            else if (remIs("REPLAYGAIN_TRACK_PEAK") && track)
                track->peak = numberOf(value);
            else if (remIs("REPLAYGAIN_ALBUM_GAIN"))
                sheet.albumGainDb = numberOf(value);
            else if (remIs("REPLAYGAIN_ALBUM_PEAK"))
                sheet.albumPeak = numberOf(value);
        }
    }
    // Done after the last line, so that a sheet title or performer counts wherever it stood.
    for (CueTrack& track : sheet.tracks) {
        if (track.title.isEmpty())
            track.title = sheet.title;
        if (track.performer.isEmpty())
            track.performer = sheet.performer;
    }
    return sheet;
}

// Gives one range for each track of the file, in sheet order, each ending where the next begins
// and the last at the image's end. At 44100 Hz, starts of 0 and 300 CD frames in an image of
// 441000 samples give 0 to 176400 and 176400 to 441000. A track with a negative start takes the
// start of the one before, whose range is then empty.
std::vector<SampleRange> trackRanges(const CueSheet& sheet, int file, qint64 imageFrames,
                                     int sampleRate)
{
    std::vector<qint64> starts;
    for (const CueTrack& track : sheet.tracks) {
        if (track.file != file)
            continue;
        // CD frames to samples, exact for every rate that 75 divides; a
        // start is held inside the image and never before the one above it.
        const qint64 at = track.start < 0 ? (starts.empty() ? 0 : starts.back())
                                          : qMin(imageFrames, track.start * sampleRate / 75);
        starts.push_back(qMax(at, starts.empty() ? qint64(0) : starts.back()));
    }
    std::vector<SampleRange> ranges;
    for (size_t k = 0; k < starts.size(); ++k)
        ranges.push_back({starts[k], k + 1 < starts.size() ? starts[k + 1] : imageFrames});
    return ranges;
}

namespace
{
// The sound file in folder whose base name is base, in any letter case.
// names: the folder's entries when the caller has them at hand.
QString soundFileNamed(const QString& folder, const QString& base, const QStringList* names)
{
    for (const QString& name : names ? *names : namesIn(folder)) {
        const qsizetype dot = name.lastIndexOf(u'.');
        // A dot in first place does not count as the start of an extension.
        if (dot > 0 && QStringView(name).left(dot).compare(base, Qt::CaseInsensitive) == 0 &&
            hasAudioFileName(name) && isRegularFile(folder + u'/' + name))
            return folder + u'/' + name;
    }
    return {};
}

QString baseNameOf(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.left(dot) : name;
}
} // namespace

// Tries three things in turn: the file exactly as named, a sound file of the same base name
// ("Album.wav" finds "album.flac"), then one named like the sheet itself. An empty result means
// that none was accepted.
QString cueImagePath(const QString& sheetPath, const QString& named, const QStringList* folderNames)
{
    const qsizetype slash = sheetPath.lastIndexOf(u'/');
    const QString folder = slash < 0 ? QStringLiteral(".") : sheetPath.left(slash);
    // Sheets written on Windows separate folders with "\\".
    QString relative = named.trimmed();
    relative.replace(u'\\', u'/');
    // Absolute paths and drive letters such as "D:/" are refused, as the name has to be relative
    // to the sheet's folder.
    if (relative.isEmpty() || relative.startsWith(u'/') ||
        (relative.size() > 1 && relative[1] == u':'))
        return {};
    for (const QStringView part : QStringView(relative).split(u'/')) {
        if (part == u"..")
            return {};
    }
    // Whatever links lead there, only a file whose real path lies in the
    // sheet's own folder is the sheet's.
    const auto inFolder = [&folder](const QString& path) {
        return !path.isEmpty() && liesWithin(path, folder) ? path : QString();
    };
    // An exact match settles the search: if its real path lies outside the folder, the result is
    // empty and the other names are not tried.
    if (isRegularFile(folder + u'/' + relative))
        return inFolder(folder + u'/' + relative);
    const qsizetype inner = relative.lastIndexOf(u'/');
    const QString innerFolder = inner < 0 ? folder : folder + u'/' + relative.left(inner);
    // folderNames lists the sheet's own folder only, so for a subfolder null is passed and
    // soundFileNamed() lists it itself.
    const QString found = soundFileNamed(innerFolder, baseNameOf(relative.mid(inner + 1)),
                                         inner < 0 ? folderNames : nullptr);
    if (!found.isEmpty())
        return inFolder(found);
    return inFolder(soundFileNamed(folder, baseNameOf(sheetPath.mid(slash + 1)), folderNames));
}

std::optional<CueSheet> readCueSheet(const QString& path)
{
    // A sheet of 10,000 tracks is under a megabyte.
    constexpr qint64 kLargestSheet = 4 << 20;
    QFile file;
    // The size is checked first, so a larger file is refused whole instead of being parsed cut
    // off; the limit on read() also holds if the file grows in between.
    if (fileSize(path) > kLargestSheet || !openForReading(file, path))
        return std::nullopt;
    return parseCueSheet(decodeTextFile(file.read(kLargestSheet)));
}

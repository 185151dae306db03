// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShownLyrics.h"

#include "LineRomanizer.h"

#include <QFutureWatcher>
#include <QLocale>
#include <QMutex>
#include <QPromise>
#include <QSet>
#include <QThreadPool>

namespace
{
// One reader for the program's life: its dictionaries are loaded once,
// and it reads one song at a time.
struct SharedReader {
    // Held for a whole song's reading, as pool threads share the one reader.
    QMutex mutex;
    LineRomanizer reader{ReaderScripts::of(QLocale())};
};
SharedReader& sharedReader()
{
    // Allocated and never deleted, so a pool thread still reading while the program exits does not
    // find it destroyed.
    static SharedReader& shared = *new SharedReader;
    return shared;
}

using Readings = std::vector<std::pair<const LyricLine*, std::shared_ptr<const LyricLine>>>;
} // namespace

ShownLyrics::ShownLyrics(QObject* parent) : QObject(parent) {}

ShownLyrics::~ShownLyrics() = default;

// Keeps the pointer, not a copy: the timeline must live until another is set, since later rebuilds
// read it again. The new lines show at once without fetched readings; those follow with changed().
void ShownLyrics::setWritten(const LyricTimeline* written, bool ownLine)
{
    written_ = written;
    ownLine_ = ownLine;
    // Readings are keyed by line address, which a new song's line could reuse.
    readings_.clear();
    // Marks answers still under way as belonging to the former lyrics.
    ++asked_;
    rebuild();
    askReadings();
}

void ShownLyrics::moveSooner(qint64 ms)
{
    // Moves only the built timeline; the next rebuild() takes its rows from written_ again.
    shown_.moveSooner(ms);
}

bool ShownLyrics::setScript(ChineseScript script, QString* reason)
{
    bool available = true;
    if (script == ChineseScript::AsWritten) {
        converter_.reset();
    } else {
        // The converter is kept even when unavailable, and rebuild() still runs its rows through
        // it; the caller learns of it from the return value and, if asked for, the reason.
        converter_ = std::make_unique<ScriptConverter>(script);
        available = converter_->isAvailable();
        if (!available && reason)
            *reason = converter_->reason();
    }
    rebuild();
    return available;
}

void ShownLyrics::setRomanized(bool on)
{
    if (on == romanized_)
        return;
    romanized_ = on;
    // Readings already held appear at once; askReadings() then fetches only those that are
    // missing.
    rebuild();
    askReadings();
}

void ShownLyrics::askReadings()
{
    if (!romanized_ || ownLine_ || !written_ || written_->isEmpty())
        return;
    // The sung lines that have no reading of their own, each once.
    std::vector<std::shared_ptr<const LyricLine>> lines;
    QSet<const LyricLine*> seen;
    const std::vector<LyricRow>& rows = written_->rows();
    for (size_t index = 0; index < rows.size(); ++index) {
        const std::shared_ptr<const LyricLine>& line = rows[index].line;
        // One line object may stand in several rows. A line whose reading came back null is in
        // readings_ as well and is not asked for again.
        if (line->role != LineRole::Sung || readings_.contains(line.get()) ||
            seen.contains(line.get()))
            continue;
        seen.insert(line.get());
        lines.push_back(line);
    }
    if (lines.empty())
        return;
    struct Made {
        Readings readings;
        QStringList failures;
    };
    const quint64 asked = asked_;
    // Shared because the pool takes a copyable function, while a QPromise can only be moved.
    auto promise = std::make_shared<QPromise<Made>>();
    // A child: gone with this object, and its answer with it.
    auto* watcher = new QFutureWatcher<Made>(this);
    // Capturing lines keeps the objects alive whose bare addresses come back in the answer.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, asked, lines] {
        watcher->deleteLater();
        // A future can finish without a result, and takeResult() needs one.
        if (watcher->future().resultCount() == 0)
            return;
        const Made made = watcher->future().takeResult();
        for (const QString& failure : made.failures)
            emit notice(failure);
        // The lines named stay alive with this call until it is done.
        if (asked != asked_)
            return;
        for (const auto& [line, reading] : made.readings)
            readings_.insert(line, reading);
        rebuild();
        emit changed();
    });
    // Set after connecting and before the task starts, so the end of the work cannot be missed.
    watcher->setFuture(promise->future());
    QThreadPool::globalInstance()->start([promise, lines] {
        promise->start();
        Made made;
        {
            SharedReader& shared = sharedReader();
            QMutexLocker lock(&shared.mutex);
            for (const std::shared_ptr<const LyricLine>& line : lines)
                made.readings.emplace_back(line.get(), shared.reader.romanize(*line));
            // Taken under the same lock, so no other song's reading comes in between.
            made.failures = shared.reader.takeFailures();
        }
        promise->addResult(std::move(made));
        promise->finish();
    });
}

void ShownLyrics::rebuild()
{
    if (!transforms() || ownLine_ || !written_) {
        shown_ = ownLine_ && transforms() && written_ ? *written_ : LyricTimeline();
        return;
    }
    const std::vector<LyricRow>& written = written_->rows();
    // The conversion must keep the number, order and times of the rows: below, rows[index] is
    // paired with written[index].
    std::vector<LyricRow> rows = converter_ ? converter_->convert(written) : written;
    if (!romanized_) {
        shown_ = LyricTimeline(std::move(rows));
        return;
    }
    // Each reading after its line and the line's translation, unless the
    // lyrics read it themselves.
    std::vector<LyricRow> withReadings;
    withReadings.reserve(rows.size() * 2);
    // The reading waiting for its place. Sung at 10 s, translation at 10 s, sung at 12 s comes out
    // as sung, translation, reading, sung.
    std::optional<LyricRow> pending;
    for (size_t index = 0; index < rows.size(); ++index) {
        // The line as written, not the converted one, because readings_ is keyed by the written
        // lines' addresses.
        const LyricLine& line = *written[index].line;
        if (pending && (line.role == LineRole::Sung || written[index].time != pending->time))
            withReadings.push_back(*std::exchange(pending, std::nullopt));
        if (line.role == LineRole::Romanization)
            pending.reset(); // the lyrics' own reading
        withReadings.push_back(rows[index]);
        if (line.role == LineRole::Sung) {
            const auto reading = readings_.constFind(&line);
            if (reading != readings_.constEnd() && *reading)
                pending = LyricRow{rows[index].time, *reading};
        }
    }
    // The last sung line has no later row to release its reading.
    if (pending)
        withReadings.push_back(*pending);
    shown_ = LyricTimeline(std::move(withReadings));
}

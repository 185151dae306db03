// SPDX-License-Identifier: GPL-3.0-or-later
// Lyrics from a local server that answers as LRCLIB does: from play to the
// line of the moment on screen, how long after the answer that is, and how
// late the window's event loop ran meanwhile; and what keeping a fixed
// timing costs on a 1 MB lyrics file.
#include "LyricsServer.h"
#include "lyrics/HttpGet.h"
#include "lyrics/TrackLyrics.h"
#include "playback/NullAudioOutput.h"
#include "window/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{
// Measures what online lyrics cost the user; each run adds a sample to vectors that medianOf and
// largest reduce to printed figures. The lookup bench drives a whole window from play to the
// label, while the other two drive a TrackLyrics directly, with a huge record or a big file beside
// the track. A LoopLateness beats on the same event loop as the work it watches, so a blocked loop
// shows as a late beat. Targets are only printed and do not change the exit code.
constexpr int kRuns = 10;

// Works on a copy, so the caller's samples keep their run order. Ten values give index 5, the
// upper of the two middle ones; the vector must hold at least one.
double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double largest(const std::vector<double>& values)
{
    return *std::max_element(values.begin(), values.end());
}

// How late the event loop runs: a timer due every 5 ms, and the longest
// it came past that.
class LoopLateness
{
public:
    LoopLateness()
    {
        beat_.setTimerType(Qt::PreciseTimer);
        beat_.setInterval(5);
        // mark() comes first so that onBeat gets the time of this beat and not of the one before.
        QObject::connect(&beat_, &QTimer::timeout, [this] {
            mark();
            if (onBeat)
                onBeat(lastBeat_);
        });
    }
    // Zeroes the lateness and the last beat along with the clock, so one object can measure
    // several stretches and the first beat counts from here.
    void start()
    {
        late_ = 0;
        lastBeat_ = 0;
        clock_.start();
        beat_.start();
    }
    void stop() { beat_.stop(); }
    // A stretch the loop could not run counts as a beat come late.
    void mark()
    {
        const qint64 now = clock_.nsecsElapsed();
        // A beat at 27 ms after one at 10 ms is 17 - 5 = 12 ms late. One that comes early gives a
        // negative number, which the maximum drops, so late_ never falls below 0.
        late_ = std::max(late_, double(now - lastBeat_) / 1e6 - 5);
        lastBeat_ = now;
    }
    double lateMs() const { return late_; }
    qint64 elapsedNs() const { return clock_.nsecsElapsed(); }
    std::function<void(qint64 nowNs)> onBeat;

private:
    QTimer beat_;
    QElapsedTimer clock_;
    qint64 lastBeat_ = 0;
    double late_ = 0;
};

// Each run builds a new window with a cache folder of its own, so no run finds an answer that an
// earlier one stored. A run that shows no line ends the bench without figures.
void benchLookup(const QString& folder)
{
    const QString album = folder + QStringLiteral("/album");
    QDir().mkpath(album);
    const QString track = album + QStringLiteral("/Song.mp3");
    QFile::copy(QStringLiteral(ORVEL_TEST_DATA "/cbr.mp3"), track);
    {
        // The block ends the TagLib file's life before the window scans the folder. Artist and
        // title match the record the server is given below.
        const QByteArray name = QFile::encodeName(track);
        TagLib::MPEG::File file(name.constData());
        file.ID3v2Tag(true)->setArtist("Band");
        file.ID3v2Tag(true)->setTitle("Song");
        file.save();
    }
    LyricsServer server;
    // The first line is due at 0, so the time until it shows is the lookup's and not a wait for
    // the song to reach it.
    server.add(QStringLiteral("Song"), QStringLiteral("Band"), QString(), 3,
               QStringLiteral("[00:00.00]first line\n[00:02.00]second line"));
    std::vector<double> toLine, afterAnswer, loopLate;
    for (int run = 0; run < kRuns; ++run) {
        Platform platform;
        platform.makeAudioOutput = [] {
            return std::make_unique<NullAudioOutput>(NullAudioOutput::Clock::RealTime);
        };
        platform.settingsFolder = folder + QStringLiteral("/settings");
        platform.showError = [](const QString& message) {
            std::fprintf(stderr, "error: %s\n", qPrintable(message));
        };
        MainWindow mainWindow(platform);
        TrackLyrics& lyrics = mainWindow.core().lyrics();
        lyrics.setCache(LyricsCache(folder + QStringLiteral("/cache%1").arg(run)));
        lyrics.setServer(server.address());
        lyrics.setOnline(true);
        mainWindow.show();
        mainWindow.scanFolder(album);
        LoopLateness loop;
        qint64 answered = -1;
        qint64 shown = -1;
        QObject::connect(&lyrics, &TrackLyrics::changed, [&] { answered = loop.elapsedNs(); });
        // The label is looked at once a beat, so the time noted can be some 5 ms after the line
        // appeared; shown < 0 keeps the first sighting.
        loop.onBeat = [&](qint64 now) {
            if (shown < 0 && mainWindow.lyricLabel->text() == QLatin1String("first line"))
                shown = now;
        };
        loop.start();
        mainWindow.play();
        while (shown < 0 && loop.elapsedNs() < 5'000'000'000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        loop.stop();
        mainWindow.stop();
        if (shown < 0 || answered < 0) {
            std::printf("Lyrics from the server: run %d showed no line\n", run);
            return;
        }
        toLine.push_back(double(shown) / 1e6);
        afterAnswer.push_back(double(shown - answered) / 1e6);
        loopLate.push_back(loop.lateMs());
    }
    std::printf("Lyrics from a local server: play to the line on screen %.1f ms median (%.1f "
                "at most); after the answer %.1f ms median (%.1f at most; target 300); "
                "the window's loop late by %.1f ms at most (target 16), %d runs\n",
                medianOf(toLine), largest(toLine), medianOf(afterAnswer), largest(afterAnswer),
                largest(loopLate), kRuns);
}

// The window's loop while a 100,000-line record (900 KB) comes as an
// answer, and while its cached copy is read at a track's start: the longest
// the loop waited, against a timer due every 5 ms.
void benchLargeLyrics(const QString& folder)
{
    QString synced;
    for (int i = 0; i < 100000; ++i)
        synced += QStringLiteral("[%1:%2]%3\n")
                      .arg(i / 60 % 10)
                      .arg(i % 60, 2, 10, QLatin1Char('0'))
                      .arg(i % 10);
    LyricsServer server;
    server.add(QStringLiteral("Long"), QStringLiteral("Band"), QString(), 3, synced);
    const QString track = folder + QStringLiteral("/Band - Long.mp3");
    QFile::copy(QStringLiteral(ORVEL_TEST_DATA "/cbr.mp3"), track);
    std::vector<double> answerStall, cacheStall, asTextMs;
    for (int run = 0; run < kRuns; ++run) {
        TrackLyrics lyrics;
        lyrics.setCache(LyricsCache(folder + QStringLiteral("/large-cache%1").arg(run)));
        lyrics.setServer(server.address());
        lyrics.setOnline(true);
        LoopLateness loop;
        // Runs start() and then the event loop until there is a line for 1 s into the track, or 10
        // s have passed. The result is the longest wait in ms, or -1 for no line, a value no
        // lateness can have.
        const auto measure = [&](const auto& start) {
            loop.start();
            start();
            loop.mark(); // what start() took counts as a wait of the loop too
            while (!lyrics.timeline().wordsAt(1000) && loop.elapsedNs() < 10'000'000'000)
                QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            // The beat after the lines came says how long their coming held the loop.
            const qint64 until = loop.elapsedNs() + 100'000'000;
            while (loop.elapsedNs() < until)
                QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            loop.stop();
            return lyrics.timeline().wordsAt(1000) ? loop.lateMs() : -1.0;
        };
        QString error;
        answerStall.push_back(measure([&] { lyrics.load(track, 3000, &error); }));
        QElapsedTimer asText;
        asText.start();
        const bool written = !lyrics.timedText().isEmpty();
        asTextMs.push_back(double(asText.nsecsElapsed()) / 1e6);
        // Drops the lines of the first load; left in place they could end the second wait before
        // the cached copy was read.
        lyrics.clear();
        cacheStall.push_back(measure([&] { lyrics.load(track, 3000, &error); }));
        if (answerStall.back() < 0 || cacheStall.back() < 0 || !written) {
            std::printf("100,000 lines: run %d showed no line\n", run);
            return;
        }
    }
    std::printf("100,000 lines (900 KB): the window's loop waited at most %.1f ms while the "
                "answer came (%.1f median), %.1f ms while the cached copy was read at a track's "
                "start (%.1f median); target 50, %d runs\n",
                largest(answerStall), medianOf(answerStall), largest(cacheStall),
                medianOf(cacheStall), kRuns);
    std::printf("100,000 lines as one timed text (MPRIS xesam:asText): %.1f ms median, %.1f at "
                "most\n",
                medianOf(asTextMs), largest(asTextMs));
}

void benchKeepTiming(const QString& folder)
{
    const QString track = folder + QStringLiteral("/big.mp3");
    QFile::copy(QStringLiteral(ORVEL_TEST_DATA "/cbr.mp3"), track);
    QByteArray text = "[ar:Band]\n[ti:Song]\n";
    for (int i = 0; text.size() < (1 << 20); ++i)
        text += QStringLiteral("[%1:%2.00]a line of a long song, number %3\n")
                    .arg(i / 60 % 100, 2, 10, QLatin1Char('0'))
                    .arg(i % 60, 2, 10, QLatin1Char('0'))
                    .arg(i)
                    .toUtf8();
    QFile lrc(folder + QStringLiteral("/big.lrc"));
    lrc.open(QIODevice::WriteOnly);
    lrc.write(text);
    lrc.close();
    TrackLyrics lyrics;
    lyrics.setCache(LyricsCache(folder + QStringLiteral("/cache")));
    std::vector<double> costs;
    for (int run = 0; run < kRuns; ++run) {
        QString error;
        lyrics.load(track, 3000, &error);
        // A file this large is read off the window's thread.
        QElapsedTimer wait;
        wait.start();
        while (lyrics.timeline().isEmpty() && wait.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        // Even runs shift by -100 and odd ones by 100, so each keepTiming() follows a change and
        // ten runs add up to no shift. The shift is made before the clock starts.
        lyrics.showSooner(run % 2 ? 100 : -100);
        QElapsedTimer clock;
        clock.start();
        lyrics.keepTiming();
        costs.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::printf("Keeping a fixed timing in a 1 MB lyrics file: %.1f ms median, %.1f at most\n",
                medianOf(costs), largest(costs));
}
} // namespace

int main(int argc, char** argv)
{
    // Has to be set before the QApplication is built, which picks its platform plugin then;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    setHttpModuleFolders({QStringLiteral(ORVEL_BUILD_DIR)});
    QTemporaryDir folder;
    benchLookup(folder.path());
    benchLargeLyrics(folder.path());
    benchKeepTiming(folder.path());
    return 0;
}

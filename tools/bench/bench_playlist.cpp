// SPDX-License-Identifier: GPL-3.0-or-later
// Folder scan of 10,000 MP3 names to a sorted, selected playlist; loading a
// 10,000-line lyrics file; and how late each lyric line reaches the label
// while a track plays in real time through the null output.
#include "lyrics/LyricTimeline.h"
#include "lyrics/LyricsFiles.h"
#include "playback/NullAudioOutput.h"
#include "playback/PulseAudioOutput.h"
#include "window/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
// Times the window and the lyric reader on made-up input in a temporary folder and prints the
// results beside their targets. The scan and the lyrics loads are repeated kRuns times, an odd
// number, so the median is a true middle value. Lyric timing instead plays one track through: a
// fast poll of the label and the player's position signal both note how late each line came,
// against the due times written to the lyrics file. It runs again through PulseAudio when that is
// available, with the track already made.
constexpr int kRuns = 7;

// Builds a window over a null output with the chosen clock. The factory lambda holds this, so a
// Window has to stay where it was built while the factory can still run.
struct Window {
    // Not owned: the factory gives the output away and keeps only this pointer, which is null
    // until the factory has run.
    NullAudioOutput* output = nullptr;
    std::unique_ptr<MainWindow> mainWindow;
    explicit Window(NullAudioOutput::Clock clock)
    {
        Platform platform;
        platform.makeAudioOutput = [this, clock] {
            auto made = std::make_unique<NullAudioOutput>(clock);
            output = made.get();
            return made;
        };
        platform.showError = [](const QString& message) {
            std::fprintf(stderr, "error: %s\n", qPrintable(message));
        };
        mainWindow = std::make_unique<MainWindow>(platform);
    }
};

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Takes the value at share times the count, held to the last index: of 300 values, 0.95 gives
// index 285 and 1 gives 299, the largest. The vector must not be empty, or size() - 1 would wrap
// round.
double percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(share * double(values.size())))];
}

void benchScan(const QString& folder)
{
    // Names in an order unlike the sorted one, as a file system hands them out.
    for (int i = 0; i < 10000; ++i) {
        // 7919 shares no factor with 10,000, so each number from 0 to 9,999 comes up once,
        // scattered: 0, 7919, 5838 and so on.
        const int n = (i * 7919) % 10000;
        QFile file(folder + QStringLiteral("/Track %1 %2.mp3").arg(n % 97).arg(n));
        // Opening for writing is enough to create the file, which stays empty: the scan gets names
        // to sort but no audio.
        file.open(QIODevice::WriteOnly);
    }
    Window window(NullAudioOutput::Clock::Manual);
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        window.mainWindow->scanFolder(folder);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const double median = medianOf(times);
    std::printf("Folder scan, 10,000 MP3 names: median %.1f ms of %d runs, %d rows, first \"%s\" "
                "(target < 100 ms, ratio %.2f)\n",
                median, kRuns, window.mainWindow->core().fileCount(),
                qPrintable(window.mainWindow->core().cursorTitle()), median / 100.0);
}

QString lyricsOf(int lines, int stepMs)
{
    QString text;
    for (int i = 0; i < lines; ++i) {
        const int ms = 500 + i * stepMs;
        text += QStringLiteral("[%1:%2.%3]line %4\n")
                    .arg(ms / 60000, 2, 10, QLatin1Char('0'))
                    .arg((ms / 1000) % 60, 2, 10, QLatin1Char('0'))
                    .arg((ms % 1000) / 10, 2, 10, QLatin1Char('0'))
                    .arg(i);
    }
    return text;
}

void benchLyricsLoad(const QString& folder)
{
    const QString path = folder + QStringLiteral("/long.lrc");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(lyricsOf(10000, 270).toUtf8());
    file.close();
    std::vector<double> times;
    size_t rows = 0;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        QString error;
        const std::vector<LyricRow> read = readLyricsFile(path, &error);
        const LyricTimeline timeline(read);
        rows = read.size();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const double median = medianOf(times);
    std::printf("Lyrics load, 10,000 lines: median %.1f ms of %d runs, %d rows "
                "(target < 20 ms, ratio %.2f)\n",
                median, kRuns, int(rows), median / 20.0);
}

// Files made to be slow: a 1 MB line of 100,000 time tags, and 240 KB of
// "[]" pairs and letters. Each must read in under 50 ms, holding less than 10
// times its size.
void benchHostileLyrics(const QString& folder)
{
    const std::vector<std::pair<const char*, QByteArray>> files{
        {"100,000 tags on a 1 MB line", QByteArray("[00:01.00]").repeated(100000) + "x"},
        {"240 KB of [] pairs and letters",
         "[00:00.00]" + QByteArray("[]").repeated(60000) + QByteArray("[]a").repeated(40000)},
        {"240 KB of [] and letters, no time", QByteArray("[]ab").repeated(60000)},
    };
    for (const auto& [name, bytes] : files) {
        const QString path = folder + QStringLiteral("/hostile.lrc");
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        file.close();
        std::vector<double> times;
        size_t held = 0;
        size_t rows = 0;
        for (int run = 0; run < kRuns; ++run) {
            const size_t before = mallinfo2().uordblks;
            QElapsedTimer timer;
            timer.start();
            QString error;
            const LyricTimeline timeline(readLyricsFile(path, &error));
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
            // Read while the timeline is still alive, so that what the reader freed on the way is
            // no longer counted but the timeline is not yet gone.
            held = std::max(held, mallinfo2().uordblks - before);
            // Line breaks plus one: two breaks mean three rows. An empty timeline has no row,
            // hence the 0.
            rows = timeline.text().count(QLatin1Char('\n')) + (timeline.isEmpty() ? 0 : 1);
        }
        const double median = medianOf(times);
        const double ratio = double(held) / double(bytes.size());
        std::printf("Hostile lyrics, %s: median %.1f ms, %zu rows, holds %.1f x the file "
                    "(targets < 50 ms, < 10 x; ratios %.2f, %.2f)\n",
                    name, median, rows, ratio, median / 50.0, ratio / 10.0);
    }
}

void printDelays(const char* what, std::vector<double> delays, double p95Target, double maxTarget)
{
    // percentile and medianOf index into the values, so an empty set has to leave here.
    if (delays.empty()) {
        std::printf("%s: no line was shown\n", what);
        return;
    }
    const double p95 = percentile(delays, 0.95);
    const double most = percentile(delays, 1);
    std::printf("%s: %zu of 300 shown; delay min %.1f, median %.1f, p95 %.1f, max %.1f ms "
                "(targets p95 < %.0f, max < %.0f; ratios %.2f, %.2f)\n",
                what, delays.size(), percentile(delays, 0), medianOf(delays), p95, most, p95Target,
                maxTarget, p95 / p95Target, most / maxTarget);
    std::printf("  delay histogram (ms):");
    // The buckets are 5 ms wide up to 20 and 20 ms wide after that, the last one being [80,100). A
    // delay of exactly 20 falls in [20,40); those below 0 or from 100 up are in no bucket and show
    // only in the figures above.
    for (int edge = 0; edge < 100; edge += edge < 20 ? 5 : 20) {
        const int width = edge < 20 ? 5 : 20;
        const auto count = std::count_if(delays.begin(), delays.end(), [edge, width](double d) {
            return d >= edge && d < edge + width;
        });
        std::printf(" [%d,%d):%ld", edge, edge + width, long(count));
    }
    std::printf("\n");
}

// 300 lines from 0.5 s on, 100 to 420 ms apart (closer than most songs have
// them), over an 80 s track: how long after its time is heard does each line
// reach the label? Measured on the output's clock, beside what the 90 ms
// position tick alone would have shown.
void benchLyricTiming(const QString& folder, const char* output,
                      std::function<std::unique_ptr<AudioOutput>()> makeOutput)
{
    QDir().mkpath(folder + QStringLiteral("/timing"));
    const QString wav = folder + QStringLiteral("/timing/long.wav");
    const QString track = folder + QStringLiteral("/timing/Long.mp3");
    // A second call finds the track and skips this. execute() gives a non-zero result also when
    // the program cannot be started, so a missing tool ends here too; lame runs only after sox
    // succeeded.
    if (!QFileInfo::exists(track) &&
        (QProcess::execute(QStringLiteral("sox"),
                           {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("22050"),
                            QStringLiteral("-c"), QStringLiteral("1"), wav, QStringLiteral("synth"),
                            QStringLiteral("80"), QStringLiteral("sine"), QStringLiteral("440")}) !=
             0 ||
         QProcess::execute(QStringLiteral("lame"), {QStringLiteral("--quiet"), QStringLiteral("-b"),
                                                    QStringLiteral("32"), wav, track}) != 0)) {
        std::printf("Lyric timing: could not make the track (sox and lame are needed)\n");
        return;
    }
    // Leaves just the track and its lyrics in the folder the window scans.
    QFile::remove(wav);
    QFile lyrics(folder + QStringLiteral("/timing/Long.lrc"));
    lyrics.open(QIODevice::WriteOnly);
    QString text;
    std::vector<qint64> due;
    qint64 ms = 500;
    for (int i = 0; i < 300; ++i) {
        due.push_back(ms);
        text += QStringLiteral("[%1:%2.%3]line %4\n")
                    .arg(ms / 60000, 2, 10, QLatin1Char('0'))
                    .arg((ms / 1000) % 60, 2, 10, QLatin1Char('0'))
                    .arg(ms % 1000, 3, 10, QLatin1Char('0'))
                    .arg(i);
        ms += 100 + (i % 5) * 80;
    }
    lyrics.write(text.toUtf8());
    lyrics.close();

    Platform platform;
    platform.makeAudioOutput = std::move(makeOutput);
    platform.showError = [](const QString& message) {
        std::fprintf(stderr, "error: %s\n", qPrintable(message));
    };
    MainWindow mainWindow(platform);
    Player& core = mainWindow.core();
    mainWindow.scanFolder(folder + QStringLiteral("/timing"));
    std::map<int, double> shown;  // line -> how late the label showed it
    std::map<int, double> ticked; // line -> how late a tick alone would have
    QString last;
    QTimer watch;
    watch.setTimerType(Qt::PreciseTimer);
    // The poll's interval bounds how finely a delay is known. A line replaced before a poll sees
    // it is missing from shown and lowers the printed count.
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const QString words = mainWindow.lyricLabel->text();
        if (words != last && words.startsWith(QStringLiteral("line "))) {
            last = words;
            const int line = words.mid(5).toInt();
            shown.emplace(line, double(core.position() - due[size_t(line)]));
        }
    });
    QString tickLine;
    // Asks for the line at the ticked position without looking at the label, so both delays are
    // gathered in the same playback.
    QObject::connect(&core, &Player::positionChanged, [&](qint64 position) {
        const QString words = core.lyricAt(position).value_or(QString());
        if (words != tickLine && words.startsWith(QStringLiteral("line "))) {
            tickLine = words;
            const int line = words.mid(5).toInt();
            ticked.emplace(line, double(position - due[size_t(line)]));
        }
    });
    mainWindow.play();
    watch.start();
    QEventLoop loop;
    // 78,080 + 1,500 ms leaves time for the last line to arrive and is still just under the
    // track's 80 s.
    QTimer::singleShot(int(due.back()) + 1500, &loop, &QEventLoop::quit);
    loop.exec();
    mainWindow.stop();

    const auto delays = [](const std::map<int, double>& lines) {
        std::vector<double> values;
        for (const auto& [line, delay] : lines)
            values.push_back(delay);
        return values;
    };
    printDelays((std::string("Lyric timing, ") + output + ", line timer").c_str(), delays(shown),
                10, 20);
    printDelays((std::string("Lyric timing, ") + output + ", 90 ms tick alone").c_str(),
                delays(ticked), 100, 100);
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir folder;
    // The 10,000 files get a folder to themselves, apart from the lyrics files written beside it.
    QDir().mkpath(folder.path() + QStringLiteral("/scan"));
    benchScan(folder.path() + QStringLiteral("/scan"));
    benchLyricsLoad(folder.path());
    benchHostileLyrics(folder.path());
    benchLyricTiming(folder.path(), "null output in real time", [] {
        return std::make_unique<NullAudioOutput>(NullAudioOutput::Clock::RealTime);
    });
    if (PulseAudioOutput().unavailableReason().isEmpty())
        benchLyricTiming(folder.path(), "PulseAudio",
                         [] { return std::make_unique<PulseAudioOutput>(); });
    else
        std::printf("Lyric timing on the sound server: none answers\n");
    return 0;
}

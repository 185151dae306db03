// SPDX-License-Identifier: GPL-3.0-or-later
// Our decoders (libFLAC, libvorbisfile, libopusfile, libmpg123) against one
// library that covers all four formats (libsndfile), on the same minute of
// sound in each: CPU to decode it, whether the length is the sample count
// the encoder wrote (for MP3: the LAME tag's delay and padding trimmed),
// whether a seek lands on the very sample a full decode has there, and the
// peak resident memory of a process that decodes the file (above one that
// only starts).
//   bench_sndfile               all of it
//   bench_sndfile --peak-memory ours|sndfile|none FILE   (run by itself)
#include "BenchTools.h"
#include "decoders/AudioFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>

#include <sndfile.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Decodes each test file through two implementations of Reader, one over our AudioDecoder and one
// over libsndfile, so that measure runs the same steps on both. The main function first makes the
// minute files, then calls measure twice for each format and prints one row. For memory the
// program starts itself again with --peak-memory: that child decodes one file, or nothing for
// "none", prints a single number and ends, and the parent subtracts the "none" figure from the
// other.
constexpr int kRuns = 5;
constexpr qint64 kSeekTo = 1234567; // no block or frame starts there
constexpr qint64 kCompared = 4096;

// One library's view of a file: 16-bit frames, interleaved.
class Reader
{
public:
    // Readers are deleted through this base, so without the virtual destructor sf_close would not
    // be reached.
    virtual ~Reader() = default;
    virtual int channels() const = 0;
    virtual qint64 statedLength() const = 0;
    virtual void seek(qint64 frame) = 0;
    // Counts are frames, not samples: into must hold frames times channels() values. Zero or less
    // ends the reading; a smaller count than asked does not.
    virtual qint64 read(qint16* into, qint64 frames) = 0;
};

class OurReader : public Reader
{
public:
    explicit OurReader(std::unique_ptr<AudioDecoder> decoder) : decoder_(std::move(decoder)) {}
    int channels() const override { return decoder_->format().channels; }
    qint64 statedLength() const override { return decoder_->lengthFrames(); }
    void seek(qint64 frame) override { decoder_->seekFrame(frame); }
    qint64 read(qint16* into, qint64 frames) override
    {
        return decoder_->readFrames(reinterpret_cast<char*>(into), frames);
    }

private:
    std::unique_ptr<AudioDecoder> decoder_;
};

class SndfileReader : public Reader
{
public:
    // Takes over the open handle and closes it in the destructor, so a handle must go to one
    // reader only and the reader must not be copied.
    SndfileReader(SNDFILE* file, const SF_INFO& info) : file_(file), info_(info) {}
    ~SndfileReader() override { sf_close(file_); }
    int channels() const override { return info_.channels; }
    qint64 statedLength() const override { return info_.frames; }
    void seek(qint64 frame) override { sf_seek(file_, frame, SEEK_SET); }
    qint64 read(qint16* into, qint64 frames) override
    {
        return sf_readf_short(file_, into, frames);
    }

private:
    SNDFILE* file_;
    SF_INFO info_;
};

// Any library name but "ours" goes to libsndfile, so the caller has to handle "none" itself. On
// failure the reason goes to stderr and the result is null.
std::unique_ptr<Reader> openWith(const QString& library, const QString& path)
{
    if (library == QLatin1String("ours")) {
        QString error;
        std::unique_ptr<AudioDecoder> decoder = openAudioFile(path, &error);
        if (!decoder)
            std::fprintf(stderr, "%s\n", qPrintable(error));
        return decoder ? std::make_unique<OurReader>(std::move(decoder)) : nullptr;
    }
    // libsndfile wants the format field zero when opening to read, hence the braces.
    SF_INFO info{};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file) {
        // No handle exists after a failed open; null asks for the error of that last attempt.
        std::fprintf(stderr, "libsndfile: %s\n", sf_strerror(nullptr));
        return nullptr;
    }
    return std::make_unique<SndfileReader>(file, info);
}

// Reads from the current position to the end, or at most atMost frames when that is not negative.
// Chunks may come back short, so the last one can overshoot: 3000 and then 4096 frames make 7096,
// cut back to 4096 for a limit of 4096.
std::vector<qint16> readRest(Reader& reader, qint64 atMost = -1)
{
    std::vector<qint16> samples;
    std::vector<qint16> chunk(size_t(4096 * reader.channels()));
    while (atMost < 0 || qint64(samples.size()) < atMost * reader.channels()) {
        const qint64 got = reader.read(chunk.data(), 4096);
        if (got <= 0)
            break;
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + got * reader.channels());
    }
    if (atMost >= 0 && qint64(samples.size()) > atMost * reader.channels())
        samples.resize(size_t(atMost * reader.channels()));
    return samples;
}

struct Figures {
    double cpuSeconds = 0;
    qint64 stated = 0;
    qint64 decoded = 0;
    int seekDifference = -1; // largest, after the seek; -1: wrong length
    double seekMs = 0;
    double peakMb = 0;
};

// Peak resident memory of this process, in MB.
double peakResidentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The line has the form "VmHWM: 20480 kB"; past the label the first field is the number, and
    // 20480 / 1024 gives 20 MB.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// The kernel's peak mark covers a process's whole life, so each decode gets a process of its own;
// in this one an earlier peak would hide a later, smaller one. Gives -1 when the child does not
// start or reports failure.
double peakMemoryOf(const QString& library, const QString& path)
{
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--peak-memory"), library, path});
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        return -1;
    return process.readAllStandardOutput().trimmed().toDouble();
}

Figures measure(const QString& library, const QString& path)
{
    Figures figures;
    std::vector<double> cpu;
    std::vector<qint16> whole;
    for (int i = 0; i < kRuns; ++i) {
        // Opening is part of the timed work, and each run opens the file afresh.
        const double before = cpuSeconds(RUSAGE_SELF);
        const std::unique_ptr<Reader> reader = openWith(library, path);
        if (!reader)
            return {};
        whole = readRest(*reader);
        cpu.push_back(cpuSeconds(RUSAGE_SELF) - before);
        figures.stated = reader->statedLength();
        figures.decoded = qint64(whole.size()) / reader->channels();
    }
    figures.cpuSeconds = median(cpu);
    const std::unique_ptr<Reader> reader = openWith(library, path);
    QElapsedTimer timer;
    timer.start();
    // The timing covers the seek and the first 4096 frames after it, so work a library puts off
    // until the next read is counted too.
    reader->seek(kSeekTo);
    const std::vector<qint16> after = readRest(*reader, kCompared);
    figures.seekMs = double(timer.nsecsElapsed()) / 1e6;
    const auto from = whole.begin() + kSeekTo * reader->channels();
    // Both stretches must be complete to be compared; otherwise seekDifference stays -1. The
    // result is the largest gap between two samples: 100 against 97 gives 3.
    if (qint64(whole.size()) >= (kSeekTo + kCompared) * reader->channels() &&
        qint64(after.size()) == kCompared * reader->channels()) {
        figures.seekDifference = 0;
        for (size_t i = 0; i < after.size(); ++i)
            figures.seekDifference =
                qMax(figures.seekDifference, qAbs(after[i] - *(from + qint64(i))));
    }
    const double base = peakMemoryOf(QStringLiteral("none"), path);
    figures.peakMb = peakMemoryOf(library, path) - base;
    return figures;
}

QString seekText(const Figures& figures)
{
    if (figures.seekDifference < 0)
        return QStringLiteral("WRONG LENGTH");
    const QString time = QStringLiteral(" (%1 ms)").arg(figures.seekMs, 0, 'f', 1);
    if (figures.seekDifference == 0)
        return QStringLiteral("exact") + time;
    return QStringLiteral("off by up to %1").arg(figures.seekDifference) + time;
}

QString lengthText(const Figures& figures, qint64 expected)
{
    // Both counts must match: a file that states the right length but decodes short is not exact.
    if (figures.stated == expected && figures.decoded == expected)
        return QStringLiteral("exact");
    return QStringLiteral("states %1, decodes %2").arg(figures.stated).arg(figures.decoded);
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 4 && arguments[1] == QLatin1String("--peak-memory")) {
        if (arguments[2] != QLatin1String("none")) {
            const std::unique_ptr<Reader> reader = openWith(arguments[2], arguments[3]);
            if (!reader)
                return 1;
            // Samples are overwritten, not gathered as in readRest: a stereo minute at 44.1 kHz
            // would add 2,646,000 * 4 bytes, about 10.6 MB, to the peak being measured.
            std::vector<qint16> chunk(size_t(4096 * reader->channels()));
            while (reader->read(chunk.data(), 4096) > 0) {
            }
        }
        // The parent parses all of stdout as one number, so nothing else may be printed there on
        // this path.
        std::printf("%.2f\n", peakResidentMb());
        return 0;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QString folder =
        QCoreApplication::applicationDirPath() + QStringLiteral("/bench-formats");
    QDir().mkpath(folder);
    if (!makeMinuteFiles(folder) || !makeAlbumMinuteFiles(folder))
        return 1;
    struct Format {
        const char* name;
        const char* suffix;
        qint64 expectedFrames;
    };
    // Opus decodes at 48 kHz, so its minute is 2,880,000 frames and the others' 2,646,000.
    const Format formats[] = {{"FLAC", "flac", 60 * 44100},
                              {"Ogg Vorbis", "ogg", 60 * 44100},
                              {"Opus", "opus", 60 * 48000},
                              {"MP3", "mp3", 60 * 44100},
                              {"WAV", "wav", 60 * 44100}};
    std::printf("60 s in each format, ours against %s (CPU: median of %d; seek to frame %lld; "
                "peak memory above a process that only starts):\n",
                sf_version_string(), kRuns, kSeekTo);
    for (const Format& format : formats) {
        const QString path = folder + QStringLiteral("/minute.") + QLatin1String(format.suffix);
        const Figures ours = measure(QStringLiteral("ours"), path);
        const Figures theirs = measure(QStringLiteral("sndfile"), path);
        std::printf("  %-10s CPU %.3f s against %.3f s; length %s against %s; seek %s against "
                    "%s; memory +%.1f MB against +%.1f MB\n",
                    format.name, ours.cpuSeconds, theirs.cpuSeconds,
                    qPrintable(lengthText(ours, format.expectedFrames)),
                    qPrintable(lengthText(theirs, format.expectedFrames)),
                    qPrintable(seekText(ours)), qPrintable(seekText(theirs)), ours.peakMb,
                    theirs.peakMb);
    }
    return 0;
}

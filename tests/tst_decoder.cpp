// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestData.h"
#include "decoders/AudioFile.h"
#include "decoders/Mp3Decoder.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <unistd.h>

#include <algorithm>
#include <memory>

#include <vector>

namespace
{
// Every frame the decoder gives from the current place to the end, as it
// hands them on.
QByteArray decodeRestBytes(AudioDecoder& decoder)
{
    QByteArray bytes;
    std::vector<char> chunk(size_t(1000 * decoder.format().bytesPerFrame()));
    for (;;) {
        const qint64 frames = decoder.readFrames(chunk.data(), 1000);
        if (frames == 0)
            break;
        bytes.append(chunk.data(), frames * decoder.format().bytesPerFrame());
    }
    return bytes;
}

// The same as 16-bit samples: the top 16 bits of wider ones.
std::vector<qint16> decodeRest(AudioDecoder& decoder)
{
    const QByteArray bytes = decodeRestBytes(decoder);
    std::vector<qint16> samples;
    switch (decoder.format().sample) {
    case SampleType::S16: {
        const auto* data = reinterpret_cast<const qint16*>(bytes.constData());
        samples.assign(data, data + bytes.size() / 2);
        break;
    }
    case SampleType::S32: {
        const auto* data = reinterpret_cast<const qint32*>(bytes.constData());
        for (qsizetype i = 0; i < bytes.size() / 4; ++i)
            samples.push_back(qint16(data[i] >> 16));
        break;
    }
    case SampleType::Float: {
        const auto* data = reinterpret_cast<const float*>(bytes.constData());
        for (qsizetype i = 0; i < bytes.size() / 4; ++i)
            samples.push_back(qint16(qBound(-32768.0f, data[i] * 32768.0f, 32767.0f)));
        break;
    }
    }
    return samples;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString writeFile(const QTemporaryDir& dir, const char* name, const QByteArray& bytes)
{
    const QString path = dir.filePath(QString::fromUtf8(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// A FLAC file's stream header: rate (20 bits), channels - 1 (3), bits - 1
// (5) and the sample count (36) follow its sizes, from byte 18 of the file.
QByteArray withStreamInfo(QByteArray flac, quint64 rate, quint64 frames)
{
    auto* at = reinterpret_cast<uchar*>(flac.data() + 18);
    quint64 packed = 0;
    for (int i = 0; i < 8; ++i)
        packed = packed << 8 | at[i];
    const quint64 shapeBits = (packed >> 36) & 0xff; // channels and bits
    packed = (rate & 0xfffff) << 44 | shapeBits << 36 | (frames & 0xfffffffffULL);
    for (int i = 0; i < 8; ++i)
        at[i] = uchar(packed >> (56 - 8 * i));
    return flac;
}
// Runs sox with arguments; its standard output.
QByteArray sox(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("sox"), arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        qWarning("sox %s: %s", qPrintable(arguments.join(u' ')),
                 process.readAllStandardError().constData());
    return process.readAllStandardOutput();
}

// A second of a tone as a WAV file of the kind given, made by sox.
QString wavMadeBySox(const QTemporaryDir& dir, const QStringList& kind)
{
    const QString path = dir.filePath(QStringLiteral("tone.wav"));
    sox(QStringList{QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100")} + kind +
        QStringList{path, QStringLiteral("synth"), QStringLiteral("1"), QStringLiteral("sine"),
                    QStringLiteral("300-3000"), QStringLiteral("gain"), QStringLiteral("-1")});
    return path;
}

// The samples sox reads from a file, without dither, written as the
// arguments say ("-b 32 -e signed").
QByteArray soxSamples(const QString& path, const QStringList& as)
{
    return sox(
        QStringList{QStringLiteral("-D"), path, QStringLiteral("-t"), QStringLiteral("raw")} + as +
        QStringList{QStringLiteral("-")});
}

// The offset of a WAV file's "data" chunk header.
qsizetype dataChunk(const QByteArray& wav)
{
    return wav.indexOf("data", 12);
}
} // namespace

class TestDecoder : public QObject
{
    Q_OBJECT
private slots:
    // Length right after Open must equal what a full decode yields; where the
    // encoder's tag tells the source length, it must be that exactly.
    void lengthIsExact_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<qint64>("sourceFrames"); // -1: no tag tells it
        QTest::newRow("cbr") << testData("cbr.mp3") << 44100 << 2 << qint64(3 * 44100);
        QTest::newRow("vbr with tag") << testData("vbr_tag.mp3") << 44100 << 2 << qint64(3 * 44100);
        QTest::newRow("vbr without tag") << testData("vbr_notag.mp3") << 44100 << 2 << qint64(-1);
        // Every MP3 plays as stereo (see aStreamThatTurnsStereoMidwayPlaysThrough).
        QTest::newRow("one second mono")
            << testData("one_second.mp3") << 22050 << 2 << qint64(22050);
        QTest::newRow("truncated") << testData("truncated.mp3") << 44100 << 2 << qint64(-1);
    }
    void lengthIsExact()
    {
        QFETCH(QString, file);
        QFETCH(int, rate);
        QFETCH(int, channels);
        QFETCH(qint64, sourceFrames);
        Mp3Decoder decoder;
        QString error;
        QVERIFY2(decoder.open(file, &error), qPrintable(error));
        QCOMPARE(decoder.format().sampleRate, rate);
        QCOMPARE(decoder.format().channels, channels);
        const qint64 length = decoder.lengthFrames();
        if (sourceFrames >= 0)
            QCOMPARE(length, sourceFrames);
        const std::vector<qint16> all = decodeRest(decoder);
        QCOMPARE(qint64(all.size()) / channels, length);
    }

    // A tag whose frame count the stream's own frames do not bear out (forged,
    // or written by a broken encoder), too large or too small, is not
    // trusted: the length is the stream's own, and all of it plays.
    void aFrameCountTheStreamDoesNotBearOut_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<double>("share"); // of the true count; 0: the count is forged to count
        QTest::addColumn<quint32>("count");
        for (const char* name : {"cbr.mp3", "vbr_tag.mp3"}) {
            const QString file = testData(name);
            QTest::addRow("%s, huge", name) << file << 0.0 << quint32(0x7fffffff);
            QTest::addRow("%s, 0", name) << file << 0.0 << quint32(0);
            QTest::addRow("%s, 1", name) << file << 0.0 << quint32(1);
            QTest::addRow("%s, three times", name) << file << 3.0 << quint32(0);
            QTest::addRow("%s, a third", name) << file << 1.0 / 3 << quint32(0);
        }
    }
    void aFrameCountTheStreamDoesNotBearOut()
    {
        QFETCH(QString, file);
        QFETCH(double, share);
        QFETCH(quint32, count);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("forged.mp3"));
        QFile source(file);
        QVERIFY(source.open(QIODevice::ReadOnly));
        QByteArray bytes = source.readAll();
        qsizetype tag = bytes.indexOf("Xing");
        if (tag < 0)
            tag = bytes.indexOf("Info");
        QVERIFY(tag > 0 && (quint8(bytes[tag + 7]) & 1)); // the frame count is there
        auto* field = reinterpret_cast<uchar*>(bytes.data() + tag + 8);
        const quint32 real =
            quint32(field[0]) << 24 | quint32(field[1]) << 16 | quint32(field[2]) << 8 | field[3];
        const quint32 forgedCount = share > 0 ? quint32(real * share) : count;
        for (int i = 0; i < 4; ++i)
            field[i] = uchar(forgedCount >> (24 - 8 * i));
        QFile forged(path);
        QVERIFY(forged.open(QIODevice::WriteOnly));
        forged.write(bytes);
        forged.close();
        Mp3Decoder decoder;
        QString error;
        QVERIFY2(decoder.open(path, &error), qPrintable(error));
        const qint64 ms = decoder.format().framesToMs(decoder.lengthFrames());
        QVERIFY2(ms >= 3000 && ms < 3100, qPrintable(QString::number(ms)));
        QCOMPARE(qint64(decodeRest(decoder).size()) / 2, decoder.lengthFrames());
    }

    void truncatedFileIsShorterThanItsTag()
    {
        Mp3Decoder decoder;
        QString error;
        QVERIFY(decoder.open(testData("truncated.mp3"), &error));
        const qint64 ms = decoder.format().framesToMs(decoder.lengthFrames());
        QVERIFY2(ms > 1300 && ms < 1700, qPrintable(QString::number(ms)));
    }

    void seekIsExactToTheSample_data()
    {
        QTest::addColumn<qint64>("frame");
        QTest::newRow("start") << qint64(0);
        QTest::newRow("inside the first mp3 frame") << qint64(77);
        QTest::newRow("odd place") << qint64(44100 + 12345);
        QTest::newRow("near the end") << qint64(3 * 44100 - 10);
    }
    void seekIsExactToTheSample()
    {
        QFETCH(qint64, frame);
        Mp3Decoder decoder;
        QString error;
        QVERIFY(decoder.open(testData("cbr.mp3"), &error));
        const std::vector<qint16> all = decodeRest(decoder);
        decoder.seekFrame(frame);
        const std::vector<qint16> rest = decodeRest(decoder);
        QCOMPARE(qint64(rest.size()), (decoder.lengthFrames() - frame) * 2);
        const std::vector<qint16> expected(all.begin() + frame * 2, all.end());
        QVERIFY(rest == expected);
    }

    void badFilesFailWithAReason_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << testData("no_such.mp3") << QStringLiteral("does not exist");
        QTest::newRow("folder") << testData("") << QStringLiteral("is not a file");
        QTest::newRow("empty") << testData("empty.mp3") << QStringLiteral("Not an MP3");
        QTest::newRow("random bytes") << testData("random.mp3") << QStringLiteral("Not an MP3");
        QTest::newRow("wav renamed") << testData("wav_renamed.mp3") << QStringLiteral("Not an MP3");
    }
    void badFilesFailWithAReason()
    {
        QFETCH(QString, file);
        QFETCH(QString, reason);
        Mp3Decoder decoder;
        QString error;
        QVERIFY(!decoder.open(file, &error));
        QVERIFY2(error.contains(reason), qPrintable(error));
        QVERIFY(!decoder.isOpen());
        char buffer[64];
        QCOMPARE(decoder.readFrames(buffer, 8), qint64(0));
    }

    // Each format decodes to its true length, which the encoder wrote: the
    // samples of the source for FLAC and Vorbis, and for Opus (always 48 kHz)
    // that second at 48 kHz.
    void otherFormatsAreExactInLength_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<qint64>("frames");
        QTest::newRow("flac") << testData("one_second.flac") << 22050 << 1 << qint64(22050);
        QTest::newRow("flac, 24 bits") << testData("24bit.flac") << 48000 << 2 << qint64(48000);
        QTest::newRow("ogg vorbis") << testData("one_second.ogg") << 22050 << 1 << qint64(22050);
        QTest::newRow("opus") << testData("one_second.opus") << 48000 << 2 << qint64(48000);
    }
    void otherFormatsAreExactInLength()
    {
        QFETCH(QString, file);
        QFETCH(int, rate);
        QFETCH(int, channels);
        QFETCH(qint64, frames);
        QString error;
        const std::unique_ptr<AudioDecoder> decoder = openAudioFile(file, &error);
        QVERIFY2(decoder, qPrintable(error));
        QCOMPARE(decoder->format().sampleRate, rate);
        QCOMPARE(decoder->format().channels, channels);
        QCOMPARE(decoder->lengthFrames(), frames);
        const std::vector<qint16> all = decodeRest(*decoder);
        QCOMPARE(qint64(all.size()) / channels, frames);
        // The tone is there, at the level it was made (half of full scale).
        const auto peak = *std::max_element(all.begin(), all.end());
        QVERIFY2(peak > 14000 && peak < 18500, qPrintable(QString::number(peak)));
    }

    // After a seek the decoder gives what a decode from the start gives from
    // there on: the very samples for FLAC and Vorbis. Opus decodes from a
    // moment earlier (libopusfile's 80 ms) and its decoder's state meets the
    // same sound over the next 150 ms: measured, within 64 units (of the
    // tone's 16,000) after 110 ms and within 10 after 200 ms.
    void otherFormatsSeekToTheSample_data()
    {
        QTest::addColumn<QString>("file");
        for (qint64 frame : {qint64(0), qint64(77), qint64(12345)}) {
            QTest::addRow("flac at %lld", frame) << testData("one_second.flac");
            QTest::addRow("24-bit flac at %lld", frame) << testData("24bit.flac");
            QTest::addRow("vorbis at %lld", frame) << testData("one_second.ogg");
            QTest::addRow("opus at %lld", frame) << testData("one_second.opus");
        }
        QTest::newRow("opus noise at 100000") << testData("noise.opus");
    }
    void otherFormatsSeekToTheSample()
    {
        QFETCH(QString, file);
        const qint64 frame =
            QString::fromLatin1(QTest::currentDataTag()).section(u' ', -1).toLongLong();
        QString error;
        const std::unique_ptr<AudioDecoder> decoder = openAudioFile(file, &error);
        QVERIFY2(decoder, qPrintable(error));
        const int channels = decoder->format().channels;
        const qint64 frameBytes = decoder->format().bytesPerFrame();
        const QByteArray all = decodeRestBytes(*decoder);
        decoder->seekFrame(frame);
        const QByteArray rest = decodeRestBytes(*decoder);
        QCOMPARE(qint64(rest.size()), (decoder->lengthFrames() - frame) * frameBytes);
        QCOMPARE(rest, all.mid(frame * frameBytes));
        Q_UNUSED(channels);
        // At the end, a seek there gives nothing more.
        decoder->seekFrame(decoder->lengthFrames());
        QVERIFY(decodeRest(*decoder).empty());
    }

    // The content chooses the decoder: a FLAC file named .mp3 and an MP3
    // named .flac both play as what they are; a file of another kind is
    // refused with the formats that play.
    void theContentChoosesTheDecoder_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("rate"); // 0: refused
        QTest::newRow("flac named .mp3") << testData("one_second.flac") << "a.mp3" << 22050;
        QTest::newRow("mp3 named .flac") << testData("one_second.mp3") << "a.flac" << 22050;
        QTest::newRow("opus named .ogg") << testData("one_second.opus") << "a.ogg" << 48000;
        QTest::newRow("wav named .flac") << testData("wav_renamed.mp3") << "a.flac" << 22050;
        QTest::newRow("random named .opus") << testData("random.mp3") << "a.opus" << 0;
    }
    void theContentChoosesTheDecoder()
    {
        QFETCH(QString, source);
        QFETCH(QString, name);
        QFETCH(int, rate);
        QTemporaryDir dir;
        const QString path = writeFile(dir, name.toUtf8().constData(), readAll(source));
        QString error;
        const std::unique_ptr<AudioDecoder> decoder = openAudioFile(path, &error);
        if (rate == 0) {
            QVERIFY(!decoder);
            QVERIFY2(error.contains(QStringLiteral(
                         "Not an MP3, FLAC, Ogg Vorbis, Opus, WAV, WavPack, M4A, AAC or Monkey")),
                     qPrintable(error));
            return;
        }
        QVERIFY2(decoder, qPrintable(error));
        QCOMPARE(decoder->format().sampleRate, rate);
    }

    // Damaged and forged files of each format: each is refused with a reason
    // or plays within the length it states; none hangs or crashes.
    void hostileFilesOfEachFormat_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusal"); // empty: it may play
        const QByteArray flac = readAll(testData("one_second.flac"));
        const QByteArray ogg = readAll(testData("one_second.ogg"));
        const QByteArray opus = readAll(testData("one_second.opus"));
        for (const auto& [format, bytes] :
             {std::pair{"flac", flac}, std::pair{"ogg", ogg}, std::pair{"opus", opus}}) {
            QTest::addRow("%s, cut in half", format)
                << bytes.left(bytes.size() / 2) << QString::fromLatin1(format) << QString();
            QTest::addRow("%s, its header only", format)
                << bytes.left(60) << QString::fromLatin1(format) << QStringLiteral("Not a");
            QByteArray scrambled = bytes;
            for (qsizetype i = 200; i < scrambled.size(); i += 97)
                scrambled[i] = char(scrambled[i] ^ 0x5a);
            QTest::addRow("%s, bytes changed throughout", format)
                << scrambled << QString::fromLatin1(format) << QString();
        }
        QTest::newRow("flac, days of samples stated")
            << withStreamInfo(flac, 22050, 0xfffffffffULL) << "flac" << QString();
        QTest::newRow("flac, one sample stated")
            << withStreamInfo(flac, 22050, 1) << "flac" << QString();
        QTest::newRow("flac, no length stated")
            << withStreamInfo(flac, 22050, 0) << "flac" << QString();
        QTest::newRow("flac, rate 0")
            << withStreamInfo(flac, 0, 22050) << "flac" << QStringLiteral("Not a");
        QTest::newRow("flac, rate 655 kHz")
            << withStreamInfo(flac, 655350, 22050) << "flac" << QStringLiteral("sample rate");
        // A metadata block that says it holds 16 MB, in a file of 20 kB.
        QByteArray huge = flac;
        huge.insert(42, QByteArray("\x01\xff\xff\xff", 4) + QByteArray(1000, '\0'));
        huge[4] = char(quint8(huge[4]) & 0x7f); // the stream header is no longer the last block
        QTest::newRow("flac, a block larger than the file")
            << huge << "flac" << QStringLiteral("Not a");
        QTest::newRow("ogg of another codec") << QByteArray(ogg).replace("\x01vorbis", "\x01vorbiz")
                                              << "ogg" << QStringLiteral("Not an");
    }
    void hostileFilesOfEachFormat()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        QTemporaryDir dir;
        const QString path = writeFile(dir, ("track." + name.toUtf8()).constData(), bytes);
        QString error;
        const std::unique_ptr<AudioDecoder> decoder = openAudioFile(path, &error);
        if (!refusal.isEmpty()) {
            QVERIFY(!decoder);
            QVERIFY2(error.contains(refusal), qPrintable(error));
            return;
        }
        if (!decoder)
            return; // refused is as good as played here
        const qint64 decoded =
            qint64(decodeRest(*decoder).size()) / qMax(1, decoder->format().channels);
        QVERIFY(decoded <= decoder->lengthFrames());
        decoder->seekFrame(decoder->lengthFrames() / 2);
        QVERIFY(qint64(decodeRest(*decoder).size()) <= decoded * decoder->format().channels);
    }

    // The conformance stream that turns from mono to stereo and back plays
    // through to its end, every sample as libmpg123's own player gives it
    // as stereo (`mpg123 --stereo`).
    void aStreamThatTurnsStereoMidwayPlaysThrough()
    {
        const QString path = QStringLiteral(ORVEL_SHARED_TEST_DATA) +
                             QStringLiteral("/mpeg-audio-vectors/vectors/l3-he_mode.bit");
        QVERIFY2(QFile::exists(path), qPrintable(path));
        QString error;
        const std::unique_ptr<AudioDecoder> decoder = openAudioFile(path, &error);
        QVERIFY2(decoder, qPrintable(error));
        QCOMPARE(decoder->format(), (PcmFormat{44100, 2}));
        QCOMPARE(decoder->lengthFrames(), qint64(128 * 1152)); // 10 mono, 100 stereo, 18 mono
        const QByteArray decoded = decodeRestBytes(*decoder);
        QProcess mpg123;
        mpg123.start(QStringLiteral("mpg123"), {QStringLiteral("-q"), QStringLiteral("-s"),
                                                QStringLiteral("--stereo"), path});
        QVERIFY(mpg123.waitForFinished(30000));
        const QByteArray reference = mpg123.readAllStandardOutput();
        QCOMPARE(reference.size(), 128 * 1152 * 4);
        QVERIFY(decoded == reference);
        // Its middle is stereo indeed: the two sides differ there.
        const auto* samples = reinterpret_cast<const qint16*>(decoded.constData());
        int apart = 0;
        for (int frame = 11 * 1152; frame < 100 * 1152; ++frame)
            apart += samples[2 * frame] != samples[2 * frame + 1];
        QVERIFY(apart > 10000);
    }

    // A 24-bit FLAC file reaches the output with every bit it holds, as
    // sox (libFLAC's reference decoding) reads it.
    void wideFlacKeepsEveryBit()
    {
        QString error;
        const std::unique_ptr<AudioDecoder> decoder = openAudioFile(testData("24bit.flac"), &error);
        QVERIFY2(decoder, qPrintable(error));
        QCOMPARE(decoder->format().sample, SampleType::S32);
        const QByteArray bytes = decodeRestBytes(*decoder);
        QCOMPARE(bytes, soxSamples(testData("24bit.flac"),
                                   {QStringLiteral("-b"), QStringLiteral("32"),
                                    QStringLiteral("-e"), QStringLiteral("signed")}));
        // The low 8 bits of the 24 are there: cut to 16, they would all be 0.
        const auto* samples = reinterpret_cast<const qint32*>(bytes.constData());
        QVERIFY(std::any_of(samples, samples + bytes.size() / 4,
                            [](qint32 sample) { return (sample & 0xff00) != 0; }));
    }

    // Files of more than two channels play mixed down to stereo: each
    // speaker lands where it stands (centre in both at -3 dB, the LFE
    // nowhere), scaled so that all channels at full scale cannot clip.
    void moreChannelsAreMixedDown_data()
    {
        QTest::addColumn<QString>("remix"); // a one-channel tone to the file's channels
        QTest::addColumn<double>("left");   // the tone's share in each output
        QTest::addColumn<double>("right");
        const double six = 1.0 / (1.0 + 2 * 0.70710678); // FL, FC, BL into the left
        QTest::newRow("5.1 front left") << QStringLiteral("1 0 0 0 0 0") << six << 0.0;
        QTest::newRow("5.1 centre")
            << QStringLiteral("0 0 1 0 0 0") << 0.70710678 * six << 0.70710678 * six;
        QTest::newRow("5.1 LFE") << QStringLiteral("0 0 0 1 0 0") << 0.0 << 0.0;
        QTest::newRow("5.1 back right") << QStringLiteral("0 0 0 0 0 1") << 0.0 << 0.70710678 * six;
        const double quad = 1.0 / (1.0 + 0.70710678);
        QTest::newRow("quad front right") << QStringLiteral("0 1 0 0") << 0.0 << quad;
        const double seven = 1.0 / (1.0 + 3 * 0.70710678); // FL, FC, BL, SL
        QTest::newRow("7.1 side left")
            << QStringLiteral("0 0 0 0 0 0 1 0") << 0.70710678 * seven << 0.0;
    }
    void moreChannelsAreMixedDown()
    {
        QFETCH(QString, remix);
        QFETCH(double, left);
        QFETCH(double, right);
        QTemporaryDir dir;
        const QString tone = wavMadeBySox(dir, {QStringLiteral("-c"), QStringLiteral("1")});
        const QString path = dir.filePath(QStringLiteral("surround.flac"));
        sox(QStringList{tone, path, QStringLiteral("remix")} + remix.split(u' '));
        QString error;
        const std::unique_ptr<AudioDecoder> decoder = openAudioFile(path, &error);
        QVERIFY2(decoder, qPrintable(error));
        QCOMPARE(decoder->format(), (PcmFormat{44100, 2, SampleType::Float}));
        QCOMPARE(decoder->lengthFrames(), qint64(44100));
        const QByteArray mixed = decodeRestBytes(*decoder);
        QCOMPARE(mixed.size(), 44100 * 2 * 4);
        const QByteArray source =
            soxSamples(tone, {QStringLiteral("-b"), QStringLiteral("16"), QStringLiteral("-e"),
                              QStringLiteral("signed")});
        const auto* in = reinterpret_cast<const qint16*>(source.constData());
        const auto* out = reinterpret_cast<const float*>(mixed.constData());
        for (int frame = 0; frame < 44100; ++frame) {
            const double sample = in[frame] / 32768.0;
            QVERIFY2(qAbs(out[frame * 2] - sample * left) < 1e-5 &&
                         qAbs(out[frame * 2 + 1] - sample * right) < 1e-5,
                     qPrintable(QStringLiteral("frame %1: %2 %3 of %4")
                                    .arg(frame)
                                    .arg(out[frame * 2])
                                    .arg(out[frame * 2 + 1])
                                    .arg(sample)));
        }
        // A seek lands on the same mix.
        decoder->seekFrame(1000);
        QCOMPARE(decodeRestBytes(*decoder), mixed.mid(1000 * 8));
    }

    // WAV files as sox writes them: every sample as sox reads it, in the
    // file's own width (24 and 32 bits as 32, float as float, 8 bits as 16),
    // the exact length, and a seek to the sample.
    void wavFiles_data()
    {
        QTest::addColumn<QStringList>("kind");
        QTest::addColumn<QStringList>("as"); // how sox writes the samples to compare
        QTest::addColumn<SampleType>("sample");
        QTest::addColumn<quint16>("formatTag");
        const auto words = [](const char* text) { return QString::fromLatin1(text).split(u' '); };
        const QStringList s16 = words("-b 16 -e signed");
        const QStringList s32 = words("-b 32 -e signed");
        const QStringList f32 = words("-b 32 -e floating-point");
        QTest::newRow("16-bit stereo")
            << words("-c 2 -b 16 -e signed") << s16 << SampleType::S16 << quint16(1);
        QTest::newRow("16-bit mono")
            << words("-c 1 -b 16 -e signed") << s16 << SampleType::S16 << quint16(1);
        QTest::newRow("8-bit") << words("-c 2 -b 8 -e unsigned") << s16 << SampleType::S16
                               << quint16(1);
        QTest::newRow("24-bit, extensible")
            << words("-c 2 -b 24 -e signed") << s32 << SampleType::S32 << quint16(0xFFFE);
        QTest::newRow("24-bit, plain")
            << words("-c 2 -b 24 -e signed -t wavpcm") << s32 << SampleType::S32 << quint16(1);
        QTest::newRow("32-bit") << words("-c 2 -b 32 -e signed") << s32 << SampleType::S32
                                << quint16(0xFFFE);
        QTest::newRow("32-bit float")
            << words("-c 2 -b 32 -e floating-point") << f32 << SampleType::Float << quint16(3);
    }
    void wavFiles()
    {
        QFETCH(const QStringList, kind);
        QFETCH(const QStringList, as);
        QFETCH(const SampleType, sample);
        QFETCH(const quint16, formatTag);
        QTemporaryDir dir;
        const QString path = wavMadeBySox(dir, kind);
        QCOMPARE(qFromLittleEndian<quint16>(readAll(path).constData() + 20), formatTag);
        const QByteArray expected = soxSamples(path, as);
        QVERIFY(!expected.isEmpty());
        QString error;
        const std::unique_ptr<AudioDecoder> decoder = openAudioFile(path, &error);
        QVERIFY2(decoder, qPrintable(error));
        QCOMPARE(decoder->format().sample, sample);
        QCOMPARE(decoder->lengthFrames(), qint64(44100));
        QCOMPARE(decodeRestBytes(*decoder), expected);
        decoder->seekFrame(12345);
        QCOMPARE(decodeRestBytes(*decoder),
                 expected.mid(12345 * decoder->format().bytesPerFrame()));
    }

    // A data size an unfinished recording leaves (0 or 0xFFFFFFFF), or one
    // past the file's end, plays to the end of the file; chunks that lie
    // are refused with a reason.
    void wavFilesThatLie_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("frames"); // -1: refused
        QTemporaryDir dir;
        const QByteArray wav =
            readAll(wavMadeBySox(dir, QString::fromLatin1("-c 2 -b 16 -e signed").split(u' ')));
        const qsizetype data = dataChunk(wav);
        const auto withDataSize = [&](quint32 size) {
            QByteArray bytes = wav;
            qToLittleEndian(size, bytes.data() + data + 4);
            return bytes;
        };
        QTest::newRow("data size 0") << withDataSize(0) << qint64(44100);
        QTest::newRow("data size 0xFFFFFFFF") << withDataSize(0xFFFFFFFF) << qint64(44100);
        QTest::newRow("data past the end, the file cut")
            << wav.left(wav.size() / 2) << qint64((wav.size() / 2 - data - 8) / 4);
        QByteArray hugeChunk = wav;
        hugeChunk.insert(12, QByteArray("LIST\xff\xff\xff\x7f", 8) + QByteArray(16, 'x'));
        QTest::newRow("a chunk past the end before the data") << hugeChunk << qint64(-1);
        QTest::newRow("header only") << wav.left(30) << qint64(-1);
        QByteArray noFormat = wav;
        noFormat.replace(12, 4, "junk");
        QTest::newRow("data before any format") << noFormat << qint64(-1);
        QByteArray oddBits = wav;
        qToLittleEndian(quint16(12), oddBits.data() + 34);
        QTest::newRow("12 bits a sample") << oddBits << qint64(-1);
    }
    void wavFilesThatLie()
    {
        QFETCH(const QByteArray, bytes);
        QFETCH(const qint64, frames);
        QTemporaryDir dir;
        const QString path = writeFile(dir, "track.wav", bytes);
        QString error;
        const std::unique_ptr<AudioDecoder> decoder = openAudioFile(path, &error);
        if (frames < 0) {
            QVERIFY(!decoder);
            QVERIFY2(error.contains(QStringLiteral("Not a WAV")), qPrintable(error));
            return;
        }
        QVERIFY2(decoder, qPrintable(error));
        QCOMPARE(decoder->lengthFrames(), frames);
        QCOMPARE(qint64(decodeRest(*decoder).size()), frames * 2);
    }

    // Two MP3 files cut from one encoding (`lame --nogap`): the second,
    // opened to follow the first, gives the very samples the two give
    // decoded as one stream, from its start and after a seek; on its own it
    // starts with a click. Tags behind the first file's frames are no sound.
    void aTrackCutFromOneEncodingStartsWhereTheOneBeforeEnds_data()
    {
        QTest::addColumn<QByteArray>("tagsBehindFirst");
        QTest::newRow("no tags") << QByteArray();
        QByteArray apeFooter("APETAGEX\xd0\x07\0\0\x20\0\0\0", 16); // version, size
        apeFooter.append(16, '\0');                                 // items, flags
        const QByteArray id3v1 = "TAG" + QByteArray(125, 'x');
        QTest::newRow("ID3v1") << id3v1;
        QTest::newRow("APEv2 and ID3v1") << apeFooter + id3v1;
    }
    void aTrackCutFromOneEncodingStartsWhereTheOneBeforeEnds()
    {
        QFETCH(QByteArray, tagsBehindFirst);
        const QString secondPath = testData("nogap-mp3/2 held.mp3");
        const QByteArray firstBytes = readAll(testData("nogap-mp3/1 held.mp3"));
        QTemporaryDir dir;
        const QString bothPath = writeFile(dir, "both.mp3", firstBytes + readAll(secondPath));
        const QString firstPath = writeFile(dir, "first.mp3", firstBytes + tagsBehindFirst);
        QVERIFY(!bothPath.isEmpty() && !firstPath.isEmpty());
        Mp3Decoder both;
        Mp3Decoder first;
        Mp3Decoder second;
        Mp3Decoder alone;
        QString error;
        QVERIFY2(both.open(bothPath, &error), qPrintable(error));
        QVERIFY2(first.open(firstPath, &error), qPrintable(error));
        QVERIFY2(second.openAfter(secondPath, first, &error), qPrintable(error));
        QVERIFY2(alone.open(secondPath, &error), qPrintable(error));
        const std::vector<qint16> whole = decodeRest(both);
        const qint64 cut = first.lengthFrames();
        const int channels = both.format().channels; // a mono encoding, played as stereo
        QCOMPARE(cut + second.lengthFrames(), both.lengthFrames());
        QCOMPARE(second.lengthFrames(), alone.lengthFrames());

        const auto differenceFrom = [&](const std::vector<qint16>& samples, qint64 at) {
            const qint64 from = (cut + at) * channels;
            int largest = 0;
            for (size_t i = 0; i < samples.size() && from + qint64(i) < qint64(whole.size()); ++i)
                largest = qMax(largest, qAbs(samples[i] - whole[size_t(from) + i]));
            return largest;
        };
        QVERIFY(differenceFrom(decodeRest(alone), 0) > 5000); // the click this mends
        QCOMPARE(differenceFrom(decodeRest(second), 0), 0);   // as opened
        for (const qint64 at : {qint64(0), qint64(1), qint64(20000), second.lengthFrames() - 5}) {
            second.seekFrame(at);
            const std::vector<qint16> rest = decodeRest(second);
            QCOMPARE(qint64(rest.size()), (second.lengthFrames() - at) * channels);
            // A seek rebuilds the filters from a few frames back: a step of
            // rounding off a decode that ran from the start, as a seek in
            // the one stream gives too.
            QVERIFY2(differenceFrom(rest, at) <= 1, qPrintable(QString::number(at)));
        }
    }

    // A file encoded on its own (its LAME tag says so), one after such a
    // file, one of another format, or one after a file since removed plays
    // as it does on its own.
    void aTrackNotCutFromTheOneBeforePlaysAsItIs_data()
    {
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("next");
        QTest::addColumn<bool>("removePrevious");
        QTest::newRow("tagged after untagged") << "vbr_notag.mp3"
                                               << "vbr_tag.mp3" << false;
        QTest::newRow("untagged after tagged") << "vbr_tag.mp3"
                                               << "vbr_notag.mp3" << false;
        QTest::newRow("mono after stereo") << "vbr_notag.mp3"
                                           << "nogap-mp3/2 held.mp3" << false;
        QTest::newRow("previous removed") << "nogap-mp3/1 held.mp3"
                                          << "nogap-mp3/2 held.mp3" << true;
    }
    void aTrackNotCutFromTheOneBeforePlaysAsItIs()
    {
        QFETCH(QString, previous);
        QFETCH(QString, next);
        QFETCH(bool, removePrevious);
        QTemporaryDir dir;
        const QString previousPath = dir.filePath(QStringLiteral("previous.mp3"));
        QVERIFY(QFile::copy(testData(qPrintable(previous)), previousPath));
        Mp3Decoder before;
        Mp3Decoder after;
        Mp3Decoder alone;
        QString error;
        QVERIFY2(before.open(previousPath, &error), qPrintable(error));
        if (removePrevious)
            QVERIFY(QFile::remove(previousPath));
        QVERIFY2(after.openAfter(testData(qPrintable(next)), before, &error), qPrintable(error));
        QVERIFY2(alone.open(testData(qPrintable(next)), &error), qPrintable(error));
        QCOMPARE(after.lengthFrames(), alone.lengthFrames());
        QVERIFY(decodeRest(after) == decodeRest(alone));
        after.seekFrame(1234);
        alone.seekFrame(1234);
        QVERIFY(decodeRest(after) == decodeRest(alone));
    }

    // Whatever its format, a file the user may not read says so.
    void unreadableFileFails_data()
    {
        QTest::addColumn<QString>("fixture");
        for (const char* name : {"cbr.mp3", "one_second.flac", "one_second.ogg", "one_second.opus"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void unreadableFileFails()
    {
        QFETCH(QString, fixture);
        if (geteuid() == 0)
            QSKIP("root reads every file; the permission check cannot fail here");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("locked.") + fixture.section(u'.', -1));
        QVERIFY(QFile::copy(testData(qPrintable(fixture)), path));
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        QString error;
        QVERIFY(!openAudioFile(path, &error));
        QVERIFY2(error.contains(QStringLiteral("Cannot open")), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestDecoder)
#include "tst_decoder.moc"

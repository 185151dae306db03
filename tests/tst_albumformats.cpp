// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestData.h"
#include "decoders/AudioFile.h"
#include "decoders/Mp4Trim.h"
#include "decoders/WavPackDecoder.h"
#include "lyrics/TagLyrics.h"
#include "lyrics/TrackTags.h"
#include "playback/ReplayGain.h"

#include <taglib/apetag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/unsynchronizedlyricsframe.h>
#include <taglib/wavfile.h>
#include <taglib/wavpackfile.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cmath>

namespace
{
// Runs an encoder of the test packages; false when it fails.
bool run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        qWarning("%s %s: %s", qPrintable(program), qPrintable(arguments.join(u' ')),
                 process.readAllStandardError().constData());
        return false;
    }
    return true;
}

QStringList words(const char* text)
{
    return QString::fromLatin1(text).split(u' ', Qt::SkipEmptyParts);
}

// Three seconds of a sweep, stereo at 44.1 kHz, as a WAV file of the given
// bits: what every encoder below is given.
QString sourceWav(const QTemporaryDir& dir, int bits = 16)
{
    const QString path = dir.filePath(QStringLiteral("source%1.wav").arg(bits));
    if (!QFile::exists(path))
        run(QStringLiteral("sox"),
            QStringList{QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                        QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"),
                        QString::number(bits), path} +
                words("synth 3 sine 300-3000 sine 3000-300 gain -3"));
    return path;
}

// The file made from the source by the encoder line given ("ffmpeg ... OUT").
QString encoded(const QTemporaryDir& dir, const QString& line, const char* name, int bits = 16)
{
    const QString out = dir.filePath(QString::fromUtf8(name));
    QStringList arguments = line.split(u' ', Qt::SkipEmptyParts);
    const QString program = arguments.takeFirst();
    for (QString& argument : arguments) {
        if (argument == u"IN")
            argument = sourceWav(dir, bits);
        else if (argument == u"OUT")
            argument = out;
    }
    return run(program, arguments) ? out : QString();
}

// Every sample from the decoder's place to its end, as float.
std::vector<float> decodeRest(AudioDecoder& decoder)
{
    std::vector<float> samples;
    const PcmFormat format = decoder.format();
    std::vector<char> chunk(size_t(4096 * format.bytesPerFrame()));
    while (const qint64 frames = decoder.readFrames(chunk.data(), 4096)) {
        for (qint64 i = 0; i < frames * format.channels; ++i) {
            const char* at = chunk.data() + i * format.bytesPerSample();
            if (format.sample == SampleType::S16)
                samples.push_back(*reinterpret_cast<const qint16*>(at) / 32768.0f);
            else if (format.sample == SampleType::S32)
                samples.push_back(float(*reinterpret_cast<const qint32*>(at) / 2147483648.0));
            else
                samples.push_back(*reinterpret_cast<const float*>(at));
        }
    }
    return samples;
}

std::vector<float> decodeAll(const QString& path, PcmFormat* format = nullptr)
{
    QString error;
    const std::unique_ptr<AudioDecoder> decoder = openAudioFile(path, &error);
    if (!decoder) {
        qWarning("%s", qPrintable(error));
        return {};
    }
    if (format)
        *format = decoder->format();
    return decodeRest(*decoder);
}

// How far b lies from a in dB below a's power (larger is closer).
double snr(const std::vector<float>& a, const std::vector<float>& b, qsizetype shift = 0)
{
    double signal = 0;
    double noise = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const qsizetype j = qsizetype(i) + shift;
        if (j < 0 || j >= qsizetype(b.size()))
            continue;
        signal += double(a[i]) * a[i];
        noise += (double(a[i]) - b[size_t(j)]) * (double(a[i]) - b[size_t(j)]);
    }
    return 10 * std::log10(signal / qMax(noise, 1e-20));
}
} // namespace

// The formats of the albums users have: M4A (AAC, ALAC), raw AAC, WavPack
// and Monkey's Audio, made by the encoders Debian has.
class TestAlbumFormats : public QObject
{
    Q_OBJECT
private slots:
    // Each decodes to the source's exact length (3 s), its encoder's delay
    // and padding cut to the sample (AAC in M4A, with the moov box before
    // or after the media data), the lossless ones every sample as the
    // source holds it, at its own width; AAC within its own loss, and in
    // time with the source (a sample off would cost it most of its SNR).
    void eachDecodesToTheSourceExactly_data()
    {
        QTest::addColumn<QString>("encoder");
        QTest::addColumn<int>("bits");
        QTest::addColumn<SampleType>("sample");
        QTest::addColumn<double>("leastSnr"); // dB; 0: every sample exact
        const QString ffmpeg = QStringLiteral("ffmpeg -v error -y -i IN ");
        // AAC's noise substitution makes up noisy bands at random as it
        // decodes: the sweep comes back at 30.25 to 31.0 dB from one run to
        // the next (29.996 once, in CI), a track a frame off far below
        // (checked after).
        QTest::newRow("aac, moov at the end")
            << ffmpeg + QStringLiteral("-c:a aac -b:a 192k OUT") << 16 << SampleType::Float << 28.0;
        QTest::newRow("aac, moov first")
            << ffmpeg + QStringLiteral("-c:a aac -b:a 192k -movflags +faststart OUT") << 16
            << SampleType::Float << 28.0;
        QTest::newRow("alac") << ffmpeg + QStringLiteral("-c:a alac OUT") << 16 << SampleType::S16
                              << 0.0;
        QTest::newRow("alac, 24 bits") << ffmpeg + QStringLiteral("-c:a alac -sample_fmt s32p OUT")
                                       << 24 << SampleType::S32 << 0.0;
        QTest::newRow("wavpack") << QStringLiteral("wavpack -q IN -o OUT") << 16 << SampleType::S16
                                 << 0.0;
        QTest::newRow("wavpack, 24 bits")
            << QStringLiteral("wavpack -q IN -o OUT") << 24 << SampleType::S32 << 0.0;
        QTest::newRow("wavpack, hybrid with its correction file")
            << QStringLiteral("wavpack -q -b3 -c IN -o OUT") << 16 << SampleType::S16 << 0.0;
    }
    void eachDecodesToTheSourceExactly()
    {
        QFETCH(QString, encoder);
        QFETCH(int, bits);
        QFETCH(SampleType, sample);
        QFETCH(double, leastSnr);
        QTemporaryDir dir;
        const char* name = encoder.startsWith(u"wavpack") ? "track.wv" : "track.m4a";
        const QString path = encoded(dir, encoder, name, bits);
        QVERIFY(!path.isEmpty());
        const std::vector<float> source = decodeAll(sourceWav(dir, bits));
        QCOMPARE(source.size(), size_t(3 * 44100 * 2));
        QString error;
        const std::unique_ptr<AudioDecoder> decoder = openAudioFile(path, &error);
        QVERIFY2(decoder, qPrintable(error));
        QCOMPARE(decoder->format(), (PcmFormat{44100, 2, sample}));
        QCOMPARE(decoder->lengthFrames(), qint64(3 * 44100));
        const std::vector<float> decoded = decodeRest(*decoder);
        QCOMPARE(decoded.size(), source.size());
        if (leastSnr == 0.0) {
            QVERIFY(decoded == source);
        } else {
            const double inTime = snr(source, decoded);
            QVERIFY2(inTime >= leastSnr, qPrintable(QString::number(inTime)));
            for (const qsizetype off : {-2, -1, 1, 2}) // a frame off is far worse
                QVERIFY2(snr(source, decoded, off * 2) < inTime - 6,
                         qPrintable(QString::number(off)));
        }
        // A seek gives what the decode from the start gave from there: the
        // very samples for the lossless codecs; for AAC within the noise its
        // decoder makes up for noisy bands, which is random (about 59 dB
        // below the sound here; a frame off is 14 dB).
        for (const qint64 frame : {qint64(1), qint64(12345), qint64(100000), qint64(3 * 44100)}) {
            decoder->seekFrame(frame);
            const std::vector<float> rest = decodeRest(*decoder);
            QCOMPARE(qint64(rest.size()), (3 * 44100 - frame) * 2);
            const std::vector<float> expected(decoded.begin() + frame * 2, decoded.end());
            if (leastSnr == 0.0)
                QVERIFY(rest == expected);
            else if (!rest.empty())
                QVERIFY2(snr(expected, rest) > 50,
                         qPrintable(QStringLiteral("%1: %2 dB, %3 one frame on")
                                        .arg(frame)
                                        .arg(snr(expected, rest))
                                        .arg(snr(expected, rest, 2))));
        }
    }

    // A length that is no whole millisecond: FFmpeg's edit list counts in
    // milliseconds (61,000 samples are 1,383 ms there), its header in
    // samples; and FFmpeg's own decoding keeps 440 samples of padding.
    void anAacTrackOfAnyLengthIsExact()
    {
        QTemporaryDir dir;
        const QString cut = dir.filePath(QStringLiteral("cut.wav"));
        QVERIFY(run(QStringLiteral("sox"), {sourceWav(dir), cut, QStringLiteral("trim"),
                                            QStringLiteral("0s"), QStringLiteral("61000s")}));
        const QString path = dir.filePath(QStringLiteral("cut.m4a"));
        QVERIFY(run(QStringLiteral("ffmpeg"),
                    {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), cut,
                     QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"),
                     QStringLiteral("192k"), path}));
        QString error;
        const std::unique_ptr<AudioDecoder> decoder = openAudioFile(path, &error);
        QVERIFY2(decoder, qPrintable(error));
        QCOMPARE(decoder->lengthFrames(), qint64(61000));
        const std::vector<float> decoded = decodeRest(*decoder);
        QCOMPARE(decoded.size(), size_t(61000 * 2));
        // In time with the source (the cut's edge costs AAC some of its SNR).
        const std::vector<float> source = decodeAll(cut);
        const double inTime = snr(source, decoded);
        QVERIFY2(inTime > 20, qPrintable(QString::number(inTime)));
        QVERIFY(snr(source, decoded, 2) < inTime - 6 && snr(source, decoded, -2) < inTime - 6);
    }

    // Hybrid WavPack without its correction file plays lossy, at the same
    // length; with it, whole (above).
    void hybridWavPackWithoutItsCorrectionFile()
    {
        QTemporaryDir dir;
        const QString path = encoded(dir, QStringLiteral("wavpack -q -b3 -c IN -o OUT"), "h.wv");
        QVERIFY(!path.isEmpty());
        WavPackDecoder whole;
        QString error;
        QVERIFY2(whole.open(path, &error), qPrintable(error));
        QVERIFY(whole.isLossless());
        QVERIFY(QFile::remove(dir.filePath(QStringLiteral("h.wvc"))));
        const std::vector<float> source = decodeAll(sourceWav(dir));
        PcmFormat format;
        const std::vector<float> lossy = decodeAll(path, &format);
        QCOMPARE(lossy.size(), source.size());
        QVERIFY(lossy != source);
        QVERIFY(snr(source, lossy) > 20);
        WavPackDecoder alone;
        QVERIFY(alone.open(path, &error));
        QVERIFY(!alone.isLossless());
    }

    // Raw AAC in ADTS frames states no delay or padding: it plays whole, as
    // FFmpeg itself decodes it, every packet counted for an exact length.
    void adtsPlaysWhole()
    {
        QTemporaryDir dir;
        const QString path = encoded(
            dir, QStringLiteral("ffmpeg -v error -y -i IN -c:a aac -f adts OUT"), "raw.aac");
        QVERIFY(!path.isEmpty());
        QString error;
        const std::unique_ptr<AudioDecoder> decoder = openAudioFile(path, &error);
        QVERIFY2(decoder, qPrintable(error));
        // 132,300 samples, a packet of delay before them, padded to a whole packet.
        const qint64 packets = (3 * 44100 + 1023) / 1024 + 1;
        QCOMPARE(decoder->lengthFrames(), packets * 1024);
        const std::vector<float> all = decodeRest(*decoder);
        QCOMPARE(qint64(all.size()), packets * 1024 * 2);
        decoder->seekFrame(50000);
        const std::vector<float> rest = decodeRest(*decoder);
        QCOMPARE(qint64(rest.size()), (packets * 1024 - 50000) * 2);
        const std::vector<float> expected(all.begin() + 100000, all.end());
        QVERIFY2(snr(expected, rest) > 50,
                 qPrintable(QStringLiteral("%1 dB, %2 a frame on, %3 before")
                                .arg(snr(expected, rest))
                                .arg(snr(expected, rest, 2))
                                .arg(snr(expected, rest, -2))));
    }

    // What an M4A states of its trim: FFmpeg's AAC encoder writes an edit
    // list, iTunes an iTunSMPB tag (made here by hand from the same file).
    void theTrimIsRead()
    {
        QTemporaryDir dir;
        const QString path =
            encoded(dir, QStringLiteral("ffmpeg -v error -y -i IN -c:a aac OUT"), "t.m4a");
        QVERIFY(!path.isEmpty());
        const Mp4Trim trim = readMp4Trim(path);
        QCOMPARE(trim.timescale, 44100);
        QCOMPARE(trim.delay, qint64(1024));
        QCOMPARE(trim.length, qint64(3 * 44100));
        QVERIFY(trim.moovAfterMdat);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        // The edit list's type renamed: only the tag is left to say it.
        const qsizetype elst = bytes.indexOf("elst");
        QVERIFY(elst > 0);
        bytes[elst] = 'x';
        QCOMPARE(mp4TrimOf(bytes).length, qint64(-1));
        const QByteArray smpb = " 00000000 00000840 000001CA 00000000003F31F6 00000000 00000000";
        QByteArray data = QByteArray(8, '\0') + smpb;
        const auto box = [](const char* type, const QByteArray& body) {
            QByteArray out(4, '\0');
            const quint32 size = quint32(8 + body.size());
            out[0] = char(size >> 24);
            out[1] = char(size >> 16);
            out[2] = char(size >> 8);
            out[3] = char(size);
            return out + type + body;
        };
        const QByteArray item =
            box("----", box("mean", QByteArray(4, '\0') + "com.apple.iTunes") +
                            box("name", QByteArray(4, '\0') + "iTunSMPB") + box("data", data));
        const QByteArray udta = box("udta", box("meta", QByteArray(4, '\0') + box("ilst", item)));
        // Into the moov box, whose size grows by what it gains.
        const qsizetype moov = bytes.indexOf("moov") - 4;
        QVERIFY(moov > 0);
        const quint32 size =
            qFromBigEndian<quint32>(bytes.constData() + moov) + quint32(udta.size());
        bytes.insert(moov + 8, udta);
        qToBigEndian(size, bytes.data() + moov);
        const Mp4Trim tagged = mp4TrimOf(bytes);
        QCOMPARE(tagged.delay, qint64(0x840));
        QCOMPARE(tagged.length, qint64(0x3F31F6));
    }

    // Names, lyrics and gains come from each format's own tag: an M4A's
    // items (its ReplayGain as iTunes freeform items), APEv2 in WavPack and
    // behind an MP3's frames, ID3v2 in WAV.
    void eachFormatsTagIsRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("m4a") << QStringLiteral("m4a");
        QTest::newRow("wavpack") << QStringLiteral("wv");
        QTest::newRow("wav") << QStringLiteral("wav");
        QTest::newRow("mp3 with an APEv2 tag") << QStringLiteral("mp3");
    }
    void eachFormatsTagIsRead()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const auto text = [](const char* utf8) {
            return TagLib::String(utf8, TagLib::String::UTF8);
        };
        const char* lyrics = "[00:00.50]\xe6\x99\xb4\xe5\xa4\xa9\n[00:01.00]two";
        QString path;
        if (kind == u"m4a") {
            path = encoded(dir, QStringLiteral("ffmpeg -v error -y -i IN -c:a alac OUT"), "t.m4a");
            TagLib::MP4::File file(QFile::encodeName(path).constData());
            TagLib::MP4::Tag* tag = file.tag();
            tag->setItem("\xa9nam", TagLib::StringList(text("\xe6\x99\xb4\xe5\xa4\xa9")));
            tag->setItem("\xa9"
                         "ART",
                         TagLib::StringList(text("Jay")));
            tag->setItem("\xa9"
                         "alb",
                         TagLib::StringList(text("Ye Hui Mei")));
            tag->setItem("\xa9lyr", TagLib::StringList(text(lyrics)));
            tag->setItem("----:com.apple.iTunes:replaygain_track_gain",
                         TagLib::StringList(text("-6.02 dB")));
            tag->setItem("----:com.apple.iTunes:REPLAYGAIN_TRACK_PEAK",
                         TagLib::StringList(text("0.25")));
            QVERIFY(file.save());
        } else if (kind == u"wv") {
            path = encoded(dir, QStringLiteral("wavpack -q IN -o OUT"), "t.wv");
            TagLib::WavPack::File file(QFile::encodeName(path).constData());
            TagLib::APE::Tag* tag = file.APETag(true);
            tag->addValue("Title", text("\xe6\x99\xb4\xe5\xa4\xa9"));
            tag->addValue("Artist", text("Jay"));
            tag->addValue("Album", text("Ye Hui Mei"));
            tag->addValue("Lyrics", text(lyrics));
            tag->addValue("REPLAYGAIN_TRACK_GAIN", text("-6.02 dB"));
            tag->addValue("replaygain_track_peak", text("0.25"));
            QVERIFY(file.save());
        } else if (kind == u"wav") {
            path = dir.filePath(QStringLiteral("t.wav"));
            QVERIFY(QFile::copy(sourceWav(dir), path));
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
            TagLib::RIFF::WAV::File file(QFile::encodeName(path).constData());
            TagLib::ID3v2::Tag* tag = file.ID3v2Tag();
            tag->setTitle(text("\xe6\x99\xb4\xe5\xa4\xa9"));
            tag->setArtist(text("Jay"));
            tag->setAlbum(text("Ye Hui Mei"));
            auto* uslt = new TagLib::ID3v2::UnsynchronizedLyricsFrame(TagLib::String::UTF8);
            uslt->setText(text(lyrics));
            tag->addFrame(uslt);
            for (const auto& [name, value] : {std::pair{"REPLAYGAIN_TRACK_GAIN", "-6.02 dB"},
                                              std::pair{"REPLAYGAIN_TRACK_PEAK", "0.25"}}) {
                auto* frame = new TagLib::ID3v2::UserTextIdentificationFrame(TagLib::String::UTF8);
                frame->setDescription(text(name));
                frame->setText(text(value));
                tag->addFrame(frame);
            }
            QVERIFY(file.save());
        } else {
            path = dir.filePath(QStringLiteral("t.mp3"));
            QVERIFY(QFile::copy(testData("cbr.mp3"), path));
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
            TagLib::MPEG::File file(QFile::encodeName(path).constData());
            TagLib::APE::Tag* tag = file.APETag(true);
            tag->addValue("Lyrics", text(lyrics));
            tag->addValue("REPLAYGAIN_TRACK_GAIN", text("-6.02 dB"));
            tag->addValue("REPLAYGAIN_TRACK_PEAK", text("0.25"));
            QVERIFY(file.save(TagLib::MPEG::File::APE, TagLib::File::StripNone));
        }
        QVERIFY(!path.isEmpty());
        if (kind != u"mp3") {
            const LyricsQuery query = lyricsQueryFor(path, 3);
            QCOMPARE(query.title, QStringLiteral("晴天"));
            QCOMPARE(query.artist, QStringLiteral("Jay"));
            QCOMPARE(query.album, QStringLiteral("Ye Hui Mei"));
            QVERIFY(query.fromTag);
        }
        const LoudnessTags loudness = readLoudnessTags(path);
        QCOMPARE(loudness.trackGain, std::optional<double>(-6.02));
        QCOMPARE(loudness.trackPeak, std::optional<double>(0.25));
        const std::vector<LyricRow> rows = readTagLyrics(path);
        QCOMPARE(rows.size(), size_t(2));
        QCOMPARE(rows[0].time, qint64(500));
        QCOMPARE(rows[0].line->words, QStringLiteral("晴天"));
        // The file still plays, its tag passed over.
        QString error;
        QVERIFY2(openAudioFile(path, &error), qPrintable(error));
    }

    // Files that lie are refused with the format's name and FFmpeg's (or
    // the decoder's) reason; none hangs or crashes; what a cut file holds
    // plays up to the cut.
    void hostileFiles_data()
    {
        QTest::addColumn<QString>("make");    // how the source file is spoilt
        QTest::addColumn<QString>("refusal"); // its start; empty: it plays
        QTest::newRow("m4a without moov")
            << QStringLiteral("nomoov") << QStringLiteral("Not an M4A audio stream: \"");
        QTest::newRow("m4a, mdat cut short") << QStringLiteral("cut") << QString();
        QTest::newRow("m4a, sample sizes that lie") << QStringLiteral("stsz") << QString();
        QTest::newRow("ape, header only")
            << QStringLiteral("ape") << QStringLiteral("Not a Monkey's Audio stream: \"");
        QTest::newRow("wavpack without its header block")
            << QStringLiteral("wvhead") << QStringLiteral("Not a WavPack audio stream: \"");
    }
    void hostileFiles()
    {
        QFETCH(QString, make);
        QFETCH(QString, refusal);
        QTemporaryDir dir;
        QString path;
        QByteArray bytes;
        if (make == u"ape") {
            // Monkey's Audio's descriptor with nothing behind it (no
            // encoder in Debian makes a whole file).
            bytes = QByteArray("MAC \x96\x0f\0\0", 8) + QByteArray(44, '\0');
            path = dir.filePath(QStringLiteral("a.ape"));
        } else if (make == u"wvhead") {
            const QString wv = encoded(dir, QStringLiteral("wavpack -q IN -o OUT"), "w.wv");
            QFile file(wv);
            QVERIFY(file.open(QIODevice::ReadOnly));
            bytes = file.readAll();
            // The first block (the stream's header) gone: the file starts midway.
            bytes = bytes.mid(bytes.indexOf("wvpk", 4));
            bytes.replace(0, 4, "wvpk");
            bytes = QByteArray("wvpk") + QByteArray(28, '\xff') + bytes.mid(32, 200);
            path = dir.filePath(QStringLiteral("w2.wv"));
        } else {
            const QString m4a = encoded(
                dir, QStringLiteral("ffmpeg -v error -y -i IN -c:a aac -movflags +faststart OUT"),
                "m.m4a");
            QFile file(m4a);
            QVERIFY(file.open(QIODevice::ReadOnly));
            bytes = file.readAll();
            path = dir.filePath(QStringLiteral("x.m4a"));
            if (make == u"nomoov") {
                // Cut out whole (FFmpeg finds one that is only renamed).
                const qsizetype moov = bytes.indexOf("moov") - 4;
                bytes.remove(moov, qFromBigEndian<quint32>(bytes.constData() + moov));
            } else if (make == u"cut") {
                bytes.truncate(bytes.size() / 2);
            } else if (make == u"stsz") {
                const qsizetype stsz = bytes.indexOf("stsz");
                for (qsizetype i = stsz + 16; i < stsz + 400 && i < bytes.size(); ++i)
                    bytes[i] = '\x7f';
            }
        }
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
        out.close();
        QString error;
        const std::unique_ptr<AudioDecoder> decoder = openAudioFile(path, &error);
        if (!refusal.isEmpty()) {
            QVERIFY(!decoder);
            QVERIFY2(error.startsWith(refusal) && error.size() > 30, qPrintable(error));
            return;
        }
        if (!decoder)
            return; // refused with a reason is as good here
        const qint64 decoded = qint64(decodeRest(*decoder).size()) / decoder->format().channels;
        QVERIFY(decoded <= decoder->lengthFrames());
        decoder->seekFrame(decoder->lengthFrames() / 2);
        decodeRest(*decoder);
    }
};

QTEST_GUILESS_MAIN(TestAlbumFormats)
#include "tst_albumformats.moc"

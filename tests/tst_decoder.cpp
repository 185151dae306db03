#include "TestData.h"
#include "playback/Mp3Decoder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include <vector>

namespace
{
// Every frame the decoder gives from the current place to the end.
std::vector<qint16> decodeRest(Mp3Decoder& decoder)
{
    std::vector<qint16> samples;
    std::vector<char> chunk(size_t(1000 * decoder.format().bytesPerFrame()));
    for (;;) {
        const qint64 frames = decoder.readFrames(chunk.data(), 1000);
        if (frames == 0)
            break;
        const auto* data = reinterpret_cast<const qint16*>(chunk.data());
        samples.insert(samples.end(), data, data + frames * decoder.format().channels);
    }
    return samples;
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
        QTest::newRow("one second mono")
            << testData("one_second.mp3") << 22050 << 1 << qint64(22050);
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
        QTest::newRow("empty") << testData("empty.mp3") << QStringLiteral("not an MP3");
        QTest::newRow("random bytes") << testData("random.mp3") << QStringLiteral("not an MP3");
        QTest::newRow("wav renamed") << testData("wav_renamed.mp3") << QStringLiteral("not an MP3");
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

    void unreadableFileFails()
    {
        if (geteuid() == 0)
            QSKIP("root reads every file; the permission check cannot fail here");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("locked.mp3"));
        QVERIFY(QFile::copy(testData("cbr.mp3"), path));
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        Mp3Decoder decoder;
        QString error;
        QVERIFY(!decoder.open(path, &error));
        QVERIFY2(error.contains(QStringLiteral("Cannot open")), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestDecoder)
#include "tst_decoder.moc"

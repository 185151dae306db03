// SPDX-License-Identifier: GPL-3.0-or-later
#include "covers/CoverFiles.h"
#include "covers/CoverImage.h"
#include "covers/CoverLookup.h"
#include "covers/Covers.h"
#include "covers/PictureHeader.h"
#include "tags/FileTags.h"
#include "tags/TagPicture.h"

#include "base/LocalPath.h"

#include "TestData.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <taglib/apetag.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavpackfile.h>
#include <taglib/xiphcomment.h>

#include <sys/stat.h>

namespace
{
// A picture of one colour, so that what shows tells where it came from.
QByteArray picture(QColor colour, const char* format = "JPG", QSize size = {40, 30})
{
    // JPEG and WebP at quality 95 are still lossy, so a decoded colour comes back a little off.
    // That is why colours are compared through near(), while the bytes themselves can be compared
    // exactly.
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 95);
    return bytes;
}

// Opening with WriteOnly truncates, so a second write to the same path replaces the old contents.
// The result is true when the file opened and took every byte; a parent folder that does not exist
// makes it false, so callers create folders first.
bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened gives an empty array, the same as an empty file. readAll() reads
// until the end rather than trusting a reported size, which procKb() relies on for /proc.
QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TagLib::ByteVector vector(const QByteArray& bytes)
{
    return TagLib::ByteVector(bytes.constData(), uint(bytes.size()));
}

// The command is split at spaces with no quoting, so no argument, the temporary paths included,
// may contain one. A program that does not start, runs past 60 seconds or exits with another code
// than 0 gives false.
bool run(const QString& command)
{
    QStringList words = command.split(u' ', Qt::SkipEmptyParts);
    QProcess process;
    process.start(words.takeFirst(), words);
    return process.waitForFinished(60000) && process.exitCode() == 0;
}

// A copy of a committed track, or one made by an encoder of the test packages.
QString soundFile(const QTemporaryDir& dir, const QString& name)
{
    // The name may carry folders, such as "album/CD1/01.mp3", so its parent is created before
    // anything is written there.
    const QString path = dir.filePath(name);
    QDir().mkpath(QFileInfo(path).path());
    const QString suffix = QFileInfo(name).suffix();
    if (suffix == u"mp3" || suffix == u"flac" || suffix == u"opus" || suffix == u"ogg") {
        const QString from = testData(suffix == u"mp3"    ? "one_second.mp3"
                                      : suffix == u"flac" ? "one_second.flac"
                                      : suffix == u"opus" ? "one_second.opus"
                                                          : "one_second.ogg");
        // QFile::copy() refuses to overwrite, so an earlier file at the path has to go first.
        QFile::remove(path);
        // The copy takes over the source's permissions, which may be read-only; the tests write
        // tags into it, so the owner is given write access. A failure at either step returns a
        // null string, which callers check with isEmpty().
        return QFile::copy(from, path) &&
                       QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner)
                   ? path
                   : QString();
    }
    // The source tone is made once for a folder: sox runs when source.wav is not there yet, and a
    // later call with the same folder reuses it.
    const QString wav = dir.filePath(QStringLiteral("source.wav"));
    if (!QFile::exists(wav) && !run(QStringLiteral("sox -n -r 44100 -c 2 -b 16 ") + wav +
                                    QStringLiteral(" synth 0.5 sine 440")))
        return {};
    // Past the four copied formats, m4a goes to ffmpeg and whatever else is asked goes to wavpack,
    // so a new suffix needs its own branch here.
    const QString command = suffix == u"m4a"
                                ? QStringLiteral("ffmpeg -v error -y -i %1 -c:a alac %2")
                                : QStringLiteral("wavpack -q -y %1 -o %2");
    // The two-argument arg() fills both places in one pass, so a "%2" within the first path would
    // not be replaced by the second.
    return run(command.arg(wav, path)) ? path : QString();
}

using Frame = TagLib::ID3v2::AttachedPictureFrame;
// The tag takes ownership of the frame in addFrame(), so nothing is deleted here. The MIME type is
// image/jpeg whatever the bytes are, also when a test passes garbage or a PNG.
void addApic(TagLib::ID3v2::Tag* tag, const QByteArray& bytes, Frame::Type type)
{
    auto* frame = new Frame;
    frame->setMimeType("image/jpeg");
    frame->setType(type);
    frame->setPicture(vector(bytes));
    tag->addFrame(frame);
}

// The caller owns the returned picture until it passes it to addPicture(), which takes it over and
// frees it; the same picture must not be added twice.
TagLib::FLAC::Picture* flacPicture(const QByteArray& bytes)
{
    auto* picture = new TagLib::FLAC::Picture;
    picture->setType(TagLib::FLAC::Picture::FrontCover);
    picture->setMimeType("image/jpeg");
    picture->setData(vector(bytes));
    return picture;
}

// Writes the picture into the file's own tag, as each format keeps it.
bool tagWithPicture(const QString& path, const QByteArray& bytes)
{
    // The encoded name is kept in a variable because TagLib is given a plain pointer into it,
    // which has to stay valid while the file is opened.
    const QByteArray name = QFile::encodeName(path);
    const QString suffix = QFileInfo(path).suffix();
    if (suffix == u"mp3") {
        TagLib::MPEG::File file(name.constData());
        // The true creates an ID3v2 tag where the file has none; without it the pointer could be
        // null.
        addApic(file.ID3v2Tag(true), bytes, Frame::FrontCover);
        return file.save();
    }
    if (suffix == u"flac") {
        TagLib::FLAC::File file(name.constData());
        file.addPicture(flacPicture(bytes));
        return file.save();
    }
    if (suffix == u"opus") {
        TagLib::Ogg::Opus::File file(name.constData());
        // Opus and Ogg Vorbis both keep their tag as a Xiph comment, which takes the same picture
        // block as FLAC; FLAC itself holds the picture on the file, not the tag.
        file.tag()->addPicture(flacPicture(bytes));
        return file.save();
    }
    if (suffix == u"ogg") {
        TagLib::Ogg::Vorbis::File file(name.constData());
        file.tag()->addPicture(flacPicture(bytes));
        return file.save();
    }
    if (suffix == u"m4a") {
        TagLib::MP4::File file(name.constData());
        TagLib::MP4::CoverArtList covers;
        covers.append(TagLib::MP4::CoverArt(TagLib::MP4::CoverArt::JPEG, vector(bytes)));
        file.tag()->setItem("covr", covers);
        return file.save();
    }
    if (suffix == u"wv") {
        TagLib::WavPack::File file(name.constData());
        // An APE cover item holds a file name, a zero byte and then the picture. The length 10 is
        // the nine characters of "cover.jpg" plus that zero; with 9 the picture would run straight
        // on from the name.
        file.APETag(true)->setData("Cover Art (Front)",
                                   vector(QByteArray("cover.jpg", 10) + bytes));
        return file.save();
    }
    return false;
}

// The middle lies well inside the single colour, away from any edge effects of scaling: for 40 by
// 30 it is the pixel at 20, 15.
QColor middleColour(const QImage& image)
{
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// Each channel may be off by at most 11, which covers the loss of JPEG and scaling. With 200
// wanted, 211 passes and 212 does not; the colours the tests must tell apart lie much further from
// each other.
bool near(QColor seen, QColor wanted)
{
    return qAbs(seen.red() - wanted.red()) < 12 && qAbs(seen.green() - wanted.green()) < 12 &&
           qAbs(seen.blue() - wanted.blue()) < 12;
}

// The default side of 64 is larger than the 40 by 30 of picture(), so a lookup with it gives back
// the picture at its own size.
CoverAsk askFor(const QString& path, int side = 64)
{
    return {path, path, TagPicture::Unknown, side, false, false};
}

// An ID3v2.3 tag whose one APIC frame claims 4 GB, then the track's frames.
QByteArray hugeFrameTag(const QByteArray& audio)
{
    // An ID3v2.3 frame starts with its name, a plain 32-bit big-endian size and two flag bytes.
    // The size here is 0xfffffff0, 16 bytes short of 4 GB, while the real body is a small JPEG.
    QByteArray frame("APIC");
    frame += QByteArray::fromHex("fffffff0") + QByteArray(2, '\0');
    // The 14 bytes are the text encoding (1), "image/jpeg" with its closing zero (11), the picture
    // type 3 for a front cover (1) and an empty description (1).
    frame += QByteArray("\0image/jpeg\0\3\0", 14) + picture(Qt::red);
    QByteArray tag("ID3\3\0\0", 6);
    // The tag's own size is the true one, so only the frame inside it lies. It leaves out the
    // 10-byte tag header and is stored as four bytes of 7 bits each: 1000 would become 0, 0, 7,
    // 104, since 7 x 128 + 104 = 1000.
    const int size = int(frame.size());
    for (int shift : {21, 14, 7, 0})
        tag += char((size >> shift) & 0x7f);
    return tag + frame + audio;
}

// A PNG header that claims 100,000 x 100,000 pixels, with a valid CRC.
QByteArray hugePng()
{
    // The chunk type comes first in this array because the CRC covers type and data but not the
    // length before them.
    QByteArray ihdr("IHDR");
    char numbers[13] = {};
    qToBigEndian<quint32>(100000, numbers);
    qToBigEndian<quint32>(100000, numbers + 4);
    numbers[8] = 8; // bits
    numbers[9] = 6; // RGBA
    ihdr += QByteArray(numbers, 13);
    // This is the CRC-32 that PNG uses, bit by bit: it starts with all ones, and 0 - (crc & 1) is
    // a mask of all ones or all zeros that applies the polynomial when the low bit is set. The
    // result is inverted when it is stored below. With a valid CRC, the header can be turned down
    // for its size alone and not as damaged.
    quint32 crc = 0xffffffff;
    for (const char byte : ihdr) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320 & (0 - (crc & 1)));
    }
    char length[4];
    char check[4];
    // The length counts the 13 data bytes, without the type and the CRC.
    qToBigEndian<quint32>(13, length);
    qToBigEndian<quint32>(~crc, check);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(length, 4) + ihdr +
           QByteArray(check, 4) + QByteArray(64, '\0');
}

// A WebP whose header claims a canvas of 16,384 x 16,384 over a tiny picture.
QByteArray webpBomb()
{
    // A real, small WebP supplies the picture chunks; mid(12) below drops its RIFF, size and WEBP
    // fields so that a new header can go before them.
    const QByteArray real = picture(Qt::red, "WEBP");
    QByteArray vp8x("VP8X");
    // The chunk size 10, little-endian, then four bytes of flags and reserved space; the two
    // 3-byte sides added below make up the rest, 4 + 3 + 3 = 10.
    vp8x += QByteArray("\x0a\0\0\0", 4) + QByteArray(4, '\0');
    // WebP stores each canvas side less one, in 24 bits, low byte first: 16383 is 0x3fff and
    // becomes ff 3f 00.
    const quint32 side = 16384 - 1;
    for (int i = 0; i < 2; ++i)
        vp8x += QByteArray(1, char(side & 0xff)) + char((side >> 8) & 0xff) + char(side >> 16);
    QByteArray body = QByteArray("WEBP") + vp8x + real.mid(12);
    char size[4];
    // The RIFF size counts what follows it, the "WEBP" mark included, so it is taken from the
    // finished body.
    qToLittleEndian<quint32>(quint32(body.size()), size);
    return QByteArray("RIFF") + QByteArray(size, 4) + body;
}

QStringList names(std::initializer_list<const char*> texts)
{
    QStringList list;
    for (const char* text : texts)
        list << QString::fromUtf8(text);
    return list;
}

// The field is given with its colon, as "VmRSS:". From a line like "VmRSS:   12345 kB" the name is
// cut off, the blanks are trimmed and the first word gives 12345; a field that is not there gives
// -1.
qint64 procKb(const char* field)
{
    for (const QByteArray& line : read(QStringLiteral("/proc/self/status")).split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}
} // namespace

// Checks covers from the bottom up: folder names, tag pictures, files beside a track, picture
// headers and decoding, then the threaded service and its disk cache. A slot ending in _data
// supplies the rows for the slot of the same name. Tests that touch files work in their own
// temporary folder, cache included, so none depends on another having run. The m4a and wv rows
// need sox, ffmpeg and wavpack, and the memory check needs Linux's /proc.
class TestCovers : public QObject
{
    Q_OBJECT
private slots:
    void discFolders_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("isDisc");
        QTest::newRow("CD1") << QStringLiteral("CD1") << true;
        QTest::newRow("cd 2") << QStringLiteral("cd 2") << true;
        QTest::newRow("Disc 2") << QStringLiteral("Disc 2") << true;
        QTest::newRow("Disk3 (Bonus)") << QStringLiteral("Disk3 (Bonus)") << true;
        QTest::newRow("CD-1") << QStringLiteral("CD-1") << true;
        // The refused names mark the limits: "CDs" and "Discovery" start like a disc folder but
        // have no number after the word, and "CD12345" has too long a number.
        QTest::newRow("CDs") << QStringLiteral("CDs") << false;
        QTest::newRow("Discovery") << QStringLiteral("Discovery") << false;
        QTest::newRow("an album") << QStringLiteral("葉惠美 (2003)") << false;
        QTest::newRow("CD12345") << QStringLiteral("CD12345") << false;
    }
    void discFolders()
    {
        QFETCH(QString, name);
        QFETCH(bool, isDisc);
        QCOMPARE(isDiscFolderName(name), isDisc);
    }

    // Each format's tag keeps its picture its own way; each is read, and the
    // tag read at a scan notes that it has one.
    void theTagsPictureIsFound_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name : {"t.mp3", "t.flac", "t.opus", "t.ogg", "t.m4a", "t.wv"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void theTagsPictureIsFound()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString path = soundFile(dir, name);
        QVERIFY(!path.isEmpty());
        // The track must start without a picture, or the checks after tagging would prove nothing.
        QVERIFY(!readFileTags(path).hasPicture);
        QVERIFY(readTagPicture(path).isEmpty());
        const QByteArray bytes = picture(QColor(200, 30, 30));
        QVERIFY(tagWithPicture(path, bytes));
        QVERIFY(readFileTags(path).hasPicture);
        QCOMPARE(readTagPicture(path), bytes);
        // Beside it a folder picture, which the tag's goes before.
        QVERIFY(write(dir.filePath(QStringLiteral("cover.jpg")), picture(Qt::blue)));
        CoverLookup lookup(CoverDiskCache(dir.filePath(QStringLiteral("cache"))));
        const CoverFound found = lookup.find(askFor(path));
        QCOMPARE(found.from, path);
        QVERIFY(near(middleColour(found.image), QColor(200, 30, 30)));
        // Fitted into the size asked, never made larger.
        QCOMPARE(found.image.size(), QSize(40, 30));
        // The side bounds the longer edge and the other follows: 40 by 30 at 20 is halved to 20 by
        // 15.
        QCOMPARE(lookup.find(askFor(path, 20)).image.size(), QSize(20, 15));
    }

    // ID3v2: the front cover, else the first picture; an MP3 without an
    // ID3v2 tag may carry its picture in an APEv2 tag.
    void anMp3sFrontCoverGoesFirst()
    {
        QTemporaryDir dir;
        const QString path = soundFile(dir, QStringLiteral("t.mp3"));
        const QByteArray back = picture(Qt::green);
        const QByteArray front = picture(Qt::red);
        {
            // The block ends the TagLib file's life, and so closes it, before the path is read
            // again.
            TagLib::MPEG::File file(QFile::encodeName(path).constData());
            addApic(file.ID3v2Tag(true), back, Frame::BackCover);
            QVERIFY(file.save());
        }
        QCOMPARE(readTagPicture(path), back);
        {
            TagLib::MPEG::File file(QFile::encodeName(path).constData());
            // The front cover is added after the back cover, so being first in the tag is not
            // enough to win: the frame's type decides. The tag exists from the save above, so it
            // need not be created.
            addApic(file.ID3v2Tag(), front, Frame::FrontCover);
            QVERIFY(file.save());
        }
        QCOMPARE(readTagPicture(path), front);

        const QString ape = soundFile(dir, QStringLiteral("ape.mp3"));
        {
            TagLib::MPEG::File file(QFile::encodeName(ape).constData());
            file.APETag(true)->setData("Cover Art (Front)", vector(QByteArray("c.jpg", 6) + front));
            // Saving with APE alone leaves no ID3v2 tag in the file, so the picture can only come
            // from the APEv2 tag.
            QVERIFY(file.save(TagLib::MPEG::File::APE));
        }
        QVERIFY(readFileTags(ape).hasPicture);
        QCOMPARE(readTagPicture(ape), front);
    }

    // A picture beside the track: by its name in order (any letter case),
    // else the only one; a disc folder's album folder too.
    void aPictureBesideIsFound_data()
    {
        QTest::addColumn<QStringList>("pictures"); // the first is the one found; "-": none
        QTest::addColumn<QString>("track");
        const QString track = QStringLiteral("album/01.mp3");
        QTest::newRow("cover.jpg") << names({"album/cover.jpg", "album/scan.png"}) << track;
        QTest::newRow("letter case") << names({"album/Cover.JPG"}) << track;
        // The name outranks the format: cover.png wins over folder.jpg.
        QTest::newRow("cover before folder")
            << names({"album/cover.png", "album/folder.jpg"}) << track;
        QTest::newRow("folder before front")
            << names({"album/folder.webp", "album/front.jpg", "album/albumart.jpg"}) << track;
        QTest::newRow("the only picture") << names({"album/scan 1.png"}) << track;
        // With no known name and more than one candidate nothing is guessed, so no cover is found.
        QTest::newRow("two others: none") << names({"-", "album/a.jpg", "album/b.jpg"}) << track;
        QTest::newRow("above a disc folder")
            << names({"album/folder.jpg"}) << QStringLiteral("album/CD1/01.mp3");
        QTest::newRow("the disc's own first")
            << names({"album/Disc 2/cover.jpg", "album/folder.jpg"})
            << QStringLiteral("album/Disc 2/01.mp3");
        QTest::newRow("not above an ordinary folder")
            << names({"-", "album/folder.jpg"}) << QStringLiteral("album/live/01.mp3");
        QTest::newRow("a name that is not a picture's")
            << names({"-", "album/cover.txt", "album/cover.jpg.part"}) << track;
    }
    void aPictureBesideIsFound()
    {
        QFETCH(QStringList, pictures);
        QFETCH(QString, track);
        QTemporaryDir dir;
        const QString path = soundFile(dir, track);
        QVERIFY(!path.isEmpty());
        int shade = 0;
        for (const QString& name : pictures) {
            if (name == u"-")
                continue;
            QDir().mkpath(QFileInfo(dir.filePath(name)).path());
            const QString suffix = QFileInfo(name).suffix().toUpper();
            // Any other suffix gets JPEG bytes, so cover.txt and cover.jpg.part hold real pictures
            // and can be refused for their names alone.
            const char* format = suffix == u"PNG" ? "PNG" : suffix == u"WEBP" ? "WEBP" : "JPG";
            // Each picture gets its own red value, 40, 90, 140 in order, so the check for 40 below
            // matches the first in the list and no other. The steps of 50 are well outside the
            // tolerance of near().
            QVERIFY(write(dir.filePath(name), picture(QColor(40 + 50 * shade++, 90, 90), format)));
        }
        CoverLookup lookup(CoverDiskCache(dir.filePath(QStringLiteral("cache"))));
        const CoverFound found = lookup.find(askFor(path));
        if (pictures.front() == u"-") {
            // An empty hash is how the lookup says that it found nothing; on failure the message
            // names the file it took instead.
            QVERIFY2(found.hash.isEmpty(), qPrintable(found.from));
            QVERIFY(found.image.isNull());
        } else {
            QCOMPARE(found.from, dir.filePath(pictures.front()));
            QVERIFY(near(middleColour(found.image), QColor(40, 90, 90)));
        }
    }

    // A named picture that is no picture gives way to the next name in the
    // same folder, not only to the album folder above.
    void aBadNamedPictureGivesWayToTheNext()
    {
        QTemporaryDir dir;
        const QString path = soundFile(dir, QStringLiteral("album/01.mp3"));
        QVERIFY(write(dir.filePath(QStringLiteral("album/cover.jpg")), QByteArray(4096, 'x')));
        QVERIFY(write(dir.filePath(QStringLiteral("album/folder.jpg")), picture(Qt::blue)));
        CoverLookup lookup(CoverDiskCache(dir.filePath(QStringLiteral("cache"))));
        const CoverFound found = lookup.find(askFor(path));
        QCOMPARE(found.from, dir.filePath(QStringLiteral("album/folder.jpg")));
        QVERIFY(near(middleColour(found.image), Qt::blue));
    }

    // Only regular files: a pipe or a device by a cover's name is passed
    // over (nothing waits on it), and so is a link out of the music.
    void onlyRegularFilesInTheMusicAreRead()
    {
        QTemporaryDir dir;
        const QString path = soundFile(dir, QStringLiteral("music/album/01.mp3"));
        const QString album = dir.filePath(QStringLiteral("music/album"));
        // Opening a pipe for reading normally waits for a writer, and none comes here; /dev/zero
        // under the next name never ends. Either would show as a stall against the time limit
        // below.
        QVERIFY(::mkfifo(QFile::encodeName(album + QStringLiteral("/cover.jpg")).constData(),
                         0600) == 0);
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), album + QStringLiteral("/folder.jpg")));
        QVERIFY(write(dir.filePath(QStringLiteral("outside.jpg")), picture(Qt::red)));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("outside.jpg")),
                            album + QStringLiteral("/front.jpg")));
        CoverLookup lookup(CoverDiskCache(dir.filePath(QStringLiteral("cache"))));
        // The boundary is the music folder, so outside.jpg, which lies beside it in the temporary
        // folder, is out of bounds even through a link.
        lookup.setMusicFolders({dir.filePath(QStringLiteral("music"))});
        QElapsedTimer timer;
        timer.start();
        QVERIFY(lookup.find(askFor(path)).hash.isEmpty());
        QVERIFY(timer.elapsed() < 2000);
        // A link that stays in the music is a picture like any.
        QVERIFY(write(dir.filePath(QStringLiteral("music/art.jpg")), picture(Qt::blue)));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("music/art.jpg")),
                            album + QStringLiteral("/album.jpg")));
        // The names before it are still passed over, and the answer is the link's own path, not
        // that of art.jpg. The same lookup that found nothing before must see the new file.
        QCOMPARE(lookup.find(askFor(path)).from, album + QStringLiteral("/album.jpg"));
    }

    // Bad pictures are no cover: the next source is tried, nothing stalls
    // the window's thread, memory stays within its bound.
    void badPicturesAreNoCover_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("inTag"); // else the disc folder's cover.jpg
        QTest::newRow("truncated JPEG") << QStringLiteral("truncated") << true;
        QTest::newRow("garbage") << QStringLiteral("garbage") << true;
        QTest::newRow("PNG of 100,000 x 100,000") << QStringLiteral("huge png") << false;
        QTest::newRow("a frame that claims 4 GB") << QStringLiteral("huge frame") << true;
        QTest::newRow("a 50 MB picture") << QStringLiteral("50 MB") << true;
        QTest::newRow("WebP bomb") << QStringLiteral("webp bomb") << false;
        QTest::newRow("garbage beside") << QStringLiteral("garbage") << false;
        QTest::newRow("PNG past its size") << QStringLiteral("large png") << true;
    }
    void badPicturesAreNoCover()
    {
        QFETCH(QString, kind);
        QFETCH(bool, inTag);
        QTemporaryDir dir;
        // The track sits in a disc folder, so there are three sources in turn: its tag,
        // CD1/cover.jpg and the album's folder.jpg. The blue folder.jpg is the good one that
        // should be reached.
        const QString path = soundFile(dir, QStringLiteral("album/CD1/01.mp3"));
        QVERIFY(write(dir.filePath(QStringLiteral("album/folder.jpg")), picture(Qt::blue)));
        const QByteArray good = picture(Qt::red, "JPG", {600, 600});
        QByteArray bad;
        if (kind == u"truncated")
            bad = good.left(good.size() / 3);
        else if (kind == u"garbage") {
            bad = QByteArray(8192, '\0');
            // The fixed seed gives the same garbage at each run; 2048 values of 4 bytes fill the
            // 8192.
            QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(bad.data()), 2048);
        } else if (kind == u"huge png")
            bad = hugePng();
        else if (kind == u"webp bomb")
            bad = webpBomb();
        else if (kind == u"large png")
            bad = picture(Qt::red, "PNG", {4097, 4096});
        else if (kind == u"50 MB")
            bad = good + QByteArray(50 * 1024 * 1024, '\x55');
        if (kind == u"huge frame") {
            // This replaces the whole track, since the broken tag has to stand before the audio;
            // TagLib would not write such a frame itself.
            QVERIFY(write(path, hugeFrameTag(read(testData("one_second.mp3")))));
        } else if (inTag) {
            QVERIFY(tagWithPicture(path, bad));
        } else {
            QVERIFY(write(dir.filePath(QStringLiteral("album/CD1/cover.jpg")), bad));
        }

        // The window's thread ticks every 5 ms while the cover is looked for.
        Covers covers(dir.filePath(QStringLiteral("cache")));
        Track track;
        track.key = path;
        track.span.path = path;
        QElapsedTimer gap;
        // Each tick restarts the clock and keeps the longest gap, so work that blocks this thread
        // shows as one long gap between ticks.
        qint64 longest = 0;
        QTimer tick;
        tick.setInterval(5);
        QObject::connect(&tick, &QTimer::timeout, &tick,
                         [&] { longest = qMax(longest, gap.restart()); });
        // The peak resident size starts again from here.
        QVERIFY(write(QStringLiteral("/proc/self/clear_refs"), "5"));
        const qint64 before = procKb("VmRSS:");
        // The clock has to start before the timer, because restart() on a clock that was never
        // started is undefined.
        gap.start();
        tick.start();
        // The spy must be connected before the first ask, so that the signal cannot be missed.
        QSignalSpy ready(&covers, &Covers::coverReady);
        // The first ask has no answer yet and starts the search. The wait below runs the event
        // loop, which delivers both the signal and the ticks.
        QVERIFY(!covers.cover(track, 256));
        QVERIFY(ready.wait(10000));
        tick.stop();
        const qint64 grown = procKb("VmHWM:") - before;
        const std::optional<QImage> shown = covers.cover(track, 256);
        QVERIFY(shown && !shown->isNull());
        // A truncated JPEG still shows its first rows: a picture, not a fault.
        if (kind != u"truncated")
            QVERIFY(near(middleColour(*shown), Qt::blue));
        QVERIFY2(longest < 50, qPrintable(QString::number(longest)));
        // TagLib holds the tag whole while it reads it (the 50 MB one too);
        // its picture is not copied; a decode holds at most 64 MB.
        const qint64 tagKb = fileSize(path) / 1024;
        // The allowance grows with the file: for the 50 MB picture it is about 50 MB for the tag
        // plus 64 MB for a decode, which leaves little room for a second copy of the picture
        // beside a full decode.
        QVERIFY2(grown < tagKb + 64 * 1024, qPrintable(QString::number(grown)));
    }

    // Each format's header gives its size without a decoder; a header cut
    // short, or a format not taken, gives none.
    void picturesHeadersAreRead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSize>("size");
        for (const char* format : {"JPG", "PNG", "WEBP", "GIF", "BMP"}) {
            // Qt writes no GIF: its logical screen descriptor by hand.
            const QByteArray bytes = qstrcmp(format, "GIF") == 0
                                         ? QByteArray("GIF89a\x25\0\x15\0\xf0\0\0", 13)
                                         : picture(Qt::red, format, {37, 21});
            // Qt is asked for "jpg", but the header reader names the format "jpeg"; the other
            // names differ only in case.
            QByteArray name = QByteArray(format).toLower();
            if (name == "jpg")
                name = "jpeg";
            QTest::newRow(format) << bytes << name << QSize(37, 21);
            // Each cut falls before the size is complete: 40 bytes of a JPEG end before its frame
            // header, and 9 bytes of a GIF end halfway through the height. For PNG, WebP and BMP,
            // 9 bytes do not reach the size at all.
            QTest::newRow(QByteArray(format + QByteArray(" cut short")).constData())
                << bytes.left(name == "jpeg" ? 40 : 9) << QByteArray() << QSize();
        }
        // Quality 100 makes Qt write WebP without loss, which stores its size in a different chunk
        // from the lossy row above. The lambda is called on the spot to give the row its bytes.
        QTest::newRow("lossless WebP") << [] {
            QImage image(300, 200, QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "WEBP", 100);
            return bytes;
        }() << QByteArray("webp") << QSize(300, 200);
        // The reader reports the size as claimed, however large; refusing it is left to the
        // decoder, as decodeCover(hugePng()) shows below.
        QTest::newRow("PNG of 100,000 x 100,000")
            << hugePng() << QByteArray("png") << QSize(100000, 100000);
        // The size is that of the canvas in the header, 16383 + 1, not the 40 by 30 of the picture
        // inside.
        QTest::newRow("WebP bomb") << webpBomb() << QByteArray("webp") << QSize(16384, 16384);
        QTest::newRow("TIFF") << picture(Qt::red, "TIFF") << QByteArray() << QSize();
        QTest::newRow("nothing") << QByteArray() << QByteArray() << QSize();
    }
    void picturesHeadersAreRead()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, format);
        QFETCH(QSize, size);
        const std::optional<PictureHeader> header = readPictureHeader(bytes);
        // No header is compared as an empty format and an invalid size, which is what the refused
        // rows expect.
        QCOMPARE(header ? header->format : QByteArray(), format);
        QCOMPARE(header ? header->size : QSize(), size);
    }

    // The picture at any size decodes from the header's size first; a
    // JPEG is scaled as it decodes.
    void aLargeCoverDecodesSmall()
    {
        const QByteArray large = picture(QColor(10, 120, 200), "JPG", {3000, 3000});
        QElapsedTimer timer;
        timer.start();
        const QImage small = decodeCover(large, 300);
        QCOMPARE(small.size(), QSize(300, 300));
        QVERIFY(near(middleColour(small), QColor(10, 120, 200)));
        // A picture smaller than the side keeps its size, here 20 by 10.
        QCOMPARE(decodeCover(picture(Qt::red, "PNG", {20, 10}), 300).size(), QSize(20, 10));
        // The largest a PNG may be decodes still.
        QCOMPARE(decodeCover(picture(Qt::red, "PNG", {4096, 4096}), 300).size(), QSize(300, 300));
        QString why;
        QVERIFY(decodeCover(hugePng(), 300, &why).isNull());
        QVERIFY(!why.isEmpty());
        const QImage blurred = blurredCover(decodeCover(large, 96));
        QCOMPARE(blurred.size(), QSize(48, 48));
    }

    // The service: asked, found on its thread, then at hand; the playing
    // track's picture copied for media controls under its bytes' hash, one
    // file for an album; a changed cover.jpg shows at the next ask after a
    // refresh, the old one until then.
    void theServiceAnswersAndKeepsACopy()
    {
        QTemporaryDir dir;
        const QString one = soundFile(dir, QStringLiteral("album/01.mp3"));
        const QString two = soundFile(dir, QStringLiteral("album/02.mp3"));
        const QString cover = dir.filePath(QStringLiteral("album/cover.jpg"));
        const QByteArray red = picture(Qt::red);
        QVERIFY(write(cover, red));
        const QString cache = dir.filePath(QStringLiteral("cache"));
        Covers covers(cache);
        // Both spies are in place before the first ask, so that the counts below include every
        // signal.
        QSignalSpy ready(&covers, &Covers::coverReady);
        QSignalSpy files(&covers, &Covers::coverFileReady);
        Track first;
        first.key = one;
        first.span.path = one;
        Track second = first;
        second.key = two;
        second.span.path = two;
        // An empty optional means "not known yet", here for the image and for the copied file
        // alike.
        QVERIFY(!covers.cover(first, 32));
        QVERIFY(!covers.coverFile(one));
        covers.refresh(first);
        covers.refresh(second);
        QVERIFY(covers.waitIdle(10000));
        QVERIFY(ready.count() >= 1);
        // Each refreshed track gets its own signal, although both end up with the same file.
        QCOMPARE(files.count(), 2);
        const std::optional<QImage> shown = covers.cover(first, 32);
        QVERIFY(shown && near(middleColour(*shown), Qt::red));
        // 40 by 30 fitted into 32 gives 32 by 24.
        QCOMPARE(shown->size(), QSize(32, 24));
        const QString copy = covers.coverFile(one).value();
        QCOMPARE(covers.coverFile(two).value(), copy);
        QCOMPARE(QFileInfo(copy).path(), cache);
        // The name is the hash of the original bytes, so equal pictures share one copy and a
        // changed picture gets a new path. The copy is the original byte for byte, not a scaled
        // version.
        QCOMPARE(QFileInfo(copy).completeBaseName(), CoverDiskCache::hashOf(red));
        QCOMPARE(QFileInfo(copy).suffix(), QStringLiteral("jpg"));
        QCOMPARE(read(copy), red);

        // Changed while the track plays: the old one is answered until the
        // next track's refresh has looked again.
        const QByteArray green = picture(Qt::green);
        QVERIFY(write(cover, green));
        QVERIFY(near(middleColour(covers.cover(first, 32).value()), Qt::red));
        covers.refresh(first);
        QVERIFY(covers.waitIdle(10000));
        // The refresh saw the change and dropped the red picture, so this ask is again unanswered
        // and starts the search that finds the green one.
        QVERIFY(!covers.cover(first, 32));
        QVERIFY(covers.waitIdle(10000));
        QVERIFY(near(middleColour(covers.cover(first, 32).value()), Qt::green));
        QCOMPARE(read(covers.coverFile(one).value()), green);

        // A track with nothing: a null image and an empty copy, told at once next time.
        QTemporaryDir bare;
        // A separate folder, so that no picture from the album above can be found for this track.
        const QString lone = soundFile(bare, QStringLiteral("01.mp3"));
        Track none;
        none.key = lone;
        none.span.path = lone;
        covers.refresh(none);
        QVERIFY(!covers.cover(none, 32));
        QVERIFY(covers.waitIdle(10000));
        // The optional now holds a value, a null image: known to have no cover, as opposed to not
        // looked for yet.
        QVERIFY(covers.cover(none, 32).value().isNull());
        QCOMPARE(covers.coverFile(lone).value(), QString());
    }

    // Scaled covers come back from the disk: a new run decodes nothing again.
    void scaledCoversAreKeptOnDisk()
    {
        QTemporaryDir dir;
        const QString path = soundFile(dir, QStringLiteral("album/01.mp3"));
        const QByteArray bytes = picture(Qt::red, "PNG", {400, 400});
        QVERIFY(write(dir.filePath(QStringLiteral("album/cover.png")), bytes));
        const QString cache = dir.filePath(QStringLiteral("cache"));
        {
            CoverLookup lookup{CoverDiskCache(cache)};
            QVERIFY(!lookup.find(askFor(path, 100)).image.isNull());
        }
        // A scaled cover is kept as cache/side/hash.jpg, with the hash of the original bytes; it
        // is a JPEG even though the source is a PNG.
        const QString kept = cache + QStringLiteral("/100/") + CoverDiskCache::hashOf(bytes) +
                             QStringLiteral(".jpg");
        QVERIFY(QFile::exists(kept));
        // The kept file is swapped for a blue one. If the new lookup answers blue it read the
        // disk; red would mean it had decoded cover.png again.
        QImage marked(100, 100, QImage::Format_RGB32);
        marked.fill(Qt::blue);
        QVERIFY(marked.save(kept, "JPG"));
        CoverLookup again{CoverDiskCache(cache)};
        QVERIFY(near(middleColour(again.find(askFor(path, 100)).image), Qt::blue));
    }
};

// The guiless main makes a QCoreApplication, which gives the timers and signal spies an event loop
// without a display. The .moc include has to follow because the Q_OBJECT class is declared in this
// source file.
QTEST_GUILESS_MAIN(TestCovers)
#include "tst_covers.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// The first cover of a track, from its start to the lyrics panel showing it
// (target 100 ms), for a 3,000 x 3,000 JPEG beside the track and one in its
// tag, nothing kept on disk before: ten albums each, each its own picture.
// Then the library's album rows scrolled over 5,000 albums (a library of
// 50,000 tracks), each with its own cover: the resident memory it costs,
// against the memory cache's bound.
#include "BenchTools.h"
#include "covers/Covers.h"
#include "playback/NullAudioOutput.h"
#include "window/LyricsPanel.h"
#include "window/MainWindow.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <taglib/attachedpictureframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <cstdio>

#include <malloc.h>

namespace
{
// A photograph's worth of detail (noise, a few MB as JPEG) with a square of
// the album's own colour in the middle, where the panel's picture is read.
QByteArray photo(QColor colour, int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    QRandomGenerator random(quint32(colour.rgb()));
    for (int y = 0; y < side; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < side; ++x)
            line[x] = random.generate() | 0xff000000;
    }
    QPainter(&image).fillRect(side / 4, side / 4, side / 2, side / 2, colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    return bytes;
}

bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool near(QColor a, QColor b)
{
    return qAbs(a.red() - b.red()) < 24 && qAbs(a.green() - b.green()) < 24 &&
           qAbs(a.blue() - b.blue()) < 24;
}

// Milliseconds from each album's start to its cover in the panel.
std::vector<double> firstCovers(bool inTag)
{
    QTemporaryDir dir;
    Platform platform;
    platform.makeAudioOutput = [] { return std::make_unique<NullAudioOutput>(); };
    platform.settingsFolder = dir.filePath(QStringLiteral("settings"));
    MainWindow window(platform);
    window.show();
    window.lyricsPanelAction->setChecked(true);
    window.toggleLyricsPanel();
    LyricsPanel* panel = window.lyricsPanel();
    std::vector<double> times;
    for (int album = 0; album < 10; ++album) {
        const QColor colour = QColor::fromHsv(album * 36, 200, 220);
        const QString folder = dir.filePath(QStringLiteral("album %1").arg(album));
        QDir().mkpath(folder);
        const QString track = folder + QStringLiteral("/01 Track.mp3");
        QFile::copy(QStringLiteral(ORVEL_TEST_DATA "/cbr.mp3"), track);
        QFile::setPermissions(track, QFile::ReadOwner | QFile::WriteOwner);
        const QByteArray picture = photo(colour, 3000);
        if (inTag) {
            TagLib::MPEG::File file(QFile::encodeName(track).constData());
            auto* frame = new TagLib::ID3v2::AttachedPictureFrame;
            frame->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
            frame->setPicture(TagLib::ByteVector(picture.constData(), uint(picture.size())));
            file.ID3v2Tag(true)->addFrame(frame);
            file.save();
        } else {
            write(folder + QStringLiteral("/cover.jpg"), picture);
        }
        window.scanFolder(folder);
        QElapsedTimer clock;
        clock.start();
        window.play();
        bool shown = false;
        while (!shown && clock.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            shown = near(panel->grab().toImage().pixelColor(panel->coverRect().center()), colour);
        }
        times.push_back(shown ? double(clock.nsecsElapsed()) / 1e6 : 5000);
        window.stop();
    }
    return times;
}

// The album rows' covers, each its own, all asked for as a scroll over the
// rows would: what stays resident once they are in memory.
struct Rows {
    double residentMb;
    double heldMb;
    double msPerAlbum;
};
Rows albumRows()
{
    constexpr int kAlbums = 5000;
    QTemporaryDir dir;
    Covers covers(dir.filePath(QStringLiteral("cache")));
    std::vector<Track> tracks;
    for (int album = 0; album < kAlbums; ++album) {
        const QString folder = dir.filePath(QStringLiteral("music/%1").arg(album));
        QDir().mkpath(folder);
        Track track;
        track.key = folder + QStringLiteral("/01.mp3");
        track.span.path = track.key;
        track.tagPicture = TagPicture::None;
        QFile::link(QStringLiteral(ORVEL_TEST_DATA "/cbr.mp3"), track.key);
        // One colour each: quick to make, decoded as any JPEG is.
        QImage picture(600, 600, QImage::Format_RGB32);
        picture.fill(QColor(album & 0xff, (album >> 8) & 0xff, 128));
        picture.save(folder + QStringLiteral("/cover.jpg"), "JPG", 90);
        tracks.push_back(track);
    }
    // What making the pictures left free is given back first, so that it is
    // not taken for the covers' room.
    malloc_trim(0);
    const qint64 before = residentKb();
    QElapsedTimer clock;
    clock.start();
    // A screen of rows at a time, each scrolled past once it is read.
    for (size_t first = 0; first < tracks.size(); first += 20) {
        for (size_t row = first; row < qMin(tracks.size(), first + 20); ++row)
            covers.cover(tracks[row], 40);
        covers.waitIdle(60000);
    }
    const double perAlbum = double(clock.nsecsElapsed()) / 1e6 / kAlbums;
    malloc_trim(0);
    return {double(residentKb() - before) / 1024, double(covers.heldKb()) / 1024, perAlbum};
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::vector<double> beside = firstCovers(false);
    const std::vector<double> inTag = firstCovers(true);
    std::printf("First cover of a track in the lyrics panel, from its start, a 3,000 x 3,000 JPEG "
                "read for the first time: beside the track median %.1f ms, slowest %.1f ms of 10; "
                "in its tag median %.1f ms, slowest %.1f ms (target < 100 ms, ratio %.2f)\n",
                median(beside), *std::max_element(beside.begin(), beside.end()), median(inTag),
                *std::max_element(inTag.begin(), inTag.end()),
                qMax(*std::max_element(beside.begin(), beside.end()),
                     *std::max_element(inTag.begin(), inTag.end())) /
                    100);
    const Rows rows = albumRows();
    std::printf("5,000 album rows' covers (600 x 600, each its own) read, decoded and scaled: "
                "%.2f ms an album; the memory cache holds %.1f MB of them (its bound %d MB), "
                "resident memory %+.1f MB\n",
                rows.msPerAlbum, rows.heldMb, Covers::kMemoryKb / 1024, rows.residentMb);
    return 0;
}

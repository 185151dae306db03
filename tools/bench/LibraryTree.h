// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The benches' library: a tree of tiny real files with tags (2,500 albums
// of 20 tracks; MP3, FLAC and Opus; one album in twenty with Chinese and
// Japanese names; one in twelve a FLAC image with a cue sheet; 20,000
// lyrics files), made once in ORVEL_BENCH_LIBRARY (else the system's
// temporary folder) and kept.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTextStream>

#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <cstdio>

// Builds a music tree that depends only on the album count, and counts its tracks. makeLibraryTree
// walks the album numbers and works out names, formats, cue sheets and lyrics from them by
// arithmetic, copying small sample files and handing each separate track to tagBenchTrack. A
// marker file in the root, named after the album count, tells a later run that the tree is there,
// and the same walk then only counts.
constexpr int kTracksAnAlbum = 20;
constexpr int kCueEvery = 12; // 2,500 / 12: about 200 images

// The tree's music folder.
inline QString benchLibraryFolder()
{
    return (qEnvironmentVariableIsSet("ORVEL_BENCH_LIBRARY")
                ? qEnvironmentVariable("ORVEL_BENCH_LIBRARY")
                : QDir::tempPath() + QStringLiteral("/orvel-bench-library")) +
           QStringLiteral("/Music");
}

// The text is passed as UTF-8 and declared so, because TagLib takes plain bytes as Latin-1 and
// would garble the Han names. A file it cannot open is left untagged and the run goes on. The year
// follows the track number: track 1 gets 1981, track 20 gets 2000.
inline void tagBenchTrack(const QString& path, const QString& title, const QString& artist,
                          const QString& album, int number)
{
    TagLib::FileRef file(QFile::encodeName(path).constData());
    if (file.isNull())
        return;
    file.tag()->setTitle(TagLib::String(title.toUtf8().constData(), TagLib::String::UTF8));
    file.tag()->setArtist(TagLib::String(artist.toUtf8().constData(), TagLib::String::UTF8));
    file.tag()->setAlbum(TagLib::String(album.toUtf8().constData(), TagLib::String::UTF8));
    file.tag()->setTrack(unsigned(number));
    file.tag()->setYear(unsigned(1980 + number));
    file.save();
}

// Makes the tree; returns the number of tracks in it.
inline int makeLibraryTree(const QString& root, int albums)
{
    const QString done = root + QStringLiteral("/.made-%1").arg(albums);
    int tracks = 0;
    const bool made = QFileInfo::exists(done);
    if (!made)
        std::printf("making a tree of %d albums in %s (once)...\n", albums, qPrintable(root));
    int lyrics = 0;
    const char* const formats[] = {"mp3", "flac", "opus"};
    for (int album = 0; album < albums; ++album) {
        // Albums 0, 20, 40 and so on. These are multiples of 4, while image albums (5, 17, 29...)
        // leave 1 when divided by 4, so an image album never gets Han names.
        const bool han = album % 20 == 0;
        // Eight albums in a row share an artist number, but a Han album has its own artist name:
        // album 40 is by "周杰倫 5", albums 41 to 47 by "Artist 5".
        const QString artist = han ? QStringLiteral("周杰倫 %1").arg(album / 8)
                                   : QStringLiteral("Artist %1").arg(album / 8);
        const QString name = han ? QStringLiteral("夜空ノムコウ %1").arg(album)
                                 : QStringLiteral("Album %1").arg(album);
        const QString folder = root + u'/' + artist + u'/' + name;
        if (album % kCueEvery == 5) {
            // An image and its sheet: one file, twenty tracks.
            tracks += kTracksAnAlbum;
            // The tracks are counted before this check, so a run that finds the tree made returns
            // the same number as the run that made it.
            if (made)
                continue;
            QDir().mkpath(folder);
            QFile::copy(QStringLiteral(ORVEL_TEST_DATA) + QStringLiteral("/one_second.flac"),
                        folder + QStringLiteral("/image.flac"));
            QFile sheet(folder + QStringLiteral("/image.cue"));
            if (!sheet.open(QIODevice::WriteOnly))
                continue;
            QTextStream out(&sheet);
            out << "PERFORMER \"" << artist << "\"\nTITLE \"" << name
                << "\"\nFILE \"image.flac\" WAVE\n";
            // The last field of an INDEX is in frames of 1/75 second. Tracks start 3 frames apart,
            // so track 20 starts at frame 57, and all twenty starts stay within the first second.
            for (int track = 1; track <= kTracksAnAlbum; ++track)
                out << QStringLiteral("  TRACK %1 AUDIO\n    TITLE \"Part %1\"\n    INDEX 01 "
                                      "00:00:%2\n")
                           .arg(track, 2, 10, QLatin1Char('0'))
                           .arg((track - 1) * 3, 2, 10, QLatin1Char('0'));
            continue;
        }
        for (int track = 1; track <= kTracksAnAlbum; ++track) {
            ++tracks;
            if (made)
                continue;
            // Neighbouring tracks differ in format, so each album mixes all three: in album 0,
            // track 1 is FLAC, track 2 Opus and track 3 MP3.
            const char* format = formats[(album + track) % 3];
            const QString title = han ? QStringLiteral("晴天 %1").arg(track)
                                      : QStringLiteral("Song %1 of %2").arg(track).arg(album);
            const QString base =
                folder + QStringLiteral("/%1 %2").arg(track, 2, 10, QLatin1Char('0')).arg(title);
            const QString path = base + u'.' + QLatin1String(format);
            QDir().mkpath(folder);
            QFile::copy(QStringLiteral(ORVEL_TEST_DATA) + QStringLiteral("/one_second.") +
                            QLatin1String(format),
                        path);
            // QFile::copy carries the source's permissions over, so a copy of a read-only sample
            // could not be tagged without this.
            QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                       QFile::ReadOther);
            tagBenchTrack(path, title, artist, name, track);
            // album * 20 is a multiple of 5, so only the track number decides: tracks 1, 5, 6, 10,
            // 11, 15, 16 and 20, eight an album.
            if (lyrics < 20000 && (album * kTracksAnAlbum + track) % 5 < 2) {
                ++lyrics;
                QFile lrc(base + QStringLiteral(".lrc"));
                if (lrc.open(QIODevice::WriteOnly))
                    lrc.write(QStringLiteral("[00:00.10]%1 love in the summer rain\n[00:00.50]"
                                             "故事的小黃花 %2\n")
                                  .arg(title)
                                  .arg(album)
                                  .toUtf8());
            }
        }
    }
    // Written last, so that a run cut short leaves no marker and the next one goes through the
    // tree again. QFile::copy does not overwrite, so audio files already there are kept and just
    // tagged anew.
    if (!made)
        QFile(done).open(QIODevice::WriteOnly);
    return tracks;
}

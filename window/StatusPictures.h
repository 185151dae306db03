// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The status pictures of statusPictures, by index.
enum StatusPicture {
    kPicturePlay,
    kPictureStop,
    kPicturePause,
    kPictureRepeat,
    kPictureMuted,
    kPictureSoundOn,
    kPictureRepeatOne,
    kPictureShuffleTracks,
    kPictureShuffleAlbums,
    kStatusPictureCount
};

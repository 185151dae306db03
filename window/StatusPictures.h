#pragma once

// The six status pictures of statusPictures, by index.
enum StatusPicture {
    kPicturePlay,
    kPictureStop,
    kPicturePause,
    kPictureRepeat,
    kPictureMuted,
    kPictureSoundOn
};

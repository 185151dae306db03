#pragma once

// The six status pictures of ImageList3, by index.
enum StatusPicture {
    kPicturePlay,
    kPictureStop,
    kPicturePause,
    kPictureRepeat,
    kPictureMuted,
    kPictureSoundOn
};

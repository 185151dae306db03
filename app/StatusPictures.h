#pragma once

#include <QPixmap>

#include <array>

// The six 16 x 16 status pictures: 0 play, 1 stop, 2 pause, 3 repeat,
// 4 muted, 5 sound on. Everything outside the symbol is transparent.
enum StatusPicture { kPicturePlay, kPictureStop, kPicturePause, kPictureRepeat, kPictureMuted, kPictureSoundOn };

std::array<QPixmap, 6> DrawStatusPictures();

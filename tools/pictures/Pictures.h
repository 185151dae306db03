// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

#include <map>

// Every picture of the window, drawn from scratch: file name -> image.
// The same Qt version draws the same pixels every time.
std::map<QString, QImage> drawAllPictures();

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "window/Platform.h"

// The real sound server's output and mixer, and the modal error box.
Platform systemPlatform();

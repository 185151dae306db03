#pragma once

#include "window/Platform.h"

// The real sound server's output and mixer, and the modal error box.
Platform systemPlatform();

// SPDX-License-Identifier: GPL-3.0-or-later
#include "SocketHttpGet.h"

// What the program looks up when it loads the module.
extern "C" Q_DECL_EXPORT HttpGet* orvelNewHttpGet()
{
    return new SocketHttpGet;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "FfmpegDecoder.h"
#include "decoders/FfmpegLoader.h"

extern "C" {
#include <libavutil/log.h>
}

// What the program looks up when it loads the module.
extern "C" Q_DECL_EXPORT AudioDecoder* orvelNewDecoder(int container, const Mp4Trim* trim,
                                                       PathBytes pathBytes)
{
    // Files users have make FFmpeg talk ("Estimating duration from
    // bitrate"); the program says what matters in its own words.
    av_log_set_level(AV_LOG_QUIET);
    return new FfmpegDecoder(AudioContainer(container), trim ? *trim : Mp4Trim{}, pathBytes);
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Opening and playing any bytes with the media player (the content chooses
// the decoder: MP3, FLAC, Ogg, WAV, WavPack, M4A, AAC, Monkey's Audio), and
// as an MP3 track that follows itself without a gap (its last frames read ahead).
#include "InputFile.h"
#include "decoders/FfmpegLoader.h"
#include "decoders/Mp3Decoder.h"
#include "playback/MediaPlayer.h"
#include "playback/NullAudioOutput.h"

#include <cstdint>
#include <vector>

namespace
{
const bool kModuleFolderGiven = [] {
    setDecoderModuleFolders({QStringLiteral(ORVEL_DECODER_MODULE_DIR)});
    return true;
}();
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = writeInputFile(data, size, QStringLiteral("track.mp3"));
    if (path.isEmpty())
        return 0;
    auto output = std::make_unique<NullAudioOutput>();
    NullAudioOutput* clock = output.get();
    MediaPlayer player(std::move(output));
    player.setFileName(path);
    try {
        player.open();
        const qint64 length = player.length();
        player.play();
        clock->advance(200);
        player.seek(length / 2);
        clock->advance(qMin<qint64>(length, 5000));
        player.pause();
        player.seek(length);
        player.pause();
        clock->advance(500);
        if (player.position() < 0 || player.position() > length)
            __builtin_trap();
    } catch (const MediaDeviceError&) {
    }

    // Either way the decoder gives no more than the length it states.
    const auto decodesWithinLength = [](Mp3Decoder& decoder) {
        std::vector<char> chunk(size_t(4096 * decoder.format().bytesPerFrame()));
        qint64 read = 0;
        for (qint64 frames = 1; frames > 0 && read <= decoder.lengthFrames(); read += frames)
            frames = decoder.readFrames(chunk.data(), 4096);
        return read <= decoder.lengthFrames();
    };
    Mp3Decoder before;
    Mp3Decoder after;
    QString error;
    if (before.open(path, &error)) {
        if (!decodesWithinLength(before))
            __builtin_trap();
        if (after.openAfter(path, before, &error)) {
            if (!decodesWithinLength(after))
                __builtin_trap();
            after.seekFrame(after.lengthFrames() / 2);
            if (!decodesWithinLength(after))
                __builtin_trap();
        }
    }
    return 0;
}

// Opening and playing any bytes as an MP3 with the media player.
#include "InputFile.h"
#include "playback/MediaPlayer.h"
#include "playback/NullAudioOutput.h"

#include <cstdint>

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
    return 0;
}

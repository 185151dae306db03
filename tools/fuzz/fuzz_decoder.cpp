// Opening and playing any bytes as an MP3 with the media player.
#include "playback/MediaPlayer.h"
#include "playback/NullAudioOutput.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("track.mp3"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    auto output = std::make_unique<NullAudioOutput>();
    NullAudioOutput* clock = output.get();
    MediaPlayer player(std::move(output));
    player.SetFileName(path);
    try {
        player.Open();
        const qint64 length = player.Length();
        player.Play();
        clock->Advance(200);
        player.Seek(length / 2);
        clock->Advance(qMin<qint64>(length, 5000));
        player.Pause();
        player.Seek(length);
        player.Pause();
        clock->Advance(500);
        if (player.Position() < 0 || player.Position() > length)
            __builtin_trap();
    } catch (const EMCIDeviceError&) {
    }
    return 0;
}

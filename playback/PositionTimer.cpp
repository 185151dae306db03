// The 90 ms position timer and the seek bar's mouse handlers.
#include "app/Form1.h"

void TForm1::Timer1Timer()
{
    if (!IsPlaying)
        return;
    const qint64 position = MediaPlayer->Position();
    const qint64 length = MediaPlayer->Length();
    // A position past the length sets 0: with length 1000, 1200 gives 0 but 1000 stays 1000.
    zelTrackBar1->setValue(position > length ? 0 : int(position));
}

void TForm1::zelTrackBar1MouseDown()
{
    // A tick during the drag would overwrite the value that zelTrackBar1MouseUp seeks to.
    Timer1.stop();
}

void TForm1::zelTrackBar1MouseUp()
{
    if (!IsPlaying)
        return;
    MediaPlayer->Pause();
    MediaPlayer->SetFrom(zelTrackBar1->value());
    MediaPlayer->Play();
    Timer1.start();
}

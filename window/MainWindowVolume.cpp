// Volume up and down, mute, and the number that shows the level. What the
// window shows follows the system's volume and mute, also when another
// program changes them.
#include "window/MainWindow.h"
#include "window/StatusPictures.h"
#include "base/TimeText.h"

void TForm1::TrackBar1Change()
{
    ssVolumeController1->SetVolume(TrackBar1->value());
    lblVolumn->setText(PadLeftZeros(QString::number(TrackBar1->value()), 2));
    lblVolumn->adjustSize();
}

void TForm1::ToolButton5Click()
{
    ShowSystemVolume(); // step from the level the system has now
    if (ssVolumeController1->Mute()) {
        actMuteExecute(); // the first press only unmutes
        return;
    }
    TrackBar1->setValue(TrackBar1->value() + 1);
}

void TForm1::ToolButton9Click()
{
    ShowSystemVolume();
    if (ssVolumeController1->Mute()) {
        actMuteExecute();
        return;
    }
    TrackBar1->setValue(TrackBar1->value() - 1);
}

void TForm1::actMuteExecute()
{
    ssVolumeController1->SetMute(!ssVolumeController1->Mute());
    ShowMute(ssVolumeController1->Mute());
}

void TForm1::ShowMute(bool muted)
{
    ClearStatus(Image3);
    DrawStatus(Image3, muted ? kPictureMuted : kPictureSoundOn);
    lblVolumn->setText(muted ? QStringLiteral("00")
                             : PadLeftZeros(QString::number(TrackBar1->value()), 2));
    lblVolumn->adjustSize();
}

void TForm1::ShowSystemVolume()
{
    const int volume = ssVolumeController1->Volume();
    const bool muted = ssVolumeController1->ReadMute();
    {
        // Showing the system's level is no command to set it.
        const QSignalBlocker quiet(TrackBar1);
        TrackBar1->setValue(volume);
    }
    ShowMute(muted);
}

// Volume up and down, mute, and the number that shows the level.
#include "Form1.h"
#include "StatusPictures.h"
#include "base/TimeText.h"

void TForm1::TrackBar1Change()
{
    ssVolumeController1->SetVolume(TrackBar1->value());
    lblVolumn->setText(PadLeftZeros(QString::number(TrackBar1->value()), 2));
    lblVolumn->adjustSize();
}

void TForm1::ToolButton5Click()
{
    if (ssVolumeController1->Mute()) {
        actMuteExecute(); // the first press only unmutes
        return;
    }
    // QSlider clamps to its range of 0 to 99: at 99 the new value 100 becomes 99 again and no
    // valueChanged is sent.
    TrackBar1->setValue(TrackBar1->value() + 1);
}

void TForm1::ToolButton9Click()
{
    if (ssVolumeController1->Mute()) {
        actMuteExecute();
        return;
    }
    // At 0 the value -1 is clamped back to 0 in the same way.
    TrackBar1->setValue(TrackBar1->value() - 1);
}

// Muting leaves TrackBar1 alone, so its value still holds the level, and unmuting reads the number
// to show from there.
void TForm1::actMuteExecute()
{
    ClearStatus(Image3);
    if (ssVolumeController1->Mute()) {
        ssVolumeController1->SetMute(false);
        DrawStatus(Image3, kPictureSoundOn);
        lblVolumn->setText(PadLeftZeros(QString::number(TrackBar1->value()), 2));
    } else {
        ssVolumeController1->SetMute(true);
        DrawStatus(Image3, kPictureMuted);
        lblVolumn->setText(QStringLiteral("00"));
    }
    lblVolumn->adjustSize();
}

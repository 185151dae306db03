// The idle pass that moves on at the end of a track, and the repeat switch.
#include "app/Form1.h"
#include "app/StatusPictures.h"

void TForm1::ApplicationEvents1Idle()
{
    HasNext = FileCount > 0 && dxMemData.RecordCount() != dxMemData.RecNo();
    // While the folder waits to start again, the wait owns what comes next.
    if (!repeatWait_.isActive()) {
        if (IsPlaying && MediaPlayer->Mode() == MediaMode::Stopped && HasNext)
            actNextExecute();
        if (MediaPlayer->Mode() == MediaMode::Stopped) {
            if (IsRepeatOn) {
                // The folder starts again after a pause in which the window
                // keeps answering; any transport command cancels it.
                dxMemData.First();
                repeatWait_.start();
            } else {
                actStopExecute();
            }
        }
    }
    if (FileCount <= 0) {
        lblFileCount->setText(QStringLiteral("0/0"));
        lblLyrics->setText(QString());
    } else {
        lblFileCount->setText(QString::number(dxMemData.RecNo()) + QLatin1Char('/') +
                              QString::number(FileCount));
    }
    lblFileCount->adjustSize();
}

void TForm1::sbtnIsRepeatClick()
{
    ClearStatus(Image2);
    if (IsRepeatOn) {
        IsRepeatOn = false;
    } else {
        IsRepeatOn = true;
        DrawStatus(Image2, kPictureRepeat);
    }
}

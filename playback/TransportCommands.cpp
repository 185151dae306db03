// Play, stop, pause, next and previous.
#include "app/Form1.h"
#include "app/PathText.h"
#include "app/StatusPictures.h"
#include "app/TimeText.h"
#include "lyrics/LyricsFiles.h"

#include <QCoreApplication>

namespace
{
QString StateHint(const QString& state, const QString& title, qint64 length)
{
    return state + title + QStringLiteral("　( ") + FormatMinSec(length) + QStringLiteral(" )");
}
const QString kPlayingHint = QStringLiteral("正在播放：");
const QString kPausedHint = QStringLiteral("暫停：");
} // namespace

void TForm1::actPlayExecute()
{
    repeatWait_.stop();
    const QString file = MediaPlayer->FileName();
    if (!PathExists(file))
        return;
    LoadLyrics(LyricsFileFor(file));
    try {
        MediaPlayer->Open();
    } catch (const EMCIDeviceError&) {
        PlayOpenFailed(file);
        throw;
    }
    MediaPlayer->Play();
    IsPlaying = true;
    const qint64 length = MediaPlayer->Length();
    zelTrackBar1->setMaximum(int(length));
    Timer1.start();
    CurrentTitle = StripExtension(FileNamePart(file));
    CurrentFile = file;
    SetHint(StateHint(kPlayingHint, CurrentTitle, length));
    DrawStatus(Image1, kPicturePlay);
    lblLength->setText(QStringLiteral(" / ") + FormatMinSec(length));
    lblLength->adjustSize();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// A file that cannot be opened leaves the player as a stop of that file
// would, so that no tick or idle pass asks a device with nothing open, and
// next and previous move on from it.
void TForm1::PlayOpenFailed(const QString& file)
{
    CurrentTitle = StripExtension(FileNamePart(file));
    CurrentFile = file;
    IsPlaying = false;
    Timer1.stop();
    ShowStopped();
}

void TForm1::actStopExecute()
{
    repeatWait_.stop();
    if (FileCount <= 0)
        return;
    ShowStopped();
}

void TForm1::ShowStopped()
{
    SetHint(QString());
    lblTime->setText(QStringLiteral("00:00"));
    DrawStatus(Image1, kPictureStop);
    zelTrackBar1->setValue(0); // runs the lyric display while the lyrics are still loaded
    // A paused file stays open and paused; the next play closes it.
    if (IsPlaying) {
        MediaPlayer->Stop();
        MediaPlayer->Close();
        IsPlaying = false;
        Timer1.stop();
    }
    dxMemData2.Close();
    lblLyrics->setText(dxMemData.Value(QStringLiteral("FileName")));
}

void TForm1::actPauseExecute()
{
    if (zelTrackBar1->value() == 0)
        return;
    const bool wasPlaying = IsPlaying;
    DrawStatus(Image1, wasPlaying ? kPicturePause : kPicturePlay);
    MediaPlayer->Pause();
    IsPlaying = !wasPlaying;
    SetHint(
        StateHint(wasPlaying ? kPausedHint : kPlayingHint, CurrentTitle, MediaPlayer->Length()));
}

void TForm1::actNextExecute()
{
    StepAndPlay(&MemData::Next);
}

void TForm1::actPriorExecute()
{
    StepAndPlay(&MemData::Prior);
}

// Finds the row of the file play last opened, moves one row by step (staying
// at the ends) and plays what is selected then.
void TForm1::StepAndPlay(void (MemData::*step)())
{
    repeatWait_.stop();
    if (FileCount <= 0)
        return;
    dxMemData.Locate(QStringLiteral("FileName2"), CurrentFile);
    (dxMemData.*step)();
    actPlayExecute();
}

// Transport, seek bar, end of track, playlist and lyric line: the window's
// side of the player core. Handlers forward to the core; the Show* slots draw
// what the core reports.
#include "window/MainWindow.h"
#include "window/StatusPictures.h"
#include "base/TimeText.h"

#include <QCoreApplication>
#include <QFontMetrics>

#include <limits>

namespace
{
// The counter's place and letter sizes.
constexpr int kCounterX = 278;
constexpr int kCounterPixels = 13;
constexpr int kSmallestCounterPixels = 7;
// How long the last line of a song is taken to last, for its scroll.
constexpr qint64 kLastLineMs = 4000;
// How far Left and Right seek.
constexpr qint64 kKeySeekMs = 5000;
} // namespace

void TForm1::actPlayExecute()
{
    player_->Play();
    // Repaints and waiting input are handled before play returns.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TForm1::actStopExecute()
{
    player_->Stop();
}

void TForm1::actPauseExecute()
{
    if (zelTrackBar1->value() == 0)
        return;
    player_->Pause();
}

void TForm1::actPlayPauseExecute()
{
    if (player_->State() == PlayState::Stopped)
        actPlayExecute();
    else
        player_->Pause();
}

void TForm1::actSeekBackExecute()
{
    if (player_->State() != PlayState::Stopped)
        player_->SeekTo(qMax<qint64>(0, player_->Position() - kKeySeekMs));
}

void TForm1::actSeekForwardExecute()
{
    if (player_->State() != PlayState::Stopped)
        player_->SeekTo(player_->Position() + kKeySeekMs);
}

void TForm1::actNextExecute()
{
    player_->Next();
}

void TForm1::actPriorExecute()
{
    player_->Previous();
}

void TForm1::Timer1Timer()
{
    player_->Tick();
}

void TForm1::zelTrackBar1MouseDown()
{
    player_->HoldPosition();
}

void TForm1::zelTrackBar1MouseUp()
{
    if (player_->IsPlaying())
        player_->SeekTo(zelTrackBar1->value());
    else
        player_->ReleasePosition();
}

void TForm1::ApplicationEvents1Idle()
{
    player_->IdlePass();
}

void TForm1::sbtnIsRepeatClick()
{
    player_->SetRepeat(!player_->IsRepeatOn());
}

void TForm1::ScanFolder(const QString& folder)
{
    player_->ScanFolder(folder);
}

void TForm1::dxMemDataAfterScroll(const QString& title)
{
    if (!noticeTimer_.isActive())
        lblLyrics->setText(title);
}

void TForm1::zelTrackBar1Change()
{
    const int position = zelTrackBar1->value();
    lblTime->setText(FormatMinSec(position));
    lblTime->adjustSize();
    if (noticeTimer_.isActive())
        return; // the notice keeps the line for its few seconds
    if (const std::optional<QString> words = player_->LyricAt(position))
        lblLyrics->setText(*words);
    else if (player_->HasLyrics())
        lblLyrics->setText(player_->CurrentTitle()); // before the first line, as at play
    AnimateLyric();
}

void TForm1::ShowLyricLine()
{
    // A drag shows the thumb's line, a notice its reason.
    if (noticeTimer_.isActive() || player_->IsHeld())
        return;
    if (const std::optional<QString> words = player_->LyricAt(player_->Position()))
        lblLyrics->setText(*words);
    else if (player_->HasLyrics())
        lblLyrics->setText(player_->CurrentTitle());
    AnimateLyric();
}

void TForm1::AnimateLyric()
{
    const qint64 position = player_->Position();
    qint64 next = -1;
    const LyricRow* row = player_->IsPlaying() && !noticeTimer_.isActive() && !player_->IsHeld()
                              ? player_->LyricRowAt(position, &next)
                              : nullptr;
    if (!row || row->words() != lblLyrics->text()) {
        lblLyrics->SetProgress(-1, 0);
        lyricFrames_.stop();
        return;
    }
    const QString& words = row->words();
    const QFontMetricsF metrics(lblLyrics->font());
    const auto advance = [&](qsizetype at) { return metrics.horizontalAdvance(words.left(at)); };
    const qint64 into = position - row->time;
    // The line's time on screen; the last line is given a few seconds.
    const qint64 span = next > row->time ? next - row->time : kLastLineMs;

    qreal sung = -1;
    const std::vector<WordStart>& starts = row->line->starts;
    if (!starts.empty()) {
        // Word by word, and smoothly within the word being sung.
        sung = 0;
        for (size_t k = 0; k < starts.size() && into >= starts[k].after; ++k) {
            const qint64 end = k + 1 < starts.size() ? starts[k + 1].after : span;
            const qsizetype stop = k + 1 < starts.size() ? starts[k + 1].at : words.size();
            const qreal share =
                end > starts[k].after
                    ? qBound<qreal>(0, qreal(into - starts[k].after) / qreal(end - starts[k].after),
                                    1)
                    : 1;
            sung = advance(starts[k].at) + share * (advance(stop) - advance(starts[k].at));
        }
    }
    qreal scroll = 0;
    const qreal overflow = metrics.horizontalAdvance(words) - lblLyrics->contentsRect().width();
    if (overflow > 0) {
        if (sung >= 0) {
            // Keep the word being sung in sight.
            scroll = qBound<qreal>(0, sung - lblLyrics->width() * 0.6, overflow);
        } else {
            // Still for the first and last fifth of its time, moving between.
            const qreal share = (qreal(into) - 0.2 * span) / (0.6 * span);
            scroll = qBound<qreal>(0, share, 1) * overflow;
        }
    }
    lblLyrics->SetProgress(sung, scroll);
    if (sung >= 0 || overflow > 0) {
        if (!lyricFrames_.isActive())
            lyricFrames_.start();
    } else {
        lyricFrames_.stop();
    }
}

void TForm1::ShowState(PlayState state)
{
    // One arg call for both: a title may hold "%1" itself.
    const QString title = player_->CurrentTitle();
    const QString length = FormatMinSec(player_->Length());
    switch (state) {
    case PlayState::Playing:
        SetStateHint(tr("Playing: %1 (%2)").arg(title, length));
        DrawStatus(Image1, kPicturePlay);
        break;
    case PlayState::Paused:
        SetStateHint(tr("Paused: %1 (%2)").arg(title, length));
        DrawStatus(Image1, kPicturePause);
        break;
    case PlayState::Stopped:
        SetStateHint(QString());
        lblTime->setText(QStringLiteral("00:00"));
        DrawStatus(Image1, kPictureStop);
        zelTrackBar1->setValue(0);
        if (!noticeTimer_.isActive())
            lblLyrics->setText(player_->CursorTitle());
        break;
    }
    AnimateLyric();
}

void TForm1::ShowTrack(const QString&, qint64 length)
{
    if (length < 0) {
        lblLength->clear(); // what failed to open has no length to show
        return;
    }
    zelTrackBar1->setMaximum(int(qMin<qint64>(length, std::numeric_limits<int>::max())));
    lblLength->setText(QStringLiteral(" / ") + FormatMinSec(length));
    lblLength->adjustSize();
}

void TForm1::ShowRow(int row, int count)
{
    const QString text = QString::number(row) + QLatin1Char('/') + QString::number(count);
    lblFileCount->setText(text);
    // Long counts ("1000/1200") grow to the left, then get smaller, but never
    // run into the seek bar or the repeat picture.
    const int left = zelTrackBar1->geometry().right() + 2;
    const int right = Image2->x() - 2;
    QFont font = lblFileCount->font();
    font.setPixelSize(kCounterPixels);
    while (font.pixelSize() > kSmallestCounterPixels &&
           QFontMetrics(font).horizontalAdvance(text) > right - left)
        font.setPixelSize(font.pixelSize() - 1);
    lblFileCount->setFont(font);
    lblFileCount->adjustSize();
    lblFileCount->move(qMax(left, qMin(kCounterX, right - lblFileCount->width())),
                       lblFileCount->y());
    if (count == 0 && !noticeTimer_.isActive())
        lblLyrics->clear();
}

void TForm1::ShowRepeat(bool on)
{
    ClearStatus(Image2);
    if (on)
        DrawStatus(Image2, kPictureRepeat);
}

void TForm1::SetStateHint(const QString& text)
{
    stateHint_ = text;
    if (notice_.isEmpty() || stateHint_.isEmpty())
        setToolTip(stateHint_ + notice_);
    else
        setToolTip(stateHint_ + QLatin1Char('\n') + notice_);
}

void TForm1::ShowNotice(const QString& message)
{
    notice_ = message;
    lblLyrics->setText(message);
    SetStateHint(stateHint_);
    noticeTimer_.start();
    AnimateLyric();
}

void TForm1::EndNotice()
{
    noticeTimer_.stop();
    notice_.clear();
    SetStateHint(stateHint_);
    const std::optional<QString> words =
        player_->IsPlaying() ? player_->LyricAt(zelTrackBar1->value()) : std::nullopt;
    lblLyrics->setText(words.value_or(player_->CursorTitle()));
    AnimateLyric();
}

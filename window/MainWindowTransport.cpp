// SPDX-License-Identifier: GPL-3.0-or-later
// Transport, seek bar, end of track and playlist: the window's side of the
// player core. Handlers forward to the core; the show* slots draw what the
// core reports.
#include "base/AudioContainer.h"
#include "base/TimeText.h"
#include "playlist/FolderChooser.h"
#include "window/MainWindow.h"
#include "window/StatusPictures.h"

#include <QCoreApplication>
#include <QFontMetrics>

#include <limits>

namespace
{
// The counter's place and letter sizes.
constexpr int kCounterX = 278;
constexpr int kCounterPixels = 13;
constexpr int kSmallestCounterPixels = 7;
// How far Left and Right seek.
constexpr qint64 kKeySeekMs = 5000;
} // namespace
void MainWindow::play()
{
    player_->play();
    // Repaints and waiting input are handled before play returns.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void MainWindow::stop()
{
    player_->stop();
}

void MainWindow::togglePause()
{
    if (seekBar->value() == 0)
        return;
    player_->pause();
}

void MainWindow::playOrPause()
{
    if (player_->state() == PlayState::Stopped)
        play();
    else
        player_->pause();
}

void MainWindow::seekBack()
{
    if (player_->state() != PlayState::Stopped)
        player_->seekTo(qMax<qint64>(0, player_->position() - kKeySeekMs));
}

void MainWindow::seekForward()
{
    if (player_->state() != PlayState::Stopped)
        player_->seekTo(player_->position() + kKeySeekMs);
}

void MainWindow::next()
{
    player_->next();
}

void MainWindow::previous()
{
    player_->previous();
}

void MainWindow::tick()
{
    player_->tick();
}

void MainWindow::seekBarPressed()
{
    player_->holdPosition();
}

void MainWindow::seekBarReleased()
{
    if (player_->isPlaying())
        player_->seekTo(seekBar->value());
    else
        player_->releasePosition();
}

void MainWindow::toggleRepeat()
{
    // The switch: any repeat ends, and off turns the whole queue's on.
    player_->setRepeat(player_->repeatMode() == RepeatMode::Off);
}

void MainWindow::scanFolder(const QString& folder)
{
    player_->scanFolder(folder);
}

QString MainWindow::stateHintFor(PlayState state) const
{
    // One arg call for both: a title may hold "%1" itself.
    const QString title = player_->currentTitle();
    const QString length = formatMinSec(player_->length());
    switch (state) {
    case PlayState::Playing:
        return tr("Playing: %1 (%2)").arg(title, length);
    case PlayState::Paused:
        return tr("Paused: %1 (%2)").arg(title, length);
    case PlayState::Stopped:
        break;
    }
    return QString();
}

void MainWindow::showState(PlayState state)
{
    setStateHint(stateHintFor(state));
    switch (state) {
    case PlayState::Playing:
        drawStatus(playStateImage, kPicturePlay);
        break;
    case PlayState::Paused:
        drawStatus(playStateImage, kPicturePause);
        break;
    case PlayState::Stopped:
        timeLabel->setText(QStringLiteral("00:00"));
        drawStatus(playStateImage, kPictureStop);
        seekBar->setValue(0);
        // A tip was about the track that played; a notice stays its time.
        if (noticeTimer_.isActive() && notice_.isEmpty())
            noticeTimer_.stop();
        if (!noticeTimer_.isActive())
            lyricLabel->setText(player_->cursorTitle());
        break;
    }
    animateLyric();
}

void MainWindow::showTrack(const QString&, qint64 length)
{
    // A track that follows by itself changes no state: the tooltip is told
    // here. The timing keys' shift was the track before's.
    timingShift_.clear();
    if (length < 0) {
        lengthLabel->clear(); // what failed to open has no length to show
        return;
    }
    setStateHint(stateHintFor(player_->state()));
    seekBar->setMaximum(int(qMin<qint64>(length, std::numeric_limits<int>::max())));
    lengthLabel->setText(QStringLiteral(" / ") + formatMinSec(length));
    lengthLabel->adjustSize();
}

void MainWindow::showRow(int row, int count)
{
    const QString text = QString::number(row) + QLatin1Char('/') + QString::number(count);
    counterLabel->setText(text);
    // Long counts ("1000/1200") grow to the left, then get smaller, but never
    // run into the seek bar or the repeat picture. The shuffle picture beside
    // it gives way to a count that cannot fit beside it (its menu and the
    // desktop's controls still say the mode).
    const int left = seekBar->geometry().right() + 2;
    const auto fitted = [&](int right) {
        QFont font = counterLabel->font();
        font.setPixelSize(kCounterPixels);
        while (font.pixelSize() > kSmallestCounterPixels &&
               QFontMetrics(font).horizontalAdvance(text) > right - left)
            font.setPixelSize(font.pixelSize() - 1);
        return font;
    };
    const bool shuffled = !shuffleImage->pixmap().isNull();
    int right = (shuffled ? shuffleImage : repeatImage)->x() - 2;
    QFont font = fitted(right);
    const bool fits = QFontMetrics(font).horizontalAdvance(text) <= right - left;
    shuffleImage->setVisible(shuffled && fits);
    if (shuffled && !fits) {
        right = repeatImage->x() - 2;
        font = fitted(right);
    }
    counterLabel->setFont(font);
    counterLabel->adjustSize();
    counterLabel->move(qMax(left, qMin(kCounterX, right - counterLabel->width())),
                       counterLabel->y());
    if (count == 0 && !noticeTimer_.isActive())
        lyricLabel->clear();
}

void MainWindow::openFolder()
{
    const QString filter = audioFileNamePatterns();
    const QString folder = browseForFolder(this, tr("Choose a folder of %1 files").arg(filter),
                                           filter, player_->currentDir());
    if (folder.isEmpty())
        return;
    player_->openFolder(folder);
}

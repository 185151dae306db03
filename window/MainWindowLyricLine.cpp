// SPDX-License-Identifier: GPL-3.0-or-later
// The lyric line: the line of the playing position, its sung part and
// scroll, the selected title, and notices shown in its place for a while.
#include "base/PathText.h"
#include "base/TimeText.h"
#include "lyrics/LineLayout.h"
#include "window/MainWindow.h"

#include <QFontMetricsF>
#include <QToolTip>

#include <utility>

#include <cstdio>

namespace
{
// Of a longer line only the start is laid out and shown: more than a label
// can scroll through in a line's time, and a frame then costs the same
// whatever the line's length.
constexpr qsizetype kShownChars = 2000;
// How long the tip of a timing key stays, as long as a notice does.
constexpr int kTimingTipMs = 4000;

QString shownLine(const QString& words)
{
    return words.size() > kShownChars ? words.left(kShownChars) : words;
}
} // namespace

void MainWindow::showSelection(const QString& title)
{
    if (!noticeTimer_.isActive())
        lyricLabel->setText(title);
    // The length shown was the track that played last: the one selected
    // shows its own once it starts.
    if (player_->state() == PlayState::Stopped)
        lengthLabel->clear();
}

void MainWindow::seekBarMoved()
{
    const int position = seekBar->value();
    timeLabel->setText(formatMinSec(position));
    timeLabel->adjustSize();
    if (noticeTimer_.isActive())
        return; // the notice keeps the line for its few seconds
    if (player_->state() == PlayState::Stopped)
        lyricLabel->setText(player_->cursorTitle()); // nothing plays: the title under the cursor
    else if (const std::optional<QString> words = player_->lyricAt(position))
        lyricLabel->setText(shownLine(*words));
    else if (player_->hasLyrics())
        lyricLabel->setText(player_->currentTitle()); // before the first line, as at play
    // The position's tick (11 a second) also steps the sung part and the
    // scroll: one clock and one drawing for the bar, the time and the line.
    // Its own frames at 15 a second cost a third more CPU for karaoke (the
    // README's figures).
    animateLyric();
}

void MainWindow::showLyricLine()
{
    // A drag shows the thumb's line, a notice its reason.
    if (noticeTimer_.isActive() || player_->isHeld())
        return;
    if (const std::optional<QString> words = player_->lyricAt(player_->position()))
        lyricLabel->setText(shownLine(*words));
    else if (player_->hasLyrics())
        lyricLabel->setText(player_->currentTitle());
    animateLyric();
}

void MainWindow::animateLyric()
{
    if (noticeTimer_.isActive()) {
        scrollNotice();
        return;
    }
    noticeFrames_.stop();
    // Paused, the line stays as it was drawn at the pause: the position
    // stands, and so do the sung part and the scroll.
    const bool running = player_->state() != PlayState::Stopped;
    const LyricMoment moment =
        running && !player_->isHeld() ? player_->lyricMoment() : LyricMoment{};
    const LyricRow* row = moment.row;
    if (!row || QStringView(row->words()).left(kShownChars) != lyricLabel->text()) {
        lyricLabel->setProgress(-1, 0);
        return;
    }
    // Laid out once, when the line begins; each frame only looks up.
    if (laidLine_.line != row->line || laidLine_.font != lyricLabel->font()) {
        laidLine_.line = row->line;
        laidLine_.font = lyricLabel->font();
        laidLine_.layout = LineLayout::of(*row->line, laidLine_.font, kShownChars);
    }
    const LineProgress progress =
        LineProgress::of(laidLine_.layout, *row->line, moment, lyricLabel->contentsRect().width());
    lyricLabel->setProgress(progress.sung, progress.scroll);
}

void MainWindow::scrollNotice()
{
    // A notice wider than the line scrolls through its few seconds as a long
    // lyric line does: still for the first and last fifth, moving between.
    const qreal overflow = QFontMetricsF(lyricLabel->font()).horizontalAdvance(lyricLabel->text()) -
                           lyricLabel->contentsRect().width();
    if (overflow <= 0) {
        lyricLabel->setProgress(-1, 0);
        noticeFrames_.stop();
        return;
    }
    const qreal span = noticeTimer_.interval();
    const qreal into = span - qMax(0, noticeTimer_.remainingTime());
    lyricLabel->setProgress(-1, qBound<qreal>(0, (into - 0.2 * span) / (0.6 * span), 1) * overflow);
    if (!noticeFrames_.isActive())
        noticeFrames_.start();
}

void MainWindow::setStateHint(const QString& text)
{
    stateHint_ = text;
    QStringList lines;
    for (const QString* line : {&stateHint_, &timingShift_, &notice_}) {
        if (!line->isEmpty())
            lines << *line;
    }
    setToolTip(lines.join(QLatin1Char('\n')));
}

void MainWindow::showTimingShift(const QString& text)
{
    timingShift_ = text;
    setStateHint(stateHint_);
    // Under the window, where it hides no part of the line; the line itself
    // moves at once.
    QToolTip::showText(mapToGlobal(QPoint(lyricLabel->x(), height())), text, this, QRect(),
                       kTimingTipMs);
}

void MainWindow::showNotice(const QString& message)
{
    // Also where a terminal or the session's log keeps it.
    std::fprintf(stderr, "orvel: %s\n", qPrintable(message));
    notice_ = message; // whole, in the tooltip
    lyricLabel->setText(withFileNamesOnly(message));
    setStateHint(stateHint_);
    noticeTimer_.start();
    animateLyric();
}

void MainWindow::showHint(const QString& message)
{
    // A fault on the line keeps its few seconds: the tip follows it.
    if (noticeTimer_.isActive() && !notice_.isEmpty()) {
        hintAfterNotice_ = message;
        return;
    }
    // In the line for the same few seconds; no fault, so not kept as one.
    lyricLabel->setText(message);
    noticeTimer_.start();
    animateLyric();
}

void MainWindow::endNotice()
{
    noticeTimer_.stop();
    notice_.clear();
    setStateHint(stateHint_);
    if (const QString hint = std::exchange(hintAfterNotice_, {}); !hint.isEmpty()) {
        showHint(hint);
        return;
    }
    const std::optional<QString> words =
        player_->isPlaying() ? player_->lyricAt(seekBar->value()) : std::nullopt;
    lyricLabel->setText(words ? shownLine(*words) : player_->cursorTitle());
    animateLyric();
}

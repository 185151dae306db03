// SPDX-License-Identifier: GPL-3.0-or-later
#include "LyricsPanel.h"

#include "covers/Covers.h"
#include "lyrics/TrackLyrics.h"
#include "playback/Player.h"
#include "window/Pictures.h"
#include "window/ReadingFont.h"
#include "window/ShownLinesMenu.h"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace
{
// 30 frames a second while it scrolls, two thirds of the way at each: onto
// the next line in three frames (each wakes the X server too).
constexpr int kFrameMs = 33;
constexpr int kFollowAgainMs = 3000;
constexpr qreal kMargin = 12;
// Applies to the point size of translations, romanizations and background vocals alike: 14 points
// become 11.2, which is why the smaller fonts are set with setPointSizeF.
constexpr qreal kTranslationScale = 0.8;
// Of a longer line only the start is laid out for its sung part.
constexpr qsizetype kShownChars = 2000;
const QColor kBackground(0x14, 0x18, 0x22);
// Over the blurred cover: dark enough that white text keeps a contrast of
// 7:1 on a white cover, the sung colour 4.5:1.
constexpr int kBackdropDim = 200;
constexpr int kLargestCoverSide = 240;
// A cover is asked for at one of a few sizes, so that a resize does not
// decode one for every pixel.
int coverSizeFor(int pixels)
{
    // The first size that is large enough wins: 240 pixels on a display scaled by 1.5 need 360, so
    // 384 is asked for. Beyond 512 the painter scales the picture up.
    for (const int side : {64, 96, 128, 192, 256, 384, 512}) {
        if (side >= pixels)
            return side;
    }
    return 512;
}
} // namespace

LyricsPanel::LyricsPanel(Player& player, Covers* covers, QWidget* parent)
    : QWidget(parent, Qt::Window), player_(player), covers_(covers)
{
    setWindowTitle(tr("Lyrics"));
    // Qt then does not clear the widget before a paint, so paintEvent has to fill the whole
    // exposed area itself, which paintBackdrop does first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The player ends with its own window, the panel shown or not.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(160, 160);
    resize(360, 480);
    frames_.setInterval(kFrameMs);
    connect(&frames_, &QTimer::timeout, this, &LyricsPanel::step);
    followAgain_.setSingleShot(true);
    followAgain_.setInterval(kFollowAgainMs);
    connect(&followAgain_, &QTimer::timeout, this, &LyricsPanel::follow);
    followButton_ = new QToolButton(this);
    followButton_->setText(tr("Follow"));
    // A click on the button leaves the keyboard focus with the panel, so + and − go on working.
    followButton_->setFocusPolicy(Qt::NoFocus);
    followButton_->hide();
    connect(followButton_, &QToolButton::clicked, this, &LyricsPanel::follow);
    // The lyrics change (a file saved, the timing fixed, a choice, another
    // script), a track starts, the line of the moment changes, a tick.
    connect(&player_, &Player::lyricsChanged, this, &LyricsPanel::reload);
    connect(&player_, &Player::trackChanged, this, &LyricsPanel::reload);
    // Stopped or not decides which track's title and cover show and whether the lines are timed at
    // all, so a change of state rebuilds everything.
    connect(&player_, &Player::stateChanged, this, &LyricsPanel::reload);
    connect(&player_, &Player::selectionChanged, this, &LyricsPanel::reload);
    connect(&player_, &Player::lyricLineChanged, this, &LyricsPanel::onPosition);
    connect(&player_, &Player::seeked, this, &LyricsPanel::onPosition);
    connect(&player_, &Player::positionChanged, this, &LyricsPanel::onPosition);
    // The text is kept even while lines show, but drawn only when there are none; reload() drops
    // it once timed lines are there.
    connect(&player_, &Player::hint, this, [this](const QString& text) {
        hint_ = text;
        update();
    });
    connect(&player_, &Player::notice, this, [this](const QString& text) {
        hint_ = text;
        update();
    });
    if (covers_) {
        // Answers a cover that takeCover() asked for and did not get at once. The key is compared
        // because covers of other tracks may be announced here too.
        connect(covers_, &Covers::coverReady, this, [this](const QString& key) {
            if (key == coverTrack_.key)
                takeCover();
        });
    }
    // The size has to be in the font before reload(), which measures lines with it.
    font_.setPointSize(fontSize_);
    reload();
}

void LyricsPanel::setCoverBehind(bool on)
{
    if (on == coverBehind_)
        return;
    coverBehind_ = on;
    if (!on) {
        // Both are let go while unused; takeCover() asks for the blurred picture again when this
        // is turned back on.
        blurred_ = {};
        backdrop_ = {};
    }
    takeCover();
    update();
    emit coverBehindChanged(on);
}

int LyricsPanel::coverSide() const
{
    if (!covers_)
        return 0;
    // At 360 by 480 the width leaves 336 and the height 144, so the cover is 144 wide and its band
    // 168 high. With less than 64 pixels of room no cover shows and the lyrics get the whole
    // panel.
    const int room = int(qMin(width() - 2 * kMargin, height() * 0.3));
    return room < 64 ? 0 : qMin(room, kLargestCoverSide);
}

qreal LyricsPanel::coverBand() const
{
    const int side = coverSide();
    return side > 0 ? side + kMargin * 2 : 0;
}

QRect LyricsPanel::coverRect() const
{
    const int side = coverSide();
    return side > 0 ? QRect((width() - side) / 2, int(kMargin), side, side) : QRect();
}

QRect LyricsPanel::lyricsArea() const
{
    const int band = int(coverBand());
    return QRect(0, band, width(), height() - band);
}

void LyricsPanel::takeCover()
{
    if (!covers_)
        return;
    if (const int side = coverSide(); side > 0) {
        const int pixels = coverSizeFor(qCeil(side * devicePixelRatioF()));
        // While the new track's is read, the last one stays.
        if (const std::optional<QImage> cover = covers_->cover(coverTrack_, pixels))
            cover_ = *cover;
    }
    if (coverBehind_) {
        // The cache key tells whether this is the picture already held. If it is, the scaled
        // backdrop stays valid and is not made again.
        const std::optional<QImage> blurred = covers_->cover(coverTrack_, 48, true);
        if (blurred && blurred->cacheKey() != blurred_.cacheKey()) {
            blurred_ = *blurred;
            backdrop_ = {};
        }
    }
    update();
}

void LyricsPanel::paintBackdrop(QPainter& painter, const QRect& area)
{
    if (!coverBehind_ || blurred_.isNull()) {
        painter.fillRect(area, kBackground);
        return;
    }
    const qreal ratio = devicePixelRatioF();
    // Compared in device pixels, so that a move to a display with another scale makes it anew just
    // as a resize does.
    if (backdrop_.isNull() || backdrop_.size() != (QSizeF(size()) * ratio).toSize()) {
        // Made once per size: each frame copies what it repaints.
        backdrop_ = QPixmap((QSizeF(size()) * ratio).toSize());
        backdrop_.setDevicePixelRatio(ratio);
        QPainter made(&backdrop_);
        made.setRenderHint(QPainter::SmoothPixmapTransform);
        // Fills the panel in both directions and lets the excess fall outside: a square picture in
        // a panel of 360 by 480 becomes 480 by 480 and starts at x = -60.
        QSizeF fill = QSizeF(blurred_.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
        made.drawImage(
            QRectF(QPointF((width() - fill.width()) / 2, (height() - fill.height()) / 2), fill),
            blurred_);
        QColor dim = kBackground;
        dim.setAlpha(kBackdropDim);
        made.fillRect(rect(), dim);
    }
    // The target is in the panel's coordinates, but the source rectangle of a pixmap counts its
    // own pixels, hence the ratio on that side alone.
    painter.drawPixmap(QRectF(area), backdrop_,
                       QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio));
}

void LyricsPanel::setLyricFont(const QFont& font, const QColor& color)
{
    font_ = font;
    font_.setPointSize(fontSize_);
    color_ = color;
    layOut();
}

void LyricsPanel::setFontSize(int points)
{
    // Bounded before the comparison, so that another + at 72 points neither lays out again nor
    // emits the signal.
    points = qBound(8, points, 72);
    if (points == fontSize_)
        return;
    fontSize_ = points;
    font_.setPointSize(points);
    layOut();
    emit fontSizeChanged(points);
}

QFont LyricsPanel::fontOf(const Line& line) const
{
    if (!line.translation)
        return font_;
    return line.words->role == LineRole::Romanization ? readingFont(smallFont()) : smallFont();
}

QFont LyricsPanel::smallFont() const
{
    QFont smaller = font_;
    smaller.setPointSizeF(font_.pointSizeF() * kTranslationScale);
    return smaller;
}

void LyricsPanel::setShownLines(ShownLines lines)
{
    if (lines == shownLines_)
        return;
    shownLines_ = lines;
    reload();
    emit shownLinesChanged(lines);
}

Qt::Alignment LyricsPanel::lineAlignment(int line) const
{
    return line >= 0 && line < lineCount() ? lines_[size_t(line)].align : Qt::AlignHCenter;
}

void LyricsPanel::reload()
{
    // sungParts_ still holds indexes into the old lines until layOut() clears it below. Nothing
    // between here and there may read them; takeCover() merely schedules a paint.
    lines_.clear();
    // Paused counts as playing here. Stopped, the title and the cover come from what the player
    // would play or has selected.
    const bool playing = player_.state() != PlayState::Stopped;
    title_ = playing ? player_.currentTitle() : player_.cursorTitle();
    coverTrack_ = playing ? player_.currentTrack() : player_.trackToPlay();
    takeCover();
    const LyricTimeline& timeline = player_.lyrics().timeline();
    // Plain lyrics show as text to scroll, not the line saying they have no times.
    timed_ = playing && !timeline.isEmpty() && !player_.lyrics().hasPlainLyricsOnly();
    rowLine_.clear();
    if (timed_) {
        // A duet: the first voice on the left, the second on the right,
        // both together in the middle.
        const bool duet =
            std::any_of(timeline.rows().begin(), timeline.rows().end(),
                        [](const LyricRow& row) { return row.line->voice == LineVoice::Second; });
        int sung = -1;
        rowLine_.reserve(timeline.rows().size());
        for (const LyricRow& row : timeline.rows()) {
            const LineRole role = row.line->role;
            if (!showsRole(shownLines_, role)) {
                rowLine_.push_back(qMax(0, sung));
                continue;
            }
            Line line;
            line.words = row.line;
            line.time = row.time;
            line.translation = role != LineRole::Sung;
            // An index into lines_, not a timeline row. A reading with no sung line before it gets
            // -1 and so is never taken for part of the lit line.
            line.owner = line.translation ? sung : -1;
            if (duet) {
                line.align = row.line->voice == LineVoice::First    ? Qt::AlignLeft
                             : row.line->voice == LineVoice::Second ? Qt::AlignRight
                                                                    : Qt::AlignHCenter;
            }
            // Read before the push, when the size of lines_ is the index this line is about to
            // get. The readings that follow take it as their owner.
            if (!line.translation)
                sung = int(lines_.size());
            rowLine_.push_back(int(lines_.size()));
            lines_.push_back(std::move(line));
        }
        hint_.clear();
    } else if (playing) {
        // Plain lyrics: text the user scrolls.
        const QString plain = player_.lyrics().plainTextAtHand();
        for (const QString& text : plain.split(u'\n')) {
            // Wrapped in the same type as timed lines, so layout, scrolling and painting need no
            // second path. Their time stays -1, which makes a click on them do nothing.
            auto line = std::make_shared<LyricLine>();
            line->words = text.trimmed();
            lines_.push_back({std::move(line)});
        }
        // Blank lines at the end go, those between verses stay. A text of nothing but blanks
        // leaves no lines, and the title shows instead.
        while (!lines_.empty() && lines_.back().words->words.isEmpty())
            lines_.pop_back();
    }
    // Has to come before layOut(), which then drops the sung parts of the old lines, and before
    // onPosition(), which then sees the lit line as changed and builds the new ones.
    lit_ = -1;
    layOut();
    onPosition();
    // New lyrics appear in place at once, without a scroll from wherever the last ones stood. With
    // no lit line the first one goes to the middle.
    if (following_) {
        offset_ = targetOffset();
        measureShown();
    }
    update();
}

void LyricsPanel::layOut()
{
    // Each line as one line of text until it comes near the sight: a
    // hundred thousand lines are not wrapped to open the panel.
    const qreal full = QFontMetricsF(font_).lineSpacing();
    QFont smaller = font_;
    smaller.setPointSizeF(font_.pointSizeF() * kTranslationScale);
    const qreal small = QFontMetricsF(smaller).lineSpacing();
    for (Line& line : lines_) {
        // One line spacing and a gap of 0.35, the same sum measure() makes for a line that does
        // not wrap. The guess then holds for such a line and those below it need not move.
        line.wordsHeight = (line.translation ? small : full) * 1.35;
        line.height = line.wordsHeight + (line.words->background ? small * 1.2 : 0);
        line.wraps = false;
        line.measured = false;
    }
    // The tops must ascend before measureShown(), since lineAtHeight() searches them by halves.
    restack(0);
    measureShown();
    layOutSungParts();
    update();
}

void LyricsPanel::restack(size_t from)
{
    // Continues from the bottom of the line before, so the lines ahead of the given one must
    // already be in place.
    qreal top = from == 0 ? 0 : lines_[from - 1].top + lines_[from - 1].height;
    for (size_t index = from; index < lines_.size(); ++index) {
        lines_[index].top = top;
        top += lines_[index].height;
    }
}

int LyricsPanel::lineAtHeight(qreal y) const
{
    const auto after = std::upper_bound(lines_.begin(), lines_.end(), y,
                                        [](qreal at, const Line& line) { return at < line.top; });
    return qMax(0, int(after - lines_.begin()) - 1);
}

void LyricsPanel::measure(int first, int last)
{
    first = qMax(0, first);
    last = qMin(lineCount() - 1, last);
    const qreal width = qMax<qreal>(40, this->width() - 2 * kMargin);
    int changed = -1;
    for (int index = first; index <= last; ++index) {
        Line& line = lines_[size_t(index)];
        // Makes repeated calls cheap. layOut() clears the mark whenever the font or the width
        // changes, since both alter the wrapping.
        if (line.measured)
            continue;
        line.measured = true;
        const QFontMetricsF metrics(fontOf(line));
        // An empty line is measured as a space and keeps the height of one row, so the gap between
        // verses stays.
        const QString words = line.words->words.isEmpty() ? QStringLiteral(" ") : line.words->words;
        const QRectF bounds = metrics.boundingRect(QRectF(0, 0, width, 1e6),
                                                   Qt::TextWordWrap | Qt::AlignHCenter, words);
        line.wordsHeight =
            qMax(bounds.height(), metrics.lineSpacing()) + metrics.lineSpacing() * 0.35;
        qreal height = line.wordsHeight;
        if (line.words->background) {
            const QFontMetricsF small(smallFont());
            height += small
                          .boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap,
                                        line.words->background->words)
                          .height() +
                      small.lineSpacing() * 0.2;
        }
        // More than one and a half rows high means at least two. Such a line gets no sung colour,
        // because a sung part is a single width along one row.
        line.wraps = bounds.height() > metrics.lineSpacing() * 1.5;
        if (std::abs(height - line.height) > 0.01) {
            line.height = height;
            if (changed < 0)
                changed = index;
        }
    }
    if (changed < 0)
        return;
    // What shows at the top stays there as lines above it grow.
    const int anchor = lineAtHeight(offset_);
    const qreal before = lines_[size_t(anchor)].top;
    restack(size_t(changed));
    offset_ += lines_[size_t(anchor)].top - before;
}

bool LyricsPanel::measureShown()
{
    const qreal was = offset_;
    if (lines_.empty())
        return false;
    // A screen more on each side, so that a scroll finds them measured.
    for (int pass = 0; pass < 3; ++pass) {
        const int first = lineAtHeight(offset_ - height());
        const int last = lineAtHeight(offset_ + 2.0 * height());
        const qreal end = lines_[size_t(last)].top;
        measure(first, last);
        // Measuring can move both the lines and offset_, and so change which lines are near. It is
        // done when the last one is the same and has not moved; three passes are the limit.
        if (lineAtHeight(offset_ + 2.0 * height()) == last && lines_[size_t(last)].top == end)
            break;
    }
    return offset_ != was;
}

int LyricsPanel::lineAtPosition(LyricMoment* moment) const
{
    if (!timed_)
        return -1;
    *moment = player_.lyricMoment();
    // The moment counts timeline rows, the panel counts shown lines; rowLine_ translates between
    // them. An index outside the map means no line is lit.
    return moment->index >= 0 && moment->index < int(rowLine_.size())
               ? rowLine_[size_t(moment->index)]
               : -1;
}

void LyricsPanel::onPosition()
{
    if (!isVisible())
        return; // hidden, it does nothing at all
    LyricMoment moment;
    const int lit = lineAtPosition(&moment);
    if (lit != lit_) {
        lit_ = lit;
        // Done before the loop below, which then fills the parts of the new line with the new
        // moment rather than those of the old one.
        layOutSungParts();
        // Drawn by the scroll's first frame, or at once when none is needed.
        if (following_ && std::abs(targetOffset() - offset_) >= 0.5) {
            // Starting a running timer would begin its interval again and put off the next frame.
            if (!frames_.isActive())
                frames_.start();
        } else {
            // The whole area, not just two lines: those passed are dimmed and the readings of the
            // new line light up with it.
            update(lyricsArea());
        }
    }
    // Word times fill the lit line, its background vocals and its
    // romanization on the position's own tick.
    for (SungPart& part : sungParts_) {
        const Line& line = lines_[size_t(part.line)];
        const LyricLine& words = part.background ? *line.words->background : *line.words;
        if (words.starts.empty() || line.wraps)
            continue;
        const qreal sung = part.layout.sungPixels(words, moment.into, moment.span);
        // part.sung keeps the width last painted, so small steps add up: a tick that moves it by
        // 0.3 pixels is skipped, and the next one, at 0.6, is drawn.
        if (std::abs(sung - part.sung) >= 0.5) {
            // Only the columns the sung colour moved over: every repaint's
            // pixels travel to the display.
            const QRectF at = part.background ? backgroundRect(part.line) : wordsRect(part.line);
            const qreal left = sungLeft(part, at);
            // Covers the move in either direction, as a seek may shorten the sung part. From 50 to
            // 62 pixels the strip runs from 48 to 64. The bound at 0 is for a new part, whose
            // width is -1.
            const qreal from = left + qMax<qreal>(0, qMin(part.sung, sung)) - 2;
            const qreal to = left + qMax(part.sung, sung) + 2;
            part.sung = sung;
            update(QRectF(from, at.top(), to - from, at.height())
                       .toAlignedRect()
                       .adjusted(0, -1, 0, 1) &
                   at.toAlignedRect().adjusted(-1, -1, 1, 1));
        }
    }
}

void LyricsPanel::layOutSungParts()
{
    sungParts_.clear();
    if (lit_ < 0 || lit_ >= lineCount())
        return;
    const auto add = [this](int index, bool background) {
        const Line& line = lines_[size_t(index)];
        const LyricLine& words = background ? *line.words->background : *line.words;
        if (words.starts.empty())
            return;
        const QFont font = background ? smallFont() : fontOf(line);
        // The width of -1 stands for not painted yet, so the first tick with any sung width is
        // sure to draw it.
        sungParts_.push_back({index, background, LineLayout::of(words, font, kShownChars), -1});
    };
    add(lit_, false);
    if (lines_[size_t(lit_)].words->background)
        add(lit_, true);
    // Readings stand directly behind their sung line, so the search ends at the first line with
    // another owner. Those without word times add no part.
    for (int index = lit_ + 1; index < lineCount() && lines_[size_t(index)].owner == lit_; ++index)
        add(index, false);
}

qreal LyricsPanel::sungLeft(const SungPart& part, const QRectF& at) const
{
    const Qt::Alignment align = lines_[size_t(part.line)].align;
    // Has to match where drawText puts the row. In a rectangle from 12 to 348, words 100 wide
    // start at 12 on the left, at 248 on the right and at 130 in the middle.
    return align == Qt::AlignLeft    ? at.left()
           : align == Qt::AlignRight ? at.right() - part.layout.width
                                     : at.center().x() - part.layout.width / 2;
}

QRectF LyricsPanel::wordsRect(int index) const
{
    const Line& line = lines_[size_t(index)];
    const qreal band = coverBand();
    // From the lines' own heights to the panel's: with a band of 168 and 200 pixels scrolled, a
    // line whose top is 300 is drawn at 268.
    return QRectF(kMargin, band + line.top - offset_, width() - 2 * kMargin, line.wordsHeight);
}

QRectF LyricsPanel::backgroundRect(int index) const
{
    const Line& line = lines_[size_t(index)];
    const QRectF words = wordsRect(index);
    return QRectF(words.left(), words.bottom(), words.width(), line.height - line.wordsHeight);
}

qreal LyricsPanel::targetOffset()
{
    // The lit line's middle in the panel's middle; before the first, the
    // first line there.
    const int line = lit_ >= 0 ? lit_ : 0;
    if (line >= lineCount())
        return 0;
    // The line's height must be real before its middle is taken. Measuring can shift offset_ as
    // well, which is why this method is not const.
    measure(line, line + 1);
    return lines_[size_t(line)].top + lines_[size_t(line)].height / 2 -
           (height() - coverBand()) / 2.0;
}

void LyricsPanel::step()
{
    // Two thirds of the way each frame, at least a pixel and never more than
    // a line's height: an ease onto the line, no jump.
    const qreal target = targetOffset();
    const qreal lineHeight =
        lit_ >= 0 ? lines_[size_t(lit_)].height : QFontMetricsF(font_).lineSpacing();
    // From far away (the panel opened mid-song, a seek) it is at the lit
    // line at once, and eases over the last line only: never lines behind.
    if (following_ && std::abs(target - offset_) > height())
        offset_ = target - std::copysign(lineHeight, target - offset_);
    const qreal left = target - offset_;
    if (!following_ || std::abs(left) < 0.5) {
        if (following_)
            offset_ = target;
        frames_.stop();
    } else {
        // With 30 pixels left and a line height of 30 the frames move 20, then 6.7, then 2.2; what
        // remains is under 2 pixels and is closed at once. The frame after that finds nothing left
        // and stops the timer.
        offset_ += std::copysign(qBound<qreal>(1, std::abs(left) * 2 / 3, lineHeight), left);
        if (std::abs(target - offset_) < 2)
            offset_ = target;
    }
    // Lines the scroll brought near get their real heights before the paint.
    measureShown();
    // The cover above stays as it is.
    update(lyricsArea());
}

void LyricsPanel::follow()
{
    following_ = true;
    // The button or a click on a line can come before the timer has run out; without this it would
    // fire once more for nothing.
    followAgain_.stop();
    followButton_->hide();
    if (std::abs(targetOffset() - offset_) >= 0.5)
        frames_.start();
}

void LyricsPanel::browse(qreal pixels)
{
    const qreal end = lines_.empty() ? 0 : lines_.back().top + lines_.back().height;
    offset_ =
        qBound<qreal>(-height() / 2.0, offset_ + pixels, qMax<qreal>(0, end - height() / 2.0));
    // A scroll still under way would otherwise pull against the user's hand.
    frames_.stop();
    // Plain lyrics have no line to return to, so they keep their place and need neither the button
    // nor the timer.
    if (timed_) {
        following_ = false;
        followButton_->show();
        followAgain_.start();
    }
    measureShown();
    update(lyricsArea());
}

QString LyricsPanel::lineText(int line) const
{
    return line >= 0 && line < lineCount() ? lines_[size_t(line)].words->words : QString();
}

QRect LyricsPanel::lineRect(int line) const
{
    if (line < 0 || line >= lineCount())
        return {};
    const Line& shown = lines_[size_t(line)];
    return QRectF(0, coverBand() + shown.top - offset_, width(), shown.height)
        .toAlignedRect()
        .intersected(QRect(0, int(coverBand()), width(), height()));
}

int LyricsPanel::lineAt(const QPoint& point)
{
    if (lines_.empty())
        return -1;
    measureShown();
    if (point.y() < coverBand())
        return -1;
    const int line = lineAtHeight(point.y() - coverBand() + offset_);
    // lineAtHeight() answers with the first or last line even for a point beyond them; the
    // rectangle is what rejects a point in the empty space.
    return lineRect(line).contains(point) ? line : -1;
}

void LyricsPanel::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    paintBackdrop(painter, event->rect());
    painter.setRenderHint(QPainter::TextAntialiasing);
    const qreal band = coverBand();
    if (const QRect place = coverRect(); !place.isEmpty() && place.intersects(event->rect())) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QImage& shown = cover_.isNull() ? blankCoverPicture() : cover_;
        const QSizeF fitted = QSizeF(shown.size()).scaled(place.size(), Qt::KeepAspectRatio);
        // QRect::center() rounds down for an even side: from 108 with a width of 144 it gives 179,
        // and the 1 added makes it the true middle, 180.
        painter.drawImage(QRectF(QPointF(place.center().x() + 1 - fitted.width() / 2,
                                         place.center().y() + 1 - fitted.height() / 2),
                                 fitted),
                          shown);
    }
    // The lyrics below the cover.
    painter.setClipRect(QRectF(0, band, width(), height() - band));
    const QRectF area(kMargin, band, width() - 2 * kMargin, height() - band);
    // With no lines there is nothing to measure or index, so the title and the hint are drawn a
    // third of the way down and the rest is left out.
    if (lines_.empty()) {
        painter.setPen(color_);
        painter.setFont(font_);
        QString text = title_;
        if (!hint_.isEmpty())
            text += QStringLiteral("\n\n") + hint_;
        painter.drawText(area.adjusted(0, area.height() / 3.0, 0, 0),
                         Qt::AlignHCenter | Qt::TextWordWrap, text);
        return;
    }
    // Lines that came into sight since the last frame, measured now: what
    // they moved is drawn whole by the next frame.
    if (measureShown())
        update(lyricsArea());
    // The bottom of a QRect is its last row of pixels, hence the 1. Just the lines the exposed
    // area touches are drawn, so a tick that moves the sung colour costs one line or so.
    const int last = lineAtHeight(offset_ + event->rect().bottom() + 1 - band);
    for (int index = lineAtHeight(offset_ + event->rect().top() - band); index <= last; ++index) {
        const Line& line = lines_[size_t(index)];
        const QRectF place(area.left(), band + line.top - offset_, area.width(), line.height);
        if (!place.intersects(event->rect()))
            continue;
        // The lit line and its readings at full strength; past lines
        // dimmed; those to come between.
        const int lit = lit_;
        const bool isLit = lit >= 0 && (index == lit || (line.translation && line.owner == lit));
        QColor pen = color_;
        // Before the first line is lit, the timed lines are all at 0.7, as those still to come
        // are. Plain lyrics stay at full strength.
        if (timed_ && !isLit)
            pen.setAlphaF(lit >= 0 && index < lit ? 0.35 : 0.7);
        const int flags = int(line.align) | Qt::AlignTop | Qt::TextWordWrap;
        const QRectF words = wordsRect(index);
        painter.setFont(fontOf(line));
        painter.setPen(pen);
        painter.drawText(words, flags, line.words->words);
        if (line.words->background) {
            // Background vocals, smaller, under their line.
            QColor faint = pen;
            // Follows its line's own strength: under a past line at 0.35 it comes to 0.28.
            faint.setAlphaF(pen.alphaF() * 0.8);
            painter.setFont(smallFont());
            painter.setPen(faint);
            painter.drawText(backgroundRect(index), flags, line.words->background->words);
        }
        for (const SungPart& part : sungParts_) {
            if (part.line != index || part.sung <= 0 || line.wraps)
                continue;
            // The sung part in its own colour, from the line's start.
            const QRectF at = part.background ? backgroundRect(index) : words;
            const qreal left = sungLeft(part, at);
            // The same words are drawn again with the same flags over the first drawing, cut to
            // the sung width, so the letters coincide. The narrow clip must not outlast this part,
            // or the next lines would be cut to it.
            painter.save();
            painter.setClipRect(QRectF(left, at.top(), part.sung, at.height()));
            painter.setPen(sungColor_);
            painter.setFont(part.background ? smallFont() : fontOf(line));
            painter.drawText(at, flags,
                             part.background ? line.words->background->words : line.words->words);
            painter.restore();
        }
    }
}

void LyricsPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    followButton_->adjustSize();
    followButton_->move(width() - followButton_->width() - 8,
                        height() - followButton_->height() - 8);
    // A new width wraps the lines differently, so the measured heights are all void. The offset is
    // worked out after this, from the new ones.
    layOut();
    if (following_)
        offset_ = targetOffset();
    backdrop_ = {};
    takeCover();
    emit placeChanged();
}

void LyricsPanel::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    emit placeChanged();
}

void LyricsPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // While hidden, onPosition() returns at once, so the lit line and the offset are out of date
    // by the time the panel shows.
    reload();
}

void LyricsPanel::wheelEvent(QWheelEvent* event)
{
    // One notch of a usual wheel is 120. Turned up it is positive, which enlarges the font with
    // Ctrl, and without it goes back three lines, hence the minus sign below.
    const int steps = event->angleDelta().y() / 120;
    if (event->modifiers() & Qt::ControlModifier)
        setFontSize(fontSize_ + steps);
    else
        browse(-steps * QFontMetricsF(font_).lineSpacing() * 3);
    event->accept();
}

void LyricsPanel::mousePressEvent(QMouseEvent* event)
{
    pressed_ = true;
    dragged_ = false;
    pressedAt_ = event->position().toPoint();
}

void LyricsPanel::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressed_)
        return;
    const QPoint at = event->position().toPoint();
    // Less than 6 pixels counts as an unsteady hand, and the release is still a click.
    if (!dragged_ && (at - pressedAt_).manhattanLength() < 6)
        return;
    dragged_ = true;
    // Since pressedAt_ moves along, each call passes just the step since the last one. Dragging up
    // gives a positive step and shows later lines.
    browse(pressedAt_.y() - at.y());
    pressedAt_ = at;
}

void LyricsPanel::mouseReleaseEvent(QMouseEvent* event)
{
    // Read before pressed_ is cleared. A press of another button sets pressed_ as well, which is
    // why the button is checked next.
    const bool click = pressed_ && !dragged_;
    pressed_ = false;
    if (!click || event->button() != Qt::LeftButton)
        return;
    // A click on a timed line plays from where it shows.
    const int line = lineAt(event->position().toPoint());
    if (line < 0 || lines_[size_t(line)].time < 0)
        return;
    // Lines show sooner than their time by this much, and the seek goes to that moment: a line at
    // 12000 ms shown 300 ms sooner plays from 11700, one at 200 ms from 0.
    const qint64 time =
        qMax<qint64>(0, lines_[size_t(line)].time - player_.lyrics().shownSoonerMs());
    if (player_.state() == PlayState::Paused)
        player_.pause(); // resumes
    player_.seekTo(time);
    // A click on a line found by browsing also ends the browsing.
    follow();
}

void LyricsPanel::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    addShownLinesMenu(&menu, tr("Lines"), shownLines_,
                      [this](ShownLines lines) { setShownLines(lines); });
    QAction* behind = nullptr;
    if (covers_) {
        menu.addSeparator();
        behind = menu.addAction(tr("Cover behind the lyrics"));
        behind->setCheckable(true);
        behind->setChecked(coverBehind_);
    }
    // A dismissed menu gives null, and behind is null too without covers, so the two must not be
    // compared alone. By now the click has switched the check mark, which therefore holds the new
    // choice.
    if (QAction* chosen = menu.exec(event->globalPos()); chosen && chosen == behind)
        setCoverBehind(behind->isChecked());
}

void LyricsPanel::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Plus:
    // On many keyboards + is the shifted =, so it works without Shift too.
    case Qt::Key_Equal:
        setFontSize(fontSize_ + 1);
        return;
    case Qt::Key_Minus:
        setFontSize(fontSize_ - 1);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

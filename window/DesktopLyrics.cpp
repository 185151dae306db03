// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesktopLyrics.h"

#include "CompositorWatch.h"
#include "OutlinedText.h"
#include "TaskbarHint.h"
#include "WindowPlacement.h"
#include "playback/Player.h"

#include <QEnterEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <QWindow>

namespace
{
// Of a longer line only the start is laid out and drawn: its pictures are
// kept while it shows, and at this size 300 characters are already some
// 6,000 pixels wide, more than a line's time can scroll through.
constexpr qsizetype kShownChars = 300;
constexpr int kButtonSide = 22;
constexpr int kGripSide = 16;

QColor mixed(const QColor& a, const QColor& b, qreal shareOfB)
{
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * shareOfB,
                            a.greenF() + (b.greenF() - a.greenF()) * shareOfB,
                            a.blueF() + (b.blueF() - a.blueF()) * shareOfB);
}

} // namespace

DesktopLyrics::DesktopLyrics(Player* player, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput),
      player_(player), compositor_(new CompositorWatch(this))
{
    setObjectName(QStringLiteral("desktopLyrics"));
    setWindowTitle(tr("Desktop lyrics"));
    // Always a window with an alpha channel: a compositor may come or go
    // while it shows, and only the cut then changes.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    connect(compositor_, &CompositorWatch::changed, this, [this] {
        updateShape();
        update();
    });
    const auto follow = [this] {
        if (settings_.shown)
            refresh();
    };
    connect(player_, &Player::stateChanged, this, follow);
    connect(player_, &Player::trackChanged, this, follow);
    connect(player_, &Player::selectionChanged, this, follow);
    connect(player_, &Player::rowChanged, this, follow);
    connect(player_, &Player::seeked, this, follow);
    // A line whose words repeat the one before is told by the position alone.
    connect(player_, &Player::positionChanged, this, follow);
    connect(player_, &Player::lyricLineChanged, this, follow);
    connect(player_, &Player::lyricsChanged, this, follow);
    // A monitor unplugged: back onto one that is there.
    connect(qGuiApp, &QGuiApplication::screenRemoved, this,
            [this] { QTimer::singleShot(0, this, &DesktopLyrics::placeOnScreens); });
}

DesktopLyrics::~DesktopLyrics() = default;

void DesktopLyrics::apply(const DesktopLyricsSettings& settings)
{
    settings_ = settings;
    layOut();
    placeOnScreens();
    setLocked(settings_.locked);
    setShown(settings_.shown);
}

void DesktopLyrics::setShown(bool on)
{
    settings_.shown = on;
    compositor_->setWatching(on);
    if (on)
        refresh();
    updateVisibility();
}

void DesktopLyrics::setLocked(bool on)
{
    settings_.locked = on;
    if (on)
        drag_ = Drag::None;
    if (bool(windowFlags() & Qt::WindowTransparentForInput) != on) {
        const bool visible = isVisible();
        // Changing the flag makes the window anew, hidden.
        placing_ = true;
        const QRect place = geometry();
        setWindowFlag(Qt::WindowTransparentForInput, on);
        setGeometry(place);
        placing_ = false;
        if (visible) {
            keepOffTheTaskbar(this);
            show();
        }
    }
    updateShape();
    update();
}

bool DesktopLyrics::isComposited() const
{
    return compositor_->isActive();
}

QRegion DesktopLyrics::shownRegion() const
{
    return mask().isEmpty() ? QRegion(rect()) : mask();
}

QFont DesktopLyrics::firstFont() const
{
    QFont font = this->font();
    font.setPointSize(settings_.fontSize);
    font.setBold(true);
    return font;
}

QFont DesktopLyrics::secondFont() const
{
    QFont font = this->font();
    font.setPointSize(qMax(8, settings_.fontSize * 3 / 5));
    font.setBold(true);
    return font;
}

qreal DesktopLyrics::outlineWidth(const QFont& font) const
{
    // Wide enough to read on any background, thin enough to keep the letters open.
    return qMax<qreal>(2, QFontInfo(font).pixelSize() / 9.0);
}

int DesktopLyrics::fittedHeight() const
{
    return 2 * margin_ + qCeil(firstHeight_) + qCeil(secondHeight_ * 1.15);
}

QPointF DesktopLyrics::firstOrigin() const
{
    const qreal room = width() - 2 * margin_;
    const qreal x = firstWidth_ <= room ? margin_ + (room - firstWidth_) / 2 : margin_ - scroll_;
    return {x, qreal(margin_)};
}

QPointF DesktopLyrics::secondOrigin() const
{
    const qreal room = width() - 2 * margin_;
    return {margin_ + qMax<qreal>(0, room - secondWidth_) / 2,
            margin_ + firstHeight_ + secondHeight_ * 0.15};
}

QRect DesktopLyrics::lockButtonRect() const
{
    return {width() - kButtonSide - 4, 4, kButtonSide, kButtonSide};
}

QRect DesktopLyrics::gripRect() const
{
    return {width() - kGripSide, height() - kGripSide, kGripSide, kGripSide};
}

QColor DesktopLyrics::firstColor() const
{
    return dimmed_ ? mixed(settings_.textColor, settings_.outlineColor, 0.45) : settings_.textColor;
}

QColor DesktopLyrics::secondColor() const
{
    // A translation reads with its line; the next line waits its turn, a little dimmer.
    return translation_ ? settings_.textColor
                        : mixed(settings_.textColor, settings_.outlineColor, 0.25);
}

void DesktopLyrics::refresh()
{
    QString first;
    QString second;
    bool dimmed = false;
    bool translation = false;
    std::shared_ptr<const LyricLine> line;
    if (player_->fileCount() == 0) {
        // An empty playlist: nothing to show.
    } else if (player_->state() == PlayState::Stopped) {
        first = player_->cursorTitle();
        dimmed = true;
    } else {
        const LyricTimeline& timeline = player_->lyrics().timeline();
        const LyricRow* row = player_->lyricMoment().row;
        if (row) {
            first = row->words().left(kShownChars);
            line = row->line;
        } else {
            first = player_->currentTitle();
            dimmed = true;
        }
        if (const LyricRow* after = timeline.rowAfter(row)) {
            second = after->words().left(kShownChars);
            translation = row && after->line->role != LineRole::Sung;
        }
    }
    if (first != first_ || second != second_ || dimmed != dimmed_ || translation != translation_ ||
        line != line_) {
        first_ = first;
        second_ = second;
        dimmed_ = dimmed;
        translation_ = translation;
        line_ = line;
        sung_ = -1;
        scroll_ = 0;
        layOut();
        updateShape();
        update();
        updateVisibility();
    }
    step();
}

void DesktopLyrics::layOut()
{
    // Measured and drawn here once a line: each frame only copies pixels.
    const QFont first = firstFont();
    const QFont second = secondFont();
    const QFontMetricsF firstMetrics(first);
    const QFontMetricsF secondMetrics(second);
    margin_ = qCeil(outlineWidth(first)) + 4;
    firstHeight_ = firstMetrics.height();
    secondHeight_ = secondMetrics.height();
    layout_ = line_ ? LineLayout::of(*line_, first, kShownChars) : LineLayout{};
    // The line under it is cut to the window, not scrolled: it is read at a glance.
    const QString secondShown =
        secondMetrics.elidedText(second_, Qt::ElideRight, qMax(0, width() - 2 * margin_));
    const qreal ratio = devicePixelRatioF();
    const OutlinedText firstText = OutlinedText::of(first_, first, outlineWidth(first), ratio);
    const OutlinedText secondText =
        OutlinedText::of(secondShown, second, outlineWidth(second), ratio);
    const QColor& outline = settings_.outlineColor;
    firstDrawn_ = firstText.picture(firstColor(), outline);
    firstSung_ = layout_.wordX.empty() ? QImage() : firstText.picture(settings_.sungColor, outline);
    secondDrawn_ = secondText.picture(secondColor(), outline);
    firstOffset_ = firstText.offset();
    secondOffset_ = secondText.offset();
    firstRegion_ = firstText.covered();
    secondRegion_ = secondText.covered();
    firstWidth_ = layout_.width > 0 ? layout_.width : firstMetrics.horizontalAdvance(first_);
    secondWidth_ = secondMetrics.horizontalAdvance(secondShown);
    if (height() != fittedHeight() && !placing_) {
        placing_ = true;
        resize(width(), fittedHeight());
        placing_ = false;
    }
}

void DesktopLyrics::step()
{
    qreal sung = -1;
    qreal scroll = 0;
    if (line_ && player_->state() != PlayState::Stopped) {
        const LyricMoment moment = player_->lyricMoment();
        if (moment.row && moment.row->line == line_) {
            const LineProgress progress =
                LineProgress::of(layout_, *line_, moment, width() - 2 * margin_);
            sung = progress.sung;
            scroll = progress.scroll;
        }
    }
    // Stepped on the player's position tick, the clock the window's line and
    // the lyrics panel step on too: one wake-up for all three. Each step
    // repaints only the columns the sung part moved over.
    if (qRound(sung) == qRound(sung_) && qRound(scroll) == qRound(scroll_))
        return;
    const bool scrolled = qRound(scroll) != qRound(scroll_);
    const qreal before = sung_;
    sung_ = sung;
    scroll_ = scroll;
    const QRectF firstLine(0, 0, width(), secondOrigin().y());
    // Drawn now, in this step: a later update would wake the program again.
    if (scrolled) {
        updateShape();
        repaint(firstLine.toAlignedRect());
        return;
    }
    // Only the columns the sung colour moved over: every frame's pixels
    // travel to the display, and a whole large line is a lot of them.
    const qreal x = firstOrigin().x();
    const qreal from = x + qMax<qreal>(0, qMin(before, sung)) - 2;
    const qreal to = x + qMax(before, sung) + 2;
    repaint(QRectF(from, 0, to - from, firstLine.height()).toAlignedRect() &
            firstLine.toAlignedRect());
}

void DesktopLyrics::updateShape()
{
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        // Qt's Wayland client makes a window's mask its input region and lets
        // input transparency aside; an empty mask means all of the window. So
        // locked, the window takes input on one corner pixel, where nothing is
        // drawn, and no more. Set on the window, not the widget, whose mask
        // would also cut what it draws.
        if (QWindow* window = windowHandle())
            window->setMask(settings_.locked ? QRegion(0, 0, 1, 1) : QRegion());
        return;
    }
    if (isComposited() || !settings_.locked || first_.isEmpty()) {
        clearMask();
        return;
    }
    const QPointF first = firstOrigin();
    const QPointF second = secondOrigin();
    QRegion shape =
        firstRegion_.translated(first.toPoint()) & QRegion(0, 0, width(), qCeil(second.y()));
    shape += secondRegion_.translated(second.toPoint());
    shape &= rect();
    setMask(shape.isEmpty() ? QRegion(0, 0, 1, 1) : shape);
}

void DesktopLyrics::updateVisibility()
{
    const bool visible = settings_.shown && !first_.isEmpty();
    if (visible == isVisible())
        return;
    if (visible) {
        keepOffTheTaskbar(this);
        show();
        raise();
    } else {
        hide();
    }
    step();
}

void DesktopLyrics::placeOnScreens()
{
    const QList<ScreenArea> screens = screenAreas();
    placing_ = true;
    setGeometry(settings_.placeOn(screens, QSize(settings_.width, fittedHeight())));
    placing_ = false;
    rememberPlace();
}

void DesktopLyrics::rememberPlace()
{
    if (placing_)
        return;
    const QList<ScreenArea> screens = screenAreas();
    settings_.placeAt(geometry(), screens);
}

void DesktopLyrics::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool composited = isComposited();
    if (!settings_.locked) {
        // A faint frame shows where it is and that it may be moved.
        painter.fillRect(rect(), composited ? QColor(0, 0, 0, 70) : QColor(60, 60, 60));
        painter.setPen(QColor(255, 255, 255, 140));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        const QRect grip = gripRect();
        for (int i = 4; i < kGripSide; i += 4)
            painter.drawLine(grip.right() - i, grip.bottom(), grip.right(), grip.bottom() - i);
        if (hovered_) {
            const QRect button = lockButtonRect();
            painter.setBrush(QColor(0, 0, 0, 150));
            painter.drawRoundedRect(button, 4, 4);
            // A padlock: its body and its shackle.
            const QRectF body(button.x() + 6, button.y() + 10, button.width() - 12, 8);
            painter.fillRect(body, QColor(255, 255, 255, 220));
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(QColor(255, 255, 255, 220), 2));
            painter.drawArc(QRectF(body.x() + 2, button.y() + 4, body.width() - 4, 12), 0,
                            180 * 16);
        }
    } else if (!composited) {
        // Only the outlined text is on screen; the rest of the window is cut away.
        painter.fillRect(rect(), settings_.outlineColor);
    }
    const QRect firstLine(0, 0, width(), qCeil(secondOrigin().y()));
    const QPoint firstAt = firstOrigin().toPoint() + firstOffset_;
    painter.setClipRect(firstLine);
    if (sung_ >= 0 && !firstSung_.isNull()) {
        const int split = qRound(firstOrigin().x() + sung_);
        painter.setClipRect(QRect(0, 0, split, firstLine.height()));
        painter.drawImage(firstAt, firstSung_);
        painter.setClipRect(QRect(split, 0, width() - split, firstLine.height()));
    }
    painter.drawImage(firstAt, firstDrawn_);
    painter.setClipping(false);
    painter.drawImage(secondOrigin().toPoint() + secondOffset_, secondDrawn_);
}

void DesktopLyrics::mousePressEvent(QMouseEvent* event)
{
    if (settings_.locked || event->button() != Qt::LeftButton)
        return;
    if (lockButtonRect().contains(event->position().toPoint())) {
        setLocked(true);
        emit lockedChanged(true);
        return;
    }
    const bool resizing = gripRect().contains(event->position().toPoint());
    // The window manager moves it where there is one; by hand otherwise.
    if (QWindow* window = windowHandle()) {
        const bool started = resizing ? window->startSystemResize(Qt::BottomEdge | Qt::RightEdge)
                                      : window->startSystemMove();
        if (started)
            return;
    }
    drag_ = resizing ? Drag::Resize : Drag::Move;
    pressAt_ = event->globalPosition().toPoint();
    pressGeometry_ = geometry();
}

void DesktopLyrics::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint moved = event->globalPosition().toPoint() - pressAt_;
    if (drag_ == Drag::Move)
        move(pressGeometry_.topLeft() + moved);
    else if (drag_ == Drag::Resize)
        resize(qMax(DesktopLyricsSettings::kMinWidth, pressGeometry_.width() + moved.x()),
               height());
}

void DesktopLyrics::mouseReleaseEvent(QMouseEvent*)
{
    if (drag_ == Drag::None)
        return;
    drag_ = Drag::None;
    emit placeChanged();
}

void DesktopLyrics::wheelEvent(QWheelEvent* event)
{
    if (settings_.locked)
        return;
    const int steps = event->angleDelta().y() / 120;
    const int size = qBound(DesktopLyricsSettings::kMinFontSize, settings_.fontSize + steps,
                            DesktopLyricsSettings::kMaxFontSize);
    if (steps == 0 || size == settings_.fontSize)
        return;
    settings_.fontSize = size;
    layOut();
    updateShape();
    update();
    emit placeChanged();
}

void DesktopLyrics::enterEvent(QEnterEvent*)
{
    hovered_ = true;
    update();
}

void DesktopLyrics::leaveEvent(QEvent*)
{
    hovered_ = false;
    update();
}

void DesktopLyrics::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updateShape(); // the window may be new
}

void DesktopLyrics::moveEvent(QMoveEvent*)
{
    rememberPlace();
}

void DesktopLyrics::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    rememberPlace();
    if (event->oldSize().width() != width()) {
        layOut();
        updateShape();
    }
}

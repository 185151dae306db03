// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesktopLyrics.h"

#include "CompositorWatch.h"
#include "LayerOverlay.h"
#include "OutlinedText.h"
#include "ReadingFont.h"
#include "ShownLinesMenu.h"
#include "TaskbarHint.h"
#include "WindowPlacement.h"
#include "playback/Player.h"

#include <QEnterEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>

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
        redraw();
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
    // A line whose words repeat the one before is told by the position alone;
    // a tick within the same line only steps its sung part.
    connect(player_, &Player::positionChanged, this, [this] {
        if (!settings_.shown)
            return;
        // Ticks come only while it plays.
        const LyricMoment moment = player_->lyricMoment();
        if (moment.row == shownRow_ && !rows_.empty())
            step(moment);
        else
            refresh();
    });
    connect(player_, &Player::lyricLineChanged, this, follow);
    connect(player_, &Player::lyricsChanged, this, follow);
    // A monitor unplugged: back onto one that is there.
    connect(qGuiApp, &QGuiApplication::screenRemoved, this,
            [this] { QTimer::singleShot(0, this, &DesktopLyrics::placeOnScreens); });
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    // Above every window only as a surface of the compositor's overlay layer.
    layer_ = LayerOverlay::open();
    if (!layer_)
        return;
    layer_->setPainter([this](QPainter& painter, const QRegion& region) { draw(painter, region); });
    connect(layer_.get(), &LayerOverlay::pointer, this,
            [this](LayerOverlay::PointerEvent event, QPointF at, QPointF onDesktop) {
                onLayerPointer(int(event), at, onDesktop.toPoint());
            });
    connect(layer_.get(), &LayerOverlay::wheel, this, &DesktopLyrics::changeFontSize);
    // Back onto the chosen screen when it returns.
    connect(layer_.get(), &LayerOverlay::outputsChanged, this, &DesktopLyrics::placeOnScreens);
    connect(qGuiApp, &QGuiApplication::screenAdded, this,
            [this] { QTimer::singleShot(0, this, &DesktopLyrics::placeOnScreens); });
    connect(layer_.get(), &LayerOverlay::scaleChanged, this, [this] {
        layOut();
        redraw();
    });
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
    compositor_->setWatching(on && !layer_);
    if (on && !layer_ && !aboveRefusalTold_ &&
        QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        aboveRefusalTold_ = true;
        emit cannotStayAbove();
    }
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
    redraw();
}

bool DesktopLyrics::isComposited() const
{
    // A Wayland compositor draws every surface over what lies under it.
    return layer_ || compositor_->isActive();
}

qreal DesktopLyrics::pixelRatio() const
{
    return layer_ ? layer_->scale() : devicePixelRatioF();
}

void DesktopLyrics::redraw(const QRegion& region)
{
    if (layer_)
        layer_->redraw(region);
    else if (region.isEmpty())
        update();
    else
        repaint(region);
}

QRegion DesktopLyrics::shownRegion() const
{
    return mask().isEmpty() ? QRegion(rect()) : mask();
}

QFont DesktopLyrics::largeFont() const
{
    QFont font = this->font();
    font.setPointSize(settings_.fontSize);
    font.setBold(true);
    return font;
}

QFont DesktopLyrics::smallFont() const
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

std::vector<bool> DesktopLyrics::slotSizes() const
{
    const int readings = (showsRole(settings_.lines, LineRole::Translation) ? 1 : 0) +
                         (showsRole(settings_.lines, LineRole::Romanization) ? 1 : 0);
    std::vector<bool> large{true};
    large.insert(large.end(), size_t(readings), false);
    switch (settings_.layout) {
    case DesktopLayout::OneLine:
        break;
    case DesktopLayout::TwoLines:
        large.push_back(false);
        break;
    case DesktopLayout::Alternating:
        large.push_back(true);
        large.insert(large.end(), size_t(readings), false);
        break;
    }
    return large;
}

int DesktopLyrics::fittedHeight() const
{
    const qreal large = QFontMetricsF(largeFont()).height();
    const qreal small = QFontMetricsF(smallFont()).height();
    qreal height = 0;
    for (const bool isLarge : slotSizes())
        height += isLarge ? large : small * 1.15;
    return 2 * margin_ + qCeil(height);
}

QPointF DesktopLyrics::originOf(const TextRow& row) const
{
    const qreal room = width() - 2 * margin_;
    const qreal x = row.width <= room ? margin_ + (room - row.width) / 2 : margin_ - row.scroll;
    return {x, margin_ + row.top + (row.large ? 0 : row.height - row.height / 1.15)};
}

QRect DesktopLyrics::lockButtonRect() const
{
    return {width() - kButtonSide - 4, 4, kButtonSide, kButtonSide};
}

QRect DesktopLyrics::gripRect() const
{
    return {width() - kGripSide, height() - kGripSide, kGripSide, kGripSide};
}

QColor DesktopLyrics::colorOf(const TextRow& row) const
{
    // A duet's second voice in a colour of its own: the text colour towards sky blue.
    const QColor own = row.voice == LineVoice::Second
                           ? mixed(settings_.textColor, QColor(90, 190, 255), 0.65)
                           : settings_.textColor;
    switch (row.tone) {
    case Tone::Lit:
    case Tone::Reading:
        return own; // a reading reads with its line
    case Tone::Waiting:
        return mixed(own, settings_.outlineColor, 0.25); // the next line waits its turn
    case Tone::Dimmed:
        break;
    }
    return mixed(own, settings_.outlineColor, 0.45);
}

QString DesktopLyrics::currentText() const
{
    return rows_.empty() ? QString() : rows_.front().text;
}

QString DesktopLyrics::secondText() const
{
    for (size_t index = 1; index < rows_.size(); ++index) {
        if (!rows_[index].text.isEmpty())
            return rows_[index].text;
    }
    return {};
}

QStringList DesktopLyrics::rowTexts() const
{
    QStringList texts;
    for (const TextRow& row : rows_)
        texts << row.text;
    return texts;
}

QColor DesktopLyrics::rowColor(int row) const
{
    return row >= 0 && row < int(rows_.size()) ? colorOf(rows_[size_t(row)]) : QColor();
}

qreal DesktopLyrics::sungPixels() const
{
    for (const TextRow& row : rows_) {
        if (row.current)
            return row.sungPixels;
    }
    return -1;
}

qreal DesktopLyrics::scrollPixels() const
{
    for (const TextRow& row : rows_) {
        if (row.current)
            return row.scroll;
    }
    return 0;
}

int DesktopLyrics::sungOrdinal(const LyricTimeline& timeline, int rowIndex) const
{
    const std::vector<LyricRow>& rows = timeline.rows();
    if (ordinalsOf_ != rows.data() || ordinalsCount_ != rows.size()) {
        ordinalsOf_ = rows.data();
        ordinalsCount_ = rows.size();
        ordinals_.assign(rows.size(), 0);
        int sung = -1;
        for (size_t index = 0; index < rows.size(); ++index) {
            if (rows[index].line->role == LineRole::Sung)
                ++sung;
            ordinals_[index] = qMax(0, sung);
        }
    }
    return rowIndex >= 0 && rowIndex < int(ordinals_.size()) ? ordinals_[size_t(rowIndex)] : 0;
}

DesktopLyrics::TextRow DesktopLyrics::textRow(const QString& text, Tone tone, LineVoice voice,
                                              bool large, bool current,
                                              std::shared_ptr<const LyricLine> line)
{
    TextRow row;
    row.text = text;
    row.tone = tone;
    row.voice = voice;
    row.large = large;
    row.current = current;
    row.line = std::move(line);
    return row;
}

std::vector<DesktopLyrics::TextRow> DesktopLyrics::wantedRows() const
{
    const std::vector<bool> sizes = slotSizes();
    std::vector<TextRow> rows(sizes.size());
    for (size_t index = 0; index < rows.size(); ++index)
        rows[index].large = sizes[index];
    if (player_->fileCount() == 0)
        return rows; // an empty playlist: nothing to show
    if (player_->state() == PlayState::Stopped) {
        rows[0].text = player_->cursorTitle();
        return rows;
    }
    const LyricTimeline& timeline = player_->lyrics().timeline();
    const std::vector<LyricRow>& all = timeline.rows();
    const LyricMoment moment = player_->lyricMoment();
    // A sung line into the rows from slot on, its readings under it.
    const auto put = [&](size_t slot, int index, Tone tone, bool current) {
        const LyricRow& row = all[size_t(index)];
        // As large as its slot: before the first line the next waits in the small one.
        rows[slot] = textRow(row.words().left(kShownChars), tone, row.line->voice, rows[slot].large,
                             current, row.line);
        size_t reading = slot + 1;
        for (size_t after = size_t(index) + 1; after < all.size() && all[after].time == row.time &&
                                               all[after].line->role != LineRole::Sung &&
                                               reading < rows.size() && !rows[reading].large;
             ++after) {
            if (!showsRole(settings_.lines, all[after].line->role))
                continue;
            rows[reading] = textRow(all[after].words().left(kShownChars),
                                    tone == Tone::Lit ? Tone::Reading : tone,
                                    all[after].line->voice, false, false, all[after].line);
            ++reading;
        }
    };
    // The sung line after the one at index (-1: the first).
    const auto nextSung = [&](int index) {
        for (int after = index + 1; after < int(all.size()); ++after) {
            if (all[size_t(after)].line->role == LineRole::Sung)
                return after;
        }
        return -1;
    };
    const int readings = int(std::count(sizes.begin() + 1, sizes.end(), false)) -
                         (settings_.layout == DesktopLayout::TwoLines ? 1 : 0);
    const size_t secondRow =
        size_t(1 + (settings_.layout == DesktopLayout::Alternating ? readings / 2 : readings));
    const int next = nextSung(moment.row ? moment.index : -1);
    if (!moment.row) {
        rows[0].text = player_->currentTitle();
        if (next >= 0 && secondRow < rows.size())
            put(secondRow, next, Tone::Waiting, false);
        return rows;
    }
    if (settings_.layout == DesktopLayout::Alternating) {
        // The line sung on its own row, the next waiting on the other.
        const bool onSecond = sungOrdinal(timeline, moment.index) % 2 == 1;
        put(onSecond ? secondRow : 0, moment.index, Tone::Lit, true);
        if (next >= 0)
            put(onSecond ? 0 : secondRow, next, Tone::Waiting, false);
        return rows;
    }
    put(0, moment.index, Tone::Lit, true);
    if (settings_.layout == DesktopLayout::TwoLines && next >= 0) {
        const LyricRow& row = all[size_t(next)];
        rows.back() = textRow(row.words().left(kShownChars), Tone::Waiting, row.line->voice, false,
                              false, nullptr);
    }
    return rows;
}

void DesktopLyrics::refresh()
{
    shownRow_ = player_->state() == PlayState::Stopped ? nullptr : player_->lyricMoment().row;
    std::vector<TextRow> rows = wantedRows();
    // Stopped, or before the first line: the title, dimmed.
    const bool dimmed = !rows.empty() && !rows.front().text.isEmpty() && !rows.front().line;
    bool same = rows.size() == rows_.size() && dimmed == dimmed_;
    for (size_t index = 0; same && index < rows.size(); ++index)
        same = rows[index] == rows_[index];
    if (!same) {
        rows_ = std::move(rows);
        dimmed_ = dimmed;
        layOut();
        updateShape();
        redraw();
        updateVisibility();
    }
    step();
}

void DesktopLyrics::layOut()
{
    // Measured and drawn here once a line: each frame only copies pixels.
    const QFont large = largeFont();
    const QFont small = smallFont();
    margin_ = qCeil(outlineWidth(large)) + 4;
    const qreal ratio = pixelRatio();
    const QColor& outline = settings_.outlineColor;
    qreal top = 0;
    for (size_t index = 0; index < rows_.size(); ++index) {
        TextRow& row = rows_[index];
        const QFont font = row.line && row.line->role == LineRole::Romanization
                               ? readingFont(row.large ? large : small)
                           : row.large ? large
                                       : small;
        const QFontMetricsF metrics(font);
        row.top = top;
        row.height = row.large ? metrics.height() : metrics.height() * 1.15;
        top += row.height;
        row.sungPixels = -1;
        row.scroll = 0;
        const bool fills = row.line && !row.line->starts.empty() &&
                           (row.tone == Tone::Lit || row.tone == Tone::Reading);
        // The line of the moment is measured for its scroll, word times or not.
        row.layout = fills || (row.current && row.line)
                         ? LineLayout::of(*row.line, font, kShownChars)
                         : LineLayout{};
        // Only the line of the moment scrolls; the others are cut to the
        // window: they are read at a glance.
        const QString shown = row.current ? row.text
                                          : metrics.elidedText(row.text, Qt::ElideRight,
                                                               qMax(0, width() - 2 * margin_));
        const OutlinedText text = OutlinedText::of(shown, font, outlineWidth(font), ratio);
        row.drawn = text.picture(colorOf(row), outline);
        row.sung = fills ? text.picture(settings_.sungColor, outline) : QImage();
        row.offset = text.offset();
        row.region = text.covered();
        row.width = row.layout.width > 0 ? row.layout.width : metrics.horizontalAdvance(shown);
    }
    if (height() != fittedHeight() && !placing_) {
        placing_ = true;
        resizeTo(QSize(width(), fittedHeight()));
        placing_ = false;
    }
}

void DesktopLyrics::step()
{
    step(player_->state() != PlayState::Stopped ? player_->lyricMoment() : LyricMoment{});
}

void DesktopLyrics::step(const LyricMoment& moment)
{
    const qreal room = width() - 2 * margin_;
    bool scrolled = false;
    QRegion moved;
    for (TextRow& row : rows_) {
        qreal sung = -1;
        qreal scroll = 0;
        if (row.line && (row.tone == Tone::Lit || row.tone == Tone::Reading) && moment.row) {
            const LineProgress progress = LineProgress::of(row.layout, *row.line, moment, room);
            sung = row.layout.wordX.empty() ? -1 : progress.sung;
            scroll = row.current ? progress.scroll : 0;
        }
        // Stepped on the player's position tick, the clock the window's line
        // and the lyrics panel step on too: one wake-up for all three. Each
        // step repaints only the columns the sung part moved over.
        if (qRound(sung) == qRound(row.sungPixels) && qRound(scroll) == qRound(row.scroll))
            continue;
        const qreal before = row.sungPixels;
        const QRectF band(0, margin_ + row.top, width(), row.height);
        if (qRound(scroll) != qRound(row.scroll)) {
            scrolled = true;
            moved += band.toAlignedRect();
        } else {
            // Only the columns the sung colour moved over: every frame's
            // pixels travel to the display, and a whole large line is a lot.
            const qreal x = originOf(row).x();
            const qreal from = x + qMax<qreal>(0, qMin(before, sung)) - 2;
            const qreal to = x + qMax(before, sung) + 2;
            moved += QRectF(from, band.top(), to - from, band.height()).toAlignedRect() &
                     band.toAlignedRect();
        }
        row.sungPixels = sung;
        row.scroll = scroll;
    }
    if (moved.isEmpty())
        return;
    if (scrolled)
        updateShape();
    // Drawn now, in this step: a later update would wake the program again.
    redraw(moved);
}

void DesktopLyrics::updateShape()
{
    if (layer_) {
        // Locked, clicks go through to the window under it: no input region.
        layer_->setTakesPointer(!settings_.locked);
        return;
    }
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
    if (isComposited() || !settings_.locked || currentText().isEmpty()) {
        clearMask();
        return;
    }
    QRegion shape;
    for (const TextRow& row : rows_) {
        if (row.text.isEmpty())
            continue;
        const QRect band(0, qFloor(margin_ + row.top), width(), qCeil(row.height));
        shape += row.region.translated(originOf(row).toPoint()) & band;
    }
    shape &= rect();
    setMask(shape.isEmpty() ? QRegion(0, 0, 1, 1) : shape);
}

void DesktopLyrics::updateVisibility()
{
    const bool visible = settings_.shown && !currentText().isEmpty();
    if (layer_) {
        if (visible == layerShown_)
            return;
        layerShown_ = visible;
        if (visible)
            placeOnScreens();
        layer_->setShown(visible);
        step();
        return;
    }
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
    if (layer_) {
        // The place on the chosen screen is kept while that screen is away.
        layerRect_ = settings_.placeOn(screens, QSize(settings_.width, fittedHeight()));
        // Its own screen when that is there (outputs may overlap), else the
        // one it was put on.
        layerScreen_ = {};
        for (const ScreenArea& screen : screens) {
            if (screen.name == settings_.screen ||
                (layerScreen_.name.isEmpty() && screen.area.contains(layerRect_.center())))
                layerScreen_ = screen;
        }
        layerPlace_ = LayerPlace::of(layerRect_.translated(-layerScreen_.area.topLeft()),
                                     layerScreen_.area.size());
        placing_ = true;
        resizeTo(layerRect_.size());
        placing_ = false;
        placeLayer();
        return;
    }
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
    settings_.placeAt(layer_ ? layerRect_ : geometry(), screens);
}

void DesktopLyrics::resizeTo(QSize size)
{
    const int oldWidth = width();
    // A widget that is never shown gets no resize event: the layer surface
    // follows here.
    resize(size);
    if (!layer_)
        return;
    if (width() != oldWidth)
        layOut();
    layerRect_ = layerPlace_.on(layerScreen_.area.size(), this->size())
                     .translated(layerScreen_.area.topLeft());
    placeLayer();
    rememberPlace();
}

void DesktopLyrics::placeLayer()
{
    layer_->setPlace(layerScreen_.name, layerPlace_, layerRect_.size(), layerRect_.topLeft());
}

void DesktopLyrics::moveLayerTo(QPoint topLeft)
{
    const QRect area = layerScreen_.area;
    // It stays on its output, wholly.
    layerRect_.moveTopLeft(
        {qBound(area.left(), topLeft.x(), qMax(area.left(), area.right() + 1 - layerRect_.width())),
         qBound(area.top(), topLeft.y(),
                qMax(area.top(), area.bottom() + 1 - layerRect_.height()))});
    layerPlace_ = LayerPlace::of(layerRect_.translated(-area.topLeft()), area.size());
    placeLayer();
}

void DesktopLyrics::onLayerPointer(int event, QPointF at, QPoint global)
{
    switch (LayerOverlay::PointerEvent(event)) {
    case LayerOverlay::PointerEvent::Enter:
    case LayerOverlay::PointerEvent::Leave:
        hovered_ = LayerOverlay::PointerEvent(event) == LayerOverlay::PointerEvent::Enter;
        if (!hovered_ && drag_ != Drag::None) {
            // Their surface went in the middle of a drag (its output gone):
            // the drag is dropped, and they go back to their kept place.
            drag_ = Drag::None;
            placeOnScreens();
        }
        redraw();
        return;
    case LayerOverlay::PointerEvent::Press:
        if (settings_.locked)
            return;
        if (lockButtonRect().contains(at.toPoint())) {
            setLocked(true);
            emit lockedChanged(true);
            return;
        }
        drag_ = gripRect().contains(at.toPoint()) ? Drag::Resize : Drag::Move;
        pressAt_ = global;
        pressGeometry_ = layerRect_;
        return;
    case LayerOverlay::PointerEvent::Motion:
        if (drag_ == Drag::Move)
            moveLayerTo(pressGeometry_.topLeft() + global - pressAt_);
        else if (drag_ == Drag::Resize)
            resizeTo({qMax(DesktopLyricsSettings::kMinWidth,
                           pressGeometry_.width() + global.x() - pressAt_.x()),
                      height()});
        return;
    case LayerOverlay::PointerEvent::Release:
        if (drag_ == Drag::None)
            return;
        drag_ = Drag::None;
        rememberPlace();
        emit placeChanged();
        return;
    }
}

void DesktopLyrics::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    draw(painter, event->region());
}

void DesktopLyrics::draw(QPainter& painter, const QRegion&)
{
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
    // Each row within its band, and within what is being drawn: a frame
    // drawn over the last one must not draw twice over any pixel.
    for (const TextRow& row : rows_) {
        if (row.text.isEmpty())
            continue;
        const QRect band(0, qFloor(margin_ + row.top), width(), qCeil(row.height));
        const QPointF origin = originOf(row);
        const QPoint at = origin.toPoint() + row.offset;
        int split = band.left();
        if (row.sungPixels >= 0 && !row.sung.isNull()) {
            split = qRound(origin.x() + row.sungPixels);
            painter.save();
            painter.setClipRect(QRect(0, band.top(), split, band.height()), Qt::IntersectClip);
            painter.drawImage(at, row.sung);
            painter.restore();
        }
        painter.save();
        painter.setClipRect(QRect(split, band.top(), width() - split, band.height()),
                            Qt::IntersectClip);
        painter.drawImage(at, row.drawn);
        painter.restore();
    }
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
        resizeTo(
            {qMax(DesktopLyricsSettings::kMinWidth, pressGeometry_.width() + moved.x()), height()});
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
    changeFontSize(event->angleDelta().y() / 120);
}

void DesktopLyrics::changeFontSize(int steps)
{
    if (settings_.locked)
        return;
    const int size = qBound(DesktopLyricsSettings::kMinFontSize, settings_.fontSize + steps,
                            DesktopLyricsSettings::kMaxFontSize);
    if (steps == 0 || size == settings_.fontSize)
        return;
    settings_.fontSize = size;
    layOut();
    updateShape();
    redraw();
    emit placeChanged();
}

void DesktopLyrics::enterEvent(QEnterEvent*)
{
    hovered_ = true;
    redraw();
}

void DesktopLyrics::leaveEvent(QEvent*)
{
    hovered_ = false;
    redraw();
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

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lyrics/LineLayout.h"
#include "settings/DesktopLyricsSettings.h"

#include <QImage>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include <memory>

class CompositorWatch;
class Player;

// Desktop lyrics: the line of the playing position, large, over every
// window, and under it the line after it, smaller (or its translation,
// where the lyrics give two lines one time). Stopped or before the first
// line, the track's title, dimmed; nothing while the playlist is empty. It
// follows the player, not the main window.
// Locked, clicks, the wheel and the pointer pass through it to what lies
// under it. Unlocked it shows a faint frame, moves with a drag, is made
// wider or narrower by its lower right corner (its height follows the
// font), takes the wheel as the font size, and shows a lock button while
// the pointer is over it.
// With a compositor only the text is drawn over the desktop; without one
// the window is cut to the text and its outline.
class DesktopLyrics : public QWidget
{
    Q_OBJECT
public:
    explicit DesktopLyrics(Player* player, QWidget* parent = nullptr);
    ~DesktopLyrics() override;

    // Font, colours, place, lock and whether it shows, as kept.
    void apply(const DesktopLyricsSettings& settings);
    // As they are now, the place included.
    const DesktopLyricsSettings& settings() const { return settings_; }
    void setShown(bool on);
    bool isShown() const { return settings_.shown; }
    void setLocked(bool on);
    bool isLocked() const { return settings_.locked; }

    // What is drawn, for whoever reads it.
    QString currentText() const { return first_; }
    QString secondText() const { return second_; }
    bool isDimmed() const { return dimmed_; }
    bool isComposited() const;
    qreal sungPixels() const { return sung_; }
    // How far a line wider than the window has moved to the left.
    qreal scrollPixels() const { return scroll_; }
    // The part of the window that shows the text: all of it when the window
    // is not cut.
    QRegion shownRegion() const;

signals:
    // Its own lock button was pressed.
    void lockedChanged(bool locked);
    // The user moved it, changed its width or its font size.
    void placeChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class Drag { None, Move, Resize };

    // What to show, from the player.
    void refresh();
    // The sung part and the scroll of the line, a frame at a time.
    void step();
    void layOut();
    void updateShape();
    void updateVisibility();
    void placeOnScreens();
    void rememberPlace();
    QFont firstFont() const;
    QFont secondFont() const;
    qreal outlineWidth(const QFont& font) const;
    int fittedHeight() const;
    QPointF firstOrigin() const;
    QPointF secondOrigin() const;
    QRect lockButtonRect() const;
    QRect gripRect() const;
    QColor firstColor() const;
    QColor secondColor() const;

    Player* player_;
    CompositorWatch* compositor_;
    DesktopLyricsSettings settings_;

    QString first_;
    QString second_;
    bool dimmed_ = false;
    bool translation_ = false;
    std::shared_ptr<const LyricLine> line_; // the lyric line shown, if any
    LineLayout layout_;                     // its words' places, for the sung part

    QRegion firstRegion_; // the first line and its outline, in its own coordinates
    QRegion secondRegion_;
    // The lines drawn with their outlines (the first also in the sung
    // colour, when it has word times), and where each lies from its origin.
    QImage firstDrawn_;
    QImage firstSung_;
    QImage secondDrawn_;
    QPoint firstOffset_;
    QPoint secondOffset_;
    // The lines' measures in the present font.
    int margin_ = 0;
    qreal firstHeight_ = 0;
    qreal secondHeight_ = 0;
    qreal firstWidth_ = 0;
    qreal secondWidth_ = 0;
    qreal sung_ = -1;
    qreal scroll_ = 0;

    bool hovered_ = false;
    bool placing_ = false; // the window is being placed by the program, not the user
    Drag drag_ = Drag::None;
    QPoint pressAt_;
    QRect pressGeometry_;
};

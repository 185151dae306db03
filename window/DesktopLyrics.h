// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lyrics/LineLayout.h"
#include "lyrics/LyricTimeline.h"
#include "lyrics/LyricsClock.h"
#include "settings/DesktopLyricsSettings.h"
#include "settings/LayerPlace.h"

#include <QImage>
#include <QRegion>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <memory>

class CompositorWatch;
class LayerOverlay;
class Player;

// Desktop lyrics: the line of the playing position, large, over every
// window, its translation and romanization smaller under it as the user
// chose, and in the two-line layout the next line, dimmed; in the
// alternating layout two rows take the lines in turn, the next waiting on
// the other row. A duet's second voice has a colour of its own. Stopped or
// before the first line, the track's title, dimmed; nothing while the
// playlist is empty. It follows the player, not the main window.
// Locked, clicks, the wheel and the pointer pass through it to what lies
// under it. Unlocked it shows a faint frame, moves with a drag, is made
// wider or narrower by its lower right corner (its height follows the
// font), takes the wheel as the font size, and shows a lock button while
// the pointer is over it.
// With a compositor only the text is drawn over the desktop; without one
// the window is cut to the text and its outline. On a Wayland compositor
// with layer-shell they are a surface of its overlay layer instead of a
// window, placed by the output's edges, above full-screen windows too.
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

    // What is drawn, for whoever reads it: the line of the moment, the row
    // under it, every row from the top.
    QString currentText() const;
    QString secondText() const;
    QStringList rowTexts() const;
    // The colour a row's text is drawn in.
    QColor rowColor(int row) const;
    bool isDimmed() const { return dimmed_; }
    bool isComposited() const;
    // A surface of the compositor's overlay layer, not a window.
    bool isLayerSurface() const { return bool(layer_); }
    // How far the line of the moment is sung, and how far a line wider
    // than the window has moved to the left.
    qreal sungPixels() const;
    qreal scrollPixels() const;
    // The part of the window that shows the text: all of it when the window
    // is not cut.
    QRegion shownRegion() const;

signals:
    // Its own lock button was pressed.
    void lockedChanged(bool locked);
    // The user moved it, changed its width or its font size.
    void placeChanged();
    // Shown where they cannot stay above other windows (native Wayland
    // without layer-shell): once.
    void cannotStayAbove();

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

    // A row of text as drawn: large for a sung line, small for its
    // readings and, in the two-line layout, the next line.
    enum class Tone { Lit, Reading, Waiting, Dimmed };
    struct TextRow {
        QString text;
        Tone tone = Tone::Dimmed;
        LineVoice voice = LineVoice::First;
        bool large = false;
        bool current = false;                  // the line of the moment: it may scroll
        std::shared_ptr<const LyricLine> line; // filled as sung, when it has word times
        // Laid out once a line.
        LineLayout layout;
        QImage drawn;
        QImage sung;
        QPoint offset;
        QRegion region;
        qreal top = 0;
        qreal height = 0;
        qreal width = 0;
        qreal sungPixels = -1;
        qreal scroll = 0;
        bool operator==(const TextRow& other) const
        {
            return text == other.text && tone == other.tone && voice == other.voice &&
                   large == other.large && current == other.current && line == other.line;
        }
    };
    // The rows' places: large and small, as the layout and the lines chosen
    // have them, whatever each line holds.
    std::vector<bool> slotSizes() const;
    static TextRow textRow(const QString& text, Tone tone, LineVoice voice, bool large,
                           bool current, std::shared_ptr<const LyricLine> line);
    // What to show, from the player.
    void refresh();
    std::vector<TextRow> wantedRows() const;
    // Each sung line's place among the sung lines, for the alternating rows.
    int sungOrdinal(const LyricTimeline& timeline, int rowIndex) const;
    // The sung part and the scroll of the lines, a frame at a time.
    void step();
    void step(const LyricMoment& moment);
    void layOut();
    void draw(QPainter& painter, const QRegion& region);
    // Drawn again: now for a part, at the next repaint for all of it.
    void redraw(const QRegion& region = QRegion());
    void resizeTo(QSize size);
    void changeFontSize(int steps);
    // On the overlay layer: the place as the compositor takes it, and the
    // pointer while unlocked.
    void placeLayer();
    void moveLayerTo(QPoint topLeft);
    void onLayerPointer(int event, QPointF at, QPoint onDesktop);
    qreal pixelRatio() const;
    void updateShape();
    void updateVisibility();
    void placeOnScreens();
    void rememberPlace();
    QFont largeFont() const;
    QFont smallFont() const;
    qreal outlineWidth(const QFont& font) const;
    int fittedHeight() const;
    QPointF originOf(const TextRow& row) const;
    QRect lockButtonRect() const;
    QRect gripRect() const;
    QColor colorOf(const TextRow& row) const;

    Player* player_;
    CompositorWatch* compositor_;
    DesktopLyricsSettings settings_;
    std::unique_ptr<LayerOverlay> layer_;
    ScreenArea layerScreen_; // the screen it is on, as a layer surface
    QRect layerRect_;        // where, on the desktop
    LayerPlace layerPlace_;  // and how the compositor is told it
    bool layerShown_ = false;
    bool aboveRefusalTold_ = false;

    std::vector<TextRow> rows_;
    const LyricRow* shownRow_ = nullptr; // the timed row the rows were made for
    bool dimmed_ = false;
    int margin_ = 0;
    // The sung lines' places, counted once for the lyrics shown.
    mutable std::vector<int> ordinals_;
    mutable const LyricRow* ordinalsOf_ = nullptr;
    mutable size_t ordinalsCount_ = 0;

    bool hovered_ = false;
    bool placing_ = false; // the window is being placed by the program, not the user
    Drag drag_ = Drag::None;
    QPoint pressAt_;
    QRect pressGeometry_;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Track.h"
#include "lyrics/LineLayout.h"
#include "lyrics/LyricsClock.h"
#include "lyrics/LyricsParser.h"
#include "settings/ShownLines.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

class Covers;
class Player;
class QToolButton;

// The whole lyrics of the track in a window of their own: the current line
// lit and held near the middle, scrolled to smoothly as the next begins,
// past lines dimmed, translations (two lines with one time) small under
// theirs, word times filling the current line. A click on a timed line
// plays from there; the wheel or a drag browses, and the panel follows the
// song again 3 s after the last browse or at once on "Follow". Plain
// lyrics show as text to scroll; stopped, or without lyrics, the title and
// what the lyric line says. + and − (or Ctrl and the wheel) set its font
// size. The track's cover shows above the lyrics when the panel has the
// room (the blank picture when it has none), and, if the user chooses it
// in the panel's menu, dimmed and blurred behind them; a new track's cover
// takes the old one's place once it is at hand, never a blank between. It
// draws only while something moves: the player's position tick steps the
// sung part, its own frames run only while it scrolls.
class LyricsPanel : public QWidget
{
    Q_OBJECT
public:
    // covers may be null: no cover shows.
    explicit LyricsPanel(Player& player, Covers* covers = nullptr, QWidget* parent = nullptr);

    // The lyric font's family and colour; the size is the panel's own.
    void setLyricFont(const QFont& font, const QColor& color);
    void setFontSize(int points);
    int fontSize() const { return fontSize_; }

    // The lines under each sung line: its translation, its romanization.
    void setShownLines(ShownLines lines);
    ShownLines shownLines() const { return shownLines_; }
    // The cover behind the lyrics, dimmed and blurred.
    void setCoverBehind(bool on);
    bool coverBehind() const { return coverBehind_; }
    // Where the cover shows (empty: the panel has no room for it), and
    // whether it is the track's own rather than the blank.
    QRect coverRect() const;
    // Where the lyrics show: below the cover.
    QRect lyricsArea() const;
    bool showsTracksCover() const { return !cover_.isNull(); }

    bool isFollowing() const { return following_; }
    void follow();
    // What it shows, for tests: every line's words, the lit one, and where
    // one is drawn now (in the panel's coordinates).
    int lineCount() const { return int(lines_.size()); }
    QString lineText(int line) const;
    // How a line is aligned: a duet's second voice on the right.
    Qt::Alignment lineAlignment(int line) const;
    int litLine() const { return lit_; }
    QRect lineRect(int line) const;
    bool isScrolling() const { return frames_.isActive(); }

signals:
    void fontSizeChanged(int points);
    void coverBehindChanged(bool on);
    void shownLinesChanged(ShownLines lines);
    // Moved or resized by the user: its place is kept.
    void placeChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Line {
        std::shared_ptr<const LyricLine> words;
        qint64 time = -1;         // -1: not timed
        bool translation = false; // a reading of the sung line before it, smaller
        int owner = -1;           // that sung line
        Qt::Alignment align = Qt::AlignHCenter;
        qreal top = 0;
        qreal height = 0;      // one line of text until measured
        qreal wordsHeight = 0; // of its own words, above its background vocals
        bool wraps = false;
        bool measured = false;
    };
    // A line of the lit one's lines that fills as it is sung: the lit line,
    // its background vocals, its romanization.
    struct SungPart {
        int line = -1;
        bool background = false;
        LineLayout layout;
        qreal sung = -1;
    };
    void reload();
    void layOut();
    // The cover of the track shown, as far as it is at hand.
    void takeCover();
    // The height the cover takes above the lyrics (0: none).
    qreal coverBand() const;
    int coverSide() const;
    void paintBackdrop(QPainter& painter, const QRect& area);
    void onPosition();
    void step();
    void browse(qreal pixels);
    // The line shown at the player's position; -1 before the first.
    int lineAtPosition(LyricMoment* moment) const;
    qreal targetOffset();
    // Only what shows is laid out: a line is measured (wrapped to the
    // panel's width) once it is about to show, the lines below it moved on,
    // and the line at the top of the panel kept where it is.
    void measure(int first, int last);
    bool measureShown(); // whether what shows moved
    void restack(size_t from);
    // The line at height y of the lines (the last one past their end).
    int lineAtHeight(qreal y) const;
    QFont fontOf(const Line& line) const;
    QFont smallFont() const;
    // Where a line's words are drawn, and its background vocals.
    QRectF wordsRect(int line) const;
    QRectF backgroundRect(int line) const;
    // Where a part's sung colour starts, in the rectangle it is drawn in.
    qreal sungLeft(const SungPart& part, const QRectF& at) const;
    void layOutSungParts();
    int lineAt(const QPoint& point);

    Player& player_;
    Covers* covers_;
    Track coverTrack_; // whose cover shows
    QImage cover_;     // null: the blank shows
    QImage blurred_;   // small; null: the plain background
    QPixmap backdrop_; // blurred_ at the panel's size, dimmed
    bool coverBehind_ = false;
    std::vector<Line> lines_;
    std::vector<int> rowLine_; // each timed row's line (a row not shown: its sung line's)
    ShownLines shownLines_ = ShownLines::WithTranslation;
    QString title_;
    QString hint_;
    QFont font_;
    QColor color_{255, 255, 255};
    QColor sungColor_{255, 200, 40};
    int fontSize_ = 14;
    int lit_ = -1;
    qreal offset_ = 0; // how far the lines are scrolled up, in pixels
    bool timed_ = false;
    bool following_ = true;
    QTimer frames_;      // its own frames, only while it scrolls
    QTimer followAgain_; // 3 s after the last browse
    QPoint pressedAt_;
    bool dragged_ = false;
    bool pressed_ = false;
    std::vector<SungPart> sungParts_; // of the lit line
    QToolButton* followButton_ = nullptr;
};

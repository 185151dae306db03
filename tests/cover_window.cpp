// SPDX-License-Identifier: GPL-3.0-or-later
// A window that covers its screen, full screen, in one colour, and says on
// its standard output each size it is shown at and where each button press
// lands and each key pressed in it:
// another program's window, for the tests of what must stay above it and
// let clicks through to it.
//   cover_window RRGGBB [window]   (window: a maximized window, not full screen)
#include <QApplication>
#include <QColor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <cstdio>

namespace
{
class Cover : public QWidget
{
public:
    explicit Cover(QColor colour) : colour_(colour) { setWindowTitle(QStringLiteral("cover")); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), colour_);
        // Full screen comes after the first size.
        if (size() != told_) {
            told_ = size();
            std::printf("shown %d %d\n", width(), height());
            std::fflush(stdout);
        }
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // Full screen at its screen's top left: its own place is the screen's.
        const QPoint at = event->position().toPoint();
        std::printf("pressed %d %d\n", at.x(), at.y());
        std::fflush(stdout);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        std::printf("key %d\n", event->key());
        std::fflush(stdout);
    }

private:
    QColor colour_;
    QSize told_;
};
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Cover cover(QColor(QLatin1Char('#') + QString::fromLatin1(argc > 1 ? argv[1] : "2050d0")));
    if (argc > 2 && qstrcmp(argv[2], "window") == 0)
        cover.showMaximized();
    else
        cover.showFullScreen();
    return app.exec();
}

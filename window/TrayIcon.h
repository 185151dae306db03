// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class Player;
class QAction;
class QMenu;
class QSystemTrayIcon;

// Orvel in the desktop's tray: a StatusNotifierItem where a tray host
// watches for one (Qt's tray icon speaks it), else the XEmbed tray. Its
// menu plays or pauses, goes to the next or previous track, shows desktop
// lyrics, the lyrics panel and the track list, and quits; a middle click
// plays or pauses, a click brings the window. Its tooltip is the title and
// the lyric line of the moment, told as the line changes, never at a tick.
class TrayIcon : public QObject
{
    Q_OBJECT
public:
    struct Commands {
        QAction* playPause = nullptr;
        QAction* next = nullptr;
        QAction* previous = nullptr;
        QAction* desktopLyrics = nullptr;
        QAction* lyricsPanel = nullptr;
        QAction* trackList = nullptr;
        std::function<void()> bringWindow;
        std::function<void()> quit;
    };
    TrayIcon(Player& player, Commands commands, QObject* parent = nullptr);
    ~TrayIcon() override;

    // Whether a tray shows it (a host, or an XEmbed tray, is there).
    static bool isAvailable();
    QString toolTip() const;
    // The tooltip for a title and the line of the moment.
    static QString toolTipFor(const QString& title, const QString& line);

private:
    void updateToolTip();

    Player& player_;
    Commands commands_;
    QMenu* menu_;
    QSystemTrayIcon* icon_;
};

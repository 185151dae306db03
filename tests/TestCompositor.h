// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A real Wayland compositor of the test's own, headless, with two outputs
// of 1280x720 side by side (sway or KWin), and the session bus it shares
// with its programs: started, stopped and started again, asked for a
// screenshot of an output, told to click or drag with a pointer and to
// unplug an output. Nothing of the user's session is touched: it has a
// runtime folder, no display and a session bus of its own.
class TestCompositor
{
public:
    enum class Kind { Sway, KWin };
    static constexpr int kOutputWidth = 1280;
    static constexpr int kOutputHeight = 720;

    explicit TestCompositor(Kind kind);
    // A process of the test's that ends with the test, also when the test is
    // killed or crashes: nothing is left holding the test's output open.
    static void endsWithTheTest(QProcess& process);
    ~TestCompositor();

    static QString nameOf(Kind kind);
    // Whether it can run here; why not when not.
    static QString missing(Kind kind);

    bool start();
    // Ends it, as a crash or the user's logout would.
    void stop();
    bool isRunning() const;
    QString log() const;

    QStringList outputs() const;
    // For a program to run under it: its socket, Qt's Wayland platform.
    QProcessEnvironment clientEnvironment() const;
    QImage screenshot(const QString& output) const;
    // At a place of the desktop (the outputs side by side).
    bool click(QPoint at) const;
    bool drag(QPoint from, QPoint to) const;
    // A key pressed where the keyboard's focus is, by its evdev code (KWin).
    bool pressKey(int code) const;
    // Unplugged or plugged in again (KWin: sway's headless outputs stay).
    bool setOutputOn(const QString& output, bool on) const;
    // A new output, plugged in (sway: its name; KWin has none to add).
    QString plugOutput() const;

private:
    bool startSway();
    bool startKWin();
    bool swaymsg(const QString& command) const;
    bool pointer(const QStringList& commands) const;

    Kind kind_;
    std::unique_ptr<QTemporaryDir> runtime_;
    QProcess process_;
    QProcess bus_;
    mutable QProcess pointer_;
    QString socket_;
    QString ipc_;
    QString busAddress_;
};

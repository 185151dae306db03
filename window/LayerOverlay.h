// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/LayerPlace.h"

#include <QObject>
#include <QPointF>
#include <QRegion>
#include <QSize>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QSocketNotifier;
struct wl_buffer;
struct wl_callback;
struct wl_compositor;
struct wl_display;
struct wl_output;
struct wl_pointer;
struct wl_registry;
struct wl_seat;
struct wl_shm;
struct wl_surface;
struct zwlr_layer_shell_v1;
struct zwlr_layer_surface_v1;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;
struct zwp_relative_pointer_manager_v1;
struct zwp_relative_pointer_v1;

// Desktop lyrics' surface on a Wayland compositor that offers layer-shell
// (KWin, sway, Hyprland, labwc, river): a surface of the overlay layer,
// above every window (full-screen ones too, where the compositor allows
// it), never given the keyboard, anchored to an output's edges. Its
// pictures are drawn with QPainter into shared-memory buffers, only the
// part that changed. It speaks to the compositor over a connection of its
// own, beside Qt's, read in the program's event loop.
// An output unplugged closes the surface: it is made again on the output
// that is left, and back on the chosen one when that one returns.
class LayerOverlay : public QObject
{
    Q_OBJECT
public:
    using Painter = std::function<void(QPainter& painter, const QRegion& region)>;
    enum class PointerEvent { Enter, Leave, Motion, Press, Release };

    // None where no compositor answers (within five seconds) or it has no
    // layer-shell. display: a socket name, empty for $WAYLAND_DISPLAY.
    static std::unique_ptr<LayerOverlay> open(const QString& display = QString());
    ~LayerOverlay() override;

    // What draws a frame: region (in the surface's own units) is what must
    // be drawn; the painter is clipped to it, over transparent pixels.
    void setPainter(Painter painter);
    // On the output of that name (the compositor's choice while it is not
    // there), anchored so, of that size; origin is where that puts its top
    // left on the desktop, as the caller reckons it.
    void setPlace(const QString& output, const LayerPlace& place, QSize size, QPoint origin);
    // Unlocked it takes the pointer, to be moved; locked every click goes
    // through to the window under it.
    void setTakesPointer(bool on);
    void setShown(bool on);
    // Draws region again (all of it when empty), now, or when a buffer is free.
    void redraw(const QRegion& region = QRegion());

    // Its pictures' scale: that of the output it shows on.
    int scale() const;

signals:
    // Where the pointer is, in the surface's units and on the desktop; only
    // while it takes the pointer.
    void pointer(LayerOverlay::PointerEvent event, QPointF at, QPointF onDesktop);
    void wheel(int steps);
    // An output came or went, or the one it showed on is gone.
    void outputsChanged();
    // Its pictures' scale changed: lay out again.
    void scaleChanged();

private:
    struct Output;
    struct Buffer;
    explicit LayerOverlay(wl_display* display);
    bool bindGlobals();
    void readEvents();
    void pumpEvents();
    void dispatch();
    void redrawLater(const QRegion& region = QRegion());
    void listenWhileQuiet();
    void flush();
    void makeSurface();
    void dropSurface();
    void applyPlace();
    void applyInput();
    void draw();
    Buffer* freeBuffer();
    Output* outputNamed(const QString& name) const;
    void nameOutput(Output* output);
    void commitPlace(bool newSurface = false);
    void emitPointer(PointerEvent event);
    void dropPointer();
    void outputReady(Output* output);
    void outputGone(uint32_t global);
    void lose();

    // The protocol's callbacks.
    static void onGlobal(void* data, wl_registry*, uint32_t name, const char* interface,
                         uint32_t version);
    static void onGlobalRemoved(void* data, wl_registry*, uint32_t name);
    static void onConfigure(void* data, zwlr_layer_surface_v1*, uint32_t serial, uint32_t width,
                            uint32_t height);
    static void onClosed(void* data, zwlr_layer_surface_v1*);
    static void onBufferReleased(void* data, wl_buffer* buffer);
    static void onCapabilities(void* data, wl_seat*, uint32_t capabilities);

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_compositor* compositor_ = nullptr;
    wl_shm* shm_ = nullptr;
    zwlr_layer_shell_v1* shell_ = nullptr;
    zxdg_output_manager_v1* xdgOutputs_ = nullptr;
    wl_seat* seat_ = nullptr;
    uint32_t seatGlobal_ = 0;
    wl_pointer* pointer_ = nullptr;
    zwp_relative_pointer_manager_v1* relativePointers_ = nullptr;
    zwp_relative_pointer_v1* relativePointer_ = nullptr;
    std::vector<std::unique_ptr<Output>> outputs_;
    QSocketNotifier* reader_ = nullptr;
    QSocketNotifier* writer_ = nullptr;
    QTimer quiet_;
    bool lost_ = false;

    Painter painter_;
    QString wantedOutput_;
    LayerPlace place_;
    QSize size_;
    QPoint origin_;
    // Where the compositor had the surface when it sent the events now read:
    // a place takes effect at its commit, and what it sent before our
    // answer to the commit was reckoned from the place before.
    QPoint appliedOrigin_;
    QPoint sentOrigin_;
    std::deque<std::pair<wl_callback*, QPoint>> syncs_; // sent, unanswered
    bool takesPointer_ = false;
    bool shown_ = false;

    wl_surface* surface_ = nullptr;
    zwlr_layer_surface_v1* layer_ = nullptr;
    Output* surfaceOutput_ = nullptr; // null: the compositor's choice
    Output* enteredOutput_ = nullptr; // where the compositor shows it
    bool configured_ = false;
    bool drawn_ = false;
    bool pending_ = false; // a frame waits for a buffer
    bool drawQueued_ = false;
    bool dispatching_ = false;
    QRegion laterRegion_;
    int closedInARow_ = 0; // closed by the compositor with no output change between
    int surfaceScale_ = 1;
    std::vector<std::unique_ptr<Buffer>> buffers_;

    bool pointerOn_ = false;
    QPointF pointerAt_;
    // A drag, from a press on the surface to its release: followed by the
    // pointer's own motion where the compositor says it, as compositors
    // differ in where they reckon a moving surface's pointer from (sway
    // from its place at the press, KWin from its place now).
    bool dragging_ = false;
    QPointF dragAt_;
    double wheelRest_ = 0;
};

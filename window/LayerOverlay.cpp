// SPDX-License-Identifier: GPL-3.0-or-later
#include "LayerOverlay.h"

#include "desktop/WaylandRoundTrip.h"

#include <QDebug>
#include <QImage>
#include <QPainter>
#include <QSocketNotifier>
#include <QTimer>

#include <wayland-client.h>

#include "relative-pointer-unstable-v1-client.h"
#include "wlr-layer-shell-unstable-v1-client.h"
#include "xdg-output-unstable-v1-client.h"

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace
{
// Draws an overlay surface through layer-shell on a Wayland connection of its own, apart from
// Qt's. open() binds the globals; after that a surface exists while it is shown and has a size,
// and is dropped and made anew when its output changes. A frame goes from redraw() to draw(),
// which takes a shared-memory buffer, lets the painter fill what that buffer lacks and commits it;
// nothing is drawn before the compositor's first configure. Pointer and wheel events come in
// through the socket and leave as signals. Drawing asked for within a dispatch is queued.
constexpr uint32_t kLeftButton = 0x110; // BTN_LEFT
// Qt's own connection to this compositor already works when desktop lyrics
// are made: a slow answer is a loaded machine, not a missing compositor, and
// five seconds still never hang the program for good.
constexpr int kAnswerMs = 5000;
// With three in use draw() waits for a release. At 400 by 100 units and scale 2 a buffer takes 800
// * 4 * 200 = 640000 bytes, so three take 1920000.
constexpr size_t kMostBuffers = 3;
} // namespace

// Its address is the listener data of its protocol objects, so it lives behind a unique_ptr and
// stays put while outputs_ grows. surfaceOutput_ and enteredOutput_ point at it without owning it.
struct LayerOverlay::Output {
    LayerOverlay* owner = nullptr;
    uint32_t global = 0;
    // The version bound, at most 4, not the one offered.
    uint32_t version = 0;
    wl_output* output = nullptr;
    zxdg_output_v1* named = nullptr;
    QString name;
    int scale = 1;
    // Set once the output has described itself; until then outputNamed() passes it over, as its
    // name may not have arrived.
    bool ready = false;

    ~Output()
    {
        if (named)
            zxdg_output_v1_destroy(named);
        // The release request exists from version 3 on: an output bound at 2 can only be forgotten
        // on this side.
        if (version >= WL_OUTPUT_RELEASE_SINCE_VERSION)
            wl_output_release(output);
        else
            wl_output_destroy(output);
    }
};

// A wl_buffer and the memory mapped behind it. The image only wraps that memory and does not free
// it, so it is usable just as long as the Buffer lives.
struct LayerOverlay::Buffer {
    wl_buffer* buffer = nullptr;
    // MAP_FAILED, not null, marks memory that is not mapped, so a Buffer given up halfway in
    // freeBuffer() undoes only what it got.
    void* data = MAP_FAILED;
    size_t bytes = 0;
    QImage image;
    // True from the commit until the compositor's release: drawing into it meanwhile could change
    // pixels on screen.
    bool busy = false;
    QRegion stale; // in the surface's units: what this buffer lacks of the frame

    ~Buffer()
    {
        if (buffer)
            wl_buffer_destroy(buffer);
        if (data != MAP_FAILED)
            munmap(data, bytes);
    }
};

namespace
{
void ignoreGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*,
                    const char*, int32_t)
{
}
void ignoreMode(void*, wl_output*, uint32_t, int32_t, int32_t, int32_t) {}
void ignoreText(void*, wl_output*, const char*) {}
void ignoreXdgPosition(void*, zxdg_output_v1*, int32_t, int32_t) {}
void ignoreXdgText(void*, zxdg_output_v1*, const char*) {}
} // namespace

// Null when there is no connection, no answer in time, or no wl_compositor, wl_shm or layer-shell.
// A half-bound overlay is then destroyed, so the destructor has to cope with members that are
// still null.
std::unique_ptr<LayerOverlay> LayerOverlay::open(const QString& display)
{
    const QByteArray name = display.toLocal8Bit();
    wl_display* connection = wl_display_connect(display.isEmpty() ? nullptr : name.constData());
    if (!connection)
        return nullptr;
    std::unique_ptr<LayerOverlay> overlay(new LayerOverlay(connection));
    if (!overlay->bindGlobals())
        return nullptr;
    return overlay;
}

LayerOverlay::LayerOverlay(wl_display* display) : display_(display) {}

// The notifiers go first, so that none watches a closed socket; then the surface, buffers and
// outputs, then the globals they came from. The connection is last, as the destroy calls before it
// still need it.
LayerOverlay::~LayerOverlay()
{
    delete reader_;
    delete writer_;
    // Syncs not yet answered do not belong to a surface and carry this object as their data, so
    // they are given up here.
    for (const auto& [sync, origin] : syncs_)
        wl_callback_destroy(sync);
    dropSurface();
    buffers_.clear();
    outputs_.clear();
    dropPointer();
    if (relativePointers_)
        zwp_relative_pointer_manager_v1_destroy(relativePointers_);
    if (seat_)
        wl_seat_destroy(seat_);
    if (xdgOutputs_)
        zxdg_output_manager_v1_destroy(xdgOutputs_);
    if (shell_)
        zwlr_layer_shell_v1_destroy(shell_);
    if (shm_)
        wl_shm_destroy(shm_);
    if (compositor_)
        wl_compositor_destroy(compositor_);
    if (registry_)
        wl_registry_destroy(registry_);
    wl_display_disconnect(display_);
}

bool LayerOverlay::bindGlobals()
{
    static const wl_registry_listener listener = {onGlobal, onGlobalRemoved};
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &listener, this);
    // The globals, then what the outputs say of themselves (their names).
    if (!waylandRoundTrip(display_, kAnswerMs) || !waylandRoundTrip(display_, kAnswerMs))
        return false;
    if (!compositor_ || !shm_ || !shell_)
        return false;
    reader_ = new QSocketNotifier(wl_display_get_fd(display_), QSocketNotifier::Read);
    connect(reader_, &QSocketNotifier::activated, this, &LayerOverlay::readEvents);
    writer_ = new QSocketNotifier(wl_display_get_fd(display_), QSocketNotifier::Write);
    // A socket is writable nearly all the time: left on, this notifier would keep waking the
    // program. flush() turns it on only while output is stuck.
    writer_->setEnabled(false);
    connect(writer_, &QSocketNotifier::activated, this, &LayerOverlay::flush);
    quiet_.setSingleShot(true);
    quiet_.setInterval(250);
    // Answers may have come while the reader was off, so they are fetched at once.
    connect(&quiet_, &QTimer::timeout, this, [this] {
        reader_->setEnabled(!lost_);
        readEvents();
    });
    return true;
}

void LayerOverlay::onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                            uint32_t version)
{
    auto* self = static_cast<LayerOverlay*>(data);
    // Binds at the lower of two versions: more than the compositor offers is a protocol error, and
    // more than the listeners here know would bring events without a handler. An offer of 6 with a
    // most of 4 gives 4.
    const auto bind = [&](const wl_interface* kind, uint32_t most) {
        return wl_registry_bind(registry, name, kind, std::min(version, most));
    };
    if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
        self->compositor_ = static_cast<wl_compositor*>(bind(&wl_compositor_interface, 4));
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
        self->shm_ = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
    } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
        self->shell_ = static_cast<zwlr_layer_shell_v1*>(bind(&zwlr_layer_shell_v1_interface, 2));
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !self->seat_) {
        // Version 1: the pointer's enter, motion, buttons and wheel are all it needs.
        self->seat_ = static_cast<wl_seat*>(bind(&wl_seat_interface, 1));
        self->seatGlobal_ = name;
        static const wl_seat_listener seat = {onCapabilities, [](void*, wl_seat*, const char*) {}};
        wl_seat_add_listener(self->seat_, &seat, self);
    } else if (std::strcmp(interface, zwp_relative_pointer_manager_v1_interface.name) == 0) {
        self->relativePointers_ = static_cast<zwp_relative_pointer_manager_v1*>(
            bind(&zwp_relative_pointer_manager_v1_interface, 1));
    } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0) {
        self->xdgOutputs_ =
            static_cast<zxdg_output_manager_v1*>(bind(&zxdg_output_manager_v1_interface, 3));
        // The manager may be announced after some outputs; those get their names here, later ones
        // as they are added.
        for (const auto& output : self->outputs_)
            self->nameOutput(output.get());
    } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
        auto output = std::make_unique<Output>();
        output->owner = self;
        output->global = name;
        output->version = std::min(version, 4u);
        output->output = static_cast<wl_output*>(bind(&wl_output_interface, 4));
        static const wl_output_listener listener = {
            ignoreGeometry,
            ignoreMode,
            [](void* data, wl_output*) {
                auto* output = static_cast<Output*>(data);
                output->owner->outputReady(output);
            },
            [](void* data, wl_output*, int32_t factor) {
                static_cast<Output*>(data)->scale = qMax(1, int(factor));
            },
            [](void* data, wl_output*, const char* name) {
                auto* output = static_cast<Output*>(data);
                // The name from xdg-output wins: it overwrites, while this one only fills a gap.
                if (output->name.isEmpty())
                    output->name = QString::fromUtf8(name);
            },
            ignoreText,
        };
        wl_output_add_listener(output->output, &listener, output.get());
        Output* added = output.get();
        self->outputs_.push_back(std::move(output));
        if (self->xdgOutputs_)
            self->nameOutput(added);
        // Version 1 has no done event that would mark the output ready.
        if (added->version < WL_OUTPUT_DONE_SINCE_VERSION)
            self->outputReady(added);
    }
}

// Needs xdgOutputs_ to be set. It asks once for an output, and not at all where the manager is too
// old to tell names.
void LayerOverlay::nameOutput(Output* output)
{
    if (output->named ||
        zxdg_output_manager_v1_get_version(xdgOutputs_) < ZXDG_OUTPUT_V1_NAME_SINCE_VERSION)
        return;
    // The name Qt gives the screen too: the one the settings keep.
    output->named = zxdg_output_manager_v1_get_xdg_output(xdgOutputs_, output->output);
    static const zxdg_output_v1_listener listener = {
        ignoreXdgPosition,
        [](void*, zxdg_output_v1*, int32_t, int32_t) {},
        [](void* data, zxdg_output_v1*) {
            auto* output = static_cast<Output*>(data);
            output->owner->outputReady(output);
        },
        [](void* data, zxdg_output_v1*, const char* name) {
            static_cast<Output*>(data)->name = QString::fromUtf8(name);
        },
        ignoreXdgText,
    };
    zxdg_output_v1_add_listener(output->named, &listener, output);
}

void LayerOverlay::onGlobalRemoved(void* data, wl_registry*, uint32_t name)
{
    auto* self = static_cast<LayerOverlay*>(data);
    if (name == self->seatGlobal_) {
        // The pointer was made from the seat, so it goes first.
        self->dropPointer();
        wl_seat_destroy(self->seat_);
        self->seat_ = nullptr;
        self->seatGlobal_ = 0;
        return;
    }
    self->outputGone(name);
}

// Runs at later done events too, as they may bring a new scale for the output under the surface.
// The first one also sets closedInARow_ back, so that a surface the compositor closes may be made
// again.
void LayerOverlay::outputReady(Output* output)
{
    const bool first = !output->ready;
    output->ready = true;
    if (output == surfaceOutput_ && output->scale != surfaceScale_) {
        surfaceScale_ = output->scale;
        // Told before the queued redraw runs, so a listener can lay out for the new scale first.
        emit scaleChanged();
        redrawLater();
    }
    if (!first)
        return;
    closedInARow_ = 0;
    // The chosen output is back: the surface goes back onto it.
    if (shown_ && !wantedOutput_.isEmpty() && output->name == wantedOutput_ &&
        surfaceOutput_ != output) {
        dropSurface();
        makeSurface();
    }
    emit outputsChanged();
}

void LayerOverlay::outputGone(uint32_t global)
{
    const auto found = std::find_if(outputs_.begin(), outputs_.end(), [global](const auto& output) {
        return output->global == global;
    });
    if (found == outputs_.end())
        return;
    const bool ours = found->get() == surfaceOutput_ || found->get() == enteredOutput_;
    // Before the erase: dropSurface() clears surfaceOutput_ and enteredOutput_, which would
    // otherwise point at a destroyed Output.
    if (ours)
        dropSurface();
    outputs_.erase(found);
    closedInARow_ = 0;
    // Onto the output that is left.
    if (ours)
        makeSurface();
    emit outputsChanged();
}

// Null for an empty name as for an output that is not there; makeSurface() then leaves the choice
// to the compositor.
LayerOverlay::Output* LayerOverlay::outputNamed(const QString& name) const
{
    if (name.isEmpty())
        return nullptr;
    for (const auto& output : outputs_) {
        if (output->ready && output->name == name)
            return output.get();
    }
    return nullptr;
}

int LayerOverlay::scale() const
{
    return surfaceScale_;
}

void LayerOverlay::setPainter(Painter painter)
{
    painter_ = std::move(painter);
}

void LayerOverlay::setPlace(const QString& output, const LayerPlace& place, QSize size,
                            QPoint origin)
{
    const bool resized = size != size_;
    wantedOutput_ = output;
    place_ = place;
    size_ = size;
    origin_ = origin;
    if (!surface_) {
        makeSurface();
        return;
    }
    // A layer surface keeps the output it was created for, so another one takes a new surface. A
    // wanted output that is absent gives null, which equals the surfaceOutput_ of a surface the
    // compositor placed: that one is only moved.
    if (outputNamed(output) != surfaceOutput_) {
        dropSurface();
        makeSurface();
        return;
    }
    applyPlace();
    // With a new size the commit is left to draw(), so that size and matching frame go out
    // together; a mere move needs no drawing.
    if (resized)
        redraw();
    else
        commitPlace();
}

// Commits what is pending on the surface and, when the origin changed or the surface is new, sends
// a sync after it. appliedOrigin_ follows only with the answer: on a move from (100, 900) to (140,
// 900), pointer positions are added to (100, 900) until then.
void LayerOverlay::commitPlace(bool newSurface)
{
    wl_surface_commit(surface_);
    if (origin_ == sentOrigin_ && !newSurface) {
        flush();
        return;
    }
    sentOrigin_ = origin_;
    // The compositor answers the sync right after the commit, with no input
    // handled between: events before the answer are of the place before.
    // Syncs are answered in the order sent.
    static const wl_callback_listener done = {[](void* data, wl_callback* callback, uint32_t) {
        auto* self = static_cast<LayerOverlay*>(data);
        self->appliedOrigin_ = self->syncs_.front().second;
        self->syncs_.pop_front();
        wl_callback_destroy(callback);
    }};
    wl_callback* sync = wl_display_sync(display_);
    wl_callback_add_listener(sync, &done, this);
    syncs_.emplace_back(sync, origin_);
    flush();
}

// Adds the place on the desktop to a pointer event. With the applied origin at (100, 900) and the
// pointer at (20, 10) within the surface, a press starts dragAt_ at (120, 910).
void LayerOverlay::emitPointer(PointerEvent event)
{
    if (event == PointerEvent::Press) {
        // Nothing moves it before a press: where the pointer is on the desktop.
        dragging_ = true;
        dragAt_ = QPointF(appliedOrigin_) + pointerAt_;
    }
    const QPointF onDesktop = dragging_ ? dragAt_ : QPointF(appliedOrigin_) + pointerAt_;
    // Cleared only after onDesktop is worked out, so that the release still reports the drag's
    // position.
    if (event == PointerEvent::Release)
        dragging_ = false;
    emit pointer(event, pointerAt_, onDesktop);
}

// In the destructor dropSurface() has already cleared pointerOn_, so no leave is emitted from
// here. The relative pointer was made from the pointer and goes before it.
void LayerOverlay::dropPointer()
{
    // The mouse unplugged while over it: it has left.
    if (pointerOn_)
        emit pointer(PointerEvent::Leave, pointerAt_, QPointF(appliedOrigin_) + pointerAt_);
    if (relativePointer_)
        zwp_relative_pointer_v1_destroy(relativePointer_);
    if (pointer_)
        wl_pointer_destroy(pointer_);
    relativePointer_ = nullptr;
    pointer_ = nullptr;
    pointerOn_ = false;
    dragging_ = false;
}

void LayerOverlay::setTakesPointer(bool on)
{
    if (on == takesPointer_)
        return;
    takesPointer_ = on;
    listenWhileQuiet();
    if (!surface_)
        return;
    // A new input region takes effect with a commit, and no frame may be due, so one is made here.
    applyInput();
    wl_surface_commit(surface_);
    flush();
}

void LayerOverlay::setShown(bool on)
{
    if (on == shown_)
        return;
    shown_ = on;
    closedInARow_ = 0;
    if (on)
        makeSurface();
    else
        dropSurface();
    // Dropping a surface sends nothing by itself: without this the request could stay in the
    // connection's buffer and the surface on screen.
    flush();
}

void LayerOverlay::makeSurface()
{
    // Callers need not check the state first: hidden, already there or without a size, nothing
    // happens. Layer-shell takes a zero size only between opposite anchored edges.
    if (!shown_ || surface_ || size_.isEmpty())
        return;
    surfaceOutput_ = outputNamed(wantedOutput_);
    // Where the compositor chooses the output its scale is not known yet: the last one is kept
    // until the enter event tells.
    surfaceScale_ = surfaceOutput_ ? surfaceOutput_->scale : surfaceScale_;
    surface_ = wl_compositor_create_surface(compositor_);
    static const wl_surface_listener entered = {
        [](void* data, wl_surface*, wl_output* output) {
            auto* self = static_cast<LayerOverlay*>(data);
            for (const auto& known : self->outputs_) {
                if (known->output != output)
                    continue;
                self->enteredOutput_ = known.get();
                if (known->scale != self->surfaceScale_) {
                    self->surfaceScale_ = known->scale;
                    emit self->scaleChanged();
                    self->redrawLater();
                }
            }
        },
        [](void* data, wl_surface*, wl_output*) {
            static_cast<LayerOverlay*>(data)->enteredOutput_ = nullptr;
        },
    };
    wl_surface_add_listener(surface_, &entered, this);
    layer_ = zwlr_layer_shell_v1_get_layer_surface(
        shell_, surface_, surfaceOutput_ ? surfaceOutput_->output : nullptr,
        ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "orvel-desktop-lyrics");
    static const zwlr_layer_surface_v1_listener listener = {onConfigure, onClosed};
    zwlr_layer_surface_v1_add_listener(layer_, &listener, this);
    zwlr_layer_surface_v1_set_keyboard_interactivity(layer_, 0);
    applyPlace();
    applyInput();
    // The first commit carries no buffer: the compositor answers with a configure.
    if (syncs_.empty())
        appliedOrigin_ = origin_;
    // True asks for a sync even when the origin equals the last one sent, since this surface has
    // not been placed yet.
    commitPlace(true);
}

void LayerOverlay::dropSurface()
{
    // The surface gone under the pointer (its output unplugged, say): the
    // pointer has left it, and a drag held there is over, told once this
    // work is done (a leave while a button is held comes only so).
    if (dragging_ || pointerOn_) {
        // Copied now, as the queued call runs after the members below are reset.
        const QPointF at = pointerAt_;
        const QPointF onDesktop = dragging_ ? dragAt_ : QPointF(appliedOrigin_) + pointerAt_;
        QMetaObject::invokeMethod(
            this, [this, at, onDesktop] { emit pointer(PointerEvent::Leave, at, onDesktop); },
            Qt::QueuedConnection);
    }
    dragging_ = false;
    // The layer role goes before the surface it was given to.
    if (layer_)
        zwlr_layer_surface_v1_destroy(layer_);
    if (surface_)
        wl_surface_destroy(surface_);
    layer_ = nullptr;
    surface_ = nullptr;
    surfaceOutput_ = nullptr;
    enteredOutput_ = nullptr;
    pointerOn_ = false;
    configured_ = false;
    drawn_ = false;
    pending_ = false;
    // A buffer the compositor still holds may never be released now.
    buffers_.clear();
}

// Only sets pending state: nothing moves until the caller commits. The protocol takes the margins
// as top, right, bottom, left, where QMargins starts with the left.
void LayerOverlay::applyPlace()
{
    zwlr_layer_surface_v1_set_size(layer_, uint32_t(size_.width()), uint32_t(size_.height()));
    zwlr_layer_surface_v1_set_anchor(layer_, place_.anchors);
    const QMargins& margins = place_.margins;
    zwlr_layer_surface_v1_set_margin(layer_, margins.top(), margins.right(), margins.bottom(),
                                     margins.left());
}

void LayerOverlay::applyInput()
{
    if (takesPointer_) {
        wl_surface_set_input_region(surface_, nullptr); // all of it
        return;
    }
    // An empty region, unlike a null one, takes no input, so the pointer reaches what lies
    // beneath. The compositor copies it, so it can be destroyed at once.
    wl_region* none = wl_compositor_create_region(compositor_);
    wl_surface_set_input_region(surface_, none);
    wl_region_destroy(none);
}

void LayerOverlay::onConfigure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t,
                               uint32_t)
{
    auto* self = static_cast<LayerOverlay*>(data);
    // The acknowledgement has to precede the commit that answers the configure; drawing is only
    // queued below, so it comes after.
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    // Its size is ours (never zero), whatever the configure suggests.
    self->configured_ = true;
    self->redrawLater();
}

// The first close brings the count to 1 and the surface is made again; a second brings it to 2 and
// no retry follows. setShown() with a change, or an output coming or going, sets the count back to
// 0.
void LayerOverlay::onClosed(void* data, zwlr_layer_surface_v1*)
{
    auto* self = static_cast<LayerOverlay*>(data);
    self->dropSurface();
    // Its output is going, or the compositor put it away: made again, on
    // the output left; not again and again if the compositor keeps closing it.
    if (++self->closedInARow_ <= 1)
        QTimer::singleShot(0, self, &LayerOverlay::makeSurface);
}

void LayerOverlay::redraw(const QRegion& region)
{
    const QRect whole(QPoint(), size_);
    // An empty region asks for the whole surface; any other is cut to it, so painting and damage
    // stay within the buffer.
    const QRegion wanted = region.isEmpty() ? QRegion(whole) : region & whole;
    if (dispatching_) {
        redrawLater(wanted);
        return;
    }
    // Each buffer keeps its own account. With A on screen and B drawn for a region r1, A still
    // lacks r1; when its turn comes with a change r2, it is drawn for both.
    for (const auto& buffer : buffers_)
        buffer->stale += wanted;
    // Drawn now: a frame left for later would be one more turn of the
    // event loop, and on Qt's Wayland platform each turn wakes its threads.
    // What came meanwhile (released buffers) is read first, without waiting.
    pumpEvents();
    draw();
}

void LayerOverlay::redrawLater(const QRegion& region)
{
    // Requests made before the queued call runs unite into a single redraw.
    laterRegion_ += region.isEmpty() ? QRegion(QRect(QPoint(), size_)) : region;
    if (drawQueued_)
        return;
    drawQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Flag and region are reset before redraw() runs: it reads events, and their handlers
            // may queue the next one.
            drawQueued_ = false;
            redraw(std::exchange(laterRegion_, QRegion()));
        },
        Qt::QueuedConnection);
}

void LayerOverlay::pumpEvents()
{
    if (lost_)
        return;
    // Anything but 0 means events already wait in the queue, and these have to be dispatched
    // before the socket may be read.
    if (wl_display_prepare_read(display_) == 0) {
        // A prepared read must end in a read or a cancel. Polling with a timeout of 0 tells which,
        // without waiting.
        pollfd ready{wl_display_get_fd(display_), POLLIN, 0};
        if (::poll(&ready, 1, 0) > 0)
            wl_display_read_events(display_);
        else
            wl_display_cancel_read(display_);
    }
    dispatch();
}

void LayerOverlay::dispatch()
{
    // What the events' handlers ask to draw waits for the dispatch's end:
    // the connection is not read again within its own dispatch.
    dispatching_ = true;
    const int dispatched = wl_display_dispatch_pending(display_);
    dispatching_ = false;
    if (dispatched < 0)
        lose();
}

void LayerOverlay::listenWhileQuiet()
{
    // While frames come one after another (karaoke), the compositor's
    // answers to them (a buffer released) are read with the next frame
    // instead of waking the program each time: on Qt's Wayland platform a
    // wake-up wakes its own threads too. Read at once when idle, while the
    // pointer matters, or while a frame waits for a buffer.
    if (takesPointer_ || pending_) {
        quiet_.stop();
        reader_->setEnabled(!lost_);
        return;
    }
    // Each frame starts the 250 ms over: with one every 16 ms the reader stays off throughout, and
    // comes back on 250 ms after the last.
    reader_->setEnabled(false);
    quiet_.start();
}

// Gives a buffer of the present size and scale that the compositor does not hold, making one if
// need be. Null when three are busy or memory cannot be had; draw() then marks the frame as
// pending.
LayerOverlay::Buffer* LayerOverlay::freeBuffer()
{
    const QSize pixels = size_ * surfaceScale_;
    // Buffers of another size or scale are of no more use.
    buffers_.erase(std::remove_if(buffers_.begin(), buffers_.end(),
                                  [&](const auto& buffer) {
                                      return buffer->image.size() != pixels ||
                                             int(buffer->image.devicePixelRatio()) != surfaceScale_;
                                  }),
                   buffers_.end());
    for (const auto& buffer : buffers_) {
        if (!buffer->busy)
            return buffer.get();
    }
    if (buffers_.size() >= kMostBuffers)
        return nullptr; // the next release draws
    auto buffer = std::make_unique<Buffer>();
    const int stride = pixels.width() * 4;
    buffer->bytes = size_t(stride) * size_t(pixels.height());
    const int memory = memfd_create("orvel-desktop-lyrics", MFD_CLOEXEC);
    if (memory < 0)
        return nullptr;
    if (ftruncate(memory, off_t(buffer->bytes)) != 0) {
        ::close(memory);
        return nullptr;
    }
    buffer->data = mmap(nullptr, buffer->bytes, PROT_READ | PROT_WRITE, MAP_SHARED, memory, 0);
    if (buffer->data == MAP_FAILED) {
        ::close(memory);
        return nullptr;
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm_, memory, int32_t(buffer->bytes));
    buffer->buffer = wl_shm_pool_create_buffer(pool, 0, pixels.width(), pixels.height(), stride,
                                               WL_SHM_FORMAT_ARGB8888);
    // The wl_buffer keeps the pool's memory alive, and the mapping outlasts the descriptor, so
    // pool and descriptor can both go now.
    wl_shm_pool_destroy(pool);
    ::close(memory);
    static const wl_buffer_listener released = {onBufferReleased};
    wl_buffer_add_listener(buffer->buffer, &released, this);
    // Wayland's ARGB8888 is premultiplied, in the machine's byte order: Qt's ARGB32.
    buffer->image = QImage(static_cast<uchar*>(buffer->data), pixels.width(), pixels.height(),
                           stride, QImage::Format_ARGB32_Premultiplied);
    buffer->image.setDevicePixelRatio(surfaceScale_);
    // New memory holds nothing of the frame yet, so its first drawing covers the whole surface.
    buffer->stale = QRect(QPoint(), size_);
    buffers_.push_back(std::move(buffer));
    return buffers_.back().get();
}

void LayerOverlay::onBufferReleased(void* data, wl_buffer* released)
{
    auto* self = static_cast<LayerOverlay*>(data);
    for (const auto& buffer : self->buffers_) {
        if (buffer->buffer == released)
            buffer->busy = false;
    }
    // One unit, because an empty region would mean the whole surface. What the waiting frame
    // changed is already in each buffer's stale region.
    if (self->pending_)
        self->redrawLater(QRegion(QRect(QPoint(), QSize(1, 1)))); // the frame that waited
}

void LayerOverlay::draw()
{
    // No buffer may be attached before the first configure; onConfigure() queues the drawing that
    // is passed over here.
    if (!configured_ || !surface_ || !painter_ || size_.isEmpty())
        return;
    Buffer* buffer = freeBuffer();
    if (!buffer) {
        pending_ = true;
        listenWhileQuiet();
        return;
    }
    pending_ = false;
    const QRegion region = buffer->stale;
    // A buffer that lacks nothing has no change to show. The first frame of a surface goes on
    // regardless, as it is what puts the surface on screen.
    if (region.isEmpty() && drawn_)
        return;
    {
        QPainter painter(&buffer->image);
        painter.setClipRegion(region);
        // Source replaces the old pixels with transparency. SourceOver would blend transparency
        // over them and leave the previous text standing under the new.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(region.boundingRect(), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter_(painter, region);
    }
    buffer->stale = QRegion();
    wl_surface_attach(surface_, buffer->buffer, 0, 0);
    wl_surface_set_buffer_scale(surface_, surfaceScale_);
    for (const QRect& rect : region) {
        // Damage is counted in the buffer's pixels: at scale 2 a rect at (10, 5) of 100 by 20
        // becomes one at (20, 10) of 200 by 40.
        wl_surface_damage_buffer(surface_, rect.x() * surfaceScale_, rect.y() * surfaceScale_,
                                 rect.width() * surfaceScale_, rect.height() * surfaceScale_);
    }
    buffer->busy = true;
    drawn_ = true;
    commitPlace();
    listenWhileQuiet();
}

void LayerOverlay::onCapabilities(void* data, wl_seat* seat, uint32_t capabilities)
{
    auto* self = static_cast<LayerOverlay*>(data);
    const bool hasPointer = capabilities & WL_SEAT_CAPABILITY_POINTER;
    // Capabilities are told again when devices come or go, so a pointer already held is not made
    // twice.
    if (hasPointer && !self->pointer_) {
        self->pointer_ = wl_seat_get_pointer(seat);
        static const wl_pointer_listener listener = {
            .enter =
                [](void* data, wl_pointer*, uint32_t, wl_surface* surface, wl_fixed_t x,
                   wl_fixed_t y) {
                    auto* self = static_cast<LayerOverlay*>(data);
                    // The surface is null when it was destroyed here while the event was on its
                    // way; that must not match a surface_ that is null too.
                    self->pointerOn_ = surface && surface == self->surface_;
                    self->pointerAt_ = {wl_fixed_to_double(x), wl_fixed_to_double(y)};
                    if (self->pointerOn_)
                        self->emitPointer(PointerEvent::Enter);
                },
            .leave =
                [](void* data, wl_pointer*, uint32_t, wl_surface*) {
                    auto* self = static_cast<LayerOverlay*>(data);
                    if (self->pointerOn_)
                        self->emitPointer(PointerEvent::Leave);
                    self->pointerOn_ = false;
                },
            .motion =
                [](void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
                    auto* self = static_cast<LayerOverlay*>(data);
                    self->pointerAt_ = {wl_fixed_to_double(x), wl_fixed_to_double(y)};
                    if (!self->pointerOn_)
                        return;
                    // A drag goes by the pointer's own motion where there is one.
                    if (!self->dragging_ || !self->relativePointer_)
                        self->emitPointer(PointerEvent::Motion);
                },
            .button =
                [](void* data, wl_pointer*, uint32_t, uint32_t, uint32_t button, uint32_t state) {
                    auto* self = static_cast<LayerOverlay*>(data);
                    if (!self->pointerOn_ || button != kLeftButton)
                        return;
                    self->emitPointer(state == WL_POINTER_BUTTON_STATE_PRESSED
                                          ? PointerEvent::Press
                                          : PointerEvent::Release);
                },
            .axis =
                [](void* data, wl_pointer*, uint32_t, uint32_t axis, wl_fixed_t value) {
                    auto* self = static_cast<LayerOverlay*>(data);
                    if (!self->pointerOn_ || axis != WL_POINTER_AXIS_VERTICAL_SCROLL)
                        return;
                    // A wheel's notch is ten units; up is negative.
                    self->wheelRest_ += wl_fixed_to_double(value);
                    // Small steps add up, and the rest is carried over: -15 emits one wheel(1) and
                    // leaves -5, and another -5 completes the next notch.
                    for (; self->wheelRest_ <= -10; self->wheelRest_ += 10)
                        emit self->wheel(1);
                    for (; self->wheelRest_ >= 10; self->wheelRest_ -= 10)
                        emit self->wheel(-1);
                },
            // Events of later versions than the one bound: never sent.
            .frame = [](void*, wl_pointer*) {},
            .axis_source = [](void*, wl_pointer*, uint32_t) {},
            .axis_stop = [](void*, wl_pointer*, uint32_t, uint32_t) {},
            .axis_discrete = [](void*, wl_pointer*, uint32_t, int32_t) {},
            .axis_value120 = [](void*, wl_pointer*, uint32_t, int32_t) {},
        };
        wl_pointer_add_listener(self->pointer_, &listener, self);
        // At the start the manager is bound by now, whatever the order of the globals: they come
        // in the first round trip, the seat's capabilities in the second.
        if (self->relativePointers_) {
            self->relativePointer_ = zwp_relative_pointer_manager_v1_get_relative_pointer(
                self->relativePointers_, self->pointer_);
            static const zwp_relative_pointer_v1_listener moved = {
                [](void* data, zwp_relative_pointer_v1*, uint32_t, uint32_t, wl_fixed_t dx,
                   wl_fixed_t dy, wl_fixed_t, wl_fixed_t) {
                    // As the pointer moved on screen: acceleration included.
                    auto* self = static_cast<LayerOverlay*>(data);
                    if (!self->dragging_)
                        return;
                    // Summed from the motion itself, as pointerAt_ is measured from the surface,
                    // which moves along with the drag. From (120, 910) a motion of (5, -3) gives
                    // (125, 907).
                    self->dragAt_ += QPointF(wl_fixed_to_double(dx), wl_fixed_to_double(dy));
                    emit self->pointer(PointerEvent::Motion, self->pointerAt_, self->dragAt_);
                }};
            zwp_relative_pointer_v1_add_listener(self->relativePointer_, &moved, self);
        }
    } else if (!hasPointer && self->pointer_) {
        self->dropPointer();
    }
}

void LayerOverlay::readEvents()
{
    if (wl_display_prepare_read(display_) == 0 && wl_display_read_events(display_) < 0) {
        lose();
        return;
    }
    dispatch();
    // Handlers send requests of their own, such as the acknowledgement of a configure, and these
    // would otherwise wait for the next flush.
    flush();
}

void LayerOverlay::flush()
{
    if (lost_)
        return;
    if (wl_display_flush(display_) >= 0) {
        writer_->setEnabled(false);
        return;
    }
    if (errno == EAGAIN)
        writer_->setEnabled(true); // the rest once the socket has room
    else
        lose();
}

// Does its work once. From then on flush() and pumpEvents() return at once, and the places that
// turn the reader back on check lost_ first.
void LayerOverlay::lose()
{
    if (lost_)
        return;
    lost_ = true;
    reader_->setEnabled(false);
    writer_->setEnabled(false);
    // Qt's own connection to it ends the program as well.
    qWarning("Desktop lyrics: the connection to the Wayland compositor is gone");
}

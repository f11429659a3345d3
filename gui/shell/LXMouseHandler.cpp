/*
 * Passes the button and motion events of one widget to a page canvas or graph widget as mouse
 * records, holding them while a press may still become a double click. During that wait the press,
 * the motion, the release and the motion after it have one slot each, and OnClickTimeout delivers
 * them in that order. A second press that qualifies drops them and sends a double click instead.
 * After either outcome a page canvas is told to take the keys it queued meanwhile.
 */
#include "gui/shell/LXMouseHandler.h"

#include <cmath>

#include "core/pages/GXMouseEvent.h"
#include "gui/shell/LXPage.h"
#include "gui/widgets/LXWidgetGraph.h"

LXMouseHandler::LXMouseHandler() = default;

// The timer's slot holds a plain pointer to this handler, which is no sigc::trackable, so a timer
// left running would call a destroyed object.
LXMouseHandler::~LXMouseHandler() { fClickTimer.disconnect(); }

void LXMouseHandler::Connect(Gtk::Widget* widget, int kind)
{
    // The cast gives null for a widget that is not yet an LXPage, so a canvas can connect itself
    // from its own constructor body but not from that of a base class.
    if (kind == kPageCanvas)
        fPageCanvas = dynamic_cast<LXPage*>(widget);
    else
        fGraphWidget = widget;
    Gtk::Widget* source = fPageCanvas != nullptr ? static_cast<Gtk::Widget*>(fPageCanvas) : fGraphWidget;
    if (source == nullptr)
        return;
    // With the hint mask the toolkit may send one motion event and then no more until the pointer
    // is asked for, which OnMotion does with get_pointer.
    source->add_events(Gdk::POINTER_MOTION_MASK | Gdk::POINTER_MOTION_HINT_MASK | Gdk::BUTTON_PRESS_MASK |
                       Gdk::BUTTON_RELEASE_MASK);
    source->signal_button_press_event().connect(sigc::mem_fun(*this, &LXMouseHandler::OnButtonPress), true);
    source->signal_button_release_event().connect(sigc::mem_fun(*this, &LXMouseHandler::OnButtonRelease), true);
    source->signal_motion_notify_event().connect(sigc::mem_fun(*this, &LXMouseHandler::OnMotion), true);
}

bool LXMouseHandler::Consumes() const
{
    if (fPageCanvas != nullptr)
        return fPageCanvas->GetPage() != nullptr;
    return fGraphWidget != nullptr;
}

bool LXMouseHandler::OnButtonPress(GdkEventButton* event)
{
    if (!Consumes())
        return false;
    // The toolkit's own double- and triple-press events follow presses that
    // came here already: taken as presses, they would open a phantom click.
    if (event->type != GDK_BUTTON_PRESS)
        return true;
    if (fPageCanvas != nullptr)
        fPageCanvas->grab_focus();
    // A press too late or too far for a double click: the pending click
    // goes first, then this press waits on its own.
    if (fPressPending && !IsSecondPressOfDoubleClick(*event))
        DeliverPendingPress();
    if (fPressPending)
    {
        fClickTimer.disconnect();
        // Clearing the flags before delivery drops the single click held so far; neither its press
        // nor its release is ever sent.
        fPressPending = false;
        fReleaseHeld = false;
        fMotionHeld = false;
        fMotionAfterReleaseHeld = false;
        fButtonHeld = true;
        DeliverEvent(event->x, event->y, event->button, event->state, true, true);
        fButtonHeld = false;
        DeliverEvent(event->x, event->y, event->button, event->state, false, false);
        CatchUpWithPointer(event->x, event->y);
        if (fPageCanvas != nullptr)
            fPageCanvas->DeliverHeldKeys();
        return true;
    }
    fPressPending = true;
    fSavedPress = *event;
    fClickTimer = Glib::signal_timeout().connect(sigc::mem_fun(*this, &LXMouseHandler::OnClickTimeout),
                                                 kDoubleClickMilliseconds);
    return true;
}

// The time difference is taken in 32 bits and so survives a wrap of the event clock: 0xFFFFFFF0
// followed by 0x64 gives 116 ms. Exactly 250 ms still counts.
bool LXMouseHandler::IsSecondPressOfDoubleClick(const GdkEventButton& press) const
{
    // Events made without a time (0) keep to the window alone.
    if (press.time != GDK_CURRENT_TIME && fSavedPress.time != GDK_CURRENT_TIME &&
        guint32(press.time - fSavedPress.time) > kDoubleClickMilliseconds)
        return false;
    // 5 pixels apply when there are no settings. Each axis is tested alone, limit included: at 5,
    // a press at (105, 95) pairs with one at (100, 100), but one at (106, 100) does not.
    int distance = 5;
    if (Glib::RefPtr<Gtk::Settings> settings = Gtk::Settings::get_default())
        g_object_get(settings->gobj(), "gtk-double-click-distance", &distance, nullptr);
    return std::abs(press.x - fSavedPress.x) <= distance && std::abs(press.y - fSavedPress.y) <= distance;
}

bool LXMouseHandler::OnClickTimeout()
{
    // Cleared first, because LXPage::OnKeyPress queues keys while a press is pending and would put
    // back those handed on at the end.
    fPressPending = false;
    // Stays set when no release is held, so later motion is delivered as a drag until
    // OnButtonRelease clears it.
    fButtonHeld = true;
    DeliverEvent(fSavedPress.x, fSavedPress.y, fSavedPress.button, fSavedPress.state, true, false);
    double lastX = fSavedPress.x;
    double lastY = fSavedPress.y;
    // The slot keeps just the latest motion: points passed through during the wait are lost, yet
    // the owner still sees a move between press and release.
    if (fMotionHeld)
    {
        fMotionHeld = false;
        lastX = fHeldX;
        lastY = fHeldY;
        DeliverEvent(fHeldX, fHeldY, 0, fHeldState, fButtonHeld, false);
    }
    if (fReleaseHeld)
    {
        fButtonHeld = false;
        fReleaseHeld = false;
        lastX = fSavedRelease.x;
        lastY = fSavedRelease.y;
        DeliverEvent(fSavedRelease.x, fSavedRelease.y, fSavedRelease.button, fSavedRelease.state, false, false);
    }
    // Motion after the release comes after it, with the button up.
    if (fMotionAfterReleaseHeld)
    {
        fMotionAfterReleaseHeld = false;
        lastX = fAfterReleaseX;
        lastY = fAfterReleaseY;
        DeliverEvent(fAfterReleaseX, fAfterReleaseY, 0, fAfterReleaseState, fButtonHeld, false);
    }
    CatchUpWithPointer(lastX, lastY);
    if (fPageCanvas != nullptr)
        fPageCanvas->DeliverHeldKeys();
    return false;
}

void LXMouseHandler::DeliverPendingPress()
{
    if (!fPressPending)
        return;
    // Without the disconnect the timer would fire later and deliver the saved press a second time.
    fClickTimer.disconnect();
    OnClickTimeout();
}

bool LXMouseHandler::OnButtonRelease(GdkEventButton* event)
{
    if (!Consumes())
        return false;
    if (fPressPending)
    {
        fSavedRelease = *event;
        fReleaseHeld = true;
        return true;
    }
    fButtonHeld = false;
    DeliverEvent(event->x, event->y, event->button, event->state, false, false);
    CatchUpWithPointer(event->x, event->y);
    return true;
}

Gtk::Widget* LXMouseHandler::Source() const
{
    return fPageCanvas != nullptr ? static_cast<Gtk::Widget*>(fPageCanvas) : fGraphWidget;
}

void LXMouseHandler::CatchUpWithPointer(double x, double y)
{
    if (!fPointerAhead)
        return;
    fPointerAhead = false;
    Gtk::Widget* source = Source();
    Glib::RefPtr<Gdk::Window> window = source != nullptr ? source->get_window() : Glib::RefPtr<Gdk::Window>();
    if (!window)
        return;
    int px = 0, py = 0;
    Gdk::ModifierType mask;
    window->get_pointer(px, py, mask);
    // A widget without a window of its own shares its parent's, and the pointer is relative to
    // that window: at 130, with the widget at 100, px becomes 30.
    if (!source->get_has_window())
    {
        px -= source->get_allocation().get_x();
        py -= source->get_allocation().get_y();
    }
    const Gtk::Allocation shown = source->get_allocation();
    if (px < 0 || py < 0 || px >= shown.get_width() || py >= shown.get_height() || (px == int(x) && py == int(y)))
        return;
    DeliverEvent(px, py, 0, guint(mask) & (GDK_SHIFT_MASK | GDK_CONTROL_MASK), fButtonHeld, false);
}

bool LXMouseHandler::OnMotion(GdkEventMotion* event)
{
    if (!Consumes())
        return false;
    double x = 0.0;
    double y = 0.0;
    if (event->is_hint)
    {
        int px = 0;
        int py = 0;
        Source()->get_pointer(px, py);
        x = px;
        y = py;
        // The pointer has moved on: presses and releases still queued are
        // older than this point, and the motion between them is dropped.
        if (px != int(event->x) || py != int(event->y))
            fPointerAhead = true;
    }
    else
    {
        // Fractions are cut to whole pixels, as get_pointer gives them: 12.7 becomes 12.
        x = double(int(event->x));
        y = double(int(event->y));
    }
    // Motion keeps Shift and Control, so that holding Control in the middle
    // of a resize keeps the shape.
    const guint state = event->state & (GDK_SHIFT_MASK | GDK_CONTROL_MASK);
    // This test must come before the plain pending test, or the motion would overwrite the drag's
    // point and be delivered before the release.
    if (fPressPending && fReleaseHeld)
    {
        fAfterReleaseX = x;
        fAfterReleaseY = y;
        fAfterReleaseState = state;
        fMotionAfterReleaseHeld = true;
        return true;
    }
    if (fPressPending)
    {
        fHeldX = x;
        fHeldY = y;
        fHeldState = state;
        fMotionHeld = true;
        return true;
    }
    DeliverEvent(x, y, 0, state, fButtonHeld, false);
    return true;
}

void LXMouseHandler::DeliverEvent(double x, double y, guint button, guint state, bool down, bool doubleClick)
{
    GXMouseEvent record;
    record.shift = (state & GDK_SHIFT_MASK) != 0;
    record.control = (state & GDK_CONTROL_MASK) != 0;
    record.buttonDown = down;
    record.devicePoint = GXDevicePoint(float(x), float(y));
    record.clickCount = doubleClick ? 2 : 1;
    // Motion comes with button 0, and buttons above 3 are reported as 0 too.
    record.button = button >= 1 && button <= 3 ? int32_t(button) : 0;
    record.handleCode = kPressNone;
    if (fPageCanvas != nullptr)
        fPageCanvas->HandleMouseEvent(record);
    else if (auto* graph = dynamic_cast<LXWidgetGraph*>(fGraphWidget))
        graph->HandleMouseEvent(record);
}

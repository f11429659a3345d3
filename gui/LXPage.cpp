/*
 * Paints a page into a GTK drawing area and turns toolkit events into the page's own events.
 * Drawing and mouse delivery both stretch the page bounds over the whole widget through the page's
 * drawing context, so a click lands on what is seen there. Press, release and motion fill a
 * GXMouseEvent and go through Deliver, which picks the receiver; the wheel goes to the object
 * under the pointer and keys go to the page as a message. Without a page, each handler falls back
 * to the base class.
 */
#include "LXPage.h"

#include <cmath>

#include "GApplicationBrain.h"
#include "GMessages.h"
#include "GPage.h"
#include "GUIObject.h"
#include "GXMouseEvent.h"
#include "LXMainWindow.h"

namespace
{
// Two presses of one button this close in time and place make a double click.
constexpr guint32 kDoubleClickMilliseconds = 250;
// Applied to each axis separately: after a press at (100, 100), one at (104, 104) still counts,
// one at (105, 100) does not.
constexpr double kDoubleClickPixels = 4.0;
}

LXPage::LXPage()
{
    set_size_request(500, 300);
    // Without this grab_focus would have no effect, and key presses would not reach the canvas.
    set_can_focus(true);
    add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::POINTER_MOTION_MASK | Gdk::SCROLL_MASK |
               Gdk::KEY_PRESS_MASK | Gdk::LEAVE_NOTIFY_MASK);
}

LXPage::~LXPage() = default;

GPage* LXPage::GetShownPage() const { return fPage; }

bool LXPage::on_expose_event(GdkEventExpose* event)
{
    GPage* page = GetShownPage();
    if (page == nullptr)
        return Gtk::DrawingArea::on_expose_event(event);
    // Noted before the size checks, so an expose that ends up drawing nothing is listed as well.
    fExposedAreas.push_back(event->area);
    Glib::RefPtr<Gdk::Window> window = get_window();
    const Gtk::Allocation allocation = get_allocation();
    if (page == nullptr || !window || page->GetXBounds().IsEmpty() || allocation.get_width() <= 0 ||
        allocation.get_height() <= 0)
        return true;
    GXDrawingContext* context = page->GetDrawingContext();
    // Set again at every expose, because the widget may have been resized since the last one.
    context->SetTransformation(page->GetXBounds(),
                               GRealRect(0.0, 0.0, allocation.get_width(), allocation.get_height()));
    cairo_t* cairo = gdk_cairo_create(window->gobj());
    // The clip keeps the page from painting outside the exposed area, whatever its objects draw.
    cairo_rectangle(cairo, event->area.x, event->area.y, event->area.width, event->area.height);
    cairo_clip(cairo);
    context->SetCairo(cairo);
    context->Background = true;
    context->Resolution = 72;
    context->OnScreen = true;
    context->LogicalOffset = GRealPoint();
    // The exposed area as two corners: x = 10 with width 20 gives the device span 10 to 30, which
    // is then converted to logical units.
    context->UpdateRect = context->DeviceToLogicalRect(double(event->area.x), double(event->area.y),
                                                       double(event->area.x) + event->area.width,
                                                       double(event->area.y) + event->area.height);
    // Makes the rectangle relative to the page's corner: with page bounds starting at left = 100,
    // a logical left of 150 becomes 50.
    context->UpdateRect.Offset(-page->GetXBounds().left, -page->GetXBounds().top);
    page->DrawPageAndObjects(context);
    // The drawing context outlives this expose, so it must let go of the cairo context before that
    // is destroyed.
    context->SetCairo(nullptr);
    cairo_destroy(cairo);
    page->OSNoteDrawn();
    return true;
}

// Without a main window there is no count, and the mouse counts as not suppressed.
bool LXPage::MouseSuppressed() const
{
    LXMainWindow* main = GetMainWindow();
    return main != nullptr && main->GetMouseSuppressionCount() > 0;
}

// An object that is tracking the mouse gets the event wherever the pointer is, so a drag goes on
// outside its bounds. Otherwise the object at the point gets it, and failing that the page itself.
// Objects receive the point relative to their own bounds, the page receives it unchanged.
void LXPage::Deliver(GXMouseEvent& event, double x, double y)
{
    GPage* page = GetShownPage();
    if (page == nullptr || page->GetXBounds().IsEmpty())
        return;
    GXDrawingContext* context = page->GetDrawingContext();
    const Gtk::Allocation allocation = get_allocation();
    // Refreshed here too, so that an event arriving after a resize but before the next expose is
    // still converted with the current size.
    if (allocation.get_width() > 0 && allocation.get_height() > 0)
        context->SetTransformation(page->GetXBounds(),
                                   GRealRect(0.0, 0.0, allocation.get_width(), allocation.get_height()));
    event.devicePoint = GXDevicePoint(float(x), float(y));
    const GRealPoint point = context->DeviceToLogical(event.devicePoint);
    GUIObject* target = page->GetMouseTrackingObject();
    if (target == nullptr)
        target = page->FindObjectAtPoint(point);
    if (target != nullptr)
    {
        event.point = target->PointRelativeToBounds(point);
        target->XMouseEvent(event);
    }
    else
    {
        event.point = point;
        event.responder = page;
        page->XMouseEvent(event);
    }
}

bool LXPage::on_button_press_event(GdkEventButton* event)
{
    if (GetShownPage() == nullptr)
        return Gtk::DrawingArea::on_button_press_event(event);
    // GTK follows the plain presses with extra double and triple press events. They are swallowed,
    // since double clicks are worked out below and would otherwise be delivered twice.
    if (event->type != GDK_BUTTON_PRESS || MouseSuppressed())
        return true;
    grab_focus();
    GXMouseEvent record;
    record.shift = (event->state & GDK_SHIFT_MASK) != 0;
    record.control = (event->state & GDK_CONTROL_MASK) != 0;
    record.buttonDown = true;
    record.button = int32_t(event->button);
    // Presses at 1000 and 1200 ms are 200 ms apart and pair up; 1000 and 1300 do not. The unsigned
    // subtraction stays right when the 32-bit event time wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
    const bool twice = event->button == fLastPressButton && event->time - fLastPressTime <= kDoubleClickMilliseconds &&
                       std::fabs(event->x - fLastPressX) <= kDoubleClickPixels &&
                       std::fabs(event->y - fLastPressY) <= kDoubleClickPixels;
    record.clickCount = twice ? 2 : 1;
    // A third press starts over.
    fLastPressTime = twice ? 0 : event->time;
    // Real buttons are numbered from 1, so 0 matches no later press. Three quick presses on one
    // spot give click counts 1, 2, 1.
    fLastPressButton = twice ? 0 : event->button;
    fLastPressX = event->x;
    fLastPressY = event->y;
    // The flag holds only during the delivery, for code called from there that asks
    // IsDeliveringDoubleClick.
    fDeliveringDoubleClick = twice;
    Deliver(record, event->x, event->y);
    fDeliveringDoubleClick = false;
    return true;
}

bool LXPage::on_button_release_event(GdkEventButton* event)
{
    if (GetShownPage() == nullptr)
        return Gtk::DrawingArea::on_button_release_event(event);
    if (MouseSuppressed())
        return true;
    GXMouseEvent record;
    record.shift = (event->state & GDK_SHIFT_MASK) != 0;
    record.control = (event->state & GDK_CONTROL_MASK) != 0;
    record.buttonDown = false;
    record.button = int32_t(event->button);
    Deliver(record, event->x, event->y);
    return true;
}

bool LXPage::on_motion_notify_event(GdkEventMotion* event)
{
    if (GetShownPage() == nullptr)
        return Gtk::DrawingArea::on_motion_notify_event(event);
    if (MouseSuppressed())
        return true;
    GXMouseEvent record;
    record.shift = (event->state & GDK_SHIFT_MASK) != 0;
    record.control = (event->state & GDK_CONTROL_MASK) != 0;
    // A motion event names no button, so a drag shows as buttonDown true with button 0.
    record.buttonDown = (event->state & (GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK)) != 0;
    record.button = 0;
    Deliver(record, event->x, event->y);
    return true;
}

bool LXPage::on_scroll_event(GdkEventScroll* event)
{
    GPage* page = GetShownPage();
    if (page == nullptr)
        return Gtk::DrawingArea::on_scroll_event(event);
    if (MouseSuppressed())
        return true;
    const GRealPoint point = page->GetDrawingContext()->DeviceToLogical(GXDevicePoint(float(event->x), float(event->y)));
    // The wheel ignores any tracking object and has no fallback to the page: over an empty spot
    // the event is consumed without effect.
    if (GUIObject* target = page->FindObjectAtPoint(point))
    {
        int32_t dx = 0;
        int32_t dy = 0;
        switch (event->direction)
        {
        case GDK_SCROLL_UP:
            dy = -1;
            break;
        case GDK_SCROLL_DOWN:
            dy = 1;
            break;
        case GDK_SCROLL_LEFT:
            dx = -1;
            break;
        case GDK_SCROLL_RIGHT:
            dx = 1;
            break;
        // Another direction still reaches the object, with both steps 0.
        default:
            break;
        }
        target->XMouseWheel(dx, dy);
    }
    return true;
}

int32_t LXPage::PageKeyCode(guint keyval, guint state)
{
    switch (keyval)
    {
    case GDK_Left:
        return kPageKeyLeft;
    case GDK_Right:
        return kPageKeyRight;
    case GDK_Up:
        return kPageKeyUp;
    case GDK_Down:
        return kPageKeyDown;
    case GDK_Delete:
    case GDK_BackSpace:
        return kPageKeyDelete;
    case GDK_Escape:
        return kPageKeyEscape;
    case GDK_Return:
    case GDK_KP_Enter:
        return kPageKeyReturn;
    // Shift+Tab can arrive either as Tab with the shift bit or as a keysym of its own; both forms
    // give the back-tab code.
    case GDK_Tab:
        return (state & GDK_SHIFT_MASK) != 0 ? kPageKeyBackTab : kPageKeyTab;
    case GDK_ISO_Left_Tab:
        return kPageKeyBackTab;
    case GDK_Page_Up:
        return kPageKeyPageUp;
    case GDK_Page_Down:
        return kPageKeyPageDown;
    case GDK_Home:
        return kPageKeyHome;
    case GDK_End:
        return kPageKeyEnd;
    case GDK_space:
        return kPageKeySpace;
    default:
        return kPageKeyOther;
    }
}

bool LXPage::on_key_press_event(GdkEventKey* event)
{
    GPage* page = GetShownPage();
    // With nothing selected the key is left to the toolkit. With a selection every key is
    // consumed, even one that maps to kPageKeyOther.
    if (page == nullptr || page->GetSelectedIDs().empty())
        return Gtk::DrawingArea::on_key_press_event(event);
    int32_t code = PageKeyCode(event->keyval, event->state);
    // The message carries the address of a local variable, so a receiver that needs the code after
    // this call has to copy the value.
    page->Message(kMsgPageKey, &code);
    return true;
}

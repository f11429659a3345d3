#include "gui/shell/LXPage.h"

#include <cstdio>
#include <string>


#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/app/GDocument.h"
#include "core/app/GWorkUnderWay.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/pages/GPage.h"
#include "core/pageobjects/GUIObject.h"
#include "core/pages/GXMouseEvent.h"
#include "core/platform/linux/GXEditWidgets.h"
#include "gui/shell/LXMainWindow.h"
#include "gui/shell/LXStartup.h"

LXPage::LXPage()
{
    fMouseHandler.Connect(this, LXMouseHandler::kPageCanvas);
    set_size_request(500, 300);
    set_can_focus(true);
    add_events(Gdk::SCROLL_MASK | Gdk::KEY_PRESS_MASK | Gdk::LEAVE_NOTIFY_MASK);
    signal_key_press_event().connect(sigc::mem_fun(*this, &LXPage::OnKeyPress), true);
}

LXPage::~LXPage()
{
    for (GdkEvent* held : fHeldKeys)
        gdk_event_free(held);
}

GPage* LXPage::GetShownPage() const { return fPage; }

bool LXPage::on_configure_event(GdkEventConfigure* event)
{
    const bool result = LXWindow::on_configure_event(event);
    GApplicationBrain* brain = GetAppBrain();
    GDocument* document = brain != nullptr ? brain->GetDocument() : nullptr;
    // An undo snapshot being restored brings its own page sizes.
    if (document != nullptr && !document->RestoringUndo)
        document->UseEntireWindow();
    return result;
}

bool LXPage::on_expose_event(GdkEventExpose* event)
{
    GPage* page = GetShownPage();
    if (page == nullptr)
        return Gtk::DrawingArea::on_expose_event(event);
    fExposedAreas.push_back(event->area);
    Glib::RefPtr<Gdk::Window> window = get_window();
    if (!window)
    {
        page->OSNoteDrawn();
        return true;
    }
    cairo_t* cairo = gdk_cairo_create(window->gobj());
    const size_t waiting = GetPendingMessageCount();
    DrawArea(cairo, event->area);
    cairo_destroy(cairo);
    // A box that placed itself while it was drawn asks for the page again:
    // at the next idle moment, not at the half-second delivery timer, so the
    // lines drawn to its old place do not stay on show.
    if (GetPendingMessageCount() > waiting)
        if (LXMainWindow* main = GetMainWindow())
            main->DeliverPostedMessagesAtIdle();
    // The start-up's length, once, in the trace when the first page is drawn
    // (flushed: the start-up benchmark reads it through a pipe).
    const double drawn = SecondsSinceProgramStart();
    static bool firstDrawn = false;
    if (!firstDrawn)
    {
        firstDrawn = true;
        Trace(L"First page drawn " + ConvertRealToString(drawn, 3, kRealFormatFixed) +
                  L" s after the start, with " + ConvertLongToString(int32_t(page->GetChildCount())) + L" objects",
              "LXPage", "on_expose_event", __LINE__);
        std::fflush(stdout);
    }
    // Start-up work put off runs once a page is drawn.
    NoteFirstPageDrawn();
    NotePageDrawnAtStartup(page, drawn);
    return true;
}

bool LXPage::DrawArea(cairo_t* cairo, const GdkRectangle& area)
{
    GPage* page = GetShownPage();
    if (page == nullptr)
        return false;
    const GRealRect world = page->GetXBounds();
    GRealRect device = fPlacement;
    device.Offset(-device.left, -device.top);
    if (world.IsEmpty() || device.IsEmpty())
    {
        page->OSNoteDrawn();
        return false;
    }
    LXMainWindow* main = GetMainWindow();
    OSAssert(main != nullptr, "LXPage.cc", "on_expose_event", 105);
    main->SetScreenPageHeight(device.GetHeight());

    GXDrawingContext* context = page->GetDrawingContext();
    context->SetTransformation(world, device);
    cairo_save(cairo);
    // Only the exposed area is painted again; objects draw from their cached
    // pictures.
    cairo_rectangle(cairo, area.x, area.y, area.width, area.height);
    cairo_clip(cairo);
    context->SetCairo(cairo);
    context->Background = true;
    context->Resolution = 72;
    context->OnScreen = true;
    context->LogicalOffset = GRealPoint();
    context->UpdateRect = context->DeviceToLogicalRect(double(area.x), double(area.y), double(area.x) + area.width,
                                                       double(area.y) + area.height);
    context->UpdateRect.Offset(-world.left, -world.top);
    const bool asked = IsMessagePending(kMsgInvalidateActivePage);
    size_t pending = GetPendingInvalidationCount();
    page->DrawPageAndObjects(context);
    // A box that placed itself while it was drawn (its size comes from the
    // text it measures) asks for the page again: the area is drawn again at
    // once with every box in place, so the lines drawn to a box's old place
    // never show.  A drawing of the whole page that asks for nothing more
    // leaves nothing to draw again, what was asked before it included.
    const bool whole = area.x <= 0 && area.y <= 0 && area.x + area.width >= int(device.right) &&
                       area.y + area.height >= int(device.bottom);
    for (int pass = 1;; ++pass)
    {
        const bool message = !asked && IsMessagePending(kMsgInvalidateActivePage);
        const bool more = GetPendingInvalidationCount() > pending;
        if (whole && !message && !more)
        {
            ClearPendingInvalidations();
            break;
        }
        if (pass == 3 || !(message || (whole && more)))
            break;
        if (whole)
        {
            if (message)
                ClearPendingMessagesByMatchingID(kMsgInvalidateActivePage);
            ClearPendingInvalidations();
        }
        pending = GetPendingInvalidationCount();
        page->DrawPageAndObjects(context);
        if (!whole)
            break;
    }
    context->SetCairo(nullptr);
    cairo_restore(cairo);
    page->OSNoteDrawn();
    return true;
}

void LXPage::HandleMouseEvent(GXMouseEvent& record)
{
    LXMainWindow* main = GetMainWindow();
    GPage* page = GetShownPage();
    if (main == nullptr || page == nullptr || main->GetOpenDialogCount() > 0 ||
        main->GetMouseSuppressionCount() != 0 || page->GetXBounds().IsEmpty() || IsWorkUnderWay())
        return;
    GXDrawingContext* context = page->GetDrawingContext();
    GRealRect device = fPlacement;
    device.Offset(-device.left, -device.top);
    if (!device.IsEmpty())
        context->SetTransformation(page->GetXBounds(), device);
    const GRealPoint point = context->DeviceToLogical(record.devicePoint);
    record.point = point;
    GUIObject* target = page->GetMouseTrackingObject();
    if (target == nullptr)
        target = page->FindObjectAtPoint(point);
    fDeliveringDoubleClick = record.clickCount == 2;
    if (target != nullptr)
    {
        record.responder = target;
        record.point = target->PointRelativeToBounds(point);
        target->XMouseEvent(record);
    }
    else
    {
        record.responder = page;
        page->XMouseEvent(record);
    }
    fDeliveringDoubleClick = false;
}

bool LXPage::on_scroll_event(GdkEventScroll* event)
{
    GPage* page = GetShownPage();
    if (page == nullptr)
        return Gtk::DrawingArea::on_scroll_event(event);
    LXMainWindow* main = GetMainWindow();
    if (main == nullptr || main->GetOpenDialogCount() > 0 || main->GetMouseSuppressionCount() != 0)
        return true;
    const GRealPoint point = page->GetDrawingContext()->DeviceToLogical(GXDevicePoint(float(event->x), float(event->y)));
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
        break;
    }
    // Shortcuts are no typing.
    if ((state & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) != 0)
        return kPageKeyOther;
    const gunichar character = gdk_keyval_to_unicode(keyval);
    if (character >= 0x20 && g_unichar_isprint(character))
        return int32_t(character);
    return kPageKeyOther;
}

void LXPage::DeliverHeldKeys()
{
    std::vector<GdkEvent*> held;
    held.swap(fHeldKeys);
    for (GdkEvent* key : held)
    {
        OnKeyPress(&key->key);
        gdk_event_free(key);
    }
}

bool LXPage::OnKeyPress(GdkEventKey* event)
{
    // A canvas without its page leaves the keys to others.
    if (GetShownPage() == nullptr)
        return false;
    // Keys in the middle of a save are dropped: none edits what is written.
    if (IsWorkUnderWay())
        return true;
    // The click before the key opens what the key is typed into.
    if (fMouseHandler.IsPressPending())
    {
        fHeldKeys.push_back(gdk_event_copy(reinterpret_cast<GdkEvent*>(event)));
        return true;
    }
    if (ForwardKeyToOpenTextField(event))
        return true;
    GApplicationBrain* brain = GetAppBrain();
    GPage* active = brain != nullptr ? brain->GetActivePage() : nullptr;
    if (active == nullptr || active->GetSelectedIDs().empty())
        return true;
    int32_t code = PageKeyCode(event->keyval, event->state);
    MessageToAppBrain(kMsgPageKey, &code);
    return true;
}

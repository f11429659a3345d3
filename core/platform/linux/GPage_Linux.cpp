/*
 * Ties a page to its GTK window: the window's life, redraw requests, tooltips, menus, cursor,
 * clipboard and printing. Redraw requests become pixel rectangles in one queue that every page
 * shares, and a flush hands the whole queue to the window of the page that flushes. A flush goes
 * ahead only when that page's draw interval has passed, which depends on OSNoteDrawn being called
 * after drawing. Most methods take a null fCanvas to mean that there is no window and nothing to
 * do, so OS_XInitOSUIObject has to run first for them to have an effect.
 */
#include "core/pages/GPage.h"

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/drawing/GDrawing.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/pageobjects/GUIObject.h"
#include "gui/shell/LXClipboard.h"
#include "gui/shell/LXMainWindow.h"
#include "gui/menus/LXMenuManager.h"
#include "gui/shell/LXPage.h"

namespace
{
// Pixel rectangles waiting for the next flush, shared by every page.
std::vector<GdkRectangle>& PendingInvalidations()
{
    // Made on first use and not deleted, so the queue stays usable while other static objects are
    // being destroyed at exit.
    static auto* pending = new std::vector<GdkRectangle>();
    return *pending;
}

// In milliseconds, and shared by every page, so the one-second limit on forced updates holds for
// all of them together.
int64_t gLastUpdateFlush = 0;
// Counts flushes that reached a window, not the rectangles in them.
uint64_t gFlushedInvalidations = 0;

// The picture last put on the clipboard refers to this buffer.
std::vector<guint8>& PictureBuffer()
{
    static auto* buffer = new std::vector<guint8>();
    return *buffer;
}

int64_t NowMilliseconds() { return GetClockMicroseconds() / 1000; }

int32_t DrawTimeout()
{
    // Read once, on the first call; a later change to the key's value has no effect on a running
    // program.
    static const int32_t timeout = int32_t(GetNumberByKey(L"IDSX_LINUX_DRAW_TIMEOUT", 10.0));
    return timeout;
}

// Truncated toward zero, kept inside the range of an int.
int ClampToInt(double value)
{
    // Has to come first: NaN compares false with both limits below, and converting it to int is
    // undefined.
    if (!std::isfinite(value))
        return 0;
    value = std::trunc(value);
    // The limit of one billion leaves room for subtraction: two clamped edges differ by at most
    // 2000000000, which still fits a 32-bit int.
    if (value > 1.0e9)
        return 1000000000;
    if (value < -1.0e9)
        return -1000000000;
    return int(value);
}
}   // namespace

size_t GetPendingInvalidationCount() { return PendingInvalidations().size(); }

uint64_t GetFlushedInvalidationCount() { return gFlushedInvalidations; }

void ClearPendingInvalidations() { PendingInvalidations().clear(); }

std::vector<GIntRect> GetPendingInvalidationRects()
{
    std::vector<GIntRect> rects;
    rects.reserve(PendingInvalidations().size());
    // Turns position and size into edges: x 99 with width 103 gives left 99 and right 202.
    for (const GdkRectangle& area : PendingInvalidations())
        rects.emplace_back(area.x, area.y, area.x + area.width, area.y + area.height);
    return rects;
}

void GPage::OS_XInitOSUIObject()
{
    LXMainWindow* main = GetMainWindow();
    if (main == nullptr)
        return;
    fOwnWindow = new LXPage();
    // The window takes the space the main window gives it and shows only
    // while its page is current.
    fOwnWindow->set_size_request(-1, -1);
    // A show_all on the main window passes this window by, so a page appears only through OSShow.
    fOwnWindow->set_no_show_all(true);
    fOwnWindow->SetPage(this);
    // A second pointer to the same window, not a second owner; the window is deleted through
    // fOwnWindow.
    fCanvas = fOwnWindow;
    main->AddToVBox(*fOwnWindow);
}

void GPage::OS_XDestroyOSUIObject()
{
    if (fOwnWindow == nullptr)
        return;
    // The window leaves its container before it is deleted, and only if it is in one.
    if (LXMainWindow* main = GetMainWindow())
        if (fOwnWindow->get_parent() != nullptr)
            main->RemoveFromVBox(*fOwnWindow);
    // Cleared only when it points to the window about to be deleted, so that it is not left
    // dangling; a different canvas is kept.
    if (fCanvas == fOwnWindow)
        fCanvas = nullptr;
    delete fOwnWindow;
    fOwnWindow = nullptr;
}

void GPage::OSShow()
{
    // Without a window there is nothing to flush invalidations to.
    if (fCanvas == nullptr)
        return;
    fCanvas->show();
    fRedrawTimer.OSStartTimer();
}

void GPage::OSHide()
{
    // Stopped before the null check, so the timer ends even for a page that has lost its canvas.
    fRedrawTimer.OSStopTimer();
    if (fCanvas != nullptr)
        fCanvas->hide();
}

void GPage::OS_XShowTooltip(const cppstring& text, const GRealPoint&)
{
    if (fCanvas == nullptr)
        return;
    fCanvas->set_tooltip_text(ConvertWideToUTF8(text));
    fCanvas->set_has_tooltip(true);
    // Has GTK ask for the tooltip now instead of at the next pointer movement.
    fCanvas->trigger_tooltip_query();
}

void GPage::OS_XHideTooltip()
{
    if (fCanvas == nullptr)
        return;
    fCanvas->set_has_tooltip(false);
}

void GPage::OSShowContextMenu(const GXMouseEvent& event)
{
    GtkMenu* menu = nullptr;
    // An object under the pointer decides alone: if it has no menu, none is shown. The page's own
    // menu is used only when the responder is null or not a GUIObject.
    if (auto* object = dynamic_cast<GUIObject*>(event.responder))
        menu = object->OSGetRMBMenu();
    else if (LXMenuManager* manager = GetMenuManager())
        menu = manager->RMBMenuByName(GetStringByKey(L"IDSX_RMB_PAGE"));
    if (menu != nullptr)
        gtk_menu_popup(menu, nullptr, nullptr, nullptr, nullptr, 3, gtk_get_current_event_time());
}

void GPage::AddPendingInvalidation(const GRealRect& r)
{
    if (fCanvas == nullptr)
        return;
    GRealRect w = fCanvas->GetPlacement();
    // Until the window has been given a placement, the size GTK allocated to it is used, starting
    // at 0, 0.
    if (w.IsEmpty())
    {
        const Gtk::Allocation allocation = fCanvas->get_allocation();
        w = GRealRect(0.0, 0.0, allocation.get_width(), allocation.get_height());
    }
    const double lw = fBounds.GetWidth();
    const double lh = fBounds.GetHeight();
    // A page without width or height has no scale, and the divisions below would be by zero.
    if (lw == 0.0 || lh == 0.0)
        return;
    const double sx = w.GetWidth() / lw;
    const double sy = w.GetHeight() / lh;
    // Scales page units to pixels, with a margin of one pixel before and two after so that
    // truncation cannot cut an edge off. With a page 10 units wide in 500 pixels, the scale is 50;
    // a rectangle from 2 to 4 gives 100 - 1 = 99 and 200 + 2 = 202, so the width is 103.
    const int x0 = ClampToInt((r.left - fBounds.left) * sx - 1.0);
    const int y0 = ClampToInt((r.top - fBounds.top) * sy - 1.0);
    const int x1 = ClampToInt((r.right - fBounds.left) * sx + 2.0);
    const int y1 = ClampToInt((r.bottom - fBounds.top) * sy + 2.0);
    GdkRectangle area = {x0, y0, x1 - x0, y1 - y0};
    // Rectangles are neither merged nor checked for duplicates; they stay queued until a flush or
    // ClearPendingInvalidations.
    PendingInvalidations().push_back(area);
}

void GPage::OS_XInvalidatePage() { AddPendingInvalidation(fBounds); }

bool GPage::OSIsRedrawDue() const
{
    // Zero stands for a page that has not been drawn yet, which is due at once.
    if (lastDrawTime == 0)
        return true;
    // Unsigned subtraction of 32-bit times gives the right span even after the counter wraps:
    // drawn at 4294967290 and asked at 4, the difference is 10.
    return uint32_t(NowMilliseconds()) - lastDrawTime >= uint32_t(DrawTimeout());
}

void GPage::OSNoteDrawn() { lastDrawTime = uint32_t(NowMilliseconds()); }

void GPage::FlushPendingInvalidations()
{
    std::vector<GdkRectangle>& pending = PendingInvalidations();
    // Leaving early keeps the queue as it is, so nothing is lost and a later call can flush it.
    if (fCanvas == nullptr || pending.empty() || !OSIsRedrawDue())
        return;
    Glib::RefPtr<Gdk::Window> window = fCanvas->get_window();
    // A GTK widget has no Gdk window before it is realized.
    if (!window)
        return;
    ++gFlushedInvalidations;
    // Taken out first: a drawing the updates run at once may ask for more,
    // which waits for the next flush.
    std::vector<GdkRectangle> flushed;
    flushed.swap(pending);
    for (const GdkRectangle& area : flushed)
        gdk_window_invalidate_rect(window->gobj(), &area, FALSE);
    // At most once a second the updates run at once; a clock set back
    // since the last time counts as a second gone.
    const int64_t now = NowMilliseconds();
    if (now - gLastUpdateFlush > 1000 || now < gLastUpdateFlush)
    {
        gdk_window_process_all_updates();
        gLastUpdateFlush = now;
    }
}

GRealRect GPage::OSGetWindowLogicalRect() const
{
    if (fCanvas == nullptr)
        return GRealRect();
    const GRealRect& w = fCanvas->GetPlacement();
    // Only the size of the placement counts: the pixel rectangle starts at 0, 0 wherever the
    // canvas lies in the main window.
    return PixelRectToRealRect(GIntRect(0, 0, int32_t(w.GetWidth()), int32_t(w.GetHeight())));
}

void GPage::OSSetCursor(int32_t kind)
{
    // Remembered even when there is no main window to show the cursor in.
    fLastCursorKind = kind;
    GApplicationBrain* brain = GetAppBrain();
    if (brain != nullptr && GetMainWindow() != nullptr)
        brain->OSSetCursorType(kind);
}

// --- Clipboard ---------------------------------------------------------------------------

void GPage::OSClearClipboard()
{
    LXClipboard* clipboard = GetClipboard();
    OSAssert(clipboard != nullptr, "GPage_Linux", "OSClearClipboard", __LINE__);
    if (clipboard != nullptr)
        clipboard->ClearText();
}

bool GPage::OSPageObjectsAvailableInClipboard() const
{
    LXClipboard* clipboard = GetClipboard();
    // A missing clipboard is a plain no here, without an assertion, unlike in the methods that use
    // its content.
    return clipboard != nullptr && clipboard->HasPageObjects();
}

bool GPage::OSPageObjectsMarkupToClipboard(const cppstring& markup)
{
    LXClipboard* clipboard = GetClipboard();
    OSAssert(clipboard != nullptr, "GPage_Linux", "OSPageObjectsMarkupToClipboard", __LINE__);
    if (clipboard != nullptr)
        clipboard->SetPageObjects(markup);
    return true;
}

bool GPage::OSPageObjectsMarkupFromClipboard(cppstring* markup) const
{
    LXClipboard* clipboard = GetClipboard();
    OSAssert(clipboard != nullptr && markup != nullptr, "GPage_Linux", "OSPageObjectsMarkupFromClipboard", __LINE__);
    if (clipboard != nullptr && markup != nullptr)
        *markup = clipboard->GetPageObjects();
    return true;
}

bool GPage::OSPageObjectsBitmapToClipboard(const std::vector<GUIObject*>& objects)
{
    if (objects.empty())
        return false;
    // Only the first object supplies the picture; the rest of the list is not looked at.
    GXPageElement* element = objects.front();
    OSAssert(element != nullptr, "GPage_Linux", "OSPageObjectsBitmapToClipboard", __LINE__);
    cairo_surface_t* surface = element->OSGetOffscreenSurface();
    if (surface == nullptr)
        return false;
    // Cairo may still hold back drawing; it has to be finished before the pixels are read
    // directly.
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* pixels = cairo_image_surface_get_data(surface);
    if (pixels == nullptr || width <= 0 || height <= 0)
        return false;
    std::vector<guint8>& buffer = PictureBuffer();
    // Whole rows are copied with their padding, so the surface's stride stays valid for the copy
    // and is passed on to the picture.
    buffer.assign(pixels, pixels + size_t(stride) * size_t(height));
    for (int row = 0; row < height; ++row)
    {
        guint8* line = buffer.data() + size_t(row) * size_t(stride);
        // Cairo keeps blue first in memory on little-endian machines, while a Pixbuf expects red
        // first. Bytes 10, 20, 30, 255 become 30, 20, 10, 255; green and alpha stay in place.
        for (int column = 0; column < width; ++column)
            std::swap(line[4 * column], line[4 * column + 2]);
    }
    // The Pixbuf does not copy the bytes it is given, which is why they lie in a static buffer and
    // not in a local one.
    Glib::RefPtr<Gdk::Pixbuf> picture =
        Gdk::Pixbuf::create_from_data(buffer.data(), Gdk::COLORSPACE_RGB, true, 8, width, height, stride);
    LXClipboard* clipboard = GetClipboard();
    OSAssert(clipboard != nullptr, "GPage_Linux", "OSPageObjectsBitmapToClipboard", __LINE__);
    if (clipboard != nullptr)
        clipboard->SetImage(picture);
    return true;
}

// --- Printing ----------------------------------------------------------------------------

void GPage::OS_XPrintGraphs(const std::vector<uint32_t>& graphIDs)
{
    GPrintJob job;
    job.kind = L"Graphs";
    job.objectIDs = graphIDs;
    // A hook that returns true has dealt with the job, and the main window is not asked to print.
    if (PrintJobByHook(job))
        return;
    LXMainWindow* window = GetMainWindow();
    OSAssert(window != nullptr, "GPage_Linux", "OS_XPrintGraphs", __LINE__);
    window->PrintGraphs(graphIDs);
}

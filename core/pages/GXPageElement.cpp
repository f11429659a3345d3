/*
 * Gives a page element its behaviour under the mouse, its bounds, its cached picture and its part
 * in drags inside the page. A map of named areas, laid out from the bounds during drawing, decides
 * what a press, a pointer position or a drop means. Changes of bounds and content mark the picture
 * stale or partly dirty, and XDraw later rebuilds as much as is needed. Selection frame, drop
 * highlight and subordinate data are painted over the picture, so they change without rebuilding
 * it. Area rectangles are relative to the element, while its bounds are in page coordinates.
 */
#include "core/pages/GXPageElement.h"

#include <climits>
#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/pages/GDragInfo.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/pages/GPage.h"
#include "core/foundation/GTrace.h"
#include "core/pageobjects/GUIObject.h"
#include "core/resources/GXColor.h"
#include "core/drawing/GXStClip.h"
#include "core/drawing/GXStPen.h"

// These names are the keys of the area map and also travel in the mouse event as the area name.
const wchar_t kAreaResizeTopLeft[] = L"GXE_ResizeTopLeft";
const wchar_t kAreaResizeTop[] = L"GXE_ResizeTop";
const wchar_t kAreaResizeTopRight[] = L"GXE_ResizeTopRight";
const wchar_t kAreaResizeRight[] = L"GXE_ResizeRight";
const wchar_t kAreaResizeBottomRight[] = L"GXE_ResizeBottomRight";
const wchar_t kAreaResizeBottom[] = L"GXE_ResizeBottom";
const wchar_t kAreaResizeBottomLeft[] = L"GXE_ResizeBottomLeft";
const wchar_t kAreaResizeLeft[] = L"GXE_ResizeLeft";
const wchar_t kAreaMove[] = L"GXE_Move";
const wchar_t kAreaBackground[] = L"GXE_Background";

namespace
{
// One row of the table from which the areas of a new element are filled; the rectangle is missing
// because it depends on the size.
struct StandardArea
{
    const wchar_t* name;
    int32_t priority;
    int32_t cursorKind;
    int32_t handleCode;
};

// The handles in the order their frames are drawn.
const StandardArea kStandardAreas[] = {
    {kAreaResizeTopLeft, 0, kCursorTopLeft, kPressResizeTopLeft},
    {kAreaResizeTop, 0, kCursorTop, kPressResizeTop},
    {kAreaResizeTopRight, 0, kCursorTopRight, kPressResizeTopRight},
    {kAreaResizeRight, 0, kCursorRight, kPressResizeRight},
    {kAreaResizeBottomRight, 0, kCursorBottomRight, kPressResizeBottomRight},
    {kAreaResizeBottom, 0, kCursorBottom, kPressResizeBottom},
    {kAreaResizeBottomLeft, 0, kCursorBottomLeft, kPressResizeBottomLeft},
    {kAreaResizeLeft, 0, kCursorLeft, kPressResizeLeft},
    {kAreaMove, 4, kCursorMove, kPressMove},
    {kAreaBackground, 6, kCursorArrow, kPressNone},
};
// The handles must remain the first eight rows of the table: the layout and the frame drawing
// index it with this count.
constexpr size_t kNumHandles = 8;

// The rectangle's handle code for a press handle 0-7.
int ResizeCodeOfHandle(int32_t handle)
{
    // Ordered by the values of the kPress codes, which differs from the drawing order of the table
    // above: entry 1 is the top right corner here, but the top edge there.
    static const int kCodes[8] = {kHandleTopLeft, kHandleTopRight, kHandleTop,    kHandleBottomLeft,
                                  kHandleBottomRight, kHandleBottom, kHandleLeft, kHandleRight};
    return kCodes[handle];
}

bool IsFiniteRect(const GRealRect& r)
{
    return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) && std::isfinite(r.bottom);
}

GPage* ActivePage()
{
    GApplicationBrain* brain = GetAppBrain();
    return brain != nullptr ? brain->GetActivePage() : nullptr;
}

// The four moves that bring r inside p (an r larger than p ends on its right
// and bottom edges).
void MoveInside(GRealRect& r, const GRealRect& p)
{
    if (r.left < p.left)
        r.Offset(p.left - r.left, 0.0);
    if (r.right > p.right)
        r.Offset(p.right - r.right, 0.0);
    if (r.top < p.top)
        r.Offset(0.0, p.top - r.top);
    if (r.bottom > p.bottom)
        r.Offset(0.0, p.bottom - r.bottom);
}

// Goes down through subordinates of subordinates, and relies on the chain of owners having no
// loop.
void InvalidateDeepSubordinates(GUIObject* object)
{
    for (GUIObject* subordinate : object->GetSubordinateObjects(0))
    {
        subordinate->XInvalidate();
        InvalidateDeepSubordinates(subordinate);
    }
}
}   // namespace

// The defaults ignore events, so a responder overrides just what it needs.
GXMouseResponder::~GXMouseResponder() = default;
void GXMouseResponder::XMouseEvent(GXMouseEvent&) {}
void GXMouseResponder::SetMouseFlag(bool) {}

GXPageElement::GXPageElement() { InitElementAreas(); }

// The element owns both its offscreen picture and the drag it holds.
GXPageElement::~GXPageElement()
{
    OSFreeOffscreenBitmap();
    delete fHeldDrag;
    fHeldDrag = nullptr;
}

// Null for an element that is not a page object. It is also null while this class's own
// constructor or destructor runs, because the derived part does not exist then.
GUIObject* GXPageElement::PageObject() { return dynamic_cast<GUIObject*>(this); }

const GUIObject* GXPageElement::PageObject() const { return dynamic_cast<const GUIObject*>(this); }

// --- Areas ---------------------------------------------------------------------------

void GXPageElement::InitElementAreas()
{
    // Areas that were added later are dropped as well. The rectangles stay at their defaults until
    // ResizeElementAreas has run.
    fAreas.clear();
    for (const StandardArea& standard : kStandardAreas)
    {
        GXElementArea area;
        area.priority = standard.priority;
        area.cursorKind = standard.cursorKind;
        area.handleCode = standard.handleCode;
        fAreas[standard.name] = area;
    }
}

// The smallest priority wins. A corner point lies in a handle (0) and in the move area (4), so the
// handle is chosen; an area with the default priority 2 comes between them. The background needs
// no hit, it is what remains, so an area whose priority is not below the background's can't be
// chosen.
cppstring GXPageElement::GetElementAreaAtPoint(const GRealPoint& point) const
{
    cppstring chosen = kAreaBackground;
    auto background = fAreas.find(chosen);
    int32_t best = background != fAreas.end() ? background->second.priority : INT_MAX;
    for (const auto& entry : fAreas)
        if (entry.second.priority < best && GRealRect::Contains(entry.second.rect, point))
        {
            chosen = entry.first;
            best = entry.second.priority;
        }
    return chosen;
}

// Unlike the press lookup this has no fallback: an empty name means that nothing at the point
// takes a drop. Areas with drop kind 0 don't count, even when they lie in front by priority.
cppstring GXPageElement::GetDropAreaAtPoint(const GRealPoint& point) const
{
    cppstring chosen;
    int32_t best = INT_MAX;
    for (const auto& entry : fAreas)
        if (entry.second.dropKind != 0 && entry.second.priority < best && GRealRect::Contains(entry.second.rect, point))
        {
            chosen = entry.first;
            best = entry.second.priority;
        }
    return chosen;
}

GRealRect GXPageElement::GetContentAreaRect() const
{
    auto found = fAreas.find(kAreaBackground);
    return found != fAreas.end() ? found->second.rect : GRealRect();
}

void GXPageElement::ResizeElementAreas(GXDrawingContext* context)
{
    GUIObject* object = PageObject();
    OSAssert(object != nullptr, "GXPageElement", "ResizeElementAreas", __LINE__);
    // Must precede the reading of width and height, because placing a subordinate can change the
    // bounds.
    SetXBoundsForSubordinate(context);
    const double w = fBounds.GetWidth();
    const double h = fBounds.GetHeight();
    const double f = GetFrameWidth();
    // Same order as the first rows of the standard table. With w = 4 and a frame width of 0.2 the
    // top handle spans 1.9 to 2.1, centred on the edge.
    const GRealRect handles[kNumHandles] = {
        GRealRect(0.0, 0.0, f, f),
        GRealRect((w - f) / 2.0, 0.0, (w + f) / 2.0, f),
        GRealRect(w - f, 0.0, w, f),
        GRealRect(w - f, (h - f) / 2.0, w, (h + f) / 2.0),
        GRealRect(w - f, h - f, w, h),
        GRealRect((w - f) / 2.0, h - f, (w + f) / 2.0, h),
        GRealRect(0.0, h - f, f, h),
        GRealRect(0.0, (h - f) / 2.0, f, (h + f) / 2.0),
    };
    const bool resizable = object->IsResizable();
    for (size_t i = 0; i < kNumHandles; ++i)
    {
        GXElementArea& area = fAreas[kStandardAreas[i].name];
        // An element that can't be resized gets empty handles and the code for no press;
        // XDrawBounds skips a handle by that code.
        area.rect = resizable ? handles[i] : GRealRect();
        area.handleCode = resizable ? kStandardAreas[i].handleCode : kPressNone;
    }
    // The content starts half a frame width inside, so with a frame width of 0.2 it is inset by
    // 0.1 and the handles reach over it by the same amount. Without resizing it fills the bounds.
    fAreas[kAreaBackground].rect =
        resizable ? GRealRect(f / 2.0, f / 2.0, w - f / 2.0, h - f / 2.0) : GRealRect(0.0, 0.0, w, h);
    fAreas[kAreaMove].rect = GRealRect(0.0, 0.0, w, h);
}

double GXPageElement::GetFrameWidth() const { return OSScaleLayoutLength(0.12); }

// --- Coordinates ----------------------------------------------------------------------

GRealPoint GXPageElement::PointToPage(const GRealPoint& point) const
{
    // The bounds' top left corner is the element's origin. PointRelativeToBounds is the exact
    // reverse, and the two rectangle forms follow the same rule.
    return GRealPoint(point.x + fBounds.left, point.y + fBounds.top);
}

GRealPoint GXPageElement::PointRelativeToBounds(const GRealPoint& point) const
{
    return GRealPoint(point.x - fBounds.left, point.y - fBounds.top);
}

GRealRect GXPageElement::RectToPage(const GRealRect& rect) const
{
    GRealRect moved = rect;
    moved.Offset(fBounds.left, fBounds.top);
    return moved;
}

GRealRect GXPageElement::RectFromPage(const GRealRect& rect) const
{
    GRealRect moved = rect;
    moved.Offset(-fBounds.left, -fBounds.top);
    return moved;
}

// --- Mouse -----------------------------------------------------------------------------

void GXPageElement::XMouseEvent(GXMouseEvent& event)
{
    cppstring name = GetElementAreaAtPoint(event.point);
    // With either modifier the press counts as a move wherever it lands, even on a resize handle.
    if (event.control || event.command)
        name = kAreaMove;
    // Indexing the map creates a default entry when a name is missing, so the lookup cannot fail.
    const GXElementArea& area = fAreas[name];
    event.cursorKind = area.cursorKind;
    event.handleCode = area.handleCode;
    // A double click on such an area is turned into a plain click before the page sees it.
    if (!area.acceptsDoubleClick && event.clickCount > 1)
        event.clickCount = 1;
    event.areaName = name;
    event.responder = this;
    if (GPage* page = ActivePage())
        page->XMouseEvent(event);
}

void GXPageElement::XBoundsChanged(const GRealRect&, const GRealRect&) {}
void GXPageElement::XMouseDown(const GXMouseEvent&) {}

// Unless overridden, a drag stays one that the object handles itself.
int32_t GXPageElement::XMouseMoveWhileDown(const GXMouseEvent&, const GRealPoint&, const GRealPoint&, bool)
{
    return kPressObjectDrag;
}

void GXPageElement::XMouseUp(const GXMouseEvent&, const GRealPoint&, const GRealPoint&) {}
int32_t GXPageElement::XGetCursor(const GXMouseEvent&) { return kCursorArrow; }
cppstring GXPageElement::GetRMBMenuName() const { return cppstring(); }
void GXPageElement::XPopupMenuChoice(int32_t, int32_t) {}
void GXPageElement::XScrollBarMoved(int32_t) {}
void GXPageElement::XEditKey(int32_t) {}
bool GXPageElement::ActivateLocalEdit(const cppstring&) { return true; }
void GXPageElement::DeactivateLocalEdit(bool) {}
void GXPageElement::XMouseWheel(int32_t, int32_t) {}
bool GXPageElement::XKeyDown(int32_t) { return false; }
void GXPageElement::XMousePositionChanged() {}
void GXPageElement::XDrawSelf(GXDrawingContext*) {}
void GXPageElement::XDrawSubordinateData(GXDrawingContext*) {}

// Uses the area name that XMouseEvent stored, so the event must have passed through there first.
cppstring GXPageElement::XGetToolTipText(const GXMouseEvent& event) { return fAreas[event.areaName].toolTip; }

GRealPoint GXPageElement::GetMinimumSize() const { return GRealPoint(0.1, 0.1); }

// One short side is enough here, and one long side is enough for IsLarge, so an element of 0.5 by
// 7 is both.
bool GXPageElement::IsSmall() const { return fBounds.GetWidth() < 1.0 || fBounds.GetHeight() < 1.0; }

bool GXPageElement::IsLarge() const { return fBounds.GetWidth() > 6.0 || fBounds.GetHeight() > 6.0; }

GRealPoint GXPageElement::GetXSize(GXDrawingContext*) { return GRealPoint(fBounds.GetWidth(), fBounds.GetHeight()); }

// The rectangles are relative to the element and replace what the list held. An unselected element
// covers its content area unless it is transparent; a selected one covers its full bounds
// including the frame, transparent or not. Force gives the unselected answer for a selected
// element.
void GXPageElement::XGetOpaqueClippingRectangles(std::vector<GRealRect>* rects, bool force)
{
    OSAssert(rects != nullptr, "GXPageElement", "XGetOpaqueClippingRectangles", __LINE__);
    rects->clear();
    if (!IsSelected() || force)
    {
        if (!IsTransparent())
            rects->push_back(GetContentAreaRect());
    }
    else
        rects->push_back(GRealRect(0.0, 0.0, fBounds.GetWidth(), fBounds.GetHeight()));
}

// --- Bounds -----------------------------------------------------------------------------

void GXPageElement::SetXBounds(const GRealRect& bounds)
{
    if (GetAppBrain() == nullptr)
        return;
    // Non-finite sides never reach the picture or the window.
    if (!IsFiniteRect(bounds))
    {
        Trace(L"Refusing bounds that are not finite", "GXPageElement", "SetXBounds", __LINE__);
        return;
    }
    GPage* page = ActivePage();
    // Compared before the new bounds are stored. When the size in device pixels is unchanged the
    // cached picture still fits, so a plain move needs no rendering; transparent elements are
    // rendered again regardless. Without a page the sizes count as different.
    const bool sameSize = page != nullptr && page->GetDrawingContext()->HaveSameDeviceSize(fBounds, bounds);
    fBounds = bounds;
    if (!sameSize || IsTransparent())
        fNeedsRedraw = true;
    // Runs after the assignment and so concerns the new place. A caller that moves an element has
    // to take care of the place it left, as XMoveOrResizeInMouseEvent does.
    OS_XInvalidate();
}

void GXPageElement::SetXBoundsAtLeastMinimum(const GRealRect& bounds, bool grow)
{
    SetXBounds(AtLeastMinimum(bounds, grow));
}

GRealRect GXPageElement::AtLeastMinimum(const GRealRect& bounds, bool grow) const
{
    GRealRect r = bounds;
    // Puts the sides in order first, so a rectangle dragged inside out gets a positive width and
    // height even when grow is false.
    r.Normalize();
    if (grow)
    {
        const GRealPoint minimum = GetMinimumSize();
        const double w = r.GetWidth();
        const double h = r.GetHeight();
        // Grows about the centre. With a minimum of 0.1, a width of 0.04 from 1.00 to 1.04 becomes
        // 0.97 to 1.07. Both sides use the width measured beforehand, so the second step isn't
        // affected by the first.
        if (w < minimum.x)
        {
            r.left -= (minimum.x - w) / 2.0;
            r.right += (minimum.x - w) / 2.0;
        }
        if (h < minimum.y)
        {
            r.top -= (minimum.y - h) / 2.0;
            r.bottom += (minimum.y - h) / 2.0;
        }
    }
    return r;
}

GRealRect GXPageElement::ConstrainedToPage(const GRealRect& bounds, const GRealRect& page) const
{
    GRealRect b = bounds;
    MoveInside(b, page);
    // Bounds that already lie on the page are returned untouched, without enforcing the minimum
    // size.
    return b != bounds ? AtLeastMinimum(b, true) : bounds;
}

// Needs an active page. Setting the bounds only on a real change avoids a needless repaint.
void GXPageElement::ConstrainToPage()
{
    GPage* page = ActivePage();
    OSAssert(page != nullptr, "GXPageElement", "ConstrainToPage", __LINE__);
    const GRealRect b = ConstrainedToPage(fBounds, page->GetXBounds());
    if (b != fBounds)
        SetXBounds(b);
}

// Places a subordinate at its owner's top left corner plus the stored offset, with its own current
// size. For an owner at (2, 3), an offset of (0.5, 1) and a size of 1 by 0.4, the result runs from
// (2.5, 4) to (3.5, 4.4). Objects that aren't subordinate, or don't move with their owner, keep
// their bounds.
void GXPageElement::SetXBoundsForSubordinate(GXDrawingContext* context)
{
    GUIObject* object = PageObject();
    OSAssert(object != nullptr, "GXPageElement", "SetXBoundsForSubordinate", __LINE__);
    if (!object->IsSubordinate() || !object->MovesWithOwner())
        return;
    auto* owner = dynamic_cast<GUIObject*>(FindObjectByID(object->GetSubordinateToID()));
    // An owner that can't be found leaves the object where it is, and an object naming itself
    // would push itself on by the offset at each call.
    if (owner == nullptr || owner == object)
        return;
    const GRealPoint size = GetXSize(context);
    const GRealPoint extra = GetSubordinateOffset();
    const GRealRect o = owner->GetXBounds();
    const double left = o.left + fSubordinateOffset.x;
    const double top = o.top + fSubordinateOffset.y;
    GRealRect placed(left, top, left + size.x + extra.x, top + size.y + extra.y);
    if (GPage* page = ActivePage())
        placed = ConstrainedToPage(placed, page->GetXBounds());
    // Placed where it is (or nowhere it can be): nothing to repaint.
    if (placed == fBounds || !IsFiniteRect(placed))
        return;
    SetXBounds(placed);
    // Delayed because the call can come from the middle of a draw, when part of the page may
    // already have been painted with the old place.
    XDelayedInvalidate();
}

// Carries out one step of a drag. The new rectangle is worked out in a copy, old and new places
// are marked for repainting, and only then are the bounds stored and listeners told. An active
// page is required. For an element that can't be resized, a resize handle changes nothing, but the
// repaint and the announcement still happen.
void GXPageElement::XMoveOrResizeInMouseEvent(int32_t handle, const GRealPoint& delta, bool keepAspect)
{
    GUIObject* object = PageObject();
    OSAssert(object != nullptr, "GXPageElement", "XMoveOrResizeInMouseEvent", __LINE__);
    GPage* page = ActivePage();
    OSAssert(page != nullptr, "GXPageElement", "XMoveOrResizeInMouseEvent", __LINE__);
    const GRealRect p = page->GetXBounds();
    GRealPoint minimum = GetMinimumSize();
    const GRealRect cur = GetXBounds();
    GRealRect nb = cur;
    const double dx = delta.x;
    const double dy = delta.y;

    if (object->IsResizable() || handle == kPressMove)
    {
        // The ratio applies to the part inside the margins. They are taken off here and put back
        // after the resize, so they keep their size while the inside scales.
        const GRealRect in = keepAspect ? object->GetRescaleMargins() : GRealRect();
        if (keepAspect)
        {
            nb.top += in.top;
            nb.left += in.left;
            nb.bottom -= in.bottom;
            nb.right -= in.right;
            // A rectangle turned over, or too flat to give a ratio, gets one.
            if (nb.bottom - nb.top < 0.001)
                nb.bottom = nb.top + 0.1;
            if (nb.right - nb.left < 0.001)
                nb.right = nb.left + 0.1;
            minimum.y = minimum.y - in.top - in.bottom;
            // The minimum width follows from the minimum height and the current ratio: an inside
            // of 4 by 2 with a minimum height of 0.1 gets a minimum width of 0.2. The flatness
            // guards above keep the divisor from being zero.
            minimum.x = minimum.y * nb.GetWidth() / nb.GetHeight();
        }
        if (handle == kPressMove)
        {
            // The stored offset moves along with the rectangle; otherwise SetXBoundsForSubordinate
            // would put a dragged subordinate back at its old distance from the owner.
            nb.Offset(dx, dy);
            fSubordinateOffset.x += dx;
            fSubordinateOffset.y += dy;
        }
        else
        {
            // The range test protects the table lookup in ResizeCodeOfHandle, which takes 0 to 7
            // only.
            if (handle >= kPressResizeTopLeft && handle <= kPressResizeRight)
                nb.ResizeByHandle(dx, dy, ResizeCodeOfHandle(handle), minimum.x, minimum.y, keepAspect);
            // Set here because SetXBounds keeps the picture when the size in device pixels comes
            // out equal.
            fNeedsRedraw = true;
            if (keepAspect)
            {
                // Cutting off one side would spoil the ratio, so an oversized result is scaled
                // down through a handle. With an inside height of 8.5, margins of 0.25 each and a
                // page height of 8, the excess is 8.5 + 0.5 - 8 = 1.
                const double excessHeight = nb.GetHeight() + in.top + in.bottom - p.GetHeight();
                if (excessHeight > 0.0)
                    nb.ResizeByHandle(0.0, excessHeight, kHandleTop, 0.0, 0.0, true);
                const double excessWidth = nb.GetWidth() + in.left + in.right - p.GetWidth();
                if (excessWidth > 0.0)
                    nb.ResizeByHandle(excessWidth, 0.0, kHandleLeft, 0.0, 0.0, true);
            }
            else
            {
                // With a free ratio the sides that leave the page are simply cut back to its edge.
                nb.top = std::max(nb.top, p.top);
                nb.left = std::max(nb.left, p.left);
                nb.bottom = std::min(nb.bottom, p.bottom);
                nb.right = std::min(nb.right, p.right);
            }
        }
        if (keepAspect)
        {
            nb.top -= in.top;
            nb.left -= in.left;
            nb.right += in.right;
            nb.bottom += in.bottom;
        }
        // Comes after the margins are back, so that the whole element, not just its inside, ends
        // up on the page.
        MoveInside(nb, p);
    }

    // The union covers the place being left as well as the new one. A subordinate adds its owner's
    // bounds, so the owner is repainted along with it.
    GRealRect dirty = GRealRect::Union(cur, nb);
    if (auto* owner = dynamic_cast<GUIObject*>(FindObjectByID(object->GetSubordinateToID())))
        if (object->IsSubordinate())
            dirty = GRealRect::Union(dirty, owner->GetXBounds());
    page->OS_XInvalidateRect(dirty);
    InvalidateDeepSubordinates(object);
    SetXBounds(nb);
    // The new bounds are read back from the element, not taken from nb, because SetXBounds may
    // refuse them.
    XBoundsChanged(cur, GetXBounds());
    // Listeners receive the address of a local variable, so the ID must be read during the
    // broadcast and the pointer must not be kept.
    uint32_t id = object->GetID();
    object->Broadcast(kMsgObjectBoundsChanged, &id);
}

// --- Drawing ------------------------------------------------------------------------------

void GXPageElement::XDraw(GXDrawingContext* context)
{
    OSAssert(context != nullptr, "GXPageElement", "XDraw", __LINE__);
    fPreDrawHook = false;
    const GXDeviceRect device = context->LogicalToDeviceRect(fBounds);
    // The cache is limited to the smaller of the fixed maximum and the page's size in device
    // pixels, rounded up; a page 800.3 wide allows 801. Without a usable page the output rectangle
    // sets the limit.
    int32_t limitWidth = kMaxOffscreenSide;
    int32_t limitHeight = kMaxOffscreenSide;
    GPage* page = ActivePage();
    if (page != nullptr && !page->GetXBounds().IsEmpty())
    {
        const GXDeviceRect pageDevice = context->LogicalToDeviceRect(page->GetXBounds());
        limitWidth = std::min(limitWidth, int32_t(std::ceil(std::fabs(pageDevice.width))));
        limitHeight = std::min(limitHeight, int32_t(std::ceil(std::fabs(pageDevice.height))));
    }
    else if (!context->DeviceRect.IsEmpty())
    {
        limitWidth = std::min(limitWidth, int32_t(std::ceil(context->DeviceRect.GetWidth())));
        limitHeight = std::min(limitHeight, int32_t(std::ceil(context->DeviceRect.GetHeight())));
    }
    // A picture is kept only for the screen, and only for finite sizes of at least one pixel each
    // way. The finite tests come before the comparisons that assume real numbers.
    const bool cached = context->OnScreen && std::isfinite(device.width) && std::isfinite(device.height) &&
                        device.width >= 1.0f && device.height >= 1.0f && device.width <= float(limitWidth) &&
                        device.height <= float(limitHeight);

    // Rendering is due when the content is stale, or when a cache is allowed but no picture exists
    // yet.
    bool render = fNeedsRedraw || (cached && fOffscreen == nullptr);
    if (!render && fHasDirtyArea && cached)
    {
        // The flag is up only while the partial redraw runs, so drawing code can tell it from a
        // full one.
        fRedrawingArea = true;
        const bool redrawn = OSRedrawOffscreenArea(context, fDirtyArea);
        fRedrawingArea = false;
        if (redrawn)
            ++fAreaRenderCount;
        // The area's drawing found that more of the picture changes.
        render = !redrawn || fNeedsRedraw;
    }
    if (render)
    {
        // The areas must fit the present size before anything is drawn, and this applies to the
        // uncached path as well.
        ResizeElementAreas(context);
        if (cached)
        {
            OSDrawIntoOffscreenBitmap(context);
            ++fRenderCount;
        }
    }
    // Cleared after the rendering and not before, since the layout step can set the redraw flag
    // again through SetXBounds.
    fNeedsRedraw = false;
    fHasDirtyArea = false;
    if (cached && fOffscreen != nullptr)
        OS_XDrawFromOffscreenBitmap(context);
    else
    {
        // Too large for a cache, or printing: drawn straight onto the output.
        OSFreeOffscreenBitmap();
        context->Save();
        // A print run has put the origin on the element already.
        if (context->OnScreen)
            context->LogicalOffset = GRealPoint(fBounds.left, fBounds.top);
        {
            // The inner block ends the clip before the context is restored.
            GXStClip clip(context, GRealRect(0.0, 0.0, fBounds.GetWidth(), fBounds.GetHeight()));
            XDrawSelf(context);
        }
        ++fRenderCount;
        context->Restore();
    }
    XDrawAfterCachedBitmapFrame(context);
}

// What is drawn here isn't part of the cached picture. That lets the highlight and selection
// change with a repaint alone. The frame appears on screen only, so a selected object prints
// without it.
void GXPageElement::XDrawAfterCachedBitmapFrame(GXDrawingContext* context)
{
    context->Save();
    if (context->OnScreen)
        context->LogicalOffset = GRealPoint(fBounds.left, fBounds.top);
    XDrawAfterCachedBitmap(context);
    if (IsSelected() && context->OnScreen)
        XDrawBounds(context);
    context->Restore();
}

void GXPageElement::XDrawAfterCachedBitmap(GXDrawingContext* context)
{
    GUIObject* object = PageObject();
    OSAssert(object != nullptr, "GXPageElement", "XDrawAfterCachedBitmap", __LINE__);
    GXStClip clip(context, GRealRect(0.0, 0.0, fBounds.right, fBounds.bottom));
    XDrawHighlightedArea(context);
    // Inside a dialog the subordinates' data is left out; the highlight has already been drawn.
    if (fHostDialog != nullptr)
        return;
    for (GUIObject* subordinate : object->GetSubordinateObjects(0))
        subordinate->XDrawSubordinateData(context);
}

void GXPageElement::XDrawBounds(GXDrawingContext* context)
{
    GUIObject* object = PageObject();
    OSAssert(object != nullptr, "GXPageElement", "XDrawBounds", __LINE__);
    const GRealRect outer(0.0, 0.0, fBounds.GetWidth(), fBounds.GetHeight());
    const GRealRect inner = GetContentAreaRect();
    const GColor gray = GetStandardColor(43);
    {
        GXStPen pen(context, gray, 0.0, 1, gray, 0);
        // The frame is filled as four bands between the outer edge and the content area. When the
        // element can't be resized the two coincide and no band has any extent.
        const GRealRect bands[4] = {
            GRealRect(outer.left, outer.top, outer.right, inner.top),
            GRealRect(inner.right, outer.top, outer.right, outer.bottom),
            GRealRect(outer.left, inner.bottom, outer.right, outer.bottom),
            GRealRect(outer.left, outer.top, inner.left, outer.bottom),
        };
        for (const GRealRect& band : bands)
            if (!band.IsEmpty())
                pen.OSRectangle(band);
    }
    // A locked object shows the frame but no handles.
    if (object->IsLocked())
        return;
    const double d = 0.013888;
    const GColor graphite = GetStandardColor(45);
    for (size_t i = 0; i < kNumHandles; ++i)
    {
        const GXElementArea& area = fAreas[kStandardAreas[i].name];
        if (area.handleCode == kPressNone)
            continue;
        const GRealRect& r = area.rect;
        {
            // Scoped so that this pen is gone before the lighter one is created.
            GXStPen pen(context, graphite, 0.0, 1, gSelectionColor, 0);
            pen.OSRectangle(r);
        }
        GXStPen light(context, gTranslucentSelectionColor, 0.0, 1, gTranslucentSelectionColor, 1);
        // The light line follows the left and top edges of the handle, drawn d inside them, as one
        // stroke from bottom left to top right.
        light.OSMoveTo(GRealPoint(r.left + d, r.bottom - d));
        light.OSLineTo(GRealPoint(r.left + d, r.top + d));
        light.OSLineTo(GRealPoint(r.right - d, r.top + d));
    }
}

// Marks part of the cached picture as dirty. The area is in page coordinates and is cut to the
// element's bounds first.
void GXPageElement::XInvalidateArea(const GRealRect& area)
{
    GRealRect r = area;
    r.left = std::max(r.left, fBounds.left);
    r.top = std::max(r.top, fBounds.top);
    r.right = std::min(r.right, fBounds.right);
    r.bottom = std::min(r.bottom, fBounds.bottom);
    GPage* page = ActivePage();
    // Checked after the cut, so an infinite side has already been replaced by the element's own,
    // while a NaN passes through as the first argument of min and max and is caught. Then, as
    // without a page or inside a dialog, the whole element is rendered again.
    if (!IsFiniteRect(r) || page == nullptr || fHostDialog != nullptr)
    {
        fNeedsRedraw = true;
        OS_XInvalidate();
        return;
    }
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    // A pending full redraw covers the area anyway. Otherwise one rectangle collects the changes:
    // areas from 1 to 2 and from 4 to 5 become 1 to 5, including the gap.
    if (!fNeedsRedraw)
    {
        fDirtyArea = fHasDirtyArea ? GRealRect::Union(fDirtyArea, r) : r;
        fHasDirtyArea = true;
    }
    page->OS_XInvalidateRect(r);
}

// For changes in what is painted over the picture: the page area is repainted, but no dirty area
// is recorded, so the cached picture is reused.
void GXPageElement::XInvalidateOverPicture(const GRealRect& area)
{
    GPage* page = ActivePage();
    // Here the test comes before the cut, so an infinite side already leads to repainting the
    // whole element.
    if (!IsFiniteRect(area) || page == nullptr || fHostDialog != nullptr)
    {
        OS_XInvalidate();
        return;
    }
    const GRealRect r(std::max(area.left, fBounds.left), std::max(area.top, fBounds.top),
                      std::min(area.right, fBounds.right), std::min(area.bottom, fBounds.bottom));
    if (r.right > r.left && r.bottom > r.top)
        page->OS_XInvalidateRect(r);
}

// Posts a message to the application instead of invalidating on the spot. The message carries no
// data, so nothing has to be freed.
void GXPageElement::XDelayedInvalidate()
{
    GMessenger record;
    record.TargetID = kStdTypeAppBrain;
    record.Message = kMsgInvalidateActivePage;
    record.Data = nullptr;
    record.OwnsData = false;
    record.PostAsyncMessage("GXPageElement", "XDelayedInvalidate", 166);
}

// --- Drop highlight and internal drags ----------------------------------------------------

void GXPageElement::XDrawHighlightedArea(GXDrawingContext* context)
{
    if (fHighlightedArea.empty())
        return;
    GXStPen pen(context, gSelectionColor, 0.04, 1, gSelectionColor, 1);
    pen.OSRectangle(fAreas[fHighlightedArea].rect);
}

void GXPageElement::SetHighlightedArea(const cppstring& area)
{
    // Pointer moves within one area come here repeatedly; without this exit each would cause a
    // repaint.
    if (area == fHighlightedArea)
        return;
    fHighlightedArea = area;
    OS_XInvalidate();
}

void GXPageElement::ClearHighlightedArea()
{
    fHighlightedArea.clear();
    OS_XInvalidate();
}

void GXPageElement::XMouseExit() { ClearHighlightedArea(); }
void GXPageElement::XPrepareDropAreas(GDragInfo*) {}
bool GXPageElement::XDragOperationAllowedInArea(GDragInfo*, const cppstring&, const GXMouseEvent&) { return false; }
bool GXPageElement::XDragPerformDropInArea(GDragInfo*, const cppstring&) { return false; }

// Takes ownership of the drag, so a previous one is deleted and null just releases it. The same
// pointer passed again must be left alone, or the element would keep a deleted drag.
void GXPageElement::SetHeldDrag(GDragInfo* drag)
{
    if (drag == fHeldDrag)
        return;
    delete fHeldDrag;
    fHeldDrag = drag;
    if (drag != nullptr)
        drag->source = this;
}

// Deletes the held drag, so pointers to it are dead after this call.
void GXPageElement::XCancelMouseTracking(int32_t)
{
    if (GPage* page = ActivePage())
        page->OSSetCursor(kCursorArrow);
    delete fHeldDrag;
    fHeldDrag = nullptr;
    Trace(L"Cleaning up");
    fNeedsRedraw = true;
    OS_XInvalidate();
}

void GXPageElement::OSSetDragCursor(const GXMouseEvent&, GDragInfo*, const cppstring& kindName)
{
    if (GPage* page = ActivePage())
        page->OSSetCursor(kindName == L"column" ? kCursorDragColumn : kCursorDragOther);
}

// Follows the drag from object to object. The event's point is relative to the element where the
// drag began, so it is turned into page coordinates and then into those of the target.
void GXPageElement::OS_XTrackDragOverObjects(const GXMouseEvent& event, GDragInfo* drag)
{
    OSAssert(drag != nullptr, "GXPageElement", "OS_XTrackDragOverObjects", __LINE__);
    GPage* page = ActivePage();
    if (page == nullptr)
        return;
    const GRealPoint point = PointToPage(event.point);
    GUIObject* target = page->FindObjectAtPoint(point);
    // The drag remembers its target by ID, so a target that has since been deleted is looked up as
    // missing and not touched.
    auto* previous = dynamic_cast<GUIObject*>(FindObjectByID(drag->targetID));
    if (target != nullptr && target->GetID() == drag->targetID)
    {
        GXMouseEvent copy = event;
        copy.point = target->PointRelativeToBounds(point);
        drag->acceptedDropKind = target->XTrackDrag(copy, drag);
    }
    else if (target != nullptr)
    {
        if (previous != nullptr)
            previous->ClearHighlightedArea();
        // Entering a new target only records it and lets it prepare its areas; the test for
        // acceptance begins with the next event over the same object.
        drag->targetID = target->GetID();
        target->XPrepareDropAreas(drag);
    }
    else
    {
        if (previous != nullptr)
            previous->ClearHighlightedArea();
        drag->targetID = 0;
    }
}

// Returns the drop kind that would be accepted, or 0 for a refusal.
int32_t GXPageElement::XTrackDrag(const GXMouseEvent& event, GDragInfo* drag)
{
    const cppstring name = GetDropAreaAtPoint(event.point);
    if (name.empty())
        return 0;
    const int32_t kind = fAreas[name].dropKind;
    if (!drag->OffersDropKind(kind))
    {
        ClearHighlightedArea();
        return 0;
    }
    // The area lights up as soon as the drag offers its kind, even if the object then disallows
    // the operation and 0 is returned.
    SetHighlightedArea(name);
    return XDragOperationAllowedInArea(drag, name, event) ? kind : 0;
}

// A drop needs both an object under the pointer and a kind accepted during tracking. In either
// case the drag ends here.
void GXPageElement::OS_XDropOnObjectAtPoint(const GXMouseEvent& event, GDragInfo* drag)
{
    OSAssert(drag != nullptr, "GXPageElement", "OS_XDropOnObjectAtPoint", __LINE__);
    if (GPage* page = ActivePage())
    {
        const GRealPoint point = PointToPage(event.point);
        GUIObject* target = page->FindObjectAtPoint(point);
        if (target != nullptr && drag->acceptedDropKind != 0)
        {
            GXMouseEvent copy = event;
            copy.point = target->PointRelativeToBounds(point);
            target->XAcceptDrop(copy, drag);
        }
    }
    // Last on purpose: it deletes the held drag. If the caller passed that same drag, it must not
    // use it afterwards.
    XCancelMouseTracking(fHeldDrag != nullptr ? fHeldDrag->acceptedDropKind : 0);
}

bool GXPageElement::XAcceptDrop(const GXMouseEvent& event, GDragInfo* drag)
{
    // A release that came before the tracking reached the drop area (the
    // pointer entered and was let go at once) is refused.
    const cppstring name = GetDropAreaAtPoint(event.point);
    // The empty name is tested first, so the map is not indexed with it, and the null test guards
    // the read of the accepted kind.
    if (name.empty() || drag == nullptr || fAreas[name].dropKind != drag->acceptedDropKind)
    {
        ClearHighlightedArea();
        return false;
    }
    const bool dropped = XDragPerformDropInArea(drag, name);
    ClearHighlightedArea();
    // The element is rendered again whether or not the drop succeeded.
    fNeedsRedraw = true;
    OS_XInvalidate();
    return dropped;
}

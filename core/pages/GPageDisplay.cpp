// The page's settings, its drawing, showing and hiding, the walks over its
// display list, rescaling, tooltips and the replay-window bookkeeping.
#include "core/pages/GPage.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/dialogs/GDialogs.h"
#include "core/app/GDocument.h"
#include "core/drawing/GDrawing.h"
#include "core/foundation/GHooks.h"
#include "core/objects/GMessages.h"
#include "core/dialogs/GReplayWindow.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTrace.h"
#include "core/pageobjects/GUIObject.h"
#include "core/resources/GXColor.h"
#include "core/drawing/GXStPen.h"

namespace
{
// Caps the graph paper in each direction, so that a tiny spacing cannot stall drawing. A page 10
// units wide with a spacing of 0.00005 would need 200000 lines and gets no grid.
constexpr double kMaxGraphPaperLines = 100000.0;
}

SPageOptions::SPageOptions()
    : title(GetStringByKey(L"IDSX_BLANK")), color(GetStandardColor(29)), pageInfo(GetStringByKey(L"IDSX_BLANK")),
      graphPaperLineColor(GetStandardColor(30))
{
}

SPageOptions GPage::GetPageOptions() const
{
    // The page number is reported as 0 and never handed out; SetPageOptions keeps the page's own
    // number in turn, so a caller can read the options, edit them and write them back without
    // renumbering the page.
    SPageOptions options = fOptions;
    options.pageNumber = 0;
    return options;
}

void GPage::SetPageOptions(const SPageOptions& options)
{
    const int32_t number = fOptions.pageNumber;
    fOptions = options;
    fOptions.pageNumber = number;
}

void GPage::Show()
{
    SetVisible(true);
    OSShow();
    ShowPageInfoOnce();
    XInvalidateAllObjects();
}

void GPage::Hide()
{
    // Maximized tables are restored first, while the page still counts as visible.
    RestoreMaximizedTables(false);
    SetVisible(false);
    OSHide();
}

void GPage::ShowPageInfoOnce()
{
    // When the info display is switched off the pending flag stays set, so switching it on later
    // still shows the text at the next Show.
    if (!fPageInfoPending || !fOptions.displayPageInfo)
        return;
    // Cleared before the dialog opens, so that a second Show arriving while it is up cannot open
    // it again.
    fPageInfoPending = false;
    OSPageShowInfoDialog(fOptions.pageInfo);
}

std::vector<GUIObject*> GPage::GetDisplayList() const
{
    // The result is a snapshot in child order, which is also the drawing order from back to front.
    // The pointers are borrowed: code that deletes objects while walking should collect IDs first,
    // as the delete methods do.
    std::vector<GUIObject*> objects;
    objects.reserve(GetChildCount());
    for (GStdObject* child : GetChildren())
        if (auto* object = dynamic_cast<GUIObject*>(child))
            objects.push_back(object);
    return objects;
}

// --- Drawing ------------------------------------------------------------------------

void GPage::XDraw(GXDrawingContext* context)
{
    OSAssert(context != nullptr, "GPage", "XDraw", __LINE__);
    // Drawing uses page-local coordinates with the origin at 0, so just the size of the bounds
    // matters here, not their position.
    const GRealRect local(0.0, 0.0, fBounds.GetWidth(), fBounds.GetHeight());
    if (context->Background)
    {
        GXStPen pen(context, fOptions.color, 0.0, 1, fOptions.color, 0);
        // An empty update rectangle means the whole page is filled; otherwise the fill is limited
        // to the part being updated.
        pen.OSRectangle(context->UpdateRect.IsEmpty() ? local : context->UpdateRect);
    }
    const double s = fOptions.graphPaperLineSpacing;
    if (fOptions.graphPaper && s > 0.0 && std::isfinite(s))
    {
        // A spacing read from a document that would draw millions of lines
        // draws none.
        if (local.right / s > kMaxGraphPaperLines || local.bottom / s > kMaxGraphPaperLines)
            return;
        GXStPen pen(context, fOptions.graphPaperLineColor, 0.0, 1, GColor(0, 0, 0, 0xFFFF), 1);
        // Counting by index and multiplying avoids the rounding drift of repeated addition. Lines
        // start one spacing in and stop short of the far edge: a height of 8 with a spacing of 2
        // gives lines at 2, 4 and 6.
        for (int64_t i = 1; double(i) * s < local.bottom; ++i)
        {
            pen.OSMoveTo(GRealPoint(0.0, double(i) * s));
            pen.OSLineTo(GRealPoint(local.right, double(i) * s));
        }
        for (int64_t i = 1; double(i) * s < local.right; ++i)
        {
            pen.OSMoveTo(GRealPoint(double(i) * s, 0.0));
            pen.OSLineTo(GRealPoint(double(i) * s, local.bottom));
        }
    }
}

void GPage::DrawPageAndObjects(GXDrawingContext* context)
{
    OSAssert(context != nullptr, "GPage", "DrawPageAndObjects", __LINE__);
    // A pending arrangement has to run before anything is painted, or the objects would be drawn
    // at their old places.
    if (autoArrangePending)
        DoAutoArrange();
    XDraw(context);
    for (GUIObject* object : GetDisplayList())
        if (object->IsVisible())
            object->XDraw(context);
    // Milliseconds cut to 32 bits, which wrap around after about 49.7 days; compare times by
    // unsigned difference, not by size.
    lastDrawTime = uint32_t(GetClockMicroseconds() / 1000);
}

GUIObject* GPage::FindObjectAtPoint(const GRealPoint& point) const
{
    // Walks backwards because later children are drawn over earlier ones, so the topmost visible
    // object under the point wins.
    const std::vector<GStdObject*>& children = GetChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
    {
        auto* object = dynamic_cast<GUIObject*>(*it);
        if (object != nullptr && object->IsVisible() && GRealRect::Contains(object->GetXBounds(), point))
            return object;
    }
    return nullptr;
}

GUIObject* GPage::GetMouseTrackingObject() const
{
    for (GUIObject* object : GetDisplayList())
        if (object->GetMouseFlag())
            return object;
    return nullptr;
}

void GPage::XInvalidateAllObjects()
{
    for (GUIObject* object : GetDisplayList())
        object->SetNeedsRedraw();
    OS_XInvalidatePage();
}

void GPage::XForceRedraw()
{
    // This just asks for an arrangement; DrawPageAndObjects carries it out at the next draw.
    autoArrangePending = true;
    XInvalidateAllObjects();
}

void GPage::NotifyObjectsChanged() { OSNotifyObjectsChanged(); }

void GPage::ChangePageBounds(const GRealRect& bounds)
{
    Trace(L" GPage::ChangePageBounds", "GPage", "ChangePageBounds", __LINE__);
    if (bounds != fBounds)
        SetXBounds(bounds);
}

// --- Unions and rescaling -------------------------------------------------------------

GRealRect GPage::GetObjectsUnionRect() const
{
    // Hidden objects count here, unlike in GetObjectsUnionRectOfList. With no objects the
    // default-constructed rectangle is returned.
    GRealRect united;
    bool first = true;
    for (GUIObject* object : GetDisplayList())
    {
        united = first ? object->GetXBounds() : GRealRect::Union(united, object->GetXBounds());
        first = false;
    }
    if (!first)
        united.Normalize();
    return united;
}

GRealRect GPage::GetObjectsUnionRectOfList(const std::vector<GUIObject*>& objects) const
{
    GRealRect united;
    bool first = true;
    for (const GUIObject* object : objects)
    {
        if (object == nullptr || !object->IsVisible() || !object->CountsInUnionBounds())
            continue;
        // Each box is normalized before it is joined, so a box with swapped edges cannot distort
        // the union.
        GRealRect bounds = object->GetXBounds();
        bounds.Normalize();
        united = first ? bounds : GRealRect::Union(united, bounds);
        first = false;
    }
    return united;
}

void GPage::RescaleObjectsIntoRect(const GRealRect& target, const std::vector<GUIObject*>& objects)
{
    const GRealRect u = GetObjectsUnionRectOfList(objects);
    GRealRect t = target;
    t.Normalize();
    // A union without width or height keeps scale 1, which avoids a division by zero: a lone
    // vertical line is moved to the target but not stretched sideways.
    const double sx = u.GetWidth() == 0.0 ? 1.0 : t.GetWidth() / u.GetWidth();
    const double sy = u.GetHeight() == 0.0 ? 1.0 : t.GetHeight() / u.GetHeight();
    for (GUIObject* object : objects)
    {
        if (object == nullptr)
            continue;
        GRealRect old = object->GetXBounds();
        old.Normalize();
        // Edges are measured from the union's corner, scaled, then added to the target's corner.
        // With a union from 0 to 10 and a target from 0 to 5, an object from 2 to 6 lands on 1 to
        // 3. Hidden objects did not shape the union but are moved by the same scale.
        const double l = old.left - u.left;
        const double r = old.right - u.left;
        const double top = old.top - u.top;
        const double b = old.bottom - u.top;
        const GRealRect moved(t.left + sx * l, t.top + sy * top, t.left + sx * r, t.top + sy * b);
        object->SetXBoundsAtLeastMinimum(moved, false);
        object->ResizeInternalObjects(old, moved);
    }
}

void GPage::FitObjectsInsidePage()
{
    const std::vector<GUIObject*> objects = GetDisplayList();
    if (objects.empty())
        return;
    GRealRect inside = fBounds;
    inside.InsetBy(0.25);
    RescaleObjectsIntoRect(inside, objects);
}

void GPage::OffsetDuplicateObjects()
{
    const std::vector<GUIObject*> objects = GetDisplayList();
    for (size_t i = 0; i < objects.size(); ++i)
    {
        GUIObject* moving = objects[i];
        // Tagged objects stay put, but later objects are still compared with them.
        if (moving->IsTagged())
            continue;
        size_t j = 0;
        while (j < i)
        {
            const GRealRect a = objects[j]->GetXBounds();
            const GRealRect b = moving->GetXBounds();
            // Two objects count as duplicates when type and top left corner agree within 0.001;
            // their sizes are not compared.
            if (objects[j]->GetStdType() == moving->GetStdType() && std::fabs(a.left - b.left) < 0.001 &&
                std::fabs(a.top - b.top) < 0.001)
            {
                GRealRect moved = b;
                moved.Offset(0.25, 0.25);
                moving->SetXBoundsAtLeastMinimum(moved, true);
                // Bounds that can no longer move end the search.
                if (moving->GetXBounds() == b)
                    break;
                // The new place may coincide with an object already passed, so the search starts
                // over. With three equal objects at 0, the second moves to 0.25 and the third
                // first to 0.25, then to 0.5.
                j = 0;
                continue;
            }
            ++j;
        }
    }
}

bool GPage::IsFirstSelectedThePage() const
{
    GApplicationBrain* brain = GetAppBrain();
    return brain != nullptr && brain->GetFirstSelectedObjectID() == GetID();
}

// --- Replay window ----------------------------------------------------------------------

namespace
{
GReplayWindow* ReplayWindow()
{
    GApplicationBrain* brain = GetAppBrain();
    return brain != nullptr ? brain->GetReplayWindow() : nullptr;
}
}

void GPage::SetReplayWindowShown(bool shown)
{
    replayWindowShown = shown;
    // The live position is recorded along with the flag, so that ApplyReplayWindowState can put
    // the window back there.
    if (GReplayWindow* replay = ReplayWindow())
        replayWindowRect = replay->GetWindowPosition();
}

bool GPage::ToggleReplayWindowShown()
{
    replayWindowShown = !replayWindowShown;
    if (GReplayWindow* replay = ReplayWindow())
        replayWindowRect = replay->GetWindowPosition();
    if (auto* document = dynamic_cast<GDocument*>(GetParent()))
        document->SetModified(true);
    return replayWindowShown;
}

void GPage::KeepReplayRectOnScreen()
{
    const GIntRect area = OSGetPageAreaPixelRect();
    // Without a page area there is no screen to keep the window on.
    if (area.IsEmpty())
        return;
    GIntRect& r = replayWindowRect;
    // The size is taken before any edge moves, in 64 bits so that extreme coordinates cannot
    // overflow the subtraction.
    const int64_t width = int64_t(r.right) - r.left;
    const int64_t height = int64_t(r.bottom) - r.top;
    // With an area bottom of 600, a window from 500 to 650 ends up at 428 to 578, its height of
    // 150 unchanged. A bottom of 585 is below the limit of 588 and stays.
    if (r.bottom > area.bottom - 12)
        r.bottom = area.bottom - 22;
    if (r.right > area.right - 2)
        r.right = area.right - 2;
    r.left = int32_t(std::max<int64_t>(INT32_MIN, r.right - width));
    r.top = int32_t(std::max<int64_t>(INT32_MIN, r.bottom - height));
}

void GPage::ApplyReplayWindowState(GPage* page)
{
    if (page != this)
        return;
    GReplayWindow* replay = ReplayWindow();
    // A bottom of 0 stands for a rectangle not yet recorded, so the window's present position is
    // used.
    if (replayWindowRect.bottom == 0 && replay != nullptr)
        replayWindowRect = replay->GetWindowPosition();
    KeepReplayRectOnScreen();
    if (replay == nullptr)
        return;
    if (replayWindowShown)
    {
        replay->SetWindowPosition(replayWindowRect);
        replay->Show();
    }
    else
    {
        // Hiding comes before moving, and in the other branch moving comes before showing, so the
        // window is not seen jumping.
        replay->Hide();
        replay->SetWindowPosition(replayWindowRect);
    }
}

// --- Tooltips ---------------------------------------------------------------------------

void GPage::UpdateToolTip(const GRealPoint& point, const cppstring& text)
{
    fToolTipTimer.OSStopTimer();
    if (point == fToolTipPoint)
        return;
    // A new point takes down the tooltip of the old one. With empty text the timer then stays
    // stopped, so no new tooltip is scheduled.
    OS_XHideTooltip();
    fToolTipPoint = point;
    if (!text.empty())
    {
        fToolTipText = text;
        fToolTipTimer.OSStartTimer();
    }
}

void GPage::ShowPendingToolTip()
{
    fToolTipTimer.OSStopTimer();
    OS_XShowTooltip(fToolTipText, fToolTipPoint);
}

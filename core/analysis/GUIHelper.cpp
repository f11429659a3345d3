/*
 * Gives an analysis box its frame, its squares and its place on the graph that owns it.
 * SetInitialBounds and OwnerBoundsChanged only note that a placement is due; ResizeElementAreas
 * carries it out through PlaceInsideOwner at the next layout that has a drawing context. That
 * layout also sets the rectangles of the squares, which drawing and mouse presses then read, so it
 * has to run before either. Drawn, spoken and traced text goes through GetDisplayLines, which
 * swaps in a waiting line while data are unavailable.
 */
#include "core/analysis/GUIHelper.h"

#include <algorithm>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/drawing/GDrawing.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTrace.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/pages/GPage.h"
#include "core/resources/GXColor.h"
#include "core/drawing/GXDrawing.h"
#include "core/drawing/GXStClip.h"
#include "core/drawing/GXStPen.h"

const wchar_t kAreaHelperClose[] = L"GXE_HelperClose";
const wchar_t kAreaHelperMinimize[] = L"GXE_HelperMinimize";

namespace
{
// Messages after which a box only redraws.
constexpr int kRedrawMessages[] = {54, 84, 91, 92, 94, 95, 196, 244, 253, 263, 552, 560};
// Handle code of the minimise square; ResizeElementAreas replaces it with kPressNone while
// CanMinimize is false.
constexpr int32_t kPressMinimize = 9;
// Device pixels of the glyphs inside the squares.
constexpr double kGlyphInset = 3.0;
}  // namespace

int32_t GetHelperFontSize(int32_t size)
{
    if (size <= 12)
        return size;
    // The cast drops the fraction, so sizes just above the threshold come out no larger than 12:
    // 13 gives 11.7 and so 11, 14 gives 12.6 and so 12.
    return int32_t(double(size) * 0.9);
}

GUIHelper::GUIHelper(int type, GStdObject* parent) : GUIObject(type, parent)
{
    // Cursor and handle code are set once here; the rectangles follow at each layout.
    GXElementArea& close = Area(kAreaHelperClose);
    close.cursorKind = kCursorHelperClose;
    close.handleCode = kPressCloseBox;
    GXElementArea& minimize = Area(kAreaHelperMinimize);
    minimize.cursorKind = kCursorHelperMinimize;
    minimize.handleCode = kPressMinimize;
    SetBroadcastEnableCount(GetBroadcastEnableCount() + 1);
}

GUIHelper::~GUIHelper() = default;

// --- Object model ---------------------------------------------------------------------

int GUIHelper::Message(int message, void* data)
{
    // These messages end here and do not reach GUIObject::Message. A derived class that handles
    // one of them in its own Message sees it first, as GUIHelperData does with 244 to recalculate
    // as well.
    for (int redraw : kRedrawMessages)
        if (message == redraw)
        {
            XInvalidate();
            return 0;
        }
    switch (message)
    {
    case kMsgWriteYourself:
        WriteToXMBLStream(static_cast<std::wostream*>(data));
        return 0;
    case kMsgAboutToDelete:
        // Posted instead of sent, so the redraw request is not carried out in the middle of this
        // box's deletion.
        PostAsyncMessageToID(kStdTypeAppBrain, kMsgUnitsSwitched, "GUIHelper", "Message", __LINE__);
        return 0;
    default:
        return GUIObject::Message(message, data);
    }
}

void GUIHelper::DebugTrace()
{
    GUIObject::DebugTrace();
    cppstring text;
    for (const cppstring& line : GetDisplayLines())
        text += L"    " + line + L"\r";
    Trace(text, nullptr, nullptr, -1);
}

cppstring GUIHelper::GetJAWSString()
{
    cppstring text = GUIObject::GetJAWSString();
    for (const cppstring& line : GetDisplayLines())
        text += line + L"|";
    return text;
}

void GUIHelper::HandleOptionsChanged()
{
    XInvalidate();
    SetXBounds(GetXBounds());
}

// --- Box operations -------------------------------------------------------------------------

SGUIHelperFontDlgOptions GUIHelper::GetDefaultFontDlgOptions()
{
    SGUIHelperFontDlgOptions options;
    GFontSpec font;
    SetDefaultFontSpec(font, false);
    options.fontName = font.Name;
    // The argument is a fixed 12, which GetHelperFontSize returns unchanged, so the default size
    // does not depend on the font record filled above.
    options.fontSize = GetHelperFontSize(12);
    return options;
}

SGUIHelperFontDlgOptions GUIHelper::GetFontDlgOptions() const
{
    SGUIHelperFontDlgOptions options;
    options.fontName = fFontSpec.Name;
    options.fontSize = fFontSpec.Size;
    return options;
}

void GUIHelper::SetFontDlgOptions(const SGUIHelperFontDlgOptions& options)
{
    DisableBroadcasting();
    ApplyFont(options.applyName, options.fontName, options.applySize, options.fontSize);
    EnableBroadcasting();
}

void GUIHelper::ApplyFont(bool applyName, const cppstring& name, bool applySize, int32_t size)
{
    // Changes are made in a copy and stored in one assignment; a part that is not flagged or has
    // an unusable value keeps what the box had.
    GFontSpec font = fFontSpec;
    // No face and no size below 1 point is ever taken.
    if (applyName && !name.empty())
        font.SetFontName(name);
    if (applySize && size >= 1)
        font.Size = size;
    fFontSpec = font;
}

void GUIHelper::SetHelperColor(const GColor& color)
{
    // Copied component by component, so anything else the font's colour record holds keeps its
    // value.
    fFontSpec.Color.red = color.red;
    fFontSpec.Color.green = color.green;
    fFontSpec.Color.blue = color.blue;
}

void GUIHelper::RebuildContent(const double*) {}

GRealPoint GUIHelper::GetSubordinateOffset() const
{
    // The height is the title strip, the gap below it and the bottom margin: 0.16 + 0.04 + 0.04 =
    // 0.24 before scaling. XDrawContent of the data boxes starts its text by the same constants,
    // so a change here must be matched there.
    return GRealPoint(OSScaleLayoutLength(kHelperRightMargin),
                      OSScaleLayoutLength(kHelperButtonSide + kHelperTextGap + kHelperTextGap));
}

void GUIHelper::SetInitialBounds()
{
    SetXBounds(GRealRect(0.0, 0.0, 0.0, 0.0));
    // Unlike kOwnerChanged, this state does not let the placement move boxes that are already
    // settled.
    fPlacement = Placement::kNew;
}

void GUIHelper::OwnerBoundsChanged()
{
    // This also replaces a pending kNew, so a box that was never laid out may then rearrange its
    // neighbours too.
    fPlacement = Placement::kOwnerChanged;
    XInvalidate();
}

namespace
{
bool Overlaps(const GRealRect& a, const GRealRect& b)
{
    // The comparisons are strict, so boxes that only share an edge do not overlap: one ending at
    // 2.0 and one starting at 2.0 are clear of each other.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

GRealRect AtPoint(const GRealPoint& p, double w, double h) { return GRealRect(p.x, p.y, p.x + w, p.y + h); }

// The boxes in rows from the region's top-left corner, in their order;
// false when they do not all fit.
bool PackInRows(const std::vector<GRealRect>& boxes, const GRealRect& region, double gap,
                std::vector<GRealPoint>* corners)
{
    // With a region from 0 to 3, a gap of 0.04 and boxes 1.4 wide, the first goes to 0.04 and the
    // second to 1.48, ending at 2.88. The third would start at 2.92 and end at 4.32, so it opens a
    // new row.
    double x = region.left + gap;
    double y = region.top + gap;
    double rowBottom = y;
    for (const GRealRect& box : boxes)
    {
        // A box that is first in its row is not wrapped, because a new row would be no wider; the
        // next check rejects it instead.
        if (x + box.GetWidth() > region.right && x > region.left + gap)
        {
            x = region.left + gap;
            y = rowBottom + gap;
        }
        // On failure the corners found so far stay in the list, so the caller may use it only
        // after a true result.
        if (x + box.GetWidth() > region.right || y + box.GetHeight() > region.bottom)
            return false;
        corners->push_back(GRealPoint(x, y));
        rowBottom = std::max(rowBottom, y + box.GetHeight());
        x += box.GetWidth() + gap;
    }
    return true;
}
}   // namespace

// Tries the present place first, then the nearest free candidate beside the other boxes, then
// packing in rows. When all of these fail the box keeps the present place, moved inside the
// region, even if it covers another box.
void GUIHelper::PlaceInsideOwner(GUIObject* owner, bool ownerChanged)
{
    const GRealRect o = owner->GetXBounds();
    // The part of the owner on the page: the page keeps every box on it.
    GRealRect g = o;
    if (GApplicationBrain* brain = GetAppBrain())
        if (GPage* page = brain->GetActivePage())
        {
            // When the owner lies wholly off the page the intersection is empty, and the full
            // owner bounds are used instead.
            const GRealRect shown = GRealRect::Intersect(o, page->GetXBounds());
            if (!shown.IsEmpty())
                g = shown;
        }
    const GRealRect now = GetXBounds();
    const double w = now.GetWidth();
    const double h = now.GetHeight();
    const double gap = OSScaleLayoutLength(kHelperTextGap);
    std::vector<GUIHelper*> settled;
    std::vector<GRealRect> others;
    for (GUIObject* object : owner->GetSubordinateObjects(0))
    {
        auto* box = dynamic_cast<GUIHelper*>(object);
        // Boxes still waiting for their own placement are no obstacles; they will avoid this one
        // when their turn comes.
        if (box != nullptr && box != this && box->fPlacement == Placement::kSettled && box->IsVisible() &&
            !box->GetXBounds().IsEmpty())
        {
            settled.push_back(box);
            others.push_back(box->GetXBounds());
        }
    }
    const auto inside = [&](double x, double y) {
        // The outer max decides when the box is larger than the region: in a region from 0 to 2, a
        // box 3 wide has a right limit of -1, and max brings it back to 0. The top-left corner,
        // where the squares are, stays inside.
        return GRealPoint(std::max(g.left, std::min(x, g.right - w)), std::max(g.top, std::min(y, g.bottom - h)));
    };
    const auto clear = [&](const GRealPoint& p) {
        return std::none_of(others.begin(), others.end(),
                            [&](const GRealRect& r) { return Overlaps(AtPoint(p, w, h), r); });
    };
    const GRealPoint wanted = inside(now.left, now.top);
    GRealPoint chosen = wanted;
    bool found = clear(wanted);
    if (!found)
    {
        // Beside, above or below another box, or at the owner's edges.
        std::vector<double> xs{wanted.x, g.left + gap};
        std::vector<double> ys{wanted.y, g.top + gap};
        for (const GRealRect& r : others)
        {
            // Three columns per obstacle: aligned with its left edge, just right of it and just
            // left of it. For an obstacle from 1.0 to 2.0, a gap of 0.04 and a width of 0.5 these
            // are 1.0, 2.04 and 0.46.
            xs.insert(xs.end(), {r.left, r.right + gap, r.left - gap - w});
            ys.insert(ys.end(), {r.top, r.bottom + gap, r.top - gap - h});
        }
        // A negative value means that no candidate has been accepted yet; real squared distances
        // are zero or more.
        double best = -1.0;
        for (double x : xs)
            for (double y : ys)
            {
                // The candidate is moved inside the region before it is tested, so the test
                // applies to the place the box would really take.
                const GRealPoint p = inside(x, y);
                const double d = (p.x - wanted.x) * (p.x - wanted.x) + (p.y - wanted.y) * (p.y - wanted.y);
                if (clear(p) && (best < 0.0 || d < best))
                {
                    best = d;
                    chosen = p;
                    found = true;
                }
            }
    }
    // The owner was laid out anew: the boxes go in rows when that is what gives this one room.
    std::vector<GRealRect> all = others;
    // This box goes last, so the corners share their index with the settled boxes and the final
    // corner is its own.
    all.push_back(now);
    std::vector<GRealPoint> corners;
    if (!found && ownerChanged && PackInRows(all, g, gap, &corners))
    {
        for (size_t i = 0; i < settled.size(); ++i)
        {
            settled[i]->SetXBounds(AtPoint(corners[i], others[i].GetWidth(), others[i].GetHeight()));
            // The offset is measured from the owner's full bounds, not from the part shown on the
            // page.
            settled[i]->SetSubordinateOffsetPoint(GRealPoint(corners[i].x - o.left, corners[i].y - o.top));
        }
        chosen = corners.back();
    }
    // Bounds are set only when the corner changes, but the offset is always stored, since the
    // owner may have moved under a box that stayed.
    if (chosen.x != now.left || chosen.y != now.top)
        SetXBounds(AtPoint(chosen, w, h));
    SetSubordinateOffsetPoint(GRealPoint(chosen.x - o.left, chosen.y - o.top));
}

cppstring GUIHelper::GetRMBMenuName() const { return GetStringByKey(L"IDR_RMB_HELPER"); }

bool GUIHelper::HasRequiredObjects() const
{
    return dynamic_cast<GUIGraph2D*>(FindObjectByID(fSubordinateToID)) != nullptr;
}

void GUIHelper::ResizeElementAreas(GXDrawingContext* context)
{
    GUIObject::ResizeElementAreas(context);
    const GRealRect content = GetContentAreaRect();
    const double s = OSScaleLayoutLength(kHelperButtonSide);
    // Without a context there is no device to ask, so a pixel counts as 1/72 of a logical unit.
    const double pixel = context != nullptr ? context->DeviceToLogicalWidth(1.0) : 1.0 / 72.0;
    const GRealRect none(-1.0, -1.0, -1.0, -1.0);

    GXElementArea& close = Area(kAreaHelperClose);
    // A locked box gets zero-size rectangles, in line with XDrawSelf, which draws no squares for
    // it.
    close.rect = fLocked ? none : GRealRect(content.left, content.top, content.left + s, content.top + s);
    GXElementArea& minimize = Area(kAreaHelperMinimize);
    minimize.handleCode = CanMinimize() ? kPressMinimize : kPressNone;
    // Two pixels are taken from the left side only: with s = 0.16 and a pixel of 0.01 the square
    // runs from 0.18 to 0.32 past the content's left edge.
    minimize.rect = fLocked ? none
                            : GRealRect(content.left + s + 2.0 * pixel, content.top, content.left + 2.0 * s,
                                        content.top + s);

    auto* owner = dynamic_cast<GUIObject*>(FindObjectByID(fSubordinateToID));
    OSAssert(owner != nullptr, "GUIHelper", "ResizeElementAreas", __LINE__);
    if (fPlacement != Placement::kSettled && context != nullptr && owner != nullptr && MovesWithOwner())
    {
        const bool ownerChanged = fPlacement == Placement::kOwnerChanged;
        // Marked as settled before the placement, so that a layout set off by SetXBounds finds
        // nothing pending and does not place the box again.
        fPlacement = Placement::kSettled;
        PlaceInsideOwner(owner, ownerChanged);
    }
    // A layout that places and shows the same leaves the owner alone, so
    // owner and box do not lay each other out in turn.
    std::vector<cppstring> shown = GetDisplayLines();
    // Compared before the saved copies are overwritten below; the first layout counts as changed
    // whatever it shows.
    const bool changed = !fLaidOut || GetXBounds() != fLaidOutBounds || shown != fLaidOutLines;
    fLaidOut = true;
    fLaidOutBounds = GetXBounds();
    fLaidOutLines = std::move(shown);
    if (owner != nullptr && changed)
        owner->XInvalidate();
}

void GUIHelper::XMouseDown(const GXMouseEvent& event)
{
    const GRealRect& square = Area(kAreaHelperMinimize).rect;
    if (GRealRect::Contains(square, event.point))
    {
        SetMinimized(!IsMinimized());
        XInvalidate();
    }
}

void GUIHelper::XDrawSelf(GXDrawingContext* context)
{
    if (context == nullptr)
        return;
    const double p = context->DeviceToLogicalWidth(1.0);
    const GColor grey = GetStandardColor(kStandardColorDarkGray);
    GRealRect frame = GetContentAreaRect();
    frame.InsetBy(p);
    {
        GXStPen pen(context, grey, 0.0, kSolidPenStyle, fBackgroundColor, fBackgroundTransparent ? 1 : 0);
        pen.OSRectangle(frame);
    }
    // Content is drawn before the squares, so the squares end up on top of anything that reaches
    // into the strip.
    XDrawContent(context);
    if (fLocked)
        return;

    const GColor black = GetStandardColor(kStandardColorBlack);
    // Converted from device pixels, so the glyphs keep the same inset at every scale.
    const double d = kGlyphInset * p;
    const GRealRect close = Area(kAreaHelperClose).rect;
    XDrawBevelRect(context, close, true, grey, false);
    {
        GXStPen pen(context, black, 0.0, kSolidPenStyle, black, 1);
        pen.OSMoveTo(GRealPoint(close.left + d, close.top + d));
        pen.OSLineTo(GRealPoint(close.right - d, close.bottom - d));
        pen.OSMoveTo(GRealPoint(close.right - d, close.top + d));
        pen.OSLineTo(GRealPoint(close.left + d, close.bottom - d));
    }
    if (!CanMinimize())
        return;
    const GRealRect minimize = Area(kAreaHelperMinimize).rect;
    XDrawBevelRect(context, minimize, true, grey, false);
    GXStPen pen(context, black, 0.0, kSolidPenStyle, black, 1);
    const double cx = (minimize.left + minimize.right) / 2.0;
    const double cy = (minimize.top + minimize.bottom) / 2.0;
    pen.OSMoveTo(GRealPoint(minimize.left + d, cy + d));
    pen.OSLineTo(GRealPoint(minimize.right - d, cy + d));
    // The minimised state adds an upright to the bar; the two strokes cross at d right of and d
    // below the centre.
    if (IsMinimized())
    {
        pen.OSMoveTo(GRealPoint(cx + d, minimize.top + d));
        pen.OSLineTo(GRealPoint(cx + d, minimize.bottom - d));
    }
}

void GUIHelper::XDrawContent(GXDrawingContext*) {}

std::vector<cppstring> GUIHelper::GetDisplayLines() const
{
    // Availability is asked on each call, so the stored lines stay untouched during a collection
    // and return when it ends.
    if (IsDataAvailable())
        return lines;
    return std::vector<cppstring>{GetStringByKey(L"IDSX_WAITING")};
}

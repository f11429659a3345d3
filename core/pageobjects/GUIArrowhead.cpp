/*
 * Keeps an arrowhead attached to a spot on the object its text annotation belongs to, and draws,
 * stores and reads it. The anchor and the bounds are two forms of one position: a change of bounds
 * recomputes the anchor through the grandparent, while a change of the target moves the bounds
 * back to the anchor. The grandparent is looked up by ID at each use rather than held as a
 * pointer, so callers have to cope with null. Colour, line thickness and the arrow's start point
 * come from the annotation at drawing time.
 */
#include "core/pageobjects/GUIArrowhead.h"

#include <cmath>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/app/GDocument.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GMessages.h"
#include "core/objects/GStdTypes.h"
#include "core/objects/GStreamText.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/pageobjects/GUITextAnnotation.h"
#include "core/resources/GUnitConversions.h"
#include "core/foundation/GUtils.h"
#include "core/drawing/GXStPen.h"

namespace
{
// This is half the side of the 0.2 square set in the constructor, so a head drawn from the centre
// of that square stays inside it.
constexpr double kHeadLength = 0.1;

// Points exactly on an edge count as inside.
bool ContainsPoint(const GRealRect& r, const GRealPoint& p)
{
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

// ID 0 means no object. An ID that leads to something other than a GUIObject gives null as well,
// through the dynamic_cast.
GUIObject* PageObjectByID(uint32_t id) { return id == 0 ? nullptr : dynamic_cast<GUIObject*>(FindObjectByID(id)); }
}   // namespace

bool IsBlackArrowsVersion(const cppstring& version)
{
    if (version.empty())
        return false;
    return CompareVersionTexts(version, GetStringByKey(L"IDSX_VERSION_BLACKARROWS_CHANGE")) <= 0;
}

GUIArrowhead::GUIArrowhead(GStdObject* parent) : GUIObject(kStdTypePageArrowhead, parent)
{
    anchorPoint = GRealPoint(0.0, 0.0);
    const GRealRect b = GetXBounds();
    SetXBounds(GRealRect(b.left, b.top, b.left + 0.2, b.top + 0.2));
    // Default options have both set flags on, so this puts the head on the left axis with
    // kArrowPointerNone. It draws nothing until the options or a stored pointer type change that.
    SetArrowheadOptions(SGUIArrowheadOptions());
    SetBackgroundTransparent(true);
    InitElementAreas();
    EnableBroadcasting();
}

GUIArrowhead::~GUIArrowhead() { StopLocalEdit(true); }

// --- Relations and anchoring ------------------------------------------------------------

GUIObject* GUIArrowhead::GetGrandParent(bool) const
{
    // Two lookups are chained: this object's owner ID leads to the annotation, and the
    // annotation's owner ID leads to the target. The bool argument has no effect here, so a broken
    // chain gives null for true as well as false.
    GUIObject* annotation = PageObjectByID(fSubordinateToID);
    return annotation != nullptr ? PageObjectByID(annotation->GetSubordinateToID()) : nullptr;
}

void GUIArrowhead::XBoundsChanged(const GRealRect&, const GRealRect&)
{
    // The grandparent does the conversion, because what the anchor's numbers mean depends on the
    // kind of object it is.
    if (GUIObject* grandParent = GetGrandParent(true))
        grandParent->XSetArrowheadAnchorFromLogicalPoint(this, GetXBounds().GetCenter());
}

void GUIArrowhead::SetXBounds(const GRealRect& bounds)
{
    if (GetAppBrain() != nullptr)
        if (GUIObject* grandParent = GetGrandParent(false))
        {
            const GRealRect target = grandParent->GetBounds();
            // A move is refused just when it would take the centre from inside to outside. With a
            // target from 0 to 4 across, going from 3 to 5 is dropped without notice, but a centre
            // already at 5 may go to 6 or back to 3.
            if (!ContainsPoint(target, bounds.GetCenter()) && ContainsPoint(target, GetXBounds().GetCenter()))
                return;
        }
    GUIObject::SetXBounds(bounds);
}

// Works in the opposite direction to XBoundsChanged: the anchor is the given value and the
// grandparent derives the position from it.
void GUIArrowhead::RepositionFromAnchor()
{
    if (GUIObject* grandParent = GetGrandParent(true))
        grandParent->XSetArrowheadPositionFromAnchor(this);
}

GRealPoint GUIArrowhead::GetAnchorTestPoint() const
{
    auto* graph = dynamic_cast<GUIGraph2D*>(GetGrandParent(true));
    if (graph == nullptr)
        return GetXBounds().GetCenter();
    // DataPointToPixel gives a point relative to the graph, so the graph's left and top are added
    // to get a page point. A result of (1.5, 2) on a graph placed at (1, 1) becomes (2.5, 3).
    const GRealPoint relative = graph->DataPointToPixel(anchorPoint, rightYAxis);
    const GRealRect b = graph->GetXBounds();
    return GRealPoint(relative.x + b.left, relative.y + b.top);
}

// --- Options ---------------------------------------------------------------------------------

SGUIArrowheadOptions GUIArrowhead::GetArrowheadOptions() const
{
    SGUIArrowheadOptions options;
    options.rightYAxis = rightYAxis;
    options.pointerType = pointerType;
    auto* graph = dynamic_cast<GUIGraph2D*>(GetGrandParent(true));
    options.parentIsGraph = graph != nullptr;
    options.parentHasRightYAxis = graph != nullptr && graph->hasRightYAxis;
    return options;
}

void GUIArrowhead::SetArrowheadOptions(const SGUIArrowheadOptions& options)
{
    DisableBroadcasting();
    if (options.setRightYAxis)
        rightYAxis = options.rightYAxis;
    if (options.setPointerType)
        pointerType = options.pointerType;
    fNeedsRedraw = true;
    EnableBroadcasting();
}

void GUIArrowhead::CopyFromMostRecentlyCreated(GUIObject* source)
{
    auto* other = dynamic_cast<GUIArrowhead*>(source);
    OSAssert(other != nullptr, "GUIArrowhead", "CopyFromMostRecentlyCreated", 60);
    // The pointer type and axis choice are copied. The anchor is not part of the options, so this
    // head keeps its own.
    if (other != nullptr)
        SetArrowheadOptions(other->GetArrowheadOptions());
}

cppstring GUIArrowhead::GetRMBMenuName() const { return GetStringByKey(L"IDSX_RMB_ARROWHEAD"); }

// --- Drawing -----------------------------------------------------------------------------------

void GUIArrowhead::XDrawSelf(GXDrawingContext* context)
{
    if (pointerType != kArrowPointerFilled)
        return;
    auto* annotation = dynamic_cast<GUITextAnnotation*>(PageObjectByID(fSubordinateToID));
    GUIObject* grandParent = GetGrandParent(true);
    // A damaged document may leave the head without its annotation or target.
    if (annotation == nullptr || grandParent == nullptr)
        return;
    // The anchor is tested rather than the box, so on a graph the head disappears when its data
    // point falls outside the graph's bounds, for example after an axis limit changes.
    if (!ContainsPoint(grandParent->GetBounds(), GetAnchorTestPoint()))
        return;
    // Dividing by 72 turns the thickness into page units, so a thickness of 36 becomes 0.5.
    GXStPen pen(context, annotation->edgeColour, double(annotation->edgeThickness) / 72.0, 1, annotation->edgeColour,
                0);
    const GRealPoint tip = GetXBounds().GetCenter();
    const GRealPoint start = annotation->GetArrowStartPoint(tip);
    const double a = GetAngleBetweenPoints(start, tip);
    // The two rear corners lie 22.5 degrees to either side of the line pointing back from the tip,
    // which opens the head by 45 degrees. For an angle of 0 they are at 157.5 and 202.5 degrees,
    // about 0.092 behind the tip and 0.038 off the line.
    const double a1 = a + M_PI - M_PI / 8.0;
    const double a2 = a1 + M_PI / 4.0;
    const GRealPoint p1(tip.x + kHeadLength * std::cos(a1), tip.y + kHeadLength * std::sin(a1));
    const GRealPoint p2(tip.x + kHeadLength * std::cos(a2), tip.y + kHeadLength * std::sin(a2));
    const GRealPoint t = PointRelativeToBounds(tip);
    pen.OSMoveTo(t);
    // The tip is listed again at the end to close the triangle.
    pen.OSPolygon({t, PointRelativeToBounds(p1), PointRelativeToBounds(p2), t});
}

// --- Messages ------------------------------------------------------------------------------------

int GUIArrowhead::Message(int message, void* data)
{
    switch (message)
    {
    case kMsgDebugDump:
        DebugTrace();
        return 0;
    // In these cases the anchor is kept and the head is moved to where it now belongs.
    case kMsgPlotAreaChanged:
    case kMsgAxisLimitChanged:
    case kMsgObjectBoundsChanged:
    case kMsgBroadcastingEnabled:
    case kMsgPageObjectsRescaled:
        RepositionFromAnchor();
        return 0;
    case kMsgConvertUnitsOfSubordinates:
    {
        OSAssert(data != nullptr, "GUIArrowhead", "Message", 91);
        const auto* change = static_cast<const GUnitsChangeRecord*>(data);
        if (change == nullptr || change->conversion == nullptr)
            return 0;
        // Only the axis of the converted column moves.
        if (auto* graph = dynamic_cast<GUIGraph2D*>(GetGrandParent(true)))
            if ((graph->hasRightYAxis && graph->IsRightYID(change->columnID)) != rightYAxis)
                return 0;
        // X is left alone and Y goes through the conversion model. With a line of slope 100 and
        // intercept 0, an anchor Y of 1.5 becomes 150, so the head stays on the same data point
        // once the column is converted.
        anchorPoint.y = EvaluateModelAtX(*change->conversion, anchorPoint.y);
        return 0;
    }
    case kMsgWriteYourself:
        WriteToXMBLStream(static_cast<std::wostream*>(data));
        return 0;
    default:
        return GUIObject::Message(message, data);
    }
}

void GUIArrowhead::DebugTrace()
{
    GUIObject::DebugTrace();
    Trace(L"NOT IMPLEMENTED", nullptr, nullptr, -1);
}

// --- Stored form -----------------------------------------------------------------------------------

void GUIArrowhead::WriteToXMBLStream(std::wostream* stream)
{
    if (!WriteOn || stream == nullptr)
        return;
    WriteStartTag(stream, kTagPageArrowhead, true);
    GUIObject::WriteToXMBLStream(stream);
    WriteStartTag(stream, kTagArrowAnchorPoint, false);
    *stream << StreamRealText(stream, anchorPoint.x) << L" " << StreamRealText(stream, anchorPoint.y);
    WriteEndTag(stream, kTagArrowAnchorPoint, false);
    // The value is a constant and ProcessTag discards it on reading, so the element carries no
    // state of this object.
    WriteValueTag(stream, kTagArrowMoveWithParent, L"0");
    WriteValueTag(stream, kTagArrowRightYAxis, rightYAxis ? L"1" : L"0");
    WriteValueTag(stream, kTagArrowPointerType, ConvertLongToString(pointerType));
    WriteEndTag(stream, kTagPageArrowhead, true);
}

bool GUIArrowhead::ProcessTag(GFileIO* reader, int tag)
{
    StSilentBroadcast silent(this);
    switch (tag)
    {
    case kTagBackgroundTransparent:
        // The stored value is fetched but not used: an arrowhead's background is transparent
        // whatever the document says.
        reader->GetTagContent(tag);
        SetBackgroundTransparent(true);
        return true;
    case kTagArrowAnchorPoint:
    {
        const cppstring content = reader->GetTagContent(tag);
        const size_t first = content.find_first_not_of(L" \t");
        // The text is split at the first blank after the first number. In "1.5 2.5" the blank is
        // at index 3, giving x 1.5 and y 2.5. A lone number sets x and leaves y at 0, and empty
        // content gives (0, 0).
        const size_t blank = first == cppstring::npos ? cppstring::npos : content.find_first_of(L" \t", first);
        double x = first == cppstring::npos ? 0.0 : ConvertStringToReal(content.substr(first, blank - first));
        double y = blank == cppstring::npos ? 0.0 : ConvertStringToReal(content.substr(blank + 1));
        // A number that cannot be read counts as 0.
        if (!std::isfinite(x))
            x = 0.0;
        if (!std::isfinite(y))
            y = 0.0;
        anchorPoint = GRealPoint(x, y);
        GApplicationBrain* brain = GetAppBrain();
        GDocument* document = brain != nullptr ? brain->GetDocument() : nullptr;
        // Documents up to that version get the filled head as soon as the anchor is read. A
        // pointer type tag read later still replaces it, and WriteToXMBLStream writes that tag
        // after the anchor.
        if (document != nullptr && IsBlackArrowsVersion(document->Version))
            pointerType = kArrowPointerFilled;
        return true;
    }
    case kTagArrowMoveWithParent:
        reader->GetTagContent(tag);
        return true;
    case kTagArrowRightYAxis:
        // Any number other than 1 selects the left axis.
        rightYAxis = ConvertStringToInt(reader->GetTagContent(tag)) == 1;
        return true;
    case kTagArrowPointerType:
        pointerType = ConvertStringToInt(reader->GetTagContent(tag));
        return true;
    default:
        return GUIObject::ProcessTag(reader, tag);
    }
}

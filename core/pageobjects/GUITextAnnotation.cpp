/*
 * Draws a text box that labels another object and runs a line from the box to each arrowhead it
 * holds as a subordinate. The owner is looked up by ID at each use, and placing, anchoring and
 * line drawing are skipped when it is not found. Settings pass through one options record, which
 * the constructor and copying apply with the same setter; its count creates or deletes arrowheads.
 * Layout fits the box to its text, and drawing then adds the edge and the lines. Deletion goes
 * through the application brain, so code that removes arrowheads works from a copied list or
 * counts again.
 */
#include "core/pageobjects/GUITextAnnotation.h"

#include <algorithm>
#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/app/GDocument.h"
#include "core/objects/GFileIO.h"
#include "core/collection/GMBLBrain.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/pages/GPage.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/resources/GXColor.h"
#include "core/drawing/GXStPen.h"
#include "core/drawing/GXStTextPen.h"

GStdObject* CreateUIObjectByType(int type, GStdObject* owner);

namespace
{
// Scaled by OSScaleLayoutLength and added on both sides of the text, so the box grows by twice
// this value in width and in height.
constexpr double kAnnotationMargin = 0.07;

// Points on an edge count as inside. The rectangle must have its edges in order: a flipped one
// holds no point, and neither does a test with a NaN coordinate.
bool RectHolds(const GRealRect& r, const GRealPoint& p)
{
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

GPage* AnnotationActivePage()
{
    GApplicationBrain* brain = GetAppBrain();
    return brain != nullptr ? brain->GetActivePage() : nullptr;
}

// The page point of a graph's data point.
GRealPoint GraphDataToPage(GUIGraph2D* graph, const GRealPoint& value, bool rightAxis)
{
    // The graph answers relative to its own top left corner. With bounds at left 2, top 1, a
    // relative point (0.5, 0.25) becomes (2.5, 1.25) on the page.
    const GRealPoint relative = graph->DataPointToPixel(value, rightAxis);
    const GRealRect b = graph->GetXBounds();
    return GRealPoint(relative.x + b.left, relative.y + b.top);
}

// The spot of the newest reading of the first sensor column of a running
// time-based collection that the graph shows against its base column.
bool LiveDataSpot(GUIGraph2D* graph, GRealPoint* spot, bool* rightAxis)
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator == nullptr || !coordinator->GetCollectingFlag() ||
        coordinator->GetCollectionRecord().UserCollectMode != kCollectModeTimeBased)
        return false;
    GDataSet* latest = coordinator->GetLatestDataSetPtr();
    OSAssert(latest != nullptr, "GUITextAnnotation", "SetNextSpotForArrowhead", 415);
    if (latest == nullptr)
        return false;
    // The x value comes from the base column for whichever reading is chosen, so without a finite
    // last value there is no spot at all.
    auto* base = dynamic_cast<GColumn*>(FindObjectByID(graph->GetBaseColumnID()));
    if (base == nullptr)
        return false;
    double x = 0.0;
    if (!base->GetLastValidValue(&x) || !std::isfinite(x))
        return false;
    // Columns are tried in the data set's order. The base column, columns without a primary sensor
    // and columns without a finite last value are passed over.
    for (uint32_t id : latest->GetColumnIDs(true))
    {
        auto* column = dynamic_cast<GColumn*>(FindObjectByID(id));
        OSAssert(column != nullptr, "GUITextAnnotation", "SetNextSpotForArrowhead", 423);
        if (column == nullptr || column == base || column->GetPrimarySensor() == nullptr)
            continue;
        double y = 0.0;
        if (!column->GetLastValidValue(&y) || !std::isfinite(y))
            continue;
        *rightAxis = graph->hasRightYAxis && graph->IsRightYID(id);
        *spot = GraphDataToPage(graph, GRealPoint(x, y), *rightAxis);
        // The first usable column ends the search, even when its point does not convert to finite
        // page coordinates. The outputs are written by then, so a caller may use them only when
        // the result is true.
        return std::isfinite(spot->x) && std::isfinite(spot->y);
    }
    return false;
}
}   // namespace

SGUITextAnnotationDlgOptions::SGUITextAnnotationDlgOptions()
    : textOptions(GetDefaultSGUITextDlgOptions()), edgeColor(GetStandardColor(kStandardColorBlack))
{
    textOptions.justification = kJustifyCenter;
    textOptions.backgroundTransparent = false;
}

GUITextAnnotation::GUITextAnnotation(GStdObject* parent)
    : GUIText(kStdTypePageTextAnnotation, parent, kEditModeUnwrapped), edgeColour(0, 0, 0, 0xFFFF, 0)
{
    // The default record asks for zero arrowheads, so construction creates none;
    // CreateFirstArrowhead adds the first one later.
    SetSGUITextAnnotationDlgOptions(SGUITextAnnotationDlgOptions());
    SetBackgroundTransparent(false);
    SetDefaultBounds();
    InitializeElementAreas();
    EnableBroadcasting();
}

// An open edit is ended here while the text members still exist; the base class destructor runs
// after this body.
GUITextAnnotation::~GUITextAnnotation() { StopLocalEditWithoutUndo(); }

GUIObject* GUITextAnnotation::GetOwnerObject() const
{
    // An ID of 0 means no owner. An ID that finds nothing, or finds something other than a
    // GUIObject, also gives null, so callers test the result each time and keep no pointer.
    return fSubordinateToID == 0 ? nullptr : dynamic_cast<GUIObject*>(FindObjectByID(fSubordinateToID));
}

// --- The line start --------------------------------------------------------------------------

GRealPoint GUITextAnnotation::GetArrowStartPoint(const GRealPoint& tip) const
{
    // A copy of the bounds is put in order first, so the comparisons below also work for a box
    // stored with swapped edges.
    GRealRect b = GetXBounds();
    if (b.top > b.bottom)
        std::swap(b.top, b.bottom);
    if (b.left > b.right)
        std::swap(b.left, b.right);
    const double midX = (b.left + b.right) / 2.0;
    const double midY = (b.top + b.bottom) / 2.0;
    // The order is left, top, right, bottom, and the fixed indexes returned below depend on it.
    const GRealPoint sides[4] = {GRealPoint(b.left, midY), GRealPoint(midX, b.top), GRealPoint(b.right, midY),
                                 GRealPoint(midX, b.bottom)};
    const bool withinX = b.left <= tip.x && tip.x <= b.right;
    const bool withinY = b.top <= tip.y && tip.y <= b.bottom;
    // A tip straight above, below or beside the box takes the side that faces it, even if another
    // side's middle is nearer. For a box from (0, 0) to (4, 1) and a tip at (0.2, -1), the line
    // starts at the top middle (2, 0), although the left middle (0, 0.5) is closer.
    if (withinX && tip.y <= b.top)
        return sides[1];
    if (withinX && tip.y >= b.bottom)
        return sides[3];
    if (tip.x <= b.left && withinY)
        return sides[0];
    if (tip.x >= b.right && withinY)
        return sides[2];
    // This is reached by tips off a corner or inside the box, and the nearest side middle wins by
    // squared distance. For the box (0, 0) to (4, 1) and a tip at (5, 2) the values are 27.25, 13,
    // 3.25 and 10, so the right side is taken. On a tie the earlier side stays.
    size_t best = 0;
    double bestDistance = 0.0;
    for (size_t i = 0; i < 4; ++i)
    {
        const double dx = tip.x - sides[i].x;
        const double dy = tip.y - sides[i].y;
        const double d = dx * dx + dy * dy;
        if (i == 0 || d < bestDistance)
        {
            best = i;
            bestDistance = d;
        }
    }
    return sides[best];
}

// --- Arrowheads --------------------------------------------------------------------------------

uint32_t GUITextAnnotation::CreateNewArrowhead(uint32_t index)
{
    GPage* page = AnnotationActivePage();
    OSAssert(page != nullptr, "GUITextAnnotation", "CreateNewArrowhead", 350);
    // An ID of 0 tells the caller that no arrowhead was made.
    if (page == nullptr)
        return 0;
    auto* arrowhead = dynamic_cast<GUIArrowhead*>(CreateUIObjectByType(kStdTypePageArrowhead, page));
    OSAssert(arrowhead != nullptr, "GUITextAnnotation", "CreateNewArrowhead", 353);
    if (arrowhead == nullptr)
        return 0;
    AddArrowheadObjectWithOffset(arrowhead, index);
    XInvalidate();
    return arrowhead->GetID();
}

void GUITextAnnotation::AddArrowheadObjectWithOffset(GUIArrowhead* arrowhead, uint32_t index)
{
    // The spot comes first because the owner computes the anchor from the arrowhead's centre.
    // Anchoring before placing would tie the arrowhead to wherever it was created.
    SetNextSpotForArrowhead(arrowhead, index);
    AddSubordinateObject(arrowhead);
    if (GUIObject* owner = GetOwnerObject())
        owner->XSetArrowheadAnchorFromLogicalPoint(arrowhead, arrowhead->GetXBounds().GetCenter());
}

void GUITextAnnotation::SetNextSpotForArrowhead(GUIArrowhead* arrowhead, uint32_t index)
{
    GUIObject* owner = GetOwnerObject();
    // An annotation left without its owner by a damaged document places nothing.
    if (owner == nullptr || arrowhead == nullptr)
        return;
    GRealPoint spot;
    bool rightAxis = false;
    auto* graph = dynamic_cast<GUIGraph2D*>(owner);
    // While live data gives the spot, the arrowhead also takes over the axis whose scale was used,
    // so that its anchor is read on the same scale. The fallback leaves that flag as it was.
    if (graph != nullptr && LiveDataSpot(graph, &spot, &rightAxis))
        arrowhead->rightYAxis = rightAxis;
    else
    {
        // Each further index steps 0.25 right and down, so new arrowheads do not land on one
        // another. Index 0 goes 0.5 right of the box's lower right corner; index 2 goes 1.0 right
        // and 0.5 down.
        const GRealRect own = GetXBounds();
        spot = GRealPoint(own.right + 0.5 + 0.25 * index, own.bottom + 0.25 * index);
    }
    // The spot is pulled to the nearest point within the owner, since XDrawSubordinateData draws
    // no line for an anchor outside the owner's bounds. With a right edge at 6, an x of 6.4
    // becomes 6.
    const GRealRect b = owner->GetBounds();
    if (!RectHolds(b, spot))
    {
        spot.x = std::min(std::max(spot.x, b.left), b.right);
        spot.y = std::min(std::max(spot.y, b.top), b.bottom);
    }
    // Moving by the difference of the centres keeps the arrowhead's size.
    GRealRect r = arrowhead->GetXBounds();
    const GRealPoint centre = r.GetCenter();
    r.Offset(spot.x - centre.x, spot.y - centre.y);
    arrowhead->SetXBounds(r);
}

void GUITextAnnotation::SetNumberOfArrowheads(uint32_t count)
{
    // Subordinates of any type are counted here, as they are in GetSGUITextAnnotationDlgOptions,
    // so applying a record just read changes nothing.
    uint32_t have = uint32_t(GetSubordinateObjects(0).size());
    for (uint32_t i = have; i < count; ++i)
        CreateNewArrowhead(i);
    while (have > count)
    {
        const size_t before = GetSubordinateObjects(0).size();
        // The largest index is clamped to the last subordinate, so removal works from the end:
        // going from 3 to 1 deletes the third and then the second.
        DeleteArrowhead(uint32_t(-1));
        // A delete that did not happen must not loop forever.
        if (GetSubordinateObjects(0).size() >= before)
            break;
        --have;
    }
}

bool GUITextAnnotation::DeleteArrowhead(uint32_t index)
{
    const std::vector<uint32_t> ids = GetSubordinateIDs(0);
    // Having nothing to delete counts as success.
    if (ids.empty())
        return true;
    uint32_t id = ids[std::min<size_t>(index, ids.size() - 1)];
    // The outcome of the message is not looked at and true is returned either way, which is why
    // SetNumberOfArrowheads compares the count before and after.
    MessageToAppBrain(kMsgDeleteTheObject, &id);
    XInvalidate();
    return true;
}

void GUITextAnnotation::RightYAxisRemoved()
{
    // The flags are collected before anything is deleted, because each deletion shortens the list
    // of subordinates.
    std::vector<bool> flags;
    for (GUIObject* object : GetSubordinateObjects(0))
    {
        auto* arrowhead = dynamic_cast<GUIArrowhead*>(object);
        OSAssert(arrowhead != nullptr || object->GetStdType() != kStdTypePageArrowhead, "GUITextAnnotation",
                 "RightYAxisRemoved", 159);
        // A subordinate that is not an arrowhead still gets a false entry, so that positions in
        // the flags match the indexes DeleteArrowhead uses.
        flags.push_back(arrowhead != nullptr && arrowhead->rightYAxis);
    }
    // The index moves on only past a kept arrowhead, since a deletion brings the next one down to
    // the same place. For right, left, right it deletes 0, steps to 1 and deletes 1, leaving the
    // left one.
    uint32_t index = 0;
    for (bool onRight : flags)
        if (onRight)
            DeleteArrowhead(index);
        else
            ++index;
}

// --- Options -----------------------------------------------------------------------------------------

SGUITextAnnotationDlgOptions GUITextAnnotation::GetSGUITextAnnotationDlgOptions() const
{
    SGUITextAnnotationDlgOptions options;
    options.textOptions = GetSGUITextDlgOptions();
    options.edgeThickness = edgeThickness;
    options.edgeColor = edgeColour;
    options.showEdge = showEdge;
    const std::vector<GUIObject*> subordinates = GetSubordinateObjects(0);
    options.arrowheadCount = uint32_t(subordinates.size());
    // The first arrowhead speaks for the whole group; the setter gives its options to each
    // arrowhead.
    GUIArrowhead* first = nullptr;
    for (GUIObject* object : subordinates)
        if ((first = dynamic_cast<GUIArrowhead*>(object)) != nullptr)
            break;
    if (first != nullptr)
        options.arrowhead = first->GetArrowheadOptions();
    else
    {
        options.arrowhead = SGUIArrowheadOptions();
        auto* graph = dynamic_cast<GUIGraph2D*>(GetOwnerObject());
        options.arrowhead.parentIsGraph = graph != nullptr;
        options.arrowhead.parentHasRightYAxis = graph != nullptr ? graph->hasRightYAxis : true;
    }
    return options;
}

void GUITextAnnotation::SetSGUITextAnnotationDlgOptions(const SGUITextAnnotationDlgOptions& options)
{
    DisableBroadcasting();
    SetSGUITextDlgOptions(options.textOptions);
    // Cleared after the text options are applied, so that they cannot leave it on.
    m_makeAllTextVisible = false;
    if (options.setEdgeThickness)
        edgeThickness = options.edgeThickness;
    if (options.setShowEdge)
        showEdge = options.showEdge;
    if (options.setEdgeColor)
        edgeColour = options.edgeColor;
    // The count is settled before the loop below, so arrowheads created here receive the arrowhead
    // options too.
    if (options.setArrowheadCount)
        SetNumberOfArrowheads(options.arrowheadCount);
    for (GUIObject* object : GetSubordinateObjects(0))
    {
        auto* arrowhead = dynamic_cast<GUIArrowhead*>(object);
        OSAssert(arrowhead != nullptr, "GUITextAnnotation", "SetSGUITextAnnotationDlgOptions", 135);
        if (arrowhead == nullptr)
            continue;
        auto* graph = dynamic_cast<GUIGraph2D*>(arrowhead->GetGrandParent(true));
        if (graph != nullptr && options.arrowhead.setRightYAxis && options.arrowhead.rightYAxis != arrowhead->rightYAxis)
            graph->XSetArrowheadAnchorFromLogicalPoint(arrowhead, arrowhead->GetXBounds().GetCenter());
        arrowhead->SetArrowheadOptions(options.arrowhead);
    }
    fNeedsRedraw = true;
    EnableBroadcasting();
}

void GUITextAnnotation::CopyFromMostRecentlyCreated(GUIObject* source)
{
    auto* other = dynamic_cast<GUITextAnnotation*>(source);
    OSAssert(other != nullptr, "GUITextAnnotation", "CopyFromMostRecentlyCreated", 63);
    // The record includes the arrowhead count, so this annotation ends up creating its own
    // arrowheads, placed by SetNextSpotForArrowhead.
    if (other != nullptr)
        SetSGUITextAnnotationDlgOptions(other->GetSGUITextAnnotationDlgOptions());
}

// --- Answers and dump ------------------------------------------------------------------------------------

cppstring GUITextAnnotation::GetRMBMenuName() const { return GetStringByKey(L"IDSX_RMB_TEXT_ANNOTATION"); }

bool GUITextAnnotation::IsEnabledForMessage(int message)
{
    // Copying is refused outside an edit; during one, the base class decides.
    if (message == kMsgEditCopy && !IsLocalEditActive())
        return false;
    return GUIText::IsEnabledForMessage(message);
}

void GUITextAnnotation::DebugTrace()
{
    // This goes past GUIText's own trace so the text is listed once, under this type's label.
    GUIObject::DebugTrace();
    TraceTextLines(L"    TextAnnotation: ");
}

// --- Editing --------------------------------------------------------------------------------------------

bool GUITextAnnotation::ActivateLocalEdit(const cppstring& initialText)
{
    SetVisible(false);
    const bool open = GUIText::ActivateLocalEdit(initialText);
    // A refused edit must show the box again, or it would stay hidden with no edit field in its
    // place.
    if (!open)
        SetVisible(true);
    return open;
}

void GUITextAnnotation::DeactivateLocalEdit(bool accept)
{
    SetVisible(true);
    GUIText::DeactivateLocalEdit(accept);
}

// --- Layout and drawing ------------------------------------------------------------------------------------

void GUITextAnnotation::ResizeElementAreas(GXDrawingContext* context)
{
    GPage* page = AnnotationActivePage();
    // During an edit, without text or without a page or context the box keeps its size, and only
    // the base layout at the end runs.
    if (!IsLocalEditActive() && !styledText.m_runs.empty() && page != nullptr && context != nullptr)
    {
        // The page is shifted to start at zero, so its right and bottom edges become its width and
        // height and can be compared with the box's position.
        GRealRect pageRect = page->GetXBounds();
        pageRect.Offset(-pageRect.left, -pageRect.top);
        const double m = OSScaleLayoutLength(kAnnotationMargin);
        GRealRect b = GetXBounds();
        // The text may use the room from the box's left edge to the page's right edge, less both
        // margins. On a page 10 wide with the box at 7 and a margin of 0.07 that is 2.86.
        const double w = pageRect.right - b.left - 2.0 * m;
        GRealPoint extent;
        {
            // The inner block ends the pen before the base layout uses the same context.
            GXStTextPen pen(context, GFontSpec());
            extent = pen.OSGetStyledTextExtent(styledText, GRealRect(0.0, 0.0, w, 0.0));
        }
        // The top left corner stays put while the size follows the text, but never below the
        // minimum size.
        const GRealPoint minimum = GetMinimumSize();
        b.right = std::max(b.left + minimum.x, b.left + 2.0 * m + extent.x);
        b.bottom = std::max(b.top + minimum.y, b.top + 2.0 * m + extent.y);
        // A box that sticks out slides left by the excess: on a page 8.5 wide, a right edge at 9
        // moves it by 0.5. If it is wider than the page, the left edge stops at 0 and the box
        // spans the page exactly. The bottom edge is treated the same way below.
        if (b.right > pageRect.right)
        {
            const double excess = b.right - pageRect.right;
            b.left -= excess;
            b.right -= excess;
            if (b.left < 0.0)
                b.left = 0.0;
        }
        if (b.bottom > pageRect.bottom)
        {
            const double excess = b.bottom - pageRect.bottom;
            b.top -= excess;
            b.bottom -= excess;
            if (b.top < 0.0)
                b.top = 0.0;
        }
        // Only a change asks for another repaint, so drawing settles.
        if (b != GetXBounds())
        {
            SetXBounds(b);
            XDelayedInvalidate();
        }
    }
    // This has to come last, so that the text area is laid out in the new bounds.
    GUIText::ResizeElementAreas(context);
}

void GUITextAnnotation::XDrawSelf(GXDrawingContext* context)
{
    GUIText::XDrawSelf(context);
    if (!showEdge)
        return;
    // The thickness is held in points, 72 to the inch, so 1 becomes about 0.014. The edge is drawn
    // after the text and lies over it.
    GXStPen pen(context, edgeColour, double(edgeThickness) / 72.0, 1, edgeColour, 1);
    pen.OSRectangle(GetContentAreaRect());
}

void GUITextAnnotation::XDrawSubordinateData(GXDrawingContext* context)
{
    GUIObject* owner = GetOwnerObject();
    if (owner == nullptr)
        return;
    auto* graph = dynamic_cast<GUIGraph2D*>(owner);
    const GRealRect ownerBounds = owner->GetXBounds();
    GXStPen pen(context, edgeColour, double(edgeThickness) / 72.0, 1, edgeColour, 1);
    for (GUIObject* object : GetSubordinateObjects(0))
    {
        auto* arrowhead = dynamic_cast<GUIArrowhead*>(object);
        if (arrowhead == nullptr)
            continue;
        const GRealPoint tip = arrowhead->GetXBounds().GetCenter();
        // On a graph the stored data value is converted with the current axes, so the test below
        // follows a changed axis range. For other owners the tip itself is tested.
        const GRealPoint anchor = graph != nullptr ? GraphDataToPage(graph, arrowhead->anchorPoint, arrowhead->rightYAxis)
                                                   : tip;
        // No line is drawn when the anchor is outside the owner, or when the tip lies under the
        // text box, where there is no gap to bridge.
        if (!RectHolds(owner->GetBounds(), anchor) || RectHolds(GetXBounds(), tip))
            continue;
        const GRealPoint start = GetArrowStartPoint(tip);
        // Drawing is relative to the owner's corner, so its position is taken off both ends: with
        // the owner at left 2, a tip at 5 is drawn at 3.
        pen.OSMoveTo(GRealPoint(tip.x - ownerBounds.left, tip.y - ownerBounds.top));
        pen.OSLineTo(GRealPoint(start.x - ownerBounds.left, start.y - ownerBounds.top));
    }
}

// --- Messages ----------------------------------------------------------------------------------------------

int GUITextAnnotation::Message(int message, void* data)
{
    switch (message)
    {
    case kMsgPlotAreaChanged:
    case kMsgAxisLimitChanged:
    case kMsgObjectBoundsChanged:
    case kMsgBroadcastingEnabled:
        // These changes can move the line ends, so the annotation repaints and then sends the
        // message on to its own listeners.
        XInvalidate();
        Broadcast(message, data);
        return 0;
    case kMsgConvertUnitsOfSubordinates:
        // The graph reaches its annotations; their arrowheads hold the values.
        for (GUIObject* object : GetSubordinateObjects(kStdTypePageArrowhead))
            object->Message(message, data);
        return 0;
    case kMsgWriteYourself:
        WriteToXMBLStream(static_cast<std::wostream*>(data));
        return 0;
    case kMsgDebugDump:
        DebugTrace();
        return 0;
    default:
        return GUIText::Message(message, data);
    }
}

// --- Stored form ----------------------------------------------------------------------------------------------

void GUITextAnnotation::WriteToXMBLStream(std::wostream* stream)
{
    if (!WriteOn || stream == nullptr)
        return;
    WriteStartTag(stream, kTagPageTextAnnotation, true);
    GUIText::WriteToXMBLStream(stream);
    WriteValueTag(stream, kTagEdgeThickness, ConvertLongToString(edgeThickness));
    WriteValueTag(stream, kTagTextAnnotShowEdge, showEdge ? L"1" : L"0");
    WriteValueTag(stream, kTagEdgeColor, ColorToText(edgeColour));
    // A constant is written rather than the member; ProcessTag reads the tag and keeps the member
    // false.
    WriteValueTag(stream, kTagTextMakeAllTextVisible, L"1");
    WriteEndTag(stream, kTagPageTextAnnotation, true);
}

bool GUITextAnnotation::ProcessTag(GFileIO* reader, int tag)
{
    StSilentBroadcast silent(this);
    switch (tag)
    {
    case kTagVisible:
        // The content is read and dropped, so a stored hidden state does not carry over to the
        // loaded annotation.
        reader->GetTagContent(tag);
        return true;
    case kTagEdgeThickness:
        edgeThickness = ConvertStringToInt(reader->GetTagContent(tag));
        return true;
    case kTagEdgeColor:
    {
        edgeColour = ColorFromText(reader->GetTagContent(tag));
        GApplicationBrain* brain = GetAppBrain();
        GDocument* document = brain != nullptr ? brain->GetDocument() : nullptr;
        // In documents of these versions, an edge in the background's colour could not be seen. It
        // becomes black and the edge is switched off, so the lines, which use the same colour,
        // show while the box stays without an edge. WriteToXMBLStream puts the edge flag before
        // the colour, so in that order this overrides the flag already read.
        if (document != nullptr && IsBlackArrowsVersion(document->Version))
        {
            auto* graph = dynamic_cast<GUIGraph2D*>(GetOwnerObject());
            const GColor reference = graph != nullptr ? graph->GetBackgroundColor() : GetStandardColor(kStandardColorWhite);
            if (ColorsEqual(edgeColour, reference))
            {
                edgeColour = GetStandardColor(kStandardColorBlack);
                showEdge = false;
            }
        }
        return true;
    }
    case kTagTextAnnotShowEdge:
        // Only the number 1 shows the edge; any other value hides it.
        showEdge = ConvertStringToInt(reader->GetTagContent(tag)) == 1;
        return true;
    case kTagTextMakeAllTextVisible:
        reader->GetTagContent(tag);
        m_makeAllTextVisible = false;
        return true;
    default:
        return GUIText::ProcessTag(reader, tag);
    }
}

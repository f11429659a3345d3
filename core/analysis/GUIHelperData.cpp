/*
 * Ties a box to one trace of its graph and to an x range on that trace. The trace column's ID is
 * the key: base column, axis side, colour and end points are looked up from it through the owner
 * graph when needed. Messages about changed data, columns or units lead to UpdateCalculation,
 * which here only counts and asks for a redraw. Drawing and measuring both take their text from
 * GetShownLines, so the box's size and its content agree. The line from the box to its data ends
 * at whichever end of the range is visible on the axes.
 */
#include "core/analysis/GUIHelperData.h"

#include <algorithm>
#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/drawing/GDrawing.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/pages/GPage.h"
#include "core/objects/GStdTypes.h"
#include "core/objects/GStreamText.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/objects/GTLXData.h"
#include "core/foundation/GTrace.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/resources/GUnitConversions.h"
#include "core/foundation/GUtils.h"
#include "core/resources/GXColor.h"
#include "core/drawing/GXStClip.h"
#include "core/drawing/GXStPen.h"
#include "core/drawing/GXStTextPen.h"

namespace
{
constexpr int kMsgShowBoxes = 9;
constexpr int kMsgRedrawOnly = 52;
constexpr int kMsgGraphListChanged = 244;
// Carries a pointer to a column ID, which the receiver may set to zero as its answer.
constexpr int kMsgColumnCollected = 356;
// Carries a whole vector of ID pairs, while kMsgRemapID carries a single pair.
constexpr int kMsgRemapIDs = 357;
constexpr int kMsgColumnGoes = 554;

// Rows of a graph of bins are shown as stored, not interpolated.
bool IsGraphOfBins(int type) { return type == kStdTypePageGraphHistogram || type == kStdTypePageGraphFFT; }

// Inside the limits in either order, the limits included.
bool IsBetweenLimits(double value, double a, double b)
{
    // An axis may run backwards, so the limits are sorted first: 3 lies between 5 and 1 just as
    // between 1 and 5.
    return std::min(a, b) <= value && value <= std::max(a, b);
}

// Whether the coordinator leaves the ID alone: it clears it for a column
// the running collection fills or depends on.
bool IsNotBeingCollected(uint32_t id)
{
    // The message gets the address of a copy, so a cleared ID does not reach the caller's own
    // field. ID 0 sends nothing and yields false, which makes a box without a trace count as
    // having no data.
    uint32_t copy = id;
    if (copy != 0)
        MessageToID(kStdTypeMBLBrain, kMsgColumnCollected, &copy);
    return copy != 0;
}
}  // namespace

GUIHelperData::GUIHelperData(int type, GStdObject* parent) : GUIHelper(type, parent) {}

GUIHelperData::~GUIHelperData()
{
    // An open edit is closed here, while the object is still a complete GUIHelperData; in the base
    // destructors that would no longer hold.
    if (IsLocalEditActive())
        StopLocalEdit(true);
}

// --- Object model -------------------------------------------------------------------------

void GUIHelperData::WriteToXMBLStream(std::wostream* stream)
{
    if (stream == nullptr)
        return;
    GUIHelper::WriteToXMBLStream(stream);
    WriteValueTag(stream, kTagGUIHelperRangeMin, StreamRealText(stream, rangeStart));
    WriteValueTag(stream, kTagGUIHelperRangeMax, StreamRealText(stream, rangeEnd));
    WriteValueTag(stream, kTagGUIHelperTraceColumnID, ConvertUnsignedLongToString(traceColumnID));
    // A box whose base column was never stored writes the one its graph uses for the trace now.
    WriteValueTag(stream, kTagGUIHelperBaseColumnID,
                  ConvertUnsignedLongToString(baseColumnID != 0 ? baseColumnID : GetBaseColumnID()));
    WriteValueTag(stream, kTagGUIHelperPrecision, ConvertLongToString(GetPrecision()));
    WriteFlagTag(stream, kTagGUIHelperPrecisionDecimal, IsPrecisionDecimal());
    WriteFlagTag(stream, kTagGUIHelperMinimized, IsMinimized());
    WriteFlagTag(stream, kTagGUIHelperUseEntireRange, useEntireRange);
}

bool GUIHelperData::ProcessTag(GFileIO* reader, int tag)
{
    // Lives until the function returns, so it spans the setters below and the tags passed to the
    // base class.
    StSilentBroadcast silent(this);
    // The text is fetched only inside a case that handles the tag; for other tags the base class
    // gets the reader with the content not yet taken.
    auto content = [reader, tag]() { return reader->GetTagContent(tag); };
    switch (tag)
    {
    case kTagGUIHelperRangeMin:
        rangeStart = ConvertStringToReal(content());
        return true;
    case kTagGUIHelperRangeMax:
        rangeEnd = ConvertStringToReal(content());
        return true;
    case kTagGUIHelperTraceColumnID:
        traceColumnID = uint32_t(ConvertStringToInt(content()));
        return true;
    case kTagGUIHelperBaseColumnID:
        baseColumnID = uint32_t(ConvertStringToInt(content()));
        return true;
    case kTagGUIHelperPrecision:
        SetPrecision(ConvertStringToInt(content()));
        return true;
    case kTagGUIHelperPrecisionDecimal:
        // Only a value of exactly 1 turns a flag on; any other number turns it off.
        SetPrecisionDecimal(ConvertStringToInt(content()) == 1);
        return true;
    case kTagGUIHelperMinimized:
        SetMinimized(ConvertStringToInt(content()) == 1);
        return true;
    case kTagGUIHelperUseEntireRange:
        useEntireRange = ConvertStringToInt(content()) == 1;
        return true;
    default:
        return GUIHelper::ProcessTag(reader, tag);
    }
}

bool GUIHelperData::HasTraceColumn() const { return dynamic_cast<GColumn*>(FindObjectByID(traceColumnID)) != nullptr; }

bool GUIHelperData::HasRequiredObjects() const
{
    // An ID of 0 means no trace was assigned and is accepted; a nonzero ID that finds no column is
    // not.
    return GUIHelper::HasRequiredObjects() && (traceColumnID == 0 || HasTraceColumn());
}

void GUIHelperData::CollectRemapIDs(std::vector<uint32_t>* ids) const
{
    GUIHelper::CollectRemapIDs(ids);
    // Must list the same two IDs that the kMsgRemapIDs case replaces; a zero ID is added as it
    // stands.
    ids->push_back(traceColumnID);
    ids->push_back(baseColumnID);
}

// Most cases answer fully and return without calling the base class; kMsgRemapID is the exception
// and runs the base handling first. Each message decides what data points to, so the casts hold
// only while senders keep to that type.
int GUIHelperData::Message(int message, void* data)
{
    switch (message)
    {
    case kMsgShowBoxes:
        SetVisible(true);
        if (GApplicationBrain* brain = GetAppBrain())
            if (GPage* page = brain->GetActivePage())
                PostAsyncMessageToID(page->GetID(), kMsgUnitsSwitched, "GUIHelperData", "Message", __LINE__);
        return 0;
    case kMsgRedrawOnly:
        XInvalidate();
        return 0;
    case kMsgRecompute:
    case kMsgColumnDataReplaced:
    case kMsgRunStored:
    case kMsgRowsAppended:
    case kMsgGraphListChanged:
    case kMsgUpdateAllWindows:
    case kMsgObjectAnnounced:
    case kMsgBroadcastingEnabled:
        UpdateCalculation();
        XInvalidate();
        return 0;
    case kMsgCellsChanged:
    {
        // The base column is asked from the graph, not read from the stored ID, so the test
        // follows the column the trace is plotted against now. The box recalculates only when both
        // columns exist and the changed object is one of them.
        auto* base = dynamic_cast<GColumn*>(FindObjectByID(GetBaseColumnID()));
        auto* trace = dynamic_cast<GColumn*>(FindObjectByID(traceColumnID));
        auto* changed = static_cast<GStdObject*>(data);
        if (base != nullptr && trace != nullptr && changed != nullptr && (changed == base || changed == trace))
        {
            UpdateCalculation();
            XInvalidate();
        }
        return 0;
    }
    case kMsgClearAllData:
        // Posted to itself, so the recalculation waits until the clearing message has been dealt
        // with instead of running in the middle of it.
        PostAsyncMessageToID(GetID(), kMsgColumnDataReplaced, "GUIHelperData", "Message", __LINE__);
        PostAsyncMessageToID(kStdTypeAppBrain, kMsgUnitsSwitched, "GUIHelperData", "Message", __LINE__);
        return 0;
    case kMsgVisibilityChanged:
        // The box follows its trace: when the trace column is shown or hidden, the box takes the
        // same state.
        if (data != nullptr && *static_cast<const uint32_t*>(data) == traceColumnID)
        {
            auto* column = dynamic_cast<GColumn*>(FindObjectByID(traceColumnID));
            OSAssert(column != nullptr, "GUIHelperData", "Message", __LINE__);
            if (column != nullptr)
                SetVisible(column->IsVisible());
        }
        return 0;
    case kMsgHelperRecompute:
        // Posted by the read: a box left out for what it lacks computes nothing.
        if (!HasRequiredObjects())
            return 0;
        UpdateCalculation();
        MessageToAppBrain(kMsgUnitsSwitched, nullptr);
        return 0;
    case kMsgPlotAreaChanged:
    case kMsgAxisLimitChanged:
        // Passed on unchanged to the box's own listeners; nothing is recalculated for an axis
        // change.
        Broadcast(message, data);
        return 0;
    case kMsgUnitsConverted:
        OSAssert(data != nullptr, "GUIHelperData", "Message", __LINE__);
        // Only a units change of the trace column matters here, and it is handled later as
        // replaced data.
        if (data != nullptr && static_cast<const GUnitsChangeRecord*>(data)->columnID == traceColumnID)
            PostAsyncMessageToID(GetID(), kMsgColumnDataReplaced, "GUIHelperData", "Message", __LINE__);
        return 0;
    case kMsgRemapIDs:
    {
        OSAssert(data != nullptr, "GUIHelperData", "Message", __LINE__);
        if (data == nullptr)
            return 0;
        const auto& pairs = *static_cast<const std::vector<GObjectIDPair>*>(data);
        for (uint32_t* id : {&traceColumnID, &baseColumnID})
            for (const GObjectIDPair& pair : pairs)
                if (*id != 0 && pair.oldID == *id)
                {
                    *id = pair.newID;
                    // Each ID is replaced at most once. With the pairs 5 to 7 and 7 to 9, a stored
                    // 5 becomes 7; without the break it would go on to 9.
                    break;
                }
        // Runs after both IDs are replaced, so the calculation does not see a new trace with an
        // old base column.
        UpdateCalculation();
        return 0;
    }
    case kMsgWriteYourself:
        WriteToXMBLStream(static_cast<std::wostream*>(data));
        return 0;
    case kMsgColumnGoes:
        // The box is only tagged at this point; this handler deletes nothing.
        if (data != nullptr && *static_cast<const uint32_t*>(data) == traceColumnID)
            SetTagged(true);
        return 0;
    case kMsgRemapID:
    {
        GUIHelper::Message(message, data);
        const auto* pair = static_cast<const GObjectIDPair*>(data);
        // A pair whose old ID is 0 is ignored; otherwise it would match a box with no column
        // assigned.
        if (pair != nullptr && pair->oldID != 0 && pair->oldID == traceColumnID)
            traceColumnID = pair->newID;
        if (pair != nullptr && pair->oldID != 0 && pair->oldID == baseColumnID)
            baseColumnID = pair->newID;
        return 0;
    }
    default:
        return GUIHelper::Message(message, data);
    }
}

void GUIHelperData::DebugTrace()
{
    GUIHelper::DebugTrace();
    auto real = [](double v) { return ConvertRealToString(v, 6, kRealFormatSigFigs, true); };
    Trace(L"    min: " + real(rangeStart) + L" max: " + real(rangeEnd) +
              L" TraceColumnID: " + ConvertUnsignedLongToString(traceColumnID) + L"\r",
          nullptr, nullptr, -1);
    Trace(L"    Color" + ColorToText(GetHelperColor()) + L" Precision " + ConvertLongToString(GetPrecision()) +
              L" Prec Decimal? " + (IsPrecisionDecimal() ? L"1" : L"0") + L"\r",
          nullptr, nullptr, -1);
}

cppstring GUIHelperData::GetSelectedTabText() const
{
    cppstring text;
    // Uses the display lines, not the shown ones, so a minimised box still gives its full text.
    for (const cppstring& line : GetDisplayLines())
        text += line + L"\n";
    return text;
}

// --- Options record ----------------------------------------------------------------------------

SGUIHelperDataDlgOptions GUIHelperData::GetDefaultDataDlgOptions()
{
    SGUIHelperDataDlgOptions options;
    GFontSpec font;
    SetDefaultFontSpec(font, false);
    options.appearance.fontName = font.Name;
    // The default font's own size is reduced here, so a default of 14 gives 12.
    options.appearance.fontSize = GetHelperFontSize(font.Size);
    options.appearance.color = GetStandardColor(kStandardColorBlack);
    return options;
}

SGUIHelperDataAppearance GUIHelperData::GetAppearance() const
{
    SGUIHelperDataAppearance appearance;
    appearance.fontName = fFontSpec.Name;
    appearance.fontSize = fFontSpec.Size;
    appearance.color = GetHelperColor();
    return appearance;
}

void GUIHelperData::ApplyAppearance(const SGUIHelperDataAppearance& appearance)
{
    ApplyFont(appearance.applyFontName, appearance.fontName, appearance.applyFontSize, appearance.fontSize);
    if (appearance.applyColor)
        SetHelperColor(appearance.color);
}

void GUIHelperData::CenterOnSelectionOrDataRange(const char* className)
{
    GUIGraph2D* graph = GetOwnerGraph();
    OSAssert(graph != nullptr, className, "CenterAndConstrainBounds", __LINE__);
    if (graph == nullptr)
        return;
    // A selection of zero width marks no range, so the data range is used in its place.
    const GRealRect r = graph->hasSelection && graph->selectionRect.left != graph->selectionRect.right
                            ? graph->selectionRect
                            : graph->GetDataRange();
    // The false argument picks the left axis, whichever axis the trace itself uses. The result is
    // in the graph's own coordinates, which is what CenterBoundsAt expects.
    const GRealPoint at = graph->DataPointToPixel(GRealPoint((r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0), false);
    CenterBoundsAt(GetXBounds(), at.x, at.y);
}

SGUIHelperDataDlgOptions GUIHelperData::GetDataDlgOptions() const
{
    SGUIHelperDataDlgOptions options;
    options.appearance = GetAppearance();
    options.precision = GetPrecision();
    options.precisionDecimal = IsPrecisionDecimal();
    options.visible = IsVisible();
    options.useEntireRange = useEntireRange;
    return options;
}

void GUIHelperData::SetDataDlgOptions(const SGUIHelperDataDlgOptions& options)
{
    // Held off until all flagged parts are stored; every path through the function must reach the
    // matching EnableBroadcasting.
    DisableBroadcasting();
    ApplyAppearance(options.appearance);
    if (options.applyPrecision)
        SetPrecision(options.precision);
    if (options.applyPrecisionKind)
        SetPrecisionDecimal(options.precisionDecimal);
    if (options.applyVisible)
        SetVisible(options.visible);
    // Recalculates only when the choice really changes; font, colour, precision and visibility do
    // not call for it here.
    if (options.applyRangeChoice && options.useEntireRange != useEntireRange)
    {
        useEntireRange = options.useEntireRange;
        UpdateCalculation();
    }
    EnableBroadcasting();
}

// --- Box operations ---------------------------------------------------------------------------

bool GUIHelperData::IsDataAvailable() const
{
    // Both columns must pass. Without an owner graph the base column's ID is 0, so the box shows
    // the waiting line.
    return IsNotBeingCollected(traceColumnID) && IsNotBeingCollected(GetBaseColumnID());
}

std::vector<cppstring> GUIHelperData::GetShownLines() const
{
    std::vector<cppstring> shown = GetDisplayLines();
    // The size test keeps resize from growing an empty list to one blank line.
    if (IsMinimized() && shown.size() > 1)
        shown.resize(1);
    return shown;
}

void GUIHelperData::XDrawContent(GXDrawingContext* context)
{
    if (context == nullptr)
        return;
    const GRealRect content = GetContentAreaRect();
    // Confines the text to the content area for the rest of the function.
    GXStClip clip(context, content);
    const std::vector<cppstring> shown = GetShownLines();
    if (shown.empty())
        return;
    GXStTextPen pen(context, fFontSpec);
    // The first line starts 0.16 + 0.04 = 0.20 below the content's top before scaling; the rest of
    // the height from GetSubordinateOffset, 0.04, stays free below the last line.
    double y = content.top + OSScaleLayoutLength(kHelperButtonSide) + OSScaleLayoutLength(kHelperTextGap);
    const double x = content.left + OSScaleLayoutLength(kHelperTextLeft);
    for (const cppstring& line : shown)
    {
        const GRealPoint extent = pen.OSGetStringExtent(line);
        pen.OSDrawStringAtPoint(line, GRealRect(x, y, content.right, y + extent.y), content);
        y += extent.y;
    }
}

bool GUIHelperData::IsXInRange(double x) const
{
    // With the entire range chosen, the stored limits are kept but not consulted.
    return useEntireRange || IsValueBetween(rangeStart, x, rangeEnd);
}

void GUIHelperData::SetTraceAndRange(double start, double end, uint32_t traceID)
{
    rangeStart = start;
    rangeEnd = end;
    // The stored base column is looked up again only for a new trace or when none is known yet;
    // otherwise the earlier one stays.
    if (traceID != traceColumnID || baseColumnID == 0)
    {
        traceColumnID = traceID;
        // Must follow the assignment of the trace, because GetBaseColumnID asks the graph about
        // traceColumnID.
        baseColumnID = GetBaseColumnID();
    }
    UpdateCalculation();
    // Set last, so the first calculation, called just above, still finds it unset.
    rangeSet = true;
}

// The common step of the recompute messages: it raises the count and asks for a redraw, and works
// out no values itself.
void GUIHelperData::UpdateCalculation()
{
    ++calculationCount;
    XInvalidate();
}

void GUIHelperData::FinishCalculation()
{
    ++calculationCount;
    XInvalidate();
    // Announces the box itself once its results stand. A data box that receives this message calls
    // UpdateCalculation, which as defined here does not announce again, so the message does not
    // circle between boxes.
    Broadcast(kMsgObjectAnnounced, this);
}

GRealPoint GUIHelperData::GetXSize(GXDrawingContext* context)
{
    if (context == nullptr)
    {
        // Nothing to measure with: the box keeps its size.
        const GRealPoint padding = GetSubordinateOffset();
        // The page adds the padding to the size returned, so it is taken off first: bounds 2.00
        // wide with a padding of 0.03 give 1.97, and the box stays 2.00. Empty bounds would give a
        // negative size, hence the limit at zero.
        return GRealPoint(std::max(0.0, fBounds.GetWidth() - padding.x),
                          std::max(0.0, fBounds.GetHeight() - padding.y));
    }
    GRealPoint size;
    // Without a trace column no line is measured, which leaves a height of zero and only the left
    // indent as width.
    if (dynamic_cast<GColumn*>(FindObjectByID(traceColumnID)) != nullptr)
    {
        GXStTextPen pen(context, fFontSpec);
        // As wide as the lines are drawn, so that none is cut at the frame.
        for (const cppstring& line : GetShownLines())
        {
            const GRealPoint extent = pen.OSGetStringExtent(line);
            size.x = std::max({size.x, extent.x, pen.OSGetStringDrawnWidth(line)});
            size.y += extent.y;
        }
    }
    // Only the left indent is added here; the right margin comes with GetSubordinateOffset.
    size.x += OSScaleLayoutLength(kHelperTextLeft);
    return size;
}

GUIGraph2D* GUIHelperData::GetOwnerGraph() const
{
    return dynamic_cast<GUIGraph2D*>(FindObjectByID(fSubordinateToID));
}

void GUIHelperData::XDrawSubordinateData(GXDrawingContext* context)
{
    GUIGraph2D* graph = GetOwnerGraph();
    OSAssert(graph != nullptr, "GUIHelperData", "XDrawSubordinateData", __LINE__);
    GRealPoint point;
    // Draws nothing when neither end of the range is visible, so no line points to a place outside
    // the axes.
    if (graph == nullptr || context == nullptr || !IsVisible() || !GetEndPointForHelperLine(&point))
        return;
    const GColor color = GetHelperColor();
    GXStPen pen(context, color, 0.0, kSolidPenStyle, color, 1);
    // The side must match the trace's axis, or its y value would be scaled by the wrong limits.
    const bool right = graph->hasRightYAxis && graph->IsRightYID(traceColumnID);
    const GRealPoint start = graph->DataPointToPixel(point, right);
    const GRealRect box = GetXBounds();
    const GRealRect owner = graph->GetXBounds();
    pen.OSMoveTo(start);
    // The box's bounds are the page's while the start point is the graph's, so the owner's corner
    // is subtracted: a box centre at 5.0 with the owner's left at 2.0 gives 3.0.
    pen.OSLineTo(GRealPoint((box.left + box.right) / 2.0 - owner.left, (box.top + box.bottom) / 2.0 - owner.top));
}

bool GUIHelperData::GetEndPointForHelperLine(GRealPoint* point)
{
    GUIGraph2D* graph = GetOwnerGraph();
    OSAssert(graph != nullptr, "GUIHelperData", "GetEndPointForHelperLine", __LINE__);
    if (graph == nullptr || point == nullptr)
        return false;
    const GAxis& y = IsRightYAxis() ? graph->rightYAxis : graph->yAxis;
    // Tested against the limits of the axis the trace uses, left or right, and against the x axis.
    auto visible = [&](const GRealPoint& p) {
        return IsBetweenLimits(p.x, graph->xAxis.min, graph->xAxis.max) && IsBetweenLimits(p.y, y.min, y.max);
    };
    GRealPoint found;
    // The end of the range is preferred and the start is the fallback. The caller's point is
    // written only on success and keeps its value when false is returned.
    if (graph->GetInterpolatedTracePoint(traceColumnID, rangeEnd, &found) && visible(found))
    {
        *point = found;
        return true;
    }
    if (graph->GetInterpolatedTracePoint(traceColumnID, rangeStart, &found) && visible(found))
    {
        *point = found;
        return true;
    }
    return false;
}

uint32_t GUIHelperData::GetBaseColumnID() const
{
    GUIGraph2D* graph = GetOwnerGraph();
    // Gives 0 when the box has no graph; IsDataAvailable and the writing code rely on that value.
    return graph != nullptr ? graph->GetBaseColumnForY(traceColumnID) : 0;
}

bool GUIHelperData::IsRightYAxis() const
{
    GUIGraph2D* graph = GetOwnerGraph();
    OSAssert(graph != nullptr, "GUIHelperData", "IsRightYAxis", __LINE__);
    return graph != nullptr && graph->hasRightYAxis && graph->IsRightYID(traceColumnID);
}

// The rectangle is a pair of points, not an area: left and top hold the range start, right and
// bottom the range end, so right may be smaller than left. An end that was not found keeps its
// initial values, and only the two flags tell it from a real point.
GRealRect GUIHelperData::GetRangeEndPoints(bool interpolate, bool* startFound, bool* endFound)
{
    GRealRect ends;
    bool found[2] = {false, false};
    if (GUIGraph2D* graph = GetOwnerGraph())
    {
        GRealPoint point;
        // Both searches fill the same point, so the first result is copied out before the second
        // search runs.
        auto find = [&](double x) {
            return interpolate ? graph->GetInterpolatedTracePoint(traceColumnID, x, &point)
                               : graph->GetValidTracePoint(traceColumnID, x, &point);
        };
        if ((found[0] = find(rangeStart)))
        {
            ends.left = point.x;
            ends.top = point.y;
        }
        if ((found[1] = find(rangeEnd)))
        {
            ends.right = point.x;
            ends.bottom = point.y;
        }
    }
    if (startFound != nullptr)
        *startFound = found[0];
    if (endFound != nullptr)
        *endFound = found[1];
    return ends;
}

GRealPoint GUIHelperData::GetDataPointForLine()
{
    auto* owner = dynamic_cast<GUIObject*>(FindObjectByID(fSubordinateToID));
    OSAssert(owner != nullptr, "GUIHelperData", "GetDataPointForLine", __LINE__);
    // Histogram and FFT graphs use the stored rows, where a value between two bins would have no
    // meaning. Other owners are interpolated.
    const bool interpolate = owner == nullptr || !IsGraphOfBins(owner->GetStdType());
    const GRealRect ends = GetRangeEndPoints(interpolate);
    return GRealPoint(ends.right, ends.bottom);
}

GColor GUIHelperData::GetTraceColor() const
{
    if (auto* data = dynamic_cast<GTLXData*>(FindObjectByID(traceColumnID)))
        return data->GetColor();
    // Used when the ID finds no data object that has a colour.
    return GColor(0, 0, 0, 0xFFFF, 0);
}

void GUIHelperData::CenterBoundsAt(GRealRect bounds, double x, double y)
{
    const double width = bounds.GetWidth();
    const double height = bounds.GetHeight();
    auto* owner = dynamic_cast<GUIObject*>(FindObjectByID(fSubordinateToID));
    // The point is the graph's own; the bounds are the page's.
    const GRealPoint origin = owner != nullptr ? GRealPoint(owner->GetXBounds().left, owner->GetXBounds().top)
                                               : GRealPoint();
    // Turns the graph's point into the page's and then into a corner: x = 3.0 with the owner's
    // left at 2.0 and a width of 1.0 gives 4.5.
    double left = x + origin.x - width / 2.0;
    double top = y + origin.y - height / 2.0;
    if (owner != nullptr)
    {
        const std::vector<GUIObject*> others = owner->GetSubordinateObjects(0);
        // Each pass moves off one taken corner; the corners are finite, so
        // the passes end.
        for (size_t pass = 0; pass <= others.size(); ++pass)
        {
            bool moved = false;
            for (GUIObject* other : others)
            {
                if (other == this)
                    continue;
                const GRealRect b = other->GetXBounds();
                // Both coordinates must agree, within a small tolerance, for a corner to count as
                // taken; boxes that merely overlap are let through.
                if (std::fabs(b.left - left) < kMinRealMagnitude && std::fabs(b.top - top) < kMinRealMagnitude)
                {
                    // The search goes on from the shifted corner. With boxes at (1, 1) and (1.75,
                    // 1.25), a box wanted at (1, 1) ends at (2.5, 1.5); the next pass checks the
                    // new corner against boxes already gone by.
                    left += 0.75;
                    top += 0.25;
                    moved = true;
                }
            }
            if (!moved)
                break;
        }
    }
    GRealRect placed(left, top, left + width, top + height);
    if (owner != nullptr)
    {
        const GRealRect g = owner->GetXBounds();
        // The right and bottom edges are handled after the left and top, so they decide when the
        // box is larger than the owner: a box 3 wide in an owner from 0 to 2 ends at -1 to 2.
        if (g.left > placed.left)
            placed.Offset(g.left - placed.left, 0.0);
        if (placed.right > g.right)
            placed.Offset(g.right - placed.right, 0.0);
        if (g.top > placed.top)
            placed.Offset(0.0, g.top - placed.top);
        if (placed.bottom > g.bottom)
            placed.Offset(0.0, g.bottom - placed.bottom);
    }
    SetXBounds(placed);
}

/*
 * Routes messages to a graph, reads and writes its settings, looks after the boxes attached to it,
 * and turns tick values into ranges and label text. A change in the data goes to the subordinate
 * objects first and then posts a clean-up message; handling that message drops dead links,
 * rescales, deletes tagged boxes and announces the result. The flag showLegend and the legend box
 * are kept in step from both sides, by the legend messages and by the closing of the box. The tick
 * routines at the end are free functions without graph state.
 */
#include "core/graphs/GUIGraph.h"

#include <algorithm>
#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/graphs/GAxis.h"
#include "core/foundation/GCharEscapes.h"
#include "core/data/GColumn.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/pages/GPage.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/analysis/GUIHelper.h"
#include "core/analysis/GUIHelperData.h"
#include "core/analysis/GUIHelperDataCurveFit.h"
#include "core/analysis/GUIHelperLegend.h"
#include "core/foundation/GUtils.h"
#include "core/table/GUITable.h"

namespace
{
constexpr int kMsgGraphCleanUp = 53;
constexpr int kMsgGraphChangedObject = 83;
constexpr int kMsgGraphChangedObject2 = 84;
constexpr int kMsgGraphChangedObject3 = 91;
constexpr int kMsgGraphRelay92 = 92;
constexpr int kMsgGraphChangedObjectID = 103;
constexpr int kMsgGraphRedrawReadout = 186;
constexpr int kMsgGraphInvalidate196 = 196;
constexpr int kMsgShowLegend = 221;
constexpr int kMsgHideLegend = 222;
constexpr int kMsgGraphAutoscale = 239;
constexpr int kMsgGraphCleanedUp = 245;
constexpr int kMsgSetSelectionRect = 256;
constexpr int kMsgInvalidateHelpers = 260;
constexpr int kMsgNudgeBack = 598;
constexpr int kMsgNudgeForward = 599;

// Step of the cascade of new boxes, in inches.
constexpr double kHelperCascadeStep = 0.75;
// A spot of the cascade counts as taken by a box whose corner lies this close
// in both directions: a box moved a little off its spot (an offset scaled
// with its graph, a stored corner rounded by the file) would still be covered.
// Less than half a step, so the spots of the cascade never take each other.
constexpr double kHelperCascadeTolerance = 0.3;
}  // namespace

// Placed again now that the graph's own default size is in force.
GUIGraph::GUIGraph(int type, GStdObject* parent) : GUIObject(type, parent) { SetDefaultBounds(); }

GUIGraph::~GUIGraph() = default;

// --- Object model ----------------------------------------------------------------------------

int GUIGraph::Message(int message, void* data)
{
    // The type behind data depends on the message: an object, an ID, a number, a rectangle or a
    // record. The casts rely on the sender to pass what the case expects.
    switch (message)
    {
    case kMsgRebuildDisplays:
        hasSelection = false;
        XInvalidate();
        return 0;
    case kMsgGraphInvalidate196:
    case kMsgRedrawGraph:
        XInvalidate();
        return 0;
    case kMsgGraphCleanUp:
        CleanUpAfterDependentChange();
        return 0;
    case kMsgDebugDump:
        DebugTrace();
        return 0;
    case kMsgGraphChangedObject:
    case kMsgCellsChanged:
    case kMsgGraphChangedObjectID:
    case kMsgObjectAnnounced:
    {
        if (data == nullptr)
            return 0;
        uint32_t id = 0;
        if (message == kMsgGraphChangedObjectID)
            id = *static_cast<const uint32_t*>(data);
        else
            id = static_cast<GStdObject*>(data)->GetID();
        DependentObjectChanged(message, data);
        InvalidateCachedTraces(id);
        RefreshLegend();
        return 0;
    }
    case kMsgGraphChangedObject2:
    case kMsgGraphChangedObject3:
    case kMsgBroadcastingEnabled:
        DependentObjectChanged(message, data);
        RefreshLegend();
        return 0;
    case kMsgGraphRelay92:
        // Graphs sharing an axis listen to each other: one graph's relay is
        // not relayed again, or it would come back to that graph.
        if (dynamic_cast<GUIGraph*>(static_cast<GStdObject*>(data)) == nullptr)
            Broadcast(kMsgGraphRelay92, this);
        RefreshLegend();
        return 0;
    case kMsgRowsAppended:
        if (data != nullptr)
            TraceDataAppended(static_cast<AppendedRowsRecord*>(data));
        RefreshLegend();
        return 0;
    case kMsgShowLegend:
        showLegend = true;
        CreateLegendHelper();
        XInvalidate();
        return 0;
    case kMsgHideLegend:
        showLegend = false;
        RemoveLegendHelper();
        XInvalidate();
        return 0;
    case kMsgGraphAutoscale:
        Autoscale(data != nullptr ? *static_cast<const int32_t*>(data) : 6, nullptr);
        return 0;
    case kMsgGraphExamineFromLinked:
        // A message carrying this graph's own ID is ignored, so only the other graphs redraw for
        // it.
        if (data != nullptr && *static_cast<const uint32_t*>(data) != GetID())
            OS_XInvalidate();
        return 0;
    case kMsgObjectClosed:
        if (data != nullptr)
            HelperClosed(*static_cast<const uint32_t*>(data));
        return 0;
    case kMsgSetSelectionRect:
    {
        OSAssert(data != nullptr, "GUIGraph", "Message", 222);
        // A range with a side that is not finite is no selection: ignored.
        const auto* rect = static_cast<const GRealRect*>(data);
        if (rect != nullptr && std::isfinite(rect->left) && std::isfinite(rect->right))
            SetSelectionRect(*rect, false);
        return 0;
    }
    case kMsgInvalidateHelpers:
        for (GUIObject* object : GetSubordinateObjects(0))
            if (dynamic_cast<GUIHelper*>(object) != nullptr)
                object->XInvalidate();
        return 0;
    case kMsgCollectDataObjectIDs:
    {
        auto* record = static_cast<GDataObjectIDsRecord*>(data);
        if (record == nullptr || record->ownedOnly)
            return 0;
        return AddUsedObjectIDs(&record->ids);
    }
    case kMsgWriteYourself:
        if (data != nullptr)
            WriteToXMBLStream(static_cast<std::wostream*>(data));
        return 0;
    case kMsgObjectDeleted:
        // This runs before the base class, while the links still hold the deleted ID.
        if (data != nullptr)
            DependentObjectDeleted(*static_cast<const uint32_t*>(data));
        // The object base drops the ID from the links and listeners.
        return GUIObject::Message(message, data);
    case kMsgPageKey:
        return data != nullptr && XKeyDown(*static_cast<const int32_t*>(data)) ? 1 : 0;
    case kMsgNudgeBack:
    case kMsgNudgeForward:
        NudgeExamine(message == kMsgNudgeForward);
        return 0;
    default:
        return GUIObject::Message(message, data);
    }
}

bool GUIGraph::IsEnabledForMessage(int message)
{
    if (message == kMsgShowLegend || message == kMsgHideLegend || message == kMsgGraphAutoscale)
        return true;
    return GUIObject::IsEnabledForMessage(message);
}

void GUIGraph::WriteToXMBLStream(std::wostream* stream)
{
    GUIObject::WriteToXMBLStream(stream);
    WriteValueTag(stream, kTagGraphTitle, EscapeCharacters(graphTitle, true));
    WriteValueTag(stream, kTagGraphTitleColor, ColorToText(graphTitleColor));
    WriteFlagTag(stream, kTagGraphShowPoints, showPoints);
    WriteFlagTag(stream, kTagGraphInterpolate, interpolate);
    WriteFlagTag(stream, kTagGraphShowTangent, showTangent);
    WriteFlagTag(stream, kTagGraphShowLegend, showLegend);
    WriteFlagTag(stream, kTagGraphShowCursorStatus, showCursorStatus);
    WriteFlagTag(stream, kTagGraphShowCursorDelta, showCursorDelta);
}

bool GUIGraph::ProcessTag(GFileIO* reader, int tag)
{
    // The flag cases only pick the member to set; the common code after the switch reads the
    // value. Title and colour convert their own text and return early.
    bool* flag = nullptr;
    switch (tag)
    {
    case kTagGraphTitle:
    {
        StSilentBroadcast silent(this);
        graphTitle = UnescapeCharacters(reader->GetTagContent(tag));
        return true;
    }
    case kTagGraphTitleColor:
    {
        StSilentBroadcast silent(this);
        graphTitleColor = ColorFromText(reader->GetTagContent(tag));
        return true;
    }
    case kTagGraphShowPoints:
        flag = &showPoints;
        break;
    case kTagGraphInterpolate:
        flag = &interpolate;
        break;
    case kTagGraphShowTangent:
        flag = &showTangent;
        break;
    case kTagGraphShowLegend:
        flag = &showLegend;
        break;
    case kTagGraphShowCursorStatus:
        flag = &showCursorStatus;
        break;
    case kTagGraphShowCursorDelta:
        flag = &showCursorDelta;
        break;
    default:
        return GUIObject::ProcessTag(reader, tag);
    }
    // Only a value that converts to 1 sets the flag; any other number clears it.
    StSilentBroadcast silent(this);
    *flag = ConvertStringToInt(reader->GetTagContent(tag)) == 1;
    return true;
}

void GUIGraph::Copy(GStdObject* source)
{
    GUIObject::Copy(source);
    auto* other = dynamic_cast<GUIGraph*>(source);
    OSAssert(other != nullptr, "GUIGraph", "Copy", 59);
    // The source must be a graph too. The assertion is backed by this test, so a wrong source
    // leaves the graph's own settings unchanged, though the base class has already copied its
    // part.
    if (other == nullptr)
        return;
    graphTitle = other->graphTitle;
    graphTitleColor = other->graphTitleColor;
    showPoints = other->showPoints;
    interpolate = other->interpolate;
    showTangent = other->showTangent;
    showLegend = other->showLegend;
    showCursorStatus = other->showCursorStatus;
    showCursorDelta = other->showCursorDelta;
    hasSelection = other->hasSelection;
    SetSelectionRect(GRealRect(other->selectionRect), false);
}

bool GUIGraph::XKeyDown(int32_t code)
{
    // Arrow keys are taken only while points or the tangent are shown; otherwise the result is
    // false and the key is left to others.
    if ((showPoints || showTangent) && (code == kPageKeyLeft || code == kPageKeyRight))
    {
        NudgeExamine(code == kPageKeyRight);
        return true;
    }
    return false;
}

// --- Graph operations ----------------------------------------------------------------------------

std::pair<double, double> GUIGraph::GetFitRange(uint32_t) { return std::make_pair(0.0, 0.0); }

// Does nothing here and ignores both arguments. Message passes 6 when it gets no mode, and the
// clean-up passes 5.
void GUIGraph::Autoscale(int32_t, const std::vector<GRealPoint>*) {}

void GUIGraph::DependentObjectChanged(int message, void* data)
{
    for (GUIObject* object : GetSubordinateObjects(0))
        object->Message(message, data);
    XInvalidate();
    // A burst of changes is coalesced into one clean-up by the queue.
    PostAsyncMessageToID(GetID(), kMsgGraphCleanUp, "GUIGraph", "DependentObjectChanged", 699);
}

void GUIGraph::TraceDataAppended(AppendedRowsRecord* record)
{
    if (record == nullptr)
        return;
    // The column is looked up by its ID, and it is this object, not the record, that goes on to
    // the subordinate objects.
    DependentObjectChanged(kMsgRowsAppended, FindObjectByID(uint32_t(record->columnID)));
}

void GUIGraph::InvalidateCachedTraces(uint32_t) {}

void GUIGraph::CleanUpAfterDependentChange()
{
    // The order matters: dead links go before the rescaling, and orphans are tagged before the
    // tagged children are deleted. Without a page the tags stay and nothing is deleted, but the
    // closing broadcast is sent all the same.
    RemoveDanglingLinks();
    Autoscale(5, nullptr);
    TagOrphanedHelpers();
    if (GetAppBrain() != nullptr)
        if (GPage* page = GetCurrentPage(false))
        {
            DeleteTaggedChildren(page);
            page->XInvalidateAllObjects();
        }
    Broadcast(kMsgGraphCleanedUp, this);
}

void GUIGraph::HelperClosed(uint32_t id)
{
    // An ID that is no helper, or a helper of another graph, is ignored, so its closing does not
    // switch off anything here.
    auto* helper = dynamic_cast<GUIHelper*>(FindObjectByID(id));
    if (helper == nullptr || helper->GetSubordinateToID() != GetID())
        return;
    // The flags must follow the closed box: with showLegend still set, SyncLegendHelper would
    // create the legend again.
    if (helper->GetStdType() == kStdTypePageHelperPointsTangent)
    {
        showPoints = false;
        interpolate = false;
        showTangent = false;
        MessageToAppBrain(kMsgGraphExamineFromLinked, nullptr);
        MessageToAppBrain(kMsgGraphRedrawReadout, nullptr);
    }
    else if (helper->GetStdType() == kStdTypePageHelperLegend)
        showLegend = false;
    RemoveBroadcastTo(id);
    XInvalidate();
}

// --- Analysis boxes ----------------------------------------------------------------------------

void GUIGraph::AddHelperDataObjectWithOffset(GUIHelperData* helper, GStdObject* traceColumn)
{
    OSAssert(helper != nullptr, "GUIGraph", "AddHelperDataObjectWithOffset", 1091);
    if (helper == nullptr)
        return;
    // The new box takes the first free spot of a diagonal cascade. Measured from the corner of the
    // graph the spots are (1.5, 1.5), (2.25, 2.25) and so on; past the right or bottom edge a new
    // diagonal starts at (2.25, 1.875), the next at (3, 1.5).
    const GRealRect bounds = GetXBounds();
    const double s = kHelperCascadeStep;
    double x = bounds.left + s;
    double y = bounds.top + s;
    int32_t n = 2;
    // The list is taken before the helper is added, so the helper cannot block a spot with its own
    // first position.
    const std::vector<GUIObject*> subordinates = GetSubordinateObjects(0);
    auto taken = [&subordinates, &bounds](double cx, double cy) {
        for (GUIObject* object : subordinates)
        {
            OSAssert(object != nullptr, "GUIGraph", "AddHelperDataObjectWithOffset", 1120);
            const GRealRect other = object->GetXBounds();
            if (std::fabs(other.left - cx) < kHelperCascadeTolerance && std::fabs(other.top - cy) < kHelperCascadeTolerance)
                return true;
            // A box read from a file holds its spot by its offset until the page lays it out.
            if (object->MovesWithOwner())
            {
                const GRealPoint offset = object->GetSubordinateOffsetPoint();
                if (std::fabs(bounds.left + offset.x - cx) < kHelperCascadeTolerance &&
                    std::fabs(bounds.top + offset.y - cy) < kHelperCascadeTolerance)
                    return true;
            }
        }
        return false;
    };
    // The candidate count is bounded by the spots a page can hold.
    for (int32_t guard = 0; guard < 100000; ++guard)
    {
        x += s;
        bool wrap = x > bounds.right;
        if (!wrap)
        {
            y += s;
            wrap = y > bounds.bottom;
        }
        if (wrap)
        {
            // Odd diagonals start half a step lower than even ones. The start is not tested
            // against the edges, so a graph smaller than the cascade still yields a spot.
            ++n;
            y = bounds.top + 2.0 * s + ((n % 2) != 0 ? s / 2.0 : 0.0);
            x = bounds.left + double(n) * s;
        }
        if (!taken(x, y))
            break;
    }

    helper->SetVisible(true);
    AddSubordinateObject(helper);
    // This gives the box its size; only width and height are kept further down, where it moves to
    // the spot found above.
    helper->SetInitialBounds();
    helper->SetSelected(true);

    const uint32_t traceID = traceColumn != nullptr ? traceColumn->GetID() : 0;
    const std::pair<double, double> range = GetFitRange(traceID);
    // A helper that already has a range keeps it together with its trace; the others start with
    // the fit range of the given column, or of ID 0 without one.
    if (!helper->rangeSet)
        helper->SetTraceAndRange(range.first, range.second, traceID);

    const GRealRect now = helper->GetXBounds();
    const double w = now.right - now.left;
    const double h = now.bottom - now.top;
    helper->SetXBounds(GRealRect(x, y, x + w, y + h));
    // The offset is stored relative to the graph's corner, the form in which taken reads it back
    // for boxes that move with their owner.
    helper->SetSubordinateOffsetPoint(GRealPoint(x - bounds.left, y - bounds.top));
}

void GUIGraph::CreateLegendHelper()
{
    // An existing legend is reused, so repeated calls do not pile up boxes; it is just redrawn at
    // the end.
    if (FindBroadcastToOfType(kStdTypePageHelperLegend) == 0)
    {
        GPage* page = GetCurrentPage(false);
        if (page == nullptr)
            return;
        GStdObject* made = CreateUIObjectByType(kStdTypePageHelperLegend, page);
        auto* legend = dynamic_cast<GUIHelperLegend*>(made);
        OSAssert(legend != nullptr, "GUIGraph", "CreateLegendHelper", 1065);
        if (legend == nullptr)
        {
            // An object of another type is deleted here, as it was not handed to the graph;
            // deleting null is harmless.
            delete made;
            return;
        }
        AddSubordinateObject(legend);
        legend->SetInitialBounds();
        legend->SetSelected(true);
    }
    if (auto* legend = dynamic_cast<GUIObject*>(FindObjectByID(FindBroadcastToOfType(kStdTypePageHelperLegend))))
        legend->XInvalidate();
}

void GUIGraph::SyncLegendHelper()
{
    // ProcessTag and Copy set showLegend without touching the box, and this brings the two
    // together again.
    if (showLegend)
        CreateLegendHelper();
    else
        RemoveLegendHelper();
}

void GUIGraph::RemoveLegendHelper()
{
    // The box is only tagged here; CleanUpAfterDependentChange is where tagged children are
    // deleted.
    const uint32_t id = FindBroadcastToOfType(kStdTypePageHelperLegend);
    if (id != 0)
        TagSubordinate(id);
}

void GUIGraph::RefreshLegend()
{
    if (auto* legend = dynamic_cast<GUIHelperLegend*>(FindObjectByID(FindBroadcastToOfType(kStdTypePageHelperLegend))))
        legend->XInvalidate();
}

uint32_t GUIGraph::GetColumnFittedByModel(uint32_t functionModelID) const
{
    for (GUIObject* object : GetSubordinateObjects(0))
    {
        auto* fit = dynamic_cast<GUIHelperDataCurveFit*>(object);
        if (fit == nullptr || fit->mFunctionModelID != functionModelID)
            continue;
        // The first fit box with this model decides: if its trace is no longer a column the answer
        // is 0, and later boxes are not tried.
        return dynamic_cast<GColumn*>(FindObjectByID(fit->traceColumnID)) != nullptr ? fit->traceColumnID : 0;
    }
    return 0;
}

GColor GUIGraph::GetColumnColor(uint32_t columnID)
{
    if (auto* column = dynamic_cast<GColumn*>(FindObjectByID(columnID)))
        return column->GetColor();
    return GColor(0, 0, 0, 0xFFFF, 0);
}

void GUIGraph::RegisterWithColumn(uint32_t columnID, bool listen)
{
    // Passing false adds nothing and does not remove an earlier registration.
    if (!listen)
        return;
    if (auto* column = dynamic_cast<GColumn*>(FindObjectByID(columnID)))
        column->AddBroadcastTo(GetID());
}

bool GUIGraph::IsExamineActiveOnPage()
{
    GPage* page = GetCurrentPage(false);
    // A table editing a cell keeps the arrows for its editor.
    if (page == nullptr || IsTableCellEditActive())
        return false;
    std::vector<GUIGraph*> graphs;
    // Graphs are looked for among the children of the page and one level below; deeper ones are
    // not found.
    for (GStdObject* child : page->GetChildren())
    {
        auto collect = [&graphs](GStdObject* object) {
            const int type = object->GetStdType();
            if (type == kStdTypePageGraphCartesian || type == kStdTypePageGraphHistogram ||
                type == kStdTypePageGraphFFT)
                if (auto* graph = dynamic_cast<GUIGraph*>(object))
                    graphs.push_back(graph);
        };
        collect(child);
        for (GStdObject* grandchild : child->GetChildren())
            collect(grandchild);
    }
    for (GUIGraph* graph : graphs)
        if (graph->showPoints)
            return true;
    for (GUIGraph* graph : graphs)
        if (graph->showTangent)
            return true;
    return false;
}

// --- Tick routines ----------------------------------------------------------------------------

std::pair<double, double> ComputeNiceAxisRange(double min, double max, bool isLog)
{
    // Each pass places ticks for the current range and moves both ends to nearby minor marks; the
    // second repeats this from the given min and max, because the widened range may get another
    // spacing. For 3 to 17 with ticks 0, 5 to 20 and four minor marks, s is 1 and the result of
    // the pass is 2 to 17.
    constexpr int kMaxSteps = 1001;
    double lo = min;
    double hi = max;
    double firstSpacing = 0.0;
    for (int pass = 1; pass <= 2; ++pass)
    {
        std::vector<double> ticks;
        uint32_t minor = 0;
        ComputeAxisTicks(lo, hi, ticks, minor, isLog, 0);
        if (ticks.size() < 2)
            continue;
        double s = (ticks[1] - ticks[0]) / double(minor + 1);
        // An unchanged spacing counts as settled, and the ends of the first pass stay.
        if (pass == 2 && s == firstSpacing)
            break;
        if (pass == 1)
            firstSpacing = s;
        const double base = isLog ? 1.0 : 0.0;

        double newLo = min;
        // An end lying exactly on 0, or on 1 for a logarithmic axis, stays there, so such an axis
        // gets no margin beyond it.
        if (min != base)
        {
            double v = ticks[0] - s;
            // A logarithmic axis cannot reach zero: with ticks 1, 10 and eight minor marks, s is 1
            // and the candidate 0, so min is kept.
            if (!(isLog && v <= 0.0))
            {
                // The walk climbs from below the first tick to the first mark not less than min -
                // s. The limit on steps and the test for an unchanged value end it when s is too
                // small to move v.
                for (int step = 0; step < kMaxSteps && v < min - s; ++step)
                {
                    const double next = v + s;
                    if (next == v)
                        break;
                    v = next;
                }
                newLo = v;
            }
        }

        double newHi = max;
        if (max != base)
        {
            const size_t last = ticks.size() - 1;
            // The spacing of minor marks differs by decade, so the upper end needs that of the
            // last one: 10 instead of 1 for ticks 1, 10, 100 with eight minor marks.
            if (isLog)
                s = (ticks[last] - ticks[last - 1]) / double(minor + 1);
            double v = ticks[last] + s;
            for (int step = 0; step < kMaxSteps && v >= max + s; ++step)
            {
                const double next = v - s;
                if (next == v)
                    break;
                v = next;
            }
            newHi = v;
        }
        lo = newLo;
        hi = newHi;
    }
    return std::make_pair(lo, hi);
}

int32_t GetTickDecimalPlaces(const std::vector<double>& ticks)
{
    if (ticks.size() < 2)
        return 0;
    // The mean spacing decides: ticks 0, 0.02, 0.04 have a logarithm near -1.7, floored to -2, and
    // so get two places; a spacing of 1 or more gets none. Equal ticks end with 0 places.
    const double d = std::fabs((ticks.back() - ticks.front()) / double(ticks.size() - 1));
    if (!std::isfinite(d))
        return 10;
    if (d > 0.0)
    {
        const double c = std::floor(std::log10(d));
        return c <= 0.0 ? int32_t(-c) : 0;
    }
    return 0;
}

namespace
{
// "10" and the exponent of the tick in superscript symbols of the
// insert-symbol table.
cppstring PowerOfTenLabel(double tick)
{
    // Ticks of a logarithmic axis are positive; any other value has no power.
    const double power = std::floor(std::log10(tick) + 0.5);
    if (!std::isfinite(power))
        return cppstring(L" ");
    const cppstring digits = ConvertLongToString(int32_t(std::max(-1000.0, std::min(1000.0, power))));
    // The table holds two parallel runs: the character at a place after firstDisplay has its
    // symbol at the same place after firstSymbol. The entry at lastDisplay itself is not compared.
    const int32_t firstDisplay = GetStringIndexByKey(L"IDSX_INSERT_SYMBOL_DISPLAY65");
    const int32_t lastDisplay = GetStringIndexByKey(L"IDSX_INSERT_SYMBOL_DISPLAY_LAST");
    const int32_t firstSymbol = GetStringIndexByKey(L"IDSX_INSERT_SYMBOL61");
    cppstring label = L"10";
    if (firstDisplay < 0 || lastDisplay < firstDisplay || firstSymbol < 0)
        return label + digits;
    for (wchar_t c : digits)
        for (int32_t i = firstDisplay; i < lastDisplay; ++i)
            if (GetStringByIndex(uint32_t(i)) == cppstring(1, c))
            {
                label += GetStringByIndex(uint32_t(firstSymbol + (i - firstDisplay)));
                break;
            }
    return label;
}
}  // namespace

std::vector<cppstring> ComputeAxisTickStrings(const std::vector<double>& ticks,
                                              const std::vector<uint32_t>& columnIDs, bool isLog)
{
    std::vector<cppstring> labels;
    if (ticks.empty())
        return labels;
    // The first column alone decides on row labels or times of day; the later loop for scientific
    // notation looks at every column.
    if (!columnIDs.empty())
        if (auto* column = dynamic_cast<GColumn*>(FindObjectByID(columnIDs.front())))
        {
            if (column->ContainsOnlyText())
            {
                for (double tick : ticks)
                    labels.push_back(column->GetRowLabelAt(tick));
                return labels;
            }
            if (column->IsTimeOfDay())
                return column->ComputeTimeOfDayTickStrings(ticks);
        }

    int32_t places = GetTickDecimalPlaces(ticks);
    int mode = kRealFormatFixedOrGeneral;
    bool scientific = false;
    int32_t widest = 0;
    for (uint32_t id : columnIDs)
        if (auto* column = dynamic_cast<GColumn*>(FindObjectByID(id)))
            if (column->forceScientific)
            {
                // The first column that forces scientific notation sets the precision and later
                // ones can only raise it, so the labels share one precision.
                widest = scientific ? std::max(widest, int32_t(column->GetPrecision())) : column->GetPrecision();
                scientific = true;
            }
    if (scientific)
    {
        mode = kRealFormatScientific;
        places = widest;
    }

    if (!isLog)
    {
        for (double tick : ticks)
            labels.push_back(ConvertRealToString(tick, places, mode));
        return labels;
    }
    const size_t n = ticks.size();
    // Up to 11 ticks all get a label. With 25 the result is 3, so ticks 0, 3 to 24 get nine
    // labels; the rest get a blank, which keeps labels and ticks matched by index.
    const size_t every = n >= 12 ? n / 10 + 1 : 1;
    for (size_t i = 0; i < n; ++i)
        labels.push_back(i % every == 0 ? PowerOfTenLabel(ticks[i]) : cppstring(L" "));
    return labels;
}

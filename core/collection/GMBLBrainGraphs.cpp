// Where the columns of sensors are shown: the graph a new column belongs
// on, meters, thermometer links, the time axis, the column order of tables,
// the graphs of drop counting and the merging of auto-created graphs.
#include "core/collection/GMBLBrain.h"

#include <algorithm>
#include <unordered_set>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/collection/GMBLPrimaryColumnMemo.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GUtils.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/objects/GMessages.h"
#include "core/objects/GStdTypes.h"
#include "core/pageobjects/GUIMeter.h"
#include "core/pages/GPage.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/SensorRecord.h"
#include "core/graphs/GUIGraphCartesian.h"

namespace
{
// Creation codes of GPage::CreateNewUIObject.
enum
{
    kCreateCartesianGraph = 197,
    kCreateDigitalMeter = 402,
    kCreateThermometer = 403,
    kCreateGauge = 407
};

// An empty list gives true, which CheckGraphSuitability relies on for a right axis that shows
// nothing yet. An ID that no longer leads to a column gives false.
bool AllHaveUnits(const std::vector<uint32_t>& ids, const cppstring& units)
{
    for (uint32_t id : ids)
    {
        auto* column = dynamic_cast<GColumn*>(FindObjectByID(id));
        if (column == nullptr || column->GetUnits() != units)
            return false;
    }
    return true;
}

// No trace has a base column.
bool HasNoTraces(const GUIGraph2D* graph)
{
    // A trace pair holds the base column first. Pairs with base 0 don't count, so a graph may have
    // pairs and still pass as free.
    for (const GTracePair& trace : graph->GetTraceIDPairs())
        if (trace.first != 0)
            return false;
    return true;
}

// The first column a sensor lists is taken as its main one; 0 means that it has none yet, and
// callers must test for that.
uint32_t PrimaryColumnOf(const GMBLSensor* sensor)
{
    const std::vector<uint32_t> ids = sensor->GetColumnIDs();
    return ids.empty() ? 0 : ids.front();
}

// The quantity a column holds: the name its sensor gave it (its match tag),
// else its own name (a stored run's copy keeps only that).
const cppstring& QuantityOf(const GColumn* column) { return column->matchTag.empty() ? column->GetName() : column->matchTag; }

// Whether a plotted column holds the quantity of the new column of the
// sensor: sensors of one family share a graph; a sensor of no family, a
// stored run's column or a column a sensor calculated shares it with the
// same quantity only.  The person's own columns go by their units alone.
bool HoldsQuantityOf(GColumn* plotted, const GMBLSensor* sensor, const GColumn* column)
{
    const GMBLSensor* owner = plotted->GetPrimarySensor();
    const cppstring& family = sensor->sensorRecord.SensorFamily;
    // When both sensors name a family, the families alone decide. Two columns of different
    // families are kept apart here even if their names are equal.
    if (owner != nullptr && !owner->sensorRecord.SensorFamily.empty() && !family.empty())
        return owner->sensorRecord.SensorFamily == family;
    if (owner == nullptr && plotted->userCreated)
        return true;
    const cppstring& quantity = QuantityOf(plotted);
    // The plotted quantity may match either the new column's tag or its plain name. A stored run's
    // copy without a tag offers only its name, so a new column with a tag of its own can still
    // join it when the names agree.
    return quantity == QuantityOf(column) || quantity == column->GetName();
}
}   // namespace

// Looks for a graph that can take the new column and returns the first one that fits, on its left
// axis or its right. A graph without columns is only the fallback, because a fitting graph further
// on in the list is better; of several such graphs the last is returned. Null means that the
// caller has to find another place. The value behind rightAxis is set to true for a right-axis
// match and otherwise left alone, so the caller must set it to false before the call.
GUIGraphCartesian* GMBLBrain::CheckGraphSuitability(const std::vector<uint32_t>& graphIDs, uint32_t xColumnID,
                                                    GMBLSensor* sensor, GColumn* column, bool* rightAxis) const
{
    OSAssert(rightAxis != nullptr, "GMBLBrain.cpp", "CheckGraphSuitability", __LINE__);
    if (column == nullptr || rightAxis == nullptr)
        return nullptr;
    // The graphs' columns' units and sensors are read, no sensor changes.
    StPrimaryColumnMemo memo(this);
    const cppstring units = column->GetUnits();
    auto* xColumn = dynamic_cast<GColumn*>(FindObjectByID(xColumnID));
    GUIGraphCartesian* empty = nullptr;
    for (uint32_t id : graphIDs)
    {
        auto* graph = dynamic_cast<GUIGraphCartesian*>(FindObjectByID(id));
        OSAssert(graph != nullptr, "GMBLBrain.cpp", "CheckGraphSuitability", __LINE__);
        if (graph == nullptr)
            continue;
        // With a right axis the left columns are judged by themselves, since each axis has its own
        // units.
        const std::vector<uint32_t> candidates =
            graph->hasRightYAxis ? graph->GetLeftYColumnIDs(false) : graph->GetPlottedColumnIDs(false);
        // The x columns are compared by name and units, not by ID, so a graph of another run with
        // the same kind of x column still qualifies. A graph with no columns to judge skips this
        // test.
        if (!candidates.empty() && xColumn != nullptr && graph->GetXColumnName() != xColumn->GetNameWithUnits())
            continue;
        if (candidates.empty())
            empty = graph;
        else
        {
            bool suits = AllHaveUnits(candidates, units);
            // Without a sensor equal units are enough. With one, each plotted column must also
            // hold the same quantity, so that two unrelated sensors that share a unit don't end up
            // on one axis.
            if (suits && sensor != nullptr)
                for (uint32_t candidate : candidates)
                {
                    auto* plotted = dynamic_cast<GColumn*>(FindObjectByID(candidate));
                    if (plotted != nullptr && !HoldsQuantityOf(plotted, sensor, column))
                        suits = false;
                }
            if (suits)
                return graph;
        }
        // This is reached when the left side did not fit or is empty. The right axis is judged by
        // units alone, and an empty right axis accepts any column.
        if (graph->hasRightYAxis && AllHaveUnits(graph->GetRightYColumnIDs(), units))
        {
            *rightAxis = true;
            return graph;
        }
    }
    return empty;
}

// Shows a column on a meter of the given type with as little change as possible: nothing happens
// if such a meter already shows it on any page, else a meter without a column is reused, and only
// then is a new one made on the current page. The page's ID goes to pagesTouched only for a new
// meter.
void GMBLBrain::AutoAddMeters(uint32_t columnID, int meterType, std::vector<uint32_t>* pagesTouched)
{
    int creationCode = 0;
    switch (meterType)
    {
    case kStdTypePageDigitalMeter:
        creationCode = kCreateDigitalMeter;
        break;
    case kStdTypePageGauge:
        creationCode = kCreateGauge;
        break;
    case kStdTypePageThermometer:
        creationCode = kCreateThermometer;
        break;
    default:
        OSAssert(false, "GMBLBrain.cpp", "AutoAddMeters", __LINE__, L"not a meter type");
        return;
    }
    GDocument* document = GetAppDocument();
    if (document == nullptr)
        return;
    const std::vector<uint32_t> meterIDs = document->GetObjectIDsOfTypeOnAllPages(meterType);
    // Two thermometers in the whole document are the limit. The test comes before the search, so
    // from then on this function leaves the thermometers as they are.
    if (meterType == kStdTypePageThermometer && meterIDs.size() >= 2)
        return;
    GUIMeter* freeMeter = nullptr;
    for (uint32_t id : meterIDs)
    {
        auto* meter = dynamic_cast<GUIMeter*>(FindObjectByID(id));
        OSAssert(meter != nullptr, "GMBLBrain.cpp", "AutoAddMeters", __LINE__);
        if (meter == nullptr)
            continue;
        if (meter->GetColumnID() == columnID)
            return;
        // The loop goes on after finding a free meter, because a later one may already show the
        // column and then nothing is to be changed.
        if (meter->GetColumnID() == 0)
            freeMeter = meter;
    }
    if (freeMeter != nullptr)
    {
        freeMeter->SetColumnID(columnID);
        return;
    }
    GPage* page = GetCurrentPage(false);
    OSAssert(page != nullptr, "GMBLBrain.cpp", "AutoAddMeters", __LINE__);
    if (page == nullptr)
        return;
    auto* meter = dynamic_cast<GUIMeter*>(FindObjectByID(page->CreateNewUIObject(creationCode, nullptr)));
    OSAssert(meter != nullptr, "GMBLBrain.cpp", "AutoAddMeters", __LINE__);
    if (meter == nullptr)
        return;
    meter->SetColumnID(columnID);
    // The mark tells a meter made here from one the person placed. A reused meter does not get it.
    meter->SetAutoCreated(true);
    if (pagesTouched != nullptr)
        pagesTouched->push_back(page->GetID());
}

// Ties each thermometer to a graph that plots its column on y. A thermometer with one good link
// keeps all its links; one with none loses them and is linked anew if a graph for its column
// exists.
void GMBLBrain::VerifyYLinks()
{
    GDocument* document = GetAppDocument();
    if (document == nullptr)
        return;
    // The list of IDs is taken once and serves both the outer walk over the thermometers and the
    // inner search for a graph.
    const std::vector<uint32_t> descendants = document->GetAllDescendantIDs();
    for (uint32_t id : descendants)
    {
        GStdObject* object = FindObjectByID(id);
        if (object == nullptr || object->GetStdType() != kStdTypePageThermometer)
            continue;
        auto* thermometer = dynamic_cast<GUIMeter*>(object);
        if (thermometer == nullptr)
            continue;
        const uint32_t columnID = thermometer->GetColumnID();
        const std::vector<uint32_t> links = thermometer->GetYLinkIDs();
        bool linked = false;
        for (uint32_t link : links)
            if (GUIGraphCartesian* graph = FindCartesianGraph(link))
                if (columnID != 0 && graph->IsYPlotted(columnID))
                    linked = true;
        if (linked)
            continue;
        // A link is stored at both ends, so the thermometer's ID is taken out of each linked
        // object before its own list is cleared. Otherwise the other objects would keep pointing
        // at it.
        for (uint32_t link : links)
            if (auto* other = dynamic_cast<GUIObject*>(FindObjectByID(link)))
                other->RemoveYLinkIDs({thermometer->GetID()});
        thermometer->RemoveYLinkIDs(links);
        // A thermometer without a column has no graph to match, so it is left unlinked.
        if (columnID == 0)
            continue;
        GUIGraphCartesian* chosen = nullptr;
        for (uint32_t candidateID : descendants)
        {
            GUIGraphCartesian* graph = FindCartesianGraph(candidateID);
            if (graph == nullptr || !graph->IsYPlotted(columnID))
                continue;
            // The first graph that plots the column is kept as a fallback, while one on the
            // thermometer's own page replaces it and ends the search.
            if (chosen == nullptr)
                chosen = graph;
            if (graph->GetOwningPage() == thermometer->GetOwningPage())
            {
                chosen = graph;
                break;
            }
        }
        if (chosen == nullptr)
            continue;
        thermometer->AddYLinkIDs({chosen->GetID()});
        chosen->AddYLinkIDs({thermometer->GetID()});
        if (GPage* page = thermometer->GetOwningPage())
            page->XForceRedraw();
    }
}

// Sets the time axis of the current page's graphs to the length of the coming run. Other pages are
// not touched, and nothing happens while the latest data set is hidden or has no time column.
void GMBLBrain::SetTimeAxisForGraphs()
{
    GDocument* document = GetAppDocument();
    GDataSet* latest = GetLatestDataSetPtr();
    if (document == nullptr || !document->IsCollectionOptionActive() || latest == nullptr || !latest->IsVisible())
        return;
    const uint32_t timeID = latest->GetTimeColumnID();
    GPage* page = GetCurrentPage(false);
    if (timeID == 0 || page == nullptr)
        return;
    // MaxDuration is in seconds while the axis is in the run's time unit: a run of 180 s shown in
    // minutes gives 3.
    const double runLength = ConvertSecondsToTimeUnits(fCollectionRecord.MaxDuration, fCollectionRecord.TimeUnit);
    for (uint32_t id : page->GetGraphIDsWithBaseColumn(timeID))
    {
        GUIGraphCartesian* graph = FindCartesianGraph(id);
        OSAssert(graph != nullptr, "GMBLBrain.cpp", "SetTimeAxisForGraphs", __LINE__);
        if (graph == nullptr)
            continue;
        // In autoscale mode 4 the axis starts with a tenth of the run, so 180 gives a maximum of
        // 18.
        graph->SetXMax(graph->GetXAutoscaleMode() == 4 ? runLength / 10.0 : runLength, true);
        // The maximum has to be set first, because the minimum is worked out from it. A log axis
        // can't start at 0, so it begins three decades lower: a maximum of 18 gives 0.018.
        graph->SetXMin(graph->IsXLogAxis() ? 0.001 * graph->GetXMax() : 0.0, true);
    }
}

// Puts the latest set's columns in the order first the columns that are neither a sensor's nor the
// person's, then the sensor columns in sensor order, then the person's own. With 1 as time, 3 made
// by the person, and sensors that name 4 and then 2, the present order 1, 2, 3, 4 becomes 1, 4, 2,
// 3.
void GMBLBrain::ReorderColumnsInTables()
{
    // While arranging is put off, the request is only noted in a flag, so many requests in that
    // time come down to one.
    if (fColumnArrangementDeferred)
    {
        fDeferredColumnOrder = true;
        return;
    }
    GDataSet* latest = GetLatestDataSetPtr();
    OSAssert(latest != nullptr, "GMBLBrain.cpp", "ReorderColumnsInTables", __LINE__);
    if (latest == nullptr)
        return;
    const std::vector<uint32_t> present = latest->GetColumnIDs(true);
    const std::unordered_set<uint32_t> presentSet(present.begin(), present.end());
    // Only columns of the latest set count: a sensor may still name a
    // column that was deleted or belongs elsewhere.
    std::vector<uint32_t> sensorColumns;
    for (GMBLSensor* sensor : GetSensorPtrVector(cppstring(), 0))
        for (uint32_t id : sensor->GetColumnIDs())
            if (presentSet.count(id) != 0)
                sensorColumns.push_back(id);
    const std::unordered_set<uint32_t> sensorSet(sensorColumns.begin(), sensorColumns.end());
    std::vector<uint32_t> first;
    std::vector<uint32_t> last;
    for (uint32_t id : present)
    {
        if (sensorSet.count(id) != 0)
            continue;
        auto* column = dynamic_cast<GColumn*>(FindObjectByID(id));
        OSAssert(column != nullptr, "GMBLBrain.cpp", "ReorderColumnsInTables", __LINE__);
        // An ID that leads to no column is put with the last group instead of being left out, so
        // that the order still names every column present.
        if (column != nullptr && !column->userCreated)
            first.push_back(id);
        else
            last.push_back(id);
    }
    std::vector<uint32_t> order = first;
    order.insert(order.end(), sensorColumns.begin(), sensorColumns.end());
    order.insert(order.end(), last.begin(), last.end());
    // Two sensors may name the same column; without this step it would stand twice in the child
    // list.
    order = RemoveDuplicateIDs(order);
    // Children of the set that are not columns keep their place behind them.
    std::vector<uint32_t> children = order;
    const std::unordered_set<uint32_t> ordered(order.begin(), order.end());
    for (GStdObject* child : latest->GetChildren())
        if (child != nullptr && ordered.count(child->GetID()) == 0)
            children.push_back(child->GetID());
    // The set gets its full list of children, while the message carries the column order alone.
    ReorderChildList(latest, children);
    MessageToAppBrain(kMsgNewColumnOrder, &order);
}

// Sees to it that digital event collection has a graph with the drop column as its base. Graphs
// already based on it come first, then all graphs without traces, then one auto-created graph that
// is emptied for the purpose, and last a new graph on the current page. Each step is tried only if
// the ones before found nothing.
void GMBLBrain::SetupGraphsForDropCounter(std::vector<uint32_t>* pagesTouched)
{
    if (fCollectionRecord.UserCollectMode != kCollectModeDigitalEvents)
        return;
    OSAssert(pagesTouched != nullptr, "GMBLBrain.cpp", "SetupGraphsForDropCounter", __LINE__);
    GDocument* document = GetAppDocument();
    if (pagesTouched == nullptr || document == nullptr)
        return;
    const std::vector<GMBLSensor*> counters = GetSensorPtrVector(cppstring(kDropCounterIDName), 0);
    if (counters.empty())
        return;
    const uint32_t dropID = PrimaryColumnOf(counters.front());
    // Until the counter has a column there is nothing to use as a base, so the graphs are left as
    // they are.
    if (dropID == 0)
        return;
    GColumnGraphsRecord record;
    record.columnID = dropID;
    MessageToAppBrain(kMsgGraphsWithBaseColumn, &record);
    // The message's handler fills record.ids, and a graph may be reported more than once; each
    // should be set up one time.
    std::vector<uint32_t> targets = RemoveDuplicateIDs(record.ids);
    if (targets.empty())
    {
        const std::vector<uint32_t> graphs = document->GetObjectIDsOfTypeOnAllPages(kStdTypePageGraphCartesian);
        for (uint32_t id : graphs)
        {
            GUIGraphCartesian* graph = FindCartesianGraph(id);
            OSAssert(graph != nullptr, "GMBLBrain.cpp", "SetupGraphsForDropCounter", __LINE__);
            if (graph != nullptr && HasNoTraces(graph))
                targets.push_back(id);
        }
        if (targets.empty())
            for (uint32_t id : graphs)
            {
                GUIGraphCartesian* graph = FindCartesianGraph(id);
                if (graph != nullptr && graph->IsAutoCreated())
                {
                    // Clearing drops what the graph showed, so it is done only to an auto-created
                    // graph and only to the first one found. A graph the person made keeps its
                    // traces.
                    graph->ClearYColumns();
                    targets.push_back(id);
                    break;
                }
            }
        if (targets.empty())
        {
            GPage* page = GetCurrentPage(false);
            OSAssert(page != nullptr, "GMBLBrain.cpp", "SetupGraphsForDropCounter", __LINE__);
            if (page == nullptr)
                return;
            const uint32_t made = page->CreateNewUIObject(kCreateCartesianGraph, nullptr);
            if (made != 0)
            {
                targets.push_back(made);
                pagesTouched->push_back(page->GetID());
            }
        }
    }
    OSAssert(!targets.empty(), "GMBLBrain.cpp", "SetupGraphsForDropCounter", __LINE__);
    // What a graph without traces shows against the drops: the first input
    // sensor that has a column other than the drop column.
    uint32_t plotID = 0;
    for (GMBLSensor* sensor : GetSensorPtrVector(kSensorsInput, 0))
    {
        const uint32_t primary = PrimaryColumnOf(sensor);
        // The drop counter may itself be among the input sensors, and plotting the drops against
        // themselves would show nothing of use.
        if (primary != 0 && primary != dropID)
        {
            plotID = primary;
            break;
        }
    }
    for (uint32_t id : targets)
    {
        GUIGraphCartesian* graph = FindCartesianGraph(id);
        OSAssert(graph != nullptr, "GMBLBrain.cpp", "SetupGraphsForDropCounter", __LINE__);
        if (graph == nullptr)
            continue;
        // The base is set before the traces are looked at, since a new trace must use the drop
        // column as its base. A graph that already has traces keeps them, and with no other sensor
        // column the graph stays empty.
        graph->SetBaseColumnID(dropID, true);
        if (graph->GetTracePairs(false).empty() && plotID != 0)
            graph->AddTrace(plotID, dropID);
    }
}

// Moves all y columns and links of one graph to the other, or changes nothing and returns false.
// All tests come before the first change, so a refusal leaves both graphs whole. The emptied graph
// is not deleted here. The list of affected objects receives the linked objects, not the two
// graphs.
bool GMBLBrain::MergeGraphPair(GUIGraphCartesian* from, GUIGraphCartesian* into, std::vector<uint32_t>* affected)
{
    const std::vector<uint32_t> moving = from->GetPlottedColumnIDs(false);
    // A graph emptied by an earlier merge ends here, so MergeGraphs may meet it again in a later
    // pair without harm.
    if (moving.empty())
        return false;
    std::vector<uint32_t> kept = into->GetPlottedColumnIDs(false);
    for (uint32_t id : moving)
    {
        auto* column = dynamic_cast<GColumn*>(FindObjectByID(id));
        if (column == nullptr)
            return false;
        const cppstring units = column->GetUnits();
        // Every moving column needs a column of the same units in the receiving graph. If that one
        // shows m and m/s, a graph with m/s is taken in, but one with m/s and N is refused as a
        // whole. The list of kept columns does not grow during this loop, so moving columns can't
        // vouch for each other.
        const bool matched = std::any_of(kept.begin(), kept.end(), [&](uint32_t other) {
            auto* keptColumn = dynamic_cast<GColumn*>(FindObjectByID(other));
            return keptColumn != nullptr && keptColumn->GetUnits() == units;
        });
        if (!matched)
            return false;
    }
    kept.insert(kept.end(), moving.begin(), moving.end());
    into->SetYColumns(kept);
    const std::vector<uint32_t> xLinks = from->GetXLinkIDs();
    const std::vector<uint32_t> yLinks = from->GetYLinkIDs();
    into->AddXLinkIDs(xLinks);
    into->AddYLinkIDs(yLinks);
    // Links have two ends, so each linked object must also learn the receiving graph's ID. IDs
    // that lead to no page object are passed over.
    for (uint32_t id : xLinks)
        if (auto* other = dynamic_cast<GUIObject*>(FindObjectByID(id)))
        {
            other->AddXLinkIDs({into->GetID()});
            if (affected != nullptr)
                affected->push_back(id);
        }
    for (uint32_t id : yLinks)
        if (auto* other = dynamic_cast<GUIObject*>(FindObjectByID(id)))
        {
            other->AddYLinkIDs({into->GetID()});
            if (affected != nullptr)
                affected->push_back(id);
        }
    // This comes last, after the columns and links were read and handed over. It leaves the graph
    // without columns, which marks it as used up for later pairs.
    from->SetYColumns({});
    return true;
}

// Tries to join auto-created graphs page by page; graphs on different pages are never paired. The
// result says that at least one pair was tried, not that a merge took place, since MergeGraphPair
// may still refuse the units.
bool GMBLBrain::MergeGraphs(std::vector<uint32_t>* affected)
{
    GDocument* document = GetAppDocument();
    if (document == nullptr)
        return false;
    bool attempted = false;
    const uint32_t pageCount = document->GetPageCount();
    for (uint32_t index = 0; index < pageCount; ++index)
    {
        GPage* page = document->GetPageAt(index);
        OSAssert(page != nullptr, "GMBLBrain.cpp", "MergeGraphs", __LINE__);
        if (page == nullptr)
            continue;
        std::vector<GUIGraphCartesian*> graphs;
        for (uint32_t id : page->GetGraphIDs())
            if (GUIGraphCartesian* graph = FindCartesianGraph(id))
                graphs.push_back(graph);
        // Counts down with an unsigned index: the test comes before the decrement, so three graphs
        // give 2, 1, 0 and an empty list gives no pass. The inner loop works the same way over the
        // graphs before this one, so each pair comes up once.
        for (size_t e = graphs.size(); e-- > 0;)
        {
            GUIGraphCartesian* later = graphs[e];
            if (!later->IsAutoCreated())
                continue;
            const size_t laterCount = later->GetPlottedColumnIDs(false).size();
            // Both graphs must carry the auto-created mark, and at least one must also be in
            // autoCreatedGraphIDs. Two graphs that are both absent from that list are left apart.
            const bool laterListed = ContainsID(autoCreatedGraphIDs, later->GetID());
            for (size_t j = e; j-- > 0;)
            {
                GUIGraphCartesian* earlier = graphs[j];
                if (!earlier->IsAutoCreated() || !(laterListed || ContainsID(autoCreatedGraphIDs, earlier->GetID())))
                    continue;
                attempted = true;
                // The graph with fewer columns moves into the one with more. With 1 column in the
                // later graph and 2 in the earlier, the later moves; with 2 in each, the earlier
                // moves into the later.
                if (laterCount < earlier->GetPlottedColumnIDs(false).size())
                    MergeGraphPair(later, earlier, affected);
                else
                    MergeGraphPair(earlier, later, affected);
            }
        }
    }
    return attempted;
}

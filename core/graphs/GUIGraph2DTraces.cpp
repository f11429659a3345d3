// The 2-D graph's traces: its base column, the (base, Y) pairs it plots,
// which Y objects use the right axis, and how the lists follow new, changed
// and deleted data and drops from tables.
#include "core/graphs/GUIGraph2D.h"

#include <algorithm>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/pages/GDragInfo.h"
#include "core/sources/GFunctionModel.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GStringTable.h"
#include "core/objects/GTLXData.h"
#include "core/foundation/GTrace.h"
#include "core/pageobjects/GUITextAnnotation.h"
#include "core/foundation/GUtils.h"

namespace
{
// Message 552 announces a changed trace list; 53 asks the graph for its
// clean-up after a deletion.
constexpr int kMsgTraceListChanged = 552;
constexpr int kMsgCleanUpAfterDeletion = 53;

// The drop kinds of the graph's areas: data from a table, or from the
// graph itself.
constexpr int32_t kDropKindData = 1;
constexpr int32_t kDropKindFromGraph = 5;

void AddUnique(std::vector<uint32_t>& ids, uint32_t id)
{
    if (std::find(ids.begin(), ids.end(), id) == ids.end())
        ids.push_back(id);
}

// The data set that holds the data object, or null.
GDataSet* ParentDataSetOf(uint32_t id)
{
    auto* data = dynamic_cast<GTLXData*>(FindObjectByID(id));
    return data != nullptr ? dynamic_cast<GDataSet*>(data->GetParent()) : nullptr;
}

// An ID without an object does not count as hidden.
bool IsHidden(uint32_t id)
{
    GStdObject* object = FindObjectByID(id);
    return object != nullptr && !object->IsVisible();
}
}   // namespace

// --- Base column and trace list -----------------------------------------------------------

void GUIGraph2D::SetBaseColumnID(uint32_t id, bool listen)
{
    if (listen)
        if (GColumn* column = FindColumnByID(id))
            column->AddBroadcastTo(GetID());
    // Must be set before the traces are added again, because AddTrace reads it. With id 0 and Y
    // objects still plotted, AddTrace may choose a new base and call back into this method;
    // callers that want no base clear the Y columns first.
    baseColumnID = id;

    // Both lists are copied here because ClearYColumns empties them and switches the right axis
    // off.
    const std::vector<uint32_t> plotted = GetPlottedYIDs(false);
    const std::vector<uint32_t> right = hasRightYAxis ? rightYIDs : std::vector<uint32_t>();
    ClearYColumns();
    for (uint32_t y : plotted)
        AddTrace(y, 0);
    // Comes after the traces: SetRightYIDs would add any Y object that is not plotted yet.
    if (!right.empty())
    {
        SetRightYIDs(right);
        SetRightYAxis(true);
    }

    // X links hold only between graphs whose X columns have the same name. The first graph that
    // differs makes this one leave its links, so there is no need to look further.
    const cppstring name = GetXColumnName();
    for (uint32_t linkedID : GetXLinkIDs())
    {
        auto* linked = dynamic_cast<GUIGraph2D*>(FindObjectByID(linkedID));
        if (linked != nullptr && linked != this && linked->GetXColumnName() != name)
        {
            UnlinkX();
            break;
        }
    }
}

void GUIGraph2D::SetTraceIDPairs(const std::vector<GTracePair>& pairs, bool listen)
{
    // An unchanged list causes no message and no new registrations, so callers may pass their
    // result without checking whether anything changed.
    if (pairs == traces)
        return;
    traces = pairs;
    // Registers the graph with both objects of each pair, so that it hears about changes to the
    // base as well as to the Y data.
    if (listen)
        for (const GTracePair& pair : traces)
        {
            if (GStdObject* base = FindObjectByID(pair.first))
                base->AddBroadcastTo(GetID());
            if (GStdObject* y = FindObjectByID(pair.second))
                y->AddBroadcastTo(GetID());
        }
    Broadcast(kMsgTraceListChanged, this);
}

// Returns true if the Y object is plotted afterwards, including when it already was. A baseID of 0
// lets the method choose the base. False means that there is no Y object or that no base could be
// found for it.
bool GUIGraph2D::AddTrace(uint32_t yID, uint32_t baseID)
{
    if (yID == 0)
        return false;
    if (IsYPlotted(yID))
        return true;

    uint32_t pairBase = baseID;
    // A graph without a base gets one first: the given base, else the base of the Y object's data
    // set, else the Y column itself.
    if (baseColumnID == 0)
    {
        if (baseID != 0)
            SetBaseColumnID(baseID, true);
        else
        {
            GStdObject* object = FindObjectByID(yID);
            if (GDataSet* dataSet = ParentDataSetOf(yID))
                if (const uint32_t dataSetBase = dataSet->GetBaseColumnID())
                    SetBaseColumnID(dataSetBase, true);
            // Only a column can be the base: a function model or an object
            // that is no column (a damaged document) leaves the graph without one.
            if (baseColumnID == 0 && object != nullptr && object->GetStdType() != kStdTypeFunctionModel &&
                FindColumnByID(yID) != nullptr)
                SetBaseColumnID(yID, true);
        }
    }
    // The graph's base is only the default partner. If its name occurs in several data sets, the
    // column of that name in the Y column's own data set is used. With base 10 in set A and its
    // namesake 20 in set B, adding column 21 of set B stores the pair (20, 21).
    if (pairBase == 0)
    {
        pairBase = baseColumnID;
        GColumn* y = FindColumnByID(yID);
        GDataWorld* world = GetAppDataWorld();
        if (y != nullptr && world != nullptr && baseColumnID != 0)
        {
            const cppstring baseName = GetBaseColumnName();
            if (world->IsNameInMultipleDataSets(baseName))
            {
                GDataSet* own = world->GetDataSet(y->GetDataSetName());
                GColumn* match = own != nullptr ? own->FindColumnByNameWithUnits(baseName) : nullptr;
                // No namesake in the Y column's data set means no partner, and the trace is
                // refused below instead of being paired across data sets.
                pairBase = match != nullptr ? match->GetID() : 0;
            }
        }
    }
    if (pairBase == 0)
        return false;

    // Copied only now, since SetBaseColumnID above may have rebuilt the list. Working on a copy
    // also lets SetTraceIDPairs see the difference and broadcast it.
    std::vector<GTracePair> pairs = traces;
    pairs.emplace_back(pairBase, yID);
    GDataWorld* world = GetAppDataWorld();
    if (GDataSet* latest = world != nullptr ? world->GetDataSet(GetStringByKey(L"IDSX_LATEST")) : nullptr)
    {
        auto inLatest = [latest](const GTracePair& pair) { return ParentDataSetOf(pair.second) == latest; };
        // Moves the traces of the latest data set to the end and keeps the order within both
        // groups. If A1, L1 are plotted and A2 is added, the list becomes A1, A2, L1.
        std::stable_partition(pairs.begin(), pairs.end(), [&inLatest](const GTracePair& p) { return !inLatest(p); });
    }
    SetTraceIDPairs(pairs, true);
    return true;
}

void GUIGraph2D::AddTraces(const std::vector<uint32_t>& ids)
{
    for (uint32_t id : ids)
        if (id != 0)
            AddTrace(id, 0);
}

// Drops each pair with this Y object. For an ID that is not plotted the list stays equal and
// SetTraceIDPairs sends nothing.
void GUIGraph2D::RemoveTrace(uint32_t yID)
{
    std::vector<GTracePair> pairs;
    for (const GTracePair& pair : traces)
        if (pair.second != yID)
            pairs.push_back(pair);
    SetTraceIDPairs(pairs, true);
}

// Empties the lists directly, without the message SetTraceIDPairs would send. The base column is
// kept.
void GUIGraph2D::ClearYColumns()
{
    traces.clear();
    if (hasRightYAxis)
    {
        rightYIDs.clear();
        SetRightYAxis(false);
    }
}

// The new traces all start on the left axis, because clearing also drops the right-axis
// assignments.
void GUIGraph2D::SetYColumns(const std::vector<uint32_t>& ids)
{
    ClearYColumns();
    AddTraces(ids);
}

// Sets the flag and, when switching off, tells the text annotations on the graph that the right
// axis is gone. It doesn't touch rightYIDs; the callers that switch off empty that list
// themselves.
void GUIGraph2D::SetRightYAxis(bool on)
{
    hasRightYAxis = on;
    if (on)
        return;
    for (uint32_t id : GetSubordinateIDs(kStdTypePageTextAnnotation))
    {
        auto* annotation = dynamic_cast<GUITextAnnotation*>(FindObjectByID(id));
        OSAssert(annotation != nullptr, "GUIGraph2D", "SetRightYAxis", __LINE__);
        if (annotation != nullptr)
            annotation->RightYAxisRemoved();
    }
}

void GUIGraph2D::AddRightYColumn(uint32_t id)
{
    // The trace first: giving a graph without a base its base column clears
    // the Y columns, which would switch the right axis off again.
    if (!IsYPlotted(id))
        AddTrace(id, 0);
    SetRightYAxis(true);
    rightYIDs.push_back(id);
}

// Rebuilds the right-axis list and plots any ID in it that is not plotted yet. The argument must
// not be rightYIDs itself, which is cleared before the argument is read; the callers here pass
// copies. An empty list leaves the axis flag as it was.
void GUIGraph2D::SetRightYIDs(const std::vector<uint32_t>& ids)
{
    rightYIDs.clear();
    for (uint32_t id : ids)
        if (id != 0)
            AddRightYColumn(id);
}

// Takes the ID off the right axis only. Its trace stays in the list, and since left means not
// right, it belongs to the left axis from then on.
void GUIGraph2D::RemoveRightYColumn(uint32_t id)
{
    std::vector<uint32_t> remaining;
    for (uint32_t right : rightYIDs)
        if (right != id)
            remaining.push_back(right);
    SetRightYIDs(remaining);
    if (remaining.empty())
        SetRightYAxis(false);
}

// Swaps the ID in place, so the order of the traces is kept and nothing is rebuilt or broadcast.
// Base and Y are tested separately because one column can play both roles.
void GUIGraph2D::RemapTraceIDs(uint32_t oldID, uint32_t newID)
{
    if (baseColumnID == oldID)
        baseColumnID = newID;
    for (GTracePair& pair : traces)
    {
        if (pair.first == oldID)
            pair.first = newID;
        if (pair.second == oldID)
            pair.second = newID;
    }
}

// --- Queries ----------------------------------------------------------------------------------

bool GUIGraph2D::IsYPlotted(uint32_t id) const
{
    // Fetched once, so that both iterators belong to the same list.
    const std::vector<GTracePair> pairs = GetTraceIDPairs();
    return std::any_of(pairs.begin(), pairs.end(), [id](const GTracePair& pair) { return pair.second == id; });
}

// Gives the base of the first pair with this Y object, or 0 if it is not plotted. This can differ
// from baseColumnID, as a trace may use the base of its own data set.
uint32_t GUIGraph2D::GetBaseColumnForY(uint32_t id) const
{
    for (const GTracePair& pair : GetTraceIDPairs())
        if (pair.second == id)
            return pair.first;
    return 0;
}

// Lists only pairs whose Y object is a column that still exists. Use GetPlottedYIDs where function
// models matter too.
std::vector<GTracePair> GUIGraph2D::GetTracePairs(bool visibleOnly) const
{
    std::vector<GTracePair> pairs;
    for (const GTracePair& pair : GetTraceIDPairs())
    {
        GColumn* y = FindColumnByID(pair.second);
        if (y != nullptr && (!visibleOnly || y->IsVisible()))
            pairs.push_back(pair);
    }
    return pairs;
}

// Accepts any existing Y object, not just columns, and names it once even if several pairs contain
// it. The order is that of first appearance.
std::vector<uint32_t> GUIGraph2D::GetPlottedYIDs(bool visibleOnly) const
{
    std::vector<uint32_t> ids;
    for (const GTracePair& pair : GetTraceIDPairs())
    {
        GStdObject* y = FindObjectByID(pair.second);
        if (y != nullptr && (!visibleOnly || y->IsVisible()))
            AddUnique(ids, pair.second);
    }
    return ids;
}

std::vector<uint32_t> GUIGraph2D::GetPlottedColumnIDs(bool visibleOnly) const
{
    std::vector<uint32_t> ids;
    for (const GTracePair& pair : GetTraceIDPairs())
        if (GetStdTypeOfID(pair.second) == kStdTypeDataColumn && !(visibleOnly && IsHidden(pair.second)))
            AddUnique(ids, pair.second);
    return ids;
}

std::vector<uint32_t> GUIGraph2D::GetPlottedFunctionModelIDs() const
{
    std::vector<uint32_t> ids;
    for (const GTracePair& pair : GetTraceIDPairs())
        if (GetStdTypeOfID(pair.second) == kStdTypeFunctionModel)
            AddUnique(ids, pair.second);
    return ids;
}

// Reads the stored list itself and keeps duplicates, unlike GetPlottedFunctionModelIDs, which goes
// through GetTraceIDPairs and names each model once.
std::vector<uint32_t> GUIGraph2D::GetTraceFunctionModelIDs() const
{
    std::vector<uint32_t> ids;
    for (const GTracePair& pair : traces)
        if (GetStdTypeOfID(pair.second) == kStdTypeFunctionModel)
            ids.push_back(pair.second);
    return ids;
}

// Base and Y IDs share one list, so a column used in both roles, or a base common to many traces,
// appears once. The pairs (10, 11) and (10, 12) give 10, 11, 12.
std::vector<uint32_t> GUIGraph2D::GetTraceObjectIDs() const
{
    std::vector<uint32_t> ids;
    for (const GTracePair& pair : GetTraceIDPairs())
    {
        if (pair.first != 0)
            AddUnique(ids, pair.first);
        if (pair.second != 0)
            AddUnique(ids, pair.second);
    }
    return ids;
}

std::vector<uint32_t> GUIGraph2D::GetBaseColumnIDs() const
{
    std::vector<uint32_t> ids;
    for (const GTracePair& pair : GetTraceIDPairs())
        AddUnique(ids, pair.first);
    return ids;
}

// Asks whether a trace uses the column as its base. The graph's own baseColumnID doesn't qualify
// as long as no trace is plotted against it.
bool GUIGraph2D::IsBaseColumn(uint32_t id) const { return ContainsID(GetBaseColumnIDs(), id); }

bool GUIGraph2D::IsRightYID(uint32_t id) const { return ContainsID(rightYIDs, id); }

// The order follows the traces, not rightYIDs, and an ID in rightYIDs that is not a plotted data
// column is left out.
std::vector<uint32_t> GUIGraph2D::GetRightYPlottedColumnIDs(bool visibleOnly) const
{
    std::vector<uint32_t> ids;
    for (uint32_t id : GetPlottedColumnIDs(visibleOnly))
        if (IsRightYID(id))
            ids.push_back(id);
    return ids;
}

std::vector<uint32_t> GUIGraph2D::GetLeftYColumnIDs(bool visibleOnly) const
{
    std::vector<uint32_t> ids;
    for (uint32_t id : GetPlottedColumnIDs(visibleOnly))
        if (!IsRightYID(id))
            ids.push_back(id);
    return ids;
}

// Includes hidden objects and function models, which GetLeftYColumnIDs leaves out.
std::vector<uint32_t> GUIGraph2D::GetLeftYIDs() const
{
    std::vector<uint32_t> ids;
    for (uint32_t id : GetPlottedYIDs(false))
        if (!IsRightYID(id))
            ids.push_back(id);
    return ids;
}

// An object that is not plotted is not on the left axis either, so this is not simply the opposite
// of IsRightYID.
bool GUIGraph2D::IsLeftYID(uint32_t id) const { return ContainsID(GetLeftYIDs(), id); }

// Together with GetLeftYTracePairs this splits the trace list in two: a pair is in one result or
// the other, never in both.
std::vector<GTracePair> GUIGraph2D::GetRightYTracePairs() const
{
    std::vector<GTracePair> pairs;
    for (const GTracePair& pair : GetTraceIDPairs())
        if (IsRightYID(pair.second))
            pairs.push_back(pair);
    return pairs;
}

std::vector<GTracePair> GUIGraph2D::GetLeftYTracePairs() const
{
    std::vector<GTracePair> pairs;
    for (const GTracePair& pair : GetTraceIDPairs())
        if (!IsRightYID(pair.second))
            pairs.push_back(pair);
    return pairs;
}

cppstring GUIGraph2D::GetBaseColumnName() const
{
    GColumn* base = FindColumnByID(baseColumnID);
    return base != nullptr ? base->GetNameWithUnits() : cppstring();
}

// Finds a replacement when the given base goes away: the base of the first trace that uses another
// one. With trace bases 10, 10, 20 and id 10 the result is 20; if all traces use id, it is 0.
uint32_t GUIGraph2D::FindOtherBaseColumn(uint32_t id) const
{
    for (const GTracePair& pair : traces)
        if (pair.first != id)
            return pair.first;
    return 0;
}

// --- Reactions to the data ---------------------------------------------------------------

void GUIGraph2D::OnNewDataObjectAdded(const std::vector<uint32_t>* ids)
{
    OSAssert(ids != nullptr, "GUIGraph2D", "OnNewDataObjectAdded", __LINE__);
    if (ids == nullptr)
        return;
    // New data is taken only from data sets that can be deleted or that are marked as the latest
    // one. An object without a data set is refused.
    auto takesNewData = [](GDataSet* dataSet) {
        return dataSet != nullptr && (dataSet->IsDeletable() || dataSet->Latest);
    };
    std::vector<uint32_t> kept;
    for (uint32_t id : *ids)
    {
        GStdObject* object = FindObjectByID(id);
        if (auto* dataSet = dynamic_cast<GDataSet*>(object))
        {
            if (takesNewData(dataSet))
                kept.push_back(id);
        }
        else if (dynamic_cast<GTLXData*>(object) != nullptr && takesNewData(ParentDataSetOf(id)))
            kept.push_back(id);
    }
    // If the graph has a base, only columns with another name go on. A namesake of the base is not
    // a trace but a possible partner, which AddTrace looks up itself. IDs of whole data sets drop
    // out here too, so they can't replace the traces of a graph that is already set up.
    if (!kept.empty() && GetAddNewData())
    {
        if (GColumn* base = FindColumnByID(baseColumnID))
        {
            const cppstring baseName = base->GetNameWithUnits();
            std::vector<uint32_t> columns;
            for (uint32_t id : kept)
                if (GColumn* column = FindColumnByID(id))
                    if (column->GetNameWithUnits() != baseName)
                        columns.push_back(id);
            kept = columns;
        }
        AddNewDataObjects(kept);
    }
    // Repaints even if nothing was added.
    XInvalidate();
}

void GUIGraph2D::AddNewDataObjects(const std::vector<uint32_t>& ids)
{
    if (ids.empty())
        return;
    for (uint32_t id : ids)
    {
        GStdObject* object = FindObjectByID(id);
        if (object == nullptr)
            continue;
        // A data set replaces the contents of the graph: its first column becomes the base and its
        // other children become traces. The remaining IDs are then ignored.
        if (object->GetStdType() == kStdTypeDataSet)
        {
            // Clearing comes before the base is set, otherwise SetBaseColumnID would add the old
            // traces again.
            ClearYColumns();
            const std::vector<GStdObject*> columns = object->GetChildrenOfType(kStdTypeDataColumn);
            uint32_t base = 0;
            if (!columns.empty())
            {
                base = columns.front()->GetID();
                SetBaseColumnID(base, true);
            }
            const std::vector<GStdObject*> children = object->GetChildren();
            for (GStdObject* child : children)
                if (child->GetID() != base)
                    AddTrace(child->GetID(), 0);
            break;
        }
        if (object->GetStdType() == kStdTypeDataColumn)
        {
            // In a graph without a base the first column becomes the base and is not plotted; the
            // following ones become traces. The IDs 7, 8, 9 make 7 the base, with 8 and 9 as Y
            // columns.
            if (baseColumnID != 0)
                AddTrace(id, 0);
            else
                SetBaseColumnID(id, true);
        }
    }
    Autoscale(5, nullptr);
    XInvalidate();
}

// Takes the deleted object out of each role it may have here: tick column, base, base or Y of a
// trace, and right-axis member.
void GUIGraph2D::DependentObjectDeleted(uint32_t objectID)
{
    if (xAxis.tickColumnID == objectID)
        xAxis.tickColumnID = 0;
    if (objectID == baseColumnID)
    {
        // The graph moves on to a base that another trace already uses. If there is none, the Y
        // columns are cleared first, because SetBaseColumnID would otherwise add them again and
        // AddTrace could pick a new base.
        const uint32_t other = FindOtherBaseColumn(objectID);
        if (other == 0)
            ClearYColumns();
        SetBaseColumnID(other, true);
    }
    std::vector<GTracePair> pairs;
    // The loop runs over a copy: RemoveRightYColumn can reach SetTraceIDPairs by way of AddTrace,
    // which would replace the list under the iterator.
    const std::vector<GTracePair> current = traces;
    for (const GTracePair& pair : current)
    {
        if (pair.first != objectID && pair.second != objectID)
            pairs.push_back(pair);
        else if (hasRightYAxis && IsRightYID(objectID))
            RemoveRightYColumn(objectID);
    }
    SetTraceIDPairs(pairs, true);
    // The clean-up is posted as a message to the graph itself instead of being run within this
    // call.
    PostAsyncMessageToID(GetID(), kMsgCleanUpAfterDeletion, "GUIGraph2D", "DependentObjectDeleted", __LINE__);
}

// Brings the trace list back in line with the objects that exist: invalid pairs go, and the
// remaining ones get a base that matches the graph's base by name.
void GUIGraph2D::RemoveDanglingLinks()
{
    GUIObject::RemoveDanglingLinks();
    GDataWorld* world = GetAppDataWorld();
    if (world == nullptr)
        return;
    // Setting the base to 0 rebuilds the traces, during which AddTrace may choose a new base from
    // the Y objects still plotted. The base name is therefore read only after this step.
    if (baseColumnID != 0 && world->GetColumn(baseColumnID) == nullptr)
        SetBaseColumnID(0, true);

    const cppstring baseName = GetBaseColumnName();
    const bool nameInSeveral = world->IsNameInMultipleDataSets(baseName);
    std::vector<GTracePair> kept;
    // The pair is taken by value because its base may be exchanged below.
    for (GTracePair pair : world->GetValidTracePairs(traces))
    {
        GStdObject* y = FindObjectByID(pair.second);
        // Function models are kept with the base they have, as they belong to no data set column
        // that could be matched by name.
        if (dynamic_cast<GFunctionModel*>(y) != nullptr)
        {
            kept.push_back(pair);
            continue;
        }
        auto* column = dynamic_cast<GColumn*>(y);
        if (column == nullptr)
            continue;
        // The same rule as in AddTrace: each column is paired with the base's namesake in its own
        // data set. A pair (10, 21) whose column 21 lies in the set of namesake 20 becomes (20,
        // 21); without a namesake the trace is dropped.
        if (nameInSeveral)
        {
            GDataSet* own = world->GetDataSet(column->GetDataSetName());
            GColumn* match = own != nullptr ? own->FindColumnByNameWithUnits(baseName) : nullptr;
            if (match == nullptr)
                continue;
            pair.first = match->GetID();
            kept.push_back(pair);
        }
        else if (GColumn* base = world->GetColumn(pair.first))
        {
            // If the name is not shared, a pair stays only if its own base carries the name of the
            // graph's base.
            if (base->GetNameWithUnits() == baseName)
                kept.push_back(pair);
        }
    }
    SetTraceIDPairs(kept, true);
}

// Only switches error bars on, never off. A column that is both base and Y turns on both kinds,
// and the graph is rescaled once, and only if a flag really changed.
void GUIGraph2D::ShowErrorBarsForColumn(GColumn* column)
{
    if (column == nullptr)
        return;
    bool switched = false;
    if (!showBaseErrorBars && IsBaseColumn(column->GetID()))
        switched = showBaseErrorBars = true;
    if (!showTraceErrorBars && ContainsID(GetPlottedYIDs(false), column->GetID()))
        switched = showTraceErrorBars = true;
    if (switched)
    {
        Autoscale(5, nullptr);
        XInvalidate();
    }
}

void GUIGraph2D::TraceDataAppended(AppendedRowsRecord* record)
{
    if (record == nullptr)
        return;
    // The cached trace is invalidated before the change is handled, so that a redraw caused by it
    // doesn't use points from before the append.
    traceCache.InvalidateTrace(*record);
    DependentObjectChanged(kMsgRowsAppended, FindObjectByID(uint32_t(record->columnID)));
}

void GUIGraph2D::InvalidateCachedTraces(uint32_t objectID) { traceCache.InvalidateColumn(int32_t(objectID)); }

void GUIGraph2D::ResetDrawnPointCounts()
{
    drawnPointCounts.clear();
    recordPointCounts = true;
    showWaitingText = true;
    XInvalidate();
}

// Creates a data set with an empty X and an empty Y column, plots the Y column and returns its ID,
// or 0 if there is no data world or no data set could be made.
uint32_t GUIGraph2D::AddNewPredictionColumn()
{
    GApplicationBrain* brain = GetAppBrain();
    OSAssert(brain != nullptr, "GUIGraph2D", "AddNewPredictionColumn", __LINE__);
    GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr;
    OSAssert(world != nullptr, "GUIGraph2D", "AddNewPredictionColumn", __LINE__);
    if (world == nullptr)
        return 0;

    // The undo step is recorded before the first change to the document.
    brain->RecordComboUndo(GetStringByKey(L"IDSX_DRAWPREDICTION"), true, false);
    GDataSet* dataSet = world->NewDataSet(GetStringByKey(L"IDSX_PREDICTION_DATASET"));
    if (dataSet == nullptr)
        return 0;
    dataSet->Prediction = true;
    dataSet->SetSourceName(GetStringByKey(L"IDSX_PREDICTION_SOURCE"));

    GColumn* base = FindColumnByID(baseColumnID);
    // X copies the name and units of the graph's base, and both matter: AddTrace compares names
    // with units and so finds this column, not the old base, as the partner of the prediction. The
    // units must therefore be set before AddTrace is called.
    GColumn* x = dataSet->NewColumn(base != nullptr ? base->GetName() : GetStringByKey(L"IDSX_X"));
    x->SetUnits(base != nullptr ? base->GetUnits() : cppstring());
    auto prepare = [](GColumn* column) {
        column->DeleteCells(0, kColumnEnd);
        column->SetAutomaticDecimal(false);
        column->SetPrecisionDecimal(false);
        column->SetPrecision(3);
    };
    prepare(x);
    if (base != nullptr)
    {
        // A time-of-day base passes on its data type and format, and any base its start time, so
        // that X values in the new column are read like those of the base.
        if (base->IsTimeOfDay())
        {
            x->SetDataType(base->GetDataType());
            x->timeOfDayFormat = base->timeOfDayFormat;
        }
        x->startTime = base->startTime;
    }

    // Determined before the prediction is plotted. The first plotted data column, hidden or not,
    // lends its units to the prediction.
    const std::vector<uint32_t> plotted = GetPlottedColumnIDs(false);
    GColumn* first = plotted.empty() ? nullptr : FindColumnByID(plotted.front());
    GColumn* prediction = dataSet->NewColumn(GetStringByKey(L"IDSX_PREDICTION_LONG_NAME"));
    prediction->SetShortName(GetStringByKey(L"IDSX_PREDICTION_SHORT_NAME"));
    prediction->SetUnits(first != nullptr ? first->GetUnits() : cppstring());
    prepare(prediction);
    AddTrace(prediction->GetID(), 0);

    std::vector<uint32_t> added = {x->GetID(), prediction->GetID()};
    MessageToAppBrain(kMsgNewDataObjects, &added);
    return prediction->GetID();
}

// Keeps only Y objects whose data set is found and has a name other than the curve-fit one. The
// rest are plotted again by SetYColumns, which puts all of them on the left axis.
void GUIGraph2D::RemoveCurveFitDataSetTraces()
{
    const cppstring fits = GetStringByKey(L"IDSX_CURVE_FIT_DATASET_NAME");
    std::vector<uint32_t> keep;
    for (uint32_t id : GetPlottedYIDs(false))
        if (GDataSet* dataSet = ParentDataSetOf(id))
            if (dataSet->GetName() != fits)
                keep.push_back(id);
    SetYColumns(keep);
}

// --- Drop target ----------------------------------------------------------------------------

void GUIGraph2D::XPrepareDropAreas(GDragInfo* drag)
{
    const std::vector<uint32_t>* ids = drag != nullptr ? drag->GetIDs() : nullptr;
    if (ids == nullptr || ids->empty())
        return;
    const int firstType = GetStdTypeOfID(ids->front());
    const bool fromHere = drag->source == static_cast<GXPageElement*>(this);
    auto setKind = [this](const wchar_t* area, int32_t kind) {
        auto found = fAreas.find(area);
        // Areas the graph doesn't have at the moment are passed over, not created.
        if (found != fAreas.end())
            found->second.dropKind = kind;
    };
    if (firstType == kStdTypeDataColumn)
    {
        // Columns dragged out of this graph get their own kind, which the Y-axis and data-area
        // tests below don't accept once a base is set. The X axis test ignores the kind, so a
        // plotted column can still be dropped there.
        const int32_t kind = fromHere ? kDropKindFromGraph : kDropKindData;
        setKind(kAreaGraph2DYAxisDropTarget, kind);
        setKind(kAreaGraph2DRightYAxisDropTarget, kind);
        setKind(kAreaGraph2DXAxisDropTarget, kind);
        if (!fromHere)
            setKind(kAreaGraph2DDataArea, kind);
    }
    else if (firstType == kStdTypeDataSet && !fromHere)
        setKind(kAreaGraph2DDataArea, kDropKindData);
}

bool GUIGraph2D::XDragOperationAllowedInArea(GDragInfo* drag, const cppstring& area, const GXMouseEvent&)
{
    // The highlight doubles as a memory of the last answer: it is set only for an area that was
    // allowed, so the tests need not be repeated while the mouse stays there.
    if (!area.empty() && area == GetHighlightedArea())
        return true;
    const std::vector<uint32_t>* ids = drag != nullptr ? drag->GetIDs() : nullptr;
    auto found = fAreas.find(area);
    const int32_t kind = found != fAreas.end() ? found->second.dropKind : 0;
    // Must be called only after ids has been checked, because it dereferences the pointer.
    auto anyNotLeft = [this, ids]() {
        return std::any_of(ids->begin(), ids->end(), [this](uint32_t id) { return !IsLeftYID(id); });
    };
    bool allowed = false;
    if (ids != nullptr && !ids->empty())
    {
        // The X axis takes exactly one column, which must not be the base already.
        if (area == kAreaGraph2DXAxisDropTarget)
            allowed = ids->size() == 1 && FindColumnByID(ids->front()) != nullptr && ids->front() != baseColumnID;
        else if (area == kAreaGraph2DDataArea)
            allowed = baseColumnID == 0 || (kind == kDropKindData && anyNotLeft());
        else if (area == kAreaGraph2DYAxisDropTarget)
            allowed = kind == kDropKindData && anyNotLeft();
        else if (area == kAreaGraph2DRightYAxisDropTarget)
            allowed = kind == kDropKindData &&
                      std::any_of(ids->begin(), ids->end(), [this](uint32_t id) { return !IsRightYID(id); });
    }
    if (allowed)
        SetHighlightedArea(area);
    else
        ClearHighlightedArea();
    OS_XInvalidate();
    return allowed;
}

bool GUIGraph2D::XDragPerformDropInArea(GDragInfo* drag, const cppstring& area)
{
    if (GApplicationBrain* brain = GetAppBrain())
        brain->RecordComboUndo(GetStringByKey(L"IDSX_DRAGANDDROP"), false, false);
    const std::vector<uint32_t>* dragged = drag != nullptr ? drag->GetIDs() : nullptr;
    if (dragged == nullptr)
        return false;
    // Determined before the expansion, after which only column IDs are left and a dropped data set
    // could no longer be told from dragged columns.
    const bool dataSetDrop = dragged->size() == 1 && GetStdTypeOfID(dragged->front()) == kStdTypeDataSet;
    const GIDVector ids = ExpandDataSetIDsToColumnIDs(*dragged);
    if (ids.empty())
        return false;

    if (area == kAreaGraph2DXAxisDropTarget)
    {
        Trace(L"Drop on Base", "GUIGraph2D", "XDragPerformDropInArea", __LINE__);
        // Only the first column is used. SetBaseColumnID then pairs the plotted Y objects anew.
        SetBaseColumnID(ids.front(), true);
        return true;
    }
    if (area == kAreaGraph2DYAxisDropTarget || area == kAreaGraph2DDataArea)
    {
        size_t first = 0;
        // A data set dropped on the data area replaces the contents: the first column becomes the
        // base and the loop starts at index 1. Dropped on the Y axis, its columns are added to
        // what is there.
        if (dataSetDrop && area == kAreaGraph2DDataArea)
        {
            ClearYColumns();
            SetBaseColumnID(ids.front(), true);
            first = 1;
        }
        for (size_t i = first; i < ids.size(); ++i)
        {
            const uint32_t id = ids[i];
            // Taking a column off the right axis already puts it on the left, as its trace
            // remains. The next test then skips it.
            if (IsRightYID(id))
            {
                Trace(L"Drop on Y Axis - Removing from right before adding to left", "GUIGraph2D",
                      "XDragPerformDropInArea", __LINE__);
                RemoveRightYColumn(id);
            }
            if (IsYPlotted(id))
                continue;
            Trace(L"Adding column id: " + std::to_wstring(id) + L"To Left Y Axis\n", "GUIGraph2D",
                  "XDragPerformDropInArea", __LINE__);
            // A column that can't be added is only logged; the others are still tried and the drop
            // counts as done.
            if (!AddTrace(id, 0) && IsLogFileOpen())
                WriteToLogFile(L"Couldn't add column to left Y axis", "GUIGraph2D", "XDragPerformDropInArea",
                               __LINE__);
        }
        return true;
    }
    if (area == kAreaGraph2DRightYAxisDropTarget)
    {
        // Columns from the left axis move over without a new trace, since AddRightYColumn only
        // plots those that are missing.
        for (uint32_t id : ids)
            AddRightYColumn(id);
        return true;
    }
    return false;
}

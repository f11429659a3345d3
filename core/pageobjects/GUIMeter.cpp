/*
 * Keeps a meter on the page showing the current value of one data column, which is held by ID in
 * m_columnID and looked up afresh through GetColumn. SetColumnID registers the meter with the
 * column's broadcasts, and Message turns data events into SetValue calls, which a derived meter
 * such as the gauge overrides. While IsColumnExamined is true, live and appended values are held
 * back and kMsgMeterExaminedValue can supply the value instead. Loading stores just the ID, and
 * the document messages complete the registration. Limits and log settings from Y-linked objects
 * reach the derived axis setters through the Handle methods.
 */
#include "core/pageobjects/GUIMeter.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/app/GDocument.h"
#include "core/objects/GFileIO.h"
#include "core/collection/GMBLBrain.h"
#include "core/sensors/GMBLSensor.h"
#include "core/pages/GPage.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/pageobjects/GUIGauge.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/foundation/GUtils.h"

// A null column gives NaN, which ValueDiffers counts as having no value.
double GetColumnLatestValue(const GColumn* column)
{
    return column != nullptr ? column->GetCachedValue() : std::numeric_limits<double>::quiet_NaN();
}

GUIMeter::GUIMeter(int type, GStdObject* parent) : GUIObject(type, parent) {}

GUIMeter::~GUIMeter() { StopLocalEdit(true); }

GColumn* GUIMeter::GetColumn() const { return ObjectCast<GColumn>(FindObjectByID(m_columnID)); }

bool GUIMeter::AcceptsColumn(uint32_t) const { return true; }

// ID 0 clears the link. A non-zero ID that finds no column leaves the present link and value as
// they are.
void GUIMeter::SetColumnID(uint32_t columnID)
{
    GColumn* current = GetColumn();
    GColumn* next = columnID != 0 ? dynamic_cast<GColumn*>(FindObjectByID(columnID)) : nullptr;
    if (next == nullptr)
    {
        if (columnID == 0)
            m_columnID = 0;
        return;
    }
    // Registration moves only when the column really changes, so naming the same column again just
    // refreshes the value below.
    if (current != next)
    {
        if (current != nullptr)
            current->RemoveBroadcastTo(GetID());
        m_columnID = next->GetID();
        next->AddBroadcastTo(GetID());
    }
    SetValue(GetColumnLatestValue(next));
    XInvalidate();
}

// Compares by finiteness first, because NaN != NaN is true and would report a change each time.
// From NaN to 5 differs, from 5 to 5 does not, and neither does NaN to NaN or NaN to infinity.
bool GUIMeter::ValueDiffers(double value) const
{
    const bool newFinite = std::isfinite(value);
    const bool oldFinite = std::isfinite(m_value);
    if (newFinite != oldFinite)
        return true;
    return newFinite && value != m_value;
}

// True when a Cartesian graph on any page of the document has showPoints set and uses the column,
// either on Y or as its base column. Message asks this before it lets a new data value replace the
// shown one.
bool GUIMeter::IsColumnExamined() const
{
    if (m_columnID == 0)
        return false;
    GApplicationBrain* brain = GetAppBrain();
    GDocument* document = brain != nullptr ? brain->GetDocument() : nullptr;
    if (document == nullptr)
        return false;
    // Runs at every appended batch: the pages' children walked in place.
    for (const GStdObject* page : document->GetChildren())
    {
        if (page == nullptr || page->GetStdType() != kStdTypePage)
            continue;
        for (GStdObject* child : page->GetChildren())
        {
            if (child == nullptr || child->GetStdType() != kStdTypePageGraphCartesian)
                continue;
            auto* graph = dynamic_cast<GUIGraph2D*>(child);
            if (graph == nullptr || !graph->showPoints)
                continue;
            if (graph->IsYPlotted(m_columnID) || graph->GetBaseColumnID() == m_columnID)
                return true;
        }
    }
    return false;
}

// Without a column the shown value stays untouched. The column goes along with the value to
// SetColumnValue, unlike the plain SetValue used for live values.
void GUIMeter::ShowColumnValue()
{
    if (GColumn* column = GetColumn())
        SetColumnValue(GetColumnLatestValue(column), column);
}

// Joins the Y-link group of the first graph on this meter's own page that plots the column. The
// links are stored on each object separately, so the meter, the graph and the other members must
// all be updated.
void GUIMeter::LinkToGraphOfColumn()
{
    GApplicationBrain* brain = GetAppBrain();
    if (brain == nullptr)
        return;
    std::vector<uint32_t> candidates;
    // The active page's graphs come first and so win over later matches. They can appear again in
    // the full list, which does no harm because the first match ends the search.
    if (GPage* active = brain->GetActivePage())
        candidates = active->GetObjectIDsOfType(kStdTypePageGraphCartesian);
    if (GDocument* document = brain->GetDocument())
    {
        const std::vector<uint32_t> all = document->GetObjectIDsOfTypeOnAllPages(kStdTypePageGraphCartesian);
        candidates.insert(candidates.end(), all.begin(), all.end());
    }
    GPage* page = GetOwningPage();
    for (uint32_t id : candidates)
    {
        auto* graph = dynamic_cast<GUIGraph2D*>(FindObjectByID(id));
        if (graph == nullptr || graph->GetOwningPage() != page)
            continue;
        const std::vector<uint32_t> plotted = graph->GetPlottedYIDs(false);
        if (std::find(plotted.begin(), plotted.end(), m_columnID) == plotted.end())
            continue;
        std::vector<uint32_t> graphGroup = graph->GetYLinkIDs();
        graphGroup.push_back(graph->GetID());
        AddYLinkIDs(graphGroup);
        // The meter takes the group's IDs before it aligns, and its own group is read again
        // afterwards to be handed to the graph.
        AlignWithLinkedGraph();
        std::vector<uint32_t> ownGroup = GetYLinkIDs();
        ownGroup.push_back(GetID());
        graph->AddYLinkIDs(ownGroup);
        for (uint32_t member : graph->GetYLinkIDs())
        {
            auto* object = dynamic_cast<GUIObject*>(FindObjectByID(member));
            // Members on other pages are skipped, as is the meter itself, which must not link to
            // itself.
            if (object != nullptr && object != this && object->GetOwningPage() == page)
                object->AddYLinkID(GetID());
        }
        return;
    }
}

void GUIMeter::ChooseColumnForNewMeter()
{
    GApplicationBrain* brain = GetAppBrain();
    GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr;
    GPage* page = brain != nullptr ? brain->GetActivePage() : nullptr;
    if (world == nullptr || page == nullptr)
        return;
    // The collection's latest data set is preferred, with the first visible one as the fallback.
    GDataSet* dataSet = nullptr;
    if (GMBLBrain* coordinator = GetMBLBrain(false))
        dataSet = coordinator->GetLatestDataSetPtr();
    if (dataSet == nullptr)
    {
        const std::vector<uint32_t> visible = world->GetVisibleDataSetIDs();
        if (!visible.empty())
            dataSet = world->GetDataSetByID(visible.front());
    }
    if (dataSet == nullptr)
        return;
    const std::vector<uint32_t> columns = dataSet->GetColumnIDs(true);
    if (columns.empty())
        return;
    std::vector<uint32_t> shown;
    for (uint32_t id : page->GetObjectIDsOfType(GetStdType()))
    {
        auto* meter = dynamic_cast<GUIMeter*>(FindObjectByID(id));
        if (meter != nullptr && meter != this)
            shown.push_back(meter->m_columnID);
    }
    uint32_t chosen = 0;
    // Walks from the last column down to the second, leaving out index 0. With columns 10, 11, 12
    // and 12 already on another meter of this type, i = 2 is passed over and i = 1 gives 11. A
    // single column skips the loop and is taken by the fallback below. The empty check above is
    // needed because size() - 1 would wrap around on an unsigned zero.
    for (size_t i = columns.size() - 1; i >= 1; --i)
    {
        if (AcceptsColumn(columns[i]) && std::find(shown.begin(), shown.end(), columns[i]) == shown.end())
        {
            chosen = columns[i];
            break;
        }
    }
    if (chosen == 0)
        chosen = columns.back();
    SetColumnID(chosen);
}

// Fills an empty meter only, so a column already chosen is never replaced by new data. The first
// sensor input column whose tag is not Time wins.
void GUIMeter::TakeNewSensorColumn(const std::vector<uint32_t>* ids)
{
    if (m_columnID != 0 || ids == nullptr)
        return;
    for (uint32_t id : ExpandDataSetIDsToColumnIDs(*ids))
    {
        auto* column = dynamic_cast<GColumn*>(FindObjectByID(id));
        if (column != nullptr && column->sensorInputColumn && column->matchTag != L"Time")
        {
            SetColumnID(id);
            return;
        }
    }
}

bool GUIMeter::AcceptDragData(int kind, const std::vector<uint32_t>& ids, const GRealPoint&)
{
    if (kind != 2)
        return true;
    const GIDVector columns = ExpandDataSetIDsToColumnIDs(ids);
    if (columns.empty())
        return true;
    // The undo step is recorded before anything changes, so that it holds the old column and
    // links.
    if (GApplicationBrain* brain = GetAppBrain())
        brain->RecordComboUndo(GetStringByKey(L"IDSX_DRAGANDDROP"), false, false);
    SetColumnID(columns.front());
    const std::vector<uint32_t> group = GetYLinkIDs();
    // A linked meter leaves its group before it takes the new column's range. A meter without
    // links keeps its range.
    if (!group.empty())
    {
        RemoveYLinkIDs(group);
        SetRangeFromColumn();
    }
    return true;
}

void GUIMeter::CollectRemapIDs(std::vector<uint32_t>* ids) const
{
    GUIObject::CollectRemapIDs(ids);
    ids->push_back(m_columnID);
}

// Cases that return 0 end the handling here, while those that call GUIObject::Message also let the
// base class act. The type behind data depends on the message: an object, a record, a plain ID or
// a bare double, so each cast must match its sender.
int GUIMeter::Message(int message, void* data)
{
    switch (message)
    {
    case kMsgDebugDump:
        DebugTrace();
        return 0;
    case kMsgNewDataObjects:
        TakeNewSensorColumn(static_cast<const std::vector<uint32_t>*>(data));
        return 0;
    case kMsgRunStored:
    case kMsgCellsChanged:
    {
        const auto* column = static_cast<const GStdObject*>(data);
        if (column != nullptr && m_columnID != 0 && column->GetID() == m_columnID)
            ShowColumnValue();
        return 0;
    }
    case kMsgRowsAppended:
    {
        const auto* record = static_cast<const AppendedRowsRecord*>(data);
        if (record != nullptr && m_columnID != 0 && uint32_t(record->columnID) == m_columnID &&
            !IsColumnExamined())
            ShowColumnValue();
        return 0;
    }
    case kMsgLiveValue:
    {
        const auto* record = static_cast<const LiveValueRecord*>(data);
        if (record != nullptr && m_columnID != 0 && uint32_t(record->columnID) == m_columnID &&
            GetColumn() != nullptr && !IsColumnExamined())
            SetValue(record->value);
        return 0;
    }
    case kMsgDocumentOpened:
    case kMsgDocumentImported:
    case 149:
    case kMsgUndoRestored:
    {
        // Clearing the ID first makes SetColumnID see a change and register with the column again,
        // even though the ID is the same. If the column no longer exists, the ID stays 0.
        const uint32_t remembered = m_columnID;
        m_columnID = 0;
        SetColumnID(remembered);
        return 0;
    }
    case kMsgMeterExaminedValue:
        if (data != nullptr)
            SetValue(*static_cast<const double*>(data));
        return 0;
    case kMsgSetUpNewObject:
        ChooseColumnForNewMeter();
        return 0;
    case kMsgCollectionPointsCleared:
        // ClearValue is up to the derived meter. The gauge's is empty, so its needle stays where
        // it was.
        if (!IsColumnExamined())
            ClearValue();
        return 0;
    case kMsgSensorUnitsAboutToSwitch:
        m_unitsChanged = true;
        return 0;
    case kMsgColumnOptionsChanged:
    case kMsgDataObjectNameChanged:
        // The title shows the column's name and units.
        if (data != nullptr && m_columnID != 0 && static_cast<const GStdObject*>(data)->GetID() == m_columnID)
            XInvalidate();
        return GUIObject::Message(message, data);
    case kMsgObjectDeleted:
        // Here data points to the deleted object's ID, not to the object as in the case above.
        if (data != nullptr && *static_cast<const uint32_t*>(data) == m_columnID)
            m_columnID = 0;
        return GUIObject::Message(message, data);
    case kMsgBroadcastingEnabled:
        if (GetColumn() != nullptr && !IsColumnExamined())
            ShowColumnValue();
        return 0;
    case kMsgMeterSensorsZeroed:
    {
        const auto* pairs = static_cast<const std::vector<std::pair<uint32_t, int32_t>>*>(data);
        GMBLBrain* coordinator = GetMBLBrain(false);
        if (pairs == nullptr || coordinator == nullptr || m_columnID == 0)
            return 0;
        const GMBLSensor* sensor = coordinator->GetSensorForColumnID(m_columnID);
        if (sensor == nullptr)
            return 0;
        // Source ID and channel must both match, so zeroing one channel leaves meters on the
        // source's other channels alone.
        for (const auto& pair : *pairs)
            if (pair.first == sensor->sourceID && pair.second == sensor->channelIndex)
            {
                SetValue(0.0);
                break;
            }
        return 0;
    }
    case kMsgRemapID:
    {
        // The column link follows a remap like every other link.
        const auto* pair = static_cast<const GObjectIDPair*>(data);
        if (pair != nullptr && pair->oldID != 0 && m_columnID == pair->oldID)
            m_columnID = pair->newID;
        return GUIObject::Message(message, data);
    }
    default:
        return GUIObject::Message(message, data);
    }
}

void GUIMeter::DebugTrace()
{
    GUIObject::DebugTrace();
    Trace(L"    ColumnID: " + ConvertUnsignedLongToString(m_columnID) + L"\r");
}

void GUIMeter::WriteToXMBLStream(std::wostream* stream)
{
    if (stream == nullptr)
        return;
    GUIObject::WriteToXMBLStream(stream);
    WriteValueTag(stream, kTagMeterColumnID, ConvertUnsignedLongToString(m_columnID));
}

bool GUIMeter::ProcessTag(GFileIO* reader, int tag)
{
    if (tag != kTagMeterColumnID)
        return GUIObject::ProcessTag(reader, tag);
    // Only the ID is stored, without SetColumnID, since the column itself may not have been read
    // yet.
    StSilentBroadcast silent(this);
    const int32_t id = ConvertStringToInt(reader->GetTagContent(tag));
    m_columnID = uint32_t(id);
    return true;
}

// Code 2 carries a minimum and code 3 a maximum; other codes and senders outside the Y-link group
// are ignored.
void GUIMeter::HandleRangeChange(const GAxisLimitRecord* record)
{
    if (record == nullptr || !IsYLinkSender(this, record->senderID))
        return;
    if (record->code == 2)
        SetAxisMin(record->value);
    else if (record->code == 3)
        SetAxisMax(record->value);
}

// Only axis 1 is followed, and any flag other than 1 turns the log scale off.
void GUIMeter::HandleLogChange(const GAxisLogRecord* record)
{
    if (record != nullptr && record->axis == 1 && IsYLinkSender(this, record->senderID))
        SetLogAxis(record->flag == 1);
}

// Each setting is compared with the current one just before it is applied, so setters run only for
// real differences, and the maximum is checked against the state left by the new minimum.
void GUIMeter::ApplyAxisSettings(double min, double max, bool log)
{
    if (min != GetAxisMin())
        SetAxisMin(min);
    if (max != GetAxisMax())
        SetAxisMax(max);
    if (log != IsLogAxis())
        SetLogAxis(log);
}

// Runs a change that may replace the column, then puts the old one back and takes the range from
// it, overriding any range the change set. A meter that had no column keeps whatever the change
// gave it.
void GUIMeter::ApplyKeepingOwnColumn(const std::function<void()>& change)
{
    const uint32_t own = m_columnID;
    change();
    if (own != 0)
    {
        SetColumnID(own);
        SetRangeFromColumn();
    }
}

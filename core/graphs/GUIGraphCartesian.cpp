/*
 * Sets up a new x-y graph, answers its messages and the arrival of rows, and runs the column menus
 * on its axis titles. Appended rows pass from TraceDataAppended through CheckAppendedY and
 * CheckAppendedX to RowsLeaveAxis, which reads just those rows to decide whether Autoscale is
 * called. A menu list is built by GetPopupColumnNames and built again when the choice comes back;
 * DoPopupColumnSelection reads the item by its position in that list, so the two methods must
 * agree on its layout. Traces are pairs of column IDs, X first and Y second, and baseColumnID
 * holds the X column.
 */
#include "core/graphs/GUIGraphCartesian.h"

#include <algorithm>
#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/pages/GOptionEditing.h"
#include "core/pages/GPage.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GStringTable.h"
#include "core/graphs/GUIGraph2D.h"

namespace
{
constexpr int kMsgLiveValues = 105;
constexpr int kMsgLiveValuesOff = 106;
constexpr int kMsgStripChartWidth = 257;
constexpr int kMsgSensorRange = 282;


// Code 1, the left Y axis, has no name here because the menu code treats whatever is neither X nor
// right Y as left.
constexpr int32_t kAxisX = 0;
constexpr int32_t kAxisRightY = 2;

// The order of first appearance is kept, because a menu choice comes back as an index into this
// list.
void AddUniqueName(std::vector<cppstring>& names, const cppstring& name)
{
    if (std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(name);
}
}   // namespace

GUIGraphCartesian::GUIGraphCartesian(GStdObject* parent) : GUIGraph2D(kStdTypePageGraphCartesian, parent)
{
    // Applied first, since the setter may ask for a rescale and switch display flags on; the lines
    // after it clear what it leaves behind.
    SetSGUIGraphCartesianMultiDlgOptions(this, GetDefaultSGUIGraphCartesianMultiDlgOptions());
    // There is nothing to fit yet: the first real request waits for the layout.
    autoscalePending = false;
    pendingAutoscalePoints.clear();
    ClearYColumns();
    SetBaseColumnID(0, false);
    // From now on the graph broadcasts; nobody listens yet.
    SetBroadcastEnableCount(GetBroadcastEnableCount() + 1);
    // Cleared after the options are applied, because switching interpolation on there also
    // switches showPoints on.
    showPoints = false;
    showLegend = false;
    showTangent = false;
    interpolate = false;
}

GUIGraphCartesian::~GUIGraphCartesian() = default;

void GUIGraphCartesian::WriteToXMBLStream(std::wostream* stream)
{
    if (!WriteOn || stream == nullptr)
        return;
    // The base class writes its content between this class's own tags, so both tag calls must stay
    // around it.
    WriteStartTag(stream, kTagPageGraphCartesian, true);
    GUIGraph2D::WriteToXMBLStream(stream);
    WriteEndTag(stream, kTagPageGraphCartesian, true);
}

bool GUIGraphCartesian::ProcessTag(GFileIO* reader, int tag)
{
    // The guard is a named local so that it lasts until the base class has finished with the tag.
    StSilentBroadcast silent(this);
    return GUIGraph2D::ProcessTag(reader, tag);
}

cppstring GUIGraphCartesian::GetRMBMenuName() const { return GetStringByKey(L"IDSX_RMB_GRAPH_CARTESIAN"); }

// --- New graphs -------------------------------------------------------------------------------

void GUIGraphCartesian::CopyFromMostRecentlyCreated(GUIObject* source)
{
    auto* other = dynamic_cast<GUIGraphCartesian*>(source);
    OSAssert(other != nullptr, "GUIGraphCartesian", "CopyFromMostRecentlyCreated", 177);
    if (other == nullptr)
        return;
    // The record also carries the title and the analysis flags of the other graph. What must not
    // be inherited is either masked by a cleared Set flag or reset after the record has been
    // applied.
    SGUIGraphCartesianMultiDlgOptions options = GetSGUIGraphCartesianMultiDlgOptions(other);
    // The other graph's columns are not taken over: they are not even looked at.
    options.xAxis.columnSet = false;
    options.yAxis.columnIDsSet = false;
    options.rightYAxis.columnIDsSet = false;
    SetSGUIGraphCartesianMultiDlgOptions(this, options);
    drawRainbow = false;
    graphTitle.clear();
    ClearYColumns();
    SetBaseColumnID(0, false);
    showPoints = false;
    showTangent = false;
    interpolate = false;
    showLegend = false;
    // The mode has just been copied from the other graph, so this test must follow the setter.
    if (xAutoscaleMode == kAutoscaleStripChart)
        SetXAutoscaleMode(kAutoscaleGrow);
}

void GUIGraphCartesian::UserCreated()
{
    GDataWorld* world = GetAppDataWorld();
    OSAssert(world != nullptr, "GUIGraphCartesian", "UserCreated", 302);
    if (world == nullptr)
        return;
    const std::vector<uint32_t> visible = world->GetVisibleDataSetIDs();
    // dynamic_cast turns a null lookup into null, so one test covers an empty list, an unknown ID
    // and an object of another type. In each case the graph stays without a trace.
    auto* dataSet = visible.empty() ? nullptr : dynamic_cast<GDataSet*>(FindObjectByID(visible.front()));
    if (dataSet == nullptr)
        return;
    const std::vector<uint32_t> columns = dataSet->GetColumnIDs(true);
    if (columns.empty())
        return;
    AddTrace(columns.back(), 0);
    Autoscale(0, nullptr);
}

// --- Messages ---------------------------------------------------------------------------------

int GUIGraphCartesian::Message(int message, void* data)
{
    // The message number alone decides how data is cast, so a sender must pass exactly the record
    // type that belongs to it. A null record is ignored but still counts as handled.
    switch (message)
    {
    case kMsgLiveValues:
        if (data != nullptr)
            SetLiveValues(*static_cast<const GLiveValueList*>(data));
        return 0;
    case kMsgLiveValuesOff:
        // Only the flag goes down; the entries of liveValues are not cleared here.
        liveValuesOn = false;
        OS_XInvalidate();
        return 0;
    case kMsgStripChartWidth:
        SetStripChartRangeFromCollection();
        return 0;
    case kMsgSensorRange:
        if (data != nullptr)
            AdaptYRangeToSensor(*static_cast<const GSensorRangeRecord*>(data));
        return 0;
    case kMsgCollectionLength:
        if (data != nullptr)
            AdaptXRangeToLength(*static_cast<const GCollectionLengthRecord*>(data));
        return 0;
    default:
        return GUIGraph2D::Message(message, data);
    }
}

void GUIGraphCartesian::SetLiveValues(const GLiveValueList& values)
{
    // The list is built with the X value at the front and the Y values behind it. Without a value
    // for the base column nothing changes, not even the flag.
    bool baseFound = false;
    for (const std::pair<double, uint32_t>& value : values)
        if (value.second == baseColumnID)
        {
            liveValues.assign(1, value);
            // A value that is not finite is put in the middle of the axis: on 0 to 10 it becomes
            // 5.
            if (!std::isfinite(value.first))
                liveValues.front().first = (xAxis.min + xAxis.max) / 2.0;
            baseFound = true;
        }
    if (!baseFound)
        return;
    bool yFound = false;
    for (const std::pair<double, uint32_t>& value : values)
        if (IsYPlotted(value.second))
        {
            liveValues.push_back(value);
            if (!std::isfinite(value.first))
                liveValues.back().first = (yAxis.min + yAxis.max) / 2.0;
            yFound = true;
        }
    // The display is switched on only when there is an X value and at least one Y value to go with
    // it.
    if (yFound)
    {
        liveValuesOn = true;
        OS_XInvalidate();
    }
}

// The new sensor range is taken over only while the axis still ends near the old sensor's maximum,
// within a tenth of the axis span. On an axis from -10 to 10 an old maximum of 9 passes and 7 does
// not. The comparison is negated so that a NaN also leaves the axis alone.
void GUIGraphCartesian::AdaptYRangeToSensor(const GSensorRangeRecord& record)
{
    if (GetTracePairs(false).empty() || !IsYPlotted(record.columnID) || yAutoscaleMode == kAutoscaleNone)
        return;
    // The axis no longer shows about the old sensor's range: the user chose it.
    if (!(std::fabs(record.oldMax - yAxis.max) < 0.1 * std::fabs(yAxis.max - yAxis.min)))
        return;
    const std::vector<uint32_t> plotted = GetPlottedColumnIDs(false);
    // Comparing neighbours is enough to show that all names and units are equal. A single
    // different quantity on the axis keeps the old range, since the new limits describe one sensor
    // only.
    for (size_t i = 1; i < plotted.size(); ++i)
    {
        GColumn* previous = FindColumnByID(plotted[i - 1]);
        GColumn* column = FindColumnByID(plotted[i]);
        if (previous == nullptr || column == nullptr || previous->GetNameWithUnits() != column->GetNameWithUnits())
            return;
    }
    SetYMax(record.newMax, true, true);
    SetYMin(record.newMin, true, true);
    XInvalidate();
}

// The axis follows the collection only while it still ends near the old length, within a tenth of
// its maximum. With a maximum of 10, an old length of 9.5 is followed and 8 is not, so a range
// chosen elsewhere survives.
void GUIGraphCartesian::AdaptXRangeToLength(const GCollectionLengthRecord& record)
{
    if (FindColumnByID(baseColumnID) == nullptr || baseColumnID != record.columnID)
        return;
    if (record.oldLength == record.newLength)
        return;
    if (!(std::fabs(xAxis.max - record.oldLength) < 0.1 * xAxis.max))
        return;
    xAxis.defaultMax = record.newLength;
    SetXMax(record.newLength, false);
    // A logarithmic axis cannot show zero, so it starts at 1.
    SetXMin(xAxis.isLog ? 1.0 : 0.0, true);
    XInvalidate();
}

// --- New rows ---------------------------------------------------------------------------------

void GUIGraphCartesian::TraceDataAppended(AppendedRowsRecord* record)
{
    if (record == nullptr)
        return;
    // Cached points must be dropped before a rescale or repaint below can use them.
    traceCache.InvalidateTrace(*record);
    const uint32_t columnID = uint32_t(record->columnID);
    bool plotted = false;
    for (const GTracePair& trace : GetTraceIDPairs())
    {
        if (trace.second == columnID)
        {
            // New Y rows can come with new X values, so the same rows are also checked in the
            // trace's base column. The copy keeps the caller's record unchanged for the repaint
            // below.
            CheckAppendedY(*record);
            AppendedRowsRecord base = *record;
            base.columnID = int32_t(trace.first);
            CheckAppendedX(base);
            plotted = true;
        }
        else if (trace.first == columnID)
        {
            CheckAppendedX(*record);
            plotted = true;
        }
    }
    // A rescale has asked for the whole graph; else only what the new
    // points change is repainted.
    if (plotted)
        InvalidateAppendedRows(*record);
    // The boxes follow their data; the graph's full clean-up is not needed
    // for rows that only arrive.
    GStdObject* column = FindObjectByID(columnID);
    for (GUIObject* object : GetSubordinateObjects(0))
        object->Message(kMsgRowsAppended, column);
}

// The scan stops at the first cell that settles the answer, and unreadable cells are skipped. An
// unknown column or an invalid row range gives false, so a caller that wants a rescale for row -1
// must decide that itself.
bool GUIGraphCartesian::RowsLeaveAxis(const AppendedRowsRecord& record, const GAxis& axis, bool onFirstData,
                                      bool noData) const
{
    GColumn* column = FindColumnByID(uint32_t(record.columnID));
    if (column == nullptr || record.firstRow < 0 || record.lastRow < record.firstRow)
        return false;
    // Sorted so that an axis whose minimum lies above its maximum is handled as well.
    const double lo = std::min(axis.min, axis.max);
    const double hi = std::max(axis.min, axis.max);
    // lastRow is inclusive, end is not, and the column may be shorter than the record says: rows
    // 10 to 14 of a column with 12 cells are read as 10 and 11.
    const uint32_t end = std::min(uint32_t(record.lastRow) + 1, column->GetCellCount());
    for (uint32_t row = uint32_t(record.firstRow); row < end; ++row)
    {
        double value = 0.0;
        if (!column->GetValue(row, &value, true))
            continue;
        // While the axis has only its default range, the first readable value is enough, even one
        // inside the limits.
        if (onFirstData && noData)
            return true;
        if (value > hi || value < lo)
            return true;
    }
    return false;
}

void GUIGraphCartesian::CheckAppendedY(const AppendedRowsRecord& record)
{
    if (unitsSwitchUnderway)
        return;
    if (yAutoscaleMode == kAutoscaleNone && !(hasRightYAxis && rightYAutoscaleMode != kAutoscaleNone))
        return;
    // A row of -1 gives no range to scan, so the rescale is made without looking at values.
    // CheckAppendedX does nothing in that case.
    bool rescale = record.firstRow == -1 || record.lastRow == -1;
    if (!rescale)
    {
        const bool right = hasRightYAxis && IsRightYID(uint32_t(record.columnID));
        rescale = right ? RowsLeaveAxis(record, rightYAxis, rightYAutoscaleOnFirstData, rightYRangeIsDefault)
                        : RowsLeaveAxis(record, yAxis, yAutoscaleOnFirstData, yRangeIsDefault);
    }
    if (rescale)
        Autoscale(kAutoscaleAfterChange, nullptr);
}

void GUIGraphCartesian::CheckAppendedX(const AppendedRowsRecord& record)
{
    const bool applies =
        xAutoscaleMode != kAutoscaleNone && record.firstRow != -1 && record.lastRow != -1 && record.lastRow >= record.firstRow;
    if (applies && RowsLeaveAxis(record, xAxis, xAutoscaleOnFirstData, xRangeIsDefault))
        Autoscale(kAutoscaleAfterChange, nullptr);
}

// --- Column menus of the axis titles ------------------------------------------------------------

void GUIGraphCartesian::AxisTitlePressed(const GXMouseEvent&, int32_t axis)
{
    // A preview graph inside a dialog offers no columns.
    if (!HasResizeAreas())
        return;
    OSPopupAxisMenu(axis, GetPopupColumnNames(axis));
}

void GUIGraphCartesian::XPopupMenuChoice(int32_t axis, int32_t item)
{
    if (axis < kAxisX || axis > kAxisRightY)
        return;
    // The menu returns just an index, so the list is built again here. It matches what the user
    // saw as long as columns and traces have not changed in between.
    DoPopupColumnSelection(GetPopupColumnNames(axis), item, axis);
}

std::vector<uint32_t> GUIGraphCartesian::GetMenuDataSetIDs() const
{
    // A latest ID of 0 counts as no data set; the result then stays empty and the menu shrinks to
    // its last entry.
    std::vector<uint32_t> dataSets = GetDataSetIDsOfColumns(GetPlottedYIDs(true));
    if (dataSets.empty())
        if (GDataWorld* world = GetAppDataWorld())
            if (const uint32_t latest = world->GetLatestDataSetID())
                dataSets.push_back(latest);
    return dataSets;
}

std::vector<cppstring> GUIGraphCartesian::GetPopupColumnNames(int32_t axis)
{
    OSAssert(GetAppDataWorld() != nullptr, "GUIGraphCartesian", "GetPopupColumnNames", 1226);
    std::vector<cppstring> names;
    const std::vector<uint32_t> dataSets = GetMenuDataSetIDs();
    if (!dataSets.empty())
    {
        const cppstring xName = GetXColumnName();
        for (uint32_t dataSetID : dataSets)
        {
            auto* dataSet = dynamic_cast<GDataSet*>(FindObjectByID(dataSetID));
            if (dataSet == nullptr)
                continue;
            for (uint32_t id : dataSet->GetColumnIDs(true))
            {
                GColumn* column = FindColumnByID(id);
                if (column == nullptr)
                    continue;
                if (axis != kAxisX)
                {
                    // The X column is left out of the candidates because it gets a fixed place
                    // behind them.
                    if (column->GetNameWithUnits() == xName)
                        continue;
                    // The right menu leaves out columns of the left axis, whereas the left menu
                    // does offer right columns, and choosing one moves it over.
                    if (axis == kAxisRightY && IsLeftYID(id))
                        continue;
                }
                AddUniqueName(names, column->GetName());
            }
        }
        if (axis != kAxisX)
        {
            if (names.size() >= 2)
                names.push_back(GetStringByKey(L"IDSX_ALL"));
            // Added without the duplicate check, because DoPopupColumnSelection counts this entry
            // from the end. It must be present whenever the base column exists, even if a
            // candidate has the same name.
            if (GColumn* base = FindColumnByID(baseColumnID))
                names.push_back(base->GetName());
        }
    }
    names.push_back(GetStringByKey(L"IDSX_MORE"));
    return names;
}

void GUIGraphCartesian::DoPopupColumnSelection(const std::vector<cppstring>& names, int32_t item, int32_t axis)
{
    GApplicationBrain* brain = GetAppBrain();
    OSAssert(GetAppDataWorld() != nullptr, "GUIGraphCartesian", "DoPopupColumnSelection", 1278);
    // A choice from a menu built for other names is no choice.
    if (brain == nullptr || item < 0 || size_t(item) >= names.size())
        return;
    const size_t count = names.size();
    const size_t index = size_t(item);
    GPage* page = dynamic_cast<GPage*>(GetParent());
    // The last item opens the axis's options dialog, which records its own
    // undo step when it is confirmed.
    if (index == count - 1)
    {
        if (axis == kAxisX)
            EditGraphXAxisOptions(page, this);
        else
            EditGraphYAxisOptions(page, this, axis == kAxisRightY);
        return;
    }
    // Recorded ahead of the first change to the base column or the traces, so that the step covers
    // all of them.
    brain->RecordComboUndo(GetStringByKey(L"IDSX_ONGRAPHCARTESIANOPTIONS"), false, false);

    if (axis == kAxisX)
    {
        // The first data set with a column of that name supplies the X column, and the search ends
        // there.
        for (uint32_t dataSetID : GetMenuDataSetIDs())
            {
                auto* dataSet = dynamic_cast<GDataSet*>(FindObjectByID(dataSetID));
                GColumn* column = dataSet != nullptr ? dataSet->FindColumnByName(names[index]) : nullptr;
                if (column == nullptr)
                    continue;
                SetBaseColumnID(column->GetID(), true);
                if (column->GetCellCount() > 0 && xAutoscaleMode != kAutoscaleNone)
                    Autoscale(xAutoscaleMode, nullptr);
                break;
            }
    }
    else if (count >= 2)
    {
        // Fetched before the traces are removed: with no Y column left, GetMenuDataSetIDs would
        // fall back to the latest data set and lose the others.
        const std::vector<uint32_t> dataSets = GetMenuDataSetIDs();
        if (!hasRightYAxis)
            for (uint32_t id : GetPlottedColumnIDs(false))
                RemoveTrace(id);
        else if (axis == kAxisRightY)
            for (uint32_t id : GetRightYColumnIDs())
            {
                RemoveRightYColumn(id);
                RemoveTrace(id);
            }
        else
            for (uint32_t id : GetLeftYColumnIDs(false))
                RemoveTrace(id);

        // The entries after the candidates: "all", then the X column when there is one.
        const size_t k = FindColumnByID(baseColumnID) != nullptr ? 3 : 2;
        std::vector<cppstring> chosen;
        // With candidates A and B and a base column the names are A, B, all, X, more. Count is 5
        // and k is 3, so index 2 means all and the first two names are taken. With A alone count
        // equals k, there is no such entry, and the name at the index is used.
        if (count > k && index == count - k)
            chosen.assign(names.begin(), names.begin() + std::ptrdiff_t(count - k));
        else
            chosen.push_back(names[index]);

        for (const cppstring& name : chosen)
            for (uint32_t dataSetID : dataSets)
            {
                auto* dataSet = dynamic_cast<GDataSet*>(FindObjectByID(dataSetID));
                GColumn* column = dataSet != nullptr ? dataSet->FindColumnByName(name) : nullptr;
                if (column == nullptr)
                    continue;
                const uint32_t id = column->GetID();
                if (FindColumnByID(baseColumnID) == nullptr)
                {
                    // Without an X column the data set's own base is used, unless that is the
                    // column being plotted. Then another column steps in: with columns 7 and 8,
                    // base 7 and choice 7, the base becomes 8. A lone column is plotted against
                    // itself.
                    uint32_t base = dataSet->GetBaseColumnID();
                    if (base == id)
                    {
                        const std::vector<uint32_t> columns = dataSet->GetColumnIDs(true);
                        auto other = std::find_if(columns.begin(), columns.end(), [id](uint32_t c) { return c != id; });
                        base = other != columns.end() ? *other : id;
                    }
                    SetBaseColumnID(base, true);
                }
                AddTrace(id, 0);
                // A column chosen for the left axis is taken off the right list, so that it does
                // not count for both.
                if (axis == kAxisRightY)
                    AddRightYColumn(id);
                else if (IsRightYID(id))
                    RemoveRightYColumn(id);
                if (column->GetCellCount() > 0 && yAutoscaleMode != kAutoscaleNone)
                    Autoscale(axis == kAxisRightY ? rightYAutoscaleMode : yAutoscaleMode, nullptr);
            }
    }
    ApplyOptionChanges();
    XInvalidate();
}

GUIGraphCartesian* FindCartesianGraph(uint32_t id)
{
    GStdObject* object = FindObjectByID(id);
    // The type code must match exactly, so an object of a derived class with its own code gives
    // null although the cast would accept it.
    if (object == nullptr || object->GetStdType() != kStdTypePageGraphCartesian)
        return nullptr;
    return dynamic_cast<GUIGraphCartesian*>(object);
}

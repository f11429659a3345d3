// The columns of one sensor in the latest run: its input column and the
// calculated columns of its calibration, reused where they exist, and where
// they are shown: graphs, tables and meters.
#include "core/collection/GMBLBrain.h"

#include <algorithm>
#include <cmath>
#include <cwctype>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/collection/GMBLPrimaryColumnMemo.h"
#include "core/collection/GMBLSource.h"
#include "core/data/GColumn.h"
#include "core/data/GColumnMatching.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/graphs/GUIGraphCartesian.h"
#include "core/math/GEquationPreprocessing.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/pageobjects/GUIMeter.h"
#include "core/pages/GPage.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/GMBLSensorMap.h"
#include "core/sources/GCalcColumnSource.h"

namespace
{
// The asserts in the helpers below use these two names as well, so a failure inside a helper is
// reported under AddColumnsForSensor.
const char* const kMBLBrainSensorColumnsFile = "GMBLBrain.cpp";
const char* const kFunction = "AddColumnsForSensor";

// Creation codes of GPage::CreateNewUIObject.
enum
{
    kSensorColumnsCreateGraph = 197,
    kCreateTable = 395
};

// Graphs created for a time-based run of more samples than this show no
// point protectors.
const int32_t kMaxSamplesWithPointProtectors = 50;

// A column to be placed on a graph, with the vertical range it wants.
struct GraphedColumn
{
    uint32_t id = 0;
    bool stripChart = false;
    double min = 0.0;
    double max = 0.0;
};

// What the making of the columns hands on to their placing.
struct SensorColumnLists
{
    // Holds just the columns made new in this call. Reused ones are left out, since they have been
    // announced before.
    std::vector<uint32_t> created;
    // Kept in the order of listing: the input column first if it is traced, then the calculated
    // columns. The front entry is the one that fills empty graphs when nothing is to be arranged.
    std::vector<GraphedColumn> graphed;
    // The three meter lists are read only by the automatic arrangement, and a column may stand in
    // more than one.
    std::vector<uint32_t> digitalMeters;
    std::vector<uint32_t> gauges;
    std::vector<uint32_t> thermometers;
};

// Without a document the answer is false, so callers need no check of their own.
bool CollectionOptionActive()
{
    GDocument* document = GetAppDocument();
    return document != nullptr && document->IsCollectionOptionActive();
}

// Every Cartesian graph of every page, each asserted to be one.
std::vector<GUIGraphCartesian*> AllCartesianGraphs()
{
    std::vector<GUIGraphCartesian*> graphs;
    GDocument* document = GetAppDocument();
    if (document == nullptr)
        return graphs;
    for (uint32_t id : document->GetObjectIDsOfTypeOnAllPages(kStdTypePageGraphCartesian))
    {
        GUIGraphCartesian* graph = FindCartesianGraph(id);
        OSAssert(graph != nullptr, kMBLBrainSensorColumnsFile, kFunction, __LINE__, cppstring());
        if (graph != nullptr)
            graphs.push_back(graph);
    }
    return graphs;
}

// An ID that leads to no column gives an empty text, which compares equal to the units of a column
// that has none.
cppstring UnitsOf(uint32_t columnID)
{
    auto* column = dynamic_cast<GColumn*>(FindObjectByID(columnID));
    return column != nullptr ? column->GetUnits() : cppstring();
}

// False for an empty list. A column compared against a list that contains it does not count
// against itself, as its units are equal.
bool AnyHasOtherUnits(const std::vector<uint32_t>& ids, const cppstring& units)
{
    return std::any_of(ids.begin(), ids.end(), [&](uint32_t id) { return UnitsOf(id) != units; });
}

// The left Y axis shows min to max; a logarithmic one from a thousandth of max.
void SetVerticalRange(GUIGraph2D* graph, double min, double max)
{
    graph->SetYMax(max, true, true);
    // A logarithmic axis cannot start at zero or below, so min is not used there: with a max of 50
    // the axis starts at 0.05.
    graph->SetYMin(graph->IsLogAxis() ? max * 0.001 : min, true, true);
}

// The graphs that already show a column follow its range when the
// arrangement leaves them where they are.
void AdjustRangesOfGraphsShowing(const GraphedColumn& column, bool inputColumn, const cppstring& prettyUnits)
{
    for (GUIGraphCartesian* graph : AllCartesianGraphs())
    {
        if (!graph->IsYPlotted(column.id))
            continue;
        // The first plotted column stands for the units of the whole graph. An input column leaves
        // the range alone where these already match the calibration's units; a calculated column
        // does not make that exception.
        const std::vector<uint32_t> plotted = graph->GetPlottedColumnIDs(false);
        const bool otherUnits = plotted.empty() || UnitsOf(plotted.front()) != prettyUnits;
        if (inputColumn && !otherUnits)
            continue;
        // With fewer than two traces the graph takes the column's range outright. With more, the
        // range only grows: an axis of 0 to 10 and a column of -5 to 5 give -5 to 10, so the other
        // traces stay in view.
        if (graph->GetTracePairs(false).size() < 2)
            SetVerticalRange(graph, column.min, column.max);
        else
            SetVerticalRange(graph, std::min(graph->GetAxisMin(), column.min),
                             std::max(graph->GetAxisMax(), column.max));
    }
}

// A metre text that stands alone: no letter right before or after it, so
// that a units text already in centimetres is not converted again.
cppstring ReplaceMetres(const cppstring& units, const cppstring& metres, const cppstring& replacement)
{
    // An empty search text must be turned away, since the loop below would find it again at the
    // same place without moving on.
    if (metres.empty() || metres == replacement)
        return units;
    cppstring result;
    size_t from = 0;
    // The search runs over the original text and not over the result, so a metre text inside the
    // replacement is not found and replaced in its turn.
    for (size_t at = units.find(metres); at != cppstring::npos; at = units.find(metres, at + metres.size()))
    {
        const size_t end = at + metres.size();
        // With "m" to be replaced by "cm", "m/s" becomes "cm/s", while "cm/s" stays because of the
        // letter before and "min" because of the letter after.
        const bool letterBefore = at > 0 && std::iswalpha(units[at - 1]);
        const bool letterAfter = end < units.size() && std::iswalpha(units[end]);
        if (letterBefore || letterAfter)
            continue;
        // The text since the last replacement is copied together with the new one. A match that
        // was passed over lies within that stretch and so is kept unchanged.
        result += units.substr(from, at - from) + replacement;
        from = end;
    }
    return result + units.substr(from);
}

void AddToMeterLists(SensorColumnLists* lists, uint32_t id, bool digital, bool gauge, bool thermometer)
{
    if (digital)
        lists->digitalMeters.push_back(id);
    if (gauge)
        lists->gauges.push_back(id);
    if (thermometer)
        lists->thermometers.push_back(id);
}

// The equation's printed form for the data set; a text that does not parse
// stays as it is, so that its calculated column reports it.
cppstring NormalizeEquation(const cppstring& equation, const GDataSet* dataSet)
{
    // An empty result is taken as the sign that the equation did not parse.
    const cppstring normalized = EquationToDisplayText(equation, dataSet->GetID());
    return normalized.empty() ? equation : normalized;
}
}   // namespace

void GMBLBrain::ShowCalibrationRangeOnGraphs(GMBLSensor* sensor)
{
    // The first entry is needed below: AddColumnsForSensor enters the input column ahead of the
    // calculated ones, so the front is the column that the calibration's range belongs to.
    if (sensor == nullptr || sensor->columns.empty())
        return;
    GraphedColumn column;
    column.id = sensor->columns.front().columnID;
    column.min = sensor->GetDisplayYMin();
    column.max = sensor->GetDisplayYMax();
    // An infinite, undefined, empty or reversed range is dropped and the graphs stay as they are.
    // Passing false for the input column makes graphs follow even where the units already match.
    if (std::isfinite(column.min) && std::isfinite(column.max) && column.min < column.max)
        AdjustRangesOfGraphsShowing(column, false, sensor->GetUnits());
}

// Rebuilds the sensor's column list in stages: the input column, one calculated column for each
// record of the calibration, then their places on the pages. Existing columns are taken up where
// they match. With keepNames the call ends as soon as an existing input column is linked again.
// With arrange off, only empty graphs and meters are filled; the full arrangement also needs an
// active collection option.
void GMBLBrain::AddColumnsForSensor(GMBLSensor* sensor, bool arrange, bool keepNames, bool primaries)
{
    OSAssert(sensor != nullptr, kMBLBrainSensorColumnsFile, kFunction, __LINE__, cppstring());
    if (sensor == nullptr || GetNumCalibrationsForSensor(sensor->sensorRecord.IDName) == 0)
        return;
    RenewCollectHandler(GetSourceByID(sensor->sourceID, true));

    // The earlier entries serve as a checklist. An entry's ID is set to 0 once its column is taken
    // up, and what still has an ID at the end is a candidate for deletion. The copy must be made
    // before the sensor's own list is cleared.
    std::vector<ColumnEntry> old = sensor->columns;
    sensor->columns.clear();

    GDataSet* latest = FindOrCreateLatestDataSet();
    OSAssert(latest != nullptr, kMBLBrainSensorColumnsFile, kFunction, __LINE__, cppstring());
    if (latest == nullptr)
        return;
    if (primaries)
        HandlePrimaryColumns(false, keepNames);
    SetNumPlacesForTime();

    CalibrationRecord calibration;
    const bool hasCalibration = sensor->GetCalibrationRecord(&calibration);
    OSAssert(hasCalibration, kMBLBrainSensorColumnsFile, kFunction, __LINE__, cppstring());
    if (!hasCalibration)
        return;

    // A range adjustment runs for each graphed column as it is listed.
    const bool adjustRanges = !CollectionOptionActive() && arrange && columnsMayBeRearranged;
    SensorColumnLists lists;
    // Reaches only graphs that already show the column, as nothing has been placed yet. With a
    // collection option active this step is left out, because the arrangement further down sets
    // the ranges itself.
    auto listGraphed = [&](GColumn* column, bool stripChart, double min, double max, bool inputColumn) {
        lists.graphed.push_back(GraphedColumn{column->GetID(), stripChart, min, max});
        if (adjustRanges)
            AdjustRangesOfGraphsShowing(lists.graphed.back(), inputColumn, calibration.PrettyUnits);
    };
    // The input column taken up again: the sensor's only column.
    auto relink = [&](GColumn* column) {
        column->wasSensorColumn = false;
        column->sensorColumn = true;
        column->sensorInputColumn = true;
        // The whole list is replaced by one entry, and the column keeps the match tag it had.
        sensor->columns.assign(1, ColumnEntry{column->GetID(), column->matchTag});
    };

    // The input column: the sensor's own first column, else one an earlier
    // sensor like it left, else a new one.
    GColumn* input = nullptr;
    bool reused = false;
    if (!old.empty())
    {
        // All entries with the input column's ID are struck out, duplicates included. Otherwise a
        // calculated record could claim the column by its tag, or the clean-up could delete it.
        const uint32_t firstID = old.front().columnID;
        for (ColumnEntry& entry : old)
            if (entry.columnID == firstID)
                entry.columnID = 0;
        input = firstID != 0 ? latest->GetColumn(firstID) : nullptr;
        if (input != nullptr)
        {
            relink(input);
            // Name, units and digits stay as they are, and the calculated columns are neither
            // rebuilt nor deleted on this path.
            if (keepNames)
                return;
            reused = true;
        }
    }
    if (input == nullptr)
    {
        // The value -1 means that the match brought no unit conversion with it; any other value is
        // written to the sensor's record.
        int32_t unitsIndex = -1;
        // The number 0 and an empty equation ask for the input column. The calculated columns
        // below ask with numbers from 1 and their equation.
        input = MatchOldSensorColumn(sensor, latest, &unitsIndex, 0, cppstring());
        if (input != nullptr)
        {
            input->wasSensorColumn = false;
            if (unitsIndex != -1)
                sensor->sensorRecord.UnitConversionIndex = unitsIndex;
            if (keepNames)
            {
                relink(input);
                return;
            }
            reused = true;
        }
    }
    if (input == nullptr)
    {
        input = latest->NewDefaultColumn();
        OSAssert(input != nullptr, kMBLBrainSensorColumnsFile, kFunction, __LINE__, cppstring());
        if (input == nullptr)
            return;
        input->sensorColumn = true;
        // A NumPP of -1 selects the automatic interval; any other value is used as the interval
        // itself.
        input->ppIntervalAuto = calibration.NumPP == -1;
        if (calibration.NumPP != -1)
            input->ppInterval = calibration.NumPP;
        input->SetSensorPreferenceFlag(sensor->IsLiveReadoutEnabled());
        lists.created.push_back(input->GetID());
    }

    if (calibration.Trace)
        listGraphed(input, calibration.StripChart, calibration.YMin, calibration.YMax, true);
    // A reused column keeps the name, units and digits it has, which the user may have changed.
    // Only a new one takes them from the calibration.
    if (!reused)
    {
        const cppstring base = calibration.ColumnName.empty() ? input->GetName() : calibration.ColumnName;
        input->SetName(latest->MakeUniqueChildName(base, input->GetName()), true);
        input->SetShortName(calibration.ShortColumnName);
        input->SetUnits(calibration.PrettyUnits);
        input->SetDisplayDigits(calibration.NumPlaces);
    }
    // From here on the settings apply to new and reused columns alike, so a column left by an
    // earlier sensor is protected again and tied to this sensor's source.
    input->isProtected = true;
    input->userEditable = false;
    input->SetThickLines(true);
    input->userCreated = false;
    input->allowUserDelete = false;
    input->sensorColumn = true;
    input->sensorInputColumn = true;
    input->SetDataSourceID(sensor->sourceID);
    // The tag is the calibration's name and not the column's, which may have been altered to be
    // unique. A column named "Force 2" with the tag "Force" can still be recognised later.
    input->matchTag = calibration.ColumnName;
    // This entry has to be the first, because both the next call and ShowCalibrationRangeOnGraphs
    // take the front entry for the input column.
    sensor->AddColumnEntry(ColumnEntry{input->GetID(), calibration.ColumnName});
    AdjustColumnNames(calibration.ColumnName, calibration.ShortColumnName);
    if (!reused)
        ChooseColumnColor(latest, input);
    const SensorRecord& kind = sensor->sensorRecord;
    AddToMeterLists(&lists, input->GetID(), kind.AutoAddDigitalMeter, kind.AutoAddGauge, kind.AutoAddThermometer);

    cppstring baseName;
    cppstring baseUnits;
    if (GColumn* baseColumn = latest->GetColumn(latest->GetBaseColumnID()))
    {
        baseName = baseColumn->GetName();
        baseUnits = baseColumn->GetUnits();
    }
    // Seconds stand in when there is no base column or it has no units.
    const cppstring timeUnits = baseUnits.empty() ? GetStringByKey(L"IDSX_SECONDS_ABBREVIATION") : baseUnits;
    const cppstring timeUnitsPlaceholder = GetStringByKey(L"IDSX_T_UNITS_SUB");
    const cppstring distancePlaceholder = GetStringByKey(L"IDSX_D_SUB");
    // Each equation is built with the names of the calculated columns before it, so the records
    // must be worked through in their given order.
    std::vector<cppstring> namesSoFar;
    GColumn* distanceColumn = nullptr;

    int32_t n = 0;
    for (const CalcColumnRecord& record : calibration.CalcColumns)
    {
        // Counted at the top, so the number follows the record's position even when the loop skips
        // to the next one.
        ++n;
        // With a base column in "ms", units of "m/" followed by the placeholder become "m/ms".
        const cppstring units = ReplaceAll(record.Units, timeUnitsPlaceholder, timeUnits);
        // The input column's present name goes into the equation, not the calibration's, since the
        // two differ when the name was made unique or the column was reused.
        const cppstring equation = NormalizeEquation(
            MakeCalcColumnEquation(record.Equation, input->GetName(), calibration.UserParameterUnits, baseName,
                                   namesSoFar, sensor->sourceID, sensor->channelIndex),
            latest);

        // Reuse by match tag: the columns this sensor made before.
        GColumn* column = nullptr;
        for (ColumnEntry& entry : old)
        {
            if (entry.columnID == 0 || entry.matchTag != record.Name)
                continue;
            auto* taken = dynamic_cast<GColumn*>(FindObjectByID(entry.columnID));
            if (taken == nullptr)
                continue;
            entry.columnID = 0;
            taken->SetName(latest->MakeUniqueChildName(record.Name, taken->GetName()), true);
            taken->SetShortName(record.ShortName);
            taken->SetUnits(units);
            auto* source = dynamic_cast<GCalcColumnSource*>(taken->GetDataSource());
            OSAssert(source != nullptr, kMBLBrainSensorColumnsFile, kFunction, __LINE__, cppstring());
            if (source != nullptr)
            {
                // The tree is rebuilt from the new equation before the message goes out, so that
                // the recalculation does not run on the old one.
                source->SetEquation(equation);
                source->RebuildTree();
                source->Message(kMsgCellsChanged, taken);
            }
            column = taken;
        }
        // Else one an earlier sensor like it left, as it is.
        if (column == nullptr)
        {
            column = MatchOldSensorColumn(sensor, latest, nullptr, n, equation);
            if (column != nullptr)
            {
                column->wasSensorColumn = false;
                // The column found may also stand in the old list under another tag. Its entry is
                // struck out so that the clean-up does not delete a column just taken up.
                for (ColumnEntry& entry : old)
                    if (entry.columnID == column->GetID())
                        entry.columnID = 0;
            }
        }
        if (column == nullptr)
        {
            column = latest->AddNewCalculatedColumn(record.Name, record.ShortName, units, equation);
            OSAssert(column != nullptr, kMBLBrainSensorColumnsFile, kFunction, __LINE__, cppstring());
            if (column == nullptr)
                continue;
            // Colour and live readout are chosen only for a new column; a reused one keeps its
            // own.
            ChooseColumnColor(latest, column);
            column->SetSensorPreferenceFlag(record.LiveReadouts);
            lists.created.push_back(column->GetID());
        }

        if (record.Trace)
            listGraphed(column, record.StripChart, record.YMin, record.YMax, false);
        column->SetDisplayDigits(record.DecimalPlaces);
        column->matchTag = record.Name;
        sensor->AddColumnEntry(ColumnEntry{column->GetID(), record.Name});
        AdjustColumnNames(record.Name, record.ShortName);
        // The column's actual name is stored, as later equations must refer to the column by the
        // name it really bears.
        namesSoFar.push_back(column->GetName());
        // If several equations hold the placeholder, the last one decides. An empty placeholder is
        // ruled out because find would report it in every equation.
        if (!distancePlaceholder.empty() && record.Equation.find(distancePlaceholder) != cppstring::npos)
            distanceColumn = column;
        AddToMeterLists(&lists, column->GetID(), record.AutoAddDigitalMeter, record.AutoAddGauge,
                        record.AutoAddThermometer);
        // This is the calibration's equation with its placeholders still in it, not the expanded
        // one given to the source.
        column->calcEquation = record.Equation;
    }

    const cppstring metres = GetStringByKey(L"IDSX_SENSORMAP_UNITS_METERS");
    // A pass of its own, because the distance column is known for certain only after all records
    // have been handled, and a dependent column could come before it.
    for (const ColumnEntry& entry : sensor->columns)
    {
        auto* column = dynamic_cast<GColumn*>(FindObjectByID(entry.columnID));
        OSAssert(column != nullptr, kMBLBrainSensorColumnsFile, kFunction, __LINE__, cppstring());
        if (column == nullptr)
            continue;
        column->SetThickLines(true);
        column->isProtected = true;
        column->sensorColumn = true;
        column->userCreated = false;
        // Only columns that depend on the distance column change units. With "m" as the metre text
        // and "cm" as the photogate units, a speed in "m/s" becomes "cm/s".
        if (calibration.SetDistance && distanceColumn != nullptr && column->DependsOn(distanceColumn->GetID()))
            column->SetUnits(ReplaceMetres(column->GetUnits(), metres, sensor->photogateUnits));
    }

    // The new columns are announced to the application first; then this brain is added to those
    // they broadcast to.
    MessageToAppBrain(kMsgNewDataObjects, &lists.created);
    uint32_t listener = GetID();
    MessageToIDVector(&lists.created, kMsgAddBroadcastTo, &listener, true);

    // The columns the calibration no longer names.
    for (const ColumnEntry& entry : old)
        if (entry.columnID != 0 && !sensor->UsesColumn(entry.columnID))
            latest->DeleteChildByID(entry.columnID);
    // Comes after the leftover columns have been deleted.
    if (GApplicationBrain* brain = GetAppBrain())
        if (GDataWorld* world = brain->GetDataWorld())
            world->DeleteEmptyAutoCreatedDataSet();
    // Posted instead of carried out here, so the purge is not part of this call.
    PostAsyncMessageToID(GetID(), kMsgPurgeUserParameters, kMBLBrainSensorColumnsFile, kFunction, __LINE__);

    const std::vector<GMBLSensor*> heatPulsers = GetSensorPtrVector(cppstring(kHeatPulserIDName), 0);
    const bool heatPulser = !heatPulsers.empty();
    if (heatPulser)
    {
        const std::vector<uint32_t> pulserColumns = heatPulsers.front()->GetColumnIDs();
        // A heat pulser without columns yet gives 0.
        const uint32_t ppColumn = pulserColumns.empty() ? 0 : pulserColumns.front();
        // One heat pulser affects the whole latest run: the point protector setting changes on all
        // its columns, not just on those of this sensor.
        for (uint32_t id : latest->GetColumnIDs(true))
            if (GColumn* column = latest->GetColumn(id))
            {
                column->ppFromColumn = true;
                column->SetPPColumnID(ppColumn);
            }
    }

    // Where the columns are shown.
    GDocument* document = GetAppDocument();
    // Without a document the columns are complete by now; they are just not shown anywhere.
    if (document == nullptr)
        return;
    // IDs of the pages changed on the way. Duplicates may pile up here, as they are removed before
    // the redraw.
    std::vector<uint32_t> touched;
    // Each touched page redraws in full, with nothing selected.
    auto redrawTouched = [&touched] {
        for (uint32_t id : RemoveDuplicateIDs(touched))
        {
            auto* page = dynamic_cast<GPage*>(FindObjectByID(id));
            OSAssert(page != nullptr, kMBLBrainSensorColumnsFile, kFunction, __LINE__, cppstring());
            if (page == nullptr)
                continue;
            page->XForceRedraw();
            page->SelectAll(false);
        }
    };
    const bool active = CollectionOptionActive();
    // The primary columns' drop-counter set-up ran before this sensor had
    // columns, so a drop counter's own column was not there yet.  The
    // automatic arrangement runs it again after placing the columns; without
    // it, it runs here, before empty graphs take a column against the
    // default base.
    if (primaries && !(arrange && active))
        SetupGraphsForDropCounter(&touched);
    if (!arrange)
    {
        if (!lists.graphed.empty())
        {
            // Every empty graph and every digital meter without a column, on all pages, gets this
            // same column.
            const uint32_t first = lists.graphed.front().id;
            for (GUIGraphCartesian* graph : AllCartesianGraphs())
                if (graph->IsEmpty())
                    graph->AddTrace(first, 0);
            for (uint32_t id : document->GetObjectIDsOfTypeOnAllPages(kStdTypePageDigitalMeter))
            {
                auto* meter = dynamic_cast<GUIMeter*>(FindObjectByID(id));
                OSAssert(meter != nullptr, kMBLBrainSensorColumnsFile, kFunction, __LINE__, cppstring());
                if (meter != nullptr && meter->GetColumnID() == 0)
                    meter->SetColumnID(first);
            }
        }
        redrawTouched();
        return;
    }

    // A table is created only if no page has one at all, so adding further sensors does not add
    // further tables.
    if (active && document->GetObjectIDsOfTypeOnAllPages(kStdTypePageTable).empty())
    {
        GPage* page = GetCurrentPage(false);
        OSAssert(page != nullptr, kMBLBrainSensorColumnsFile, kFunction, __LINE__, cppstring());
        if (page != nullptr)
        {
            auto* table = dynamic_cast<GUIObject*>(FindObjectByID(page->CreateNewUIObject(kCreateTable, nullptr)));
            OSAssert(table != nullptr, kMBLBrainSensorColumnsFile, kFunction, __LINE__, cppstring());
            // The mark tells this table apart from one the user placed.
            if (table != nullptr)
                table->SetAutoCreated(true);
            touched.push_back(page->GetID());
        }
    }

    if (active)
    {
        const uint32_t baseID = latest->GetBaseColumnID();
        const GCollectionRecord& collection = GetCollectionRecord();
        // Declared outside the loop so that the graphs of all this sensor's columns gather in one
        // group.
        std::vector<uint32_t> group;
        // Taken by reference because the range of an entry may be widened while it is placed.
        for (GraphedColumn& graphed : lists.graphed)
        {
            auto* column = dynamic_cast<GColumn*>(FindObjectByID(graphed.id));
            if (column == nullptr)
                continue;
            // The column leaves every graph, then goes on the one that suits
            // it on each page it was on (or the current page).
            std::vector<uint32_t> pageIndexes;
            // The pages are noted while the column is taken off, since afterwards nothing would
            // show where it had been.
            for (uint32_t index = 0; index < document->GetPageCount(); ++index)
            {
                GPage* page = document->GetPageAt(index);
                OSAssert(page != nullptr, kMBLBrainSensorColumnsFile, kFunction, __LINE__, cppstring());
                if (page == nullptr)
                    continue;
                for (uint32_t id : page->GetObjectIDsOfType(kStdTypePageGraphCartesian))
                {
                    GUIGraphCartesian* graph = FindCartesianGraph(id);
                    OSAssert(graph != nullptr, kMBLBrainSensorColumnsFile, kFunction, __LINE__, cppstring());
                    if (graph == nullptr || !graph->IsYPlotted(graphed.id))
                        continue;
                    // The right axis entry is removed while the trace is still on the graph, then
                    // the trace itself goes.
                    if (graph->hasRightYAxis && graph->IsRightYID(graphed.id))
                        graph->RemoveRightYColumn(graphed.id);
                    graph->RemoveTrace(graphed.id);
                    if (!ContainsID(pageIndexes, index))
                        pageIndexes.push_back(index);
                }
            }
            // A column that was on no graph, such as a new one, goes to the current page.
            if (pageIndexes.empty())
                pageIndexes.push_back(uint32_t(document->GetCurrentPageIndex()));

            for (uint32_t index : pageIndexes)
            {
                GPage* page = document->GetPageAt(index);
                OSAssert(page != nullptr, kMBLBrainSensorColumnsFile, kFunction, __LINE__, cppstring());
                if (page == nullptr)
                    continue;
                bool right = false;
                // A null result means that no graph on this page suits the column. The last
                // argument reports whether it belongs on the right axis.
                GUIGraphCartesian* graph = CheckGraphSuitability(page->GetObjectIDsOfType(kStdTypePageGraphCartesian),
                                                                 baseID, sensor, column, &right);
                if (graph == nullptr)
                {
                    graph = FindCartesianGraph(page->CreateNewUIObject(kSensorColumnsCreateGraph, nullptr));
                    OSAssert(graph != nullptr, kMBLBrainSensorColumnsFile, kFunction, __LINE__, cppstring());
                    if (graph == nullptr)
                        continue;
                    // Any columns the new graph starts out with are removed, so that it shows just
                    // what is added below.
                    graph->ClearYColumns();
                    graph->SetBaseColumnID(baseID, true);
                    graph->SetAutoCreated(true);
                    autoCreatedGraphIDs.push_back(graph->GetID());
                    // The limit itself still shows point protectors: a run of 50 samples has them,
                    // one of 51 does not.
                    if (collection.UserCollectMode == kCollectModeTimeBased &&
                        collection.NumSamples > kMaxSamplesWithPointProtectors)
                        graph->showPointProtectors = false;
                    touched.push_back(page->GetID());
                    graph->graphTitle.clear();
                }
                if (graphed.stripChart)
                    graph->SetXAutoscaleMode(4);
                // The base column is set only while the graph has no traces; on a graph in use it
                // would shift the traces already there. The new trace then goes against whatever
                // base the graph has.
                if (graph->GetTracePairs(false).empty())
                    graph->SetBaseColumnID(baseID, true);
                graph->AddTrace(graphed.id, graph->GetBaseColumnID());
                if (right)
                    graph->AddRightYColumn(graphed.id);
                // The new trace is counted already, so more than one means that others share the
                // graph. The range is then widened to take in the present axis: 0 to 10 on an axis
                // of -5 to 5 becomes -5 to 10.
                if (graph->GetTracePairs(false).size() > 1)
                {
                    graphed.min = std::min(graphed.min, graph->GetAxisMin());
                    graphed.max = std::max(graphed.max, graph->GetAxisMax());
                }
                // A graph that shows data (a stored run) keeps its range;
                // one without takes the column's.
                if (graph->IsPlotEmpty(false, false))
                    SetVerticalRange(graph, graphed.min, graphed.max);
                // Comes after the sample limit above and overrides it: a sensor that asks for
                // point protectors gets them on long runs too, with the lines switched off.
                if (kind.PointProtectorsOn)
                {
                    graph->connectLines = false;
                    graph->showPointProtectors = true;
                }
                if (kind.GroupGraphs)
                {
                    if (!ContainsID(group, graph->GetID()))
                        group.push_back(graph->GetID());
                    // The link is renewed after each placing, because the group may have gained a
                    // graph since the last one.
                    page->XLinkObjects(group);
                }
                page->XInvalidateAllObjects();
            }
        }

        if (heatPulser)
        {
            const std::vector<uint32_t> latestColumns = latest->GetColumnIDs(true);
            for (GUIGraphCartesian* graph : AllCartesianGraphs())
                for (uint32_t id : graph->GetPlottedColumnIDs(false))
                    if (ContainsID(latestColumns, id))
                    {
                        // One column of the latest run on the graph is enough, so the search
                        // through its columns stops here.
                        graph->showPointProtectors = true;
                        break;
                    }
        }
        SetupGraphsForDropCounter(&touched);
        // Empty objects can be dropped only now, after all columns have been placed; earlier, a
        // graph still waiting for its column would have gone too.
        MessageToAppBrain(kMsgDropEmptyAutoCreated, &touched);
        MessageToAppBrain(kMsgDropAutoCreatedText, &touched);
        // Meters are added after the empty objects have been dropped, and their pages join the
        // list for the redraw.
        for (uint32_t id : lists.digitalMeters)
            AutoAddMeters(id, kStdTypePageDigitalMeter, &touched);
        for (uint32_t id : lists.gauges)
            AutoAddMeters(id, kStdTypePageGauge, &touched);
        for (uint32_t id : lists.thermometers)
            AutoAddMeters(id, kStdTypePageThermometer, &touched);
        VerifyYLinks();

        // A column left on an axis among columns of other units goes again.
        for (const GraphedColumn& graphed : lists.graphed)
        {
            // The graphs' columns' units are read, no sensor changes.
            StPrimaryColumnMemo memo(this);
            const cppstring units = UnitsOf(graphed.id);
            for (GUIGraphCartesian* graph : AllCartesianGraphs())
            {
                // Without a right axis all plotted columns must agree in units. With one, each
                // side is judged by itself, so a left column in "m" and a right one in "N" may
                // stay together.
                if (!graph->hasRightYAxis)
                {
                    if (graph->IsYPlotted(graphed.id) && AnyHasOtherUnits(graph->GetPlottedColumnIDs(false), units))
                        graph->RemoveTrace(graphed.id);
                }
                else if (graph->IsLeftYID(graphed.id))
                {
                    if (AnyHasOtherUnits(graph->GetLeftYColumnIDs(false), units))
                        graph->RemoveTrace(graphed.id);
                }
                else if (graph->IsRightYID(graphed.id) && AnyHasOtherUnits(graph->GetRightYColumnIDs(), units))
                {
                    // On the right side the column has to leave both the traces and the axis's own
                    // list.
                    graph->RemoveTrace(graphed.id);
                    graph->RemoveRightYColumn(graphed.id);
                }
            }
        }
        // The tables are put in order last, when the set of columns is settled.
        ReorderColumnsInTables();
    }
    // Also reached when no collection option is active; then the list holds at most the pages
    // touched by the drop counter set-up.
    redrawTouched();
}

/*
 * Sets up a frequency graph whose bins come from a GFFTSource, which is fed pairs of a base column
 * and a value column. The pairs travel as one flat id list, base first, while the graph itself
 * remembers the base column only by its name with units and looks that name up again in the data
 * set of each value column. Default selection, drops, the options record and messages all lead to
 * such a pair list. The bin source is created when columns are first added, so code that uses it
 * first tests whether it exists. Display settings and the selected region pass through the options
 * record and through the tag writer and reader, so a new stored setting needs handling in each of
 * them.
 */
#include "core/graphs/GUIGraphFFT.h"

#include <cmath>

#include "core/foundation/GCharEscapes.h"
#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/sources/GFFTSource.h"
#include "core/objects/GFileIO.h"
#include "core/dialogs/GMessageBox.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/pages/GPage.h"
#include "core/objects/GStdTypes.h"
#include "core/objects/GStreamText.h"
#include "core/foundation/GStringTable.h"
#include "core/objects/GTLXData.h"
#include "core/foundation/GTextUtils.h"
#include "core/graphs/GUIGraphCartesian.h"
#include "core/foundation/GUtils.h"
#include "core/resources/GXColor.h"
#include "core/drawing/GXStTextPen.h"

namespace
{
constexpr int kMsgFFTInvalidateHelpers = 260;
constexpr int kMsgFFTLatestRunStored = 357;
constexpr int32_t kFFTAutoscaleOwnModes = 5;

// Builds one axis title in opaque-independent plain black. The text is measured only when there is
// a drawing context; without one, width and height keep the values a new GXDisplayString starts
// with, so a caller needing the extent must pass a context.
GXDisplayString BlackTitle(GXDrawingContext* context, const GFontSpec& font, const cppstring& text)
{
    GXDisplayString title;
    title.text = text;
    title.color = GColor(0, 0, 0, 0xFFFF, 0);
    if (context != nullptr)
    {
        GXStTextPen pen(context, font);
        const GRealPoint extent = pen.OSGetStringExtent(text);
        title.width = extent.x;
        title.height = extent.y;
    }
    return title;
}

// Gives null both for an id that resolves to nothing and for an object whose parent is not a data
// set, so callers need just one null test.
GDataSet* DataSetOfColumnID(uint32_t id)
{
    GStdObject* object = FindObjectByID(id);
    return object != nullptr ? dynamic_cast<GDataSet*>(object->GetParent()) : nullptr;
}
}  // namespace

SGUIGraphFFTOptions GetDefaultSGUIGraphFFTOptions()
{
    SGUIGraphFFTOptions options;
    options.titleColor = GetStandardColor(46);
    options.majorTickColor = GetStandardColor(44);
    options.minorTickColor = GetStandardColor(42);
    GApplicationBrain* brain = GetAppBrain();
    GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr;
    OSAssert(world != nullptr, "GUIGraphFFT", "GetDefaultSGUIGraphFFTOptions", 314);
    // The localized time name becomes the default base name only when some column in the data
    // world already bears it. Otherwise the default name is left alone, and a later drop can take
    // the name from the dropped data.
    const cppstring time = GetStringByKey(L"IDSX_TIME");
    if (world != nullptr && !world->FindColumnsByName(time).empty())
        options.baseColumnName = time;
    return options;
}

GUIGraphFFT::GUIGraphFFT(GStdObject* parent) : GUIGraphWithBins(kStdTypePageGraphFFT, parent)
{
    baseColumnName.clear();
    // Passing false for initializing lets this call reach the title and column inputs as well.
    // That is why the base name is cleared again and the generated title assigned further down,
    // after the defaults have been applied.
    SetSGUIGraphFFTOptions(GetDefaultSGUIGraphFFTOptions(), false);
    ClearYColumns();
    SetBaseColumnID(0, false);
    selectedRegionFrom = 0.0;
    selectedRegionTo = 0.0;
    selectedRegion = false;
    showPoints = false;
    showLegend = false;
    showTangent = false;
    interpolate = false;
    showCursorStatus = false;
    showCursorDelta = false;
    baseColumnName.clear();
    graphTitle = MakeNewBinGraphName();
    EnableBroadcasting();
}

GUIGraphFFT::~GUIGraphFFT() { StopLocalEdit(false); }

cppstring GUIGraphFFT::GetRMBMenuName() const { return GetStringByKey(L"IDSX_RMB_GRAPH_FFT"); }

// --- Bins ------------------------------------------------------------------------------------------

GColumn* GUIGraphFFT::GetFirstFrequencyColumn() const
{
    // The first member of each trace pair is taken as the frequency column. Columns that were
    // deleted or hold no valid cells are passed over, so one empty trace does not hide a later one
    // that has data.
    for (const GTracePair& pair : GetTraceIDPairs())
    {
        auto* column = dynamic_cast<GColumn*>(FindObjectByID(pair.first));
        if (column != nullptr && column->CountValidCells() > 0)
            return column;
    }
    return nullptr;
}

// Takes the bin width as the difference between the first two readable finite values, which relies
// on evenly spaced frequencies. Values 0, 0.5, 1.0 give 0.5, and leading blank cells do not
// matter. With no usable column or fewer than two values the width is 1.0.
double GUIGraphFFT::GetBinSize()
{
    GColumn* column = GetFirstFrequencyColumn();
    if (column == nullptr)
        return 1.0;
    double values[2] = {0.0, 0.0};
    int found = 0;
    // The counter advances only after both the finite test and the read succeed, so a failed row
    // leaves its slot to be filled by the next row.
    for (uint32_t row = 0; row < column->GetCellCount() && found < 2; ++row)
        if (column->IsValidFiniteNumber(row) && column->GetValue(row, &values[found], true))
            ++found;
    return found < 2 ? 1.0 : values[1] - values[0];
}

// Finds the left edge of the first bin, treating the first frequency as the bin's centre. Values
// 0, 0.5, 1.0 give 0 - 0.5 / 2 = -0.25. A single value of 3 uses the fallback width of 1.0 and
// gives 2.5.
double GUIGraphFFT::GetBinDivide()
{
    GColumn* column = GetFirstFrequencyColumn();
    if (column == nullptr)
        return 0.0;
    for (uint32_t row = 0; row < column->GetCellCount(); ++row)
    {
        double value = 0.0;
        if (column->IsValidFiniteNumber(row) && column->GetValue(row, &value, true))
            return value - GetBinSize() / 2.0;
    }
    return 0.0;
}

// --- Inputs ----------------------------------------------------------------------------------------

std::vector<uint32_t> GUIGraphFFT::GetValueColumnIDs() const
{
    // The input list repeats the base column for each value column, so entries bearing the base
    // name are filtered out. Inputs 10, 11, 10, 12 with 10 as base give 11, 12. This depends on
    // baseColumnName matching the name with units exactly.
    std::vector<uint32_t> values;
    for (uint32_t id : GetBinInputColumnIDs())
        if (auto* column = dynamic_cast<GColumn*>(FindObjectByID(id)))
            if (column->GetNameWithUnits() != baseColumnName)
                values.push_back(id);
    return values;
}

// Copies the colour of each input column to the output columns the source made from it. An inputID
// of 0 stands for all value columns; any other id limits the work to that one input.
void GUIGraphFFT::SetOutputColumnColors(uint32_t inputID)
{
    auto* source = dynamic_cast<GFFTSource*>(GetBinSource());
    if (source == nullptr)
        return;
    const std::vector<uint32_t> listed = inputID != 0 ? std::vector<uint32_t>{inputID} : GetValueColumnIDs();
    for (uint32_t id : listed)
    {
        auto* input = dynamic_cast<GColumn*>(FindObjectByID(id));
        if (input == nullptr)
            continue;
        for (uint32_t outputID : source->GetOutputIDsForInputs({id}))
            if (auto* output = dynamic_cast<GColumn*>(FindObjectByID(outputID)))
                output->SetColor(input->GetColor());
    }
}

// Expects ids already arranged as base and value pairs, as AddDefaultColumns passes them. The
// source has to exist before inputs can be added, so it is set up first; autoscaling and redrawing
// follow once the inputs are in.
void GUIGraphFFT::AddDataObjects(const std::vector<uint32_t>& ids)
{
    if (dynamic_cast<GDataSet*>(FindObjectByID(QueryBinSource())) == nullptr)
        InitGraphDataSource();
    auto* source = dynamic_cast<GFFTSource*>(GetBinSource());
    OSAssert(source != nullptr, "GUIGraphFFT", "AddDataObjects", 741);
    if (source == nullptr)
        return;
    source->AddDataObjectInputs(ids);
    Autoscale(kFFTAutoscaleOwnModes, nullptr);
    MessageToAppBrain(kMsgRefreshWindows, nullptr);
    Message(kMsgFFTInvalidateHelpers, nullptr);
    XInvalidate();
}

void GUIGraphFFT::ChangeColumnInputs(const cppstring& baseName, const std::vector<uint32_t>& valueIDs)
{
    // The name is stored before the world is checked, so it changes even when the method returns
    // early, and the lookups below already use the new name.
    baseColumnName = baseName;
    GDataWorld* world = GetRequiredAccessToDataWorld();
    OSAssert(world != nullptr, "GUIGraphFFT", "ChangeColumnInputs", 501);
    if (world == nullptr)
        return;
    std::vector<uint32_t> pairs;
    for (uint32_t id : valueIDs)
    {
        GDataSet* dataSet = world->GetParentDataSet(id);
        if (dataSet == nullptr)
            continue;
        // The base is searched in the value column's own data set, so one name can stand for
        // several columns. With value 12 in a set whose base is 10, and value 22 in a set whose
        // base is 20, the pairs are 10, 12, 20, 22.
        GColumn* base = dataSet->FindColumnByNameWithUnits(baseColumnName);
        // A value column without a base in its data set is dropped silently, and so is the base
        // itself, since it cannot be paired with itself.
        if (base == nullptr || base->GetID() == id)
            continue;
        pairs.push_back(base->GetID());
        pairs.push_back(id);
    }
    SetBinInputColumns(pairs);
    Autoscale(kFFTAutoscaleOwnModes, nullptr);
}

// Turns dropped columns or data sets into base and value pairs and returns them without adding
// them to the source. It can have two side effects: it may fix baseColumnName and it may show a
// message box.
std::vector<uint32_t> GUIGraphFFT::PreProcessDropppedColumns(const std::vector<uint32_t>& ids)
{
    std::vector<uint32_t> pairs;
    GDataWorld* world = GetRequiredAccessToDataWorld();
    OSAssert(world != nullptr, "GUIGraphFFT", "PreProcessDropppedColumns", 533);
    if (world == nullptr)
        return pairs;
    // A graph that has no base name yet adopts the first column of the dropped data. A dropped id
    // may be a column or a data set, so the parent is tried first and then the object itself.
    if (baseColumnName.empty())
        for (uint32_t id : ids)
        {
            GDataSet* dataSet = DataSetOfColumnID(id);
            if (dataSet == nullptr)
                dataSet = dynamic_cast<GDataSet*>(FindObjectByID(id));
            if (dataSet == nullptr)
                continue;
            const std::vector<uint32_t> children = GetChildIDVector(dataSet);
            if (!children.empty())
                if (auto* first = dynamic_cast<GColumn*>(FindObjectByID(children.front())))
                    baseColumnName = first->GetNameWithUnits();
            // Only the first dropped item that leads to a data set is consulted, even if that set
            // has no first column to give a name.
            break;
        }
    const std::vector<uint32_t> expanded = ExpandDataSetIDsToColumnIDs(ids);
    // Without a base column name there is nothing to pair the columns with:
    // the drop is refused, naming them.
    std::vector<uint32_t> lacking;
    std::vector<uint32_t> kept;
    const std::vector<uint32_t> inputs = GetBinInputColumnIDs();
    for (uint32_t id : expanded)
    {
        GDataSet* dataSet = DataSetOfColumnID(id);
        GColumn* base = dataSet != nullptr && !baseColumnName.empty()
                            ? dataSet->FindColumnByNameWithUnits(baseColumnName)
                            : nullptr;
        // Columns without a base go on the warning list, while columns that are already inputs are
        // left out quietly so that dropping them again does not add a second pair.
        if (base == nullptr)
            lacking.push_back(id);
        else if (std::find(inputs.begin(), inputs.end(), id) == inputs.end())
            kept.push_back(id);
    }
    if (!lacking.empty())
    {
        // The wording depends on whether there is no base name at all or a name that these data
        // sets do not contain. In the second case the message does not end the method, and columns
        // whose base was found are still paired.
        cppstring text = baseColumnName.empty()
                             ? GetStringByKey(L"IDSX_FFT_NO_BASE_NAME")
                             : ReplaceAll(GetStringByKey(L"IDSX_FFT_NO_BASE_WARNING"),
                                          GetStringByKey(L"IDSX_FFT_NO_BASE_WARNING_SUB"), baseColumnName);
        text += L"\r";
        for (uint32_t id : lacking)
            if (auto* data = dynamic_cast<GTLXData*>(FindObjectByID(id)))
                text += L"\r" + data->GetFullName();
        MessageBox(text);
    }
    // Dropping a data set with columns 10, 11, 12 and base 10 yields 10, 11, 10, 12. Column 10
    // also reaches this loop, finds itself as its own base and is skipped.
    for (uint32_t id : kept)
    {
        GDataSet* dataSet = DataSetOfColumnID(id);
        GColumn* base = dataSet != nullptr ? dataSet->FindColumnByNameWithUnits(baseColumnName) : nullptr;
        if (base == nullptr || base->GetID() == id)
            continue;
        pairs.push_back(base->GetID());
        pairs.push_back(id);
    }
    return pairs;
}

cppstring GUIGraphFFT::MakeNewBinGraphName() { return MakeUniqueBinGraphName(GetStringByKey(L"IDSX_FFT")); }

// The type matters: AddDataObjects and SetOutputColumnColors cast the bin source to GFFTSource and
// do nothing when the cast fails.
GBulkSource* GUIGraphFFT::CreateBinDataSource() { return new GFFTSource(this); }

// Chooses the initial inputs for a graph. With a usable selection on a Cartesian graph, every
// suitable data set plotted there contributes all its value columns; without one, a single column
// of the first suitable data set is used.
void GUIGraphFFT::AddDefaultColumns()
{
    GApplicationBrain* brain = GetAppBrain();
    GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr;
    OSAssert(world != nullptr, "GUIGraphFFT", "AddDefaultColumns", 618);
    // A missing application brain also leaves world null, so this return covers the direct use of
    // brain below.
    if (world == nullptr)
        return;

    // The Cartesian graph whose selection is transformed: the first selected
    // one with a selection, else the first with a selection.
    GUIGraphCartesian* chosen = nullptr;
    GUIGraphCartesian* firstWithSelection = nullptr;
    if (GPage* page = brain->GetActivePage())
        for (uint32_t id : page->GetDescendantIDsOfType(kStdTypePageGraphCartesian))
        {
            auto* graph = dynamic_cast<GUIGraphCartesian*>(FindObjectByID(id));
            OSAssert(graph != nullptr, "GUIGraphFFT", "AddDefaultColumns", 626);
            if (graph == nullptr || !graph->hasSelection)
                continue;
            if (firstWithSelection == nullptr)
                firstWithSelection = graph;
            // The search goes on after the first graph with a selection, because a later graph
            // that is itself selected takes precedence.
            if (graph->IsSelected())
            {
                chosen = graph;
                break;
            }
        }
    if (chosen == nullptr)
        chosen = firstWithSelection;
    GRealRect region;
    if (chosen != nullptr)
    {
        region = chosen->selectionRect;
        // Normalizing comes before the size test and before left and right are stored as the start
        // and end of the range.
        region.Normalize();
    }
    // A selection with no width or no height counts as none, and the method then falls back to the
    // single column case.
    const bool withSelection = chosen != nullptr && region.GetWidth() != 0.0 && region.GetHeight() != 0.0;

    // The latest data set goes in front, and without the IsRegular test applied to the others, so
    // it is tried first when only one data set will be used.
    std::vector<uint32_t> candidates;
    if (const uint32_t latest = world->GetLatestDataSetID())
        candidates.push_back(latest);
    for (uint32_t id : world->GetVisibleDataSetIDs())
        if (GDataSet* dataSet = world->GetDataSetByID(id))
            if (dataSet->IsRegular())
                candidates.push_back(id);
    if (withSelection)
    {
        std::vector<uint32_t> plotted;
        for (uint32_t id : candidates)
        {
            GDataSet* dataSet = world->GetDataSetByID(id);
            if (dataSet == nullptr)
                continue;
            // One plotted column is enough to keep a data set, and leaving the loop there enters
            // its id once however many of its columns are plotted.
            for (uint32_t column : dataSet->GetColumnIDs(true))
                if (chosen->IsYPlotted(column))
                {
                    plotted.push_back(id);
                    break;
                }
        }
        candidates = plotted;
    }
    if (candidates.empty())
        return;
    for (uint32_t id : candidates)
    {
        GDataSet* dataSet = world->GetDataSetByID(id);
        OSAssert(dataSet != nullptr, "GUIGraphFFT", "AddDefaultColumns", 687);
        if (dataSet == nullptr)
            continue;
        const std::vector<uint32_t> columns = dataSet->GetColumnIDs(true);
        // At least two columns are needed, one as base and one to transform.
        if (columns.size() < 2)
            continue;
        // An id of 0 means the data set has no time column, and its first column serves as base
        // instead.
        uint32_t baseID = dataSet->GetTimeColumnID();
        if (baseID == 0)
            baseID = columns.front();
        auto* base = dynamic_cast<GColumn*>(FindObjectByID(baseID));
        OSAssert(base != nullptr, "GUIGraphFFT", "AddDefaultColumns", 697);
        if (base == nullptr)
            continue;
        if (withSelection)
        {
            selectedRegion = true;
            // Only the horizontal extent of the selection is kept; its height matters solely for
            // the size test above.
            selectedRegionFrom = region.left;
            selectedRegionTo = region.right;
        }
        std::vector<uint32_t> pairs;
        // Walking backwards while inserting at the front keeps the column order. Columns 10, 11,
        // 12 with base 10 give 10, 11, 10, 12 for a selection, while without one the loop stops
        // after the last column and gives 10, 12.
        for (auto column = columns.rbegin(); column != columns.rend(); ++column)
        {
            if (*column == baseID)
                continue;
            pairs.insert(pairs.begin(), {baseID, *column});
            if (!withSelection)
                break;
        }
        if (pairs.empty())
            continue;
        // The name must describe the base used in the pairs, because GetValueColumnIDs tells base
        // from value columns by comparing names.
        baseColumnName = base->GetNameWithUnits();
        AddDataObjects(pairs);
        // Without a selection one data set is enough. Sets skipped earlier by continue do not
        // count, so the next candidate still gets its turn.
        if (!withSelection)
            break;
    }
    SetOutputColumnColors(0);
}

// --- Options -----------------------------------------------------------------------------------

SGUIGraphFFTOptions GUIGraphFFT::GetSGUIGraphFFTOptions()
{
    // Starting from the defaults gives fields not assigned below a defined content. The column
    // list holds value columns only, as the base travels by name in baseColumnName.
    SGUIGraphFFTOptions options = GetDefaultSGUIGraphFFTOptions();
    options.title = graphTitle;
    options.titleColor = graphTitleColor;
    options.showLegend = showLegend;
    options.showPeakFrequency = showPeakFrequency;
    options.highPassFilter = highPassFilter;
    options.window = window;
    options.selectedRegion = selectedRegion;
    options.selectedRegionFrom = selectedRegionFrom;
    options.selectedRegionTo = selectedRegionTo;
    options.connectLines = connectLines;
    options.majorTickStyle = majorTickStyle;
    options.majorTickColor = majorTickColor;
    options.minorTickStyle = minorTickStyle;
    options.minorTickColor = minorTickColor;
    options.baseColumnName = baseColumnName;
    options.columnIDs = GetValueColumnIDs();
    options.frequencyAxisLabel = xLabel;
    options.frequencyAxisAutoscale = xAutoscaleMode;
    options.frequencyAxisMin = xAxis.min;
    options.frequencyAxisMax = xAxis.max;
    options.frequencyAxisLog = xAxis.isLog;
    options.amplitudeAxisLabel = yLabel;
    options.amplitudeAxisAutoscale = yAutoscaleMode;
    options.amplitudeAxisMin = yAxis.min;
    options.amplitudeAxisMax = yAxis.max;
    options.amplitudeAxisLog = yAxis.isLog;
    return options;
}

// Applies the fields whose matching Set flag is on. With initializing true, the title, the column
// inputs and the final Autoscale call are left out. Broadcasting is off while the fields change,
// so that listeners are not told of half-applied settings.
void GUIGraphFFT::SetSGUIGraphFFTOptions(const SGUIGraphFFTOptions& options, bool initializing)
{
    DisableBroadcasting();
    if (options.titleSet && !initializing)
        graphTitle = options.title;
    if (options.titleColorSet)
        graphTitleColor = options.titleColor;
    if (options.showLegendSet)
        showLegend = options.showLegend;
    if (options.showPeakFrequencySet)
        showPeakFrequency = options.showPeakFrequency;
    if (options.highPassFilterSet)
        highPassFilter = options.highPassFilter;
    if (options.windowSet)
        window = options.window;
    // These three fields have no flag and are always taken over, so a caller changing something
    // else must fill them with the current region or it is overwritten.
    selectedRegion = options.selectedRegion;
    selectedRegionFrom = options.selectedRegionFrom;
    selectedRegionTo = options.selectedRegionTo;
    // The request to regenerate data is posted after the filter, window and region fields have
    // their new values, and it goes out even if none of them changed.
    PostAsyncMessageToID(binDataSourceID, kMsgGenerateData, "GUIGraphFFT", "SetSGUIGraphFFTOptions", 385);
    if (options.connectLinesSet)
        connectLines = options.connectLines;
    if (options.majorTickStyleSet)
        majorTickStyle = options.majorTickStyle;
    if (options.majorTickColorSet)
        majorTickColor = options.majorTickColor;
    if (options.minorTickStyleSet)
        minorTickStyle = options.minorTickStyle;
    if (options.minorTickColorSet)
        minorTickColor = options.minorTickColor;
    if (!initializing)
    {
        // The id lists are compared in order, so the same columns in another sequence count as a
        // change.
        const bool changed = (options.baseColumnNameSet && options.baseColumnName != baseColumnName) ||
                             (options.columnIDsSet && options.columnIDs != GetPlottedYIDs(false));
        if (changed)
        {
            if (!options.columnIDs.empty() && dynamic_cast<GDataSet*>(FindObjectByID(QueryBinSource())) == nullptr)
                InitGraphDataSource();
            // Both values are passed on even if only one of them triggered the change. A caller
            // that sets a single flag therefore needs the other field to hold the value it wants
            // to keep.
            ChangeColumnInputs(options.baseColumnName, options.columnIDs);
        }
    }
    if (options.frequencyAxisLabelSet)
        xLabel = options.frequencyAxisLabel;
    if (options.frequencyAxisAutoscaleSet)
        SetXAutoscaleMode(options.frequencyAxisAutoscale);
    if (options.frequencyAxisMinSet)
        SetXMin(options.frequencyAxisMin, true);
    if (options.frequencyAxisMaxSet)
        SetXMax(options.frequencyAxisMax, true);
    if (options.frequencyAxisLogSet)
        SetXLogAxis(options.frequencyAxisLog);
    if (options.amplitudeAxisLabelSet)
        yLabel = options.amplitudeAxisLabel;
    if (options.amplitudeAxisAutoscaleSet)
        yAutoscaleMode = options.amplitudeAxisAutoscale;
    if (options.amplitudeAxisMinSet)
        SetYMin(options.amplitudeAxisMin, true, false);
    if (options.amplitudeAxisMaxSet)
        SetYMax(options.amplitudeAxisMax, true, false);
    if (options.amplitudeAxisLogSet)
        SetYLogAxis(options.amplitudeAxisLog);
    if (!initializing)
        Autoscale(kFFTAutoscaleOwnModes, nullptr);
    EnableBroadcasting();
    // This follows EnableBroadcasting because an announcement made while broadcasting is off would
    // not reach listeners.
    AnnounceAxisState();
}

// --- Axis titles -------------------------------------------------------------------------------

std::vector<GXDisplayString> GUIGraphFFT::GetXAxisDisplayStrings(GXDrawingContext* context, double,
                                                                 const GFontSpec& font)
{
    // A custom label replaces the whole default text, units included, so the frequency units
    // appear only if the label itself contains them.
    const cppstring text =
        !xLabel.empty() ? xLabel : GetStringByKey(L"IDSX_FREQUENCY") + GetStringByKey(L"IDSX_FREQUENCY_UNITS");
    return {BlackTitle(context, font, text)};
}

std::vector<GXDisplayString> GUIGraphFFT::GetYAxisDisplayStrings(GXDrawingContext* context, double,
                                                                 const GFontSpec& font)
{
    return {BlackTitle(context, font, !yLabel.empty() ? yLabel : GetStringByKey(L"IDSX_FFT_AXIS_NAME"))};
}

// --- Object model --------------------------------------------------------------------------------

void GUIGraphFFT::WriteToXMBLStream(std::wostream* stream)
{
    if (stream == nullptr || !WriteOn)
        return;
    // The base class writes its tags inside this graph's own start and end tags. Each value tag
    // written here has a matching case in ProcessTag, and the base name is escaped here and
    // unescaped there, so the two must change together.
    WriteStartTag(stream, kTagPageGraphFFT, true);
    GUIGraphWithBins::WriteToXMBLStream(stream);
    WriteFlagTag(stream, kTagFFTShowPeakFrequency, showPeakFrequency);
    WriteFlagTag(stream, kTagFFTHighPassFilter, highPassFilter);
    WriteFlagTag(stream, kTagFFTWindow, window);
    WriteValueTag(stream, kTagFFTBaseColumnName, EscapeTagTextIfNeeded(baseColumnName));
    WriteFlagTag(stream, kTagSelectedRegion, selectedRegion);
    WriteValueTag(stream, kTagSelectedRegionFrom, StreamRealText(stream, selectedRegionFrom));
    WriteValueTag(stream, kTagSelectedRegionTo, StreamRealText(stream, selectedRegionTo));
    WriteEndTag(stream, kTagPageGraphFFT, true);
}

bool GUIGraphFFT::ProcessTag(GFileIO* reader, int tag)
{
    StSilentBroadcast silent(this);
    // The content is fetched only inside a matching case. A tag unknown to this class therefore
    // reaches the base class with its content still unread.
    auto content = [reader, tag]() { return reader->GetTagContent(tag); };
    // Only text that converts to 1 switches a flag on; 0, 2 or any other number reads as off.
    auto flag = [&content]() { return ConvertStringToInt(content()) == 1; };
    switch (tag)
    {
    case kTagFFTShowPeakFrequency:
        showPeakFrequency = flag();
        return true;
    case kTagFFTHighPassFilter:
        highPassFilter = flag();
        return true;
    case kTagFFTWindow:
        window = flag();
        return true;
    case kTagFFTBaseColumnName:
        baseColumnName = UnescapeCharacters(content());
        return true;
    case kTagSelectedRegion:
        selectedRegion = flag();
        return true;
    case kTagSelectedRegionFrom:
        selectedRegionFrom = ConvertStringToReal(content());
        return true;
    case kTagSelectedRegionTo:
        selectedRegionTo = ConvertStringToReal(content());
        return true;
    default:
        return GUIGraphWithBins::ProcessTag(reader, tag);
    }
}

int GUIGraphFFT::Message(int message, void* data)
{
    // The data is a list of old and new ids for a stored run. Inputs 10, 11 with 10 mapped to 30
    // and 11 to 31 add the pair 30, 31, and the existing inputs stay. Without a source, the base
    // class handles the message.
    if (message == kMsgFFTLatestRunStored)
    {
        GBulkSource* source = GetBinSource();
        if (source == nullptr)
            return GUIGraphWithBins::Message(message, data);
        OSAssert(data != nullptr, "GUIGraphFFT", "Message", 108);
        if (data == nullptr)
            return 0;
        const auto& pairs = *static_cast<const std::vector<GObjectIDPair>*>(data);
        std::vector<uint32_t> mapped;
        for (uint32_t input : std::vector<uint32_t>(source->inputIDs))
            for (const GObjectIDPair& pair : pairs)
                if (pair.oldID == input)
                    mapped.push_back(pair.newID);
        // An odd count cannot be split into base and value pairs, so nothing is added rather than
        // matching a value with the wrong base.
        if (mapped.size() % 2 != 0)
            return 0;
        for (size_t k = 0; k + 1 < mapped.size(); k += 2)
            AddNewBinInputColumns({mapped[k], mapped[k + 1]});
        if (!mapped.empty())
        {
            SetOutputColumnColors(0);
            hasSelection = false;
        }
        return 0;
    }
    if (message == kMsgNewDataObjects)
    {
        // The source takes pairs: each new column goes with its data set's
        // base column.
        if (!GetAddNewData() || data == nullptr)
            return 0;
        std::vector<uint32_t> pairs;
        for (uint32_t id : ExpandDataSetIDsToColumnIDs(*static_cast<const std::vector<uint32_t>*>(data)))
        {
            GDataSet* dataSet = DataSetOfColumnID(id);
            GColumn* base = dataSet != nullptr && !baseColumnName.empty()
                                ? dataSet->FindColumnByNameWithUnits(baseColumnName)
                                : nullptr;
            // The base column itself and columns that are already inputs are left out, so a new
            // data set arriving as a whole adds each value column just once.
            if (base != nullptr && base->GetID() != id && !IsBinInputColumn(id))
                pairs.insert(pairs.end(), {base->GetID(), id});
        }
        if (!pairs.empty())
            AddNewBinInputColumns(pairs);
        return 0;
    }
    if (message == kMsgObjectDeleted && data != nullptr)
    {
        // The first input is the base of the first pair. When it is deleted, the name is cleared
        // so that a later drop can choose a new base, and the list is read before the base class
        // handles the deletion.
        const std::vector<uint32_t> inputs = GetBinInputColumnIDs();
        if (!inputs.empty() && inputs.front() == *static_cast<const uint32_t*>(data))
            baseColumnName.clear();
    }
    return GUIGraphWithBins::Message(message, data);
}

void GUIGraphFFT::Copy(GStdObject* source)
{
    GUIGraphWithBins::Copy(source);
    auto* other = dynamic_cast<GUIGraphFFT*>(source);
    OSAssert(other != nullptr, "GUIGraphFFT", "Copy", 77);
    if (other == nullptr)
        return;
    // The base name has to come along with the inputs, since pairing new columns and telling base
    // from value columns both depend on it.
    baseColumnName = other->baseColumnName;
    showPeakFrequency = other->showPeakFrequency;
    highPassFilter = other->highPassFilter;
    window = other->window;
}

/*
 * Shows a histogram whose bins a GHistogramSource computes, and supplies that source's settings,
 * the axis titles and the stored form. The options record carries settings both ways: the getter
 * fills it from the graph, and the setter applies the flagged values, then recalculates or
 * rescales. The constructor and the copy from another histogram call the setter with initializing
 * true, which leaves title and inputs alone. Input columns belong to the source, so they are read
 * and replaced through the base class.
 */
#include "core/graphs/GUIGraphHistogram.h"

#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/sources/GBulkSource.h"
#include "core/data/GDataSet.h"
#include "core/objects/GFileIO.h"
#include "core/sources/GHistogramSource.h"
#include "core/dialogs/GMessageBox.h"
#include "core/objects/GMessages.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/resources/GXColor.h"
#include "core/drawing/GXStTextPen.h"

namespace
{
constexpr int kMsgHistogramLatestRunStored = 357;
constexpr int32_t kHistogramAutoscaleOwnModes = 5;
// The autoscale mode for which the validator compares minimum with maximum; in the other modes
// equal limits pass.
constexpr int32_t kHistogramModeKeepLimits = 2;

// Without a drawing context the title still carries text and colour, but its width and height are
// not measured.
GXDisplayString MeasuredTitle(GXDrawingContext* context, const GFontSpec& font, const cppstring& text,
                              const GColor& color)
{
    GXDisplayString title;
    title.text = text;
    title.color = color;
    if (context != nullptr)
    {
        GXStTextPen pen(context, font);
        const GRealPoint extent = pen.OSGetStringExtent(text);
        title.width = extent.x;
        title.height = extent.y;
    }
    return title;
}

// Either side NaN counts as a difference.
bool Differs(double a, double b) { return std::isnan(a) || std::isnan(b) || a != b; }

// A whole number toward zero; 0 for what is not finite.
int32_t TruncatedLimit(double value)
{
    // The range is tested before the cast because converting a double that does not fit int32_t is
    // undefined in C++. Thus 12.8 gives 12, -7.9 gives -7, 3e9 gives 2147483647 and NaN gives 0.
    if (!std::isfinite(value))
        return 0;
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return int32_t(-2147483647 - 1);
    return int32_t(std::trunc(value));
}
}  // namespace

SGUIGraphHistogramOptions::SGUIGraphHistogramOptions()
    : titleColor(GetStandardColor(46)), majorTickColor(GetStandardColor(44)), minorTickColor(GetStandardColor(42))
{
}

// The checks run in a fixed order and the first failure ends them, so the user sees one message at
// a time. Code 0 is a refusal too: compare the result with 9, not with zero.
int32_t ValidateGraphHistogramOptions(SGUIGraphHistogramOptions options)
{
    auto refuse = [](const wchar_t* key, int32_t code) {
        MessageBox(GetStringByKey(key));
        return code;
    };
    // Zero is refused along with negative sizes because SnapXToGraph divides by the bin size. The
    // finite test is needed as well, since NaN <= 0.0 is false.
    if (options.binSizeSet && (!std::isfinite(options.binSize) || options.binSize <= 0.0))
        return refuse(L"IDSX_BIN_SIZE_MUST_BE_POSITIVE", 0);
    if (options.binDivideSet && !std::isfinite(options.binDivide))
        return refuse(L"IDSX_BIN_DIVIDE_MUST_BE_NUMBER", 1);
    if (options.binAxisMinSet && !std::isfinite(options.binAxisMin))
        return refuse(L"IDSX_BAD_AXISMIN", 3);
    if (options.binAxisMaxSet && !std::isfinite(options.binAxisMax))
        return refuse(L"IDSX_BAD_AXISMAX", 4);
    if (options.countsAxisMaxSet && options.countsAxisMinSet && options.countsAxisAutoscaleSet &&
        options.countsAxisAutoscale == kHistogramModeKeepLimits && options.countsAxisMax == options.countsAxisMin)
        return refuse(L"IDSX_BAD_AXISMINMAX", 7);
    if (options.binAxisMaxSet && options.binAxisMinSet && options.binAxisAutoscaleSet &&
        options.binAxisAutoscale == kHistogramModeKeepLimits && options.binAxisMax == options.binAxisMin)
        return refuse(L"IDSX_BAD_AXISMINMAX", 8);
    // The question comes last, so it is asked only about a record that has passed every other
    // check. Answering Yes accepts a histogram without inputs.
    if (options.columnIDsSet && options.columnIDs.empty() && !YesNo(GetStringByKey(L"IDSX_NO_HISTOGRAM_COLUMN")))
        return 2;
    return 9;
}

GUIGraphHistogram::GUIGraphHistogram(GStdObject* parent) : GUIGraphWithBins(kStdTypePageGraphHistogram, parent)
{
    // The default record's bin size 1.0 and divide 0.5 equal what the base constructor has set, so
    // the setter sees no change of bins here.
    SetSGUIGraphHistogramOptions(SGUIGraphHistogramOptions(), true);
    ClearYColumns();
    SetBaseColumnID(0, false);
    SetXMin(0.0, false);
    SetXMax(100.0, false);
    SetYMin(0.0, true, false);
    SetYMax(100.0, true, false);
    showPoints = false;
    showLegend = false;
    showTangent = false;
    interpolate = false;
    showCursorStatus = false;
    showCursorDelta = false;
    showPeakFrequency = false;
    // A virtual call in a constructor reaches the class under construction, so the histogram's own
    // name is made here; the base constructor could not get it.
    graphTitle = MakeNewBinGraphName();
    EnableBroadcasting();
}

GUIGraphHistogram::~GUIGraphHistogram() { StopLocalEdit(false); }

cppstring GUIGraphHistogram::GetRMBMenuName() const { return GetStringByKey(L"IDSX_RMB_GRAPH_HISTOGRAM"); }

cppstring GUIGraphHistogram::MakeNewBinGraphName()
{
    return MakeUniqueBinGraphName(GetStringByKey(L"IDSX_HISTOGRAM_TITLE"));
}

// The caller takes over the new source: InitGraphDataSource hands it to the source server, or
// deletes it when there is no server.
GBulkSource* GUIGraphHistogram::CreateBinDataSource() { return new GHistogramSource(this); }

// --- Options -----------------------------------------------------------------------------------

SGUIGraphHistogramOptions GUIGraphHistogram::GetSGUIGraphHistogramOptions()
{
    SGUIGraphHistogramOptions options;
    options.titleSet = true;
    options.title = graphTitle;
    options.titleColor = graphTitleColor;
    options.showLegend = showLegend;
    options.majorTickStyle = uint32_t(majorTickStyle);
    options.majorTickColor = majorTickColor;
    options.minorTickStyle = uint32_t(minorTickStyle);
    options.minorTickColor = minorTickColor;
    options.addNewData = GetAddNewData();
    options.binSize = GetBinSize();
    options.binDivide = GetBinDivide();
    options.binAxisAutoscale = xAutoscaleMode;
    // A limit that is not finite is replaced by 0 or 100, so that the validator does not refuse a
    // record taken straight from the graph.
    options.binAxisMin = std::isfinite(xAxis.min) ? xAxis.min : 0.0;
    options.binAxisMax = std::isfinite(xAxis.max) ? xAxis.max : 100.0;
    // An empty label switches its flag off, so applying this record to another histogram keeps the
    // label that one has.
    options.binLabelSet = !xLabel.empty();
    options.binLabel = xLabel;
    options.stackColumns = stackColumns;
    options.columnIDsSet = true;
    options.columnIDs = GetBinInputColumnIDs();
    options.countsAxisAutoscale = yAutoscaleMode;
    // The record holds counts as whole numbers: an axis maximum of 12.8 is reported as 12, and
    // applying the record sets 12.
    options.countsAxisMin = TruncatedLimit(yAxis.min);
    options.countsAxisMax = TruncatedLimit(yAxis.max);
    options.countsLabelSet = !yLabel.empty();
    options.countsLabel = yLabel;
    return options;
}

void GUIGraphHistogram::SetSGUIGraphHistogramOptions(const SGUIGraphHistogramOptions& options, bool initializing)
{
    DisableBroadcasting();
    // While initializing, the title is skipped, so a new histogram keeps the unique name its
    // constructor made.
    if (options.titleSet && !initializing)
        graphTitle = options.title;
    if (options.titleColorSet)
        graphTitleColor = options.titleColor;
    if (options.majorTickStyleSet)
        majorTickStyle = int32_t(options.majorTickStyle);
    if (options.majorTickColorSet)
        majorTickColor = options.majorTickColor;
    if (options.minorTickStyleSet)
        minorTickStyle = int32_t(options.minorTickStyle);
    if (options.minorTickColorSet)
        minorTickColor = options.minorTickColor;
    if (options.showLegendSet)
        showLegend = options.showLegend;
    if (options.addNewDataSet)
        SetAddNewData(options.addNewData);
    // Compared while the graph still holds its old bins. A NaN on either side counts as a change.
    const bool binsChanged = (options.binSizeSet && Differs(options.binSize, GetBinSize())) ||
                             (options.binDivideSet && Differs(options.binDivide, GetBinDivide()));
    if (options.binAxisAutoscaleSet)
        SetXAutoscaleMode(options.binAxisAutoscale);
    if (options.binAxisMinSet)
        SetXMin(options.binAxisMin, true);
    if (options.binAxisMaxSet)
        SetXMax(options.binAxisMax, true);
    if (options.binLabelSet)
        xLabel = options.binLabel;
    if (options.stackColumnsSet)
        stackColumns = options.stackColumns;
    if (options.countsAxisAutoscaleSet)
        yAutoscaleMode = options.countsAxisAutoscale;
    if (options.countsAxisMinSet)
        SetYMin(double(options.countsAxisMin), true, false);
    if (options.countsAxisMaxSet)
        SetYMax(double(options.countsAxisMax), true, false);
    if (options.countsLabelSet)
        yLabel = options.countsLabel;
    // The inputs are replaced before the new bin size is sent, so the source regenerates bins for
    // the new columns.
    if (options.columnIDsSet && !initializing)
        SetBinInputColumns(std::vector<uint32_t>(options.columnIDs));
    if (binsChanged)
    {
        if (initializing)
        {
            // The fields are written directly, because SetBinSizeAndDivide would also tell the
            // source to generate data. Both values are taken even if only one flag is set, so a
            // record must hold a usable value for each.
            binSize = options.binSize;
            binDivide = options.binDivide;
        }
        else
        {
            SetBinSizeAndDivide(options.binSize, options.binDivide);
            // The rescale follows the message to the source, so the axes are fitted to the new
            // bins rather than the old ones.
            Autoscale(kHistogramAutoscaleOwnModes, nullptr);
        }
    }
    else if (!initializing)
        Autoscale(kHistogramAutoscaleOwnModes, nullptr);
    // Broadcasting is switched on again before the axis state is announced, so one announcement
    // follows the whole batch of changes.
    EnableBroadcasting();
    AnnounceAxisState();
}

void GUIGraphHistogram::CopyFromMostRecentlyCreated(GUIObject* source)
{
    auto* other = dynamic_cast<GUIGraphHistogram*>(source);
    OSAssert(other != nullptr, "GUIGraphHistogram", "CopyFromMostRecentlyCreated", __LINE__);
    // The assertion is backed by a test of its own: an object of another kind changes nothing.
    if (other == nullptr)
        return;
    SetSGUIGraphHistogramOptions(other->GetSGUIGraphHistogramOptions(), true);
}

// --- Axis titles -------------------------------------------------------------------------------

std::vector<GXDisplayString> GUIGraphHistogram::GetXAxisDisplayStrings(GXDrawingContext* context, double length,
                                                                       const GFontSpec& font)
{
    if (!xLabel.empty())
        return {MeasuredTitle(context, font, xLabel, xLabelColor)};
    // QueryBinSource returns the ID of the source's output data set, not of the source.
    auto* dataSet = dynamic_cast<GDataSet*>(FindObjectByID(QueryBinSource()));
    if (dataSet == nullptr || !dataSet->IsVisible())
        return {};
    const std::vector<uint32_t> children = GetChildIDVector(dataSet);
    // A damaged document may hold an odd number: the last one is left out.
    if (children.size() % 2 != 0)
        Trace(L"The histogram data set holds an odd number of columns", "GUIGraphHistogram",
              "GetXAxisDisplayStrings", __LINE__);
    std::vector<uint32_t> bins;
    // The children alternate between bin and count columns: of A, B, C, D, A and C are kept.
    // Adding 1 on the left, instead of subtracting it from the unsigned size, keeps an empty list
    // from wrapping around.
    for (size_t i = 0; i + 1 < children.size(); i += 2)
        bins.push_back(children[i]);
    return XGenerateMultiColumnDisplayStrings(context, bins, length, font);
}

std::vector<GXDisplayString> GUIGraphHistogram::GetYAxisDisplayStrings(GXDrawingContext* context, double,
                                                                       const GFontSpec& font)
{
    if (!yLabel.empty())
        return {MeasuredTitle(context, font, yLabel, yLabelColor)};
    return {MeasuredTitle(context, font, GetStringByKey(L"IDSX_COUNTSAXIS_LABEL"), GColor(0, 0, 0, 0xFFFF, 0))};
}

// --- Object model --------------------------------------------------------------------------------

void GUIGraphHistogram::WriteToXMBLStream(std::wostream* stream)
{
    if (stream == nullptr || !WriteOn)
        return;
    WriteStartTag(stream, kTagPageGraphHistogram, true);
    GUIGraphWithBins::WriteToXMBLStream(stream);
    WriteFlagTag(stream, kTagFFTShowPeakFrequency, showPeakFrequency);
    WriteEndTag(stream, kTagPageGraphHistogram, true);
}

bool GUIGraphHistogram::ProcessTag(GFileIO* reader, int tag)
{
    StSilentBroadcast silent(this);
    if (tag == kTagFFTShowPeakFrequency)
    {
        // Only the number 1 switches the flag on; other numbers read as false.
        showPeakFrequency = ConvertStringToInt(reader->GetTagContent(tag)) == 1;
        return true;
    }
    return GUIGraphWithBins::ProcessTag(reader, tag);
}

int GUIGraphHistogram::Message(int message, void* data)
{
    if (message != kMsgHistogramLatestRunStored)
        return GUIGraphWithBins::Message(message, data);
    GBulkSource* source = GetBinSource();
    if (data == nullptr || source == nullptr)
        return 0;
    // The message number alone fixes the type behind data, so a sender of 357 must pass a vector
    // of GObjectIDPair.
    const auto& pairs = *static_cast<const std::vector<GObjectIDPair>*>(data);
    // New IDs are gathered first and added afterwards, so the input list does not change while it
    // is searched. With inputs 5 and 6 and the pairs (5, 21) and (9, 22), only 21 is added, and 5
    // is not removed here.
    std::vector<uint32_t> added;
    for (const GObjectIDPair& pair : pairs)
        if (std::find(source->inputIDs.begin(), source->inputIDs.end(), pair.oldID) != source->inputIDs.end())
            added.push_back(pair.newID);
    AddNewBinInputColumns(added);
    if (!added.empty())
    {
        SetOutputColumnColors(0);
        hasSelection = false;
    }
    return 0;
}

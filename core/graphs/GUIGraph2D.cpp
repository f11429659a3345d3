/*
 * Keeps the state of a graph with an X axis, a left Y axis and an optional right one, and moves it
 * to and from its stored text, another graph and the program's messages. The central state is
 * traces, a list of (base ID, Y ID) pairs in which 0 stands for no object; rightYIDs names the Y
 * columns on the right axis. Reading runs from BeginReadFromFile through ProcessTag, once per tag,
 * to AfterReadFromFile, which fits the limits to the log switches. Message casts the payload to
 * the type its number implies and hands most of the work to other methods.
 */
#include "core/graphs/GUIGraph2D.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GCharEscapes.h"
#include "core/data/GColumn.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GMessages.h"
#include "core/objects/GStreamText.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/analysis/GUIHelperData.h"
#include "core/resources/GUnitConversions.h"
#include "core/foundation/GUtils.h"

namespace
{
// Codes used by the switch in Message. The other codes it names, such as kMsgGraphZoomIn, come
// from the included headers.
constexpr int kMsgGraphNewDataObjects = 85;
constexpr int kMsgGraphClearColumns = 99;
constexpr int kMsgGraphWaitForData = 107;
constexpr int kMsgGraphTableSelection = 122;
constexpr int kMsgGraphReplayStarts = 192;
constexpr int kMsgGraphReplayEnds = 193;
constexpr int kMsgGraphInterpolateOff = 235;
constexpr int kMsgGraphBoundsChanged = 252;
constexpr int kMsgGraphAxisLog = 254;
constexpr int kMsgGraphAxisAutoscale = 255;
constexpr int kMsgGraphCollectionStopped = 308;
constexpr int kMsgGraphUnitsConverted = 326;
constexpr int kMsgGraphUnitsArm = 327;
// Sent by the graph to its boxes while it handles a units change; its own switch has no case for
// it.
constexpr int kMsgGraphUnitsToHelpers = 328;
constexpr int kMsgGraphLatestRunStored = 357;
constexpr int kMsgGraphAutoscaleNow = 624;

// Autoscale modes.
constexpr int32_t kAutoscaleModeNone = 2;

// "1 3 " from the numbers, each followed by one blank.
cppstring NumbersText(const std::vector<uint32_t>& numbers)
{
    // The numbers 2, 7 and 9 give "2 7 9 ". The trailing blank does no harm on reading, as
    // ParseNumbers splits at any whitespace.
    cppstring text;
    for (uint32_t n : numbers)
        text += ConvertUnsignedLongToString(n) + L" ";
    return text;
}

// The whitespace-separated unsigned numbers of a text, at most limit of them.
std::vector<uint32_t> ParseNumbers(const cppstring& text, size_t limit)
{
    std::vector<uint32_t> numbers;
    std::wistringstream in(text);
    cppstring word;
    // The limit is tested before a word is taken, so a limit of 1 reads just the leading count: "2
    // 3 4 3 5" gives {2}. An empty text gives an empty list, which callers have to expect.
    while (numbers.size() < limit && (in >> word))
        numbers.push_back(uint32_t(ConvertStringToInt(word)));
    return numbers;
}
}  // namespace

// The axes are members that need a pointer back to their graph, set here before anything else uses
// them. Current and default limits both start at 0 to 100, so a graph without data still has a
// range of non-zero width.
GUIGraph2D::GUIGraph2D(int type, GStdObject* parent) : GUIGraph(type, parent)
{
    GAxis* axes[3] = {&xAxis, &yAxis, &rightYAxis};
    for (GAxis* axis : axes)
    {
        axis->owner = this;
        axis->min = 0.0;
        axis->defaultMin = 0.0;
        axis->max = 100.0;
        axis->defaultMax = 100.0;
    }
    xAxis.isVertical = false;
    rightYAxis.ticksOnFarSide = true;
    showCursorStatus = false;
    showCursorDelta = false;
    CreateElementAreas();
}

// --- Stored form ----------------------------------------------------------------------------

void GUIGraph2D::WriteToXMBLStream(std::wostream* stream)
{
    // With no stream or with writing switched off nothing is written, not even the tags of the
    // base class.
    if (stream == nullptr || !WriteOn)
        return;
    GUIGraph::WriteToXMBLStream(stream);
    auto real = [stream](int tag, double value) { WriteValueTag(stream, tag, StreamRealText(stream, value)); };
    auto integer = [stream](int tag, int32_t value) { WriteValueTag(stream, tag, ConvertLongToString(value)); };

    // The base column goes first because ProcessTag handles tags in the order they come, and the
    // tick column tag further down is resolved through baseColumnID.
    WriteValueTag(stream, kTagGraphPlotBaseColumnID,
                  ConvertUnsignedLongToString(baseColumnID) + GetStringByKey(L"IDSX_SPACE"));
    // The list starts with the number of pairs, then gives base and Y of each. The traces (3, 4)
    // and (3, 5) are stored as "2 3 4 3 5 ".
    std::vector<uint32_t> pairs{uint32_t(traces.size())};
    for (const GTracePair& trace : traces)
    {
        pairs.push_back(trace.first);
        pairs.push_back(trace.second);
    }
    WriteValueTag(stream, kTagGraphPlotTraceIDPairs, NumbersText(pairs));
    WriteFlagTag(stream, kTagLogXAxis, xAxis.isLog);
    WriteFlagTag(stream, kTagLogYAxis, yAxis.isLog);
    WriteFlagTag(stream, kTagLogRightYAxis, rightYAxis.isLog);
    WriteFlagTag(stream, kTagGraphShowTraceErrorBars, showTraceErrorBars);
    WriteFlagTag(stream, kTagGraphShowBaseErrorBars, showBaseErrorBars);
    WriteFlagTag(stream, kTagGraphConnectLines, connectLines);
    WriteFlagTag(stream, kTagGraphBarGraph, barGraph);
    WriteFlagTag(stream, kTagBinGraphStackColumns, stackColumns);
    WriteFlagTag(stream, kTagGraphShowPointProtectors, showPointProtectors);
    integer(kTagGraphMajorTickStyle, majorTickStyle);
    WriteValueTag(stream, kTagGraphMajorTickColor, ColorToText(majorTickColor));
    integer(kTagGraphMinorTickStyle, minorTickStyle);
    WriteValueTag(stream, kTagGraphMinorTickColor, ColorToText(minorTickColor));
    integer(kTagGraphPlotXAutoscale, xAutoscaleMode);
    integer(kTagGraphPlotYAutoscale, yAutoscaleMode);
    integer(kTagGraphPlotDoubleYAutoscale, rightYAutoscaleMode);
    WriteFlagTag(stream, kTagGraphPlotXAutoscaleOnFirstData, xAutoscaleOnFirstData);
    WriteFlagTag(stream, kTagGraphPlotYAutoscaleOnFirstData, yAutoscaleOnFirstData);
    WriteFlagTag(stream, kTagGraphPlotDoubleYAutoscaleOnFirstData, rightYAutoscaleOnFirstData);
    real(kTagGraphPlotXAutoscaleHint, xAutoscaleHint);
    real(kTagGraphPlotYAutoscaleHint, yAutoscaleHint);
    real(kTagGraphPlotDoubleYAutoscaleHint, rightYAutoscaleHint);
    real(kTagGraphPlotXMin, xAxis.min);
    real(kTagGraphPlotXMax, xAxis.max);
    real(kTagGraphPlotXTicksRotatedAngle, xAxis.labelRotation);
    // The tick column is stored as a switch, not as an ID, and reading turns it back into the base
    // column. A tick column whose object no longer exists is written as off.
    WriteFlagTag(stream, kTagShowAllValuesAsMajorTicks,
                 xAxis.tickColumnID != 0 && FindObjectByID(xAxis.tickColumnID) != nullptr);
    real(kTagGraphPlotYMin, yAxis.min);
    real(kTagGraphPlotYMax, yAxis.max);
    real(kTagGraphPlotDefaultXMin, xAxis.defaultMin);
    real(kTagGraphPlotDefaultXMax, xAxis.defaultMax);
    real(kTagGraphPlotDefaultYMin, yAxis.defaultMin);
    real(kTagGraphPlotDefaultYMax, yAxis.defaultMax);
    WriteValueTag(stream, kTagGraphPlotXLabel, EscapeCharacters(xLabel, true));
    WriteValueTag(stream, kTagGraphPlotYLabel, EscapeCharacters(yLabel, true));
    WriteFlagTag(stream, kTagGraphDrawRainbow, drawRainbow);
    // The switch of the right axis is written before its trace list, so on reading the axis has
    // been switched on by the time the columns are added to it.
    WriteFlagTag(stream, kTagGraphPlotDoubleYAxis, hasRightYAxis);
    if (hasRightYAxis)
    {
        // A count and then the IDs, without bases: the columns 7 and 9 become "2 7 9 ". The bases
        // are already in the pair list above.
        std::vector<uint32_t> right{uint32_t(rightYIDs.size())};
        right.insert(right.end(), rightYIDs.begin(), rightYIDs.end());
        WriteValueTag(stream, kTagGraphPlotDoubleTraceIDs, NumbersText(right));
        real(kTagGraphPlotDoubleYMin, rightYAxis.min);
        real(kTagGraphPlotDoubleYMax, rightYAxis.max);
        WriteValueTag(stream, kTagGraphPlotDoubleYLabel, EscapeCharacters(rightYLabel, true));
    }
}

// The Y columns present before the read are dropped, so that the traces from the stored text do
// not mix with them.
void GUIGraph2D::BeginReadFromFile()
{
    GUIGraph::BeginReadFromFile();
    ClearYColumns();
}

void GUIGraph2D::AfterReadFromFile()
{
    GUIGraph::AfterReadFromFile();
    StSilentBroadcast silent(this);
    // This has to wait until every tag is in. The log switches are stored ahead of the limits, so
    // while tags are being read an axis can be logarithmic and still hold a limit that does not
    // suit it.
    MakeLimitsFitLogAxes();
}

bool GUIGraph2D::ProcessTag(GFileIO* reader, int tag)
{
    // Held until the method returns, so it covers the setters called for whichever tag this is.
    StSilentBroadcast silent(this);
    auto content = [reader, tag]() { return reader->GetTagContent(tag); };
    // Only a value of exactly 1 counts as on; 0, 2 or a text that converts to another number means
    // off.
    auto flag = [&content]() { return ConvertStringToReal(content()) == 1.0; };
    auto real = [&content]() { return ConvertStringToReal(content()); };
    auto integer = [&content]() { return ConvertStringToInt(content()); };
    // The limit cases call limit() twice, once to test the value and once to use it. The first
    // call keeps the number, so the content is requested from the reader a single time.
    double limitValue = 0.0;
    bool limitRead = false;
    auto limit = [&]() {
        if (!limitRead)
            limitValue = real(), limitRead = true;
        return limitValue;
    };
    switch (tag)
    {
    case kTagGraphPlotBaseColumnID:
        SetBaseColumnID(uint32_t(integer()), false);
        return true;
    case kTagGraphPlotTraceIDPairs:
    {
        // The count only bounds what the text itself holds.
        const cppstring text = content();
        // The first pass reads the count alone, the second that many pairs. From "2 3 4 3 5" the
        // count is 2, the limit 2 * 2 + 1 = 5, and the pairs are (3, 4) and (3, 5).
        const std::vector<uint32_t> head = ParseNumbers(text, 1);
        const size_t count = head.empty() ? 0 : head[0];
        // Above 2^30 the limit is fixed at 2^31, because 2 * count + 1 could wrap where size_t has
        // 32 bits. A huge count costs nothing by itself, as parsing ends with the text.
        const std::vector<uint32_t> numbers = ParseNumbers(text, count > (size_t(1) << 30) ? size_t(1) << 31
                                                                                           : 2 * count + 1);
        std::vector<GTracePair> pairs;
        // Index 0 is the count, so pairs start at 1. The test on i + 1 drops an unpaired last
        // number: "3 3 4 5" gives just (3, 4), although the count says 3.
        for (size_t i = 1; i + 1 < numbers.size() && pairs.size() < count; i += 2)
            pairs.emplace_back(numbers[i], numbers[i + 1]);
        SetTraceIDPairs(pairs, false);
        return true;
    }
    case kTagLogXAxis:
        SetXLogAxis(flag());
        return true;
    case kTagLogYAxis:
        SetYLogAxis(flag());
        return true;
    case kTagLogRightYAxis:
        SetRightYLogAxis(flag());
        return true;
    case kTagGraphShowTraceErrorBars:
        showTraceErrorBars = flag();
        return true;
    case kTagGraphShowBaseErrorBars:
        showBaseErrorBars = flag();
        return true;
    case kTagGraphShowPointProtectors:
        showPointProtectors = flag();
        return true;
    case kTagGraphConnectLines:
        connectLines = flag();
        return true;
    case kTagGraphBarGraph:
        barGraph = flag();
        return true;
    case kTagGraphDrawRainbow:
        drawRainbow = flag();
        return true;
    // Two tags feed the same switch; WriteToXMBLStream uses the first of them.
    case kTagBinGraphStackColumns:
    case kTagGraphPlotHistogramStackColumns:
        stackColumns = flag();
        return true;
    case kTagGraphMajorTickStyle:
        majorTickStyle = integer();
        return true;
    case kTagGraphMinorTickStyle:
        minorTickStyle = integer();
        return true;
    case kTagGraphMajorTickColor:
        majorTickColor = ColorFromText(content());
        return true;
    case kTagGraphMinorTickColor:
        minorTickColor = ColorFromText(content());
        return true;
    case kTagGraphPlotXAutoscale:
        // Stored as written: the log switch read before it stays.
        xAutoscaleMode = integer();
        return true;
    case kTagGraphPlotYAutoscale:
        yAutoscaleMode = integer();
        return true;
    case kTagGraphPlotDoubleYAutoscale:
        rightYAutoscaleMode = integer();
        return true;
    case kTagGraphPlotXAutoscaleOnFirstData:
        xAutoscaleOnFirstData = flag();
        return true;
    case kTagGraphPlotYAutoscaleOnFirstData:
        yAutoscaleOnFirstData = flag();
        return true;
    case kTagGraphPlotDoubleYAutoscaleOnFirstData:
        rightYAutoscaleOnFirstData = flag();
        return true;
    case kTagGraphPlotXAutoscaleHint:
        xAutoscaleHint = real();
        return true;
    case kTagGraphPlotYAutoscaleHint:
        yAutoscaleHint = real();
        return true;
    case kTagGraphPlotDoubleYAutoscaleHint:
        rightYAutoscaleHint = real();
        return true;
    // A limit that is not a finite number is ignored.
    case kTagGraphPlotXMin:
        if (std::isfinite(limit()))
            SetXMin(limit(), true);
        return true;
    case kTagGraphPlotXMax:
        if (std::isfinite(limit()))
            SetXMax(limit(), true);
        return true;
    case kTagGraphPlotYMin:
        if (std::isfinite(limit()))
            SetYMin(limit(), true, true);
        return true;
    case kTagGraphPlotYMax:
        if (std::isfinite(limit()))
            SetYMax(limit(), true, true);
        return true;
    case kTagGraphPlotDoubleYMin:
        if (std::isfinite(limit()))
            SetRightYMin(limit(), true);
        return true;
    case kTagGraphPlotDoubleYMax:
        if (std::isfinite(limit()))
            SetRightYMax(limit(), true);
        return true;
    // The default limits are plain fields set without the axis setters, so each value passes
    // through LimitValueMagnitude here.
    case kTagGraphPlotDefaultXMin:
        if (std::isfinite(limit()))
            xAxis.defaultMin = LimitValueMagnitude(limit());
        return true;
    case kTagGraphPlotDefaultXMax:
        if (std::isfinite(limit()))
            xAxis.defaultMax = LimitValueMagnitude(limit());
        return true;
    case kTagGraphPlotDefaultYMin:
        if (std::isfinite(limit()))
            yAxis.defaultMin = LimitValueMagnitude(limit());
        return true;
    case kTagGraphPlotDefaultYMax:
        if (std::isfinite(limit()))
            yAxis.defaultMax = LimitValueMagnitude(limit());
        return true;
    case kTagGraphPlotXTicksRotatedAngle:
        xAxis.labelRotation = real();
        return true;
    // Relies on the base column having been read already; while baseColumnID is still 0 the tick
    // column stays 0 too.
    case kTagShowAllValuesAsMajorTicks:
        xAxis.tickColumnID = integer() == 1 ? baseColumnID : 0;
        return true;
    case kTagGraphPlotXLabel:
        xLabel = UnescapeCharacters(content());
        return true;
    case kTagGraphPlotYLabel:
        yLabel = UnescapeCharacters(content());
        return true;
    case kTagGraphPlotDoubleYLabel:
        rightYLabel = UnescapeCharacters(content());
        return true;
    case kTagGraphPlotDoubleTraceIDs:
    {
        const cppstring text = content();
        const std::vector<uint32_t> head = ParseNumbers(text, 1);
        const size_t count = head.empty() ? 0 : head[0];
        // One number per column here, so the limit is count + 1, with the same guard against
        // wrapping as for the pairs. From "2 7 9" come the columns 7 and 9.
        const std::vector<uint32_t> numbers =
            ParseNumbers(text, count > (size_t(1) << 30) ? size_t(1) << 31 : count + 1);
        rightYIDs.clear();
        // Zeros are skipped because 0 names no column. Index 0 holds the count and is passed over.
        for (size_t i = 1; i < numbers.size(); ++i)
            if (numbers[i] != 0)
                AddRightYColumn(numbers[i]);
        // Every right column must be a trace as well, since the right list only says which axis a
        // trace belongs to. The loop runs over a copy, so it stays valid even if AddTrace changes
        // rightYIDs.
        const std::vector<uint32_t> right = rightYIDs;
        for (uint32_t id : right)
            AddTrace(id, 0);
        return true;
    }
    case kTagGraphPlotDoubleYAxis:
        SetRightYAxis(integer() == 1);
        return true;
    default:
        return GUIGraph::ProcessTag(reader, tag);
    }
}

// --- Copy, dump, screen reader ------------------------------------------------------------------------

void GUIGraph2D::Copy(GStdObject* source)
{
    // A null source or a graph of another class fails the cast, and the method leaves before the
    // base class copies anything, so this graph is not left half changed.
    auto* other = dynamic_cast<GUIGraph2D*>(source);
    OSAssert(other != nullptr, "GUIGraph2D", "Copy", __LINE__);
    if (other == nullptr)
        return;
    GUIGraph::Copy(source);
    // The base column is set before the traces, and well before the tick column further down,
    // which is taken from this graph's baseColumnID.
    SetBaseColumnID(other->baseColumnID, true);
    SetTraceIDPairs(other->traces, true);
    showTraceErrorBars = other->showTraceErrorBars;
    showBaseErrorBars = other->showBaseErrorBars;
    showPointProtectors = other->showPointProtectors;
    connectLines = other->connectLines;
    barGraph = other->barGraph;
    stackColumns = other->stackColumns;
    majorTickStyle = other->majorTickStyle;
    majorTickColor = other->majorTickColor;
    minorTickStyle = other->minorTickStyle;
    minorTickColor = other->minorTickColor;
    xAxis.minorTickCount = other->xAxis.minorTickCount;
    yAxis.minorTickCount = other->yAxis.minorTickCount;
    SetXMin(other->xAxis.min, false);
    SetXMax(other->xAxis.max, false);
    SetYMin(other->yAxis.min, true, false);
    SetYMax(other->yAxis.max, true, false);
    xAxis.defaultMin = other->xAxis.defaultMin;
    xAxis.defaultMax = other->xAxis.defaultMax;
    yAxis.defaultMin = other->yAxis.defaultMin;
    yAxis.defaultMax = other->yAxis.defaultMax;
    // Whatever this setter does to the log switch, the calls at the end of the method settle it
    // with the value of the source.
    SetXAutoscaleMode(other->xAutoscaleMode);
    yAutoscaleMode = other->yAutoscaleMode;
    rightYAutoscaleMode = other->rightYAutoscaleMode;
    yLabel = other->yLabel;
    yLabelColor = other->yLabelColor;
    xLabel = other->xLabel;
    xLabelColor = other->xLabelColor;
    if (other->hasRightYAxis)
    {
        SetRightYMin(other->rightYAxis.min, true);
        SetRightYMax(other->rightYAxis.max, true);
        rightYAxis.minorTickCount = other->rightYAxis.minorTickCount;
        rightYLabel = other->rightYLabel;
    }
    zoomStack = other->zoomStack;
    showCursorStatus = other->showCursorStatus;
    showCursorDelta = other->showCursorDelta;
    liveValuesOn = other->liveValuesOn;
    xAxis.labelRotation = other->xAxis.labelRotation;
    // As in the stored form, the tick column carries over as a yes or no: if the source has one
    // that still exists, this graph uses its own base column, else 0.
    xAxis.tickColumnID =
        other->xAxis.tickColumnID != 0 && FindObjectByID(other->xAxis.tickColumnID) != nullptr ? baseColumnID : 0;
    // The log switches come after the limits, so each switch finds the new range in place.
    SetXLogAxis(other->xAxis.isLog);
    SetYLogAxis(other->yAxis.isLog);
    SetRightYLogAxis(other->rightYAxis.isLog);
}

void GUIGraph2D::DebugTrace()
{
    GUIGraph::DebugTrace();
    cppstring text;
    if (!traces.empty())
    {
        text += L"    Trace/BaseID pairs:\r    ";
        // The dump shows Y first and base second, the reverse of the order in memory and in the
        // stored text: the trace (3, 4) appears as (4, 3).
        for (const GTracePair& trace : traces)
            text += L" (" + ConvertUnsignedLongToString(trace.second) + L", " +
                    ConvertUnsignedLongToString(trace.first) + L")   ";
        text += L"\r";
    }
    text += L"    Examine: " + ConvertLongToString(showPoints ? 1 : 0) + L" Tangent: " +
            ConvertLongToString(showTangent ? 1 : 0) + L" Legend: " + ConvertLongToString(showLegend ? 1 : 0) +
            L"\r";
    Trace(text);
}

cppstring GUIGraph2D::GetJAWSString()
{
    // The screen reader text consists of fields that each end in "|": the base class text, the
    // four limits of the X and left Y axes, then base and Y name of each trace. IDs that name no
    // column are left out, and a base shared by several traces is repeated.
    cppstring text = GUIGraph::GetJAWSString();
    for (double value : {xAxis.min, xAxis.max, yAxis.min, yAxis.max})
        text += ConvertRealToString(value, 3, kRealFormatGeneral) + L"|";
    for (const GTracePair& trace : traces)
    {
        if (auto* base = dynamic_cast<GColumn*>(FindObjectByID(trace.first)))
            text += base->GetFullNameWithUnits() + L"|";
        if (auto* y = dynamic_cast<GColumn*>(FindObjectByID(trace.second)))
            text += y->GetFullNameWithUnits() + L"|";
    }
    return text;
}

bool GUIGraph2D::IsRightYLabelBottomToTop()
{
    // The direction is a setting of the string table, where any number other than 0 means bottom
    // to top.
    return ConvertStringToInt(GetStringByKey(L"IDSX_RIGHTYAXIS_LABEL_BOTTOM_TO_TOP")) != 0;
}

// --- Accessors ----------------------------------------------------------------------------------

std::pair<double, double> GUIGraph2D::GetXRange() const { return std::make_pair(xAxis.min, xAxis.max); }

// X limits are left and right and Y limits top and bottom, in data units. The minimum takes the
// top place, the opposite of how the axis looks on screen.
GRealRect GUIGraph2D::GetDataRange() const { return GRealRect(xAxis.min, yAxis.min, xAxis.max, yAxis.max); }

// Both Y axes share the X axis, so only the Y limits differ from GetDataRange.
GRealRect GUIGraph2D::GetRightDataRange() const
{
    return GRealRect(xAxis.min, rightYAxis.min, xAxis.max, rightYAxis.max);
}

// The general calls for one value axis act on the left Y axis; the right one has setters of its
// own.
void GUIGraph2D::SetAxisMin(double value) { SetYMin(value, true, false); }

void GUIGraph2D::SetAxisMax(double value) { SetYMax(value, true, false); }

void GUIGraph2D::SetLogAxis(bool log) { SetYLogAxis(log); }

bool GUIGraph2D::IsEmpty() const
{
    // Traces with both IDs 0 are placeholders and count as nothing, and a graph without traces is
    // empty as well. A pair such as (3, 0), a base without a Y column, already makes it non-empty.
    return std::all_of(traces.begin(), traces.end(),
                       [](const GTracePair& trace) { return trace.first == 0 && trace.second == 0; });
}

bool GUIGraph2D::DisplaysColumn(uint32_t columnID) const
{
    // Only left Y columns count, not a base column, and ID 0 is refused so that a placeholder
    // trace never matches.
    const std::vector<uint32_t> left = GetLeftYIDs();
    return columnID != 0 && std::find(left.begin(), left.end(), columnID) != left.end();
}

// A graph hosted by a widget or a dialog offers no areas for resizing; one that has neither host
// does.
bool GUIGraph2D::HasResizeAreas() const { return GetHostWidget() == nullptr && GetHostDialog() == nullptr; }

bool GUIGraph2D::AreXValuesEqual(double a, double b) const
{
    // A tolerance relative to the values would shrink to almost nothing next to 0, so there an
    // absolute one applies: 0 and 5e-9 are equal. Otherwise 1000 tolerates a difference of 1e-11.
    // The relation is not transitive: 1e-9 and 2e-9 both equal 0 but not each other, so do not use
    // it as a sort or grouping key.
    if (a == 0.0 || b == 0.0)
        return std::fabs(a - b) < 1e-8;
    return std::fabs(a - b) <= 1e-14 * std::max(std::fabs(a), std::fabs(b));
}

// --- Graph-base operations ---------------------------------------------------------------------------

void GUIGraph2D::TagOrphanedHelpers()
{
    // Boxes are only tagged here, not removed. Subordinate objects of other kinds, which fail the
    // cast, are passed over.
    for (GUIObject* object : GetSubordinateObjects(0))
    {
        auto* helper = dynamic_cast<GUIHelperData*>(object);
        if (helper == nullptr)
            continue;
        // A box with trace column 0 counts as not plotted, even when a placeholder trace also
        // holds 0, and is therefore tagged.
        const bool plotted = std::any_of(traces.begin(), traces.end(), [helper](const GTracePair& trace) {
            return trace.second == helper->traceColumnID && helper->traceColumnID != 0;
        });
        const uint32_t base = GetBaseColumnForY(helper->traceColumnID);
        // A box that never learned its base takes the present one.
        if (plotted && helper->baseColumnID == 0)
            helper->baseColumnID = base;
        // The second test catches a Y column that is still plotted but against something else: a
        // box made for column 4 over base 3 is tagged once column 4 has base 6, as its results
        // belong to the old X values.
        if (!plotted || helper->baseColumnID != base)
            TagSubordinate(helper->GetID());
    }
}

// --- In-place limit edit ---------------------------------------------------------------------------------

GAxis* GUIGraph2D::AxisOfMouseMode()
{
    // Starting and ending an edit both find their axis through mouseMode. It must not change while
    // an edit is open, or the edit would be closed on another axis or not at all.
    switch (mouseMode)
    {
    case kGraphMouseXAxis:
        return &xAxis;
    case kGraphMouseYAxis:
        return &yAxis;
    case kGraphMouseRightYAxis:
        return &rightYAxis;
    default:
        return nullptr;
    }
}

void GUIGraph2D::XEditKey(int32_t code)
{
    // Escape ends the edit without taking over the text, Return takes it over. Other keys cause
    // nothing here.
    if (code == kPageKeyEscape)
        StopLocalEdit(false);
    else if (code == kPageKeyReturn)
        StopLocalEdit(true);
}

// The text passed in is not used; the axis gets an empty string instead. Returns false when the
// mouse is not in an axis mode.
bool GUIGraph2D::ActivateLocalEdit(const cppstring&)
{
    GAxis* axis = AxisOfMouseMode();
    if (axis == nullptr)
        return false;
    cppstring text;
    return axis->ActivateLocalEdit(text);
}

void GUIGraph2D::DeactivateLocalEdit(bool commit)
{
    GAxis* axis = AxisOfMouseMode();
    if (axis == nullptr)
        return;
    // NaN marks a limit as not edited. If the axis fills in only a maximum of 50, newMin stays
    // NaN, fails isfinite below and the present minimum is kept.
    double newMin = std::numeric_limits<double>::quiet_NaN();
    double newMax = newMin;
    // When the axis reports no change, no undo step is recorded and the autoscale modes and zoom
    // stack stay as they are.
    if (!axis->DeactivateLocalEdit(commit, newMin, newMax))
        return;
    // Recorded before the first setter runs, while the graph still has its old limits.
    if (GApplicationBrain* brain = GetAppBrain())
        brain->RecordComboUndo(GetStringByKey(L"IDSX_GRAPHCHANGE"), false, false);
    if (axis == &xAxis)
    {
        if (std::isfinite(newMin))
            SetXMin(newMin, true);
        if (std::isfinite(newMax))
            SetXMax(newMax, true);
        // Autoscaling is switched off so that it does not overwrite the limits just entered. The
        // strip chart mode stays, as it is more than a way to pick limits; the Y axes make no such
        // exception.
        if (xAutoscaleMode != kAutoscaleStripChart)
            SetXAutoscaleMode(kAutoscaleModeNone);
    }
    else if (axis == &yAxis)
    {
        if (std::isfinite(newMin))
            SetYMin(newMin, true, true);
        if (std::isfinite(newMax))
            SetYMax(newMax, true, true);
        yAutoscaleMode = kAutoscaleModeNone;
    }
    else
    {
        if (std::isfinite(newMin))
            SetRightYMin(newMin, true);
        if (std::isfinite(newMax))
            SetRightYMax(newMax, true);
        rightYAutoscaleMode = kAutoscaleModeNone;
    }
    // The stacked zoom ranges belong to the limits before the edit, so stepping back to them would
    // undo what was entered.
    zoomStack.clear();
}

// --- Messages --------------------------------------------------------------------------------

bool GUIGraph2D::TracesNameAnyOf(const std::vector<uint32_t>& ids) const
{
    // A match on either side of a pair is enough. ID 0 is excluded because it stands for no
    // object; otherwise a 0 in the list would match any trace without a base.
    for (const GTracePair& trace : traces)
        for (uint32_t id : ids)
            if (id != 0 && (trace.first == id || trace.second == id))
                return true;
    return false;
}

bool GUIGraph2D::NeedsWaitingText() const
{
    // One plotted column that has a sensor, or depends on a sensor column, is enough. IDs that
    // name no column are skipped.
    for (uint32_t id : GetPlottedYIDs(true))
        if (auto* column = dynamic_cast<GColumn*>(FindObjectByID(id)))
            if (column->GetDependentSensorColumn(true) != nullptr || column->GetPrimarySensor() != nullptr)
                return true;
    return false;
}

void GUIGraph2D::CollectRemapIDs(std::vector<uint32_t>* ids) const
{
    // These are the IDs that the kMsgRemapID case has to replace. A new field that holds an object
    // ID needs an entry here and its handling there. Zeros and duplicates are passed on as they
    // are.
    GUIGraph::CollectRemapIDs(ids);
    ids->push_back(baseColumnID);
    ids->push_back(xAxis.tickColumnID);
    for (const GTracePair& trace : traces)
    {
        ids->push_back(trace.first);
        ids->push_back(trace.second);
    }
}

int GUIGraph2D::Message(int message, void* data)
{
    // The payload is an untyped pointer and the casts below are unchecked, so a sender must pass
    // exactly the type its message number implies. The result is 0 for most cases; the fit
    // messages and those passed to the base class can return something else.
    switch (message)
    {
    case kMsgStrikeSelected:
    case kMsgRestoreSelected:
        StrikeOrRestoreSelectedPoints(message == kMsgStrikeSelected);
        return 0;
    case kMsgDebugDump:
        DebugTrace();
        return 0;
    case kMsgGraphNewDataObjects:
        if (data != nullptr)
            OnNewDataObjectAdded(static_cast<const std::vector<uint32_t>*>(data));
        return 0;
    case kMsgColumnDataProcessed:
        if (data != nullptr)
            InvalidateCachedTraces(*static_cast<const uint32_t*>(data));
        return 0;
    // The pointer goes back to GStdObject first, the type assumed for the sender's pointer, and
    // only then down to GColumn. A direct cast from void could give a wrong address if the base is
    // not at the start of the object.
    case kMsgErrorUseChanged:
        if (data != nullptr)
            ShowErrorBarsForColumn(static_cast<GColumn*>(static_cast<GStdObject*>(data)));
        return 0;
    case kMsgErrorValuesChanged:
        if (data != nullptr)
        {
            const uint32_t id = static_cast<GStdObject*>(data)->GetID();
            // The loop runs over a copy of the pairs, so it stays valid if rescaling changes
            // traces.
            for (const GTracePair& trace : std::vector<GTracePair>(traces))
                if (trace.first == id || trace.second == id)
                    AutoscaleAndRedraw();
        }
        return 0;
    case kMsgGraphClearColumns:
        // Cleared first, so that no Y object brings a base back.
        ClearYColumns();
        SetBaseColumnID(0, true);
        return 0;
    case kMsgGraphWaitForData:
        if (NeedsWaitingText())
            ResetDrawnPointCounts();
        return 0;
    case kMsgGraphTableSelection:
        if (data != nullptr)
            SetSelectionFromTable(*static_cast<const GTableSelectionInfo*>(data));
        return 0;
    // The modes are saved and autoscaling is turned off, so the limits hold still during the
    // replay. A strip chart keeps its X mode. Graphs whose traces use none of the listed columns
    // are left alone.
    case kMsgGraphReplayStarts:
        if (data != nullptr && TracesNameAnyOf(*static_cast<const std::vector<uint32_t>*>(data)))
        {
            savedXAutoscaleMode = xAutoscaleMode;
            savedYAutoscaleMode = yAutoscaleMode;
            if (xAutoscaleMode != kAutoscaleStripChart)
                xAutoscaleMode = kAutoscaleModeNone;
            yAutoscaleMode = kAutoscaleModeNone;
        }
        return 0;
    // The test is the same as at the start, because the saved modes are meaningful only for a
    // graph that took part. Both messages should therefore list the same columns.
    case kMsgGraphReplayEnds:
        if (data != nullptr && TracesNameAnyOf(*static_cast<const std::vector<uint32_t>*>(data)))
        {
            xAutoscaleMode = savedXAutoscaleMode;
            yAutoscaleMode = savedYAutoscaleMode;
        }
        return 0;
    case kMsgGraphExamineOn:
    case kMsgGraphExamineOff:
    case kMsgGraphTangentOn:
    case kMsgGraphTangentOff:
    case kMsgGraphNewInterpCalc:
    case kMsgGraphNewIntegral:
    case kMsgGraphNewStatistics:
    case kMsgGraphLinearFit:
        DoAnalysisCommand(message);
        return 0;
    case kMsgGraphCurveFit:
    case kMsgGraphModel:
    {
        // Three outcomes are told apart: 1 for a completed fit, kCurveFitCancelled for a cancelled
        // one and 0 for any other failure. The flag starts as false, so DoCurveFit has to set it
        // only on cancelling.
        bool cancelled = false;
        if (DoCurveFit(message == kMsgGraphCurveFit, &cancelled))
            return 1;
        return cancelled ? kCurveFitCancelled : 0;
    }
    case kMsgGraphInterpolateOn:
    case kMsgGraphInterpolateOff:
        SetExamineSwitches(message);
        return 0;
    case kMsgGraphLinkedSelection:
        if (data != nullptr)
            TakeLinkedSelection(dynamic_cast<GUIGraph2D*>(static_cast<GStdObject*>(data)));
        return 0;
    case kMsgGraphExamineFromLinked:
        if (data != nullptr)
            FollowLinkedExamine(*static_cast<const GExamineInfo*>(data));
        return 0;
    case kMsgGraphBoundsChanged:
        XInvalidate();
        return 0;
    // The examine point is set again at its old place, so that its readout follows the data as
    // they stand now that collection has ended. Only then is the graph rescaled for the end of the
    // run.
    case kMsgGraphCollectionStopped:
        if (showPoints || showTangent)
            SetExaminePoint(examinePoint);
        Autoscale(kAutoscaleRunEnd, nullptr);
        return 0;
    case kMsgGraphUnitsConverted:
        OSAssert(data != nullptr, "GUIGraph2D", "Message", __LINE__);
        if (data != nullptr && unitsChangeArmed)
        {
            // Only a change of a column the graph shows uses up the arming:
            // one switch converts the columns of several graphs in turn.
            const auto& change = *static_cast<const GUnitsChangeRecord*>(data);
            // The right axis is tested first and decides which range is adapted; a change never
            // adapts both. Columns that are only linked to a plotted Y column count as well, on
            // the left axis.
            const bool right = hasRightYAxis && IsRightYID(change.columnID);
            if (right || IsYPlotted(change.columnID) || IsColumnInYLinks(change.columnID))
            {
                // Disarmed before the work, so one switch converts the range once. If a change for
                // column 9, which is not shown, comes first, the arming stays; column 4, which is
                // plotted, then adapts the range, and a later change for column 5 just redraws.
                unitsChangeArmed = false;
                if (right)
                    AdaptRangeToUnitsChange(rightYAxis.min, rightYAxis.max, change, true);
                else
                    AdaptRangeToUnitsChange(yAxis.min, yAxis.max, change, false);
                // The boxes get the same record under their own message, and only when the graph
                // has adapted its range, so both change together.
                for (GUIObject* object : GetSubordinateObjects(0))
                    object->Message(kMsgGraphUnitsToHelpers, data);
            }
        }
        XInvalidate();
        return 0;
    case kMsgGraphUnitsArm:
        unitsChangeArmed = true;
        return 0;
    case kMsgGraphLatestRunStored:
    {
        OSAssert(data != nullptr, "GUIGraph2D", "Message", __LINE__);
        if (data == nullptr)
            return 0;
        // Over a time-of-day base the stored run gets no traces of its own, so the message ends
        // here.
        auto* base = dynamic_cast<GColumn*>(FindObjectByID(baseColumnID));
        if (base != nullptr && base->IsTimeOfDay())
            return 0;
        const auto& pairs = *static_cast<const std::vector<GObjectIDPair>*>(data);
        // Taken once before the loop, so traces added on the way do not count as plotted. With the
        // pairs 4 to 8 and 8 to 12, and just 4 plotted, column 8 is added but 12 is not.
        const std::vector<uint32_t> plotted = GetPlottedYIDs(false);
        for (const GObjectIDPair& pair : pairs)
        {
            if (std::find(plotted.begin(), plotted.end(), pair.oldID) == plotted.end())
                continue;
            // The new column joins the old one instead of replacing it, and the lines below put it
            // on the right axis if the old one is there. The selection is dropped once the set of
            // traces has changed.
            AddTrace(pair.newID, 0);
            if (std::find(rightYIDs.begin(), rightYIDs.end(), pair.oldID) != rightYIDs.end())
                AddRightYColumn(pair.newID);
            hasSelection = false;
        }
        return 0;
    }
    case kMsgRemapID:
    {
        // The base class replaces its own IDs first. A null pair or an old ID of 0 changes nothing
        // here, as 0 means no object and replacing it would give an ID to empty places.
        GUIGraph::Message(message, data);
        const auto* pair = static_cast<const GObjectIDPair*>(data);
        if (pair != nullptr && pair->oldID != 0)
        {
            RemapTraceIDs(pair->oldID, pair->newID);
            if (xAxis.tickColumnID == pair->oldID)
                xAxis.tickColumnID = pair->newID;
        }
        return 0;
    }
    case kMsgAfterIDRemap:
    {
        // Traces naming objects that did not come back are dropped.
        std::vector<GTracePair> kept;
        // An ID of 0 is not a lost object, so a trace (0, 4) survives as long as column 4 exists,
        // while (3, 4) goes when either of the two is missing.
        for (const GTracePair& trace : traces)
            if ((trace.first == 0 || FindObjectByID(trace.first) != nullptr) &&
                (trace.second == 0 || FindObjectByID(trace.second) != nullptr))
                kept.push_back(trace);
        SetTraceIDPairs(kept, true);
        for (GUIObject* object : GetSubordinateObjects(0))
            AddSubordinateObject(object);
        return 0;
    }
    case kMsgGraphAutoscaleNow:
        Autoscale(0, nullptr);
        return 0;
    case kMsgGraphZoomIn:
        ZoomIn(true);
        return 0;
    case kMsgGraphZoomOut:
        ZoomOut();
        return 0;
    // This and the next two cases pass the record on unchecked, so a null reaches the handler as
    // null.
    case kMsgAxisLimitChanged:
        HandleRangeChange(static_cast<const GAxisLimitRecord*>(data));
        return 0;
    case kMsgGraphAxisLog:
        HandleLogChange(static_cast<const GAxisLogRecord*>(data));
        return 0;
    case kMsgGraphAxisAutoscale:
        HandleAutoscaleChange(static_cast<const GAxisAutoscaleRecord*>(data));
        return 0;
    case kMsgRedrawGraph:
        // Cleared before the base class handles the message, so the redraw already runs with the
        // units switch marked as finished.
        unitsSwitchUnderway = false;
        return GUIGraph::Message(message, data);
    default:
        return GUIGraph::Message(message, data);
    }
}

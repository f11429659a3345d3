/*
 * Reduces the points of a trace within the box's range to count, extremes, mean, median and sample
 * deviation, and words them as the box's text lines. UpdateCalculation drives the work:
 * GatherPoints fills the kept buffer, ComputeHelperStatistics reads and then reorders it, and
 * FormatLocation words the X of each extreme. On a histogram the points come from the counted
 * input column, not from the plotted bins. Reading, writing and options go through the base data
 * box, with the statistics settings laid over precision and mode whenever a record is built.
 */
#include "core/analysis/GUIHelperDataStatistics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/foundation/GAssert.h"
#include "core/sources/GBulkSource.h"
#include "core/data/GColumn.h"
#include "core/data/GDataWorld.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GMessages.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/graphs/GUIGraphHistogram.h"
#include "core/foundation/GUtils.h"

namespace
{
// A sum that carries the rounding error of each addition.
class CompensatedSum
{
public:
    // Recovers what rounding drops by subtracting from the larger operand first. Adding 1 to a sum
    // of 1e16 leaves t at 1e16, and (1e16 - 1e16) + 1 puts the lost 1 into fCompensation. The
    // parentheses carry the method: if the terms were regrouped algebraically they would cancel to
    // zero.
    void Add(double v)
    {
        const double t = fSum + v;
        fCompensation += std::fabs(fSum) >= std::fabs(v) ? (fSum - t) + v : (v - t) + fSum;
        fSum = t;
    }
    // The carried error joins only on reading, so a value can be taken between additions without
    // disturbing them.
    double Value() const { return fSum + fCompensation; }

private:
    double fSum = 0.0;
    double fCompensation = 0.0;
};
}  // namespace

// The extremes are found before the median, because finding the median destroys the row order that
// decides between equal values. The Y values must hold no NaN, which has no place in the ordering
// the median needs.
GHelperStatistics ComputeHelperStatistics(std::vector<GRealPoint>& points)
{
    GHelperStatistics s;
    if (points.empty())
        return s;
    s.count = uint32_t(points.size());
    // Seeded from the first point rather than from 0, so that data wholly above or below zero gets
    // its true extremes.
    s.minimum = s.maximum = points.front().y;
    s.minimumX = s.maximumX = points.front().x;
    CompensatedSum sum;
    for (const GRealPoint& p : points)
    {
        // The strict comparison keeps the earlier row on a tie: for Y values 3, 1, 1 the place is
        // the X of the second point.
        if (p.y < s.minimum)
            s.minimum = p.y, s.minimumX = p.x;
        if (p.y > s.maximum)
            s.maximum = p.y, s.maximumX = p.x;
        sum.Add(p.y);
    }
    s.mean = sum.Value() / double(points.size());
    // One point would divide by zero below, so its deviation stays 0. For 2, 4, 6 the mean is 4,
    // the squares add up to 8, and 8 / 2 gives a deviation of 2.
    if (points.size() > 1)
    {
        CompensatedSum squares;
        for (const GRealPoint& p : points)
            squares.Add((p.y - s.mean) * (p.y - s.mean));
        s.standardDeviation = std::sqrt(squares.Value() / double(points.size() - 1));
    }
    // The median: the points reordered about the middle one.
    auto byY = [](const GRealPoint& a, const GRealPoint& b) { return a.y < b.y; };
    // With an even count this is the upper of the two middle places: index 2 of 4.
    const auto middle = points.begin() + long(points.size() / 2);
    std::nth_element(points.begin(), middle, points.end(), byY);
    s.median = middle->y;
    // After nth_element nothing before middle is greater than it, so the largest value there is
    // the lower middle one. For 7, 1, 5, 3 the upper is 5, the lower 3 and the median 4.
    if (points.size() % 2 == 0)
        s.median = (std::max_element(points.begin(), middle, byY)->y + s.median) / 2.0;
    return s;
}

GUIHelperDataStatistics::GUIHelperDataStatistics(GStdObject* parent)
    : GUIHelperData(kStdTypePageHelperDataStatistics, parent)
{
    SetSGUIHelperDataStatisticsDlgOptions(GetDefaultSGUIHelperDataStatisticsDlgOptions());
}

GUIHelperDataStatistics::~GUIHelperDataStatistics()
{
    // Ended here while the object is still of this class; from the base destructor virtual calls
    // would no longer reach its overrides.
    if (IsLocalEditActive())
        StopLocalEdit(true);
}

void GUIHelperDataStatistics::WriteToXMBLStream(std::wostream* stream)
{
    if (!WriteOn || stream == nullptr)
        return;
    WriteStartTag(stream, kTagPageHelperDataStatistics, true);
    GUIHelperData::WriteToXMBLStream(stream);
    WriteEndTag(stream, kTagPageHelperDataStatistics, true);
}

bool GUIHelperDataStatistics::ProcessTag(GFileIO* reader, int tag)
{
    // The guard lives until the return, so it covers the whole of the base class's reading.
    StSilentBroadcast silent(this);
    return GUIHelperData::ProcessTag(reader, tag);
}

int GUIHelperDataStatistics::Message(int message, void* data)
{
    switch (message)
    {
    case kMsgDebugDump:
        DebugTrace();
        return 0;
    case kMsgWriteYourself:
        WriteToXMBLStream(static_cast<std::wostream*>(data));
        return 0;
    default:
        return GUIHelperData::Message(message, data);
    }
}

void GUIHelperDataStatistics::CopyFromMostRecentlyCreated(GUIObject* source)
{
    auto* other = dynamic_cast<GUIHelperDataStatistics*>(source);
    OSAssert(other != nullptr, "GUIHelperDataStatistics", "CopyFromMostRecentlyCreated", __LINE__);
    // The record comes with any statistics override already laid over it, so this box is handed
    // the overriding precision and mode, not the other box's own.
    if (other != nullptr)
        SetSGUIHelperDataStatisticsDlgOptions(other->GetSGUIHelperDataStatisticsDlgOptions());
}

cppstring GUIHelperDataStatistics::GetRMBMenuName() const { return GetStringByKey(L"IDSX_RMB_HELPER_STATISTICS"); }

// --- Calculation ------------------------------------------------------------------------------

bool GUIHelperDataStatistics::GatherPoints(std::vector<GRealPoint>* points, cppstring* name, bool* histogram,
                                           GColumn** xColumn)
{
    // Returns true even when the range holds no points; UpdateCalculation tells that case apart by
    // the count. False means there is no trace to name, and the box is left without lines.
    GUIGraph2D* graph = GetOwnerGraph();
    GDataWorld* world = GetRequiredAccessToDataWorld();
    if (graph == nullptr || world == nullptr)
        return false;
    auto* x = dynamic_cast<GColumn*>(FindObjectByID(graph->GetBaseColumnForY(traceColumnID)));
    auto* y = dynamic_cast<GColumn*>(FindObjectByID(traceColumnID));
    if (x == nullptr || y == nullptr)
        return false;
    *xColumn = x;
    double start = rangeStart;
    double end = rangeEnd;
    // NaN at both ends stands for no limits, and also skips the half-bin widening below.
    if (useEntireRange)
        start = end = std::numeric_limits<double>::quiet_NaN();
    const int32_t offset = graph->GetBaseTimeOfDayOffset();

    *histogram = graph->GetStdType() == kStdTypePageGraphHistogram;
    if (!*histogram)
    {
        world->GetValidPointsInRange(points, x->GetID(), y->GetID(), start, end, offset);
        *name = y->GetSpacedFullName();
        return true;
    }
    auto* bins = dynamic_cast<GUIGraphHistogram*>(graph);
    OSAssert(bins != nullptr, "GUIHelperDataStatistics", "UpdateCalculation", __LINE__);
    if (bins == nullptr)
        return false;
    const double half = bins->GetBinSize() / 2.0;
    // The lower end of the range is widened down, the upper one up.
    if (std::isfinite(start) && std::isfinite(end))
    {
        // A range may run either way. With a bin size of 1, 2 to 6 becomes 1.5 to 6.5, and 6 to 2
        // becomes 6.5 to 1.5.
        const bool rising = start <= end;
        start += rising ? -half : half;
        end += rising ? half : -half;
    }
    auto* source = dynamic_cast<GBulkSource*>(FindObjectByID(bins->binDataSourceID));
    if (source == nullptr || source->inputIDs.empty())
        return false;
    // The input whose group of outputs holds the trace: inputs and output
    // pairs go in step.
    uint32_t inputID = source->inputIDs.front();
    const std::vector<uint32_t>& outputs = source->outputIDs;
    const auto found = std::find(outputs.begin(), outputs.end(), traceColumnID);
    const size_t groups = outputs.size() / 2;
    // With inputs A, B and outputs a0, a1, b0, b1 there are 2 groups of 1 input; trace b1 at index
    // 3 falls in group 1 and selects B. Lists that don't divide evenly keep the first input.
    if (found != outputs.end() && groups > 0 && source->inputIDs.size() % groups == 0)
    {
        const size_t perGroup = source->inputIDs.size() / groups;
        const size_t group = size_t(found - outputs.begin()) / 2;
        // An odd output left over at the end would give a group past the last one.
        if (group < groups)
            inputID = source->inputIDs[group * perGroup];
    }
    auto* input = dynamic_cast<GColumn*>(FindObjectByID(inputID));
    if (input == nullptr)
        return false;
    // The column serves as both X and Y, so the range selects by value.
    world->GetValidPointsInRange(points, input->GetID(), input->GetID(), start, end, offset);
    *name = input->GetSpacedFullName();
    return true;
}

cppstring GUIHelperDataStatistics::FormatLocation(double x, GColumn* xColumn, int mode) const
{
    if (xColumn->ContainsOnlyText())
    {
        // On a text column X counts rows from 1, so 3 reads cell 2. A NaN or a place outside the
        // column gives an empty text.
        const double row = std::floor(x) - 1.0;
        if (row >= 0.0 && row < double(xColumn->GetCellCount()))
            return xColumn->GetCellTextRaw(uint32_t(row));
        return cppstring();
    }
    if (xColumn->IsTimeOfDay())
    {
        const double seconds =
            std::floor(ConvertTimeUnitsToSeconds(x, GetTimeUnitFromAbbreviation(xColumn->GetUnits())));
        // Held to the 32-bit range because converting a larger double to int32_t is undefined.
        // With the arguments in this order a NaN comes out as the upper limit.
        const double clamped = std::max(-2147483648.0, std::min(2147483647.0, seconds));
        GUIGraph2D* graph = GetOwnerGraph();
        return ConvertToTimeOfDayFormat(int32_t(clamped), xColumn->timeOfDayFormat,
                                        graph != nullptr ? graph->GetBaseTimeOfDayOffset() : 0, true);
    }
    return ConvertRealToString(x, GetPrecision(), mode);
}

void GUIHelperDataStatistics::UpdateCalculation()
{
    std::vector<cppstring> made;
    std::vector<GRealPoint>& points = fPoints;
    points.clear();
    cppstring name;
    bool histogram = false;
    GColumn* xColumn = nullptr;
    if (GatherPoints(&points, &name, &histogram, &xColumn))
    {
        statistics = ComputeHelperStatistics(points);
        const cppstring space = GetStringByKey(L"IDSX_SPACE");
        const cppstring title =
            ReplaceAll(GetStringByKey(L"IDSX_STATISTICS_FOR"), GetStringByKey(L"IDSX_HELPER_COLUMN_NAME_SUB"), name);
        if (statistics.count < 1)
            made = {space + title, space + GetStringByKey(L"IDSX_NEED_MORE_POINTS_FOR_STATS")};
        else
        {
            const int mode = IsPrecisionDecimal() ? kRealFormatFixed : kRealFormatSigFigs;
            auto number = [&](double v, int32_t digits) { return ConvertRealToString(v, digits, mode); };
            cppstring minimum = GetStringByKey(L"IDSX_MIN") + number(statistics.minimum, GetPrecision());
            cppstring maximum = GetStringByKey(L"IDSX_MAX") + number(statistics.maximum, GetPrecision());
            // On a histogram X and Y of a point are the same value, so a place would only repeat
            // the extreme.
            if (!histogram)
            {
                minimum += GetStringByKey(L"IDSX_AT") + FormatLocation(statistics.minimumX, xColumn, mode);
                maximum += GetStringByKey(L"IDSX_AT") + FormatLocation(statistics.maximumX, xColumn, mode);
            }
            made = {space + title, space + minimum + space + maximum,
                    space + GetStringByKey(L"IDSX_MEAN") + number(statistics.mean, GetPrecision()) + space +
                        GetStringByKey(L"IDSX_MEDIAN") + number(statistics.median, GetPrecision()),
                    space + GetStringByKey(L"IDSX_SDEV") + number(statistics.standardDeviation, GetPrecision() + 1) +
                        space + GetStringByKey(L"IDSX_NUMPOINTS") + ConvertLongToString(int32_t(statistics.count))};
        }
    }
    else
        statistics = GHelperStatistics();
    // Replaced on every path, so a failed gathering clears the old text along with the old
    // statistics.
    lines = made;
    FinishCalculation();
}

void GUIHelperDataStatistics::CenterAndConstrainBounds() { CenterOnSelectionOrDataRange("GUIHelperDataStatistics"); }

// --- Options record --------------------------------------------------------------------------------

namespace
{
// The statistics settings in place of the box's precision and mode.
void ApplyStatisticsOverride(SGUIHelperDataDlgOptions& options)
{
    // Changes only the record passed in; the box's own precision and mode stay as they are.
    if (!AreStatisticsOptionsOverridden())
        return;
    options.precision = ConvertStringToInt(GetStringByKey(L"IDSX_STATISTICS_OPTIONS_DLG_PRECISION"));
    options.precisionDecimal = ConvertStringToInt(GetStringByKey(L"IDSX_STATISTICS_OPTIONS_DLG_IS_DECIMAL")) == 1;
}
}  // namespace

SGUIHelperDataStatisticsDlgOptions GUIHelperDataStatistics::GetDefaultSGUIHelperDataStatisticsDlgOptions()
{
    SGUIHelperDataStatisticsDlgOptions options;
    static_cast<SGUIHelperDataDlgOptions&>(options) = GetDefaultDataDlgOptions();
    ApplyStatisticsOverride(options);
    return options;
}

SGUIHelperDataStatisticsDlgOptions GUIHelperDataStatistics::GetSGUIHelperDataStatisticsDlgOptions() const
{
    SGUIHelperDataStatisticsDlgOptions options;
    static_cast<SGUIHelperDataDlgOptions&>(options) = GetDataDlgOptions();
    ApplyStatisticsOverride(options);
    return options;
}

void GUIHelperDataStatistics::SetSGUIHelperDataStatisticsDlgOptions(const SGUIHelperDataStatisticsDlgOptions& options)
{
    // The record adds no fields to its base, so the data box's setter takes all of it.
    SetDataDlgOptions(options);
}

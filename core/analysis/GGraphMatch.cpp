/*
 * Builds random target curves for the plotted columns of the latest run and measures how far a run
 * strays from them. OnGraphMatch picks a base column, keeps the graphs that use it, derives a
 * point count from axis and sample period, and fills one new column per source in the data set
 * flagged GraphMatch. The base column's twin is made first because the traces are plotted against
 * it, and calculated columns come last with a copied equation instead of random values.
 * GetGraphMatchRMSEString runs separately and pairs target with measurement by name and units, so
 * the twins must keep their sources' names.
 */
#include "core/analysis/GGraphMatch.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/sources/GCalcColumnSource.h"
#include "core/collection/GCollectionRecord.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/app/GDocument.h"
#include "core/foundation/GHooks.h"
#include "core/collection/GMBLBrain.h"
#include "core/sensors/GMBLSensor.h"
#include "core/dialogs/GMessageBox.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/pages/GPage.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/foundation/GUtils.h"
#include "core/foundation/GNumberConstants.h"

namespace
{
const wchar_t kTimeMatchTag[] = L"Time";
// Sensors of this operation type (photogates) get a marker pattern.
constexpr int32_t kMarkerOperationType = 7;
// Draws of a new level (or kind) before the generator takes the fallback.
constexpr int kMaxDraws = 1000;

struct SettingDefault
{
    const wchar_t* key;
    double value;
};
// Section lengths are in the time unit of dt. The bounds and the trace difference are fractions of
// the axis range, and the variation is a fraction of the mean section length.
const SettingDefault kSettingDefaults[] = {
    {L"IDSX_GRAPH_MATCH_POINTS_FOR_LONG_CALCULATION", 5000.0},
    {L"IDSX_GRAPH_MATCH_DEFAULT_AXIS_MIN", 0.5},
    {L"IDSX_GRAPH_MATCH_DEFAULT_AXIS_MAX", 2.5},
    {L"IDSX_GRAPH_MATCH_BASE_PRECISION", 2.0},
    {L"IDSX_GRAPH_MATCH_TRACE_PRECISION", 3.0},
    {L"IDSX_GRAPH_MATCH_TOP_AND_BOTTOM_BOUNDS", 0.1},
    {L"IDSX_GRAPH_MATCH_MINIMUM_TRACE_DIFFERENCE", 0.1},
    {L"IDSX_GRAPH_MATCH_MINIMUM_SECTION_LENGTH", 1.0},
    {L"IDSX_GRAPH_MATCH_MAXIMUM_SECTION_LENGTH", 3.0},
    {L"IDSX_GRAPH_MATCH_SECTION_VARIATION", 0.2},
    {L"IDSX_GRAPH_MATCH_RMSE_PRECISION", 3.0},
};

// A random number of 0 gives 0 and 2147483647 gives exactly 1, so both ends of a range can be
// drawn.
double Uniform() { return double(GetRandomNumber()) / 2147483647.0; }

// The result can still be null after the assertion, so callers test it.
GUIGraph2D* Graph2D(uint32_t id)
{
    auto* graph = dynamic_cast<GUIGraph2D*>(FindObjectByID(id));
    OSAssert(graph != nullptr, "GGraphMatch", "Graph2D", __LINE__);
    return graph;
}

bool IsCartesian(GUIGraph2D* graph) { return graph != nullptr && graph->GetStdType() == kStdTypePageGraphCartesian; }

GDataSet* DataSetOf(const GColumn* column)
{
    return column != nullptr ? dynamic_cast<GDataSet*>(column->GetParent()) : nullptr;
}

bool IsLatestRunColumn(const GColumn* column)
{
    const GDataSet* dataSet = DataSetOf(column);
    return dataSet != nullptr && dataSet->Latest;
}

bool IsTimeColumn(const GColumn* column) { return column != nullptr && column->matchTag == kTimeMatchTag; }

// Keeps the order in which IDs were first seen.
void AddOnce(std::vector<uint32_t>& ids, uint32_t id)
{
    if (std::find(ids.begin(), ids.end(), id) == ids.end())
        ids.push_back(id);
}

// The data sets of the data world, in order.
std::vector<GDataSet*> DataSets()
{
    std::vector<GDataSet*> sets;
    if (GDataWorld* world = GetRequiredAccessToDataWorld())
        for (GStdObject* child : world->GetChildren())
            if (auto* set = dynamic_cast<GDataSet*>(child))
                sets.push_back(set);
    return sets;
}

// The last flagged set wins if there are several.
GDataSet* FindGraphMatchDataSet()
{
    GDataSet* found = nullptr;
    for (GDataSet* set : DataSets())
        if (set->GraphMatch)
            found = set;
    return found;
}

// The set must not be null. IDs that do not resolve to a column are skipped.
std::vector<GColumn*> ColumnsOf(const GDataSet* set)
{
    std::vector<GColumn*> columns;
    for (uint32_t id : set->GetColumnIDs(true))
        if (auto* column = dynamic_cast<GColumn*>(FindObjectByID(id)))
            columns.push_back(column);
    return columns;
}

GPage* CurrentPage() { return GetAppBrain() != nullptr ? GetCurrentPage(false) : nullptr; }

// The kinds of section the document allows, in the order 0 constant,
// 1 linear, 2 quadratic.  A document read with none gets the new
// document's choice.
std::vector<int> SectionKinds()
{
    std::vector<int> kinds;
    GDocument* document = GetAppDocument();
    if (document != nullptr)
    {
        if (document->GraphMatchUseConstant)
            kinds.push_back(0);
        if (document->GraphMatchUseLinear)
            kinds.push_back(1);
        if (document->GraphMatchUseQuadratic)
            kinds.push_back(2);
    }
    if (kinds.empty())
        kinds = {0, 1};
    return kinds;
}

// Zero asks for sections of random length instead of a fixed number; a negative count is treated
// as zero. Without a document there are 3.
uint32_t SectionCount()
{
    GDocument* document = GetAppDocument();
    return document != nullptr ? uint32_t(std::max<int32_t>(document->GraphMatchNumSections, 0)) : 3u;
}

// Whole points, at least 1, from a length that may not be finite.
uint32_t WholeLength(double length)
{
    // Written as a negation so that NaN also ends up as 1.
    if (!(length >= 1.0))
        return 1;
    // Capped before the conversion, since converting a double beyond the 32-bit range is undefined
    // in C++; infinity gives the cap too.
    return length >= 4294967295.0 ? 4294967295u : uint32_t(length);
}

// The random targets of one column.
class TargetGenerator
{
public:
    // Values are appended to the caller's vector through a reference, so the vector has to outlive
    // the generator.
    TargetGenerator(double upper, double lower, uint32_t n, bool markers, std::vector<double>* values)
        : fLower(lower), fRange(upper - lower), fN(n), fMarkers(markers), fValues(*values)
    {
        fBand = GetGraphMatchSetting(L"IDSX_GRAPH_MATCH_TOP_AND_BOTTOM_BOUNDS");
        fMinimumChange = GetGraphMatchSetting(L"IDSX_GRAPH_MATCH_MINIMUM_TRACE_DIFFERENCE");
        fKinds = SectionKinds();
    }

    // The starting level counts as the first of the fN points. Sections then follow until the
    // count is reached, taking extraLength once the given lengths are used up.
    void Run(const std::vector<uint32_t>& lengths, uint32_t extraLength)
    {
        if (fN == 0)
            return;
        fY = RandomLevel();
        fTarget = fY;
        Produce(fY, true);
        // Every section adds at least one value.
        size_t section = 0;
        while (fProduced < fN)
        {
            const uint32_t m = section < lengths.size() ? lengths[section] : extraLength;
            ++section;
            // A length of zero would produce no point and the loop would not end.
            RunSection(std::max<uint32_t>(m, 1));
        }
    }

private:
    // Keeps levels out of a band at the top and bottom of the axis. For an axis from 0.5 to 2.5
    // and a band of 0.1, levels lie between 0.7 and 2.3.
    double RandomLevel() const { return fLower + fBand * fRange + Uniform() * (1.0 - 2.0 * fBand) * fRange; }

    // A level far enough from y; after too many draws the band edge farthest from it.
    double DistantLevel() const
    {
        // With a range of 2 and a minimum change of 0.1, the new level must differ by at least
        // 0.2.
        const double needed = std::fabs(fRange) * fMinimumChange;
        for (int draw = 0; draw < kMaxDraws; ++draw)
        {
            const double t = RandomLevel();
            if (std::fabs(fY - t) >= needed)
                return t;
        }
        // From a level of 1.0 between edges 0.7 and 2.3, the fallback is 2.3.
        const double bottom = fLower + fBand * fRange;
        const double top = fLower + (1.0 - fBand) * fRange;
        return std::fabs(fY - bottom) >= std::fabs(fY - top) ? bottom : top;
    }

    // The first slope of the parabola from y to t over m points whose extreme
    // just touches the bound; NaN when there is none.
    double BoundSlope(double bound, double m) const
    {
        // The parabola is fY + s*x + a*x*x/2 and has to reach fTarget at x = m. Putting its
        // extreme fY - s*s/(2a) equal to the bound gives h*s*s + m*s - (fTarget - fY) = 0, and the
        // two roots of that equation are the candidate slopes.
        const double h = m * m / (4.0 * (fY - bound));
        const double root = std::sqrt(m * m + 4.0 * h * (fTarget - fY));
        double s = (root - m) / (2.0 * h);
        const double a = 2.0 * ((fTarget - fY) - s * m) / (m * m);
        const double at = -s / a;
        // Takes the other root when the first puts the extreme outside the section. With fY 1,
        // fTarget 1, bound 0 and m 4, h is 4 and the first root is 0, which makes the position
        // NaN; the negated test catches that, and the second root -1 touches 0 at point 2.
        if (!(at >= 0.0 && at <= m))
            s = (-m - root) / (2.0 * h);
        return s;
    }

    // Relies on fKinds not being empty, which SectionKinds guarantees; the remainder below would
    // otherwise divide by zero.
    int DrawKind()
    {
        const size_t count = fKinds.size();
        for (int draw = 0; draw < kMaxDraws; ++draw)
        {
            const int kind = fKinds[size_t(GetRandomNumber()) % count];
            // Two flat sections never follow each other while there is another kind.
            if (kind != 0 || count == 1 || !fFlat)
                return kind;
        }
        // The kinds are stored in ascending order, so the last one is flat only when it is the
        // sole kind.
        return fKinds.back();
    }

    // Advances fY by a step that itself grows by a constant curvature: both are zero for a flat
    // section, and the curvature is zero for a straight one. fY, fSlope and fFlat carry over to
    // the next section.
    void RunSection(uint32_t length)
    {
        const double m = double(length);
        double step = 0.0;
        double curvature = 0.0;
        switch (DrawKind())
        {
        case 1:
            fTarget = DistantLevel();
            // Going from 1 to 2 over 10 points gives a step of 0.1.
            step = (fTarget - fY) / m;
            fFlat = false;
            break;
        case 2:
        {
            fTarget = DistantLevel();
            // Starts with the slope at which the previous section ended, so the curve joins
            // without a corner unless it must be bent at a bound below.
            double s = fSlope;
            // Chosen so that the parabola reaches fTarget after m points. The step later starts
            // half a curvature below s, which puts the summed points on the parabola: from 0 with
            // s 0 to a target of 2 over 2 points, the curvature is 1, the step starts at -0.5, and
            // the points are 0.5 and 2.
            curvature = 2.0 * ((fTarget - fY) - s * m) / (m * m);
            const double extreme = fY - s * s / (2.0 * curvature);
            const double at = -s / curvature;
            // An extreme beyond the band matters only if it falls within this section. A zero
            // curvature gives an infinite or NaN position, which fails the range test.
            if (extreme < fLower + fBand * fRange && at >= 0.0 && at <= m)
            {
                // The bound lies 0.001 of the range outside the band edge, so a level right on the
                // edge still has a distance to it and BoundSlope does not divide by zero.
                s = BoundSlope(fLower + (fBand - 0.001) * fRange, m);
                curvature = 2.0 * ((fTarget - fY) - s * m) / (m * m);
            }
            // Recomputed because the bend above may have changed slope and curvature. The extreme
            // keeps its first value, so the test still concerns the unbent curve.
            const double atNow = -s / curvature;
            if (extreme > fLower + (1.0 - fBand) * fRange && atNow >= 0.0 && atNow <= m)
            {
                const double bent = BoundSlope(fLower + (1.001 - fBand) * fRange, m);
                curvature = 2.0 * ((fTarget - fY) - bent * m) / (m * m);
                step = bent - curvature / 2.0;
            }
            else
                step = s - curvature / 2.0;
            // A bound that cannot be touched leaves a straight section.
            if (!std::isfinite(step) || !std::isfinite(curvature))
            {
                step = (fTarget - fY) / m;
                curvature = 0.0;
            }
            fFlat = false;
            break;
        }
        default:
            // If flat is the sole kind, each section after the first jumps to a new level;
            // otherwise the whole target would be one horizontal line.
            if (fKinds.size() == 1 && fFlat)
                fY = RandomLevel();
            fFlat = true;
            break;
        }

        // In marker mode a section begins with 1 and 0, and its points follow as NaN.
        if (fMarkers)
        {
            fValues.push_back(1.0);
            fValues.push_back(0.0);
        }
        // The last section is cut off when the point count is reached, so fY may stop short of
        // fTarget.
        for (uint32_t point = 0; point < length && fProduced < fN; ++point)
        {
            step += curvature;
            fY += step;
            Produce(fY, false);
        }
        // Makes room for the two markers. A section of 4 points pushes 1, 0 and four NaN, then
        // loses two, leaving 1, 0, NaN, NaN: as many values as points. A section of 1 point keeps
        // just the 1.
        if (fMarkers)
            DropTwo();
        // The last step is the slope half a point before the end, so half a curvature brings it to
        // the end. In the 0 to 2 example above, 1.5 + 0.5 gives 2, which equals s + curvature * m.
        fSlope = step + curvature / 2.0;
    }

    // Counts the point in both modes. The starting level writes nothing in marker mode, so that
    // list ends up one shorter than fN.
    void Produce(double y, bool first)
    {
        ++fProduced;
        if (!fMarkers)
            fValues.push_back(y);
        else if (!first)
            fValues.push_back(kNaN);
    }

    void DropTwo()
    {
        for (int i = 0; i < 2 && !fValues.empty(); ++i)
            fValues.pop_back();
    }

    double fLower;
    double fRange;
    uint32_t fN;
    bool fMarkers;
    std::vector<double>& fValues;
    double fBand = 0.1;
    double fMinimumChange = 0.1;
    std::vector<int> fKinds;
    // Points counted, not entries in fValues; the two differ in marker mode.
    uint32_t fProduced = 0;
    double fY = 0.0;
    double fTarget = 0.0;
    double fSlope = 0.0;
    // True after a flat section; DrawKind uses it to avoid a second one in a row.
    bool fFlat = false;
};

// The point count of step 3: the X range's and the collection's, the smaller;
// false without a usable sample period.
bool CountPoints(double xMin, double xMax, double* dt, uint32_t* n)
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator == nullptr)
        return false;
    const GCollectionRecord& record = coordinator->GetCollectionRecord();
    *dt = ConvertSecondsToTimeUnits(record.DeltaT, record.TimeUnit);
    // A period that is zero, negative or not finite would make the division below meaningless.
    if (!std::isfinite(*dt) || *dt <= 0.0)
        return false;
    // A run that does not sample at zero gets one point more: 20 samples count as 21.
    const uint64_t collected = uint64_t(record.NumSamples) + (record.SampleAtZero ? 0u : 1u);
    // Counts both ends of the axis: 0 to 10 with a period of 0.5 gives 10.5 / 0.5 = 21 points.
    const double spanned = std::trunc((std::fabs(xMax - xMin) + *dt) / *dt);
    uint64_t count = 0;
    // Compared as doubles so that an infinite span takes the collection's count without being
    // converted. NaN fails both tests and leaves 0.
    if (spanned >= double(collected))
        count = collected;
    else if (spanned > 0.0)
        count = uint64_t(spanned);
    *n = uint32_t(std::min<uint64_t>(count, UINT32_MAX));
    return true;
}

// Makes an empty column with the source's name, short name and units. The equal name and units are
// what the error calculation later searches for.
GColumn* NewTwin(GDataSet* set, GColumn* source)
{
    GColumn* twin = set->NewDefaultColumn();
    OSAssert(twin != nullptr, "GGraphMatch", "NewTwin", __LINE__);
    if (twin == nullptr)
        return nullptr;
    twin->SetName(source->GetName(), true);
    twin->SetShortName(source->GetShortName());
    twin->SetUnits(source->GetUnits());
    twin->SetCells(std::vector<GCell>());
    return twin;
}
}  // namespace

// A key that is not in the table gets 0 as its fallback.
double GetGraphMatchSetting(const wchar_t* key)
{
    double fallback = 0.0;
    for (const SettingDefault& entry : kSettingDefaults)
        if (cppstring(entry.key) == key)
            fallback = entry.value;
    return GetNumberByKey(key, fallback);
}

// --- Finding the graphs and columns --------------------------------------------------------------

GColumn* FindGraphMatchBaseColumn(const std::vector<uint32_t>& graphIDs)
{
    GColumn* remembered = nullptr;
    for (uint32_t id : graphIDs)
    {
        GUIGraph2D* graph = Graph2D(id);
        if (!IsCartesian(graph))
            continue;
        for (uint32_t baseID : graph->GetBaseColumnIDs())
        {
            auto* base = dynamic_cast<GColumn*>(FindObjectByID(baseID));
            if (!IsLatestRunColumn(base))
                continue;
            if (IsTimeColumn(base))
                return base;
            remembered = base;
        }
    }
    return remembered;
}

// Graphs match by name and units, not by ID, so a graph based on a like-named column of another
// run is kept too. The limits come from the last graph kept and stay untouched when none is.
std::vector<uint32_t> FilterGraphsWithBaseColumn(const std::vector<uint32_t>& graphIDs, GColumn* baseColumn,
                                                 double* xMin, double* xMax)
{
    std::vector<uint32_t> kept;
    if (baseColumn == nullptr)
        return kept;
    const cppstring name = baseColumn->GetNameWithUnits();
    for (uint32_t id : graphIDs)
    {
        GUIGraph2D* graph = Graph2D(id);
        if (!IsCartesian(graph) || graph->GetBaseColumnName() != name)
            continue;
        kept.push_back(id);
        if (xMin != nullptr)
            *xMin = graph->xAxis.min;
        if (xMax != nullptr)
            *xMax = graph->xAxis.max;
    }
    return kept;
}

// A calculated column also brings in its direct inputs, even if they are not plotted, because its
// twin needs targets to calculate from. The graph's own base column is left out, as it gets its
// twin separately.
std::vector<uint32_t> FindTraceIDsFromGraphs(const std::vector<uint32_t>& graphIDs)
{
    std::vector<uint32_t> ids;
    for (uint32_t graphID : graphIDs)
    {
        GUIGraph2D* graph = Graph2D(graphID);
        if (graph == nullptr)
            continue;
        for (uint32_t id : graph->GetPlottedColumnIDs(false))
        {
            auto* column = dynamic_cast<GColumn*>(FindObjectByID(id));
            if (!IsLatestRunColumn(column))
                continue;
            AddOnce(ids, id);
            if (!column->IsCalculatedColumn())
                continue;
            if (auto* source = dynamic_cast<GCalcColumnSource*>(FindObjectByID(column->GetDataSourceID())))
                for (uint32_t input : source->GetInputIDs())
                    if (!graph->IsBaseColumn(input) && dynamic_cast<GColumn*>(FindObjectByID(input)) != nullptr)
                        AddOnce(ids, input);
        }
    }
    return ids;
}

// Tries every ordered pair of different columns, one as base and the other as plotted trace.
// Matches are added to whatever the list already holds, without duplicates.
void FindUsableGraphMatchGraphsFromColumns(const std::vector<uint32_t>& columnIDs,
                                           const std::vector<uint32_t>& candidateIDs, std::vector<uint32_t>* graphIDs)
{
    if (graphIDs == nullptr)
        return;
    for (size_t x = 0; x < columnIDs.size(); ++x)
        for (size_t y = 0; y < columnIDs.size(); ++y)
        {
            if (x == y)
                continue;
            for (uint32_t id : candidateIDs)
            {
                GUIGraph2D* graph = Graph2D(id);
                if (graph != nullptr && graph->IsBaseColumn(columnIDs[x]) && graph->IsYPlotted(columnIDs[y]))
                    AddOnce(*graphIDs, id);
            }
        }
}

// Finds the axis range for a source column and, when given a generated column, plots that beside
// the source. The limits keep the caller's defaults if no graph shows the column, and a later
// match replaces an earlier one.
void FindTraceMinAndMaxValuesAndAppend(double* lower, double* upper, GColumn* source, GColumn* generated,
                                       const std::vector<uint32_t>& keptGraphIDs,
                                       const std::map<uint32_t, uint32_t>* twins)
{
    GPage* page = CurrentPage();
    if (page == nullptr || source == nullptr || lower == nullptr || upper == nullptr)
        return;
    const cppstring name = source->GetNameWithUnits();
    std::vector<GUIGraph2D*> graphs;
    for (uint32_t id : page->GetGraphIDs())
        if (GUIGraph2D* graph = Graph2D(id))
            graphs.push_back(graph);

    // The first pass accepts any column with the same name and units, as a trace or as the base,
    // so a range is found even if the source itself is not plotted.
    for (GUIGraph2D* graph : graphs)
    {
        for (uint32_t id : graph->GetPlottedColumnIDs(false))
        {
            auto* column = dynamic_cast<GColumn*>(FindObjectByID(id));
            if (column == nullptr || column->GetNameWithUnits() != name)
                continue;
            const GAxis& axis = graph->IsRightYID(id) ? graph->rightYAxis : graph->yAxis;
            *lower = axis.min;
            *upper = axis.max;
        }
        if (graph->GetBaseColumnName() == name)
        {
            *lower = graph->xAxis.min;
            *upper = graph->xAxis.max;
        }
    }
    // The second pass looks for the source column itself. It runs afterwards so that its axis wins
    // over one found by name.
    for (GUIGraph2D* graph : graphs)
    {
        if (!graph->IsYPlotted(source->GetID()))
            continue;
        const bool right = graph->IsRightYID(source->GetID());
        if (generated != nullptr && ContainsID(keptGraphIDs, graph->GetID()))
        {
            if (right)
                graph->AddRightYColumn(generated->GetID());
            else if (graph->IsLeftYID(source->GetID()))
            {
                // Stays 0 when the source's base column has no twin in the map. OnGraphMatch
                // therefore enters the base twin before it handles any trace.
                uint32_t base = 0;
                if (twins != nullptr)
                {
                    const auto twin = twins->find(graph->GetBaseColumnForY(source->GetID()));
                    if (twin != twins->end())
                        base = twin->second;
                }
                graph->AddTrace(generated->GetID(), base);
            }
        }
        const GAxis& axis = right ? graph->rightYAxis : graph->yAxis;
        *lower = axis.min;
        *upper = axis.max;
    }
}

// --- Generating ------------------------------------------------------------------------------------

std::vector<uint32_t> GetGraphMatchSectionLengths(uint32_t sections, uint32_t n, double dt)
{
    std::vector<uint32_t> lengths;
    if (n == 0 || !(dt > 0.0))
        return lengths;
    if (sections == 0)
    {
        const double shortest = GetGraphMatchSetting(L"IDSX_GRAPH_MATCH_MINIMUM_SECTION_LENGTH");
        const double longest = GetGraphMatchSetting(L"IDSX_GRAPH_MATCH_MAXIMUM_SECTION_LENGTH");
        uint64_t sum = 0;
        while (sum < n)
        {
            // With settings of 1 and 3 and a dt of 0.5, sections last 2 to 6 points. WholeLength
            // returns at least 1, so the sum grows and the loop ends.
            const uint32_t length = WholeLength(std::trunc((shortest + Uniform() * (longest - shortest)) / dt));
            lengths.push_back(length);
            sum += length;
        }
        return lengths;
    }
    const double variation = GetGraphMatchSetting(L"IDSX_GRAPH_MATCH_SECTION_VARIATION");
    const double mean = double(n) / double(sections);
    double carry = 0.0;
    double total = 0.0;
    // Each section adds at least one point: the loop ends after n of them at most.
    while (lengths.size() < size_t(n) + 1)
    {
        const double u = Uniform();
        // A variation of 0.2 spreads lengths by up to a tenth of the mean either way: 100 points
        // in 4 sections give 25 plus or minus 2.5. The last requested section gets no deviation.
        const double deviation = lengths.size() + 1 == sections ? 0.0 : (variation * u - variation / 2.0) * mean;
        const double length = deviation + mean + carry;
        const uint32_t whole = WholeLength(std::trunc(length));
        lengths.push_back(whole);
        // Adds the fractional length, not the whole one. A length that is not finite counts as n,
        // which ends the loop.
        total += std::isfinite(length) ? length : double(n);
        if (total >= double(n))
            break;
        // Hands the rounding remainder on and takes the deviation back, so lengths do not drift
        // from the mean. With a mean of 25 and a deviation of 1.25, the length 26.25 becomes 26
        // and the carry is -1, so the next section aims at about 24 before its own deviation.
        carry = length - (double(whole) + deviation);
        if (!std::isfinite(carry))
            carry = 0.0;
    }
    return lengths;
}

// Replaces the whole content of the generated column. An unusable dt or a null column returns
// before anything is changed.
void GenerateGraphMatchColumn(GColumn* source, GColumn* generated, double upper, double lower, double dt, uint32_t n)
{
    if (source == nullptr || generated == nullptr || !(dt > 0.0) || !std::isfinite(dt))
        return;
    std::vector<double> values;
    values.reserve(n);
    // A time column gets evenly spaced values and ignores upper: from 0 with a dt of 0.5 come 0,
    // 0.5, 1 and so on.
    if (IsTimeColumn(source))
        for (uint32_t i = 0; i < n; ++i)
            values.push_back(lower + double(i) * dt);
    else
    {
        bool markers = false;
        if (GMBLBrain* coordinator = GetMBLBrain(false))
            if (GMBLSensor* sensor = coordinator->GetSensorForColumnID(source->GetID()))
                markers = sensor->sensorRecord.SensorType == kMarkerOperationType;
        const uint32_t sections = SectionCount();
        const std::vector<uint32_t> lengths = GetGraphMatchSectionLengths(sections, n, dt);
        // Sections past the computed ones, where their lengths fall short.
        const uint32_t extra = WholeLength(sections > 0 ? double(n) / double(sections) : 1.0 / dt);
        TargetGenerator(upper, lower, n, markers, &values).Run(lengths, extra);
    }
    generated->SetCells(std::vector<GCell>());
    generated->SetValues(values, 0, kValuesEnd);
}

// --- The command -----------------------------------------------------------------------------------

void OnGraphMatch()
{
    GPage* page = CurrentPage();
    GDataWorld* world = GetRequiredAccessToDataWorld();
    GApplicationBrain* brain = GetAppBrain();
    if (page == nullptr || world == nullptr || brain == nullptr)
        return;

    // Selected graphs come first; the whole page is tried only when they offer no usable base
    // column.
    std::vector<uint32_t> graphIDs = page->GetSelectedGraphIDs(false);
    GColumn* base = FindGraphMatchBaseColumn(graphIDs);
    if (base == nullptr)
    {
        graphIDs = page->GetGraphIDs();
        base = FindGraphMatchBaseColumn(graphIDs);
    }
    if (base == nullptr)
        return;
    // The ID is kept because objects may disappear when the old targets are deleted; the column is
    // looked up again by it.
    const uint32_t baseID = base->GetID();

    double xMin = 0.0;
    double xMax = 0.0;
    std::vector<uint32_t> kept = FilterGraphsWithBaseColumn(graphIDs, base, &xMin, &xMax);
    double dt = 0.0;
    uint32_t n = 0;
    if (kept.empty())
        return;
    if (!CountPoints(xMin, xMax, &dt, &n))
    {
        MessageBox(GetStringByKey(L"IDSX_GRAPH_MATCH_NO_SAMPLE_PERIOD"));
        return;
    }
    // The question appears only from the configured point count upwards. Declining leaves the
    // document unchanged, as nothing has been modified yet.
    if (double(n) >= GetGraphMatchSetting(L"IDSX_GRAPH_MATCH_POINTS_FOR_LONG_CALCULATION") &&
        !YesNo(GetStringByKey(L"IDSX_GRAPH_MATCH_LONG_CALCULATION_WARNING")))
        return;

    // Has to come before the first change so that undo covers the deletion of the old targets as
    // well.
    brain->RecordComboUndo(GetStringByKey(L"IDSX_GENERATE_GRAPH_MATCH"), true, false);

    GDataSet* set = FindGraphMatchDataSet();
    if (set != nullptr)
    {
        set->DeleteAllChildren();
        std::vector<uint32_t> pageIDs;
        MessageToAppBrain(kMsgDropEmptyAutoCreated, &pageIDs);
        std::vector<uint32_t> redrawn;
        // A page listed more than once is redrawn once.
        for (uint32_t id : pageIDs)
            if (!ContainsID(redrawn, id))
            {
                redrawn.push_back(id);
                if (auto* listed = dynamic_cast<GPage*>(FindObjectByID(id)))
                    listed->XForceRedraw();
            }
        // Uses a plain cast because a graph may legitimately be gone by now, and Graph2D would
        // assert on it.
        graphIDs.erase(std::remove_if(graphIDs.begin(), graphIDs.end(),
                                      [](uint32_t id) { return dynamic_cast<GUIGraph2D*>(FindObjectByID(id)) == nullptr; }),
                       graphIDs.end());
        base = dynamic_cast<GColumn*>(FindObjectByID(baseID));
        // The deletion may have removed graphs or columns, so the kept graphs, the axis limits and
        // the point count are all worked out afresh.
        kept = FilterGraphsWithBaseColumn(graphIDs, base, &xMin, &xMax);
        if (base == nullptr || kept.empty() || !CountPoints(xMin, xMax, &dt, &n))
            return;
    }

    std::vector<uint32_t> columnIDs = FindTraceIDsFromGraphs(kept);
    // The base must be among the columns, or no pair of base and trace would match the graphs
    // plotted against it.
    std::vector<uint32_t> withBase = columnIDs;
    withBase.push_back(baseID);
    FindUsableGraphMatchGraphsFromColumns(withBase, graphIDs, &kept);

    if (set == nullptr)
        set = world->NewDataSet(GetStringByKey(L"IDSX_GRAPH_MATCH_DATASET"));
    OSAssert(set != nullptr, "GGraphMatch", "OnGraphMatch", __LINE__);
    if (set == nullptr)
        return;
    // The flag is how the next command finds this set and refills it instead of adding another.
    set->GraphMatch = true;

    std::vector<uint32_t> created;
    std::map<uint32_t, uint32_t> twins;
    const double defaultMin = GetGraphMatchSetting(L"IDSX_GRAPH_MATCH_DEFAULT_AXIS_MIN");
    const double defaultMax = GetGraphMatchSetting(L"IDSX_GRAPH_MATCH_DEFAULT_AXIS_MAX");

    GColumn* timeTarget = NewTwin(set, base);
    if (timeTarget == nullptr)
        return;
    created.push_back(timeTarget->GetID());
    twins[baseID] = timeTarget->GetID();
    {
        double lower = defaultMin;
        double upper = defaultMax;
        // Called for its side effect of plotting the new column wherever the base is itself a
        // trace. The limits it finds are not used here.
        FindTraceMinAndMaxValuesAndAppend(&lower, &upper, base, timeTarget, kept, &twins);
        // A time base starts at xMin and steps by dt; any other base gets random levels between
        // the two axis ends.
        GenerateGraphMatchColumn(base, timeTarget, xMax, xMin, dt, n);
        timeTarget->SetPrecision(int(GetGraphMatchSetting(L"IDSX_GRAPH_MATCH_BASE_PRECISION")));
    }

    const int tracePrecision = int(GetGraphMatchSetting(L"IDSX_GRAPH_MATCH_TRACE_PRECISION"));
    std::vector<GColumn*> calculated;
    for (uint32_t id : columnIDs)
    {
        auto* column = dynamic_cast<GColumn*>(FindObjectByID(id));
        if (column == nullptr || id == baseID)
            continue;
        // Derived columns get no random values. Calculated ones wait until the targets of the
        // measured columns exist, and other derived columns are passed over.
        if (column->IsDerivedColumn())
        {
            if (column->IsCalculatedColumn())
                calculated.push_back(column);
            continue;
        }
        GColumn* target = NewTwin(set, column);
        if (target == nullptr)
            continue;
        created.push_back(target->GetID());
        twins[id] = target->GetID();
        double lower = defaultMin;
        double upper = defaultMax;
        FindTraceMinAndMaxValuesAndAppend(&lower, &upper, column, target, kept, &twins);
        // An axis may run downwards; the generator is given its limits in ascending order.
        if (lower > upper)
            std::swap(lower, upper);
        GenerateGraphMatchColumn(column, target, upper, lower, dt, n);
        target->SetPrecision(tracePrecision);
        AppendedRowsRecord rows;
        rows.columnID = int32_t(target->GetID());
        rows.firstRow = 0;
        // The last row is inclusive: 21 cells give 20, and an empty column gives -1.
        rows.lastRow = int32_t(target->GetCellCount()) - 1;
        rows.appendedOnly = 0;
        target->Broadcast(kMsgRowsAppended, &rows);
    }

    // The twin repeats the equation in the target set and joins the source on the same side of
    // each kept graph, with the base's twin as its base where there is one.
    for (GColumn* column : calculated)
    {
        auto* source = dynamic_cast<GCalcColumnSource*>(FindObjectByID(column->GetDataSourceID()));
        const cppstring equation = source != nullptr ? source->GetEquation() : cppstring();
        GColumn* twin =
            set->AddNewCalculatedColumn(column->GetName(), column->GetShortName(), column->GetUnits(), equation);
        if (twin == nullptr)
            continue;
        created.push_back(twin->GetID());
        for (uint32_t id : kept)
        {
            GUIGraph2D* graph = Graph2D(id);
            if (graph == nullptr)
                continue;
            if (graph->IsRightYID(column->GetID()))
                graph->AddRightYColumn(twin->GetID());
            else if (graph->IsLeftYID(column->GetID()))
            {
                const auto base = twins.find(graph->GetBaseColumnForY(column->GetID()));
                graph->AddTrace(twin->GetID(), base != twins.end() ? base->second : 0);
            }
        }
        twin->SetPrecision(tracePrecision);
    }

    // All new columns are announced together, after they have been filled and plotted.
    MessageToAppBrain(kMsgNewDataObjects, &created);
    MessageToAppBrain(kMsgRemoveDanglingLinks, nullptr);
    page->XInvalidateAllObjects();
}

// --- The error of a run ------------------------------------------------------------------------------

cppstring GetGraphMatchRMSEString(GColumn* generated)
{
    const cppstring templateText = GetStringByKey(L"IDSX_GRAPH_MATCH_RMSE");
    const cppstring valueSub = GetStringByKey(L"IDSX_GRAPH_MATCH_RMSE_VALUE_SUB");
    const cppstring unitsSub = GetStringByKey(L"IDSX_GRAPH_MATCH_RMSE_UNITS_SUB");
    const cppstring plain = ReplaceAll(ReplaceAll(templateText, valueSub, cppstring()), unitsSub, cppstring());
    GDataWorld* world = GetRequiredAccessToDataWorld();
    GDataSet* targetSet = DataSetOf(generated);
    if (generated == nullptr || world == nullptr || targetSet == nullptr)
        return plain;

    const cppstring name = generated->GetNameWithUnits();
    GColumn* measured = nullptr;
    // There is no early exit, so the last matching column wins.
    for (GDataSet* set : DataSets())
        if (set->Latest)
            for (GColumn* column : ColumnsOf(set))
                if (column->GetNameWithUnits() == name)
                    measured = column;
    if (measured == nullptr || !measured->HasValidNumber())
        return plain;
    GColumn* measuredTime = nullptr;
    for (GColumn* column : ColumnsOf(DataSetOf(measured)))
        if (IsTimeColumn(column))
        {
            measuredTime = column;
            break;
        }
    if (measuredTime == nullptr)
        return plain;
    const cppstring timeName = measuredTime->GetNameWithUnits();
    GColumn* targetTime = nullptr;
    // The target's time column is recognised by the measured one's name and units, which NewTwin
    // copied from the source.
    for (GColumn* column : ColumnsOf(targetSet))
        if (column->GetNameWithUnits() == timeName)
        {
            targetTime = column;
            break;
        }
    if (targetTime == nullptr)
        return plain;

    std::vector<GRealPoint> points;
    std::vector<GRealPoint> targets;
    world->GetValidPointsInRange(&points, measuredTime->GetID(), measured->GetID(), kNaN, kNaN, 0);
    world->GetValidPointsInRange(&targets, targetTime->GetID(), generated->GetID(), kNaN, kNaN, 0);
    double sum = 0.0;
    uint32_t count = 0;
    for (const GRealPoint& p : points)
    {
        // Needs the target points in ascending time order, which the generator's evenly spaced
        // times provide.
        const auto at = std::lower_bound(targets.begin(), targets.end(), p.x,
                                         [](const GRealPoint& t, double x) { return t.x < x; });
        // Points outside the target's times, before its first or past its last, are passed over.
        if (at == targets.end())
            continue;
        double difference = 0.0;
        // Equal times are compared directly. This also lets a point at the first target time
        // count, although there is no earlier target to interpolate from.
        if (std::fabs(at->x - p.x) <= 1.1e-99)
            difference = p.y - at->y;
        else if (at == targets.begin())
            continue;
        else
        {
            const GRealPoint& before = *(at - 1);
            // Interpolates the target linearly between its neighbours: with targets 2 at time 1
            // and 4 at time 2, a measured 3.5 at time 1.5 is compared with 3 and differs by 0.5.
            difference = p.y - (before.y + (at->y - before.y) * (p.x - before.x) / (at->x - before.x));
        }
        sum += difference * difference;
        ++count;
    }
    // Divides by the points actually compared, so skipped ones do not lower the error. Differences
    // of 3 and 4 give the root of 25 / 2, about 3.536; with nothing to compare the value is NaN.
    const double error = count > 0 ? std::sqrt(sum / double(count)) : kNaN;
    const int places = int(GetGraphMatchSetting(L"IDSX_GRAPH_MATCH_RMSE_PRECISION"));
    return ReplaceAll(ReplaceAll(templateText, valueSub, ConvertRealToString(error, places, kRealFormatFixed)), unitsSub,
                      measured->GetUnits());
}

/*
 * Adds up the trapezoids between neighbouring points of a trace and presents the sum as a two-line
 * text box on a graph. UpdateCalculation takes the range, the trace and the graph's base column,
 * and leaves behind the area, the outline of the region and the text lines.
 * CenterAndConstrainBounds places the box from that outline, so it depends on a calculation having
 * run before. Settings travel in the options record, which the constructor fills with defaults and
 * a new box copies from an earlier one. Saving and loading wrap the base class's tags and add no
 * values of their own.
 */
#include "core/analysis/GUIHelperDataIntegral.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/data/GDataWorld.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GMessages.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/graphs/GUIGraph2D.h"

// NaN marks that no area has been computed yet. The default options are applied in the body, once
// the base part exists to receive them.
GUIHelperDataIntegral::GUIHelperDataIntegral(GStdObject* parent)
    : GUIHelperData(kStdTypePageHelperDataIntegral, parent), integralValue(std::numeric_limits<double>::quiet_NaN())
{
    SetSGUIHelperDataIntegralDlgOptions(GetDefaultSGUIHelperDataIntegralDlgOptions());
}

GUIHelperDataIntegral::~GUIHelperDataIntegral() = default;

// Writes nothing when WriteOn is off or there is no stream. The area and the outline are not put
// into the element here, as UpdateCalculation derives them again from the data.
void GUIHelperDataIntegral::WriteToXMBLStream(std::wostream* stream)
{
    if (!WriteOn || stream == nullptr)
        return;
    WriteStartTag(stream, kTagPageHelperDataIntegral, true);
    GUIHelperData::WriteToXMBLStream(stream);
    WriteEndTag(stream, kTagPageHelperDataIntegral, true);
}

bool GUIHelperDataIntegral::ProcessTag(GFileIO* reader, int tag)
{
    // The guard lives until the return, so it spans the base's whole handling of the tag.
    StSilentBroadcast silent(this);
    return GUIHelperData::ProcessTag(reader, tag);
}

// Messages handled here answer 0 and are not passed on to the base. For kMsgWriteYourself the data
// must be a std::wostream pointer, since the cast from void* cannot check it.
int GUIHelperDataIntegral::Message(int message, void* data)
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

void GUIHelperDataIntegral::DebugTrace()
{
    GUIHelperData::DebugTrace();
    Trace(cppstring(), nullptr, nullptr, -1);
}

// Copies through the options record, so the other box's area and outline stay behind. A source of
// another class asserts and leaves this box unchanged.
void GUIHelperDataIntegral::CopyFromMostRecentlyCreated(GUIObject* source)
{
    auto* other = dynamic_cast<GUIHelperDataIntegral*>(source);
    OSAssert(other != nullptr, "GUIHelperDataIntegral", "CopyFromMostRecentlyCreated", __LINE__);
    if (other != nullptr)
        SetSGUIHelperDataIntegralDlgOptions(other->GetSGUIHelperDataIntegralDlgOptions());
}

cppstring GUIHelperDataIntegral::GetRMBMenuName() const { return GetStringByKey(L"IDSX_RMB_HELPER_INTEGRAL"); }

// --- Calculation ----------------------------------------------------------------------------

void GUIHelperDataIntegral::UpdateCalculation()
{
    // Cleared before any check, so a missing object or too few points leaves an empty outline and
    // not the region of an earlier run.
    integralOutline.clear();
    GUIGraph2D* graph = GetOwnerGraph();
    auto* trace = dynamic_cast<GColumn*>(FindObjectByID(traceColumnID));
    // The base column depends on which graph shows the trace, so it can be looked up only once the
    // graph is known.
    auto* base = graph != nullptr ? dynamic_cast<GColumn*>(FindObjectByID(graph->GetBaseColumnForY(traceColumnID)))
                                  : nullptr;
    GDataWorld* world = GetRequiredAccessToDataWorld();
    if (graph != nullptr && trace != nullptr && base != nullptr && world != nullptr)
    {
        // The range may have been set from right to left; a start of 5 and an end of 2 become lo =
        // 2 and hi = 5.
        double lo = std::min(rangeStart, rangeEnd);
        double hi = std::max(rangeStart, rangeEnd);
        // NaN in both limits asks for the trace without a range restriction.
        if (useEntireRange)
            lo = hi = std::numeric_limits<double>::quiet_NaN();
        std::vector<GRealPoint> points;
        world->GetValidPointsInRangeWithEndPoints(&points, base->GetID(), trace->GetID(), lo, hi, graph->GetID());

        cppstring value;
        // One point has no width, so at least two are needed for a trapezoid. The value becomes
        // NaN and the second line carries a message in place of a number.
        if (points.size() < 2)
        {
            integralValue = std::numeric_limits<double>::quiet_NaN();
            value = GetStringByKey(L"IDSX_NEED_MORE_POINTS_FOR_INTEGRAL");
        }
        else
        {
            // Points (0, 0), (1, 2) and (3, 4) give (0 + 2) / 2 * 1 = 1 and (2 + 4) / 2 * 2 = 6,
            // together 7. Parts below zero count as negative, and so does a step where x runs
            // backwards. Neighbours with equal x are skipped, as they have no width.
            double sum = 0.0;
            for (size_t i = 1; i < points.size(); ++i)
                if (points[i].x != points[i - 1].x)
                    sum += (points[i - 1].y + points[i].y) / 2.0 * (points[i].x - points[i - 1].x);
            integralValue = sum;
            // The two extra places are for the corners on y = 0 that close the region at its left
            // and right ends.
            integralOutline.reserve(points.size() + 2);
            integralOutline.emplace_back(points.front().x, 0.0);
            integralOutline.insert(integralOutline.end(), points.begin(), points.end());
            integralOutline.emplace_back(points.back().x, 0.0);

            const cppstring baseUnits = base->GetUnits();
            const cppstring traceUnits = trace->GetUnits();
            // The text with units has a place for both, so one missing unit is enough to choose
            // the text without units.
            if (!baseUnits.empty() && !traceUnits.empty())
            {
                value = GetStringByKey(L"IDSX_INTEGRAL_WITH_UNITS");
                value = ReplaceAll(value, GetStringByKey(L"IDSX_INTEGRAL_BASEUNITS_SUB"), baseUnits);
                value = ReplaceAll(value, GetStringByKey(L"IDSX_INTEGRAL_TRACEUNITS_SUB"), traceUnits);
            }
            else
                value = GetStringByKey(L"IDSX_INTEGRAL_WITHOUT_UNITS");
            const int mode = IsPrecisionDecimal() ? kRealFormatFixed : kRealFormatSigFigs;
            value = ReplaceAll(value, GetStringByKey(L"IDSX_INTEGRAL_VALUE_SUB"),
                               ConvertRealToString(sum, GetPrecision(), mode));
        }
        const cppstring title = ReplaceAll(GetStringByKey(L"IDSX_INTEGRAL_FOR"),
                                           GetStringByKey(L"IDSX_HELPER_COLUMN_NAME_SUB"), trace->GetSpacedFullName());
        // Title and value are replaced together, so the box does not show a new value under an old
        // title.
        lines = {title, value};
    }
    // Runs on each path, also when the graph, a column or the data world was missing.
    FinishCalculation();
}

void GUIHelperDataIntegral::CenterAndConstrainBounds()
{
    GUIGraph2D* graph = GetOwnerGraph();
    OSAssert(graph != nullptr, "GUIHelperDataIntegral", "CenterAndConstrainBounds", __LINE__);
    if (graph == nullptr)
        return;
    // The two corners on y = 0 count as vertices and pull the mean towards the axis. The outline
    // (0, 0), (0, 2), (4, 2), (4, 0) gives (2, 1). The sums start from a default GRealPoint.
    GRealPoint mean;
    for (const GRealPoint& p : integralOutline)
    {
        mean.x += p.x;
        mean.y += p.y;
    }
    // An empty outline has to skip this, because 0 / 0 would give NaN as the position.
    if (!integralOutline.empty())
    {
        mean.x /= double(integralOutline.size());
        mean.y /= double(integralOutline.size());
    }
    const GRealPoint at = graph->DataPointToPixel(mean, false);
    CenterBoundsAt(GetXBounds(), at.x, at.y);
}

// --- Options record -------------------------------------------------------------------------------

SGUIHelperDataIntegralDlgOptions GUIHelperDataIntegral::GetDefaultSGUIHelperDataIntegralDlgOptions()
{
    // The base's defaults are copied into the base part of the record first. The font size has to
    // be set after that, or the copy would overwrite it.
    SGUIHelperDataIntegralDlgOptions options;
    static_cast<SGUIHelperDataDlgOptions&>(options) = GetDefaultDataDlgOptions();
    // The integral box keeps the requested size.
    options.appearance.fontSize = 12;
    return options;
}

SGUIHelperDataIntegralDlgOptions GUIHelperDataIntegral::GetSGUIHelperDataIntegralDlgOptions() const
{
    SGUIHelperDataIntegralDlgOptions options;
    static_cast<SGUIHelperDataDlgOptions&>(options) = GetDataDlgOptions();
    return options;
}

void GUIHelperDataIntegral::SetSGUIHelperDataIntegralDlgOptions(const SGUIHelperDataIntegralDlgOptions& options)
{
    SetDataDlgOptions(options);
}

// Built-ins that reach the rest of the document: the data sets holding a
// column's name, the rows of every column of that name, and a curve fit's
// function at the values of a column.
#include <cmath>
#include <limits>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GNumberConstants.h"
#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/math/GMathEngine.h"
#include "core/objects/GStdObject.h"
#include "core/math/GTreeNode.h"
#include "core/foundation/GUtils.h"

namespace
{

GCurveFitFinder gCurveFitFinder;

GDataWorld* World()
{
    GApplicationBrain* brain = GetAppBrain();
    GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr;
    OSAssert(world != nullptr, "GMathEngineLookup", "World", __LINE__);
    return world;
}

GTreeValue tv_dataSets(GBuiltinArguments& a)
{
    GColumn* column = FindColumnByID(a.columnIDs[0]);
    if (!GArgumentChecks(kNodeDataSets).Fail(column == nullptr, L"IDSX_BAD_COLUMN_NAME", 1).Report())
        return GTreeValue();
    GTreeValue result;
    result.scalar = false;
    result.text = true;
    GDataWorld* world = World();
    for (uint32_t id : GetChildIDVector(world))
    {
        GDataSet* set = world->GetDataSetByID(id);
        OSAssert(set != nullptr, "GMathEngineLookup", "tv_dataSets", __LINE__);
        if (set != nullptr && set->FindColumnByName(column->GetName()) != nullptr)
            result.texts.push_back(set->GetName());
    }
    return result;
}

// The part of one column: rows first..last (0-based, last kColumnEnd for the
// end), NaN where a row holds no valid number or is missing, padded to an
// explicit last row.  False when it would make the result too long.
bool AppendAnalysisPart(const GColumn& column, uint32_t first, uint32_t last, std::vector<double>* out)
{
    const uint32_t requested = last;
    const double room = double(kMaxSequenceValues) - double(out->size());
    auto fits = [room](double rows) { return rows <= room; };
    if (column.GetCellCount() == 0)
    {
        if (last == kColumnEnd || first > last)
            return true;
        if (!fits(double(last) - double(first) + 1.0))
            return false;
        out->insert(out->end(), size_t(last - first) + 1, kNaN);
        return true;
    }
    const bool inside = column.NormalizeCellRange(&first, &last);
    // Past the column's end there is nothing to the end of it.
    if (!inside && last == kColumnEnd)
        return true;
    if (last < first)
        return true;
    double rows = double(last) - double(first) + 1.0;
    if (requested != kColumnEnd && requested > last)
        rows += double(requested) - double(last);
    if (!fits(rows))
        return false;
    for (uint64_t i = first; i <= last; ++i)
    {
        double value = kNaN;
        if (!column.GetValue(uint32_t(i), &value, true) || !std::isfinite(value))
            value = kNaN;
        out->push_back(value);
    }
    if (requested != kColumnEnd && requested > last)
        out->insert(out->end(), size_t(requested - last), kNaN);
    return true;
}

GTreeValue tv_analysis(GBuiltinArguments& a)
{
    GColumn* column = FindColumnByID(a.columnIDs[0]);
    const GTreeValue& first = a.values[1];
    const GTreeValue& last = a.values[2];
    if (!GArgumentChecks(kNodeAnalysis)
             .Fail(column == nullptr, L"IDSX_BAD_COLUMN_NAME", 1)
             .Fail(!first.scalar, L"IDSX_ARGUMENT_SHOULD_BE_POSITIVE_INTEGER", 2)
             .Fail(!last.scalar, L"IDSX_ARGUMENT_CANNOT_BE_NEGATIVE", 3)
             .Report())
        return GTreeValue();
    // Rows counted from 1; a last row of 0 or less means the end.
    const uint32_t f = uint32_t(SafeRealToLong(first.number - 1.0));
    const uint32_t l = last.number <= 0.0 ? kColumnEnd : uint32_t(SafeRealToLong(last.number - 1.0));
    GTreeValue result;
    result.scalar = false;
    for (uint32_t id : World()->GetColumnIDsNamed(column->GetName()))
    {
        GColumn* named = FindColumnByID(id);
        OSAssert(named != nullptr, "GMathEngineLookup", "tv_analysis", __LINE__);
        if (named == nullptr)
            continue;
        if (!AppendAnalysisPart(*named, f, l, &result.values))
        {
            GArgumentChecks(kNodeAnalysis).Fail(true, L"IDSX_ARGUMENT_TOO_LARGE", 3).Report();
            return GTreeValue();
        }
    }
    return result;
}

GTreeValue tv_ElectrophoresisInterpolate(GBuiltinArguments& a)
{
    const GTreeValue& values = a.values[2];
    if (!GArgumentChecks(kNodeElectrophoresisInterpolate).Column(values, 3).Report())
        return GTreeValue();
    GTreeValue result;
    result.scalar = false;
    // No queued message is delivered here: one could delete the source whose
    // tree is being evaluated (the evaluation holds delivery off throughout).
    std::function<double(double)> fit;
    if (gCurveFitFinder && gCurveFitFinder(a.columnIDs[0], a.columnIDs[1], &fit) && fit)
    {
        result.values.reserve(values.values.size());
        for (double x : values.values)
            result.values.push_back(fit(x));
    }
    return result;
}
}

void SetCurveFitFinder(GCurveFitFinder finder) { gCurveFitFinder = std::move(finder); }

void RegisterLookupBuiltins()
{
    RegisterBuiltinFunction(kNodeDataSets, tv_dataSets);
    RegisterBuiltinFunction(kNodeAnalysis, tv_analysis);
    RegisterBuiltinFunction(kNodeElectrophoresisInterpolate, tv_ElectrophoresisInterpolate);
}

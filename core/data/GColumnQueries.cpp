// The read-only queries of a column: valid cells, values, searches, ranges
// and the columns its calculation depends on.
#include "core/data/GColumn.h"
#include "core/foundation/GNumberConstants.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/sources/GCalcColumnSource.h"
#include "core/sources/GDataFilterSource.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/math/GTreeNode.h"
#include "core/resources/GUnitConversions.h"

namespace
{

// A state of valid is not enough here: infinities and NaN are turned away too, so callers can do
// arithmetic on the value without testing it again. The index is not checked; callers bound it
// first.
bool IsValidFinite(const GCellArray& cells, size_t i) { return cells.IsValidNumber(i) && std::isfinite(cells.Value(i)); }

bool IsNonEmptyValidText(const GCellArray& cells, size_t i)
{
    return cells.State(i) == kCellStateValid && cells.Kind(i) == kCellKindText && !cells.Text(i).empty();
}
}   // namespace

// --- Cell tests and counts ---------------------------------------------------------

bool GColumn::IsValidCellIndex(uint32_t index) const
{
    // The bounds test comes first because State is read by index; a row past the end simply counts
    // as not valid.
    return index < cells.size() && cells.State(index) == kCellStateValid;
}

bool GColumn::IsValidTextCell(uint32_t index) const
{
    return IsValidCellIndex(index) && cells.Kind(index) == kCellKindText;
}

bool GColumn::IsValidFiniteNumber(uint32_t index) const { return index < cells.size() && IsValidFinite(cells, index); }

// A row past the end answers valid, the opposite of IsValidCellIndex, so this cannot serve as a
// bounds test.
int32_t GColumn::GetCellState(uint32_t index) const
{
    return index < cells.size() ? cells.State(index) : kCellStateValid;
}

uint32_t GColumn::CountValidCells() const
{
    uint32_t count = 0;
    for (size_t i = 0; i < cells.size(); ++i)
        count += cells.State(i) == kCellStateValid ? 1 : 0;
    return count;
}

uint32_t GColumn::CountValidFiniteNumbers() const
{
    uint32_t count = 0;
    for (size_t i = 0; i < cells.size(); ++i)
        count += IsValidFinite(cells, i) ? 1 : 0;
    return count;
}

// A valid number always counts, while a valid text counts only if it has characters. The valid
// cells 5, "" and "a" give 2.
uint32_t GColumn::CountNonEmptyValidCells() const
{
    uint32_t count = 0;
    for (size_t i = 0; i < cells.size(); ++i)
        if (cells.State(i) == kCellStateValid && (cells.Kind(i) == kCellKindNumber || !cells.Text(i).empty()))
            ++count;
    return count;
}

// Walks back over the trailing empty cells only, so gaps further up stay in the count and any
// state other than empty ends the walk. Valid, empty, valid, empty gives 3.
uint32_t GColumn::CountCellsToLastNonEmpty() const
{
    size_t n = cells.size();
    while (n > 0 && cells.State(n - 1) == kCellStateEmpty)
        --n;
    return uint32_t(n);
}

// Looser than CountValidFiniteNumbers: a cell only has to be not empty and hold a finite value.
// The answer is the length up to that cell, not the number of such cells, and 0 when there is
// none.
uint32_t GColumn::CountCellsToLastFiniteValue() const
{
    for (size_t n = cells.size(); n > 0; --n)
        if (cells.State(n - 1) != kCellStateEmpty && std::isfinite(cells.Value(n - 1)))
            return uint32_t(n);
    return 0;
}

bool GColumn::HasValidNumber() const
{
    // A column of the text type is answered without looking at its cells.
    if (dataType == kColumnDataText)
        return false;
    for (size_t i = 0; i < cells.size(); ++i)
        if (cells.IsValidNumber(i))
            return true;
    return false;
}

// The text type decides at once, even for a column with no cells. For other types the cells
// decide: one valid number makes it false, cells that are not valid are passed over, and at least
// one text with characters is needed.
bool GColumn::ContainsOnlyText() const
{
    if (dataType == kColumnDataText)
        return true;
    if (cells.empty())
        return false;
    // Keeps a column whose valid texts are all blank, or which has no valid cell, from passing as
    // text.
    bool someText = false;
    for (size_t i = 0; i < cells.size(); ++i)
    {
        if (cells.State(i) != kCellStateValid)
            continue;
        if (cells.Kind(i) != kCellKindText)
            return false;
        if (!cells.Text(i).empty())
            someText = true;
    }
    return someText;
}

// The same two tests, in the same order, as GetPlotValue, so a row accepted here is one that gets
// a plot position there. Keep both in step.
bool GColumn::IsPlottable(uint32_t index) const
{
    return index < cells.size() && (IsValidFinite(cells, index) || IsNonEmptyValidText(cells, index));
}

bool GColumn::IsTimeOfDay() const
{
    return dataType == kColumnDataDate || dataType == kColumnDataDateAndTime || dataType == kColumnDataTime;
}

bool GColumn::IsCalculatedColumn() const { return GetDataSourceTypeOfColumn() == kStdTypeSourceCalcColumn; }
bool GColumn::IsHistogramColumn() const { return GetDataSourceTypeOfColumn() == kStdTypeSourceHistogram; }
bool GColumn::IsFFTColumn() const { return GetDataSourceTypeOfColumn() == kStdTypeSourceFFT; }

bool GColumn::IsDerivedColumn() const { return IsCalculatedColumn() || IsHistogramColumn() || IsFFTColumn(); }

// Anything without a calculated source, including a column whose source is not found, depends on
// one point.
uint32_t GColumn::GetNumDependentPoints() const
{
    if (GCalcColumnSource* source = dynamic_cast<GCalcColumnSource*>(FindObjectByID(GetDataSourceID())))
        return source->GetIncrementalWindow();
    return 1;
}

// n counts from 0 while the tag counts from 1: n = 0 matches "EWE1".
bool GColumn::IsEventColumn(int32_t n) const { return matchTag == L"EWE" + ConvertLongToString(n + 1); }

// --- Values ----------------------------------------------------------------------------

bool GColumn::GetValue(uint32_t index, double* out, bool validOnly) const
{
    if (index >= cells.size())
        return false;
    // With validOnly the cell must be valid and finite. Without it only the kind matters, so the
    // value handed out may be non-finite or come from a cell that is not valid.
    if (validOnly ? !IsValidFinite(cells, index) : cells.Kind(index) != kCellKindNumber)
        return false;
    // A null out turns the call into a plain test. On failure out is left as it was.
    if (out != nullptr)
        *out = cells.Value(index);
    return true;
}

bool GColumn::GetPlotValue(uint32_t index, double* out) const
{
    if (index >= cells.size())
        return false;
    if (IsValidFinite(cells, index))
    {
        if (out != nullptr)
            *out = cells.Value(index);
        return true;
    }
    if (IsNonEmptyValidText(cells, index))
    {
        // Text has no value to plot, so it is placed at its row number counted from 1: the text at
        // index 0 gets 1.0.
        if (out != nullptr)
            *out = double(index) + 1.0;
        return true;
    }
    return false;
}

std::vector<double> GColumn::GetValuesWithGaps() const { return GetValuesWithGapsInRange(0, GetCellCount()); }

// Gives one entry per row of the half-open range, with NaN for rows lacking a valid finite number,
// so entry i belongs to row first + i. Rows 2 to 5 give three entries.
std::vector<double> GColumn::GetValuesWithGapsInRange(uint32_t first, uint32_t end) const
{
    std::vector<double> values;
    // Clamped before the comparison, so a range that starts past the last cell comes out empty and
    // end - first cannot wrap.
    end = std::min<uint32_t>(end, GetCellCount());
    if (first >= end)
        return values;
    values.reserve(end - first);
    for (uint32_t row = first; row < end; ++row)
        values.push_back(IsValidFinite(cells, row) ? cells.Value(row) : kNaN);
    return values;
}

std::vector<double> GColumn::GetValidValues() const
{
    std::vector<double> values;
    values.reserve(cells.size());
    for (size_t i = 0; i < cells.size(); ++i)
        if (IsValidFinite(cells, i))
            values.push_back(cells.Value(i));
    return values;
}

// Here last is included, unlike the end of GetValuesWithGapsInRange, and unusable cells are
// dropped, so positions in the result do not map back to rows.
std::vector<double> GColumn::GetValidValuesInRange(uint32_t first, uint32_t last) const
{
    std::vector<double> values;
    // The empty test also protects the size() - 1 below, which would wrap round for a column
    // without cells.
    if (cells.empty() || first >= cells.size())
        return values;
    last = std::min<uint32_t>(last, uint32_t(cells.size() - 1));
    for (uint32_t i = first; i <= last; ++i)
        if (IsValidFinite(cells, i))
            values.push_back(cells.Value(i));
    return values;
}

int32_t GColumn::GetIndexOfNthValidCell(int32_t n) const
{
    if (n == -1)
        return (cells.empty() || cells.State(0) != kCellStateValid) ? 0 : -1;
    if (n < 0)
        return -1;
    // n counts valid cells from 0, text included. With the states empty, valid, valid, n = 1 gives
    // index 2.
    int32_t seen = 0;
    for (size_t i = 0; i < cells.size(); ++i)
        if (cells.State(i) == kCellStateValid)
        {
            if (seen == n)
                return int32_t(i);
            ++seen;
        }
    return -1;
}

// The nth cell is chosen among all valid cells, and only then must it be a finite number. For 4,
// "a", 7, n = 1 fails instead of moving on to 7, and n = 2 gives 7.
bool GColumn::GetNthValidValue(int32_t n, double* out) const
{
    const int32_t index = GetIndexOfNthValidCell(n);
    return index >= 0 && GetValue(uint32_t(index), out, true);
}

bool GColumn::GetLastValidValue(double* out) const
{
    // i runs one above the index it reads, so the unsigned counter can stop at 0 without wrapping.
    for (size_t i = cells.size(); i > 0; --i)
        if (IsValidFinite(cells, i - 1))
        {
            if (out != nullptr)
                *out = cells.Value(i - 1);
            return true;
        }
    return false;
}

// The distance between the first two valid finite numbers, skipping whatever lies between them and
// dropping the sign: 5, gap, 3 gives 2. Fewer than two numbers give 0, as do two equal ones.
double GColumn::GetFirstValidDelta() const
{
    bool haveFirst = false;
    double first = 0.0;
    for (size_t i = 0; i < cells.size(); ++i)
    {
        if (!IsValidFinite(cells, i))
            continue;
        if (haveFirst)
            return std::fabs(cells.Value(i) - first);
        first = cells.Value(i);
        haveFirst = true;
    }
    return 0.0;
}

// Returns the text whatever the state of the cell, where GetRowLabelAt gives only valid ones. The
// caller must pass an existing index.
cppstring GColumn::GetCellTextRaw(uint32_t index) const
{
    OSAssert(index < cells.size(), "GColumn", "GetCellTextRaw", __LINE__);
    return cells.Text(index);
}

cppstring GColumn::GetRowLabelAt(double x) const
{
    // The finite test must come first: a NaN makes each later comparison false and would reach the
    // conversion to size_t.
    if (!std::isfinite(x) || std::fabs(x - std::floor(x)) >= kMinRealMagnitude)
        return cppstring();
    const double row = std::floor(x);
    if (row < 1.0 || row > double(cells.size()))
        return cppstring();
    // Axis positions count rows from 1, as in GetPlotValue, so x = 3.0 reads the cell at index 2.
    // The range was checked on the double, before the conversion.
    const size_t index = size_t(row) - 1;
    return cells.State(index) == kCellStateValid ? cells.Text(index) : cppstring();
}

// Tries the localized row word followed by a number, or else an exact cell text, and last the
// whole text as a number. -1 means nothing matched.
int32_t GColumn::ParseRowName(const cppstring& text) const
{
    const cppstring rowText = GetStringByKey(L"IDSX_ROW");
    if (text.compare(0, rowText.size(), rowText) == 0)
    {
        const int32_t row = ConvertStringToInt(text.substr(rowText.size()));
        if (row != -1)
            return row;
    }
    else
    {
        // The first cell with this text wins when labels repeat, and the answer is its row counted
        // from 1.
        for (size_t i = 0; i < cells.size(); ++i)
            if (cells.Text(i) == text)
                return int32_t(i + 1);
    }
    const int32_t value = ConvertStringToInt(text);
    // The unsigned cast rejects negative numbers with the same comparison: -1 becomes 4294967295,
    // above the size.
    return uint32_t(value) < cells.size() ? value : -1;
}

// Prefers the full name, then the short name, and cuts the full name only when both exceed 30
// characters.
cppstring GColumn::GetDisplayName() const
{
    const cppstring& name = GetName();
    if (name.size() <= 30)
        return name;
    if (GetShortName().size() <= 30)
        return GetShortName();
    return name.substr(0, 30);
}

// --- Searches ---------------------------------------------------------------------------------

int32_t GColumn::FindSortedIndex(double x, bool clamp)
{
    // NaN compares false with everything, so no search could place it.
    if (cells.empty() || std::isnan(x))
        return -1;
    // Every cell a number, in rising order: the first at or above x by halves.
    if (IsSorted() && GetFullColumnExtent(nullptr))
    {
        // Halving is correct only for rising numbers without gaps, which the condition above
        // ensures. In 1, 3, 5, x = 4 gives index 2; x = 9 gives -1, or 2 with clamp.
        const double* values = cells.Values();
        const double* found = std::lower_bound(values, values + cells.size(), x);
        if (found != values + cells.size())
            return int32_t(found - values);
        return clamp ? int32_t(cells.size() - 1) : -1;
    }
    // Otherwise the first cell at or above x in row order is taken. A NaN cell fails the
    // comparison and is passed over.
    for (size_t i = 0; i < cells.size(); ++i)
        if (x <= cells.Value(i))
            return int32_t(i);
    if (clamp && x > cells.Value(cells.size() - 1))
        return int32_t(cells.size() - 1);
    return -1;
}

// Returns an index counted from 0, or -1. A text column is searched by row position and ignores
// direction; other columns are searched by value.
int32_t GColumn::FindNearestValidRow(double x, int32_t direction) const
{
    if (cells.empty() || std::isnan(x))
        return -1;
    const int64_t lastIndex = int64_t(cells.size()) - 1;
    if (ContainsOnlyText())
    {
        // x is a row position counted from 1, c the matching index. Halfway positions start one
        // search at each neighbour: x = 2.5 gives c = 1.5, so 1 downwards and 2 upwards.
        const double c = x - 1.0;
        int64_t lower = lastIndex;
        int64_t upper = lastIndex;
        if (c >= 0.0 && c < double(lastIndex))
        {
            lower = int64_t(std::floor(c));
            upper = int64_t(std::ceil(c));
        }
        int64_t below = -1;
        for (int64_t i = lower; i >= 0; --i)
            if (cells.State(size_t(i)) == kCellStateValid)
            {
                below = i;
                break;
            }
        int64_t above = -1;
        for (int64_t i = upper; i <= lastIndex; ++i)
            if (cells.State(size_t(i)) == kCellStateValid)
            {
                above = i;
                break;
            }
        // The comparison is strict, so a tie goes to the lower row: with both 1 and 2 valid, c =
        // 1.5 gives 1.
        if (above >= 0 && (below < 0 || std::fabs(double(above) - c) < std::fabs(c - double(below))))
            return int32_t(above);
        return int32_t(below);
    }

    int32_t best = -1;
    double bestDistance = 0.0;
    for (size_t i = 0; i < cells.size(); ++i)
    {
        if (!IsValidFinite(cells, i))
            continue;
        const double v = cells.Value(i);
        // Both directions are strict: a cell equal to x is no candidate when looking below or
        // above.
        if ((direction == kNearestBelow && !(v < x)) || (direction == kNearestAbove && !(v > x)))
            continue;
        const double distance = std::fabs(x - v);
        // Values need not be sorted, so every candidate is compared. Of equally near cells the
        // first row is kept.
        if (best < 0 || distance < bestDistance)
        {
            best = int32_t(i);
            bestDistance = distance;
        }
    }
    return best;
}

bool GColumn::GetValidMinMax(GValueRange* range, bool errorBars)
{
    OSAssert(range != nullptr, "GColumn", "GetValidMinMax", __LINE__);
    if (!errorBars)
    {
        // Without error bars GetMax alone decides the answer; the result of GetMin is not looked
        // at.
        GetMin(&range->min, false);
        return GetMax(&range->max, false);
    }
    GStdObject* world = FindObjectByID(kStdTypeDataWorld);
    OSAssert(world != nullptr, "GColumn", "GetValidMinMax", __LINE__);
    // Stays null when no error column is set or the ID leads to no column; GetCalculatedErrorValue
    // is still called for each row.
    const GColumn* errorColumn =
        errorColumnID != 0 ? dynamic_cast<const GColumn*>(world->FindDescendantByID(errorColumnID)) : nullptr;
    if (cells.empty())
        return false;
    bool found = false;
    for (uint32_t i = 0; i < cells.size(); ++i)
    {
        if (!IsValidFinite(cells, i))
            continue;
        const double v = cells.Value(i);
        const double e = GetCalculatedErrorValue(i, errorColumn);
        // The first usable cell sets both ends, so whatever the caller left in range has no
        // influence. Values 2 and 5 with an error of 1 give 1 to 6. If no cell is usable, range
        // stays untouched and the answer is false.
        if (!found)
        {
            range->min = v - e;
            range->max = v + e;
            found = true;
        }
        else
        {
            range->min = std::min(range->min, v - e);
            range->max = std::max(range->max, v + e);
        }
    }
    return found;
}

// --- Dependencies ---------------------------------------------------------------------------------

bool GColumn::DependsOn(uint32_t id) const { return DependsOnAny({id}); }

// A column counts as depending on itself, so its own ID answers true even without a calculation.
// Otherwise the IDs are looked up among the upstream columns its source collects.
bool GColumn::DependsOnAny(const std::vector<uint32_t>& ids) const
{
    if (std::find(ids.begin(), ids.end(), GetID()) != ids.end())
        return true;
    if (ids.empty())
        return false;
    GCalcColumnSource* source = dynamic_cast<GCalcColumnSource*>(FindObjectByID(GetDataSourceID()));
    if (source == nullptr)
        return false;
    std::vector<uint32_t> upstream;
    source->CollectUpstreamColumnIDs(upstream);
    return std::any_of(ids.begin(), ids.end(), [&upstream](uint32_t id) {
        return std::find(upstream.begin(), upstream.end(), id) != upstream.end();
    });
}

// The IDs are those of the columns this one is calculated from, not of columns that use it.
// Columns that are not calculated give an empty list.
std::vector<uint32_t> GColumn::GetDependentColumnIDs(bool timeFirst) const
{
    std::vector<uint32_t> ids;
    if (!IsCalculatedColumn())
        return ids;
    if (GDataFilterSource* source = dynamic_cast<GDataFilterSource*>(FindObjectByID(GetDataSourceID())))
        source->CollectUpstreamColumnIDs(ids);
    if (timeFirst)
    {
        for (size_t i = 0; i < ids.size(); ++i)
        {
            const GColumn* column = dynamic_cast<const GColumn*>(FindObjectByID(ids[i]));
            OSAssert(column != nullptr, "GColumn", "GetDependentColumnIDs", __LINE__);
            if (column->matchTag == L"Time")
            {
                // The ID is copied before the erase, which shifts the later entries down. The
                // others keep their order: 7, 9, 4 with 9 as the time column becomes 9, 7, 4. Only
                // the first match is moved.
                const uint32_t timeID = ids[i];
                ids.erase(ids.begin() + long(i));
                ids.insert(ids.begin(), timeID);
                break;
            }
        }
    }
    return ids;
}

double EvaluateModelAtX(const GUnitConversion& conversion, double x)
{
    // NaN is the answer when there is no tree, and it also remains if the evaluation writes no
    // result.
    double result = std::numeric_limits<double>::quiet_NaN();
    if (conversion.Tree != nullptr)
        EvaluateTreeAtX(conversion.Tree, x, conversion.Coefficients, &result);
    return result;
}

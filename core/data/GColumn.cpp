/*
 * Holds one data column as an array of cells and derives from it, on demand, the smallest and
 * largest values, the count of finite numbers, the sort flag and a packed copy of the values with
 * NaN in the gaps. Methods that change cells do it first and then either fold the new value into
 * the cached extremes or mark them stale, and a reader rescans only when they are stale. The
 * packed copy is valid for a leading run of rows, so a write cuts it back to the changed row and
 * the next reader refills the rest. Messages tie the column to others: it announces its own
 * changes, relays those of objects it listens to under its own identity, and repairs its links
 * when IDs change or objects go.
 */
#include "core/data/GColumn.h"
#include "core/data/GColumnIndex.h"
#include "core/foundation/GNumberConstants.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <sstream>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/sources/GCalcColumnSource.h"
#include "core/data/GColumnOptions.h"
#include "core/sources/GDataFilterSource.h"
#include "core/data/GDataSet.h"
#include "core/app/GDocument.h"
#include "core/collection/GMBLBrain.h"
#include "core/objects/GMessages.h"
#include "core/data/GNewColumnBatch.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/resources/GUnitConversions.h"
#include "core/foundation/GUtils.h"

namespace
{

// Called with kNaN this gives a cell in the valid state that holds no number, which is how gaps
// are stored when a write lands beyond the last row. Code that wants real numbers therefore has to
// test both the state and std::isfinite.
GCell NumberCell(double value)
{
    GCell cell;
    cell.value = value;
    cell.state = kCellStateValid;
    cell.kind = kCellKindNumber;
    return cell;
}

// Infinities count as unknown along with NaN, so neither is ever kept in preference to a real
// extreme.
bool IsUnknown(double value) { return !std::isfinite(value); }

const wchar_t* FlagDigit(bool flag) { return flag ? L"1" : L"0"; }

// Digits after the decimal point of v written with nine decimals, trailing
// zeros dropped.
int CountNineDecimals(double v)
{
    // The largest double has 309 digits before the point; with a sign, the point, nine decimals
    // and the terminator it still fits in 400 characters.
    char buffer[400];
    const int length = std::snprintf(buffer, sizeof(buffer), "%.9f", v);
    if (length <= 0 || size_t(length) >= sizeof(buffer))
        return 0;
    // NaN and infinity print without a point and so count as zero decimals.
    const char* point = std::strchr(buffer, '.');
    if (point == nullptr)
        return 0;
    // Starts as the number of characters after the point, which makes point[count] the last digit.
    // For 2.375 the text is 2.375000000, count starts at 9 and stops at 3, where the digit is 5.
    int count = int(buffer + length - (point + 1));
    while (count > 0 && point[count] == '0')
        --count;
    return count;
}

// Whether v written with nine decimals needs more than `decimals` of them.
// Decides without formatting when v * 10^decimals lies clearly near or
// clearly away from a whole number.
bool NeedsMoreDecimals(double v, int decimals)
{
    // The table ends at 1e9, so decimals must lie between 0 and 9; both callers check their range
    // before they get here.
    static const double kPowers[] = {1.0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    const double scaled = std::fabs(v) * kPowers[decimals];
    // Above about 4.5e15 doubles have no fractional part left, so a distance to the nearest whole
    // number would mean nothing there and the text decides.
    if (scaled < 4e15)
    {
        // rint: the same whole number as nearbyint in the default rounding, much faster.
        const double distance = std::fabs(scaled - std::rint(scaled));
        // Half a unit of the ninth decimal, scaled like v. With decimals 2 it is 5e-8: 1.25
        // becomes 125 with distance 0 and needs no more, while 1.255 becomes 125.5 with distance
        // 0.5 and does.
        const double half = 0.5 * kPowers[decimals] / kPowers[9];
        // Allows for the rounding error of the multiplication. A distance inside this band around
        // half is too close to call and falls through to the formatted text.
        const double margin = scaled * 1e-14 + 1e-300;
        if (distance < half - margin)
            return false;
        if (distance > half + margin)
            return true;
    }
    // The slow path gives the exact answer, since it counts the digits that the nine-decimal text
    // really shows.
    return CountNineDecimals(v) > decimals;
}

}   // namespace

// --- Construction ------------------------------------------------------------------

GColumn* FindColumnByID(uint32_t id) { return id == 0 ? nullptr : dynamic_cast<GColumn*>(FindObjectByID(id)); }

GColumn::GColumn(GStdObject* parent)
    : GTLXData(kStdTypeDataColumn, parent),
      units(GetStringByKey(L"IDSX_DEFAULT_UNITS")),
      cachedMin(kNaN),
      cachedMax(kNaN),
      cachedMinPositive(kNaN),
      cachedMaxPositive(kNaN)
{
    startTime = int32_t(OSGetTime());
    // Also clears the count and the sort flags, so the object is consistent before the option code
    // below runs on it.
    InvalidateStatistics();

    // The defaults go in first so that they remain in force when there is no earlier column to
    // take settings from.
    ApplyColumnOptions(GetNewDefaultColumnOptions());
    // The settings of the column made last carry over, but never its data
    // generation or its sensor's unit choices.
    GStdObject* world = FindObjectByID(kStdTypeDataWorld);
    // A new column is in no children yet, so not among the world's.
    const GColumnIndex* index = world != nullptr ? GColumnIndex::IfKept() : nullptr;
    // Zero stands for no world, the kept index answers directly, and without an index the world is
    // asked for the highest column ID outside this new column.
    const uint32_t lastID = world == nullptr   ? 0
                            : index != nullptr ? index->HighestColumnID()
                                               : world->GetHighestIDOfType(GetID(), kStdTypeDataColumn);
    if (world != nullptr)
        if (GColumn* last = dynamic_cast<GColumn*>(FindObjectByID(lastID)))
        {
            // Works on a copy, so clearing the sensor choices and the generate flags leaves the
            // earlier column's settings alone.
            GColumnOptions options = last->GetColumnOptions(false);
            options.sensorUnitChoices.clear();
            options.applyGenerate = false;
            options.generateValues = false;
            ApplyColumnOptions(options);
        }

    // Whatever the options gave, a new column starts from these.
    cells.Clear();
    isProtected = false;
    userEditable = true;
    userCreated = true;
    // Together with precision 0 this lets the first values set the number of decimals, because
    // AdjustPrecisionForValue only raises it, and only in automatic mode.
    SetAutomaticDecimal(true);
    SetVisible(true);
    SetPrecision(0);
    timePrecisionFromRate = false;
    SetUnits(GetStringByKey(L"IDSX_DEFAULT_UNITS"));
    ppStyle = 0;
    sensorColumn = false;
    sensorInputColumn = false;
    wasSensorColumn = false;
    allowUserDelete = true;
    SetDataType(kColumnDataNumeric);
    timeOfDayFormat = GetStringByKey(L"IDSX_TIME_OF_DAY_FORMAT_TIME");
    startTime = int32_t(OSGetTime());
    cachedMin = cachedMax = cachedMinPositive = cachedMaxPositive = kNaN;
    ppIntervalAuto = false;

    GStdObject::Message(kMsgIncBroadcastEnable, nullptr);
}

GColumn::~GColumn() = default;

std::string GColumn::GetClassName() const { return "GColumn"; }

// --- Cells ---------------------------------------------------------------------------

GCell GColumn::GetCell(uint32_t index) const
{
    // The index must name an existing row; unlike the setters, reading never extends the column.
    OSAssert(index < cells.size(), "GColumn", "GetCell", __LINE__);
    return cells[index];
}

// Returns one double per row, NaN where the cell is no valid finite number. The pointer leads
// either into the cells or into finiteValues, so it must not be kept across a change to the
// column. The method is const but fills or frees finiteValues as it goes.
const double* GColumn::GetFiniteNumberValues() const
{
    // Every cell a valid finite number: the cells' own values serve.
    if (cells.AllValidFinite())
    {
        // The packed copy is not needed while the cells serve directly; swapping with an empty
        // vector gives its memory back, which clear() would not.
        if (finiteValues.capacity() != 0)
            std::vector<double>().swap(finiteValues);
        return cells.Values();
    }
    const size_t count = cells.size();
    // Rows below finiteValues.size() are already converted. With 1000 converted and 1010 cells
    // only rows 1000 to 1009 are worked out, which is right only as long as writers call
    // ForgetFiniteValuesFrom for the rows they change.
    size_t row = std::min(finiteValues.size(), count);
    // Reserving as much as the cells have room for keeps a column that grows row by row from
    // reallocating this copy at each read.
    if (finiteValues.capacity() < count)
        finiteValues.reserve(std::max(count, cells.capacity()));
    finiteValues.resize(count);
    const double* from = cells.Values();
    double* to = finiteValues.data();
    for (; row < count; ++row)
    {
        const double v = from[row];
        to[row] = cells.IsValidNumber(row) && std::isfinite(v) ? v : kNaN;
    }
    return to;
}

size_t GColumn::GetCellMemoryBytes() const
{
    return cells.MemoryBytes() + finiteValues.capacity() * sizeof(double);
}

// Drops the packed values from this row on and keeps those before it. Call it with the lowest row
// that changes; a plain append needs no call, since the rows already converted stay right.
void GColumn::ForgetFiniteValuesFrom(size_t row)
{
    if (finiteValues.size() > row)
        finiteValues.resize(row);
}

void GColumn::SetCells(const GCellArray& newCells)
{
    cells = newCells;
    InvalidateStatistics();
}


// Raises the number of decimals to what v needs and never lowers it. At precision 1 the value
// 2.375 raises it to 3, while 0.1 + 0.2 leaves it at 1 because its nine-decimal text is
// 0.300000000.
void GColumn::AdjustPrecisionForValue(double v)
{
    if (!GetAutomaticDecimal() || !GetPrecisionDecimal() || !std::isfinite(v))
        return;
    // Nine decimals is the most that is ever counted, so from 9 on nothing can be gained, and the
    // bound keeps the index into the table of powers in range.
    const int precision = GetPrecision();
    if (precision > 8 || precision < 0)
        return;
    if (!NeedsMoreDecimals(v, precision))
        return;
    const int count = CountNineDecimals(v);
    if (count > precision)
    {
        SetPrecision(count);
        // Cell texts made with the old precision would otherwise go on showing too few decimals.
        ClearTextCaches();
    }
}

// The counterpart for columns whose automatic mode is off: it looks through the rows first to
// last, both included, and returns whether the precision changed. With precision 2, most 4 and a
// cell of 1.234567, six decimals are needed, the cap gives 4, and the loop ends early because no
// later row can raise it further.
bool GColumn::RaiseDecimalsForRows(uint32_t first, uint32_t last, int most)
{
    const int before = GetPrecision();
    most = std::min(most, 9);
    if (GetAutomaticDecimal() || !GetPrecisionDecimal() || before < 0 || before >= most)
        return false;
    int precision = before;
    // Turns the inclusive last row into an exclusive end. The test against the size comes first,
    // so last + 1 cannot wrap around.
    const uint32_t end = last < cells.size() ? last + 1 : uint32_t(cells.size());
    for (uint32_t row = first; row < end && precision < most; ++row)
    {
        if (cells.Kind(row) != kCellKindNumber)
            continue;
        const double v = cells.Value(row);
        if (std::isfinite(v) && NeedsMoreDecimals(v, precision))
            precision = std::max(precision, std::min(CountNineDecimals(v), most));
    }
    if (precision == before)
        return false;
    SetPrecision(precision);
    ClearTextCaches();
    return true;
}

// The cell is stored before the statistics are updated, because that update may invalidate them,
// and the stale flag is set by whether the column has cells.
void GColumn::AppendValue(double x)
{
    const double v = LimitValueMagnitude(x);
    AdjustPrecisionForValue(v);
    cells.PushNumber(v, kCellStateValid);
    // The readout keeps the last finite value; a gap does not erase it.
    if (std::isfinite(v))
        SetCachedValue(v);
    UpdateStatisticsForNewValue(v);
}

void GColumn::AppendEmptyCells(uint32_t n)
{
    // The extremes and the finite count are left as they are. As the row count grows without the
    // finite count, GetFullColumnExtent then refuses the column.
    cells.Resize(cells.size() + n, GCell());
}

void GColumn::InsertValueAt(uint32_t index, double x)
{
    AdjustPrecisionForValue(x);
    // The rows from index on move down by one, so their packed values no longer match; those
    // before it stay usable.
    ForgetFiniteValuesFrom(index);
    if (index < cells.size())
        cells.Insert(index, NumberCell(x));
    else
    {
        // Fills the gap up to index, not including it. Inserting at 5 in a column of 3 cells makes
        // rows 3 and 4 NaN, and the push that follows lands on row 5.
        if (index > cells.size())
            cells.Resize(index, NumberCell(kNaN));
        cells.PushNumber(x, kCellStateValid);
    }
    if (std::isfinite(x))
        SetCachedValue(x);
    UpdateStatisticsForNewValue(x);
}

// Bulk append that stores the values as given, without the LimitValueMagnitude step that
// AppendValue applies.
void GColumn::AppendValuesUnlimited(const double* values, size_t count)
{
    if (count == 0)
        return;
    ForgetFiniteValuesFrom(cells.size());
    // The display mode is read once for the whole block, so the check is not repeated for each
    // value.
    const bool adjusts = GetAutomaticDecimal() && GetPrecisionDecimal();
    double cached = GetCachedValue();
    for (size_t i = 0; i < count; ++i)
    {
        const double x = values[i];
        if (adjusts)
            AdjustPrecisionForValue(x);
        cells.PushNumber(x, kCellStateValid);
        // Skips setting the readout again for a run of equal values. The isnan test is needed
        // because a NaN readout must accept the first finite value.
        if (std::isfinite(x) && (std::isnan(cached) || x != cached))
        {
            SetCachedValue(x);
            cached = x;
        }
        UpdateStatisticsForNewValue(x);
    }
}

// Overwrites a row, or extends the column with NaN cells as far as index when it lies past the
// end. A non-finite x leaves a NaN cell.
void GColumn::SetValueAt(uint32_t index, double x)
{
    ForgetFiniteValuesFrom(index);
    // A number just past the last cell is an append.
    if (index == cells.size() && std::isfinite(x))
    {
        AppendValue(x);
        return;
    }
    if (index == cells.size())
        cells.PushNumber(kNaN, kCellStateValid);
    else if (index > cells.size())
        cells.Resize(size_t(index) + 1, NumberCell(kNaN));
    const int32_t oldState = cells.State(index);
    // The value that leaves may have been an extreme of the cache.
    const double old = cells.Value(index);
    if (cells.IsValidNumber(index) && std::isfinite(old))
    {
        // Losing an extreme means that only a scan can find the next one. In 1, 5, 9 replacing 9
        // marks the cache stale, while replacing 5 by 7 keeps it and the count goes from 3 to 2
        // here and back to 3 in the update below.
        if (old == cachedMin || old == cachedMax)
            MarkStatisticsStale();
        else if (!statisticsStale)
        {
            --cachedFiniteCount;
            if (old == cachedMinPositive || old == cachedMaxPositive)
            {
                // Only the pair above zero is given up; the overall extremes are still right and
                // need no scan.
                cachedMinPositive = cachedMaxPositive = kNaN;
                positiveStale = true;
            }
        }
    }

    double entered = x;
    if (std::isfinite(x))
    {
        entered = LimitValueMagnitude(x);
        AdjustPrecisionForValue(entered);
        cells.Set(index, NumberCell(entered));
        SetCachedValue(entered);
    }
    else
        cells.Set(index, NumberCell(kNaN));
    // A struck-out cell takes the new value but stays struck out, so that value must not enter the
    // extremes or the finite count.
    if (oldState == kCellStateStruckOut)
    {
        cells.SetState(index, kCellStateStruckOut);
        checkSorted = true;
        return;
    }
    UpdateStatisticsForNewValue(entered);
}

void GColumn::SetValueAtAndAnnounce(uint32_t row, double x)
{
    SetValueAt(row, x);
    // The record lives on the stack, so listeners may use it only while the broadcast runs.
    AppendedRowsRecord rows;
    rows.columnID = int32_t(GetID());
    rows.firstRow = int32_t(row);
    rows.lastRow = int32_t(row);
    Broadcast(kMsgRowsAppended, &rows);
}

void GColumn::SetValues(const std::vector<double>& values, uint32_t first, uint32_t last)
{
    // An empty vector leaves the old cells in place; it does not clear the column.
    if (values.empty())
        return;
    ClearCells(true);
    if (last == kValuesEnd || last >= values.size())
        last = uint32_t(values.size() - 1);
    // The column has been cleared by now, so a first row beyond the given values leaves it empty.
    if (first > last)
        return;
    cells.reserve(cells.size() + (last - first + 1));
    for (uint32_t i = first; i <= last; ++i)
        AppendValue(values[i]);
}

void GColumn::SetValuesFrom(uint32_t start, const std::vector<double>& values)
{
    // The sum is made in 64 bits, as start plus the number of values can exceed what a 32-bit row
    // number holds.
    const uint64_t end = std::min<uint64_t>(uint64_t(start) + values.size(), 0xFFFFFFFFull);
    if (end > cells.size())
        cells.reserve(size_t(end));
    for (size_t j = 0; j < values.size(); ++j)
    {
        const uint64_t index = uint64_t(start) + j;
        if (index > 0xFFFFFFFEull)
            break;
        const double x = LimitValueMagnitude(values[j]);
        // Rows that exist, or that lie beyond the end, go through SetValueAt. With 4 cells, start
        // 2 and 5 values, rows 2 and 3 are overwritten and rows 4 to 6 take the shorter append
        // path below.
        if (index != cells.size())
        {
            SetValueAt(uint32_t(index), x);
            continue;
        }
        // The next cell at the end, made and filled as SetValueAt does it.
        double entered = x;
        if (std::isfinite(x))
        {
            entered = LimitValueMagnitude(x);
            AdjustPrecisionForValue(entered);
            cells.PushNumber(entered, kCellStateValid);
            SetCachedValue(entered);
        }
        else
            cells.PushNumber(kNaN, kCellStateValid);
        UpdateStatisticsForNewValue(entered);
    }
}

void GColumn::InsertTextAt(uint32_t index, const cppstring& text)
{
    GCell cell;
    cell.text = text;
    cell.state = kCellStateValid;
    cell.kind = kCellKindText;
    // NaN keeps the text cell out of the number scans, so the cached extremes remain valid and
    // only the row count changes.
    cell.value = kNaN;
    ForgetFiniteValuesFrom(index);
    if (index < cells.size())
        cells.Insert(index, cell);
    else
    {
        // Pads with NaN rows up to index; when index equals the size this changes nothing.
        cells.Resize(index, NumberCell(kNaN));
        cells.PushBack(cell);
    }
    // A text has no number to show, so the readout takes the row index.
    SetCachedValue(double(index));
    checkSorted = true;
}

// Turns a requested range into existing rows, first and last included, and returns false when none
// is left. In a column of 10 cells, 3 to kColumnEnd becomes 3 to 9, 8 to 2 becomes 2 to 8, and 12
// to 4 becomes 4 to 9, while 12 to 15 is refused.
bool GColumn::NormalizeCellRange(uint32_t* first, uint32_t* last) const
{
    const uint32_t n = uint32_t(cells.size());
    if (*first < n && *last == kColumnEnd)
        *last = n - 1;
    if (*first >= n && (*last == kColumnEnd || *first < *last))
        return false;
    if (*last < *first)
        std::swap(*first, *last);
    // Has to come before n - 1 is used below, which would wrap around for an empty column.
    if (n == 0)
        return false;
    if (*last > n - 1)
        *last = n - 1;
    return *last >= *first;
}

void GColumn::StrikeThroughCells(uint32_t first, uint32_t last, bool strike, bool broadcast)
{
    if (cells.empty() || !NormalizeCellRange(&first, &last))
        return;
    const int32_t state = strike ? kCellStateStruckOut : kCellStateValid;
    // Each cell in the range takes the state, whatever state it had before.
    for (uint32_t i = first; i <= last; ++i)
        cells.SetState(i, state);
    InvalidateStatistics();
    if (broadcast)
        Broadcast(kMsgCellsChanged, this);
}

// Blanks the cells but keeps their rows, unlike DeleteCells, which moves later rows up.
void GColumn::ClearCellsToBlank(uint32_t first, uint32_t last)
{
    if (!NormalizeCellRange(&first, &last))
        return;
    ClearTextCaches();
    const cppstring blank = GetStringByKey(L"IDSX_BLANK");
    for (uint32_t i = first; i <= last; ++i)
    {
        SetCellFromText(i, blank);
        // Set after the text, so the cell ends up empty whatever state SetCellFromText gave it.
        cells.SetState(i, kCellStateEmpty);
    }
    InvalidateStatistics();
    Broadcast(kMsgCellsChanged, this);
}

void GColumn::DeleteCells(uint32_t first, uint32_t last)
{
    if (!NormalizeCellRange(&first, &last))
        return;
    // Erase takes an exclusive end; widening before adding one avoids a 32-bit wrap.
    cells.Erase(first, size_t(last) + 1);
    InvalidateStatistics();
    Broadcast(kMsgCellsChanged, this);
}

void GColumn::ClearCells(bool broadcast)
{
    // The announcing way goes through DeleteCells, which returns without a broadcast when the
    // column is already empty.
    if (broadcast)
    {
        DeleteCells(0, kColumnEnd);
        return;
    }
    cells.Clear();
    InvalidateStatistics();
}

void GColumn::SetCellState(uint32_t index, int32_t state)
{
    OSAssert(index < cells.size(), "GColumn", "SetCellState", __LINE__);
    ForgetFiniteValuesFrom(index);
    // Setting the same state again costs no rescan.
    if (cells.State(index) != state)
    {
        cells.SetState(index, state);
        InvalidateStatistics();
    }
}

void GColumn::ReorderCells(const std::vector<uint32_t>& order)
{
    cells.Reorder(order);
    // The extremes survive a new order, but the sort flag, the packed values and the choice
    // between zeros of different sign depend on it.
    InvalidateStatistics();
}

void GColumn::ClearTextCaches() { cells.ClearTextCaches(); }

bool GColumn::WriteCellsAsBinary(std::ostream& file) const
{
    // The layout is a four-byte count in the machine's byte order followed by the cells one after
    // another; ReadCellsFromBinary expects exactly this.
    const uint32_t count = uint32_t(cells.size());
    file.write(reinterpret_cast<const char*>(&count), 4);
    if (!file)
        return false;
    for (size_t i = 0; i < cells.size(); ++i)
        if (!cells[i].WriteBinary(file))
            return false;
    return true;
}

bool GColumn::ReadCellsFromBinary(std::istream& file)
{
    uint32_t count = 0;
    file.read(reinterpret_cast<char*>(&count), 4);
    if (file.gcount() != 4)
    {
        // Any failed read leaves the column empty rather than partly filled, and nothing is
        // broadcast; the caller has the return value to go by.
        ClearCells(false);
        return false;
    }
    // Grown cell by cell: a damaged count cannot claim more memory than the
    // file holds cells for.
    GCellArray read;
    for (uint32_t i = 0; i < count; ++i)
    {
        GCell cell;
        if (!cell.ReadBinary(file))
        {
            ClearCells(false);
            return false;
        }
        read.PushBack(cell);
    }
    // The cells are exchanged only after all of them were read, and the statistics are invalidated
    // afterwards because the stale flag depends on the new cells.
    cells.Swap(read);
    InvalidateStatistics();
    return true;
}

// --- Statistics ------------------------------------------------------------------------

void GColumn::InvalidateStatistics()
{
    // For changes that may touch any row: both the statistics and the whole packed copy go.
    MarkStatisticsStale();
    ForgetFiniteValuesFrom(0);
}

void GColumn::MarkStatisticsStale()
{
    cachedMin = cachedMax = cachedMinPositive = cachedMaxPositive = kNaN;
    cachedFiniteCount = 0;
    checkSorted = true;
    sorted = false;
    // For an empty column NaN extremes and a count of zero are already the right answer, so it is
    // not stale and appends can keep the cache up to date from the first value. Call this after
    // the cells have changed, never before.
    statisticsStale = !cells.empty();
}

// Folds one value into the cache without a scan; its cell must already be stored. While the cache
// is stale this does almost nothing, so a long series of appends after an invalidation costs a
// single scan at the next read.
void GColumn::UpdateStatisticsForNewValue(double x)
{
    checkSorted = true;
    // After an invalidation only a full scan knows the extremes.
    if (statisticsStale || std::isnan(x))
        return;
    // Zeros of both signs compare equal: only a scan knows which came first.
    if (x == 0.0 && ((cachedMin == 0.0 && std::signbit(cachedMin) != std::signbit(x)) ||
                     (cachedMax == 0.0 && std::signbit(cachedMax) != std::signbit(x))))
    {
        InvalidateStatistics();
        return;
    }
    // Infinities are left out of the count, as in the scans.
    if (std::isfinite(x))
        ++cachedFiniteCount;
    if (IsUnknown(cachedMin) || x < cachedMin)
        cachedMin = x;
    if (IsUnknown(cachedMax) || x > cachedMax)
        cachedMax = x;
    // The pair above zero was dropped or never worked out; starting it from this one value would
    // hide the earlier ones.
    if (positiveStale)
        return;
    if (x > 0 && (IsUnknown(cachedMinPositive) || x < cachedMinPositive))
        cachedMinPositive = x;
    if (x > 0 && (IsUnknown(cachedMaxPositive) || x > cachedMaxPositive))
        cachedMaxPositive = x;
}

namespace
{
// The extremes and the count of the values a scan finds, NaN standing for a
// cell it skips; the first value starts both extremes and a later one
// replaces them only when strictly beyond, as a cell-by-cell scan does.
struct ScannedExtremes
{
    double low = kNaN;
    double high = kNaN;
    size_t finite = 0;
};

// One pass in four independent lanes.  With gaps false every value counts.
template <bool gaps, class ValueAt> ScannedExtremes ScanExtremes(size_t count, ValueAt at)
{
    ScannedExtremes found;
    size_t row = 0;
    // The lanes must start from a real number: comparisons with NaN are false, so a NaN start
    // would never be replaced.
    if (gaps)
        while (row < count && std::isnan(at(row)))
            ++row;
    if (row >= count)
        return found;
    double low[4], high[4];
    size_t finite[4] = {0, 0, 0, 0};
    // All four lanes start from the first value, so a lane that meets nothing beyond it still
    // holds a value of the column.
    for (int k = 0; k < 4; ++k)
        low[k] = high[k] = at(row);
    const size_t first = row;
    // Takes whole groups of four. With 10 rows and no gaps, rows 0 to 7 go through the lanes and
    // rows 8 and 9 are added to lane 0 by the loop below.
    for (; row + 4 <= count; row += 4)
        for (int k = 0; k < 4; ++k)
        {
            const double v = at(row + size_t(k));
            // A NaN fails both comparisons and leaves the lane as it was, so gaps need no branch.
            low[k] = v < low[k] ? v : low[k];
            high[k] = v > high[k] ? v : high[k];
            if (gaps)
                finite[k] += v == v ? 1 : 0;
        }
    for (; row < count; ++row)
    {
        const double v = at(row);
        low[0] = v < low[0] ? v : low[0];
        high[0] = v > high[0] ? v : high[0];
        if (gaps)
            finite[0] += v == v ? 1 : 0;
    }
    found.low = std::min({low[0], low[1], low[2], low[3]});
    found.high = std::max({high[0], high[1], high[2], high[3]});
    found.finite = gaps ? finite[0] + finite[1] + finite[2] + finite[3] : count - first;
    // Zeros of both signs compare equal: a zero extreme is the first zero.
    if (found.low == 0.0 || found.high == 0.0)
    {
        // The lanes take rows out of order, so the sign of a zero extreme may come from a later
        // row. The search ends without a bound check because the extreme was itself read from one
        // of these rows.
        row = first;
        while (at(row) != 0.0)
            ++row;
        if (found.low == 0.0)
            found.low = at(row);
        if (found.high == 0.0)
            found.high = at(row);
    }
    return found;
}

// The smallest and largest value above zero; NaN for each without one.
template <class ValueAt> void ScanPositiveExtremes(size_t count, ValueAt at, double* low, double* high)
{
    // The infinities mark that nothing was found: highPositive ends above zero only if some value
    // did. For -2, 0, 0.5 and 8 the result is 0.5 and 8.
    const double infinity = std::numeric_limits<double>::infinity();
    double lowPositive = infinity, highPositive = -infinity;
    for (size_t row = 0; row < count; ++row)
    {
        const double v = at(row);
        if (v > 0)
        {
            lowPositive = v < lowPositive ? v : lowPositive;
            highPositive = v > highPositive ? v : highPositive;
        }
    }
    *low = highPositive > 0 ? lowPositive : kNaN;
    *high = highPositive > 0 ? highPositive : kNaN;
}
}   // namespace

// Calls scan once with the row count, whether gaps can occur, and a function giving the value of a
// row. With gaps false no NaN is returned; otherwise NaN marks each cell to skip.
template <class Scan> void GColumn::ScanFiniteValues(Scan scan) const
{
    const size_t count = cells.size();
    if (cells.AllValidFinite())
    {
        const double* values = cells.Values();
        scan(count, false, [values](size_t row) { return values[row]; });
    }
    // A plotted column keeps a compact copy of its finite values: scanned
    // there, an eighth of the memory of its cells, in the same order.
    else if (finiteValues.size() * 2 >= count && count != 0)
    {
        // Reached when at least half of the rows are converted, for example 500 of 1000; this call
        // converts the rest first. Below that the cells are read directly and no copy is built.
        const double* values = GetFiniteNumberValues();
        scan(count, true, [values](size_t row) { return values[row]; });
    }
    else
    {
        const double* values = cells.Values();
        const GCellArray& all = cells;
        scan(count, true, [values, &all](size_t row) {
            const double v = values[row];
            return all.IsValidNumber(row) && std::isfinite(v) ? v : kNaN;
        });
    }
}

void GColumn::RecomputeStatistics()
{
    ScannedExtremes found;
    ScanFiniteValues([&found](size_t count, bool gaps, auto at) {
        // Turns the run-time flag into the template argument, so the scan without gaps carries no
        // counting.
        found = gaps ? ScanExtremes<true>(count, at) : ScanExtremes<false>(count, at);
    });
    cachedMin = found.low;
    cachedMax = found.high;
    cachedFiniteCount = uint32_t(found.finite);
    // The extremes above zero wait for a caller that asks for them.
    cachedMinPositive = cachedMaxPositive = kNaN;
    // The scan does not look for values above zero, so any earlier result for them must not be
    // used again.
    positiveStale = true;
    statisticsStale = false;
}

void GColumn::RecomputePositiveExtremes()
{
    ScanFiniteValues([this](size_t count, bool, auto at) {
        ScanPositiveExtremes(count, at, &cachedMinPositive, &cachedMaxPositive);
    });
    positiveStale = false;
}

// Takes the cached field by reference, because the scans rewrite that same field and the return
// must read the new value. The flag positive has to match the field passed in.
double GColumn::FreshExtreme(const double& cached, bool positive)
{
    // NaN with a fresh cache means that there is no such value and is returned as it stands. An
    // infinity came in through an appended value and is replaced by scanning.
    if (statisticsStale || (IsUnknown(cached) && !std::isnan(cached)))
        RecomputeStatistics();
    // Comes second because RecomputeStatistics marks this pair stale, so a request for it after an
    // invalidation runs both scans.
    if (positive && (positiveStale || (IsUnknown(cached) && !std::isnan(cached))))
        RecomputePositiveExtremes();
    return cached;
}

// Writes NaN to out and returns false when the column has no such value, so callers should test
// the result.
bool GColumn::GetMin(double* out, bool positiveOnly)
{
    const double value = FreshExtreme(positiveOnly ? cachedMinPositive : cachedMin, positiveOnly);
    if (out != nullptr)
        *out = value;
    return std::isfinite(value);
}

bool GColumn::GetMax(double* out, bool positiveOnly)
{
    const double value = FreshExtreme(positiveOnly ? cachedMaxPositive : cachedMax, positiveOnly);
    if (out != nullptr)
        *out = value;
    return std::isfinite(value);
}

// Succeeds only if each cell is a valid finite number: three cells with one gap give a count of 2
// against 3 and return false. Changes to the finite count elsewhere must therefore stay exact.
bool GColumn::GetFullColumnExtent(GValueRange* range)
{
    if (statisticsStale)
        RecomputeStatistics();
    if (cells.empty() || cachedFiniteCount != cells.size() || !std::isfinite(cachedMin) || !std::isfinite(cachedMax))
        return false;
    if (range != nullptr)
    {
        range->min = cachedMin;
        range->max = cachedMax;
    }
    return true;
}

// Tests for values that never decrease, skipping gaps, so 1, gap, 1, 4 is sorted and so is an
// empty column. The answer is kept until a change sets checkSorted.
bool GColumn::IsSorted()
{
    if (checkSorted)
    {
        sorted = true;
        bool havePrevious = false;
        double previous = 0.0;
        const double* values = cells.Values();
        for (size_t i = 0; i < cells.size(); ++i)
        {
            const double v = values[i];
            if (!cells.IsValidNumber(i) || !std::isfinite(v))
                continue;
            if (havePrevious && v < previous)
            {
                sorted = false;
                break;
            }
            previous = v;
            havePrevious = true;
        }
        checkSorted = false;
    }
    return sorted;
}

// --- Links and display settings ---------------------------------------------------------

bool GColumn::SetColumnLink(uint32_t& link, uint32_t id)
{
    // The link is stored even if id names no column at present; only an existing column is asked
    // to send its broadcasts here.
    const bool changed = id != link;
    link = id;
    if (GColumn* other = dynamic_cast<GColumn*>(FindObjectByID(id)))
        other->AddBroadcastTo(GetID());
    return changed;
}

bool GColumn::SetErrorColumnID(uint32_t id) { return SetColumnLink(errorColumnID, id); }

bool GColumn::SetPPColumnID(uint32_t id) { return SetColumnLink(ppColumnID, id); }

void GColumn::DependentObjectDeleted(uint32_t id)
{
    // Both links are tested, since one column may serve as both.
    if (errorColumnID == id)
        errorColumnID = 0;
    if (ppColumnID == id)
        ppColumnID = 0;
}

// A negative n turns automatic decimals on, starting from 0; any other n fixes that many. So 3
// always shows three decimals, and -1 lets the values decide.
void GColumn::SetDisplayDigits(int32_t n)
{
    SetPrecision(std::max(n, 0));
    SetPrecisionDecimal(true);
    GTLXData::SetAutomaticDecimal(n < 0);
}

bool GColumn::SetAutomaticDecimal(bool automatic) { return GTLXData::SetAutomaticDecimal(automatic); }

void GColumn::ApplyFunctionModel(const GUnitConversion& conversion, const GUnitsChangeRecord* ranges)
{
    GUnitsChangeRecord change;
    if (ranges != nullptr)
    {
        change.oldLow = ranges->oldLow;
        change.oldHigh = ranges->oldHigh;
        change.newLow = ranges->newLow;
        change.newHigh = ranges->newHigh;
    }
    change.columnID = GetID();
    change.conversion = &conversion;
    // Sent before any cell changes, so receivers still find the old values. The record points to
    // the caller's conversion and is good only during the call.
    MessageToAppBrain(kMsgUnitsConverted, &change);
    // Set before the values are rewritten, because SetValueAt raises the decimals from this
    // starting point when automatic mode is on.
    SetDisplayDigits(conversion.DisplayDigits);
    uint32_t count = GetCellCount();
    for (uint32_t i = 0; i < count; ++i)
    {
        // Gaps, texts and struck-out cells are passed over and keep their content.
        if (IsValidFiniteNumber(i))
            SetValueAt(i, EvaluateModelAtX(conversion, cells.Value(i)));
    }
    if (count == 0)
        return;
    AppendedRowsRecord range;
    range.columnID = int32_t(GetID());
    range.firstRow = 0;
    range.lastRow = int32_t(count - 1);
    // The rows were rewritten in place, not added, and one record covers all of them instead of
    // one broadcast per row.
    range.appendedOnly = 0;
    Broadcast(kMsgRowsAppended, &range);
}

void GColumn::UpdateReadoutWidth(uint32_t n)
{
    // Grows only, and by one more than asked, so small increases do not change the width each
    // time: from 4, a request for 6 gives 7, and a later 7 changes nothing.
    if (readoutWidth < n)
        readoutWidth = n + 1;
}

bool GColumn::IsSpecialPPStyle(int32_t style) { return style == 0 || (style >= 8 && style <= 15); }

// --- Virtual operations --------------------------------------------------------------------

bool GColumn::SetPrecision(int precision)
{
    // Any precision set here cancels the one derived from the rate, so code that wants the flag
    // must set it after calling this.
    timePrecisionFromRate = false;
    return GTLXData::SetPrecision(precision);
}

void GColumn::SetVisible(bool visible)
{
    // Compared before the base class stores the new value; afterwards the two would always be
    // equal.
    const bool changed = visible != IsVisible();
    GStdObject::SetVisible(visible);
    if (changed)
    {
        uint32_t id = GetID();
        Broadcast(kMsgVisibilityChanged, &id);
    }
}

bool GColumn::BroadcastToDuplicateObjects(uint32_t listenerID)
{
    // The ID comes from a document: one that names nothing is not listened to.
    GStdObject* listener = FindObjectByID(listenerID);
    if (listener == nullptr)
        return false;
    const int type = listener->GetStdType();
    return type != kStdTypePageGraphHistogram && type != kStdTypePageGraphFFT;
}

bool GColumn::IsDataObject() const { return true; }

void GColumn::ClearData() { DeleteCells(0, kColumnEnd); }

int GColumn::AddUsedObjectIDs(std::vector<uint32_t>* ids)
{
    if (ids == nullptr || GetDataSourceID() == 0)
        return 0;
    GStdObject* source = FindObjectByID(GetDataSourceID());
    if (source != nullptr && source->GetStdType() == kStdTypeSourceCalcColumn)
    {
        // The objects the source depends on go in ahead of the source itself. Other kinds of
        // source add nothing.
        source->AddUsedObjectIDs(ids);
        ids->push_back(source->GetID());
    }
    return 0;
}

void GColumn::Copy(GStdObject* source)
{
    GColumn* other = dynamic_cast<GColumn*>(source);
    OSAssert(other != nullptr, "GColumn", "Copy", __LINE__, L"The copy source is no column");
    if (other == this)
        return;
    GTLXData::Copy(source);
    SetUnits(other->GetUnits());
    collectionTimeUnit = other->collectionTimeUnit;
    isProtected = other->isProtected;
    userEditable = other->userEditable;
    SetDataType(other->dataType);
    startTime = other->startTime;
    timeOfDayFormat = other->timeOfDayFormat;
    ppStyle = other->ppStyle;
    GColumnIndex::DataObjectReshaped(this);
    errorValue = other->errorValue;
    ppSize = other->ppSize;
    ppInterval = other->ppInterval;
    ppIntervalAuto = other->ppIntervalAuto;
    useErrorCalculations = other->useErrorCalculations;
    errorFixed = other->errorFixed;
    errorConstant = other->errorConstant;
    // Goes through the setter, not a plain assignment, so that this column is also registered as a
    // listener of the linked one.
    SetErrorColumnID(other->errorColumnID);
    forceScientific = other->forceScientific;
    ppFromColumn = other->ppFromColumn;
    SetPPColumnID(other->ppColumnID);
    calcEquation = other->calcEquation;
    generateValues = other->generateValues;
    generateStart = other->generateStart;
    generateType = other->generateType;
    generateEnd = other->generateEnd;
    generateIncrement = other->generateIncrement;
    generateNameStart = other->generateNameStart;
    generateCount = other->generateCount;
    timePrecisionFromRate = other->timePrecisionFromRate;
    userCreated = other->userCreated;
    startCollectTime = other->startCollectTime;
    markedCellCount = other->markedCellCount;
    calculationEnabled = other->calculationEnabled;
    matchTag = other->matchTag;
    allowUserDelete = other->allowUserDelete;
    // The cached extremes describe the old cells.
    SetCells(other->cells);
}

// --- Messages ---------------------------------------------------------------------------------

void GColumn::CollectRemapIDs(std::vector<uint32_t>* ids) const
{
    // The IDs listed here are the links that the kMsgRemapID case rewrites; a new link needs an
    // entry in both. An unset link adds 0.
    GTLXData::CollectRemapIDs(ids);
    ids->push_back(errorColumnID);
    ids->push_back(ppColumnID);
}

int GColumn::Message(int message, void* data)
{
    // The cases below answer without passing the message to the base class, except kMsgRemapID,
    // which calls it first.
    switch (message)
    {
    case kMsgRecompute:
    case kMsgColumnDataReplaced:
    case kMsgRunStored:
    case kMsgCellsChanged:
    case kMsgObjectAnnounced:
        // This column as the data means its own announcement has come back, so it is not sent
        // again. News from another object goes out naming this column as the one that changed.
        if (data != this)
            Broadcast(message, this);
        return 0;
    case kMsgRowsAppended:
    {
        const AppendedRowsRecord* record = static_cast<const AppendedRowsRecord*>(data);
        if (record != nullptr && uint32_t(record->columnID) != GetID())
        {
            // Listeners of 95 read a record: they get one naming this column.
            AppendedRowsRecord relayed = *record;
            relayed.columnID = int32_t(GetID());
            Broadcast(kMsgRowsAppended, &relayed);
        }
        return 0;
    }
    case kMsgLiveValue:
    {
        // A live reading for this column: kept as its readout value and
        // passed on to the meters and sources that listen.
        const auto* record = static_cast<const LiveValueRecord*>(data);
        // Readings for other columns are dropped, not relayed.
        if (record != nullptr && uint32_t(record->columnID) == GetID())
        {
            SetCachedValue(record->value);
            Broadcast(kMsgLiveValue, const_cast<LiveValueRecord*>(record));
        }
        return 0;
    }
    case kMsgDebugDump:
        DebugTrace();
        return 0;
    case kMsgGetDataSetName:
    case kMsgGetColumnName:
        OSAssert(data != nullptr, "GColumn", "Message", __LINE__);
        *static_cast<cppstring*>(data) = GetName();
        return 0;
    case kMsgClearColumnCells:
        ClearCells(true);
        return 0;
    case kMsgGetColumnUnits:
        OSAssert(data != nullptr, "GColumn", "Message", __LINE__);
        *static_cast<cppstring*>(data) = GetUnits();
        return 0;
    case kMsgMarkCellCount:
        markedCellCount = int32_t(cells.size());
        return 0;
    case kMsgClearMarkedCellCount:
        markedCellCount = 0;
        return 0;
    case kMsgDocumentOpened:
    case kMsgDocumentImported:
        HandleDocumentOpened();
        return 0;
    case kMsgSuspendDerivedSources:
    case kMsgResumeDerivedSources:
    {
        const auto* ids = static_cast<const std::vector<uint32_t>*>(data);
        // Acts only on a derived column whose own ID is in the list; the message may reach columns
        // it does not concern.
        if (ids == nullptr || !IsDerivedColumn() || std::find(ids->begin(), ids->end(), GetID()) == ids->end())
            return 0;
        GStdObject* source = FindObjectByID(GetDataSourceID());
        if (message == kMsgSuspendDerivedSources)
            source->SetReceivesBroadcasts(false);
        else if (GDataFilterSource* filter = dynamic_cast<GDataFilterSource*>(source))
        {
            filter->SetReceivesBroadcasts(true);
            // Changes made while broadcasts were off did not reach the filter, so it runs once now
            // to catch up.
            filter->FilterData(nullptr);
        }
        return 0;
    }
    case kMsgStoreCollectionMode:
        StoreCollectionMode();
        return 0;
    case kMsgWriteYourself:
        WriteToXMBLStream(static_cast<std::wostream*>(data));
        return 0;
    case kMsgObjectDeleted:
        if (data != nullptr)
            DependentObjectDeleted(*static_cast<const uint32_t*>(data));
        return 0;
    case kMsgAboutToDelete:
        // A filter source goes together with the column it fills; other sources are left alone.
        if (GDataFilterSource* filter = dynamic_cast<GDataFilterSource*>(FindObjectByID(GetDataSourceID())))
            filter->DeleteSelf();
        return 0;
    case kMsgRemapID:
    {
        GTLXData::Message(message, data);
        OSAssert(data != nullptr, "GColumn", "Message", __LINE__);
        const GObjectIDPair* pair = static_cast<const GObjectIDPair*>(data);
        // Zero is the value of an unset link, so an old ID of 0 must not match it.
        if (pair->oldID != 0 && (errorColumnID == pair->oldID || ppColumnID == pair->oldID))
        {
            // The link was read under the stream's ID, which a live object
            // may still carry: listen to the object the stream meant instead.
            if (GStdObject* wrong = FindObjectByID(pair->oldID))
                wrong->RemoveBroadcastTo(GetID());
            // Linking follows the removal above; the other way round, a new ID equal to the old
            // one would lose the registration just made.
            if (errorColumnID == pair->oldID)
                SetErrorColumnID(pair->newID);
            if (ppColumnID == pair->oldID)
                SetPPColumnID(pair->newID);
        }
        return 0;
    }
    case kMsgSaveCellsOn:
        saveCells = true;
        return 0;
    case kMsgSaveCellsOff:
        saveCells = false;
        return 0;
    default:
        return GTLXData::Message(message, data);
    }
}

void GColumn::HandleDocumentOpened()
{
    // Older documents let the user delete only the columns without a role.
    const GDocument* document = dynamic_cast<const GDocument*>(FindObjectByID(kStdTypeDocument));
    if (document != nullptr && document->IsFileOlderThanVersion(L"1.0", L"3.1", L"3.1"))
        allowUserDelete = matchTag.empty();
}

void GColumn::StoreCollectionMode()
{
    GMBLBrain* coordinator = GetMBLBrain(true);
    const GDataSet* dataSet = dynamic_cast<const GDataSet*>(GetParent());
    // Only columns of the latest data set take the mode, so those of earlier sets keep the one
    // stored for them.
    if (coordinator == nullptr || dataSet == nullptr || coordinator->GetLatestDataSetPtr() != dataSet)
        return;
    lastDataCollectedMode = uint32_t(coordinator->GetCollectionRecord().UserCollectMode);
}

void GColumn::DebugTrace()
{
    GTLXData::DebugTrace();
    const cppstring end = L"\n";
    std::wostringstream out;
    out << L"    Num Cells: " << cells.size() << L" Num Valid Cells: " << CountValidCells() << end;
    // Prints the cache as it stands and starts no scan, so NaN here may only mean that the
    // extremes have not been worked out since the last change.
    out << L"    Min: " << cachedMin << L" Max: " << cachedMax << L" CheckSorted: " << FlagDigit(checkSorted)
        << L" Sorted: " << FlagDigit(sorted) << end;
    out << L"    Locked: " << FlagDigit(isProtected) << L" TreatAsText: " << FlagDigit(dataType == kColumnDataText)
        << end;
    out << L"    NumDependentPoints: " << GetNumDependentPoints() << L"MatchTag " << matchTag << end;
    out << L"    SensorColumn " << FlagDigit(sensorColumn) << L" SensorInputColumn " << FlagDigit(sensorInputColumn)
        << end;
    if (GetDataSourceID() != 0)
        out << L"    DataSourceID " << GetDataSourceID() << end;
    Trace(out.str());
}

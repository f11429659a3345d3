// A column's data types and the texts of its cells: typed text into cells,
// cells into texts, time-of-day labels, error-bar sizes, point-protector
// intervals, and the names, units and readout texts shown for the column.
#include "core/data/GColumn.h"
#include "core/foundation/GNumberConstants.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/sources/GCalcColumnSource.h"
#include "core/dialogs/GInlineHelpers.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"

namespace
{

// The value is NaN, so a test with std::isfinite passes over a text cell as it does over a missing
// number.
GCell ValidTextCell(const cppstring& text)
{
    GCell cell;
    cell.value = kNaN;
    cell.text = text;
    cell.state = kCellStateValid;
    cell.kind = kCellKindText;
    return cell;
}

// Fills the rows that Resize opens up when a write lands past the end. The state is valid, not
// empty, and the kind stays at the default of GCell.
GCell ValidNaNCell()
{
    GCell cell;
    cell.value = kNaN;
    cell.state = kCellStateValid;
    return cell;
}

// Whole seconds that keep base + seconds a 32-bit time; 0 for NaN.
int32_t ClampTickSeconds(double seconds, int32_t base)
{
    // Infinities give 0 as well. The cast at the end needs a finite value within the 32-bit range,
    // since converting a double outside it is undefined.
    if (!std::isfinite(seconds))
        return 0;
    // The upper limit shrinks as base grows: with base 2,000,000,000 it is 147,483,647, so the sum
    // stops at 2,147,483,647. This relies on base not being negative, which both callers ensure
    // with std::max; a negative base would put the limit above the 32-bit range.
    const double limit = double(std::numeric_limits<int32_t>::max()) - double(base);
    const double low = double(std::numeric_limits<int32_t>::min());
    return int32_t(std::min(std::max(std::floor(seconds), low), limit));
}
}   // namespace

// --- Data types --------------------------------------------------------------------------

int32_t GColumn::GetTimeUnit() const { return GetTimeUnitFromAbbreviation(units); }

// Converts the stored cells along with the type. False means that the type was already set and
// nothing was touched; true means that the text caches and the statistics have been dropped.
bool GColumn::SetDataType(int32_t newType)
{
    const int32_t oldType = dataType;
    if (newType == oldType)
        return false;
    // IsTimeOfDay is asked before and after dataType changes, because the conversions below depend
    // on both the old and the new kind of column.
    const bool wasTimeOfDay = IsTimeOfDay();
    dataType = newType;
    const bool isTimeOfDay = IsTimeOfDay();
    ForgetFiniteValuesFrom(0);
    for (uint32_t i = 0; i < cells.size(); ++i)
    {
        // The cell as it was; the stored one takes the new kind.
        GCell cell = cells[i];
        // Must be read before the kind is overwritten on the next line. The branches below go by
        // what the cell really held, which can differ from the column's type, such as a text cell
        // in a numeric column.
        const bool wasNumber = cell.kind == kCellKindNumber;
        cell.kind = newType == kColumnDataText ? kCellKindText : kCellKindNumber;
        // The stored kind changes first, while the local copy keeps the old value and text as the
        // input of the conversion.
        cells.SetKind(i, cell.kind);
        // An empty cell stays empty whatever the type.
        if (cell.state == kCellStateEmpty)
            continue;
        // The first matching branch wins; the last two catch cells whose old kind did not fit the
        // old type. A text cell "2.5" in a numeric column that becomes time-of-day falls through
        // to the plain text-to-number branch. A number cell in that same change matches no branch
        // and keeps its value.
        if (newType == kColumnDataNumeric && oldType == kColumnDataText)
            SetValueAt(i, wasNumber ? cell.value : ConvertStringToReal(cell.text));
        else if (oldType == kColumnDataNumeric && newType == kColumnDataText && wasNumber)
            SetTextAt(i, ConvertRealToString(cell.value, 3, kRealFormatGeneral));
        else if (wasTimeOfDay && newType == kColumnDataText && wasNumber)
            SetTextAt(i, std::isfinite(cell.value)
                             ? ConvertToTimeOfDayFormat(SafeRealToLong(cell.value), timeOfDayFormat, startTime, true)
                             : ConvertRealToString(cell.value, 3, kRealFormatGeneral));
        else if (oldType == kColumnDataText && isTimeOfDay)
            SetValueAt(i, wasNumber ? cell.value
                                    : ConvertStringToReal(ParseTimeOfDayText(cell.text, timeOfDayFormat, startTime)));
        else if (cell.kind == kCellKindNumber && !wasNumber)
            SetValueAt(i, ConvertStringToReal(cell.text));
        else if (cell.kind == kCellKindText && wasNumber)
            SetTextAt(i, ConvertRealToString(cell.value, 3, kRealFormatGeneral));
    }
    ClearTextCaches();
    InvalidateStatistics();
    return true;
}

// A raw text uses the general format and passes false as the last argument of GetValue; otherwise
// the column's own number format applies. A row without a value gives an empty string.
cppstring GColumn::FormatCellValue(uint32_t row, bool raw) const
{
    double value = 0.0;
    if (!GetValue(row, &value, !raw))
        return cppstring();
    return ConvertRealToString(value, GetPrecision(), raw ? kRealFormatGeneral : GetNumberFormatMode());
}

// The shared way of putting text into a row, growing the column when the row lies past its end.
// The flag decides whether a struck-out cell stays struck out or becomes valid again.
void GColumn::ReplaceWithText(uint32_t row, const cppstring& text, bool keepStruckOut)
{
    ForgetFiniteValuesFrom(row);
    if (row >= cells.size())
        cells.Resize(size_t(row) + 1, ValidNaNCell());
    // Statistics are dropped just when a finite number is about to be lost; replacing one text by
    // another leaves them standing. The test has to come before Set overwrites the cell.
    if (cells.IsValidNumber(row) && std::isfinite(cells.Value(row)))
        InvalidateStatistics();
    const bool struckOut = keepStruckOut && cells.State(row) == kCellStateStruckOut;
    GCell cell = ValidTextCell(text);
    if (struckOut)
        cell.state = kCellStateStruckOut;
    cells.Set(row, cell);
    checkSorted = true;
}

// Typed text ends in one of three ways: empty input stores the IDSX_BLANK text, a readable number
// goes through SetValueAt, and the rest is kept as text. The two text paths also lift a
// strike-out.
void GColumn::SetCellFromText(uint32_t row, const cppstring& text)
{
    // Skipped rows become valid NaN cells: writing row 6 of a column with 3 cells resizes it to 7
    // and leaves rows 3 to 5 as fillers.
    if (row >= cells.size())
        cells.Resize(size_t(row) + 1, ValidNaNCell());
    if (text.empty())
    {
        ReplaceWithText(row, GetStringByKey(L"IDSX_BLANK"), false);
        return;
    }
    double value = 0.0;
    // A text column is not offered to the number parser, so "12" typed there stays text.
    if (dataType != kColumnDataText && ParseLocalizedReal(text, &value))
    {
        SetValueAt(row, value);
        return;
    }
    // Text has no number to cache, so the row index stands in as the cached value, which
    // GetReadoutText later reads. AppendText follows the same rule.
    SetCachedValue(double(row));
    ReplaceWithText(row, text, false);
}

// A null out turns this into a plain test for a valid text cell. On false, out is left as it was,
// and GetCellExportText counts on that when it goes on to try the number.
bool GColumn::GetTextAt(uint32_t row, cppstring* out) const
{
    if (!IsValidTextCell(row))
        return false;
    if (out != nullptr)
        *out = cells.Text(row);
    return true;
}

void GColumn::AppendText(const cppstring& text)
{
    // The size before PushBack is the index of the new row: with 4 cells the cached value becomes
    // 4. After PushBack it would be one too high.
    SetCachedValue(double(cells.size()));
    cells.PushBack(ValidTextCell(text));
    checkSorted = true;
}

// Keeps a strike-out, unlike SetCellFromText, so a change of data type that rewrites cells through
// here does not bring excluded cells back.
void GColumn::SetTextAt(uint32_t row, const cppstring& text) { ReplaceWithText(row, text, true); }

// Ticks arrive in the column's time unit and are turned into whole seconds after the start time. A
// negative start time counts as 0.
std::vector<cppstring> GColumn::ComputeTimeOfDayTickStrings(const std::vector<double>& ticks) const
{
    std::vector<cppstring> labels;
    labels.reserve(ticks.size());
    const int32_t unit = GetTimeUnit();
    const int32_t base = std::max<int32_t>(startTime, 0);
    int previousDay = -1, previousMonth = -1, previousYear = -1;
    for (size_t k = 0; k < ticks.size(); ++k)
    {
        int32_t seconds = ClampTickSeconds(ConvertTimeUnitsToSeconds(ticks[k], unit), base);
        int64_t t = int64_t(base) + seconds;
        // A tick that falls before time 0 is labelled as the start itself: with base 100 and a
        // tick at -250 seconds, t is -150, so seconds becomes 0 and t becomes 100.
        if (t < 0)
        {
            seconds = 0;
            t = base;
        }
        OSAssert(t >= 0, "GColumn", "ComputeTimeOfDayTickStrings", __LINE__);
        const time_t calendar = time_t(t);
        int day = 0, month = 0, year = 0;
        // When no local time can be had, day, month and year stay 0, and two such ticks in a row
        // count as the same day.
        if (const struct tm* local = OSLocalTime(&calendar))
        {
            day = local->tm_mday;
            month = local->tm_mon;
            year = local->tm_year;
        }
        // In a date-and-time column the date appears on the first tick and wherever the day
        // changes: ticks at 23:00, 23:30 and 00:30 show it on the first and third. With other
        // types the flag stays true for each tick.
        bool showDate = true;
        if (k > 0 && dataType == kColumnDataDateAndTime)
            showDate = day != previousDay || month != previousMonth || year != previousYear;
        previousDay = day;
        previousMonth = month;
        previousYear = year;
        labels.push_back(ConvertToTimeOfDayFormat(seconds, timeOfDayFormat, base, showDate));
    }
    return labels;
}

// Returns x unchanged for empty text or a column that is not time-of-day; otherwise the parsed
// seconds are converted to the column's own time unit.
double GColumn::ParseTimeOfDayValue(double x, const cppstring& text) const
{
    if (text.empty() || !IsTimeOfDay())
        return x;
    const double seconds = ConvertStringToReal(ParseTimeOfDayText(text, timeOfDayFormat, startTime));
    return ConvertSecondsToTimeUnits(seconds, GetTimeUnit());
}

// The amount is either the constant errorValue or the entry of an error column in the same row. It
// is then used as it stands or as a percentage of this column's value.
double GColumn::GetCalculatedErrorValue(uint32_t row, const GColumn* errorColumn) const
{
    if (!useErrorCalculations)
        return 0.0;
    double amount = errorValue;
    if (!errorConstant)
    {
        GStdObject* world = FindObjectByID(kStdTypeDataWorld);
        OSAssert(world != nullptr, "GColumn", "GetCalculatedErrorValue", __LINE__);
        // A column handed in by the caller takes precedence over the stored ID, and an ID of 0
        // means that none is set. If no column is found, the amount is 0.
        if (errorColumn == nullptr && errorColumnID != 0)
            errorColumn = dynamic_cast<const GColumn*>(world->FindDescendantByID(errorColumnID));
        if (errorColumn == nullptr)
            amount = 0.0;
        else
            errorColumn->GetValue(row, &amount, true);
    }
    // A fixed amount is returned with its sign; the percentage below is made positive.
    if (errorFixed)
        return amount;
    double v = 0.0;
    if (!GetValue(row, &v, true))
        v = 0.0;
    // An amount of 5 on a value of -40 gives |5 * -40 / 100| = 2. A row without a value was set to
    // 0 above, so its percentage error is 0.
    return std::fabs(amount * v / 100.0);
}

int32_t GColumn::NearestPPInterval(int32_t n)
{
    const int32_t first = GetStringIndexByKey(L"IDSX_PP_INTERVAL_AUTOMATIC");
    const int32_t last = GetStringIndexByKey(L"IDSX_PP_INTERVAL_LAST");
    // Entries further than 10000 from n are not taken; if none is nearer, the result stays 1.
    int64_t bestDistance = 10000;
    int32_t result = 1;
    for (int32_t index = first + 1; index < last; ++index)
    {
        const int32_t c = ConvertStringToInt(GetStringByIndex(uint32_t(index)));
        // The subtraction is done in 64 bits, since the difference of two 32-bit numbers may not
        // fit into 32.
        const int64_t d = std::llabs(int64_t(n) - int64_t(c));
        if (d == 0)
            return c;
        // On a tie the later entry wins: between entries 10 and 20, an n of 15 gives 20.
        if (d <= bestDistance)
        {
            result = c;
            bestDistance = d;
        }
    }
    return result;
}

// --- Names, units and cell texts ------------------------------------------------------------

cppstring GColumn::GetInfoText()
{
    // The equation is tried before the protection flag, because CreateCalculatedColumn marks its
    // columns protected and they would otherwise read as read-only.
    if (const GCalcColumnSource* source = dynamic_cast<const GCalcColumnSource*>(GetDataSource()))
        return source->GetEquation();
    if (isProtected)
        return GetStringByKey(L"IDSX_INFO_READ_ONLY");
    return L"---";
}

// The leading :: picks the free function; without it the name would resolve to this member.
int GColumn::GetNumberFormatMode() const { return ::GetNumberFormatMode(GetPrecisionDecimal(), forceScientific); }

cppstring GColumn::GetFullNameWithUnits() { return AppendUnitsInParens(GetFullName(), GetUnits()); }

cppstring GColumn::GetNameWithUnits()
{
    // A time-of-day column shows its time format in the place of units, while GetFullNameWithUnits
    // shows the units.
    return AppendUnitsInParens(GetName(), IsTimeOfDay() ? timeOfDayFormat : GetUnits());
}

cppstring GColumn::GetShortNameWithUnits()
{
    cppstring shortName = GetShortName();
    if (shortName.empty())
        shortName = GetName().substr(0, 1);
    return AppendUnitsInParens(shortName, GetUnits());
}

cppstring GColumn::GetParenthesizedUnits()
{
    const cppstring shown = IsTimeOfDay() ? timeOfDayFormat : GetUnits();
    if (shown.empty())
        return cppstring();
    return GetStringByKey(L"IDSX_LPAREN") + shown + GetStringByKey(L"IDSX_RPAREN");
}

// In a text column the stored text is returned even for a cell of number kind. Elsewhere number
// cells are formatted and the others give their text. An index past the end gives an empty string.
cppstring GColumn::GetCellText(uint32_t index, bool raw) const
{
    if (index >= cells.size())
        return cppstring();
    if (dataType == kColumnDataText || cells.Kind(index) != kCellKindNumber)
        return cells.Text(index);
    return FormatCellValue(index, raw);
}

// Unlike GetCellText, this goes by the cell's kind first and shows time-of-day numbers as clock
// labels. A time-of-day cell without a finite value gives an empty string.
cppstring GColumn::GetCellDisplayText(uint32_t index)
{
    if (index >= cells.size())
        return cppstring();
    if (cells.Kind(index) != kCellKindNumber)
        return cells.Text(index);
    if (dataType == kColumnDataNumeric)
        return cells.GetText(index, GetPrecision(), GetNumberFormatMode());
    const double value = cells.Value(index);
    if (IsTimeOfDay() && std::isfinite(value))
    {
        const double seconds = std::floor(ConvertTimeUnitsToSeconds(value, GetTimeUnit()));
        return ConvertToTimeOfDayFormat(ClampTickSeconds(seconds, std::max<int32_t>(startTime, 0)), timeOfDayFormat,
                                        startTime, true);
    }
    return cppstring();
}

// Valid text wins over a number. False means that the row has neither, and out then keeps its old
// content.
bool GColumn::GetCellExportText(uint32_t index, cppstring* out, bool raw) const
{
    OSAssert(out != nullptr, "GColumn", "GetCellExportText", __LINE__);
    if (GetTextAt(index, out))
        return true;
    double value = 0.0;
    if (!GetValue(index, &value, !raw))
        return false;
    *out = ConvertRealToString(value, GetPrecision(), raw ? kRealFormatGeneral : GetNumberFormatMode());
    return true;
}

cppstring GColumn::GetReadoutText()
{
    const double latest = GetCachedValue();
    cppstring text;
    if (std::isfinite(latest))
        text = ConvertRealToDisplayString(latest, GetPrecision(), GetPrecisionDecimal());
    if (sensorInputColumn && IsPhotogateInput())
    {
        // For a photogate the number is replaced by a state: 1 reads as blocked, 0 as unblocked,
        // and a value that is not finite as unknown.
        if (!std::isfinite(latest))
            text = GetStringByKey(L"IDSX_BLOCKED_STATE_UNKNOWN");
        else
            text = GetStringByKey(latest > 0.5 ? L"IDSX_BLOCKED" : L"IDSX_UNBLOCKED");
    }
    return text;
}

cppstring GColumn::GetReadoutValueText()
{
    const cppstring text = GetReadoutText();
    // The unknown-state text reports the length of the unblocked text instead of its own, so the
    // width used for padding the readout lines does not follow that message.
    if (sensorInputColumn && IsPhotogateInput() && text == GetStringByKey(L"IDSX_BLOCKED_STATE_UNKNOWN"))
        UpdateReadoutWidth(uint32_t(GetStringByKey(L"IDSX_UNBLOCKED").size()));
    else
        UpdateReadoutWidth(uint32_t(text.size()));
    return text;
}

// The table is filled again from the string table on each call, so a changed string takes effect
// at the next one. An n outside 0 to kMaxPPSize is moved to the nearer end, and an entry that does
// not read as a finite number counts as 0.1.
double GetPointProtectorSize(int32_t n)
{
    static double sizes[kMaxPPSize + 1];
    const int32_t first = GetStringIndexByKey(L"IDSX_PP_SIZE_SIZE0");
    for (int32_t i = 0; i <= kMaxPPSize; ++i)
    {
        const double size = ConvertStringToReal(GetStringByIndex(uint32_t(first + i)));
        sizes[i] = std::isfinite(size) ? size : 0.1;
    }
    return sizes[std::min(std::max<int32_t>(n, 0), kMaxPPSize)];
}

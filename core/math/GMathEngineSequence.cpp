// Sequence, constant and random built-ins: columns made from numbers.
#include <cmath>
#include <iomanip>
#include <limits>
#include <locale>
#include <sstream>

#include "core/foundation/GHooks.h"
#include "core/foundation/GNumberConstants.h"
#include "core/math/GMathEngine.h"
#include "core/foundation/GTextUtils.h"
#include "core/math/GTreeNode.h"
#include "core/foundation/GUtils.h"

namespace
{
// Taken as the largest value of a single draw, 2^31 - 1.
constexpr double kSequenceRandomMax = 2147483647.0;



// A count argument: the rows of a column, or the number (its floor first
// when asked) truncated toward zero; NaN and infinities give 0.  Negative
// counts make nothing.
double CountOf(const GTreeValue& v, bool floorFirst)
{
    if (!v.scalar)
        return double(v.values.size());
    const double x = floorFirst ? std::floor(v.number) : v.number;
    // A fraction is dropped, so 2.7 counts as 2. An infinite count becomes 0 and is therefore not
    // caught as too large.
    const double n = std::isfinite(x) ? std::trunc(x) : 0.0;
    return n > 0.0 ? n : 0.0;
}

// Compares as doubles, so a size too big for an integer type can be tested before it is converted.
bool TooMany(double rows) { return rows > double(kMaxSequenceValues); }

// v rounded to the places as its fixed-point text with that many decimals
// ("." as decimal point), read back; false when the text cannot be read.  Values whose text is
// known without writing it take the short way: an exact whole number of
// units of 10^-places, divided once.
bool RoundToPlaces(double v, int places, double* out)
{
    // With no decimals asked for, v is passed on as it is and not rounded to a whole number.
    if (places <= 0)
    {
        *out = v;
        return true;
    }
    if (places <= 15 && std::isfinite(v))
    {
        // For example 3 * 0.1 is slightly above 0.3; with one place it scales to about 3, rounds
        // to 3 and gives 3 / 10, the double nearest 0.3.
        const double scale = std::pow(10.0, places);
        const double t = v * scale;
        const double fraction = std::fabs(t - std::trunc(t));
        // Close to a half, the error of the multiplication could decide the direction: 1.005 * 100
        // comes out just under 100.5. Such values, and large ones, go through the text, which is
        // made from v itself. Values that are not finite take that way too.
        if (std::fabs(t) < 1099511627776.0 && std::fabs(fraction - 0.5) > 1.0 / 1024.0)
        {
            *out = std::round(t) / scale;
            return true;
        }
    }
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::fixed << std::setprecision(places) << v;
    double read = kNaN;
    // On failure *out keeps its old value, and the callers stop making rows.
    if (!ParseReal(ConvertNarrowToWide(text.str()), &read))
        return false;
    *out = read;
    return true;
}

int PlacesOf(double start, double increment)
{
    const int a = CountDecimalPlaces(increment);
    const int b = CountDecimalPlaces(start);
    return a > b ? a : b;
}

// Unpacks the argument list, because tv_step takes its values one by one and can be called without
// a list.
GTreeValue tv_stepValue(GBuiltinArguments& a)
{
    return tv_step(a.values[0], a.values[1], a.values[2], a.values[3], a.values[4]);
}

// Writes the next step value beside chosen usable rows of the reference column and NaN beside the
// rest, so the result normally has as many rows as the reference.
GTreeValue tv_stepColumnBased(GBuiltinArguments& a)
{
    const GTreeValue& reference = a.values[0];
    const GTreeValue& start = a.values[1];
    const GTreeValue& increment = a.values[2];
    const GTreeValue& first = a.values[3];
    const GTreeValue& between = a.values[4];
    if (!GArgumentChecks(kNodeStepColumnBased)
             .Column(reference, 1)
             .Number(start, 2)
             .Number(increment, 3)
             .Fail(increment.scalar && increment.number == 0.0, L"IDSX_ARGUMENT_CANNOT_BE_ZERO", 3)
             .Fail(first.scalar && first.number <= 0.0, L"IDSX_ARGUMENT_SHOULD_BE_POSITIVE", 4)
             .Fail(!between.scalar || between.number < 0.0, L"IDSX_ARGUMENT_CANNOT_BE_NEGATIVE", 5)
             .Report())
        return GTreeValue::Number(kNaN);
    // A column as the first usable row stands for the first one.
    const double firstRow = first.scalar ? first.number : 1.0;
    const double gap = between.number;
    const int places = PlacesOf(start.number, increment.number);
    const std::vector<double>& r = reference.values;

    GTreeValue result;
    result.scalar = false;
    std::vector<double>& out = result.values;
    out.reserve(r.size());
    // counted must exceed this, so a first row of 3 waits for the third usable row.
    double threshold = firstRow - 1.0 + kMinRealMagnitude;
    double counted = 0.0;
    double k = 0.0;
    for (size_t row = 0; row < r.size(); ++row)
    {
        if (std::isfinite(r[row]))
            counted += 1.0;
        // With reference 5, 6, NaN, 7, 8, 9, start 10, increment 2, first row 2 and 1 between, the
        // result is NaN, 10, NaN, NaN, 12, NaN. Unusable rows do not count towards the gap.
        if (!(counted > threshold))
        {
            out.push_back(kNaN);
            continue;
        }
        double v = 0.0;
        // Each value is computed from k and not from the one before, so rounding errors do not add
        // up. A failure returns the rows made so far.
        if (!RoundToPlaces(k * increment.number + start.number, places, &v))
            return result;
        out.push_back(v);
        // k counts written values, not rows, so blanks do not use up a step.
        k += 1.0;
        counted = 0.0;
        threshold = gap + kMinRealMagnitude;
    }
    return result;
}

GTreeValue tv_constant(GBuiltinArguments& a)
{
    const GTreeValue& value = a.values[0];
    // Found before the checks because its size is one of them. A column here stands for its number
    // of rows.
    const double n = CountOf(a.values[1], true);
    if (!GArgumentChecks(kNodeConstant).Number(value, 1).Fail(TooMany(n), L"IDSX_ARGUMENT_TOO_LARGE", 2).Report())
        return GTreeValue::Number(kNaN);
    GTreeValue result;
    result.scalar = false;
    // A count of 0 or less gives an empty column, not an error.
    result.values.assign(size_t(n), value.number);
    return result;
}

// The bounds as numbers (randInt: finite ones) and the count within the cap.
bool CheckRandom(GBuiltinArguments& a, int32_t code, bool whole, double* n)
{
    const GTreeValue& lo = a.values[0];
    const GTreeValue& hi = a.values[1];
    *n = CountOf(a.values[2], true);
    // n is set even when the check fails, so it may be used for a size only after a true result.
    return GArgumentChecks(code)
        .Number(lo, 1)
        .Number(hi, 2)
        .Fail(whole && !std::isfinite(lo.number), L"IDSX_ARGUMENT_SHOULD_BE_FINITE", 1)
        .Fail(whole && !std::isfinite(hi.number), L"IDSX_ARGUMENT_SHOULD_BE_FINITE", 2)
        .Fail(TooMany(*n), L"IDSX_ARGUMENT_TOO_LARGE", 3)
        .Report();
}

GTreeValue tv_randReal(GBuiltinArguments& a)
{
    double n = 0.0;
    if (!CheckRandom(a, kNodeRandReal, false, &n))
        return GTreeValue::Number(kNaN);
    const double x = a.values[0].number, y = a.values[1].number;
    // The bounds may come in either order.
    const double lo = x > y ? y : x;
    const double hi = x < y ? y : x;
    GTreeValue result;
    result.scalar = false;
    result.values.resize(size_t(n));
    // A draw of 0 gives lo and the largest draw gives hi, so both ends can occur.
    for (double& v : result.values)
        v = double(GetRandomNumber()) * (hi - lo) / kSequenceRandomMax + lo;
    return result;
}

GTreeValue tv_randInt(GBuiltinArguments& a)
{
    double n = 0.0;
    if (!CheckRandom(a, kNodeRandInt, true, &n))
        return GTreeValue::Number(kNaN);
    // Both bounds are floored: -1.5 and 2.9 become -2 and 2, a range of 5 whole numbers with both
    // ends included.
    const int64_t fa = SafeRealToLong(std::floor(a.values[0].number));
    const int64_t fb = SafeRealToLong(std::floor(a.values[1].number));
    const int64_t lo = fa < fb ? fa : fb;
    const int64_t hi = fa < fb ? fb : fa;
    // Up to 2^32 whole numbers; a range wider than one draw covers takes two.
    const uint64_t range = uint64_t(hi - lo) + 1;
    GTreeValue result;
    result.scalar = false;
    result.values.resize(size_t(n));
    for (double& v : result.values)
    {
        uint64_t draw = uint64_t(GetRandomNumber());
        // One draw has 31 bits; shifting it and adding a second gives 62, enough to reach every
        // number of a wider range.
        if (range > uint64_t(kSequenceRandomMax) + 1)
            draw = (draw << 31) | uint64_t(GetRandomNumber());
        // The remainder runs from 0 to range - 1: with lo -2, range 5 and a draw of 13 it is 3,
        // which gives 1.
        v = double(lo + int64_t(draw % range));
    }
    return result;
}
}

// Lays out the blank leading rows, then count values, each followed by its blank rows. Start 1,
// increment 0.5, count 3, first row 2 and gap 1 give NaN, 1, NaN, 1.5, NaN, 2, NaN.
GTreeValue tv_step(const GTreeValue& start, const GTreeValue& increment, const GTreeValue& count,
                   const GTreeValue& firstRow, const GTreeValue& gap)
{
    const double n = CountOf(count, false);
    // Empty rows before the first value and after each one (NaN: none).
    const double leading = firstRow.scalar && firstRow.number > 1.0 ? std::ceil(firstRow.number) - 1.0 : 0.0;
    // Fractions round up: a gap of 0.5 leaves one blank row, and a first row of 2.5 starts the
    // values in row 3.
    const double after = gap.scalar && gap.number > 0.0 ? std::ceil(gap.number) : 0.0;
    // The sizes are tested while still doubles, before the conversions to size_t below. The
    // leading rows and the count are tested alone as well as in the full length, which is reported
    // against the gap.
    if (!GArgumentChecks(kNodeStep)
             .Number(start, 1)
             .Number(increment, 2)
             .Fail(increment.number == 0.0, L"IDSX_ARGUMENT_CANNOT_BE_ZERO", 2)
             .Fail(count.scalar && count.number <= 0.0, L"IDSX_ARGUMENT_SHOULD_BE_POSITIVE", 3)
             .Fail(!firstRow.scalar || firstRow.number <= 0.0, L"IDSX_ARGUMENT_SHOULD_BE_POSITIVE", 4)
             .Fail(!gap.scalar || gap.number < 0.0, L"IDSX_ARGUMENT_CANNOT_BE_NEGATIVE", 5)
             .Fail(TooMany(leading), L"IDSX_ARGUMENT_TOO_LARGE", 4)
             .Fail(TooMany(n), L"IDSX_ARGUMENT_TOO_LARGE", 3)
             .Fail(TooMany(leading + n * (1.0 + after)), L"IDSX_ARGUMENT_TOO_LARGE", 5)
             .Report())
        return GTreeValue::Number(kNaN);
    const int places = PlacesOf(start.number, increment.number);
    GTreeValue result;
    result.scalar = false;
    std::vector<double>& out = result.values;
    out.reserve(size_t(leading + n * (1.0 + after)));
    // assign keeps the capacity reserved above, so the rows are added without reallocation.
    out.assign(size_t(leading), kNaN);
    for (double k = 0.0; k < n; k += 1.0)
    {
        double v = 0.0;
        // When a value cannot be read back, the column ends with the values made before it.
        if (!RoundToPlaces(k * increment.number + start.number, places, &v))
            break;
        out.push_back(v);
        out.insert(out.end(), size_t(after), kNaN);
    }
    return result;
}

void RegisterSequenceBuiltins()
{
    RegisterBuiltinFunction(kNodeStep, tv_stepValue);
    RegisterBuiltinFunction(kNodeStepColumnBased, tv_stepColumnBased);
    RegisterBuiltinFunction(kNodeConstant, tv_constant);
    RegisterBuiltinFunction(kNodeRandReal, tv_randReal);
    RegisterBuiltinFunction(kNodeRandInt, tv_randInt);
}

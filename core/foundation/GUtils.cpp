/*
 * Provides shared helpers for numbers, statistics, texts, settings, debug traces and bit flags,
 * mostly as free functions that keep no state between calls. The exceptions are a cached font
 * setting, read once under a lock, and a guard object that pauses device readouts for its
 * lifetime. The statistics and the linear fit pass over their data with a compensated sum, so long
 * or badly scaled input loses little precision. The fit clears its outputs first and then fills
 * those the caller asked for, reporting input it cannot fit through Trace.
 */
#include "core/foundation/GUtils.h"
#include "core/foundation/GNumberConstants.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ios>
#include <iterator>
#include <limits>
#include <mutex>
#include <sstream>

#include "core/app/GApplicationBrain.h"
#include "core/objects/GFileRef.h"
#include "core/collection/GMBLBrain.h"
#include "core/objects/GStdObject.h"
#include "core/foundation/GStringTable.h"
#include "core/objects/GTLXStream.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"

bool ReadFileIntoString(const cppstring& path, cppstring& text)
{
    // The encoding is set before the stream is opened. On either failure return the caller's text
    // keeps its former content, since it is assigned only once a stream is at hand.
    GFileRef ref(path, 0);
    ref.SetEncoding(kFileEncodingUTF8);
    if (!ref.OSOpenFStream(std::ios_base::in | std::ios_base::binary, false))
        return false;
    GTLXStream* stream = ref.GetStream();
    if (stream == nullptr)
        return false;
    // Stream buffer iterators read unformatted, so blanks and line ends arrive in the text;
    // formatted extraction with >> would skip them.
    text.assign(std::istreambuf_iterator<wchar_t>(*stream), std::istreambuf_iterator<wchar_t>());
    ref.OSCloseFStream();
    return true;
}

cppstring OSGetMemoryExceptionText(const std::exception&) { return L"Memory Exception."; }

cppstring OSGetFileExceptionText(const std::exception&) { return L"File Exception."; }

// --- General utilities -----------------------------------------------------------

namespace
{
const double kNearlyEqualRelative = 1e-14;
const double kNearlyEqualAbsolute = 1e-8;

// A sum that carries its rounding error along (Neumaier).
class GCompensatedSum
{
public:
    // The error of each addition is recovered by subtracting from the larger operand first. Adding
    // 1e16, 1 and -1e16 shows it: the second step leaves fSum at 1e16 but puts the lost 1 into
    // fCompensation, the third brings fSum to 0, and Value answers 1 where a plain sum gives 0.
    void Add(double v)
    {
        double t = fSum + v;
        if (std::fabs(fSum) >= std::fabs(v))
            fCompensation += (fSum - t) + v;
        else
            fCompensation += (v - t) + fSum;
        fSum = t;
    }
    double Value() const { return fSum + fCompensation; }

private:
    double fSum = 0.0;
    double fCompensation = 0.0;
};

bool IsFinite(double v) { return std::isfinite(v); }
}

bool AreNearlyEqual(double a, double b)
{
    // For two negative values the larger one is negative too, and so is this tolerance: -2 and -1
    // give -1e-14. The fabs in the comparison below makes it usable. When either value is 0 a
    // relative limit would say little, so 0 and 5e-9 count as equal under the absolute one.
    double tolerance = (a != 0.0 && b != 0.0) ? std::max(a, b) * kNearlyEqualRelative : kNearlyEqualAbsolute;
    return std::fabs(tolerance) > std::fabs(a - b);
}

bool IsValueBetween(double a, double b, double c)
{
    if (!IsFinite(a) || !IsFinite(b) || !IsFinite(c))
        return true;
    if (a <= c)
        return a <= b && b <= c;
    return c <= b && b <= a;
}

bool IsWithinHalfWidth(double halfWidth, double centre, double value)
{
    return centre - halfWidth < value && value < centre + halfWidth;
}

int32_t SafeRealToLong(double x)
{
    if (!IsFinite(x))
        return 0;
    // The limits are tested before the cast because converting a double outside the int32_t range
    // is undefined behaviour.
    if (x >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (x <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return int32_t(x);
}

double SafeLog10(double x) { return x > 0.0 ? std::log10(x) : std::numeric_limits<double>::quiet_NaN(); }

int CountDecimalPlaces(double x)
{
    // Shifts the value left by one decimal until no fraction above the threshold remains: 0.25
    // becomes 2.5, then 25, which gives 2. NaN and infinity give 0, since their difference from
    // the floor is NaN and the loop condition is false at once.
    double v = std::fabs(x);
    int count = 0;
    // Ends: ten times a double becomes a whole number (or infinite) at last.
    while (std::fabs(v - std::floor(v)) > kMinRealMagnitude)
    {
        v *= 10.0;
        ++count;
    }
    return count;
}

double RoundToSignificantFigures(double x, unsigned n)
{
    if (x == 0.0 || !IsFinite(x))
        return x;
    if (n > 400)
        return x;   // beyond every digit a double holds
    // The exponent is the position of the leading digit. For 1234.5 and n = 2 it is 3, so power is
    // -1: the value scales to 123.45, rounds to 123 and scales back to 1230, which keeps three
    // digits. For 3e-310 and n = 2 the power is 312, split into 300 and 12.
    int exponent = int(std::floor(std::log10(std::fabs(x))));
    int power = int(n) - exponent;
    // 10^power overflows for tiny values: scale in two steps.
    int first = power > 300 ? 300 : power;
    int second = power - first;
    double p1 = std::pow(10.0, first);
    double p2 = std::pow(10.0, second);
    return std::floor(x * p1 * p2 + 0.5) / p2 / p1;
}

namespace
{
// The value written with the number of decimals and read back.
bool RoundThroughText(double* v, int places)
{
    // A finite double has at most 309 digits before the point, so 400 characters beyond the
    // decimals leave room for them, the sign and the point.
    std::string buffer(size_t(places) + 400, '\0');
    std::to_chars_result r =
        std::to_chars(&buffer[0], &buffer[0] + buffer.size(), *v, std::chars_format::fixed, places);
    if (r.ec != std::errc())
        return false;
    cppstring text(&buffer[0], r.ptr);
    return ParseLocalizedReal(text, v);
}

// A value past the end, not one that reaches it up to rounding.
bool IsPastEnd(double v, double end, bool rising)
{
    // Written as negated comparisons so that a NaN also leaves here with false. The next test then
    // forgives an overshoot that is mere rounding: with an end of 1, the neighbouring double above
    // 1 is not past it, but 1.1 is.
    if (rising ? !(v > end) : !(v < end))
        return false;
    return std::fabs(v - end) > kNearlyEqualRelative * std::max(std::fabs(v), std::fabs(end));
}
}

uint32_t GetNumberOfSequenceValues(double start, double end, double step)
{
    // The caller's sign of step is overruled by the direction from start to end, so 5 down to 1
    // works with a step of 1 as well as -1. With equal ends the step is left alone.
    if (start < end)
        step = std::fabs(step);
    else if (start > end)
        step = -std::fabs(step);
    // Tested before the quotient is cast to uint32_t below, because an infinite or huge quotient
    // would not fit that type.
    if (std::fabs((start - end) / step) + 1.0 >= double(kMaxSequenceValues))
        return kMaxSequenceValues;
    // Equal ends with a non-zero step, and NaN arguments, end here with 0; the negated form is
    // what catches the NaN.
    if (!((end - start) * step > 0.0))
        return 0;
    const int places = std::max(CountDecimalPlaces(step), CountDecimalPlaces(start));
    const bool rising = step > 0.0;
    // The truncated quotient is only a first guess, one too low when the division rounds down. For
    // 0 to 0.3 by 0.1 it is 2.9999999999999996, so k starts at 2. The loop tries index 3, whose
    // value rounds through text to 0.3 and is not past the end, then index 4, which is; the answer
    // is the 4 values 0, 0.1, 0.2 and 0.3.
    uint32_t k = uint32_t(std::fabs((end - start) / step));
    for (;;)
    {
        ++k;
        if (k >= kMaxSequenceValues)
            return kMaxSequenceValues;
        double v = double(k) * step + start;
        if (!RoundThroughText(&v, places) || IsPastEnd(v, end, rising))
            return k;
    }
}

bool IsSineFrequencyAboveNyquist(double coefficient, double dt, bool useRadians)
{
    if (dt == 0.0)
        return true;
    // Turns the angular coefficient into cycles per unit, to be compared with half the sampling
    // rate. In degrees, 720 with dt = 0.25 gives 2 cycles against a limit of 2, which is not above
    // it.
    double frequency = coefficient / (useRadians ? kTwoPi : 360.0);
    return frequency > 1.0 / (2.0 * std::fabs(dt));
}

double GetMinFiniteValue(const std::vector<double>& values, int32_t* index)
{
    // A negative position means that nothing has been found yet. It has to be tested separately,
    // because a comparison with the NaN in best is false and would reject the first finite value
    // too. The strict comparison keeps the first of equal minima.
    double best = std::numeric_limits<double>::quiet_NaN();
    int32_t position = -1;
    for (size_t i = 0; i < values.size(); ++i)
        if (IsFinite(values[i]) && (position < 0 || values[i] < best))
        {
            best = values[i];
            position = int32_t(i);
        }
    if (index != nullptr)
        *index = position;
    return best;
}

double GetMaxFiniteValueInRange(const std::vector<double>& values, int32_t* index, int32_t first, int32_t last)
{
    double best = std::numeric_limits<double>::quiet_NaN();
    int32_t position = -1;
    const int32_t count = int32_t(values.size());
    // An empty vector makes last -1 here, so the loop does not run and the result is NaN with
    // position -1. The same happens when first lies beyond last.
    if (last < 0 || last >= count)
        last = count - 1;
    if (first < 0)
        first = 0;
    for (int32_t i = first; i <= last; ++i)
        if (IsFinite(values[size_t(i)]) && (position < 0 || values[size_t(i)] > best))
        {
            best = values[size_t(i)];
            position = i;
        }
    if (index != nullptr)
        *index = position;
    return best;
}

double GetMeanOfFiniteValues(const std::vector<double>& values)
{
    GCompensatedSum sum;
    size_t count = 0;
    for (double v : values)
        if (IsFinite(v))
        {
            sum.Add(v);
            ++count;
        }
    if (count == 0)
        return std::numeric_limits<double>::quiet_NaN();
    return sum.Value() / double(count);
}

// The mean is taken from the caller as it is and is not checked, so it should be the mean of the
// same finite values, as GetMeanOfFiniteValues gives it.
double GetSampleVariance(double mean, const std::vector<double>& values)
{
    GCompensatedSum sum;
    size_t count = 0;
    for (double v : values)
        if (IsFinite(v))
        {
            double d = v - mean;
            sum.Add(d * d);
            ++count;
        }
    if (count < 2)
        return std::numeric_limits<double>::quiet_NaN();
    return sum.Value() / double(count - 1);
}

namespace
{
// The getter lets one scan serve plain values and the x of points. Only neighbours are compared,
// so a NaN separates its two sides: 1, NaN, 0 counts as monotonic, while 1, 2, 0 stops at the
// third value.
template <class Value> bool IsMonotonicSequence(const std::vector<Value>& values, double (*get)(const Value&))
{
    bool rises = false;
    bool falls = false;
    for (size_t i = 1; i < values.size(); ++i)
    {
        double a = get(values[i - 1]);
        double b = get(values[i]);
        if (b > a)
            rises = true;
        else if (b < a)
            falls = true;
        if (rises && falls)
            return false;
    }
    return true;
}

double ValueOf(const double& v) { return v; }
double XOf(const GRealPoint& p) { return p.x; }
}

bool IsMonotonic(const std::vector<double>& values) { return IsMonotonicSequence(values, &ValueOf); }

bool IsMonotonicInX(const std::vector<GRealPoint>& points) { return IsMonotonicSequence(points, &XOf); }

double GetAngleBetweenPoints(const GRealPoint& from, const GRealPoint& to)
{
    return std::atan2(to.y - from.y, to.x - from.x);
}

GRealPoint RotatePoint(const GRealPoint& point, double angle, bool inDegrees)
{
    // A positive angle turns from the x axis toward the y axis: (1, 0) by 90 degrees comes out as
    // (0, 1) up to rounding.
    double a = inDegrees ? angle * kPi / 180.0 : angle;
    double c = std::cos(a);
    double s = std::sin(a);
    return GRealPoint(point.x * c - point.y * s, point.x * s + point.y * c);
}

int16_t SumBytes16(const uint8_t* bytes, uint16_t count)
{
    uint16_t sum = 0;
    for (uint16_t i = 0; i < count; ++i)
        sum = uint16_t(sum + bytes[i]);
    // The bits are kept and merely read as signed, so a sum of 0xFFFF is returned as -1.
    return int16_t(sum);
}

int CountSetBits8(uint32_t value)
{
    int count = 0;
    for (uint32_t bits = value & 0xFFu; bits != 0; bits >>= 1)
        count += int(bits & 1u);
    return count;
}

cppstring ConvertToLowercase(const cppstring& text)
{
    cppstring result = text;
    // std::tolower is defined only for unsigned char values and EOF, hence the range test; wchar_t
    // can be signed, hence the test against 0. The mapping follows the current C locale.
    for (wchar_t& c : result)
        if (c >= 0 && c < 256)
            c = wchar_t(std::tolower(int(c)));
    return result;
}

std::string ConvertToLowercaseNarrow(const std::string& text)
{
    std::string result = text;
    for (char& c : result)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

cppstring ConvertBytesToHexString(const uint8_t* bytes, uint32_t count)
{
    static const wchar_t kDigits[] = L"0123456789ABCDEF";
    cppstring text;
    text.reserve(size_t(count) * 2);
    for (uint32_t i = 0; i < count; ++i)
    {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0x0F];
    }
    return text;
}

namespace
{
// A linear search, so the set operations below cost the product of the two list sizes. That suits
// short lists and needs neither sorting nor a change of order.
bool Holds(const std::vector<cppstring>& v, const cppstring& text)
{
    return std::find(v.begin(), v.end(), text) != v.end();
}
}

std::vector<cppstring> IntersectStringVectors(const std::vector<cppstring>& a, const std::vector<cppstring>& b)
{
    std::vector<cppstring> result;
    for (const cppstring& text : a)
        if (Holds(b, text))
            result.push_back(text);
    return result;
}

std::vector<cppstring> SubtractStringVectors(const std::vector<cppstring>& a, const std::vector<cppstring>& b)
{
    std::vector<cppstring> result;
    for (const cppstring& text : a)
        if (!Holds(b, text))
            result.push_back(text);
    return result;
}

std::vector<cppstring> SubtractStringVectorsReversed(const std::vector<cppstring>& a,
                                                     const std::vector<cppstring>& b)
{
    return SubtractStringVectors(b, a);
}

std::vector<cppstring> RemoveDuplicateStrings(const std::vector<cppstring>& v)
{
    std::vector<cppstring> result;
    // Searching the result built so far, not the input, is what keeps the first occurrence and the
    // original order.
    for (const cppstring& text : v)
        if (!Holds(result, text))
            result.push_back(text);
    return result;
}

cppstring GetDragTypeName(int kind)
{
    switch (kind)
    {
    case kDragKindText:
        return L"TLX_DragType_Text";
    case kDragKindDataObjects:
        return L"TLX_DragType_DataObjects";
    default:
        return cppstring();
    }
}

cppstring MakeUniqueName()
{
    // The two draws are separate statements because the order of calls inside one expression is
    // not fixed. Uniqueness rests on the time, the user name and these numbers together; nothing
    // checks the name against existing ones.
    int first = std::rand();
    int second = std::rand();
    return OSGetDateTimeText() + OSGetUserName() + ConvertLongToString(second) + ConvertLongToString(first);
}

cppstring GetNativeFileExtension() { return GetStringByKey(L"IDSX_NATIVE_FILE_EXTENSION_QK"); }

cppstring GetApplicationISBN() { return GetStringByKey(L"IDSX_QK_APPLICATION_ISBN"); }

cppstring GetEditionStringByKey(const cppstring& key) { return GetStringByKey(key + L"_" + L"QK"); }

bool AreStatisticsOptionsOverridden()
{
    // All three settings must hold together: the switch is exactly 1, the precision lies in 0 to
    // 9, and the decimal mode is 0 or 1. One value out of range turns the override off as a whole.
    if (ConvertStringToInt(GetStringByKey(L"IDSX_IGNORE_STATISTICS_OPTIONS")) != 1)
        return false;
    int32_t precision = ConvertStringToInt(GetStringByKey(L"IDSX_STATISTICS_OPTIONS_DLG_PRECISION"));
    if (precision < 0 || precision > 9)
        return false;
    int32_t decimal = ConvertStringToInt(GetStringByKey(L"IDSX_STATISTICS_OPTIONS_DLG_IS_DECIMAL"));
    return decimal == 0 || decimal == 1;
}

namespace
{
std::mutex gDoulosMutex;
std::atomic<int> gDoulosSetting{-1};   // -1 not read yet, 0 off, 1 "yes"

bool IsDoulosSILSettingOn()
{
    // The first load spares the lock once the setting is known. The second, under the lock, keeps
    // threads that waited here from reading the string again. The stored value is 0 or 1, so a
    // text other than "yes" is remembered as well.
    int setting = gDoulosSetting.load();
    if (setting < 0)
    {
        std::lock_guard<std::mutex> lock(gDoulosMutex);
        setting = gDoulosSetting.load();
        if (setting < 0)
        {
            setting = GetStringByKey(L"IDSX_FORCE_DOULOUS_SIL") == L"yes" ? 1 : 0;
            gDoulosSetting.store(setting);
        }
    }
    return setting == 1;
}
}

bool IsDoulosSILForced(uint32_t character)
{
    if (!IsDoulosSILSettingOn())
        return false;
    return character >= 256 || character == 178 || character == 179 || character == 185;
}

// Back to the unread state, so the next call of IsDoulosSILForced looks the setting up again.
void ResetDoulosSILSettingForTesting() { gDoulosSetting.store(-1); }

void TraceRealRect(const GRealRect& rect)
{
    std::wostringstream text;
    text << L"{T: " << rect.top << L" L: " << rect.left << L" B: " << rect.bottom << L" R: " << rect.right
         << L"}{H: " << (rect.bottom - rect.top) << L" W: " << (rect.right - rect.left) << L"}\n";
    Trace(text.str());
}

void TraceIntRect(const GIntRect& rect)
{
    std::wostringstream text;
    // One operand is widened to 64 bits before each subtraction, since the height or width of an
    // extreme rectangle can exceed the 32-bit range.
    text << L"{T: " << rect.top << L" L: " << rect.left << L" B: " << rect.bottom << L" R: " << rect.right
         << L"}{H: " << (int64_t(rect.bottom) - rect.top) << L" W: " << (int64_t(rect.right) - rect.left)
         << L"}\n";
    Trace(text.str());
}

std::clock_t TraceClock()
{
    std::clock_t ticks = std::clock();
    std::wostringstream text;
    // Ends in a carriage return instead of a newline, so on a terminal the next output starts over
    // the same line.
    text << L" clock: " << ticks << L"\r";
    Trace(text.str());
    return ticks;
}

void LogAllocation(const void* pointer, const char* file, const char* function, int line)
{
    std::wostringstream text;
    text << L"Allocated memory at: " << pointer;
    WriteToLogFile(text.str(), file, function, line);
}

StStopMBLActivity::StStopMBLActivity()
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator != nullptr)
        fPaused = coordinator->IsCollecting();
    if (fPaused)
        coordinator->StopAllLiveReadouts();
}

StStopMBLActivity::~StStopMBLActivity()
{
    // The coordinator is asked for again instead of being kept from the constructor, so one that
    // has gone in the meantime is noticed. Nothing happens either when a collection is flagged or
    // when the constructor paused nothing.
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator == nullptr || coordinator->GetCollectingFlag() || !fPaused)
        return;
    if (!coordinator->IsCollecting() && coordinator->GetLiveReadoutsEnabled())
        coordinator->AreLiveReadoutsEnabled();
}

// --- Linear fit ----------------------------------------------------------------------

namespace
{
void Zero(double* output)
{
    if (output != nullptr)
        *output = 0.0;
}

void Set(double* output, double value)
{
    if (output != nullptr)
        *output = value;
}

// The line comes from the caller, because __LINE__ written here would name this helper in each
// message. Trace turns it into a "GUtils CalculateLinearFit(line) : text" entry.
void TraceFitTrouble(const wchar_t* text, int line) { Trace(text, "GUtils", "CalculateLinearFit", line); }

// The uncertainties from sums over the finite terms only, each sum leaving
// out its own non-finite values, divided by the full count.
void RawSumUncertainties(const std::vector<GRealPoint>& points, double* slopeUncertainty,
                         double* interceptUncertainty)
{
    const double n = double(points.size());
    GCompensatedSum s2;
    GCompensatedSum s1;
    GCompensatedSum t;
    GCompensatedSum p;
    for (const GRealPoint& point : points)
    {
        if (IsFinite(point.x))
        {
            s2.Add(point.x * point.x);
            s1.Add(point.x);
        }
        if (IsFinite(point.y))
            t.Add(point.y);
        if (IsFinite(point.x) && IsFinite(point.y))
            p.Add(point.x * point.y);
    }
    const double S2 = s2.Value();
    const double S1 = s1.Value();
    const double T = t.Value();
    const double P = p.Value();
    // The determinant of the normal equations. When it is 0 the line is undefined, and the outputs
    // keep the zeros that CalculateLinearFit gave them. Below, a is the intercept and b the slope.
    // The caller comes here with at least three points, so n - 2 is not 0.
    const double d2 = S2 * n - S1 * S1;
    if (d2 == 0.0)
        return;
    const double a = (S2 * T - S1 * P) / d2;
    const double b = (P * n - S1 * T) / d2;
    GCompensatedSum residuals;
    for (const GRealPoint& point : points)
        if (IsFinite(point.x) && IsFinite(point.y))
        {
            double r = point.y - a - b * point.x;
            residuals.Add(r * r);
        }
    const double sigma2 = residuals.Value() / (n - 2.0);
    Set(slopeUncertainty, std::sqrt(n * sigma2 / d2));
    Set(interceptUncertainty, std::sqrt(sigma2 * S2 / d2));
}

// The mean, corrected by the mean of the deviations from it.
template <class Get> double AccurateMean(const std::vector<GRealPoint>& points, Get get)
{
    GCompensatedSum sum;
    for (const GRealPoint& point : points)
        sum.Add(get(point));
    const double n = double(points.size());
    // The deviations from an exact mean add up to 0, so whatever they add up to here is the
    // rounding error of the first result, and the last line puts it back. The list must not be
    // empty.
    double mean = sum.Value() / n;
    GCompensatedSum deviations;
    for (const GRealPoint& point : points)
        deviations.Add(get(point) - mean);
    return mean + deviations.Value() / n;
}
}

void CalculateLinearFit(const std::vector<GRealPoint>& points, double* slope, double* intercept,
                        double* correlation, double* standardError, double* slopeUncertainty,
                        double* interceptUncertainty)
{
    // Cleared before the first return, so a fit that is refused leaves zeros and not the caller's
    // old values.
    Zero(slope);
    Zero(intercept);
    Zero(correlation);
    Zero(standardError);
    Zero(slopeUncertainty);
    Zero(interceptUncertainty);

    const size_t count = points.size();
    if (count < 2)
    {
        TraceFitTrouble(L"Not enough points in GUtils::CalculateLinearFit!", __LINE__);
        return;
    }
    // Two points fix the line exactly: (1, 3) and (3, 7) give slope 2 and intercept 1. The error
    // outputs stay 0, since the general formulas would divide by n - 2 = 0.
    if (count == 2)
    {
        const GRealPoint& p0 = points[0];
        const GRealPoint& p1 = points[1];
        if (p0.x == p1.x)
        {
            TraceFitTrouble(L"Vertical line in GUtils::CalculateLinearFit!", __LINE__);
            return;
        }
        double b = (p1.y - p0.y) / (p1.x - p0.x);
        Set(slope, b);
        Set(intercept, p0.y - b * p0.x);
        Set(correlation, 1.0);
        return;
    }

    // Sums about the means, so that large offsets cost no precision.
    bool allSameX = true;
    bool allFinite = true;
    for (const GRealPoint& point : points)
    {
        if (!(point.x == points[0].x))
            allSameX = false;
        if (!IsFinite(point.x) || !IsFinite(point.y))
            allFinite = false;
    }
    // With equal x values the sum of squares about the mean would be 0, and the slope a division
    // by it.
    if (allSameX)
    {
        TraceFitTrouble(L"Delta is 0 in in GUtils::CalculateLinearFit!", __LINE__);
        return;
    }
    const double n = double(count);
    const double xMean = AccurateMean(points, [](const GRealPoint& p) { return p.x; });
    const double yMean = AccurateMean(points, [](const GRealPoint& p) { return p.y; });
    // For (0, 1), (1, 2), (2, 6) the means are 1 and 3, and the sums are sxx = 2, sxy = 5, syy =
    // 14. That gives slope 2.5, intercept 0.5 and a correlation of about 0.945. The residuals 0.5,
    // -1 and 0.5 have squares adding to 1.5, so the standard error is about 1.22 and the slope
    // uncertainty sqrt(1.5 / 2), about 0.87.
    GCompensatedSum sxx;
    GCompensatedSum sxy;
    GCompensatedSum syy;
    for (const GRealPoint& point : points)
    {
        double dx = point.x - xMean;
        double dy = point.y - yMean;
        sxx.Add(dx * dx);
        sxy.Add(dx * dy);
        syy.Add(dy * dy);
    }
    const double cxx = sxx.Value();
    const double cxy = sxy.Value();
    const double cyy = syy.Value();
    const double b = cxy / cxx;
    const double a = yMean - b * xMean;
    Set(slope, b);
    Set(intercept, a);

    const bool wantUncertainty = slopeUncertainty != nullptr || interceptUncertainty != nullptr;
    double residualSum = 0.0;
    // A second pass over the points is made only when its result is used. If it is skipped,
    // residualSum stays 0, but then standardError is null and Set ignores the value.
    if (standardError != nullptr || (wantUncertainty && allFinite))
    {
        GCompensatedSum residuals;
        for (const GRealPoint& point : points)
        {
            double r = point.y - (b * point.x + a);
            residuals.Add(r * r);
        }
        residualSum = residuals.Value();
    }
    Set(standardError, std::sqrt(residualSum / (n - 2.0)));

    // Points on a horizontal line have cyy = 0 and get 0 instead of 0 / 0. Taking the roots
    // separately keeps a large cxx * cyy from overflowing.
    if (correlation != nullptr)
        *correlation = (cxx != 0.0 && cyy != 0.0) ? cxy / (std::sqrt(cxx) * std::sqrt(cyy)) : 0.0;

    if (!wantUncertainty)
        return;
    // One coordinate that is not finite turns the centred sums, and with them the slope, into NaN.
    // The uncertainties then come from raw sums that leave such terms out.
    if (!allFinite)
    {
        RawSumUncertainties(points, slopeUncertainty, interceptUncertainty);
        return;
    }
    const double sigma2 = residualSum / (n - 2.0);
    Set(slopeUncertainty, std::sqrt(sigma2 / cxx));
    Set(interceptUncertainty, std::sqrt(sigma2 * (1.0 / n + xMean * xMean / cxx)));
}

void CalculateLinearFitOfVectors(const std::vector<double>& xValues, const std::vector<double>& yValues,
                                 double* slope, double* intercept, double* correlation, double* standardError,
                                 double* slopeUncertainty, double* interceptUncertainty)
{
    std::vector<GRealPoint> points;
    const size_t count = std::min(xValues.size(), yValues.size());
    points.reserve(count);
    for (size_t i = 0; i < count; ++i)
        points.emplace_back(xValues[i], yValues[i]);
    CalculateLinearFit(points, slope, intercept, correlation, standardError, slopeUncertainty,
                       interceptUncertainty);
}

double WholeTickPeriod(double period, double tick)
{
    if (std::isnan(period) || !std::isfinite(tick) || !(tick > 0.0))
        return std::numeric_limits<double>::quiet_NaN();
    // Rounds to the nearest tick: a period of 0.0104 with a tick of 0.001 is 10.4 ticks, which
    // becomes 10 and yields 0.01.
    const double ticks = std::floor(period / tick + 0.5);
    if (std::isnan(ticks))
        return ticks;
    const double most = double(std::numeric_limits<int32_t>::max());
    const double least = double(std::numeric_limits<int32_t>::min());
    // Clamped before the cast, which would be undefined for larger values; an infinite period
    // becomes 2147483647 ticks.
    return double(int32_t(std::clamp(ticks, least, most))) * tick;
}

void SetFlagBit(std::vector<uint32_t>* flags, size_t index, bool set)
{
    // Index 37 is bit 5 of word 1. The set grows to reach that word even when the bit is being
    // cleared, and the new words start at 0.
    const size_t word = index / 32;
    if (flags->size() <= word)
        flags->resize(word + 1, 0);
    const uint32_t bit = uint32_t(1) << (index % 32);
    (*flags)[word] = set ? ((*flags)[word] | bit) : ((*flags)[word] & ~bit);
}

bool GetFlagBit(const std::vector<uint32_t>& flags, size_t index)
{
    const size_t word = index / 32;
    // The size test comes first, so a word beyond the end is not read.
    return word < flags.size() && (flags[word] & (uint32_t(1) << (index % 32))) != 0;
}

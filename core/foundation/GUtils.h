// Small shared free functions: installation folders and other platform
// services, the clock, byte conversions, whole-file reading, build date.
#pragma once

#include <cstdint>
#include <ctime>
#include <exception>
#include <string>

#include "core/foundation/cppstring.h"

// --- Folders and system description (platform half) ------------------------

cppstring OSGetTopLevelFolder();
void OSSetTopLevelFolder(const cppstring& folder);
cppstring OSGetSupportFolder();   // top-level + "Support/"
// The user's own folder of the program's temporary files, made on the first
// call: "kelmora/" in XDG_CACHE_HOME, else in ~/.cache; for the user alone,
// no link.  Empty when it cannot be made so.
cppstring OSGetTempFolder();
// Where that folder is looked for, whether or not it could be made (empty
// without a home folder).
cppstring OSGetTempFolderPlace();
cppstring OSGetIconsFolder();     // top-level + "Linux/Support/icons/"
cppstring OSGetHelpFolder();      // top-level + "Linux/Support/help/"
cppstring OSGetOSDescription();
// The same, with the release files looked for in another folder (ends in "/").
cppstring OSGetOSDescriptionFromFolder(const cppstring& etcFolder);
cppstring OSGetUserName();
cppstring OSGetUSBDriverVersionText();

// --- Numbers and their bytes, least significant first -----------------------

bool OSConvertBytesToInt(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3, int32_t* out);
bool OSConvertBytesToFloat(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3, float* out);
bool OSConvertIntToBytes(int32_t value, uint8_t* b0, uint8_t* b1, uint8_t* b2, uint8_t* b3);
bool OSConvertFloatToBytes(float value, uint8_t* b0, uint8_t* b1, uint8_t* b2, uint8_t* b3);
bool HostToLittleEndian16Bytes(uint16_t value, uint8_t* low, uint8_t* high);
bool StoreTwoBytes(uint8_t first, uint8_t second, uint16_t* out);
uint32_t HostToLittleEndian32(uint32_t value);
int16_t LittleEndianToHost16(uint16_t value);
float FloatToHost(float value);
double DoubleToHost(double value);

// --- Clock, time and sleep --------------------------------------------------

uint32_t OSGetMilliseconds();
double OSGetSeconds();
time_t OSGetTime();
struct tm* OSLocalTime(const time_t* seconds);
void OSSleepMilliseconds(int milliseconds);
// A pause of real time while another thread finishes something (a lock, its
// end): no measure of time, so it goes through the yield seam, never the
// sleep seam.
void OSYieldMilliseconds(int milliseconds);
void OSGetTimeZoneInfo(bool* daylight, int* offsetSeconds, cppstring* standardName, cppstring* daylightName);
cppstring OSGetTimeOfDayText();
cppstring OSGetDateTimeText();

// --- Hooks that other platforms fill ----------------------------------------

void OSNoteOutOfMemory(const std::exception& failure);
void OSReportFileException(const std::exception& failure);
class GFileRef;
void OSSetDefaultFolder(const GFileRef& folder);
void OSResetFloatingPointState();
bool OSUseAsciiDeltaSymbol();
void OSBoostThreadPriority(int priority);
int OSGetThreadPriority();
void OSYield();
void OSBeep();
// Keeping the system awake around work that must not be interrupted; nothing
// on this platform.  A hook (tests) sees each call: true prevent, false allow.
void OSPreventSleep();
void OSAllowSleep();
void SetKeepAwakeHook(void (*hook)(bool preventing));

// --- Files, build and exception texts ---------------------------------------

bool ReadFileIntoString(const cppstring& path, cppstring& text);
// Creates a new file in the folder named prefix, a part of its own, then
// suffix: exclusively, never through a link, readable and writable by the
// user only; writes the bytes into it.  Its path, or empty with the reason
// in failure (nothing is left behind).
cppstring OSCreatePrivateFile(const cppstring& folder, const cppstring& prefix, const cppstring& suffix,
                              const std::string& bytes, cppstring* failure);
cppstring GetBuildDateTime();
cppstring OSGetMemoryExceptionText(const std::exception& failure);
cppstring OSGetFileExceptionText(const std::exception& failure);

// --- Object ID lists and value vectors as text ------------------------------
//
// The vector text: the element count and a blank, then every element followed
// by a blank ("3 12 7 40 "); an empty vector is "0 ".  Readers never fail: a
// short or damaged text gives the elements read before the damage, and a count
// of 0 or less (or one that is no 32-bit integer) gives an empty result.

#include <list>
#include <utility>
#include <vector>

typedef std::vector<uint32_t> GIDVector;
typedef std::list<uint32_t> GIDList;
typedef std::pair<uint32_t, uint32_t> GIDPair;
typedef std::vector<GIDPair> GIDPairVector;

GIDVector ParseIDVector(const cppstring& text);
GIDList ParseIDList(const cppstring& text);
GIDPairVector ParseIDPairVector(const cppstring& text);
std::vector<bool> ParseBoolVector(const cppstring& text);
std::vector<int32_t> ParseIntVector(const cppstring& text);
std::vector<uint32_t> ParseUIntVector(const cppstring& text);
// Tokens at blanks; the first (the count) is dropped and every later token is
// one value: "NAN", or a number in either decimal separator, else NaN.
std::vector<double> ParseRealVector(const cppstring& text);

// Sorting works on a copy; the caller's vector keeps its order.  Without the
// count an empty vector gives the empty text.
cppstring ConvertIDVectorToString(const GIDVector& ids, bool writeCount = true, bool sortAscending = false);
cppstring ConvertIDListToString(const GIDList& ids);
cppstring ConvertIDPairVectorToString(const GIDPairVector& pairs);
cppstring ConvertBoolVectorToString(const std::vector<bool>& values);
cppstring ConvertIntVectorToString(const std::vector<int32_t>& values);
cppstring ConvertUIntVectorToString(const std::vector<uint32_t>& values);
// Six significant digits; every value that is not finite is "NAN".
cppstring ConvertRealVectorToString(const std::vector<double>& values);

GIDList ConvertIDVectorToList(const GIDVector& ids);
GIDVector ConvertIDListToVector(const GIDList& ids);

// Whether the vector holds the ID.
bool ContainsID(const GIDVector& ids, uint32_t id);
// Each ID at its first occurrence only.
GIDVector RemoveDuplicateIDs(const GIDVector& ids);
// The IDs of a that occur in b, in a's order, each once.
GIDVector IntersectIDVectors(const GIDVector& a, const GIDVector& b);
// Drops the IDs of objects that no longer live, sorts ascending and removes
// repeats, in the given list itself; answers a copy of the result.
GIDList RemoveDeletedIDs(GIDList& ids);
// The same for a vector, which is left as it is.
GIDVector CleanIDVector(const GIDVector& ids);
// Data sets become their columns and function models, in their order; columns
// and function models stay; anything else is dropped.  Each ID once.
GIDVector ExpandDataSetIDsToColumnIDs(const GIDVector& ids);
// False when two different IDs name columns of the same parent; IDs that name
// no living column are passed over.
bool ColumnsHaveDistinctOwners(const GIDVector& ids);

// --- Numbers, statistics, points, bytes, texts, settings, traces ------------

#include <string>
#include <vector>

#include "core/foundation/GRect.h"

// Relative 1e-14 of the larger (signed) value when both are non-zero, else an
// absolute 1e-8; the difference must lie strictly inside.
bool AreNearlyEqual(double a, double b);
// Bounds inclusive, in either order; true when any argument is not finite.
bool IsValueBetween(double a, double b, double c);
// centre - halfWidth < value < centre + halfWidth.
bool IsWithinHalfWidth(double halfWidth, double centre, double value);
// Truncated toward zero; 0 for NaN and infinities, the limits beyond them.
int32_t SafeRealToLong(double x);
// NaN unless x > 0.
double SafeLog10(double x);
// Decimal places of the double's binary value: 0.1 gives 1, 123.456 gives 14.
int CountDecimalPlaces(double x);
// n + 1 significant digits; halves round toward positive infinity.
double RoundToSignificantFigures(double x, unsigned n);

// The most values a generated sequence holds.
constexpr uint32_t kMaxSequenceValues = 1000000;
// Values start + i * step from start toward end (the step's sign follows the
// direction); the end belongs when it is reached up to rounding.  A step of 0
// or a span too long gives kMaxSequenceValues.
uint32_t GetNumberOfSequenceValues(double start, double end, double step);

// Whether a sine's angular coefficient lies above the Nyquist limit of the
// sampling interval dt (always when dt is 0).
bool IsSineFrequencyAboveNyquist(double coefficient, double dt, bool useRadians);
// The document-wide angle setting: true radians, false degrees.
bool GetUseRadians();
inline bool IsSineFrequencyAboveNyquist(double coefficient, double dt)
{
    return IsSineFrequencyAboveNyquist(coefficient, dt, GetUseRadians());
}

// Statistics over the finite values (not NaN, not infinite).  Without a
// usable value: NaN and position -1.
double GetMinFiniteValue(const std::vector<double>& values, int32_t* index = nullptr);
// Positions first to last inclusive; a last of -1 or past the end means the
// last position.  The first of equal maxima wins.
double GetMaxFiniteValueInRange(const std::vector<double>& values, int32_t* index, int32_t first, int32_t last);
double GetMeanOfFiniteValues(const std::vector<double>& values);
// Sum of (v - mean)^2 divided by k - 1; NaN for fewer than two values.
double GetSampleVariance(double mean, const std::vector<double>& values);
// Never both rising and falling; equal neighbours and NaN comparisons count
// as neither.
bool IsMonotonic(const std::vector<double>& values);
bool IsMonotonicInX(const std::vector<GRealPoint>& points);

// In radians.
double GetAngleBetweenPoints(const GRealPoint& from, const GRealPoint& to);
// About the origin.
GRealPoint RotatePoint(const GRealPoint& point, double angle, bool inDegrees);

// The bytes' sum wrapped to 16 bits.
int16_t SumBytes16(const uint8_t* bytes, uint16_t count);
// Set bits among the low eight.
int CountSetBits8(uint32_t value);

// Only characters below 256 change.
cppstring ConvertToLowercase(const cppstring& text);
std::string ConvertToLowercaseNarrow(const std::string& text);
// Two upper-case digits per byte, high nibble first.
cppstring ConvertBytesToHexString(const uint8_t* bytes, uint32_t count);
// Whole texts compare; a's order and its duplicates stay.
std::vector<cppstring> IntersectStringVectors(const std::vector<cppstring>& a, const std::vector<cppstring>& b);
std::vector<cppstring> SubtractStringVectors(const std::vector<cppstring>& a, const std::vector<cppstring>& b);
// b - a.
std::vector<cppstring> SubtractStringVectorsReversed(const std::vector<cppstring>& a,
                                                     const std::vector<cppstring>& b);
// The first occurrence of each text.
std::vector<cppstring> RemoveDuplicateStrings(const std::vector<cppstring>& v);

// Drag-and-drop kinds with a target name.
enum
{
    kDragKindText = 0,
    kDragKindDataObjects = 2
};
// The target name of the kind; empty for any other kind.
cppstring GetDragTypeName(int kind);
// Date and time, user name, then two pseudo-random numbers (the later drawn first).
cppstring MakeUniqueName();

cppstring GetNativeFileExtension();
cppstring GetApplicationISBN();
// The text of key + "_QK": this edition's variant of a key.
cppstring GetEditionStringByKey(const cppstring& key);
// The statistics box takes precision and decimal mode from the settings.
bool AreStatisticsOptionsOverridden();
// Whether the character falls under IDSX_FORCE_DOULOUS_SIL (exactly "yes"):
// codes 256 and above, and 178, 179, 185.  The setting is read once.
bool IsDoulosSILForced(uint32_t character);
void ResetDoulosSILSettingForTesting();

// Debug traces of a rectangle ("{T: .. L: .. B: .. R: ..}{H: .. W: ..}").
void TraceRealRect(const GRealRect& rect);
void TraceIntRect(const GIntRect& rect);
// Traces and returns the processor-clock ticks.
std::clock_t TraceClock();
// Into the log file only, while it is open.
void LogAllocation(const void* pointer, const char* file, const char* function, int line);

// Flag sets of one bit per entry: bit i of word i / 32.  Setting a bit
// grows the set as needed; a bit beyond the set reads false.
void SetFlagBit(std::vector<uint32_t>* flags, size_t index, bool set);
bool GetFlagBit(const std::vector<uint32_t>& flags, size_t index);

// Pauses the coordinator's device activity for the life of the guard: when a
// source is running, its live readouts stop, and they start again at the end
// when nothing runs then, no collection has begun and live readouts are wanted.
class StStopMBLActivity
{
public:
    StStopMBLActivity();
    virtual ~StStopMBLActivity();
    StStopMBLActivity(const StStopMBLActivity&) = delete;
    StStopMBLActivity& operator=(const StStopMBLActivity&) = delete;

    bool IsPaused() const { return fPaused; }

private:
    bool fPaused = false;
};

// --- Linear fit ------------------------------------------------------------------
//
// The least-squares line y = slope * x + intercept.  Every given output starts
// at 0; null outputs are not computed.  A fit that cannot be made (fewer than
// two points, or every x the same) leaves zeros and a trace line.

void CalculateLinearFit(const std::vector<GRealPoint>& points, double* slope, double* intercept,
                        double* correlation = nullptr, double* standardError = nullptr,
                        double* slopeUncertainty = nullptr, double* interceptUncertainty = nullptr);
// Pairs the first min(sizes) values.
void CalculateLinearFitOfVectors(const std::vector<double>& xValues, const std::vector<double>& yValues,
                                 double* slope, double* intercept, double* correlation = nullptr,
                                 double* standardError = nullptr, double* slopeUncertainty = nullptr,
                                 double* interceptUncertainty = nullptr);

// --- Time units, build dates and version texts ------------------------------

#include <vector>

// Time-unit codes.  Conversions take a code above 3 as hours and a negative
// one as seconds; the names of a code outside 0 to 3 are empty.
enum
{
    kTimeUnitMilliseconds = 0,
    kTimeUnitSeconds = 1,
    kTimeUnitMinutes = 2,
    kTimeUnitHours = 3
};

double ConvertSecondsToTimeUnits(double seconds, int32_t unit);
double ConvertTimeUnitsToSeconds(double value, int32_t unit);
double TimeToSeconds(double value, int32_t unit);
// The abbreviation, else the plural, else the singular.
cppstring GetTimeUnitName(int32_t unit, bool abbreviated, bool plural);
// The names from firstUnit up to hours.
std::vector<cppstring> GetTimeUnitNameList(bool abbreviated, bool plural, int32_t firstUnit);
// The unit whose abbreviation the text is (case counts); seconds for any other text.
int32_t GetTimeUnitFromAbbreviation(const cppstring& text);
// Name, short name and units of a time column in the unit.
void GetTimeColumnNames(int32_t unit, cppstring* name, cppstring* shortName, cppstring* units);
// The seconds in the unit (three significant digits), a blank and the unit's name.
cppstring FormatDuration(double seconds, int32_t unit, bool abbreviated, bool plural);

// Reads a build date, "Nov 21 2008 08:02:22" or a text holding "svn20090315",
// into the six fields (all required) and validates it; an invalid one is
// traced and answers false.
bool ConvertBuildDateTime(const cppstring& text, int32_t* year, int32_t* month, int32_t* day, int32_t* hour,
                          int32_t* minute, int32_t* second);
// -1 when a is earlier or either is invalid, 1 when a is later, 0 when equal.
int32_t CompareBuildDateTimes(const cppstring& a, const cppstring& b);
// A version-control date in the handheld logger's layout; other texts unchanged,
// an invalid date empty.
cppstring ConvertDateToHMBLDateText(const cppstring& text);

// The second device library's handle, kept for the process: set by the
// application object from MERNIO_Init (null before and after).
struct MERNIOLibrary;
void SetMERNIOLibraryHandle(MERNIOLibrary* library);
MERNIOLibrary* GetMERNIOLibraryHandle();
// "major.minor" of the library; empty when it reports an error.
cppstring GetMERNIOLibraryVersionText();

// The period in whole ticks alone; NaN where the minimum is the answer.
double WholeTickPeriod(double period, double tick);

// A device's measurement period nearest to the wanted one: a whole number of
// ticks (held to the 32-bit range, so +inf gives the most), then held between
// the minimum and the maximum, which is only asked for when it matters; NaN,
// or a tick that is not a finite positive number, gives the minimum.
template <class Maximum>
double NearestLegalMeasurementPeriod(double period, double tick, double minimum, Maximum maximum)
{
    const double candidate = WholeTickPeriod(period, tick);
    if (candidate != candidate || minimum > candidate)
        return minimum;
    const double most = maximum();
    return most < candidate ? most : candidate;
}

/*
 * Holds the program's settings and carries them between the members of the preferences object and
 * the text entries of the preferences store. A load fills the members key by key and a save writes
 * them back under the same keys; both go through one pair of conversion functions, in which a type
 * code decides how the untyped member pointer is read or written. Spectrometer records are spread
 * over several keys each and recent files over one key per position. The number locale and the
 * temperature have setters that keep a derived value in step.
 */
#include "core/resources/GPreferences.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/resources/GColor.h"
#include "core/collection/GMBLBrain.h"
#include "core/objects/GStdObject.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"

namespace
{
// Stored keys.
const wchar_t* const kLargeText = L"LargeText";
// The texts in this group are the names that stand in the file. Changing one makes the value saved
// under the old name unreachable, so the setting falls back to its default.
const wchar_t* const kThickGraphLines = L"ThickGraphLines";
const wchar_t* const kLargeToolbars = L"LargeToolbars";
const wchar_t* const kSimplifiedMenus = L"SimplifiedMenus";
const wchar_t* const kAllowAutomaticCurveFit = L"AllowAutomaticCurveFit";
const wchar_t* const kDefaultFitPrecision = L"DefaultFitPrecision";
const wchar_t* const kDefaultFitPrecisionDecimal = L"DefaultFitPrecisionDecimal";
const wchar_t* const kShowMostRecentFiles = L"ShowMostRecentFiles";
const wchar_t* const kUndoLevels = L"UndoLevels";
const wchar_t* const kNewDataSetTemplate = L"NewDataSetTemplate";
const wchar_t* const kAutomaticallyStoreRuns = L"AutomaticallyStoreRuns";
// This key holds a yes or no; the file itself is stored under the next one.
const wchar_t* const kStartupFile = L"StartupFile";
const wchar_t* const kStartupFileRef = L"StartupFileRef";
const wchar_t* const kStartupFileReadOnly = L"StartupFileReadOnly";
const wchar_t* const kStartupFileForFileNew = L"StartupFileForFileNew";
const wchar_t* const kDefaultFolderRef = L"DefaultFolderRef";
const wchar_t* const kAlwaysShowDialog = L"AlwaysShowDialog";
const wchar_t* const kShowFooter = L"ShowFooter";
const wchar_t* const kFooterName = L"FooterName";
const wchar_t* const kFooterComment = L"FooterComment";
const wchar_t* const kShowFooterDate = L"ShowFooterDate";
const wchar_t* const kShowFooterPageTitle = L"ShowFooterPageTitle";
const wchar_t* const kShowFooterPageNumber = L"ShowFooterPageNumber";
const wchar_t* const kShowFooterFileName = L"ShowFooterFileName";
const wchar_t* const kPrintGridLinesBlack = L"PrintGridLinesBlack";
const wchar_t* const kPrintRainbow = L"PrintRainbow";
// Loaded and then merged into the list of the next key; a save writes this one empty.
const wchar_t* const kLastGoodMBLSerialPortNames = L"LastGoodMBLSerialPortNames";
const wchar_t* const kLastGoodAutoOpenPortNames = L"LastGoodAutoOpenPortNames";
const wchar_t* const kDataBrowserVisible = L"DataBrowserVisible";
const wchar_t* const kDataBrowserPosition = L"DataBrowserPosition";
const wchar_t* const kMainWindowPosition = L"MainWindowPosition";
const wchar_t* const kMainWindowState = L"MainWindowState";
const wchar_t* const kMoveTableSelectionDown = L"MoveTableSelectionDown";
const wchar_t* const kTemperature = L"Temperature";
const wchar_t* const kTemperatureUnits = L"TemperatureUnits";
const wchar_t* const kAutomaticNewFileEnabled = L"AutomaticNewFileEnabled";
const wchar_t* const kAutomaticOpenedFileEnabled = L"AutomaticOpenedFileEnabled";
const wchar_t* const kAutoSaveEnabled = L"AutoSaveEnabled";
const wchar_t* const kColorFamilySame = L"ColorFamilySame";
const wchar_t* const kEnableMDLiveReadouts = L"EnableMDLiveReadouts";
// The constants and the stored texts use different words in these five keys; the stored texts are
// what counts. The last four are beginnings of keys: the serial number is appended, and for the
// minimum and maximum also the position of the chunk's first value.
const wchar_t* const kSpectrometerSerialNumbers = L"OceanOpticsSerialNumbers";
const wchar_t* const kSpectrometerParameters = L"OceanOpticsParameters";
const wchar_t* const kSpectrometerCalibrationSize = L"OceanOpticsCalibrationSize";
const wchar_t* const kSpectrometerCalibrationMin = L"OceanOpticsCalibrationMin";
const wchar_t* const kSpectrometerCalibrationMax = L"OceanOpticsCalibrationMax";

// The digit is the position in RecentFileList, with the newest file at 0. The list must have
// kMaxRecentFiles names: with fewer, the remaining pointers would be null and the loops over the
// keys would use them.
const wchar_t* const kRecentFileKeys[kMaxRecentFiles] = {
    L"RecentFileNames0", L"RecentFileNames1", L"RecentFileNames2", L"RecentFileNames3", L"RecentFileNames4",
    L"RecentFileNames5", L"RecentFileNames6", L"RecentFileNames7", L"RecentFileNames8", L"RecentFileNames9"};

// Calibration values go out in chunks of this many per key.
constexpr size_t kSpectrometerChunk = 50;

// Codes 7 and 17 lie inside the range but are refused. The conversion switches have no default
// branch, so a code without a case would pass through them without converting anything.
bool IsValidType(int32_t type) { return type >= 0 && type <= kPrefTypeInt20 && type != 7 && type != 17; }

cppstring PreferenceRealText(double value) { return ConvertRealToString(value, 0, kRealFormatGeneral); }

// The pointer leads into the vector and holds until the vector grows or is cleared. The first
// match is returned, or null.
SpectrometerRecord* FindRecord(std::vector<SpectrometerRecord>& records, const cppstring& serialNumber)
{
    for (SpectrometerRecord& record : records)
        if (record.SerialNumber == serialNumber)
            return &record;
    return nullptr;
}

// The longest chunk start: a positive 32-bit size has at most ten digits.
constexpr size_t kMaxChunkStartDigits = 10;

// Adds to starts[i] every chunk start below sizes[i] for which the section
// holds a minimum or a maximum key of serial number i (found by its key form
// in serials).  A key is its prefix, the serial number and the start in plain
// decimal digits; a serial number may end in digits itself, so each way of
// splitting the key's last digits is tried.
void FindStoredChunkStarts(const IniData& data, const std::map<std::string, size_t, IniNameLess>& serials,
                           const std::vector<int32_t>& sizes, std::vector<std::set<int32_t>>& starts)
{
    const std::string section = ConvertWideToUTF8(GetPreferenceSectionName(kPrefSectionApplication));
    for (const wchar_t* key : {kSpectrometerCalibrationMin, kSpectrometerCalibrationMax})
    {
        const std::string prefix = ConvertWideToUTF8(key);
        for (const std::string& name : GetIniKeysWithPrefix(data, section, prefix))
        {
            // What remains is the serial number directly followed by the chunk start, with nothing
            // between them.
            const std::string rest = name.substr(prefix.size());
            size_t digits = 0;
            while (digits < rest.size() && digits < kMaxChunkStartDigits && rest[rest.size() - 1 - digits] >= '0' &&
                   rest[rest.size() - 1 - digits] <= '9')
                ++digits;
            // Take the remainder "A1250" with the serial numbers A1 and A12 known. Length 1 tries
            // A125, length 2 finds A12 with start 50, length 3 finds A1 with start 250, and length
            // 4 tries A. Both hits are noted if the starts lie below the sizes of their records.
            for (size_t length = 1; length <= digits; ++length)
            {
                const size_t split = rest.size() - length;
                // Starts are written without leading zeros, so "050" cannot be one; a single "0"
                // is the first chunk.
                if (rest[split] == '0' && length > 1)
                    continue;
                std::map<std::string, size_t, IniNameLess>::const_iterator serial = serials.find(rest.substr(0, split));
                if (serial == serials.end())
                    continue;
                // Ten digits can reach 9999999999, which needs 64 bits; the value is narrowed
                // after the test against the size has shown that it fits.
                int64_t start = std::stoll(rest.substr(split));
                // A size of zero or less lets no start through. The set merges the start found
                // under the minimum key with the same one under the maximum key, and keeps the
                // starts in ascending order.
                if (start < sizes[serial->second] && start % int64_t(kSpectrometerChunk) == 0)
                    starts[serial->second].insert(int32_t(start));
            }
        }
    }
}

const SpectrometerRecord* FindRecord(const std::vector<SpectrometerRecord>& records, const cppstring& serialNumber)
{
    for (const SpectrometerRecord& record : records)
        if (record.SerialNumber == serialNumber)
            return &record;
    return nullptr;
}
}

// --- Construction ------------------------------------------------------------

GPreferences::GPreferences() : NumberLocale(std::locale())
{
    // These are starting values for a program without stored preferences; LoadPreferences replaces
    // those for which it finds a key.
    OSGetDefaultStartupFileRef(this, &StartupFileRef);
    OSGetDefaultFolderFileRef(this, &DefaultFolderRef);
    ApplicationVersion = OSGetApplicationVersion();
    FooterName = OSGetUserName();
    // Derives the separator from NumberLocale, which the initializer list has already set to the
    // global locale.
    UpdateDecimalSeparator();
}

GPreferences::~GPreferences() = default;

// --- Loading and saving ------------------------------------------------------

void GPreferences::LoadPreferences()
{
    // Has to come before the reads below, which take their values from what the file held.
    OSLoadPreferencesFile(this);
    fOverridden.clear();

    // The results of these calls are not tested, because a missing key leaves the member with the
    // value it had.
    ReadPreference(this, kLargeText, &LargeText, kPrefTypeBool);
    ReadPreference(this, kThickGraphLines, &ThickGraphLines, kPrefTypeBool);
    ReadPreference(this, kLargeToolbars, &LargeToolbars, kPrefTypeBool);
    ReadPreference(this, kColorFamilySame, &ColorFamilySame, kPrefTypeBool);
    ReadPreference(this, kEnableMDLiveReadouts, &EnableMDLiveReadouts, kPrefTypeBool);
    ReadPreference(this, kSimplifiedMenus, &SimplifiedMenus, kPrefTypeBool);
    ReadPreference(this, kAllowAutomaticCurveFit, &AllowAutomaticCurveFit, kPrefTypeBool);
    ReadPreference(this, kDefaultFitPrecision, &DefaultFitPrecision, kPrefTypeInt);
    ReadPreference(this, kDefaultFitPrecisionDecimal, &DefaultFitPrecisionDecimal, kPrefTypeBool);
    ReadPreference(this, kShowMostRecentFiles, &ShowMostRecentFiles, kPrefTypeBool);
    ReadPreference(this, kUndoLevels, &UndoLevels, kPrefTypeInt);
    // The cast makes a negative number huge, so that -1 also ends up at kMaxUndoLevels. The member
    // is set directly here, so no undo history is cleared as in SetUndoLevels.
    if (uint32_t(UndoLevels) > kMaxUndoLevels)
        UndoLevels = int32_t(kMaxUndoLevels);

    ReadPreference(this, kNewDataSetTemplate, &NewDataSetTemplate, kPrefTypeBool);
    ReadPreference(this, kAutomaticallyStoreRuns, &AutomaticallyStoreRuns, kPrefTypeBool);
    ReadPreference(this, kStartupFile, &StartupFile, kPrefTypeBool);
    ReadPreference(this, kStartupFileReadOnly, &StartupFileReadOnly, kPrefTypeBool);
    ReadPreference(this, kStartupFileForFileNew, &StartupFileForFileNew, kPrefTypeBool);
    ReadPreference(this, kAutoSaveEnabled, &AutoSaveEnabled, kPrefTypeBool);

    ReadPreference(this, kStartupFileRef, &StartupFileRef, kPrefTypeFileRef);
    ReadPreference(this, kDefaultFolderRef, &DefaultFolderRef, kPrefTypeFileRef);
    // A stored folder that has since gone, or that is no directory, gives way to the default one.
    if (!DefaultFolderRef.OSIsDirectory())
        OSGetDefaultFolderFileRef(this, &DefaultFolderRef);

    ReadPreference(this, kAutomaticNewFileEnabled, &AutomaticNewFileEnabled, kPrefTypeBool);
    ReadPreference(this, kAutomaticOpenedFileEnabled, &AutomaticOpenedFileEnabled, kPrefTypeBool);
    ReadPreference(this, kAlwaysShowDialog, &AlwaysShowDialog, kPrefTypeBool);
    ReadPreference(this, kShowFooter, &ShowFooter, kPrefTypeBool);
    ReadPreference(this, kFooterName, &FooterName, kPrefTypeString);
    ReadPreference(this, kFooterComment, &FooterComment, kPrefTypeString);
    ReadPreference(this, kShowFooterDate, &ShowFooterDate, kPrefTypeBool);
    ReadPreference(this, kShowFooterPageTitle, &ShowFooterPageTitle, kPrefTypeBool);
    ReadPreference(this, kShowFooterPageNumber, &ShowFooterPageNumber, kPrefTypeBool);
    ReadPreference(this, kShowFooterFileName, &ShowFooterFileName, kPrefTypeBool);
    ReadPreference(this, kPrintGridLinesBlack, &PrintGridLinesBlack, kPrefTypeBool);
    ReadPreference(this, kPrintRainbow, &PrintRainbow, kPrefTypeBool);

    ReadSpectrometerRecords();

    // The names of both keys are joined into one list. SavePreferences stores the joined list
    // under the second key and empties the first, so the next load does not append the serial
    // names again.
    cppstring serialPortNames;
    ReadPreference(this, kLastGoodMBLSerialPortNames, &serialPortNames, kPrefTypeString);
    ReadPreference(this, kLastGoodAutoOpenPortNames, &LastGoodAutoOpenPortNames, kPrefTypeString);
    LastGoodAutoOpenPortNames += serialPortNames;

    // Cleared first, so that a second load does not add the files twice. Files that no longer
    // exist are left out and the rest move up: if the file at position 1 is gone, the one at 2
    // takes its place, and the next save stores it there.
    RecentFileList.clear();
    for (const wchar_t* key : kRecentFileKeys)
    {
        GFileRef ref;
        if (ReadPreference(this, key, &ref, kPrefTypeFileRef) && ref.OSExists())
            RecentFileList.push_back(ref);
    }

    ReadPreference(this, kDataBrowserVisible, &DataBrowserVisible, kPrefTypeBool);
    ReadPreference(this, kDataBrowserPosition, &DataBrowserPosition, kPrefTypeIntRect);
    ReadPreference(this, kMainWindowPosition, &MainWindowPosition, kPrefTypeIntRect);
    ReadPreference(this, kMainWindowState, &MainWindowState, kPrefTypeInt);
    ReadPreference(this, kMoveTableSelectionDown, &MoveTableSelectionDown, kPrefTypeBool);
    // Both values are read into locals that start with the current ones and are then set together,
    // because SetTemperature also works out the Celsius value; reading straight into the members
    // would leave that one behind.
    double temperature = fTemperature;
    int32_t units = fTemperatureUnits;
    ReadPreference(this, kTemperature, &temperature, kPrefTypeReal);
    ReadPreference(this, kTemperatureUnits, &units, kPrefTypeInt20);
    SetTemperature(temperature, units);
}

void GPreferences::SavePreferences()
{
    // The coordinator (the singleton with ID 4), when there is one, knows
    // which interfaces are connected.
    if (GMBLBrain* coordinator = GetMBLBrain(false))
        LastGoodAutoOpenPortNames = coordinator->GetConnectedInterfacesText();

    // Key and type code must match the pair used in LoadPreferences. With another code the text
    // would be written in one form and converted as another.
    WritePreference(this, kLargeText, &LargeText, kPrefTypeBool);
    WritePreference(this, kThickGraphLines, &ThickGraphLines, kPrefTypeBool);
    WritePreference(this, kLargeToolbars, &LargeToolbars, kPrefTypeBool);
    WritePreference(this, kColorFamilySame, &ColorFamilySame, kPrefTypeBool);
    WritePreference(this, kEnableMDLiveReadouts, &EnableMDLiveReadouts, kPrefTypeBool);
    WritePreference(this, kSimplifiedMenus, &SimplifiedMenus, kPrefTypeBool);
    WritePreference(this, kAllowAutomaticCurveFit, &AllowAutomaticCurveFit, kPrefTypeBool);
    WritePreference(this, kDefaultFitPrecision, &DefaultFitPrecision, kPrefTypeInt);
    WritePreference(this, kDefaultFitPrecisionDecimal, &DefaultFitPrecisionDecimal, kPrefTypeBool);
    WritePreference(this, kShowMostRecentFiles, &ShowMostRecentFiles, kPrefTypeBool);
    WritePreference(this, kUndoLevels, &UndoLevels, kPrefTypeInt);

    WritePreference(this, kNewDataSetTemplate, &NewDataSetTemplate, kPrefTypeBool);
    WritePreference(this, kAutomaticallyStoreRuns, &AutomaticallyStoreRuns, kPrefTypeBool);
    WritePreference(this, kStartupFile, &StartupFile, kPrefTypeBool);
    WritePreference(this, kStartupFileReadOnly, &StartupFileReadOnly, kPrefTypeBool);
    WritePreference(this, kStartupFileForFileNew, &StartupFileForFileNew, kPrefTypeBool);
    WritePreference(this, kAutoSaveEnabled, &AutoSaveEnabled, kPrefTypeBool);

    WritePreference(this, kStartupFileRef, &StartupFileRef, kPrefTypeFileRef);
    WritePreference(this, kDefaultFolderRef, &DefaultFolderRef, kPrefTypeFileRef);

    WritePreference(this, kAutomaticNewFileEnabled, &AutomaticNewFileEnabled, kPrefTypeBool);
    WritePreference(this, kAutomaticOpenedFileEnabled, &AutomaticOpenedFileEnabled, kPrefTypeBool);
    WritePreference(this, kAlwaysShowDialog, &AlwaysShowDialog, kPrefTypeBool);
    WritePreference(this, kShowFooter, &ShowFooter, kPrefTypeBool);
    WritePreference(this, kFooterName, &FooterName, kPrefTypeString);
    WritePreference(this, kFooterComment, &FooterComment, kPrefTypeString);
    WritePreference(this, kShowFooterDate, &ShowFooterDate, kPrefTypeBool);
    WritePreference(this, kShowFooterPageTitle, &ShowFooterPageTitle, kPrefTypeBool);
    WritePreference(this, kShowFooterPageNumber, &ShowFooterPageNumber, kPrefTypeBool);
    WritePreference(this, kShowFooterFileName, &ShowFooterFileName, kPrefTypeBool);
    WritePreference(this, kPrintGridLinesBlack, &PrintGridLinesBlack, kPrefTypeBool);
    WritePreference(this, kPrintRainbow, &PrintRainbow, kPrefTypeBool);

    WriteSpectrometerRecords();

    // The load has already merged these names into the other list, so an empty text is stored to
    // keep them from being appended again.
    const cppstring noSerialPortNames;
    WritePreference(this, kLastGoodMBLSerialPortNames, &noSerialPortNames, kPrefTypeString);
    WritePreference(this, kLastGoodAutoOpenPortNames, &LastGoodAutoOpenPortNames, kPrefTypeString);

    // Keys past the list's end are removed, or the next load would bring
    // those files back.
    size_t count = RecentFileList.size() < kMaxRecentFiles ? RecentFileList.size() : kMaxRecentFiles;
    // Visits every key and not just those in use: with three files in the list, positions 0 to 2
    // are written and the later keys are removed. Entries beyond kMaxRecentFiles have no key and
    // are not stored.
    for (size_t i = 0; i < kMaxRecentFiles; ++i)
    {
        if (i < count)
            WritePreference(this, kRecentFileKeys[i], &RecentFileList[i], kPrefTypeFileRef);
        else
            RemoveIniValue(fIniData, ConvertWideToUTF8(GetPreferenceSectionName(kPrefSectionApplication)),
                           ConvertWideToUTF8(kRecentFileKeys[i]));
    }

    WritePreference(this, kDataBrowserVisible, &DataBrowserVisible, kPrefTypeBool);
    WritePreference(this, kDataBrowserPosition, &DataBrowserPosition, kPrefTypeIntRect);
    WritePreference(this, kMainWindowPosition, &MainWindowPosition, kPrefTypeIntRect);
    WritePreference(this, kMainWindowState, &MainWindowState, kPrefTypeInt);
    WritePreference(this, kMoveTableSelectionDown, &MoveTableSelectionDown, kPrefTypeBool);
    // Value and unit are stored as they were given; the Celsius value is not, since SetTemperature
    // works it out again on loading.
    WritePreference(this, kTemperature, &fTemperature, kPrefTypeReal);
    WritePreference(this, kTemperatureUnits, &fTemperatureUnits, kPrefTypeInt20);

    // Comes last, after each key has been set or removed, so that the file receives the complete
    // state.
    OSSavePreferencesFile(this);
}

// --- Small operations ----------------------------------------------------------

void GPreferences::SetUndoLevels(uint32_t n)
{
    // The history goes whenever this is called, even if the number stays the same. Without an
    // application object there is no history to clear.
    if (GApplicationBrain* brain = GetAppBrain())
        brain->ClearUndoHistory();
    // Values above the limit are lowered to it without notice; 0 is accepted.
    UndoLevels = int32_t(n <= kMaxUndoLevels ? n : kMaxUndoLevels);
}

wchar_t GPreferences::UpdateDecimalSeparator()
{
    char point = std::use_facet<std::numpunct<char>>(NumberLocale).decimal_point();
    // Going through unsigned char keeps a byte above 127 positive: 0xE9 becomes 233 and not a
    // negative number turned into some other wide character.
    DecimalSeparator = wchar_t(static_cast<unsigned char>(point));
    return DecimalSeparator;
}

void GPreferences::SetNumberLocale(const std::locale& locale)
{
    NumberLocale = locale;
    // DecimalSeparator is a stored copy, so assigning NumberLocale directly would leave the
    // separator of the previous locale in place.
    UpdateDecimalSeparator();
}

// Keeps the value in its own unit and a Celsius equivalent beside it. Unit 1 is converted from
// Fahrenheit, so 212 gives 100; unit 2 from kelvin, so 300 gives 26.85; any other code takes the
// value as Celsius already.
void GPreferences::SetTemperature(double value, int32_t units)
{
    fTemperature = value;
    fTemperatureUnits = units;
    switch (units)
    {
    case 1:
        fTemperatureCelsius.Set((value - 32.0) * 5.0 / 9.0);
        break;
    case 2:
        fTemperatureCelsius.Set(value - 273.15);
        break;
    default:
        fTemperatureCelsius.Set(value);
        break;
    }
}

double GPreferences::GetLargeTextFactor() const { return LargeText ? 1.25 : 1.0; }

// Changes the caller's variable in place, so each size must be passed once: 12 becomes 15, and a
// second call would make it 18.
void GPreferences::ScaleForLargeText(int32_t& size) const
{
    if (LargeText)
        size = int32_t(GetLargeTextFactor() * size);
}

// --- Spectrometer records ------------------------------------------------------

cppstring GPreferences::GetSpectrometerParameters(const cppstring& serialNumber) const
{
    const SpectrometerRecord* record = FindRecord(SpectrometerRecords, serialNumber);
    // An unknown serial number gives an empty text, just like a record without parameters, so
    // callers cannot tell the two apart from this result.
    return record ? record->Parameters : cppstring();
}

// Returns a copy of the minima, empty for an unknown serial number. Position i belongs to position
// i of the maxima.
std::vector<double> GPreferences::GetSpectrometerCalibrationMin(const cppstring& serialNumber) const
{
    const SpectrometerRecord* record = FindRecord(SpectrometerRecords, serialNumber);
    return record ? record->CalibrationMin : std::vector<double>();
}

std::vector<double> GPreferences::GetSpectrometerCalibrationMax(const cppstring& serialNumber) const
{
    const SpectrometerRecord* record = FindRecord(SpectrometerRecords, serialNumber);
    // After a load this has as many values as the minima, with NaN where no maximum was stored.
    return record ? record->CalibrationMax : std::vector<double>();
}

// Updates the record of this serial number or appends a new one, so each number keeps a single
// record. The change reaches the store at the next SavePreferences.
void GPreferences::SetSpectrometerRecord(const cppstring& serialNumber, const cppstring& parameters,
                                         bool withCalibration, const std::vector<double>& calibrationMin,
                                         const std::vector<double>& calibrationMax)
{
    SpectrometerRecord* record = FindRecord(SpectrometerRecords, serialNumber);
    if (record == nullptr)
    {
        SpectrometerRecords.push_back(SpectrometerRecord());
        // Taken after the insertion, because a growing vector may move its elements.
        record = &SpectrometerRecords.back();
        record->SerialNumber = serialNumber;
    }
    record->Parameters = parameters;
    // Without this flag the record's earlier calibration stays and the two vectors passed in are
    // ignored.
    if (withCalibration)
    {
        // Counts the minima alone; maxima of another length are stored here as they come and
        // brought into line when the record is written.
        record->CalibrationSize = int32_t(calibrationMin.size());
        record->CalibrationMin = calibrationMin;
        record->CalibrationMax = calibrationMax;
    }
}

// Writes for each record its parameters, its size and its calibration in chunks, and finally the
// list of serial numbers from which ReadSpectrometerRecords starts.
void GPreferences::WriteSpectrometerRecords()
{
    cppstring list;
    for (const SpectrometerRecord& record : SpectrometerRecords)
    {
        // Without a serial number the keys would be the bare beginnings, belonging to no record,
        // and the reader skips empty entries of the list anyway.
        if (record.SerialNumber.empty())
            continue;
        const cppstring& serial = record.SerialNumber;
        WritePreference(this, kSpectrometerParameters + serial, &record.Parameters, kPrefTypeString);
        // Taken from the vector and not from CalibrationSize, so it agrees with the chunks written
        // below. Chunks left in the store by a longer calibration start at or above this size, and
        // the reader passes them over.
        int32_t size = int32_t(record.CalibrationMin.size());
        WritePreference(this, kSpectrometerCalibrationSize + serial, &size, kPrefTypeInt);
        // With 120 values the chunks start at 0, 50 and 100, and the last holds 20. An empty
        // calibration writes a size of 0 and no chunk.
        for (size_t start = 0; start < record.CalibrationMin.size(); start += kSpectrometerChunk)
        {
            size_t end = std::min(start + kSpectrometerChunk, record.CalibrationMin.size());
            cppstring chunkStart = ConvertUnsignedLongToString(uint32_t(start));
            std::vector<double> minimum(record.CalibrationMin.begin() + start, record.CalibrationMin.begin() + end);
            std::vector<double> maximum;
            // Fills missing maxima with NaN so that both texts of a chunk hold the same number of
            // values; otherwise the chunks after a short one would no longer line up on loading.
            // Maxima beyond the last minimum are not written.
            for (size_t i = start; i < end; ++i)
                maximum.push_back(i < record.CalibrationMax.size() ? record.CalibrationMax[i] : NAN);
            cppstring minText = ConvertRealVectorToString(minimum);
            cppstring maxText = ConvertRealVectorToString(maximum);
            WritePreference(this, kSpectrometerCalibrationMin + serial + chunkStart, &minText, kPrefTypeString);
            WritePreference(this, kSpectrometerCalibrationMax + serial + chunkStart, &maxText, kPrefTypeString);
        }
        list += serial + L";";
    }
    // The reader goes by this list: keys of a serial number that is not in it are not looked up.
    WritePreference(this, kSpectrometerSerialNumbers, &list, kPrefTypeString);
}

// Works in two passes: the first makes the records from the list and notes their sizes, the second
// adds the calibration. All serial numbers must be known before the chunk keys are split, since
// one number may be the beginning of another.
void GPreferences::ReadSpectrometerRecords()
{
    cppstring list;
    ReadPreference(this, kSpectrometerSerialNumbers, &list, kPrefTypeString);
    SpectrometerRecords.clear();

    // The serial numbers by their key form.  Keys do not tell letter case
    // apart, so a serial number that names the keys of an earlier one would
    // only read that record again; no record is written without one.
    std::map<std::string, size_t, IniNameLess> serials;
    std::vector<int32_t> sizes;
    size_t pos = 0;
    while (pos < list.size())
    {
        size_t semicolon = list.find(L';', pos);
        // The last entry may lack its semicolon; it then runs to the end of the text.
        size_t end = semicolon == cppstring::npos ? list.size() : semicolon;
        cppstring serial = list.substr(pos, end - pos);
        pos = semicolon == cppstring::npos ? list.size() : semicolon + 1;
        // emplace reports false when the number is already there, so "A1;a1;" yields one record,
        // spelled A1. The value stored with it is the position its record is about to take.
        if (serial.empty() || !serials.emplace(ConvertWideToUTF8(serial), SpectrometerRecords.size()).second)
            continue;
        SpectrometerRecord record;
        record.SerialNumber = serial;
        ReadPreference(this, kSpectrometerParameters + serial, &record.Parameters, kPrefTypeString);
        ReadPreference(this, kSpectrometerCalibrationSize + serial, &record.CalibrationSize, kPrefTypeInt);
        // Grows together with SpectrometerRecords, so the same position means the same record in
        // both.
        sizes.push_back(record.CalibrationSize);
        SpectrometerRecords.push_back(record);
    }

    // The chunks are those the file holds below the size: counting up to the
    // size could mean 43 million chunks for one record.
    std::vector<std::set<int32_t>> starts(SpectrometerRecords.size());
    FindStoredChunkStarts(fIniData, serials, sizes, starts);
    for (size_t i = 0; i < SpectrometerRecords.size(); ++i)
    {
        SpectrometerRecord& record = SpectrometerRecords[i];
        const cppstring& serial = record.SerialNumber;
        // The set yields ascending numbers, so the chunks join up in their original order. The
        // order of the keys would not do: as text, 100 comes before 50.
        for (int32_t start : starts[i])
        {
            cppstring chunkStart = ConvertLongToString(start);
            // One text for both keys of a chunk: a missing maximum repeats the minimum.
            cppstring text;
            ReadPreference(this, kSpectrometerCalibrationMin + serial + chunkStart, &text, kPrefTypeString);
            std::vector<double> minimum = ParseRealVector(text);
            ReadPreference(this, kSpectrometerCalibrationMax + serial + chunkStart, &text, kPrefTypeString);
            std::vector<double> maximum = ParseRealVector(text);
            record.CalibrationMin.insert(record.CalibrationMin.end(), minimum.begin(), minimum.end());
            record.CalibrationMax.insert(record.CalibrationMax.end(), maximum.begin(), maximum.end());
        }
        // The record holds what was read, as it is written back: a maximum
        // per minimum value.
        record.CalibrationSize = int32_t(record.CalibrationMin.size());
        // Cuts off surplus maxima, or fills up with NaN as the writer does.
        record.CalibrationMax.resize(record.CalibrationMin.size(), NAN);
    }
}

// --- Typed conversion ----------------------------------------------------------

bool ReadPreference(GPreferences* prefs, const cppstring& key, void* member, int32_t type)
{
    OSAssert(IsValidType(type), "GPreferences", "ReadPreference", __LINE__);
    // File references have their own reader, which takes the key itself, so no text is fetched for
    // them here.
    if (type == kPrefTypeFileRef)
        return OSReadFileRefPreference(prefs, kPrefSectionApplication, key, static_cast<GFileRef*>(member));
    cppstring text;
    if (!OSReadPreference(prefs, text, kPrefSectionApplication, key))
        return false;
    switch (type)
    {
    // Exactly one text counts as true; words such as "yes" read as false.
    case kPrefTypeBool:
        *static_cast<bool*>(member) = text == GetStringByKey(L"IDSX_ONE");
        break;
    case kPrefTypeInt:
    case kPrefTypeInt20:
    case kPrefTypeIntAsReal:
    case kPrefTypeIntAsReal10:
    case kPrefTypeIntAsReal15:
        *static_cast<int32_t*>(member) = ConvertStringToInt(text);
        break;
    case kPrefTypeUnsignedAsReal:
    case kPrefTypeUnsignedAsReal8:
    case kPrefTypeUnsignedAsReal13:
    case kPrefTypeUnsignedAsReal16:
    case kPrefTypeUnsigned:
        *static_cast<uint32_t*>(member) = uint32_t(ConvertStringToInt(text));
        break;
    case kPrefTypeReal:
        // A number with text behind it comes back unlimited; limited like a
        // number alone, it reads as what a save writes and the next load reads.
        *static_cast<double*>(member) = LimitValueMagnitude(ConvertStringToReal(text));
        break;
    case kPrefTypeString:
        *static_cast<cppstring*>(member) = text;
        break;
    // Takes the low byte of the first character: 233 is stored as -23, and WritePreference turns
    // it back into 233. An empty text gives 0.
    case kPrefTypeChar:
        *static_cast<int8_t*>(member) = text.empty() ? 0 : int8_t(uint8_t(uint32_t(text[0]) & 0xFF));
        break;
    case kPrefTypeColor:
    {
        std::wistringstream stream(text);
        // Sets every field of the colour whatever the text holds, so unlike the rectangle below
        // the old value does not survive a bad text.
        ReadColor(stream, *static_cast<GColor*>(member));
        break;
    }
    case kPrefTypeIDVector:
        *static_cast<GIDVector*>(member) = ParseIDVector(text);
        break;
    case kPrefTypeIDList:
        *static_cast<GIDList*>(member) = ParseIDList(text);
        break;
    case kPrefTypeIntRect:
    {
        // A text that does not hold four integers leaves the rectangle as it was.
        std::wistringstream stream(text);
        ReadIntRect(stream, *static_cast<GIntRect*>(member));
        break;
    }
    }
    // Says that the key was there, not that its text made sense for the type.
    return true;
}

// The counterpart of ReadPreference: each case just builds the text, and the single call at the
// end stores it. A new type code needs a case in both functions, and IsValidType has to accept it.
void WritePreference(GPreferences* prefs, const cppstring& key, const void* member, int32_t type)
{
    OSAssert(IsValidType(type), "GPreferences", "WritePreference", __LINE__);
    if (type == kPrefTypeFileRef)
    {
        OSWriteFileRefPreference(prefs, kPrefSectionApplication, key, static_cast<const GFileRef*>(member));
        return;
    }
    cppstring text;
    switch (type)
    {
    case kPrefTypeBool:
        text = *static_cast<const bool*>(member) ? L"1" : L"0";
        break;
    case kPrefTypeInt:
    case kPrefTypeInt20:
        text = ConvertLongToString(*static_cast<const int32_t*>(member));
        break;
    case kPrefTypeReal:
        text = PreferenceRealText(*static_cast<const double*>(member));
        break;
    case kPrefTypeString:
        text = *static_cast<const cppstring*>(member);
        break;
    case kPrefTypeChar:
        text = cppstring(1, wchar_t(uint8_t(*static_cast<const int8_t*>(member))));
        break;
    case kPrefTypeColor:
    {
        std::wostringstream stream;
        WriteColor(stream, *static_cast<const GColor*>(member));
        text = stream.str();
        break;
    }
    case kPrefTypeUnsignedAsReal:
    case kPrefTypeUnsignedAsReal8:
    case kPrefTypeUnsignedAsReal13:
    case kPrefTypeUnsignedAsReal16:
        // A double holds every 32-bit integer exactly, so the widening loses nothing; the number
        // then takes the text form of the real settings.
        text = PreferenceRealText(double(*static_cast<const uint32_t*>(member)));
        break;
    case kPrefTypeIntAsReal:
    case kPrefTypeIntAsReal10:
    case kPrefTypeIntAsReal15:
        text = PreferenceRealText(double(*static_cast<const int32_t*>(member)));
        break;
    case kPrefTypeUnsigned:
        text = ConvertUnsignedLongToString(*static_cast<const uint32_t*>(member));
        break;
    case kPrefTypeIDVector:
        text = ConvertIDVectorToString(*static_cast<const GIDVector*>(member), true, false);
        break;
    case kPrefTypeIDList:
        text = ConvertIDListToString(*static_cast<const GIDList*>(member));
        break;
    case kPrefTypeIntRect:
    {
        std::wostringstream stream;
        WriteIntRect(stream, *static_cast<const GIntRect*>(member));
        text = stream.str();
        break;
    }
    }
    OSWritePreference(prefs, kPrefSectionApplication, key, text);
}

// --- Recent files ----------------------------------------------------------------

void AddRecentFile(GPreferences* prefs, const GFileRef& file)
{
    // A file that does not exist leaves the list as it was.
    if (!file.OSExists())
        return;
    std::vector<GFileRef> kept;
    for (const GFileRef& entry : prefs->RecentFileList)
    {
        bool same = IsEqualIgnoringCase(entry.GetPath(), file.GetPath());
        // Also compares with the entries already kept, so repeats among the old entries shrink to
        // the first one. Letter case does not count.
        for (const GFileRef& other : kept)
            same = same || IsEqualIgnoringCase(entry.GetPath(), other.GetPath());
        if (!same)
            kept.push_back(entry);
    }
    std::vector<GFileRef> list;
    list.push_back(file);
    // The new file takes one place, so the oldest entry drops out when the list was full.
    for (size_t i = 0; i < kept.size() && list.size() < kMaxRecentFiles; ++i)
        list.push_back(kept[i]);
    // The file passed in may itself be an entry of this list: it has been copied by now, and the
    // old entries go away just here.
    prefs->RecentFileList = list;
}

std::vector<cppstring> GetRecentFileList(const GPreferences* prefs)
{
    std::vector<cppstring> paths;
    for (const GFileRef& ref : prefs->RecentFileList)
        paths.push_back(ref.GetPath());
    return paths;
}

// Replaces the list without asking whether the files exist or repeat, and ignores paths beyond
// kMaxRecentFiles. Missing files drop out at the next load.
void SetRecentFileList(GPreferences* prefs, const std::vector<cppstring>& paths)
{
    prefs->RecentFileList.clear();
    for (size_t i = 0; i < paths.size() && i < kMaxRecentFiles; ++i)
    {
        GFileRef ref;
        ref.SetPath(paths[i]);
        prefs->RecentFileList.push_back(ref);
    }
}

// The result becomes the section header in the file, so another text would leave all stored
// settings behind under the old one.
cppstring GetPreferenceSectionName(int32_t section)
{
    OSAssert(section == kPrefSectionApplication, "GPreferences", "GetPreferenceSectionName", __LINE__);
    return L"Application";
}

// Switches the numbers to the classic locale for the lifetime of the object. fSaved is read
// through fPreferences, so fPreferences must be declared first in the class, and the preferences
// object must already exist.
StClassicPreferencesLocale::StClassicPreferencesLocale() : fPreferences(GetAppPrefs()), fSaved(fPreferences->NumberLocale)
{
    fPreferences->SetNumberLocale(std::locale::classic());
}

// Goes through SetNumberLocale so that the decimal separator returns with the locale. Nested
// objects end in reverse order, so each puts back what it found; the preferences object must
// outlive them.
StClassicPreferencesLocale::~StClassicPreferencesLocale() { fPreferences->SetNumberLocale(fSaved); }

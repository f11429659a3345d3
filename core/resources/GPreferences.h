// The process's settings object, owned by the application object, and its
// file "prefs.ini" in the user's preferences folder.
#pragma once

#include <cstdint>
#include <locale>
#include <set>
#include <string>
#include <vector>

#include "core/foundation/GAtomicChar.h"
#include "core/foundation/GAtomicReal.h"
#include "core/objects/GFileRef.h"
#include "core/resources/GIniFile.h"
#include "core/foundation/GRect.h"
#include "core/foundation/cppstring.h"

// Conversion codes of ReadPreference and WritePreference.
enum
{
    kPrefTypeBool = 0,
    kPrefTypeInt = 1,
    kPrefTypeReal = 2,
    kPrefTypeString = 3,
    kPrefTypeChar = 4,
    kPrefTypeColor = 5,
    kPrefTypeUnsignedAsReal = 6,   // also 8, 13 and 16
    kPrefTypeUnsignedAsReal8 = 8,
    kPrefTypeIntAsReal = 9,        // also 10 and 15
    kPrefTypeIntAsReal10 = 10,
    kPrefTypeUnsigned = 11,
    kPrefTypeIDVector = 12,
    kPrefTypeUnsignedAsReal13 = 13,
    kPrefTypeIDList = 14,
    kPrefTypeIntAsReal15 = 15,
    kPrefTypeUnsignedAsReal16 = 16,
    kPrefTypeFileRef = 18,
    kPrefTypeIntRect = 19,
    kPrefTypeInt20 = 20
};

// The one section of the file.
constexpr int32_t kPrefSectionApplication = 0;
// What OSReadPreference asks for as the default: getting it back means missing.
extern const char* const kPrefMissingValueMarker;

// The number of recent files kept.
constexpr size_t kMaxRecentFiles = 10;
// The largest undo depth.
constexpr uint32_t kMaxUndoLevels = 4;

// One remembered spectrometer.
struct SpectrometerRecord
{
    cppstring SerialNumber;
    cppstring Parameters;
    // The number of minimum values; after a load, of those the file held.
    int32_t CalibrationSize = 0;
    std::vector<double> CalibrationMin;
    // One value per minimum value.
    std::vector<double> CalibrationMax;
};

class GPreferences
{
public:
    // The defaults; does not read "prefs.ini".
    GPreferences();
    virtual ~GPreferences();

    // Reads "prefs.ini" and every stored preference from it.
    void LoadPreferences();
    // Writes every stored preference and saves "prefs.ini".
    void SavePreferences();

    // The user-value flag of a preference of the preferences dialog, by its
    // key: true while the user's own value is in force, false while a global
    // setting overrides it.  Loading sets every flag.
    bool IsUserValue(const cppstring& key) const { return fOverridden.count(key) == 0; }
    void SetUserValue(const cppstring& key, bool user)
    {
        if (user)
            fOverridden.erase(key);
        else
            fOverridden.insert(key);
    }

    // Clears the undo history, then stores n, at most kMaxUndoLevels.
    void SetUndoLevels(uint32_t n);

    // Reads the decimal point of the number locale, stores and returns it.
    wchar_t UpdateDecimalSeparator();
    // Replaces the number locale and refreshes the decimal separator.
    void SetNumberLocale(const std::locale& locale);

    // The air temperature (the speed of sound of motion detectors) as stored,
    // and its units: 0 Celsius, 1 Fahrenheit, 2 Kelvin.
    double GetTemperature() const { return fTemperature; }
    int32_t GetTemperatureUnits() const { return fTemperatureUnits; }
    void SetTemperature(double value, int32_t units);
    // The air temperature in degrees Celsius, whatever the units; read on
    // collection threads while the main thread may set it.
    double GetTemperatureForUnits() const { return fTemperatureCelsius.Get(); }
    double GetLargeTextFactor() const;
    // Scales the size by the large-text factor (truncating) when LargeText is on.
    void ScaleForLargeText(int32_t& size) const;

    cppstring GetSpectrometerParameters(const cppstring& serialNumber) const;
    std::vector<double> GetSpectrometerCalibrationMin(const cppstring& serialNumber) const;
    std::vector<double> GetSpectrometerCalibrationMax(const cppstring& serialNumber) const;
    void SetSpectrometerRecord(const cppstring& serialNumber, const cppstring& parameters, bool withCalibration,
                               const std::vector<double>& calibrationMin, const std::vector<double>& calibrationMax);
    void ReadSpectrometerRecords();
    void WriteSpectrometerRecords();

    // The content of "prefs.ini" as last loaded, plus every value written since.
    IniData& GetIniData() { return fIniData; }
    const IniData& GetIniData() const { return fIniData; }

    // --- Stored preferences, named after their keys ---
    bool LargeText = false;
    bool ThickGraphLines = false;
    bool LargeToolbars = true;
    bool SimplifiedMenus = false;
    bool AllowAutomaticCurveFit = true;
    int32_t DefaultFitPrecision = 4;
    bool DefaultFitPrecisionDecimal = false;
    bool ShowMostRecentFiles = false;
    int32_t UndoLevels = 4;
    bool NewDataSetTemplate = false;
    bool AutomaticallyStoreRuns = false;
    bool StartupFile = false;
    GFileRef StartupFileRef;
    bool StartupFileReadOnly = true;
    bool StartupFileForFileNew = true;
    GFileRef DefaultFolderRef;
    bool AlwaysShowDialog = true;
    bool ShowFooter = false;
    cppstring FooterName;
    cppstring FooterComment;
    bool ShowFooterDate = true;
    bool ShowFooterPageTitle = true;
    bool ShowFooterPageNumber = true;
    bool ShowFooterFileName = false;
    bool PrintGridLinesBlack = true;
    bool PrintRainbow = false;
    cppstring LastGoodAutoOpenPortNames;
    // Most recent first, at most kMaxRecentFiles.
    std::vector<GFileRef> RecentFileList;
    bool DataBrowserVisible = false;
    GIntRect DataBrowserPosition;
    GIntRect MainWindowPosition;
    int32_t MainWindowState = 2;
    bool MoveTableSelectionDown = false;
    bool AutomaticNewFileEnabled = true;
    bool AutomaticOpenedFileEnabled = false;
    bool AutoSaveEnabled = true;
    bool ColorFamilySame = true;
    bool EnableMDLiveReadouts = false;
    std::vector<SpectrometerRecord> SpectrometerRecords;

    // --- Run-time values, not stored ---
    // Whether the toolbar shows text; set by the quit command.
    bool ToolbarLabels = false;
    // Read by the menu rules of the movie commands; nothing sets it.
    bool MovieFlag = false;
    // The number locale: a copy of the global locale made at construction.
    std::locale NumberLocale;
    // Its decimal point, widened; read from any thread (the live readouts'
    // threads parse numbers while a save sets the classic locale).
    GAtomicChar DecimalSeparator{L'.'};
    // The application version text, read once from "version.dat".
    cppstring ApplicationVersion;
    // Fixed at 3 on this platform.
    int32_t PlatformCode = 3;
    // The firmware-update window after an update run: 0 or 1 close it at
    // once, any other value keeps it until its OK.
    int32_t FirmwareWindowSetting = 3;

private:
    IniData fIniData;
    std::set<cppstring> fOverridden;
    double fTemperature = 20.0;
    int32_t fTemperatureUnits = 0;
    GAtomicReal fTemperatureCelsius{20.0};
};

// Typed conversion of one preference in the section "Application"; member
// points to a value of the type the code names.  A missing key leaves the
// member as it was; the result tells whether the key was there.
bool ReadPreference(GPreferences* prefs, const cppstring& key, void* member, int32_t type);
void WritePreference(GPreferences* prefs, const cppstring& key, const void* member, int32_t type);

// Puts an existing file at the front of the recent-files list.
void AddRecentFile(GPreferences* prefs, const GFileRef& file);
// The paths of the recent-files list, in order.
std::vector<cppstring> GetRecentFileList(const GPreferences* prefs);
// Replaces the list by the first kMaxRecentFiles paths, without an existence test.
void SetRecentFileList(GPreferences* prefs, const std::vector<cppstring>& paths);

cppstring GetPreferenceSectionName(int32_t section);

// --- Platform half: the file, its place, the defaults, the version file ---

// True when the key is present; then text holds its value.
bool OSReadPreference(GPreferences* prefs, cppstring& text, int32_t section, const cppstring& key);
void OSWritePreference(GPreferences* prefs, int32_t section, const cppstring& key, const cppstring& value);
bool OSReadFileRefPreference(GPreferences* prefs, int32_t section, const cppstring& key, GFileRef* ref);
void OSWriteFileRefPreference(GPreferences* prefs, int32_t section, const cppstring& key, const GFileRef* ref);
// Replaces the INI data by the file and resets the start-up document and the
// default folder when another version saved it.
void OSLoadPreferencesFile(GPreferences* prefs);
// Stores the running version and writes the file; false when nothing was written.
bool OSSavePreferencesFile(GPreferences* prefs);
void OSGetDefaultStartupFileRef(GPreferences* prefs, GFileRef* ref);
void OSGetDefaultFolderFileRef(GPreferences* prefs, GFileRef* ref);
// The running version from "version.dat" in the support folder.
cppstring OSGetApplicationVersion();

// The full path of "prefs.ini" (UTF-8).
std::string OSGetPreferencesFilePath();
// The folder the preferences folder is made in: the user's home folder, or
// the given folder while one is set (tests); an empty text restores home.
void OSSetPreferencesHomeFolder(const cppstring& folder);

// The application's preferences write numbers in the "C" locale for the life
// of the guard (documents and snapshots are written so).
class StClassicPreferencesLocale
{
public:
    StClassicPreferencesLocale();
    ~StClassicPreferencesLocale();
    StClassicPreferencesLocale(const StClassicPreferencesLocale&) = delete;
    StClassicPreferencesLocale& operator=(const StClassicPreferencesLocale&) = delete;

private:
    GPreferences* fPreferences;
    std::locale fSaved;
};

// Feeds bytes as "prefs.ini" into fresh preferences, saves them and loads the
// saved file into other fresh preferences: both must hold the same settings,
// in a "." and in a "," number locale.  Numbers that the file keeps to a
// fixed number of digits compare as the file writes them.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <locale>
#include <sstream>
#include <string>
#include <system_error>

#include "fuzz/FuzzScratchFolder.h"
#include "core/app/GApplicationBrain.h"
#include "core/resources/GPreferences.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"

namespace
{
// Only the decimal point is overridden; digit grouping keeps the standard facet's default, which
// is none. A stream carrying this facet writes 1.5 as "1,5" and 1234567 without separators.
class CommaDecimal : public std::numpunct<char>
{
protected:
    char do_decimal_point() const override { return ','; }
};

// A home folder of its own and an application object whose number locale
// the formatting reads; made once for the whole run.
GApplicationBrain* Setup()
{
    // Filled by the first call and returned by each later one, so the steps below run once per
    // process. The object is never deleted; it has to outlast every input.
    static GApplicationBrain* brain = nullptr;
    if (brain != nullptr)
        return brain;
    // Must come before any preferences path is asked for: the round trip overwrites the file at
    // that path, which therefore has to lie in the scratch folder.
    OSSetPreferencesHomeFolder(ConvertUTF8ToWide(fuzz::ScratchFolder("prefs")));
    OSSetTopLevelFolder(cppstring(L"" KELMORA_FUZZ_TOP));
    // Every load prints the file's path; the fuzzer reports on stderr.
    if (std::freopen("/dev/null", "w", stdout) == nullptr)
        std::abort();
    // Built after both folders are set, so nothing it looks up while starting can see them unset.
    brain = new GApplicationBrain();
    // Without the coordinator a save writes the settings as they are.
    brain->SetOwnedObjectForTesting(kStdTypeMBLBrain, nullptr);
    return brain;
}

std::string Narrow(const cppstring& text) { return ConvertWideToUTF8(text); }

std::string RealText(double value) { return Narrow(ConvertRealToString(value, 0, kRealFormatGeneral)); }

// The spaces keep neighbouring edges apart: 1, 23 and 12, 3 would otherwise both read "123".
std::string RectText(const GIntRect& r)
{
    std::ostringstream out;
    out << r.left << ' ' << r.top << ' ' << r.right << ' ' << r.bottom;
    return out.str();
}

// Every stored setting, one per line.
std::string Describe(const GPreferences& p)
{
    // Two objects count as equal when these texts match, so a setting left out here can be lost by
    // a save without notice. A new stored setting needs a labelled entry of its own.
    std::ostringstream out;
    out << "LargeText " << p.LargeText << "\nThickGraphLines " << p.ThickGraphLines << "\nLargeToolbars "
        << p.LargeToolbars << "\nSimplifiedMenus " << p.SimplifiedMenus << "\nAllowAutomaticCurveFit "
        << p.AllowAutomaticCurveFit << "\nDefaultFitPrecision " << p.DefaultFitPrecision
        << "\nDefaultFitPrecisionDecimal " << p.DefaultFitPrecisionDecimal << "\nShowMostRecentFiles "
        << p.ShowMostRecentFiles << "\nUndoLevels " << p.UndoLevels << "\nNewDataSetTemplate "
        << p.NewDataSetTemplate << "\nAutomaticallyStoreRuns " << p.AutomaticallyStoreRuns << "\nStartupFile "
        << p.StartupFile << "\nStartupFileRef " << Narrow(p.StartupFileRef.GetPath()) << "\nStartupFileReadOnly "
        << p.StartupFileReadOnly << "\nStartupFileForFileNew " << p.StartupFileForFileNew << "\nDefaultFolderRef "
        << Narrow(p.DefaultFolderRef.GetPath()) << " directory " << p.DefaultFolderRef.IsDirectory()
        << "\nAlwaysShowDialog " << p.AlwaysShowDialog << "\nShowFooter " << p.ShowFooter << "\nFooterName "
        << Narrow(p.FooterName) << "\nFooterComment " << Narrow(p.FooterComment) << "\nShowFooterDate "
        << p.ShowFooterDate << "\nShowFooterPageTitle " << p.ShowFooterPageTitle << "\nShowFooterPageNumber "
        << p.ShowFooterPageNumber << "\nShowFooterFileName " << p.ShowFooterFileName << "\nPrintGridLinesBlack "
        << p.PrintGridLinesBlack << "\nPrintRainbow " << p.PrintRainbow << "\nLastGoodAutoOpenPortNames "
        << Narrow(p.LastGoodAutoOpenPortNames);
    // Written in list order, so a reordered, dropped or doubled entry also counts as a change.
    for (const GFileRef& ref : p.RecentFileList)
        out << "\nRecentFile " << Narrow(ref.GetPath());
    out << "\nDataBrowserVisible " << p.DataBrowserVisible << "\nDataBrowserPosition "
        << RectText(p.DataBrowserPosition) << "\nMainWindowPosition " << RectText(p.MainWindowPosition)
        << "\nMainWindowState " << p.MainWindowState << "\nMoveTableSelectionDown " << p.MoveTableSelectionDown
        << "\nTemperature " << RealText(p.GetTemperature()) << "\nTemperatureUnits " << p.GetTemperatureUnits()
        << "\nAutomaticNewFileEnabled " << p.AutomaticNewFileEnabled << "\nAutomaticOpenedFileEnabled "
        << p.AutomaticOpenedFileEnabled << "\nAutoSaveEnabled " << p.AutoSaveEnabled << "\nColorFamilySame "
        << p.ColorFamilySame << "\nEnableMDLiveReadouts " << p.EnableMDLiveReadouts;
    for (const SpectrometerRecord& r : p.SpectrometerRecords)
        out << "\nSpectrometer " << Narrow(r.SerialNumber) << " | " << Narrow(r.Parameters) << " | "
            << r.CalibrationSize << " | " << Narrow(ConvertRealVectorToString(r.CalibrationMin)) << "| "
            << Narrow(ConvertRealVectorToString(r.CalibrationMax));
    return out.str();
}

// Aborts on any difference; returning means the settings survived. Needs Setup to have run and the
// number locale to be chosen already.
void CheckRoundTrip(const uint8_t* data, size_t size)
{
    std::string path = OSGetPreferencesFilePath();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Opening with "wb" empties the file, so the second pass starts from the raw input again and
    // not from what the first pass saved.
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        std::abort();
    // An empty input may come with a null pointer, so nothing is written then; the load still
    // finds a file, of length zero.
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    // Closing flushes the buffered bytes; before that the load could see a short or empty file.
    std::fclose(file);

    GPreferences first;
    first.LoadPreferences();
    // Described before the save, so a change that saving makes to the object itself cannot hide a
    // difference.
    std::string saved = Describe(first);
    first.SavePreferences();
    // A new object, not a reload into the first: a setting missing from the saved file then shows
    // up as its default instead of keeping the old value.
    GPreferences second;
    second.LoadPreferences();
    std::string loaded = Describe(second);
    if (saved != loaded)
    {
        std::istringstream savedLines(saved);
        std::istringstream loadedLines(loaded);
        std::string a;
        std::string b;
        std::fprintf(stderr, "Settings changed by a save and a load:\n");
        // Pairs lines by position until both texts run out. One extra "RecentFile" line on one
        // side shifts the rest, so later pairs are reported too; the first pair printed is the one
        // to look at.
        for (;;)
        {
            bool moreSaved = bool(std::getline(savedLines, a));
            bool moreLoaded = bool(std::getline(loadedLines, b));
            if (!moreSaved && !moreLoaded)
                break;
            if (!moreSaved || !moreLoaded || a != b)
                std::fprintf(stderr, "saved:  %s\nloaded: %s\n", moreSaved ? a.c_str() : "(none)",
                             moreLoaded ? b.c_str() : "(none)");
        }
        std::abort();
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The locale is set on the application's own preferences, not on the two objects compared,
    // because the number formatting reads it from there.
    GPreferences* prefs = Setup()->GetPreferences();
    prefs->SetNumberLocale(std::locale::classic());
    CheckRoundTrip(data, size);
    // The locale owns the facet and deletes it with its last copy, so there is no delete here.
    prefs->SetNumberLocale(std::locale(std::locale::classic(), new CommaDecimal));
    CheckRoundTrip(data, size);
    prefs->SetNumberLocale(std::locale::classic());
    return 0;
}

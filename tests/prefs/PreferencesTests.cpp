/*
 * Follows GPreferences through its life: defaults at construction, LoadPreferences from prefs.ini,
 * changes to members, SavePreferences and a second load. Tests usually write a file with
 * WritePrefs, load it into one object, save, and load again into a fresh one, then compare both
 * through Describe, so a value must survive a whole cycle and not just one read. Besides plain
 * settings they cover the limits applied on loading, the reset tied to the stored version, the
 * recent file list, the chunked spectrometer calibration and the switching of the number locale
 * during a save.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/objects/GStdTypes.h"
#include "core/resources/GPreferences.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/prefs/PrefsTestSupport.h"
#include "tests/support/UTF8SequenceCases.h"

namespace
{
std::string Narrow(const cppstring& text) { return ConvertWideToUTF8(text); }

std::string RectText(const GIntRect& r)
{
    std::ostringstream out;
    out << r.left << ',' << r.top << ',' << r.right << ',' << r.bottom;
    return out.str();
}

std::string VectorText(const std::vector<double>& values)
{
    // Numbers are printed with the stream's default six significant digits, so smaller differences
    // do not show. NaN prints as text, which lets two descriptions match where comparing the
    // numbers themselves would fail.
    std::ostringstream out;
    for (double v : values)
        out << v << ' ';
    return out.str();
}

// Every stored preference as "name=value" lines, for comparing two objects.
std::string Describe(const GPreferences& p)
{
    // The round trip tests see only what is listed here. A preference that is stored but not added
    // to this text can be lost on the way without any test that compares descriptions noticing.
    std::ostringstream out;
    out << "LargeText=" << p.LargeText << "\nThickGraphLines=" << p.ThickGraphLines
        << "\nLargeToolbars=" << p.LargeToolbars << "\nSimplifiedMenus=" << p.SimplifiedMenus
        << "\nAllowAutomaticCurveFit=" << p.AllowAutomaticCurveFit << "\nDefaultFitPrecision=" << p.DefaultFitPrecision
        << "\nDefaultFitPrecisionDecimal=" << p.DefaultFitPrecisionDecimal
        << "\nShowMostRecentFiles=" << p.ShowMostRecentFiles << "\nUndoLevels=" << p.UndoLevels
        << "\nNewDataSetTemplate=" << p.NewDataSetTemplate << "\nAutomaticallyStoreRuns=" << p.AutomaticallyStoreRuns
        << "\nStartupFile=" << p.StartupFile << "\nStartupFileRef=" << Narrow(p.StartupFileRef.GetPath())
        << "\nStartupFileReadOnly=" << p.StartupFileReadOnly << "\nStartupFileForFileNew=" << p.StartupFileForFileNew
        << "\nDefaultFolderRef=" << Narrow(p.DefaultFolderRef.GetPath()) << " dir " << p.DefaultFolderRef.IsDirectory()
        << "\nAlwaysShowDialog=" << p.AlwaysShowDialog << "\nShowFooter=" << p.ShowFooter
        << "\nFooterName=" << Narrow(p.FooterName) << "\nFooterComment=" << Narrow(p.FooterComment)
        << "\nShowFooterDate=" << p.ShowFooterDate << "\nShowFooterPageTitle=" << p.ShowFooterPageTitle
        << "\nShowFooterPageNumber=" << p.ShowFooterPageNumber << "\nShowFooterFileName=" << p.ShowFooterFileName
        << "\nPrintGridLinesBlack=" << p.PrintGridLinesBlack << "\nPrintRainbow=" << p.PrintRainbow
        << "\nLastGoodAutoOpenPortNames=" << Narrow(p.LastGoodAutoOpenPortNames);
    for (const GFileRef& ref : p.RecentFileList)
        out << "\nRecent=" << Narrow(ref.GetPath());
    out << "\nDataBrowserVisible=" << p.DataBrowserVisible << "\nDataBrowserPosition=" << RectText(p.DataBrowserPosition)
        << "\nMainWindowPosition=" << RectText(p.MainWindowPosition) << "\nMainWindowState=" << p.MainWindowState
        << "\nMoveTableSelectionDown=" << p.MoveTableSelectionDown << "\nTemperature=" << p.GetTemperature()
        << "\nTemperatureUnits=" << p.GetTemperatureUnits() << "\nAutomaticNewFileEnabled=" << p.AutomaticNewFileEnabled
        << "\nAutomaticOpenedFileEnabled=" << p.AutomaticOpenedFileEnabled << "\nAutoSaveEnabled=" << p.AutoSaveEnabled
        << "\nColorFamilySame=" << p.ColorFamilySame << "\nEnableMDLiveReadouts=" << p.EnableMDLiveReadouts;
    for (const SpectrometerRecord& r : p.SpectrometerRecords)
        out << "\nSpectrometer=" << Narrow(r.SerialNumber) << "|" << Narrow(r.Parameters) << "|" << r.CalibrationSize
            << "|" << VectorText(r.CalibrationMin) << "|" << VectorText(r.CalibrationMax);
    return out.str();
}

// Reads the object's store in memory, not the file. What a save has put on disk is checked with
// ReadIniFile or ReadPrefs instead.
std::string Value(const GPreferences& prefs, const std::string& key)
{
    return GetIniValue(prefs.GetIniData(), "Application", key, "<missing>");
}
}

// --- Defaults, the exact file, the round trip ---------------------------------------

TEST_F(PrefsTest, FirstStartHasEveryDefault)
{
    GPreferences prefs;
    // Taken before the load, so the comparison shows that loading without a file leaves the
    // constructed defaults as they are.
    std::string constructed = Describe(prefs);
    prefs.LoadPreferences();
    EXPECT_EQ(constructed, Describe(prefs));

    EXPECT_EQ(TestTopLevelFolder() + L"Experiments/Startup.cmbl", prefs.StartupFileRef.GetPath());
    EXPECT_EQ(fDocuments.WidePath(), prefs.DefaultFolderRef.GetPath()) << "the person's documents folder";
    EXPECT_TRUE(prefs.DefaultFolderRef.IsDirectory());
    EXPECT_TRUE(prefs.RecentFileList.empty());
    EXPECT_EQ(OSGetUserName(), prefs.FooterName);
    EXPECT_EQ(4, prefs.UndoLevels);
    EXPECT_EQ(2, prefs.MainWindowState);
    EXPECT_EQ(20.0, prefs.GetTemperature());
    EXPECT_TRUE(prefs.AlwaysShowDialog);
    EXPECT_FALSE(prefs.ShowFooter);
    EXPECT_TRUE(prefs.LargeToolbars);
    EXPECT_FALSE(prefs.ToolbarLabels);
    EXPECT_FALSE(prefs.MovieFlag);
    EXPECT_EQ(3, prefs.PlatformCode);
    EXPECT_EQ(GIntRect(), prefs.MainWindowPosition);
}

TEST_F(PrefsTest, SaveWritesEveryKeyInNameOrder)
{
    GPreferences prefs;
    prefs.LoadPreferences();
    prefs.SavePreferences();
    std::string top = Top();
    // The keys are in the store's order, where a name comes before any shorter name that it starts
    // with: DefaultFitPrecisionDecimal before DefaultFitPrecision, TemperatureUnits before
    // Temperature. Case does not count, so AutomaticallyStoreRuns precedes
    // AutomaticNewFileEnabled. Empty texts appear as a bare key without '='.
    std::string expected = "\n[Application]\n"
                           "AllowAutomaticCurveFit=1\n"
                           "AlwaysShowDialog=1\n"
                           "AutomaticallyStoreRuns=0\n"
                           "AutomaticNewFileEnabled=1\n"
                           "AutomaticOpenedFileEnabled=0\n"
                           "AutoSaveEnabled=1\n"
                           "ColorFamilySame=1\n"
                           "DataBrowserPosition=0 0 0 0\n"
                           "DataBrowserVisible=0\n"
                           "DefaultFitPrecisionDecimal=0\n"
                           "DefaultFitPrecision=4\n"
                           "DefaultFolderRef=" +
                           fDocuments.Path() +
                           "\n"
                           "EnableMDLiveReadouts=0\n"
                           "FooterComment\n"
                           "FooterName=" +
                           Narrow(OSGetUserName()) +
                           "\n"
                           "LargeText=0\n"
                           "LargeToolbars=1\n"
                           "LastGoodAutoOpenPortNames\n"
                           "LastGoodMBLSerialPortNames\n"
                           "MainWindowPosition=0 0 0 0\n"
                           "MainWindowState=2\n"
                           "MoveTableSelectionDown=0\n"
                           "NewDataSetTemplate=0\n"
                           "OceanOpticsSerialNumbers\n"
                           "PrintGridLinesBlack=1\n"
                           "PrintRainbow=0\n"
                           "ShowFooterDate=1\n"
                           "ShowFooterFileName=0\n"
                           "ShowFooterPageNumber=1\n"
                           "ShowFooterPageTitle=1\n"
                           "ShowFooter=0\n"
                           "ShowMostRecentFiles=0\n"
                           "SimplifiedMenus=0\n"
                           "StartupFileForFileNew=1\n"
                           "StartupFileReadOnly=1\n"
                           "StartupFileRef=" +
                           top +
                           "Experiments/Startup.cmbl\n"
                           "StartupFile=0\n"
                           "TemperatureUnits=0\n"
                           "Temperature=20\n"
                           "ThickGraphLines=0\n"
                           "UndoLevels=4\n"
                           "VERSION=" +
                           Narrow(prefs.ApplicationVersion) + "\n";
    EXPECT_EQ(expected, ReadPrefs());

    // The defaults come back as they went out.
    GPreferences loaded;
    // The second object starts from its own defaults, so this comparison can only show that the
    // file does no harm. The next test uses changed values to prove that they are really read.
    loaded.LoadPreferences();
    EXPECT_EQ(Describe(prefs), Describe(loaded));
}

TEST_F(PrefsTest, EveryPreferenceSurvivesASaveAndALoad)
{
    GPreferences saved;
    saved.LoadPreferences();
    saved.LargeText = true;
    saved.ThickGraphLines = true;
    saved.LargeToolbars = false;
    saved.SimplifiedMenus = true;
    saved.AllowAutomaticCurveFit = false;
    saved.DefaultFitPrecision = 7;
    saved.DefaultFitPrecisionDecimal = true;
    saved.ShowMostRecentFiles = true;
    saved.UndoLevels = 2;
    saved.NewDataSetTemplate = true;
    saved.AutomaticallyStoreRuns = true;
    saved.StartupFile = true;
    // This path does not exist and must come back all the same: loading does not check the startup
    // file, unlike the default folder and the recent files.
    saved.StartupFileRef.SetPath(L"/nowhere/start up.cmbl");
    saved.StartupFileReadOnly = false;
    saved.StartupFileForFileNew = false;
    // Must be a real folder, since loading replaces a default folder that is none with the
    // documents folder.
    saved.DefaultFolderRef.SetPath(fFiles.WidePath());
    saved.AlwaysShowDialog = false;
    saved.ShowFooter = true;
    saved.FooterName = L"Ann L\xE9";
    // The text holds the characters that have a meaning elsewhere in INI files: '=', ';', brackets
    // and '#'. In the middle of a value they are plain text.
    saved.FooterComment = L"Room 4 = lab; [x] #1";
    saved.ShowFooterDate = false;
    saved.ShowFooterPageTitle = false;
    saved.ShowFooterPageNumber = false;
    saved.ShowFooterFileName = true;
    saved.PrintGridLinesBlack = false;
    saved.PrintRainbow = true;
    saved.LastGoodAutoOpenPortNames = L"USB Interface;port1;";
    // The files are created first because loading drops recent files that do not exist. They are
    // listed b before a, so a list that came back sorted would fail.
    SetRecentFileList(&saved, {Wide(fFiles.WriteFile("b.cmbl", "x")), Wide(fFiles.WriteFile("a.cmbl", "x"))});
    saved.DataBrowserVisible = true;
    saved.DataBrowserPosition = GIntRect(1, 2, 300, 400);
    saved.MainWindowPosition = GIntRect(-5, 10, 1024, 768);
    saved.MainWindowState = 0;
    saved.MoveTableSelectionDown = true;
    saved.SetTemperature(68.25, 1);
    saved.AutomaticNewFileEnabled = false;
    saved.AutomaticOpenedFileEnabled = true;
    saved.AutoSaveEnabled = false;
    saved.ColorFamilySame = false;
    saved.EnableMDLiveReadouts = true;
    saved.SetSpectrometerRecord(L"SN1", L"p=1", true, {1.5, 2.5, -3}, {4, 5, 6});
    saved.SavePreferences();

    GPreferences loaded;
    // Makes sure that the comparison after the load can fail: if both descriptions were already
    // equal, the test would prove nothing.
    ASSERT_NE(Describe(saved), Describe(loaded));
    loaded.LoadPreferences();
    EXPECT_EQ(Describe(saved), Describe(loaded));
}

// --- Load rules -----------------------------------------------------------------

TEST_F(PrefsTest, SectionAndKeysMatchInAnyCase)
{
    WritePrefs("[application]\nundolevels=3\nFOOTERCOMMENT=a=b=c\nkey = value\n");
    GPreferences prefs;
    prefs.LoadPreferences();
    EXPECT_EQ(3, prefs.UndoLevels);
    EXPECT_EQ(L"a=b=c", prefs.FooterComment);
    // Blanks around '=' are kept, so "key = value" is stored under "key " with the value " value",
    // and a lookup of "key" finds nothing.
    EXPECT_EQ(" value", Value(prefs, "key "));
    EXPECT_EQ("<missing>", Value(prefs, "key"));
}

struct UndoCase
{
    const char* stored;
    // The value of UndoLevels after loading, which for several cases is neither the stored number
    // nor the default.
    int32_t loaded;
};

class UndoLevelsLoad : public PrefsTest, public ::testing::WithParamInterface<UndoCase>
{
};

TEST_P(UndoLevelsLoad, IsLimitedToFour)
{
    WritePrefs(PrefsText(std::string("UndoLevels=") + GetParam().stored + "\n"));
    GPreferences prefs;
    prefs.LoadPreferences();
    EXPECT_EQ(GetParam().loaded, prefs.UndoLevels);
}

// Leading digits count and text behind them is ignored, so "3abc" gives 3. Text without a number
// gives 0, not the default 4. Values out of range end at 4 on both sides: -1 becomes 4 as well,
// not 0.
INSTANTIATE_TEST_SUITE_P(Stored, UndoLevelsLoad,
                         ::testing::Values(UndoCase{"9", 4}, UndoCase{"-1", 4}, UndoCase{"3abc", 3}, UndoCase{"abc", 0},
                                           UndoCase{"4", 4}, UndoCase{"0", 0}, UndoCase{" 2", 2}));

TEST_F(PrefsTest, TruthValuesAreTrueOnlyForTheDigitOne)
{
    // The comparison is with the exact text "1", so " 1" with a blank, "true" and "2" all load as
    // false. AlwaysShowDialog without '=' is present with an empty value and therefore becomes
    // false, although its default is true.
    WritePrefs(PrefsText("LargeText=1\nThickGraphLines=true\nSimplifiedMenus= 1\nStartupFile=2\n"
                         "AlwaysShowDialog\nLargeToolbars=0\n"));
    GPreferences prefs;
    prefs.LoadPreferences();
    EXPECT_TRUE(prefs.LargeText);
    EXPECT_FALSE(prefs.ThickGraphLines);
    EXPECT_FALSE(prefs.SimplifiedMenus);
    EXPECT_FALSE(prefs.StartupFile);
    EXPECT_FALSE(prefs.AlwaysShowDialog);
    EXPECT_FALSE(prefs.LargeToolbars);
    // A missing key keeps the default.
    EXPECT_TRUE(prefs.AllowAutomaticCurveFit);
}

TEST_F(PrefsTest, TemperatureThatIsNoNumberLoadsAsNotANumber)
{
    // The units are a key of their own and still load when the temperature beside them is no
    // number.
    WritePrefs(PrefsText("Temperature=warm\nTemperatureUnits=1\n"));
    GPreferences prefs;
    prefs.LoadPreferences();
    EXPECT_TRUE(std::isnan(prefs.GetTemperature()));
    EXPECT_EQ(1, prefs.GetTemperatureUnits());
}

TEST_F(PrefsTest, TemperatureWithTextBehindReadsAsTheNumberAlone)
{
    // Takes the coordinator away, so that the loads and saves below run on the preferences alone.
    fBrain.Get()->SetOwnedObjectForTesting(kStdTypeMBLBrain, nullptr);
    // 1e-320 is too small for the reader, which raises it to kMinRealMagnitude. The sign is lost
    // in this step: -1e-320 gives the same positive value. The text behind the number must not
    // change the outcome, whichever branch the number takes.
    const std::pair<const char*, double> cases[] = {{"1e-320", kMinRealMagnitude},
                                                    {"1e-320tF", kMinRealMagnitude},
                                                    {"-1e-320 C", kMinRealMagnitude},
                                                    {"21.5abc", 21.5}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        WritePrefs(PrefsText(std::string("Temperature=") + c.first + "\n"));
        GPreferences first;
        first.LoadPreferences();
        EXPECT_EQ(c.second, first.GetTemperature());
        // The adjusted value is saved and loaded once more. It must be stable, or the temperature
        // would drift from one start to the next.
        first.SavePreferences();
        GPreferences again;
        again.LoadPreferences();
        EXPECT_EQ(first.GetTemperature(), again.GetTemperature());
    }
}

TEST_F(PrefsTest, DamagedRectangleKeepsItsValue)
{
    // The first text breaks off after two numbers and is refused as a whole, so 10 and 20 are not
    // taken over either. The second has a fifth number, which is ignored once four have been read.
    WritePrefs(PrefsText("MainWindowPosition=10 20 x\nDataBrowserPosition=-1 -2 3 4 5\n"));
    GPreferences prefs;
    // Set to something other than the default, so that a kept value can be told from one reset to
    // zeros.
    prefs.MainWindowPosition = GIntRect(1, 1, 2, 2);
    prefs.LoadPreferences();
    EXPECT_EQ(GIntRect(1, 1, 2, 2), prefs.MainWindowPosition);
    EXPECT_EQ(GIntRect(-1, -2, 3, 4), prefs.DataBrowserPosition);
}

// Loading joins the two texts into one member, the serial names last: B and A give "BA". The save
// then writes the serial key empty. If it kept its A, the next load would append it again and the
// text would grow at every start.
TEST_F(PrefsTest, SerialPortNamesAreAppendedAndWrittenEmpty)
{
    WritePrefs(PrefsText("LastGoodMBLSerialPortNames=A\nLastGoodAutoOpenPortNames=B\n"));
    fBrain.Get()->SetOwnedObjectForTesting(kStdTypeMBLBrain, nullptr);
    GPreferences prefs;
    prefs.LoadPreferences();
    EXPECT_EQ(L"BA", prefs.LastGoodAutoOpenPortNames);
    // Without a coordinator the remembered interfaces stay as they are.
    prefs.SavePreferences();
    IniData file = ReadIniFile(PrefsPath());
    EXPECT_EQ("", GetIniValue(file, "Application", "LastGoodMBLSerialPortNames", "<missing>"));
    EXPECT_EQ("BA", GetIniValue(file, "Application", "LastGoodAutoOpenPortNames", "<missing>"));
}

TEST_F(PrefsTest, CoordinatorReplacesTheRememberedInterfaces)
{
    GPreferences prefs;
    prefs.LastGoodAutoOpenPortNames = L"Old Interface;usb1;";
    {
        GMBLBrain* coordinator = GetMBLBrain(true);
        prefs.SavePreferences();
        // The save changes the object too: it first takes the current list from the coordinator
        // into the member, then writes the member out.
        EXPECT_EQ(coordinator->GetConnectedInterfacesText(), prefs.LastGoodAutoOpenPortNames);
        EXPECT_EQ(Narrow(coordinator->GetConnectedInterfacesText()),
                  GetIniValue(ReadIniFile(PrefsPath()), "Application", "LastGoodAutoOpenPortNames", "<missing>"));
    }
    // Without a coordinator the remembered interfaces stay.
    fBrain.Get()->SetOwnedObjectForTesting(kStdTypeMBLBrain, nullptr);
    // A new text is set because the save above has overwritten the first one. Without a
    // coordinator there is no current list, and the remembered one must not be replaced by an
    // empty text.
    prefs.LastGoodAutoOpenPortNames = L"Kept;usb2;";
    prefs.SavePreferences();
    EXPECT_EQ(L"Kept;usb2;", prefs.LastGoodAutoOpenPortNames);
}

TEST_F(PrefsTest, DefaultFolderThatIsNoFolderBecomesTheDefault)
{
    // The path exists but is a plain file. Being there is not enough: the setting is accepted only
    // if it names a folder.
    std::string file = fFiles.WriteFile("plain.txt", "x");
    WritePrefs(PrefsText("DefaultFolderRef=" + file + "\n"));
    GPreferences prefs;
    prefs.LoadPreferences();
    EXPECT_EQ(fDocuments.WidePath(), prefs.DefaultFolderRef.GetPath()) << "the person's documents folder";
    EXPECT_TRUE(prefs.DefaultFolderRef.IsDirectory());

    WritePrefs(PrefsText("DefaultFolderRef=" + fFiles.Path() + "\n"));
    // The same object is loaded again. The earlier fallback must not stick when the file now names
    // a real folder.
    prefs.LoadPreferences();
    EXPECT_EQ(fFiles.WidePath(), prefs.DefaultFolderRef.GetPath());
}

TEST_F(PrefsTest, LoadTellsWhichFileItReads)
{
    GPreferences prefs;
    // The capture is ended before the check, so the text can be searched and is also shown if the
    // check fails.
    testing::internal::CaptureStdout();
    prefs.LoadPreferences();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, out.find("Prefs file: " + PrefsPath() + "\n")) << out;
}

TEST_F(PrefsTest, DamagedOrHugeFileGivesDefaults)
{
    // The good lines come first and end with a line feed, so the bytes that follow cannot run into
    // them. The multiplier is odd, so each run of 256 steps yields every byte value, zero and line
    // breaks included.
    std::string garbage = "[Application]\nUndoLevels=1\n";
    for (int i = 0; i < 3000; ++i)
        garbage += char((i * 131 + 7) % 256);
    WritePrefs(garbage);
    GPreferences damaged;
    damaged.LoadPreferences();
    EXPECT_EQ(1, damaged.UndoLevels);   // the readable line counts
    EXPECT_TRUE(damaged.LargeToolbars);

    // The lines at the front are well formed, but the file is over the limit. None of it may
    // count, as the store then comes back empty.
    WritePrefs(PrefsText("UndoLevels=1\nLargeText=1\n") + std::string(kIniMaxFileSize, '#'));
    GPreferences huge;
    std::string defaults = Describe(huge);
    huge.LoadPreferences();
    EXPECT_EQ(defaults, Describe(huge));
}

// --- The version key ------------------------------------------------------------

TEST_F(PrefsTest, SameVersionKeepsTheStartupFileAndFolder)
{
    // Relies on PrefsText supplying a VERSION that matches the application's. The next test writes
    // the header itself so that it can choose the version line.
    WritePrefs(PrefsText("StartupFileRef=/elsewhere/start.cmbl\nDefaultFolderRef=" + fFiles.Path() + "\n"));
    GPreferences prefs;
    prefs.LoadPreferences();
    EXPECT_EQ(L"/elsewhere/start.cmbl", prefs.StartupFileRef.GetPath());
    EXPECT_EQ(fFiles.WidePath(), prefs.DefaultFolderRef.GetPath());
}

TEST_F(PrefsTest, OtherOrMissingVersionResetsOnlyStartupFileAndFolder)
{
    // The three cases are another version, no version at all, and the current one with an x behind
    // it. The last shows that the whole text must match and a common beginning is not enough.
    for (std::string version : std::vector<std::string>{"VERSION=0.9\n", "", "VERSION=" + Narrow(GetAppPrefs()->ApplicationVersion) + "x\n"})
    {
        SCOPED_TRACE(version);
        WritePrefs("\n[Application]\nStartupFileRef=/elsewhere/start.cmbl\nDefaultFolderRef=" + fFiles.Path() +
                   "\nFooterName=Bob\nUndoLevels=1\n" + version);
        GPreferences prefs;
        prefs.LoadPreferences();
        EXPECT_EQ(TestTopLevelFolder() + L"Experiments/Startup.cmbl", prefs.StartupFileRef.GetPath());
        EXPECT_EQ(fDocuments.WidePath(), prefs.DefaultFolderRef.GetPath()) << "the person's documents folder";
        EXPECT_EQ(L"Bob", prefs.FooterName);
        // The check that follows cuts the version out of its line: substr starts behind the 8
        // characters of "VERSION=", and size minus 9 also leaves out the line feed. From
        // "VERSION=0.9" and its line feed, 12 characters, 3 remain: "0.9".
        EXPECT_EQ(1, prefs.UndoLevels);
        // The stored version changes at the next save only.
        EXPECT_EQ(version.empty() ? "<missing>" : version.substr(8, version.size() - 9), Value(prefs, "VERSION"));
        // Saving stores the current version, so the next load takes the startup file and folder
        // from the file and does not reset them again.
        prefs.SavePreferences();
        EXPECT_EQ(Narrow(prefs.ApplicationVersion),
                  GetIniValue(ReadIniFile(PrefsPath()), "Application", "VERSION", "<missing>"));
    }
}

// --- Saving ---------------------------------------------------------------------

TEST_F(PrefsTest, SaveMakesPrivateFoldersAndLeavesNoTemporaryFile)
{
    GPreferences prefs;
    prefs.SavePreferences();
    // The second save meets folders and a file that already exist. It must replace the file and
    // leave nothing else beside it.
    prefs.SavePreferences();
    struct stat info;
    ASSERT_EQ(0, stat((fHome.Path() + ".Talbrix").c_str(), &info));
    // Only the owner may read, write or enter. The mask cuts off the file type bits that st_mode
    // also holds.
    EXPECT_EQ(0700u, info.st_mode & 0777);
    ASSERT_EQ(0, stat((fHome.Path() + ".Talbrix/Vantelo").c_str(), &info));
    EXPECT_EQ(0700u, info.st_mode & 0777);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(fHome.Path() + ".Talbrix/Vantelo"))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(std::vector<std::string>{"prefs.ini"}, names);
}

TEST_F(PrefsTest, SaveThatCannotWriteKeepsTheOldFile)
{
    // The preferences folder's place is taken by a file: nothing can be made.
    fHome.WriteFile(".Talbrix", "not a folder");
    GPreferences prefs;
    prefs.FooterName = L"new";
    // Nothing is returned or thrown when the folder cannot be made. The evidence is that the file
    // in its place still has its old content.
    prefs.SavePreferences();
    EXPECT_EQ("not a folder", ReadFileBytes(fHome.Path() + ".Talbrix"));
}

TEST_F(PrefsTest, KeysAboveTheFirstSectionDoNotOverrideSavedSettings)
{
    // Each of the three keys stands twice with different values: loose at the top and inside the
    // Application section. Loading must use the section's value, whatever comes first in the file.
    WritePrefs("UndoLevels=1\nLargeText=1\nFooterName=Loose\n" +
               PrefsText("UndoLevels=3\nLargeText=0\nFooterName=Saved\n"));
    GPreferences first;
    first.LoadPreferences();
    ASSERT_EQ(3, first.UndoLevels);
    first.SavePreferences();
    // They stay where they were, above the first section.
    EXPECT_EQ(0u, ReadPrefs().find("FooterName=Loose\nLargeText=1\nUndoLevels=1\n\n[Application]\n")) << ReadPrefs();

    GPreferences again;
    again.LoadPreferences();
    EXPECT_EQ(3, again.UndoLevels);
    EXPECT_FALSE(again.LargeText);
    EXPECT_EQ(L"Saved", again.FooterName);
    EXPECT_EQ(Describe(first), Describe(again));
}

// A save updates the store that the load has filled rather than starting from an empty one. Keys
// that no member stands for therefore pass through untouched.
TEST_F(PrefsTest, KeysThatLoadingDoesNotKnowAreKept)
{
    WritePrefs(PrefsText("AxisTickCount=9\nSomethingElse=x\n"));
    GPreferences prefs;
    prefs.LoadPreferences();
    prefs.SavePreferences();
    IniData file = ReadIniFile(PrefsPath());
    EXPECT_EQ("9", GetIniValue(file, "Application", "AxisTickCount", ""));
    EXPECT_EQ("x", GetIniValue(file, "Application", "SomethingElse", ""));
}

TEST_F(PrefsTest, LineBreaksInTextsDoNotBreakTheFile)
{
    GPreferences saved;
    // The comment carries a fake section header and setting behind its line breaks. It ends in a
    // backslash and the letter n as two characters, which must come back as two and not turn into
    // a line break.
    saved.FooterComment = L"first\nsecond\r\n[Application]\nUndoLevels=0\\n";
    saved.FooterName = L"back\\slash";
    saved.SavePreferences();
    std::string text = ReadPrefs();
    EXPECT_EQ(std::string::npos, text.find("\nUndoLevels=0")) << text;
    EXPECT_EQ(std::string::npos, text.find('\r'));

    GPreferences loaded;
    loaded.LoadPreferences();
    EXPECT_EQ(saved.FooterComment, loaded.FooterComment);
    EXPECT_EQ(saved.FooterName, loaded.FooterName);
    // Still the default: the UndoLevels=0 inside the comment was read as part of the text and not
    // as a setting.
    EXPECT_EQ(4, loaded.UndoLevels);
}

// A text of prefs.ini is outside text: each sequence of the standard reads
// as the strict decoding reads it, and is saved and read back so.
TEST_F(PrefsTest, TextsAreReadWithOneReplacementPerIllFormedPart)
{
    for (const UTF8SequenceCase& c : UTF8SequenceCases())
    {
        WritePrefs(PrefsText("FooterComment=" + c.bytes + "\n"));
        GPreferences loaded;
        loaded.LoadPreferences();
        EXPECT_EQ(cppstring(c.text), loaded.FooterComment) << c.name;
        // The first load may have put replacement characters into the text. Saving and loading
        // that text again must not change it a second time.
        loaded.SavePreferences();
        GPreferences again;
        again.LoadPreferences();
        EXPECT_EQ(cppstring(c.text), again.FooterComment) << c.name;
    }
}

TEST_F(PrefsTest, LongTextsComeBack)
{
    // The two remembered-interface texts join into one line longer than either.
    WritePrefs(PrefsText("LastGoodMBLSerialPortNames=" + std::string(40000, 'a') + "\nLastGoodAutoOpenPortNames=" +
                         std::string(40000, 'b') + "\n"));
    // Without a coordinator the save keeps the remembered text. With one, the save would replace
    // it before it could be checked.
    fBrain.Get()->SetOwnedObjectForTesting(kStdTypeMBLBrain, nullptr);
    GPreferences first;
    first.LoadPreferences();
    // Both texts have 40000 characters and are joined on loading, so 80000 must be there before
    // the save puts them on one line.
    ASSERT_EQ(80000u, first.LastGoodAutoOpenPortNames.size());
    first.SavePreferences();
    GPreferences again;
    again.LoadPreferences();
    EXPECT_EQ(first.LastGoodAutoOpenPortNames, again.LastGoodAutoOpenPortNames);
}

TEST_F(PrefsTest, SaveThatWouldGrowPastTheReadLimitKeepsTheFile)
{
    // Each short value that does not read as a number goes out as "NAN ".
    std::string values = "1 ";
    for (int i = 0; i < 30000; ++i)
        values += "x ";
    // The filler leaves 100000 bytes below the limit. The values take 60002 of them as they stand,
    // but 30000 entries written with four characters each would need 120000, which no longer fits.
    std::string text = PrefsText("Filler=" + std::string(kIniMaxFileSize - 100000, 'f') +
                                 "\nUndoLevels=2\nOceanOpticsSerialNumbers=A\nOceanOpticsCalibrationSizeA=50\n"
                                 "OceanOpticsCalibrationMinA0=" + values + "\n");
    // The starting text itself must be within the limit. Otherwise the load would give defaults
    // and the test would not reach the case it is for.
    ASSERT_LE(text.size(), kIniMaxFileSize);
    WritePrefs(text);
    GPreferences first;
    first.LoadPreferences();
    ASSERT_EQ(2, first.UndoLevels);
    first.SavePreferences();
    // The refused save leaves the old file byte for byte. Writing the larger text would have made
    // the next load return defaults for everything.
    EXPECT_EQ(text, ReadPrefs());
    GPreferences again;
    again.LoadPreferences();
    EXPECT_EQ(2, again.UndoLevels);
    EXPECT_EQ(Describe(first), Describe(again));
}

// --- Recent files ----------------------------------------------------------------

TEST_F(PrefsTest, OnlyExistingRecentFilesLoadInKeyOrder)
{
    std::string lines;
    std::vector<cppstring> expected;
    for (int i = 0; i < 10; ++i)
    {
        std::string path = fFiles.Path() + "run" + std::to_string(i) + ".cmbl";
        // Files 2 and 6 are named in the preferences but never created, so there are gaps within
        // the list and not just at its end.
        if (i != 2 && i != 6)
        {
            fFiles.WriteFile("run" + std::to_string(i) + ".cmbl", "x");
            expected.push_back(Wide(path));
        }
        lines += "RecentFileNames" + std::to_string(i) + "=" + path + "\n";
    }
    WritePrefs(PrefsText(lines));
    GPreferences prefs;
    prefs.LoadPreferences();
    EXPECT_EQ(expected, GetRecentFileList(&prefs));

    prefs.SavePreferences();
    IniData file = ReadIniFile(PrefsPath());
    // Eight files are left, and the save numbers them anew from 0 to 7. Keys 8 and 9 came from the
    // loaded file and must be removed, not left with their old paths.
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ(i < 8 ? Narrow(expected[i]) : "<missing>",
                  GetIniValue(file, "Application", "RecentFileNames" + std::to_string(i), "<missing>"));
}

TEST_F(PrefsTest, ShorterListLeavesNoStaleKeysBehind)
{
    std::vector<cppstring> ten;
    for (int i = 0; i < 10; ++i)
        ten.push_back(Wide(fFiles.WriteFile("f" + std::to_string(i), "x")));
    GPreferences prefs;
    SetRecentFileList(&prefs, ten);
    prefs.SavePreferences();
    // All ten files still exist, so a leftover key from 2 to 9 would not be dropped as a dead
    // path. It would come back in the loaded list.
    SetRecentFileList(&prefs, {ten[4], ten[0]});
    prefs.SavePreferences();

    GPreferences loaded;
    loaded.LoadPreferences();
    EXPECT_EQ((std::vector<cppstring>{ten[4], ten[0]}), GetRecentFileList(&loaded));
}

TEST_F(PrefsTest, AddRecentFile)
{
    std::vector<cppstring> files;
    for (int i = 0; i < 12; ++i)
        files.push_back(Wide(fFiles.WriteFile("doc" + std::to_string(i) + ".cmbl", "x")));
    GPreferences prefs;
    for (int i = 0; i < 11; ++i)
        AddRecentFile(&prefs, GFileRef(files[i], 0));
    // The eleventh distinct file pushed the oldest out.
    std::vector<cppstring> expected(files.rbegin() + 1, files.rbegin() + 11);
    EXPECT_EQ(expected, GetRecentFileList(&prefs));

    // A file that does not exist changes nothing.
    AddRecentFile(&prefs, GFileRef(fFiles.WidePath() + L"gone.cmbl", 0));
    EXPECT_EQ(expected, GetRecentFileList(&prefs));

    // A file already in the list, in another letter case, moves to the front once.
    std::string lower = fFiles.WriteFile("mixed.cmbl", "x");
    cppstring upper = fFiles.WidePath() + L"MIXED.CMBL";
    // The upper-case path is planted twice through SetRecentFileList, which does not check that
    // files exist. Adding the lower-case one must remove both, so four entries plus one new become
    // three.
    SetRecentFileList(&prefs, {files[0], upper, files[1], upper});
    AddRecentFile(&prefs, GFileRef(Wide(lower), 0));
    EXPECT_EQ((std::vector<cppstring>{Wide(lower), files[0], files[1]}), GetRecentFileList(&prefs));
}

// Unlike AddRecentFile and loading, this call accepts paths that do not exist. It keeps the given
// order and drops what comes after the tenth.
TEST_F(PrefsTest, SetRecentFileListTakesTheFirstTenWithoutLooking)
{
    std::vector<cppstring> paths;
    for (int i = 0; i < 12; ++i)
        paths.push_back(L"/missing/" + ConvertLongToString(i));
    GPreferences prefs;
    SetRecentFileList(&prefs, paths);
    EXPECT_EQ(std::vector<cppstring>(paths.begin(), paths.begin() + 10), GetRecentFileList(&prefs));
}

// --- Spectrometer records ------------------------------------------------------------

TEST_F(PrefsTest, CalibrationGoesOutInChunksOfFifty)
{
    std::vector<double> minimum, maximum;
    for (int i = 0; i < 120; ++i)
    {
        minimum.push_back(i + 0.5);
        maximum.push_back(-i);
    }
    GPreferences prefs;
    // A record without a serial number is not stored, which is why the list of serial numbers
    // below holds only "SN;".
    prefs.SetSpectrometerRecord(L"", L"ignored", true, {1}, {2});
    prefs.SetSpectrometerRecord(L"SN", L"params", true, minimum, maximum);
    prefs.WriteSpectrometerRecords();
    EXPECT_EQ("SN;", Value(prefs, "OceanOpticsSerialNumbers"));
    EXPECT_EQ("params", Value(prefs, "OceanOpticsParametersSN"));
    EXPECT_EQ("120", Value(prefs, "OceanOpticsCalibrationSizeSN"));
    // Each chunk's key ends in the index of its first value, and its text begins with the number
    // of values in it. 120 values give chunks at 0, 50 and 100 with 50, 50 and 20 values; there is
    // none at 150.
    EXPECT_EQ(0u, Value(prefs, "OceanOpticsCalibrationMinSN0").find("50 0.5 1.5 "));
    EXPECT_EQ(0u, Value(prefs, "OceanOpticsCalibrationMinSN50").find("50 50.5 "));
    EXPECT_EQ("20 100.5 101.5 102.5 103.5 104.5 105.5 106.5 107.5 108.5 109.5 110.5 111.5 112.5 113.5 114.5 "
              "115.5 116.5 117.5 118.5 119.5 ",
              Value(prefs, "OceanOpticsCalibrationMinSN100"));
    EXPECT_EQ(0u, Value(prefs, "OceanOpticsCalibrationMaxSN100").find("20 -100 -101 "));
    EXPECT_EQ("<missing>", Value(prefs, "OceanOpticsCalibrationMinSN150"));

    GPreferences loaded;
    // Copies the store directly from one object to the other, so the record code is tested without
    // a file in between.
    loaded.GetIniData() = prefs.GetIniData();
    loaded.ReadSpectrometerRecords();
    ASSERT_EQ(1u, loaded.SpectrometerRecords.size());
    EXPECT_EQ(minimum, loaded.GetSpectrometerCalibrationMin(L"SN"));
    EXPECT_EQ(maximum, loaded.GetSpectrometerCalibrationMax(L"SN"));
    EXPECT_EQ(120, loaded.SpectrometerRecords[0].CalibrationSize);
    EXPECT_EQ(L"params", loaded.GetSpectrometerParameters(L"SN"));
    EXPECT_EQ(L"", loaded.GetSpectrometerParameters(L"other"));
    EXPECT_TRUE(loaded.GetSpectrometerCalibrationMin(L"other").empty());
}

TEST_F(PrefsTest, SerialListWithoutFinalSemicolonAndMissingMaximum)
{
    WritePrefs(PrefsText("OceanOpticsSerialNumbers=A;B\n"
                         "OceanOpticsParametersA=pa\nOceanOpticsCalibrationSizeA=2\n"
                         "OceanOpticsCalibrationMinA0=2 1 NAN \n"
                         "OceanOpticsParametersB=pb\nOceanOpticsCalibrationSizeB=0\n"));
    GPreferences prefs;
    prefs.LoadPreferences();
    ASSERT_EQ(2u, prefs.SpectrometerRecords.size());
    EXPECT_EQ(L"A", prefs.SpectrometerRecords[0].SerialNumber);
    EXPECT_EQ(L"B", prefs.SpectrometerRecords[1].SerialNumber);
    // No maximum is stored for A, so the minimum stands in for it, value by value, and the NaN is
    // carried over as well.
    std::vector<double> maximum = prefs.GetSpectrometerCalibrationMax(L"A");
    ASSERT_EQ(2u, maximum.size());
    EXPECT_EQ(1.0, maximum[0]);
    EXPECT_TRUE(std::isnan(maximum[1]));
    EXPECT_EQ(2u, prefs.GetSpectrometerCalibrationMin(L"A").size());
    // B has a size of 0 and no chunks. The record still exists and keeps its parameters, with
    // empty calibration lists.
    EXPECT_TRUE(prefs.GetSpectrometerCalibrationMin(L"B").empty());
    EXPECT_EQ(L"pb", prefs.GetSpectrometerParameters(L"B"));
}

TEST_F(PrefsTest, CalibrationSizeDoesNotDriveTheReading)
{
    // The chunks that are there are read, however large or small the size.
    WritePrefs(PrefsText("OceanOpticsSerialNumbers=A;B;C\n"
                         "OceanOpticsCalibrationSizeA=2147483647\n"
                         "OceanOpticsCalibrationMinA0=2 1 2 \nOceanOpticsCalibrationMaxA0=2 3 4 \n"
                         "OceanOpticsCalibrationMinA2147483600=1 5 \n"
                         "oceanopticscalibrationmina50=1 6 \n"
                         "OceanOpticsCalibrationMinA050=1 99 \nOceanOpticsCalibrationMinA25=1 99 \n"
                         "OceanOpticsCalibrationMinA-50=1 99 \nOceanOpticsCalibrationMinA+50=1 99 \n"
                         "OceanOpticsCalibrationSizeB=-2147483648\nOceanOpticsCalibrationMinB0=1 9 \n"
                         "OceanOpticsCalibrationSizeC=100\nOceanOpticsCalibrationMinC100=1 9 \n"
                         "OceanOpticsCalibrationMinC50=1 8 \n"));
    GPreferences prefs;
    prefs.LoadPreferences();
    ASSERT_EQ(3u, prefs.SpectrometerRecords.size());
    // Chunks are joined by rising index: 0 gives 1 and 2, 50 gives 6, 2147483600 gives 5. The key
    // at 50 counts in its lower-case spelling. The indexes 050, 25, -50 and +50 are ignored, being
    // no multiple of fifty in plain form, so no 99 appears.
    EXPECT_EQ((std::vector<double>{1, 2, 6, 5}), prefs.GetSpectrometerCalibrationMin(L"A"));
    // Only the chunk at 0 has a maximum of its own, 3 and 4. For the other two chunks the minimum
    // values 6 and 5 are used.
    EXPECT_EQ((std::vector<double>{3, 4, 6, 5}), prefs.GetSpectrometerCalibrationMax(L"A"));
    EXPECT_TRUE(prefs.GetSpectrometerCalibrationMin(L"B").empty());
    // A chunk counts only if its index is below the stored size. With a size of 100 the chunk at
    // 50 is read and the one at 100 is not. The same rule leaves B, with its negative size,
    // without values.
    EXPECT_EQ((std::vector<double>{8}), prefs.GetSpectrometerCalibrationMin(L"C"));
}

TEST_F(PrefsTest, RepeatedSerialNumberLoadsOneRecord)
{
    // Keys do not tell letter case apart: every spelling names the same keys.
    std::string list;
    // Three spellings of one serial number alternate over 4000 entries. Making a record for each
    // would read the same 2000 values again and again.
    for (int i = 0; i < 4000; ++i)
        list += (i % 3 == 0 ? "sn;" : i % 3 == 1 ? "SN;" : "Sn;");
    std::string values = "2000 ";
    for (int i = 0; i < 2000; ++i)
        values += "1.5 ";
    WritePrefs(PrefsText("OceanOpticsSerialNumbers=" + list + "other\nOceanOpticsCalibrationSizesn=50\n"
                         "OceanOpticsCalibrationMinsn0=" + values + "\nOceanOpticsParametersSN=p\n"));
    GPreferences prefs;
    prefs.LoadPreferences();
    ASSERT_EQ(2u, prefs.SpectrometerRecords.size());
    // The first spelling in the list names the record. The parameters are found although their key
    // is spelled with SN.
    EXPECT_EQ(L"sn", prefs.SpectrometerRecords[0].SerialNumber);
    EXPECT_EQ(L"p", prefs.SpectrometerRecords[0].Parameters);
    // The size says 50, but the chunk holds 2000 values and all are taken. The size decides which
    // chunks are read, not how much of one.
    EXPECT_EQ(2000u, prefs.SpectrometerRecords[0].CalibrationMin.size());
    EXPECT_EQ(L"other", prefs.SpectrometerRecords[1].SerialNumber);
}

struct RecordShapeCase
{
    const char* name;
    const char* lines;
    const char* loaded;   // serial|size|minimum|maximum; per record
};

class SpectrometerRecordShape : public PrefsTest, public ::testing::WithParamInterface<RecordShapeCase>
{
};

// A loaded record is what a save writes and the next load reads again.
TEST_P(SpectrometerRecordShape, SurvivesASaveAndALoad)
{
    // One file goes through load, save and load. The first load may change lengths and size, and
    // the description check shows that the result is then stable.
    WritePrefs(PrefsText(GetParam().lines));
    GPreferences first;
    first.LoadPreferences();
    std::string shape;
    for (const SpectrometerRecord& r : first.SpectrometerRecords)
        shape += Narrow(r.SerialNumber) + "|" + std::to_string(r.CalibrationSize) + "|" + VectorText(r.CalibrationMin) +
                 "|" + VectorText(r.CalibrationMax) + ";";
    EXPECT_EQ(GetParam().loaded, shape);
    first.SavePreferences();
    GPreferences again;
    again.LoadPreferences();
    EXPECT_EQ(Describe(first), Describe(again));
}

// The minimum sets the length, and the size is corrected to it: a stored 60 with three values
// becomes 3. Within a chunk, a longer maximum is cut and a shorter one filled with NaN, so 7
// against two minimum values gives "7 nan". A maximum chunk without its minimum chunk is ignored.
// Empty serial numbers give no record.
INSTANTIATE_TEST_SUITE_P(
    Loaded, SpectrometerRecordShape,
    ::testing::Values(
        RecordShapeCase{"SizeAboveTheValuesRead",
                        "OceanOpticsSerialNumbers=A\nOceanOpticsCalibrationSizeA=60\n"
                        "OceanOpticsCalibrationMinA0=2 1 2 \nOceanOpticsCalibrationMinA50=1 3 \n",
                        "A|3|1 2 3 |1 2 3 ;"},
        RecordShapeCase{"SizeBelowTheValuesRead",
                        "OceanOpticsSerialNumbers=A\nOceanOpticsCalibrationSizeA=1\nOceanOpticsCalibrationMinA0=2 1 2 \n",
                        "A|2|1 2 |1 2 ;"},
        RecordShapeCase{"MaximumLongerThanMinimum",
                        "OceanOpticsSerialNumbers=A\nOceanOpticsCalibrationSizeA=2\n"
                        "OceanOpticsCalibrationMinA0=1 1 \nOceanOpticsCalibrationMaxA0=3 3 4 5 \n",
                        "A|1|1 |3 ;"},
        RecordShapeCase{"MaximumShorterThanMinimum",
                        "OceanOpticsSerialNumbers=A\nOceanOpticsCalibrationSizeA=2\n"
                        "OceanOpticsCalibrationMinA0=2 1 2 \nOceanOpticsCalibrationMaxA0=1 7 \n",
                        "A|2|1 2 |7 nan ;"},
        RecordShapeCase{"MaximumWithoutMinimum",
                        "OceanOpticsSerialNumbers=A\nOceanOpticsCalibrationSizeA=60\n"
                        "OceanOpticsCalibrationMinA0=1 1 \nOceanOpticsCalibrationMaxA50=2 8 9 \n",
                        "A|1|1 |1 ;"},
        RecordShapeCase{"EmptySerialNumbers", "OceanOpticsSerialNumbers=;A;;B;\nOceanOpticsParameters=p\n",
                        "A|0||;B|0||;"}),
    [](const ::testing::TestParamInfo<RecordShapeCase>& info) { return std::string(info.param.name); });

TEST_F(PrefsTest, SetSpectrometerRecordReplacesByExactSerialNumber)
{
    GPreferences prefs;
    prefs.SetSpectrometerRecord(L"sn", L"one", true, {1, 2}, {3, 4});
    // With the flag false the calibration arguments are not used: the parameters change to "two",
    // while the values 1 and 2 from the first call stay.
    prefs.SetSpectrometerRecord(L"sn", L"two", false, {}, {});
    // Here letter case counts and "SN" becomes a second record. Loading differs: it treats both
    // spellings as one and makes a single record.
    prefs.SetSpectrometerRecord(L"SN", L"three", false, {}, {});
    ASSERT_EQ(2u, prefs.SpectrometerRecords.size());
    EXPECT_EQ(L"two", prefs.GetSpectrometerParameters(L"sn"));
    EXPECT_EQ((std::vector<double>{1, 2}), prefs.GetSpectrometerCalibrationMin(L"sn"));
    EXPECT_EQ(L"three", prefs.GetSpectrometerParameters(L"SN"));
}

// --- Small operations ------------------------------------------------------------------

TEST_F(PrefsTest, SetUndoLevelsStoresAtMostFour)
{
    GPreferences prefs;
    for (uint32_t n : {0u, 3u, 4u})
    {
        prefs.SetUndoLevels(n);
        EXPECT_EQ(int32_t(n), prefs.UndoLevels);
    }
    prefs.SetUndoLevels(7);
    EXPECT_EQ(4, prefs.UndoLevels);
    // The largest unsigned value would be -1 as a signed number. It must be limited before the
    // conversion, so that it ends at 4 and not below zero.
    prefs.SetUndoLevels(0xFFFFFFFFu);
    EXPECT_EQ(4, prefs.UndoLevels);
}

TEST_F(PrefsTest, TemperatureInCelsius)
{
    GPreferences prefs;
    struct
    {
        double t;
        int32_t units;
        double celsius;
    } cases[] = {{68, 1, 20}, {293.15, 2, 20}, {21.5, 0, 21.5}, {21.5, 3, 21.5}, {21.5, -1, 21.5}, {-40, 1, -40}};
    for (const auto& c : cases)
    {
        prefs.SetTemperature(c.t, c.units);
        EXPECT_NEAR(c.celsius, prefs.GetTemperatureForUnits(), 1e-9) << c.t << " in units " << c.units;
    }
}

TEST_F(PrefsTest, LargeTextScaling)
{
    GPreferences prefs;
    int32_t size = 10;
    // The size is changed in place through the reference. While LargeText is off the factor is 1.0
    // and the value must stay as it was.
    prefs.ScaleForLargeText(size);
    EXPECT_EQ(10, size);
    EXPECT_EQ(1.0, prefs.GetLargeTextFactor());
    prefs.LargeText = true;
    EXPECT_EQ(1.25, prefs.GetLargeTextFactor());
    // The product with 1.25 is cut toward zero, not rounded: 9 gives 11.25 and so 11, 7 gives 8.75
    // and so 8, and -10 gives -12.5 and so -12.
    for (auto pair : {std::pair<int32_t, int32_t>{10, 12}, {9, 11}, {7, 8}, {0, 0}, {-10, -12}})
    {
        size = pair.first;
        prefs.ScaleForLargeText(size);
        EXPECT_EQ(pair.second, size) << pair.first;
    }
}

// A save writes numbers under the classic locale while a live readout's
// thread reads numbers typed with the person's decimal comma: each reads the
// separator of one moment (scripts/tsan.sh sees no race).
TEST_F(PrefsTest, TheDecimalSeparatorIsReadByAnotherThreadWhileASaveSetsTheClassicLocale)
{
    GetAppPrefs()->SetNumberLocale(CommaLocale());
    // The counters are plain integers because only the readout thread changes them and the test
    // reads them after the join.
    int read = 0, refused = 0, other = 0;
    std::thread readout([&] {
        for (int i = 0; i < 20000; ++i)
        {
            double value = 0.0;
            // Both outcomes are allowed. While the classic locale is set, "1,5" is refused, and
            // with the comma it reads as 1.5. Any other number, such as 1 from a text read
            // halfway, would count as other and fail the test.
            if (!ParseLocalizedReal(L"1,5", &value))
                ++refused;
            else if (value == 1.5)
                ++read;
            else
                ++other;
        }
    });
    // Each round creates the guard and destroys it at once, so the separator switches to the point
    // and back 2000 times while the other thread reads it.
    for (int i = 0; i < 2000; ++i)
        StClassicPreferencesLocale save;
    // Must come before the checks and before the locale is reset. The thread uses the counters of
    // this function, and destroying a thread object that is still joinable ends the program.
    readout.join();
    // The last guard is gone by now, so the comma set at the start must be back and not the
    // classic point.
    EXPECT_EQ(GetAppPrefs()->DecimalSeparator, L',');
    EXPECT_EQ(read + refused, 20000);
    EXPECT_EQ(other, 0);
    // Puts the classic locale back on the shared application preferences, so that the comma does
    // not reach code that runs later.
    GetAppPrefs()->SetNumberLocale(std::locale::classic());
}

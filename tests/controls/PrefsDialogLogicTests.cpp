// The preferences dialog's logic over a host that holds every control the
// logic knows, not only those of this edition's view.
#include <gtest/gtest.h>

#include <vector>

#include "core/dialogs/GPrefsDialog.h"
#include "core/foundation/GStringTable.h"
#include "core/resources/GPreferences.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
using Kind = HeadlessDialog::Kind;
using PD = GPrefsDialog;

// Every control of the full description, with its text at construction.
class FullPrefsHost : public HeadlessDialog
{
public:
    // The check and label texts contain their own identifiers, so a test that expects "Check 2375
    // *" also proves which control was marked.
    FullPrefsHost()
    {
        for (int id : {PD::kAutoCurveFitCheckID, PD::kAutoStoreRunsCheckID, PD::kAutoNewFileCheckID,
                       PD::kAutoOpenedFileCheckID, PD::kAutoSaveCheckID, PD::kNewDataSetTemplateCheckID,
                       PD::kMDLiveReadoutsCheckID, PD::kLargeTextCheckID, PD::kLargeToolbarsCheckID,
                       PD::kRecentFilesCheckID, PD::kStartupFileCheckID, PD::kStartupForFileNewCheckID,
                       PD::kStartupReadOnlyCheckID, PD::kThickLinesCheckID})
            Add(id, Kind::kCheck, L"Check " + std::to_wstring(id));
        AddRadio(PD::kDecimalPlacesRadioID, 1, L"Decimal places");
        AddRadio(PD::kSignificantFiguresRadioID, 1, L"Significant figures");
        AddRadio(PD::kTableSelectionDownRadioID, 2, L"Down");
        AddRadio(PD::kTableSelectionRightRadioID, 2, L"Right");
        AddRadio(PD::kColorFamilySameRadioID, 3, L"Same");
        AddRadio(PD::kColorFamilyOtherRadioID, 3, L"Other");
        for (int group : {1, 2, 3})
            AddHiddenRadio(group);
        // Both lists start without rows; the tests read the ones that Initialize puts in.
        Add(PD::kFitPrecisionListID, Kind::kCombo);
        Add(PD::kUndoLevelsListID, Kind::kCombo);
        for (int id : {PD::kStartupFileTextID, PD::kDefaultFolderTextID, PD::kStartupFileLabelID, PD::kStartupFileBrowseID,
                       PD::kFitPrecisionLabelID, PD::kUndoLevelsLabelID, PD::kDefaultFolderMarkID})
            Add(id, Kind::kLabel, L"Label " + std::to_wstring(id));
        Add(PD::kBrowseDefaultFolderID, Kind::kButton, L"Browse...");
        Add(PD::kOverrideNoteID, Kind::kLabel, L"* Overridden by global setting");
    }
    // Checks and radios keep their state in the same field, so one helper serves both.
    bool On(int id) { return Get(id).active; }
};

// Both ends are included: Numbers(1, 4) gives "1", "2", "3" and "4". If first is greater than last
// the list is empty.
std::vector<cppstring> Numbers(int first, int last)
{
    std::vector<cppstring> texts;
    for (int n = first; n <= last; ++n)
        texts.push_back(std::to_wstring(n));
    return texts;
}

// The values are mixed on purpose of comparison: the OK test calls this again for an untouched
// copy of the starting state, so it must return the same values at every call. The curve fit and
// start-up file switches are off, which is what leaves their dependent controls disabled after
// Initialize.
GPreferences SomePreferences()
{
    GPreferences p;
    p.AllowAutomaticCurveFit = false;
    p.AutomaticNewFileEnabled = false;
    p.AutomaticOpenedFileEnabled = true;
    p.AutoSaveEnabled = false;
    p.DefaultFitPrecisionDecimal = true;
    p.DefaultFitPrecision = 6;
    p.LargeText = true;
    p.LargeToolbars = false;
    p.ColorFamilySame = false;
    p.EnableMDLiveReadouts = true;
    p.MoveTableSelectionDown = true;
    p.NewDataSetTemplate = true;
    p.AutomaticallyStoreRuns = true;
    p.ShowMostRecentFiles = true;
    p.StartupFile = false;
    p.StartupFileForFileNew = false;
    p.StartupFileReadOnly = false;
    p.ThickGraphLines = true;
    p.UndoLevels = 3;
    p.StartupFileRef.SetPath(L"/start/up.cmbl");
    p.DefaultFolderRef.SetPath(L"/my_runs/");
    return p;
}
}

TEST(PrefsDialogLogic, InitializeShowsEveryPreferenceInItsControls)
{
    FullPrefsHost host;
    GPreferences p = SomePreferences();
    GPrefsDialog logic;
    logic.Initialize(host.GetPlatformWindow(), &p);
    // A preference shown by two radios appears twice with opposite states: ColorFamilySame is
    // false, so Same is off and Other is on.
    const std::vector<std::pair<int, bool>> checks = {
        {PD::kAutoCurveFitCheckID, false},     {PD::kAutoNewFileCheckID, false},
        {PD::kAutoOpenedFileCheckID, true},    {PD::kAutoSaveCheckID, false},
        {PD::kDecimalPlacesRadioID, true},     {PD::kSignificantFiguresRadioID, false},
        {PD::kLargeTextCheckID, true},         {PD::kLargeToolbarsCheckID, false},
        {PD::kColorFamilySameRadioID, false},  {PD::kColorFamilyOtherRadioID, true},
        {PD::kMDLiveReadoutsCheckID, true},    {PD::kTableSelectionDownRadioID, true},
        {PD::kTableSelectionRightRadioID, false}, {PD::kNewDataSetTemplateCheckID, true},
        {PD::kAutoStoreRunsCheckID, true},     {PD::kRecentFilesCheckID, true},
        {PD::kStartupFileCheckID, false},      {PD::kStartupForFileNewCheckID, false},
        {PD::kStartupReadOnlyCheckID, false},  {PD::kThickLinesCheckID, true},
    };
    for (const auto& check : checks)
        EXPECT_EQ(check.second, host.On(check.first)) << check.first;
    EXPECT_EQ(L"/start/up.cmbl", host.Get(PD::kStartupFileTextID).text);
    // A folder shows as it is, underscores included.
    EXPECT_EQ(L"/my_runs/", host.Get(PD::kDefaultFolderTextID).text);

    // Decimal places: "0" then 1 to 15; row 6 is six places.
    std::vector<cppstring> places = {S(L"IDSX_0")};
    // Because the list begins with zero, the row index equals the number of places, and there are
    // 16 rows.
    for (const cppstring& n : Numbers(1, 15))
        places.push_back(n);
    EXPECT_EQ(places, host.Get(PD::kFitPrecisionListID).items);
    EXPECT_EQ(6, host.Get(PD::kFitPrecisionListID).activeRow);
    // Row 0 stands for no undo and row n for n levels, so the stored 3 selects row 3 of five.
    std::vector<cppstring> undo = {S(L"IDSX_NONE")};
    for (const cppstring& n : Numbers(1, 4))
        undo.push_back(n);
    EXPECT_EQ(undo, host.Get(PD::kUndoLevelsListID).items);
    EXPECT_EQ(3, host.Get(PD::kUndoLevelsListID).activeRow);

    // The fit precision follows 2358, the start-up file controls 2382.
    for (int id : {PD::kFitPrecisionListID, PD::kDecimalPlacesRadioID, PD::kSignificantFiguresRadioID,
                   PD::kStartupFileTextID, PD::kStartupReadOnlyCheckID, PD::kStartupForFileNewCheckID,
                   PD::kStartupFileLabelID, PD::kStartupFileBrowseID})
        EXPECT_FALSE(host.Get(id).enabled) << id;
    // No preference is overridden here, so the note stays hidden.
    EXPECT_FALSE(host.Get(PD::kOverrideNoteID).visible);
}

TEST(PrefsDialogLogic, ThePrecisionListCountsPlacesOrFiguresFromTheStoredValue)
{
    struct Case
    {
        bool decimal;
        int32_t stored;
        size_t rows;
        int shownRow;
        int pickedRow;
        int32_t result;
    };
    // With decimal places the row is the stored number; with significant figures it is one less,
    // as that list starts at 1. So 4 shows row 3 for figures, and picking row 2 stores 3. Stored
    // values below the list, -2 places or 0 figures, show row 0.
    const Case cases[] = {
        {true, 4, 16, 4, 2, 2},   {false, 4, 15, 3, 2, 3}, {false, 0, 15, 0, 0, 1},
        {true, -2, 16, 0, 15, 15}, {false, 15, 15, 14, 14, 15},
    };
    for (const Case& c : cases)
    {
        FullPrefsHost host;
        GPreferences p;
        p.DefaultFitPrecisionDecimal = c.decimal;
        p.DefaultFitPrecision = c.stored;
        GPrefsDialog logic;
        logic.Initialize(host.GetPlatformWindow(), &p);
        EXPECT_EQ(c.rows, host.Get(PD::kFitPrecisionListID).items.size()) << c.stored;
        EXPECT_EQ(c.shownRow, host.Get(PD::kFitPrecisionListID).activeRow) << c.stored;
        // OK without a change keeps any value a row stands for.
        if (c.stored >= (c.decimal ? 0 : 1))
        {
            // This is left out for -2 places and 0 figures, because the row 0 they show stands for
            // 0 and 1, not for the stored number.
            logic.OnOK();
            EXPECT_EQ(c.stored, p.DefaultFitPrecision) << c.stored;
        }
        // The case of 0 figures picks the row already shown, and OK still turns the stored 0 into
        // 1.
        host.UserSelectRow(PD::kFitPrecisionListID, c.pickedRow);
        // OnOK takes its values from the controls at the time of the call, so the same logic
        // object can be asked a second time after another pick. It writes through the pointer
        // given to Initialize, so p has to outlive that use.
        logic.OnOK();
        EXPECT_EQ(c.result, p.DefaultFitPrecision) << c.stored;
        EXPECT_EQ(c.decimal, p.DefaultFitPrecisionDecimal);
    }
}

TEST(PrefsDialogLogic, OKReadsEveryControlIntoItsPreference)
{
    FullPrefsHost host;
    GPreferences p = SomePreferences();
    GPrefsDialog logic;
    // The handlers of a view with every control.
    host.OnChange(PD::kAutoCurveFitCheckID, [&] { logic.EnableFitPrecisionControls(); });
    // The host does not call the logic by itself; without these handlers a click would change the
    // control but leave its dependents as Initialize set them.
    host.OnChange(PD::kStartupFileCheckID, [&] { logic.EnableStartupFileControls(); });
    host.OnChange(PD::kDecimalPlacesRadioID, [&] { logic.SelectDecimalPlaces(); });
    host.OnChange(PD::kSignificantFiguresRadioID, [&] { logic.SelectSignificantFigures(); });
    logic.Initialize(host.GetPlatformWindow(), &p);
    // The order matters. The curve fit check comes before the significant figures radio, and the
    // start-up file check before its two dependents, so the handlers have run by the time a
    // dependent control is clicked. One click on a check reverses it, and the radios clicked are
    // the ones that start off.
    for (int id : {PD::kAutoCurveFitCheckID, PD::kAutoNewFileCheckID, PD::kAutoOpenedFileCheckID, PD::kAutoSaveCheckID,
                   PD::kLargeTextCheckID, PD::kLargeToolbarsCheckID, PD::kNewDataSetTemplateCheckID,
                   PD::kAutoStoreRunsCheckID, PD::kRecentFilesCheckID, PD::kStartupFileCheckID,
                   PD::kStartupForFileNewCheckID, PD::kStartupReadOnlyCheckID, PD::kThickLinesCheckID,
                   PD::kSignificantFiguresRadioID, PD::kTableSelectionRightRadioID, PD::kColorFamilySameRadioID})
        host.UserClick(id);
    // This has to follow the click on significant figures, as the same row means something else in
    // the other list: row 4 would be four decimal places.
    host.UserSelectRow(PD::kFitPrecisionListID, 4);
    host.UserSelectRow(PD::kUndoLevelsListID, 1);
    EXPECT_TRUE(logic.OnOK());
    // p has been overwritten by OnOK, so the starting values come from a new copy. Comparing with
    // their negation shows that each of these checks reached its own preference.
    const GPreferences before = SomePreferences();
    EXPECT_EQ(!before.AllowAutomaticCurveFit, p.AllowAutomaticCurveFit);
    EXPECT_EQ(!before.AutomaticNewFileEnabled, p.AutomaticNewFileEnabled);
    EXPECT_EQ(!before.AutomaticOpenedFileEnabled, p.AutomaticOpenedFileEnabled);
    EXPECT_EQ(!before.AutoSaveEnabled, p.AutoSaveEnabled);
    EXPECT_EQ(!before.LargeText, p.LargeText);
    EXPECT_EQ(!before.LargeToolbars, p.LargeToolbars);
    EXPECT_EQ(!before.NewDataSetTemplate, p.NewDataSetTemplate);
    EXPECT_EQ(!before.AutomaticallyStoreRuns, p.AutomaticallyStoreRuns);
    EXPECT_EQ(!before.ShowMostRecentFiles, p.ShowMostRecentFiles);
    EXPECT_EQ(!before.StartupFile, p.StartupFile);
    EXPECT_EQ(!before.StartupFileForFileNew, p.StartupFileForFileNew);
    EXPECT_EQ(!before.StartupFileReadOnly, p.StartupFileReadOnly);
    EXPECT_EQ(!before.ThickGraphLines, p.ThickGraphLines);
    // The radio preferences started as true, true and false; each click on the other member of the
    // pair has reversed them.
    EXPECT_FALSE(p.DefaultFitPrecisionDecimal);
    EXPECT_FALSE(p.MoveTableSelectionDown);
    EXPECT_TRUE(p.ColorFamilySame);
    // Row 4 of the significant figures is five figures.
    EXPECT_EQ(5, p.DefaultFitPrecision);
    // Row 0 is none, so row 1 is one level.
    EXPECT_EQ(1, p.UndoLevels);
    // Nothing was chosen: the files stay.
    EXPECT_EQ(L"/start/up.cmbl", p.StartupFileRef.GetPath());
    EXPECT_EQ(L"/my_runs/", p.DefaultFolderRef.GetPath());
}

TEST(PrefsDialogLogic, OverriddenPreferencesAreMarkedAndTheNoteShown)
{
    FullPrefsHost host;
    GPreferences p;
    // The keys are the names of the preference fields. Passing false marks the value as not the
    // user's own, which the dialog shows as overridden.
    for (const wchar_t* key : {L"LargeText", L"DefaultFitPrecisionDecimal", L"DefaultFolderRef", L"UndoLevels"})
        p.SetUserValue(key, false);
    GPrefsDialog logic;
    logic.Initialize(host.GetPlatformWindow(), &p);
    EXPECT_TRUE(host.Get(PD::kOverrideNoteID).visible);
    // The mark is a space and an asterisk after the text the control already had.
    EXPECT_EQ(L"Check 2375 *", host.Get(PD::kLargeTextCheckID).text);
    EXPECT_EQ(L"Decimal places *", host.Get(PD::kDecimalPlacesRadioID).text);
    // One preference can mark more than one control: DefaultFitPrecisionDecimal is shown by both
    // radios, so both carry the asterisk.
    EXPECT_EQ(L"Significant figures *", host.Get(PD::kSignificantFiguresRadioID).text);
    EXPECT_EQ(L"Label 2369 *", host.Get(PD::kDefaultFolderMarkID).text);
    // For the undo list the mark goes on its label, since a combo has no caption of its own to
    // extend. The default folder likewise uses a separate label, which keeps the path text
    // unchanged.
    EXPECT_EQ(L"Label 2735 *", host.Get(PD::kUndoLevelsLabelID).text);
    // ThickGraphLines was not among the four keys, so its text stays as constructed.
    EXPECT_EQ(L"Check 2387", host.Get(PD::kThickLinesCheckID).text);

    // Loading the preferences puts every user value back in force.
    ScopedAppBrain brain;
    p.LoadPreferences();
    // A new host is needed, as the texts of the first one already end in the mark and could not
    // show whether it was added again.
    FullPrefsHost fresh;
    GPrefsDialog again;
    again.Initialize(fresh.GetPlatformWindow(), &p);
    EXPECT_FALSE(fresh.Get(PD::kOverrideNoteID).visible);
    EXPECT_EQ(L"Check 2375", fresh.Get(PD::kLargeTextCheckID).text);
}

TEST(PrefsDialogLogic, OnlyAChangedUndoCountClearsTheHistory)
{
    ScopedAppBrain brain;
    // The brain lives outside the loop, so the history carries over from the first pass to the
    // second. Picking 3 repeats the stored count and must keep the steps; picking 0 changes it and
    // must clear them.
    for (int picked : {3, 0})
    {
        FullPrefsHost host;
        GPreferences p;
        p.UndoLevels = 3;
        brain.Get()->RecordComboUndo(L"Step", false, false);
        // The count is taken after recording and before the dialog opens, so it includes whatever
        // an earlier pass left and is the exact number an unchanged setting has to preserve.
        const uint32_t steps = brain.Get()->GetUndoCount();
        // Without at least one step the clearing case would pass with nothing to clear, so the
        // test stops here if the recording had no effect.
        ASSERT_GT(steps, 0u);
        GPrefsDialog logic;
        logic.Initialize(host.GetPlatformWindow(), &p);
        host.UserSelectRow(PD::kUndoLevelsListID, picked);
        logic.OnOK();
        EXPECT_EQ(picked, p.UndoLevels);
        // For 3 the expected count is steps, for 0 it is zero.
        EXPECT_EQ(picked == 3 ? steps : 0u, brain.Get()->GetUndoCount()) << picked;
    }
}

// The "Settings for This File" logic over a headless host holding the
// controls of its view.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GFileSettingsDlg.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
using Kind = HeadlessDialog::Kind;
using D = GFileSettingsDlg;

// The folder lasts for the whole run and not for one test, so the FileSettingsLogic fixture holds
// only a brain and relies on this environment for the folder.
class FileSettingsEnvironment : public testing::Environment
{
public:
    // The pointer delays creation until googletest starts the run. Creating the object at static
    // initialization would set the folder up too early, and TearDown releases it before static
    // destruction.
    void SetUp() override { fTop.reset(new ScopedTopLevelFolder(TestTopLevelFolder())); }
    void TearDown() override { fTop.reset(); }

private:
    std::unique_ptr<ScopedTopLevelFolder> fTop;
};

// The initializer registers the environment before main starts, and the variable exists only to
// make that happen. Googletest takes ownership of the object, so it must not be deleted here.
testing::Environment* const gFileSettingsEnvironment = testing::AddGlobalTestEnvironment(new FileSettingsEnvironment);

// The controls of the view; each guarded handler counts its calls.
class FileSettingsHost : public HeadlessDialog
{
public:
    FileSettingsHost()
    {
        SetDialogTitle(L"Settings for This File");
        AddRadio(D::kDegreesRadioID, 1, L"Degrees");
        AddRadio(D::kRadiansRadioID, 1, L"Radians");
        AddHiddenRadio(1);
        Add(D::kDerivativePointsListID, Kind::kCombo);
        Add(D::kShowZeroCheckID, Kind::kCheck, L"Show _Zero Button on Toolbar");
        Add(D::kShowGraphMatchCheckID, Kind::kCheck, L"Show Graph Match Button on Toolbar");
        Add(D::kGraphMatchConstantCheckID, Kind::kCheck, L"Constant");
        Add(D::kGraphMatchLinearCheckID, Kind::kCheck, L"Linear");
        Add(D::kGraphMatchQuadraticCheckID, Kind::kCheck, L"Quadratic");
        Add(D::kGraphMatchSectionsListID, Kind::kCombo);
        Add(D::kBuildDateLabelID, Kind::kLabel, L"runtime -- new file warning");
        Add(kDialogHelpControl, Kind::kButton);
        Add(kDialogCancelControl, Kind::kButton);
        Add(kDialogOKControl, Kind::kButton);
        // Each radio handler counts its call and then makes the clicked radio the active one of
        // the group that the logic reports. The ID is captured by value because the handler runs
        // long after the loop.
        for (int id : {int(D::kDegreesRadioID), int(D::kRadiansRadioID)})
            OnChange(id, [this, id] {
                ++calls[id];
                SetRadioButtonGroup(GetPlatformWindow(), logic.GetRadioGroup(), id);
            });
        // The count is raised before the logic runs, so a handler that was called is recorded
        // whatever the logic then does.
        OnChange(D::kShowGraphMatchCheckID, [this] {
            ++calls[D::kShowGraphMatchCheckID];
            logic.UpdateGraphMatchControls();
        });
        OnChange(D::kGraphMatchSectionsListID, [this] {
            ++calls[D::kGraphMatchSectionsListID];
            logic.OnSectionsChanged();
        });
    }
    void Open(SFileSettingsDlgOptions* options) { logic.Initialize(GetPlatformWindow(), options); }

    GFileSettingsDlg logic;
    // An entry appears only when a handler runs, since the index operator creates it on first use.
    // An empty map therefore shows that no counted handler was called.
    std::map<int, int> calls;
};

class FileSettingsLogic : public testing::Test
{
protected:
    // fBrain is declared before fDocument, so the brain already exists when its document is read
    // here.
    FileSettingsLogic() : fDocument(fBrain.Get()->GetDocument()) {}
    // Builds the expected label from the same string table entries as the dialog, so the tests do
    // not depend on the wording. The warning place is filled with the build date warning or with
    // one blank, so its marker is gone in both cases.
    static cppstring Line(const cppstring& fileDate, bool warning)
    {
        cppstring text = S(L"IDSX_NEW_FILE_WARNING");
        text = ReplaceAll(text, S(L"IDSX_NEW_FILE_WARNING_FILE_SUB"), ConvertDateToHMBLDateText(fileDate));
        text = ReplaceAll(text, S(L"IDSX_NEW_FILE_WARNING_APP_SUB"), GetBuildDateTime());
        return ReplaceAll(text, S(L"IDSX_NEW_FILE_WARNING_WARNING_SUB"),
                          warning ? S(L"IDSX_NEW_FILE_BUILD_DATE") : cppstring(L" "));
    }
    ScopedAppBrain fBrain;
    GDocument* fDocument;
};

TEST_F(FileSettingsLogic, OpeningFillsTheControlsWithoutRunningTheHandlers)
{
    FileSettingsHost host;
    SFileSettingsDlgOptions options;
    options.Radians = false;
    options.NumDerivativePoints = 21;
    options.ShowZeroOnToolbar = true;
    options.ShowGraphMatchOnToolbar = true;
    options.GraphMatchUseQuadratic = true;
    options.GraphMatchNumSections = 5;
    host.Open(&options);

    // Filling controls can look like a user's change. The empty map shows that the handlers were
    // held back during opening, and the suppression count of zero shows that each hold was
    // released again.
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(0, host.GetSuppressionCount());
    EXPECT_EQ(L"Settings for This File", host.GetTitle());
    EXPECT_TRUE(host.Get(D::kDegreesRadioID).active);
    EXPECT_FALSE(host.Get(D::kRadiansRadioID).active);
    const std::vector<cppstring> counts = {L"3",  L"5",  L"7",  L"9",  L"11", L"15", L"21",
                                           L"29", L"39", L"51", L"65", L"81", L"97"};
    EXPECT_EQ(counts, host.Get(D::kDerivativePointsListID).items);
    // The rows count from 0, so 21, the seventh entry after 3, 5, 7, 9, 11 and 15, is row 6.
    EXPECT_EQ(6, host.Get(D::kDerivativePointsListID).activeRow);
    EXPECT_TRUE(host.Get(D::kShowZeroCheckID).active);
    EXPECT_TRUE(host.Get(D::kShowGraphMatchCheckID).active);
    // The test sets only the quadratic kind. Constant and linear are ticked because a default
    // options object has them on.
    EXPECT_TRUE(host.Get(D::kGraphMatchConstantCheckID).active);
    EXPECT_TRUE(host.Get(D::kGraphMatchLinearCheckID).active);
    EXPECT_TRUE(host.Get(D::kGraphMatchQuadraticCheckID).active);
    const std::vector<cppstring> sections = D::GetSectionEntries();
    ASSERT_GE(sections.size(), 2u);
    EXPECT_EQ(S(L"IDSX_GRAPH_MATCH_SECTIONS_AUTOMATIC"), sections.front());
    EXPECT_EQ(sections, host.Get(D::kGraphMatchSectionsListID).items);
    // The active row is turned back into its text, so the check holds wherever the entry 5 stands
    // in the list.
    EXPECT_EQ(L"5", sections[size_t(host.Get(D::kGraphMatchSectionsListID).activeRow)]);
    for (int id : {D::kGraphMatchConstantCheckID, D::kGraphMatchLinearCheckID, D::kGraphMatchQuadraticCheckID,
                   D::kGraphMatchSectionsListID})
        EXPECT_TRUE(host.Get(id).enabled) << id;
}

TEST_F(FileSettingsLogic, TheRadianRadioDecidesTheAngleUnit)
{
    for (bool radians : {true, false})
    {
        FileSettingsHost host;
        SFileSettingsDlgOptions options;
        // The options start with the opposite unit, so the expected value can only come from the
        // click. For radians the dialog opens with degrees and must store true.
        options.Radians = !radians;
        host.Open(&options);
        host.UserClick(radians ? D::kRadiansRadioID : D::kDegreesRadioID);
        // Exactly one of the two radios may be active after the click.
        EXPECT_NE(host.Get(D::kDegreesRadioID).active, host.Get(D::kRadiansRadioID).active);
        EXPECT_TRUE(host.logic.OnOK());
        EXPECT_EQ(radians, options.Radians);
    }
}

TEST_F(FileSettingsLogic, EveryPointRowGivesItsCount)
{
    for (size_t row = 0; row < kNumPointsChoiceCount; ++row)
    {
        FileSettingsHost host;
        SFileSettingsDlgOptions options;
        host.Open(&options);
        host.UserSelectRow(D::kDerivativePointsListID, int(row));
        EXPECT_TRUE(host.logic.OnOK());
        // The row number is also the index into kNumPointsChoices, so the combo must keep the
        // order of that table.
        EXPECT_EQ(kNumPointsChoices[row], options.NumDerivativePoints) << row;
    }
}

// A default options object has graph match off, so the four dependent controls start disabled. One
// click enables them and a second disables them again.
TEST_F(FileSettingsLogic, TheGraphMatchSwitchEnablesItsControls)
{
    FileSettingsHost host;
    SFileSettingsDlgOptions options;
    host.Open(&options);
    const int dependent[] = {D::kGraphMatchConstantCheckID, D::kGraphMatchLinearCheckID,
                             D::kGraphMatchQuadraticCheckID, D::kGraphMatchSectionsListID};
    for (int id : dependent)
        EXPECT_FALSE(host.Get(id).enabled) << id;
    host.UserClick(D::kShowGraphMatchCheckID);
    for (int id : dependent)
        EXPECT_TRUE(host.Get(id).enabled) << id;
    host.UserClick(D::kShowGraphMatchCheckID);
    for (int id : dependent)
        EXPECT_FALSE(host.Get(id).enabled) << id;
    // Disabled kinds still count: graph match off accepts them as they are.
    host.Get(D::kGraphMatchConstantCheckID).active = false;
    host.Get(D::kGraphMatchLinearCheckID).active = false;
    EXPECT_TRUE(host.logic.OnOK());
    EXPECT_FALSE(options.GraphMatchUseConstant);
    EXPECT_FALSE(options.GraphMatchUseLinear);
}

// A count of 4 has no row, so the points list shows no selection, and 7 sections fall back to the
// automatic row 0. OK must not read these displays as choices, or it would replace 7 by the
// automatic value. The smoothing points and the sensor conflict setting have no control in this
// host and must pass through unchanged.
TEST_F(FileSettingsLogic, ValuesNoEntryShowsComeBackFromAPlainOK)
{
    FileSettingsHost host;
    SFileSettingsDlgOptions options;
    options.NumDerivativePoints = 4;
    options.NumSmoothingPoints = 29;
    options.SensorConflictEnabled = false;
    options.GraphMatchNumSections = 7;
    // The dialog writes into options, so the comparison at the end needs a separate copy of the
    // whole object.
    const SFileSettingsDlgOptions before = options;
    host.Open(&options);
    EXPECT_EQ(-1, host.Get(D::kDerivativePointsListID).activeRow);
    EXPECT_EQ(0, host.Get(D::kGraphMatchSectionsListID).activeRow);
    EXPECT_TRUE(host.logic.OnOK());
    EXPECT_TRUE(before == options);
}

TEST_F(FileSettingsLogic, APickedSectionEntryIsStored)
{
    const std::vector<cppstring> sections = D::GetSectionEntries();
    for (size_t row = 0; row < sections.size(); ++row)
    {
        FileSettingsHost host;
        SFileSettingsDlgOptions options;
        options.ShowGraphMatchOnToolbar = true;
        options.GraphMatchNumSections = 7;
        host.Open(&options);
        // Away and back, so that the automatic entry is picked too.
        host.UserSelectRow(D::kGraphMatchSectionsListID, row == 0 ? 1 : 0);
        host.UserSelectRow(D::kGraphMatchSectionsListID, int(row));
        EXPECT_TRUE(host.logic.OnOK());
        // The automatic entry is stored as 0, and any other entry as the number in its text, so
        // the entry 5 gives 5.
        const uint32_t expected = row == 0 ? 0u : uint32_t(ConvertStringToInt(sections[row]));
        EXPECT_EQ(expected, options.GraphMatchNumSections) << row;
    }
}

TEST_F(FileSettingsLogic, TheBuildDateLineWarnsOnlyForALaterOrUnreadableBuild)
{
    struct Case
    {
        cppstring fileDate;
        bool warning;
    };
    // The file's build date is compared with that of the running build. An equal or earlier date
    // gives no warning, a later one does, and a text that cannot be read as a date is treated like
    // a later one.
    const Case cases[] = {
        {GetBuildDateTime(), false},
        {L"Nov 21 2008 08:02:22", false},
        {L"Nov 21 2998 08:02:22", true},
        {L"garbage", true},
    };
    TraceCapture quiet;
    for (const Case& c : cases)
    {
        // The label is filled on opening, so the document needs its date before Open.
        fDocument->ApplicationBuildDateTime = c.fileDate;
        FileSettingsHost host;
        SFileSettingsDlgOptions options;
        host.Open(&options);
        const cppstring shown = host.Get(D::kBuildDateLabelID).text;
        EXPECT_EQ(Line(c.fileDate, c.warning), shown) << ConvertWideToUTF8(c.fileDate);
        // This looks for the warning text directly and does not go through Line, so an error in
        // that helper could not hide a missing or needless warning.
        EXPECT_EQ(c.warning, shown.find(S(L"IDSX_NEW_FILE_BUILD_DATE")) != cppstring::npos);
    }
}

TEST_F(FileSettingsLogic, ANewDocumentShowsASingleBlankForTheWarning)
{
    FileSettingsHost host;
    // The options come from the document itself, and its build date is left as the new document
    // has it. The last check expects that date to equal the running build's, which gives no
    // warning.
    SFileSettingsDlgOptions options = fDocument->GetFileSettings();
    host.Open(&options);
    cppstring text = S(L"IDSX_NEW_FILE_WARNING");
    const cppstring marker = S(L"IDSX_NEW_FILE_WARNING_WARNING_SUB");
    const size_t at = text.find(marker);
    // The marker must be in the template first. Without this, not finding it in the shown text
    // would prove nothing about the replacement.
    ASSERT_NE(cppstring::npos, at);
    const cppstring shown = host.Get(D::kBuildDateLabelID).text;
    EXPECT_EQ(cppstring::npos, shown.find(marker));
    EXPECT_EQ(cppstring::npos, shown.find(S(L"IDSX_NEW_FILE_BUILD_DATE")));
    EXPECT_EQ(Line(GetBuildDateTime(), false), shown);
}
}

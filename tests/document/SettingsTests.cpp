/*
 * Checks how a document keeps its per-file settings and its list of user parameters, and how it
 * builds its window title. The tests act on fDocument, read its fields back, and look at what
 * fCoordinator and fMainWindow recorded about the announcements it sent. The dialog tests must
 * script a response and an edit of the options before they run the command. A new document already
 * holds a pi row, so the first parameter pushed onto its list sits at index 1, unless the test
 * replaces the list.
 */
#include "tests/document/DocumentTestSupport.h"

#include <cmath>
#include <sstream>

#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/math/GTreeNode.h"

namespace
{
using SettingsTest = DocumentTest;

// The lookup uses at(), so an index beyond the table throws instead of reading past its end.
cppstring StandardName(size_t k) { return GetStandardUserParameterNames().at(k); }

// Fields other than the name and value keep the defaults of GUserParameter. The test of the
// written tags depends on this: it expects Editable as 1 without setting it.
GUserParameter Parameter(const cppstring& name, double value = 1.0)
{
    GUserParameter parameter;
    parameter.Name = name;
    parameter.Value = value;
    return parameter;
}

// Reduces a list to its names in order, so that one comparison covers both which rows are left and
// where they stand.
std::vector<cppstring> Names(const std::vector<GUserParameter>& parameters)
{
    std::vector<cppstring> names;
    for (const GUserParameter& parameter : parameters)
        names.push_back(parameter.Name);
    return names;
}

// --- Per-file settings ------------------------------------------------------------

TEST_F(SettingsTest, PointCountsAreClampedToTheTableButNotSnapped)
{
    // Each pair is the requested count and the stored one. Values outside 3 to 97 move to the
    // nearer end, so -40 gives 3 and 100 gives 97, while a value inside, such as 8, is stored as
    // it is.
    const std::pair<int32_t, int32_t> cases[] = {{2, 3}, {-40, 3}, {3, 3}, {8, 8}, {97, 97}, {100, 97}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        fDocument->SetNumDerivativePoints(c.first);
        fDocument->SetNumSmoothingPoints(c.first);
        EXPECT_EQ(c.second, fDocument->NumDerivativePoints);
        EXPECT_EQ(c.second, fDocument->NumSmoothingPoints);
    }
}

TEST_F(SettingsTest, ExpressionsUseTheDocumentsPointCounts)
{
    fDocument->SetNumDerivativePoints(11);
    fDocument->SetNumSmoothingPoints(21);
    // These functions take no document argument and still have to follow the counts set on
    // fDocument. The two counts differ, so getters that were mixed up would fail.
    EXPECT_EQ(11u, GetDocumentDerivativePoints());
    EXPECT_EQ(21u, GetDocumentSmoothingPoints());
}

TEST_F(SettingsTest, TheZeroButtonRemembersOnlyAnAutomaticSwitchOn)
{
    struct Case
    {
        bool shownBefore;
        bool rememberedBefore;
        // The state asked for; the next field is true when the program makes the switch itself and
        // false when the user does.
        bool on;
        bool remember;
        bool rememberedAfter;
    };
    const Case cases[] = {
        {false, false, true, true, true},    // switched on automatically
        {true, false, true, true, false},    // already on: nothing to remember
        {true, true, false, true, true},     // switched off automatically keeps the mark
        {false, true, true, false, false},   // the user's choice clears it
        {true, true, false, false, false},
    };
    for (const Case& c : cases)
    {
        // The starting state is written straight into the fields, because going through the setter
        // would already apply the rule under test.
        fDocument->ShowZeroOnToolbar = c.shownBefore;
        fDocument->ZeroButtonTurnedOn = c.rememberedBefore;
        fDocument->SetShowZeroOnToolbar(c.on, c.remember);
        EXPECT_EQ(c.on, fDocument->ShowZeroOnToolbar);
        EXPECT_EQ(c.rememberedAfter, fDocument->ZeroButtonTurnedOn);
    }
}

TEST_F(SettingsTest, ResetGivesTheDefaultsAndRadians)
{
    // The settings are changed before the reset, since a reset that did nothing could pass on a
    // document still holding its defaults.
    SetUseRadians(false);
    fDocument->SetNumDerivativePoints(51);
    fDocument->SetNumSmoothingPoints(5);
    fDocument->ShowZeroOnToolbar = fDocument->ShowGraphMatchOnToolbar = fDocument->GraphMatchUseQuadratic = true;
    fDocument->SensorConflictEnabled = fDocument->GraphMatchUseConstant = fDocument->GraphMatchUseLinear = false;
    fDocument->GraphMatchNumSections = 9;
    fDocument->ZeroButtonTurnedOn = true;

    fDocument->ResetFileSettings();

    EXPECT_TRUE(GetUseRadians());
    // A default-constructed options object serves as the reference, so a changed default there
    // must also be changed in what ResetFileSettings stores.
    const SFileSettingsDlgOptions defaults;
    EXPECT_TRUE(defaults == fDocument->GetFileSettings());
    // The automatic mark is not a file setting.
    EXPECT_TRUE(fDocument->ZeroButtonTurnedOn);
}

class FileSettingsTest : public DocumentTest
{
protected:
    // Must run before OnFileSettings, which takes both the response and the edit from here. The
    // edit stands in for the user's changes to the dialog's options.
    void Answer(int response, std::function<void(SFileSettingsDlgOptions*)> edit)
    {
        fDialogs.reset(new ScriptedDialogs({response}));
        SetFileSettingsDialogEditor(edit);
    }
    // Kept as a member so that the script outlives Answer and can still be asked, after the
    // command, which dialogs were shown.
    std::unique_ptr<ScriptedDialogs> fDialogs;
};

TEST_F(FileSettingsTest, ConfirmedChangesAreStoredAndAnnounced)
{
    // The automatic mark is set beforehand to show that a confirmed dialog counts as the user's
    // own choice and clears it.
    fDocument->ZeroButtonTurnedOn = true;
    const SFileSettingsDlgOptions before = fDocument->GetFileSettings();
    // The response -5 confirms the dialog; the cancel test below uses -6.
    Answer(-5, [](SFileSettingsDlgOptions* options) {
        options->Radians = false;
        // 150 lies above the upper limit and comes back as 97, which shows that values from the
        // dialog are clamped as well.
        options->NumDerivativePoints = 150;
        options->NumSmoothingPoints = 9;
        options->ShowZeroOnToolbar = true;
        options->SensorConflictEnabled = false;
        // Zero sections is accepted and stored unchanged; no lower limit of one applies here.
        options->GraphMatchNumSections = 0;
    });
    // Cleared so that the counts below cover nothing but the command itself.
    fCoordinator->messages.clear();
    fMainWindow->messages.clear();

    fDocument->OnFileSettings();

    ASSERT_EQ(1u, fDialogs->Shown().size());
    EXPECT_EQ(L"GFileSettingsDlg", fDialogs->Shown()[0].kind);
    EXPECT_TRUE(fDocument->Modified);
    EXPECT_FALSE(GetUseRadians());
    EXPECT_EQ(97, fDocument->NumDerivativePoints);
    EXPECT_EQ(9, fDocument->NumSmoothingPoints);
    EXPECT_TRUE(fDocument->ShowZeroOnToolbar);
    EXPECT_FALSE(fDocument->ZeroButtonTurnedOn);
    EXPECT_FALSE(fDocument->SensorConflictEnabled);
    EXPECT_EQ(0, fDocument->GraphMatchNumSections);
    EXPECT_EQ(1u, fMainWindow->Count(kMsgRefreshMenus));
    // The announcement carries the settings as they were before the change, so a receiver can
    // compare them with the document's new ones. The copy taken above has to match it.
    ASSERT_EQ(1u, fCoordinator->settingsBefore.size());
    EXPECT_TRUE(before == fCoordinator->settingsBefore[0]);
}

TEST_F(FileSettingsTest, ConfirmedWithoutAChangeKeepsTheModifiedFlagButAnnounces)
{
    // An edit that leaves the options alone separates the two effects of confirming: the modified
    // flag depends on a difference, the menu refresh and the announcement do not.
    Answer(-5, [](SFileSettingsDlgOptions*) {});
    fMainWindow->messages.clear();
    fDocument->OnFileSettings();
    EXPECT_FALSE(fDocument->Modified);
    EXPECT_EQ(1u, fMainWindow->Count(kMsgRefreshMenus));
    EXPECT_EQ(1u, fCoordinator->settingsBefore.size());
}

TEST_F(FileSettingsTest, CancelChangesNothing)
{
    // The edit gives the options values that differ from the document's, so any of them leaking
    // through a cancelled dialog would be noticed.
    Answer(-6, [](SFileSettingsDlgOptions* options) {
        options->Radians = false;
        options->NumDerivativePoints = 3;
    });
    fMainWindow->messages.clear();
    fDocument->OnFileSettings();
    EXPECT_FALSE(fDocument->Modified);
    EXPECT_TRUE(GetUseRadians());
    // 7 is the count the document started with; the 3 from the edit must not arrive.
    EXPECT_EQ(7, fDocument->NumDerivativePoints);
    EXPECT_EQ(0u, fMainWindow->Count(kMsgRefreshMenus));
    EXPECT_TRUE(fCoordinator->settingsBefore.empty());
}

// --- User parameters -----------------------------------------------------------------

TEST_F(SettingsTest, EveryDocumentHasPiOnce)
{
    ASSERT_EQ(1u, fDocument->UserParameters.size());
    const GUserParameter& pi = fDocument->UserParameters[0];
    EXPECT_EQ(GetStringByKey(L"IDSX_PI"), pi.Name);
    // The arc cosine of -1 is pi to double precision, which avoids a typed constant.
    EXPECT_DOUBLE_EQ(std::acos(-1.0), pi.Value);
    EXPECT_EQ(3, pi.NumPlaces);
    EXPECT_DOUBLE_EQ(1.0, pi.Increment);
    EXPECT_FALSE(pi.Editable);
    EXPECT_TRUE(pi.Units.empty());

    // The call may be repeated: it adds nothing while the row exists and puts it back once the
    // list has been emptied.
    fDocument->EnsurePiParameter();
    EXPECT_EQ(1u, fDocument->UserParameters.size());

    fDocument->UserParameters.clear();
    fDocument->EnsurePiParameter();
    EXPECT_EQ(Names({Parameter(GetStringByKey(L"IDSX_PI"))}), Names(fDocument->UserParameters));
}

TEST_F(SettingsTest, ChangingAParameterFixesItsIncrement)
{
    struct Case
    {
        double value;
        double increment;
        double stored;
    };
    // An increment of exactly zero becomes a tenth of the value's magnitude, so 25 and -25 both
    // give 2.5, and a value of 0 falls back to 1 because a tenth of it would be no step at all. A
    // negative, vanishingly small or NaN increment also becomes 1: the value 5 with -2 stores 1,
    // not 0.5. A usable increment such as 0.25 is kept.
    const Case cases[] = {{25.0, 0.0, 2.5}, {-25.0, 0.0, 2.5}, {0.0, 0.0, 1.0}, {5.0, -2.0, 1.0},
                          {5.0, 1e-100, 1.0}, {5.0, 0.25, 0.25}, {5.0, NAN, 1.0}};
    fDocument->UserParameters.push_back(Parameter(L"g", 9.8));
    fDocument->UserParameters.push_back(Parameter(L"m", 2.0));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.value << " " << c.increment);
        // The document is not reset between cases, so each one starts from the value the previous
        // case left. The copy is therefore taken inside the loop.
        const std::vector<GUserParameter> before = fDocument->UserParameters;
        fCoordinator->parametersBefore.clear();
        fDocument->SetUserParameterValue(L"g", c.value, c.increment, L"m/s^2");
        const GUserParameter& g = fDocument->UserParameters[1];
        EXPECT_EQ(c.value, g.Value);
        EXPECT_DOUBLE_EQ(c.stored, g.Increment);
        EXPECT_EQ(L"m/s^2", g.Units);
        EXPECT_DOUBLE_EQ(2.0, fDocument->UserParameters[2].Value);
        ASSERT_EQ(1u, fCoordinator->parametersBefore.size());
        // The announced list is the one from before the change: 9.8 for g in the first case, 25 in
        // the second.
        EXPECT_EQ(before[1].Value, fCoordinator->parametersBefore[0][1].Value);
    }
}

TEST_F(SettingsTest, AnUnknownOrDifferentlyCasedNameChangesNothing)
{
    fDocument->UserParameters.push_back(Parameter(L"g", 9.8));
    // Names are matched whole and with their case. A call that finds no match also stays silent,
    // so the coordinator records no announcement.
    fDocument->SetUserParameterValue(L"G", 1.0, 1.0, L"x");
    fDocument->SetUserParameterValue(L"gg", 1.0, 1.0, L"x");
    EXPECT_DOUBLE_EQ(9.8, fDocument->UserParameters[1].Value);
    EXPECT_TRUE(fCoordinator->parametersBefore.empty());
}

TEST_F(SettingsTest, PurgeDropsUnusedStandardNamesAndRenumbersTheRest)
{
    // The assignment replaces the entire list, pi included, so the indexes in this test start at
    // 0.
    fDocument->UserParameters = {Parameter(StandardName(0), 1.0), Parameter(StandardName(1), 2.0),
                                 Parameter(StandardName(2), 3.0)};
    fCoordinator->usedParameters = {StandardName(1), StandardName(2)};

    fDocument->PurgeUnusedUserParameters();

    ASSERT_EQ(2u, fDocument->UserParameters.size());
    // The first row was dropped, so the survivors move down to the lowest standard names. The
    // values show which row is which: the one with 2.0 was called StandardName(1) and is now
    // StandardName(0).
    EXPECT_EQ(StandardName(0), fDocument->UserParameters[0].Name);
    EXPECT_DOUBLE_EQ(2.0, fDocument->UserParameters[0].Value);
    EXPECT_EQ(StandardName(1), fDocument->UserParameters[1].Name);
    EXPECT_DOUBLE_EQ(3.0, fDocument->UserParameters[1].Value);
    ASSERT_EQ(1u, fCoordinator->reindexed.size());
    // Position is the new index and content is the old one: new row 0 was row 1, and new row 1 was
    // row 2.
    EXPECT_EQ((std::vector<int32_t>{1, 2}), fCoordinator->reindexed[0]);
}

TEST_F(SettingsTest, PurgeKeepsOtherNamesWithoutAskingAndSendsNothingWhenAllStay)
{
    // A standard name in capitals must count as an ordinary name, as the comparison respects case.
    cppstring upper = StandardName(0);
    for (wchar_t& c : upper)
        c = wchar_t(std::towupper(c));
    // Without this check the test would prove nothing for a standard name that has no letters to
    // capitalise.
    ASSERT_NE(upper, StandardName(0));
    fDocument->UserParameters.push_back(Parameter(upper));
    fDocument->UserParameters.push_back(Parameter(L"k"));
    fDocument->UserParameters.push_back(Parameter(StandardName(3)));
    fCoordinator->usedParameters = {StandardName(3)};
    const std::vector<cppstring> before = Names(fDocument->UserParameters);

    fDocument->PurgeUnusedUserParameters();

    // Only the standard-named one was asked about; it is in use, so it keeps
    // its number.
    EXPECT_EQ(1u, fCoordinator->Count(kMsgUserParameterInUse));
    // No row was dropped, so no renumbering takes place either, and StandardName(3) stays although
    // lower standard names are free.
    EXPECT_EQ(before, Names(fDocument->UserParameters));
    EXPECT_TRUE(fCoordinator->reindexed.empty());
}

TEST_F(SettingsTest, PurgeAlsoRenumbersAroundOtherParameters)
{
    fDocument->UserParameters.push_back(Parameter(StandardName(1)));
    fDocument->UserParameters.push_back(Parameter(L"k"));
    fDocument->UserParameters.push_back(Parameter(StandardName(4)));
    fCoordinator->usedParameters = {StandardName(4)};

    fDocument->PurgeUnusedUserParameters();

    // Dropping StandardName(1) frees the numbering, and StandardName(4) becomes StandardName(0).
    // Pi and k keep their names and their order, since renumbering changes only standard names
    // here.
    EXPECT_EQ((std::vector<cppstring>{GetStringByKey(L"IDSX_PI"), L"k", StandardName(0)}),
              Names(fDocument->UserParameters));
    ASSERT_EQ(1u, fCoordinator->reindexed.size());
    // The old list was pi, StandardName(1), k, StandardName(4). Removing index 1 leaves the old
    // indexes 0, 2 and 3, so rows that kept their names are listed too.
    EXPECT_EQ((std::vector<int32_t>{0, 2, 3}), fCoordinator->reindexed[0]);
}

TEST_F(SettingsTest, ParametersAreWrittenAsSixTagsEach)
{
    GUserParameter spring = Parameter(L"k", 12.5);
    spring.NumPlaces = 2;
    spring.Increment = 0.5;
    // The angle brackets would break the tags around them, so they have to be written as the
    // numeric references &#60; and &#62;.
    spring.Units = L"N/<m>";
    fDocument->UserParameters.push_back(spring);
    std::wostringstream stream;

    fDocument->WriteUserParameters(&stream);

    const cppstring text = stream.str();
    // The real numbers are formatted by the same function with the same arguments as the writer is
    // expected to use. The order of the tags is checked as well, with the name coming last.
    const cppstring expected =
        L"<MathConstantValue>" + ConvertRealToDisplayString(12.5, 12, true) + L"</MathConstantValue>\n"
        L"<MathConstantNumPlaces>2</MathConstantNumPlaces>\n"
        L"<MathConstantIncrement>" + ConvertRealToDisplayString(0.5, 12, true) + L"</MathConstantIncrement>\n"
        L"<MathConstantEditable>1</MathConstantEditable>\n"
        L"<MathConstantUnits>N/&#60;m&#62;</MathConstantUnits>\n"
        L"<MathConstantName>k</MathConstantName>\n";
    EXPECT_NE(cppstring::npos, text.find(expected)) << text;
    // Pi first, with its English name.
    EXPECT_EQ(0u, text.find(L"<MathConstantValue>"));
    EXPECT_NE(cppstring::npos, text.find(L"<MathConstantName>" + GetStringByKey(L"IDSX_PI_ENGLISH") + L"</"));
    // CustomName is a field of the parameter but does not go into the text.
    EXPECT_EQ(cppstring::npos, text.find(L"CustomName"));
}

TEST_F(SettingsTest, AddedNamesAreMadeUniqueByAppendingTheNextNumber)
{
    // The names are held in variables because AddUserParameter writes the name it settled on back
    // into its argument.
    cppstring k = L"k";
    fDocument->AddUserParameter(k, 1.0, 0.1, cppstring());
    cppstring k1 = L"k1";
    fDocument->AddUserParameter(k1, 1.0, 0.1, cppstring());
    cppstring name = L"k";

    const cppstring added = fDocument->AddUserParameter(name, 4.0, 0.5, L"N/m");

    // Numbers pile up instead of replacing each other: k is taken, so 1 is appended; k1 is taken
    // too, so 2 is appended to that, giving k12.
    EXPECT_EQ(L"k12", added);
    EXPECT_EQ(L"k12", name);
    const GUserParameter& parameter = fDocument->UserParameters.back();
    EXPECT_EQ(L"k12", parameter.Name);
    EXPECT_DOUBLE_EQ(4.0, parameter.Value);
    EXPECT_DOUBLE_EQ(0.5, parameter.Increment);
    EXPECT_EQ(3, parameter.NumPlaces);
    EXPECT_TRUE(parameter.Editable);
    EXPECT_EQ(L"N/m", parameter.Units);
    // The name contains no standard name, so it is marked as custom.
    EXPECT_EQ(1, parameter.CustomName);
}

TEST_F(SettingsTest, ANameHoldingAStandardNameIsNotCustom)
{
    // The standard name is found anywhere inside the text, so letters before and after it do not
    // make the name custom.
    cppstring holding = L"x" + StandardName(2) + L"y";
    fDocument->AddUserParameter(holding, 1.0, 1.0, cppstring());
    EXPECT_EQ(0, fDocument->UserParameters.back().CustomName);
}

TEST_F(SettingsTest, PhotogateNamesTakeTheFirstFreeStandardName)
{
    const std::vector<cppstring> names = GetStandardUserParameterNames();
    // The checks below read names[1], so a shorter table has to stop the test here.
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[0], GetPhotogateConstantName());

    fDocument->UserParameters.push_back(Parameter(names[0]));
    EXPECT_EQ(names[1], GetPhotogateConstantName());

    for (size_t i = 1; i < names.size(); ++i)
        fDocument->UserParameters.push_back(Parameter(names[i]));
    // With each standard name in use, the function returns the last one although it is taken.
    // Making it unique is left to AddUserParameter, which appends 1.
    cppstring last = GetPhotogateConstantName();
    EXPECT_EQ(names.back(), last);
    EXPECT_EQ(names.back() + L"1", fDocument->AddUserParameter(last, 0.1, 0.01, L"m"));
}

TEST_F(SettingsTest, OnlyAFirstRowNamedPiIsFixed)
{
    const cppstring pi = GetStringByKey(L"IDSX_PI");
    // Both conditions have to hold for a row to be fixed: it is the first one and it is named pi.
    // The last two checks show that pi in the second row can be edited.
    EXPECT_FALSE(CanEditUserParameter({Parameter(pi), Parameter(L"k")}, 0));
    EXPECT_TRUE(CanEditUserParameter({Parameter(pi), Parameter(L"k")}, 1));
    EXPECT_TRUE(CanEditUserParameter({Parameter(L"k"), Parameter(pi)}, 0));
    EXPECT_TRUE(CanEditUserParameter({Parameter(L"k"), Parameter(pi)}, 1));
}

TEST_F(SettingsTest, FindStringIndexGivesTheLastExactMatch)
{
    // The text occurs at 0 and 2, and the later position wins. No match, a match in another case,
    // a mere prefix and an empty list all give -1.
    EXPECT_EQ(2, FindStringIndex({L"a", L"b", L"a"}, L"a"));
    EXPECT_EQ(1, FindStringIndex({L"a", L"b", L"a"}, L"b"));
    EXPECT_EQ(-1, FindStringIndex({L"a", L"b"}, L"B"));
    EXPECT_EQ(-1, FindStringIndex({L"ab"}, L"a"));
    EXPECT_EQ(-1, FindStringIndex({}, L"a"));
}

// --- The window title ------------------------------------------------------------------

TEST_F(SettingsTest, TheTitleNamesTheDocumentAndMarksChanges)
{
    // An empty file name makes the title use the default name from the string table. The asterisk
    // follows only once Modified is set.
    fDocument->FileName = cppstring();
    EXPECT_EQ(GetApplicationName() + L" - " + GetStringByKey(L"IDSX_FILE_DEFAULT_NAME"),
              fDocument->GetWindowTitleText());
    fDocument->FileName = L"Spring.cmbl";
    fDocument->Modified = true;
    EXPECT_EQ(GetApplicationName() + L" - Spring.cmbl*", fDocument->GetWindowTitleText());
    EXPECT_EQ(1, fDocument->OSNewDocumentHook());
}

TEST_F(SettingsTest, WithoutAToolkitWindowThereIsNoTitleToKeep)
{
    // A program without a display: the title is left alone, nothing ends.
    ThrowingProcessExit exitHook;
    // No answers are scripted, because no dialog is expected; the last check confirms that none
    // was shown.
    ScriptedDialogs dialogs;
    fDocument->FileName = L"Spring.cmbl";
    EXPECT_NO_THROW(fDocument->OSUpdateUserFileNameDisplay());
    // Both directions are tried, since a change of the modified flag alters the title's asterisk.
    EXPECT_NO_THROW(fDocument->SetModified(true));
    EXPECT_NO_THROW(fDocument->SetModified(false));
    EXPECT_TRUE(dialogs.Shown().empty());
}
}

// The unit switches its lines when the watched column's values cross the
// threshold, turns them off when a collection stops, and keeps its threshold
// in step with user parameters and unit changes.
#include "tests/digitalout/DigitalOutTestSupport.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <limits>

#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/pageobjects/GUIConstant.h"
#include "core/resources/GUnitConversions.h"

namespace digital_out
{
namespace
{
// Ordered comparisons with NaN are false, so a column without a value lies on neither side of the
// threshold, and the two cases that begin with it expect a 0 first.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST_F(DigitalOut, ValuesSwitchTheLinesOnlyWhenTheyCrossTheThreshold)
{
    // The list named sent holds configurations only; the 5 given to SwitchOn is added when the
    // expected commands are built. A value on the active side gives 3, one on the inactive side
    // gives 0.
    struct Case
    {
        const char* what;
        bool above;
        std::vector<double> values;
        std::vector<int32_t> sent;
    };
    // Line index 2 is configuration 3.
    const std::vector<Case> cases = {
        {"above: 9, 11, 12, 8", true, {9, 11, 12, 8}, {0, 3, 0}},
        {"below: 11, 9, 8, 12", false, {11, 9, 8, 12}, {0, 3, 0}},
        {"equal is inactive above", true, {11, 10}, {3, 0}},
        {"equal is inactive below", false, {9, 10}, {3, 0}},
        // A gap keeps the latest value; before any value it is NaN.
        {"a gap keeps the lines", true, {11, kNaN, 12}, {3}},
        {"no value yet is inactive above", true, {kNaN, 11}, {0, 3}},
        {"no value yet is inactive below", false, {kNaN, 9}, {0, 3}},
    };
    // Traced for the first case, above 10: 9 sends 0, because the first value goes out even when
    // it is inactive; 11 crosses and sends 3; 12 stays on the same side and sends nothing; 8
    // crosses back and sends 0.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LineRecordingSource* source = AddDeviceSource();
        GColumn* column = AddColumn(L"Temperature");
        GMBLPRXSource* unit = SwitchOn(source->GetID(), 5, column, c.above, 10.0);
        ASSERT_NE(unit, nullptr);
        for (double value : c.values)
            Collect(column, value);
        std::vector<LineCommand> expected;
        for (int32_t configuration : c.sent)
            expected.push_back({5, configuration});
        // Comparing the whole list also catches a repeated command, such as a second 3 for the
        // value 12.
        EXPECT_EQ(source->sent, expected);
        // The cases share one fixture, so the sources and the latest data set must go, or the next
        // case could start from this one's reading. The source pointer must not be used after
        // this.
        Server()->DeleteAllSources();
        fCoordinator->ClearLatestDataSet(true);
    }
}

TEST_F(DigitalOut, LiveReadingsSwitchTheLinesAndOtherColumnsDoNot)
{
    LineRecordingSource* source = AddDeviceSource();
    GColumn* watched = AddColumn(L"Temperature");
    GColumn* other = AddColumn(L"Pressure");
    GMBLPRXSource* unit = SwitchOn(source->GetID(), 6, watched, true, 10.0);
    ASSERT_NE(unit, nullptr);
    // The unit hears the other column too, and ignores it.
    other->AddBroadcastTo(unit->GetID());
    // 20 lies above the threshold, so a unit that did not check which column reported would send 3
    // here.
    Collect(other, 20.0);
    LiveReading(other, 20.0);
    EXPECT_TRUE(source->sent.empty());
    // An ignored column must not use up the forced first send, which still belongs to the watched
    // column.
    EXPECT_TRUE(unit->ForceSend);

    // 11.0 goes out as {6, 3}; 11.5 lies on the same side, so the list ends with a single command.
    LiveReading(watched, 11.0);
    LiveReading(watched, 11.5);
    EXPECT_EQ(source->sent, (std::vector<LineCommand>{{6, 3}}));
}

TEST_F(DigitalOut, ACollectionStopTurnsTheLinesOffAndTheNextStartSendsAgain)
{
    Connect();
    LineRecordingSource* source = AddDeviceSource();
    GColumn* column = AddColumn(L"Temperature");
    GMBLPRXSource* unit = SwitchOn(source->GetID(), 5, column, true, 10.0);
    ASSERT_NE(unit, nullptr);
    StartCollection();
    Collect(column, 11.0);
    // The stop can only be seen to turn the lines off if they are on beforehand.
    ASSERT_TRUE(unit->LinesOn);

    StopCollection();
    // Turning off at a stop is recorded in cleared, with the unit's 5, and not as a {5, 0} in
    // sent.
    EXPECT_EQ(source->cleared, (std::vector<int32_t>{5}));
    EXPECT_FALSE(unit->LinesOn);
    EXPECT_FALSE(unit->ForceSend) << "a stop leaves ForceSend as it was";

    // The next collection starts.
    Collect(column, 9.0);
    EXPECT_EQ(source->sent, (std::vector<LineCommand>{{5, 3}})) << "off already: nothing to send";
    // The start raises ForceSend again, so the same 9.0 that was just dropped as no change now
    // sends its 0.
    StartCollection();
    EXPECT_TRUE(unit->ForceSend);
    Collect(column, 9.0);
    EXPECT_EQ(source->sent, (std::vector<LineCommand>{{5, 3}, {5, 0}})) << "the first value of a run sends";
}

TEST_F(DigitalOut, TheUnitDrivesTheFirstDeviceSourceWhenItsOwnIsGoneAndNothingWithoutOne)
{
    LineRecordingSource* own = AddDeviceSource();
    GColumn* column = AddColumn(L"Temperature");
    GMBLPRXSource* unit = SwitchOn(own->GetID(), 5, column, true, 10.0);
    ASSERT_NE(unit, nullptr);
    // This destroys own, and the unit is left with an ID that no longer leads to a source.
    Server()->DeleteChildByID(own->GetID());

    // No device source at all: nothing is sent and nothing changes.
    Collect(column, 11.0);
    StopCollectionWithoutADeviceSource();
    // ForceSend has to survive a value that could not be sent; otherwise the first value after a
    // source appears might be taken as already delivered.
    EXPECT_TRUE(unit->ForceSend);
    EXPECT_FALSE(unit->LinesOn);

    // Two sources make the choice visible: had the unit picked the second, first->sent would be
    // empty.
    LineRecordingSource* first = AddDeviceSource();
    AddDeviceSource();
    Collect(column, 11.0);
    EXPECT_EQ(first->sent, (std::vector<LineCommand>{{5, 3}}));
    StopCollectionWithoutADeviceSource();
    EXPECT_EQ(first->cleared, (std::vector<int32_t>{5}));
}

TEST_F(DigitalOut, UserParametersSetTheThresholdOnlyWhileTheUnitFollowsOne)
{
    LineRecordingSource* source = AddDeviceSource();
    GColumn* column = AddColumn(L"Temperature");
    GMBLPRXSource* unit = SwitchOn(source->GetID(), 5, column, true, 10.0);
    ASSERT_NE(unit, nullptr);
    Document()->UserParameters.push_back(GUserParameter{L"Level", 25.0, 2, 1.0, true, L"°C", 1});
    // Runs one confirmed edit: the installed editor writes the value into the parameters when the
    // document opens the dialog, and is removed afterwards so that it cannot act on a later edit.
    auto edit = [&](double value) {
        SetEditMathConstantsDialogEditor([value](std::vector<GUserParameter>* parameters) {
            for (GUserParameter& parameter : *parameters)
                parameter.Value = value;
        });
        ScriptedDialogs dialogs;
        MessageToID(kStdTypeDocument, kMsgEditUserParameters, nullptr);
        SetEditMathConstantsDialogEditor(nullptr);
    };

    // A threshold of 30.0 is a marker here and means that the unit must take the value just
    // edited; 10.0 means that the threshold must stay as it was set.
    struct Case
    {
        const char* what;
        cppstring name;
        bool useConstant;
        double threshold;
        bool keepsName;
    };
    double edited = 30.0;
    const std::vector<Case> cases = {
        {"follows the parameter", L"Level", true, 30.0, true},
        {"a typed threshold stays", L"Level", false, 10.0, true},
        {"a vanished name is cleared", L"Gone", false, 10.0, false},
        {"a vanished name is cleared while followed", L"Gone", true, 10.0, false},
    };
    // The unit is shared, so its three fields are set anew for each case. The first case edits to
    // 31 and expects 31; the last edits to 34, but no parameter is called Gone, so 10 stays.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        unit->ConstantName = c.name;
        unit->UseConstant = c.useConstant;
        unit->Threshold = 10.0;
        // Each confirmed edit changes the value.
        edited += 1.0;
        edit(edited);
        EXPECT_EQ(unit->Threshold, c.threshold == 30.0 ? edited : c.threshold);
        EXPECT_EQ(unit->ConstantName, c.keepsName ? c.name : cppstring());
        // Losing the name also ends the following, even if useConstant was true before the edit.
        EXPECT_EQ(unit->UseConstant, c.keepsName && c.useConstant);
    }
}

TEST_F(DigitalOut, ARenamedParameterKeepsItsUnit)
{
    LineRecordingSource* source = AddDeviceSource();
    GColumn* column = AddColumn(L"Temperature");
    GMBLPRXSource* unit = SwitchOn(source->GetID(), 5, column, true, 10.0);
    ASSERT_NE(unit, nullptr);
    unit->ConstantName = L"Level";
    // The pair holds the old name and then the new one. Lev is a prefix of Level, so a prefix
    // match would rename the unit's constant by mistake.
    std::pair<cppstring, cppstring> names{L"Lev", L"Other"};
    MessageToAppBrain(kMsgUserParameterRenamed, &names);
    EXPECT_EQ(unit->ConstantName, L"Level") << "only the exact name";
    names = {L"Level", L"Height"};
    MessageToAppBrain(kMsgUserParameterRenamed, &names);
    EXPECT_EQ(unit->ConstantName, L"Height");
}

TEST_F(DigitalOut, AUnitChangeConvertsTheThresholdOnceAnnounced)
{
    // The conversion is looked up by its unit names, so the order of the groups does not matter.
    // Entries without a Tree are passed over, and if several fit, the last one is used.
    const GUnitConversion* toFahrenheit = nullptr;
    for (const GUnitConversionGroup& group : gUnitConversionGroups)
        for (const GUnitConversion& conversion : group.Conversions)
            if (conversion.FromUnits == L"°C" && conversion.ToUnits == L"°F" && conversion.Tree != nullptr)
                toFahrenheit = &conversion;
    ASSERT_NE(toFahrenheit, nullptr);
    LineRecordingSource* source = AddDeviceSource();
    GColumn* column = AddColumn(L"Temperature");
    GColumn* other = AddColumn(L"Other");
    GMBLPRXSource* unit = SwitchOn(source->GetID(), 5, column, true, 10.0);
    ASSERT_NE(unit, nullptr);

    column->ApplyFunctionModel(*toFahrenheit, nullptr);
    EXPECT_EQ(unit->Threshold, 10.0) << "no unit switch was announced";
    MessageToAppBrain(kMsgSensorUnitsAboutToSwitch, nullptr);
    // Converting another column must not use up the announcement, since the next step relies on
    // it.
    other->ApplyFunctionModel(*toFahrenheit, nullptr);
    EXPECT_EQ(unit->Threshold, 10.0) << "another column";
    column->ApplyFunctionModel(*toFahrenheit, nullptr);
    // 10 * 9 / 5 + 32 = 50, with a tolerance for floating-point rounding.
    EXPECT_NEAR(unit->Threshold, 50.0, 1e-9);
}

TEST_F(DigitalOut, LinePatternsAreTheNumbersAfterTheSeparator)
{
    // The run after "IDSX_PRX_1": every text ends with its configuration
    // after the separator, and the dialog's line index counts from it.
    const cppstring separator = GetStringByKey(L"IDSX_SPECIAL_PRX_CHAR");
    ASSERT_FALSE(separator.empty());
    const int32_t first = GetStringIndexByKey(L"IDSX_PRX_1");
    int32_t lineIndex = 0;
    for (; lineIndex < 15; ++lineIndex)
    {
        SCOPED_TRACE(lineIndex);
        const cppstring key = L"IDSX_PRX_" + std::to_wstring(lineIndex + 1);
        // For lineIndex 4 the key IDSX_PRX_5 must sit four entries after IDSX_PRX_1; a string
        // inserted between them fails here.
        ASSERT_EQ(GetStringIndexByKey(key), first + lineIndex) << "one consecutive run";
        const cppstring text = GetStringByKey(key);
        // The search runs from the end, so a separator earlier in the text does no harm.
        const size_t at = text.rfind(separator);
        ASSERT_NE(at, cppstring::npos);
        EXPECT_EQ(text.substr(at + separator.size()), std::to_wstring(lineIndex + 1));
        EXPECT_EQ(GMBLPRXSource::GetLineConfiguration(lineIndex), lineIndex + 1);
    }
    // An index outside the run on either side gives 0, the same number that is sent for inactive
    // lines.
    EXPECT_EQ(GMBLPRXSource::GetLineConfiguration(-1), 0);
    EXPECT_EQ(GMBLPRXSource::GetLineConfiguration(1 << 30), 0) << "past the table";
}

TEST_F(DigitalOut, ATextWithoutSeparatorIsReadWholeAndOneWithoutANumberIsZero)
{
    // A support folder whose first patterns a translator wrote otherwise.
    namespace fs = std::filesystem;
    TempFolder folder;
    fs::copy(ConvertWideToUTF8(TestTopLevelFolder()) + "Support", folder.Path() + "Support",
             fs::copy_options::recursive);
    fs::create_directories(folder.Path() + "Linux/tmp");
    const std::string path = folder.Path() + "Support/LocalizableStrings.txt";
    // The file is read completely first, because opening the same path for writing empties it.
    std::ostringstream bytes;
    bytes << std::ifstream(path, std::ios::binary).rdbuf();
    // The space after the key keeps IDSX_PRX_1 from also matching IDSX_PRX_10 to IDSX_PRX_15.
    const std::map<std::string, std::string> patterns = {
        {"IDSX_PRX_1 ", "\"7\""}, {"IDSX_PRX_2 ", "\"Fan#x\""}, {"IDSX_PRX_3 ", "\"Pump\""}, {"IDSX_PRX_4 ", "\"Two#1#2\""}};
    std::istringstream in(bytes.str());
    std::string result, line;
    while (std::getline(in, line))
    {
        for (const auto& [key, text] : patterns)
            if (line.compare(0, key.size(), key) == 0)
                line = key + text;
        result += line + "\n";
    }
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the string table reads it.
    std::ofstream(path, std::ios::binary) << result;
    std::vector<int32_t> configurations;
    {
        // The table must be reset after the folder changes, or strings loaded earlier would be
        // used. The second reset, after this block, keeps the altered patterns out of later tests.
        ScopedTopLevelFolder top(ConvertUTF8ToWide(folder.Path()));
        ResetStringTableForTesting();
        for (int32_t lineIndex = 0; lineIndex < 5; ++lineIndex)
            configurations.push_back(GMBLPRXSource::GetLineConfiguration(lineIndex));
    }
    ResetStringTableForTesting();
    // 7 has no separator and is read whole; Fan#x and Pump give no number, so 0; Two#1#2 gives 1,
    // the number after the first separator and not the last; the untouched fifth line still gives
    // 5.
    EXPECT_EQ(configurations, (std::vector<int32_t>{7, 0, 0, 1, 5}));
}
}   // namespace
}   // namespace digital_out

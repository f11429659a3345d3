// The manual column's definition page over a headless host laid out as its
// view: names, units, the sensor's unit choices, data types, formats,
// Identify and the validation's controls.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLSource.h"
#include "core/data/GColumn.h"
#include "core/data/GColumnOptions.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GManualColumnDefPanel.h"
#include "core/foundation/GStringTable.h"
#include "core/objects/GMessages.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sources/GSourceServer.h"
#include "tests/dialogs/ColumnPageHosts.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/usb/SimulatedInterfaceRun.h"

namespace manual_column_definition_tests
{
using Kind = HeadlessDialog::Kind;
using P = GManualColumnDefPanel;
using column_page_hosts::CountingSource;
using column_page_hosts::DefinitionPage;
using column_page_hosts::GenerationPage;

// Every case reopens the page on the same record and host, so Open has to rebuild the row list
// rather than add to it. Numeric is present in all four cases and the time rows come with
// timeOfDayAllowed. The text row is absent in the cases where the column is protected and not user
// editable, and present again once userEditable is true.
TEST_F(DefinitionPage, DataTypeRowsFollowTheTimeOfDayAndTextPermissions)
{
    const cppstring numeric = S(L"IDSX_MANUAL_COLUMN_TYPE_NUMERIC"), date = S(L"IDSX_MANUAL_COLUMN_TYPE_TIME_OF_DAY_DATE"),
                    dateTime = S(L"IDSX_MANUAL_COLUMN_TYPE_TIME_OF_DAY_DATE_AND_TIME"),
                    time = S(L"IDSX_MANUAL_COLUMN_TYPE_TIME_OF_DAY_TIME"),
                    text = S(L"IDSX_MANUAL_COLUMN_TYPE_TREAT_AS_TEXT");
    struct Case
    {
        bool timeOfDay, isProtected, userEditable;
        // The exact rows in order. A row's position is also the number kept in dataType: numeric
        // 0, date 1, date and time 2, time 3, text 4. Inserting or reordering rows would therefore
        // change what a stored number means.
        std::vector<cppstring> rows;
    };
    const Case cases[] = {
        {true, false, true, {numeric, date, dateTime, time, text}},
        {true, true, true, {numeric, date, dateTime, time, text}},
        {true, true, false, {numeric, date, dateTime, time}},
        {false, true, false, {numeric}},
    };
    for (const Case& c : cases)
    {
        fOptions.timeOfDayAllowed = c.timeOfDay;
        fOptions.isProtected = c.isProtected;
        fOptions.userEditable = c.userEditable;
        // Starts each pass as numeric, so row 0 is expected whichever rows the permissions add
        // after it.
        fOptions.dataType = 0;
        Open();
        EXPECT_EQ(c.rows, Items(P::kDataTypeID)) << c.timeOfDay << c.isProtected << c.userEditable;
        EXPECT_EQ(0, fHost.Get(P::kDataTypeID).activeRow);
        EXPECT_FALSE(Visible(P::kFormatID)) << "a numeric column has no format";
    }
    // The expected rows come from the string table, as the page's own do. If two keys gave the
    // same text, the comparisons above could pass with the wrong rows.
    EXPECT_NE(numeric, date) << "the five rows have texts of their own";
}

TEST_F(DefinitionPage, ChoosingATimeTypeOffersItsFormatsWithItsDefaultAndTextHidesThem)
{
    fOptions.timeOfDayAllowed = true;
    // Type 3 is the time row. The second of its two formats is stored, so the expected row 1 has
    // to come from matching the record's format and not from a fallback to the first row.
    fOptions.dataType = 3;
    fOptions.timeOfDayFormat = S(L"IDSX_TIME_OF_DAY_FORMAT_TIME_1");
    Open();
    EXPECT_TRUE(Visible(P::kFormatID));
    EXPECT_TRUE(Visible(P::kFormatLabelID));
    // The extra parentheses keep the commas inside the braced list from being taken as separators
    // between the macro's arguments.
    EXPECT_EQ((std::vector<cppstring>{S(L"IDSX_TIME_OF_DAY_FORMAT_TIME"), S(L"IDSX_TIME_OF_DAY_FORMAT_TIME_1")}),
              Items(P::kFormatID));
    EXPECT_EQ(1, fHost.Get(P::kFormatID).activeRow) << "the column's own format stays chosen";

    // Choosing date has to do three things at once, before any GetControls: mark the type as
    // applied, store 1 in the record, and refill the format list. The old time format is not among
    // the date formats, so the choice falls to row 0.
    fHost.UserSelectRow(P::kDataTypeID, 1);
    EXPECT_TRUE(fOptions.applyDataType);
    EXPECT_EQ(1, fOptions.dataType);
    EXPECT_EQ(S(L"IDSX_TIME_OF_DAY_FORMAT_DATE"), Items(P::kFormatID).front());
    EXPECT_EQ(0, fHost.Get(P::kFormatID).activeRow);
    // The format goes into the record as soon as its row is chosen. Row 2 stands for the key
    // ending in DATE_2, because row 0 is the key without a number.
    fHost.UserSelectRow(P::kFormatID, 2);
    EXPECT_EQ(S(L"IDSX_TIME_OF_DAY_FORMAT_DATE_2"), fOptions.timeOfDayFormat);

    // Text has no formats, so the list and its label both go. GetControls then runs with the
    // format list hidden and must still leave type 4 in place.
    fHost.UserSelectRow(P::kDataTypeID, 4);
    EXPECT_FALSE(Visible(P::kFormatID));
    EXPECT_FALSE(Visible(P::kFormatLabelID));
    fPanel.GetControls();
    EXPECT_EQ(4, fOptions.dataType);
}

TEST_F(DefinitionPage, ANewColumnShowsItsNamesAndHidesTheSensorControls)
{
    // With unitsEditable true and no sensor set up, the units appear in the free text field and
    // the list of unit choices stays hidden.
    fOptions.name = L"Column 2";
    fOptions.shortName = L"C";
    fOptions.units = L"m";
    fOptions.unitsEditable = true;
    Open();
    EXPECT_EQ(L"Column 2", fHost.Get(P::kNameID).text);
    EXPECT_EQ(L"C", fHost.Get(P::kShortNameID).text);
    EXPECT_EQ(L"m", fHost.Get(P::kUnitsID).text);
    EXPECT_EQ(P::kNameID, fHost.focused);
    EXPECT_FALSE(Visible(P::kIdentifyID));
    EXPECT_FALSE(Visible(P::kSensorNameID));
    EXPECT_TRUE(Visible(P::kUnitsID));
    EXPECT_FALSE(Visible(P::kUnitChoiceID));

    // Typing is followed by GetControls, the step that OK relies on to bring the fields' text into
    // the record.
    fHost.UserType(P::kNameID, L"Height");
    fHost.UserType(P::kUnitsID, L"cm");
    fPanel.GetControls();
    EXPECT_EQ(L"Height", fOptions.name);
    EXPECT_EQ(L"cm", fOptions.units);
}

TEST_F(DefinitionPage, UndecidedValuesAreNeitherShownNorReadAndALockedNameIsDisabled)
{
    // A false apply flag marks a value as undecided. The record still holds "kept" and "s", but
    // Open must leave the name field empty instead of showing a value that has not been agreed on.
    fOptions.applyName = false;
    fOptions.name = L"kept";
    fOptions.applyUnits = false;
    fOptions.units = L"s";
    fOptions.nameLocked = true;
    fOptions.unitsEditable = false;
    Open();
    EXPECT_EQ(L"", fHost.Get(P::kNameID).text);
    EXPECT_FALSE(Enabled(P::kNameID));
    for (int id : {int(P::kUnitsID), int(P::kUnitsSymbolID), int(P::kUnitChoiceID), int(P::kUnitsLabelID)})
        EXPECT_FALSE(Visible(id)) << id;
    // The text is put straight into the disabled field, so that GetControls meets something
    // different from the record. With applyName false the record must keep "kept", and the hidden
    // units must keep "s".
    fHost.Get(P::kNameID).text = L"typed";
    fPanel.GetControls();
    EXPECT_EQ(L"kept", fOptions.name);
    EXPECT_EQ(L"s", fOptions.units);
}

TEST_F(DefinitionPage, UnitChoicesSetTheUnitsOnlyWhenARowIsChosen)
{
    GMBLSource* source = AddSource(new CountingSource(GetAppBrain()->GetSourceServer()));
    struct Case
    {
        cppstring shown;   // the record's units as the dialog opens
        int pick;          // -1: the person picks nothing
        cppstring units;
    };
    const Case cases[] = {
        {L"°C", -1, L"°C"},       // shown chosen, OK keeps it
        {L"K", -1, L"K"},         // not among the choices: no row, left alone
        {L"°C", 1, L"°F"},
    };
    for (const Case& c : cases)
    {
        SensorColumn(source->GetID(), {L"°C", L"°F"});
        // Set after SensorColumn, so the page opens with the case's units whatever that helper has
        // put into the record.
        fOptions.units = c.shown;
        Open();
        EXPECT_FALSE(Visible(P::kUnitsID));
        EXPECT_TRUE(Visible(P::kUnitChoiceID));
        EXPECT_TRUE(Enabled(P::kUnitChoiceID));
        EXPECT_FALSE(Visible(P::kUnitsSymbolID));
        EXPECT_FALSE(Enabled(P::kDataTypeID)) << "a sensor's column keeps its type";
        // A pick of -1 sends no selection at all, so GetControls sees just the row that Open
        // chose. For K there is no matching row, and reading the list must not replace K with one
        // of the choices. Picking row 1 turns °C into °F.
        if (c.pick >= 0)
            fHost.UserSelectRow(P::kUnitChoiceID, c.pick);
        fPanel.GetControls();
        EXPECT_EQ(c.units, fOptions.units) << c.pick;
    }
}

// A real run from the simulated interface: File › New, then Collect.
TEST_F(DefinitionPage, UnitChoicesAreDisabledWhileCollectingOrForTheWavelengthSensor)
{
    SimulatedInterfaceRun collection;
    ASSERT_TRUE(collection.Connect());
    GMBLSource* source = AddSource(new CountingSource(GetAppBrain()->GetSourceServer()));
    GMBLBrain* coordinator = GetAppBrain()->GetMBLBrain();
    SensorColumn(source->GetID(), {L"°C", L"°F"});
    ASSERT_TRUE(collection.Collect());
    // The page is opened once during the run and again after Stop. Each Open decides anew whether
    // the list is enabled, so the first, disabled result must not linger in the host's control.
    Open();
    EXPECT_FALSE(Enabled(P::kUnitChoiceID));
    collection.Stop();
    Open();
    EXPECT_TRUE(Enabled(P::kUnitChoiceID)) << "once the run is over";

    // The run is over and the list was enabled a moment ago, so this sensor is what disables it
    // now. It is tied to the column through the same source ID.
    auto* sensor = new GMBLSensor();
    sensor->sensorRecord.IDName = L"OO_WAVE";
    sensor->sourceID = source->GetID();
    sensor->channelIndex = 1;
    coordinator->InsertSensor(sensor);
    Open();
    EXPECT_FALSE(Enabled(P::kUnitChoiceID));

    // Without choices the units show, disabled.
    SensorColumn(source->GetID());
    Open();
    EXPECT_TRUE(Visible(P::kUnitsID));
    EXPECT_FALSE(Enabled(P::kUnitsID));
    EXPECT_FALSE(Visible(P::kUnitChoiceID));
    EXPECT_TRUE(Visible(P::kSensorNameID));
    // The sensor's name takes the place of a units choice here as a plain display, read from the
    // sensor set up by SensorColumn.
    EXPECT_EQ(L"Temperature Probe", fHost.Get(P::kSensorNameID).text);
}

// The first case meets every condition and the others each break exactly one, so a failure points
// to the condition that is no longer checked. The button stays visible in all of them; only its
// enabled state changes.
TEST_F(DefinitionPage, IdentifyIsEnabledOnlyWhenAllFiveConditionsHold)
{
    struct Case
    {
        const char* what;
        bool collecting, sourceExists, hasPort, canIdentify, updating;
        bool enabled;
    };
    const Case cases[] = {
        {"all hold", false, true, true, true, false, true},
        {"collecting", true, true, true, true, false, false},
        {"no source", false, false, true, true, false, false},
        {"no port", false, true, false, true, false, false},
        {"cannot identify", false, true, true, false, false, false},
        {"updating firmware", false, true, true, true, true, false},
    };
    // A real run from the simulated interface for the collecting case.
    SimulatedInterfaceRun collection;
    ASSERT_TRUE(collection.Connect());
    for (const Case& c : cases)
    {
        // A new source for each case starts its identified count at zero. It is created even for
        // "no source", where the column refers to another ID, so the count can show that the click
        // did not reach it.
        auto* source = new CountingSource(GetAppBrain()->GetSourceServer(), c.canIdentify);
        AddSource(source);
        // A default port reference replaces the source's own, which leaves the source without a
        // port.
        if (!c.hasPort)
            source->SetPortRef(GPortRef());
        source->SetUpdatingFirmware(c.updating);
        if (c.collecting)
        {
            ASSERT_TRUE(collection.Collect()) << c.what;
        }
        SensorColumn(c.sourceExists ? source->GetID() : 0x7FFFFFF0u);
        // The control is shared by all the cases, and an earlier one may have left it disabled.
        // Starting from enabled means a disabled result comes from this Open.
        fHost.Get(P::kIdentifyID).enabled = true;
        Open();
        EXPECT_TRUE(Visible(P::kIdentifyID)) << c.what;
        EXPECT_EQ(c.enabled, Enabled(P::kIdentifyID)) << c.what;
        // A press on a disabled button must not get through to the source, so the count is checked
        // as well as the button's state.
        fHost.UserClick(P::kIdentifyID);
        EXPECT_EQ(c.enabled ? 1 : 0, source->identified) << c.what;
        // Runs after every case, collecting or not, so that the next one does not begin during a
        // run.
        collection.Stop();
    }
}

TEST_F(DefinitionPage, IdentifyRunsOncePerTwoSecondPause)
{
    // The test sets the time itself. The clock starts at 1000 seconds, and the later calls give
    // absolute microseconds, not steps from the last value.
    ScopedClock clock(1000);
    auto* source = new CountingSource(GetAppBrain()->GetSourceServer());
    AddSource(source);
    SensorColumn(source->GetID());
    Open();
    fHost.UserClick(P::kIdentifyID);
    EXPECT_EQ(1, source->identified);
    EXPECT_TRUE(source->IsInIdentifyPause());
    EXPECT_TRUE(Enabled(P::kIdentifyID)) << "the button comes back as it was";
    // This is 1.999 seconds after the first press, still inside the pause. At exactly 2.000
    // seconds the pause is over, so the limit itself no longer blocks a press.
    clock.SetMicroseconds(1000 * 1000000LL + 1999000);
    fHost.UserClick(P::kIdentifyID);
    EXPECT_EQ(1, source->identified) << "a second press inside the pause";
    clock.SetMicroseconds(1000 * 1000000LL + 2000000);
    EXPECT_FALSE(source->IsInIdentifyPause());
    fHost.UserClick(P::kIdentifyID);
    EXPECT_EQ(2, source->identified);
    // Message 608 ends a pause early.
    source->Message(kMsgIdentifyPauseOver, nullptr);
    // The clock has not moved since the second press began a new pause, so this press can count
    // only because the message ended it.
    fHost.UserClick(P::kIdentifyID);
    EXPECT_EQ(3, source->identified);
}

TEST_F(GenerationPage, TheSequenceShowsItsCountAndNameKindsTheirNames)
{
    fOptions.generateType = 0;
    fOptions.generateStart = 1;
    fOptions.generateEnd = 10;
    fOptions.generateIncrement = 0.5;
    fOptions.generateValues = true;
    Open();
    // Both ends are included: (10 - 1) / 0.5 + 1 = 19. With the end at 20 it becomes (20 - 1) /
    // 0.5 + 1 = 39, and the count follows the typing without a GetControls.
    EXPECT_EQ(L"19", fHost.Get(P::kCountID).text);
    EXPECT_EQ(S(L"IDSX_GENERATE_START"), fHost.Get(P::kStartLabelID).text);
    fHost.UserType(P::kEndID, L"20");
    EXPECT_EQ(L"39", fHost.Get(P::kCountID).text);

    // Kind 4 lists the seven day names. The end field goes from the typed 20 to 7, the number of
    // names, and the increment is hidden.
    fHost.UserSelectRow(P::kGenerateTypeID, 4);
    EXPECT_EQ(7u, Items(P::kNameStartID).size());
    EXPECT_EQ(S(L"IDSX_DAY_OF_WEEK_NAME"), Items(P::kNameStartID).front());
    EXPECT_EQ(L"7", fHost.Get(P::kEndID).text);
    EXPECT_FALSE(Visible(P::kIncrementID));
    // The starting name is stored as its row counted from zero, so row 2 is the third name.
    fHost.UserSelectRow(P::kNameStartID, 2);
    fPanel.GetControls();
    EXPECT_EQ(4, fOptions.generateType);
    EXPECT_EQ(2u, fOptions.generateNameStart);
    EXPECT_EQ(7u, fOptions.generateCount);
    EXPECT_EQ(8u, Items(P::kGenerateTypeID).size());
}

// This host has no generation controls, unlike the GenerationPage one. GetControls must leave
// those fields alone and not store zeros for controls it cannot find. The protection and live
// readout settings must come through in the same way.
TEST_F(DefinitionPage, WithoutTheGenerationControlsOKLeavesTheirValuesAsTheyCame)
{
    fOptions.generateStart = 2.5;
    fOptions.generateEnd = 7;
    fOptions.generateIncrement = 0.25;
    fOptions.generateCount = 12;
    fOptions.isProtected = true;
    fOptions.showLiveReadout = true;
    Open();
    fPanel.GetControls();
    EXPECT_EQ(2.5, fOptions.generateStart);
    EXPECT_EQ(7, fOptions.generateEnd);
    EXPECT_EQ(0.25, fOptions.generateIncrement);
    EXPECT_EQ(12u, fOptions.generateCount);
    EXPECT_TRUE(fOptions.isProtected);
    EXPECT_TRUE(fOptions.showLiveReadout);
    EXPECT_FALSE(fOptions.generateValues);
}

TEST_F(DefinitionPage, HelpOpensTheNewOrTheEditPage)
{
    std::vector<cppstring> opened;
    SetOpenURLHook([&](const cppstring& url) {
        opened.push_back(url);
        return 1;
    });
    Open();
    fPanel.OnHelp();
    // The flag changes without another Open, so OnHelp has to look at the record when it is
    // called, not at what it held on opening.
    fOptions.editExisting = true;
    fPanel.OnHelp();
    // Cleared before the ASSERT, which leaves the test when it fails. The hook refers to the local
    // vector and must not stay installed after that is gone.
    SetOpenURLHook(nullptr);
    ASSERT_EQ(2u, opened.size());
    EXPECT_NE(cppstring::npos, opened[0].find(L"ColumnDefinitionTab.html")) << opened[0];
    EXPECT_NE(cppstring::npos, opened[1].find(L"DefTabColumnOpts.html")) << opened[1];
}
}

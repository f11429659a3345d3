// The selected-events, digital-events and full-spectrum pages, which no
// view of this edition places: their controls filled from the record and
// read back, through the pages' control IDs.
#include "core/dialogs/GDataCollectFullSpectrumPanel.h"
#include "core/dialogs/GDataCollectionDigitalPanel.h"
#include "core/dialogs/GDataCollectionSEPanel.h"

#include "tests/collectionpanels/PanelTestSupport.h"

namespace
{
// The event column's entries with their companions.
const int kSEColumnControlIDs[9] = {1865, 1866, 2083, 1867, 1868, 2084, 1871, 1872, 2085};
}   // namespace

class SEPanelTest : public CollectionPanelTest
{
protected:
    using P = GDataCollectionSEPanel;

    // The name, short name and units are entries, and the other six IDs are their companions. The
    // check's change handler is wired here because the page switches both groups of controls
    // through it.
    SEPanelTest()
    {
        fHost.Add(P::kModeComboID, Kind::kCombo);
        fHost.Add(P::kEventTimeCheckID, Kind::kCheck);
        fHost.Add(P::kTimeUnitComboID, Kind::kCombo);
        fHost.Add(P::kTimeUnitCompanionID, Kind::kLabel);
        for (int id : kSEColumnControlIDs)
            fHost.Add(id, id == P::kNameEntryID || id == P::kShortNameEntryID || id == P::kUnitsEntryID
                              ? Kind::kEntry
                              : Kind::kOther);
        fHost.Add(P::kAverageCheckID, Kind::kCheck);
        fHost.Add(P::kObjectionsLabelID, Kind::kLabel);
        fHost.OnChange(P::kEventTimeCheckID, [this] { fPanel.UpdateEventColumnControls(); });
    }
    void Open() { fPanel.Initialize(fHost.GetPlatformWindow(), &fRecord); }
    // The two groups are opposites: with event time on, the time unit can be chosen and the event
    // column's nine controls are disabled, and the other way round with it off.
    void ExpectEventTimeControls(bool eventTime)
    {
        EXPECT_EQ(eventTime, fHost.Get(P::kTimeUnitComboID).enabled);
        EXPECT_EQ(eventTime, fHost.Get(P::kTimeUnitCompanionID).enabled);
        for (int id : kSEColumnControlIDs)
            EXPECT_EQ(!eventTime, fHost.Get(id).enabled) << id;
    }

    GDataCollectionSEPanel fPanel;
};

TEST_F(SEPanelTest, TheEventTimeChoiceEnablesItsControlsAndOKStoresEveryField)
{
    // The defaults of a new record: the row-index column.
    Open();
    EXPECT_EQ(GetCollectionModeNames(), fHost.Get(P::kModeComboID).items);
    EXPECT_EQ(-1, fHost.Get(P::kModeComboID).activeRow);   // the mode is not offered
    EXPECT_EQ(GetTimeUnitNameList(false, true, 0), fHost.Get(P::kTimeUnitComboID).items);
    // The row is the record's time unit itself, with no offset, so row 2 chosen below is stored as
    // 2.
    EXPECT_EQ(1, fHost.Get(P::kTimeUnitComboID).activeRow);
    EXPECT_FALSE(fHost.Get(P::kEventTimeCheckID).active);
    EXPECT_EQ(S(L"IDSX_ROW_INDEX"), fHost.Get(P::kNameEntryID).text);
    EXPECT_EQ(S(L"IDSX_SHORT_ROW"), fHost.Get(P::kShortNameEntryID).text);
    ExpectEventTimeControls(false);

    // Typed before the click, because event time disables the entry. The text must still be stored
    // at OK.
    fHost.UserType(P::kNameEntryID, L"Trial");
    fHost.UserClick(P::kEventTimeCheckID);
    ExpectEventTimeControls(true);
    fHost.UserSelectRow(P::kTimeUnitComboID, 2);
    fHost.UserClick(P::kAverageCheckID);
    fPanel.GetControls();
    EXPECT_TRUE(fRecord.SelectedEventTime);
    // The unit the time-based mode shares.
    EXPECT_EQ(2, fRecord.TimeUnit);
    // The name is read whatever the check says.
    EXPECT_EQ(L"Trial", fRecord.SelectedEventHeader.name);
    EXPECT_TRUE(fRecord.SEAverageData);

    // Reopened, the page shows what was stored.
    Open();
    EXPECT_TRUE(fHost.Get(P::kEventTimeCheckID).active);
    EXPECT_EQ(2, fHost.Get(P::kTimeUnitComboID).activeRow);
    ExpectEventTimeControls(true);
    // The check was reopened as on, so this click turns it off and must swap the two groups back.
    fHost.UserClick(P::kEventTimeCheckID);
    ExpectEventTimeControls(false);
}

TEST_F(SEPanelTest, AUnitOutsideTheTableIsShownAsTheNearest)
{
    // The table has rows 0 to 3, and a unit beyond either end is moved to that end. OK stores the
    // moved unit: a record with 9 shows row 3 and holds 3 afterwards, even if the person changed
    // nothing.
    const std::pair<int32_t, int> cases[] = {{-3, 0}, {0, 0}, {3, 3}, {9, 3}};
    for (const auto& c : cases)
    {
        fRecord.TimeUnit = c.first;
        Open();
        EXPECT_EQ(c.second, fHost.Get(P::kTimeUnitComboID).activeRow) << c.first;
        fPanel.GetControls();
        EXPECT_EQ(c.second, fRecord.TimeUnit) << c.first;
    }
}

TEST_F(SEPanelTest, EventTimeOnPassesAnyNameAndTheRowIndexColumnsNamePasses)
{
    GDataSet* latest = Latest();
    // The data set already has a column under the row index's name, and its match tag marks it as
    // the row-index column. That is what lets the mode use the name again.
    AddNamedColumn(latest, S(L"IDSX_ROW_INDEX"))->matchTag = L"RowIndex";
    struct Case
    {
        bool eventTime;
        const wchar_t* name;
    };
    // With event time on the name is not checked, so even an empty one passes. With it off, the
    // name must pass by itself.
    const Case cases[] = {{true, L""}, {true, L"Time"}, {true, L"a|b"}, {false, L"Row Index"}, {false, L"Drop"}};
    for (const Case& c : cases)
    {
        // A new record has event time off, so the single click below turns it on whatever the case
        // before left behind.
        fRecord = GCollectionRecord();
        fRecord.UserCollectMode = kCollectModeSelectedEvents;
        Open();
        // The name goes in before the click, while the entry is still enabled.
        fHost.UserType(P::kNameEntryID, c.name);
        if (c.eventTime)
            fHost.UserClick(P::kEventTimeCheckID);
        fPanel.GetControls();
        ScriptedDialogs dialogs;
        EXPECT_EQ(kCollectValidOK, fRecord.Validate()) << ConvertWideToUTF8(c.name);
        EXPECT_TRUE(dialogs.Shown().empty());
    }
}

TEST_F(SEPanelTest, ObjectionsAveragingAndOKFollowTheCoordinator)
{
    // The photogate, the objecting source and the run are all in place before the page opens,
    // since Initialize looks at the three of them together.
    ScriptedSource* source = AddSource();
    PlugPhotogate(source, 3);
    ObjectingCollectHandler* handler = ObjectingSource(L"Not in this mode.");
    Collecting(source);
    fRecord.SEAverageData = true;
    Open();
    // The record's mode was not set in this test, so the question shows that the page asks about
    // selected events by itself.
    EXPECT_EQ(std::vector<int32_t>{kCollectModeSelectedEvents}, handler->modesAsked);
    EXPECT_EQ(L"Not in this mode.", fHost.Get(P::kObjectionsLabelID).text);
    // The digital sensor disables the check but does not clear it, so the record's choice stays
    // visible and is not lost at OK.
    EXPECT_FALSE(fHost.Get(P::kAverageCheckID).enabled);
    EXPECT_TRUE(fHost.Get(P::kAverageCheckID).active);
    // No averaging setting is made in this test, and the label then names 10 seconds.
    EXPECT_EQ(ReplaceAll(S(L"IDSX_DATA_COLLECT_AVERAGE_DATA"), S(L"IDSX_DATA_COLLECT_AVERAGE_DATA_SUB"), L"10"),
              fHost.Get(P::kAverageCheckID).text);
    EXPECT_FALSE(fHost.Get(kDialogOKControl).enabled);
    StopRun();
}

class DigitalPanelTest : public CollectionPanelTest
{
protected:
    using P = GDataCollectionDigitalPanel;

    // The radios share group 1, so choosing one clears the other. Each has its own handler,
    // through which the page enables or disables the number's entry.
    DigitalPanelTest()
    {
        fHost.Add(P::kModeComboID, Kind::kCombo);
        fHost.AddRadio(P::kEndlessRadioID, 1);
        fHost.AddRadio(P::kEndAfterRadioID, 1);
        fHost.AddHiddenRadio(1);
        fHost.Add(P::kNumEventsEntryID, Kind::kEntry);
        fHost.Add(P::kObjectionsLabelID, Kind::kLabel);
        fHost.OnChange(P::kEndlessRadioID, [this] { fPanel.OnEndlessChosen(); });
        fHost.OnChange(P::kEndAfterRadioID, [this] { fPanel.OnEndAfterChosen(); });
    }
    void Open() { fPanel.Initialize(fHost.GetPlatformWindow(), &fRecord); }

    GDataCollectionDigitalPanel fPanel;
};

TEST_F(DigitalPanelTest, SwitchingRadiosKeepsTheNumberAndOKStoresIt)
{
    fRecord.EndDigitalAfterNum = true;
    fRecord.NumDigitalEvents = 25;
    Open();
    EXPECT_TRUE(fHost.Get(P::kEndAfterRadioID).active);
    EXPECT_FALSE(fHost.Get(P::kEndlessRadioID).active);
    EXPECT_EQ(L"25", fHost.Get(P::kNumEventsEntryID).text);
    EXPECT_TRUE(fHost.Get(P::kNumEventsEntryID).enabled);

    // The number is changed first and the entry disabled afterwards. A disabled entry keeps its
    // text and is still read, so 40 is stored although the run is to be endless.
    fHost.UserType(P::kNumEventsEntryID, L"40");
    fHost.UserClick(P::kEndlessRadioID);
    EXPECT_FALSE(fHost.Get(P::kEndAfterRadioID).active);
    EXPECT_FALSE(fHost.Get(P::kNumEventsEntryID).enabled);
    EXPECT_EQ(L"40", fHost.Get(P::kNumEventsEntryID).text);
    fPanel.GetControls();
    EXPECT_FALSE(fRecord.EndDigitalAfterNum);
    EXPECT_EQ(40u, fRecord.NumDigitalEvents);

    // Going back needs no typing: the entry still holds the 40 and only has to be enabled again.
    fHost.UserClick(P::kEndAfterRadioID);
    EXPECT_TRUE(fHost.Get(P::kNumEventsEntryID).enabled);
    fPanel.GetControls();
    EXPECT_TRUE(fRecord.EndDigitalAfterNum);
}

TEST_F(DigitalPanelTest, TheNumberTypedIsStoredAsAWholeNumberOfEvents)
{
    struct Case
    {
        const wchar_t* text;
        uint32_t stored;
    };
    // A negative count would become billions of events in the record.
    const Case cases[] = {{L"12", 12}, {L"", 0}, {L"many", 0}, {L"0", 0}, {L"-3", 0}};
    for (const Case& c : cases)
    {
        // Starts at 10 so that a stored 0 is known to come from the text. Empty and unreadable
        // texts store 0 here, whereas the full-spectrum page keeps its old number for them.
        fRecord.NumDigitalEvents = 10;
        Open();
        fHost.UserClick(P::kEndAfterRadioID);
        fHost.UserType(P::kNumEventsEntryID, c.text);
        fPanel.GetControls();
        EXPECT_EQ(c.stored, fRecord.NumDigitalEvents) << ConvertWideToUTF8(c.text);
    }
    // Without end-after, no events passes the mode check.
    fRecord.UserCollectMode = kCollectModeDigitalEvents;
    // Zero events matter only when the run is to end after a number of them, so an endless run
    // must pass.
    fRecord.EndDigitalAfterNum = false;
    fRecord.NumDigitalEvents = 0;
    Open();
    fPanel.GetControls();
    ScriptedDialogs dialogs;
    EXPECT_EQ(kCollectValidOK, fRecord.Validate());
}

TEST_F(DigitalPanelTest, SourcesWithoutDigitalEventsObjectInTurnAndOKIsDisabledWhileCollecting)
{
    ScriptedSource* first = AddSource();
    ScriptedSource* second = AddSource();
    Collecting(first);
    Open();
    // Builds the expected line as the source would, by putting its description in place of the key
    // in the message. The lines follow the order in which the sources were added.
    const auto named = [](GMBLSource* source) {
        return ReplaceAll(S(L"IDSX_DIGRT_ERROR_NO_DIGIN_PROBE"), S(L"IDSX_CHECK_CONFIG_COLLECT_SOURCE_SUB"),
                          source->GetSourceDescription(false));
    };
    EXPECT_EQ(named(first) + L"\n" + named(second), fHost.Get(P::kObjectionsLabelID).text);
    // The mode is not among those offered: no row.
    EXPECT_EQ(-1, fHost.Get(P::kModeComboID).activeRow);
    EXPECT_FALSE(fHost.Get(kDialogOKControl).enabled);
    StopRun();
}

class FullSpectrumPanelTest : public CollectionPanelTest
{
protected:
    using P = GDataCollectFullSpectrumPanel;

    FullSpectrumPanelTest()
    {
        fHost.Add(P::kModeComboID, Kind::kCombo);
        fHost.Add(P::kObjectionsLabelID, Kind::kLabel);
        fHost.Add(P::kStoreLatestMaxEntryID, Kind::kEntry);
    }
    void Open() { fPanel.Initialize(fHost.GetPlatformWindow(), &fRecord); }

    GDataCollectFullSpectrumPanel fPanel;
};

TEST_F(FullSpectrumPanelTest, TheTypedNumberIsTruncatedAndOtherTextsKeepTheField)
{
    struct Case
    {
        const wchar_t* text;
        int32_t stored;
    };
    // Numbers are cut towards zero, so 7.9 gives 7 and -2.5 gives -2, and those too large for 32
    // bits stop at the nearest limit. Empty text, words and infinity count as no number and leave
    // the 5 in place.
    const Case cases[] = {{L"7.9", 7},  {L"-2.5", -2},   {L"", 5},           {L"lots", 5},
                          {L"inf", 5},  {L"12", 12},     {L"1e12", INT32_MAX}, {L"-1e12", INT32_MIN}};
    for (const Case& c : cases)
    {
        fRecord = GCollectionRecord();
        fRecord.UserCollectMode = kCollectModeFullSpectrum;
        // No readable text in the table gives 5, so finding it afterwards proves that the field
        // was kept.
        fRecord.StoreLatestMax = 5;
        Open();
        EXPECT_EQ(L"5", fHost.Get(P::kStoreLatestMaxEntryID).text);
        fHost.UserType(P::kStoreLatestMaxEntryID, c.text);
        fPanel.GetControls();
        EXPECT_EQ(c.stored, int32_t(fRecord.StoreLatestMax)) << ConvertWideToUTF8(c.text);
        ScriptedDialogs dialogs;
        EXPECT_EQ(kCollectValidOK, fRecord.Validate()) << ConvertWideToUTF8(c.text);
        // Reopened, the page shows the stored number as it was typed.
        Open();
        // The limits must come back with all their digits, as 2147483647 and not rounded or with
        // an exponent, or a second OK could store another number.
        EXPECT_EQ(std::to_wstring(c.stored), fHost.Get(P::kStoreLatestMaxEntryID).text);
    }
}

TEST_F(FullSpectrumPanelTest, EverySourceObjectsAndOKIsLeftAloneWhileCollecting)
{
    ScriptedSource* first = AddSource();
    // This handler answers with an empty text, so it is asked but adds no line. The scripted
    // sources on either side object to the mode on their own.
    ObjectingCollectHandler* second = ObjectingSource(L"");
    ScriptedSource* third = AddSource();
    Collecting(first);
    Open();
    const auto named = [](GMBLSource* source) {
        return ReplaceAll(S(L"IDSX_FULLSPECTRUM_ERROR"), S(L"IDSX_CHECK_CONFIG_COLLECT_SOURCE_SUB"),
                          source->GetSourceDescription(false));
    };
    EXPECT_EQ(named(first) + L"\n" + named(third), fHost.Get(P::kObjectionsLabelID).text);
    EXPECT_EQ(std::vector<int32_t>{kCollectModeFullSpectrum}, second->modesAsked);
    // Unlike the other pages here, this one does not disable OK during a run.
    EXPECT_TRUE(fHost.Get(kDialogOKControl).enabled);
    StopRun();
}

// The events-with-entry page: its column count, headers, averaging check and
// the devices' objections, through the page's controls.
#include "core/dialogs/GDataCollectionEWEPanel.h"

#include "tests/collectionpanels/PanelTestSupport.h"

namespace
{
// The first index is the column and the second the entry: name, short name, units.
// ExpectColumnEnabled pairs these rows with its entries by position, so the order must stay the
// same in both tables and there.
const int kEWECaptionIDs[3][3] = {{1845, 1847, 1849}, {1851, 1853, 1855}, {1857, 1859, 1861}};
// The first row jumps from 2082 to 2086, so a button's ID cannot be computed from its column and
// entry.
const int kEWESymbolButtonIDs[3][3] = {{2082, 2086, 2087}, {2088, 2089, 2090}, {2091, 2092, 2093}};
}   // namespace

class EWEPanelTest : public CollectionPanelTest
{
protected:
    using P = GDataCollectionEWEPanel;

    // Builds the dialog the page expects to find and wires its changes to the page, as the dialog
    // itself would. The controls must exist before Open, since Initialize fills them.
    EWEPanelTest()
    {
        fHost.Add(P::kModeComboID, Kind::kCombo);
        fHost.Add(P::kNumColumnsLabelID, Kind::kLabel, L"Number of Columns:");
        fHost.Add(P::kNumColumnsComboID, Kind::kCombo);
        for (int n = 0; n < 3; ++n)
        {
            fHost.Add(P::NameEntryID(n), Kind::kEntry);
            fHost.Add(P::ShortNameEntryID(n), Kind::kEntry);
            fHost.Add(P::UnitsEntryID(n), Kind::kEntry);
            for (int k = 0; k < 3; ++k)
            {
                fHost.Add(kEWECaptionIDs[n][k], Kind::kLabel);
                const int button = kEWESymbolButtonIDs[n][k];
                fHost.Add(button, Kind::kButton);
                // The ID is captured by value because the variable ends with the loop pass, while
                // the handler runs at a later click.
                fHost.OnChange(button, [this, button] { fPanel.OnInsertSymbolButton(button); });
            }
        }
        // This text and the next differ from what the page sets, so a test can tell that
        // Initialize replaced them. The objections label, for one, must turn empty when no source
        // objects.
        fHost.Add(P::kAverageCheckID, Kind::kTriState, L"runtime (Average for 10 seconds) ");
        fHost.Add(P::kObjectionsLabelID, Kind::kLabel, L"runtime");
        fHost.OnChange(P::kNumColumnsComboID, [this] { fPanel.OnNumberOfColumnsChanged(); });
    }
    // The page keeps the record's address and GetControls writes back through it. Tests may
    // therefore change fRecord between the two calls and open the same page again.
    void Open() { fPanel.Initialize(fHost.GetPlatformWindow(), &fRecord); }
    // Every control of column n (0 to 2) is enabled, or every one disabled.
    void ExpectColumnEnabled(int n, bool enabled)
    {
        const int entries[3] = {P::NameEntryID(n), P::ShortNameEntryID(n), P::UnitsEntryID(n)};
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_EQ(enabled, fHost.Get(entries[k]).enabled) << "column " << n + 1 << " entry " << k;
            EXPECT_EQ(enabled, fHost.Get(kEWECaptionIDs[n][k]).enabled) << "column " << n + 1 << " caption " << k;
            EXPECT_EQ(enabled, fHost.Get(kEWESymbolButtonIDs[n][k]).enabled) << "column " << n + 1 << " button " << k;
        }
    }
    // Fills all three headers whatever the count is, so a test with a smaller count can show that
    // the surplus headers stay out of the entries.
    void SetHeaders(int count)
    {
        fRecord.NumEWEColumns = count;
        fRecord.EWEColumnHeaders[0] = {L"Mass", L"m", L"g"};
        fRecord.EWEColumnHeaders[1] = {L"Height", L"h", L"cm"};
        fRecord.EWEColumnHeaders[2] = {L"Trial", L"n", L""};
    }

    GDataCollectionEWEPanel fPanel;
};

TEST_F(EWEPanelTest, OneColumnDisablesTheOthersAndChoosingThreeEnablesAndStoresThem)
{
    SetHeaders(1);
    Open();
    EXPECT_EQ(GetCollectionModeNames(), fHost.Get(P::kModeComboID).items);
    EXPECT_EQ(S(L"IDSX_DATA_COLLECT_MODE_EVENTS_WITH_ENTRY"), fHost.Get(P::kModeComboID).ActiveItem());
    EXPECT_EQ((std::vector<cppstring>{L"1", L"2", L"3"}), fHost.Get(P::kNumColumnsComboID).items);
    // The row is the count less one: one column stands in row 0.
    EXPECT_EQ(0, fHost.Get(P::kNumColumnsComboID).activeRow);
    EXPECT_EQ(L"Mass", fHost.Get(P::NameEntryID(0)).text);
    EXPECT_EQ(L"m", fHost.Get(P::ShortNameEntryID(0)).text);
    EXPECT_EQ(L"g", fHost.Get(P::UnitsEntryID(0)).text);
    ExpectColumnEnabled(0, true);
    ExpectColumnEnabled(1, false);
    ExpectColumnEnabled(2, false);
    // The unused columns' entries are left as they were.
    EXPECT_EQ(L"", fHost.Get(P::NameEntryID(1)).text);

    // Row 2 stands for three columns. The selection runs OnNumberOfColumnsChanged, which enables
    // the controls but does not fill in the record's headers for the new columns.
    fHost.UserSelectRow(P::kNumColumnsComboID, 2);
    ExpectColumnEnabled(1, true);
    ExpectColumnEnabled(2, true);
    fHost.UserType(P::NameEntryID(1), L"Width");
    fHost.UserType(P::UnitsEntryID(1), L"mm");
    fHost.UserType(P::NameEntryID(2), L"Depth");
    fHost.UserType(P::ShortNameEntryID(2), L"d");
    fPanel.GetControls();
    EXPECT_EQ(3, fRecord.NumEWEColumns);
    EXPECT_EQ((MBLColumnHeader{L"Mass", L"m", L"g"}), fRecord.EWEColumnHeaders[0]);
    // The short name is empty although the record held "h" before: a stored header comes wholly
    // from the entries, and nothing of the old one survives.
    EXPECT_EQ((MBLColumnHeader{L"Width", L"", L"mm"}), fRecord.EWEColumnHeaders[1]);
    EXPECT_EQ((MBLColumnHeader{L"Depth", L"d", L""}), fRecord.EWEColumnHeaders[2]);

    fHost.UserSelectRow(P::kNumColumnsComboID, 1);
    ExpectColumnEnabled(1, true);
    ExpectColumnEnabled(2, false);
}

TEST_F(EWEPanelTest, FewerColumnsAtOKStoreEmptyHeadersThoughTheEntriesHoldText)
{
    SetHeaders(3);
    Open();
    EXPECT_EQ(2, fHost.Get(P::kNumColumnsComboID).activeRow);
    EXPECT_EQ(L"Height", fHost.Get(P::NameEntryID(1)).text);
    EXPECT_EQ(L"n", fHost.Get(P::ShortNameEntryID(2)).text);
    ExpectColumnEnabled(2, true);

    // Lowering the count leaves the text in the entries, so the person can raise it again without
    // loss. The count alone decides at OK which headers are stored and which are emptied.
    fHost.UserSelectRow(P::kNumColumnsComboID, 0);
    EXPECT_EQ(L"Trial", fHost.Get(P::NameEntryID(2)).text);
    fPanel.GetControls();
    EXPECT_EQ(1, fRecord.NumEWEColumns);
    EXPECT_EQ((MBLColumnHeader{L"Mass", L"m", L"g"}), fRecord.EWEColumnHeaders[0]);
    EXPECT_EQ(MBLColumnHeader{}, fRecord.EWEColumnHeaders[1]);
    EXPECT_EQ(MBLColumnHeader{}, fRecord.EWEColumnHeaders[2]);
}

TEST_F(EWEPanelTest, TheColumnCountOfTheRecordChoosesTheRowAndOKStoresIt)
{
    struct Case
    {
        int32_t count;      // of the record (a file may hold any)
        int row;            // active row of the count combo
        int32_t stored;     // by OK
    };
    // Counts above three are held to three, and counts below one choose no row: 7 gives row 2 and
    // is stored as 3, -4 gives row -1 and is stored as 0. In each case the stored count is the row
    // plus one, so opening the page and pressing OK can change the record.
    const Case cases[] = {{0, -1, 0}, {1, 0, 1}, {2, 1, 2}, {3, 2, 3}, {7, 2, 3}, {-4, -1, 0}};
    for (const Case& c : cases)
    {
        SetHeaders(c.count);
        Open();
        EXPECT_EQ(c.row, fHost.Get(P::kNumColumnsComboID).activeRow) << c.count;
        ExpectColumnEnabled(1, c.stored > 1);
        ExpectColumnEnabled(2, c.stored > 2);
        fPanel.GetControls();
        EXPECT_EQ(c.stored, fRecord.NumEWEColumns) << c.count;
        // With no columns there is no name to object to, and the mode check must pass without a
        // message.
        if (c.stored == 0)
        {
            ScriptedDialogs dialogs;
            fRecord.UserCollectMode = kCollectModeEventsWithEntry;
            EXPECT_EQ(kCollectValidOK, fRecord.Validate());
            EXPECT_TRUE(dialogs.Shown().empty());
        }
    }
}

TEST_F(EWEPanelTest, ADigitalChannelSensorDisablesAveragingButKeepsItsState)
{
    struct Case
    {
        bool photogate;
        bool averaging;
    };
    for (const Case& c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}})
    {
        // A photogate of the case before would keep averaging disabled in this one.
        Coordinator()->DeleteAllSensors();
        ScriptedSource* source = AddSource();
        AddSensor(source, L"V10", 1, ScriptedChannel{});
        if (c.photogate)
            PlugPhotogate(source, 3);
        // Each case starts from an enabled check, so the result does not hang on whether the page
        // would enable it again.
        fHost.EnableControl(P::kAverageCheckID, true);
        fRecord.EWEAverageData = c.averaging;
        Open();
        EXPECT_EQ(!c.photogate, fHost.Get(P::kAverageCheckID).enabled) << c.photogate;
        EXPECT_EQ(c.averaging, fHost.Get(P::kAverageCheckID).active) << c.photogate;
        // The record is turned to the opposite after the page was filled, so GetControls must
        // write the check's state to pass. With a photogate and averaging on, the check is
        // disabled but active, the record is set to false, and OK brings back true.
        fRecord.EWEAverageData = !c.averaging;
        fPanel.GetControls();
        EXPECT_EQ(c.averaging, fRecord.EWEAverageData) << c.photogate;
    }
    // The person's choice is stored when the check can be used.
    Coordinator()->DeleteAllSensors();
    fRecord.EWEAverageData = false;
    fHost.EnableControl(P::kAverageCheckID, true);
    Open();
    fHost.UserClick(P::kAverageCheckID);
    fPanel.GetControls();
    EXPECT_TRUE(fRecord.EWEAverageData);
}

TEST_F(EWEPanelTest, TheObjectionsOfTheConnectedSourcesStandOnALineEach)
{
    Open();
    EXPECT_EQ(L"", fHost.Get(P::kObjectionsLabelID).text);

    ObjectingCollectHandler* first = ObjectingSource(L"First box objects.");
    // A source with nothing to object must add no blank line between the other two.
    ObjectingCollectHandler* quiet = ObjectingSource(L"");
    ObjectingCollectHandler* second = ObjectingSource(L"Second box objects.");
    // The record is in another mode than the page's, which shows that the page asks about its own
    // mode and afterwards leaves the record's untouched. Each handler has been asked just once,
    // because the first Open came before the sources.
    fRecord.UserCollectMode = kCollectModeTimeBased;
    Open();
    EXPECT_EQ(L"First box objects.\nSecond box objects.", fHost.Get(P::kObjectionsLabelID).text);
    // Each was asked about a run in this mode; the record keeps its own.
    for (ObjectingCollectHandler* handler : {first, quiet, second})
        EXPECT_EQ(std::vector<int32_t>{kCollectModeEventsWithEntry}, handler->modesAsked);
    EXPECT_EQ(kCollectModeTimeBased, fRecord.UserCollectMode);
}

TEST_F(EWEPanelTest, TheAveragingLabelNamesTheSettingInWholeSeconds)
{
    struct Case
    {
        const char* setting;
        const wchar_t* seconds;
    };
    // Fractions are cut towards zero, so 2.9 gives 2 and -1.5 gives -1 and not -2. A setting that
    // is no number falls back to 10 seconds.
    const Case cases[] = {{"2.9", L"2"}, {"no number", L"10"}, {"30", L"30"}, {"-1.5", L"-1"}};
    for (const Case& c : cases)
    {
        // Declared inside the loop so that each case's setting ends before the next one is made.
        ScopedSupportSetting setting("IDSX_DATA_COLLECT_AVERAGE_DATA_SECONDS", c.setting);
        Open();
        EXPECT_EQ(ReplaceAll(S(L"IDSX_DATA_COLLECT_AVERAGE_DATA"), S(L"IDSX_DATA_COLLECT_AVERAGE_DATA_SUB"), c.seconds),
                  fHost.Get(P::kAverageCheckID).text)
            << c.setting;
    }
    // Guards the comparisons above: if the text did not contain the key to replace, ReplaceAll
    // would return it unchanged and a label without any seconds would match.
    EXPECT_NE(S(L"IDSX_DATA_COLLECT_AVERAGE_DATA"),
              ReplaceAll(S(L"IDSX_DATA_COLLECT_AVERAGE_DATA"), S(L"IDSX_DATA_COLLECT_AVERAGE_DATA_SUB"), L"2"));
}

TEST_F(EWEPanelTest, WhileCollectingOKIsDisabledAndOtherwiseLeftAlone)
{
    Collecting(AddSource());
    Open();
    EXPECT_FALSE(fHost.Get(kDialogOKControl).enabled);
    StopRun();
    // The page never enables OK.
    Open();
    EXPECT_FALSE(fHost.Get(kDialogOKControl).enabled);
    // Enabled by hand, because the disabled state from the run would otherwise hide whether
    // Initialize touches OK when nothing is collected.
    fHost.EnableControl(kDialogOKControl, true);
    Open();
    EXPECT_TRUE(fHost.Get(kDialogOKControl).enabled);
}

TEST_F(EWEPanelTest, ANameOfAnEarlierEventsWithEntryColumnPassesTheModeCheck)
{
    // The latest data set already has a column of this name, and its match tag sets it apart as
    // one made by events with entry.
    AddNamedColumn(Latest(), L"Old Event")->matchTag = L"EWE1";
    fRecord.UserCollectMode = kCollectModeEventsWithEntry;
    Open();
    // Two columns must be chosen: with one, GetControls would store an empty second header and the
    // repeated name would never reach the check.
    fHost.UserSelectRow(P::kNumColumnsComboID, 1);
    fHost.UserType(P::NameEntryID(0), L"Mass");
    fHost.UserType(P::NameEntryID(1), L"Old Event");
    fPanel.GetControls();
    ScriptedDialogs dialogs;
    EXPECT_EQ(kCollectValidOK, fRecord.Validate());
    EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(EWEPanelTest, EachSymbolButtonOpensTheMenuForItsEntry)
{
    SetHeaders(3);
    Open();
    struct Case
    {
        int button;
        int entry;
    };
    const Case cases[] = {{2082, 1844}, {2087, 1848}, {2089, 1852}, {2093, 1860}};
    int popups = 0;
    for (const Case& c : cases)
    {
        fHost.UserClick(c.button);
        const HeadlessDialog::FloatingMenu& menu = fHost.GetFloatingMenu();
        // The running count shows that each click opens the menu exactly once, and the target that
        // the menu belongs to the entry beside the button.
        EXPECT_EQ(++popups, menu.popups) << c.button;
        EXPECT_EQ(c.entry, menu.targetID) << c.button;
    }
    fHost.UserClick(2089);
    fHost.ChooseFloatingMenuItem(0);
    // The symbol lands in front of the "h" from the record's second header, as nothing was typed
    // or selected in that entry before.
    EXPECT_EQ(GetStringByIndex(uint32_t(GetStringIndexByKey(L"IDSX_INSERT_SYMBOL01"))) + L"h", fHost.Get(1852).text);
}

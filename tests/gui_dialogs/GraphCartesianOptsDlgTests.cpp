// The graph options of Cartesian graphs: the "Graph Options" and "Axes
// Options" pages and the frame's checks, on a headless host laid out as
// the reduced view.
#include "tests/gui_dialogs/AxisDialogSupport.h"

#include "core/resources/GXColorChooser.h"

namespace
{
using LookIds = GGraphCartesianOptsPanel;
using AxesIds = GGraphCartesianAxesPanel;

// The host, the frame's logic and both pages' logic work on the one fRecord. A handler that raises
// a Set flag therefore shows in fRecord at once, while values the pages read from their controls
// arrive with OK().
class GraphOptionsPages : public AxisDialogTest
{
protected:
    // The last page is static and outlives the dialog object, so it is put back to 0 before and
    // after each test. Otherwise a page remembered by an accepted OK would reach the next test.
    GraphOptionsPages() { GGraphCartesianOptsDlg::SetLastPage(0); }
    ~GraphOptionsPages() override { GGraphCartesianOptsDlg::SetLastPage(0); }
    // The argument is copied, so the caller's record keeps the loaded values and can be compared
    // with fRecord after an OK. The order matters: the controls are described first, then each
    // logic gets its window and its options, and SetControls fills the pages last.
    void Open(const SGUIGraphCartesianMultiDlgOptions& record)
    {
        fRecord = record;
        DescribeCartesian(fHost, fLook, fAxes);
        // The casts give the braced list a single element type. Three different pointer types
        // would not deduce to one initializer list, and the loop would not compile.
        for (GXPlatformDlg* logic : {static_cast<GXPlatformDlg*>(&fShell), static_cast<GXPlatformDlg*>(&fLook),
                                     static_cast<GXPlatformDlg*>(&fAxes)})
            logic->SetPlatformWindow(fHost.GetPlatformWindow());
        fShell.SetOptions(&fRecord);
        fLook.SetOptions(&fRecord);
        fAxes.SetOptions(&fRecord);
        fLook.SetControls();
        fAxes.SetControls();
    }
    // The view's OK: both pages read, then the frame's checks.
    bool OK()
    {
        // Both pages must be read before OnOK, because the frame checks the record and not the
        // controls. The values read stay in fRecord even when OnOK then refuses.
        fLook.GetControls();
        fAxes.GetControls();
        return fShell.OnOK();
    }
    HeadlessDialog::Control& C(int id) { return fHost.Get(id); }

    HeadlessDialog fHost;
    GGraphCartesianOptsDlg fShell;
    GGraphCartesianOptsPanel fLook;
    GGraphCartesianAxesPanel fAxes;
    SGUIGraphCartesianMultiDlgOptions fRecord;
};

TEST_F(GraphOptionsPages, BarGraphUnchecksConnectPointsAndProtectorsWithoutTheirHandlers)
{
    SGUIGraphCartesianMultiDlgOptions record = Record();
    record.connectLines = true;
    record.showPointProtectors = true;
    record.connectLinesSet = false;   // differs between the graphs
    Open(record);
    int reached = 0;
    // These counters stand on the two boxes' own change events. A count of 0 after the Bar Graph
    // click means the boxes were unchecked without those events, so connectLinesSet, loaded as
    // false, must have been raised by the Bar Graph click itself.
    fHost.OnChange(LookIds::kConnectLinesID, [&] { ++reached; });
    fHost.OnChange(LookIds::kShowPointProtectorsID, [&] { ++reached; });
    fHost.UserClick(LookIds::kBarGraphID);
    EXPECT_TRUE(C(LookIds::kBarGraphID).active);
    EXPECT_FALSE(C(LookIds::kConnectLinesID).active);
    EXPECT_FALSE(C(LookIds::kShowPointProtectorsID).active);
    EXPECT_EQ(0, reached);
    // Checked before OK(), when no page has been read back yet, so the flag can't come from
    // GetControls.
    EXPECT_TRUE(fRecord.connectLinesSet);
    EXPECT_TRUE(fRecord.showPointProtectorsSet);
    ScriptedDialogs dialogs;
    ASSERT_TRUE(OK());
    EXPECT_TRUE(fRecord.barGraph);
    EXPECT_FALSE(fRecord.connectLines);
    EXPECT_FALSE(fRecord.showPointProtectors);
    // Unchecking Bar Graph changes neither.
    fHost.UserClick(LookIds::kBarGraphID);
    EXPECT_FALSE(C(LookIds::kConnectLinesID).active);
    EXPECT_FALSE(C(LookIds::kShowPointProtectorsID).active);
}

TEST_F(GraphOptionsPages, TheTitleAppliesOnlyWhenTypedOrGivenASymbol)
{
    // Pass 0 leaves the title alone, pass 1 types it and pass 2 inserts a symbol from the menu.
    // Each pass builds its own host and record, so a flag raised in one can't carry into the next.
    for (int how = 0; how < 3; ++how)
    {
        SCOPED_TRACE(how);
        HeadlessDialog host;
        GGraphCartesianOptsPanel look;
        GGraphCartesianAxesPanel axes;
        DescribeCartesian(host, look, axes);
        SGUIGraphCartesianMultiDlgOptions record = Record();
        record.titleSet = false;   // the graphs' titles differ
        look.SetPlatformWindow(host.GetPlatformWindow());
        look.SetOptions(&record);
        look.SetControls();
        // An undecided title shows as an empty entry. Pass 0 then proves that this empty text is
        // not read back as a title, which would blank the title of each graph.
        EXPECT_EQ(L"", host.Get(LookIds::kTitleID).text);
        if (how == 1)
            host.UserType(LookIds::kTitleID, L"Cart");
        if (how == 2)
        {
            host.UserClick(LookIds::kInsertSymbolButtonID);
            ASSERT_FALSE(host.GetFloatingMenu().texts.empty());
            // The menu names the entry its choice goes to, so a symbol chosen here lands in the
            // title. The click on the button alone inserts nothing.
            EXPECT_EQ(LookIds::kTitleID, host.GetFloatingMenu().targetID);
            host.ChooseFloatingMenuItem(0);
            EXPECT_FALSE(host.Get(LookIds::kTitleID).text.empty());
        }
        look.GetControls();
        EXPECT_EQ(how != 0, record.titleSet);
        EXPECT_FALSE(record.majorTickStyleSet) << "no tick-style list in this view";
        EXPECT_FALSE(record.minorTickStyleSet);
    }
}

TEST_F(GraphOptionsPages, ACancelledColourChooserChangesNothingAndSetsNoFlag)
{
    SGUIGraphCartesianMultiDlgOptions record = Record();
    record.titleColorSet = false;
    Open(record);
    const GColor before = fRecord.titleColor;
    // Returning false stands for Cancel, and the colour behind the pointer is left alone. Both
    // ways to the chooser are tried under it: the button, and row 0 of the combo.
    SetChosenColorHook([](GColor*) { return false; });
    fHost.UserClick(LookIds::kTitleColorButtonID);
    fHost.UserSelectRow(LookIds::kTitleColorComboID, 0);   // the custom row
    EXPECT_FALSE(fRecord.titleColorSet);
    SetChosenColorHook([](GColor* color) {
        *color = GColor(0x1234, 0x5678, 0x9ABC, 0xFFFF, 0);
        return true;
    });
    fHost.UserClick(LookIds::kTitleColorButtonID);
    // The hook is global, so it is taken out as soon as the click is done and no later test meets
    // this colour.
    SetChosenColorHook(nullptr);
    EXPECT_TRUE(fRecord.titleColorSet);
    ScriptedDialogs dialogs;
    ASSERT_TRUE(OK());
    EXPECT_EQ(0x1234, fRecord.titleColor.red);
    // Guards the check above: had the record started with a red of 0x1234, the equality would pass
    // without any change.
    EXPECT_NE(before.red, fRecord.titleColor.red);
}

TEST_F(GraphOptionsPages, UndecidedValuesStayUndecidedUntilTheyAreSet)
{
    SGUIGraphCartesianMultiDlgOptions record = Record();
    // Three kinds of undecided value are loaded: a check box, which shows indeterminate, a limit,
    // which shows an empty entry, and a label. The first OK must accept the empty limit rather
    // than take it for a bad number.
    record.showLegendSet = false;
    record.yAxis.maxSet = false;
    record.yAxis.labelSet = false;
    Open(record);
    EXPECT_FALSE(C(LookIds::kShowLegendID).determinate);
    EXPECT_EQ(L"", C(AxesIds::kYTopID).text);
    ScriptedDialogs dialogs;
    ASSERT_TRUE(OK());
    EXPECT_FALSE(fRecord.showLegendSet);
    EXPECT_FALSE(fRecord.yAxis.maxSet);
    EXPECT_FALSE(fRecord.yAxis.labelSet);
    EXPECT_FALSE(fRecord.xAxis.logSet == false) << "the log flags stay as loaded";
    // The same dialog goes on after its first OK. Giving the legend and the Y top must raise just
    // those flags, and the typed 9 must reach the record.
    fHost.UserClick(LookIds::kShowLegendID);
    fHost.UserType(AxesIds::kYTopID, L"9");
    ASSERT_TRUE(OK());
    EXPECT_TRUE(fRecord.showLegendSet);
    EXPECT_TRUE(fRecord.yAxis.maxSet);
    EXPECT_EQ(9.0, fRecord.yAxis.max);
}

TEST_F(GraphOptionsPages, TheXScalingRowsSetTheCaptionsAndUntouchedLimitsStayExact)
{
    SGUIGraphCartesianMultiDlgOptions record = Record();
    // These limits have long fractions, so reading them back from a text shortened for display
    // would change them and fail the exact comparisons after OK.
    record.xAxis.min = 0.1111111111111111;
    record.yAxis.min = -0.3333333333333333;
    record.rightYAxis.axisOn = true;
    // The right axis needs a column of its own. With none, OK would ask a question, and with the
    // left axis's column it would refuse.
    record.rightYAxis.columnIDs = {fPosition2->GetID()};
    Open(record);
    EXPECT_EQ(S(L"IDSX_LEFT_LABEL"), C(AxesIds::kXLeftCaptionID).text);
    // Row 4 turns the left limit into a width and hides the right one, row 0 disables the left
    // entry, and row 2 enables it again. The walk ends on row 2, so OK runs with the limits open
    // to typing but never typed.
    fHost.UserSelectRow(AxesIds::kXScalingID, 4);
    EXPECT_EQ(S(L"IDSX_WIDTH_LABEL"), C(AxesIds::kXLeftCaptionID).text);
    EXPECT_FALSE(C(AxesIds::kXRightID).visible);
    fHost.UserSelectRow(AxesIds::kXScalingID, 0);
    EXPECT_FALSE(C(AxesIds::kXLeftID).enabled);
    fHost.UserSelectRow(AxesIds::kXScalingID, 2);
    EXPECT_TRUE(C(AxesIds::kXLeftID).enabled);
    ScriptedDialogs dialogs;
    ASSERT_TRUE(OK());
    EXPECT_EQ(record.xAxis.min, fRecord.xAxis.min);
    EXPECT_EQ(record.yAxis.min, fRecord.yAxis.min);
    EXPECT_FALSE(fRecord.rightYAxis.autoscaleSet) << "the right axis keeps its scaling";
}

TEST_F(GraphOptionsPages, EachPartsRefusalKeepsTheDialogOpenAndTheFirstStopsTheRest)
{
    struct Case
    {
        const char* what;
        std::function<void(SGUIGraphCartesianMultiDlgOptions&)> edit;
        std::function<void(HeadlessDialog&)> work;
        // The replies for the questions, in the order they are asked: -8 is Yes and -9 is No. An
        // empty list goes with cases that expect a plain message.
        std::vector<int> answers;
        bool accepted;
        std::vector<const wchar_t*> keys;
    };
    const uint32_t position1 = fPosition1->GetID();
    const Case cases[] = {
        {"X limits equal, and the Y's too: only the X is told", [](SGUIGraphCartesianMultiDlgOptions&) {},
         [](HeadlessDialog& h) {
             // Both axes are wrong here and share one message key, so the single expected text is
             // what shows that the X refusal ended the checks before the Y.
             h.UserType(AxesIds::kXLeftID, L"1");
             h.UserType(AxesIds::kXRightID, L"1");
             h.UserType(AxesIds::kYTopID, L"2");
             h.UserType(AxesIds::kYBottomID, L"2");
         },
         {}, false, {L"IDSX_BAD_AXISMINMAX"}},
        {"Y limits equal", [](SGUIGraphCartesianMultiDlgOptions&) {},
         [](HeadlessDialog& h) {
             h.UserType(AxesIds::kYTopID, L"2");
             h.UserType(AxesIds::kYBottomID, L"2");
         },
         {}, false, {L"IDSX_BAD_AXISMINMAX"}},
        {"the right axis on the left's column",
         [position1](SGUIGraphCartesianMultiDlgOptions& r) {
             r.rightYAxis.axisOn = true;
             r.rightYAxis.columnIDs = {position1};
         },
         [](HeadlessDialog&) {}, {}, false, {L"IDSX_SAME_TRACES"}},
        {"the right axis without columns, Yes: it goes",
         [](SGUIGraphCartesianMultiDlgOptions& r) {
             r.rightYAxis.axisOn = true;
             r.rightYAxis.columnIDs.clear();
         },
         [](HeadlessDialog&) {}, {-8}, true, {L"IDSX_ATLEAST_ONE_TRACE_TO_DISPLAY"}},
        {"the right axis without columns, No",
         [](SGUIGraphCartesianMultiDlgOptions& r) {
             r.rightYAxis.axisOn = true;
             r.rightYAxis.columnIDs.clear();
         },
         [](HeadlessDialog&) {}, {-9}, false, {L"IDSX_ATLEAST_ONE_TRACE_TO_DISPLAY"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        HeadlessDialog host;
        GGraphCartesianOptsDlg shell;
        GGraphCartesianOptsPanel look;
        GGraphCartesianAxesPanel axes;
        DescribeCartesian(host, look, axes);
        SGUIGraphCartesianMultiDlgOptions record = Record();
        c.edit(record);
        for (GXPlatformDlg* logic :
             {static_cast<GXPlatformDlg*>(&shell), static_cast<GXPlatformDlg*>(&look), static_cast<GXPlatformDlg*>(&axes)})
            logic->SetPlatformWindow(host.GetPlatformWindow());
        shell.SetOptions(&record);
        look.SetOptions(&record);
        axes.SetOptions(&record);
        look.SetControls();
        axes.SetControls();
        // Page 1 is showing while the remembered page is 0, so an accepted OK is told from a
        // refused one by the value GetLastPage returns.
        host.SetActivePageIndex(1);
        c.work(host);
        ScriptedDialogs dialogs(c.answers);
        look.GetControls();
        axes.GetControls();
        EXPECT_EQ(c.accepted, shell.OnOK());
        EXPECT_EQ(ShippedTexts(c.keys), Texts(dialogs));
        EXPECT_EQ(c.accepted ? 1 : 0, GGraphCartesianOptsDlg::GetLastPage()) << "only an accepted OK remembers";
        if (c.accepted)
        {
            EXPECT_FALSE(record.rightYAxis.axisOn);
        }
        // The accepted case leaves 1 behind, and the refused case after it expects 0, so the page
        // is reset after each round.
        GGraphCartesianOptsDlg::SetLastPage(0);
    }
}

TEST_F(GraphOptionsPages, HelpOpensThePageOfTheShowingTab)
{
    std::vector<cppstring> opened;
    // The hook captures a local vector by reference, so it has to be removed before the test ends.
    // It is cleared ahead of the ASSERT, which may return early.
    SetOpenURLHook([&](const cppstring& url) {
        opened.push_back(url);
        return 1;
    });
    Open(Record());
    // OnHelp takes no argument, so the page it opens must follow from the host's active tab.
    for (int tab : {0, 1})
    {
        fHost.SetActivePageIndex(tab);
        fShell.OnHelp();
    }
    SetOpenURLHook(nullptr);
    ASSERT_EQ(2u, opened.size());
    EXPECT_NE(cppstring::npos, opened[0].find(L"CartGraphOptionsTab.html"));
    EXPECT_NE(cppstring::npos, opened[1].find(L"XY-OptionsTab.html"));
}
}   // namespace

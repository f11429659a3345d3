// The collection dialog's view under the display: its title and pages, the
// places of its controls, Enter as OK, the page of each mode, and the
// dialog opened from Experiment › Data Collection Setup and worked by keys.
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/objects/GMessenger.h"
#include "gui/dialogs/LXDataCollectionLiteDlg.h"
#include "gui/menus/LXMenuManager.h"
#include "gui/widgets/LXWidgetSymbolButton.h"
#include "tests/gui_collectiondialog/CollectionViewSupport.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/usb/SimulatedInterfaceRun.h"
#include "tests/support/ToolkitWindowWaits.h"

namespace
{
using TP = GDataCollectionTimePanel;
using EP = GDataCollectionEWEPanel;

// The kinds of control the tables of places tell apart; CollectionViewIsKind maps each to the
// widget class the view must use.
enum class ViewKind
{
    kLabel, kEntry, kCombo, kCheck, kFrame, kTextView, kButton
};

// One row of the tables below: the control's ID with its x, y, width and height on the page, and
// its kind.
struct ViewPlace
{
    PlacedControl at;
    ViewKind kind;
};

// The time-based page's controls, as the view lays them out.
const ViewPlace kTimePageControls[] = {
    {{TP::kModeComboID, 86, 20, 204, 28}, ViewKind::kCombo},
    {{TP::kLengthLabelID, 22, 60, 54, 16}, ViewKind::kLabel},
    {{TP::kLengthEditID, 78, 56, 80, 28}, ViewKind::kEntry},
    {{TP::kTimeUnitComboID, 162, 56, 134, 28}, ViewKind::kCombo},
    {{TP::kSampleAtZeroCheckID, 308, 48, 160, 20}, ViewKind::kCheck},
    {{TP::kContinuousCheckID, 36, 92, 274, 20}, ViewKind::kCheck},
    {{TP::kRateFrameID, 24, 120, 440, 56}, ViewKind::kFrame},
    {{TP::kRateEditID, 30, 140, 80, 28}, ViewKind::kEntry},
    {{TP::kSamplesPerUnitLabelID, 114, 144, 128, 16}, ViewKind::kLabel},
    {{TP::kPeriodEditID, 246, 140, 80, 28}, ViewKind::kEntry},
    {{TP::kUnitsPerSampleLabelID, 330, 144, 128, 16}, ViewKind::kLabel},
    {{TP::kSamplesLabelID, 368, 184, 92, 16}, ViewKind::kLabel},
    {{TP::kWarningsTextID, 18, 208, 438, 70}, ViewKind::kTextView},
    {{TP::kTooManySamplesLabelID, 22, 282, 442, 18}, ViewKind::kLabel},
};

// The events-with-entry page's controls.
const ViewPlace kEWEPageControls[] = {
    {{EP::kModeComboID, 86, 20, 204, 28}, ViewKind::kCombo},
    {{EP::kNumColumnsComboID, 440, 20, 42, 28}, ViewKind::kCombo},
    {{1845, 32, 54, 100, 16}, ViewKind::kLabel},
    {{1844, 138, 52, 284, 26}, ViewKind::kEntry},
    {{2082, 432, 52, 26, 28}, ViewKind::kButton},
    {{1847, 32, 90, 100, 16}, ViewKind::kLabel},
    {{1846, 138, 80, 104, 28}, ViewKind::kEntry},
    {{2086, 252, 80, 26, 28}, ViewKind::kButton},
    {{1849, 286, 88, 38, 16}, ViewKind::kLabel},
    {{1848, 328, 80, 94, 28}, ViewKind::kEntry},
    {{2087, 432, 80, 26, 28}, ViewKind::kButton},
    {{1851, 32, 114, 100, 16}, ViewKind::kLabel},
    {{1850, 138, 112, 284, 26}, ViewKind::kEntry},
    {{2088, 432, 112, 26, 28}, ViewKind::kButton},
    {{1853, 32, 146, 100, 16}, ViewKind::kLabel},
    {{1852, 138, 142, 104, 28}, ViewKind::kEntry},
    {{2089, 252, 142, 26, 28}, ViewKind::kButton},
    {{1855, 286, 148, 38, 16}, ViewKind::kLabel},
    {{1854, 328, 142, 94, 28}, ViewKind::kEntry},
    {{2090, 432, 142, 26, 28}, ViewKind::kButton},
    {{1857, 32, 176, 100, 16}, ViewKind::kLabel},
    {{1856, 138, 174, 284, 26}, ViewKind::kEntry},
    {{2091, 432, 174, 26, 28}, ViewKind::kButton},
    {{1859, 32, 208, 100, 16}, ViewKind::kLabel},
    {{1858, 138, 204, 104, 28}, ViewKind::kEntry},
    {{2092, 252, 204, 26, 28}, ViewKind::kButton},
    {{1861, 286, 210, 38, 16}, ViewKind::kLabel},
    {{1860, 328, 204, 94, 28}, ViewKind::kEntry},
    {{2093, 432, 204, 26, 28}, ViewKind::kButton},
    {{EP::kAverageCheckID, 24, 236, 452, 20}, ViewKind::kCheck},
    {{EP::kObjectionsLabelID, 18, 258, 460, 38}, ViewKind::kLabel},
};

// A null widget gives false for any kind, as a cast of null is null.
bool CollectionViewIsKind(Gtk::Widget* widget, ViewKind kind)
{
    switch (kind)
    {
    case ViewKind::kLabel:
        return dynamic_cast<Gtk::Label*>(widget) != nullptr;
    case ViewKind::kEntry:
        return dynamic_cast<Gtk::Entry*>(widget) != nullptr;
    case ViewKind::kCombo:
        return dynamic_cast<Gtk::ComboBoxText*>(widget) != nullptr;
    case ViewKind::kCheck:
        // A check box has to be the program's own three-state widget; a plain check button of the
        // toolkit would not do.
        return dynamic_cast<LXWidgetTriStateCheck*>(widget) != nullptr;
    case ViewKind::kFrame:
        return dynamic_cast<Gtk::Frame*>(widget) != nullptr;
    case ViewKind::kTextView:
        return dynamic_cast<Gtk::TextView*>(widget) != nullptr;
    case ViewKind::kButton:
        // Likewise the buttons beside the entries must be symbol buttons, not ordinary ones.
        return dynamic_cast<LXWidgetSymbolButton*>(widget) != nullptr;
    }
    // Reached when the value matches none of the cases above.
    return false;
}

// The page the notebook shows, or null for an empty notebook.
Gtk::Widget* CollectionViewShownPage(LXDataCollectionLiteDlg& view)
{
    // More than one page gives null as well. A change of mode that added the new page without
    // removing the old one would therefore fail the tests that expect a page here.
    if (view.GetNotebook().get_n_pages() != 1)
        return nullptr;
    return view.GetNotebook().get_nth_page(0);
}

// A record of events with entry whose three columns pass validation.
GCollectionRecord CollectionViewEntryRecord()
{
    GCollectionRecord record;
    record.UserCollectMode = kCollectModeEventsWithEntry;
    // All three columns are in use, with distinct names, so a test may press OK in this mode
    // without meeting a message.
    record.NumEWEColumns = 3;
    record.SetEWEColumnHeader(0, {L"Volume", L"V", L"mL"});
    record.SetEWEColumnHeader(1, {L"Mass", L"m", L"g"});
    record.SetEWEColumnHeader(2, {L"Colour", L"C", L""});
    return record;
}

// Starts and ends each test with an empty data world and leaves no script or message behind. The
// tests either build the view themselves to inspect it or open it as a modal dialog with a script
// that works it and has to end it.
class CollectionDialogView : public testing::Test
{
protected:
    CollectionDialogView() { GetAppBrain()->GetDataWorld()->DeleteAllChildren(); }
    ~CollectionDialogView() override
    {
        // Several tests leave their last script set, and those scripts refer to the test's locals,
        // which are gone by now.
        SetNextDialogViewScript(nullptr);
        GetAppBrain()->GetDataWorld()->DeleteAllChildren();
        // Runs while fBrain is still alive, since members are destroyed after this body.
        DeleteAllPendingMessages();
    }
    GMBLBrain* Coordinator() const { return GetAppBrain()->GetMBLBrain(); }
    ScopedAppBrain fBrain;
};

// Checks the view as built for a default record: both pages exist at the same size, but the
// notebook holds the time page alone.
TEST_F(CollectionDialogView, TheTitleThePagesAndTheButtonsAreTheDialogs)
{
    GCollectionRecord record;
    LXDataCollectionLiteDlg view(&record);
    EXPECT_EQ(ConvertWideToUTF8(S(L"IDSX_DATA_COLLECT_CAPTION")), view.get_title());
    // The entry page is measured too, though it is not in the notebook, because both pages exist
    // from the start and a switch of mode swaps one for the other.
    for (Gtk::Fixed* page : {&view.GetTimePage(), &view.GetEWEPage()})
    {
        int width = 0, height = 0;
        page->get_size_request(width, height);
        EXPECT_EQ(496, width);
        EXPECT_EQ(300, height);
    }
    ASSERT_EQ(&view.GetTimePage(), CollectionViewShownPage(view));
    EXPECT_EQ("Collection", view.GetNotebook().get_tab_label_text(view.GetTimePage()));
    // The view is shown and its events are handled before the row of buttons is read.
    view.show();
    DrainEvents();
    const std::vector<Gtk::Widget*> buttons = ButtonRow(view);
    ASSERT_EQ(3u, buttons.size());
    EXPECT_EQ(FindControl(view, kDialogHelpControl), buttons[0]);
    EXPECT_EQ(FindControl(view, kDialogCancelControl), buttons[1]);
    EXPECT_EQ(FindControl(view, kDialogOKControl), buttons[2]);
    // Being the default is what lets Enter in an entry press OK, together with the entries' own
    // setting that the next test checks.
    EXPECT_TRUE(FindControl(view, kDialogOKControl)->has_default());
    EXPECT_FALSE(view.IsSuppressed());
}

// Both tables are checked in both modes, so the controls of the page that is out of the notebook
// must also be found by ID and stand in their places.
TEST_F(CollectionDialogView, BothPagesHoldTheirControlsAtTheirPlacesUnderTheirIDs)
{
    for (int32_t mode : {kCollectModeTimeBased, kCollectModeEventsWithEntry})
    {
        SCOPED_TRACE(mode);
        GCollectionRecord record = CollectionViewEntryRecord();
        record.UserCollectMode = mode;
        LXDataCollectionLiteDlg view(&record);
        view.show();
        DrainEvents();
        // Pairs each table with the page its controls must lie on.
        const std::pair<std::vector<ViewPlace>, Gtk::Fixed*> pages[] = {
            {{std::begin(kTimePageControls), std::end(kTimePageControls)}, &view.GetTimePage()},
            {{std::begin(kEWEPageControls), std::end(kEWEPageControls)}, &view.GetEWEPage()}};
        for (const auto& [table, page] : pages)
        {
            for (const ViewPlace& c : table)
            {
                Gtk::Widget* widget = FindControl(view, c.at.id);
                // Stops the test here, as the widget is used without a further check below.
                ASSERT_NE(nullptr, widget) << c.at.id;
                EXPECT_TRUE(CollectionViewIsKind(widget, c.kind)) << c.at.id;
                // Finding the ID somewhere in the view is not enough: a control built on the other
                // page would be found as well.
                EXPECT_TRUE(widget->is_ancestor(*page)) << c.at.id << " lies on its own page";
                // A copy, because the width and height expected of a label or check are raised
                // below while the table keeps its values.
                PlacedControl at = c.at;
                // A check or caption widens beyond its place to show its
                // whole text, within the page.
                if (c.kind == ViewKind::kCheck || c.kind == ViewKind::kLabel)
                {
                    int width = 0, height = 0;
                    widget->get_size_request(width, height);
                    EXPECT_GE(width, at.width) << at.id;
                    // Growth must end at the page's width of 496. The check at x = 308 with a
                    // place 160 wide may therefore widen to 188 and no further.
                    EXPECT_LE(at.x + width, 496) << at.id;
                    // The larger of the table's size and the requested one becomes the expected
                    // size; x and y still have to match the table.
                    at.width = std::max(width, at.width);
                    at.height = std::max(height, at.height);
                }
                ExpectPlaced(view, at);
                if (auto* entry = dynamic_cast<Gtk::Entry*>(widget))
                {
                    // Without this setting Enter in the field would not reach the dialog's default
                    // button.
                    EXPECT_TRUE(entry->get_activates_default()) << c.at.id;
                }
            }
        }
        // The right-justified captions end where their places end.
        if (mode == kCollectModeTimeBased)
            ExpectWholeCaptionEndingAt(view, TP::kSamplesCaptionLabelID, 168 + 192, 184);
        else
            ExpectWholeCaptionEndingAt(view, EP::kNumColumnsLabelID, 292 + 148, 24);
    }
}

// Shown as the panels fill them, neither page draws a caption cut, in any
// time unit.
TEST_F(CollectionDialogView, NoCaptionOfEitherPageIsCut)
{
    // The time page is tried in each of the units 0 to 3, because its captions name the unit and
    // so change in length. The entry page is tried in one.
    const struct
    {
        int32_t mode, unit;
    } cases[] = {{kCollectModeTimeBased, 0}, {kCollectModeTimeBased, 1}, {kCollectModeTimeBased, 2},
                 {kCollectModeTimeBased, 3}, {kCollectModeEventsWithEntry, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.mode) + " in unit " + std::to_string(c.unit));
        GCollectionRecord record = CollectionViewEntryRecord();
        record.UserCollectMode = c.mode;
        record.TimeUnit = c.unit;
        record.NumEWEColumns = 1;
        LXDataCollectionLiteDlg view(&record);
        view.show();
        // Comparing with an empty list makes a failure print the captions that are cut.
        EXPECT_EQ(std::vector<std::string>{}, CutCaptionsOnEveryPage(view));
    }
}

// The mode decides three things together: how many pages the notebook holds, which one it is, and
// what Help opens.
TEST_F(CollectionDialogView, EachModeShowsItsOwnPageAndAModeWithoutOneNone)
{
    const struct
    {
        int32_t mode;
        int page;              // 0 time, 1 events with entry, -1 none
        const wchar_t* help;   // null: Help opens nothing
    } cases[] = {
        {kCollectModeTimeBased, 0, L"TimeBasedMode.html"},
        {kCollectModeEventsWithEntry, 1, L"EventsWEntryMode.html"},
        {kCollectModeSelectedEvents, -1, nullptr},
        {kCollectModeDigitalEvents, -1, nullptr},
        {kCollectModeFullSpectrum, -1, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        GCollectionRecord record = CollectionViewEntryRecord();
        record.UserCollectMode = c.mode;
        LXDataCollectionLiteDlg view(&record);
        Gtk::Widget* expected = c.page == 0 ? static_cast<Gtk::Widget*>(&view.GetTimePage())
                                : c.page == 1 ? static_cast<Gtk::Widget*>(&view.GetEWEPage())
                                              : nullptr;
        EXPECT_EQ(c.page < 0 ? 0 : 1, view.GetNotebook().get_n_pages());
        // For a mode without a page both sides are null, so the same line covers all the modes.
        EXPECT_EQ(expected, CollectionViewShownPage(view));
        if (c.page >= 0)
        {
            const int combo = c.page == 0 ? int(TP::kModeComboID) : int(EP::kModeComboID);
            // The value of a mode is also its row in the combo, and the combo on either page has
            // to show the mode it belongs to.
            EXPECT_EQ(c.mode, dynamic_cast<Gtk::ComboBox*>(FindControl(view, combo))->get_active_row_number());
        }
        std::vector<cppstring> opened;
        // Records the address in place of opening it. The hook refers to the vector of this pass,
        // so it is taken off again right after the click.
        SetOpenURLHook([&](const cppstring& url) {
            opened.push_back(url);
            return 1;
        });
        Click(view, kDialogHelpControl);
        SetOpenURLHook(nullptr);
        // Stops before opened[0] is read when nothing was opened.
        ASSERT_EQ(c.help == nullptr ? 0u : 1u, opened.size());
        if (c.help != nullptr)
        {
            EXPECT_NE(cppstring::npos, opened[0].find(c.help)) << ConvertWideToUTF8(opened[0]);
        }
    }
}

// Covers the three entries of the time page and the nine of the entry page, twelve dialogs in all,
// each in the mode that shows the entry.
TEST_F(CollectionDialogView, EnterInAnyEntryPressesOK)
{
    std::vector<std::pair<int32_t, int>> entries;
    for (int id : {int(TP::kLengthEditID), int(TP::kRateEditID), int(TP::kPeriodEditID)})
        entries.emplace_back(kCollectModeTimeBased, id);
    for (int n = 0; n < 3; ++n)
        for (int id : {EP::NameEntryID(n), EP::ShortNameEntryID(n), EP::UnitsEntryID(n)})
            entries.emplace_back(kCollectModeEventsWithEntry, id);
    for (const auto& [mode, id] : entries)
    {
        SCOPED_TRACE(id);
        // A record that passes validation in both modes, so that a missing OK response means Enter
        // did not work and not that OK was refused.
        GCollectionRecord record = CollectionViewEntryRecord();
        record.UserCollectMode = mode;
        int response = 0;
        // The ID comes from a structured binding, which a lambda in C++17 cannot capture by
        // itself; the capture gives it a plain copy.
        SetNextDialogViewScript([&, id = id](LXDialog& view) {
            // Connected before the key is sent, or the response it causes would be missed.
            view.signal_response().connect([&](int r) { response = r; });
            PressReturnIn(*FindControl(view, id));
            DrainEvents();
            // If Enter did nothing the dialog would stay open and the test would hang. Cancel ends
            // it, and the comparison with the OK response below then fails.
            if (response == 0)
                EndWithCancel(view);
        });
        EXPECT_TRUE(OSDataCollectionDialog(&record));
        EXPECT_EQ(Gtk::RESPONSE_OK, response);
    }
}

// The events-with-entry page is filled from the working record each time it
// is shown: what was typed on it before a switch is gone, while what the
// time page wrote stays.
TEST_F(CollectionDialogView, SwitchingModesShowsTheColumnsAsTheWorkingRecordHoldsThem)
{
    // Three named columns in the record while the time page is in front: the names are there to be
    // shown as soon as the mode changes.
    GCollectionRecord record = CollectionViewEntryRecord();
    record.UserCollectMode = kCollectModeTimeBased;
    record.TimeUnit = 1;
    SetNextDialogViewScript([&](LXDialog& dialog) {
        auto& view = dynamic_cast<LXDataCollectionLiteDlg&>(dialog);
        // The time page writes what is typed straight into the working record, which is why the 25
        // survives both switches below.
        Type(view, TP::kLengthEditID, "25");
        ChooseCollectionViewRow(view, TP::kModeComboID, kCollectModeEventsWithEntry);
        EXPECT_EQ(&view.GetEWEPage(), CollectionViewShownPage(view));
        EXPECT_EQ("Collection", view.GetNotebook().get_tab_label_text(view.GetEWEPage()));
        EXPECT_EQ(kCollectModeEventsWithEntry,
                  dynamic_cast<Gtk::ComboBox*>(FindControl(view, EP::kModeComboID))->get_active_row_number());
        EXPECT_EQ("Volume", ReadText(view, EP::NameEntryID(0)));
        // These two texts stay in the entries alone until OK or an update of the page; leaving the
        // page drops them.
        Type(view, EP::NameEntryID(0), "Typed");
        Type(view, EP::UnitsEntryID(1), "kg");

        ChooseCollectionViewRow(view, EP::kModeComboID, kCollectModeTimeBased);
        EXPECT_EQ(&view.GetTimePage(), CollectionViewShownPage(view));
        EXPECT_EQ("25", ReadText(view, TP::kLengthEditID)) << "the time page's edits stay in the working record";

        ChooseCollectionViewRow(view, TP::kModeComboID, kCollectModeEventsWithEntry);
        EXPECT_EQ(&view.GetEWEPage(), CollectionViewShownPage(view));
        // Filled anew from the working record, so Volume and g stand where Typed and kg were
        // entered.
        EXPECT_EQ("Volume", ReadText(view, EP::NameEntryID(0)));
        EXPECT_EQ("g", ReadText(view, EP::UnitsEntryID(1)));
        EndWithOK(view);
    });
    ASSERT_TRUE(OSDataCollectionDialog(&record));
    // The mode itself belongs to the working record too, so OK keeps the last one chosen.
    EXPECT_EQ(kCollectModeEventsWithEntry, record.UserCollectMode);
    EXPECT_EQ(L"Volume", record.EWEColumnHeaders[0].name);
    EXPECT_EQ(L"g", record.EWEColumnHeaders[1].units);
    // The length typed on the time page is kept even though OK was pressed on the other page.
    EXPECT_DOUBLE_EQ(25.0, record.MaxDuration);
}

// Filling the page from a record runs none of the page's handlers: a period
// and length the entries show rounded come back unchanged from an OK
// without edits, and the notebook keeps the page of the record's mode.
TEST_F(CollectionDialogView, ThePanelsOwnFillingNeverReachesTheirHandlers)
{
    // The periods have more digits than an entry shows, or sit in units in which they are
    // converted for display: 7 s in minutes, for example, is 0.11666… with no exact text.
    const struct
    {
        int32_t unit;
        double deltaT, length;
    } cases[] = {
        {1, 0.123456789, 10.0},
        {1, 0.0167, 5.0},
        {2, 7.0, 90.0},
        {3, 1234.5678, 7200.0},
        {0, 0.0012345, 2.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.deltaT);
        GCollectionRecord record;
        record.TimeUnit = c.unit;
        record.DeltaT = c.deltaT;
        record.MaxDuration = c.length;
        record.SampleAtZero = true;
        // A copy from before the dialog, as OK writes to the record itself.
        const GCollectionRecord before = record;
        bool onePage = false;
        SetNextDialogViewScript([&](LXDialog& dialog) {
            auto& view = dynamic_cast<LXDataCollectionLiteDlg&>(dialog);
            onePage = CollectionViewShownPage(view) == &view.GetTimePage();
            // Read from the working record before OK, which tells a change made while filling the
            // page from one made by OK.
            EXPECT_EQ(before.DeltaT, view.GetShell().GetWorkingRecord()->DeltaT);
            EndWithOK(view);
        });
        ASSERT_TRUE(OSDataCollectionDialog(&record));
        EXPECT_TRUE(onePage);
        // Compared exactly: a period read back from its rounded text would be close to the old one
        // but not equal. The length is allowed the last few bits.
        EXPECT_EQ(before.DeltaT, record.DeltaT);
        EXPECT_DOUBLE_EQ(before.MaxDuration, record.MaxDuration);
        EXPECT_EQ(before.TimeUnit, record.TimeUnit);
        EXPECT_EQ(before.SampleAtZero, record.SampleAtZero);
    }
}

// Experiment › Data Collection Setup through the menu manager opens the
// view; the person types the length and the rate and presses OK or Cancel.
TEST_F(CollectionDialogView, TheMenuCommandOpensTheViewAndOKKeepsWhatWasTyped)
{
    // A menu manager is made only when none exists yet; the one made here lasts until the end of
    // the test and goes before the fixture's brain.
    std::unique_ptr<LXMenuManager> own;
    if (GetMenuManager() == nullptr)
        own.reset(new LXMenuManager);
    LXMenuManager* menus = GetMenuManager();
    for (bool accept : {true, false})
    {
        SCOPED_TRACE(accept ? "OK" : "Cancel");
        // A reference to the coordinator's own record, set again on each pass because the pass
        // with OK has changed it.
        GCollectionRecord& coordinator = Coordinator()->GetCollectionRecord();
        coordinator.UserCollectMode = kCollectModeTimeBased;
        coordinator.TimeUnit = 2;
        coordinator.MaxDuration = 600.0;
        coordinator.DeltaT = 6.0;
        const GCollectionRecord before = coordinator;
        // Any message box is answered and kept: none is expected.
        ScriptedDialogs messages;
        bool opened = false;
        std::string period;
        SetNextDialogViewScript([&](LXDialog& view) {
            // Both the class of the view and its title have to match, so another dialog opened by
            // the command would not count.
            opened = dynamic_cast<LXDataCollectionLiteDlg*>(&view) != nullptr &&
                     view.get_title() == ConvertWideToUTF8(S(L"IDSX_DATA_COLLECT_CAPTION"));
            // The unit is changed from minutes to seconds first, because the length and the rate
            // typed next are read in the unit on show.
            ChooseCollectionViewRow(view, TP::kTimeUnitComboID, 1);
            TypeCollectionViewKeys(view, TP::kLengthEditID, "20");
            TypeCollectionViewKeys(view, TP::kRateEditID, "5");
            // Five samples a second give a period of 1/5 = 0.2 s, shown without the period field
            // being touched.
            period = ReadText(view, TP::kPeriodEditID);
            if (accept)
                EndWithOK(view);
            else
                EndWithCancel(view);
        });
        Glib::RefPtr<Gtk::Action> action = menus->GetAction("xCfg");
        ASSERT_TRUE(action);
        action->activate();
        // Messages and events are worked off before the results are read, so what the command left
        // waiting has been done.
        DeliverAllPendingMessages();
        DrainEvents();
        EXPECT_TRUE(opened);
        EXPECT_EQ("0.2", period);
        // Reports each message with its kind and title; a plain count would not say what came.
        for (const GShownDialog& shown : messages.Shown())
            ADD_FAILURE() << ConvertWideToUTF8(shown.kind + L": " + shown.title + L": " + shown.text);
        const GCollectionRecord& after = Coordinator()->GetCollectionRecord();
        if (accept)
        {
            EXPECT_EQ(1, after.TimeUnit);
            EXPECT_DOUBLE_EQ(20.0, after.MaxDuration);
            EXPECT_DOUBLE_EQ(0.2, after.DeltaT);
        }
        else
        {
            // After Cancel the record still has 2, 600 s and 6 s as set above, although 1, 20 and
            // 5 were entered in the view.
            EXPECT_EQ(before.TimeUnit, after.TimeUnit);
            EXPECT_EQ(before.MaxDuration, after.MaxDuration);
            EXPECT_EQ(before.DeltaT, after.DeltaT);
        }
    }
}
// Each symbol button of the events-with-entry page puts the chosen symbol
// into its own entry.
// The nine symbol buttons of the entry page each show a symbol and say in
// their tooltips which entry they fill.
TEST_F(CollectionDialogView, EachSymbolButtonShowsASymbolAndTellsWhatItDoes)
{
    GCollectionRecord record = CollectionViewEntryRecord();
    LXDataCollectionLiteDlg view(&record);
    view.show();
    DrainEvents();
    // In the order of a column's buttons: name, short name, units.
    const wchar_t* const tips[3] = {L"IDSX_SYMBOL_BUTTON_NAME_TIP", L"IDSX_SYMBOL_BUTTON_SHORT_NAME_TIP",
                                    L"IDSX_SYMBOL_BUTTON_UNITS_TIP"};
    // One row for each column. The IDs do not run on from 2082 to 2086, so they are listed and not
    // computed.
    const int buttons[3][3] = {{2082, 2086, 2087}, {2088, 2089, 2090}, {2091, 2092, 2093}};
    for (int column = 0; column < 3; ++column)
        for (int k = 0; k < 3; ++k)
            ExpectSymbolButtonFace(view, buttons[column][k], tips[k]);
}

TEST_F(CollectionDialogView, EachSymbolButtonFillsItsOwnEntry)
{
    std::unique_ptr<LXMenuManager> own;
    if (GetMenuManager() == nullptr)
        own.reset(new LXMenuManager);
    LXMenuManager* menus = GetMenuManager();
    // The symbols follow one another in the string table, so index + 2 is the third, the same one
    // that the action float_2 inserts below.
    const cppstring symbol = GetStringByIndex(uint32_t(GetStringIndexByKey(L"IDSX_INSERT_SYMBOL01") + 2));
    const struct
    {
        // Each button with the entry it must fill, in the order of the columns.
        int button, entry;
    } cases[] = {{2082, 1844}, {2086, 1846}, {2087, 1848}, {2088, 1850}, {2089, 1852},
                 {2090, 1854}, {2091, 1856}, {2092, 1858}, {2093, 1860}};
    GCollectionRecord record = CollectionViewEntryRecord();
    SetNextDialogViewScript([&](LXDialog& view) {
        // The record has filled the entries; they are emptied first so that a symbol is the whole
        // text of its entry.
        for (const auto& c : cases)
            Type(view, c.entry, "");
        // After the symbol of button i, entries 0 to i hold it, the others
        // are still empty.
        for (size_t i = 0; i < std::size(cases); ++i)
        {
            SCOPED_TRACE(cases[i].button);
            Click(view, cases[i].button);
            ASSERT_TRUE(menus->GetFloatingActions());
            Glib::RefPtr<Gtk::Action> action = menus->GetFloatingActions()->get_action("float_2");
            ASSERT_TRUE(action);
            // The click has put up the floating menu. It is taken down and its action called
            // directly, so the test needs no pointer on the menu.
            if (menus->GetFloatingMenu() != nullptr)
                menus->GetFloatingMenu()->popdown();
            action->activate();
            // All nine entries are read after each click: for i = 3, entries 0 to 3 hold the
            // symbol and 4 to 8 are empty. A button that wrote to a wrong entry is caught at once.
            for (size_t j = 0; j < std::size(cases); ++j)
                EXPECT_EQ(j <= i ? ConvertWideToUTF8(symbol) : std::string(), ReadText(view, cases[j].entry))
                    << cases[j].entry;
        }
        EndWithCancel(view);
    });
    EXPECT_FALSE(OSDataCollectionDialog(&record));
}

// Experiment › Data Collection Setup with the simulated interface (200
// samples/s at most) connected, and the person's typing of 10 s at 1000
// samples/s: what the view shows before OK.
class CollectionDialogAtAFastRate : public CollectionDialogView
{
protected:
    CollectionDialogAtAFastRate()
    {
        // Makes a menu manager when there is none, since the dialog is opened through its action.
        if (GetMenuManager() == nullptr)
            fOwnMenus.reset(new LXMenuManager);
    }
    // The view worked by the script after the fast rate is typed; OK or
    // Cancel as the script ends it.  False when the view did not open.
    bool OpenAtTheFastRate(const std::function<void(LXDialog&)>& script)
    {
        // Stays false when the command brings up no dialog, which tells the caller that the script
        // did not run.
        bool opened = false;
        SetNextDialogViewScript([&](LXDialog& view) {
            opened = true;
            // The unit comes first, so that the 10 and the 1000 that follow are read as seconds
            // and samples per second.
            ChooseCollectionViewRow(view, TP::kTimeUnitComboID, 1);
            TypeCollectionViewKeys(view, TP::kLengthEditID, "10");
            TypeCollectionViewKeys(view, TP::kRateEditID, "1000");
            script(view);
        });
        Glib::RefPtr<Gtk::Action> action = GetMenuManager()->GetAction("xCfg");
        // An ASSERT returns without a value and cannot be used in a function that returns bool,
        // hence the expectation followed by a test of its own.
        EXPECT_TRUE(action);
        if (action)
            action->activate();
        DeliverAllPendingMessages();
        DrainEvents();
        // The script refers to `opened` and to the caller's script, both of which end with this
        // call.
        SetNextDialogViewScript(nullptr);
        return opened;
    }
    // As a member of the derived fixture it is destroyed before the base fixture's destructor
    // runs, so the menus go while the brain still exists.
    std::unique_ptr<LXMenuManager> fOwnMenus;
};

// The count shown is that of the rate the run will use, the warning names
// that rate and no limit of the sensor (which states none), OK keeps it, the
// dialog opened again shows it in both fields, and the run that Collect
// starts collects that many rows at that period.
TEST_F(CollectionDialogAtAFastRate, TheFieldsTheCountTheWarningAndTheRunAgree)
{
    SimulatedInterfaceRun collection;
    ASSERT_TRUE(collection.Connect());
    ScriptedDialogs messages;
    std::string count, warnings;
    // The texts are read after the helper has typed the rate and before OK, which is what the
    // person sees while deciding.
    ASSERT_TRUE(OpenAtTheFastRate([&](LXDialog& view) {
        count = ReadText(view, TP::kSamplesLabelID);
        warnings = ReadText(view, TP::kWarningsTextID);
        EndWithOK(view);
    }));
    for (const GShownDialog& shown : messages.Shown())
        ADD_FAILURE() << ConvertWideToUTF8(shown.kind + L": " + shown.title + L": " + shown.text);
    // The typed 1000 samples/s would make 10001. The interface gives at most 200, hence 10 × 200 +
    // 1 = 2001.
    EXPECT_EQ("2001", count) << "10 s at the interface's 200 samples/s, and the sample at zero";
    EXPECT_NE(std::string::npos, warnings.find("200 samples/s")) << warnings;
    const cppstring sensorLimit = GetStringByKey(L"IDSX_SAMPLE_RATE_EXCEEDS_SENSOR_WARNING");
    // Takes the words that follow the sensor's limit in the warning, which are the same whatever
    // number is put in. Their first 12 characters are then enough to tell whether this warning is
    // among those shown.
    const std::string sensorLimitEnd =
        ConvertWideToUTF8(sensorLimit.substr(sensorLimit.find(GetStringByKey(L"IDSX_SAMPLE_RATE_EXCEEDS_SENSOR_MAX_SENSOR_SUB")) +
                                             GetStringByKey(L"IDSX_SAMPLE_RATE_EXCEEDS_SENSOR_MAX_SENSOR_SUB").size()));
    EXPECT_EQ(std::string::npos, warnings.find(sensorLimitEnd.substr(0, 12))) << "no limit of the sensor: " << warnings;
    // 1/200 = 0.005 s, where the typed rate would have given 0.001 s.
    ASSERT_DOUBLE_EQ(0.005, Coordinator()->GetCollectionRecord().DeltaT) << "the rate the run uses is kept";

    std::string rate, period;
    // A second opening, without typing: it shows whether the kept rate is what the dialog fills
    // into both fields.
    SetNextDialogViewScript([&](LXDialog& view) {
        rate = ReadText(view, TP::kRateEditID);
        period = ReadText(view, TP::kPeriodEditID);
        EndWithCancel(view);
    });
    Glib::RefPtr<Gtk::Action> setup = GetMenuManager()->GetAction("xCfg");
    ASSERT_TRUE(setup);
    setup->activate();
    DeliverAllPendingMessages();
    DrainEvents();
    SetNextDialogViewScript(nullptr);
    EXPECT_EQ("200", rate);
    EXPECT_EQ("0.005", period);

    ASSERT_TRUE(collection.CollectAsSetUp());
    // A bound of 20 s on the loop below, so that a run that does not end by itself fails at the
    // assertion after it and does not hang the test.
    const int64_t limit = WorkerPacedClock::NowMs() + 20000;
    // Lets the interface measure in portions of 500 until the coordinator reports that the run has
    // ended at its set length.
    while (Coordinator()->GetCollectingFlag() && WorkerPacedClock::NowMs() < limit)
        ASSERT_TRUE(collection.Measure(500));
    ASSERT_FALSE(Coordinator()->GetCollectingFlag()) << "the run ended by itself";
    GColumn* time = GMBLBrain::GetLatestDataSetPtr()->FindColumnByName(L"Time");
    ASSERT_NE(nullptr, time);
    // The count read from the view before the run is compared with the rows the run has stored.
    EXPECT_EQ(count, std::to_string(time->GetCellCount()));
    const std::vector<double> times = CellValues(time);
    // Guards the two elements read in the next line.
    ASSERT_GE(times.size(), 2u);
    EXPECT_NEAR(0.005, times[1] - times[0], 1e-9);
}

// The person types a rate the interface does not reach, in either field,
// and leaves the field with Tab: both fields show the rate the run will
// use, the count is that run's and no warning says the run will collect at
// another rate; OK keeps that rate.
TEST_F(CollectionDialogAtAFastRate, LeavingTheFieldShowsTheRunsRateInBothFields)
{
    SimulatedInterfaceRun collection;
    ASSERT_TRUE(collection.Connect());
    // The note's words between the source and the rate.
    const cppstring noteText = GetStringByKey(L"IDSX_SAMPLE_RATE_ACTUAL_VALUE_DIFFERENT");
    const cppstring source = GetStringByKey(L"IDSX_SAMPLE_RATE_ACTUAL_VALUE_DIFFERENT_SOURCE_SUB");
    // Cuts the note's constant words out of the string table's text: from the end of the source's
    // placeholder to the start of the rate's. What is left is the same for any source and rate.
    const size_t from = noteText.find(source) + source.size();
    const std::string note = ConvertWideToUTF8(
        noteText.substr(from, noteText.find(GetStringByKey(L"IDSX_SAMPLE_RATE_ACTUAL_VALUE_DIFFERENT_RATE_SUB")) - from));
    // An empty text is found in any string, so the check that the note is absent below needs words
    // of some length to mean anything.
    ASSERT_GT(note.size(), 4u) << note;
    // The same wish for too fast a rate, once as a rate and once as a period: 0.0001 s would be
    // 10000 samples/s.
    const struct
    {
        int field;
        const char* typed;
    } cases[] = {{TP::kRateEditID, "1000"}, {TP::kPeriodEditID, "0.0001"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        std::string typedRate, typedPeriod, rate, period, count, warnings;
        ASSERT_TRUE(OpenAtTheFastRate([&](LXDialog& view) {
            // Typed over what the helper left, into the field this case is about, which then still
            // has the focus.
            TypeCollectionViewKeys(view, c.field, c.typed);
            typedRate = ReadText(view, TP::kRateEditID);
            typedPeriod = ReadText(view, TP::kPeriodEditID);
            // The Tab goes to the window as a key press and release, so the field is left the way
            // a person leaves it and its focus handling runs.
            GdkWindow* window = view.get_window()->gobj();
            SendKeyEvent(window, GDK_KEY_PRESS, GDK_Tab);
            SendKeyEvent(window, GDK_KEY_RELEASE, GDK_Tab);
            DrainEvents();
            rate = ReadText(view, TP::kRateEditID);
            period = ReadText(view, TP::kPeriodEditID);
            count = ReadText(view, TP::kSamplesLabelID);
            warnings = ReadText(view, TP::kWarningsTextID);
            EndWithOK(view);
        }));
        // Both texts are accepted on either side, because the field typed into differs from case
        // to case.
        EXPECT_TRUE(typedRate == c.typed || typedPeriod == c.typed) << "what was typed stays while the field is used";
        // Both fields move to the interface's limit of 200 samples/s, which is 1/200 = 0.005 s,
        // whichever of them was typed into.
        EXPECT_EQ("200", rate);
        EXPECT_EQ("0.005", period);
        EXPECT_EQ("2001", count);
        // The shown rate is now the run's own, so the note about a differing rate has no place any
        // more.
        EXPECT_EQ(std::string::npos, warnings.find(note)) << warnings;
        EXPECT_DOUBLE_EQ(0.005, Coordinator()->GetCollectionRecord().DeltaT);
    }
}

// A run's rate of many digits (a sample every 0.0013 s) shows in seven
// significant digits, whole within its field.
TEST_F(CollectionDialogView, ARateOfManyDigitsShowsWholeInItsField)
{
    GCollectionRecord record;
    record.TimeUnit = kTimeUnitSeconds;
    record.SetMaxDuration(5.0);
    // 1/0.0013 = 769.230769…, which rounds to 769.2308 in seven significant digits.
    record.SetDeltaT(0.0013);
    std::string rate;
    int textRight = 0, fieldWidth = 0, textLeft = 0;
    SetNextDialogViewScript([&](LXDialog& view) {
        // The field gets its size and its text layout from the toolkit's events, so they are
        // worked off before anything is measured.
        DrainEvents();
        rate = ReadText(view, TP::kRateEditID);
        if (auto* entry = dynamic_cast<Gtk::Entry*>(FindControl(view, TP::kRateEditID)))
        {
            int width = 0, height = 0, x = 0, y = 0;
            // Measures the text as drawn, and the call below finds where it starts inside the
            // field.
            entry->get_layout()->get_pixel_size(width, height);
            entry->get_layout_offsets(x, y);
            textLeft = x;
            textRight = x + width;
            fieldWidth = entry->get_allocation().get_width();
        }
        EndWithCancel(view);
    });
    EXPECT_FALSE(OSDataCollectionDialog(&record));
    SetNextDialogViewScript(nullptr);
    EXPECT_EQ("769.2308", rate);
    // Also fails when the entry was not found, since the measures then keep their initial 0.
    EXPECT_GT(textLeft, 0);
    // Allows the right side the same margin as the left: the text's end plus its left offset must
    // fit into the field's width.
    EXPECT_LE(textRight + textLeft, fieldWidth) << "the text ends inside the field, its border kept";
}

// With the temperature probe beside the interface the warnings outgrow
// their box, which scrolls to the last one; the continuous count, longer
// than its place, shows whole on the page.
TEST_F(CollectionDialogAtAFastRate, TheContinuousCountShowsWholeAndTheWarningsScroll)
{
    SimulatedInterfaceRun collection;
    // Plugged in before Connect, so that the one search for devices finds both it and the
    // interface.
    ASSERT_EQ(0, DravioSim_PlugDevice(SimulatedInterfaceRun::kVendor, SimulatedInterfaceRun::kProbe,
                                      "/dev/usb/dialog-probe"));
    // The probe's source goes with the test, before the interface's.
    struct ProbeSource
    {
        ~ProbeSource()
        {
            GMBLBrain* coordinator = SimulatedInterfaceRun::Coordinator();
            for (uint32_t id : coordinator->GetMBLSourceIDs(0))
                if (GMBLSource* source = coordinator->GetSourceByID(id, false))
                    if (source->GetPortRef().location == L"/dev/usb/dialog-probe")
                        coordinator->DestroyMBLSource(id, false);
        }
    } probeSource;
    ASSERT_TRUE(collection.Connect());
    // With one source the warnings could fit their box, and the scrolling below would have nothing
    // to show.
    ASSERT_EQ(2u, Coordinator()->GetConnectedMBLSourceIDs(0).size()) << "the interface and the probe";
    std::string continuous;
    std::vector<std::string> cut;
    int countRight = 0, pageWidth = 0;
    bool scrolls = false, lastLineShown = false;
    ASSERT_TRUE(OpenAtTheFastRate([&](LXDialog& view) {
        // A continuous run has no fixed count, so the label changes from a number to a longer
        // text.
        Click(view, TP::kContinuousCheckID);
        DrainEvents();
        continuous = ReadText(view, TP::kSamplesLabelID);
        cut = CutCaptions(view);
        // The count's text against the page that holds it.
        auto* label = dynamic_cast<Gtk::Label*>(FindControl(view, TP::kSamplesLabelID));
        auto& dialog = dynamic_cast<LXDataCollectionLiteDlg&>(view);
        if (label != nullptr)
        {
            int textWidth = 0, textHeight = 0, padX = 0, padY = 0;
            label->get_layout()->get_pixel_size(textWidth, textHeight);
            label->get_padding(padX, padY);
            int x = 0, y = 0;
            // Turns the start of the text, past the label's padding, into page coordinates; adding
            // the width of the drawn text gives its right end on the page.
            label->translate_coordinates(dialog.GetTimePage(), padX, 0, x, y);
            countRight = x + textWidth;
        }
        pageWidth = dialog.GetTimePage().get_allocation().get_width();
        // The person scrolls the warnings to their end.
        auto* text = dynamic_cast<Gtk::TextView*>(FindControl(view, TP::kWarningsTextID));
        // The text view has to sit directly in a scrolled window. If either is missing the flags
        // stay false and the expectations below fail.
        auto* scroll = text != nullptr ? dynamic_cast<Gtk::ScrolledWindow*>(text->get_parent()) : nullptr;
        if (scroll != nullptr)
        {
            Gtk::Adjustment* bar = scroll->get_vadjustment();
            // A visible bar is not enough by itself: the content must also be taller than the part
            // on show.
            scrolls = scroll->get_vscrollbar()->is_visible() && bar->get_upper() > bar->get_page_size();
            // The furthest a scroll bar goes is its upper end less one page, which brings the last
            // line to the bottom of the box.
            bar->set_value(bar->get_upper() - bar->get_page_size());
            DrainEvents();
            Gdk::Rectangle shown, last;
            text->get_visible_rect(shown);
            // The end of the text and the visible rectangle are both given in the buffer's
            // coordinates, so they can be compared as they are.
            text->get_iter_location(text->get_buffer()->end(), last);
            // The last line must lie inside the visible part with its top as well as its bottom; a
            // line cut in half does not count.
            lastLineShown = last.get_y() >= shown.get_y() &&
                            last.get_y() + last.get_height() <= shown.get_y() + shown.get_height();
        }
        EndWithCancel(view);
    }));

    EXPECT_EQ(ConvertWideToUTF8(GetStringByKeyReplacing(L"IDSX_CONTINUOUS_NUM_SAMPLES_TEXT",
                                                        L"IDSX_CONTINUOUS_NUM_SAMPLES_TEXT_SUB",
                                                        GetStringByKey(L"IDSX_CONTINUOUS_NUM_POINT_THRESHOLD"))),
              continuous);
    EXPECT_EQ(std::vector<std::string>{}, cut);
    // The right end stays 0 if the label was not found, which would satisfy the upper bound by
    // itself.
    EXPECT_GT(countRight, 0);
    EXPECT_LE(countRight, pageWidth) << "the count ends on its page";
    EXPECT_TRUE(scrolls) << "the warnings are longer than their box and it has a scroll bar";
    EXPECT_TRUE(lastLineShown) << "scrolled to its end, the box shows the last warning";
}

// A run of a great many samples shows its warning whole, on its page.
TEST_F(CollectionDialogAtAFastRate, TheWarningOfAGreatManySamplesShowsWhole)
{
    SimulatedInterfaceRun collection;
    ASSERT_TRUE(collection.Connect());
    std::string warning;
    std::vector<std::string> cut;
    int warningBottom = 0, pageHeight = 0;
    ASSERT_TRUE(OpenAtTheFastRate([&](LXDialog& view) {
        // A million seconds at the 200 samples/s the interface reaches are about 200 million
        // samples, enough to bring up the warning.
        TypeCollectionViewKeys(view, TP::kLengthEditID, "1000000");
        DrainEvents();
        warning = ReadText(view, TP::kTooManySamplesLabelID);
        cut = CutCaptions(view);
        auto& dialog = dynamic_cast<LXDataCollectionLiteDlg&>(view);
        if (Gtk::Widget* label = FindControl(view, TP::kTooManySamplesLabelID))
        {
            int x = 0, y = 0;
            // Translates the label's lower left corner to the page, so y becomes the place where
            // the warning ends there.
            label->translate_coordinates(dialog.GetTimePage(), 0, label->get_allocation().get_height(), x, y);
            warningBottom = y;
        }
        pageHeight = dialog.GetTimePage().get_allocation().get_height();
        EndWithCancel(view);
    }));
    EXPECT_EQ(ConvertWideToUTF8(GetStringByKey(L"IDSX_TOO_MANY_SAMPLES")), warning);
    EXPECT_EQ(std::vector<std::string>{}, cut);
    // A warning that was not found would leave 0 here and pass the comparison with the page's
    // height.
    EXPECT_GT(warningBottom, 0);
    EXPECT_LE(warningBottom, pageHeight) << "the warning ends on its page";
}

// While the coordinator collects, OK is insensitive from the start on either
// page and stays so after a change of mode; Cancel keeps the record.
TEST_F(CollectionDialogView, DuringACollectionOKStaysInsensitive)
{
    // A real run from the simulated interface: File › New, then Collect from
    // the menu.
    SimulatedInterfaceRun collection;
    ASSERT_TRUE(collection.Connect());
    LXMenuManager menus;
    // The one menu command both starts and stops the run, as the coordinator's state decides which
    // it does.
    const auto choose = [&menus] { ChooseMenuItem(menus, "EXPR", "Coll"); };
    for (int32_t mode : {kCollectModeTimeBased, kCollectModeEventsWithEntry})
    {
        SCOPED_TRACE(mode);
        // Each mode gets a run of its own, because the previous pass has stopped its run at the
        // end.
        ASSERT_TRUE(collection.Collect(choose));
        GCollectionRecord record = CollectionViewEntryRecord();
        record.UserCollectMode = mode;
        // Holds OK's state twice: as the view opens and again after the mode has changed.
        std::vector<bool> sensitive;
        SetNextDialogViewScript([&](LXDialog& view) {
            sensitive.push_back(FindControl(view, kDialogOKControl)->is_sensitive());
            // The combo is the one on the page now shown. The two modes are 0 and 1 and their
            // values are the rows, so 1 - mode picks the other one.
            ChooseCollectionViewRow(view, mode == kCollectModeTimeBased ? int(TP::kModeComboID) : int(EP::kModeComboID),
                                    1 - mode);
            sensitive.push_back(FindControl(view, kDialogOKControl)->is_sensitive());
            EndWithCancel(view);
        });
        EXPECT_FALSE(OSDataCollectionDialog(&record));
        // Stopped after the dialog has ended, so both readings were taken during the run.
        collection.Stop(choose);
        EXPECT_EQ((std::vector<bool>{false, false}), sensitive);
        // The view had already changed to the other mode in the working record; Cancel must keep
        // that from the caller.
        EXPECT_EQ(mode, record.UserCollectMode);
    }
}
}   // namespace

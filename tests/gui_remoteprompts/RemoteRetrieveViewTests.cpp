// The "Retrieve Remote Data" dialog's live view: its layout, what the record
// shows, the radios and checks worked by the person, Cancel, Escape, closing
// and Help.
#include "tests/gui_remoteprompts/RemotePromptsSupport.h"

#include <string>
#include <vector>

#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GRemoteRetrieveDlg.h"
#include "core/foundation/GHooks.h"
#include "core/resources/GHelpPages.h"
#include "gui/dialogs/LXRemoteRetrieveDlg.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
using Retrieve = GRemoteRetrieveDlg;

// --- Retrieve Remote Data -------------------------------------------------------------------

SRemoteRetrieveDlgOptions RetrieveOptions()
{
    // Both check texts are filled and the open-file choice is allowed, so the three radios and the
    // two boxes are shown. The destination and the two flags keep the defaults of the struct; a
    // test that depends on them sets them itself.
    SRemoteRetrieveDlgOptions options;
    options.makeAvailableText = L"Keep the logged data available on the _motion detector";
    options.disableSensorsText = L"Leave the sensors of the interface unset";
    options.allowOpenFile = true;
    return options;
}

// The view is built and shown here by hand, without OSRemoteRetrieveDialog, so no answer is read
// back. Pending events are drained before anything is measured, so that the layout has settled.
TEST(RemoteRetrieveView, TheViewPlacesItsControlsAsItsTableSays)
{
    SRemoteRetrieveDlgOptions options = RetrieveOptions();
    // The view is given the address of the options, which are declared before it and so are
    // destroyed after it.
    LXRemoteRetrieveDlg view(&options);
    view.show();
    DrainEvents();
    EXPECT_EQ("Retrieve Remote Data", view.get_title());
    ExpectFixedSize(view.GetFixed(), 472, 174);
    // Pairs of radio ID and expected y. The rows are 26 pixels apart (12, 38, 64) and share the x
    // of 12.
    const std::pair<int, int> radios[] = {{Retrieve::kCurrentFileRadioID, 12},
                                          {Retrieve::kChosenFileRadioID, 38},
                                          {Retrieve::kOpenFileRadioID, 64}};
    for (const auto& radio : radios)
    {
        gint x = -1, y = -1;
        // Position is a child property of the Gtk::Fixed, not of the radio, so it is asked of the
        // container. The nullptr ends the variable argument list and has to stay last. Starting x
        // and y at -1 keeps a value that was never filled in from passing as a position.
        gtk_container_child_get(GTK_CONTAINER(view.GetFixed().gobj()), FindControl(view, radio.first)->gobj(), "x",
                                &x, "y", &y, nullptr);
        EXPECT_EQ(12, x) << radio.first;
        EXPECT_EQ(radio.second, y) << radio.first;
    }
    EXPECT_EQ("Retrieve remote data into the current file",
              dynamic_cast<Gtk::Button*>(FindControl(view, Retrieve::kCurrentFileRadioID))->get_label());
    EXPECT_EQ("Retrieve remote data into a chosen file...",
              dynamic_cast<Gtk::Button*>(FindControl(view, Retrieve::kChosenFileRadioID))->get_label());
    EXPECT_EQ("Open remote data file (cannot append to existing data)",
              dynamic_cast<Gtk::Button*>(FindControl(view, Retrieve::kOpenFileRadioID))->get_label());
    // The numbers after the ID are x, y, width and height. The first box ends at 102 + 20 = 122,
    // leaving 8 pixels before the second at 130, which ends at 150 within the height of 174.
    ExpectPlaced(view, {Retrieve::kMakeAvailableCheckID, 12, 102, 444, 20});
    ExpectPlaced(view, {Retrieve::kDisableSensorsCheckID, 12, 130, 444, 20});
    auto* makeAvailable = dynamic_cast<Gtk::Button*>(FindControl(view, Retrieve::kMakeAvailableCheckID));
    // The label comes back with its underscore even though the underscore is in use as a mnemonic
    // mark, as the next check requires: get_label returns the raw text.
    EXPECT_EQ("Keep the logged data available on the _motion detector", makeAvailable->get_label());
    EXPECT_TRUE(makeAvailable->get_use_underline());
    // The box is read through its Gtk::Button base above; this cast checks the class it was really
    // created with.
    EXPECT_NE(nullptr, dynamic_cast<LXWidgetTriStateCheck*>(makeAvailable));

    const std::vector<Gtk::Widget*> row = ButtonRow(view);
    // The size is asserted, not just expected, because the next lines index the row.
    ASSERT_EQ(3u, row.size());
    EXPECT_EQ(FindControl(view, kDialogHelpControl), row[0]);
    EXPECT_EQ(FindControl(view, kDialogCancelControl), row[1]);
    EXPECT_EQ(FindControl(view, kDialogOKControl), row[2]);
    EXPECT_TRUE(FindControl(view, kDialogOKControl)->has_default());
    // This radio comes in addition to the three placed ones and must stay out of the person's
    // sight.
    EXPECT_FALSE(view.GetHiddenRadio()->get_visible());
    EXPECT_TRUE(CutCaptions(view).empty());
    view.hide();
}

// What Initialize shows of the record, and what OK reads back without a
// click: hidden boxes give back the values they were given.
TEST(RemoteRetrieveView, TheRecordChoosesTheRadioAndTheShownBoxes)
{
    struct Case
    {
        const char* what;
        int32_t destination;
        bool allowOpenFile;
        bool makeAvailable, withMakeText;
        bool disableSensors, withDisableText;
        int active;   // the active radio, 0 for none
    };
    // In the fourth row both flags are true but both texts are empty: the boxes are hidden, yet
    // they must be active and give back true. In the last row destination 5 matches no radio, and
    // OK must hand back 5 instead of falling back to one of the three.
    const Case cases[] = {
        {"current file", 0, true, false, true, false, true, Retrieve::kCurrentFileRadioID},
        {"chosen file", 1, false, true, true, true, true, Retrieve::kChosenFileRadioID},
        {"open the file", 2, true, false, false, true, false, Retrieve::kOpenFileRadioID},
        {"both boxes hidden, both set", 0, false, true, false, true, false, Retrieve::kCurrentFileRadioID},
        {"no destination of the three", 5, true, false, true, false, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each row starts from new options, since OK writes its answers into the struct.
        SRemoteRetrieveDlgOptions options = RetrieveOptions();
        options.destination = c.destination;
        options.allowOpenFile = c.allowOpenFile;
        options.makeAvailable = c.makeAvailable;
        options.disableSensors = c.disableSensors;
        // An empty text is what hides a box; its flag is left as set above.
        if (!c.withMakeText)
            options.makeAvailableText.clear();
        if (!c.withDisableText)
            options.disableSensorsText.clear();
        // The expectations in the script count only if the script runs, so this flag is checked
        // after the dialog returns.
        bool ran = false;
        // The script has to be registered before the dialog is started, because it works the view
        // while that call is still going on.
        SetNextDialogViewScript([&](LXDialog& view) {
            ran = true;
            for (int id : {int(Retrieve::kCurrentFileRadioID), int(Retrieve::kChosenFileRadioID),
                           int(Retrieve::kOpenFileRadioID)})
                EXPECT_EQ(id == c.active, IsActive(view, id)) << id;
            EXPECT_EQ(c.allowOpenFile, IsShown(view, Retrieve::kOpenFileRadioID));
            EXPECT_EQ(c.withMakeText, IsShown(view, Retrieve::kMakeAvailableCheckID));
            EXPECT_EQ(c.withDisableText, IsShown(view, Retrieve::kDisableSensorsCheckID));
            EXPECT_EQ(c.makeAvailable, IsActive(view, Retrieve::kMakeAvailableCheckID));
            EXPECT_EQ(c.disableSensors, IsActive(view, Retrieve::kDisableSensorsCheckID));
            EndWithOK(view);
        });
        EXPECT_TRUE(OSRemoteRetrieveDialog(&options));
        EXPECT_TRUE(ran);
        EXPECT_EQ(c.destination, options.destination);
        EXPECT_EQ(c.makeAvailable, options.makeAvailable);
        EXPECT_EQ(c.disableSensors, options.disableSensors);
    }
}

TEST(RemoteRetrieveView, AClickedRadioClearsTheOtherTwoAndOKReadsTheChoices)
{
    struct Case
    {
        int clicked;
        int32_t destination;
    };
    for (const Case& c : {Case{Retrieve::kChosenFileRadioID, 1}, Case{Retrieve::kOpenFileRadioID, 2},
                          Case{Retrieve::kCurrentFileRadioID, 0}})
    {
        SCOPED_TRACE(c.clicked);
        SRemoteRetrieveDlgOptions options = RetrieveOptions();
        // The record starts on a radio other than the clicked one: clicks on 1 and 2 start from 0,
        // and the click on 0 starts from 2. Without this, a click that did nothing could still
        // pass.
        options.destination = c.destination == 0 ? 2 : 0;
        SetNextDialogViewScript([&](LXDialog& view) {
            Click(view, c.clicked);
            for (int id : {int(Retrieve::kCurrentFileRadioID), int(Retrieve::kChosenFileRadioID),
                           int(Retrieve::kOpenFileRadioID)})
                EXPECT_EQ(id == c.clicked, IsActive(view, id)) << id;
            // One click on each box has to turn its flag on, as read back after OK.
            Click(view, Retrieve::kMakeAvailableCheckID);
            Click(view, Retrieve::kDisableSensorsCheckID);
            EndWithOK(view);
        });
        EXPECT_TRUE(OSRemoteRetrieveDialog(&options));
        EXPECT_EQ(c.destination, options.destination);
        EXPECT_TRUE(options.makeAvailable);
        EXPECT_TRUE(options.disableSensors);
    }
}

TEST(RemoteRetrieveView, CancelEscapeAndClosingAnswerFalseAndHelpOpensItsPage)
{
    std::vector<cppstring> opened;
    SetOpenURLHook([&](const cppstring& url) {
        opened.push_back(url);
        return 1;
    });
    // Help is pressed in the first way alone, so the three runs together open exactly one page.
    const std::function<void(LXDialog&)> ways[] = {
        [](LXDialog& view) {
            Click(view, kDialogHelpControl);
            EXPECT_TRUE(view.get_visible());
            EndWithCancel(view);
        },
        [](LXDialog& view) { PressEscapeIn(view); },
        [](LXDialog& view) { CloseByWindowManager(view); },
    };
    for (const auto& way : ways)
    {
        SRemoteRetrieveDlgOptions options = RetrieveOptions();
        bool ran = false;
        SetNextDialogViewScript([&](LXDialog& view) {
            ran = true;
            // A radio is clicked before leaving, so that the false answer is tested on a dialog
            // whose choice was touched.
            Click(view, Retrieve::kChosenFileRadioID);
            way(view);
        });
        EXPECT_FALSE(OSRemoteRetrieveDialog(&options));
        EXPECT_TRUE(ran);
    }
    // The hook holds a reference to the local vector, so it is removed before the vector goes
    // away, and ahead of the ASSERT, which can leave the test early.
    SetOpenURLHook(nullptr);
    ASSERT_EQ(1u, opened.size());
    // This ties the dialog's own page number to the index used on the next line; if the page
    // changes, both need changing.
    EXPECT_EQ(100, int(Retrieve::kHelpPage));
    EXPECT_NE(cppstring::npos, opened[0].find(gHelpPages[100]));
}
}   // namespace

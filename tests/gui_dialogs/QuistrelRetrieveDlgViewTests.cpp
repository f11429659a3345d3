// The wireless system's retrieval dialog's live view: its 100 registered
// controls at their places, no placeholder left on the screen after
// opening, and the rows, boxes, scroll bar and buttons worked as a person
// would through the factory's modal run.
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/devices/RemoteRetrieveDialogData.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GQuistrelRetrieveRemoteDataDlg.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GStringTable.h"
#include "core/resources/GHelpPages.h"
#include "gui/dialogs/LXQuistrelRetrieveRemoteDataDlg.h"
#include "gui/shell/LXMainWindow.h"
#include "tests/support/KelmoraTestSupport.h"

namespace quistrel_retrieve_view
{
using Logic = GQuistrelRetrieveRemoteDataDlg;

// Describes n runs, with every per-run vector given the same length so that one index means the
// same run in each. The selections are left unset: the dialog fills them, and tests read them back
// from this object. With 100 points, force and channel 3 present, a row's points text reads 200.
// Zero runs gives empty vectors.
RemoteRetrieveDialogData Runs(size_t n, bool retrieveMode = true)
{
    RemoteRetrieveDialogData data;
    data.points.assign(n, 100);
    data.hasForce.assign(n, true);
    data.hasChannel5.assign(n, false);
    data.hasChannel4.assign(n, false);
    data.hasChannel6.assign(n, false);
    data.hasChannel3.assign(n, true);
    data.memory.assign(n, 3840);
    // Room for 128 runs of the size above (128 x 3840 = 491520), so even the largest case here, 25
    // runs taking 96000, fits.
    data.totalMemory = 491520;
    data.deviceName = L"TalbrixHNTX 6501";
    data.retrieveMode = retrieveMode;
    return data;
}

// Looks the text up by its key and converts it for comparison with GTK strings, so the
// expectations follow the string table instead of repeating its wording.
std::string Narrow(const wchar_t* key) { return ConvertWideToUTF8(GetStringByKey(key)); }

// The first ID of each of the nine controls in a row. A family's IDs are consecutive, so the
// control for a row is first + row, with row from 0 to kRowCount - 1.
const int kRowFamilies[] = {Logic::kRunFirstID,   Logic::kDeleteFirstID, Logic::kRetrieveFirstID,
                            Logic::kPointsFirstID, Logic::kForceFirstID,  Logic::kAccXFirstID,
                            Logic::kAccYFirstID,  Logic::kAccZFirstID,   Logic::kAltitudeFirstID};

// Every text the person can see on the shown view: labels, button and frame
// captions, the title.
void CollectShownTexts(Gtk::Widget& widget, std::vector<std::string>* texts)
{
    // Stops at a hidden widget without visiting its children, so text inside a hidden parent does
    // not count as shown.
    if (!widget.get_visible())
        return;
    // Takes the raw label, with mnemonic underscores kept; that is how a leftover caption such as
    // "_Delete All" can be matched.
    if (auto* label = dynamic_cast<Gtk::Label*>(&widget))
        texts->push_back(label->get_label());
    // Buttons are containers as well, so their captions are reached through the label inside them.
    if (auto* container = dynamic_cast<Gtk::Container*>(&widget))
        for (Gtk::Widget* child : container->get_children())
            CollectShownTexts(*child, texts);
    // Fetches the frame's caption through its own accessor. Gathering a text twice does no harm,
    // since the caller only compares each text with the placeholders.
    if (auto* frame = dynamic_cast<Gtk::Frame*>(&widget))
        if (Gtk::Widget* caption = frame->get_label_widget())
            CollectShownTexts(*caption, texts);
}

// Gives null for a missing control or one that is not a toggle. Callers use the result at once, so
// pass only the IDs of the row checks.
Gtk::ToggleButton* Toggle(LXDialog& view, int id) { return dynamic_cast<Gtk::ToggleButton*>(FindControl(view, id)); }
// GTK reports effective sensitivity here, so a control inside a disabled parent counts as disabled
// too. The control must exist.
bool Sensitive(LXDialog& view, int id) { return FindControl(view, id)->is_sensitive(); }

// A label's text comes without mnemonic underscores, a button's caption with them. Any other
// widget, or a missing one, gives "?", which makes a comparison fail instead of crashing.
std::string LabelOf(LXDialog& view, int id)
{
    if (auto* label = dynamic_cast<Gtk::Label*>(FindControl(view, id)))
        return label->get_text();
    if (auto* button = dynamic_cast<Gtk::Button*>(FindControl(view, id)))
        return button->get_label();
    return "?";
}

// The shown rows: run number, "D"/"R" for the ticked boxes, the points.
std::vector<std::string> RowsShown(LXDialog& view)
{
    std::vector<std::string> rows;
    // Hidden rows are skipped, so the size of the result is the number of rows on the screen. An
    // entry such as "12 -R 200" means run 12, not marked for deletion, marked for retrieval, 200
    // points.
    for (int row = 0; row < Logic::kRowCount; ++row)
        if (FindControl(view, Logic::kRunFirstID + row)->get_visible())
            rows.push_back(LabelOf(view, Logic::kRunFirstID + row) + " " +
                           (Toggle(view, Logic::kDeleteFirstID + row)->get_active() ? "D" : "-") +
                           (Toggle(view, Logic::kRetrieveFirstID + row)->get_active() ? "R" : "-") + " " +
                           LabelOf(view, Logic::kPointsFirstID + row));
    return rows;
}

// Refuses controls that are hidden or disabled, which a person could not click. A failed assertion
// leaves only this helper; the calling script carries on, with the failure recorded.
void ClickShown(LXDialog& view, int id)
{
    Gtk::Widget* widget = FindControl(view, id);
    ASSERT_NE(nullptr, widget) << id;
    ASSERT_TRUE(widget->get_visible() && widget->is_sensitive()) << id << " cannot be clicked";
    Click(view, id);
}

// Emits the signal GTK sends when a person moves the bar, instead of setting its value, so the
// view's own handler does the scrolling. A negative value stands for the bar's present position,
// and the handler must report the signal as handled.
void Scroll(LXDialog& view, GtkScrollType type, double value = -1)
{
    auto* bar = dynamic_cast<Gtk::Range*>(FindControl(view, Logic::kScrollID));
    ASSERT_NE(nullptr, bar);
    ASSERT_TRUE(bar->get_visible());
    gboolean handled = FALSE;
    g_signal_emit_by_name(bar->gobj(), "change-value", type, value < 0 ? bar->get_value() : value, &handled);
    EXPECT_TRUE(handled);
}

// With KELMORA_TEST_SHOTS naming a folder, the shown view is written there
// as a picture.
void WriteShot(LXDialog& view, const std::string& name)
{
    const char* folder = std::getenv("KELMORA_TEST_SHOTS");
    // Does nothing when the variable is unset or the view has no window yet, so ordinary runs
    // write no files.
    if (folder == nullptr || !view.get_window())
        return;
    EXPECT_TRUE(WaitUntilDrawn(view)) << name << ": the view was not shown";
    int width = 0, height = 0;
    view.get_window()->get_size(width, height);
    // A null destination makes GDK create a new picture, or return null on failure. The wrapper
    // takes over that one reference and frees it. The folder must already exist, as nothing here
    // creates it.
    GdkPixbuf* raw = gdk_pixbuf_get_from_drawable(nullptr, view.get_window()->gobj(), nullptr, 0, 0, 0, 0, width,
                                                  height);
    if (raw != nullptr)
        Glib::wrap(raw)->save(std::string(folder) + "/" + name + ".png", "png");
}

class QuistrelRetrieveView : public testing::Test
{
protected:
    // Clears the hook even when an assertion ends a test early; the scroll test's hook refers to a
    // vector that is gone by then.
    ~QuistrelRetrieveView() override { SetOpenURLHook(nullptr); }
    ScopedAppBrain fBrain;
};

TEST_F(QuistrelRetrieveView, HundredControlsAtTheirPlacesAndNoPlaceholderShown)
{
    // Three runs fit in the ten rows, so seven rows and the scroll bar must be hidden.
    RemoteRetrieveDialogData data = Runs(3);
    LXQuistrelRetrieveRemoteDataDlg view(&data);
    view.show();
    DrainEvents();
    WriteShot(view, "retrieve-3-runs");
    EXPECT_EQ(Narrow(L"IDSX_QUISTREL_RETRIEVE_TITLE"), view.get_title());
    int width = 0, height = 0;
    view.GetFixed().get_size_request(width, height);
    EXPECT_EQ(524, width);
    EXPECT_EQ(374, height);

    // A set drops duplicates, so reaching 100 also proves that no two IDs coincide: ten single
    // controls plus nine families of ten rows.
    std::set<int> ids{Logic::kDeleteAllID,  Logic::kDeleteHeaderID, Logic::kMemoryID, Logic::kRetrieveAllID,
                      Logic::kRetrieveHeaderID, Logic::kScrollID,   Logic::kDeviceID, Logic::kOKID,
                      Logic::kCancelID,     Logic::kHelpID};
    for (int first : kRowFamilies)
        for (int row = 0; row < Logic::kRowCount; ++row)
            ids.insert(first + row);
    ASSERT_EQ(100u, ids.size());
    for (int id : ids)
        EXPECT_NE(nullptr, FindControl(view, id)) << id;

    // The label rows are not evenly spaced, so they are listed. An even step of 28 would put row 3
    // at 162 and row 7 at 274; the run numbers have 160 and 272, the other columns 162 and 272.
    // The two lists differ only at row 3.
    const int runY[] = {78, 106, 134, 160, 190, 218, 246, 272, 302, 330};
    const int accY[] = {78, 106, 134, 162, 190, 218, 246, 272, 302, 330};
    const int checkW[] = {22, 22, 24, 20, 20, 22, 24, 20, 20, 20};
    for (int row = 0; row < Logic::kRowCount; ++row)
    {
        SCOPED_TRACE(row);
        // All ten rows are checked, including the seven that are hidden with three runs, because
        // scrolling and longer lists reuse the same places.
        ExpectPlaced(view, {Logic::kRunFirstID + row, 30, runY[row], 32, 16});
        ExpectPlaced(view, {Logic::kRetrieveFirstID + row, 98, 74 + 28 * row, checkW[row], 20});
        ExpectPlaced(view, {Logic::kDeleteFirstID + row, 158, 74 + 28 * row, checkW[row], 20});
        ExpectPlaced(view, {Logic::kPointsFirstID + row, 186, 78 + 28 * row, 60, 16});
        ExpectPlaced(view, {Logic::kForceFirstID + row, 260, 78 + 28 * row, 38, 16});
        ExpectPlaced(view, {Logic::kAccXFirstID + row, 304, accY[row], 38, 16});
        ExpectPlaced(view, {Logic::kAccYFirstID + row, 346, accY[row], 38, 16});
        ExpectPlaced(view, {Logic::kAccZFirstID + row, 386, accY[row], 38, 16});
        ExpectPlaced(view, {Logic::kAltitudeFirstID + row, 428, accY[row], 38, 16});
        EXPECT_NE(nullptr, dynamic_cast<LXWidgetTriStateCheck*>(FindControl(view, Logic::kDeleteFirstID + row)));
        EXPECT_NE(nullptr, dynamic_cast<LXWidgetTriStateCheck*>(FindControl(view, Logic::kRetrieveFirstID + row)));
        // The check still carries this caption, yet the search for placeholders further down must
        // not find it among the visible texts.
        EXPECT_EQ("Check1", Toggle(view, Logic::kDeleteFirstID + row)->get_label());
    }
    ExpectPlaced(view, {Logic::kDeviceID, 14, 8, 134, 16});
    ExpectPlaced(view, {Logic::kMemoryID, 162, 8, 344, 16});
    ExpectPlaced(view, {Logic::kRetrieveHeaderID, 78, 52, 60, 16});
    ExpectPlaced(view, {Logic::kDeleteHeaderID, 140, 52, 52, 16});
    ExpectPlaced(view, {Logic::kScrollID, 480, 70, 20, 282});
    EXPECT_NE(nullptr, dynamic_cast<Gtk::VScrollbar*>(FindControl(view, Logic::kScrollID)));
    EXPECT_EQ("Choose Data to Retrieve or Delete:", view.GetFrame().get_label());
    gint fx = -1, fy = -1;
    gtk_container_child_get(GTK_CONTAINER(view.GetFixed().gobj()), GTK_WIDGET(view.GetFrame().gobj()), "x", &fx, "y",
                            &fy, nullptr);
    EXPECT_EQ(14, fx);
    EXPECT_EQ(34, fy);

    const std::vector<Gtk::Widget*> row = ButtonRow(view);
    ASSERT_EQ(5u, row.size());
    // The order in which ButtonRow must return the five buttons, compared by widget identity and
    // not by caption.
    const int order[] = {Logic::kHelpID, Logic::kRetrieveAllID, Logic::kDeleteAllID, Logic::kCancelID, Logic::kOKID};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(FindControl(view, order[i]), row[i]) << i;
    EXPECT_TRUE(FindControl(view, Logic::kOKID)->has_default());

    std::vector<std::string> texts;
    CollectShownTexts(view, &texts);
    for (const char* placeholder : {"Static", "Check1", "runtime (name)", "runtime (Memory level)", "_Delete All",
                                    "_Retrieve None", "Retrieve Remote Data From Hentax"})
        for (const std::string& text : texts)
            EXPECT_NE(placeholder, text);
    // In retrieve mode each run opens marked for both deletion and retrieval. That is why the two
    // buttons checked next offer to clear the marks.
    EXPECT_EQ((std::vector<std::string>{"1 DR 200", "2 DR 200", "3 DR 200"}), RowsShown(view));
    EXPECT_EQ("TalbrixHNTX 6501", LabelOf(view, Logic::kDeviceID));
    EXPECT_EQ(Narrow(L"IDSX_DELETE_NONE"), LabelOf(view, Logic::kDeleteAllID));
    EXPECT_EQ(Narrow(L"IDSX_RETRIEVE_NONE"), LabelOf(view, Logic::kRetrieveAllID));
    EXPECT_FALSE(FindControl(view, Logic::kScrollID)->get_visible());
    EXPECT_TRUE(CutCaptions(view).empty());
    EXPECT_EQ(0, view.GetSuppressionCount());
    // The view was shown without a modal run, so the test takes it off the screen itself.
    view.hide();
}

TEST_F(QuistrelRetrieveView, TheScrollBarStepsOneRunAndPagesTenAndTheMarksFollowTheRuns)
{
    // With 25 runs and ten rows, the bar can go from 0 to 15. Its value is the index of the run in
    // the top row, so value v puts run v + 1 there.
    RemoteRetrieveDialogData data = Runs(25);
    std::vector<cppstring> opened;
    SetOpenURLHook([&](const cppstring& url) {
        opened.push_back(url);
        return 1;
    });
    SetNextDialogViewScript([](LXDialog& view) {
        auto* bar = dynamic_cast<Gtk::Range*>(FindControl(view, Logic::kScrollID));
        WriteShot(view, "retrieve-25-runs");
        // Help comes first, so everything after it in the script works on a dialog that Help has
        // left open.
        ClickShown(view, Logic::kHelpID);
        // One step moves from 0 to 1, with run 2 on top; the page that follows adds ten, giving 11
        // and run 12.
        Scroll(view, GTK_SCROLL_STEP_FORWARD);
        EXPECT_EQ(1, int(bar->get_value()));
        EXPECT_EQ("2 DR 200", RowsShown(view).front());
        Scroll(view, GTK_SCROLL_PAGE_FORWARD);
        EXPECT_EQ(11, int(bar->get_value()));
        EXPECT_EQ("12 DR 200", RowsShown(view).front());
        ClickShown(view, Logic::kDeleteFirstID + 0);   // run 12
        // The end is 25 - 10 = 15, so the rows show runs 16 to 25 and row 9 is run 25.
        Scroll(view, GTK_SCROLL_END);
        EXPECT_EQ(15, int(bar->get_value()));
        std::vector<std::string> rows = RowsShown(view);
        ASSERT_EQ(10u, rows.size());
        EXPECT_EQ("16 DR 200", rows.front());
        EXPECT_EQ("25 DR 200", rows.back());
        ClickShown(view, Logic::kRetrieveFirstID + 9);   // run 25
        // Ten back from 15 is 5, so run 6 is on top and run 12 sits at index 6. Its cleared mark
        // must have travelled with the run and not stayed with row 0, where it was clicked.
        Scroll(view, GTK_SCROLL_PAGE_BACKWARD);
        EXPECT_EQ("12 -R 200", RowsShown(view)[6]);
        EXPECT_EQ(0, view.GetSuppressionCount());
        ClickShown(view, Logic::kOKID);
    });
    EXPECT_TRUE(OSQuistrelRetrieveRemoteDataDialog(&data));
    // The runs started with every mark set, and the two clicks cleared one each: run 12 is index
    // 11, run 25 is index 24.
    std::vector<bool> deleted(25, true), retrieved(25, true);
    deleted[11] = false;
    retrieved[24] = false;
    EXPECT_EQ(deleted, data.deleteSelection);
    EXPECT_EQ(retrieved, data.retrieveSelection);
    ASSERT_EQ(1u, opened.size()) << "Help opened its page and the dialog stayed";
    // Only the part after the last colon is looked for in the address. Without a colon, npos + 1
    // wraps to 0 and the whole text is used.
    cppstring page = gHelpPages[Logic::kHelpPage];
    EXPECT_NE(cppstring::npos, opened[0].find(page.substr(page.rfind(L':') + 1)));
    EXPECT_EQ(0, GetMainWindow()->GetOpenDialogCount());
}

TEST_F(QuistrelRetrieveView, APersonMarksRunsAndTheFactoryTellsWhetherOKEndedIt)
{
    // One scripted run: the data to open with, what the person does, and what the factory must
    // return. The field deleted holds the marks expected afterwards, also for runs that were
    // cancelled.
    struct Case
    {
        const char* what;
        size_t runs;
        bool retrieveMode;
        std::function<void(LXDialog&)> script;
        bool result;
        std::vector<bool> deleted;
    };
    const Case cases[] = {
        {"manage mode: OK waits for a delete mark", 3, false,
         [](LXDialog& v) {
             WriteShot(v, "manage-3-runs");
             EXPECT_EQ(Narrow(L"IDSX_QUISTREL_MANAGE_MEMORY_TITLE"), v.get_title());
             // In manage mode no delete mark is set at the start and the retrieve controls are
             // disabled, so OK has nothing to act on until the click below marks run 2.
             EXPECT_FALSE(Sensitive(v, Logic::kOKID));
             EXPECT_FALSE(Sensitive(v, Logic::kRetrieveAllID));
             EXPECT_FALSE(Sensitive(v, Logic::kRetrieveFirstID + 1));
             EXPECT_EQ(Narrow(L"IDSX_DELETE_ALL"), LabelOf(v, Logic::kDeleteAllID));
             ClickShown(v, Logic::kDeleteFirstID + 1);
             EXPECT_TRUE(Sensitive(v, Logic::kOKID));
             ClickShown(v, Logic::kOKID);
         },
         true, {false, true, false}},
        {"clearing every mark disables OK, one box enables it", 2, true,
         [](LXDialog& v) {
             // All runs are marked, so this click clears the delete marks and the caption changes
             // to offer marking them again.
             ClickShown(v, Logic::kDeleteAllID);
             EXPECT_EQ(Narrow(L"IDSX_DELETE_ALL"), LabelOf(v, Logic::kDeleteAllID));
             ClickShown(v, Logic::kRetrieveAllID);
             // OK goes dead only once both kinds of mark are cleared; a single delete mark then
             // brings it back.
             EXPECT_FALSE(Sensitive(v, Logic::kOKID));
             ClickShown(v, Logic::kDeleteFirstID + 0);
             EXPECT_TRUE(Sensitive(v, Logic::kOKID));
             ClickShown(v, Logic::kOKID);
         },
         true, {true, false}},
        {"no runs: only Cancel", 0, true,
         [](LXDialog& v) {
             WriteShot(v, "retrieve-no-runs");
             EXPECT_TRUE(RowsShown(v).empty());
             EXPECT_FALSE(FindControl(v, Logic::kScrollID)->get_visible());
             EXPECT_FALSE(Sensitive(v, Logic::kOKID));
             EXPECT_FALSE(Sensitive(v, Logic::kDeleteAllID));
             EXPECT_FALSE(Sensitive(v, Logic::kDeleteHeaderID));
             // Without runs this button still works and changes its caption, while the delete
             // controls and OK stay disabled.
             ClickShown(v, Logic::kRetrieveAllID);
             EXPECT_EQ(Narrow(L"IDSX_RETRIEVE_ALL"), LabelOf(v, Logic::kRetrieveAllID));
             ClickShown(v, Logic::kCancelID);
         },
         false, {}},
        {"Cancel after marking", 2, true,
         [](LXDialog& v) {
             // The mark was set on opening, so this click clears it. The expected {true, false}
             // shows that the change reaches the caller's data although Cancel follows: callers
             // must go by the returned result, not by the marks.
             ClickShown(v, Logic::kDeleteFirstID + 1);
             ClickShown(v, Logic::kCancelID);
         },
         false, {true, false}},
        {"closed by the window manager", 2, true, [](LXDialog& v) { CloseByWindowManager(v); }, false,
         {true, true}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Fresh data for each case, because a run writes its marks into the object even when it is
        // cancelled.
        RemoteRetrieveDialogData data = Runs(c.runs, c.retrieveMode);
        SetNextDialogViewScript(c.script);
        EXPECT_EQ(c.result, OSQuistrelRetrieveRemoteDataDialog(&data));
        EXPECT_EQ(c.deleted, data.deleteSelection);
        EXPECT_EQ(0, GetMainWindow()->GetOpenDialogCount());
    }
}
}   // namespace quistrel_retrieve_view

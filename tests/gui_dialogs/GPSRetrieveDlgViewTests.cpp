// The "Retrieve Remote GPS Data..." dialog's live view: every control at
// its place, and the kinds, rows, scroll bar and buttons worked as a person
// would through the factory's modal run.
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GGPSGarminRetrieveRemoteDataDlg.h"
#include "core/foundation/GHooks.h"
#include "gui/dialogs/LXGPSGarminRetrieveRemoteDataDlg.h"
#include "gui/shell/LXMainWindow.h"
#include "tests/support/KelmoraTestSupport.h"

namespace gps_retrieve_dialog_view
{
using Logic = GGPSGarminRetrieveRemoteDataDlg;

std::vector<cppstring> Names(const wchar_t* stem, int count)
{
    std::vector<cppstring> names;
    for (int i = 0; i < count; ++i)
        names.push_back(stem + std::to_wstring(i));
    return names;
}

GPSRemoteDataChoice Choice(int waypoints, int routes, int tracks)
{
    GPSRemoteDataChoice choice;
    choice.waypointNames = Names(L"WPT", waypoints);
    choice.routeNames = Names(L"RTE", routes);
    choice.trackNames = Names(L"TRK", tracks);
    return choice;
}

Gtk::ToggleButton* Toggle(LXDialog& view, int id) { return dynamic_cast<Gtk::ToggleButton*>(FindControl(view, id)); }

bool Sensitive(LXDialog& view, int id) { return FindControl(view, id)->is_sensitive(); }

// The rows the person sees, check rows and radio rows alike: their labels,
// "*" after a chosen one.
std::vector<std::string> RowsShown(LXDialog& view)
{
    std::vector<std::string> rows;
    for (int row = 0; row < Logic::kRowCount; ++row)
        for (int id : {Logic::kFirstCheckRowID + row, Logic::kFirstRadioRowID + row})
        {
            Gtk::ToggleButton* toggle = Toggle(view, id);
            if (toggle != nullptr && toggle->get_visible())
                rows.push_back(toggle->get_label() + (toggle->get_active() ? "*" : ""));
        }
    return rows;
}

// A person's click on a control that can be clicked.
void ClickShown(LXDialog& view, int id)
{
    Gtk::Widget* widget = FindControl(view, id);
    ASSERT_NE(nullptr, widget) << id;
    ASSERT_TRUE(widget->get_visible() && widget->is_sensitive()) << id << " cannot be clicked";
    Click(view, id);
}

// The person's use of the scroll bar: a stepper, an end, or a drag to a value.
void Scroll(LXDialog& view, GtkScrollType type, double value = -1)
{
    auto* bar = dynamic_cast<Gtk::Range*>(FindControl(view, Logic::kScrollBarID));
    ASSERT_NE(nullptr, bar);
    ASSERT_TRUE(bar->get_visible());
    gboolean handled = FALSE;
    g_signal_emit_by_name(bar->gobj(), "change-value", type, value < 0 ? bar->get_value() : value, &handled);
    EXPECT_TRUE(handled);
}

class GPSRetrieveDialogView : public testing::Test
{
protected:
    ScopedAppBrain fBrain;
};

TEST_F(GPSRetrieveDialogView, EveryControlLiesAtItsPlace)
{
    GPSRemoteDataChoice choice = Choice(12, 1, 2);
    LXGPSGarminRetrieveRemoteDataDlg view(&choice);
    view.show();
    DrainEvents();
    EXPECT_EQ("Retrieve Remote GPS Data...", view.get_title());
    int width = 0, height = 0;
    view.GetFixed().get_size_request(width, height);
    EXPECT_EQ(326, width);
    EXPECT_EQ(396, height);
    const PlacedControl placed[] = {
        {Logic::kWaypointsID, 34, 30, -1, -1},      {Logic::kTracksID, 34, 52, -1, -1},
        {Logic::kRoutesID, 34, 74, -1, -1},         {Logic::kSelectAllID, 16, 108, 140, 28},
        {Logic::kClearSelectionID, 168, 108, 140, 28}, {Logic::kNoteID, 26, 166, 262, 16},
        {Logic::kScrollBarID, 294, 160, 20, 230},
    };
    for (const PlacedControl& p : placed)
        ExpectPlaced(view, p);
    for (int row = 0; row < Logic::kRowCount; ++row)
    {
        ExpectPlaced(view, {Logic::kFirstCheckRowID + row, 22, 190 + 20 * row, 246, 20});
        ExpectPlaced(view, {Logic::kFirstRadioRowID + row, 32, 190 + 20 * row, -1, -1});
        EXPECT_NE(nullptr, dynamic_cast<LXWidgetTriStateCheck*>(FindControl(view, Logic::kFirstCheckRowID + row)));
        EXPECT_NE(nullptr, dynamic_cast<Gtk::RadioButton*>(FindControl(view, Logic::kFirstRadioRowID + row)));
    }
    EXPECT_NE(nullptr, dynamic_cast<Gtk::VScrollbar*>(FindControl(view, Logic::kScrollBarID)));
    EXPECT_EQ("Waypoints", Toggle(view, Logic::kWaypointsID)->get_label());
    EXPECT_EQ("Tracks", Toggle(view, Logic::kTracksID)->get_label());
    EXPECT_EQ("Routes", Toggle(view, Logic::kRoutesID)->get_label());
    auto* selectAll = dynamic_cast<Gtk::Button*>(FindControl(view, Logic::kSelectAllID));
    EXPECT_EQ("_Select All", selectAll->get_label());
    EXPECT_TRUE(selectAll->get_use_underline());
    EXPECT_EQ("_Clear Selection", dynamic_cast<Gtk::Button*>(FindControl(view, Logic::kClearSelectionID))->get_label());
    auto* note = dynamic_cast<Gtk::Label*>(FindControl(view, Logic::kNoteID));
    EXPECT_EQ("(You can select more than one)", note->get_text());
    EXPECT_TRUE(note->get_line_wrap());
    EXPECT_EQ(Gtk::JUSTIFY_LEFT, note->get_justify());

    // The two frames, with their labels, places and sizes.
    std::vector<std::string> frames;
    for (Gtk::Widget* child : view.GetFixed().get_children())
        if (auto* frame = dynamic_cast<Gtk::Frame*>(child))
        {
            gint x = -1, y = -1;
            gtk_container_child_get(GTK_CONTAINER(view.GetFixed().gobj()), GTK_WIDGET(frame->gobj()), "x", &x, "y", &y, nullptr);
            int w = 0, h = 0;
            frame->get_size_request(w, h);
            frames.push_back(frame->get_label() + " " + std::to_string(x) + "," + std::to_string(y) + " " +
                             std::to_string(w) + "x" + std::to_string(h));
        }
    EXPECT_EQ((std::vector<std::string>{"Select Data Type To Retrieve: 12,10 308x92",
                                        "Choose Data to Retrieve: 12,150 308x246"}),
              frames);

    const std::vector<Gtk::Widget*> row = ButtonRow(view);
    ASSERT_EQ(3u, row.size());
    EXPECT_EQ(FindControl(view, kDialogHelpControl), row[0]);
    EXPECT_EQ(FindControl(view, kDialogCancelControl), row[1]);
    EXPECT_EQ(FindControl(view, kDialogOKControl), row[2]);
    EXPECT_TRUE(FindControl(view, kDialogOKControl)->has_default());
    EXPECT_FALSE(view.GetHiddenKindRadio()->get_visible());
    EXPECT_FALSE(view.GetHiddenRowRadio()->get_visible());
    EXPECT_TRUE(CutCaptions(view).empty());
    EXPECT_EQ(0, view.GetSuppressionCount());
    view.hide();
}

TEST_F(GPSRetrieveDialogView, OnlyTracksOpensOnTracksWithTheRadioRows)
{
    GPSRemoteDataChoice choice = Choice(0, 0, 2);
    SetNextDialogViewScript([](LXDialog& view) {
        EXPECT_EQ(1, GetMainWindow()->GetOpenDialogCount());
        EXPECT_TRUE(Toggle(view, Logic::kTracksID)->get_active());
        EXPECT_TRUE(Sensitive(view, Logic::kTracksID));
        EXPECT_FALSE(Sensitive(view, Logic::kWaypointsID));
        EXPECT_FALSE(Sensitive(view, Logic::kRoutesID));
        EXPECT_FALSE(FindControl(view, Logic::kNoteID)->get_visible());
        EXPECT_FALSE(Sensitive(view, Logic::kSelectAllID));
        EXPECT_FALSE(Sensitive(view, Logic::kClearSelectionID));
        EXPECT_FALSE(FindControl(view, Logic::kScrollBarID)->get_visible());
        EXPECT_FALSE(FindControl(view, Logic::kFirstCheckRowID)->get_visible());
        EXPECT_EQ((std::vector<std::string>{"TRK0", "TRK1"}), RowsShown(view));
        EXPECT_FALSE(Sensitive(view, kDialogOKControl));
        ClickShown(view, Logic::kFirstRadioRowID + 1);
        EXPECT_EQ((std::vector<std::string>{"TRK0", "TRK1*"}), RowsShown(view));
        ClickShown(view, kDialogOKControl);
    });
    EXPECT_TRUE(OSGPSGarminRetrieveRemoteDataDialog(&choice));
    EXPECT_EQ(2, choice.dataType);
    EXPECT_EQ((std::vector<uint32_t>{1}), choice.selectedIndices);
    EXPECT_EQ(0, GetMainWindow()->GetOpenDialogCount());
}

TEST_F(GPSRetrieveDialogView, APersonChoosesAndTheRecordTellsWhat)
{
    struct Case
    {
        const char* what;
        int waypoints, routes, tracks;
        std::function<void(LXDialog&)> script;
        bool result;
        int32_t dataType;
        std::vector<uint32_t> indices;
    };
    std::vector<uint32_t> all(25);
    std::iota(all.begin(), all.end(), 0u);
    const std::vector<uint32_t> before{42};
    const Case cases[] = {
        {"Select All on 25 waypoints", 25, 1, 1,
         [](LXDialog& v) {
             EXPECT_TRUE(FindControl(v, Logic::kScrollBarID)->get_visible());
             ClickShown(v, Logic::kSelectAllID);
             EXPECT_EQ(10u, RowsShown(v).size());
             for (const std::string& row : RowsShown(v))
                 EXPECT_EQ('*', row.back()) << row;
             ClickShown(v, kDialogOKControl);
         },
         true, 0, all},
        {"the chosen route clicked again, then another", 2, 3, 0,
         [](LXDialog& v) {
             ClickShown(v, Logic::kRoutesID);
             EXPECT_FALSE(FindControl(v, Logic::kNoteID)->get_visible());
             ClickShown(v, Logic::kFirstRadioRowID + 0);
             ClickShown(v, Logic::kFirstRadioRowID + 0);
             EXPECT_EQ((std::vector<std::string>{"RTE0*", "RTE1", "RTE2"}), RowsShown(v)) << "kept";
             EXPECT_TRUE(Sensitive(v, kDialogOKControl));
             ClickShown(v, Logic::kFirstRadioRowID + 2);
             EXPECT_EQ((std::vector<std::string>{"RTE0", "RTE1", "RTE2*"}), RowsShown(v)) << "moved";
             ClickShown(v, kDialogOKControl);
         },
         true, 1, {2}},
        {"unticking the last ticked waypoint", 3, 0, 0,
         [](LXDialog& v) {
             ClickShown(v, Logic::kFirstCheckRowID + 1);
             ClickShown(v, Logic::kFirstCheckRowID + 2);
             ClickShown(v, Logic::kFirstCheckRowID + 1);
             EXPECT_TRUE(Sensitive(v, kDialogOKControl));
             ClickShown(v, Logic::kFirstCheckRowID + 2);
             EXPECT_EQ((std::vector<std::string>{"WPT0", "WPT1", "WPT2"}), RowsShown(v));
             EXPECT_FALSE(Sensitive(v, kDialogOKControl));
             ClickShown(v, Logic::kFirstCheckRowID + 0);
             ClickShown(v, kDialogOKControl);
         },
         true, 0, {0}},
        {"ticks, Tracks and back", 12, 0, 2,
         [](LXDialog& v) {
             ClickShown(v, Logic::kFirstCheckRowID + 3);
             Scroll(v, GTK_SCROLL_STEP_FORWARD);
             ClickShown(v, Logic::kTracksID);
             EXPECT_EQ((std::vector<std::string>{"TRK0", "TRK1"}), RowsShown(v));
             EXPECT_FALSE(FindControl(v, Logic::kScrollBarID)->get_visible());
             ClickShown(v, Logic::kWaypointsID);
             const std::vector<std::string> rows = RowsShown(v);
             ASSERT_EQ(10u, rows.size());
             EXPECT_EQ("WPT0", rows.front()) << "back at the top";
             for (const std::string& row : rows)
                 EXPECT_NE('*', row.back()) << row;
             EXPECT_FALSE(Sensitive(v, kDialogOKControl));
             EXPECT_EQ(0, int(dynamic_cast<Gtk::Range*>(FindControl(v, Logic::kScrollBarID))->get_value()));
             EndWithCancel(v);
         },
         false, 0, before},
        {"Cancel after choosing a route", 0, 2, 1,
         [](LXDialog& v) {
             ClickShown(v, Logic::kRoutesID);
             ClickShown(v, Logic::kFirstRadioRowID + 1);
             ClickShown(v, kDialogCancelControl);
         },
         false, 1, before},
        {"closed by the window manager", 2, 0, 0,
         [](LXDialog& v) {
             ClickShown(v, Logic::kFirstCheckRowID + 0);
             CloseByWindowManager(v);
         },
         false, 0, before},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GPSRemoteDataChoice choice = Choice(c.waypoints, c.routes, c.tracks);
        choice.selectedIndices = before;
        bool hiddenShown = true;
        SetNextDialogViewScript([&](LXDialog& view) {
            c.script(view);
            auto& retrieve = dynamic_cast<LXGPSGarminRetrieveRemoteDataDlg&>(view);
            hiddenShown = retrieve.GetHiddenKindRadio()->get_visible() || retrieve.GetHiddenRowRadio()->get_visible();
        });
        EXPECT_EQ(c.result, OSGPSGarminRetrieveRemoteDataDialog(&choice));
        EXPECT_EQ(c.dataType, choice.dataType);
        EXPECT_EQ(c.indices, choice.selectedIndices);
        EXPECT_FALSE(hiddenShown) << "the hidden radios never show";
        EXPECT_EQ(0, GetMainWindow()->GetOpenDialogCount());
    }
}

TEST_F(GPSRetrieveDialogView, TheScrollBarMovesElevenNamesByOneAndKeepsTheTicks)
{
    GPSRemoteDataChoice choice = Choice(11, 0, 0);
    SetNextDialogViewScript([](LXDialog& view) {
        auto* bar = dynamic_cast<Gtk::Range*>(FindControl(view, Logic::kScrollBarID));
        ClickShown(view, Logic::kFirstCheckRowID + 1);
        Scroll(view, GTK_SCROLL_STEP_FORWARD);
        std::vector<std::string> rows = RowsShown(view);
        ASSERT_EQ(10u, rows.size());
        EXPECT_EQ("WPT1*", rows.front());
        EXPECT_EQ("WPT10", rows.back());
        ClickShown(view, Logic::kFirstCheckRowID + 9);   // WPT10
        Scroll(view, GTK_SCROLL_PAGE_FORWARD);
        EXPECT_EQ(1, int(bar->get_value())) << "no further than the last page";
        Scroll(view, GTK_SCROLL_JUMP, 7.0);
        EXPECT_EQ(1, int(bar->get_value()));
        EXPECT_EQ("WPT1*", RowsShown(view).front());
        Scroll(view, GTK_SCROLL_START);
        rows = RowsShown(view);
        EXPECT_EQ("WPT0", rows[0]);
        EXPECT_EQ("WPT1*", rows[1]);
        Scroll(view, GTK_SCROLL_END);
        EXPECT_EQ("WPT10*", RowsShown(view).back());
        ClickShown(view, kDialogOKControl);
    });
    EXPECT_TRUE(OSGPSGarminRetrieveRemoteDataDialog(&choice));
    EXPECT_EQ((std::vector<uint32_t>{1, 10}), choice.selectedIndices);
}

// Receivers name tracks and waypoints with underscores ("TRK_001"): each
// row shows the name whole, on the screen too.
TEST_F(GPSRetrieveDialogView, ARowShowsItsNameAsStored)
{
    GPSRemoteDataChoice choice;
    choice.waypointNames = {L"WPT_01"};
    choice.trackNames = {L"TRK_001"};
    LXGPSGarminRetrieveRemoteDataDlg view(&choice);
    view.show();
    DrainEvents();
    auto drawn = [&view](int id) {
        auto* button = dynamic_cast<Gtk::Button*>(FindControl(view, id));
        auto* label = button != nullptr ? dynamic_cast<Gtk::Label*>(button->get_child()) : nullptr;
        return label != nullptr ? std::string(label->get_layout()->get_text()) : std::string();
    };
    EXPECT_EQ("WPT_01", drawn(Logic::kFirstCheckRowID));
    Click(view, Logic::kTracksID);
    EXPECT_EQ("TRK_001", drawn(Logic::kFirstRadioRowID));
    view.hide();
}

TEST_F(GPSRetrieveDialogView, TenNamesShowNoScrollBar)
{
    GPSRemoteDataChoice choice = Choice(0, 10, 0);
    LXGPSGarminRetrieveRemoteDataDlg view(&choice);
    view.show();
    DrainEvents();
    EXPECT_EQ(10u, RowsShown(view).size());
    EXPECT_FALSE(FindControl(view, Logic::kScrollBarID)->get_visible());
    view.hide();
}

TEST_F(GPSRetrieveDialogView, HelpOpensTheGPSPage)
{
    std::vector<cppstring> opened;
    SetOpenURLHook([&](const cppstring& url) {
        opened.push_back(url);
        return 1;
    });
    GPSRemoteDataChoice choice = Choice(1, 0, 0);
    SetNextDialogViewScript([](LXDialog& view) {
        ClickShown(view, kDialogHelpControl);
        EndWithCancel(view);
    });
    EXPECT_FALSE(OSGPSGarminRetrieveRemoteDataDialog(&choice));
    SetOpenURLHook(nullptr);
    ASSERT_EQ(1u, opened.size());
    EXPECT_NE(cppstring::npos, opened[0].find(L"GPS.html"));
}

TEST_F(GPSRetrieveDialogView, ARecordWithNothingStoredOpensNoDialog)
{
    GPSRemoteDataChoice choice;
    choice.selectedIndices = {3};
    ScriptedDialogs dialogs;
    EXPECT_FALSE(OSGPSGarminRetrieveRemoteDataDialog(&choice));
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_EQ((std::vector<uint32_t>{3}), choice.selectedIndices);
}
}   // namespace gps_retrieve_dialog_view

// The "Create Google Map" dialog's live view: every control at its place,
// and the columns, rows, scroll bar, annotations and buttons worked as a
// person would through the factory's modal run.
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GLaunchGoogleMapsDlg.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "gui/dialogs/LXLaunchGoogleMapsDlg.h"
#include "gui/shell/LXMainWindow.h"
#include "tests/support/KelmoraTestSupport.h"

namespace map_export_dialog_view
{
using Logic = GLaunchGoogleMapsDlg;
// NaN stands for a cell without a number. A row with such a cell in a coordinate column is left
// out of the dialog's list.
const double kGap = std::nan("");

// Gtk texts are UTF-8 and the program's own are wide, so expected values pass through here before
// the two are compared.
std::string Narrow(const cppstring& text) { return ConvertWideToUTF8(text); }

// Serves the row radios and the "Open All" check alike, as both derive from Gtk::ToggleButton. The
// cast gives null when the id belongs to another kind of widget.
Gtk::ToggleButton* Toggle(LXDialog& view, int id) { return dynamic_cast<Gtk::ToggleButton*>(FindControl(view, id)); }
Gtk::ComboBox* Combo(LXDialog& view, int id) { return dynamic_cast<Gtk::ComboBox*>(FindControl(view, id)); }
// Gtk's is_sensitive also counts the parents: a control inside a disabled container reads as
// insensitive.
bool Sensitive(LXDialog& view, int id) { return FindControl(view, id)->is_sensitive(); }
// Reads the control's own visible flag only, so it does not depend on whether the window is on
// screen.
bool Shown(LXDialog& view, int id) { return FindControl(view, id)->get_visible(); }
std::string Info(LXDialog& view) { return dynamic_cast<Gtk::Label*>(FindControl(view, Logic::kInfoTextID))->get_text(); }
Gtk::TextView* Edit(LXDialog& view) { return dynamic_cast<Gtk::TextView*>(FindControl(view, Logic::kAnnotationID)); }
std::string EditText(LXDialog& view) { return Edit(view)->get_buffer()->get_text(); }
// The person types a note: the edit's whole text becomes it.
void TypeNote(LXDialog& view, const std::string& text) { Edit(view)->get_buffer()->set_text(text); }
// Returns the base class Gtk::Range because the value and the "change-value" signal that Scroll
// needs live there.
Gtk::Range* Bar(LXDialog& view) { return dynamic_cast<Gtk::Range*>(FindControl(view, Logic::kScrollBarID)); }
// Looks the text up by its key, so an expectation follows the string table and not a wording
// copied into the test.
std::string Key(const wchar_t* key) { return Narrow(GetStringByKey(key)); }

// The rows a person sees, "*" after the active one.
std::vector<std::string> Rows(LXDialog& view)
{
    // A row reads "number: latitude, longitude", for example "3: ..." for the third data row, with
    // "*" added if its radio is active.
    std::vector<std::string> rows;
    for (int row = 0; row < Logic::kRowCount; ++row)
    {
        // Hidden radios are skipped, so the size of the result is the number of points on view.
        // Tests that index the result by radio rely on the hidden radios being the last ones.
        Gtk::ToggleButton* radio = Toggle(view, Logic::kFirstRowID + row);
        if (radio->get_visible())
            rows.push_back(radio->get_label() + (radio->get_active() ? "*" : ""));
    }
    return rows;
}

// The row number at the start of a row text ("3: ...").
std::vector<int> RowNumbers(LXDialog& view)
{
    // std::stoi stops at the colon, so "16: ..." gives 16. It throws on a row text that does not
    // begin with a number.
    std::vector<int> numbers;
    for (const std::string& row : Rows(view))
        numbers.push_back(std::stoi(row));
    return numbers;
}

// Clicks only what a person could click, so a test fails if the control is hidden or disabled at
// that moment. ASSERT_ macros need a void function and leave only this one: after a failure the
// calling script goes on with its next line.
void ClickShown(LXDialog& view, int id)
{
    Gtk::Widget* widget = FindControl(view, id);
    ASSERT_NE(nullptr, widget) << id;
    ASSERT_TRUE(widget->get_visible() && widget->is_sensitive()) << id << " cannot be clicked";
    Click(view, id);
}

// The person picks a row of a combo from its list.
void Choose(LXDialog& view, int id, int row)
{
    // The check comes first because set_active would change even a disabled combo, which a person
    // cannot do. Rows count from 0, in the order of the list.
    ASSERT_TRUE(Sensitive(view, id)) << id;
    Combo(view, id)->set_active(row);
}

// Sends the signal Gtk emits when a person moves a scroll bar. With no value given, the bar's
// present value goes along, so for steps, pages and ends the dialog has to work out the target
// from the scroll type alone; only a jump passes a position of its own.
void Scroll(LXDialog& view, GtkScrollType type, double value = -1)
{
    Gtk::Range* bar = Bar(view);
    ASSERT_TRUE(bar->get_visible());
    // A handler that answers TRUE keeps Gtk from moving the bar itself. The dialog must do so,
    // since it sets the bar's value and rewrites the rows together.
    gboolean handled = FALSE;
    g_signal_emit_by_name(bar->gobj(), "change-value", type, value < 0 ? bar->get_value() : value, &handled);
    EXPECT_TRUE(handled);
}

// Fixture for the dialog's tests. A test fills the data world with Track or AddColumn, builds a
// record with TrackRecord, then either creates the view directly to inspect it or hands a script
// to Run, which drives the dialog through its modal run. The three column pointers carry the
// columns from the first step to the second.
class MapExportDialogView : public testing::Test
{
protected:
    GDataWorld* World() { return GetAppBrain()->GetDataWorld(); }
    GDataSet* AddDataSet(const cppstring& name) { return World()->NewDataSet(name); }
    // Values go in one by one in the order given, so value i lands in data row i + 1 as the dialog
    // numbers them. kGap may be among them.
    GColumn* AddColumn(GDataSet* dataSet, const cppstring& name, const std::vector<double>& values)
    {
        GColumn* column = dataSet->NewColumn(name);
        for (double v : values)
            column->AppendValue(v);
        return column;
    }
    // A data set of longitude, latitude and a third column, n rows.
    GDataSet* Track(const cppstring& name, int n)
    {
        // The order in which the columns are added fixes their rows in the combos: Longitude 0,
        // Latitude 1, Altitude 2. Tests choose columns by these numbers. A further call adds
        // another data set and points the three fields at its columns.
        GDataSet* run = AddDataSet(name);
        std::vector<double> lon, lat, alt;
        for (int i = 0; i < n; ++i)
        {
            // With n = 3 the longitudes are 151.200, 151.201 and 151.202, the latitudes -33.800,
            // -33.801 and -33.802, and the altitudes 10, 11 and 12. No cell is empty, so each row
            // is a point.
            lon.push_back(151.2 + 0.001 * i);
            lat.push_back(-33.8 - 0.001 * i);
            alt.push_back(10 + i);
        }
        fLongitude = AddColumn(run, L"Longitude", lon);
        fLatitude = AddColumn(run, L"Latitude", lat);
        fAltitude = AddColumn(run, L"Altitude", alt);
        return run;
    }
    SLaunchGoogleMapsDlgOptions TrackRecord()
    {
        // Takes the columns the fields hold now, so Track, or a test that sets the fields itself,
        // has to come first. Everything else in the record keeps its default.
        SLaunchGoogleMapsDlgOptions record;
        record.latitudeColumn = fLatitude;
        record.longitudeColumn = fLongitude;
        return record;
    }
    // Answers what the dialog answered: true for OK, false for Cancel or a closed window. The
    // script has to end the dialog itself with one of these. Since Run returns only after that, a
    // script may capture the test's locals by reference.
    bool Run(SLaunchGoogleMapsDlgOptions& record, std::function<void(LXDialog&)> script)
    {
        // The script is set before the dialog opens because the modal run does not return until
        // the dialog has ended. The lambda holds its own copy of the script.
        SetNextDialogViewScript([script](LXDialog& view) { script(view); });
        const bool result = OSLaunchGoogleMapsDialog(&record);
        // The main window counts open dialogs; the count must be back at 0 however the script
        // ended the dialog.
        EXPECT_EQ(0, GetMainWindow()->GetOpenDialogCount());
        return result;
    }

    ScopedAppBrain fBrain;
    // Plain pointers to columns that the data sets created. The fixture does not delete them, and
    // they stay null until a test adds the columns.
    GColumn* fLongitude = nullptr;
    GColumn* fLatitude = nullptr;
    GColumn* fAltitude = nullptr;
};

// Builds the view directly instead of through Run, because nothing here needs the modal loop or an
// answer. The places are compared as absolute pixels inside the Gtk::Fixed.
TEST_F(MapExportDialogView, EveryControlLiesAtItsPlace)
{
    Track(L"Run 1", 3);
    SLaunchGoogleMapsDlgOptions record = TrackRecord();
    LXLaunchGoogleMapsDlg view(&record);
    view.show();
    // Gtk hands out sizes and positions while it works through its events, so the allocations read
    // further down are settled only after this.
    DrainEvents();
    EXPECT_EQ("Create Google Map", view.get_title());
    int width = 0, height = 0;
    // The annotation frame starts at 402,40 and measures 376x336, so it ends at 778,376. A request
    // of 792x386 leaves 14 pixels to its right and 10 below it.
    view.GetFixed().get_size_request(width, height);
    EXPECT_EQ(792, width);
    EXPECT_EQ(386, height) << "the annotation frame whole, above the buttons";
    // Each entry is id, x, y, width, height. The scroll bar spans 744 to 764 across and 90 to 272
    // down, inside the sunken frame, which ends at 770 and 276.
    const PlacedControl placed[] = {
        {Logic::kLatitudeID, 60, 64, 318, 28},     {Logic::kLongitudeID, 60, 134, 318, 28},
        {Logic::kMarkerID, 60, 226, 318, 28},      {Logic::kValueColumnID, 60, 294, 318, 28},
        {Logic::kInfoTextID, 412, 64, 358, 16},    {Logic::kScrollBarID, 744, 90, 20, 182},
        {Logic::kAnnotationID, 410, 288, 358, 78},
    };
    for (const PlacedControl& p : placed)
        ExpectPlaced(view, p);
    // The steps between the rows are uneven (20, then 18 six times, 16 and 20), so the positions
    // are a table and not a formula.
    const int rowY[] = {90, 110, 128, 146, 164, 182, 200, 218, 234, 254};
    for (int row = 0; row < Logic::kRowCount; ++row)
    {
        // -1 is Gtk's value for "no size requested": a row's radio takes the size its text needs.
        ExpectPlaced(view, {Logic::kFirstRowID + row, 416, rowY[row], -1, -1});
        EXPECT_NE(nullptr, dynamic_cast<Gtk::RadioButton*>(FindControl(view, Logic::kFirstRowID + row)));
    }
    for (int id : {Logic::kLatitudeID, Logic::kLongitudeID, Logic::kMarkerID, Logic::kValueColumnID})
        EXPECT_NE(nullptr, dynamic_cast<Gtk::ComboBoxText*>(FindControl(view, id))) << id;
    EXPECT_NE(nullptr, dynamic_cast<Gtk::VScrollbar*>(FindControl(view, Logic::kScrollBarID)));
    EXPECT_EQ(Gtk::WRAP_WORD_CHAR, Edit(view)->get_wrap_mode());
    auto* check = dynamic_cast<LXWidgetTriStateCheck*>(FindControl(view, Logic::kOpenAllID));
    ASSERT_NE(nullptr, check);
    EXPECT_EQ("_Open All Annotations by Default", check->get_label());
    // With underlining on, the "_" in the label is not drawn and makes the O the mnemonic key.
    EXPECT_TRUE(check->get_use_underline());
    ExpectPlaced(view, {Logic::kOpenAllID, 400, 12, 378, 20});

    // Frames, labels and the list's background, by their places.
    std::vector<std::string> others;
    // Gtk::Fixed lists its children in the order they were put in, and the expected list below
    // follows that order. Adding or moving a frame or label in the view means changing the list
    // too.
    for (Gtk::Widget* child : view.GetFixed().get_children())
    {
        gint x = -1, y = -1;
        // A child's position is a property of its place in the container, not of the widget, hence
        // the C call. The nullptr ends its argument list.
        gtk_container_child_get(GTK_CONTAINER(view.GetFixed().gobj()), GTK_WIDGET(child->gobj()), "x", &x, "y", &y,
                                nullptr);
        int w = 0, h = 0;
        child->get_size_request(w, h);
        const std::string where = " " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" +
                                  std::to_string(h);
        if (auto* frame = dynamic_cast<Gtk::Frame*>(child))
            others.push_back("frame " + frame->get_label() + where +
                             (frame->get_shadow_type() == Gtk::SHADOW_IN ? " sunken" : ""));
        else if (auto* label = dynamic_cast<Gtk::Label*>(child))
        {
            // The info label is left out here because its place is checked above and its text
            // changes with the selection.
            if (label != FindControl(view, Logic::kInfoTextID))
            {
                EXPECT_TRUE(label->get_line_wrap()) << label->get_text();
                EXPECT_EQ(Gtk::JUSTIFY_LEFT, label->get_justify());
                others.push_back("label " + label->get_text() + where);
            }
        }
    }
    // The last entry has two spaces after "frame" because that frame has no caption: the empty
    // label is followed by the space that starts every position text.
    EXPECT_EQ((std::vector<std::string>{"frame Location: 14,14 378x164", "label Latitude: 24,40 82x16",
                                        "label Longitude: 24,110 82x16", "frame Marker Display: 16,184 378x148",
                                        "label Display Options: 26,200 116x16", "label Column: 26,268 116x16",
                                        "frame Annotation: 402,40 376x336", "frame  410,84 360x192 sunken"}),
              others);

    const std::vector<Gtk::Widget*> row = ButtonRow(view);
    ASSERT_EQ(3u, row.size());
    // Packed Help, Cancel, OK at the end, as every dialog's buttons.
    EXPECT_EQ(FindControl(view, kDialogHelpControl), row[0]);
    EXPECT_EQ(FindControl(view, kDialogCancelControl), row[1]);
    EXPECT_EQ(FindControl(view, kDialogOKControl), row[2]);
    // The default button is the one Enter activates.
    EXPECT_TRUE(FindControl(view, kDialogOKControl)->has_default());
    // One radio of a Gtk group is active at any time. This hidden member takes that part when no
    // row on view is the selected one, so it must never show.
    EXPECT_FALSE(view.GetHiddenRowRadio()->get_visible());
    EXPECT_TRUE(CutCaptions(view).empty());
    EXPECT_EQ(0, view.GetSuppressionCount());

    // Nothing of the list lies under a window of its own, and the buttons
    // lie below every control.
    int lowest = 0;
    for (Gtk::Widget* child : view.GetFixed().get_children())
    {
        // A child with a window of its own is drawn over its windowless siblings whatever the
        // order they were added in. Only the text edit and the combos may have one.
        EXPECT_TRUE(child->get_has_window() == false || dynamic_cast<Gtk::TextView*>(child) != nullptr ||
                    dynamic_cast<Gtk::ComboBox*>(child) != nullptr)
            << G_OBJECT_TYPE_NAME(child->gobj());
        // A hidden child takes up no room on screen, so only visible ones count towards the lowest
        // edge.
        if (child->get_visible())
            lowest = std::max(lowest, child->get_allocation().get_y() + child->get_allocation().get_height());
    }
    EXPECT_LE(lowest, FindControl(view, kDialogOKControl)->get_allocation().get_y());
    view.hide();
}

TEST_F(MapExportDialogView, ItOpensOnTheRecordOrOnTheDefaults)
{
    Track(L"Run 1", 3);   // Longitude, Latitude, Altitude
    // The four numbers are the active rows expected in the combos when the dialog opens, -1 for
    // none. "open" is the expected state of the "Open All" check.
    struct Case
    {
        const char* what;
        std::function<void(SLaunchGoogleMapsDlgOptions&)> fill;
        int latitude, longitude, value, marker;
        bool open;
    };
    // Each case changes a default record, so a column left null shows the dialog's own choice. In
    // the third case longitude is set to row 2, latitude falls back to row 1 and the value column
    // to row 0, the first that is not the longitude. Its marker 7 matches no row of the combo, so
    // none is active.
    const Case cases[] = {
        {"null columns: latitude on the second, longitude on the first; value the first not longitude",
         [](SLaunchGoogleMapsDlgOptions&) {}, 1, 0, 1, 0, false},
        {"the record's columns and settings",
         [this](SLaunchGoogleMapsDlgOptions& r) {
             r.latitudeColumn = fAltitude;
             r.longitudeColumn = fLatitude;
             r.markerOption = 2;
             r.valueColumnName = fLongitude->GetFullName();
             r.openAllAnnotations = true;
         },
         2, 1, 0, 2, true},
        {"longitude on the first column: the value column defaults to the first other",
         [this](SLaunchGoogleMapsDlgOptions& r) {
             r.longitudeColumn = fAltitude;
             r.markerOption = 7;
         },
         1, 2, 0, -1, false},
        {"a value column that no longer exists: none active",
         [](SLaunchGoogleMapsDlgOptions& r) { r.valueColumnName = L"Gone|Away"; }, 1, 0, -1, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SLaunchGoogleMapsDlgOptions record;
        c.fill(record);
        // Pressing OK without touching anything shows both what the dialog opened with and what it
        // writes back from that.
        const bool result = Run(record, [&c](LXDialog& view) {
            EXPECT_EQ(c.latitude, Combo(view, Logic::kLatitudeID)->get_active_row_number());
            EXPECT_EQ(c.longitude, Combo(view, Logic::kLongitudeID)->get_active_row_number());
            EXPECT_EQ(c.value, Combo(view, Logic::kValueColumnID)->get_active_row_number());
            EXPECT_EQ(c.marker, Combo(view, Logic::kMarkerID)->get_active_row_number());
            // The value column can be chosen only while the marker is row 2.
            EXPECT_EQ(c.marker == 2, Sensitive(view, Logic::kValueColumnID));
            EXPECT_EQ(c.open, Toggle(view, Logic::kOpenAllID)->get_active());
            ClickShown(view, kDialogOKControl);
        });
        EXPECT_TRUE(result);
        // The combo lists the columns in the order of GetColumnIDs, so the expected row also finds
        // the expected name. With no active row the name comes back empty: "Gone|Away" does not
        // survive OK.
        EXPECT_EQ(c.value < 0 ? std::string() : Narrow(World()->GetColumn(World()->GetColumnIDs()[size_t(c.value)])->GetFullName()),
                  Narrow(record.valueColumnName));
        EXPECT_EQ(c.open, record.openAllAnnotations);
        // The marker comes back as the combo's row, so the 7 that matched none returns as -1.
        EXPECT_EQ(c.marker, record.markerOption);
    }
}

// The bar's value is the number of points above the first radio, so radio r shows point value + r
// + 1. With 25 points and ten radios the value runs from 0 to 15.
TEST_F(MapExportDialogView, TwentyFivePointsScrollByStepsAndPages)
{
    Track(L"Run 1", 25);
    SLaunchGoogleMapsDlgOptions record = TrackRecord();
    EXPECT_TRUE(Run(record, [](LXDialog& view) {
        EXPECT_TRUE(Shown(view, Logic::kScrollBarID));
        EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), RowNumbers(view));
        EXPECT_EQ('*', Rows(view)[0].back()) << "the first point is selected";
        // A page takes the value from 0 to 10, which puts point 11 on top; the step after it makes
        // that 11 and 12.
        Scroll(view, GTK_SCROLL_PAGE_FORWARD);
        EXPECT_EQ(11, RowNumbers(view).front()) << "a page moves ten";
        Scroll(view, GTK_SCROLL_STEP_FORWARD);
        EXPECT_EQ(12, RowNumbers(view).front());
        Scroll(view, GTK_SCROLL_END);
        // 25 - 10 = 15, so the first radio shows 15 + 0 + 1 = 16 and the last 15 + 9 + 1 = 25.
        EXPECT_EQ(15, int(Bar(view)->get_value()));
        EXPECT_EQ(16, RowNumbers(view).front());
        EXPECT_EQ(25, RowNumbers(view).back()) << "the 25th on radio 9";
        // 40 lies beyond the largest value and is held at 15.
        Scroll(view, GTK_SCROLL_JUMP, 40.0);
        EXPECT_EQ(25, RowNumbers(view).back()) << "never beyond the last page";
        Scroll(view, GTK_SCROLL_START);
        EXPECT_EQ(1, RowNumbers(view).front());
        ClickShown(view, kDialogOKControl);
    }));
    // There is a note for every point, not only for the ten on view or those that were selected.
    EXPECT_EQ(25u, record.annotations.size());
}

// Ten points just fill the ten radios, so the bar stays hidden; the eleventh needs it. The second
// round adds a data set beside the first, and TrackRecord picks the newer columns.
TEST_F(MapExportDialogView, TheBarShowsAboveTenPoints)
{
    for (int n : {10, 11})
    {
        SCOPED_TRACE(n);
        Track(L"Run " + std::to_wstring(n), n);
        SLaunchGoogleMapsDlgOptions record = TrackRecord();
        LXLaunchGoogleMapsDlg view(&record);
        view.show();
        DrainEvents();
        EXPECT_EQ(n > 10, Shown(view, Logic::kScrollBarID));
        EXPECT_EQ(10u, Rows(view).size());
        view.hide();
    }
}

// The second row has a longitude but no latitude, so points 1 and 3 remain. The numbers are those
// of the data rows, while the notes are counted by listed point: two notes, not three.
TEST_F(MapExportDialogView, OnlyRowsHoldingBothCoordinatesAreListedUnderTheirOwnNumbers)
{
    GDataSet* run = AddDataSet(L"Run 1");
    fLongitude = AddColumn(run, L"Longitude", {151.2, 151.3, 151.4});
    fLatitude = AddColumn(run, L"Latitude", {-33.8, kGap, -33.9});
    SLaunchGoogleMapsDlgOptions record = TrackRecord();
    EXPECT_TRUE(Run(record, [this](LXDialog& view) {
        const std::vector<std::string> rows = Rows(view);
        ASSERT_EQ(2u, rows.size());
        // The expected text is built from the cells' own text, latitude first, so it follows the
        // columns' number format.
        EXPECT_EQ("1: " + Narrow(fLatitude->GetCellText(0, false)) + ", " + Narrow(fLongitude->GetCellText(0, false)) + "*",
                  rows[0]);
        EXPECT_EQ(3, std::stoi(rows[1]));
        EXPECT_FALSE(Shown(view, Logic::kScrollBarID));
        ClickShown(view, kDialogOKControl);
    }));
    EXPECT_EQ(2u, record.annotations.size());
}

// The combos list Longitude 0, Latitude 1 and Short 2. Choosing another latitude column builds the
// points and their notes anew, while the selected index stays as it was, even where the new list
// is too short for it.
TEST_F(MapExportDialogView, AnotherLatitudeColumnBringsBackEveryDefaultNote)
{
    GDataSet* run = AddDataSet(L"Run 1");
    fLongitude = AddColumn(run, L"Longitude", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    fLatitude = AddColumn(run, L"Latitude", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    AddColumn(run, L"Short", {1, 2});
    SLaunchGoogleMapsDlgOptions record = TrackRecord();
    std::vector<cppstring> defaults;
    EXPECT_TRUE(Run(record, [&](LXDialog& view) {
        // The dialog has already filled the record with its default notes when the script starts.
        // They are copied before anything is typed, to compare with later.
        defaults = record.annotations;
        TypeNote(view, "my first note");
        Scroll(view, GTK_SCROLL_STEP_FORWARD);
        // After one step the first radio shows point 2, so radio 3 shows 1 + 3 + 1 = 5, which is
        // index 4 in the notes.
        ClickShown(view, Logic::kFirstRowID + 3);   // the fifth point
        EXPECT_EQ(Narrow(defaults[4]), EditText(view));
        TypeNote(view, "my fifth note");
        // A typed note is in the record at once, without waiting for OK or for another row to be
        // picked.
        EXPECT_EQ(cppstring(L"my first note"), record.annotations[0]);
        // Latitude back to itself after a detour: every note its default.
        Choose(view, Logic::kLatitudeID, 0);
        // The first choice already dropped the typed notes; returning to the same column does not
        // bring them back.
        Choose(view, Logic::kLatitudeID, 1);
        EXPECT_EQ(defaults, record.annotations);
        EXPECT_EQ(1, RowNumbers(view).front()) << "the list at its top";
        EXPECT_EQ(0, int(Bar(view)->get_value()));
        EXPECT_EQ("5", Rows(view)[4].substr(0, 1));
        EXPECT_EQ('*', Rows(view)[4].back()) << "the selected index kept";
        EXPECT_EQ(Narrow(defaults[4]), EditText(view));
        // The short column lists two points: the selection lies beyond.
        Choose(view, Logic::kLatitudeID, 2);
        // Index 4 is selected but only two points exist, so no point is selected: OK is disabled
        // and the info text says so. The edit is empty but can still be typed in.
        EXPECT_EQ(2u, Rows(view).size());
        EXPECT_FALSE(Sensitive(view, kDialogOKControl));
        EXPECT_EQ(Key(L"IDSX_GOOGLE_MAPS_INFO_TEXT_NOTHING_THERE"), Info(view));
        EXPECT_EQ("", EditText(view));
        EXPECT_TRUE(Sensitive(view, Logic::kAnnotationID));
        // With no selected point this text has no note to go to. The last check of the test makes
        // sure that it did not end up in the first point's.
        TypeNote(view, "kept nowhere");
        // Picking a listed row gives a valid selection again, and OK comes back with it.
        ClickShown(view, Logic::kFirstRowID + 1);
        EXPECT_TRUE(Sensitive(view, kDialogOKControl));
        EXPECT_EQ(Key(L"IDSX_GOOGLE_MAPS_INFO_TEXT_SELECT"), Info(view));
        ClickShown(view, kDialogOKControl);
    }));
    EXPECT_EQ(record.latitudeColumn->GetName(), cppstring(L"Short"));
    ASSERT_EQ(2u, record.annotations.size());
    EXPECT_EQ(cppstring::npos, record.annotations[0].find(L"kept nowhere"));
}

// Scrolling changes which points the radios show, not which point is selected. With 15 points the
// end shows 6 to 15, so the selected second point has no radio there.
TEST_F(MapExportDialogView, TheSelectedPointScrolledOutOfViewKeepsItsNote)
{
    Track(L"Run 1", 15);
    SLaunchGoogleMapsDlgOptions record = TrackRecord();
    EXPECT_TRUE(Run(record, [&](LXDialog& view) {
        ClickShown(view, Logic::kFirstRowID + 1);
        TypeNote(view, "second point");
        Scroll(view, GTK_SCROLL_END);
        for (const std::string& row : Rows(view))
            EXPECT_NE('*', row.back()) << row;
        // OK and the edit depend on the selected point and not on a starred row, so the text typed
        // next still goes to point 2.
        EXPECT_TRUE(Sensitive(view, kDialogOKControl));
        EXPECT_EQ("second point", EditText(view));
        TypeNote(view, "second point, edited out of view");
        Scroll(view, GTK_SCROLL_START);
        EXPECT_EQ('*', Rows(view)[1].back());
        ClickShown(view, kDialogOKControl);
    }));
    EXPECT_EQ(cppstring(L"second point, edited out of view"), record.annotations[1]);
}

// OK stores the column combo's choice for all three markers, although the combo is enabled for
// marker 2 only.
TEST_F(MapExportDialogView, TheColumnComboServesOnlyTheValueMarkerYetOKReadsIt)
{
    Track(L"Run 1", 2);
    for (int marker : {0, 1, 2})
    {
        SCOPED_TRACE(marker);
        SLaunchGoogleMapsDlgOptions record = TrackRecord();
        // Starting at marker 2 keeps the column combo enabled, which Choose demands. The marker
        // under test is therefore chosen after the column.
        record.markerOption = 2;
        EXPECT_TRUE(Run(record, [&](LXDialog& view) {
            Choose(view, Logic::kValueColumnID, 2);
            Choose(view, Logic::kMarkerID, marker);
            EXPECT_EQ(marker == 2, Sensitive(view, Logic::kValueColumnID));
            ClickShown(view, kDialogOKControl);
        }));
        EXPECT_EQ(marker, record.markerOption);
        EXPECT_EQ(fAltitude->GetFullName(), record.valueColumnName);
    }
}

// A note has one line per further column, and the coordinate columns are left out. Coordinates
// from one data set draw on that set alone; from two, as here, on every set.
TEST_F(MapExportDialogView, NotePiecesComeFromTheColumnsTheCoordinatesShare)
{
    GDataSet* first = AddDataSet(L"Run 1");
    fLongitude = AddColumn(first, L"Longitude", {151.2});
    AddColumn(first, L"Speed", {4});
    GDataSet* second = AddDataSet(L"Run 2");
    fLatitude = AddColumn(second, L"Latitude", {-33.8});
    AddColumn(second, L"Heading", {90});
    // The leading line break and the ": " tie the match to a whole column name at the start of a
    // line, so "\nSpeed: " is found but not the word elsewhere in the note.
    const auto hasPiece = [](const cppstring& note, const wchar_t* name) {
        return note.find(cppstring(L"\n") + name + L": ") != cppstring::npos;
    };
    SLaunchGoogleMapsDlgOptions record = TrackRecord();
    EXPECT_TRUE(Run(record, [](LXDialog& view) { ClickShown(view, kDialogOKControl); }));
    ASSERT_EQ(1u, record.annotations.size());
    EXPECT_TRUE(hasPiece(record.annotations[0], L"Speed")) << "different data sets: every data set's columns";
    EXPECT_TRUE(hasPiece(record.annotations[0], L"Heading"));
    EXPECT_FALSE(hasPiece(record.annotations[0], L"Latitude"));

    // One column for both: its rows, no piece of it, the others of its set.
    record = SLaunchGoogleMapsDlgOptions();
    // Run 2 is now the only data set involved, so Heading stays and Speed of Run 1 drops out.
    record.latitudeColumn = fLatitude;
    record.longitudeColumn = fLatitude;
    EXPECT_TRUE(Run(record, [](LXDialog& view) {
        EXPECT_EQ((std::vector<int>{1}), RowNumbers(view));
        ClickShown(view, kDialogOKControl);
    }));
    ASSERT_EQ(1u, record.annotations.size());
    EXPECT_FALSE(hasPiece(record.annotations[0], L"Latitude"));
    EXPECT_TRUE(hasPiece(record.annotations[0], L"Heading"));
    EXPECT_FALSE(hasPiece(record.annotations[0], L"Speed"));
}

// "Walk|a|b" could be split in two ways, and two data sets share the name Walk, so a list text
// does not name a column reliably. The combo rows here are a 0, a|b 1, Longitude 2 and Latitude 3.
TEST_F(MapExportDialogView, ColumnsAreFoundByWhatTheRowListsNotByTheirNames)
{
    GDataSet* first = AddDataSet(L"Walk");
    AddColumn(first, L"a", {1, 2});
    AddColumn(first, L"a|b", {5, 6});
    GDataSet* second = AddDataSet(L"Walk 2");
    // The second set is created under another name and renamed afterwards; the assertion below
    // makes sure that the two names really are equal.
    second->SetName(L"Walk");
    GColumn* twinLon = AddColumn(second, L"Longitude", {151.2, 151.3, 151.4});
    GColumn* twinLat = AddColumn(second, L"Latitude", {-33.8, -33.9, -34.0});
    ASSERT_EQ(first->GetName(), second->GetName());
    SLaunchGoogleMapsDlgOptions record;
    EXPECT_TRUE(Run(record, [](LXDialog& view) {
        Choose(view, Logic::kLatitudeID, 1);    // Walk|a|b
        Choose(view, Logic::kLongitudeID, 0);   // Walk|a
        // The first Walk has two rows and the second three, so the number of listed points tells
        // which set was found.
        EXPECT_EQ(2u, Rows(view).size());
        Choose(view, Logic::kLatitudeID, 3);    // the second Walk's Latitude
        Choose(view, Logic::kLongitudeID, 2);
        EXPECT_EQ(3u, Rows(view).size());
        ClickShown(view, kDialogOKControl);
    }));
    // Compares pointers, since equal names would not prove that it is the same column.
    EXPECT_EQ(twinLat, record.latitudeColumn);
    EXPECT_EQ(twinLon, record.longitudeColumn);
    EXPECT_EQ(3u, record.annotations.size());
}

TEST_F(MapExportDialogView, CancelAnswersFalseAndHelpOpensItsPage)
{
    Track(L"Run 1", 2);
    std::vector<cppstring> opened;
    // The hook takes the place of opening a browser and collects the addresses asked for.
    SetOpenURLHook([&](const cppstring& url) {
        opened.push_back(url);
        return 1;
    });
    SLaunchGoogleMapsDlgOptions record = TrackRecord();
    EXPECT_FALSE(Run(record, [](LXDialog& view) {
        // Help leaves the dialog open: Cancel can still be clicked after it.
        ClickShown(view, kDialogHelpControl);
        ClickShown(view, kDialogCancelControl);
    }));
    record = TrackRecord();
    EXPECT_FALSE(Run(record, [](LXDialog& view) { CloseByWindowManager(view); }));
    // The hook refers to the local list, so it is removed before the list goes out of scope.
    SetOpenURLHook(nullptr);
    ASSERT_EQ(1u, opened.size());
    EXPECT_NE(cppstring::npos, opened[0].find(L"help/GoogleMaps.html")) << "the help page, not the template";
}

// Latitude and longitude need a column each to start from. With only one in the world the factory
// answers false at once and shows no message either. Run is not used, as no dialog would open to
// take its script.
TEST_F(MapExportDialogView, FewerThanTwoColumnsOpenNoDialog)
{
    AddColumn(AddDataSet(L"Run 1"), L"Latitude", {1});
    ScriptedDialogs dialogs;
    SLaunchGoogleMapsDlgOptions record;
    EXPECT_FALSE(OSLaunchGoogleMapsDialog(&record));
    EXPECT_TRUE(dialogs.Shown().empty());
}
}   // namespace map_export_dialog_view

// The page and meter dialogs reached as a person reaches them, in a
// document opened from its file: the Options and Page menus' commands
// through the menu dispatch and double clicks through the canvas, each
// running the real dialog view, answered by its controls.
#include "tests/gui_shell/CanvasTestSupport.h"

#include <memory>
#include <string>
#include <vector>

#include "core/app/GDocument.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GAddNewPageDlg.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GDigitalMeterOptionsDlg.h"
#include "core/dialogs/GGaugeOptionsDlg.h"
#include "core/dialogs/GPageOptionsDlg.h"
#include "core/dialogs/GPageShowInfoDlg.h"
#include "core/dialogs/GThermometerOptionsDlg.h"
#include "core/foundation/GTextUtils.h"
#include "core/menus/GCommandDispatch.h"
#include "core/objects/GMessenger.h"
#include "core/pageobjects/GUIDigitalMeter.h"
#include "core/pageobjects/GUIGauge.h"
#include "core/pageobjects/GUIMeter.h"
#include "core/pageobjects/GUIThermometer.h"
#include "core/resources/GXColor.h"
#include "core/table/GUITable.h"
#include "gui/dialogs/LXDialog.h"

namespace
{
// Works the page, meter and new-page dialogs through their views and checks the document, the
// pages and the meters behind them. The fixture makes a page titled "Lab" with two digital meters,
// a gauge and a thermometer on the columns of one run, then saves and reopens it, so the tests
// find their meters by type. A test sets a script, runs a command or a double click that opens the
// dialog, and reads the results from the objects, not from the view. Dialogs without a script fall
// to a standing canceller that starts once the document is open.
class PageAndMeterCallers : public CanvasTest
{
protected:
    PageAndMeterCallers()
    {
        GDataSet* run = World()->NewDataSet(L"Run 1");
        AddNamedColumn(run, L"Time", {0, 1, 2});
        GColumn* temperature = AddNamedColumn(run, L"Temperature", {20, 21, 22.5});
        GColumn* pressure = AddNamedColumn(run, L"Pressure", {101, 102, 103});
        // The title is the one option given a value. The tests rely on it: the page dialog shows
        // "Lab" and a copied page's name begins with it.
        Page()->SetPageOptions([] {
            SPageOptions options;
            options.title = L"Lab";
            return options;
        }());
        // The order counts: tests take the first digital meter to show Temperature and the second
        // to show Pressure.
        AddMeter(kStdTypePageDigitalMeter, GRealRect(0.5, 0.5, 2.5, 1.5), temperature);
        AddMeter(kStdTypePageDigitalMeter, GRealRect(3.0, 0.5, 5.0, 1.5), pressure);
        AddMeter(kStdTypePageGauge, GRealRect(0.5, 2.0, 2.5, 4.0), pressure);
        AddMeter(kStdTypePageThermometer, GRealRect(3.0, 2.0, 4.0, 5.0), temperature);
        UntilRedrawn();
        EXPECT_TRUE(ReopenFromFile(fFiles.Path() + "meters.cmbl"));
        // A dialog no script works is cancelled rather than left waiting.
        fUnscripted = std::make_unique<ScriptedDialogs>(std::vector<int>{}, -6);
    }
    GDataWorld* World() const { return fBrain.Get()->GetDataWorld(); }
    GDocument* Document() const { return fBrain.Get()->GetDocument(); }
    // A void helper, so it may use ASSERT although the constructor that calls it may not. A
    // failure leaves only this call, and the other meters are still added.
    void AddMeter(int type, const GRealRect& bounds, GColumn* column)
    {
        auto* meter = dynamic_cast<GUIMeter*>(CreateUIObjectByType(type, Page()));
        ASSERT_NE(nullptr, meter);
        Page()->AppendChild(meter);
        meter->SetXBounds(bounds);
        meter->SetColumnID(column->GetID());
    }
    // Collects the page's objects of a type in the order of their IDs' listing. An object of
    // another class leaves a nullptr in the list, so the size counts the objects and not the
    // successful casts.
    template <class T> std::vector<T*> All(int type) const
    {
        std::vector<T*> found;
        for (uint32_t id : Page()->GetDescendantIDsOfType(type))
            found.push_back(dynamic_cast<T*>(FindObjectByID(id)));
        return found;
    }
    // A meter without a column gives an empty name, so a comparison fails plainly instead of
    // crashing.
    static cppstring ColumnName(GUIMeter* meter)
    {
        GColumn* column = meter->GetColumn();
        return column != nullptr ? column->GetName() : cppstring();
    }
    // A single click reaches the page once the double-click time is over.
    void ClickOn(const GUIObject* object, guint state = 0)
    {
        // The state carries modifier keys; GDK_SHIFT_MASK adds the object to the selection.
        ClickAt(Middle(object), state);
        UntilClickDelivered();
    }
    // Returns when the command's messages are delivered and the page is redrawn, so a scripted
    // dialog has been answered by then. A failed dispatch ends only this helper.
    void Choose(const wchar_t* command)
    {
        ASSERT_TRUE(DispatchMenuCommand(command, false));
        DeliverAllPendingMessages();
        UntilRedrawn();
    }
    // A missing control, or one of another class, is recorded with its ID and returned as nullptr.
    // Callers that can go on without it have to test the result.
    template <class Widget> static Widget* Control(LXDialog& view, int id)
    {
        auto* widget = dynamic_cast<Widget*>(view.GetControl(id));
        EXPECT_NE(nullptr, widget) << id;
        return widget;
    }
    // GTK gives -1 when no row is active, so a missing control gives -2 and the two cannot be
    // confused.
    static int ComboRow(LXDialog& view, int id)
    {
        auto* combo = Control<Gtk::ComboBox>(view, id);
        return combo != nullptr ? combo->get_active_row_number() : -2;
    }
    // Does nothing when the control is missing; the failure has been recorded by then.
    static void SelectRow(LXDialog& view, int id, int row)
    {
        if (auto* combo = Control<Gtk::ComboBox>(view, id))
            combo->set_active(row);
    }

    TempFolder fFiles;
    // Held by pointer so that it can start after the reopening. It lasts as long as the fixture,
    // under the scripts that the tests set.
    std::unique_ptr<ScriptedDialogs> fUnscripted;
};

TEST_F(PageAndMeterCallers, TwoMetersOfDifferentColumnsAreEditedAtOnceWithOneUndoStep)
{
    std::vector<GUIDigitalMeter*> meters = All<GUIDigitalMeter>(kStdTypePageDigitalMeter);
    ASSERT_EQ(2u, meters.size());
    ClickOn(meters[0]);
    // Shift keeps the first meter selected, so the command edits both.
    ClickOn(meters[1], GDK_SHIFT_MASK);
    ASSERT_TRUE(meters[0]->IsSelected() && meters[1]->IsSelected());
    const uint32_t undo = fBrain.Get()->GetUndoCount();

    // Untouched OK: the popup showed no column, and each meter keeps its own.
    int shownRow = 0;
    std::string title;
    SetNextDialogViewScript([&](LXDialog& view) {
        title = view.get_title();
        // The variable starts at 0, a valid row, so the -1 expected below can only have come from
        // the view.
        shownRow = ComboRow(view, GDigitalMeterOptionsDlg::kColumnID);
        Click(view, kDialogOKControl);
    });
    Choose(L"DgOp");
    EXPECT_EQ("Digital Meter Options", title);
    EXPECT_EQ(-1, shownRow);
    EXPECT_EQ(L"Temperature", ColumnName(meters[0]));
    EXPECT_EQ(L"Pressure", ColumnName(meters[1]));

    // A chosen column applies to both, as one step.
    const uint32_t before = fBrain.Get()->GetUndoCount();
    SetNextDialogViewScript([&](LXDialog& view) {
        // The run's columns fill the rows in order: Time is 0, Temperature 1 and Pressure 2.
        SelectRow(view, GDigitalMeterOptionsDlg::kColumnID, 2);
        Click(view, kDialogOKControl);
    });
    Choose(L"DgOp");
    EXPECT_EQ(L"Pressure", ColumnName(meters[0]));
    EXPECT_EQ(L"Pressure", ColumnName(meters[1]));
    // Two meters are edited but one step is recorded, so a single Undo would take both back.
    EXPECT_EQ(before + 1, fBrain.Get()->GetUndoCount());
    // The untouched OK is expected to have recorded at least one step; the exact number is left
    // open.
    EXPECT_LE(undo + 1, before);

    // Cancel changes nothing and records nothing.
    SetNextDialogViewScript([&](LXDialog& view) {
        // Row 0 is Time, which neither meter shows, so a cancelled choice that still took effect
        // would be seen in the name.
        SelectRow(view, GDigitalMeterOptionsDlg::kColumnID, 0);
        Click(view, kDialogCancelControl);
    });
    Choose(L"DgOp");
    EXPECT_EQ(L"Pressure", ColumnName(meters[0]));
    EXPECT_EQ(before + 1, fBrain.Get()->GetUndoCount());
    SetNextDialogViewScript(nullptr);
}

TEST_F(PageAndMeterCallers, ADoubleClickOnAGaugeSetsItsRangeThroughTheView)
{
    std::vector<GUIGauge*> gauges = All<GUIGauge>(kStdTypePageGauge);
    ASSERT_EQ(1u, gauges.size());
    bool ran = false;
    // The title is checked inside the script, where the view exists. A failed EXPECT there does
    // not stop the script, so OK is still clicked.
    SetNextDialogViewScript([&](LXDialog& view) {
        ran = true;
        EXPECT_EQ("Gauge Options", std::string(view.get_title()));
        Type(view, GGaugeOptionsDlg::kLeftID, "0");
        Type(view, GGaugeOptionsDlg::kRightID, "5");
        Click(view, kDialogOKControl);
    });
    DoubleClickAt(Middle(gauges[0]));
    SetNextDialogViewScript(nullptr);
    // Without this the range checks could fail, or pass on old values, with no hint that the
    // double click had missed the gauge.
    ASSERT_TRUE(ran) << "the gauge's view opened";
    const SGUIGaugeDlgOptions options = gauges[0]->GetSGUIGaugeDlgOptions();
    EXPECT_EQ(0, options.min);
    EXPECT_EQ(5, options.max);
    // A new range must leave the meter's column as it was.
    EXPECT_EQ(L"Pressure", ColumnName(gauges[0]));
}

TEST_F(PageAndMeterCallers, TheThermometerOptionsCommandSetsTheSecondAxis)
{
    std::vector<GUIThermometer*> thermometers = All<GUIThermometer>(kStdTypePageThermometer);
    ASSERT_EQ(1u, thermometers.size());
    ClickOn(thermometers[0]);
    const uint32_t undo = fBrain.Get()->GetUndoCount();
    SetNextDialogViewScript([&](LXDialog& view) {
        // The Fahrenheit choice is stored as secondAxis 2. It and the typed top value go in with
        // one OK and count as one undo step.
        Click(view, GThermometerOptionsDlg::kFahrenheitID);
        Type(view, GThermometerOptionsDlg::kTopID, "60");
        Click(view, kDialogOKControl);
    });
    Choose(L"TmOp");
    SetNextDialogViewScript(nullptr);
    const SGUIThermometerDlgOptions options = thermometers[0]->GetSGUIThermometerDlgOptions();
    EXPECT_EQ(2, options.secondAxis);
    EXPECT_EQ(60, options.max);
    EXPECT_EQ(undo + 1, fBrain.Get()->GetUndoCount());
}

TEST_F(PageAndMeterCallers, NewPageAsACopyAfterTheFirstAndCancelAddsNone)
{
    const size_t objects = Page()->GetChildCount();
    const uint32_t undo = fBrain.Get()->GetUndoCount();
    SetNextDialogViewScript([&](LXDialog& view) {
        // The title is typed before Cancel so that there is an entry to throw away; neither a page
        // nor an undo step may come of it.
        Type(view, GAddNewPageDlg::kTitleID, "Never");
        Click(view, kDialogCancelControl);
    });
    Choose(L"NwPg");
    EXPECT_EQ(1u, Document()->GetPageCount());
    EXPECT_EQ(undo, fBrain.Get()->GetUndoCount());

    std::string number;
    SetNextDialogViewScript([&](LXDialog& view) {
        // Read while the dialog is open, before the page is made: it already shows the number the
        // new page will get.
        number = Control<Gtk::Label>(view, GAddNewPageDlg::kPageNumberID)->get_text();
        Click(view, GAddNewPageDlg::kCopyID);
        Click(view, kDialogOKControl);
    });
    Choose(L"NwPg");
    SetNextDialogViewScript(nullptr);
    EXPECT_EQ("Page 2", number);
    ASSERT_EQ(2u, Document()->GetPageCount());
    // Page indexes start at 0, so index 1 is the second page: the copy was put after the first and
    // is now shown.
    EXPECT_EQ(1, Document()->GetCurrentPageIndex());
    GPage* copy = Document()->GetPageAt(1);
    // The word for a copy comes from the string table, so the expected title, "Lab-" and that
    // word, follows the language in use.
    EXPECT_EQ(L"Lab-" + GetStringByKey(L"IDSX_COPY"), copy->GetTitle());
    EXPECT_EQ(objects, copy->GetChildCount()) << "the objects are copied";
    EXPECT_EQ(undo + 1, fBrain.Get()->GetUndoCount());
}

// The copy brings the objects, not a selection: the new page has none and
// the first keeps the person's.
TEST_F(PageAndMeterCallers, ACopiedPageComesWithNothingSelectedAndTheFirstKeepsItsSelection)
{
    // This test picks its commands from the named menu, while the others hand the command straight
    // to the dispatcher.
    UseMenuManager();
    GUIDigitalMeter* clicked = All<GUIDigitalMeter>(kStdTypePageDigitalMeter)[0];
    ClickOn(clicked);
    ASSERT_EQ(1u, Page()->GetListOfSelected().size());
    ASSERT_TRUE(clicked->IsSelected());
    SetNextDialogViewScript([&](LXDialog& view) {
        Click(view, GAddNewPageDlg::kCopyID);
        Click(view, kDialogOKControl);
    });
    ChooseFromMenu("PAGE", "NwPg");
    SetNextDialogViewScript(nullptr);
    ASSERT_EQ(2u, Document()->GetPageCount());
    GPage* copy = Document()->GetPageAt(1);
    ASSERT_EQ(copy, fBrain.Get()->GetActivePage());
    // Page() is still the first page here, since the fixture is not moved to the copy. That lets
    // the two pages be compared.
    ASSERT_EQ(Page()->GetChildCount(), copy->GetChildCount());
    EXPECT_TRUE(copy->GetListOfSelected().empty()) << copy->GetListOfSelected().size() << " selected on the copy";

    // Turning back must find the same page object, with the same meter selected as before the copy
    // was made.
    ChooseFromMenu("PAGE", "PrPg");
    ASSERT_EQ(Page(), fBrain.Get()->GetActivePage());
    const std::vector<GUIObject*> selected = Page()->GetListOfSelected();
    ASSERT_EQ(1u, selected.size());
    EXPECT_EQ(clicked, selected[0]);
}

// A table shows the document's columns; it owns none of them.
TEST_F(PageAndMeterCallers, ACopiedPageShowsTheSameColumnsAndDeletingItsTableKeepsThem)
{
    // Only this test needs a table, so it is added here and not in the fixture. It goes on the
    // opened document and is copied without a save in between.
    auto* table = dynamic_cast<GUITable*>(CreateUIObjectByType(kStdTypePageTable, Page()));
    ASSERT_NE(nullptr, table);
    Page()->AppendChild(table);
    table->SetXBounds(GRealRect(5.5, 0.5, 8.5, 4.5));
    std::vector<uint32_t> columns;
    // The IDs of the run's columns, in order. The copied table must list the same IDs: equal names
    // would not do, as duplicated columns would have those too.
    for (GStdObject* column : World()->GetDataSet(L"Run 1")->GetChildren())
        columns.push_back(column->GetID());
    ASSERT_TRUE(table->AddColumns(columns));
    // Counted before the copy. It is compared once after the copying and again after the copied
    // table is deleted.
    const size_t dataSets = World()->GetChildren().size();

    SetNextDialogViewScript([&](LXDialog& view) {
        Click(view, GAddNewPageDlg::kCopyID);
        Click(view, kDialogOKControl);
    });
    Choose(L"NwPg");
    SetNextDialogViewScript(nullptr);
    ASSERT_EQ(2u, Document()->GetPageCount());
    GPage* copy = Document()->GetPageAt(1);
    EXPECT_EQ(dataSets, World()->GetChildren().size()) << "no data set is copied with the page";
    const std::vector<uint32_t> copiedTables = copy->GetDescendantIDsOfType(kStdTypePageTable);
    ASSERT_EQ(1u, copiedTables.size());
    auto* copiedTable = dynamic_cast<GUITable*>(FindObjectByID(copiedTables[0]));
    ASSERT_NE(nullptr, copiedTable);
    EXPECT_EQ(columns, copiedTable->GetColumnIDs());

    // Edit > Delete of the copied table, clicked on the page now shown: the
    // columns stay, and so do the meters' readings.
    fPage = copy;
    EXPECT_FALSE(copiedTable->IsSelected()) << "the copy selects nothing";
    // On its frame, where a press takes the table and no cell.
    const GRealRect edge = copiedTable->GetXBounds();
    // A quarter of the frame's width in from the left edge, and a quarter of the way down: for a
    // table 4.0 high with its top at 0.5, y is 1.5.
    ClickAt(GRealPoint(edge.left + copiedTable->GetFrameWidth() / 4.0, edge.top + edge.GetHeight() / 4.0));
    UntilClickDelivered();
    ASSERT_TRUE(copiedTable->IsSelected());
    Choose(L"Dele");
    EXPECT_TRUE(copy->GetDescendantIDsOfType(kStdTypePageTable).empty());
    EXPECT_EQ(dataSets, World()->GetChildren().size());
    // Looked up by ID because a pointer would not tell whether the column still exists; a deleted
    // one would give nullptr here.
    for (uint32_t id : columns)
        EXPECT_NE(nullptr, dynamic_cast<GColumn*>(FindObjectByID(id))) << id;
    EXPECT_EQ(columns, table->GetColumnIDs()) << "the first page's table";
    EXPECT_EQ(L"Temperature", ColumnName(All<GUIDigitalMeter>(kStdTypePageDigitalMeter)[0]));
}

// An undo reads the pages and data back: the meters still show their columns' latest values.
TEST_F(PageAndMeterCallers, MetersShowTheLatestValuesAgainAfterAnUndo)
{
    // Plain OK is enough: the new page only provides a step for Undo to take back.
    SetNextDialogViewScript([](LXDialog& view) { Click(view, kDialogOKControl); });
    Choose(L"NwPg");
    SetNextDialogViewScript(nullptr);
    ASSERT_EQ(2u, Document()->GetPageCount());
    Choose(L"Undo");
    ASSERT_EQ(1u, Document()->GetPageCount());
    // Taken from the document again, because pages and meters from before the Undo are no longer
    // the ones in use.
    GPage* page = Document()->GetPageAt(0);
    size_t meters = 0;
    for (int type : {kStdTypePageDigitalMeter, kStdTypePageGauge, kStdTypePageThermometer})
        for (uint32_t id : page->GetDescendantIDsOfType(type))
        {
            auto* meter = dynamic_cast<GUIMeter*>(FindObjectByID(id));
            ASSERT_NE(nullptr, meter);
            ++meters;
            const cppstring column = ColumnName(meter);
            // The latest value is the last one in the column: 22.5 for Temperature and 103 for
            // Pressure.
            EXPECT_EQ(column == L"Temperature" ? 22.5 : 103.0, meter->GetValue()) << ConvertWideToUTF8(column);
        }
    // Two digital meters, one gauge and one thermometer. The count keeps the loops from passing
    // when they find nothing to check.
    EXPECT_EQ(4u, meters);
}

TEST_F(PageAndMeterCallers, PageOptionsFromTheMenuAndFromADoubleClickOnTheBarePage)
{
    std::string shownTitle;
    SetNextDialogViewScript([&](LXDialog& view) {
        // Read before the script changes anything, so it is the title the dialog opened with.
        shownTitle = Control<Gtk::Entry>(view, GPageOptionsDlg::kTitleID)->get_text();
        // Row 0 is the custom colour; standard colour i is row i + 1.
        SelectRow(view, GPageOptionsDlg::kColorComboID, 1 + 8);
        Click(view, kDialogOKControl);
    });
    Choose(L"PgOp");
    EXPECT_EQ("Lab", shownTitle);
    // Both the stored index and the colour itself are checked, since either could be set without
    // the other.
    EXPECT_EQ(8, Page()->GetPageOptions().color.index);
    EXPECT_TRUE(ColorsEqual(GetStandardColor(8), Page()->GetPageOptions().color));

    bool ran = false;
    SetNextDialogViewScript([&](LXDialog& view) {
        ran = true;
        // The dialog has to find the row from the page's stored colour: standard colour 8 is row 9
        // again.
        EXPECT_EQ(1 + 8, ComboRow(view, GPageOptionsDlg::kColorComboID)) << "the colour just chosen";
        Type(view, GPageOptionsDlg::kTitleID, "Gas laws");
        Click(view, kDialogOKControl);
    });
    // Clear of all four meters, which end at 5.0 both to the right and at the bottom, so the
    // double click goes to the page itself.
    DoubleClickAt(GRealPoint(7.0, 6.0));
    SetNextDialogViewScript(nullptr);
    EXPECT_TRUE(ran) << "the bare page opened its options";
    EXPECT_EQ(L"Gas laws", Page()->GetTitle());
}

TEST_F(PageAndMeterCallers, APagesInformationShowsOnceWhenItIsFirstTurnedTo)
{
    // A second page with its information on, in the saved file.
    SetNextDialogViewScript([](LXDialog& view) { Click(view, kDialogOKControl); });
    Choose(L"NwPg");
    ASSERT_EQ(2u, Document()->GetPageCount());
    // The page's own options are copied, changed and set back, so those not named here keep their
    // values.
    SPageOptions info = Document()->GetPageAt(1)->GetPageOptions();
    info.displayPageInfo = true;
    info.pageInfo = L"Read the thermometer every minute.";
    Document()->GetPageAt(1)->SetPageOptions(info);
    // Back to the first page before saving, so the document opens there and the second page is yet
    // to be turned to.
    Choose(L"PrPg");
    ASSERT_TRUE(SaveAndReopen(fFiles.Path() + "informed.cmbl"));
    UntilRedrawn();
    ASSERT_EQ(2u, Document()->GetPageCount());
    ASSERT_EQ(0, Document()->GetCurrentPageIndex());

    int shown = 0;
    std::string text;
    // One script for both visits. It captures the counter and the text by reference, so it can be
    // set twice and keep counting.
    auto count = [&](LXDialog& view) {
        ++shown;
        auto* textView = Control<Gtk::TextView>(view, GPageShowInfoDlg::kTextID);
        text = textView != nullptr ? std::string(textView->get_buffer()->get_text()) : std::string();
        EXPECT_EQ("Page Information", std::string(view.get_title()));
        Click(view, kDialogOKControl);
    };
    SetNextDialogViewScript(count);
    Choose(L"NxPg");
    EXPECT_EQ(1, shown);
    EXPECT_EQ("Read the thermometer every minute.", text);
    // Set again so that a second showing would be counted, and not be cancelled unseen by the
    // standing canceller.
    SetNextDialogViewScript(count);
    Choose(L"PrPg");
    Choose(L"NxPg");
    EXPECT_EQ(1, shown) << "not the second time";
    SetNextDialogViewScript(nullptr);
    // The page itself must still be turned to, even when its information is not shown again.
    EXPECT_EQ(1, Document()->GetCurrentPageIndex());
}
}   // namespace

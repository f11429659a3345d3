// The manual column and FFT/histogram column dialogs reached as a person
// reaches them: Data > New Manual Column..., Data > Column Options and a
// double click on a table's column header, each running the real view,
// worked through its controls while the modal run lasts.
#include "tests/gui_shell/CanvasTestSupport.h"

#include <string>
#include <vector>

#include "core/analysis/GUIHelperDataCurveFit.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLSource.h"
#include "tests/support/ScriptedDeviceSupport.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GColumnOptionsPanel.h"
#include "core/dialogs/GDataSetsPanel.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GFFTHistColumnOptsDlg.h"
#include "core/dialogs/GManualColumnDefPanel.h"
#include "core/dialogs/GManualColumnOptsDlg.h"
#include "core/menus/GCommandDispatch.h"
#include "core/menus/GMenuRefresh.h"
#include "core/objects/GMessenger.h"
#include "core/resources/GXColor.h"
#include "core/sensors/GMBLSensor.h"
#include "core/graphs/GUIGraphCartesian.h"
#include "core/objects/GStdTypes.h"
#include "core/pageobjects/GUIDigitalMeter.h"
#include "core/pageobjects/GUIGauge.h"
#include "core/pageobjects/GUIThermometer.h"
#include "core/sources/GSourceServer.h"
#include "core/table/GUITable.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/menus/LXMenuManager.h"
#include "gui/widgets/LXWidgetTree.h"

namespace manual_column_callers_tests
{
using Def = GManualColumnDefPanel;

// A device source with a test port whose Identify is counted.
class CountingSource : public PlainDeviceSource
{
public:
    explicit CountingSource(GStdObject* parent) : PlainDeviceSource(32, parent)
    {
        SetPortRef(GPortRef(2, L"test-port", L"Test Port", 0x08F7, 1));
    }
    // The double only counts the calls that reach it. Whether a click on Identify gets this far is
    // settled by the inherited pause, so the count tells how many requests were let through.
    void Identify() override { ++identified; }
    int identified = 0;
};

// A test here installs a view script, then opens a dialog by menu or double click. The script runs
// inside that call, works the controls and ends the modal run with OK or Cancel. What it sees is
// copied into locals captured by reference and checked once the call has returned. A script has to
// be installed before the action that opens its dialog.
class ManualColumnCallers : public CanvasTest
{
protected:
    // The remembered page is static and so outlives a dialog and a fixture. A test that ends on
    // Options leaves 1 there, and without this reset the next test would depend on which one ran
    // before it.
    ManualColumnCallers() { GManualColumnOptsDlg::SetRememberedPage(0); }
    // The body runs while fAnswers is still alive, as members are destroyed after it. ADD_FAILURE
    // is used because a fatal assertion, which returns from its function, can't stand in a
    // destructor.
    ~ManualColumnCallers() override
    {
        // Every question a step asked was answered; none was expected.
        for (const GShownDialog& shown : fAnswers.Shown())
            ADD_FAILURE() << "unexpected " << ConvertWideToUTF8(shown.kind) << ": " << ConvertWideToUTF8(shown.text);
    }

    // Fetched from the brain at each call, so that it follows the document when a test opens
    // another one.
    GDataWorld* World() const { return fBrain.Get()->GetDataWorld(); }
    // Two runs of Time and Position in a table, the document saved and
    // opened again as File > Open does.
    void OpenTwoRuns()
    {
        // The IDs are gathered in the order the table is to show them: Time and Position of Run 1,
        // then Time and Position of Run 2.
        std::vector<uint32_t> shown;
        const std::vector<double> values[] = {{3, 1, 4, 2}, {5, 8, 6, 7}};
        for (int run = 0; run < 2; ++run)
        {
            GDataSet* dataSet = World()->NewDataSet(run == 0 ? L"Run 1" : L"Run 2");
            GColumn* time = AddNamedColumn(dataSet, L"Time", {0, 1, 2, 3});
            GColumn* position = AddNamedColumn(dataSet, L"Position", values[run]);
            // The runs get different places, 2 and 3, so that a later check can tell a column that
            // kept its own precision from one that took the other run's.
            position->SetDisplayDigits(run == 0 ? 2 : 3);
            shown.push_back(time->GetID());
            shown.push_back(position->GetID());
        }
        auto* table = dynamic_cast<GUITable*>(CreateUIObjectByType(kStdTypePageTable, Page()));
        Page()->AppendChild(table);
        table->SetXBounds(GRealRect(0.2, 0.2, 6.8, 4.0));
        table->SetShownColumns(shown, true);
        Page()->XInvalidateAllObjects();
        UntilRedrawn();
        // The pointers and IDs gathered above are not used past this point. Tests find the
        // reopened objects again by name or type, through Column() and Table().
        ASSERT_TRUE(ReopenFromFile(fFiles.Path() + "two runs.cmbl"));
    }
    // Gives null unless the page holds exactly one table, so a helper can't work on the wrong one
    // when a test adds a second.
    GUITable* Table() const
    {
        const std::vector<uint32_t> ids = Page()->GetDescendantIDsOfType(kStdTypePageTable);
        return ids.size() == 1 ? dynamic_cast<GUITable*>(FindObjectByID(ids[0])) : nullptr;
    }
    // Null stands for a missing data set as well as for a missing column. Tests use that both to
    // prove a column exists and to prove that Cancel, Undo or File > New left none.
    GColumn* Column(const wchar_t* dataSet, const wchar_t* column) const
    {
        GDataSet* set = World()->GetDataSet(dataSet);
        return set != nullptr ? set->FindColumnByName(column) : nullptr;
    }
    // A double click, as the toolkit delivers it, on the table's column
    // header over that column.
    void DoubleClickHeader(GColumn* target)
    {
        // The header is searched rather than computed: points at mid height of the band, 0.05
        // apart, are put to ColumnAtPoint until one belongs to the target. A column narrower than
        // that step could be passed over.
        GUITable* table = Table();
        ASSERT_NE(nullptr, table);
        ASSERT_NE(nullptr, target);
        const GRealRect band = table->GetAreas().at(L"GXE_TableColumnNames").rect;
        const GRealRect bounds = table->GetXBounds();
        const double y = (band.top + band.bottom) / 2;
        for (double x = band.left + 0.02; x < band.right; x += 0.05)
        {
            if (table->ColumnAtPoint(GRealPoint(x, y)) != target->GetID())
                continue;
            // ColumnAtPoint takes table coordinates and the click takes page coordinates, hence
            // the added bounds. The extra 0.03 moves the click off the column's left edge, where
            // the first hit may lie. With the table at 0.2 and a hit at 1.02, the click goes to
            // 0.2 + 1.02 + 0.03 = 1.25.
            DoubleClickAt(GRealPoint(bounds.left + x + 0.03, bounds.top + y));
            return;
        }
        ADD_FAILURE() << "the column is not under the header band";
    }
    // The action runs its handler before activate() returns, so a dialog it opens has been worked
    // through and closed by then. Delivering the messages and redrawing afterwards lets callers
    // check the document and the canvas right away.
    void Activate(LXMenuManager& menus, const std::string& name)
    {
        Glib::RefPtr<Gtk::Action> action = menus.GetAction(name);
        ASSERT_TRUE(bool(action)) << name;
        action->activate();
        DeliverAllPendingMessages();
        UntilRedrawn();
    }
    // Data > Column Options > the column's name.
    void ChooseColumnOptions(LXMenuManager& menus, const cppstring& columnName)
    {
        // The menu is told that it opens before an item is chosen, as happens when a person pulls
        // it down.
        menus.OnMenuActivate("DATA");
        const std::vector<cppstring> entries = GetDataMenuEntries(*World(), EDataMenuGroup::ColumnOptions);
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i] == columnName)
            {
                // The action's name comes from the position of the entry, not from its text: the
                // second entry gives the item name for index 1. The entries must therefore be read
                // from the same world that the menu shows.
                Activate(menus, ConvertWideToUTF8(GetDataMenuItemName(EDataMenuGroup::ColumnOptions, int(i))));
                return;
            }
        ADD_FAILURE() << "no Column Options item for " << ConvertWideToUTF8(columnName);
    }
    // A control that is missing or is no entry gives an empty string, so a wrong ID shows up as a
    // failed comparison with the expected text and not as a crash.
    static std::string Text(LXDialog& view, int id)
    {
        auto* entry = dynamic_cast<Gtk::Entry*>(view.GetControl(id));
        return entry != nullptr ? std::string(entry->get_text()) : std::string();
    }
    // The cast to a reference throws std::bad_cast if the view has no tabs, so this is for the
    // tabbed dialogs only.
    static int Pages(LXDialog& view) { return dynamic_cast<LXTabbedDialog&>(view).GetNotebook().get_n_pages(); }
    // Picks by row number, for lists whose order the caller knows. Where the order isn't known,
    // tests look through the rows for their text instead.
    static void PickRow(LXDialog& view, int id, int row)
    {
        auto* combo = dynamic_cast<Gtk::ComboBox*>(view.GetControl(id));
        ASSERT_NE(nullptr, combo) << id;
        combo->set_active(row);
    }

    TempFolder fFiles;
    ScriptedDialogs fAnswers;
};

TEST_F(ManualColumnCallers, AFreshDocumentGetsItsFirstColumnInANewDataSet)
{
    LXMenuManager menus;
    ASSERT_TRUE(World()->GetVisibleDataSetIDs().empty()) << "a fresh document";
    // Undo steps are compared with this starting count, so whatever setting up the document
    // recorded doesn't matter.
    const uint32_t undo = fBrain.Get()->GetUndoCount();
    bool ran = false, stayedOpen = false;
    int pages = 0;
    // 99 can't pass for the expected 0. The check below fails if the script never ran or the tree
    // wasn't found, instead of taking either for an empty list.
    size_t rows = 99;
    SetNextDialogViewScript([&](LXDialog& view) {
        ran = true;
        pages = Pages(view);
        auto* tree = dynamic_cast<LXWidgetTree*>(view.GetControl(GDataSetsPanel::kTreeID));
        rows = tree != nullptr ? tree->GetStore()->children().size() : 99;
        Type(view, Def::kNameID, "Height");
        Type(view, Def::kUnitsID, "cm");
        int response = 0;
        // Connected before the click on OK, because the response is sent during that click. It
        // stays 0 if the dialog refuses to close.
        view.signal_response().connect([&response](int r) { response = r; });
        Click(view, kDialogOKControl);
        // If OK was refused the modal run is still going, and it has to be ended with Cancel or
        // the test would wait in it. The refusal is reported after the dialog has closed.
        stayedOpen = response != Gtk::RESPONSE_OK;
        if (stayedOpen)
            Click(view, kDialogCancelControl);
    });
    Activate(menus, "MCol");
    SetNextDialogViewScript(nullptr);
    ASSERT_TRUE(ran) << "the dialog's view opened";
    EXPECT_FALSE(stayedOpen) << "OK is accepted with no data set to tick";
    EXPECT_EQ(3, pages);
    EXPECT_EQ(0u, rows) << "no data set is offered";
    const std::vector<uint32_t> sets = World()->GetVisibleDataSetIDs();
    ASSERT_EQ(1u, sets.size()) << "a new data set holds the column";
    GColumn* column = World()->GetDataSetByID(sets[0])->FindColumnByName(L"Height");
    ASSERT_NE(nullptr, column);
    EXPECT_EQ(L"cm", column->GetUnits());
    // The data set and its column are made in one undo step, so a person takes both back with one
    // Undo.
    EXPECT_EQ(undo + 1, fBrain.Get()->GetUndoCount());

    // Cancel makes nothing and records nothing.
    SetNextDialogViewScript([&](LXDialog& view) {
        Type(view, Def::kNameID, "Width");
        Click(view, kDialogCancelControl);
    });
    Activate(menus, "MCol");
    EXPECT_EQ(1u, World()->GetVisibleDataSetIDs().size());
    EXPECT_EQ(nullptr, World()->GetDataSetByID(sets[0])->FindColumnByName(L"Width"));
    EXPECT_EQ(undo + 1, fBrain.Get()->GetUndoCount());
}

// New columns made one after another each get a short name of their own, so
// a linear fit of one against another names both.
TEST_F(ManualColumnCallers, EachNewColumnGetsAShortNameOfItsOwnAndAFitNamesBoth)
{
    LXMenuManager menus;
    // One row for each column made, with what is typed, what the dialog must offer before the
    // typing, and what the column must end up with. A null in the first two fields leaves the
    // offer untouched.
    struct Step
    {
        const char* name;       // typed; none keeps the offered name
        const char* shortName;  // typed; none keeps the offered short name
        const char* offeredName;
        const char* offeredShortName;
        const wchar_t* madeName;
        const wchar_t* madeShortName;
    };
    // The rows build on each other, so their order matters. Column takes C, so Column 2 is offered
    // D and the third offer is E. Typing Mass replaces that offer with M. Momentum finds M taken
    // and gets N. As E is still free, it is offered again to the last two rows. The x typed for
    // Stretch is kept as it is.
    const Step steps[] = {
        {nullptr, nullptr, "Column", "C", L"Column", L"C"},
        {nullptr, nullptr, "Column 2", "D", L"Column 2", L"D"},
        {"Mass", nullptr, "Column 3", "E", L"Mass", L"M"},
        {"Momentum", nullptr, "Column 3", "E", L"Momentum", L"N"},
        {"Stretch", "x", "Column 3", "E", L"Stretch", L"x"},
    };
    std::vector<GColumn*> made;
    for (const Step& step : steps)
    {
        std::string offeredName, offeredShortName;
        SetNextDialogViewScript([&](LXDialog& view) {
            // The offers are read before anything is typed, since typing a name may change the
            // short name as well.
            offeredName = Text(view, Def::kNameID);
            offeredShortName = Text(view, Def::kShortNameID);
            if (step.name != nullptr)
                Type(view, Def::kNameID, step.name);
            if (step.shortName != nullptr)
                Type(view, Def::kShortNameID, step.shortName);
            Click(view, kDialogOKControl);
        });
        Activate(menus, "MCol");
        SetNextDialogViewScript(nullptr);
        EXPECT_EQ(step.offeredName, offeredName);
        EXPECT_EQ(step.offeredShortName, offeredShortName) << offeredName;
        const std::vector<uint32_t> sets = World()->GetVisibleDataSetIDs();
        // Still one data set after every pass: the first column brought it into being and the
        // later ones join it.
        ASSERT_EQ(1u, sets.size());
        GColumn* column = World()->GetDataSetByID(sets[0])->FindColumnByName(step.madeName);
        ASSERT_NE(nullptr, column) << ConvertWideToUTF8(step.madeName);
        EXPECT_EQ(ConvertWideToUTF8(step.madeShortName), ConvertWideToUTF8(column->GetShortName())) << ConvertWideToUTF8(step.madeName);
        // These pointers serve until the document is reopened for the fit; after that the objects
        // are looked up again.
        made.push_back(column);
    }

    // Column 2 against Column, typed in, graphed and fitted from the file.
    for (int i = 0; i < 5; ++i)
    {
        // The pairs are (0, 1), (1, 3), (2, 5), (3, 7) and (4, 9), which lie on one straight line,
        // so the linear fit has an exact solution.
        made[0]->AppendValue(i);
        made[1]->AppendValue(2.0 * i + 1.0);
    }
    auto* graph = dynamic_cast<GUIGraphCartesian*>(CreateUIObjectByType(kStdTypePageGraphCartesian, Page()));
    ASSERT_NE(nullptr, graph);
    Page()->AppendChild(graph);
    graph->SetXBounds(GRealRect(0.5, 0.5, 7.5, 5.5));
    // The column on the y axis comes first: Column 2, with short name D, is plotted against
    // Column, with short name C. The equation expected at the end depends on this order.
    graph->AddTrace(made[1]->GetID(), made[0]->GetID());
    ASSERT_TRUE(ReopenFromFile(fFiles.Path() + "fit.cmbl"));
    // This is the middle of the graph's bounds: (0.5 + 7.5) / 2 = 4 and (0.5 + 5.5) / 2 = 3. The
    // click has to be delivered before the fit command is sent, so that the command finds the
    // graph chosen.
    ClickAt(GRealPoint(4.0, 3.0));
    UntilClickDelivered();
    // The fit command opens a dialog too. Its script must be in place before the dispatch and
    // accepts what is offered.
    SetNextDialogViewScript([&](LXDialog& view) { Click(view, kDialogOKControl); });
    ASSERT_TRUE(DispatchMenuCommand(L"LnFt", false));
    DeliverAllPendingMessages();
    SetNextDialogViewScript(nullptr);
    UntilRedrawn();
    const std::vector<uint32_t> graphs = Page()->GetDescendantIDsOfType(kStdTypePageGraphCartesian);
    ASSERT_EQ(1u, graphs.size());
    auto* opened = dynamic_cast<GUIGraph*>(FindObjectByID(graphs[0]));
    ASSERT_NE(nullptr, opened);
    // The fit's box belongs to the graph, so it is looked for among the graph's subordinate
    // objects and not at the top level of the page.
    const std::vector<GUIObject*> fits = opened->GetSubordinateObjects(kStdTypePageHelperDataCurveFit);
    ASSERT_EQ(1u, fits.size());
    auto* fit = dynamic_cast<GUIHelperDataCurveFit*>(fits[0]);
    ASSERT_NE(nullptr, fit);
    const std::vector<cppstring> lines = fit->GetDisplayLines();
    ASSERT_FALSE(lines.empty());
    // The line must hold D for y and C for x. If both columns had the same short name, the
    // equation couldn't tell them apart.
    bool equation = false;
    for (const cppstring& line : lines)
        equation = equation || line == L"D = mC+b";
    EXPECT_TRUE(equation) << ConvertWideToUTF8(lines.size() > 1 ? lines[1] : lines[0]);
}

TEST_F(ManualColumnCallers, ANewColumnGoesIntoTheTickedRunsWithOneUndoStepAndTheirOwnColours)
{
    OpenTwoRuns();
    LXMenuManager menus;
    const uint32_t undo = fBrain.Get()->GetUndoCount();
    // The script ticks nothing on the data-sets page. It relies on both runs being ticked when the
    // dialog opens, which the two lookups below confirm.
    SetNextDialogViewScript([&](LXDialog& view) {
        Type(view, Def::kNameID, "Height");
        // A colour chosen on "Options" reaches no column of two runs.
        PickRow(view, GColumnOptionsPanel::kColorComboID, 1 + kStandardColorRed);
        Click(view, kDialogOKControl);
    });
    Activate(menus, "MCol");
    GColumn* first = Column(L"Run 1", L"Height");
    GColumn* second = Column(L"Run 2", L"Height");
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_NE(GetStandardColor(kStandardColorRed), first->GetDisplayOptions().color);
    EXPECT_NE(GetStandardColor(kStandardColorRed), second->GetDisplayOptions().color);
    EXPECT_EQ(2u, World()->GetVisibleDataSetIDs().size()) << "no new data set";
    EXPECT_EQ(undo + 1, fBrain.Get()->GetUndoCount());
    // A single Undo has to remove the column from both runs, which shows that the one recorded
    // step covers the two of them.
    ASSERT_TRUE(DispatchMenuCommand(L"Undo", false));
    DeliverAllPendingMessages();
    EXPECT_EQ(nullptr, Column(L"Run 1", L"Height"));
    EXPECT_EQ(nullptr, Column(L"Run 2", L"Height"));
}

TEST_F(ManualColumnCallers, ADoubleClickOnAColumnHeaderEditsTheColumnAndCancelChangesNothing)
{
    OpenTwoRuns();
    const uint32_t undo = fBrain.Get()->GetUndoCount();
    std::string title, shownName;
    int pages = 0;
    SetNextDialogViewScript([&](LXDialog& view) {
        title = view.get_title();
        shownName = Text(view, Def::kNameID);
        // The count is 2 here against 3 for a new column, since an existing column already has its
        // data set.
        pages = Pages(view);
        Type(view, Def::kNameID, "Height");
        Click(view, kDialogCancelControl);
    });
    // Run 2 is chosen on purpose: an edit that went to the first column of that name would change
    // Run 1 and be caught by the later checks.
    DoubleClickHeader(Column(L"Run 2", L"Position"));
    EXPECT_EQ(ConvertWideToUTF8(GetStringByKey(L"IDSX_EDIT_MANUAL_COLUMN")), title);
    EXPECT_EQ("Position", shownName);
    EXPECT_EQ(2, pages) << "an edit has no data-sets page";
    EXPECT_NE(nullptr, Column(L"Run 2", L"Position"));
    EXPECT_EQ(undo, fBrain.Get()->GetUndoCount());

    SetNextDialogViewScript([&](LXDialog& view) {
        Type(view, Def::kNameID, "Height");
        Click(view, kDialogOKControl);
    });
    // Run 1 has a Position as well. An edit from the header stays with the column under the
    // pointer, while Column Options works on the columns of that name in both runs.
    DoubleClickHeader(Column(L"Run 2", L"Position"));
    ASSERT_NE(nullptr, Column(L"Run 2", L"Height"));
    EXPECT_NE(nullptr, Column(L"Run 1", L"Position")) << "the other run's column stays";
    EXPECT_EQ(undo + 1, fBrain.Get()->GetUndoCount());
}

TEST_F(ManualColumnCallers, ColumnOptionsEditsBothRunsColourAndKeepsTheirPrecisions)
{
    OpenTwoRuns();
    LXMenuManager menus;
    const uint32_t undo = fBrain.Get()->GetUndoCount();
    // Starts as true so that the check fails if the script never ran.
    bool nameLocked = true;
    SetNextDialogViewScript([&](LXDialog& view) {
        nameLocked = !view.GetControl(Def::kNameID)->is_sensitive();
        // Page 1 is Options. Closing the dialog here is also what makes the remembered page 1 at
        // the end of the test.
        dynamic_cast<LXTabbedDialog&>(view).SetCurrentPage(1);
        // One row stands before the standard colours, so colour n is found in row n + 1.
        PickRow(view, GColumnOptionsPanel::kColorComboID, 1 + kStandardColorRed);
        Click(view, kDialogOKControl);
    });
    ChooseColumnOptions(menus, L"Position");
    EXPECT_FALSE(nameLocked) << "one column in each run may take a new name";
    for (const wchar_t* run : {L"Run 1", L"Run 2"})
    {
        GColumn* column = Column(run, L"Position");
        ASSERT_NE(nullptr, column);
        EXPECT_EQ(GetStandardColor(kStandardColorRed), column->GetDisplayOptions().color);
    }
    // The runs were given 2 and 3 places. A dialog that wrote back all it showed, and not just the
    // changed colour, would leave both with the same number.
    EXPECT_EQ(2, Column(L"Run 1", L"Position")->GetDisplayOptions().precision);
    EXPECT_EQ(3, Column(L"Run 2", L"Position")->GetDisplayOptions().precision);
    EXPECT_EQ(undo + 1, fBrain.Get()->GetUndoCount());
    EXPECT_EQ(1, GManualColumnOptsDlg::GetRememberedPage()) << "the edit ended on Options";
}

// A point style or count of places picked on the Options page that the
// first run's column already has reaches the second run's too, with the
// colour picked; Undo gives each column its own back.
TEST_F(ManualColumnCallers, ColumnOptionsGiveBothRunsTheStyleOrPlacesTheFirstHolds)
{
    OpenTwoRuns();
    LXMenuManager menus;
    // Both passes use the same document. The Undo at the end of a pass must bring back the
    // original styles and places, or the assertions that open the second pass fail.
    for (const int control : {int(GColumnOptionsPanel::kStyleID), int(GColumnOptionsPanel::kPrecisionID)})
    {
        SCOPED_TRACE(control == GColumnOptionsPanel::kStyleID ? "style" : "places");
        GColumn* first = Column(L"Run 1", L"Position");
        GColumn* second = Column(L"Run 2", L"Position");
        ASSERT_TRUE(first != nullptr && second != nullptr);
        // Styles and colours are copied by value before the edit, one for each run, to be compared
        // again after the Undo.
        const int32_t styles[2] = {first->ppStyle, second->ppStyle};
        const GColor colors[2] = {first->GetColor(), second->GetColor()};
        // With equal styles the edit would change nothing in the second run, and the test would
        // pass without proving anything.
        ASSERT_NE(styles[0], styles[1]);
        ASSERT_EQ(2, first->GetPrecision());
        ASSERT_EQ(3, second->GetPrecision());
        bool picked = false;
        SetNextDialogViewScript([&](LXDialog& view) {
            dynamic_cast<LXTabbedDialog&>(view).SetCurrentPage(1);
            PickRow(view, GColumnOptionsPanel::kColorComboID, 1 + kStandardColorRed);
            auto* list = dynamic_cast<Gtk::ComboBoxText*>(view.GetControl(control));
            ASSERT_NE(nullptr, list);
            if (control == GColumnOptionsPanel::kStyleID)
            {
                // The style list is in the order of the style values, so the value of the first
                // run's column serves as the row number.
                list->set_active(styles[0]);
                picked = list->get_active_row_number() == styles[0];
            }
            else
                for (int row = 0; row < int(list->get_model()->children().size()) && !picked; ++row)
                {
                    // The places are found by their text, trying the rows in turn until one reads
                    // 2, the count Run 1 already has. The loop stops there, leaving that row
                    // active for OK.
                    list->set_active(row);
                    picked = list->get_active_text() == "2";
                }
            Click(view, kDialogOKControl);
        });
        ChooseColumnOptions(menus, L"Position");
        ASSERT_TRUE(picked);
        const bool style = control == GColumnOptionsPanel::kStyleID;
        const wchar_t* runs[2] = {L"Run 1", L"Run 2"};
        for (int i = 0; i < 2; ++i)
        {
            GColumn* column = Column(runs[i], L"Position");
            ASSERT_NE(nullptr, column);
            EXPECT_EQ(GetStandardColor(kStandardColorRed), column->GetDisplayOptions().color);
            // In the style pass both columns must have the first run's style. In the places pass
            // each must still have its own, styles[i].
            EXPECT_EQ(style ? styles[0] : styles[i], int32_t(column->ppStyle));
            // In the style pass the places stay at 2 and 3, which is 2 + i. In the places pass
            // both are 2, so only the second run's count changes.
            EXPECT_EQ(style ? 2 + i : 2, column->GetPrecision());
        }
        ASSERT_TRUE(DispatchMenuCommand(L"Undo", false));
        DeliverAllPendingMessages();
        for (int i = 0; i < 2; ++i)
        {
            GColumn* column = Column(runs[i], L"Position");
            ASSERT_NE(nullptr, column);
            EXPECT_EQ(colors[i], column->GetDisplayOptions().color);
            EXPECT_EQ(styles[i], int32_t(column->ppStyle));
            EXPECT_EQ(2 + i, column->GetPrecision());
        }
    }
}

// A drawn cell of an opened document takes the count of decimal places
// chosen on the Options page at once: no text of the old format is kept.
TEST_F(ManualColumnCallers, ACellShownInTheTableTakesTheDecimalPlacesChosenOnTheOptionsPage)
{
    GDataSet* dataSet = World()->NewDataSet(L"Run 1");
    GColumn* time = AddNamedColumn(dataSet, L"Time", {0, 1});
    GColumn* value = AddNamedColumn(dataSet, L"Count", {-123456789.0, 5});
    auto* table = dynamic_cast<GUITable*>(CreateUIObjectByType(kStdTypePageTable, Page()));
    Page()->AppendChild(table);
    table->SetXBounds(GRealRect(0.2, 0.2, 6.8, 4.0));
    table->SetShownColumns({time->GetID(), value->GetID()}, true);
    Page()->XInvalidateAllObjects();
    UntilRedrawn();
    ASSERT_TRUE(ReopenFromFile(fFiles.Path() + "large value.cmbl"));
    // The cells are drawn once with automatic places, so that a text in the old format exists
    // before the format is changed.
    UntilRedrawn();
    GColumn* count = Column(L"Run 1", L"Count");
    ASSERT_NE(nullptr, count);
    EXPECT_EQ(L"-1E+08", count->GetCellDisplayText(0)) << "automatic places before";

    bool picked = false;
    SetNextDialogViewScript([&](LXDialog& view) {
        dynamic_cast<LXTabbedDialog&>(view).SetCurrentPage(1);
        auto* places = dynamic_cast<Gtk::ComboBoxText*>(view.GetControl(GColumnOptionsPanel::kPrecisionID));
        ASSERT_NE(nullptr, places);
        const int rows = int(places->get_model()->children().size());
        for (int row = 0; row < rows && !picked; ++row)
        {
            places->set_active(row);
            // The flag ends the loop at the wanted row and later shows that the list offered it.
            picked = places->get_active_text() == "2";
        }
        Click(view, kDialogOKControl);
    });
    DoubleClickHeader(count);
    ASSERT_TRUE(picked);
    UntilRedrawn();
    // The same value goes from no decimals to two: -123456789 is shown as -1E+08 before and as
    // -1.23E+08 now. The 5 beside it becomes 5.00, so the new places reach a number without
    // exponent too.
    EXPECT_EQ(L"-1.23E+08", count->GetCellDisplayText(0));
    EXPECT_EQ(L"5.00", count->GetCellDisplayText(1));
}

// Every setting Column Options lets a person choose for a column (name,
// short name, units, data type and its format on the first page; point
// style, the interval of the points, decimal places and colour on Options)
// comes back from the saved file, opened after File > New: each one away
// from what a new column holds and from the column read before it, so a
// setting the file leaves out cannot come back by itself.
TEST_F(ManualColumnCallers, EverySettingChosenInColumnOptionsComesBackFromTheSavedFile)
{
    // The settings as text, in the order the person chooses them.
    const auto settings = [](GColumn* c) {
        const GColor& k = c->GetColor();
        // The checks below go by position: 0 name, 1 short name, 2 units, 3 data type, 4 time
        // format, 5 point style, 6 interval, 7 places, 8 colour. The word auto is added to 6 and 7
        // so that a 5 chosen by hand differs from an automatic 5.
        return std::vector<cppstring>{c->GetName(),
                                      c->GetShortName(),
                                      c->GetUnits(),
                                      ConvertLongToString(c->GetDataType()),
                                      c->timeOfDayFormat,
                                      ConvertLongToString(c->ppStyle),
                                      ConvertLongToString(c->ppInterval) + (c->ppIntervalAuto ? L" auto" : L""),
                                      ConvertLongToString(c->GetPrecision()) +
                                          (c->GetAutomaticDecimal() ? L" auto" : L""),
                                      ConvertLongToString(k.red) + L" " + ConvertLongToString(k.green) + L" " +
                                          ConvertLongToString(k.blue)};
    };
    // What a new column holds, made before any other.
    GDataSet* other = World()->NewDataSet(L"Fresh");
    const std::vector<cppstring> made = settings(AddNamedColumn(other, L"Column"));
    // The settings are kept as text, so the column they came from can go. Left in place, its data
    // set would be part of the document that is edited and saved.
    World()->DeleteChildByID(other->GetID());
    GDataSet* dataSet = World()->NewDataSet(L"Run 1");
    AddNamedColumn(dataSet, L"Time", {0, 1, 2, 3});
    AddNamedColumn(dataSet, L"Position", {3, 1, 4, 2});
    LXMenuManager menus;
    std::vector<std::string> chosen;
    // Chooses a row by the text a person sees and notes it in chosen. If no row matches, the
    // failure names the text and chosen stays one short, which the count after the dialog catches.
    const auto pick = [&chosen](LXDialog& view, int id, const std::string& text) {
        auto* list = dynamic_cast<Gtk::ComboBoxText*>(view.GetControl(id));
        ASSERT_NE(nullptr, list) << id;
        for (int row = 0; row < int(list->get_model()->children().size()); ++row)
        {
            list->set_active(row);
            if (list->get_active_text() == text)
            {
                chosen.push_back(text);
                return;
            }
        }
        ADD_FAILURE() << "no row " << text << " in " << id;
    };
    const std::string dateAndTime =
        ConvertWideToUTF8(GetStringByKey(L"IDSX_MANUAL_COLUMN_TYPE_TIME_OF_DAY_DATE_AND_TIME"));
    const std::string format = ConvertWideToUTF8(GetStringByKey(L"IDSX_TIME_OF_DAY_FORMAT_DATE_AND_TIME_2"));
    // The text is taken five entries after the one for no style, so the style strings must stay
    // together and in order in the string table.
    const std::string style =
        ConvertWideToUTF8(GetStringByIndex(uint32_t(GetStringIndexByKey(L"IDSX_PP_STYLE_NONE") + 5)));
    SetNextDialogViewScript([&](LXDialog& view) {
        Type(view, Def::kNameID, "Height");
        Type(view, Def::kShortNameID, "hgt");
        Type(view, Def::kUnitsID, "cm");
        pick(view, Def::kDataTypeID, dateAndTime);
        pick(view, Def::kFormatID, format);
        dynamic_cast<LXTabbedDialog&>(view).SetCurrentPage(1);
        pick(view, GColumnOptionsPanel::kStyleID, style);
        pick(view, GColumnOptionsPanel::kIntervalID, "5");
        pick(view, GColumnOptionsPanel::kPrecisionID, "3");
        PickRow(view, GColumnOptionsPanel::kColorComboID, 1 + kStandardColorRed);
        Click(view, kDialogOKControl);
    });
    ChooseColumnOptions(menus, L"Position");
    SetNextDialogViewScript(nullptr);
    // Five lists go through pick: data type, format, style, interval and places. The colour is set
    // with PickRow and doesn't count.
    ASSERT_EQ(5u, chosen.size()) << "every list offered its row: " << testing::PrintToString(chosen);

    GColumn* edited = Column(L"Run 1", L"Height");
    ASSERT_NE(nullptr, edited);
    const std::vector<cppstring> expected = settings(edited);
    EXPECT_EQ(L"YY-MM-DD hh:mm:ss", expected[4]);
    EXPECT_EQ(L"5", expected[6]);
    EXPECT_EQ(L"3", expected[7]);
    EXPECT_EQ(GetStandardColor(kStandardColorRed), edited->GetColor());
    const std::vector<cppstring> time = settings(Column(L"Run 1", L"Time"));
    for (size_t i = 0; i < expected.size(); ++i)
    {
        // Each of the nine settings has to differ from a new column's and from Time's. Otherwise a
        // setting missing from the file could still read back right, from a default or left over
        // from the column before.
        EXPECT_NE(made[i], expected[i]) << "setting " << i << " is what a new column holds";
        EXPECT_NE(time[i], expected[i]) << "setting " << i << " is the Time column's";
    }

    // File > Save As, File > New, File > Open of the saved file.
    const std::string path = fFiles.Path() + "height.cmbl";
    {
        // The file choosers are to be gathered here, apart from fAnswers, whose list must be empty
        // when the fixture ends.
        ScriptedDialogs files;
        // Save As and Open both get their path from this hook, so the file opened is the one just
        // written.
        SetChosenPathHook([path](const GShownDialog&) { return ConvertUTF8ToWide(path); });
        Activate(menus, "FSas");
        Activate(menus, "FNew");
        // Makes sure that File > New dropped the edited column. A Height found after the opening
        // can then come only from the file.
        ASSERT_EQ(nullptr, Column(L"Run 1", L"Height")) << "a fresh document";
        Activate(menus, "FOpN");
        SetChosenPathHook(nullptr);
        for (const GShownDialog& shown : files.Shown())
            EXPECT_EQ(L"FileChooser", shown.kind) << ConvertWideToUTF8(shown.text);
    }
    // The fixture's page belonged to the earlier document and must be replaced before a helper
    // uses it.
    fPage = fBrain.Get()->GetActivePage();
    GColumn* opened = Column(L"Run 1", L"Height");
    ASSERT_NE(nullptr, opened) << "the saved column";
    const std::vector<cppstring> read = settings(opened);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(ConvertWideToUTF8(expected[i]), ConvertWideToUTF8(read[i])) << "setting " << i;
}

// Column Options gives Position a new name and units: every meter of it
// shows them at once, as a whole redraw of the page does.
TEST_F(ManualColumnCallers, ANewNameAndUnitsFromColumnOptionsReachEveryMetersTitle)
{
    LXMenuManager menus;
    // The wrapper stops this test if an assertion inside the helper failed; a fatal assertion by
    // itself leaves only the function it stands in.
    ASSERT_NO_FATAL_FAILURE(OpenTwoRuns());
    GColumn* position = Column(L"Run 1", L"Position");
    ASSERT_NE(nullptr, position);
    std::vector<GUIObject*> meters;
    // The table ends at 4.0 and the meters start at 4.1. They stand side by side with gaps of 0.2,
    // so the pixels read for one hold nothing of its neighbours.
    const std::pair<int, GRealRect> made[] = {{kStdTypePageDigitalMeter, GRealRect(0.2, 4.1, 2.0, 5.0)},
                                              {kStdTypePageGauge, GRealRect(2.2, 4.1, 4.0, 5.6)},
                                              {kStdTypePageThermometer, GRealRect(4.2, 4.1, 5.2, 5.9)}};
    for (const auto& [type, bounds] : made)
    {
        auto* meter = dynamic_cast<GUIMeter*>(CreateUIObjectByType(type, Page()));
        ASSERT_NE(nullptr, meter);
        Page()->AppendChild(meter);
        meter->SetXBounds(bounds);
        meter->SetColumnID(position->GetID());
        meters.push_back(meter);
    }
    // Puts the old titles on the canvas first. A meter that isn't redrawn after the edit will then
    // still show Position.
    Page()->XInvalidateAllObjects();
    UntilRedrawn();

    SetNextDialogViewScript([&](LXDialog& view) {
        Type(view, Def::kNameID, "Height");
        Type(view, Def::kUnitsID, "cm");
        Click(view, kDialogOKControl);
    });
    ChooseColumnOptions(menus, L"Position");
    SetNextDialogViewScript(nullptr);
    ASSERT_EQ(L"Height", position->GetName());
    ASSERT_EQ(L"cm", position->GetUnits());
    // Nothing is invalidated by the test here, so the pixels taken next show just what the edit
    // itself caused to be redrawn.
    UntilRedrawn();
    std::vector<std::vector<guchar>> shown;
    for (GUIObject* meter : meters)
        shown.push_back(CanvasPixelsOver(Page(), meter->GetXBounds()));
    // Now the whole page is drawn anew to serve as the reference for the pixels taken before.
    Page()->XInvalidateAllObjects();
    UntilRedrawn();
    for (size_t i = 0; i < meters.size(); ++i)
    {
        const std::vector<guchar> whole = CanvasPixelsOver(Page(), meters[i]->GetXBounds());
        ASSERT_FALSE(whole.empty());
        EXPECT_EQ(0u, DifferingPixels(shown[i], whole)) << "meter " << i << " kept its old title";
    }
}

TEST_F(ManualColumnCallers, IdentifyOnASensorColumnAsksTheInterfaceOncePerPause)
{
    OpenTwoRuns();
    // The clock stands still during the test, so both clicks on Identify fall within the same
    // pause however slowly the test runs.
    ScopedClock clock(5000);
    auto* source = new CountingSource(fBrain.Get()->GetSourceServer());
    fBrain.Get()->GetSourceServer()->AddSource(source);
    auto* sensor = new GMBLSensor();
    sensor->sensorRecord.IDName = L"Motion";
    sensor->sourceID = source->GetID();
    sensor->channelIndex = 1;
    // The button's way to the source goes by IDs: the sensor lists the column of Run 2 and carries
    // the source's ID. The dialog has to be opened on that same column.
    sensor->columns.push_back(ColumnEntry{Column(L"Run 2", L"Position")->GetID(), L"Position"});
    fBrain.Get()->GetMBLBrain()->InsertSensor(sensor);
    bool shown = false, enabled = false, paused = false;
    SetNextDialogViewScript([&](LXDialog& view) {
        shown = view.GetControl(Def::kIdentifyID)->get_visible();
        enabled = view.GetControl(Def::kIdentifyID)->is_sensitive();
        Click(view, Def::kIdentifyID);
        // Read between the two clicks: the first must start the pause and the second must fall
        // into it. Two clicks and a count of 1 show that the second was held back.
        paused = source->IsInIdentifyPause();
        Click(view, Def::kIdentifyID);
        Click(view, kDialogCancelControl);
    });
    DoubleClickHeader(Column(L"Run 2", L"Position"));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(paused) << "message 607 started the identify pause";
    EXPECT_EQ(1, source->identified);
}

TEST_F(ManualColumnCallers, ColumnOptionsOfFFTAndHistogramColumnsOpenTheirOwnDialog)
{
    OpenTwoRuns();
    LXMenuManager menus;
    for (const char* graph : {"FFTG", "HstG"})
    {
        SCOPED_TRACE(graph);
        // Taken again in each pass, so that the columns made by the FFT graph don't count as new
        // when the histogram's turn comes.
        std::vector<cppstring> before = GetDataMenuEntries(*World(), EDataMenuGroup::ColumnOptions);
        Activate(menus, graph);
        std::vector<cppstring> after = GetDataMenuEntries(*World(), EDataMenuGroup::ColumnOptions);
        cppstring added;
        for (const cppstring& name : after)
            if (std::find(before.begin(), before.end(), name) == before.end())
                added = name;
        ASSERT_FALSE(added.empty()) << "the graph made columns of its own";
        // Counted after the graph was made, so that its own undo steps stay out of the comparison.
        const uint32_t undo = fBrain.Get()->GetUndoCount();
        std::string title;
        SetNextDialogViewScript([&](LXDialog& view) {
            title = view.get_title();
            PickRow(view, GFFTHistColumnOptsDlg::kColorComboID, 1 + kStandardColorRed);
            Click(view, kDialogOKControl);
        });
        ChooseColumnOptions(menus, added);
        EXPECT_EQ("FFT/Histogram Column Options", title);
        // Several columns may share the name, so the colour is checked on all that are found,
        // after making sure that there is at least one.
        const std::vector<uint32_t> ids = World()->FindColumnsByName(added);
        ASSERT_FALSE(ids.empty());
        for (uint32_t id : ids)
            EXPECT_EQ(GetStandardColor(kStandardColorRed), World()->GetColumn(id)->GetDisplayOptions().color);
        EXPECT_EQ(undo + 1, fBrain.Get()->GetUndoCount());

        // Cancel changes nothing and records nothing.
        SetNextDialogViewScript([&](LXDialog& view) {
            // Blue differs from the red accepted before, so a Cancel that still applied the choice
            // would be seen.
            PickRow(view, GFFTHistColumnOptsDlg::kColorComboID, 1 + kStandardColorBlue);
            Click(view, kDialogCancelControl);
        });
        ChooseColumnOptions(menus, added);
        for (uint32_t id : ids)
            EXPECT_EQ(GetStandardColor(kStandardColorRed), World()->GetColumn(id)->GetDisplayOptions().color);
        EXPECT_EQ(undo + 1, fBrain.Get()->GetUndoCount());
    }
}

// The FFT column's options: significant figures, a count and scientific
// notation chosen in the view reach every column of that name and the
// saved file.
TEST_F(ManualColumnCallers, TheFFTColumnOptionsTakeThePrecisionKindCountAndNotation)
{
    OpenTwoRuns();
    LXMenuManager menus;
    const std::vector<cppstring> before = GetDataMenuEntries(*World(), EDataMenuGroup::ColumnOptions);
    Activate(menus, "FFTG");
    cppstring added;
    for (const cppstring& name : GetDataMenuEntries(*World(), EDataMenuGroup::ColumnOptions))
        if (std::find(before.begin(), before.end(), name) == before.end())
            added = name;
    ASSERT_FALSE(added.empty()) << "the FFT graph made columns of its own";
    const uint32_t undo = fBrain.Get()->GetUndoCount();
    bool significant = false;
    SetNextDialogViewScript([&](LXDialog& view) {
        Click(view, GFFTHistColumnOptsDlg::kSignificantFiguresID);
        auto* radio = dynamic_cast<Gtk::ToggleButton*>(view.GetControl(GFFTHistColumnOptsDlg::kSignificantFiguresID));
        // The button's state is read back at once, which shows that the click chose significant
        // figures before OK passes the choice on.
        significant = radio != nullptr && radio->get_active();
        auto* count = dynamic_cast<Gtk::ComboBoxText*>(view.GetControl(GFFTHistColumnOptsDlg::kPrecisionID));
        ASSERT_NE(nullptr, count);
        count->set_active_text("3");
        // Setting a text that the list lacks leaves no row active, so reading it back proves that
        // 3 was on offer.
        ASSERT_EQ("3", std::string(count->get_active_text()));
        Click(view, GFFTHistColumnOptsDlg::kScientificID);
        Click(view, kDialogOKControl);
    });
    ChooseColumnOptions(menus, added);
    EXPECT_TRUE(significant);
    EXPECT_EQ(undo + 1, fBrain.Get()->GetUndoCount());
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        // The IDs are looked up by name at each call, because this runs once on the edited
        // document and once on the one read from the file.
        const std::vector<uint32_t> ids = World()->FindColumnsByName(added);
        ASSERT_FALSE(ids.empty());
        for (uint32_t id : ids)
        {
            const GColumnDisplayOptions& display = World()->GetColumn(id)->GetDisplayOptions();
            // False means that the 3 counts significant figures and not decimal places. The
            // automatic flag must be off as well for the count to be the chosen one.
            EXPECT_FALSE(display.precisionDecimal);
            EXPECT_FALSE(display.automaticDecimal);
            EXPECT_EQ(3, display.precision);
            EXPECT_TRUE(display.forceScientific);
        }
    };
    check("after OK");
    ASSERT_TRUE(ReopenFromFile(fFiles.Path() + "fft.cmbl"));
    check("opened from the saved file");
}
}

// The calculated-column dialog reached as a person reaches it, in a
// document of two data sets opened from its file: Data › New Calculated
// Column…, Data › Column Options, a double click on a table's column header
// and on a plotted point, each running the real dialog view.
#include "tests/gui_shell/CanvasTestSupport.h"

#include <memory>
#include <string>
#include <vector>

#include "core/app/GDocument.h"
#include "core/data/GColumn.h"
#include "core/data/GColumnDisplayOptions.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GCalcColumnDefPanel.h"
#include "core/dialogs/GCalcColumnOptsDlg.h"
#include "core/dialogs/GColumnOptionsPanel.h"
#include "core/dialogs/GDialogs.h"
#include "core/graphs/GUIGraphCartesian.h"
#include "core/menus/GCommandDispatch.h"
#include "core/menus/GMenuRefresh.h"
#include "core/objects/GMessenger.h"
#include "core/resources/GXColor.h"
#include "core/table/GUITable.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/menus/LXMenuManager.h"

namespace
{
using CalcDefIDs = GCalcColumnDefPanel;
using CalcOptIDs = GColumnOptionsPanel;

// Finds red by its displayed name, the same text PickRed chooses in the list, so the tests do not
// depend on its index. Looks through indices 0 to 46 and gives a default colour if no name
// matches.
GColor StandardRed()
{
    for (int32_t i = 0; i < 47; ++i)
        if (GetStringByIndex(uint32_t(GetStandardColorStringID(i))) == S(L"IDSX_RED"))
            return GetStandardColor(i);
    return GColor();
}

// Sets up two data sets, each with a column "x" and a calculated column "Twice", a table showing
// the four columns and a graph of Run 1 alone, then reopens them from a file. Tests hand a script
// to the next dialog view, open the dialog by menu, header or plotted point, and check columns,
// colours and undo count. The menu commands are expected to act on both data sets, the double
// clicks only on the column that was hit; having two runs makes that difference visible.
class CalcColumnDialogCallers : public CanvasTest
{
protected:
    CalcColumnDialogCallers()
    {
        // The remembered page is static and survives from one test to the next. It is set to 0
        // here and in the destructor, so a dialog starts on its first page whichever test ran
        // before.
        GCalcColumnOptsDlg::SetRememberedPage(0);
        GDataWorld* world = fBrain.Get()->GetDataWorld();
        std::vector<uint32_t> shown;
        const std::vector<double> xs[] = {{1, 2, 3}, {4, 5, 6}};
        // Only Run 1's IDs are kept, because the graph plots that run alone.
        uint32_t x1 = 0, twice1 = 0;
        for (int run = 0; run < 2; ++run)
        {
            GDataSet* dataSet = world->NewDataSet(run == 0 ? L"Run 1" : L"Run 2");
            GColumn* x = AddNamedColumn(dataSet, L"x", xs[run]);
            // The equation names its input, and each data set works it out from its own "x": 2, 4,
            // 6 in Run 1 and 8, 10, 12 in Run 2.
            GColumn* twice = dataSet->AddNewCalculatedColumn(L"Twice", L"T", cppstring(), L"2*\"x\"");
            // Different colours and places: the two disagree on both.
            GColumnDisplayOptions display = twice->GetDisplayOptions();
            display.precision = run == 0 ? 2 : 3;
            display.automaticDecimal = false;
            display.precisionDecimal = true;
            display.color = GetStandardColor(run == 0 ? 5 : 9);
            display.ppStyle = 9;
            // The options were changed in a local copy, so they reach the column only with this
            // call.
            twice->SetDisplayOptions(display);
            shown.push_back(x->GetID());
            shown.push_back(twice->GetID());
            if (run == 0)
            {
                x1 = x->GetID();
                twice1 = twice->GetID();
            }
        }
        auto* table = dynamic_cast<GUITable*>(CreateUIObjectByType(kStdTypePageTable, Page()));
        Page()->AppendChild(table);
        table->SetXBounds(GRealRect(0.2, 0.2, 4.8, 4.0));
        table->SetShownColumns(shown, true);
        auto* graph = dynamic_cast<GUIGraphCartesian*>(CreateUIObjectByType(kStdTypePageGraphCartesian, Page()));
        Page()->AppendChild(graph);
        graph->SetXBounds(GRealRect(5.0, 0.2, 9.5, 4.0));
        graph->AddTrace(twice1, x1);
        graph->showPointProtectors = true;
        Page()->XInvalidateAllObjects();
        UntilRedrawn();
        // The column, table and graph pointers made above are not kept; the tests look the objects
        // up again in the loaded document.
        EXPECT_TRUE(ReopenFromFile(fFiles.Path() + "two runs.cmbl"));
        // Created after the reopening, so the list of shown boxes starts with the test's own
        // dialogs and holds none from the set-up.
        fBoxes.reset(new ScriptedDialogs);
    }
    ~CalcColumnDialogCallers() override
    {
        // A script captures locals of the test body by reference and must not remain once the test
        // has ended.
        SetNextDialogViewScript(nullptr);
        GCalcColumnOptsDlg::SetRememberedPage(0);
    }

    GDataWorld* World() const { return fBrain.Get()->GetDataWorld(); }
    uint32_t Undos() const { return fBrain.Get()->GetUndoCount(); }
    // Looks the column up by name on each call, which keeps it usable after an undo or a
    // reopening. Gives null when the data set or the column is missing, and the undo tests use
    // that to show a column is gone.
    GColumn* Column(const wchar_t* dataSet, const wchar_t* name) const
    {
        GDataSet* set = World()->GetDataSet(dataSet);
        return set != nullptr ? set->FindColumnByName(name) : nullptr;
    }
    template <class T> T* Only(int type) const
    {
        // Null unless the page holds exactly one object of the type.
        const std::vector<uint32_t> ids = Page()->GetDescendantIDsOfType(type);
        return ids.size() == 1 ? dynamic_cast<T*>(FindObjectByID(ids[0])) : nullptr;
    }
    // A double click on the table's header over the column.
    void DoubleClickHeader(GUITable* table, uint32_t columnID)
    {
        const GRealRect band = table->GetAreas().at(L"GXE_TableColumnNames").rect;
        const GRealRect bounds = table->GetXBounds();
        const double y = (band.top + band.bottom) / 2;
        // Tries points 0.05 apart along the middle of the header band and stops at the first that
        // lies over the wanted column. This finds the header without knowing any column width.
        for (double x = band.left + 0.02; x < band.right; x += 0.05)
            if (table->ColumnAtPoint(GRealPoint(x, y)) == columnID)
            {
                // The hit lies close to the column's left edge, so the click goes 0.03 further in:
                // a hit at 1.02 is clicked at 1.05. The area is relative to the table, hence the
                // table's left and top are added.
                DoubleClickAt(GRealPoint(bounds.left + x + 0.03, bounds.top + y));
                return;
            }
        ADD_FAILURE() << "no header over column " << columnID;
    }
    void ChooseColumnOptions(LXMenuManager& menus, const cppstring& name)
    {
        // The menu is activated first, as when a person opens it, and its entries are read only
        // after that.
        menus.OnMenuActivate("DATA");
        const std::vector<cppstring> entries = GetDataMenuEntries(*World(), EDataMenuGroup::ColumnOptions);
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i] == name)
            {
                // An item's action is named by its place in the group, so the column's name is
                // first turned into an index and the index into the action's name.
                Glib::RefPtr<Gtk::Action> action =
                    menus.GetAction(ConvertWideToUTF8(GetDataMenuItemName(EDataMenuGroup::ColumnOptions, int(i))));
                ASSERT_TRUE(bool(action));
                action->activate();
                DeliverAllPendingMessages();
                UntilRedrawn();
                return;
            }
        ADD_FAILURE() << "no Column Options item " << ConvertWideToUTF8(name);
    }
    void ChooseNewCalculatedColumn(LXMenuManager& menus)
    {
        // Follows the same course as ChooseColumnOptions, but the command has a fixed action name.
        // The dialog runs within activate, so the script must be set before this is called.
        menus.OnMenuActivate("DATA");
        Glib::RefPtr<Gtk::Action> action = menus.GetAction("CCol");
        ASSERT_TRUE(bool(action));
        action->activate();
        DeliverAllPendingMessages();
        UntilRedrawn();
    }
    static Gtk::Entry* Entry(LXDialog& view, int id) { return dynamic_cast<Gtk::Entry*>(view.GetControl(id)); }
    // OK, which must close the dialog: a refusal (told in a box) is
    // reported, then Cancel ends the run.
    void ClickOK(LXDialog& view)
    {
        // Boxes pile up over the whole test, so a refusal shows as a growing count, not as a list
        // that is not empty.
        const size_t before = fBoxes->Shown().size();
        Click(view, kDialogOKControl);
        if (fBoxes->Shown().size() != before)
        {
            ADD_FAILURE() << "OK was refused: " << ConvertWideToUTF8(fBoxes->Shown().back().text);
            // A refused dialog stays open; without Cancel the menu command that runs it would not
            // return.
            Click(view, kDialogCancelControl);
        }
    }
    static void PickRed(LXDialog& view)
    {
        auto* combo = dynamic_cast<Gtk::ComboBoxText*>(view.GetControl(CalcOptIDs::kColorComboID));
        ASSERT_NE(nullptr, combo);
        // Moves to the Options page before choosing. The page stays current, so an OK that follows
        // is pressed there and makes it the remembered one.
        static_cast<LXTabbedDialog&>(view).SetCurrentPage(1);
        combo->set_active_text(ConvertWideToUTF8(S(L"IDSX_RED")));
    }

    TempFolder fFiles;
    // Message boxes are answered OK and kept.
    std::unique_ptr<ScriptedDialogs> fBoxes;
};

TEST_F(CalcColumnDialogCallers, NewCalculatedColumnGoesIntoBothDataSetsInOneUndoStep)
{
    LXMenuManager menus;
    const uint32_t undo = Undos();
    std::string title;
    // Set before the menu item is chosen, because the dialog opens and ends inside that call.
    SetNextDialogViewScript([&](LXDialog& view) {
        title = view.get_title();
        Entry(view, CalcDefIDs::kNameID)->set_text("Double");
        Entry(view, CalcDefIDs::kEquationID)->set_text("2*\"x\"");
        ClickOK(view);
    });
    ChooseNewCalculatedColumn(menus);
    EXPECT_EQ(ConvertWideToUTF8(S(L"IDSX_NEW_CALCULATED_COLUMN")), title);
    GColumn* first = Column(L"Run 1", L"Double");
    GColumn* second = Column(L"Run 2", L"Double");
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    // The same equation gives different numbers in the two runs, which shows that each new column
    // reads its own data set.
    EXPECT_EQ((std::vector<double>{2, 4, 6}), CellValues(first));
    EXPECT_EQ((std::vector<double>{8, 10, 12}), CellValues(second));
    // Two columns were made but the count rises by one, so the single Undo below has to remove
    // both.
    EXPECT_EQ(undo + 1, Undos());

    ASSERT_TRUE(DispatchMenuCommand(L"Undo", false));
    DeliverAllPendingMessages();
    EXPECT_EQ(nullptr, Column(L"Run 1", L"Double"));
    EXPECT_EQ(nullptr, Column(L"Run 2", L"Double"));
}

TEST_F(CalcColumnDialogCallers, ACancelledNewCalculatedColumnMakesNothing)
{
    LXMenuManager menus;
    const uint32_t undo = Undos();
    // The number of children before the dialog; an equal number afterwards shows that no column of
    // any name was added to Run 1.
    const size_t columns1 = World()->GetDataSet(L"Run 1")->GetChildCount();
    bool ran = false;
    SetNextDialogViewScript([&](LXDialog& view) {
        ran = true;
        Entry(view, CalcDefIDs::kNameID)->set_text("Double");
        Entry(view, CalcDefIDs::kEquationID)->set_text("2*\"x\"");
        Click(view, kDialogCancelControl);
    });
    ChooseNewCalculatedColumn(menus);
    // Without this check a dialog that did not open at all would leave the document unchanged and
    // pass.
    ASSERT_TRUE(ran);
    EXPECT_EQ(columns1, World()->GetDataSet(L"Run 1")->GetChildCount());
    EXPECT_EQ(nullptr, Column(L"Run 2", L"Double"));
    EXPECT_EQ(undo, Undos());
}

// An equation whose parenthesis has no partner is refused once, by a
// message that says so and shows where, and the dialog waits on the equation.
TEST_F(CalcColumnDialogCallers, AParenthesisWithoutItsPartnerIsToldAsSuch)
{
    LXMenuManager menus;
    // shownUpTo is the part of the equation the message must quote, ending with the unmatched
    // parenthesis. In the third case "(1)" is a complete pair, so the one without a partner is the
    // first, and the quote stops at "2*(".
    const struct
    {
        const char* equation;
        const wchar_t* shownUpTo;
    } cases[] = {
        {"2*(", L"2*("},
        {"(", L"("},
        {"2*(\"x\"+(1)", L"2*("},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.equation);
        // The boxes of the earlier cases are still in the list, so this case's messages begin at
        // this index.
        const size_t before = fBoxes->Shown().size();
        bool ended = false, onEquation = false;
        SetNextDialogViewScript([&](LXDialog& view) {
            // Listens for a response only while OK is clicked. It is disconnected before Cancel,
            // since Cancel ends the dialog too and would set the flag.
            sigc::connection watch = view.signal_response().connect([&ended](int) { ended = true; });
            Entry(view, CalcDefIDs::kNameID)->set_text("Double");
            Entry(view, CalcDefIDs::kEquationID)->set_text(c.equation);
            Click(view, kDialogOKControl);
            watch.disconnect();
            // Read while the dialog is still open, between the refused OK and the Cancel.
            onEquation = view.get_focus() == Entry(view, CalcDefIDs::kEquationID);
            Click(view, kDialogCancelControl);
        });
        ChooseNewCalculatedColumn(menus);
        std::vector<cppstring> told;
        for (size_t i = before; i < fBoxes->Shown().size(); ++i)
            told.push_back(fBoxes->Shown()[i].text);
        // Comparing whole lists checks the number as well as the text: a second message, or none,
        // fails.
        EXPECT_EQ(told, std::vector<cppstring>{S(L"IDSX_MISMATCHED_PAREN") + c.shownUpTo});
        EXPECT_FALSE(ended) << "OK was refused";
        EXPECT_TRUE(onEquation);
        EXPECT_EQ(nullptr, Column(L"Run 1", L"Double"));
    }
}

// Data › Column Options of "Twice" edits both data sets' columns: red for
// both, each keeping its own decimal places.
TEST_F(CalcColumnDialogCallers, ColumnOptionsColoursTwoColumnsRedAndKeepsTheirPlaces)
{
    LXMenuManager menus;
    const uint32_t undo = Undos();
    std::string title;
    int precisionRow = 0, colourRow = 0;
    SetNextDialogViewScript([&](LXDialog& view) {
        title = view.get_title();
        // GTK gives -1 when a list has no row chosen. Both rows are read before PickRed, which
        // would give the colour list a choice.
        precisionRow =
            dynamic_cast<Gtk::ComboBoxText*>(view.GetControl(CalcOptIDs::kPrecisionID))->get_active_row_number();
        colourRow =
            dynamic_cast<Gtk::ComboBoxText*>(view.GetControl(CalcOptIDs::kColorComboID))->get_active_row_number();
        PickRed(view);
        ClickOK(view);
    });
    ChooseColumnOptions(menus, L"Twice");
    EXPECT_EQ(ConvertWideToUTF8(S(L"IDSX_EDIT_CALCULATED_COLUMN")), title);
    EXPECT_EQ(-1, precisionRow) << "the two disagree on their places";
    EXPECT_EQ(-1, colourRow) << "and on their colours";
    GColumn* first = Column(L"Run 1", L"Twice");
    GColumn* second = Column(L"Run 2", L"Twice");
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_TRUE(ColorsEqual(StandardRed(), first->GetColor()));
    EXPECT_TRUE(ColorsEqual(StandardRed(), second->GetColor()));
    // The places were left without a choice in the dialog, so OK must keep each column's own
    // number, 2 and 3, while the colour goes to both.
    EXPECT_EQ(2, first->GetDisplayOptions().precision);
    EXPECT_EQ(3, second->GetDisplayOptions().precision);
    EXPECT_FALSE(first->GetDisplayOptions().automaticDecimal);
    EXPECT_EQ(undo + 1, Undos());
    // PickRed had moved to page 1 before OK was clicked.
    EXPECT_EQ(1, GCalcColumnOptsDlg::GetRememberedPage()) << "OK was pressed on Options";
}

TEST_F(CalcColumnDialogCallers, ADoubleClickOnACalculatedColumnsHeaderEditsItsEquation)
{
    auto* table = Only<GUITable>(kStdTypePageTable);
    ASSERT_NE(nullptr, table);
    GColumn* twice = Column(L"Run 1", L"Twice");
    ASSERT_NE(nullptr, twice);
    const uint32_t undo = Undos();
    std::string shownName, shownEquation;
    SetNextDialogViewScript([&](LXDialog& view) {
        shownName = Entry(view, CalcDefIDs::kNameID)->get_text();
        shownEquation = Entry(view, CalcDefIDs::kEquationID)->get_text();
        Entry(view, CalcDefIDs::kEquationID)->set_text("3*\"x\"");
        ClickOK(view);
    });
    DoubleClickHeader(table, twice->GetID());
    EXPECT_EQ("Twice", shownName);
    // The equation comes back as it was entered, with the quotes around the column's name.
    EXPECT_EQ("2*\"x\"", shownEquation);
    DeliverAllPendingMessages();
    UntilRedrawn();
    // Only the column whose header was clicked takes the new equation: 3 times 1, 2, 3 in Run 1.
    // Run 2 still doubles its values, unlike an edit through the Data menu.
    EXPECT_EQ((std::vector<double>{3, 6, 9}), CellValues(Column(L"Run 1", L"Twice")));
    EXPECT_EQ((std::vector<double>{8, 10, 12}), CellValues(Column(L"Run 2", L"Twice")));
    EXPECT_EQ(undo + 1, Undos());
}

TEST_F(CalcColumnDialogCallers, ADoubleClickOnAPlottedPointOpensItsColumnsOptions)
{
    auto* graph = Only<GUIGraphCartesian>(kStdTypePageGraphCartesian);
    ASSERT_NE(nullptr, graph);
    GColumn* twice = Column(L"Run 1", L"Twice");
    GColumn* x = Column(L"Run 1", L"x");
    ASSERT_NE(nullptr, twice);
    ASSERT_NE(nullptr, x);
    // The cache is searched by the pair of column IDs, x first. It holds the points' positions, so
    // the test can click a real point without repeating the graph's scaling.
    const GXTraceCache* cache = graph->traceCache.FindCache(int32_t(x->GetID()), int32_t(twice->GetID()));
    ASSERT_NE(nullptr, cache);
    ASSERT_FALSE(cache->fPositions.empty());
    // The middle of the three rows, x = 2 and Twice = 4. It is copied, so it stays valid for the
    // second double click even if the graph rebuilds its cache.
    const GRealPoint point = cache->fPositions[1];
    const GRealRect bounds = graph->GetXBounds();
    const uint32_t undo = Undos();
    std::string shownName;
    bool cancelled = false;
    SetNextDialogViewScript([&](LXDialog& view) {
        shownName = Entry(view, CalcDefIDs::kNameID)->get_text();
        PickRed(view);
        Click(view, kDialogCancelControl);
        // Set as the script's last step, so it shows that the dialog opened and the script ran to
        // its end.
        cancelled = true;
    });
    // Cached positions count from the graph's corner, and its left and top turn them into page
    // coordinates.
    DoubleClickAt(GRealPoint(bounds.left + point.x, bounds.top + point.y));
    ASSERT_TRUE(cancelled) << "the column's options opened";
    EXPECT_EQ("Twice", shownName);
    // Colour 5 is what the fixture gave Run 1's column; the red picked before Cancel must not have
    // reached it.
    EXPECT_TRUE(ColorsEqual(GetStandardColor(5), twice->GetColor())) << "Cancel changes nothing";
    EXPECT_EQ(undo, Undos());

    // Red with OK: the graph's trace takes the colour.
    SetNextDialogViewScript([&](LXDialog& view) {
        PickRed(view);
        ClickOK(view);
    });
    DoubleClickAt(GRealPoint(bounds.left + point.x, bounds.top + point.y));
    EXPECT_TRUE(ColorsEqual(StandardRed(), twice->GetColor()));
    // Run 2's column keeps colour 9 from the fixture, because the point belongs to Run 1's column
    // only.
    EXPECT_TRUE(ColorsEqual(GetStandardColor(9), Column(L"Run 2", L"Twice")->GetColor()));
    EXPECT_EQ(undo + 1, Undos());
}

// The Options page of Data › New Calculated Column…: point style, interval
// and decimal places chosen in its lists reach both new columns and the
// saved file.
TEST_F(CalcColumnDialogCallers, TheOptionsPageListsSetTheNewColumnsStyleIntervalAndPlaces)
{
    LXMenuManager menus;
    // Chooses an entry by its text and reads it back, since a text the list does not offer would
    // not become the active one. It also requires the list to be enabled, as it must be for a
    // person to use it. A failed check leaves only this lambda.
    const auto pickText = [](LXDialog& view, int id, const std::string& text) {
        auto* combo = dynamic_cast<Gtk::ComboBoxText*>(view.GetControl(id));
        ASSERT_NE(nullptr, combo) << id;
        ASSERT_TRUE(combo->is_sensitive()) << id;
        combo->set_active_text(text);
        ASSERT_EQ(text, std::string(combo->get_active_text())) << id << " offers no " << text;
    };
    SetNextDialogViewScript([&](LXDialog& view) {
        Entry(view, CalcDefIDs::kNameID)->set_text("Half");
        Entry(view, CalcDefIDs::kEquationID)->set_text("\"x\"/2");
        static_cast<LXTabbedDialog&>(view).SetCurrentPage(1);
        auto* style = dynamic_cast<Gtk::ComboBox*>(view.GetControl(CalcOptIDs::kStyleID));
        ASSERT_NE(nullptr, style);
        // Chosen by row, and the same number is expected back as the columns' ppStyle.
        style->set_active(3);
        // Choosing a number must also switch off the automatic interval, which is checked below
        // together with the 5.
        pickText(view, CalcOptIDs::kIntervalID, "5");
        pickText(view, CalcOptIDs::kPrecisionID, "3");
        ClickOK(view);
    });
    ChooseNewCalculatedColumn(menus);
    // Runs once after OK and once after reopening. It looks the columns up by name each time, so
    // no pointer from the first document is used on the second; the trace text tells which run
    // failed.
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        for (const wchar_t* run : {L"Run 1", L"Run 2"})
        {
            GColumn* half = Column(run, L"Half");
            ASSERT_NE(nullptr, half) << ConvertWideToUTF8(run);
            const GColumnDisplayOptions& display = half->GetDisplayOptions();
            EXPECT_EQ(3, display.ppStyle);
            EXPECT_FALSE(display.ppIntervalAuto);
            EXPECT_EQ(5, display.ppInterval);
            EXPECT_FALSE(display.automaticDecimal);
            EXPECT_EQ(3, display.precision);
        }
        // Half of 1, 2 and 3. After reopening this also shows that the calculated values came back
        // with the display options.
        EXPECT_EQ((std::vector<double>{0.5, 1, 1.5}), CellValues(Column(L"Run 1", L"Half")));
    };
    check("after OK");
    ASSERT_TRUE(ReopenFromFile(fFiles.Path() + "half.cmbl"));
    check("opened from the saved file");
}
}   // namespace

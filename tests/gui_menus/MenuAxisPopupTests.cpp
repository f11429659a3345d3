// The column menu of a graph's axis title: pressing the title pops it up
// with one item per column name, choosing an item changes what the graph
// plots, and a graph shown in a dialog offers none.
#include "tests/gui_menus/MenuTestSupport.h"

#include <functional>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/pages/GPage.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/graphs/GUIGraphCartesian.h"
#include "core/pages/GXMouseEvent.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GDoubleYOptionsDlg.h"
#include "core/dialogs/GXOptionsDlg.h"
#include "core/dialogs/GXPlatformDlg.h"
#include "core/dialogs/GYOptionsDlg.h"
#include "core/menus/GCommandDispatch.h"
#include "core/objects/GMessenger.h"
#include "gui/widgets/LXWidgetTree.h"
#include "gui/widgets/LXWidgets.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/shell/LXPage.h"
#include "gui/widgets/LXWidgetGraph.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/ToolkitWindowWaits.h"

namespace
{
// Sets up one run of four columns and a graph that plots Velocity, which leaves Position and
// Kinetic_energy as further candidates. A test opens a column menu with PressTitle, picks with
// Choose and ends the click with ReleaseTitle.
class AxisMenuTest : public MenuManagerTest
{
protected:
    AxisMenuTest()
    {
        fRun = World()->NewDataSet(L"Run 1");
        for (const wchar_t* name : {L"Time", L"Position", L"Velocity", L"Kinetic_energy"})
        {
            GColumn* column = fRun->NewColumn(name);
            column->AppendValue(1.0);
            column->AppendValue(2.0);
        }
        GPage* page = Brain()->GetActivePage();
        fGraph = dynamic_cast<GUIGraphCartesian*>(CreateUIObjectByType(kStdTypePageGraphCartesian, page));
        // From here on the graph is found and deleted through the page; fGraph is a plain pointer
        // that a test must reset or look up again once the page drops the graph.
        page->AppendChild(fGraph);
        fGraph->SetXBounds(GRealRect(1.0, 1.0, 6.0, 4.0));
        fGraph->AddTrace(ID(L"Velocity"), 0);
    }
    ~AxisMenuTest() override
    {
        // A test that stopped at a failed ASSERT may leave the menu open, so it is closed here and
        // the events that follow are handled before the next test.
        if (Gtk::Menu* menu = fMenus.GetAxisMenu())
            menu->popdown();
        DrainEvents();
    }
    // The name must be one of the run's columns, as the result is used without a check for null.
    uint32_t ID(const cppstring& name) const { return fRun->FindColumnByName(name)->GetID(); }
    // The texts the open menu shows, in order.
    std::vector<std::string> ShownItems() const
    {
        std::vector<std::string> texts;
        Gtk::Menu* menu = fMenus.GetAxisMenu();
        // A closed menu gives the same empty list as a missing one, so an empty result reads as
        // "no menu is open".
        if (menu == nullptr || !menu->get_visible())
            return texts;
        for (Gtk::Widget* child : menu->get_children())
            if (auto* item = dynamic_cast<Gtk::MenuItem*>(child))
                if (auto* label = dynamic_cast<Gtk::Label*>(item->get_child()))
                    texts.push_back(label->get_text());
        return texts;
    }
    // A press on the axis title through the page canvas, held past the
    // double-click window so that the graph gets it and opens its menu.
    void PressTitle(const wchar_t* area)
    {
        GPage* page = Brain()->GetActivePage();
        page->Show();
        // The title's rectangle is read only after a fresh redraw, so that it matches the graph's
        // present state; an empty rectangle means that this title is not shown.
        fGraph->XInvalidate();
        ASSERT_TRUE(RunToolkitUntilRedrawn()) << "the graph was not redrawn";
        const GRealRect title = fGraph->Area(area).rect;
        ASSERT_FALSE(title.IsEmpty()) << ConvertWideToUTF8(area);
        // Kept for ReleaseTitle, so that the release falls on the same pixel as the press.
        fPressedAt = PagePointToCanvasPixel(page, fGraph->PointToPage(title.GetCenter()));
        SendButton(*page->GetCanvas(), GDK_BUTTON_PRESS, fPressedAt.x, fPressedAt.y, 1, 0, Now());
        ASSERT_TRUE(RunToolkitUntil([page] { return !IsClickPending(page); }))
            << "the press was held past its double-click window";
    }
    // The release of that press, once the menu has gone.
    void ReleaseTitle()
    {
        // GDK reports the buttons as they were just before the event, so the release carries the
        // button 1 mask while the press was sent with no state.
        SendButton(*Brain()->GetActivePage()->GetCanvas(), GDK_BUTTON_RELEASE, fPressedAt.x, fPressedAt.y, 1,
                   GDK_BUTTON1_MASK, Now());
        DrainEvents();
    }
    // GDK event times are 32-bit milliseconds. The monotonic clock counts microseconds, so it is
    // divided by 1000 and the cast keeps the low 32 bits.
    static guint32 Now() { return guint32(g_get_monotonic_time() / 1000); }
    void Choose(size_t index)
    {
        // The index counts all children of the menu, while ShownItems lists only labelled ones.
        // The two agree as long as each child has a label.
        std::vector<Gtk::Widget*> children = fMenus.GetAxisMenu()->get_children();
        ASSERT_LT(index, children.size());
        dynamic_cast<Gtk::MenuItem*>(children[index])->activate();
        DrainEvents();
    }

    GDataSet* fRun = nullptr;
    GUIGraphCartesian* fGraph = nullptr;
    GXDevicePoint fPressedAt;
};

TEST_F(AxisMenuTest, TheYTitleOffersTheColumnsAndAChoicePlotsThem)
{
    PressTitle(kAreaGraph2DYAxisTitle);
    const std::string all = ConvertWideToUTF8(GetStringByKey(L"IDSX_ALL"));
    const std::string more = ConvertWideToUTF8(GetStringByKey(L"IDSX_MORE"));
    std::vector<cppstring> names = fGraph->GetPopupColumnNames(1);
    // Three candidates, "All", "Time" and "More..." make six.
    ASSERT_EQ(names.size(), 6u);
    std::vector<std::string> shown = ShownItems();
    ASSERT_EQ(shown.size(), names.size()) << "the menu is shown with one item per name";
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(shown[i], ConvertWideToUTF8(names[i])) << i;
    // A name with an underscore shows as it is.
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Kinetic_energy"), shown.end());

    // "All" plots every candidate.
    EXPECT_EQ(shown, (std::vector<std::string>{"Position", "Velocity", "Kinetic_energy", all, "Time", more}));
    // "All" stands fourth, so this chooses index 3. Looking it up by text keeps the choice right
    // if the order changes.
    Choose(size_t(std::find(shown.begin(), shown.end(), all) - shown.begin()));
    ReleaseTitle();
    EXPECT_EQ(fGraph->GetPlottedYIDs(false),
              (std::vector<uint32_t>{ID(L"Position"), ID(L"Velocity"), ID(L"Kinetic_energy")}));

    // The right title moves the chosen column to the right axis.
    fGraph->SetRightYAxis(true);
    PressTitle(kAreaGraph2DDoubleYAxisTitle);
    shown = ShownItems();
    ASSERT_FALSE(shown.empty());
    // Every column is on the left axis: the right one offers only its options.
    EXPECT_EQ(shown, (std::vector<std::string>{"Time", more}));
    // Closed without a choice, so the three traces are still on the left axis when its title is
    // pressed next.
    fMenus.GetAxisMenu()->popdown();
    ReleaseTitle();
    PressTitle(kAreaGraph2DYAxisTitle);
    shown = ShownItems();
    const size_t position = size_t(std::find(shown.begin(), shown.end(), "Position") - shown.begin());
    ASSERT_LT(position, shown.size());
    Choose(position);
    ReleaseTitle();
    // A plain choice replaces what was plotted: the three traces left by "All" shrink to Position
    // alone.
    EXPECT_EQ(fGraph->GetPlottedYIDs(false), (std::vector<uint32_t>{ID(L"Position")}));
}

TEST_F(AxisMenuTest, TheXTitleChoosesTheBaseColumn)
{
    PressTitle(kAreaGraph2DXAxisTitle);
    const std::vector<std::string> shown = ShownItems();
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown.front(), "Time");
    // The list starts with Time at index 0, so index 1 is Position, the first column that differs
    // from the present base.
    Choose(1);
    EXPECT_EQ(fGraph->GetBaseColumnID(), ID(L"Position"));
    ReleaseTitle();
}

TEST_F(AxisMenuTest, AChoiceAfterTheGraphWentDoesNothing)
{
    PressTitle(kAreaGraph2DYAxisTitle);
    ASSERT_FALSE(ShownItems().empty());
    // Counted before the deletion. At the end the page must hold exactly one object less, so the
    // late choice has neither added nor removed anything.
    const size_t before = Brain()->GetActivePage()->GetDisplayList().size();
    Brain()->GetActivePage()->DeleteChildByID(fGraph->GetID());
    // The graph is gone while its menu is still open. Clearing the pointer keeps the rest of the
    // test from using it; ReleaseTitle needs only the saved pixel.
    fGraph = nullptr;
    Choose(0);
    ReleaseTitle();
    EXPECT_EQ(Brain()->GetActivePage()->GetDisplayList().size(), before - 1);
}

TEST_F(AxisMenuTest, AGraphInADialogOffersNoMenu)
{
    // The graph's preview in a dialog, its Y title pressed in the dialog.
    GXPlatformDlg logic;
    LXDialog view(false);
    Gtk::Fixed fixed;
    auto* widget = new LXWidgetGraph;
    // The preview is laid out at 72 pixels to the unit, so this is 6 by 4 units. The same factor
    // turns the title's centre into widget pixels for the press below.
    widget->set_size_request(432, 288);
    fixed.put(*widget, 0, 0);
    view.get_vbox()->pack_start(fixed);
    view.show_all();
    widget->AttachPreviewGraph(&logic, fGraph->GetID(), 0, false);
    ASSERT_TRUE(WaitUntilDrawn(*widget)) << "the preview was not shown";
    GUIGraph2D* preview = widget->GetGraph();
    ASSERT_NE(preview, nullptr);
    const GRealRect title = preview->Area(kAreaGraph2DYAxisTitle).rect;
    ASSERT_FALSE(title.IsEmpty());
    const GRealPoint at = title.GetCenter();
    SendButton(*widget, GDK_BUTTON_PRESS, at.x * 72.0, at.y * 72.0, 1, 0, Now());
    // The graph gets the press only after the double-click window has passed. Checking for a menu
    // earlier would find none whatever the graph does.
    ASSERT_TRUE(RunToolkitUntil([widget] { return !widget->GetMouseHandler().IsPressPending(); }))
        << "the press was held past its double-click window";
    EXPECT_TRUE(ShownItems().empty());
    SendButton(*widget, GDK_BUTTON_RELEASE, at.x * 72.0, at.y * 72.0, 1, GDK_BUTTON1_MASK, Now());
    DrainEvents();
    // Created with new and not passed to Gtk::manage, so the container does not delete it. It must
    // go before the locals it was attached to, logic among them, leave scope.
    delete widget;
}

TEST_F(AxisMenuTest, TheRightButtonMenuIsTheGraphsWithItsColumnItems)
{
    GtkMenu* menu = fGraph->OSGetRMBMenu();
    ASSERT_NE(menu, nullptr);
    // The popup's path is put together from the string table's name for the graph's menu, and the
    // column submenu sits under "ColO".
    const std::string path = "/Popup" + ConvertWideToUTF8(GetStringByKey(L"IDSX_RMB_GRAPH_CARTESIAN")) + "/ColO";
    fMenus.GetUIManager()->ensure_update();
    auto* columns = dynamic_cast<Gtk::MenuItem*>(fMenus.GetUIManager()->get_widget(path));
    ASSERT_NE(columns, nullptr);
    ASSERT_NE(columns->get_submenu(), nullptr);
    size_t items = 0;
    for (Gtk::Widget* child : columns->get_submenu()->get_children())
        items += dynamic_cast<Gtk::MenuItem*>(child) != nullptr && child->get_visible() ? 1 : 0;
    // A lower bound and not an exact count, because the submenu may hold more than the four column
    // names, and GTK separators are menu items too.
    EXPECT_GE(items, 4u) << "one item per column name";
}
TEST_F(AxisMenuTest, MoreInTheRightTitlesMenuShowsTheRightAxisAndRefusesAColumnOnBothAxes)
{
    fGraph->SetRightYAxis(true);
    const uint32_t velocity = ID(L"Velocity");
    // Both are filled by the script while the dialog is open and checked after it has closed,
    // because a failed ASSERT inside the script only leaves the script.
    bool stayedOpen = false;
    std::vector<GShownDialog> told;
    SetNextDialogViewScript([&](LXDialog& view) {
        // Velocity is on the left axis: ticking it on the right is refused.
        auto* tree = dynamic_cast<LXWidgetTree*>(view.GetControl(GDoubleYOptionsDlg::kTreeID));
        ASSERT_NE(tree, nullptr);
        Gtk::TreeModel::iterator row;
        ASSERT_TRUE(tree->FindRow(velocity, &row));
        (*row)[tree->GetColumns().checked] = true;
        {
            // Lives for this one press, to answer the message box that the refusal opens. Its
            // record is copied out before it goes.
            ScriptedDialogs dialogs;
            dynamic_cast<Gtk::Button*>(view.GetControl(kDialogOKControl))->clicked();
            told = dialogs.Shown();
        }
        // Read between the two presses of OK: the first was refused, so the dialog must still be
        // there for the correction that follows.
        stayedOpen = view.get_visible();
        (*row)[tree->GetColumns().checked] = false;
        ASSERT_TRUE(tree->FindRow(ID(L"Position"), &row));
        (*row)[tree->GetColumns().checked] = true;
        dynamic_cast<Gtk::Button*>(view.GetControl(kDialogOKControl))->clicked();
    });
    PressTitle(kAreaGraph2DDoubleYAxisTitle);
    const std::vector<std::string> shown = ShownItems();
    ASSERT_FALSE(shown.empty());
    // "More..." is the last item of the menu. The options dialog runs inside this call, so the
    // script has finished when it returns.
    Choose(shown.size() - 1);
    ReleaseTitle();
    // Takes back a script that no dialog has used, which would otherwise run on the next dialog to
    // open.
    SetNextDialogViewScript(nullptr);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text, GetStringByKey(L"IDSX_SAME_TRACES"));
    EXPECT_EQ(fGraph->GetRightYColumnIDs(), (std::vector<uint32_t>{ID(L"Position")}));
}
}   // namespace

namespace
{
// The axis's options through its title's "More...", on the graph as it
// comes from its file: the column's row pressed in the view's tree, the
// scaling chosen, the limits and label typed, then the view's own button.
class AxisOptionsFromTheTitle : public AxisMenuTest
{
protected:
    void Reopen()
    {
        {
            // The inner block ends the scripted dialogs once the document is open again, so they
            // do not answer the dialogs of the test itself.
            ScriptedDialogs dialogs;
            ASSERT_TRUE(SaveAndReopen(fFiles.Path() + "stored run.cmbl"));
        }
        // Reopening replaces the document's objects, so fGraph and fRun from the constructor no
        // longer hold and both are looked up again.
        const std::vector<uint32_t> graphs =
            Brain()->GetActivePage()->GetDescendantIDsOfType(kStdTypePageGraphCartesian);
        ASSERT_EQ(graphs.size(), 1u);
        fGraph = dynamic_cast<GUIGraphCartesian*>(FindObjectByID(graphs[0]));
        fRun = World()->GetDataSet(L"Run 1");
        ASSERT_NE(fRun, nullptr);
        // Undo steps and dialogs met up to here belong to the preparation. With both records
        // emptied, a test can expect a count of exactly 1 and a list of exactly one dialog.
        Brain()->ClearUndoHistory();
        ClearShownDialogLog();
    }
    // "More..." of the title's menu; the script works the view it opens.
    void ChooseMore(const wchar_t* area, std::function<void(LXDialog&)> script)
    {
        // Installed before the menu opens, since the dialog appears and is worked within Choose
        // below.
        SetNextDialogViewScript(std::move(script));
        PressTitle(area);
        const std::vector<std::string> shown = ShownItems();
        ASSERT_FALSE(shown.empty());
        ASSERT_EQ(shown.back(), ConvertWideToUTF8(GetStringByKey(L"IDSX_MORE")));
        Choose(shown.size() - 1);
        ReleaseTitle();
        SetNextDialogViewScript(nullptr);
    }
    // The person's press on the column's row of the view's column tree.
    static void PressColumnRow(LXDialog& view, int treeID, uint32_t columnID)
    {
        auto* tree = dynamic_cast<LXWidgetTree*>(view.GetControl(treeID));
        ASSERT_NE(tree, nullptr) << treeID;
        Gtk::TreeModel::iterator row;
        ASSERT_TRUE(tree->FindRow(columnID, &row)) << columnID;
        const Gtk::TreeModel::Path path = tree->GetStore()->get_path(row);
        // up() changes the path in place, so it works on a copy and path still names the column's
        // own row. The parent is the data set's row.
        Gtk::TreeModel::Path parent = path;
        ASSERT_TRUE(parent.up());
        EXPECT_TRUE(tree->GetTreeView().row_expanded(parent)) << "the data set opens expanded";
        // Makes the row reachable for the press even when the expectation above has failed, so
        // that one fault does not hide the result of the rest.
        tree->GetTreeView().expand_to_path(path);
        PressTreeViewRow(tree->GetTreeView(), path);
    }
    // Types into the field with the given control ID. An ID that is missing or belongs to another
    // kind of control gives a null cast and fails with the ID in the message.
    static void Set(LXDialog& view, int id, const char* text)
    {
        auto* entry = dynamic_cast<Gtk::Entry*>(view.GetControl(id));
        ASSERT_NE(entry, nullptr) << id;
        entry->set_text(text);
    }
    static void Press(LXDialog& view, int id)
    {
        auto* button = dynamic_cast<Gtk::Button*>(view.GetControl(id));
        ASSERT_NE(button, nullptr) << id;
        button->clicked();
    }
    static void ChooseScaling(LXDialog& view, int id, int row)
    {
        auto* combo = dynamic_cast<Gtk::ComboBox*>(view.GetControl(id));
        ASSERT_NE(combo, nullptr) << id;
        combo->set_active(row);
    }
    std::vector<std::string> KindsMet() const
    {
        std::vector<std::string> kinds;
        // The log was emptied in Reopen, so this lists, in order, the dialogs met since then.
        for (const GShownDialog& shown : GetShownDialogLog())
            kinds.push_back(ConvertWideToUTF8(shown.kind));
        return kinds;
    }

    TempFolder fFiles;
};

TEST_F(AxisOptionsFromTheTitle, MoreInTheYTitlesMenuPlotsAColumnWithAFixedRangeInOneUndoStep)
{
    // A fatal failure inside Reopen only leaves that helper. This stops the test too, before
    // fGraph and fRun are used in a doubtful state.
    ASSERT_NO_FATAL_FAILURE(Reopen());
    // Looked up after Reopen, because the columns are now those read from the file.
    const uint32_t position = ID(L"Position"), velocity = ID(L"Velocity");
    ASSERT_FALSE(fGraph->IsYPlotted(position));
    std::string title;
    ChooseMore(kAreaGraph2DYAxisTitle, [&](LXDialog& view) {
        title = view.get_title();
        // Pressing a row adds its column to those plotted, unlike a choice in the title's menu,
        // which replaces them. Hence Velocity is still expected below.
        PressColumnRow(view, GYOptionsDlg::kTreeID, position);
        ChooseScaling(view, GYOptionsDlg::kScalingID, 2);   // Manual
        Set(view, GYOptionsDlg::kTopID, "8");
        Set(view, GYOptionsDlg::kBottomID, "-2");
        Set(view, GYOptionsDlg::kLabelID, "Motion");
        Press(view, kDialogOKControl);
    });
    EXPECT_EQ(title, "Y-Axis Options");
    EXPECT_TRUE(fGraph->IsYPlotted(position)) << "the pressed row's column is plotted";
    EXPECT_TRUE(fGraph->IsYPlotted(velocity)) << "and the one before stays";
    EXPECT_EQ(fGraph->yAutoscaleMode, 2);
    EXPECT_EQ(fGraph->yAxis.max, 8.0);
    EXPECT_EQ(fGraph->yAxis.min, -2.0);
    EXPECT_EQ(fGraph->yLabel, L"Motion");
    // The new trace, the scaling, both limits and the label are one step together, so a single
    // Undo takes them all back.
    EXPECT_EQ(Brain()->GetUndoCount(), 1u);
    EXPECT_EQ(KindsMet(), std::vector<std::string>{"GYAxisOptionsDlg"}) << DescribeDialogsMet();

    // Cancel after the same changes leaves the saved file as it was.
    const std::string before = SavedDocumentBytes(fFiles.Path() + "before.cmbl");
    ChooseMore(kAreaGraph2DYAxisTitle, [&](LXDialog& view) {
        PressColumnRow(view, GYOptionsDlg::kTreeID, ID(L"Kinetic_energy"));
        Set(view, GYOptionsDlg::kTopID, "100");
        Set(view, GYOptionsDlg::kLabelID, "never");
        Press(view, kDialogCancelControl);
    });
    // Still the one step of the accepted dialog: cancelling must not record another, even an empty
    // one.
    EXPECT_EQ(Brain()->GetUndoCount(), 1u);
    EXPECT_EQ(SavedDocumentBytes(fFiles.Path() + "after.cmbl"), before);
}

TEST_F(AxisOptionsFromTheTitle, MoreInTheRightTitlesMenuMovesAColumnToTheRightAxisWithItsRange)
{
    // Switched on before the document is saved, so the right axis has to survive the file; the
    // check after Reopen makes sure that it did.
    fGraph->SetRightYAxis(true);
    ASSERT_NO_FATAL_FAILURE(Reopen());
    const uint32_t position = ID(L"Position");
    ASSERT_TRUE(fGraph->hasRightYAxis);
    ASSERT_FALSE(fGraph->IsYPlotted(position));
    std::string title;
    ChooseMore(kAreaGraph2DDoubleYAxisTitle, [&](LXDialog& view) {
        title = view.get_title();
        PressColumnRow(view, GDoubleYOptionsDlg::kTreeID, position);
        ChooseScaling(view, GDoubleYOptionsDlg::kScalingID, 2);
        Set(view, GDoubleYOptionsDlg::kTopID, "4");
        Set(view, GDoubleYOptionsDlg::kBottomID, "1");
        Set(view, GDoubleYOptionsDlg::kLabelID, "Where");
        Press(view, kDialogOKControl);
    });
    EXPECT_EQ(title, "Right Y-Axis Options");
    EXPECT_TRUE(fGraph->hasRightYAxis);
    EXPECT_EQ(fGraph->GetRightYColumnIDs(), std::vector<uint32_t>{position});
    // Velocity stays on the left, so giving Position to the right axis leaves the other axis as it
    // was.
    EXPECT_EQ(fGraph->GetLeftYIDs(), std::vector<uint32_t>{ID(L"Velocity")});
    EXPECT_EQ(fGraph->rightYAutoscaleMode, 2);
    EXPECT_EQ(fGraph->rightYAxis.max, 4.0);
    EXPECT_EQ(fGraph->rightYAxis.min, 1.0);
    EXPECT_EQ(fGraph->rightYLabel, L"Where");
    EXPECT_EQ(Brain()->GetUndoCount(), 1u);
    EXPECT_EQ(KindsMet(), std::vector<std::string>{"GDoubleYAxisOptionsDlg"}) << DescribeDialogsMet();

    // Turning the axis off and cancelling changes nothing.
    const std::string before = SavedDocumentBytes(fFiles.Path() + "before.cmbl");
    ChooseMore(kAreaGraph2DDoubleYAxisTitle, [&](LXDialog& view) {
        // Clicks the control that switches the axis off. After Cancel the axis must still be
        // shown, and the limit must still be 4 and not 40.
        Press(view, GDoubleYOptionsDlg::kAxisShownID);
        Set(view, GDoubleYOptionsDlg::kTopID, "40");
        Press(view, kDialogCancelControl);
    });
    EXPECT_TRUE(fGraph->hasRightYAxis);
    EXPECT_EQ(Brain()->GetUndoCount(), 1u);
    EXPECT_EQ(SavedDocumentBytes(fFiles.Path() + "after.cmbl"), before);
}
// "More..." at the end of the X title's column menu opens the axis's options
// over a graph of a stored run; Undo brings the former range back.
TEST_F(AxisOptionsFromTheTitle, MoreInTheXTitlesMenuSetsAFixedRangeInOneUndoStep)
{
    Reopen();
    // The range before the change, kept so that Undo can be checked against it at the end.
    const double min = fGraph->GetXMin(), max = fGraph->GetXMax();
    const uint32_t undo = Brain()->GetUndoCount();
    std::string title;
    ChooseMore(kAreaGraph2DXAxisTitle, [&](LXDialog& view) {
        title = view.get_title();
        // Row 2 is the manual scaling, as in the dialogs of the Y axes, and xAutoscaleMode is
        // expected to be 2 afterwards.
        dynamic_cast<Gtk::ComboBoxText*>(view.GetControl(GXOptionsDlg::kScalingID))->set_active(2);
        dynamic_cast<Gtk::Entry*>(view.GetControl(GXOptionsDlg::kLeftID))->set_text("0");
        dynamic_cast<Gtk::Entry*>(view.GetControl(GXOptionsDlg::kRightID))->set_text("5");
        dynamic_cast<Gtk::Button*>(view.GetControl(kDialogOKControl))->clicked();
    });
    EXPECT_EQ(title, "X Axis Options");
    EXPECT_EQ(fGraph->GetXMin(), 0.0);
    EXPECT_EQ(fGraph->GetXMax(), 5.0);
    EXPECT_EQ(fGraph->xAutoscaleMode, 2);
    EXPECT_EQ(Brain()->GetUndoCount(), undo + 1) << "one undo step";
    // Undo may put a new object in the graph's place, so the ID is kept and the pointer looked up
    // again after the messages are delivered.
    const uint32_t id = fGraph->GetID();
    ASSERT_TRUE(DispatchMenuCommand(L"Undo", false));
    DeliverAllPendingMessages();
    fGraph = dynamic_cast<GUIGraphCartesian*>(FindObjectByID(id));
    ASSERT_NE(fGraph, nullptr) << "undo brings the graph back as it was";
    // Compared exactly: the former limits must come back as they were.
    EXPECT_EQ(fGraph->GetXMin(), min);
    EXPECT_EQ(fGraph->GetXMax(), max);
}
}   // namespace

// The analysis boxes' option dialogs reached as a person reaches them, on a
// graph of a stored run: the Options menu, the box's right-button menu and a
// double click, each running the real view, worked by its controls.
#include "tests/gui_shell/CanvasTestSupport.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/analysis/GUIHelperDataCurveFit.h"
#include "core/analysis/GUIHelperDataIntegral.h"
#include "core/analysis/GUIHelperDataInterpCalc.h"
#include "core/analysis/GUIHelperDataStatistics.h"
#include "core/analysis/GUIHelperLegend.h"
#include "core/analysis/GUIHelperPointsTangent.h"
#include "core/app/GDocument.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GHelperExamineOptionsDlg.h"
#include "core/dialogs/GHelperInterpCalcOptionsDlg.h"
#include "core/dialogs/GHelperLegendOptionsDlg.h"
#include "core/foundation/GStringTable.h"
#include "core/graphs/GUIGraphCartesian.h"
#include "core/menus/GCommandDispatch.h"
#include "core/objects/GMessenger.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/dialogs/LXHelperCurveFitOptionsDlg.h"
#include "gui/dialogs/LXHelperIntegralOptionsDlg.h"
#include "gui/menus/LXMenuManager.h"

namespace
{
// Opens the option dialogs of the analysis boxes on a graph from the Options menu command, the
// box's right-button menu and a double click, and checks that OK changes the right boxes in one
// undo step and Cancel changes nothing. The fixture stores one run with a graph and reopens it.
// Make adds boxes with any dialog answered by the hook, while Command and the click helpers leave
// the dialog to the script the test has installed before. Box pointers hold until an undo, after
// which they are fetched again with All.
class HelperBoxCallers : public CanvasTest
{
protected:
    HelperBoxCallers()
    {
        GDataSet* run = Brain()->GetDataWorld()->NewDataSet(L"Run 1");
        GColumn* time = AddNamedColumn(run, L"Time", {0, 1, 2, 3, 4});
        GColumn* position = AddNamedColumn(run, L"Position", {1, 3, 5, 7, 9});
        auto* graph = dynamic_cast<GUIGraphCartesian*>(CreateUIObjectByType(kStdTypePageGraphCartesian, Page()));
        Page()->AppendChild(graph);
        graph->SetXBounds(GRealRect(0.5, 0.5, 9.0, 6.5));
        graph->AddTrace(position->GetID(), time->GetID());
        Page()->XInvalidateAllObjects();
        UntilRedrawn();
        EXPECT_TRUE(ReopenFromFile(fFiles.Path() + "run.cmbl"));
    }
    GApplicationBrain* Brain() const { return fBrain.Get(); }
    GUIGraphCartesian* Graph() const
    {
        const std::vector<uint32_t> ids = Page()->GetObjectIDsOfType(kStdTypePageGraphCartesian);
        return ids.empty() ? nullptr : dynamic_cast<GUIGraphCartesian*>(FindObjectByID(ids[0]));
    }
    // Skips IDs whose object is missing or of another class, so the tests compare the size of the
    // result before they index it.
    template <class T> std::vector<T*> All(int type) const
    {
        std::vector<T*> found;
        // Undo puts a page back anew.
        for (uint32_t id : Brain()->GetActivePage()->GetDescendantIDsOfType(type))
            if (auto* box = dynamic_cast<T*>(FindObjectByID(id)))
                found.push_back(box);
        return found;
    }
    // An Analyze command; its dialog (if any) confirmed by the hook.
    void Make(const wchar_t* command)
    {
        // The hook lasts to the end of the method, so a dialog that opens only while the messages
        // are delivered is answered as well.
        ScriptedDialogs made({}, -5);
        ASSERT_TRUE(DispatchMenuCommand(command, false));
        DeliverAllPendingMessages();
        UntilRedrawn();
    }
    // Does the same as Make but without the hook, so the real view opens and is worked by the
    // script set with SetNextDialogViewScript.
    void Command(const wchar_t* command)
    {
        ASSERT_TRUE(DispatchMenuCommand(command, false));
        DeliverAllPendingMessages();
        UntilRedrawn();
    }
    // Only these boxes selected, as the person's clicks leave them.
    void Select(const std::vector<GUIObject*>& objects)
    {
        // The old selection is cleared first; otherwise a command could also reach boxes left
        // selected by an earlier step. An empty list therefore just deselects everything.
        Page()->SelectAll(false);
        for (GUIObject* object : objects)
            object->SetSelected(true);
        DeliverAllPendingMessages();
    }
    void DoubleClick(GUIObject* object)
    {
        DoubleClickAt(Middle(object));
        DeliverAllPendingMessages();
    }
    // A right-button press on the box, not selected before: its menu pops up
    // with the command's entry enabled, and the entry is chosen.
    void ChooseFromRightButtonMenu(GUIObject* box, const char* command, const wchar_t* labelKey,
                                   std::vector<GUIObject*> others = {})
    {
        // With nothing selected, the menu entry must start disabled, and a later selection can
        // come only from the press itself.
        Select({});
        // A menu manager is made only if there is none yet. It is kept in the fixture, so later
        // calls within the same test find it again.
        if (GetMenuManager() == nullptr)
            fMenus = std::make_unique<LXMenuManager>();
        LXMenuManager* manager = GetMenuManager();
        ASSERT_NE(manager, nullptr);
        // The Options menu opened with nothing selected shows the entry disabled.
        manager->OnMenuActivate("OPTS");
        Glib::RefPtr<Gtk::Action> action = manager->GetAction(command);
        ASSERT_TRUE(bool(action));
        EXPECT_FALSE(action->is_sensitive()) << command << " with no box selected";
        // A point of the box that no other box covers.
        const GRealRect shown = box->GetXBounds();
        GRealPoint point((shown.left + shown.right) / 2, (shown.top + shown.bottom) / 2);
        // Without other boxes to avoid, the middle is taken as it is and the search below is
        // skipped.
        bool found = others.empty();
        // Tries a grid of nine by nine inner points, a tenth of the box apart, and stops at the
        // first one no other box covers. For a box from 2.0 to 5.0 the first column tried is x =
        // 2.3.
        for (int i = 1; i < 10 && !found; ++i)
            for (int j = 1; j < 10 && !found; ++j)
            {
                const GRealPoint p(shown.left + shown.GetWidth() * i / 10, shown.top + shown.GetHeight() * j / 10);
                found = std::none_of(others.begin(), others.end(), [&](GUIObject* other) {
                    const GRealRect r = other->GetXBounds();
                    // Points on another box's edge count as covered, so the press cannot land on a
                    // shared border.
                    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
                });
                if (found)
                    point = p;
            }
        // A box wholly hidden by the others ends the helper here, before a press that would open
        // another box's menu.
        ASSERT_TRUE(found) << "some of the box shows";
        const GXDevicePoint at = ToDevice(point);
        Move(at.x, at.y);
        DrainEvents();
        // Held past the double-click window, the press reaches the page.
        Press(at.x, at.y, 3);
        // The button is still down here; its release is sent only after the entry has been chosen.
        UntilClickDelivered();
        // GTK gives a popped-up menu the grab, so the grab widget tells which menu is open without
        // asking the box for it.
        GtkWidget* grab = gtk_grab_get_current();
        ASSERT_TRUE(grab != nullptr && GTK_IS_MENU(grab)) << "the box's menu is up";
        EXPECT_EQ(GTK_MENU(grab), box->OSGetRMBMenu()) << "the box's own menu";
        EXPECT_TRUE(box->IsSelected()) << "the press selected the box";
        GtkWidget* entry = nullptr;
        // The list belongs to the caller and its widgets to the menu, so only the list is freed
        // below and the entry found stays valid.
        GList* items = gtk_container_get_children(GTK_CONTAINER(grab));
        for (GList* item = items; item != nullptr; item = item->next)
        {
            GtkAction* action = gtk_activatable_get_related_action(GTK_ACTIVATABLE(item->data));
            // Entries are matched by the name of their action, not by their text, which is checked
            // on its own further down. Entries without an action are passed over.
            if (action != nullptr && std::string(gtk_action_get_name(action)) == command)
                entry = GTK_WIDGET(item->data);
        }
        g_list_free(items);
        // The menu is closed before the ASSERT below leaves the helper; otherwise it would keep
        // the grab and take the events of what follows.
        if (entry == nullptr)
            gtk_menu_shell_deactivate(GTK_MENU_SHELL(grab));
        ASSERT_NE(entry, nullptr) << command;
        std::string label = gtk_menu_item_get_label(GTK_MENU_ITEM(entry));
        std::string wanted = ConvertWideToUTF8(GetStringByKey(labelKey));
        // The string table marks the shortcut letter with a tilde and GTK with an underscore, so a
        // text such as ~Options is compared as _Options.
        for (char& c : wanted)
            if (c == '~')
                c = '_';
        EXPECT_EQ(label, wanted);
        // The same entry was disabled above with nothing selected, so the press must both select
        // the box and refresh the menu.
        EXPECT_TRUE(gtk_widget_is_sensitive(entry)) << command << " is enabled on the menu the press brought up";
        // Chosen as a release on the entry chooses it.
        gtk_menu_shell_activate_item(GTK_MENU_SHELL(grab), entry, TRUE);
        // Releases the button pressed earlier, with the mask showing it was held, so no button
        // stays down for the next step.
        Release(at.x, at.y, 3, GDK_BUTTON3_MASK);
        DeliverAllPendingMessages();
        UntilRedrawn();
    }
    // Emits the button's clicked signal directly. Check and radio buttons are buttons too in GTK,
    // so this serves them as well as OK and Cancel.
    static void ClickControl(LXDialog& view, int id)
    {
        auto* button = dynamic_cast<Gtk::Button*>(view.GetControl(id));
        ASSERT_NE(nullptr, button) << id;
        button->clicked();
    }
    // Picks a row by its text in the first model column, so the tests need not know row numbers. A
    // text that is not there fails the test and leaves the combo as it was.
    static void ChooseRow(LXDialog& view, int id, const char* text)
    {
        auto* combo = dynamic_cast<Gtk::ComboBox*>(view.GetControl(id));
        ASSERT_NE(nullptr, combo) << id;
        Glib::RefPtr<Gtk::TreeModel> model = combo->get_model();
        int row = 0;
        for (auto it = model->children().begin(); it != model->children().end(); ++it, ++row)
        {
            Glib::ustring value;
            it->get_value(0, value);
            if (value == text)
            {
                // Setting the row emits the combo's changed signal, so the dialog learns of it as
                // it would from a person.
                combo->set_active(row);
                return;
            }
        }
        ADD_FAILURE() << "no row " << text;
    }

    TempFolder fFiles;
    // Stays empty until a right-button test needs it. Members are destroyed before the base class,
    // so the manager goes before the fixture's brain does.
    std::unique_ptr<LXMenuManager> fMenus;
};

TEST_F(HelperBoxCallers, TheLinearFitOptionsChangeTheLinearFitAloneWithOneUndoStep)
{
    Make(L"LnFt");
    auto fits = All<GUIHelperDataCurveFit>(kStdTypePageHelperDataCurveFit);
    ASSERT_EQ(fits.size(), 1u);
    const int32_t fitPrecision = fits[0]->GetPrecision();
    const uint32_t undo = Brain()->GetUndoCount();
    // A double click on the box opens its dialog; Cancel changes nothing.
    std::string title;
    SetNextDialogViewScript([&](LXDialog& view) {
        title = view.get_title();
        // A precision is chosen before Cancel, so the unchanged value below shows that the choice
        // was dropped and not that nothing was chosen.
        ChooseRow(view, 2215, "5");
        ClickControl(view, kDialogCancelControl);
    });
    // Making the box may have left it selected; the double click must open the dialog without that
    // help.
    Select({});
    DoubleClick(fits[0]);
    SetNextDialogViewScript(nullptr);
    EXPECT_EQ(title, "Linear Fit Options");
    EXPECT_EQ(fits[0]->GetPrecision(), fitPrecision);
    EXPECT_EQ(Brain()->GetUndoCount(), undo);

    Make(L"Intg");
    auto integrals = All<GUIHelperDataIntegral>(kStdTypePageHelperDataIntegral);
    ASSERT_EQ(integrals.size(), 1u);
    const int32_t integralPrecision = integrals[0]->GetPrecision();
    const bool integralDecimal = integrals[0]->IsPrecisionDecimal();
    // The command is for the fit only. The integral is selected with it to show that a box of
    // another kind is passed over.
    Select({fits[0], integrals[0]});
    // Counted again because making the integral may have recorded a step of its own.
    const uint32_t made = Brain()->GetUndoCount();
    title.clear();
    SetNextDialogViewScript([&](LXDialog& view) {
        title = view.get_title();
        // Decimal places are switched on before the number is chosen, and both settings are
        // checked on the fit afterwards.
        ClickControl(view, 2214);   // Decimal Places
        ChooseRow(view, 2215, "2");
        ClickControl(view, kDialogOKControl);
    });
    Command(L"HFOp");
    SetNextDialogViewScript(nullptr);
    EXPECT_EQ(title, "Linear Fit Options");
    EXPECT_EQ(fits[0]->GetPrecision(), 2);
    EXPECT_TRUE(fits[0]->IsPrecisionDecimal());
    EXPECT_EQ(integrals[0]->GetPrecision(), integralPrecision) << "another kind";
    EXPECT_EQ(integrals[0]->IsPrecisionDecimal(), integralDecimal);
    EXPECT_EQ(Brain()->GetUndoCount(), made + 1);
}

TEST_F(HelperBoxCallers, TwoIntegralsTakeTwoDecimalPlacesInOneStepThatUndoTakesBack)
{
    Make(L"Intg");
    Make(L"Intg");
    auto integrals = All<GUIHelperDataIntegral>(kStdTypePageHelperDataIntegral);
    ASSERT_EQ(integrals.size(), 2u);
    // One reading stands for both boxes, since both come from the same command and have not been
    // edited. After the undo each must match it.
    const int32_t before = integrals[0]->GetPrecision();
    const bool decimalBefore = integrals[0]->IsPrecisionDecimal();
    Select({integrals[0], integrals[1]});
    const uint32_t undo = Brain()->GetUndoCount();
    SetNextDialogViewScript([&](LXDialog& view) {
        ClickControl(view, 2184);
        ChooseRow(view, 2185, "2");
        ClickControl(view, kDialogOKControl);
    });
    Command(L"HIOp");
    SetNextDialogViewScript(nullptr);
    for (GUIHelperDataIntegral* box : integrals)
    {
        EXPECT_EQ(box->GetPrecision(), 2);
        EXPECT_TRUE(box->IsPrecisionDecimal());
    }
    EXPECT_EQ(Brain()->GetUndoCount(), undo + 1);
    Command(L"Undo");
    // The boxes are fetched again because the undo may have replaced them; the old pointers are
    // not used after it.
    integrals = All<GUIHelperDataIntegral>(kStdTypePageHelperDataIntegral);
    ASSERT_EQ(integrals.size(), 2u);
    for (GUIHelperDataIntegral* box : integrals)
    {
        EXPECT_EQ(box->GetPrecision(), before);
        EXPECT_EQ(box->IsPrecisionDecimal(), decimalBefore);
    }
}

// Statistics, examine and legend: the Options menu, the right-button menu
// and a double click each change the box in one step; Cancel records nothing.
TEST_F(HelperBoxCallers, StatisticsExamineAndLegendOptionsChangeTheirBoxFromEveryPath)
{
    Make(L"Stat");
    Make(L"ExTg");
    Make(L"Lgnd");
    auto statistics = All<GUIHelperDataStatistics>(kStdTypePageHelperDataStatistics);
    auto examine = All<GUIHelperPointsTangent>(kStdTypePageHelperPointsTangent);
    auto legends = All<GUIHelperLegend>(kStdTypePageHelperLegend);
    ASSERT_EQ(statistics.size(), 1u);
    ASSERT_EQ(examine.size(), 1u);
    ASSERT_EQ(legends.size(), 1u);

    // The number selects the way the dialog is opened and also indexes the box's values, so it
    // must stay within 0 to 2.
    struct Path
    {
        const char* name;
        int how;   // 0 Options menu, 1 right-button menu, 2 double click
    };
    const Path paths[] = {{"Options menu", 0}, {"right-button menu", 1}, {"double click", 2}};
    struct Box
    {
        GUIObject* object;
        const wchar_t* command;
        const wchar_t* labelKey;
        const char* title;
        int sizeID;        // font boxes: the size list; else the precision combo
        std::function<int32_t()> read;
        // The three values differ, so each path has a real change to make: after the Options menu
        // has set 3, the right-button menu must bring 5.
        std::vector<const char*> values;   // one for each path
    };
    auto* stat = statistics[0];
    auto* exam = examine[0];
    auto* legend = legends[0];
    // Each reader holds its box's pointer by copy. The pointers stay good because this test clears
    // the undo list but never undoes.
    const Box boxes[] = {
        {stat, L"HSOp", L"IDSX_MENU_STATISTICS_OPTIONS", "Statistics Options", 2680,
         [stat] { return stat->GetPrecision(); }, {"3", "5", "6"}},
        {exam, L"HEOp", L"IDSX_MENU_EXAMINE_OPTIONS", "Examine Options", GHelperExamineOptionsDlg::kSizeID,
         [exam] { return exam->GetFontDlgOptions().fontSize; }, {"16", "20", "24"}},
        {legend, L"HLOp", L"IDSX_MENU_LEGEND_OPTIONS", "Legend Options", GHelperLegendOptionsDlg::kSizeID,
         [legend] { return legend->GetFontDlgOptions().fontSize; }, {"16", "20", "24"}},
    };
    for (const Box& box : boxes)
        for (const Path& path : paths)
        {
            SCOPED_TRACE(std::string(box.title) + " from the " + path.name);
            const char* value = box.values[size_t(path.how)];
            // Cancel comes first and with the same value, so the confirmed run after it still
            // starts from the old setting and has something to change.
            for (bool confirm : {false, true})
            {
                // The undo list keeps a few steps: count from an empty one.
                Brain()->ClearUndoHistory();
                const uint32_t undo = Brain()->GetUndoCount();
                const int32_t before = box.read();
                std::string title;
                SetNextDialogViewScript([&](LXDialog& view) {
                    title = view.get_title();
                    // The font dialogs have a size list that can be typed into, and the statistics
                    // dialog a plain combo. The class of the control decides which way the value
                    // goes in.
                    if (auto* entry = dynamic_cast<Gtk::ComboBoxEntryText*>(view.GetControl(box.sizeID)))
                        entry->get_entry()->set_text(value);
                    else
                        ChooseRow(view, box.sizeID, value);
                    ClickControl(view, confirm ? kDialogOKControl : kDialogCancelControl);
                });
                // The menu command needs the selection. The right-button helper clears it again at
                // its start, so there the press must select the box.
                Select({box.object});
                if (path.how == 0)
                    Command(box.command);
                else if (path.how == 1)
                    ChooseFromRightButtonMenu(box.object, ConvertWideToUTF8(box.command).c_str(), box.labelKey);
                else
                    DoubleClick(box.object);
                SetNextDialogViewScript(nullptr);
                EXPECT_EQ(title, box.title) << "the real view opened";
                if (confirm)
                {
                    // The text given to the control and the number read from the box must agree,
                    // for example "16" and 16.
                    EXPECT_EQ(box.read(), std::stoi(value));
                    EXPECT_EQ(Brain()->GetUndoCount(), undo + 1);
                }
                else
                {
                    EXPECT_EQ(box.read(), before);
                    EXPECT_EQ(Brain()->GetUndoCount(), undo) << "Cancel records nothing";
                }
            }
        }
}

// The integral, linear-fit and calculator boxes: a right-button press on
// the box brings up its menu with its options entry enabled, and the entry
// opens that box's dialog.
TEST_F(HelperBoxCallers, EachBoxsRightButtonOptionsEntryOpensItsDialog)
{
    Make(L"LnFt");
    Make(L"Intg");
    Make(L"Intc");
    auto fits = All<GUIHelperDataCurveFit>(kStdTypePageHelperDataCurveFit);
    auto integrals = All<GUIHelperDataIntegral>(kStdTypePageHelperDataIntegral);
    auto calculators = All<GUIHelperDataInterpCalc>(kStdTypePageHelperDataInterpCalc);
    ASSERT_EQ(fits.size(), 1u);
    ASSERT_EQ(integrals.size(), 1u);
    ASSERT_EQ(calculators.size(), 1u);
    const struct
    {
        GUIObject* box;
        const char* command;
        const wchar_t* labelKey;
        const char* title;
    } boxes[] = {
        {integrals[0], "HIOp", L"IDSX_MENU_INTEGRAL_OPTIONS", "Integral Options"},
        {fits[0], "HFOp", L"IDSX_MENU_LINEAR_FIT_OPTIONS", "Linear Fit Options"},
        {calculators[0], "HTOp", L"IDSX_MENU_INTERPOLATION_CALCULATOR_OPTIONS", "Interpolation Calculator Options"},
    };
    for (const auto& b : boxes)
    {
        SCOPED_TRACE(b.title);
        // With the undo list emptied for each box, the check after Cancel can simply expect zero.
        Brain()->ClearUndoHistory();
        std::string title;
        SetNextDialogViewScript([&](LXDialog& view) {
            title = view.get_title();
            ClickControl(view, kDialogCancelControl);
        });
        // The boxes can lie over one another on the graph, so the other two are passed along and
        // the press is made where only this one shows.
        std::vector<GUIObject*> others;
        for (const auto& o : boxes)
            if (o.box != b.box)
                others.push_back(o.box);
        ChooseFromRightButtonMenu(b.box, b.command, b.labelKey, others);
        SetNextDialogViewScript(nullptr);
        EXPECT_EQ(title, b.title);
        EXPECT_EQ(Brain()->GetUndoCount(), 0u) << "Cancel records nothing";
    }
}

TEST_F(HelperBoxCallers, TheInterpolationCalculatorAsksFirstAndIsOneStep)
{
    Make(L"LnFt");
    const uint32_t undo = Brain()->GetUndoCount();
    std::string result;
    // The result label is read after the value is typed but before OK, so it must follow the field
    // while the dialog is still open.
    SetNextDialogViewScript([&](LXDialog& view) {
        auto* entry = dynamic_cast<Gtk::Entry*>(view.GetControl(GHelperInterpCalcOptionsDlg::kValueID));
        ASSERT_NE(entry, nullptr);
        entry->set_text("5");
        auto* label = dynamic_cast<Gtk::Label*>(view.GetControl(GHelperInterpCalcOptionsDlg::kResultID));
        ASSERT_NE(label, nullptr);
        result = label->get_text();
        ClickControl(view, kDialogOKControl);
    });
    // Command is used and not Make, because Make's hook would answer the dialog before the script
    // could work it.
    Command(L"Intc");
    SetNextDialogViewScript(nullptr);
    auto calculators = All<GUIHelperDataInterpCalc>(kStdTypePageHelperDataInterpCalc);
    ASSERT_EQ(calculators.size(), 1u);
    EXPECT_EQ(calculators[0]->mValue, 5.0);
    EXPECT_NE(result.find("2"), std::string::npos) << result << ": 2x + 1 = 5 at 2, live";
    // Asking for the value and adding the box count together as one step, so a single undo below
    // removes the calculator.
    EXPECT_EQ(Brain()->GetUndoCount(), undo + 1) << "one step for the whole command";

    // Cancel on a second one: no box, the undo list as it was.
    SetNextDialogViewScript([&](LXDialog& view) { ClickControl(view, kDialogCancelControl); });
    Command(L"Intc");
    SetNextDialogViewScript(nullptr);
    // The dialog comes before the box is kept, so cancelling leaves the first calculator alone on
    // the page.
    EXPECT_EQ(All<GUIHelperDataInterpCalc>(kStdTypePageHelperDataInterpCalc).size(), 1u);
    EXPECT_EQ(Brain()->GetUndoCount(), undo + 1);

    Command(L"Undo");
    EXPECT_TRUE(All<GUIHelperDataInterpCalc>(kStdTypePageHelperDataInterpCalc).empty()) << "Undo removes it";
}
}   // namespace

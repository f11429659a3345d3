// The user parameters dialog and the parameter control's options reached as
// a person reaches them: a double click on the parameter control, Data ›
// User Parameters…, Options › Parameter Control Options… and the
// calculated-column dialog's parameter menu, each running the real views.
#include "tests/gui_shell/CanvasTestSupport.h"

#include <memory>
#include <string>
#include <vector>

#include "core/app/GDocument.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GCalcColumnDefPanel.h"
#include "core/dialogs/GConstantOptsDlg.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GEditMathConstantsDlg.h"
#include "core/menus/GCommandDispatch.h"
#include "core/objects/GMessenger.h"
#include "core/pageobjects/GUIConstant.h"
#include "core/pages/GPage.h"
#include "core/resources/GXColor.h"
#include "gui/dialogs/LXCalcColumnOptsLiteDlg.h"
#include "gui/dialogs/LXConstantOptsDlg.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/dialogs/LXEditMathConstantsDlg.h"
#include "gui/menus/LXMenuManager.h"

namespace
{
using ParamRows = GEditMathConstantsDlg;
using ControlIDs = GConstantOptsDlg;

// Drives the parameter dialogs through their own controls and checks what reaches the document. A
// test sets a script for the next dialog before the click or menu choice that opens it; the script
// types and presses buttons inside the open view, and the test checks the outcome once the dialog
// is gone. All tests start from two parameters, a column computed from one of them, a control
// bound to that one and a watcher that counts messages. Undo steps, the message count and the
// column's values together show whether a change was applied, applied once, or not at all.
class UserParameterCallers : public CanvasTest
{
protected:
    UserParameterCallers()
    {
        // The parameters stand before the column and the control that name them: the formula "x"*k
        // over 1, 2, 3 with k = 2 gives 2, 4, 6, which the tests take as the unchanged state.
        GDocument* document = Document();
        GUserParameter k;
        k.Name = L"k";
        k.Value = 2;
        k.NumPlaces = 1;
        k.Increment = 0.5;
        GUserParameter third;
        third.Name = L"third";
        // One third has no finite decimal form, so any text a dialog shows for it differs from the
        // stored number.
        third.Value = 1.0 / 3.0;
        third.NumPlaces = 1;
        third.Increment = 0.01;
        document->UserParameters = {k, third};
        GDataSet* run = fBrain.Get()->GetDataWorld()->NewDataSet(L"Run 1");
        AddNamedColumn(run, L"x", {1, 2, 3});
        fScaled = run->AddNewCalculatedColumn(L"Scaled", L"S", cppstring(), L"\"x\"*k");
        fControl = dynamic_cast<GUIConstant*>(CreateUIObjectByType(kStdTypePageConstant, Page()));
        Page()->AppendChild(fControl);
        fControl->SetXBounds(GRealRect(1.0, 1.0, 3.5, 2.0));
        fControl->m_constantName = L"k";
        fWatcher = Add(GRealRect(6.0, 6.0, 6.5, 6.5));
        Page()->XInvalidateAllObjects();
        UntilRedrawn();
        // The set-up itself must not count: tests compare the undo count and the Modified flag
        // with exact values, so both start clean here, after the redraw.
        fBrain.Get()->ClearUndoHistory();
        Document()->SetModified(false);
    }
    // Scripts capture a test's locals by reference, so one that no dialog took must not outlive
    // the test.
    ~UserParameterCallers() override { SetNextDialogViewScript(nullptr); }

    GDocument* Document() const { return fBrain.Get()->GetDocument(); }
    void DoubleClickControl()
    {
        const GRealRect r = fControl->GetXBounds();
        // With the bounds set above, the click lands at (1.3, 1.5): just inside the left edge,
        // halfway up the control.
        DoubleClickAt(GRealPoint(r.left + 0.3, (r.top + r.bottom) / 2));
    }
    static std::vector<double> Values(GColumn* column) { return CellValues(column); }
    // The row of the control's parameter list that names the parameter.
    static void ChooseParameter(LXDialog& view, const std::string& name)
    {
        // A failed ASSERT here leaves only this helper; the calling script goes on to its next
        // step.
        auto* combo = dynamic_cast<Gtk::ComboBoxText*>(view.GetControl(ControlIDs::kParameterComboID));
        ASSERT_NE(nullptr, combo);
        int row = 0;
        for (const Gtk::TreeRow& item : combo->get_model()->children())
        {
            Glib::ustring text;
            item.get_value(0, text);
            // The space belongs to the comparison: for "k" the row must start with "k ", so a
            // parameter named "kx" does not match.
            if (text.raw().compare(0, name.size() + 1, name + " ") == 0)
            {
                // Activating the row makes the combo box emit its change signal, as a choice by
                // hand does.
                combo->set_active(row);
                return;
            }
            ++row;
        }
        ADD_FAILURE() << "no row names " << name;
    }
    static void TypeAsPerson(LXDialog& view, int id, const char* text)
    {
        // The id is printed on failure because the same helper serves row fields and option
        // fields.
        auto* entry = dynamic_cast<Gtk::Entry*>(view.GetControl(id));
        ASSERT_NE(nullptr, entry) << id;
        // Focus comes first, so a field typed into before loses it before this one changes. The
        // text replaces the whole content; nothing is appended.
        entry->grab_focus();
        entry->set_text(text);
    }

    GColumn* fScaled = nullptr;
    GUIConstant* fControl = nullptr;
    RecordingObject* fWatcher = nullptr;
};

TEST_F(UserParameterCallers, AParameterEditedThroughTheControlUpdatesTheColumnThatUsesIt)
{
    ASSERT_EQ((std::vector<double>{2, 4, 6}), Values(fScaled));
    // Set inside the scripts and checked after the dialogs close; without them a dialog of another
    // class, or none, could go unnoticed.
    bool sawControlView = false, sawParameters = false;
    SetNextDialogViewScript([&](LXDialog& view) {
        sawControlView = dynamic_cast<LXConstantOptsDlg*>(&view) != nullptr;
        // The inner script must be in place before the button is clicked, because that click opens
        // the second dialog while the first is still open.
        SetNextDialogViewScript([&](LXDialog& inner) {
            sawParameters = dynamic_cast<LXEditMathConstantsDlg*>(&inner) != nullptr;
            TypeAsPerson(inner, ParamRows::RowIDs(0).value, "3");
            Click(inner, kDialogOKControl);
        });
        Click(view, ControlIDs::kEditParametersButtonID);
        // The control's own dialog is confirmed too, after the parameters dialog, which is why two
        // steps are expected below.
        Click(view, kDialogOKControl);
    });
    DoubleClickControl();
    DeliverAllPendingMessages();
    ASSERT_TRUE(sawControlView) << "the double click opens the control's options";
    EXPECT_TRUE(sawParameters);
    EXPECT_EQ(3.0, Document()->UserParameters[0].Value);
    // The formula is evaluated again with k = 3: 1, 2, 3 become 3, 6, 9.
    EXPECT_EQ((std::vector<double>{3, 6, 9}), Values(fScaled));
    // One message although two dialogs were confirmed: the control's own OK must not announce the
    // parameters a second time.
    EXPECT_EQ(1u, fWatcher->Count(kMsgUserParametersChanged));
    // The parameters step, then the control's own step.
    EXPECT_EQ(2u, fBrain.Get()->GetUndoCount());
    // The menu names the latest step, the control's. Undoing it brings the parameters step to the
    // top, which proves the order in which the two were recorded.
    EXPECT_NE(cppstring::npos, fBrain.Get()->GetUndoMenuText().find(S(L"IDSX_ONMATHCONSTANTSOPTIONS")));
    ASSERT_TRUE(DispatchMenuCommand(L"Undo", false));
    DeliverAllPendingMessages();
    EXPECT_NE(cppstring::npos, fBrain.Get()->GetUndoMenuText().find(S(L"IDSX_MATH_CONSTANTS_CHANGED")));
}

TEST_F(UserParameterCallers, AnUntouchedOKOfTheControlOptionsRecordsOnlyItsOwnStep)
{
    // Bound to the parameter whose value the entry cannot show exactly, so an OK that wrote the
    // shown text back would be noticed.
    fControl->m_constantName = L"third";
    // The empty string stands for the double click, the other entry for the menu command. The
    // order matters: the command acts on the selected control, and the double click of the first
    // pass is what selects it.
    for (const wchar_t* command : {L"", L"CoOp"})
    {
        SCOPED_TRACE(cppstring(command));
        // Cleared in each pass, so the count of one below belongs to that pass alone.
        fBrain.Get()->ClearUndoHistory();
        std::string shown;
        SetNextDialogViewScript([&](LXDialog& view) {
            auto* entry = dynamic_cast<Gtk::Entry*>(view.GetControl(ControlIDs::kValueEntryID));
            shown = entry != nullptr ? std::string(entry->get_text()) : std::string();
            Click(view, kDialogOKControl);
        });
        if (cppstring(command).empty())
            DoubleClickControl();
        else
        {
            ASSERT_TRUE(fControl->IsSelected());
            ASSERT_TRUE(DispatchMenuCommand(command, false));
        }
        DeliverAllPendingMessages();
        EXPECT_EQ("0.333333333333", shown);
        EXPECT_EQ(1u, fBrain.Get()->GetUndoCount());
        EXPECT_NE(cppstring::npos, fBrain.Get()->GetUndoMenuText().find(S(L"IDSX_ONMATHCONSTANTSOPTIONS")));
        // The watcher is not reset between passes, so zero holds for both ways of opening.
        EXPECT_EQ(0u, fWatcher->Count(kMsgUserParametersChanged));
        // Compared exactly on purpose: 0.333333333333 read back as a number is about 3e-13 below
        // one third and would fail here.
        EXPECT_EQ(1.0 / 3.0, Document()->UserParameters[1].Value);
        EXPECT_EQ(0.01, Document()->UserParameters[1].Increment);
    }
}

TEST_F(UserParameterCallers, TheMenuBarAndTheCalculatedColumnMenuOpenTheSameDialogAndCancelChangesNothing)
{
    std::unique_ptr<LXMenuManager> own;
    if (GetMenuManager() == nullptr)
        own.reset(new LXMenuManager);
    // Asked for again after the lines above, since the manager may only just have been made; the
    // local owner keeps that one alive until the test ends.
    LXMenuManager* menus = GetMenuManager();
    const std::vector<GUserParameter> before = Document()->UserParameters;
    int opened = 0;
    // Serves both routes. It counts only a view of the expected class, so a total of two means
    // both routes opened the same dialog; a new row and a changed k give Cancel something to
    // discard.
    auto cancelParameters = [&](LXDialog& view) {
        if (dynamic_cast<LXEditMathConstantsDlg*>(&view) != nullptr)
            ++opened;
        Click(view, ParamRows::kAddButtonID);
        TypeAsPerson(view, ParamRows::RowIDs(0).value, "8");
        Click(view, kDialogCancelControl);
    };
    // Data › User Parameters…
    SetNextDialogViewScript(cancelParameters);
    ChooseMenuItem(*menus, "DATA", "EMaC");
    // The calculated-column dialog's parameter menu, its first item.
    SetNextDialogViewScript([&](LXDialog& view) {
        auto* calc = dynamic_cast<LXCalcColumnOptsLiteDlg*>(&view);
        ASSERT_NE(nullptr, calc);
        // Opening the menu comes before the lookup, because the item is found among the floating
        // menu's actions.
        calc->GetDefinitionPanel().PopupConstantsMenu(0, 0);
        ASSERT_TRUE(menus->GetFloatingActions());
        // The name packs the menu's ID above the low 16 bits and the item below them: menu 2 with
        // item 1 would be 2 * 65536 + 1, "float_131073".
        const std::string first =
            "float_" + std::to_string(long(GCalcColumnDefPanel::kConstantsMenuID) * 65536L +
                                      GCalcColumnDefPanel::kFirstConstantItem);
        Glib::RefPtr<Gtk::Action> action = menus->GetFloatingActions()->get_action(first);
        ASSERT_TRUE(action);
        // The action is activated directly, with no click that would close the popup, so the menu
        // is taken down by hand before the next dialog opens.
        if (menus->GetFloatingMenu() != nullptr)
            menus->GetFloatingMenu()->popdown();
        // Set only now: the calculated-column dialog took the script before it, and the next
        // dialog is the one the action opens.
        SetNextDialogViewScript(cancelParameters);
        action->activate();
        DeliverAllPendingMessages();
        // The outer dialog is cancelled as well, so it adds no undo step to the counts below.
        Click(view, kDialogCancelControl);
    });
    ChooseMenuItem(*menus, "DATA", "CCol");
    EXPECT_EQ(2, opened);
    EXPECT_EQ(0u, fBrain.Get()->GetUndoCount());
    EXPECT_FALSE(Document()->Modified);
    EXPECT_EQ(0u, fWatcher->Count(kMsgUserParametersChanged));
    ASSERT_EQ(before.size(), Document()->UserParameters.size());
    EXPECT_EQ(before[0].Value, Document()->UserParameters[0].Value);

    // OK there: one step, message 613, the column follows.
    SetNextDialogViewScript([&](LXDialog& view) {
        TypeAsPerson(view, ParamRows::RowIDs(0).value, "5");
        Click(view, kDialogOKControl);
    });
    ChooseMenuItem(*menus, "DATA", "EMaC");
    // Nothing was recorded or sent by the cancelled dialogs, so one step and one message come from
    // this OK alone.
    EXPECT_EQ(1u, fBrain.Get()->GetUndoCount());
    EXPECT_EQ(1u, fWatcher->Count(kMsgUserParametersChanged));
    EXPECT_EQ((std::vector<double>{5, 10, 15}), Values(fScaled));
}

// The control's options with OK after another parameter, value, places and
// text colour were chosen in its own controls: the control shows the other
// parameter, the document holds its numbers, and so does the saved file.
TEST_F(UserParameterCallers, TheControlOptionsBindAnotherParameterWithItsNewNumbersAndColour)
{
    std::string shownValue;
    GColor chosenText;
    SetNextDialogViewScript([&](LXDialog& view) {
        // Chosen before anything is typed, because the choice loads that parameter's numbers into
        // the fields; the value read next proves it.
        ChooseParameter(view, "third");
        auto* value = dynamic_cast<Gtk::Entry*>(view.GetControl(ControlIDs::kValueEntryID));
        ASSERT_NE(nullptr, value);
        shownValue = value->get_text();
        TypeAsPerson(view, ControlIDs::kValueEntryID, "0.25");
        // The row index equals the number of places: row 3 is checked as NumPlaces 3 below.
        dynamic_cast<Gtk::ComboBox*>(view.GetControl(ControlIDs::kPlacesComboID))->set_active(3);
        TypeAsPerson(view, ControlIDs::kIncrementEntryID, "0.05");
        // The list holds one row ahead of the standard colours, hence the added 1.
        dynamic_cast<Gtk::ComboBox*>(view.GetControl(ControlIDs::kTextColorComboID))->set_active(1 + kStandardColorRed);
        Click(view, kDialogOKControl);
    });
    DoubleClickControl();
    DeliverAllPendingMessages();
    EXPECT_EQ("0.333333333333", shownValue) << "the other parameter's value is shown";
    // Run on the live document and again on the reopened one. It finds the control by type each
    // time and does not use fControl, which points into the document open before.
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        const std::vector<uint32_t> ids = Page()->GetObjectIDsOfType(kStdTypePageConstant);
        ASSERT_EQ(1u, ids.size());
        auto* control = dynamic_cast<GUIConstant*>(FindObjectByID(ids[0]));
        ASSERT_NE(nullptr, control);
        EXPECT_EQ(L"third", control->m_constantName);
        EXPECT_TRUE(ColorsEqual(GetStandardColor(kStandardColorRed), control->GetSGUIConstantDlgOptions().textColor));
        GUserParameter third, k;
        ASSERT_TRUE(Document()->GetUserParameter(L"third", &third));
        ASSERT_TRUE(Document()->GetUserParameter(L"k", &k));
        EXPECT_EQ(0.25, third.Value);
        EXPECT_EQ(3, third.NumPlaces);
        EXPECT_EQ(0.05, third.Increment);
        EXPECT_EQ(2.0, k.Value) << "k stays";
    };
    check("after OK");
    // The column uses k, not the newly bound parameter, so it stays at 2, 4, 6. Read before the
    // file is reopened, while fScaled still points to a live column.
    EXPECT_EQ((std::vector<double>{2, 4, 6}), Values(fScaled));
    TempFolder files;
    ASSERT_TRUE(ReopenFromFile(files.Path() + "third.cmbl"));
    check("opened from the saved file");
}

// Cancel after every control was changed leaves the file as it was.
TEST_F(UserParameterCallers, CancelOfTheControlOptionsLeavesTheSavedFileAsItWas)
{
    TempFolder files;
    // Selects the control before the first save, so both saves are made with it selected and a
    // difference can only come from the dialog.
    ClickAt(GRealPoint(fControl->GetXBounds().left + 0.3, Middle(fControl).y));
    // The single click must be dealt with before the first save is written.
    UntilClickDelivered();
    const std::string before = SavedDocumentBytes(files.Path() + "before.cmbl");
    // Without this flag a dialog that never opened would pass, since nothing would have changed.
    bool ran = false;
    SetNextDialogViewScript([&](LXDialog& view) {
        ran = true;
        ChooseParameter(view, "third");
        TypeAsPerson(view, ControlIDs::kValueEntryID, "9");
        dynamic_cast<Gtk::ComboBox*>(view.GetControl(ControlIDs::kPlacesComboID))->set_active(4);
        TypeAsPerson(view, ControlIDs::kIncrementEntryID, "2");
        dynamic_cast<Gtk::ComboBox*>(view.GetControl(ControlIDs::kTextColorComboID))->set_active(1 + kStandardColorRed);
        dynamic_cast<Gtk::ComboBox*>(view.GetControl(ControlIDs::kBackgroundComboID))->set_active(2);
        Click(view, kDialogCancelControl);
    });
    DoubleClickControl();
    DeliverAllPendingMessages();
    ASSERT_TRUE(ran);
    EXPECT_EQ(0u, fBrain.Get()->GetUndoCount());
    EXPECT_EQ(0u, fWatcher->Count(kMsgUserParametersChanged));
    // An empty result means the two files are equal; otherwise the failure shows where they part.
    EXPECT_EQ(FirstDifference(before, SavedDocumentBytes(files.Path() + "after.cmbl")), "");
}

// Data › User Parameters…: a parameter added in a new row and another
// removed by its row's button, with OK: the document and its saved file
// hold the new list, as one undo step.
TEST_F(UserParameterCallers, AParameterAddedAndAnotherRemovedInTheListReachTheSavedFile)
{
    std::unique_ptr<LXMenuManager> own;
    if (GetMenuManager() == nullptr)
        own.reset(new LXMenuManager);
    SetNextDialogViewScript([&](LXDialog& view) {
        Click(view, ParamRows::kAddButtonID);
        // The two starting parameters fill rows 0 and 1, so the added one is row 2.
        TypeAsPerson(view, ParamRows::RowIDs(2).name, "g");
        TypeAsPerson(view, ParamRows::RowIDs(2).value, "9.8");
        // Row 1 is "third". It is removed after the new row is filled, so the row numbers used
        // above do not depend on what removal does to them.
        Click(view, ParamRows::RowIDs(1).remove);
        Click(view, kDialogOKControl);
    });
    ChooseMenuItem(*GetMenuManager(), "DATA", "EMaC");
    // Adding and removing are confirmed by one OK and so make one undo step and one message.
    EXPECT_EQ(1u, fBrain.Get()->GetUndoCount());
    EXPECT_EQ(1u, fWatcher->Count(kMsgUserParametersChanged));
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        GUserParameter g, k, third;
        ASSERT_TRUE(Document()->GetUserParameter(L"g", &g));
        EXPECT_EQ(9.8, g.Value);
        ASSERT_TRUE(Document()->GetUserParameter(L"k", &k));
        EXPECT_EQ(2.0, k.Value);
        EXPECT_FALSE(Document()->GetUserParameter(L"third", &third)) << "the removed row's parameter is gone";
    };
    check("after OK");
    TempFolder files;
    ASSERT_TRUE(ReopenFromFile(files.Path() + "parameters.cmbl"));
    check("opened from the saved file");
}
}   // namespace

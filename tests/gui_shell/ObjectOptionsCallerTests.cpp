// The option dialogs of text boxes and shapes reached as a person reaches
// them, in a document opened from its file: the Options menu's commands and
// a double click on the object, each running the real dialog view.
#include "tests/gui_shell/CanvasTestSupport.h"

#include <string>

#include "core/app/GDocument.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GTableOptionsDlg.h"
#include "core/dialogs/GTextAnnotationOptionsDlg.h"
#include "core/pageobjects/GUITextAnnotation.h"
#include "core/table/GUITable.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GOvalAndRectOptionsDlg.h"
#include "core/dialogs/GTextOptionsDlg.h"
#include "core/foundation/GHooks.h"
#include "core/menus/GCommandDispatch.h"
#include "core/objects/GMessenger.h"
#include "core/pageobjects/GUIOval.h"
#include "core/pageobjects/GUIRect.h"
#include "core/pageobjects/GUIText.h"
#include "core/resources/GXColor.h"
#include "gui/dialogs/LXDialog.h"

namespace object_options_callers
{
// Opens the option dialogs of page objects with a menu command or a double click, works them
// through their real views and checks the options the objects hold afterwards. The fixture builds
// a page with one object of each of five kinds, saves it and opens it again, so a test looks its
// object up by type and keeps no pointer from the construction. A test installs its script before
// the action that opens the dialog, because the script runs while the view is up, and clears it
// afterwards. Undo counts are compared with a count taken just before the action, so earlier steps
// do not matter.
class ObjectOptionsCallers : public CanvasTest
{
protected:
    // A text box, a rectangle, an oval, an annotation and a table of a
    // run, saved and opened again.
    ObjectOptionsCallers()
    {
        // The columns must exist before the objects are made, because the table is told by ID
        // which of them to show.
        GDataSet* run = fBrain.Get()->GetDataWorld()->NewDataSet(L"Run 1");
        GColumn* time = AddNamedColumn(run, L"Time", {0, 1, 2, 3});
        GColumn* position = AddNamedColumn(run, L"Position", {3, 1, 4, 2});
        // The bounds do not overlap, so a click at the centre of one object cannot land on
        // another. The space below y = 6.5 stays free, and one test puts a second text box there.
        const struct
        {
            int type;
            GRealRect bounds;
        } objects[] = {{kStdTypePageText, GRealRect(0.5, 0.5, 3.5, 1.5)},
                       {kStdTypePageRectangle, GRealRect(4.0, 0.5, 6.0, 2.5)},
                       {kStdTypePageOval, GRealRect(6.5, 0.5, 8.5, 2.5)},
                       {kStdTypePageTextAnnotation, GRealRect(0.5, 3.0, 3.5, 4.0)},
                       {kStdTypePageTable, GRealRect(4.0, 3.0, 8.5, 6.5)}};
        for (const auto& o : objects)
        {
            auto* object = dynamic_cast<GUIObject*>(CreateUIObjectByType(o.type, Page()));
            Page()->AppendChild(object);
            object->SetXBounds(o.bounds);
            // The cast succeeds for the table alone; the other four kinds skip this step.
            if (auto* table = dynamic_cast<GUITable*>(object))
                table->SetShownColumns({time->GetID(), position->GetID()}, true);
        }
        Page()->XInvalidateAllObjects();
        UntilRedrawn();
        // An EXPECT, because a fatal ASSERT cannot be used in a constructor. Pointers taken above
        // belong to the document before the reopening and are not used after this.
        EXPECT_TRUE(ReopenFromFile(fFiles.Path() + "shapes.cmbl"));
    }
    // Finds the page's single object of a type. None, two or more, or an object of another class
    // all give nullptr, so a test asserts the result before it uses it.
    template <class T> T* Only(int type) const
    {
        const std::vector<uint32_t> ids = Page()->GetDescendantIDsOfType(type);
        return ids.size() == 1 ? dynamic_cast<T*>(FindObjectByID(ids[0])) : nullptr;
    }
    // The middle of the object's bounds in page coordinates: the text box at (0.5, 0.5, 3.5, 1.5)
    // gives (2.0, 1.0).
    static GRealPoint Centre(GUIObject* object)
    {
        const GRealRect r = object->GetXBounds();
        return GRealPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    void DoubleClick(const GRealPoint& point)
    {
        // Messages queued by the double click are delivered before the caller goes on to check the
        // object.
        DoubleClickAt(point);
        DeliverAllPendingMessages();
    }
    // Selects the object with a click on its edge area.
    void Select(GUIObject* object)
    {
        ClickAt(Centre(object));
        // A single click takes effect only when the double-click time is over, so the selection
        // cannot be checked before this wait.
        UntilClickDelivered();
    }
    // Runs a menu command by its code and lets its messages and redraw finish. A failed ASSERT
    // leaves only this helper and the test goes on, which is why tests also check the title or a
    // flag set by the script.
    void Command(const wchar_t* command)
    {
        ASSERT_TRUE(DispatchMenuCommand(command, false));
        DeliverAllPendingMessages();
        UntilRedrawn();
    }
    // Picks a row, counted from 0, as a choice in the popup would. If the control is missing or no
    // combo box, the failure names its ID and nothing is chosen.
    static void ChooseRow(LXDialog& view, int id, int row)
    {
        auto* combo = dynamic_cast<Gtk::ComboBox*>(view.GetControl(id));
        ASSERT_NE(nullptr, combo) << id;
        combo->set_active(row);
    }
    uint32_t Undos() const { return fBrain.Get()->GetUndoCount(); }

    // As a member it is constructed before the constructor's body runs, which already needs its
    // path for the saved file.
    TempFolder fFiles;
};

// Two settings changed in one visit to the dialog must arrive together, count as one undo step and
// be taken back by one Undo.
TEST_F(ObjectOptionsCallers, TextOptionsFromTheMenuSetATextBoxTransparentAndCentred)
{
    auto* text = Only<GUIText>(kStdTypePageText);
    ASSERT_NE(nullptr, text);
    Select(text);
    ASSERT_TRUE(text->IsSelected());
    // The box must not be centred already, or the check after the dialog would prove nothing.
    ASSERT_NE(1, text->GetSGUITextDlgOptions().justification);
    const uint32_t undo = Undos();
    std::string title;
    bool ran = false;
    // The script captures locals by reference, so it must be cleared before they go out of scope.
    SetNextDialogViewScript([&](LXDialog& view) {
        ran = true;
        title = view.get_title();
        Click(view, GTextOptionsDlg::kCenterRadioID);
        // Row 0 of the background popup is the transparent choice, as the check of
        // backgroundTransparent shows.
        ChooseRow(view, GTextOptionsDlg::kBackgroundColorComboID, 0);
        Click(view, kDialogOKControl);
    });
    Command(L"TxOp");
    SetNextDialogViewScript(nullptr);
    ASSERT_TRUE(ran) << "the view opened";
    EXPECT_EQ("Text Options", title);
    // The options are a copy, so they are read again after the dialog; an earlier copy would not
    // show the change.
    const SGUITextDlgOptions after = text->GetSGUITextDlgOptions();
    EXPECT_EQ(1, after.justification);
    EXPECT_TRUE(after.backgroundTransparent);
    EXPECT_EQ(undo + 1, Undos());

    // Undo restores the page: the box is found again.
    ASSERT_TRUE(DispatchMenuCommand(L"Undo", false));
    DeliverAllPendingMessages();
    // The pointers from before the Undo are stale. The fixture is pointed at the page now active
    // first, and the box is then looked up on it.
    fPage = fBrain.Get()->GetActivePage();
    text = Only<GUIText>(kStdTypePageText);
    ASSERT_NE(nullptr, text);
    EXPECT_NE(1, text->GetSGUITextDlgOptions().justification);
    EXPECT_FALSE(text->GetSGUITextDlgOptions().backgroundTransparent);
}

// With a mixed selection the dialog has no common value to show, and OK must not force one on both
// boxes.
TEST_F(ObjectOptionsCallers, TwoTextBoxesWithMixedJustificationsKeepEachOnAnUntouchedOK)
{
    // Fetched before the second box is added: Only gives nullptr once the page holds two text
    // boxes.
    auto* first = Only<GUIText>(kStdTypePageText);
    ASSERT_NE(nullptr, first);
    auto* second = dynamic_cast<GUIText*>(CreateUIObjectByType(kStdTypePageText, Page()));
    Page()->AppendChild(second);
    second->SetXBounds(GRealRect(0.5, 6.5, 3.5, 7.5));
    SGUITextDlgOptions right = second->GetSGUITextDlgOptions();
    // Justification 2 is right and 1 is centred, the values the radio buttons give in the other
    // tests.
    right.justification = 2;
    right.backgroundTransparent = false;
    second->SetSGUITextDlgOptions(right);
    Page()->XInvalidateAllObjects();
    UntilRedrawn();
    const int32_t firstJustification = first->GetSGUITextDlgOptions().justification;
    // If the first box were right-justified too, the selection would not be mixed and the dialog
    // could check a radio.
    ASSERT_NE(2, firstJustification);
    Select(first);
    // Shift adds the second box to the selection; a plain click would be a selection of its own.
    ClickAt(Centre(second), GDK_SHIFT_MASK);
    UntilClickDelivered();
    ASSERT_TRUE(first->IsSelected() && second->IsSelected());
    std::vector<bool> checked;
    SetNextDialogViewScript([&](LXDialog& view) {
        // The states are read before OK is clicked, while the view is still open, in the order
        // left, centre, right.
        for (int id : {GTextOptionsDlg::kLeftRadioID, GTextOptionsDlg::kCenterRadioID, GTextOptionsDlg::kRightRadioID})
        {
            auto* radio = dynamic_cast<Gtk::RadioButton*>(view.GetControl(id));
            checked.push_back(radio != nullptr && radio->get_active());
        }
        Click(view, kDialogOKControl);
    });
    Command(L"TxOp");
    SetNextDialogViewScript(nullptr);
    EXPECT_EQ((std::vector<bool>{false, false, false}), checked) << "mixed: no radio";
    EXPECT_EQ(firstJustification, first->GetSGUITextDlgOptions().justification);
    EXPECT_EQ(2, second->GetSGUITextDlgOptions().justification);
}

TEST_F(ObjectOptionsCallers, ADoubleClickOnARectangleGivesItARedFillAndCancelChangesNothing)
{
    auto* rect = Only<GUIRect>(kStdTypePageRectangle);
    ASSERT_NE(nullptr, rect);
    const GColor red = GetStandardColor(2);   // "Red"
    const uint32_t undo = Undos();
    std::string title;
    SetNextDialogViewScript([&](LXDialog& view) {
        title = view.get_title();
        // Two rows stand before the standard colours, so standard colour i is row i + 2: colour 2
        // is row 4.
        ChooseRow(view, GOvalAndRectOptionsDlg::kContentColorComboID, 2 + 2);
        Click(view, kDialogOKControl);
    });
    DoubleClick(Centre(rect));
    SetNextDialogViewScript(nullptr);
    EXPECT_EQ("Rectangle Options", title);
    SGUIOvalAndRectDlgOptions after = rect->GetSGUIRectDlgOptions();
    EXPECT_FALSE(after.contentTransparent);
    EXPECT_TRUE(ColorsEqual(red, after.contentColour));
    // The fill is one step. The cancelled dialog below is checked against the same undo + 1, so it
    // must add nothing.
    EXPECT_EQ(undo + 1, Undos());

    // Cancelled after a change: nothing moves, no step.
    SetNextDialogViewScript([&](LXDialog& view) {
        // Row 0 would make the fill transparent and row 6 would change the thickness. Both are
        // values the rectangle does not have, so a change that leaked through Cancel would show.
        ChooseRow(view, GOvalAndRectOptionsDlg::kContentColorComboID, 0);
        ChooseRow(view, GOvalAndRectOptionsDlg::kThicknessListID, 6);
        Click(view, kDialogCancelControl);
    });
    DoubleClick(Centre(rect));
    SetNextDialogViewScript(nullptr);
    after = rect->GetSGUIRectDlgOptions();
    EXPECT_FALSE(after.contentTransparent);
    EXPECT_NE(6u, after.thickness);
    EXPECT_EQ(undo + 1, Undos());
}

// The thickness list's row number is the thickness itself: row 6 gives a thickness of 6.
TEST_F(ObjectOptionsCallers, OvalOptionsFromTheMenuSetTheThickness)
{
    auto* oval = Only<GUIOval>(kStdTypePageOval);
    ASSERT_NE(nullptr, oval);
    Select(oval);
    ASSERT_TRUE(oval->IsSelected());
    const uint32_t undo = Undos();
    std::string title;
    SetNextDialogViewScript([&](LXDialog& view) {
        title = view.get_title();
        ChooseRow(view, GOvalAndRectOptionsDlg::kThicknessListID, 6);
        Click(view, kDialogOKControl);
    });
    Command(L"OvOp");
    SetNextDialogViewScript(nullptr);
    EXPECT_EQ("Oval Options", title);
    EXPECT_EQ(6u, oval->GetSGUIOvalDlgOptions().thickness);
    EXPECT_EQ(undo + 1, Undos());
}
TEST_F(ObjectOptionsCallers, TextAnnotationOptionsFromTheMenuSetItsJustificationAndBorder)
{
    auto* note = Only<GUITextAnnotation>(kStdTypePageTextAnnotation);
    ASSERT_NE(nullptr, note);
    Select(note);
    ASSERT_TRUE(note->IsSelected());
    // Kept to compare the arrowhead settings, which the script does not touch and the OK must hand
    // back unchanged.
    const SGUITextAnnotationDlgOptions before = note->GetSGUITextAnnotationDlgOptions();
    const uint32_t undo = Undos();
    std::string title;
    SetNextDialogViewScript([&](LXDialog& view) {
        title = view.get_title();
        Click(view, GTextAnnotationOptionsDlg::kRightRadioID);
        ChooseRow(view, GTextAnnotationOptionsDlg::kThicknessListID, 4);
        Click(view, kDialogOKControl);
    });
    Command(L"AnOp");
    SetNextDialogViewScript(nullptr);
    EXPECT_EQ("Text Annotation Options", title);
    const SGUITextAnnotationDlgOptions after = note->GetSGUITextAnnotationDlgOptions();
    EXPECT_EQ(2, after.textOptions.justification);
    EXPECT_EQ(4, after.edgeThickness);
    EXPECT_EQ(before.arrowheadCount, after.arrowheadCount);
    EXPECT_EQ(before.arrowhead.pointerType, after.arrowhead.pointerType);
    EXPECT_EQ(before.arrowhead.rightYAxis, after.arrowhead.rightYAxis);
    EXPECT_EQ(undo + 1, Undos());
}

TEST_F(ObjectOptionsCallers, ADoubleClickOnATablesCellsPicksItsFontAndTheMenuOpensItToo)
{
    auto* table = Only<GUITable>(kStdTypePageTable);
    ASSERT_NE(nullptr, table);
    const SGUITableDlgOptions before = table->GetSGUITableDlgOptions();
    const uint32_t undo = Undos();
    std::string title;
    SetNextDialogViewScript([&](LXDialog& view) {
        title = view.get_title();
        auto* font = dynamic_cast<Gtk::FontButton*>(view.GetControl(GTableOptionsDlg::kFontButtonID));
        ASSERT_NE(nullptr, font);
        // Setting the name in code does not emit "font-set", which GTK keeps for a choice by the
        // user. The next line emits it, so that the dialog hears of the new font.
        font->set_font_name("Serif Bold 20");
        g_signal_emit_by_name(font->gobj(), "font-set");
        Click(view, kDialogOKControl);
    });
    const GRealRect r = table->GetXBounds();
    // Half a unit above the bottom edge, to land in the cells: bounds of (4.0, 3.0, 8.5, 6.5) give
    // the point (6.25, 6.0).
    DoubleClick(GRealPoint((r.left + r.right) / 2, r.bottom - 0.5));
    SetNextDialogViewScript(nullptr);
    EXPECT_EQ("Table Options", title);
    SGUITableDlgOptions after = table->GetSGUITableDlgOptions();
    // The one font name "Serif Bold 20" is split into the family, the size and the bold flag.
    EXPECT_EQ(L"Serif", after.fontName);
    EXPECT_EQ(20, after.fontSize);
    EXPECT_TRUE(after.bold);
    EXPECT_EQ(before.columnIDs, after.columnIDs) << "no question, the columns kept";
    EXPECT_EQ(undo + 1, Undos());

    // The Options menu's item: cancelled, nothing changes.
    Select(table);
    bool ran = false;
    SetNextDialogViewScript([&](LXDialog& view) {
        ran = true;
        Click(view, kDialogCancelControl);
    });
    Command(L"TbOp");
    SetNextDialogViewScript(nullptr);
    // An unchanged table would pass the checks below even if no dialog had opened, so the flag has
    // to prove that it did.
    EXPECT_TRUE(ran);
    EXPECT_EQ(undo + 1, Undos());
    EXPECT_EQ(L"Serif", table->GetSGUITableDlgOptions().fontName);
}
}   // namespace object_options_callers

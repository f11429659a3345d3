// The text box's and the text annotation's options reached as a person
// reaches them, in a document opened from its file: the Options menu's
// items through the menu manager and a double click on the annotation, each
// worked through the real view's controls and closed by its own buttons.
#include "tests/gui_shell/CanvasTestSupport.h"

#include <string>
#include <vector>

#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GTextAnnotationOptionsDlg.h"
#include "core/dialogs/GTextOptionsDlg.h"
#include "core/objects/GMessenger.h"
#include "core/pageobjects/GUIText.h"
#include "core/pageobjects/GUITextAnnotation.h"
#include "core/platform/linux/GXEditWidgets.h"

namespace
{
// The fixture puts a text box and a text annotation on the page, reopens the document from its
// file, and clears the undo history and the dialog log so that the tests count from zero. Each
// test works an options dialog twice through a script set before it opens. The first time OK
// closes it, and the object's options and a single undo step are checked. The second time Cancel
// closes it, and the undo count and the saved bytes must be as they were.
class TextDialogViews : public CanvasTest
{
protected:
    TextDialogViews()
    {
        UseMenuManager();
        // The element type of the list is deduced from the first entry, which therefore names its
        // pair; the second can be plain braces.
        for (auto [type, bounds] : {std::pair<int, GRealRect>{kStdTypePageText, GRealRect(0.5, 0.5, 3.5, 1.5)},
                                    {kStdTypePageTextAnnotation, GRealRect(4.5, 0.5, 7.5, 1.5)}})
        {
            auto* object = dynamic_cast<GUIObject*>(CreateUIObjectByType(type, Page()));
            Page()->AppendChild(object);
            object->SetXBounds(bounds);
        }
        Page()->XInvalidateAllObjects();
        UntilRedrawn();
        EXPECT_TRUE(ReopenFromFile(fFiles.Path() + "notes.cmbl"));
        fBrain.Get()->ClearUndoHistory();
        ClearShownDialogLog();
    }
    // Null when the page holds none or more than one of the type, or when the object is not a T,
    // so one null check in the test covers all three.
    template <class T> T* Only(int type) const
    {
        const std::vector<uint32_t> ids = fBrain.Get()->GetActivePage()->GetDescendantIDsOfType(type);
        return ids.size() == 1 ? dynamic_cast<T*>(FindObjectByID(ids[0])) : nullptr;
    }
    // A click on the box selects it and opens its in-place editor; Escape
    // there leaves the box selected.
    void Select(GUIText* text)
    {
        ClickAt(Middle(text));
        UntilClickDelivered();
        if (text->IsLocalEditActive())
        {
            auto* editor = text->GetEdit().GetWidgets()->dialog;
            SendKeyEvent(editor->get_window()->gobj(), GDK_KEY_PRESS, GDK_Escape);
            DrainEvents();
            UntilRedrawn();
        }
        // These asserts leave this helper only; the callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE so that the test stops too.
        ASSERT_FALSE(text->IsLocalEditActive());
        ASSERT_TRUE(text->IsSelected());
    }
    uint32_t Undos() const { return fBrain.Get()->GetUndoCount(); }

    TempFolder fFiles;
};

TEST_F(TextDialogViews, TextOptionsFromTheOptionsMenuCentreTheBoxAndMakeItTransparent)
{
    auto* text = Only<GUIText>(kStdTypePageText);
    ASSERT_NE(nullptr, text);
    const SGUITextDlgOptions before = text->GetSGUITextDlgOptions();
    // The box must not start with the values the script is about to choose, or the checks after OK
    // would pass without any change.
    ASSERT_NE(1, before.justification);
    ASSERT_FALSE(before.backgroundTransparent);
    ASSERT_NO_FATAL_FAILURE(Select(text));
    // Stays empty if no dialog opens, so comparing it later also shows that the script ran.
    std::string title;
    SetNextDialogViewScript([&](LXDialog& view) {
        title = view.get_title();
        Click(view, GTextOptionsDlg::kCenterRadioID);
        ChooseRow(view, GTextOptionsDlg::kBackgroundColorComboID, 0);   // transparent
        Click(view, GTextOptionsDlg::kMakeAllTextVisibleCheckID);
        Click(view, kDialogOKControl);
    });
    ChooseFromMenu("OPTS", "TxOp");
    EXPECT_EQ("Text Options", title);
    const SGUITextDlgOptions after = text->GetSGUITextDlgOptions();
    EXPECT_EQ(1, after.justification);
    EXPECT_TRUE(after.backgroundTransparent);
    // The script's click turns the check over from whichever state it had, so the expected value
    // is the opposite of the one read before.
    EXPECT_EQ(!before.makeAllTextVisible, after.makeAllTextVisible);
    // Three controls were changed, but one OK makes one undo step.
    EXPECT_EQ(1u, Undos());
    EXPECT_EQ(1u, GetShownDialogLog().size()) << DescribeDialogsMet();

    // Taken after the first dialog's changes, so this is the state that Cancel has to leave alone.
    // Comparing whole files also covers options that no single check names.
    const std::string saved = SavedDocumentBytes(fFiles.Path() + "before.cmbl");
    SetNextDialogViewScript([&](LXDialog& view) {
        // The right radio and row 3 both differ from the centre and row 0 kept by OK.
        Click(view, GTextOptionsDlg::kRightRadioID);
        ChooseRow(view, GTextOptionsDlg::kBackgroundColorComboID, 3);
        Click(view, kDialogCancelControl);
    });
    ChooseFromMenu("OPTS", "TxOp");
    EXPECT_EQ(1u, Undos());
    EXPECT_EQ(saved, SavedDocumentBytes(fFiles.Path() + "after.cmbl"));
}

TEST_F(TextDialogViews, ADoubleClickOnTheAnnotationSetsItsJustificationAndEdge)
{
    auto* note = Only<GUITextAnnotation>(kStdTypePageTextAnnotation);
    ASSERT_NE(nullptr, note);
    const SGUITextAnnotationDlgOptions before = note->GetSGUITextAnnotationDlgOptions();
    // The edge has to be on at first, because the script's click only turns the check over.
    ASSERT_TRUE(before.showEdge);
    std::string title;
    SetNextDialogViewScript([&](LXDialog& view) {
        title = view.get_title();
        Click(view, GTextAnnotationOptionsDlg::kRightRadioID);
        ChooseRow(view, GTextAnnotationOptionsDlg::kThicknessListID, 4);
        Click(view, GTextAnnotationOptionsDlg::kShowEdgeCheckID);
        Click(view, kDialogOKControl);
    });
    DoubleClickAt(Middle(note));
    DeliverAllPendingMessages();
    EXPECT_EQ("Text Annotation Options", title);
    const SGUITextAnnotationDlgOptions after = note->GetSGUITextAnnotationDlgOptions();
    EXPECT_EQ(2, after.textOptions.justification);
    EXPECT_EQ(4, after.edgeThickness);
    EXPECT_FALSE(after.showEdge);
    // The script leaves the arrowheads alone, so OK must hand their count back unchanged.
    EXPECT_EQ(before.arrowheadCount, after.arrowheadCount);
    EXPECT_EQ(1u, Undos());
    EXPECT_EQ(1u, GetShownDialogLog().size()) << DescribeDialogsMet();

    // From the Options menu, cancelled: nothing changes.
    ASSERT_NO_FATAL_FAILURE(Select(note));
    const std::string saved = SavedDocumentBytes(fFiles.Path() + "before.cmbl");
    SetNextDialogViewScript([&](LXDialog& view) {
        Click(view, GTextAnnotationOptionsDlg::kLeftRadioID);
        // The edge was turned off by the first dialog, so this click would turn it on again if
        // Cancel let it through.
        Click(view, GTextAnnotationOptionsDlg::kShowEdgeCheckID);
        Click(view, kDialogCancelControl);
    });
    ChooseFromMenu("OPTS", "AnOp");
    EXPECT_EQ(1u, Undos());
    EXPECT_EQ(saved, SavedDocumentBytes(fFiles.Path() + "after.cmbl"));
}
}   // namespace

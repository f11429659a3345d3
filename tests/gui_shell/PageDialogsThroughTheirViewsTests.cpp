// The Page menu's dialogs reached as a person reaches them, in a document
// opened from its file: New Page worked through its view's controls and
// buttons, and a page's information shown when Next Page first turns to it.
#include "tests/gui_shell/CanvasTestSupport.h"

#include <string>
#include <vector>

#include "core/app/GDocument.h"
#include "core/dialogs/GAddNewPageDlg.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GPageShowInfoDlg.h"
#include "core/objects/GMessenger.h"
#include "core/resources/GXColor.h"

namespace
{
// The fixture gives the page a title and a text object, and the tests save that document, open it
// again and work it through PAGE menu commands. A dialog is answered by a script that must be set
// before the command that opens it, and the script copies what the view showed into locals checked
// afterwards. Page count, undo count and the dialog log show what a command did, and comparing
// saved bytes shows that nothing else changed.
class PageDialogViews : public CanvasTest
{
protected:
    PageDialogViews()
    {
        UseMenuManager();
        SPageOptions options = Page()->GetPageOptions();
        options.title = L"Lab";
        Page()->SetPageOptions(options);
        auto* text = dynamic_cast<GUIObject*>(CreateUIObjectByType(kStdTypePageText, Page()));
        Page()->AppendChild(text);
        text->SetXBounds(GRealRect(0.5, 0.5, 3.5, 1.5));
        UntilRedrawn();
    }
    void Reopen(const char* name)
    {
        // A failed ASSERT leaves only this method, so callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to stop as well. The history and dialog log are emptied so that later counts start at
        // zero.
        ASSERT_TRUE(ReopenFromFile(fFiles.Path() + name));
        fBrain.Get()->ClearUndoHistory();
        ClearShownDialogLog();
    }
    GDocument* Document() const { return fBrain.Get()->GetDocument(); }
    uint32_t Undos() const { return fBrain.Get()->GetUndoCount(); }

    TempFolder fFiles;
};

TEST_F(PageDialogViews, NewPageFromThePageMenuPutsATitledColouredBlankPageBeforeTheCurrentOne)
{
    ASSERT_NO_FATAL_FAILURE(Reopen("lab.cmbl"));
    std::string title, number;
    // The lambda holds references to title and number, so both must outlive the menu command that
    // runs it.
    SetNextDialogViewScript([&](LXDialog& view) {
        title = view.get_title();
        Click(view, GAddNewPageDlg::kInsertBeforeID);
        // Read after the choice to insert before, as the label is expected to follow it. If the
        // control isn't found, number stays empty and the check below fails.
        if (auto* label = ControlOf<Gtk::Label>(view, GAddNewPageDlg::kPageNumberID))
            number = label->get_text();
        Type(view, GAddNewPageDlg::kTitleID, "Forces");
        // Row 0 is the custom colour; standard colour i is row i + 1.
        ChooseRow(view, GAddNewPageDlg::kColorComboID, 1 + 5);
        Click(view, kDialogOKControl);
    });
    ChooseFromMenu("PAGE", "NwPg");
    EXPECT_EQ("Add Page", title);
    EXPECT_EQ("Page 1", number) << "the number follows the place chosen";
    ASSERT_EQ(2u, Document()->GetPageCount());
    // The new page is at index 0 and is also the current one; the old page has moved to index 1.
    EXPECT_EQ(0, Document()->GetCurrentPageIndex());
    GPage* added = Document()->GetPageAt(0);
    EXPECT_EQ(L"Forces", added->GetTitle());
    EXPECT_EQ(5, added->GetPageOptions().color.index);
    EXPECT_TRUE(ColorsEqual(GetStandardColor(5), added->GetPageOptions().color));
    EXPECT_EQ(0u, added->GetChildCount()) << "a blank page";
    EXPECT_EQ(L"Lab", Document()->GetPageAt(1)->GetTitle());
    EXPECT_EQ(1u, Undos());
    EXPECT_EQ(1u, GetShownDialogLog().size()) << DescribeDialogsMet();

    // A copy, cancelled: the saved file is as it was.
    const std::string before = SavedDocumentBytes(fFiles.Path() + "before.cmbl");
    // Both the kind of page and the title are changed before cancelling, so a choice applied too
    // early would show up in the document.
    SetNextDialogViewScript([&](LXDialog& view) {
        Click(view, GAddNewPageDlg::kCopyID);
        Type(view, GAddNewPageDlg::kTitleID, "Never");
        Click(view, kDialogCancelControl);
    });
    ChooseFromMenu("PAGE", "NwPg");
    EXPECT_EQ(2u, Document()->GetPageCount());
    EXPECT_EQ(1u, Undos());
    // The bytes would also reveal a change that leaves the page and undo counts alone.
    EXPECT_EQ(before, SavedDocumentBytes(fFiles.Path() + "after.cmbl"));
}

TEST_F(PageDialogViews, NextPageShowsTheInformationOfThePageOnceAndItsOKChangesNothing)
{
    // Confirmed without changes, the dialog adds the page after the current one, hence index 1
    // below.
    SetNextDialogViewScript([](LXDialog& view) { Click(view, kDialogOKControl); });
    ChooseFromMenu("PAGE", "NwPg");
    ASSERT_EQ(2u, Document()->GetPageCount());
    GPage* second = Document()->GetPageAt(1);
    SPageOptions info = second->GetPageOptions();
    info.displayPageInfo = true;
    info.pageInfo = L"Read the thermometer every minute.";
    second->SetPageOptions(info);
    // Goes back to the first page before saving, so that after reopening, Next Page is the first
    // turn to the page with the information.
    ChooseFromMenu("PAGE", "PrPg");
    ASSERT_NO_FATAL_FAILURE(Reopen("informed.cmbl"));
    ASSERT_EQ(2u, Document()->GetPageCount());
    ASSERT_EQ(0, Document()->GetCurrentPageIndex());
    const std::string before = SavedDocumentBytes(fFiles.Path() + "before.cmbl");

    int shown = 0;
    std::string title, text;
    // Used for two arming calls, so the count in shown runs across both visits.
    auto answer = [&](LXDialog& view) {
        ++shown;
        title = view.get_title();
        if (auto* box = ControlOf<Gtk::TextView>(view, GPageShowInfoDlg::kTextID))
            text = box->get_buffer()->get_text();
        Click(view, kDialogOKControl);
    };
    SetNextDialogViewScript(answer);
    ChooseFromMenu("PAGE", "NxPg");
    EXPECT_EQ(1, shown);
    EXPECT_EQ("Page Information", title);
    EXPECT_EQ("Read the thermometer every minute.", text);
    EXPECT_EQ(1, Document()->GetCurrentPageIndex());

    // Armed again so that a second showing would be answered and counted, not left waiting. As
    // none is expected, the unused script is removed afterwards.
    SetNextDialogViewScript(answer);
    ChooseFromMenu("PAGE", "PrPg");
    ChooseFromMenu("PAGE", "NxPg");
    SetNextDialogViewScript(nullptr);
    EXPECT_EQ(1, shown) << "not the second time";
    EXPECT_EQ(1u, GetShownDialogLog().size()) << DescribeDialogsMet();
    // Returns to the page that was current when the first bytes were taken, so the two saves
    // compare like with like.
    ChooseFromMenu("PAGE", "PrPg");
    EXPECT_EQ(0u, Undos());
    EXPECT_EQ(before, SavedDocumentBytes(fFiles.Path() + "after.cmbl"));
}
}   // namespace

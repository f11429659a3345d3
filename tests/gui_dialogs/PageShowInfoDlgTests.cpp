// The page information dialog's view: the text shown wrapped, Help and OK.
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include <string>
#include <vector>

#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GPageShowInfoDlg.h"
#include "core/foundation/GHooks.h"
#include "gui/dialogs/LXPageShowInfoDlg.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
using InfoIds = GPageShowInfoDlg;

// Checks the view without running it as a modal dialog: it is built with its text, shown,
// inspected and hidden.
TEST(PageShowInfoView, ShowsTheTextWrappedWithHelpAndOK)
{
    LXPageShowInfoDlg view(L"Measure the period of the pendulum three times.");
    view.show();
    DrainEvents();
    EXPECT_EQ("Page Information", view.get_title());
    int width = 0, height = 0;
    view.GetFixed().get_size_request(width, height);
    EXPECT_EQ(396, width);
    EXPECT_EQ(236, height);
    ExpectPlaced(view, {InfoIds::kTextID, 10, 8, 368, 218});
    // The cast gives null if the control is absent or is not a text view, and the assertion then
    // ends the test before the pointer is used.
    auto* text = dynamic_cast<Gtk::TextView*>(FindControl(view, InfoIds::kTextID));
    ASSERT_NE(nullptr, text);
    // This mode breaks lines between words, and inside a word only when it is too long for a line
    // of its own.
    EXPECT_EQ(Gtk::WRAP_WORD_CHAR, text->get_wrap_mode());
    EXPECT_FALSE(text->get_editable());
    EXPECT_FALSE(text->get_cursor_visible()) << "the text is read, not typed in: no caret blinks in it";
    EXPECT_EQ("Measure the period of the pendulum three times.", text->get_buffer()->get_text());
    const std::vector<Gtk::Widget*> row = ButtonRow(view);
    ASSERT_EQ(2u, row.size());
    EXPECT_EQ(FindControl(view, kDialogHelpControl), row[0]);
    EXPECT_EQ(FindControl(view, kDialogOKControl), row[1]);
    // The dialog asks nothing, so there is no Cancel button to find.
    EXPECT_EQ(nullptr, FindControl(view, kDialogCancelControl));
    // GTK returns its C widget here, so the button's underlying C object is what has to be
    // compared.
    EXPECT_EQ(FindControl(view, kDialogOKControl)->gobj(), gtk_window_get_default_widget(GTK_WINDOW(view.gobj())));
    view.hide();
}

TEST(PageShowInfoView, HelpOpensThePageOptionsPageAndOKEndsTheRun)
{
    std::vector<cppstring> opened;
    // Records the address that Help asks for, so the test can examine it after the dialog has
    // ended.
    SetOpenURLHook([&](const cppstring& url) {
        opened.push_back(url);
        return 1;
    });
    // The checks inside the script would be skipped without a sound if no dialog opened, so the
    // script leaves a mark that is tested afterwards.
    bool ran = false;
    SetNextDialogViewScript([&](LXDialog& view) {
        ran = true;
        Click(view, kDialogHelpControl);
        EXPECT_TRUE(view.get_visible());
        EndWithOK(view);
    });
    OSPageShowInfoDialog(L"");
    // The hook refers to a local vector, so it must be removed before the test returns.
    SetOpenURLHook(nullptr);
    EXPECT_TRUE(ran) << "an empty text still shows the dialog";
    ASSERT_EQ(1u, opened.size());
    EXPECT_NE(cppstring::npos, opened[0].find(L"PageOptions.html"));
}
}   // namespace

// The "Remote Data Available" prompt's live view: its layout with and
// without Cancel, the answer each button, Escape and the window manager's
// close give, and Help.
#include "tests/gui_remoteprompts/RemotePromptsSupport.h"

#include <string>
#include <vector>

#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GRemoteDataDetectedDlg.h"
#include "core/foundation/GHooks.h"
#include "core/resources/GHelpPages.h"
#include "gui/dialogs/LXRemoteDataDetectedDlg.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
using Detected = GRemoteDataDetectedDlg;

// --- Remote Data Available ------------------------------------------------------------------

TEST(RemoteDataDetectedView, TheLayoutDependsOnWhetherCancelIsOffered)
{
    // Height and detail text change together with Cancel: the case that offers it expects a fixed
    // area of 648 by 100, the other one 648 by 130, while the detail label is expected at the same
    // place in both.
    struct Case
    {
        bool showCancel;
        const wchar_t* detail;
        int height;
    };
    for (const Case& c : {Case{true, L"The logged data of the motion detector cannot wait.", 100},
                          Case{false, L"", 130}})
    {
        SCOPED_TRACE(c.height);
        SRemoteDataDetectedDlgOptions options;
        options.showCancel = c.showCancel;
        options.detailText = c.detail;
        LXRemoteDataDetectedDlg view(&options);
        view.show();
        DrainEvents();
        EXPECT_EQ("Remote Data Available", view.get_title());
        ExpectFixedSize(view.GetFixed(), 648, c.height);
        ExpectPlaced(view, {Detected::kDetailLabelID, 14, 42, 612, 54});
        EXPECT_EQ(ConvertWideToUTF8(c.detail), ReadText(view, Detected::kDetailLabelID));
        // The question is the fixed area's other label.
        bool questionFound = false;
        // The question is looked up by its whole text, the two spaces after the full stop
        // included, so a change of wording shows up as questionFound staying false rather than as
        // a wrong position.
        for (Gtk::Widget* child : view.GetFixed().get_children())
            if (auto* label = dynamic_cast<Gtk::Label*>(child))
                if (label->get_text() ==
                    "Remote data have been detected.  Would you like to retrieve the data now?")
                {
                    questionFound = true;
                    gint x = -1, y = -1;
                    // A child's place in a GtkFixed is a property of the container and not of the
                    // label, so it is read through the C call, whose list of names must end with
                    // nullptr.
                    gtk_container_child_get(GTK_CONTAINER(view.GetFixed().gobj()), GTK_WIDGET(label->gobj()), "x", &x, "y", &y,
                                            nullptr);
                    EXPECT_EQ(14, x);
                    EXPECT_EQ(14, y);
                    int w = 0, h = 0;
                    label->get_size_request(w, h);
                    EXPECT_EQ(614, w);
                    EXPECT_EQ(22, h);
                }
        EXPECT_TRUE(questionFound);

        // The order is checked as well as the set: Help, Yes, No, and then Cancel when it is
        // offered, which makes four buttons in the first case and three in the second.
        std::vector<int> expected = {kDialogHelpControl, Detected::kYesButtonID, Detected::kNoButtonID};
        if (c.showCancel)
            expected.push_back(kDialogCancelControl);
        // A button that exists but is hidden is left out, so the row holds just what the person
        // sees.
        std::vector<Gtk::Widget*> row;
        for (Gtk::Widget* button : ButtonRow(view))
            if (button->get_visible())
                row.push_back(button);
        // This has to stop the test on a mismatch, because the loop below indexes row by the
        // positions of expected.
        ASSERT_EQ(expected.size(), row.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(FindControl(view, expected[i]), row[i]) << i;
        EXPECT_EQ(c.showCancel, IsShown(view, kDialogCancelControl));
        EXPECT_TRUE(FindControl(view, Detected::kYesButtonID)->has_default());
        auto* yes = dynamic_cast<Gtk::Button*>(FindControl(view, Detected::kYesButtonID));
        auto* no = dynamic_cast<Gtk::Button*>(FindControl(view, Detected::kNoButtonID));
        // The label comes back with its underscore; it is get_use_underline that makes the
        // underscore a mnemonic instead of a visible character.
        EXPECT_EQ("_Yes", yes->get_label());
        EXPECT_EQ("_No", no->get_label());
        EXPECT_TRUE(yes->get_use_underline());
        for (Gtk::Widget* button : {static_cast<Gtk::Widget*>(yes), static_cast<Gtk::Widget*>(no)})
        {
            int w = 0, h = 0;
            button->get_size_request(w, h);
            EXPECT_EQ(60, w);
            EXPECT_EQ(28, h);
        }
        EXPECT_TRUE(CutCaptions(view).empty());
        view.hide();
    }
}

// Each way out writes its answer; the caller's preset is overwritten even
// when it was not Cancel's.
TEST(RemoteDataDetectedView, EveryWayOutGivesItsAnswer)
{
    struct Case
    {
        const char* what;
        std::function<void(LXDialog&)> act;
        int32_t answer;
    };
    const Case cases[] = {
        {"Yes", [](LXDialog& view) { Click(view, Detected::kYesButtonID); }, 0},
        {"No", [](LXDialog& view) { Click(view, Detected::kNoButtonID); }, 1},
        {"Cancel", [](LXDialog& view) { Click(view, kDialogCancelControl); }, 2},
        {"Escape", [](LXDialog& view) { PressEscapeIn(view); }, 2},
        {"closed", [](LXDialog& view) { CloseByWindowManager(view); }, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SRemoteDataDetectedDlgOptions options;
        options.showCancel = true;
        // 7 is none of the answers 0, 1 and 2 in the table, so a way out that wrote nothing would
        // be seen as 7.
        options.answer = 7;
        bool ran = false;
        // The script must be in place before the dialog is run, and ran shows that it was really
        // used, so that the answer comes from the action under test.
        SetNextDialogViewScript([&](LXDialog& view) {
            ran = true;
            c.act(view);
        });
        OSRemoteDataDetectedDialog(&options);
        EXPECT_TRUE(ran);
        EXPECT_EQ(c.answer, options.answer);
    }
}

TEST(RemoteDataDetectedView, HelpOpensItsPageAndLeavesThePromptOpen)
{
    std::vector<cppstring> opened;
    SetOpenURLHook([&](const cppstring& url) {
        opened.push_back(url);
        return 1;
    });
    SRemoteDataDetectedDlgOptions options;
    options.showCancel = false;
    SetNextDialogViewScript([](LXDialog& view) {
        Click(view, kDialogHelpControl);
        EXPECT_TRUE(view.get_visible());
        // Help has left the prompt open, so something else must end it; the answer of 1 checked
        // below comes from this click on No.
        Click(view, Detected::kNoButtonID);
    });
    OSRemoteDataDetectedDialog(&options);
    // The hook writes to the local vector opened, so it is taken away before that vector goes.
    SetOpenURLHook(nullptr);
    EXPECT_EQ(1, options.answer);
    ASSERT_EQ(1u, opened.size());
    EXPECT_EQ(99, int(Detected::kHelpPage));
    EXPECT_NE(cppstring::npos, opened[0].find(gHelpPages[99]));
}

TEST(RemoteDataDetectedView, ClicksWhileHandlersAreSuppressedAnswerNothing)
{
    SRemoteDataDetectedDlgOptions options;
    options.showCancel = true;
    options.answer = 7;
    LXRemoteDataDetectedDlg view(&options);
    view.show();
    DrainEvents();
    {
        // Suppression lasts for this block only and ends when quiet is destroyed, before the view
        // is hidden.
        StSuppressHandlers quiet(&view);
        for (int id : {int(Detected::kYesButtonID), int(Detected::kNoButtonID), int(kDialogCancelControl)})
            Click(view, id);
    }
    // The preset outlives three clicks that would otherwise have written 0, 1 and 2.
    EXPECT_EQ(7, options.answer);
    view.hide();
}

}   // namespace

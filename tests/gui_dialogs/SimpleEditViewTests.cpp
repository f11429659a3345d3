// The simple edit view under the display: its entry and buttons, and runs
// through the factory worked by the view's own controls.
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GSimpleEditDlg.h"
#include "gui/dialogs/LXSimpleEditDlg.h"
#include "gui/shell/LXMainWindow.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
class SimpleEditView : public testing::Test
{
protected:
    ScopedAppBrain fBrain;
};

TEST_F(SimpleEditView, TheViewPlacesItsEntryAndPacksCancelThenOK)
{
    // The first text becomes the window's title and the second the entry's content.
    GSimpleEditRecord record{L"New Folder", L"Data_1"};
    // The view is not shown in this test. The checks read requested sizes and child properties,
    // which are set without a layout.
    LXSimpleEditDlg view(record);
    EXPECT_EQ(view.get_title(), "New Folder");
    EXPECT_EQ(view.GetSuppressionCount(), 0);
    Gtk::Widget* entry = FindControl(view, GSimpleEditDlg::kTextEditID);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(ReadText(view, GSimpleEditDlg::kTextEditID), "Data_1");
    EXPECT_TRUE(dynamic_cast<Gtk::Entry*>(entry)->get_activates_default());
    gint x = 0, y = 0;
    // The x and y belong to the fixed area that holds the entry, so they are asked of the parent.
    gtk_container_child_get(GTK_CONTAINER(entry->get_parent()->gobj()), GTK_WIDGET(entry->gobj()), "x", &x, "y", &y,
                            nullptr);
    int width = 0, height = 0;
    entry->get_size_request(width, height);
    // The entry spans 14 to 324 across and 20 to 48 down, inside an area of 336 by 64.
    EXPECT_EQ(x, 14);
    EXPECT_EQ(y, 20);
    EXPECT_EQ(width, 310);
    EXPECT_EQ(height, 28);
    entry->get_parent()->get_size_request(width, height);
    EXPECT_EQ(width, 336);
    EXPECT_EQ(height, 64);

    // This dialog has no Help button, and a search for a control that is not there gives null.
    EXPECT_EQ(FindControl(view, kDialogHelpControl), nullptr);
    // Cancel, then OK, each packed at the end; OK the default.
    std::vector<Gtk::Widget*> actions;
    // Walks the box's own list, which keeps its children in the order they were packed. Wrapping a
    // widget that already has a C++ object gives back that same object, so the pointers can be
    // compared with those from FindControl.
    for (GList* item = GTK_BOX(view.get_action_area()->gobj())->children; item != nullptr; item = item->next)
        actions.push_back(Glib::wrap(static_cast<GtkBoxChild*>(item->data)->widget));
    EXPECT_EQ(actions, (std::vector<Gtk::Widget*>{FindControl(view, kDialogCancelControl),
                                                  FindControl(view, kDialogOKControl)}));
    EXPECT_TRUE(FindControl(view, kDialogOKControl)->has_default());
}

TEST_F(SimpleEditView, RunsEndAsThePersonEndsThem)
{
    // The value is what the record must hold after the run: the typed text when the result is
    // true, the starting text when it is false.
    struct Case
    {
        const char* what;
        std::function<void(LXDialog&)> script;
        bool result;
        const wchar_t* value;
    };
    const auto type = [](LXDialog& v, const char* text) { Type(v, GSimpleEditDlg::kTextEditID, text); };
    const Case cases[] = {
        {"OK unchanged", [](LXDialog& v) { EndWithOK(v); }, true, L"Start"},
        {"typed and OK",
         [&](LXDialog& v) {
             type(v, "Trip 2");
             EndWithOK(v);
         },
         true, L"Trip 2"},
        {"cleared and OK",
         [&](LXDialog& v) {
             type(v, "");
             EndWithOK(v);
         },
         true, L""},
        {"typed and Enter",
         [&](LXDialog& v) {
             type(v, "Lab 3");
             // Does what Return in the entry does: the entry activates the window's default
             // button, which is OK.
             dynamic_cast<Gtk::Entry*>(FindControl(v, GSimpleEditDlg::kTextEditID))->activate();
         },
         true, L"Lab 3"},
        {"typed and Cancel",
         [&](LXDialog& v) {
             type(v, "lost");
             EndWithCancel(v);
         },
         false, L"Start"},
        {"typed and closed",
         [&](LXDialog& v) {
             // Closing the window must drop the typed text just as Cancel does.
             type(v, "lost");
             CloseByWindowManager(v);
         },
         false, L"Start"},
    };
    for (const Case& c : cases)
    {
        // A new record for each case, so no case sees the text another one left behind.
        GSimpleEditRecord record{L"", L"Start"};
        // Starts as something other than the expected title, so a script that did not run fails
        // the check below.
        std::string title = "unset";
        SetNextDialogViewScript([&](LXDialog& view) {
            title = view.get_title();
            // The dialog is counted by the main window while its modal run lasts.
            EXPECT_EQ(GetMainWindow()->GetOpenDialogCount(), 1);
            c.script(view);
        });
        EXPECT_EQ(OSSimpleEditDialog(record), c.result) << c.what;
        EXPECT_EQ(record.value, c.value) << c.what;
        EXPECT_EQ(title, "") << "the placeholder is never seen";
    }
}
}  // namespace

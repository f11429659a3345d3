// What the menus reach outside the document: the Debug menu only when asked
// for, the help page without a browser, and the folders the file choosers
// of File > Open, Save As, Export and Print start in.
#include "tests/gui_menus/MenuTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GFileChooser.h"
#include "core/objects/GFileRef.h"
#include "core/resources/GHelpPages.h"
#include "core/resources/GPreferences.h"
#include "gui/shell/LXMainWindow.h"
#include "tests/support/GtkTestSupport.h"

namespace
{
// The labels of the menu bar as a person reads them.
std::vector<std::string> MenuBarLabels(const LXMenuManager& menus)
{
    // An empty result means that the bar was not found or holds no labelled item. Children without
    // a plain label are skipped. The update is forced first because the UI manager otherwise
    // builds its menus later, when idle.
    std::vector<std::string> labels;
    menus.GetUIManager()->ensure_update();
    auto* bar = dynamic_cast<Gtk::MenuShell*>(menus.GetUIManager()->get_widget("/MenuBar"));
    if (bar == nullptr)
        return labels;
    for (Gtk::Widget* child : bar->get_children())
        if (auto* item = dynamic_cast<Gtk::MenuItem*>(child))
            if (auto* label = dynamic_cast<Gtk::Label*>(item->get_child()))
                labels.push_back(label->get_text());
    return labels;
}

std::string DebugLabel()
{
    // The string table's text carries marks for the access key, while Gtk::Label::get_text returns
    // the text without them. Both sides must be bare for the comparison in HasDebugMenu to match.
    std::string text = ConvertWideToUTF8(GetStringByKey(L"IDSX_MENU_DEBUG"));
    // Without its mnemonic mark, as the label shows it.
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '~' || c == '&' || c == '_'; }),
               text.end());
    return text;
}

bool HasDebugMenu(const LXMenuManager& menus)
{
    const std::vector<std::string> labels = MenuBarLabels(menus);
    return std::find(labels.begin(), labels.end(), DebugLabel()) != labels.end();
}

class DebugMenu : public ::testing::Test
{
protected:
    // The menu manager is not a member here: each test builds its own after it has set the
    // environment, since the Debug menu's presence is settled by what is set at that time.
    ScopedAppBrain fBrain;
};
}   // namespace

TEST_F(DebugMenu, ShowsOnlyWhenTheSettingOrTheEnvironmentTurnsItOn)
{
    struct Case
    {
        const char* variable;   // KELMORA_DEBUG_MENU, null: unset
        const char* setting;    // IDSX_SHOW_DEBUG_MENU, null: as shipped
        bool shown;
    };
    // Either switch is enough, and only "1" counts among the values tried: {"0", "1"} shows the
    // menu although the variable says "0", while {"yes", "0"} does not.
    const Case cases[] = {
        {nullptr, nullptr, false}, {"0", nullptr, false}, {"yes", "0", false},
        {"1", nullptr, true},      {nullptr, "1", true},  {"0", "1", true},
    };
    for (const Case& c : cases)
    {
        const std::string name =
            std::string(c.variable ? c.variable : "unset") + "/" + (c.setting ? c.setting : "shipped");
        // Scoped to one round of the loop, so a case's values do not leak into the next. Both
        // settings stand before the menus are built and outlive them, as locals are destroyed in
        // reverse order.
        ScopedVariable variable("KELMORA_DEBUG_MENU", c.variable);
        // Held by pointer because it exists in some cases only; null leaves the shipped setting in
        // force.
        std::unique_ptr<ScopedSupportSetting> setting;
        if (c.setting != nullptr)
            setting.reset(new ScopedSupportSetting("IDSX_SHOW_DEBUG_MENU", c.setting));
        LXMenuManager menus;
        // Without this check an absent menu bar would pass for a hidden Debug menu.
        ASSERT_FALSE(MenuBarLabels(menus).empty()) << name;
        EXPECT_EQ(HasDebugMenu(menus), c.shown) << name << " " << testing::PrintToString(MenuBarLabels(menus));
        EXPECT_EQ(MenuBarLabels(menus).size(), c.shown ? 10u : 9u) << name;
        // Hidden, its commands are not reachable by a key either.
        EXPECT_EQ(bool(menus.GetAction("DTRC")), c.shown) << name;
    }
}

TEST_F(DebugMenu, ShownItsCommandsWorkAsBuilt)
{
    ScopedVariable variable("KELMORA_DEBUG_MENU", "1");
    LXMenuManager menus;
    ASSERT_TRUE(HasDebugMenu(menus));
    // Capturing starts after the menus are built, so the text collected is what the command itself
    // wrote to standard output.
    testing::internal::CaptureStdout();
    ChooseMenuItem(menus, "DEBG", "DTRC");
    const std::string dump = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(dump.empty()) << "Dump Application State wrote the state";
}

// --- Help without a browser --------------------------------------------------------

namespace
{
cppstring HelpNotShown(const cppstring& page)
{
    // Builds the expected message as the program words it, by putting the page's path in place of
    // the marker string, so the test does not depend on the wording in the string table.
    return ReplaceAll(GetStringByKey(L"IDSX_LINUX_HELP_NOT_SHOWN"), GetStringByKey(L"IDSX_LINUX_PAGE_NOT_SHOWN_SUB"),
                      page);
}

class HelpWithoutBrowser : public MenuManagerTest
{
};
}   // namespace

TEST_F(HelpWithoutBrowser, HelpContentsTellsThatThePageCouldNotBeShownAndNamesItsFile)
{
    // Two browsers are listed and one message is expected below: the person is told once that the
    // page could not be shown, not once per browser.
    FailingBrowsers browsers({{"no such browser", false}, {"no other browser", false}});
    ScriptedDialogs dialogs;
    ChooseMenuItem(fMenus, "HELP", "HLPR");
    ASSERT_EQ(dialogs.Shown().size(), 1u) << DescribeDialogsMet();
    EXPECT_EQ(dialogs.Shown()[0].kind, L"MessageBox");
    EXPECT_EQ(dialogs.Shown()[0].text, HelpNotShown(GetHelpPagePath(0)));
    EXPECT_EQ(dialogs.Shown()[0].title, GetApplicationName());
}

namespace
{
// The title of the message window shown, read from its real view, which
// is then closed with its OK button.
struct SeenTitle
{
    // Kept apart from the title, so that a window with an empty title still counts as seen.
    bool seen = false;
    std::string title;
};

// A GLib timeout callback: TRUE keeps it being called until a visible message window turns up,
// FALSE ends it. It has to work from the main loop because the menu command does not return while
// the dialog runs.
gboolean ReadMessageTitleAndPressOK(gpointer data)
{
    auto* seen = static_cast<SeenTitle*>(data);
    GList* windows = gtk_window_list_toplevels();
    for (GList* window = windows; window != nullptr && !seen->seen; window = window->next)
    {
        GtkWidget* dialog = GTK_WIDGET(window->data);
        if (!GTK_IS_MESSAGE_DIALOG(dialog) || !gtk_widget_get_visible(dialog))
            continue;
        const gchar* title = gtk_window_get_title(GTK_WINDOW(dialog));
        seen->title = title != nullptr ? title : "";
        seen->seen = true;
        // Pressing OK may destroy the window and change the set of toplevels. The seen flag, set
        // just before, ends the loop so that no further window is touched.
        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    }
    // Frees the list alone; the windows in it belong to GTK.
    g_list_free(windows);
    return seen->seen ? FALSE : TRUE;
}
}   // namespace

TEST_F(HelpWithoutBrowser, TheMessageWindowCarriesTheProgramsName)
{
    FailingBrowsers browsers({{"no such browser", false}});
    SeenTitle seen;
    ScopedRealDialogRuns real;
    // Started before the command, which blocks in the dialog's own loop. The callback writes to a
    // local, so the timeout must be gone before the test ends.
    const guint source = g_timeout_add(50, ReadMessageTitleAndPressOK, &seen);
    ChooseMenuItem(fMenus, "HELP", "HLPR");
    // When the title was seen, the callback has already ended its source by returning FALSE, and
    // removing it a second time would draw a GLib complaint.
    if (!seen.seen)
        g_source_remove(source);
    ASSERT_TRUE(seen.seen) << DescribeDialogsMet();
    EXPECT_EQ(seen.title, ConvertWideToUTF8(GetApplicationName()));
}

TEST_F(HelpWithoutBrowser, F1WithBrowsersThatFindNoBrowserTellsTheSameOnceTheyFailed)
{
    FailingBrowsers browsers({{"launcher", true}, {"second launcher", true}});
    ScriptedDialogs dialogs;
    // F1 to the main window, as the keyboard delivers it.
    Gtk::Window* window = GetMainWindow();
    ASSERT_NE(window, nullptr);
    // The window needs its GdkWindow before a key event can be sent to it, so it is presented and
    // the pending events are handled first.
    window->present();
    DrainEvents();
    SendKeyEvent(window->get_window()->gobj(), GDK_KEY_PRESS, GDK_F1);
    SendKeyEvent(window->get_window()->gobj(), GDK_KEY_RELEASE, GDK_F1);
    // The failure is reported some time after the key press was handled, so the test runs the main
    // loop until the message appears.
    DrainUntilADialog(dialogs);
    ASSERT_EQ(dialogs.Shown().size(), 1u) << DescribeDialogsMet();
    EXPECT_EQ(dialogs.Shown()[0].kind, L"MessageBox");
    EXPECT_EQ(dialogs.Shown()[0].text, HelpNotShown(GetHelpPagePath(0)));
    EXPECT_EQ(dialogs.Shown()[0].title, GetApplicationName());
}

// --- Where the file choosers start ------------------------------------------------------

namespace
{
class ChooserFolders : public MenuManagerTest
{
protected:
    // The last folder used is remembered beyond a single chooser. It is forgotten before and after
    // each test, so the start folder does not depend on the order of tests.
    ChooserFolders() { ResetLastChooserFolderForTesting(); }
    ~ChooserFolders() override
    {
        SetChosenPathHook(nullptr);
        ResetLastChooserFolderForTesting();
    }
    // The chooser's answer: the path, as typed.
    void Choose(const std::string& typed)
    {
        const cppstring wide = ConvertUTF8ToWide(typed);
        // The hook stays installed after this returns, so it holds its own copy of the path; the
        // destructor takes it out again.
        SetChosenPathHook([wide](const GShownDialog&) { return wide; });
    }
    cppstring Documents() const { return fDocuments.WidePath(); }

    TempFolder fDocuments;
    // Declared after fDocuments, whose path it needs at construction. Being destroyed earlier, it
    // gives the variable its former value back while the folder still exists.
    ScopedVariable fDocumentsVariable{"XDG_DOCUMENTS_DIR", fDocuments.Path().c_str()};
    TempFolder fWorking;
};
}   // namespace

TEST_F(ChooserFolders, SaveAsOfANewDocumentStartsInTheDocumentsFolderAndTakesABareNameThere)
{
    // A working folder of its own, which must stay untouched.
    const std::filesystem::path former = std::filesystem::current_path();
    std::filesystem::current_path(fWorking.Path());
    Choose("Lab 3.cmbl");
    ScriptedDialogs dialogs;
    ChooseMenuItem(fMenus, "FILE", "FSas");
    // Put back before the first ASSERT, since a failed one returns at once and would leave later
    // tests in a temporary folder.
    std::filesystem::current_path(former);

    ASSERT_FALSE(dialogs.Shown().empty()) << DescribeDialogsMet();
    EXPECT_EQ(dialogs.Shown()[0].kind, L"FileChooser");
    EXPECT_EQ(dialogs.Shown()[0].detail, Documents());
    EXPECT_TRUE(std::filesystem::exists(fDocuments.Path() + "Lab 3.cmbl")) << DescribeDialogsMet();
    // A bare name resolved against the current folder would have put the file here.
    EXPECT_TRUE(std::filesystem::is_empty(fWorking.Path()));
    EXPECT_EQ(Document()->FileRef.GetPath(), Documents() + L"Lab 3.cmbl");
}

TEST_F(ChooserFolders, OpenStartsInTheDocumentsFolderThenInTheDocumentsOwnFolderNeverTheInstallation)
{
    // One Cancel for each of the three Open commands. Shown() keeps growing over the test, hence
    // the indices 0, 1 and 2 below.
    ScriptedDialogs dialogs({kCancel, kCancel, kCancel});
    ChooseMenuItem(fMenus, "FILE", "FOpN");
    ASSERT_EQ(dialogs.Shown().size(), 1u) << DescribeDialogsMet();
    EXPECT_EQ(dialogs.Shown()[0].detail, Documents());

    // A document saved elsewhere: Open starts beside it.
    TempFolder lesson;
    GFileRef saved(lesson.WidePath() + L"Pendulum.cmbl", 0);
    cppstring name;
    ASSERT_TRUE(Document()->DoSaveCurrentFile(0, false, &saved, name, true, true));
    Document()->FileRef = saved;
    ChooseMenuItem(fMenus, "FILE", "FOpN");
    ASSERT_EQ(dialogs.Shown().size(), 2u) << DescribeDialogsMet();
    EXPECT_EQ(dialogs.Shown()[1].detail, lesson.WidePath());

    // A document of the installation (a shipped template) is no place to start.
    Document()->FileRef = GFileRef(OSGetTopLevelFolder() + L"Experiments/Startup.cmbl", 0);
    ChooseMenuItem(fMenus, "FILE", "FOpN");
    ASSERT_EQ(dialogs.Shown().size(), 3u) << DescribeDialogsMet();
    // The path above lies in the installation, so the start falls back to the documents folder,
    // and not to the lesson folder that the second chooser showed.
    EXPECT_EQ(dialogs.Shown()[2].detail, Documents());
}

TEST_F(ChooserFolders, PrintToFileOffersTheDocumentsFolderAndWritesABareNameThere)
{
    const std::filesystem::path former = std::filesystem::current_path();
    std::filesystem::current_path(fWorking.Path());
    Choose("Sheet.pdf");
    Brain()->GetPreferences()->AlwaysShowDialog = false;
    // A session's first print: no output file kept from another.
    if (GtkPrintSettings* kept = *GetMainWindow()->GetPrintSettingsHolder())
        gtk_print_settings_set(kept, GTK_PRINT_SETTINGS_OUTPUT_URI, nullptr);
    ScriptedDialogs dialogs({kOK});
    ChooseMenuItem(fMenus, "FILE", "Prin");
    // Pending events are handled while the working folder is still the test's own, so a file
    // written late under the bare name would land there and be noticed below.
    DrainEvents();
    std::filesystem::current_path(former);

    const std::vector<GShownDialog> shown = dialogs.Shown();
    // Searched by kind because other dialogs may have been recorded beside the print dialog.
    auto print = std::find_if(shown.begin(), shown.end(),
                              [](const GShownDialog& d) { return d.kind == L"GtkPrintUnixDialog"; });
    ASSERT_NE(print, shown.end()) << DescribeDialogsMet();
    EXPECT_EQ(GetFolderFromPath(print->detail), Documents());
    EXPECT_TRUE(std::filesystem::exists(fDocuments.Path() + "Sheet.pdf")) << DescribeDialogsMet();
    EXPECT_TRUE(std::filesystem::is_empty(fWorking.Path()));
}

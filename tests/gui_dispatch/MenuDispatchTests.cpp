// The menu manager's actions reach command dispatch; the text-style check
// marks follow the selected text without changing it.
#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <gtest/gtest.h>

#include "core/app/GApplicationBrain.h"
#include "core/menus/GCommandDispatch.h"
#include "core/dialogs/GDataBrowser.h"
#include "core/objects/GMessenger.h"
#include "core/pages/GPage.h"
#include "core/pageobjects/GUITextEdit.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"
#include "gui/menus/LXMenuManager.h"

namespace
{
// Google Test takes ownership of the environment. Registering it in a static initialiser puts it
// in place before the tests run.
testing::Environment* const gDispatchEnvironment = testing::AddGlobalTestEnvironment(new GtkShownWindowEnvironment);

// "app 14", "id4 280", "new 197" or "h <handler>" for each thing sent.
std::string SentText(const GDispatchedCommand& c)
{
    // A handler's name wins over everything else. After it the route is looked at, then the
    // target, so a new object reads "new" whatever its target. A null kind means an ordinary
    // command with a target.
    if (!c.handler.empty())
        return "h " + ConvertWideToUTF8(c.handler);
    const char* kind = c.route == GCommandRoute::kNewObject  ? "new "
                       : c.route == GCommandRoute::kHelpPage ? "help "
                       : c.target != 0                       ? nullptr
                                                             : "app ";
    return (kind != nullptr ? std::string(kind) : "id" + std::to_string(c.target) + " ") + std::to_string(c.number);
}

// Records each dispatched command as a short text in fSent, so a test can compare what a menu
// action sent without looking into the core.
class MenuDispatchTest : public ::testing::Test
{
protected:
    MenuDispatchTest()
    {
        // Events left over from building the menus are handled before the hook is set, so they
        // cannot land in fSent.
        DrainEvents();
        SetCommandDispatchHook([this](const GDispatchedCommand& c) {
            fSent.push_back(SentText(c));
            return 1;
        });
    }
    ~MenuDispatchTest() override
    {
        // The hook holds a pointer to this fixture, so it must go before fSent does, and before
        // the clean-up below can send anything.
        SetCommandDispatchHook(nullptr);
        fBrain.Get()->GetActivePage()->DeleteAllChildren();
        DeleteAllPendingMessages();
        DrainEvents();
    }
    void Activate(const std::string& name)
    {
        Glib::RefPtr<Gtk::Action> action = fMenus.GetAction(name);
        ASSERT_TRUE(action) << name;
        // GTK ignores activation of an insensitive action. Forcing it on makes the test
        // independent of the state the menus happen to be in.
        action->set_sensitive(true);
        action->activate();
    }
    Glib::RefPtr<Gtk::ToggleAction> Toggle(const std::string& name) const
    {
        // The cast yields an empty reference for a missing name or a plain action, so callers
        // check it before use.
        return Glib::RefPtr<Gtk::ToggleAction>::cast_dynamic(fMenus.GetAction(name));
    }
    // A selected text box with one run in the font.
    GUIText* SelectText(bool bold, int32_t size)
    {
        GPage* page = fBrain.Get()->GetActivePage();
        auto* text = new GUITextEdit(page);
        // The page holds the text from here on. The destructor removes it with the page's other
        // children.
        page->AppendChild(text);
        GFontSpec font;
        font.Styles[kFontStyleBold] = bold;
        font.Size = size;
        text->styledText.SetTextAndFont(L"Speed", font);
        text->SetSelected(true);
        return text;
    }

    // The Debug menu shown, so that its commands are dispatched too.
    ScopedVariable fDebugMenu{"KELMORA_DEBUG_MENU", "1"};
    // Members are built in order of declaration: the variable above is set before the brain and
    // the menus exist, and it is put back after both are gone.
    ScopedAppBrain fBrain;
    LXMenuManager fMenus;
    std::vector<std::string> fSent;
};
}   // namespace

TEST_F(MenuDispatchTest, ActivatingAnActionSendsItsCommand)
{
    const std::pair<const char*, const char*> cases[] = {
        {"ECut", "app 13"}, {"FOpN", "app 127"}, {"SvRn", "id4 280"}, {"Graf", "new 197"},
        {"HLPR", "help 0"}, {"DBrw", "id8 164"}, {"ToLg", "h ToggleLogFile"}, {"TxBd", "app 28"},
    };
    for (const auto& c : cases)
    {
        // Cleared for each case, so the comparison also catches an action that sends twice.
        fSent.clear();
        Activate(c.first);
        EXPECT_EQ(fSent, std::vector<std::string>({c.second})) << c.first;
    }
}

TEST_F(MenuDispatchTest, MenusAndUnknownNamesSendNothing)
{
    // "FILE" is a known action, a menu that has nothing to send. The handler names below are not
    // commands, and one is empty.
    Activate("FILE");
    fMenus.ActivateHandler("quit");
    fMenus.ActivateHandler("Zzzz");
    fMenus.ActivateHandler("");
    EXPECT_TRUE(fSent.empty());
}

TEST_F(MenuDispatchTest, TheRefreshChecksTheSelectedTextsStylesWithoutChangingThem)
{
    GUIText* text = SelectText(true, 24);
    ASSERT_EQ(fBrain.Get()->GetActivePage()->GetFirstSelectedObject(), text);
    const GStyledText before = text->styledText;
    ASSERT_TRUE(Toggle("TxBd"));
    // Both marks are set against the text, which is bold and not italic, so the refresh has to
    // change each of them.
    Toggle("TxBd")->set_active(false);
    Toggle("TxIt")->set_active(true);
    // Setting the marks by hand may itself send commands, so the record is emptied just before the
    // refresh.
    fSent.clear();
    fMenus.RefreshTextStyleToggles();
    EXPECT_TRUE(Toggle("TxBd")->get_active());
    EXPECT_FALSE(Toggle("TxIt")->get_active());
    EXPECT_FALSE(Toggle("TxUn")->get_active());
    for (int size : LXMenuManager::GetTextSizes())
    {
        Glib::RefPtr<Gtk::ToggleAction> sizeToggle = Toggle(MakeDynamicMenuItemNameUTF8(L"Tsz", size));
        ASSERT_TRUE(sizeToggle) << size;
        // Only the size of 24 may be marked, so a mark left on a second size fails too.
        EXPECT_EQ(sizeToggle->get_active(), size == 24) << size;
    }
    // Nothing reached the core and the text kept its style.
    EXPECT_TRUE(fSent.empty());
    EXPECT_TRUE(text->styledText == before);
    // The refreshing state must end with the call, or the choice made next could be taken for part
    // of the refresh.
    EXPECT_FALSE(fMenus.IsRefreshing());
    // Chosen afterwards, bold goes to the page.
    Activate("TxBd");
    EXPECT_EQ(fSent, std::vector<std::string>({"app 28"}));
}

TEST_F(MenuDispatchTest, WithoutASelectedTextTheMarksStayAsTheyWere)
{
    // One mark on and one off: clearing all of them or setting all of them would show.
    Toggle("TxBd")->set_active(true);
    Toggle("TxUn")->set_active(false);
    fSent.clear();
    fMenus.RefreshTextStyleToggles();
    EXPECT_TRUE(Toggle("TxBd")->get_active());
    EXPECT_FALSE(Toggle("TxUn")->get_active());
    EXPECT_TRUE(fSent.empty());
}

TEST_F(MenuDispatchTest, TheDataBrowserCommandShowsOrHidesByItsWindow)
{
    GDataBrowser* browser = fBrain.Get()->GetDataBrowser();
    ASSERT_NE(browser, nullptr);
    // The command depends on the window at the moment of choosing: hidden sends 164, shown sends
    // 165. The last Hide leaves the browser closed for later tests.
    browser->Hide();
    Activate("DBrw");
    browser->Show();
    Activate("DBrw");
    browser->Hide();
    EXPECT_EQ(fSent, std::vector<std::string>({"id8 164", "id8 165"}));
}

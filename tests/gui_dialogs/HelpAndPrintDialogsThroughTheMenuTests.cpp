// The two about boxes and File › Print Options chosen through the menu
// manager and worked through their own buttons, checks and entries: the
// boxes open the web site and leave the document to the byte; the print
// options that OK keeps are the saved preferences, and Cancel or the window
// manager's close leaves the preferences file to the byte.
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include <filesystem>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/dialogs/GAboutDlg.h"
#include "core/dialogs/GAboutTalbrixDlg.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GPrintOptionsDlg.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GTextUtils.h"
#include "core/resources/GPreferences.h"
#include "gui/dialogs/LXAboutDlg.h"
#include "gui/dialogs/LXAboutTalbrixDlg.h"
#include "gui/dialogs/LXPrintOptionsDlg.h"
#include "gui/menus/LXMenuManager.h"
#include "gui/shell/LXMainWindow.h"
#include "tests/support/KelmoraTestSupport.h"

namespace help_and_print_dialogs
{
using D = GPrintOptionsDlg;

// Chooses the about boxes and the print options from the menu and works each dialog as a person
// would. ChooseWorking leaves a script, picks the menu item, and hands back the kind of dialog
// that came, so a test checks the menu's wiring and the dialog's effect together. Effects are
// judged from the outside: saved documents and the preferences file are compared byte by byte
// before and after, next to the live preferences and the addresses caught by the hook for opening
// pages.
class HelpAndPrintDialogs : public testing::Test
{
protected:
    ~HelpAndPrintDialogs() override
    {
        // Scripts and hooks are global and refer to locals of the tests, so none may outlive the
        // test that set it, even one left early by an assert.
        SetNextDialogViewScript(nullptr);
        SetOpenURLHook(nullptr);
    }
    // The menu's item chosen with the script working the dialog it opens;
    // the kind of the dialog met, empty when none came.
    std::string ChooseWorking(const std::string& menu, const std::string& item,
                              const std::function<void(LXDialog&)>& work)
    {
        std::string kind;
        // The script refers to the locals here, which holds because the dialog runs and ends
        // inside ChooseMenuItem.
        SetNextDialogViewScript([&](LXDialog& view) {
            // The kind is noted before the work is done, so it is known even when the work goes
            // wrong.
            kind = dynamic_cast<LXAboutDlg*>(&view) != nullptr          ? "about"
                   : dynamic_cast<LXAboutTalbrixDlg*>(&view) != nullptr ? "makers"
                   : dynamic_cast<LXPrintOptionsDlg*>(&view) != nullptr ? "print options"
                                                                         : "other";
            work(view);
        });
        ChooseMenuItem(fMenus, menu, item);
        // If the item opened no dialog the script is still waiting. It is removed so that a later
        // dialog doesn't run it with dead references, and the empty kind tells the caller.
        SetNextDialogViewScript(nullptr);
        DrainEvents();
        return kind;
    }
    // These are the program's live preferences, not a copy, so the tests change and read what the
    // dialog itself works on.
    GPreferences& Prefs() const { return *GetAppPrefs(); }

    // Members are built in this order and destroyed in reverse, so the program's brain is there
    // before the menus and outlasts them.
    ScopedAppBrain fBrain;
    LXMenuManager fMenus;
    TempFolder fFiles;
};

TEST_F(HelpAndPrintDialogs, EachAboutBoxOpensTheWebSiteFromItsButtonAndOKLeavesTheDocumentAsItWas)
{
    const struct
    {
        const char* item;
        const char* kind;
        int webSiteButton;
    } cases[] = {
        {"HAVX", "about", GAboutDlg::kWebSiteButtonID},
        {"HATL", "makers", GAboutTalbrixDlg::kWebSiteButtonID},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.item);
        // The document is saved before the box opens, to compare with a second save after it.
        const std::string before = SavedDocumentBytes(fFiles.Path() + "before.cmbl");
        std::vector<cppstring> opened;
        SetOpenURLHook([&](const cppstring& url) {
            opened.push_back(url);
            return 1;
        });
        bool openAfterClick = false;
        int openDialogs = 0;
        EXPECT_EQ(c.kind, ChooseWorking("HELP", c.item, [&](LXDialog& view) {
                      // The count is taken inside the script, because the box is gone once the
                      // menu call returns.
                      openDialogs = GetMainWindow()->GetOpenDialogCount();
                      Click(view, c.webSiteButton);
                      openAfterClick = view.get_visible();
                      EndWithOK(view);
                  }));
        SetOpenURLHook(nullptr);
        EXPECT_EQ(1, openDialogs);
        EXPECT_TRUE(openAfterClick) << "the site opens beside the box";
        // One click must open the site once; a second address would make the lists differ.
        EXPECT_EQ(std::vector<cppstring>{S(L"IDSX_TALBRIX_WEB_ADDRESS")}, opened);
        EXPECT_EQ(0, GetMainWindow()->GetOpenDialogCount()) << "OK ended the box";
        EXPECT_FALSE(fBrain.Get()->GetDocument()->IsModified());
        EXPECT_EQ(before, SavedDocumentBytes(fFiles.Path() + "after.cmbl"));
    }
}

TEST_F(HelpAndPrintDialogs, PrintOptionsKeptByOKAreTheSavedPreferences)
{
    // Each value starts different from the one expected after OK, so every click and entry has to
    // have its effect. The footer goes from off to on, the date from on to off, and the name from
    // Ann to Bo.
    Prefs().ShowFooter = false;
    Prefs().FooterName = L"Ann";
    Prefs().FooterComment = L"";
    Prefs().ShowFooterDate = true;
    Prefs().ShowFooterPageTitle = false;
    Prefs().ShowFooterPageNumber = false;
    Prefs().PrintGridLinesBlack = true;
    const std::string file = OSGetPreferencesFilePath();
    // The old file is removed, so finding one afterwards proves that OK wrote it. Removing a file
    // that doesn't exist is no error.
    std::filesystem::remove(file);
    const std::string document = SavedDocumentBytes(fFiles.Path() + "before.cmbl");
    std::vector<bool> enabledAfterTick;
    EXPECT_EQ("print options", ChooseWorking("FILE", "PrOp", [&](LXDialog& view) {
                  // The footer's check comes first because the entries and checks below are
                  // enabled by it.
                  Click(view, D::kShowFooterCheckID);
                  for (int id : {D::kFooterNameEditID, D::kFooterCommentEditID, D::kFooterPageTitleCheckID})
                  {
                      bool enabled = false;
                      OSIsControlEnabled(view.GetPlatformWindow(), id, &enabled);
                      enabledAfterTick.push_back(enabled);
                  }
                  Type(view, D::kFooterNameEditID, "Bo");
                  Type(view, D::kFooterCommentEditID, "Forces lab");
                  // A click turns a check over: the date goes off, while the page title and number
                  // go on.
                  Click(view, D::kFooterDateCheckID);
                  Click(view, D::kFooterPageTitleCheckID);
                  Click(view, D::kFooterPageNumberCheckID);
                  Click(view, D::kPrintGridLinesBlackCheckID);
                  EndWithOK(view);
              }));
    // Three true values are expected, one for each control asked, so the size of the list is
    // checked as well.
    EXPECT_EQ(std::vector<bool>(3, true), enabledAfterTick) << "the footer's controls follow its check";
    ASSERT_TRUE(std::filesystem::exists(file)) << "OK saves the preferences";
    // One set of expectations serves both the live preferences and those read back, so the two
    // can't drift apart.
    auto expectKept = [](const GPreferences& prefs) {
        EXPECT_TRUE(prefs.ShowFooter);
        EXPECT_EQ(L"Bo", prefs.FooterName);
        EXPECT_EQ(L"Forces lab", prefs.FooterComment);
        EXPECT_FALSE(prefs.ShowFooterDate);
        EXPECT_TRUE(prefs.ShowFooterPageTitle);
        EXPECT_TRUE(prefs.ShowFooterPageNumber);
        EXPECT_FALSE(prefs.PrintGridLinesBlack);
    };
    {
        SCOPED_TRACE("in the program");
        expectKept(Prefs());
    }
    {
        SCOPED_TRACE("read from the file");
        // A new object knows nothing of what the dialog changed in memory, so the expected values
        // must come from the file.
        GPreferences reread;
        reread.LoadPreferences();
        expectKept(reread);
    }
    EXPECT_EQ(document, SavedDocumentBytes(fFiles.Path() + "after.cmbl")) << "the options are no part of the document";
}

TEST_F(HelpAndPrintDialogs, PrintOptionsLeftWithCancelOrTheCloseBoxLeaveThePreferencesFile)
{
    const struct
    {
        const char* what;
        std::function<void(LXDialog&)> leave;
    } cases[] = {
        {"Cancel", [](LXDialog& view) { EndWithCancel(view); }},
        {"closed", [](LXDialog& view) { CloseByWindowManager(view); }},
    };
    Prefs().FooterComment = L"kept";
    // Saving first makes sure there is a file to compare with, and that it holds the comment set
    // above.
    Prefs().SavePreferences();
    const std::string file = OSGetPreferencesFilePath();
    const std::string stored = ReadFileBytes(file);
    // An empty text would make the comparison at the end of each round say nothing.
    ASSERT_FALSE(stored.empty());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The values are noted as they are, since this test doesn't set them itself; each round
        // compares against its own start.
        const bool footer = Prefs().ShowFooter, always = Prefs().AlwaysShowDialog;
        EXPECT_EQ("print options", ChooseWorking("FILE", "PrOp", [&](LXDialog& view) {
                      // Several settings are changed before leaving, so a dialog that wrote
                      // through to the preferences at each click would be found out.
                      Click(view, D::kShowFooterCheckID);
                      Type(view, D::kFooterCommentEditID, "lost");
                      Click(view, D::kAlwaysShowDialogCheckID);
                      Click(view, D::kPrintRainbowCheckID);
                      c.leave(view);
                  }));
        EXPECT_EQ(L"kept", Prefs().FooterComment);
        EXPECT_EQ(footer, Prefs().ShowFooter);
        EXPECT_EQ(always, Prefs().AlwaysShowDialog);
        // The live values above could be right while the file was written again, so its bytes are
        // compared too.
        EXPECT_EQ(stored, ReadFileBytes(file));
    }
}
}   // namespace help_and_print_dialogs

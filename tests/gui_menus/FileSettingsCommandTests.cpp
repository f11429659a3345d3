// File > File Settings... through the menu action and the real view: graph
// match switched on there puts its button on the toolbar.
#include "tests/gui_menus/MenuTestSupport.h"

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GFileSettingsDlg.h"
#include "gui/dialogs/LXDialog.h"
#include "tests/support/GtkTestSupport.h"

namespace
{
class FileSettingsCommand : public MenuManagerTest
{
protected:
    // Chooses File > File Settings... with the script working the dialog.
    void ChooseFileSettings(GDialogViewScript script)
    {
        fOpened = false;
        SetNextDialogViewScript([this, script](LXDialog& view) {
            fOpened = view.get_title() == "Settings for This File";
            script(view);
        });
        fMenus.GetAction("fset")->activate();
        RunToolkitFor(50);
    }
    static void ClickControl(LXDialog& view, int id)
    {
        if (auto* button = dynamic_cast<Gtk::Button*>(view.GetControl(id)))
            button->clicked();
    }
    bool fOpened = false;
};

TEST_F(FileSettingsCommand, SwitchingGraphMatchOnShowsItsToolbarButton)
{
    Gtk::ToolItem* graphMatch = ToolItemFor("GraM");
    ASSERT_NE(graphMatch, nullptr);
    fMenus.UpdateToolBarState();
    EXPECT_FALSE(graphMatch->get_visible());
    Document()->SetModified(false);

    // Cancel leaves the document as it was.
    ChooseFileSettings([](LXDialog& view) {
        ClickControl(view, GFileSettingsDlg::kShowGraphMatchCheckID);
        ClickControl(view, kDialogCancelControl);
    });
    EXPECT_TRUE(fOpened);
    EXPECT_FALSE(Document()->ShowGraphMatchOnToolbar);
    EXPECT_FALSE(Document()->IsModified());
    EXPECT_FALSE(graphMatch->get_visible());

    ChooseFileSettings([](LXDialog& view) {
        ClickControl(view, GFileSettingsDlg::kShowGraphMatchCheckID);
        ClickControl(view, kDialogOKControl);
    });
    EXPECT_TRUE(fOpened);
    EXPECT_TRUE(Document()->ShowGraphMatchOnToolbar);
    EXPECT_TRUE(Document()->IsModified());
    EXPECT_TRUE(graphMatch->get_visible());

    ChooseFileSettings([](LXDialog& view) {
        ClickControl(view, GFileSettingsDlg::kShowGraphMatchCheckID);
        ClickControl(view, kDialogOKControl);
    });
    EXPECT_FALSE(Document()->ShowGraphMatchOnToolbar);
    EXPECT_FALSE(graphMatch->get_visible());
}

TEST_F(FileSettingsCommand, CountsNoEntryOffersSurviveAPlainOKOnAnOpenedFile)
{
    // A file whose counts the lists do not offer.
    Document()->NumDerivativePoints = 4;
    Document()->GraphMatchNumSections = 7;
    TempFolder folder;
    ASSERT_TRUE(SaveAndReopen(folder.Path() + "counts.cmbl"));
    ASSERT_EQ(4, Document()->NumDerivativePoints);
    ASSERT_EQ(7, Document()->GraphMatchNumSections);
    Document()->SetModified(false);

    int pointsRow = 0, sectionsRow = -1;
    ChooseFileSettings([&](LXDialog& view) {
        OSGetListSelection(view.GetPlatformWindow(), GFileSettingsDlg::kDerivativePointsListID, &pointsRow);
        OSGetListSelection(view.GetPlatformWindow(), GFileSettingsDlg::kGraphMatchSectionsListID, &sectionsRow);
        ClickControl(view, kDialogOKControl);
    });
    EXPECT_TRUE(fOpened);
    EXPECT_EQ(-1, pointsRow);
    EXPECT_EQ(0, sectionsRow);   // the automatic entry
    EXPECT_EQ(4, Document()->NumDerivativePoints);
    EXPECT_EQ(7, Document()->GraphMatchNumSections);
    EXPECT_FALSE(Document()->IsModified());
}
}

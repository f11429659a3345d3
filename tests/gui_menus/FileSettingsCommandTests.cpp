// File > File Settings... through the menu action and the real view: graph
// match switched on there puts its button on the toolbar; degrees chosen
// there recalculate a sine column.
#include "tests/gui_menus/MenuTestSupport.h"

#include <cmath>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GFileSettingsDlg.h"
#include "gui/dialogs/LXDialog.h"
#include "tests/support/GtkTestSupport.h"

namespace
{
// Drives the file settings dialog from its menu action and checks what reaches the document, the
// toolbar and a calculated column. Each test hands a script to ChooseFileSettings, which arms it,
// activates the action and runs the toolkit until the dialog has appeared; the script clicks
// controls by ID and ends with OK or Cancel. The modified flag is cleared before the dialog opens,
// so a later IsModified tells of the dialog alone.
class FileSettingsCommand : public MenuManagerTest
{
protected:
    // Chooses File > File Settings... with the script working the dialog.
    void ChooseFileSettings(GDialogViewScript script)
    {
        // Cleared for each call, or a dialog opened earlier would satisfy the wait below.
        fOpened = false;
        // The script is armed before the action is activated, so that it is in place when the
        // dialog comes up. A view with another title still runs the script but leaves fOpened
        // false, and the wait then fails.
        SetNextDialogViewScript([this, script](LXDialog& view) {
            fOpened = view.get_title() == "Settings for This File";
            script(view);
        });
        fMenus.GetAction("fset")->activate();
        EXPECT_TRUE(RunToolkitUntil([this] { return fOpened; })) << "the file settings dialog did not open";
    }
    static void ClickControl(LXDialog& view, int id)
    {
        // Check boxes and radio buttons are Gtk::Button too, so one cast serves them and OK or
        // Cancel. An ID that yields no button is passed over silently; the expectations after the
        // dialog have to catch it.
        if (auto* button = dynamic_cast<Gtk::Button*>(view.GetControl(id)))
            button->clicked();
    }
    bool fOpened = false;
};

TEST_F(FileSettingsCommand, SwitchingGraphMatchOnShowsItsToolbarButton)
{
    Gtk::ToolItem* graphMatch = ToolItemFor("GraM");
    ASSERT_NE(graphMatch, nullptr);
    // Brings the button in line with the document before the first check. The later checks don't
    // call this, so OK itself has to update the toolbar.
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

    // The click toggles the box, so the same script that switched graph match on now switches it
    // off: the dialog must open showing the document's current value.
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

    // Each starts at the opposite of the row expected below (-1 and 0), so a selection that was
    // never read fails the test.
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

// Degrees chosen in the dialog: the file's angle unit, and a calculated
// column of a sine takes it at once; Cancel after the same click keeps it.
TEST_F(FileSettingsCommand, DegreesChosenThereRecalculateASineColumn)
{
    GDataSet* run = World()->NewDataSet(L"Run 1");
    AddNamedColumn(run, L"x", {0, 90});
    GColumn* sine = run->AddNewCalculatedColumn(L"Sine", L"S", cppstring(), L"sin(\"x\")");
    ASSERT_TRUE(Document()->Radians);
    // In radians sin(90) is about 0.894, in degrees it is 1, so the second row tells the units
    // apart; the first is 0 in both.
    ASSERT_NEAR(CellValues(sine)[1], std::sin(90.0), 1e-12);
    Document()->SetModified(false);

    ChooseFileSettings([](LXDialog& view) {
        ClickControl(view, GFileSettingsDlg::kDegreesRadioID);
        ClickControl(view, kDialogCancelControl);
    });
    EXPECT_TRUE(fOpened);
    EXPECT_TRUE(Document()->Radians);
    EXPECT_FALSE(Document()->IsModified());
    EXPECT_NEAR(CellValues(sine)[1], std::sin(90.0), 1e-12);

    ChooseFileSettings([](LXDialog& view) {
        ClickControl(view, GFileSettingsDlg::kDegreesRadioID);
        ClickControl(view, kDialogOKControl);
    });
    EXPECT_FALSE(Document()->Radians);
    EXPECT_TRUE(Document()->IsModified());
    // Lets any recalculation still queued as a message finish before the cells are read.
    DeliverAllPendingMessages();
    const std::vector<double> values = CellValues(sine);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_NEAR(values[0], 0.0, 1e-12);
    EXPECT_NEAR(values[1], 1.0, 1e-12) << "sin 90 degrees";
}
}

// The "Settings for This File" view under a display: its layout, and runs
// of the real view worked as a person would.
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GFileSettingsDlg.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "gui/dialogs/LXFileSettingsLiteDlg.h"
#include "gui/shell/LXMainWindow.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
using D = GFileSettingsDlg;

// Checks the view once as a plain object, for its places and button row, and otherwise through
// OSFileSettingsDialog, where a script set beforehand works the controls and ends the run. Options
// go in and come back through one SFileSettingsDlgOptions record, which is read after the call
// returns. The small helpers below read and set controls by id, the first two through the platform
// window as the dialog logic would see them. The fixture keeps an application brain alive around
// each test.
class FileSettingsView : public testing::Test
{
protected:
    ScopedAppBrain fBrain;
};

// The answer starts as false, so a call that writes nothing reads as an unticked box.
bool IsOn(LXDialog& view, int id)
{
    bool on = false;
    OSGetCheck(view.GetPlatformWindow(), id, &on);
    return on;
}

bool IsEnabled(LXDialog& view, int id)
{
    bool enabled = false;
    OSIsControlEnabled(view.GetPlatformWindow(), id, &enabled);
    return enabled;
}

// Does nothing when the id is not that of a combo box. The missing pick then shows in the record
// that the run returns.
void PickRow(LXDialog& view, int id, int row)
{
    if (auto* combo = dynamic_cast<Gtk::ComboBox*>(FindControl(view, id)))
        combo->set_active(row);
}

TEST_F(FileSettingsView, TheViewPlacesItsControlsAsTheTableSays)
{
    SFileSettingsDlgOptions options;
    LXFileSettingsLiteDlg view(&options);
    EXPECT_EQ("Settings for This File", view.get_title());
    int width = 0, height = 0;
    view.GetFixed().get_size_request(width, height);
    EXPECT_EQ(436, width);
    EXPECT_EQ(330, height);
    struct Placed
    {
        int id, x, y, width, height;
    };
    // -1: the natural size.
    const Placed placed[] = {
        {D::kDegreesRadioID, 108, 52, -1, -1},
        {D::kRadiansRadioID, 228, 54, -1, -1},
        {D::kDerivativePointsListID, 346, 86, 68, 28},
        {D::kShowZeroCheckID, 18, 126, 222, 20},
        {D::kShowGraphMatchCheckID, 20, 148, 270, 24},
        {D::kGraphMatchConstantCheckID, 142, 172, 84, 24},
        {D::kGraphMatchLinearCheckID, 234, 172, 62, 24},
        {D::kGraphMatchQuadraticCheckID, 310, 172, 94, 24},
        {D::kGraphMatchSectionsListID, 256, 200, 126, 28},
        {D::kBuildDateLabelID, 14, 242, 414, 72},
    };
    // The id is added to each message because one loop covers all the controls.
    for (const Placed& p : placed)
    {
        Gtk::Widget* widget = FindControl(view, p.id);
        ASSERT_NE(nullptr, widget) << p.id;
        // Has to hold before the next step: x and y are child properties of the fixed area, so
        // they can be asked only for its own children.
        ASSERT_EQ(&view.GetFixed(), widget->get_parent()) << p.id;
        gint x = 0, y = 0;
        // The C call takes pairs of property name and address, closed by a null pointer.
        gtk_container_child_get(GTK_CONTAINER(view.GetFixed().gobj()), GTK_WIDGET(widget->gobj()), "x", &x, "y", &y,
                                nullptr);
        int w = 0, h = 0;
        widget->get_size_request(w, h);
        // A check button is wider than its place only where its label needs it.
        int wanted = p.width;
        // A place of 84 with a request of 84 skips this branch and must match exactly. If the
        // request were 90, the box would have to need 90 by itself, or the test fails. A
        // natural-size place skips it too, as -1 is not above -1.
        if (dynamic_cast<Gtk::CheckButton*>(widget) != nullptr && w > p.width)
        {
            // An explicit request would be reported back in place of the label's own need, so it
            // is dropped for the measurement and then restored.
            widget->set_size_request(-1, -1);
            wanted = widget->size_request().width;
            widget->set_size_request(w, h);
        }
        EXPECT_EQ(p.x, x) << p.id;
        EXPECT_EQ(p.y, y) << p.id;
        EXPECT_EQ(wanted, w) << p.id;
        EXPECT_EQ(p.height, h) << p.id;
    }
    // This view has no control for smoothing points or sensor conflicts, although the shared
    // dialog class has ids for them.
    EXPECT_EQ(nullptr, FindControl(view, D::kSmoothingPointsListID));
    EXPECT_EQ(nullptr, FindControl(view, D::kSensorConflictCheckID));
    // Help, Cancel and OK, each packed at the end; OK is the default.
    EXPECT_EQ(3u, view.get_action_area()->get_children().size());
    // Starts below the first possible position, 0. Each button must then come after the one before
    // it, so the loop checks the order Help, Cancel, OK.
    int previous = -1;
    for (int id : {kDialogHelpControl, kDialogCancelControl, kDialogOKControl})
    {
        Gtk::Widget* button = FindControl(view, id);
        ASSERT_NE(nullptr, button) << id;
        ASSERT_EQ(view.get_action_area(), button->get_parent()) << id;
        GtkPackType pack = GTK_PACK_START;
        gint position = -1;
        gtk_container_child_get(GTK_CONTAINER(view.get_action_area()->gobj()), GTK_WIDGET(button->gobj()),
                                "pack-type", &pack, "position", &position, nullptr);
        EXPECT_EQ(GTK_PACK_END, pack) << id;
        EXPECT_GT(position, previous) << id;
        previous = position;
    }
    EXPECT_TRUE(FindControl(view, kDialogOKControl)->has_default());
    // The hidden member of the angle-unit group is never placed or shown.
    EXPECT_EQ(nullptr, view.GetHiddenRadio().get_parent());
    EXPECT_FALSE(view.GetHiddenRadio().get_visible());
    EXPECT_EQ(0, view.GetSuppressionCount());
}

TEST_F(FileSettingsView, ARunWorksTheControlsAndOKReturnsTheRecord)
{
    SFileSettingsDlgOptions options;
    // No control of this view shows these two values, so OK must hand them back as they came in.
    options.NumSmoothingPoints = 15;
    options.SensorConflictEnabled = false;
    std::string buildLine;
    // Starts as true so that the check after the run fails if the script never got to read the
    // radio.
    bool hiddenShown = true;
    SetNextDialogViewScript([&](LXDialog& view) {
        auto& settings = dynamic_cast<LXFileSettingsLiteDlg&>(view);
        // An untouched record opens in radians.
        EXPECT_TRUE(IsOn(view, D::kRadiansRadioID));
        EXPECT_FALSE(IsOn(view, D::kDegreesRadioID));
        Click(view, D::kDegreesRadioID);
        EXPECT_TRUE(IsOn(view, D::kDegreesRadioID));
        EXPECT_FALSE(IsOn(view, D::kRadiansRadioID));
        // Going to and fro exercises the group while the hidden radio must stay out of sight. The
        // last click is on degrees, so the record comes back with Radians false.
        Click(view, D::kRadiansRadioID);
        Click(view, D::kDegreesRadioID);
        hiddenShown = settings.GetHiddenRadio().get_visible();

        // The kinds and the section count depend on the graph match box and stay disabled until it
        // is ticked.
        for (int id : {D::kGraphMatchConstantCheckID, D::kGraphMatchSectionsListID})
            EXPECT_FALSE(IsEnabled(view, id)) << id;
        Click(view, D::kShowGraphMatchCheckID);
        for (int id : {D::kGraphMatchConstantCheckID, D::kGraphMatchLinearCheckID, D::kGraphMatchQuadraticCheckID,
                       D::kGraphMatchSectionsListID})
            EXPECT_TRUE(IsEnabled(view, id)) << id;
        Click(view, D::kGraphMatchQuadraticCheckID);
        Click(view, D::kShowZeroCheckID);
        // These are rows, not values: row 12 of this list comes back as 97 points, and row 0 of
        // the sections list as 0 sections.
        PickRow(view, D::kDerivativePointsListID, 12);
        PickRow(view, D::kGraphMatchSectionsListID, 0);
        // Read inside the script, while the view is still up.
        buildLine = ReadText(view, D::kBuildDateLabelID);
        EndWithOK(view);
    });
    EXPECT_TRUE(OSFileSettingsDialog(&options));
    EXPECT_FALSE(hiddenShown);
    EXPECT_FALSE(options.Radians);
    EXPECT_EQ(97, options.NumDerivativePoints);
    EXPECT_TRUE(options.ShowZeroOnToolbar);
    EXPECT_TRUE(options.ShowGraphMatchOnToolbar);
    EXPECT_TRUE(options.GraphMatchUseQuadratic);
    EXPECT_EQ(0u, options.GraphMatchNumSections);
    EXPECT_EQ(15, options.NumSmoothingPoints);
    EXPECT_FALSE(options.SensorConflictEnabled);
    // The expected line is made by the dialog's own function from the same build time, so the test
    // holds for any build.
    EXPECT_EQ(ConvertWideToUTF8(GFileSettingsDlg::MakeBuildDateLine(GetBuildDateTime())), buildLine);
    EXPECT_EQ(0, GetMainWindow()->GetOpenDialogCount());
}

TEST_F(FileSettingsView, GraphMatchWithoutAKindIsRefusedUntilOneIsTicked)
{
    // Answers and records the message box that the refused OK brings up.
    ScriptedDialogs answers;
    SFileSettingsDlgOptions options;
    bool openAfterRefusal = false;
    SetNextDialogViewScript([&](LXDialog& view) {
        Click(view, D::kShowGraphMatchCheckID);
        // Constant and linear are ticked in an untouched record, so one click on each clears it
        // and leaves no kind chosen.
        Click(view, D::kGraphMatchConstantCheckID);
        Click(view, D::kGraphMatchLinearCheckID);
        EndWithOK(view);
        // A refused OK must keep the same view open, because the rest of the script goes on
        // working in it.
        openAfterRefusal = view.get_visible();
        Click(view, D::kGraphMatchLinearCheckID);
        EndWithOK(view);
    });
    EXPECT_TRUE(OSFileSettingsDialog(&options));
    EXPECT_TRUE(openAfterRefusal);
    // Exactly one box: the first OK is refused and the second goes through.
    ASSERT_EQ(1u, answers.Shown().size());
    EXPECT_EQ(L"MessageBox", answers.Shown()[0].kind);
    EXPECT_EQ(GetStringByKey(L"IDSX_MUST_CHECK_A_GRAPH_MATCH_GRAPH_TYPE"), answers.Shown()[0].text);
    // Constant was clicked once and stays off. Linear was clicked twice and is on again.
    EXPECT_FALSE(options.GraphMatchUseConstant);
    EXPECT_TRUE(options.GraphMatchUseLinear);
}

TEST_F(FileSettingsView, CancelAndTheWindowManagersCloseAnswerFalse)
{
    for (bool byWindowManager : {false, true})
    {
        SFileSettingsDlgOptions options;
        SetNextDialogViewScript([&](LXDialog& view) {
            // An edit is made first, so the run is left with a change pending in both cases.
            Click(view, D::kShowZeroCheckID);
            if (byWindowManager)
                CloseByWindowManager(view);
            else
                EndWithCancel(view);
        });
        EXPECT_FALSE(OSFileSettingsDialog(&options)) << byWindowManager;
    }
}

TEST_F(FileSettingsView, HelpOpensTheSettingsPage)
{
    std::vector<cppstring> opened;
    SetOpenURLHook([&](const cppstring& url) {
        opened.push_back(url);
        return 1;
    });
    SFileSettingsDlgOptions options;
    SetNextDialogViewScript([](LXDialog& view) {
        Click(view, kDialogHelpControl);
        // Needed to end the run, which Help leaves open.
        EndWithCancel(view);
    });
    OSFileSettingsDialog(&options);
    SetOpenURLHook(nullptr);
    ASSERT_EQ(1u, opened.size());
    // The page name is looked for inside the address, so the folder in front of it does not
    // matter.
    EXPECT_NE(cppstring::npos, opened[0].find(L"SettingsForFile.html"));
}
}

// The wireless system's remote setup dialog in its view over the simulated
// unit: the layout and the five texts, the stop-button box by firmware, the
// examination of the stored runs on top of it, and Help; the setup itself
// through the Experiment menu's remote setup (message 283).
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/devices/GMBLQuistrelSource.h"
#include "core/devices/RemoteRetrieveDialogData.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GQuistrelRemoteSetupDlg.h"
#include "core/foundation/GHooks.h"
#include "core/resources/GHelpPages.h"
#include "gui/dialogs/LXQuistrelRemoteSetupDlg.h"
#include "tests/quistrel/QuistrelRemoteSetupSupport.h"

namespace quistrel_remote_setup_view
{
using namespace quistrel_test;
using Dlg = GQuistrelRemoteSetupDlg;

std::string QuistrelSetupShown(cppstring text)
{
    if (!text.empty() && text.back() == L'\n')
        text.pop_back();
    return ConvertWideToUTF8(text);
}

class QuistrelRemoteSetupView : public QuistrelRemoteSetup
{
protected:
    // The unit with firmware 1.minor, acceleration X, the settings chosen.
    GMBLQuistrelSource* Ready(uint8_t minorBCD)
    {
        fUnit.SetFirmwareVersion(0x01, minorBCD);
        if (ConnectWith(0x20) == nullptr)
            return nullptr;
        Choose(Settings());
        fUnit.ClearCommands();
        return fSource;
    }
    // The five texts as the source gives them, by ID.
    std::vector<std::pair<int, std::string>> SourceTexts()
    {
        return {{Dlg::kInstructionsID, QuistrelSetupShown(fSource->GetRemoteSetupInstructions())},
                {Dlg::kSettingsID, QuistrelSetupShown(fSource->GetDescriptionForRemoteSettings())},
                {Dlg::kTriggerID, QuistrelSetupShown(fSource->GetDescriptionForRemoteTrigger())},
                {Dlg::kSensorsID, QuistrelSetupShown(fSource->GetRemoteSensorListText())},
                {Dlg::kBatteryID, QuistrelSetupShown(fSource->GetBatteryStatusText())}};
    }
    static std::vector<std::pair<int, std::string>> ViewTexts(LXDialog& view)
    {
        std::vector<std::pair<int, std::string>> texts;
        for (int id : {int(Dlg::kInstructionsID), int(Dlg::kSettingsID), int(Dlg::kTriggerID), int(Dlg::kSensorsID),
                       int(Dlg::kBatteryID)})
            texts.push_back({id, ReadText(view, id)});
        return texts;
    }
};

TEST_F(QuistrelRemoteSetupView, TheViewShowsTheSourcesFiveTextsInItsLayout)
{
    ASSERT_NE(Ready(0x08), nullptr);
    const std::vector<std::pair<int, std::string>> expected = SourceTexts();
    LXQuistrelRemoteSetupDlg view(fSource);
    view.show();
    DrainEvents();
    EXPECT_EQ("Hentax Remote Setup", view.get_title());
    int width = 0, height = 0;
    view.GetFixed().get_size_request(width, height);
    EXPECT_EQ(692, width);
    EXPECT_EQ(330, height);
    const PlacedControl placed[] = {{Dlg::kInstructionsID, 20, 18, 314, 268}, {Dlg::kSettingsID, 426, 38, 246, 66},
                                    {Dlg::kTriggerID, 426, 120, 246, 64},     {Dlg::kSensorsID, 426, 192, 246, 86},
                                    {Dlg::kBatteryID, 338, 302, 326, 16}};
    for (const PlacedControl& p : placed)
        ExpectPlaced(view, p);
    // The check box at its place, as wide as its whole label needs.
    Gtk::Widget* check = FindControl(view, Dlg::kStopButtonCheckID);
    gint checkX = -1, checkY = -1;
    gtk_container_child_get(GTK_CONTAINER(view.GetFixed().gobj()), GTK_WIDGET(check->gobj()), "x", &checkX, "y",
                            &checkY, nullptr);
    EXPECT_EQ(16, checkX);
    EXPECT_EQ(302, checkY);
    int checkWidth = 0, checkHeight = 0;
    check->get_size_request(checkWidth, checkHeight);
    EXPECT_GE(checkWidth, 320);
    EXPECT_EQ(20, checkHeight);
    // The battery text is drawn centred in its place, clear of the box
    // (whose widened place reaches into the battery's).
    auto* battery = dynamic_cast<Gtk::Label*>(FindControl(view, Dlg::kBatteryID));
    int textWidth = 0, textHeight = 0;
    battery->get_layout()->get_pixel_size(textWidth, textHeight);
    int textX = 0, textY = 0;
    battery->get_layout_offsets(textX, textY);
    const int left = textX - battery->get_allocation().get_x();
    EXPECT_NEAR((326 - textWidth) / 2, left, 2);
    EXPECT_GT(338 + left, 16 + checkWidth);
    gint x = -1, y = -1;
    gtk_container_child_get(GTK_CONTAINER(view.GetFixed().gobj()), GTK_WIDGET(view.GetFrame().gobj()), "x", &x, "y",
                            &y, nullptr);
    EXPECT_EQ(338, x);
    EXPECT_EQ(14, y);
    EXPECT_EQ("Collection Settings:", view.GetFrame().get_label());

    EXPECT_EQ(expected, ViewTexts(view));
    EXPECT_EQ(QuistrelSetupShown(GetStringByKey(L"IDSX_NOT_REMOTE_TRIGGERING")), ReadText(view, Dlg::kTriggerID));
    for (Gtk::Widget* child : view.GetFixed().get_children())
        if (auto* label = dynamic_cast<Gtk::Label*>(child))
        {
            EXPECT_EQ(std::string::npos, label->get_text().find("(runTime)"));
            EXPECT_EQ(std::string::npos, label->get_text().find("(run time)"));
            EXPECT_EQ(std::string::npos, label->get_text().find("(run-time)"));
        }
    for (const std::string& cut : CutCaptions(view))
        ADD_FAILURE() << "cut: " << cut;

    // Help, Examine Memory, Cancel, OK; OK the default.
    const std::vector<Gtk::Widget*> row = ButtonRow(view);
    ASSERT_EQ(4u, row.size());
    EXPECT_EQ(FindControl(view, kDialogHelpControl), row[0]);
    EXPECT_EQ(FindControl(view, Dlg::kExamineMemoryButtonID), row[1]);
    EXPECT_EQ(FindControl(view, kDialogCancelControl), row[2]);
    EXPECT_EQ(FindControl(view, kDialogOKControl), row[3]);
    EXPECT_EQ("_Examine Memory...", dynamic_cast<Gtk::Button*>(row[1])->get_label());
    EXPECT_TRUE(FindControl(view, kDialogOKControl)->has_default());
    view.hide();
}

// A collection triggered by a sensor of another source.
TEST_F(QuistrelRemoteSetupView, ATriggerNotOnThisSourceIsNotRemoteTriggering)
{
    ASSERT_NE(Ready(0x08), nullptr);
    Record().TriggerEnabled = true;
    Record().Trigger.TriggerState = int32_t(fSource->GetID() + 1000);
    Record().Trigger.TriggerIndex = 5;
    LXQuistrelRemoteSetupDlg view(fSource);
    EXPECT_EQ(QuistrelSetupShown(GetStringByKey(L"IDSX_NOT_REMOTE_TRIGGERING")), ReadText(view, Dlg::kTriggerID));
}

// The box by firmware, through the Experiment menu's remote setup: hidden
// on 1.07, before the version is known and for a version that is not a
// number, OK then keeping the flag; on 1.08 it shows the unit's bit (clear
// when the unit does not answer) and OK stores what it holds, which the
// setup block carries; Cancel keeps the flag and sends no setup.
TEST_F(QuistrelRemoteSetupView, TheStopButtonBoxFollowsTheFirmware)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* what;
        uint8_t minor;
        double version;   // 0: as the unit reports it
        uint8_t inForce;
        bool before;       // the flag before the dialog
        bool toggle;
        bool ok;
        bool shown, startsTicked, after;
        bool queryFails = false;
    };
    const Case cases[] = {
        {"1.07", 0x07, 0.0, 0x01, true, false, true, false, false, true},
        {"not reported", 0x08, -1.0, 0x01, true, false, true, false, false, true},
        {"not a number", 0x08, nan, 0x01, true, false, true, false, false, true},
        {"1.08 left", 0x08, 0.0, 0x01, false, false, true, true, true, true},
        {"1.08 cleared", 0x08, 0.0, 0x01, true, true, true, true, true, false},
        {"1.08 ticked", 0x08, 0.0, 0x00, false, true, true, true, false, true},
        {"1.08 ticked, Cancel", 0x08, 0.0, 0x00, false, true, false, true, false, false},
        {"1.08, the query fails", 0x08, 0.0, 0x01, true, false, true, true, false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> inForce(30, 0);
        inForce[7] = c.inForce;
        fUnit.SetSetupInForce(inForce);
        ASSERT_NE(Ready(c.minor), nullptr);
        if (c.version != 0.0)
            fSource->versionNumber = c.version;
        fSource->remoteStopButtonDisabled = c.before;
        if (c.queryFails)
            fUnit.RefuseNext(47, 1);
        bool ran = false, shown = false, ticked = false;
        SetNextDialogViewScript([&](LXDialog& view) {
            ran = true;
            shown = FindControl(view, Dlg::kStopButtonCheckID)->get_visible();
            auto* check = dynamic_cast<Gtk::ToggleButton*>(FindControl(view, Dlg::kStopButtonCheckID));
            ticked = check->get_active();
            if (c.toggle)
                Click(view, Dlg::kStopButtonCheckID);
            Click(view, c.ok ? kDialogOKControl : kDialogCancelControl);
        });
        RunSetupCommand();
        SetNextDialogViewScript(nullptr);
        ASSERT_TRUE(ran);
        EXPECT_EQ(c.shown, shown);
        EXPECT_EQ(c.startsTicked, ticked);
        EXPECT_EQ(c.shown ? 1u : 0u, CommandsOf(47).size()) << "the setup in force is asked only for the box";
        EXPECT_EQ(c.after, fSource->remoteStopButtonDisabled);
        ASSERT_EQ(c.ok ? 1u : 0u, SetupBlocks().size());
        if (c.ok)
        {
            EXPECT_EQ(c.after ? 1 : 0, SetupBlocks()[0][7] & 1);
        }
        fCoordinator->DestroyMBLSource(fSource->GetID(), false);
        DeliverAllPendingMessages();
    }
}

// Examine Memory opens the retrieval dialog over the stored runs, to delete
// only, on top of the setup dialog, which stays with its texts and whose OK
// still sets the unit up.
TEST_F(QuistrelRemoteSetupView, ExamineMemoryOpensTheRunsOnTopAndTheDialogStays)
{
    ASSERT_NE(Ready(0x08), nullptr);
    fUnit.AddLoggedRun(21, RunParameters(100, 0x20), 1);
    fUnit.AddLoggedRun(22, RunParameters(50, 0x28), 1);
    int examined = 0;
    bool retrieveMode = true, setupShownBelow = false;
    size_t runs = 0;
    LXDialog* setup = nullptr;
    SetQuistrelRetrieveDialogEditor([&](RemoteRetrieveDialogData* data) {
        ++examined;
        retrieveMode = data->retrieveMode;
        runs = data->points.size();
        setupShownBelow = setup != nullptr && setup->get_visible();
    });
    std::vector<std::pair<int, std::string>> before, after;
    bool stayed = false;
    SetNextDialogViewScript([&](LXDialog& view) {
        setup = &view;
        before = ViewTexts(view);
        Click(view, Dlg::kExamineMemoryButtonID);
        stayed = view.get_visible();
        after = ViewTexts(view);
        Click(view, kDialogOKControl);
    });
    const std::vector<GShownDialog> shown = RunSetupCommand({-5, -6});
    SetNextDialogViewScript(nullptr);
    SetQuistrelRetrieveDialogEditor(nullptr);
    EXPECT_EQ(1, examined);
    EXPECT_FALSE(retrieveMode);
    EXPECT_EQ(2u, runs);
    EXPECT_TRUE(setupShownBelow);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(before, after);
    ASSERT_FALSE(TextsOf(shown, L"GQuistrelRetrieveRemoteDataDlg").empty());
    EXPECT_EQ(1u, SetupBlocks().size()) << "OK still sets the unit up";
    EXPECT_EQ(2u, fUnit.GetLoggedRunIDs().size()) << "no run deleted";
}

TEST_F(QuistrelRemoteSetupView, HelpOpensPage103AndTheDialogStays)
{
    ASSERT_NE(Ready(0x08), nullptr);
    std::vector<cppstring> opened;
    SetOpenURLHook([&](const cppstring& url) {
        opened.push_back(url);
        return 1;
    });
    bool stayed = false;
    SetNextDialogViewScript([&](LXDialog& view) {
        Click(view, kDialogHelpControl);
        stayed = view.get_visible();
        Click(view, kDialogCancelControl);
    });
    EXPECT_FALSE(OSQuistrelRemoteSetupDialog(fSource));
    SetOpenURLHook(nullptr);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(1u, opened.size());
    EXPECT_NE(cppstring::npos, opened[0].find(gHelpPages[Dlg::kHelpPage]));
    EXPECT_TRUE(SetupBlocks().empty());
}

// The dialog answered by the hook in the person's place: OK keeps the box
// as the unit's bit showed it.
TEST_F(QuistrelRemoteSetupView, AnOKAnsweredByTheHookKeepsTheBoxAsShown)
{
    std::vector<uint8_t> inForce(30, 0);
    inForce[7] = 0x01;
    fUnit.SetSetupInForce(inForce);
    ASSERT_NE(Ready(0x08), nullptr);
    fSource->remoteStopButtonDisabled = false;
    ScriptedDialogs dialogs({-5});
    EXPECT_TRUE(OSQuistrelRemoteSetupDialog(fSource));
    ASSERT_EQ(1u, TextsOf(dialogs.Shown(), L"GQuistrelRemoteSetupDlg").size());
    EXPECT_EQ((std::vector<cppstring>{L"Help", L"Examine Memory...", L"Cancel", L"OK"}), dialogs.Shown()[0].buttons);
    EXPECT_TRUE(fSource->remoteStopButtonDisabled);
}
}   // namespace quistrel_remote_setup_view

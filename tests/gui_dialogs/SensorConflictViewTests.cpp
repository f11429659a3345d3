// The "Sensor Confirmation" window under the display, run by the
// coordinator's call over a scripted interface: both layouts' controls at
// their places, no OK or Cancel, the wireless scan never shown, fills that
// reach no handler, Help, Continue and the close box.
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include <string>
#include <vector>

#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GSensorConflictDialog.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "gui/dialogs/LXSensorConflictDlg.h"
#include "gui/dialogs/LXSensorConflictSmallDlg.h"
#include "tests/coordinator/SensorConflictTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"

namespace sensor_conflict_view
{
using D = GSensorConflictDialog;

namespace
{
// Every registered control's place in a layout; Help keeps its natural
// size.
std::vector<PlacedControl> Places(const SensorConflictLayout& l, bool withInfo)
{
    std::vector<PlacedControl> places = {
        {D::kUndetectedListID, l.list.x, l.list.y, l.list.width, l.list.height},
        {D::kChannelMenuID, l.channelMenu.x, l.channelMenu.y, l.channelMenu.width, l.channelMenu.height},
        {D::kSensorMenuID, l.sensorMenu.x, l.sensorMenu.y, l.sensorMenu.width, l.sensorMenu.height},
        {D::kConnectButtonID, l.connect.x, l.connect.y, l.connect.width, l.connect.height},
        {D::kWirelessLabelID, l.wirelessLabel.x, l.wirelessLabel.y, l.wirelessLabel.width, l.wirelessLabel.height},
        {D::kWirelessScanButtonID, l.wirelessButton.x, l.wirelessButton.y, l.wirelessButton.width,
         l.wirelessButton.height},
        {D::kActiveSensorsLabelID, l.activeLabel.x, l.activeLabel.y, l.activeLabel.width, l.activeLabel.height},
        {D::kContinueButtonID, l.continueButton.x, l.continueButton.y, l.continueButton.width,
         l.continueButton.height},
        {D::kHelpButtonID, l.help.x, l.help.y, -1, -1}};
    if (withInfo)
        places.push_back({D::kInfoLabelID, l.info.x, l.info.y, l.info.width, l.info.height});
    return places;
}
}   // namespace

class SensorConflictView : public sensor_conflicts::SensorConflictTest
{
protected:
    SensorConflictView()
    {
        fInterface = AddConnected("iface", {{1, 0}});
        fDocumentSource = AddOffline("doc")->GetID();
    }
    ~SensorConflictView() override { SetNextDialogViewScript(nullptr); }
    // The coordinator's call over one undetected temperature sensor, with
    // the script working the running view; its result.
    bool Run(const std::function<void(LXDialog&)>& script)
    {
        fConflicts = {Unfound(fDocumentSource, 1, L"TMP")};
        std::vector<std::vector<AutoIDValue>> lists;
        SetNextDialogViewScript(script);
        return OSSensorConflictDialog(&fConflicts, &lists);
    }
    static std::string Text(LXDialog& view, int id) { return ReadText(view, id); }

    sensor_conflicts::ConflictTestSource* fInterface = nullptr;
    uint32_t fDocumentSource = 0;
    std::vector<SensorConflict> fConflicts;
};

// The normal layout (this screen is larger than the window): every control
// at its place, the texts the logic put in, no button in the action area,
// the wireless scan hidden; Continue ends the run with false and an empty
// list.
TEST_F(SensorConflictView, TheNormalLayoutPlacesEveryControlAndContinueEndsWithFalse)
{
    bool normal = false;
    const bool result = Run([&](LXDialog& view) {
        auto* dialog = dynamic_cast<LXSensorConflictDlg*>(&view);
        normal = dialog != nullptr;
        ASSERT_TRUE(normal);
        EXPECT_EQ(view.get_title(), "Sensor Confirmation");
        int width = 0, height = 0;
        dialog->GetFixed().get_size_request(width, height);
        EXPECT_EQ(width, 794);
        EXPECT_EQ(height, 492);
        for (const PlacedControl& place : Places(LXSensorConflictDlg::kLayout, true))
            ExpectPlaced(view, place);
        EXPECT_EQ(Text(view, D::kInfoLabelID), ConvertWideToUTF8(S(L"IDSX_LOCATE_SENSORS_INFO")));
        EXPECT_EQ(Text(view, D::kActiveSensorsLabelID), "");
        EXPECT_FALSE(FindControl(view, D::kWirelessLabelID)->get_visible());
        EXPECT_FALSE(FindControl(view, D::kWirelessScanButtonID)->get_visible());
        EXPECT_TRUE(ButtonRow(view).empty()) << "no OK or Cancel";
        EXPECT_EQ(FindControl(view, kDialogOKControl), nullptr);
        auto* menu = dynamic_cast<Gtk::ComboBoxText*>(FindControl(view, D::kChannelMenuID));
        ASSERT_NE(menu, nullptr);
        const cppstring entry = ReplaceAll(ReplaceAll(S(L"IDSX_CHANNEL_SOURCE"), S(L"IDSX_CHANNEL_SOURCE_CHANNEL"),
                                                      fInterface->GetChannelShortName(1)),
                                           S(L"IDSX_CHANNEL_SOURCE_SOURCE"), fInterface->GetSourceDescription(false));
        EXPECT_EQ(menu->get_active_text(), ConvertWideToUTF8(entry));
        dynamic_cast<Gtk::Button*>(FindControl(view, D::kContinueButtonID))->clicked();
    });
    EXPECT_TRUE(normal);
    EXPECT_FALSE(result);
    EXPECT_TRUE(fConflicts.empty());
}

// Filling the list and the menus reaches no handler: every signal they emit
// meets a suppressed view.  Help opens page 113.
TEST_F(SensorConflictView, FillsReachNoHandlerAndHelpOpensItsPage)
{
    std::vector<cppstring> opened;
    SetOpenURLHook([&](const cppstring& url) {
        opened.push_back(url);
        return 1;
    });
    int emitted = 0, unsuppressed = 0;
    Run([&](LXDialog& view) {
        auto* dialog = dynamic_cast<LXSensorConflictDlg*>(&view);
        ASSERT_NE(dialog, nullptr);
        const auto watch = [&] {
            ++emitted;
            unsuppressed += view.IsSuppressed() ? 0 : 1;
        };
        auto* list = dynamic_cast<Gtk::ListViewText*>(FindControl(view, D::kUndetectedListID));
        auto* sensors = dynamic_cast<Gtk::ComboBoxText*>(FindControl(view, D::kSensorMenuID));
        auto* channels = dynamic_cast<Gtk::ComboBoxText*>(FindControl(view, D::kChannelMenuID));
        sigc::connection a = list->get_selection()->signal_changed().connect(watch);
        sigc::connection b = sensors->signal_changed().connect(watch);
        sigc::connection c = channels->signal_changed().connect(watch);
        dialog->GetLogic()->UpdateSensorLists();
        a.disconnect();
        b.disconnect();
        c.disconnect();
        dynamic_cast<Gtk::Button*>(FindControl(view, D::kHelpButtonID))->clicked();
        view.CancelDialog();
    });
    SetOpenURLHook(nullptr);
    EXPECT_GT(emitted, 0);
    EXPECT_EQ(unsuppressed, 0);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0].find(L"SensorConfirmation.html"), cppstring::npos);
}

// The window manager's close box ends the run as Continue does.
TEST_F(SensorConflictView, TheCloseBoxEndsLikeContinue)
{
    const bool result = Run([&](LXDialog& view) {
        GdkEvent* event = gdk_event_new(GDK_DELETE);
        event->any.window = GDK_WINDOW(g_object_ref(view.get_window()->gobj()));
        event->any.send_event = TRUE;
        gtk_main_do_event(event);
        gdk_event_free(event);
    });
    EXPECT_FALSE(result);
    EXPECT_TRUE(fConflicts.empty());
}

// Connect in the running view: the window closes and the list comes back
// settled on the interface's channel.
TEST_F(SensorConflictView, ConnectClosesTheWindowWithTheSensorPlaced)
{
    const bool result = Run([&](LXDialog& view) {
        EXPECT_TRUE(FindControl(view, D::kConnectButtonID)->get_sensitive());
        dynamic_cast<Gtk::Button*>(FindControl(view, D::kConnectButtonID))->clicked();
    });
    EXPECT_TRUE(result);
    ASSERT_EQ(fConflicts.size(), 1u);
    EXPECT_EQ(fConflicts[0].Kind, 0);
    EXPECT_EQ(fConflicts[0].OnlineSourceID, fInterface->GetID());
    EXPECT_EQ(fConflicts[0].OnlineChannel, 1);
    EXPECT_EQ(fConflicts[0].OnlineSensorIDName, L"TMP");
}

// The small layout, built for the running dialog's logic: its controls at
// their places in a 600 x 396 area, without the information label; Help
// opens page 113 there too.
TEST_F(SensorConflictView, TheSmallLayoutPlacesItsControlsWithoutTheInformationLabel)
{
    std::vector<cppstring> opened;
    SetOpenURLHook([&](const cppstring& url) {
        opened.push_back(url);
        return 1;
    });
    Run([&](LXDialog& view) {
        auto* normal = dynamic_cast<LXSensorConflictDlg*>(&view);
        ASSERT_NE(normal, nullptr);
        GSensorConflictDialog* logic = normal->GetLogic();
        {
            LXSensorConflictSmallDlg small(logic);
            small.show();
            DrainEvents();
            int width = 0, height = 0;
            small.GetFixed().get_size_request(width, height);
            EXPECT_EQ(width, 600);
            EXPECT_EQ(height, 396);
            for (const PlacedControl& place : Places(LXSensorConflictSmallDlg::kLayout, false))
                ExpectPlaced(small, place);
            EXPECT_EQ(FindControl(small, D::kInfoLabelID), nullptr);
            EXPECT_FALSE(FindControl(small, D::kWirelessLabelID)->get_visible());
            EXPECT_FALSE(FindControl(small, D::kWirelessScanButtonID)->get_visible());
            EXPECT_TRUE(ButtonRow(small).empty());
            dynamic_cast<Gtk::Button*>(FindControl(small, D::kHelpButtonID))->clicked();
            small.hide();
            logic->SetPlatformWindow(view.GetPlatformWindow());
        }
        view.CancelDialog();
    });
    SetOpenURLHook(nullptr);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0].find(L"SensorConfirmation.html"), cppstring::npos);
}

}   // namespace sensor_conflict_view

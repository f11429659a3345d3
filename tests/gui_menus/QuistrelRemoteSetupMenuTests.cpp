// Experiment › Remote Sensors for the wireless unit: its item runs the
// remote setup, whose dialog is answered OK; the unit takes the setup block
// and is taken offline at once to log by itself.
#include <memory>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/devices/GMBLQuistrelSource.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/sources/GSourceServer.h"
#include "tests/gui_menus/MenuTestSupport.h"
#include "tests/support/SimulatedQuistrelUnit.h"
#include "tests/usb/WendleTestSupport.h"

namespace quistrel_remote_setup_menu
{
class QuistrelRemoteSetupMenu : public MenuManagerTest
{
protected:
    QuistrelRemoteSetupMenu() : fPlatform(&fUnit)
    {
        GMBLQuistrelSource::GetKnownDevices().clear();
        // The unit answers an empty run list.
        fUnit.SetLoggedRunCount(0);
        Choose("FNew");
    }
    ~QuistrelRemoteSetupMenu() override
    {
        Brain()->GetMBLBrain()->StopAllLiveReadouts();
        Brain()->GetMBLBrain()->DeleteAllSensors();
        Brain()->GetSourceServer()->DeleteAllSources();
        GMBLQuistrelSource::GetKnownDevices().clear();
        DeleteAllPendingMessages();
    }
    void Open() { fMenus.OnMenuActivate("EXPR"); }
    void Choose(const std::string& name)
    {
        Glib::RefPtr<Gtk::Action> action = fMenus.GetAction(name);
        ASSERT_TRUE(action) << name;
        action->activate();
        DeliverAllPendingMessages();
    }

    // The program's device kinds, put back as they were afterwards.
    ScopedDeviceSourceClasses fClasses;
    SimulatedQuistrelUnit fUnit;
    SimulatedQuistrelPlatform fPlatform;
};

TEST_F(QuistrelRemoteSetupMenu, TheRemoteSensorsItemSetsTheUnitUpToLogByItself)
{
    // A known unit has an entry of its own in Connect Interface.
    GMBLQuistrelSource::GetKnownDevices().push_back(fUnit.GetPort());
    Open();
    Choose("EHNT1");
    GMBLBrain* coordinator = Brain()->GetMBLBrain();
    const std::vector<uint32_t> ids = coordinator->GetMBLSourceIDs(kStdTypeSourceMBLQuistrel);
    ASSERT_EQ(ids.size(), 1u);
    GMBLSource* source = coordinator->GetSourceByID(ids[0], true);
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(source->IsConnected());
    coordinator->StopAllLiveReadouts();
    fUnit.ClearCommands();

    std::vector<GShownDialog> shown;
    {
        ScriptedDialogs dialogs;
        Open();
        Choose("RMst0");
        shown = dialogs.Shown();
    }
    size_t setupDialogs = 0;
    for (const GShownDialog& dialog : shown)
        setupDialogs += dialog.kind == L"GQuistrelRemoteSetupDlg" ? 1 : 0;
    EXPECT_EQ(setupDialogs, 1u);
    std::vector<std::vector<uint8_t>> blocks;
    for (const SimulatedQuistrelUnit::Command& command : fUnit.GetCommands())
        if (command.id == 46)
            blocks.push_back(command.parameters);
    ASSERT_EQ(blocks.size(), 1u);
    ASSERT_EQ(blocks[0].size(), 30u);
    EXPECT_EQ(blocks[0][4], 1) << "logging without a trigger";
    EXPECT_EQ(blocks[0][18], 0x76) << "force and the three accelerations";
    EXPECT_FALSE(source->IsConnected()) << "offline at once, logging by itself";
    DeliverAllPendingMessages();
    std::vector<uint8_t> after;
    bool seen = false;
    for (const SimulatedQuistrelUnit::Command& command : fUnit.GetCommands())
    {
        if (seen)
            after.push_back(command.id);
        seen = seen || command.id == 46;
    }
    EXPECT_TRUE(after.empty()) << "nothing after the setup that could end the run, got " << after.size();
}
}   // namespace quistrel_remote_setup_menu

// Debug › Heat Pulse with a heat pulser on the box's DIG2: the menu offers
// it only then, and choosing it switches the heater on and, one second of
// the test clock later, off.
#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/collection/GMBLBrain.h"
#include "core/sensors/GMBLSensor.h"
#include "gui/menus/LXMenuManager.h"
#include "tests/interfacebox/BoxSourceSupport.h"

namespace box_heat_menu
{
class BoxHeatMenu : public BoxSourceTest
{
protected:
    ~BoxHeatMenu() override
    {
        fSource->StopHeat();
        fBrain.Get()->GetMBLBrain()->DeleteAllSensors();
        DeleteAllPendingMessages();
    }
    // The Debug menu opened: its items take their state.
    bool HeatOffered()
    {
        fMenus.OnMenuActivate("DEBG");
        Glib::RefPtr<Gtk::Action> action = fMenus.GetAction("Heat");
        return action && action->get_sensitive();
    }
    bool RunUntilLogged(size_t count)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (fBox->Log().size() < count && std::chrono::steady_clock::now() < limit)
            g_main_context_iteration(nullptr, FALSE);
        return fBox->Log().size() >= count;
    }

    // The Debug menu is built only when asked for.
    ScopedVariable fDebugMenu{"KELMORA_DEBUG_MENU", "1"};
    LXMenuManager fMenus;
};

TEST_F(BoxHeatMenu, HeatPulseIsOfferedWithAHeatPulserAndSwitchesTheHeaterForOneSecond)
{
    EXPECT_FALSE(HeatOffered()) << "no heat pulser";
    GMBLBrain* coordinator = fBrain.Get()->GetMBLBrain();
    coordinator->ConnectSensorToChannel(fSource->GetID(), 6, L"HP", 0, false);
    ASSERT_NE(coordinator->GetSensorForChannelIndex(fSource->GetID(), 6), nullptr);
    ASSERT_TRUE(HeatOffered());
    TakeCommands();

    fMenus.GetAction("Heat")->activate();
    DeliverAllPendingMessages();
    ASSERT_EQ(fBox->Log().size(), 1u);
    const SimulatedInterfaceBox::LoggedCommand on = fBox->Log().front();
    EXPECT_EQ(on.text, "s{2012,32}\r");
    // The timer starts after the command's wait.
    const int64_t end = on.milliseconds + fSource->GetCommandDelay() + 1000;
    Advance(int(end - fBox->Milliseconds()));
    ASSERT_TRUE(RunUntilLogged(2));
    const SimulatedInterfaceBox::LoggedCommand off = fBox->Log()[1];
    EXPECT_EQ(off.text, "s{2012,0}\r");
    EXPECT_EQ(off.milliseconds, end);
}
}

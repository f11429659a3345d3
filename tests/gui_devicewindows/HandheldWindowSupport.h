// The handheld logger's window as a person meets it: the simulated handheld
// (a temperature sensor on CH1, a second analog sensor on CH2, a motion
// detector on DIG1 and the built-in sensor on channel 7) found by the USB
// poll, its interface made by the main-window object, its window shown by
// the readout bar's toggle and worked through the X server.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "core/app/GApplicationBrain.h"
#include "core/app/GMainWindow.h"
#include "core/dialogs/GMBLBrevantaInterface.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/menus/GCommandDispatch.h"
#include "gui/windows/LXMBLBrevantaInterfaceWindow.h"
#include "tests/gui_handheld/HandheldConnectionSupport.h"
#include "tests/support/CollectionRunSupport.h"
#include "tests/support/ToolWindowTestSupport.h"
#include "tests/support/XServerInput.h"

namespace handheld_window
{
using handheld_connection::kName;

const char kWindowLines[] = "handheld Handheld-1\n"
                            "firmware 53 1\n"
                            "channel CH1 10 analog constant 1.9\n"
                            "channel CH2 26 analog constant 2.5\n"
                            "channel DIG1 2 motion constant 1.2\n"
                            "builtin on constant 1.05\n";
typedef LXMBLBrevantaInterfaceWindow Window;

class HandheldWindow : public handheld_connection::HandheldConnection
{
protected:
    HandheldWindow() { SetCanUpdateUIHook([] { return true; }); }
    ~HandheldWindow() override
    {
        if (Coordinator()->GetCollectingFlag())
            DispatchMenuCommand(L"Coll", false);
        SetCanUpdateUIHook(nullptr);
    }

    // The handheld plugged in and found; its window made, hidden.
    GMBLBrevantaSource* PlugIn(const std::string& lines = kWindowLines)
    {
        Rewrite(lines);
        Poll();
        return OnlyHandheld();
    }
    GMBLBrevantaSource* Handheld() const
    {
        const std::vector<GMBLBrevantaSource*> all = Handhelds();
        return all.size() == 1 ? all.front() : nullptr;
    }
    GMBLBrevantaInterface* Interface() const
    {
        GMBLBrevantaSource* handheld = Handheld();
        return handheld != nullptr ? dynamic_cast<GMBLBrevantaInterface*>(
                                         fBrain.Get()->GetMainWindowObject()->GetMBLInterface(handheld->GetID()))
                                   : nullptr;
    }
    Window* HandheldWindowOf() const
    {
        GMBLBrevantaInterface* face = Interface();
        return face != nullptr ? dynamic_cast<Window*>(face->GetPlatformWindow()) : nullptr;
    }
    Gtk::Widget* Control(int id) const { return ToolWindowControl(HandheldWindowOf(), id); }
    std::string LabelText(int id) const { return ToolWindowLabelText(HandheldWindowOf(), id); }
    bool Sensitive(int id) const { return ToolWindowSensitive(HandheldWindowOf(), id); }
    bool Visible(int id) const
    {
        Gtk::Widget* control = Control(id);
        return control != nullptr && control->get_visible();
    }
    bool Checked(int id) const
    {
        auto* check = dynamic_cast<Gtk::CheckButton*>(Control(id));
        return check != nullptr && check->get_active();
    }
    GMBLSensor* SensorOnChannel(int32_t channel) const
    {
        GMBLBrevantaSource* handheld = Handheld();
        return handheld != nullptr ? SensorOn(handheld, channel) : nullptr;
    }
    // The readout bar's button: shows a hidden window, hides a shown one.
    void Toggle()
    {
        GMBLBrevantaSource* handheld = Handheld();
        ASSERT_NE(handheld, nullptr);
        int32_t id = int32_t(handheld->GetID());
        fBrain.Get()->GetMainWindowObject()->Message(kMsgToggleInterfaceWindow, &id);
        DeliverAllPendingMessages();
        DrainEvents();
        Coordinator()->StopAllLiveReadouts();
        RunToolkitFor(50);
    }
    // The person's click on the control of the shown window; the messages
    // it posts are delivered.
    void Click(int id)
    {
        XServerInput input;
        ASSERT_TRUE(input.Ready());
        Gtk::Widget* control = Control(id);
        ASSERT_NE(control, nullptr);
        input.Click(*control);
        RunToolkitFor(50);
        DeliverAllPendingMessages();
        DrainEvents();
        Coordinator()->StopAllLiveReadouts();
    }
    // A long timed run started through Experiment › Collect.
    void StartCollecting()
    {
        SetShortTimedRun(Coordinator()->GetCollectionRecord());
        ChooseMenuItem(fMenus, "EXPR", "Coll");
        DrainEvents();
        ASSERT_TRUE(Coordinator()->GetCollectingFlag());
    }
    void StopCollecting()
    {
        ChooseMenuItem(fMenus, "EXPR", "Coll");
        DeliverAllPendingMessages();
        DrainEvents();
        ASSERT_FALSE(Coordinator()->GetCollectingFlag());
    }
    // The handheld's marker folder of the built-in sensor exists.
    bool BuiltInMarkerExists() const
    {
        GMBLBrevantaSource* handheld = Handheld();
        const std::string marker =
            "/storage/system/builtin/" + ConvertWideToUTF8(handheld->GetChannelSensorName(7));
        return MERNIOSim_GetHandheldEntryFlags(kName, marker.c_str()) >= 0;
    }
};

// A copy of the shipped support files and icons with settings appended,
// made the top-level folder while it lives; the strings are read anew.
class HandheldTopFolder
{
public:
    explicit HandheldTopFolder(const std::map<std::string, std::string>& settings)
    {
        namespace fs = std::filesystem;
        const std::string shipped = ConvertWideToUTF8(TestTopLevelFolder());
        fs::copy(shipped + "Support", fFolder.Path() + "Support", fs::copy_options::recursive);
        fs::create_directories(fFolder.Path() + "Linux/Support");
        fs::create_directories(fFolder.Path() + "Linux/tmp");
        fs::copy(shipped + "Linux/Support/icons", fFolder.Path() + "Linux/Support/icons",
                 fs::copy_options::recursive);
        std::ofstream settingsFile(fFolder.Path() + "Support/UserSettings.txt", std::ios::app);
        for (const auto& setting : settings)
            settingsFile << "\n" << setting.first << " \"" << setting.second << "\"\n";
        settingsFile.close();
        fTop = std::make_unique<ScopedTopLevelFolder>(ConvertUTF8ToWide(fFolder.Path()));
        ResetStringTableForTesting();
        ResetNumberCacheForTesting();
    }
    ~HandheldTopFolder()
    {
        fTop.reset();
        ResetStringTableForTesting();
        ResetNumberCacheForTesting();
    }
    std::string Path() const { return fFolder.Path(); }

private:
    TempFolder fFolder;
    std::unique_ptr<ScopedTopLevelFolder> fTop;
};
}   // namespace handheld_window

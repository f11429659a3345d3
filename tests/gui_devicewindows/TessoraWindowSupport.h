// The interface box's window with the simulated box of the shipped device
// file (temperature on CH1, voltage on CH2, motion detector on DIG1, heat
// pulser on DIG2) connected by File › New's scan; the main-window object
// makes the box's interface as in the program.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/app/GMainWindow.h"
#include "core/data/GColumn.h"
#include "core/windows/GMBLTessoraInterface.h"
#include "core/foundation/GHooks.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/windows/LXMBLTessoraInterfaceWindowDlg.h"
#include "gui/windows/LXMBLTessoraInterfaceWindowSmallDlg.h"
#include "gui/widgets/LXWidgetSensorSiteButton.h"
#include "tests/gui_devicewindows/SensorSiteMenuSupport.h"
#include "tests/gui_interfacebox/BoxConnectionSupport.h"
#include "tests/support/ToolWindowTestSupport.h"
#include "tests/support/XServerInput.h"

namespace tessora_window
{
typedef LXMBLTessoraInterfaceWindow Win;

// Control IDs of channel n (1 to 6).
inline int NameID(int n) { return Win::kSensorNameBaseID + n; }
inline int ReadingID(int n) { return Win::kLiveReadingBaseID + n; }
inline int SiteID(int n) { return Win::kSensorSiteBaseID + n; }

// A box interface whose window is the small layout, as the platform half
// builds it on a small screen.
class SmallLayoutInterface : public GMBLTessoraInterface
{
public:
    SmallLayoutInterface(GStdObject* mainWindow, uint32_t sourceID) : GMBLTessoraInterface(mainWindow, sourceID)
    {
        OSDestroyWindow();
        SetPlatformWindow(new LXMBLTessoraInterfaceWindowSmallDlg(this));
    }
};

class TessoraWindow : public box_connection::BoxConnection
{
protected:
    TessoraWindow()
    {
        SetCanUpdateUIHook([] { return true; });
        // Each sleep first lets a sampling box send what is due and the
        // device take it, so a run's records reach the program in time.  The
        // clock moves with the main thread's sleeps, and with the other
        // threads' only while the test waits for their work: a run lasts
        // until the test stops it, however slow the machine.
        SetSleepHook([this, main = std::this_thread::get_id()](int milliseconds) {
            if (std::this_thread::get_id() != main && !IsTestWaitingForWork())
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return;
            }
            ++fInHook;
            if (fSimulation != nullptr)
            {
                if (SimulatedInterfaceBox* box = fSampling.load())
                    box->WaitForSamplerPass(5000);
                for (const char* node : {"/dev/tlxusb0", "/dev/tlxusb1"})
                    if (fSimulation->OpenNodeDescriptors(node) > 0 && fSimulation->Box(node) != nullptr)
                        fSimulation->WaitForReaderWaiting(node, 5000);
            }
            *fNow += int64_t(milliseconds) * 1000;
            --fInHook;
        });
    }
    ~TessoraWindow() override
    {
        StopCollection();
        for (GMBLTessoraSource* box : Boxes())
            box->SetUpdatingFirmware(false);
        ForgetBox();
        SetSleepHook([now = fNow, simulation = fSimulation.get()](int milliseconds) {
            if (simulation != nullptr && simulation->OpenNodeDescriptors() > 0)
                simulation->WaitForReaderWaiting(box_connection::kNode, 5000);
            *now += int64_t(milliseconds) * 1000;
        });
        SetCanUpdateUIHook(nullptr);
    }
    // The sleeps look at the box no more.
    void ForgetBox()
    {
        fSampling = nullptr;
        while (fInHook.load() > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    // Experiment › Collect for a long timed run.
    void Collect()
    {
        fSampling = Box();
        SetShortTimedRun(Coordinator()->GetCollectionRecord());
        for (GMBLTessoraSource* box : Boxes())
            box->ValidateSettings();
        Choose("EXPR", "Coll");
    }
    void StopCollection()
    {
        if (Coordinator()->GetCollectingFlag())
            MessageToID(kStdTypeMBLBrain, kMsgStopCollection, nullptr);
        DeliverAllPendingMessages();
        DrainEvents();
    }

    // The box of the lines connected by File › New's scan, its sensors
    // identified; null when it did not connect.
    GMBLTessoraSource* Connect(const std::string& lines = ShippedDeviceFile())
    {
        Rewrite(lines);
        Choose("FILE", "FNew");
        DeliverAllPendingMessages();
        DrainEvents();
        const std::vector<GMBLTessoraSource*> boxes = Boxes();
        return boxes.size() == 1 ? boxes.front() : nullptr;
    }
    GMBLTessoraSource* TheBox() const
    {
        const std::vector<GMBLTessoraSource*> boxes = Boxes();
        return boxes.size() == 1 ? boxes.front() : nullptr;
    }
    GMBLTessoraInterface* Face() const
    {
        GMBLTessoraSource* box = TheBox();
        GMainWindow* main = fBrain.Get()->GetMainWindowObject();
        return box != nullptr && main != nullptr ? dynamic_cast<GMBLTessoraInterface*>(main->GetMBLInterface(box->GetID()))
                                                 : nullptr;
    }
    LXMBLTessoraInterfaceWindow* Window() const
    {
        GMBLTessoraInterface* face = Face();
        return face != nullptr ? dynamic_cast<LXMBLTessoraInterfaceWindow*>(face->GetPlatformWindow()) : nullptr;
    }
    // The readout bar's toggle of the box's window.
    void Toggle()
    {
        GMBLTessoraSource* box = TheBox();
        ASSERT_NE(box, nullptr);
        int32_t id = int32_t(box->GetID());
        fBrain.Get()->GetMainWindowObject()->Message(kMsgToggleInterfaceWindow, &id);
        DeliverAllPendingMessages();
        DrainEvents();
    }
    void Show()
    {
        if (Window() != nullptr && !Window()->IsVisible())
            Toggle();
    }
    // A message to the interface as the main-window object passes it on.
    void Notify(int message)
    {
        ASSERT_NE(Face(), nullptr);
        Face()->Message(message, nullptr);
        DrainEvents();
    }
    Gtk::Widget* Control(int id, const LXUtilityWindow* window = nullptr) const
    {
        return ToolWindowControl(window != nullptr ? window : Window(), id);
    }
    std::string Text(int id, const LXUtilityWindow* window = nullptr) const
    {
        return ToolWindowLabelText(window != nullptr ? window : Window(), id);
    }
    // The control's own sensitivity (not its parents').
    bool Sensitive(int id, const LXUtilityWindow* window = nullptr) const
    {
        Gtk::Widget* control = Control(id, window);
        return control != nullptr && control->get_sensitive();
    }
    bool Visible(int id, const LXUtilityWindow* window = nullptr) const
    {
        Gtk::Widget* control = Control(id, window);
        return control != nullptr && control->get_visible();
    }
    GColumn* ColumnOf(int channel) const
    {
        GMBLSensor* sensor = SensorOn(TheBox(), channel);
        return sensor != nullptr && !sensor->columns.empty()
                   ? dynamic_cast<GColumn*>(FindObjectByID(sensor->columns.front().columnID))
                   : nullptr;
    }
    // The reading the window shows for the channel's sensor: its readout,
    // the separator text and its units.
    std::string ExpectedReading(int channel) const
    {
        GMBLSensor* sensor = SensorOn(TheBox(), channel);
        GColumn* column = ColumnOf(channel);
        if (sensor == nullptr || column == nullptr)
            return "<no sensor>";
        return ConvertWideToUTF8(column->GetReadoutText() + GetStringByKey(L"IDSX_SPACE") + sensor->GetUnits());
    }
    // The catalogue's row of the sensor-map name, or -1.
    static int CatalogueRow(LXWidgetSensorList& list, const cppstring& name)
    {
        int row = 0;
        for (const Gtk::TreeModel::Row& r : list.GetListStore()->children())
        {
            if (ConvertUTF8ToWide(Glib::ustring(r[list.GetColumns().sensorMapName]).raw()) == name)
                return row;
            ++row;
        }
        return -1;
    }
    // A click on the channel's site, then the item of that key chosen in its
    // menu with the script working the dialog it opens; false when the item
    // was not there or not enabled.
    bool ChooseSiteItem(int channel, const wchar_t* key, const std::function<void(LXDialog&)>& work)
    {
        LXMBLTessoraInterfaceWindow* window = Window();
        if (window == nullptr)
            return false;
        return ChooseSensorSiteMenuItem(window->GetSensorSites()[size_t(channel)], fMenus, key, work);
    }
    // Counts the refreshes of the window: each writes the version line once.
    void CountRefreshes(LXUtilityWindow* window, int* count)
    {
        auto* label = dynamic_cast<Gtk::Label*>(Control(Win::kVersionTextID, window));
        ASSERT_NE(label, nullptr);
        label->property_label().signal_changed().connect([count] { ++*count; });
    }

    std::atomic<SimulatedInterfaceBox*> fSampling{nullptr};
    std::atomic<int> fInHook{0};
};
}   // namespace tessora_window

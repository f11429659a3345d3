// The GPS receiver on the serial stand-in as a person meets it: the
// simulated Garmin receiver plugged in through a device file (its line
// removed unplugs it), Experiment › Connect Interface to connect it, and
// timed runs set up and collected through the Experiment menu on the test
// clock.
#pragma once

#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GUtils.h"
#include "core/gps/GMBLGPSGarminSource.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sources/GSourceServer.h"
#include "platform/Serial/SerialSimulation.h"
#include "tests/gui_menus/MenuTestSupport.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/usb/WendleTestSupport.h"
#include "tests/usb/WorkerPacedClock.h"

class GPSConnectMenu : public MenuManagerTest
{
protected:
    static constexpr const char* kPort = "/dev/ttySIM0";
    // A receiver walking a round of 20 m a minute about a point in Zurich.
    static constexpr const char* kReceiverLines = "port /dev/ttySIM0 garmin\n"
                                                  "circle 47.3769 8.5417 20 60\n"
                                                  "altitude 450\n";

    GPSConnectMenu() : fPaced(std::make_unique<WorkerPacedClock>(int64_t(1000000) * 1000000))
    {
        // The receiver is plugged in on the test clock.
        WriteDeviceFile(kReceiverLines);
        fSerial = std::make_unique<SerialSimulation>(fDeviceFile);
        Choose("FNew");
    }
    ~GPSConnectMenu() override
    {
        SetDataCollectionDialogEditor(nullptr);
        fPaced->Finish();
        GMBLBrain* coordinator = Brain()->GetMBLBrain();
        if (coordinator->GetCollectingFlag())
            MessageToID(kStdTypeMBLBrain, kMsgStopCollection, nullptr);
        coordinator->StopAllLiveReadouts();
        coordinator->DeleteAllSensors();
        Brain()->GetSourceServer()->DeleteAllSources();
        DeleteAllPendingMessages();
    }
    // The device file as the person leaves it.
    void WriteDeviceFile(const std::string& text) const
    {
        std::ofstream out(fDeviceFile, std::ios::binary | std::ios::trunc);
        out << text;
    }
    void Choose(const std::string& name)
    {
        Glib::RefPtr<Gtk::Action> action = fMenus.GetAction(name);
        ASSERT_TRUE(action) << name;
        action->activate();
        DeliverAllPendingMessages();
    }
    // The labels of the GPS receiver's items as the submenu shows them.
    std::vector<std::string> Labels() const { return PortItemLabels("EGPS", true); }
    GMBLGPSGarminSource* Source() const
    {
        const std::vector<uint32_t> ids = Brain()->GetMBLBrain()->GetMBLSourceIDs(kStdTypeSourceMBLGPSGarmin);
        return ids.size() == 1 ? dynamic_cast<GMBLGPSGarminSource*>(Brain()->GetMBLBrain()->GetSourceByID(ids[0], false))
                               : nullptr;
    }
    // Experiment › Connect Interface › GPS Receiver › the port (the item
    // of that label, the only one).
    GMBLGPSGarminSource* Connect(const std::string& label = kPort)
    {
        fMenus.OnMenuActivate("EXPR");
        EXPECT_EQ(Labels(), std::vector<std::string>{label});
        Choose("EGPS0");
        GMBLGPSGarminSource* source = Source();
        if (source == nullptr)
            return nullptr;
        // The automatic set-up the connection posted connects the position sensors.
        GMBLBrain* coordinator = Brain()->GetMBLBrain();
        for (int32_t channel = 1; channel <= 3; ++channel)
            EXPECT_NE(coordinator->GetSensorForChannelIndex(source->GetID(), channel), nullptr) << channel;
        DeliverAllPendingMessages();
        return source;
    }
    // Experiment › Data Collection Setup: a time-based run of that length at
    // that period, as the person fills the dialog in and presses OK.
    void SetUpRun(double seconds, double period)
    {
        SetDataCollectionDialogEditor(
            [seconds, period](GCollectionRecord* record) { SetTimedRun(*record, period, seconds); });
        {
            ScriptedDialogs dialogs({-5});
            ChooseMenuItem(fMenus, "EXPR", "xCfg");
        }
        SetDataCollectionDialogEditor(nullptr);
    }
    // Experiment › Collect with the collection thread held on the test
    // clock; the start time in ms, or -1 when no run started.
    int64_t Collect()
    {
        if (GMBLGPSGarminSource* source = Source())
            source->MBLStopLiveReadouts();
        fPaced->HoldWorkers();
        const int64_t start = WorkerPacedClock::NowMs();
        ChooseMenuItem(fMenus, "EXPR", "Coll");
        return Brain()->GetMBLBrain()->GetCollectingFlag() ? start : -1;
    }
    // A run of that length at that period, collected to its end; the
    // receiver's first fix comes within firstFixMs of the start.
    void CollectTimedRun(double seconds, double period = 1.0, int64_t firstFixMs = 1500)
    {
        SetUpRun(seconds, period);
        const int64_t start = Collect();
        ASSERT_GE(start, 0);
        // The rows are paced from the first fix, which the receiver's stream
        // gives within a second of the start unless it is slower.
        ASSERT_TRUE(fPaced->RunWorkersUntil(start + int64_t(seconds * 1000) + firstFixMs));
        GMBLBrain* coordinator = Brain()->GetMBLBrain();
        // The main window's collection ticks take the rows and end the run.
        for (int tick = 0; tick < 10 && coordinator->GetCollectingFlag(); ++tick)
        {
            coordinator->Message(kMsgCollectionUITick, nullptr);
            DeliverAllPendingMessages();
        }
        fPaced->Finish();
        EXPECT_FALSE(coordinator->GetCollectingFlag()) << "the run ends by itself";
        if (coordinator->GetCollectingFlag())
            MessageToID(kStdTypeMBLBrain, kMsgStopCollection, nullptr);
        AfterTheRun();
    }
    // The live readouts that come back after a run move the clock again.
    void AfterTheRun()
    {
        fPaced->Restart();
        DeliverAllPendingMessages();
    }
    // The column of that name in the document's runs, or null.
    GColumn* RunColumn(const cppstring& name) const
    {
        for (GStdObject* child : World()->GetChildren())
            if (auto* run = dynamic_cast<GDataSet*>(child))
                if (GColumn* column = run->FindColumnByName(name))
                    return column;
        return nullptr;
    }
    // File › Save As into the path, then File › Open of it, the chooser
    // answering with the path.
    void SaveAsAndOpen(const std::string& path)
    {
        SetChosenPathHook([path](const GShownDialog&) { return ConvertUTF8ToWide(path); });
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(ChooseMenuItem(fMenus, "FILE", "FSas"));
        ASSERT_NO_FATAL_FAILURE(ChooseMenuItem(fMenus, "FILE", "FOpN"));
        SetChosenPathHook(nullptr);
        DrainEvents();
        DeliverAllPendingMessages();
        for (const GShownDialog& shown : dialogs.Shown())
            EXPECT_EQ(shown.kind, L"FileChooser") << shown.text;
    }
    static std::vector<double> Values(const GColumn* column)
    {
        std::vector<double> values;
        if (column != nullptr)
            for (const GCell& cell : column->GetCells())
                values.push_back(cell.value);
        return values;
    }
    GColumn* ColumnOf(int32_t channel) const
    {
        GMBLBrain* coordinator = Brain()->GetMBLBrain();
        GMBLSensor* sensor = coordinator->GetSensorForChannelIndex(Source()->GetID(), channel);
        GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
        return sensor != nullptr && latest != nullptr && !sensor->columns.empty()
                   ? latest->GetColumn(sensor->columns.front().columnID)
                   : nullptr;
    }

    ScopedDeviceSourceClasses fClasses;
    TempFolder fFiles;
    const std::string fDeviceFile = fFiles.Path() + "serial-devices";
    std::unique_ptr<WorkerPacedClock> fPaced;
    std::unique_ptr<SerialSimulation> fSerial;
};

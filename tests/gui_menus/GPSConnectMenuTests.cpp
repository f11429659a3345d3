// Experiment › Connect Interface for the GPS receiver on the serial
// stand-in: the submenu lists the free serial port, choosing it connects the
// simulated Garmin receiver, live readings come, and Collect records a timed
// run on the test clock.  An NMEA talker on the port connects through the
// same item and reads live too.
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLCollectHandler.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/foundation/GUtils.h"
#include "tests/support/KelmoraTestSupport.h"
#include "core/gps/GMBLGPSGarminSource.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sources/GSourceServer.h"
#include "core/gps/GMBLGPSCoreNMEA.h"
#include "platform/Serial/SimulatedGarminReceiver.h"
#include "platform/Serial/SimulatedNMEATalker.h"
#include "platform/Serial/SimulatedSerialDriver.h"
#include "tests/gui_menus/MenuTestSupport.h"
#include "tests/usb/WendleTestSupport.h"
#include "tests/usb/WorkerPacedClock.h"

namespace gps_connect_menu
{
class GPSConnectMenu : public MenuManagerTest
{
protected:
    GPSConnectMenu() : fPaced(std::make_unique<WorkerPacedClock>(int64_t(1000000) * 1000000))
    {
        SimulatedGarminReceiver::Settings settings;
        settings.latitude = 47.3769;
        settings.longitude = 8.5417;
        settings.circleRadius = 20.0;
        settings.altitude = 450.0;
        fReceiver = std::make_shared<SimulatedGarminReceiver>(settings, WorkerPacedClock::NowMs());
        EXPECT_TRUE(fDriver.AddPort("/dev/ttySIM0", fReceiver));
        Choose("FNew");
    }
    ~GPSConnectMenu() override
    {
        fPaced->Finish();
        GMBLBrain* coordinator = Brain()->GetMBLBrain();
        if (coordinator->GetCollectingFlag())
            MessageToID(kStdTypeMBLBrain, kMsgStopCollection, nullptr);
        coordinator->StopAllLiveReadouts();
        coordinator->DeleteAllSensors();
        Brain()->GetSourceServer()->DeleteAllSources();
        DeleteAllPendingMessages();
    }
    void Choose(const std::string& name)
    {
        Glib::RefPtr<Gtk::Action> action = fMenus.GetAction(name);
        ASSERT_TRUE(action) << name;
        action->activate();
        DeliverAllPendingMessages();
    }
    // The labels of the GPS receiver's items as the submenu shows them.
    std::vector<std::string> Labels() const
    {
        std::vector<std::string> labels;
        fMenus.GetUIManager()->ensure_update();
        auto* menu = dynamic_cast<Gtk::MenuItem*>(fMenus.GetUIManager()->get_widget(fMenus.GetMenuPath("EGPS")));
        if (menu == nullptr || menu->get_submenu() == nullptr)
            return labels;
        for (Gtk::Widget* child : menu->get_submenu()->get_children())
            if (GTK_IS_ACTIVATABLE(child->gobj()) && child->get_visible())
                if (GtkAction* action = gtk_activatable_get_related_action(GTK_ACTIVATABLE(child->gobj())))
                {
                    const std::string name = gtk_action_get_name(action);
                    if (name.compare(0, 4, "EGPS") == 0 && name.size() > 4)
                        labels.push_back(gtk_action_get_label(action));
                }
        return labels;
    }
    GMBLGPSGarminSource* Source() const
    {
        const std::vector<uint32_t> ids = Brain()->GetMBLBrain()->GetMBLSourceIDs(kStdTypeSourceMBLGPSGarmin);
        return ids.size() == 1 ? dynamic_cast<GMBLGPSGarminSource*>(Brain()->GetMBLBrain()->GetSourceByID(ids[0], false))
                               : nullptr;
    }
    // Experiment › Connect Interface › GPS Receiver › the port.
    GMBLGPSGarminSource* Connect()
    {
        fMenus.OnMenuActivate("EXPR");
        EXPECT_EQ(Labels(), std::vector<std::string>{"/dev/ttySIM0"});
        Choose("EGPS0");
        GMBLGPSGarminSource* source = Source();
        if (source == nullptr)
            return nullptr;
        GMBLBrain* coordinator = Brain()->GetMBLBrain();
        // The automatic set-up the connection posted connects the position sensors.
        for (int32_t channel = 1; channel <= 3; ++channel)
            if (coordinator->GetSensorForChannelIndex(source->GetID(), channel) == nullptr)
                coordinator->ConnectSensorToChannel(source->GetID(), channel,
                                                    GMBLGPSGarminSource::GetSensorIDNameFromChannelIndex(channel),
                                                    104 + channel, false);
        DeliverAllPendingMessages();
        return source;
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
    SimulatedSerialDriver fDriver;
    std::shared_ptr<SimulatedGarminReceiver> fReceiver;
    std::unique_ptr<WorkerPacedClock> fPaced;
};

TEST_F(GPSConnectMenu, ThePortIsListedConnectsAndReadsLive)
{
    GMBLGPSGarminSource* source = Connect();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->versionNumber, 3.2);
    EXPECT_TRUE(source->IsConnected());
    EXPECT_NE(source->GetReceiverDescription().find(L"Simulated GPS receiver"), cppstring::npos);
    // A connected port is not offered again.
    fMenus.OnMenuActivate("EXPR");
    EXPECT_TRUE(Labels().empty());
    // A live reading of each channel, where the receiver walks.
    source->MBLStopLiveReadouts();
    double latitude = std::numeric_limits<double>::quiet_NaN();
    double longitude = std::numeric_limits<double>::quiet_NaN();
    for (int i = 0; i < 40 && !(std::fabs(latitude - 47.3769) < 0.001); ++i)
    {
        source->QueryForLiveData(1, &latitude);
        OSSleepMilliseconds(100);
    }
    source->QueryForLiveData(2, &longitude);
    EXPECT_NEAR(latitude, 47.3769, 0.001);
    EXPECT_NEAR(longitude, 8.5417, 0.001);
}

TEST_F(GPSConnectMenu, ATimedRunOf30sAt1sGives31Rows)
{
    GMBLGPSGarminSource* source = Connect();
    ASSERT_NE(source, nullptr);
    GMBLBrain* coordinator = Brain()->GetMBLBrain();
    SetTimedRun(coordinator->GetCollectionRecord(), 1.0, 30.0, true);
    source->MBLStopLiveReadouts();
    fPaced->HoldWorkers();
    const int64_t start = WorkerPacedClock::NowMs();
    ASSERT_EQ(MessageToID(kStdTypeMBLBrain, kMsgStartCollection, nullptr), 0);
    ASSERT_TRUE(coordinator->GetCollectingFlag());
    ASSERT_TRUE(fPaced->RunWorkersUntil(start + 30500));
    coordinator->Message(kMsgCollectionUITick, nullptr);
    fPaced->Finish();
    if (coordinator->GetCollectingFlag())
        MessageToID(kStdTypeMBLBrain, kMsgStopCollection, nullptr);
    const std::vector<double> latitudes = Values(ColumnOf(1));
    ASSERT_EQ(latitudes.size(), 31u);
    for (double latitude : latitudes)
        EXPECT_NEAR(latitude, 47.3769, 0.001);
    EXPECT_EQ(Values(ColumnOf(3)).size(), 31u);
}

// The same port with an NMEA talker in place of the Garmin receiver.
class NMEAConnectMenu : public GPSConnectMenu
{
protected:
    NMEAConnectMenu()
    {
        EXPECT_TRUE(fDriver.Unplug("/dev/ttySIM0"));
        SimulatedNMEATalker::Settings settings;
        settings.track = {{-33.8568, 151.2153, 12.0, 0.0}, {-33.8578, 151.2163, 14.0, 600.0}};
        fTalker = std::make_shared<SimulatedNMEATalker>(settings, WorkerPacedClock::NowMs());
        EXPECT_TRUE(fDriver.AddPort("/dev/ttySIM0", fTalker));
    }
    std::shared_ptr<SimulatedNMEATalker> fTalker;
};

TEST_F(NMEAConnectMenu, AnNMEAReceiverConnectsThroughTheGPSItemAndReadsLive)
{
    GMBLGPSGarminSource* source = Connect();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->IsConnected());
    EXPECT_NE(dynamic_cast<GMBLGPSCoreNMEA*>(source->GPSCore()), nullptr);
    EXPECT_EQ(source->versionNumber, 10.0);
    EXPECT_EQ(source->GetReceiverDescription(), L"NMEA GPS receiver");
    EXPECT_EQ(fDriver.SetUp("/dev/ttySIM0").baudRate, 4800);
    source->MBLStopLiveReadouts();
    double latitude = std::numeric_limits<double>::quiet_NaN();
    double longitude = std::numeric_limits<double>::quiet_NaN();
    double altitude = std::numeric_limits<double>::quiet_NaN();
    for (int i = 0; i < 40 && std::isnan(latitude); ++i)
    {
        source->QueryForLiveData(1, &latitude);
        OSSleepMilliseconds(100);
    }
    source->QueryForLiveData(2, &longitude);
    source->QueryForLiveData(3, &altitude);
    double wantLatitude = 0, wantLongitude = 0, wantAltitude = 0;
    fTalker->PositionAt(WorkerPacedClock::NowMs(), &wantLatitude, &wantLongitude, &wantAltitude);
    EXPECT_NEAR(latitude, wantLatitude, 1e-4);
    EXPECT_NEAR(longitude, wantLongitude, 1e-4);
    EXPECT_NEAR(altitude, wantAltitude, 0.2);
    EXPECT_LT(latitude, -33.85);
}
}

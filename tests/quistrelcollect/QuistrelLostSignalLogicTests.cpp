// The wireless system's lost-signal dialog logic over a headless host, the
// source connected to the simulated unit on its test link: opening stops a
// running collection, and each button acts on the source itself before it
// ends the dialog (the reconnection's question needs the main window: its
// tests are the view's).
#include "tests/quistrelcollect/QuistrelCollectSupport.h"

#include <string>
#include <vector>

#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GQuistrelLostSignalDlg.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"

namespace quistrel_collect
{
namespace
{
using LostLogic = GQuistrelLostSignalDlg;

class LostSignalHost : public HeadlessDialog
{
public:
    LostSignalHost()
    {
        Add(LostLogic::kRemoveID, Kind::kButton, L"Remove HNTX");
        Add(LostLogic::kTakeOfflineID, Kind::kButton, L"Take HNTX Offline");
        Add(LostLogic::kReconnectID, Kind::kButton, L"Attempt Reconnection");
        OnChange(LostLogic::kRemoveID, [this] { logic.OnRemove(); });
        OnChange(LostLogic::kTakeOfflineID, [this] { logic.OnTakeOffline(); });
        OnChange(LostLogic::kReconnectID, [this] { logic.OnAttemptReconnection(); });
    }
    void Open(uint32_t sourceID) { logic.Initialize(GetPlatformWindow(), sourceID); }
    LostLogic logic;
};

}   // namespace

class QuistrelLostSignal : public QuistrelCollection
{
protected:
    std::vector<uint32_t> QuistrelSources() const { return Coordinator()->GetMBLSourceIDs(kStdTypeSourceMBLQuistrel); }
    size_t SensorCount(uint32_t id) const { return Coordinator()->GetSensorPtrVector(GMBLBrain::kSensorsAll, id).size(); }
};

TEST_F(QuistrelLostSignal, OpeningTitlesTheDialogAndStopsTheRunningCollection)
{
    GMBLQuistrelSource* source = Connect(0x80);
    ASSERT_NE(source, nullptr);
    Collect();
    ASSERT_TRUE(Collecting());
    LostSignalHost host;
    host.Open(source->GetID());
    EXPECT_EQ(source->GetSourceDescription(false), host.GetTitle());
    EXPECT_FALSE(Collecting());
    EXPECT_TRUE(source->IsConnected()) << "opening leaves the source as it was";
    EXPECT_EQ(0, host.GetEndResponse());
}

TEST_F(QuistrelLostSignal, RemoveDeletesTheSourceWithItsSensors)
{
    GMBLQuistrelSource* source = Connect(0x80);
    ASSERT_NE(source, nullptr);
    const uint32_t id = source->GetID();
    ASSERT_GT(SensorCount(id), 0u);
    LostSignalHost host;
    host.Open(id);
    host.UserClick(LostLogic::kRemoveID);
    EXPECT_EQ(-5, host.GetEndResponse());
    EXPECT_EQ(nullptr, Coordinator()->GetSourceByID(id, false));
    EXPECT_TRUE(QuistrelSources().empty());
    EXPECT_EQ(0u, SensorCount(id));
}

TEST_F(QuistrelLostSignal, TakeOfflineKeepsTheSourceItsSensorsAndItsColumns)
{
    GMBLQuistrelSource* source = Connect(0x80);
    ASSERT_NE(source, nullptr);
    const uint32_t id = source->GetID();
    const size_t sensors = SensorCount(id);
    GMBLSensor* sensor = SensorOn(7);
    ASSERT_NE(sensor, nullptr);
    ASSERT_NE(ColumnOf(sensor), nullptr);
    const cppstring location = source->GetPortRef().location;
    LostSignalHost host;
    host.Open(id);
    host.UserClick(LostLogic::kTakeOfflineID);
    EXPECT_EQ(-5, host.GetEndResponse());
    ASSERT_EQ(source, Coordinator()->GetSourceByID(id, false));
    EXPECT_EQ(-1, source->GetPortType());
    EXPECT_EQ(location, source->GetPortRef().location) << "the location stays";
    EXPECT_FALSE(source->IsConnected());
    EXPECT_EQ(sensors, SensorCount(id));
    EXPECT_NE(ColumnOf(SensorOn(7)), nullptr);
}

// Queued messages handled while the dialog is open may delete its source:
// the next action finds it gone, ends the dialog and touches nothing.
TEST_F(QuistrelLostSignal, ASourceDeletedWhileTheDialogIsOpenEndsItAtTheNextAction)
{
    for (int button : {int(LostLogic::kRemoveID), int(LostLogic::kTakeOfflineID), int(LostLogic::kReconnectID)})
    {
        SCOPED_TRACE(button);
        GMBLQuistrelSource* source = Connect(0x80);
        ASSERT_NE(source, nullptr);
        const uint32_t id = source->GetID();
        LostSignalHost host;
        host.Open(id);
        Coordinator()->DestroyMBLSource(id, true);
        ASSERT_EQ(nullptr, Coordinator()->GetSourceByID(id, false));
        ScriptedDialogs dialogs;
        TraceCapture traces;
        host.UserClick(button);
        EXPECT_EQ(-6, host.GetEndResponse());
        EXPECT_NE(cppstring::npos, traces.Text().find(L"no longer exists")) << ConvertWideToUTF8(traces.Text());
        EXPECT_TRUE(dialogs.Shown().empty()) << "no question";
        EXPECT_TRUE(QuistrelSources().empty()) << "no source made";
        RemoveSources();
    }
}

// The lost-connection message of the unit's test link opens the dialog
// through its factory; without a main window the hook answers it.
TEST_F(QuistrelLostSignal, TheLinksLostMessageOpensTheDialogForItsSource)
{
    GMBLQuistrelSource* source = Connect(0x80);
    ASSERT_NE(source, nullptr);
    ScriptedDialogs dialogs({-6});
    const GPortRef port = fUnit.GetPort();
    PostDisconnectMessage(&port);
    DeliverAllPendingMessages();
    ASSERT_EQ(1u, dialogs.Shown().size());
    EXPECT_EQ(L"GQuistrelLostSignalDlg", dialogs.Shown()[0].kind);
    EXPECT_EQ(source->GetSourceDescription(false), dialogs.Shown()[0].title);
    EXPECT_EQ((std::vector<cppstring>{L"Remove HNTX", L"Take HNTX Offline", L"Attempt Reconnection"}),
              dialogs.Shown()[0].buttons);
}
}   // namespace quistrel_collect

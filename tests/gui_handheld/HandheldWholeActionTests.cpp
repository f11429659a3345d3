// The handheld logger's whole action as a person takes it, over the shipped
// device file: plugged in, it connects with its sensors named and reads
// live values into their columns; Experiment › Zero zeroes the
// motion detector; a saved document keeps the handheld, opened without it and
// again with it plugged in; its line taken out of the device file removes
// the source.
#include <algorithm>
#include <cmath>

#include "core/data/GColumn.h"
#include "platform/shared/SimulatedSignal.h"
#include "tests/gui_handheld/HandheldConnectionSupport.h"
#include "tests/support/CollectionRunSupport.h"

namespace handheld_whole_action
{
using handheld_connection::HandheldConnection;
using handheld_connection::kName;

class HandheldWholeAction : public HandheldConnection
{
protected:
    // The shipped file's sensors, each with its columns: the temperature
    // on CH1, the motion detector on DIG1 and the built-in sensor.
    void ExpectShippedSensors(GMBLBrevantaSource* handheld, const char* when)
    {
        SCOPED_TRACE(when);
        EXPECT_EQ(Coordinator()->GetSensorPtrVector(GMBLBrain::kSensorsAll, handheld->GetID()).size(), 3u);
        const std::pair<int32_t, const wchar_t*> named[] = {{1, L"TMP"}, {5, L"MD"}};
        for (const auto& [channel, name] : named)
        {
            GMBLSensor* sensor = SensorOn(handheld, channel);
            ASSERT_NE(sensor, nullptr) << channel;
            EXPECT_EQ(sensor->sensorRecord.IDName, name);
            EXPECT_FALSE(sensor->columns.empty()) << channel;
        }
        GMBLSensor* builtIn = SensorOn(handheld, 7);
        ASSERT_NE(builtIn, nullptr);
        EXPECT_FALSE(builtIn->columns.empty());
    }
    GColumn* FirstColumnOf(GMBLSensor* sensor) const
    {
        if (sensor == nullptr || sensor->columns.empty())
            return nullptr;
        return dynamic_cast<GColumn*>(FindObjectByID(sensor->columns.front().columnID));
    }
    // The live readouts until every column holds a reading; then stopped.
    bool LiveValuesIn(const std::vector<GColumn*>& columns)
    {
        const bool read = ::LiveValuesIn(Coordinator(), columns);
        Coordinator()->StopAllLiveReadouts();
        return read;
    }
    void Unplug()
    {
        Rewrite("# unplugged\n");
        Poll();
        EXPECT_TRUE(WaitForWork([&] {
            DeliverAllPendingMessages();
            return Handhelds().empty();
        }));
    }
};

TEST_F(HandheldWholeAction, TheShippedHandheldConnectsReadsLiveZeroesIsSavedReopenedAndRemoved)
{
    Rewrite(ShippedDeviceFile());
    Poll();
    GMBLBrevantaSource* handheld = OnlyHandheld();
    ASSERT_NE(handheld, nullptr);
    ASSERT_TRUE(handheld->IsConnected());
    EXPECT_DOUBLE_EQ(handheld->versionNumber, 1.35);
    ExpectShippedSensors(handheld, "plugged in");

    // Live readings: the temperature between 15 and 35 degrees, the
    // built-in sensor at room temperature.  The motion detector's live
    // readouts are off by the shipped preferences: it has its column.
    GColumn* temperature = FirstColumnOf(SensorOn(handheld, 1));
    GColumn* distance = FirstColumnOf(SensorOn(handheld, 5));
    GColumn* builtIn = FirstColumnOf(SensorOn(handheld, 7));
    ASSERT_TRUE(temperature != nullptr && distance != nullptr && builtIn != nullptr);
    ASSERT_TRUE(LiveValuesIn({temperature, builtIn}));
    EXPECT_GT(temperature->GetCachedValue(), 15.0);
    EXPECT_LT(temperature->GetCachedValue(), 35.0);
    EXPECT_GT(builtIn->GetCachedValue(), 10.0);
    EXPECT_LT(builtIn->GetCachedValue(), 40.0);

    // Experiment › Zero through the menu manager with the cart standing at
    // 1.2 m: that distance reads 0 from then on.
    GMBLSensor* probe = SensorOn(handheld, 5);
    const double metres = 1.2;
    ASSERT_EQ(MERNIOSim_SetChannelSignal(kName, 5, SimulatedSignal::kConstant, &metres, 1), 0);
    const double echoTicks = std::round(2.0 * metres / 343.0 / 0.000001);
    EXPECT_NEAR(probe->CalibrateValue(echoTicks), metres, 0.05) << "before the zero";
    const std::vector<GMBLSensor*> offered = Coordinator()->GetSensorPtrVector(GMBLBrain::kSensorsZeroable, 0);
    ASSERT_EQ(offered, std::vector<GMBLSensor*>{probe}) << "the one sensor to zero, so nothing is asked";
    {
        ScriptedDialogs dialogs;
        Choose("EXPR", "ZERO");
        EXPECT_TRUE(dialogs.Shown().empty());
    }
    EXPECT_NEAR(probe->CalibrateValue(echoTicks), 0.0, 0.01);
    EXPECT_EQ(MERNIOSim_IsMeasuring(kName), 0) << "zeroing ends with the measurements stopped";

    // File › Save, then the handheld unplugged: its source goes.
    Poll();
    TempFolder folder;
    const std::string path = folder.Path() + "Handheld.cmbl";
    ASSERT_FALSE(SavedDocumentBytes(path).empty());
    Unplug();

    // File › Open without the handheld: the source is there, offline.
    {
        ScriptedDialogs dialogs;
        ASSERT_TRUE(OpenAsFileMenuDoes(path));
    }
    DrainEvents();
    Coordinator()->StopAllLiveReadouts();
    handheld = OnlyHandheld();
    ASSERT_NE(handheld, nullptr);
    EXPECT_EQ(handheld->GetPortType(), -1) << "offline";
    EXPECT_EQ(handheld->GetDevice(), nullptr);

    // Plugged in again: connected, its sensors back.
    Rewrite(ShippedDeviceFile());
    Poll();
    handheld = OnlyHandheld();
    ASSERT_NE(handheld, nullptr);
    EXPECT_TRUE(handheld->IsConnected());
    ExpectShippedSensors(handheld, "plugged in again");

    Unplug();
}
}   // namespace handheld_whole_action

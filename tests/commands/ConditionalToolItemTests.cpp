// The toolbar items shown only while something holds: the zero and graph
// match buttons by the document's settings, the heater and spectrometer
// buttons by the sensors the coordinator knows, the keep button by the
// collection mode.
#include "tests/commands/CommandsTestSupport.h"

#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/sensors/GMBLSensor.h"
#include "core/menus/GMenuRefresh.h"

namespace
{

// Puts sensors of chosen families into the coordinator and checks what visibility the conditional
// toolbar items then get. The tests add sensors through AddSensorOfFamily and then ask either
// GetConditionalToolItemVisibility or the coordinator itself, with kMsgHasSpectrometer. The
// sensors belong to the coordinator and not to the fixture object, so the destructor removes them
// there and the next test does not find them.
class ConditionalToolItems : public CommandsTest
{
protected:
    ~ConditionalToolItems() override
    {
        Coordinator()->DeleteAllSensors();
    }
    GMBLBrain* Coordinator() { return GetMBLBrain(true); }
    void AddSensorOfFamily(const cppstring& family)
    {
        auto* sensor = new GMBLSensor();
        sensor->sensorRecord.SensorFamily = family;
        sensor->sensorRecord.IDName = family;
        Coordinator()->InsertSensor(sensor);
        fSensors.push_back(sensor);
    }
    std::vector<GMBLSensor*> fSensors;
};

TEST_F(ConditionalToolItems, SensorItemsFollowTheSensorsPresent)
{
    struct Case
    {
        const wchar_t* family;
        const wchar_t* item;
        EToolItemVisibility expected;
    };
    // A null family means no sensor at all. OO_FULL and OO_WAVE each bring up OOTb, HP brings up
    // Heat, and a sensor that shows one item leaves the other hidden.
    const Case cases[] = {
        {nullptr, L"OOTb", EToolItemVisibility::Hide},     {nullptr, L"Heat", EToolItemVisibility::Hide},
        {L"OO_FULL", L"OOTb", EToolItemVisibility::Show},  {L"OO_WAVE", L"OOTb", EToolItemVisibility::Show},
        {L"Temperature", L"OOTb", EToolItemVisibility::Hide}, {L"HP", L"Heat", EToolItemVisibility::Show},
        {L"OO_FULL", L"Heat", EToolItemVisibility::Hide},  {L"HP", L"OOTb", EToolItemVisibility::Hide},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.family ? ConvertWideToUTF8(c.family) : "none") << " / "
                                        << ConvertWideToUTF8(c.item));
        if (c.family != nullptr)
            AddSensorOfFamily(c.family);
        EXPECT_EQ(GetConditionalToolItemVisibility(c.item), c.expected);
        // Each case must start with no sensors. The HP sensor of the sixth case would otherwise
        // still show Heat in the seventh, which expects it hidden beside OO_FULL.
        Coordinator()->DeleteAllSensors();
        fSensors.clear();
    }
}

TEST_F(ConditionalToolItems, TheSpectrometerQueryOnlyEverSetsTrue)
{
    bool present = true;
    EXPECT_EQ(Coordinator()->Message(kMsgHasSpectrometer, &present), 0);
    EXPECT_TRUE(present);   // left as it was: the asker starts from false
    present = false;
    Coordinator()->Message(kMsgHasSpectrometer, &present);
    EXPECT_FALSE(present);
    AddSensorOfFamily(L"OO_WAVE");
    Coordinator()->Message(kMsgHasSpectrometer, &present);
    EXPECT_TRUE(present);
    // The OO_WAVE sensor is still present here, so this is the case with an answer to give and
    // nowhere to write it.
    EXPECT_EQ(Coordinator()->Message(kMsgHasSpectrometer, nullptr), 0);
}

TEST_F(ConditionalToolItems, ItemsOutsideTheTableAreLeftAlone)
{
    // Unchanged is a third answer, distinct from Hide: an item without a condition must not be
    // hidden by the refresh.
    EXPECT_EQ(GetConditionalToolItemVisibility(L"Strt"), EToolItemVisibility::Unchanged);
    EXPECT_EQ(GetConditionalToolItemVisibility(L""), EToolItemVisibility::Unchanged);
}

}   // namespace

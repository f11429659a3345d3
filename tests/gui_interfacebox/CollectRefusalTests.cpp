// Experiment › Collect with an interface box in a mode its sensors cannot
// collect in (digital events without a digital sensor): the coordinator
// refuses the run with a message naming the box before it touches the
// latest run, and Collect can be pressed again.
#include "tests/coordinator/CollectionControlSupport.h"

#include <string>

#include "core/foundation/GTextUtils.h"
#include "core/interfacebox/GMBLTessoraSource.h"
#include "tests/usb/WendleTestSupport.h"

namespace tessora_collect_refusal
{
class TessoraCollectRefusal : public CollectionControl
{
protected:
    // The box made by the source server, on a scripted USB device, with a
    // voltage probe on CH1 and its column in the latest run.
    GMBLTessoraSource* ConnectedBoxWithProbe()
    {
        const uint32_t id = Server()->NewMBLSource(kStdTypeSourceMBLTessora, nullptr);
        auto* box = dynamic_cast<GMBLTessoraSource*>(FindObjectByID(id));
        EXPECT_NE(box, nullptr);
        if (box == nullptr)
            return nullptr;
        auto* device = new ScriptedDevice(GPortRef(2, L"/dev/box", L"Box", 2295, 1), &fClock);
        box->SetDevice(device);
        box->SetPortRef(device->GetPortRef());
        EXPECT_EQ(box->OpenDevice(device->GetPortRef()), 0);
        GMBLSensor* sensor = AttachSensor(Coordinator(), L"V10", id, 1);
        GColumn* column = AddNamedColumn(Latest(), L"Potential");
        column->userCreated = false;
        column->sensorColumn = true;
        column->sensorInputColumn = true;
        column->SetDataSourceID(id);
        sensor->SetSensorColumnIDs({column->GetID()});
        return box;
    }

    ScopedDeviceSourceClasses fClasses;
};

TEST_F(TessoraCollectRefusal, DigitalEventsWithoutADigitalSensorAreRefusedNamingTheBoxAndKeepThePreviousRun)
{
    GMBLTessoraSource* box = ConnectedBoxWithProbe();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->IsConnected());
    GColumn* time = TimeColumn();
    time->SetValueAt(0, 0.0);
    time->SetValueAt(1, 0.5);
    const cppstring expected = ReplaceAll(GetStringByKey(L"IDSX_DIGRT_ERROR_NO_DIGIN_PROBE"), L"%SOURCE%",
                                          box->GetSourceDescription(false));
    struct Case
    {
        int32_t mode;
        double deltaT;
        const char* handler;
    };
    const Case cases[] = {{kCollectModeDigitalEvents, 0.05, "digital real time"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.handler);
        TimeBased(c.deltaT, 1.0);
        Record().UserCollectMode = c.mode;
        box->MBLCreateCollectHandler();
        ASSERT_NE(box->GetCollectHandler(), nullptr);
        // Pressed twice: the same answer, nothing left running.
        for (int press = 0; press < 2; ++press)
        {
            ScriptedDialogs dialogs;
            EXPECT_FALSE(StartRun());
            EXPECT_FALSE(Collecting());
            EXPECT_FALSE(box->IsCollecting());
            ASSERT_EQ(dialogs.Shown().size(), 1u);
            EXPECT_EQ(dialogs.Shown().front().text, expected);
            EXPECT_EQ(Values(TimeColumn()), (std::vector<double>{0.0, 0.5}));
            Deliver();
        }
    }

}

TEST_F(TessoraCollectRefusal, ASourceBesideTheBoxCollectsOnceTheBoxHasNoSensor)
{
    GMBLTessoraSource* box = ConnectedBoxWithProbe();
    ASSERT_NE(box, nullptr);
    ScriptedSource* other = AddOwnSource<FastSource>();
    GMBLSensor* volts = AddSensor(other, L"V10", 1, Ramp(0.0, 1.0));
    // A photogate makes the box's run digital, which cannot run on and on.
    AttachSensor(Coordinator(), L"KRT", box->GetID(), 5);
    TimeBased(0.5, 3.0);
    Record().Continuous = true;
    box->MBLCreateCollectHandler();
    {
        ScriptedDialogs dialogs;
        EXPECT_FALSE(StartRun());
        EXPECT_FALSE(other->IsCollecting());
        EXPECT_EQ(dialogs.Shown().size(), 1u);
    }
    Coordinator()->DeleteSensorInChannel(box->GetID(), 1);
    Coordinator()->DeleteSensorInChannel(box->GetID(), 5);
    Record().Continuous = false;
    ASSERT_TRUE(StartRun());
    EXPECT_FALSE(box->IsCollecting());
    EXPECT_TRUE(RunToEnd(20.0));
    EXPECT_FALSE(Collecting());
    EXPECT_EQ(Values(ColumnOf(volts)).size(), 7u) << "3 s at 0.5 s from time zero";
}
}   // namespace tessora_collect_refusal

// Experiment › Collect with an interface box whose collect handlers cannot
// collect yet: the coordinator refuses the run, and the person can press
// Collect again.
#include "tests/coordinator/CollectionControlSupport.h"

#include <string>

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

TEST_F(TessoraCollectRefusal, EachHandlerRefusesTheRunAndCollectCanBePressedAgain)
{
    GMBLTessoraSource* box = ConnectedBoxWithProbe();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->IsConnected());
    struct Case
    {
        double deltaT;
        const char* handler;
    };
    for (const Case& c : {Case{0.05, "real time"}, Case{0.5, "slow real time"}, Case{0.001, "non-real time"}})
    {
        SCOPED_TRACE(c.handler);
        TimeBased(c.deltaT, 1.0);
        box->MBLCreateCollectHandler();
        ASSERT_NE(box->GetCollectHandler(), nullptr);
        for (int press = 0; press < 2; ++press)
        {
            TraceCapture trace;
            ScriptedDialogs dialogs;
            EXPECT_FALSE(StartRun());
            EXPECT_FALSE(Collecting());
            EXPECT_FALSE(box->IsCollecting());
            EXPECT_NE(trace.Text().find(L"cannot collect yet"), cppstring::npos) << trace.Text();
            EXPECT_TRUE(dialogs.Shown().empty());
            Deliver();
        }
    }
    // A source beside the box collects once the box leaves the run.
    ScriptedSource* other = AddOwnSource<FastSource>();
    AddSensor(other, L"V10", 1, Ramp(0.0, 1.0));
    TimeBased(0.05, 0.3);
    Coordinator()->DeleteSensorInChannel(box->GetID(), 1);
    ASSERT_TRUE(StartRun());
    EXPECT_TRUE(RunToEnd(2.0));
    EXPECT_FALSE(Collecting());
}
}   // namespace tessora_collect_refusal

// The box source's status reply and what depends on it: the connection
// test, the device ID, the battery, the status error, power and the
// deletion of the device, over a simulated box.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/collection/GMBLBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/foundation/GTextUtils.h"
#include "core/objects/GMessages.h"
#include "tests/interfacebox/BoxSourceSupport.h"
#include "tests/support/CatalogueSensorSupport.h"

namespace box_status
{
const wchar_t kRetryTrace[] = L"Num bytes returned in GetStatus() was 0! Sending another GetStatus.";
const wchar_t kShortTrace[] = L"nError bad or nBytes != kNum... in GetStatus";
const wchar_t kBadTrace[] = L"Bad Status";

bool Has(const cppstring& text, const wchar_t* part) { return text.find(part) != cppstring::npos; }

class BoxStatus : public BoxSourceTest
{
protected:
    void ExpectNoStatus()
    {
        EXPECT_EQ(fSource->GetLastStatusValueCount(), 0u);
        for (size_t index = 0; index < GMBLTessoraSource::kStatusValueCount; ++index)
            EXPECT_TRUE(std::isnan(fSource->GetLastStatusValue(index))) << index;
    }
};

// The status replies of the table: whole; short once, then whole; short
// twice; a wrong check value; a wrong count.  Only a whole reply with 8888
// as value 3 is held, and the connection test stores its version.
TEST_F(BoxStatus, OnlyAWholeReplyWithTheCheckValueIsHeld)
{
    struct Case
    {
        const char* name;
        int shortReplies;
        double check;
        int valueCount;
        bool accepted;
        std::vector<const wchar_t*> traces;
        size_t statusCommands;
    };
    const Case cases[] = {
        {"243 bytes", 0, 8888.0, -1, true, {}, 1},
        {"242 bytes, then 243", 1, 8888.0, -1, true, {kRetryTrace}, 2},
        {"both short", 2, 8888.0, -1, false, {kRetryTrace, kShortTrace}, 2},
        {"value 3 is 8888.1", 0, 8888.1, -1, false, {kBadTrace}, 1},
        {"16 values, so 229 bytes", 0, 8888.0, 16, false, {kRetryTrace, kShortTrace}, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        fBox->SetStatusValue(0, 6.0631);
        fBox->SetStatusValue(3, c.check);
        fBox->SetShortReplies(1, c.shortReplies);
        fBox->SetValueCount(c.valueCount);
        fSource->versionNumber = -1.0;
        TakeCommands();
        TraceCapture trace;
        EXPECT_EQ(fSource->MBLTestConnection(), c.accepted ? 0 : -1);
        std::vector<std::string> expected = {"s\r"};
        for (size_t i = 0; i < c.statusCommands; ++i)
            expected.push_back("s{7}\r");
        EXPECT_EQ(TakeCommands(), expected);
        for (const wchar_t* line : c.traces)
            EXPECT_TRUE(Has(trace.Text(), line)) << ConvertWideToUTF8(line);
        if (c.accepted)
        {
            EXPECT_FALSE(Has(trace.Text(), kShortTrace));
            EXPECT_EQ(fSource->GetLastStatusValueCount(), 17u);
            EXPECT_DOUBLE_EQ(fSource->GetLastStatusValue(0), 6.0631);
            EXPECT_DOUBLE_EQ(fSource->versionNumber, 6.0631);
        }
        else
        {
            ExpectNoStatus();
            EXPECT_EQ(fSource->versionNumber, -1.0);
        }
        EXPECT_EQ(fSource->GetDevice()->GetTimeOut(), 3000u) << "the status read's time-out is kept";
        fBox->SetValueCount(-1);
        fBox->SetShortReplies(0, 0);
    }
}

// The box's numbers have five decimals: a check value of 8888.0001 comes in
// a whole reply written with more, and is rejected all the same.
TEST_F(BoxStatus, ACheckValueOf8888Point0001IsRejected)
{
    std::vector<double> values(17, 0.0);
    values[0] = 6.0627;
    values[3] = 8888.0;
    std::string reply = SimulatedInterfaceBox::FormatReply(values);
    const size_t field = 1 + 3 * 14 + 1;
    ASSERT_EQ(reply.substr(field, 13), "  8.88800E+03");
    reply.replace(field, 13, "8.8880001E+03");
    ASSERT_EQ(reply.size(), 243u);
    fBox->ScriptReply(reply);
    fBox->SetStatusValue(2, 2.0);
    TraceCapture trace;
    EXPECT_EQ(fSource->MBLTestConnection(), -1);
    EXPECT_TRUE(Has(trace.Text(), kBadTrace));
    ExpectNoStatus();
    EXPECT_EQ(fSource->versionNumber, -1.0);
    // The battery then counts as good; the next whole reply says it is not.
    fBox->ScriptReply(reply);
    EXPECT_TRUE(fSource->IsBatteryStatusOK());
    EXPECT_FALSE(fSource->IsBatteryStatusOK());
}

// A closed device is opened for the status; a failed read after a held
// status leaves no stale values behind; a source without a device reads no
// status.
TEST_F(BoxStatus, AFailedReadForgetsTheFormerStatus)
{
    fSource->CloseDevice();
    ASSERT_TRUE(fSource->GetStatus());
    EXPECT_TRUE(fSource->GetDevice()->IsOpen());
    fBox->SetShortReplies(1, 2);
    EXPECT_FALSE(fSource->GetStatus());
    ExpectNoStatus();

    fSource->InitDevice(GPortRef());
    TakeCommands();
    EXPECT_FALSE(fSource->GetStatus());
    EXPECT_TRUE(fBox->Log().empty());
}

// The battery is read from the box each time it is asked; without a valid
// status it counts as good.
TEST_F(BoxStatus, TheBatteryIsReadFreshFromTheBox)
{
    for (double battery : {0.0, 0.7, 1.0, 2.0, 0.0})
    {
        SCOPED_TRACE(battery);
        fBox->SetStatusValue(2, battery);
        TakeCommands();
        EXPECT_EQ(fSource->IsBatteryStatusOK(), battery < 1.0);
        EXPECT_EQ(TakeCommands(), (std::vector<std::string>{"s\r", "s{7}\r"}));
    }
    fBox->SetStatusValue(2, 2.0);
    fBox->SetStatusValue(3, 8888.1);
    EXPECT_TRUE(fSource->IsBatteryStatusOK()) << "bad status";
    ExpectNoStatus();
}

// The device ID is status value 16 as text; it is read when no status is
// held, and is empty when the box gives none.
TEST_F(BoxStatus, TheDeviceIDIsStatusValueSixteenAsText)
{
    fBox->SetStatusValue(16, 1234);
    EXPECT_EQ(fSource->GetDeviceID(), L"1234");
    EXPECT_EQ(TakeCommands(), (std::vector<std::string>{"s\r", "s{7}\r"}));
    EXPECT_EQ(fSource->GetDeviceID(), L"1234");
    EXPECT_TRUE(TakeCommands().empty()) << "the held status serves";

    fBox->SetStatusValue(3, 0.0);
    EXPECT_FALSE(fSource->GetStatus());
    EXPECT_EQ(fSource->GetDeviceID(), L"");
}

// After connecting the box is woken and kept powered.
TEST_F(BoxStatus, AfterConnectingTheBoxIsWokenAndKeptPowered)
{
    fSource->MBLInitAfterConnect();
    EXPECT_EQ(TakeCommands(), (std::vector<std::string>{"s\r", "s\r", "s{102,-1}\r"}));
    EXPECT_EQ(fBox->GetPower(), SimulatedInterfaceBox::Power::kKeptOn);
    EXPECT_TRUE(fSource->IsPowerKeptOn());

    // Without a port nothing is sent.
    fSource->InitDevice(GPortRef());
    fSource->PowerAlwaysOn();
    EXPECT_TRUE(TakeCommands().empty());
}

// Power save: a box with only a temperature sensor (no warm-up, no output)
// saves power, unless enhanced timing is on or the analog output sent last
// runs a waveform.
TEST_F(BoxStatus, PowerSaveOnlyWhenNothingNeedsThePower)
{
    GMBLBrain* coordinator = fBrain.Get()->GetMBLBrain();
    ASSERT_NE(coordinator, nullptr);
    GMBLSensor* temperature = AttachSensor(coordinator, L"TMP", fSource->GetID(), 1);
    ASSERT_NE(temperature, nullptr);
    ASSERT_EQ(temperature->sensorRecord.WarmUpTime, 0.0);
    struct Case
    {
        const char* name;
        bool enhanced;
        int32_t waveForm;
        std::string command;
    };
    const Case cases[] = {{"only a temperature sensor", false, 0, "s{102,0}\r"},
                          {"enhanced timing on", true, 0, "s{102,-1}\r"},
                          {"the analog output runs", false, 2, "s{102,-1}\r"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        fSource->SetEnhancedTiming(c.enhanced);
        AnalogOutSettings output;
        output.waveForm = c.waveForm;
        fSource->SetAnalogOutSettings(output);
        fSource->SetAnalogOutput();
        TakeCommands();
        fSource->SavePowerMode();
        EXPECT_EQ(TakeCommands(), std::vector<std::string>{c.command});
        EXPECT_EQ(fSource->IsPowerKeptOn(), c.command == "s{102,-1}\r");
    }
    coordinator->DeleteAllSensors();
}

// Deleting the device powers the box down first; a send that fails is
// traced and the device is deleted all the same.
TEST_F(BoxStatus, DeletingTheDevicePowersTheBoxDown)
{
    TraceCapture trace;
    fSource->DeleteDevice();
    EXPECT_EQ(fSource->GetDevice(), nullptr);
    EXPECT_EQ(TakeCommands(), std::vector<std::string>{"s{102,0}\r"});
    EXPECT_EQ(fBox->GetPower(), SimulatedInterfaceBox::Power::kSaving);
    EXPECT_FALSE(Has(trace.Text(), L"Failure Powering down Tessora"));

    fSource->InitDevice(Port());
    ASSERT_EQ(fSource->OpenDevice(Port()), 0);
    fBox->Unplug();
    fSource->DeleteDevice();
    EXPECT_EQ(fSource->GetDevice(), nullptr);
    EXPECT_TRUE(Has(trace.Text(), L"Failure Powering down Tessora"));
}

// A source going away powers its box down.
TEST_F(BoxStatus, ASourceGoingAwayPowersItsBoxDown)
{
    fBrain.Get()->GetSourceServer()->DeleteAllSources();
    fSource = nullptr;
    EXPECT_EQ(TakeCommands(), std::vector<std::string>{"s{102,0}\r"});
}
// A heat pulser's column gets an empty first row when the coordinator's
// collection starts and an empty last row when it stops; rows that hold a
// count keep it, and outside a collection nothing is touched.  A real run
// over the simulated box checks the empty rows (gui_interfacebox's
// BoxCollection.EachHeatPulseDuringARunCountsInTheHeatersLatestRow); the
// collecting flag is set here by hand because a pulse counted in the row the
// stop marks, and a start outside a collection, are moments no real run
// reaches on demand: the pulse's row follows the worker's timing.
TEST_F(BoxStatus, AHeatPulsersColumnGetsEmptyFirstAndLastRows)
{
    GMBLBrain* coordinator = fBrain.Get()->GetMBLBrain();
    GDataSet* latest = coordinator->FindOrCreateLatestDataSet();
    ASSERT_NE(latest, nullptr);
    GColumn* time = AddNamedColumn(latest, L"Time");
    time->userCreated = false;
    time->matchTag = L"Time";
    ASSERT_EQ(latest->GetBaseColumnID(), time->GetID());
    GColumn* heater = AddNamedColumn(latest, L"Heat pulse");
    heater->userCreated = false;
    heater->sensorColumn = true;
    GMBLSensor* pulser = AttachSensor(coordinator, L"HP", fSource->GetID(), 6);
    ASSERT_NE(pulser, nullptr);
    pulser->SetSensorColumnIDs({heater->GetID()});
    ASSERT_EQ(coordinator->GetColumnIDForChannel(fSource->GetID(), 6), heater->GetID());
    fSource->MBLCreateCollectHandler();
    ASSERT_NE(fSource->GetCollectHandler(), nullptr);
    auto rows = [heater] {
        std::vector<std::string> texts;
        for (uint32_t row = 0; row < heater->GetCellCount(); ++row)
        {
            double value = 0.0;
            texts.push_back(heater->GetValue(row, &value, true) ? std::to_string(int(value)) : "empty");
        }
        return texts;
    };

    fSource->MBLStartCollection();
    EXPECT_TRUE(rows().empty()) << "no collection in progress";

    coordinator->SetCollectingFlag(true);
    fSource->MBLStartCollection();
    EXPECT_EQ(rows(), std::vector<std::string>{"empty"});
    double first = 0.0;
    EXPECT_TRUE(heater->GetValue(0, &first, false) && std::isnan(first)) << "the row holds NaN";
    for (double t : {0.0, 0.5, 1.0})
        time->SetValueAt(time->GetCellCount(), t);
    heater->SetValueAt(1, 1.0);
    fSource->MBLStopCollection();
    EXPECT_EQ(rows(), (std::vector<std::string>{"empty", "1", "empty"}));

    // A count in the last row stays.
    heater->SetValueAt(2, 2.0);
    fSource->MBLStopCollection();
    EXPECT_EQ(rows(), (std::vector<std::string>{"empty", "1", "2"}));
    coordinator->SetCollectingFlag(false);
    fSource->SetCollectHandler(nullptr);
    coordinator->DeleteAllSensors();
}
}   // namespace box_status

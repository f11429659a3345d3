// A document holding the three smaller devices: a balance gone offline with
// its "OHAUS" sensor, a DAQ box with four sensors and its heat column, and a
// digital output unit watching the box's temperature column.  It is saved
// and opened again as File › Open opens it, and every device's element
// reads back as it was written.  With KELMORA_SAVE_DEVICES_DOCUMENT set, the
// document is also written there, for a look at it in the program.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "core/app/GDocument.h"
#include "core/collection/GCollectionRecord.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/devices/GMBLOhausScoutProSource.h"
#include "core/devices/GMBLPRXSource.h"
#include "core/dialogs/GDialogs.h"
#include "core/objects/GFileRef.h"
#include "core/pages/GPage.h"
#include "core/pageobjects/GUIObject.h"
#include "core/sensors/GMBLSensor.h"
#include "tests/daqbox/DaqBoxTestSupport.h"
#include "tests/support/ScriptedBalanceDevice.h"

namespace digital_out_documents
{
namespace
{
class DeviceDocument : public DaqBoxTest
{
protected:
    DeviceDocument() : fBalance(std::make_shared<ScriptedBalance>())
    {
        std::shared_ptr<ScriptedBalance> balance = fBalance;
        GMBLOhausScoutProSource::SetTransportMaker([balance](GMBLSource* owner, const GPortRef& port) -> GDeviceIO* {
            return new ScriptedBalanceDevice(balance, owner, port);
        });
    }
    ~DeviceDocument() override
    {
        SetDigitalOutDialogEditor(nullptr);
        GMBLOhausScoutProSource::SetTransportMaker(nullptr);
    }
    GMBLSensor* SensorOf(uint32_t sourceID, const wchar_t* idName) const
    {
        for (GMBLSensor* sensor : fCoordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, sourceID))
            if (sensor->sensorRecord.IDName == idName)
                return sensor;
        return nullptr;
    }
    uint32_t SourceOfType(int type) const
    {
        const std::vector<uint32_t> ids = fCoordinator->GetMBLSourceIDs(type);
        return ids.size() == 1 ? ids.front() : 0;
    }
    // Each device source's element as the document writes it.
    std::vector<std::wstring> Elements() const
    {
        std::vector<std::wstring> texts;
        for (int type : {kStdTypeSourceMBLOhausScoutPro, kStdTypeSourceMBLTrivox})
            if (GMBLSource* source = fCoordinator->GetSourceByID(SourceOfType(type), false))
            {
                std::wostringstream stream;
                source->WriteToXMBLStream(&stream);
                texts.push_back(stream.str());
            }
        for (GStdObject* unit : fBrain.Get()->GetSourceServer()->GetChildrenOfType(kStdTypeSourceMBLPRX))
        {
            std::wostringstream stream;
            static_cast<GMBLPRXSource*>(unit)->WriteToXMBLStream(&stream);
            texts.push_back(stream.str());
        }
        return texts;
    }

    std::shared_ptr<ScriptedBalance> fBalance;
};

TEST_F(DeviceDocument, ABalanceADaqBoxAndAnOutputUnitOpenAgainUnchanged)
{
    GMBLTrivoxSource* box = StartUp({kTemperatureAutoID, kVoltageAutoID, kVoltageAutoID, kHeatPulserAutoID});
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(Sensors().size(), 4u);
    const uint32_t boxID = box->GetID();
    GMBLSensor* temperature = SensorOf(boxID, L"TMP");
    if (temperature == nullptr)
        for (GMBLSensor* sensor : Sensors())
            if (sensor->channelIndex == 1)
                temperature = sensor;
    ASSERT_NE(temperature, nullptr);

    // The balance on its line, connected by the coordinator, with its sensor.
    const GPortRef port(2, L"/dev/usb/balance", L"/dev/usb/balance", 1027, 24577);
    const uint32_t balanceID = fBrain.Get()->GetSourceServer()->NewMBLSource(kStdTypeSourceMBLOhausScoutPro, &port);
    ASSERT_NE(balanceID, 0u);
    ASSERT_EQ(fCoordinator->ConnectMBLSource(balanceID), 0);
    fCoordinator->ConnectSensorToChannel(balanceID, 1, L"OHAUS", 1, false);
    DeliverAllPendingMessages();
    fCoordinator->StopAllLiveReadouts();
    ASSERT_NE(SensorOf(balanceID, L"OHAUS"), nullptr);

    // The digital output unit switches lines 1 and 2 above 25 on the
    // temperature column (Experiment › Digital Output).
    GColumn* watched = SensorColumn(temperature);
    ASSERT_NE(watched, nullptr);
    SetDigitalOutDialogEditor([&](GMBLPRXSourceRecord* record) {
        record->enabled = true;
        record->objectID = watched->GetID();
        record->above = true;
        record->value = 25.0;
        record->lineIndex = 2;
    });
    {
        ScriptedDialogs dialogs;
        fCoordinator->UserDigitalOut(boxID, 1);
    }
    ASSERT_EQ(fBrain.Get()->GetSourceServer()->GetChildrenOfType(kStdTypeSourceMBLPRX).size(), 1u);

    // A run of both devices; the heat pulser is switched on once.
    {
        std::lock_guard<std::mutex> lock(fBalance->mutex);
        fBalance->weight = 152.5;
        fBalance->scriptedReadings.assign({"      150.25 g\r\n", "      150.75 g\r\n", "      151.25 g\r\n",
                                           "      151.75 g\r\n", "      152.00 g\r\n", "      152.25 g\r\n"});
    }
    for (int32_t channel = 0; channel < 3; ++channel)
        fBox.SetSignal(channel, [channel](uint64_t sample) { return 1.0 + 0.25 * channel + 0.05 * double(sample); });
    fBox.SetStartFrames(1);
    TimeBased(1.0, 100000.0);
    ASSERT_EQ(MessageToID(kStdTypeMBLBrain, kMsgStartCollection, nullptr), 0);
    ASSERT_TRUE(fCoordinator->GetCollectingFlag());
    MessageToID(kStdTypeMBLBrain, kMsgHeat, nullptr);
    uint32_t seen = 0;
    int32_t idle = 0;
    EXPECT_TRUE(TickUntil([&] {
        GColumn* column = SensorColumn(temperature);
        const uint32_t cells = column != nullptr ? column->GetCellCount() : 0;
        if ((cells > seen || ++idle > 200) && cells < 6)
            fBox.AddFrames(1);
        if (cells > seen)
            idle = 0;
        seen = cells;
        // The balance's thread weighs at its own pace beside the box's.
        GColumn* weighed = SensorColumn(SensorOf(balanceID, L"OHAUS"));
        return cells >= 6 && weighed != nullptr && weighed->GetCellCount() > 0;
    }));
    MessageToID(kStdTypeMBLBrain, kMsgStopCollection, nullptr);
    DeliverAllPendingMessages();
    GColumn* temperatureColumn = SensorColumn(temperature);
    GColumn* weightColumn = SensorColumn(SensorOf(balanceID, L"OHAUS"));
    ASSERT_NE(temperatureColumn, nullptr);
    ASSERT_NE(weightColumn, nullptr);

    // Both devices go offline, as on a machine without them; a reading the
    // balance's thread had under way may still join its column meanwhile, so
    // the cells are taken once the devices are gone, as they are saved.
    fCoordinator->DisconnectMBLSource(balanceID);
    GMBLOhausScoutProSource::SetTransportMaker(nullptr);
    fCoordinator->DisconnectMBLSource(boxID);
    DeliverAllPendingMessages();
    const std::vector<double> temperatures = CellValues(temperatureColumn);
    ASSERT_GE(temperatures.size(), 6u);
    const std::vector<double> weights = CellValues(weightColumn);
    EXPECT_FALSE(weights.empty()) << "the balance weighed during the run";
    const std::vector<std::wstring> elements = Elements();
    ASSERT_EQ(elements.size(), 3u);

    // The page as a person would arrange it (inches): the thermometer on the
    // left, the table across the top, the graphs in a row below it.
    GPage* page = fBrain.Get()->GetActivePage();
    ASSERT_NE(page, nullptr);
    std::vector<GUIObject*> graphs;
    for (GUIObject* object : page->GetDisplayList())
    {
        if (object->GetStdType() == kStdTypePageThermometer)
            object->SetXBounds(GRealRect(0.2, 0.2, 1.6, 8.6));
        else if (object->GetStdType() == kStdTypePageTable)
            object->SetXBounds(GRealRect(1.8, 0.2, 13.0, 5.0));
        else if (object->GetStdType() == kStdTypePageGraphCartesian)
            graphs.push_back(object);
    }
    const double width = 11.2 / double(std::max<size_t>(graphs.size(), 1));
    for (size_t i = 0; i < graphs.size(); ++i)
        graphs[i]->SetXBounds(GRealRect(1.8 + width * double(i), 5.2, 1.8 + width * double(i + 1) - 0.1, 8.6));

    if (const char* path = std::getenv("KELMORA_SAVE_DEVICES_DOCUMENT"))
    {
        GFileRef target(ConvertUTF8ToWide(path), 0);
        cppstring name;
        ASSERT_TRUE(fBrain.Get()->GetDocument()->DoSaveCurrentFile(0, false, &target, name, true, true));
    }
    TempFolder folder;
    ASSERT_TRUE(SaveAndReopen(folder.Path() + "devices.cmbl"));

    EXPECT_EQ(Elements(), elements) << "the balance, the box and the output unit read back as written";
    const uint32_t reopenedBalance = SourceOfType(kStdTypeSourceMBLOhausScoutPro);
    ASSERT_NE(reopenedBalance, 0u);
    EXPECT_FALSE(fCoordinator->GetSourceByID(reopenedBalance, false)->IsConnected());
    // A reading the stop cut short leaves an empty cell, which reads back empty.
    EXPECT_THAT(CellValues(SensorColumn(SensorOf(reopenedBalance, L"OHAUS"))),
                testing::Pointwise(testing::NanSensitiveDoubleEq(), weights));
    const uint32_t reopenedBox = SourceOfType(kStdTypeSourceMBLTrivox);
    ASSERT_NE(reopenedBox, 0u);
    EXPECT_EQ(fCoordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, reopenedBox).size(), 4u);
    GColumn* heat = FindColumnByID(fCoordinator->GetColumnIDForChannel(reopenedBox, 4));
    ASSERT_NE(heat, nullptr) << "the heat column";
    EXPECT_GE(heat->GetCellCount(), 1u);
}
}   // namespace
}   // namespace digital_out_documents

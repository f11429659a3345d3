// A smart sensor's stored calibration over the simulated USB interface of a
// device file: stored by the calibration dialog's write on OK, it comes back
// after the sensor is unplugged and plugged in again (the file rewritten)
// with the preference "Smart Sensor", and factory defaults bring the
// factory calibration back the same way.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/app/GDocument.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GTextUtils.h"
#include "core/objects/GMessages.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/GMBLSensorMap.h"
#include "tests/sensor/SmartMemoryTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/usb/PluggedInterfaceTest.h"

namespace smart_sensor_replug
{
const char kUnusedPath[] = "/dev/usb/replug-unused";
const char kFilePath[] = "/dev/usb/replug-interface";
constexpr int kOK = -5;
constexpr int kWrite = 0;

std::string Hex(const uint8_t* bytes, size_t count)
{
    std::string text;
    char pair[4];
    for (size_t i = 0; i < count; ++i)
    {
        std::snprintf(pair, sizeof pair, "%02X", bytes[i]);
        text += pair;
    }
    return text;
}

class SmartSensorReplug : public PluggedInterfaceTest
{
protected:
    SmartSensorReplug() : PluggedInterfaceTest(kUnusedPath, DRAVIO_SIM_SIGNAL_CONSTANT, {2.1}, "kelmora-replug-")
    {
        EXPECT_EQ(DravioSim_UnplugDevice(kPluggedVendor, kPluggedInterface, kUnusedPath), 0);
        DDSRecord device;
        const DDSRecord host = PressureRecord();
        ConvertDDSRecordToDevice(&device, &host, false);
        fPlugged = "2295 3 " + std::string(kFilePath) + "\nsensor 24\nrecord " +
                   Hex(device.Bytes(), DRAVIO_DDS_RECORD_SIZE) + "\nsignal constant 2.1\n";
        fFile = fFiles.WriteFile("devices", "# nothing plugged in\n");
        setenv("DRAVIO_SIMULATION_DEVICES", fFile.c_str(), 1);
    }
    ~SmartSensorReplug() override
    {
        SetCalibrateDialogEditor(nullptr);
        unsetenv("DRAVIO_SIMULATION_DEVICES");
    }
    // The file rewritten whole, then File > New's scan (the document left as
    // saved).
    GMBLSensor* Replug(bool plugged)
    {
        const std::string fresh = fFiles.WriteFile("devices.new", plugged ? fPlugged : "# nothing plugged in\n");
        std::rename(fresh.c_str(), fFile.c_str());
        // The calibration is in the sensor: nothing to save.
        GetAppDocument()->SetModified(false);
        MessageToAppBrain(kMsgFileNew, nullptr);
        DeliverAllPendingMessages();
        for (uint32_t id : fCoordinator->GetConnectedMBLSourceIDs(0))
            if (GMBLSensor* sensor = fCoordinator->GetSensorForChannelIndex(id, 1))
            {
                fSourceID = id;
                return sensor;
            }
        return nullptr;
    }
    void Calibrate(const std::function<void(SCalibrateDlgOptions*)>& edit)
    {
        SetCalibrateDialogEditor(edit);
        GMBLBrain::ChannelPair pair{fSourceID, 1};
        MessageToID(kStdTypeMBLBrain, kMsgCalibrateSensor, &pair);
        SetCalibrateDialogEditor(nullptr);
    }
    TempFolder fFiles;
    std::string fFile;
    std::string fPlugged;
    uint32_t fSourceID = 0;
};

TEST_F(SmartSensorReplug, AStoredCalibrationComesBackAfterReplugAndFactoryDefaultsBringTheFactoryOneBack)
{
    GMBLSensor* sensor = Replug(true);
    ASSERT_NE(sensor, nullptr);
    ASSERT_TRUE(sensor->smartRecordValid);
    const cppstring factoryUnits = sensor->GetCalibrationUnits();
    const DDSRecord factory = sensor->smartRecord;
    {
        // A new page 1 in psi, the default page, retrieved from the sensor.
        ScriptedDialogs dialogs({kOK, kWrite});
        Calibrate([](SCalibrateDlgOptions* r) {
            DDSCalibrationPage& page = r->ddsRecord.CalibrationPages[1];
            page.CalibrationCoefficientA = 0.0f;
            page.CalibrationCoefficientB = 0.145f;
            page.CalibrationCoefficientC = 0.0f;
            CopyStringToDDSField(L"psi", page.Units, sizeof page.Units);
            r->ddsRecord.HighestValidCalPage = 1;
            r->ddsRecord.ActiveCalPage = 1;
            r->storage = kCalibrationSmartSensor;
            r->storageChanged = true;
        });
    }
    ASSERT_EQ(Replug(false), nullptr) << "unplugged";
    sensor = Replug(true);
    ASSERT_NE(sensor, nullptr);
    EXPECT_EQ(sensor->calibrationStorage, kCalibrationSmartSensor);
    EXPECT_EQ(sensor->smartRecord.ActiveCalPage, 1);
    EXPECT_EQ(sensor->smartRecord.CalibrationPages[1].CalibrationCoefficientB, 0.145f);
    EXPECT_EQ(sensor->GetCalibrationUnits(), L"psi") << "the readout in the stored units";

    {
        // Factory defaults: the factory record again.
        ScriptedDialogs dialogs({kOK, kWrite});
        Calibrate([&factory](SCalibrateDlgOptions* r) {
            r->ddsRecord = factory;
            r->factoryDefaultsWritten = true;
        });
    }
    ASSERT_EQ(Replug(false), nullptr);
    sensor = Replug(true);
    ASSERT_NE(sensor, nullptr);
    EXPECT_EQ(sensor->smartRecord.ActiveCalPage, factory.ActiveCalPage);
    EXPECT_EQ(sensor->GetCalibrationUnits(), factoryUnits);
}
}   // namespace smart_sensor_replug

// The write of a smart sensor's record when the calibration dialog ends
// with OK, over the simulated USB interface with a gas-pressure sensor: the
// question asked by the number the device reports, the bytes that reach the
// sensor's memory (little-endian floats, the checksum, the batch code after
// factory defaults), the read-back, and a failed write or a damaged
// read-back, which apply nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/app/GDocument.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GStringTable.h"
#include "core/objects/GMessages.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/GMBLSensorMap.h"
#include "tests/sensor/SmartMemoryTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/usb/PluggedInterfaceTest.h"

namespace smart_sensor_write
{
// Runs the calibration command against a simulated interface and compares the raw bytes of its
// memory with the record held by the sensor object. The fixture stores a pressure record in the
// device and scans for it. A test then calls Pressure() to find the sensor, edits the working
// record through Calibrate() and reads the result with Memory(). Pressure() has to come first,
// since it sets the source ID that Calibrate() sends. Scripted answers are used in order: the
// first ends the calibration dialog, the second answers the box about the write.
const char kWritePath[] = "/dev/usb/smart-write-interface";
constexpr int kOK = -5;
constexpr int kWrite = 0;

class SmartSensorWrite : public PluggedInterfaceTest
{
protected:
    // The number 24 and the record go into the device before File > New, so that the scan finds
    // both. The pending messages are delivered before a test asks for the sensor.
    SmartSensorWrite() : PluggedInterfaceTest(kWritePath, DRAVIO_SIM_SIGNAL_CONSTANT, {2.1}, "kelmora-smartwrite-")
    {
        EXPECT_EQ(DravioSim_SetSensor(kPluggedVendor, kPluggedInterface, kWritePath, 24), 0);
        SetMemory(PressureRecord());
        MessageToAppBrain(kMsgFileNew, nullptr);
        DeliverAllPendingMessages();
    }
    ~SmartSensorWrite() override { SetCalibrateDialogEditor(nullptr); }
    // Takes a record in host form and converts it, as the simulated device keeps the device form.
    static void SetMemory(const DDSRecord& host)
    {
        DDSRecord device;
        ConvertDDSRecordToDevice(&device, &host, false);
        EXPECT_EQ(DravioSim_SetDDSRecord(kPluggedVendor, kPluggedInterface, kWritePath, device.Bytes()), 0);
    }
    // Returns the device form unconverted, so floats in it are to be read with FloatAt() and not
    // through the record's fields.
    static DDSRecord Memory()
    {
        DDSRecord device;
        EXPECT_EQ(DravioSim_GetDDSRecord(kPluggedVendor, kPluggedInterface, kWritePath, device.Bytes()), 0);
        return device;
    }
    // Takes the first connected source and its channel 1, and remembers the source for
    // Calibrate(). Returns null when nothing is connected, leaving fSourceID as it was.
    GMBLSensor* Pressure()
    {
        const std::vector<uint32_t> ids = fCoordinator->GetConnectedMBLSourceIDs(0);
        if (ids.empty())
            return nullptr;
        fSourceID = ids.front();
        return fCoordinator->GetSensorForChannelIndex(fSourceID, 1);
    }
    // The calibration command with the dialog's working record edited.
    void Calibrate(const std::function<void(SCalibrateDlgOptions*)>& edit)
    {
        SetCalibrateDialogEditor(edit);
        GMBLBrain::ChannelPair pair{fSourceID, 1};
        MessageToID(kStdTypeMBLBrain, kMsgCalibrateSensor, &pair);
        SetCalibrateDialogEditor(nullptr);
    }
    // Joins four bytes, lowest first, so the result does not depend on the byte order of the host.
    // The bytes 00 00 A0 3F give 0x3FA00000, which is 1.25. The copy through memcpy also allows
    // odd offsets such as 89.
    static float FloatAt(const DDSRecord& device, size_t offset)
    {
        const uint8_t* b = device.Bytes() + offset;
        const uint32_t bits = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    uint32_t fSourceID = 0;
};

TEST_F(SmartSensorWrite, TheSameNumberAsksAndWritesTheDeviceForm)
{
    GMBLSensor* sensor = Pressure();
    ASSERT_NE(sensor, nullptr);
    ASSERT_TRUE(sensor->smartRecordValid);
    // Cleared so that the modified flag at the end can be put down to the calibration command.
    GetAppDocument()->SetModified(false);
    ScriptedDialogs dialogs({kOK, kWrite});
    Calibrate([](SCalibrateDlgOptions* r) {
        DDSCalibrationPage& page = r->ddsRecord.CalibrationPages[1];
        page.CalibrationCoefficientA = 1.25f;
        page.CalibrationCoefficientB = -3.5f;
        CopyStringToDDSField(L"psi", page.Units, sizeof page.Units);
        r->ddsRecord.ActiveCalPage = 2;
    });
    ASSERT_GE(dialogs.Shown().size(), 2u);
    EXPECT_EQ(dialogs.Shown()[1].title, GetStringByKey(L"IDSX_BURN_SENSOR_MEMORY_TITLE"));
    EXPECT_EQ(dialogs.Shown()[1].text, GetStringByKey(L"IDSX_BURN_SENSOR_MEMORY_WARNING"));

    const DDSRecord device = Memory();
    // Page 0 has its coefficients A and B at 70 and 74 and its units at 82, and a page takes 19
    // bytes. Page 1 therefore has them at 89, 93 and 101.
    EXPECT_EQ(FloatAt(device, 70 + 19), 1.25f);
    EXPECT_EQ(FloatAt(device, 74 + 19), -3.5f);
    // The edit did not touch this field, so it shows that the rest of the record is converted too.
    EXPECT_EQ(FloatAt(device, 48), 0.1f) << "the typical period, little-endian";
    // The units were entered as "psi" and stand in the memory with parentheses.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(device.Bytes()) + 82 + 19, 5), "(psi)");
    EXPECT_EQ(device.Bytes()[69], 2);
    // The checksum is calculated over the device form, as that is what the memory holds.
    EXPECT_EQ(device.Bytes()[127], CalculateDDSDataChecksum(&device));
    EXPECT_EQ(device.LotCode[0], 0x08) << "no stamp without factory defaults";
    EXPECT_EQ(device.LotCode[1], 0x17);
    // Read back: the sensor holds what its memory holds.
    EXPECT_EQ(sensor->smartRecord.CalibrationPages[1].CalibrationCoefficientB, -3.5f);
    EXPECT_EQ(sensor->smartRecord.ActiveCalPage, 2);
    EXPECT_TRUE(GetAppDocument()->IsModified());
}

TEST_F(SmartSensorWrite, AnotherNumberIsWrittenOnlyAfterFactoryDefaultsAndThenStamped)
{
    GMBLSensor* sensor = Pressure();
    ASSERT_NE(sensor, nullptr);
    const DDSRecord before = Memory();
    {
        ScriptedDialogs dialogs({kOK, kOK});
        // The device still reports 24, so a record for 25 belongs to another sensor and is refused
        // without the factory defaults flag.
        Calibrate([](SCalibrateDlgOptions* r) { r->ddsRecord.SensorNumber = 25; });
        ASSERT_GE(dialogs.Shown().size(), 2u);
        EXPECT_EQ(dialogs.Shown()[1].text, GetStringByKey(L"IDSX_CANNOT_BURN"));
        EXPECT_TRUE(SameBytes(Memory(), before)) << "no write";
    }
    // The stamp depends on the date. The clock stands at noon UTC, which is already the next year
    // in zones far enough east, so the zone is fixed as well.
    ScopedTimeZone utc("UTC");
    ScopedClock clock(1798718400);   // 31 December 2026
    ScriptedDialogs dialogs({kOK, kWrite});
    Calibrate([](SCalibrateDlgOptions* r) {
        r->ddsRecord.SensorNumber = 25;
        // This flag is the one difference from the refused attempt above: it turns the refusal
        // into a question that can be answered with Write.
        r->factoryDefaultsWritten = true;
    });
    ASSERT_GE(dialogs.Shown().size(), 2u);
    EXPECT_EQ(dialogs.Shown()[1].text, GetStringByKey(L"IDSX_BURN_DIFFERENT_SENSOR_WARNING"));
    const DDSRecord device = Memory();
    EXPECT_EQ(device.SensorNumber, 25);
    // BCD keeps one decimal digit in each half byte, so 26 is stored as 0x26 and not as 0x1A.
    EXPECT_EQ(device.LotCode[0], 0x26) << "the year in BCD";
    EXPECT_EQ(device.LotCode[1], 0x53) << "the week in BCD";
    // Holds only if the checksum covers the batch code, so the stamp must be in the record before
    // the checksum is taken.
    EXPECT_EQ(device.Bytes()[127], CalculateDDSDataChecksum(&device));
}

TEST_F(SmartSensorWrite, AFailedWriteOrADamagedReadBackAppliesNothing)
{
    GMBLSensor* sensor = Pressure();
    ASSERT_NE(sensor, nullptr);
    struct Case
    {
        const char* what;
        bool writeFails, readDamaged;
    };
    // The failed write first: it leaves the memory as it was for the next.
    for (const Case& c : {Case{"write fails", true, false}, Case{"read-back damaged", false, true}})
    {
        SCOPED_TRACE(c.what);
        // Both switches are set in every case, so exactly one kind of failure is active at a time.
        ASSERT_EQ(DravioSim_SetRecordWriteFails(kPluggedVendor, kPluggedInterface, kWritePath, c.writeFails), 0);
        ASSERT_EQ(DravioSim_SetRecordReadCorrupts(kPluggedVendor, kPluggedInterface, kWritePath, c.readDamaged), 0);
        const int32_t storage = sensor->calibrationStorage;
        const cppstring calibration = sensor->GetCalibrationIDName();
        GetAppDocument()->SetModified(false);
        ScriptedDialogs dialogs({kOK, kWrite});
        Calibrate([](SCalibrateDlgOptions* r) {
            r->ddsRecord.CalibrationPages[0].CalibrationCoefficientB = 60.0f;
            // A change of storage is asked for along with the new coefficient, to show that the
            // failure holds back both.
            r->storage = kCalibrationDocument;
            r->storageChanged = true;
        });
        EXPECT_FALSE(GetAppDocument()->IsModified());
        EXPECT_EQ(sensor->calibrationStorage, storage);
        EXPECT_EQ(sensor->GetCalibrationIDName(), calibration);
        // In the damaged case the memory already has 60 while the sensor object must keep its
        // former value.
        EXPECT_NE(sensor->smartRecord.CalibrationPages[0].CalibrationCoefficientB, 60.0f);
        ASSERT_EQ(DravioSim_SetRecordWriteFails(kPluggedVendor, kPluggedInterface, kWritePath, 0), 0);
        ASSERT_EQ(DravioSim_SetRecordReadCorrupts(kPluggedVendor, kPluggedInterface, kWritePath, 0), 0);
    }
    // The damaged read-back came after the write: the memory holds it.
    EXPECT_EQ(FloatAt(Memory(), 74), 60.0f);
}
}   // namespace smart_sensor_write

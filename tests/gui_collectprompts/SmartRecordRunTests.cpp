// A smart sensor on the simulated USB sensor interface, given by the device
// file with the record its memory holds: File › New's scan connects it, the
// record's figures set the run up, and Experiment › Collect, chosen in the
// menus, runs it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <memory>
#include <regex>
#include <string>

#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLCollectHandlerWendle.h"
#include "core/data/GColumn.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GMessages.h"
#include "core/sensors/DDSRecord.h"
#include "core/sensors/GMBLSensor.h"
#include "gui/menus/LXMenuManager.h"
#include "tests/coordinator/CoordinatorTestSupport.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/PluggedDeviceSupport.h"
#include "tests/support/UTF8SequenceCases.h"
#include "tests/usb/WendleTestSupport.h"
#include "tests/usb/WorkerPacedClock.h"
#include "tests/gui_collectprompts/SimulatedInterfaceRunTest.h"

namespace smart_record_run
{
const char kPath[] = "/dev/usb/smart-interface";
// An auto-ID that no entry of the sensor map claims: a smart sensor of its own.
const int32_t kSmartAutoID = 87;

// The memory of a smart sensor with these sampling figures, in device form
// with its checksum.
DDSRecord SmartMemory(float typical, float minimum, uint16_t samples)
{
    DDSRecord host;
    host.SensorNumber = uint8_t(kSmartAutoID);
    host.LotCode[0] = 0x21;
    host.LotCode[1] = 0x14;
    std::snprintf(host.SensorLongName, sizeof host.SensorLongName, "%s", "Light Probe");
    std::snprintf(host.SensorShortName, sizeof host.SensorShortName, "%s", "Light");
    host.TypSamplePeriod = typical;
    host.MinSamplePeriod = minimum;
    host.TypNumberofSamples = samples;
    host.HighestValidCalPage = 0;
    host.CalibrationPages[0].CalibrationCoefficientB = 1.0f;
    std::snprintf(host.CalibrationPages[0].Units, sizeof host.CalibrationPages[0].Units, "%s", "(V)");
    DDSRecord device;
    ConvertDDSRecordToDevice(&device, &host, false);
    return device;
}

std::string Hex(const DDSRecord& record)
{
    std::string text;
    char pair[4];
    for (size_t i = 0; i < sizeof(DDSRecord); ++i)
    {
        std::snprintf(pair, sizeof pair, "%02x", unsigned(record.Bytes()[i]));
        text += pair;
    }
    return text;
}

class SmartRecordRun : public SimulatedInterfaceRunTest
{
protected:
    // The device file names the interface with the smart sensor holding
    // that memory (renamed over the old file, as the simulation asks).
    void PlugWithMemory(const DDSRecord& memory)
    {
        const std::string text = std::string("2295 3 ") + kPath + "\nsensor " + std::to_string(kSmartAutoID) +
                                 "\nrecord " + Hex(memory) + "\nsignal constant 2.1\n";
        const std::string written = fFolder.WriteFile("devices.new", text);
        ASSERT_EQ(std::rename(written.c_str(), fFile.c_str()), 0);
    }
    // File › New: the scan finds the interface and connects its sensor.
    GMBLSensor* StartUp()
    {
        MessageToAppBrain(kMsgFileNew, nullptr);
        DeliverAllPendingMessages();
        const std::vector<GMBLSensor*> sensors = fCoordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, 0);
        return sensors.size() == 1 ? sensors.front() : nullptr;
    }
    size_t TimeRows() const
    {
        GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
        GColumn* time = latest != nullptr ? latest->FindColumnByName(L"Time") : nullptr;
        return time != nullptr ? time->GetCellCount() : 0;
    }
};

struct RecordCase
{
    const char* name;
    DDSRecord memory;
    double deltaT, seconds;
    bool checksumTraced;
    bool samplingTraced;
};

void PrintTo(const RecordCase& c, std::ostream* out) { *out << c.name; }

// A memory whose checksum byte is wrong; with a batch code that does not
// read either, the lenient test refuses it.
DDSRecord DamagedMemory(bool batchCodeReads)
{
    DDSRecord damaged = SmartMemory(0.1f, 0.01f, 300);
    if (!batchCodeReads)
        damaged.LotCode[1] = 0x60;
    damaged.Checksum ^= 0x5A;
    return damaged;
}

class SmartRecordCases : public SmartRecordRun, public ::testing::WithParamInterface<RecordCase>
{
};

// The memory's figures are outside input: they set the run only when they
// make one the collection dialog offers on the interface (a typical period
// from its 0.005 s to its 65.535 s, no shorter than the sensor's own
// minimum, and at least one sample); otherwise, with one trace line, and for
// a memory that fails its checksum, the run is the sensor map's for the
// smart sensor (a sample every 0.05 s for 10 s).  Collect then runs past its
// first row.
TEST_P(SmartRecordCases, TheMemorysFiguresGiveARunTheInterfaceCanCollect)
{
    const RecordCase& c = GetParam();
    PlugWithMemory(c.memory);
    TraceCapture traces;
    GMBLSensor* sensor = StartUp();
    ASSERT_NE(sensor, nullptr);
    const cppstring traced = traces.Text();
    const auto lines = [&traced](const cppstring& text) {
        size_t count = 0;
        for (size_t at = traced.find(text); at != cppstring::npos; at = traced.find(text, at + 1))
            ++count;
        return count;
    };
    EXPECT_EQ(lines(L"DDS CHECKSUM FAILED"), c.checksumTraced ? 1u : 0u) << traced;
    EXPECT_EQ(lines(L"make no run the interface collects"), c.samplingTraced ? 1u : 0u) << traced;
    const GCollectionRecord& record = fCoordinator->GetCollectionRecord();
    EXPECT_NEAR(record.DeltaT, c.deltaT, 1e-6);
    EXPECT_NEAR(record.MaxDuration, c.seconds, 1e-6);

    ScriptedDialogs dialogs;
    ChooseMenuItem(fMenus, "EXPR", "Coll");
    EXPECT_TRUE(fCoordinator->GetCollectingFlag()) << "Collect started the run";
    EXPECT_TRUE(WaitForWork([&] {
        fCoordinator->Message(kMsgCollectionUITick, nullptr);
        DeliverAllPendingMessages();
        return TimeRows() >= 2 || !fCoordinator->GetCollectingFlag();
    }));
    EXPECT_GE(TimeRows(), 2u) << "the run went past its first row";
    if (fCoordinator->GetCollectingFlag())
    {
        ChooseMenuItem(fMenus, "EXPR", "Coll");
    }
    EXPECT_FALSE(fCoordinator->GetCollectingFlag());
    EXPECT_TRUE(dialogs.Shown().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Memories, SmartRecordCases,
    ::testing::Values(RecordCase{"OfferedRun", SmartMemory(0.1f, 0.01f, 300), 0.1, 30.0, false, false},
                      RecordCase{"AtTheInterfacesShortestPeriod", SmartMemory(0.005f, 0.005f, 600), 0.005, 3.0, false,
                                 false},
                      RecordCase{"AtTheInterfacesLongestPeriod", SmartMemory(65.535f, 0.0f, 2), 65.535, 131.07,
                                 false, false},
                      RecordCase{"TinyPeriods", SmartMemory(2.35e-38f, 2.35e-38f, 600), 0.05, 10.0, false, true},
                      RecordCase{"HugePeriods", SmartMemory(3.4e38f, 3.4e38f, 2), 0.05, 10.0, false, true},
                      RecordCase{"AboveTheLongestPeriod", SmartMemory(66.0f, 0.01f, 2), 0.05, 10.0, false, true},
                      RecordCase{"MinimumAboveTypical", SmartMemory(0.1f, 0.5f, 300), 0.05, 10.0, false, true},
                      RecordCase{"NotANumber", SmartMemory(std::nanf(""), 0.01f, 300), 0.05, 10.0, false, true},
                      RecordCase{"Blank", DDSRecord(), 0.05, 10.0, true, false},
                      RecordCase{"NoSamples", SmartMemory(0.1f, 0.01f, 0), 0.05, 10.0, false, true},
                      RecordCase{"FailedChecksum", DamagedMemory(false), 0.05, 10.0, true, false},
                      RecordCase{"WrongChecksumButBatchCodeReads", DamagedMemory(true), 0.05, 10.0, true, false}),
    [](const ::testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.name); });

// A saved run whose stored length is gone (0 s), opened with File › Open
// while the smart sensor is plugged in: Collect says why it does not start.
TEST_F(SmartRecordRun, CollectRefusesARunOfNoLengthWithItsReason)
{
    PlugWithMemory(SmartMemory(0.1f, 0.01f, 300));
    ASSERT_NE(StartUp(), nullptr);
    const std::string path = fFolder.Path() + "run.cmbl";
    const std::string saved = SavedDocumentBytes(path);
    const std::regex length("<MBLCollectionMaxDuration>[^<]*</MBLCollectionMaxDuration>");
    ASSERT_TRUE(std::regex_search(saved, length));
    fFolder.WriteFile("run.cmbl", std::regex_replace(saved, length, "<MBLCollectionMaxDuration>0</MBLCollectionMaxDuration>"));
    ScriptedDialogs dialogs;
    ASSERT_TRUE(OpenAsFileMenuDoes(path));
    EXPECT_EQ(fCoordinator->GetCollectionRecord().MaxDuration, 0.0);

    ChooseMenuItem(fMenus, "EXPR", "Coll");
    EXPECT_FALSE(fCoordinator->GetCollectingFlag());
    // The checks of the collection dialog's OK, in their order.
    ASSERT_EQ(dialogs.Shown().size(), 2u);
    EXPECT_EQ(dialogs.Shown()[0].text, GetStringByKey(L"IDSX_NON_POSITIVE_EXP_LENGTH"));
    EXPECT_EQ(dialogs.Shown()[1].text,
              GetStringByKeyReplacing(L"IDSX_DELTAT_EXCEEDS_LENGTH", L"IDSX_DELTAT_EXCEEDS_LENGTH_TIME_UNIT_SUB",
                                      GetTimeUnitName(fCoordinator->GetCollectionRecord().TimeUnit, false, true)));
    EXPECT_EQ(TimeRows(), 0u);
}

// A linear page (K0 + K1 x) whose unused K2 is not a number is refused with
// one trace line, as any page with a figure that is not one, and the sensor
// keeps the sensor map's calibration; the same page with K2 0 is taken.
class LinearPageWithUnusedK2 : public SmartRecordRun, public ::testing::WithParamInterface<bool>
{
};

TEST_P(LinearPageWithUnusedK2, IsRefusedWhenK2IsNotANumber)
{
    const bool notANumber = GetParam();
    const DDSRecord sampled = SmartMemory(0.1f, 0.01f, 300);
    DDSRecord host;
    ConvertDDSRecordFromDevice(&host, &sampled);
    host.CalibrationEquation = 1;
    host.CalibrationPages[0].CalibrationCoefficientA = 0.5f;
    host.CalibrationPages[0].CalibrationCoefficientB = 2.0f;
    host.CalibrationPages[0].CalibrationCoefficientC = notANumber ? std::nanf("") : 0.0f;
    DDSRecord device;
    ConvertDDSRecordToDevice(&device, &host, false);
    PlugWithMemory(device);
    TraceCapture traces;
    GMBLSensor* sensor = StartUp();
    ASSERT_NE(sensor, nullptr);
    const cppstring traced = traces.Text();
    const cppstring refusal = L"calibration page(s) refused";
    const size_t first = traced.find(refusal);
    CalibrationRecord calibration;
    ASSERT_TRUE(sensor->GetCalibrationRecord(&calibration));
    if (notANumber)
    {
        EXPECT_NE(first, cppstring::npos) << traced;
        EXPECT_EQ(traced.find(refusal, first + 1), cppstring::npos) << "one trace line";
        EXPECT_EQ(calibration.StorageLocation, int32_t(kCalibrationSensorMap));
    }
    else
    {
        EXPECT_EQ(first, cppstring::npos) << traced;
        EXPECT_EQ(calibration.StorageLocation, int32_t(kCalibrationSmartSensor));
        EXPECT_NEAR(sensor->CalibrateValue(1.0), 2.5, 1e-6) << "0.5 + 2 x 1 V";
    }
}

INSTANTIATE_TEST_SUITE_P(K2, LinearPageWithUnusedK2, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "NotANumber" : "Zero");
                         });

// A memory whose calibration figures give no reading (not numbers, or
// figures near the largest float that give values no float holds): its
// pages are refused with one trace line, the sensor keeps the sensor map's
// calibration, and a run collected through the menus and saved holds
// readings of the sensor's signal (a sine of 1.6 V +- 0.2 V).
class UnusableCalibrationPages : public SmartRecordRun, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(UnusableCalibrationPages, AreRefusedForTheSensorMapsCalibration)
{
    const char* fixture = GetParam();
    std::ifstream in(TestSourceFolder() + "tests/support/devices/" + fixture);
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_FALSE(text.str().empty());
    const std::string written = fFolder.WriteFile("devices.new", text.str());
    ASSERT_EQ(std::rename(written.c_str(), fFile.c_str()), 0);
    TraceCapture traces;
    GMBLSensor* sensor = StartUp();
    ASSERT_NE(sensor, nullptr);
    const cppstring traced = traces.Text();
    const cppstring refusal = L"calibration page(s) refused";
    const size_t first = traced.find(refusal);
    EXPECT_NE(first, cppstring::npos) << traced;
    EXPECT_EQ(traced.find(refusal, first + 1), cppstring::npos) << "one trace line";
    CalibrationRecord calibration;
    ASSERT_TRUE(sensor->GetCalibrationRecord(&calibration));
    EXPECT_EQ(calibration.StorageLocation, int32_t(kCalibrationSensorMap));
    EXPECT_EQ(calibration.IDName, L"UNKNOWN_ANALOG1");
    // Its sampling figures (periods of 3.4e38 s, or 1.4e-45 s, and 65535
    // samples) make no run either: the run is the sensor map's, traced once.
    const cppstring sampling = L"make no run the interface collects";
    const size_t samplingAt = traced.find(sampling);
    EXPECT_NE(samplingAt, cppstring::npos) << traced;
    EXPECT_EQ(traced.find(sampling, samplingAt + 1), cppstring::npos) << "one trace line";
    EXPECT_NEAR(fCoordinator->GetCollectionRecord().DeltaT, 0.05, 1e-9);
    EXPECT_NEAR(fCoordinator->GetCollectionRecord().MaxDuration, 10.0, 1e-9);
    SetTimedRun(fCoordinator->GetCollectionRecord(), 0.05, 1.0);

    ScriptedDialogs dialogs;
    ChooseMenuItem(fMenus, "EXPR", "Coll");
    ASSERT_TRUE(fCoordinator->GetCollectingFlag()) << "Collect started the run";
    EXPECT_TRUE(WaitForWork([&] {
        fCoordinator->Message(kMsgCollectionUITick, nullptr);
        DeliverAllPendingMessages();
        return !fCoordinator->GetCollectingFlag();
    }));
    EXPECT_TRUE(dialogs.Shown().empty());

    ASSERT_FALSE(sensor->columns.empty());
    auto* collected = dynamic_cast<GColumn*>(FindObjectByID(sensor->columns.front().columnID));
    ASSERT_NE(collected, nullptr);
    const cppstring name = collected->GetName();
    const std::string path = fFolder.Path() + "run.cmbl";
    ASSERT_TRUE(SaveAndReopen(path));
    GDataSet* reopened = GMBLBrain::GetLatestDataSetPtr();
    ASSERT_NE(reopened, nullptr);
    GColumn* column = reopened->FindColumnByName(name);
    ASSERT_NE(column, nullptr);
    const std::vector<double> cells = CellValues(column);
    ASSERT_EQ(cells.size(), 21u) << "0 to 1 s at 0.05 s";
    for (size_t i = 0; i < cells.size(); ++i)
    {
        EXPECT_TRUE(std::isfinite(cells[i])) << i;
        EXPECT_NEAR(cells[i], 1.6, 0.21) << i;
    }
}

// The sensor's name in its memory is outside text: each sequence of the
// standard there names the run's column as the strict decoding reads it.
TEST_F(SmartRecordRun, TheNameInTheMemoryIsReadWithOneReplacementPerIllFormedPart)
{
    for (const UTF8SequenceCase& c : UTF8SequenceCases())
    {
        SCOPED_TRACE(c.name);
        const DDSRecord stored = SmartMemory(0.1f, 0.01f, 100);
        DDSRecord host;
        ConvertDDSRecordFromDevice(&host, &stored);
        ASSERT_LT(c.bytes.size(), sizeof host.SensorLongName);
        std::memset(host.SensorLongName, 0, sizeof host.SensorLongName);
        std::memcpy(host.SensorLongName, c.bytes.data(), c.bytes.size());
        DDSRecord device;
        ConvertDDSRecordToDevice(&device, &host, false);
        PlugWithMemory(device);
        GMBLSensor* sensor = StartUp();
        ASSERT_NE(sensor, nullptr);
        ASSERT_FALSE(sensor->columns.empty());
        auto* column = dynamic_cast<GColumn*>(FindObjectByID(sensor->columns.front().columnID));
        ASSERT_NE(column, nullptr);
        EXPECT_EQ(cppstring(c.text), column->GetName());
        fCoordinator->DeleteAllSensors();
    }
}

INSTANTIATE_TEST_SUITE_P(Memories, UnusableCalibrationPages,
                         ::testing::Values("smart-sensor-nan.txt", "smart-sensor-huge.txt"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).find("nan") != std::string::npos ? "NotNumbers"
                                                                                              : "NearTheLargestFloat";
                         });
}   // namespace smart_record_run

// A sensor's smart-sensor memory through its source: reading, checking and
// applying it, writing and storing it, and the records of its pages.
#include "tests/sensor/SmartMemoryTestSupport.h"

#include <cmath>
#include <functional>
#include <limits>

#include "core/app/GProgressMonitor.h"

namespace
{
using SmartMemory = SensorTest;

// NaN and infinity go into the period fields of one row below, together with a count of 100, so
// the missing count cannot be the reason why those periods are refused.
constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinityf = std::numeric_limits<float>::infinity();

// The number 87 stands both in the device's channel 1 and in the record. The catalogue entry is
// rewritten first and the page's record is built from the rewritten entry, which is why the
// calibration's names below are the probe's own.
TEST_F(SmartMemory, AnUnknownSensorTakesItsIdentityFromTheMemory)
{
    SensorTestSource* source = AddSource(87);
    GMBLSensor* sensor = Attach(L"UNKNOWN_ANALOG", source->GetID());
    // Copied before the read, because the read changes the sensor's own entry in place. LocalName
    // is the one name expected to survive.
    const cppstring localName = sensor->sensorRecord.LocalName;
    DDSRecord memory = PressureRecord();
    memory.SensorNumber = 87;
    SetDDSName(memory.SensorLongName, "Soil Moisture Probe");
    SetDDSName(memory.SensorShortName, "Moisture");
    memory.Uncertainty = 3;
    memory.CurrentRequirement = 12;
    memory.WarmUpTime = 30;
    memory.TypSamplePeriod = 0.25f;
    memory.MinSamplePeriod = 0.08f;   // one the source measures at
    memory.TypNumberofSamples = 150;
    // This is the index of the last valid page, not a count: 0 leaves one page. Pages 1 and 2
    // still hold the data set by PressureRecord, yet they must give no records.
    memory.HighestValidCalPage = 0;
    SetDDSPage(&memory, 0, 1.0f, 2.0f, 0.0f, "(%)");
    PutIntoMemory(source, memory);

    ASSERT_EQ(sensor->ReadDDSMemory(true), 0);
    const SensorRecord& entry = sensor->sensorRecord;
    EXPECT_EQ(entry.ColumnName, L"Soil Moisture Probe");
    EXPECT_EQ(entry.ShortNameBase, L"Soil Moisture Probe");
    EXPECT_EQ(entry.ShortColumnName, L"Moisture");
    EXPECT_EQ(entry.LocalName, localName);
    EXPECT_EQ(entry.BaseID, 87);
    EXPECT_EQ(entry.NumAutoIDs, 1);
    EXPECT_EQ(entry.Uncertainty, 3.0);
    EXPECT_EQ(entry.AvgCurrent, 12.0);
    EXPECT_EQ(entry.WarmUpTime, 30.0);
    // Single-precision figures as the decimals they stand for.
    EXPECT_EQ(entry.Delta, 0.25);
    // 0.08f widened directly to double is about 0.0799999982 and would fail this exact comparison,
    // so the value has to pass through its decimal form. The 0.25 above is exact in binary and
    // could not show the difference.
    EXPECT_EQ(entry.MaxDelta, 0.08);
    EXPECT_EQ(entry.NumSamples, 150);
    // The map's calibrations are gone; the page's record is all there is.
    ASSERT_EQ(entry.Calibrations.size(), 1u);
    EXPECT_EQ(entry.Calibrations[0].StorageLocation, kCalibrationSmartSensor);
    EXPECT_EQ(entry.Calibrations[0].Units, L"%");
    EXPECT_EQ(entry.Calibrations[0].IDValue, 87);
    // Completed with the identity just taken.
    EXPECT_EQ(entry.Calibrations[0].PrettyUnits, L"%");
    EXPECT_EQ(entry.Calibrations[0].ColumnName, L"Soil Moisture Probe");
    // Joined from the entry's ShortNameBase, a space and the units, the same rule that the psi
    // page follows in the test of single page records.
    EXPECT_EQ(entry.Calibrations[0].UserName, L"Soil Moisture Probe %");
    EXPECT_EQ(sensor->autoIDValue, 87);
    // The vector also proves the count: exactly one read, on channel 1. Attaching the sensor reads
    // no memory, and taking the identity needs no second read.
    EXPECT_EQ(source->readChannels, std::vector<int32_t>{1});
}

// A blank memory passes the lenient test; it must not leave a sensor with
// a sample period of 0 or columns without names.  The periods are taken
// with a count of samples, as a run.
TEST_F(SmartMemory, AnUnknownSensorKeepsTheCataloguesPeriodsAndNamesWhereTheMemoryHasNone)
{
    // periodsTaken covers both periods at once, since they are accepted or refused together with
    // the count. namesTaken speaks only for the short name; whether the long name is taken follows
    // from longName being non-empty, as the row "negative" needs: "Flow" is taken while the short
    // name stays the catalogue's.
    struct Case
    {
        const char* what;
        float typical, minimum;
        uint16_t samples;
        const char *longName, *shortName;
        bool periodsTaken, namesTaken;
    };
    // The last two rows differ only in the sample count, 0 against 100, so they show that the
    // count alone decides whether 0.2 and 0.08 are used.
    const Case cases[] = {
        {"blank memory", 0.0f, 0.0f, 0, "", "", false, false},
        {"not a number, infinite", kNaNf, kInfinityf, 100, "", "", false, false},
        {"negative", -0.5f, -1.0f, 100, "Flow", "", false, false},
        {"usable periods without a count", 0.2f, 0.08f, 0, "Flow Rate", "Q", false, true},
        {"usable", 0.2f, 0.08f, 100, "Flow Rate", "Q", true, true},
    };
    // A separate copy from the map. The attached sensor's entry cannot serve as the reference,
    // because the read under test modifies it.
    const SensorRecord catalogue = Catalogue(L"UNKNOWN_ANALOG");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SensorTestSource* source = AddSource(90);
        GMBLSensor* sensor = Attach(L"UNKNOWN_ANALOG", source->GetID());
        // The blank row skips the conversion, so the source keeps the 128 zero bytes its
        // constructor set. Going through PutIntoMemory would at least store the sensor number.
        if (std::string(c.what) != "blank memory")
        {
            DDSRecord memory;
            memory.SensorNumber = 90;
            memory.TypSamplePeriod = c.typical;
            memory.MinSamplePeriod = c.minimum;
            memory.TypNumberofSamples = c.samples;
            SetDDSName(memory.SensorLongName, c.longName);
            SetDDSName(memory.SensorShortName, c.shortName);
            PutIntoMemory(source, memory);
        }
        ASSERT_EQ(sensor->ReadDDSMemory(true), 0);
        const SensorRecord& entry = sensor->sensorRecord;
        // In the blank row the memory's sensor number is 0, so the 90 can only come from the
        // auto-ID that the device reports on channel 1.
        EXPECT_EQ(entry.BaseID, 90);
        // The tolerance absorbs the rounding of single precision: 0.2f is off from 0.2 by about
        // 3e-9. A NaN or an infinity that slipped into the entry would still fail, as neither is
        // near a finite number.
        EXPECT_NEAR(entry.Delta, c.periodsTaken ? double(c.typical) : catalogue.Delta, 1e-7);
        EXPECT_NEAR(entry.MaxDelta, c.periodsTaken ? double(c.minimum) : catalogue.MaxDelta, 1e-7);
        // Needed besides the comparison above, which would also pass if the catalogue's own period
        // were 0.
        EXPECT_GT(entry.Delta, 0.0);
        const bool longTaken = c.longName[0] != '\0';
        EXPECT_EQ(entry.ColumnName, longTaken ? ConvertUTF8ToWide(c.longName) : catalogue.ColumnName);
        EXPECT_EQ(entry.ShortNameBase, longTaken ? ConvertUTF8ToWide(c.longName) : catalogue.ShortNameBase);
        EXPECT_EQ(entry.ShortColumnName, c.namesTaken ? ConvertUTF8ToWide(c.shortName) : catalogue.ShortColumnName);
        EXPECT_FALSE(entry.ColumnName.empty());
        EXPECT_FALSE(entry.ShortColumnName.empty());
        // Each row starts with no sensors in the coordinator. The sources of earlier rows stay in
        // the source server until the fixture is destroyed.
        fCoordinator->DeleteAllSensors();
    }
}

// Each read has to replace the page records of the one before, while the map's own calibrations
// stay in the list. That differs from the unknown sensor, whose map calibrations are dropped.
TEST_F(SmartMemory, TheListHoldsOneRecordPerPageOfTheLastRead)
{
    SensorTestSource* source = AddSource(24);
    GMBLSensor* sensor = Attach(L"PRS", source->GetID());
    const size_t mapRecords = Catalogue(L"PRS").Calibrations.size();
    PutIntoMemory(source, PressureRecord());

    ASSERT_EQ(sensor->ReadDDSMemory(true), 0);
    // The repeated read is the point of the test: if records were appended instead of replaced,
    // six would be found below rather than three.
    ASSERT_EQ(sensor->ReadDDSMemory(true), 0);
    std::vector<CalibrationRecord> pages = SmartPageRecords(*sensor);
    ASSERT_EQ(pages.size(), 3u);
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(pages[size_t(i)].DDSIndex, i);
        EXPECT_EQ(pages[size_t(i)].IDName, L"_unique_calb_id_" + std::to_wstring(i));
    }
    EXPECT_EQ(pages[2].Units, L"mm Hg");
    // Counts the whole list, so neither a lost map calibration nor a leftover page record can hide
    // behind the right number of pages.
    EXPECT_EQ(sensor->sensorRecord.Calibrations.size(), mapRecords + 3);

    // A memory with one valid page.
    DDSRecord one = PressureRecord();
    one.HighestValidCalPage = 0;
    // Moved along with the highest page so that the active page stays inside the valid range, here
    // 0 to 0. Otherwise the record would also exercise the fallback that another test covers.
    one.ActiveCalPage = 0;
    PutIntoMemory(source, one);
    ASSERT_EQ(sensor->ReadDDSMemory(true), 0);
    pages = SmartPageRecords(*sensor);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].Units, L"kPa");
    EXPECT_EQ(sensor->sensorRecord.Calibrations.size(), mapRecords + 1);
}

// After a good read, a failed one leaves the record, the flag and the list.
TEST_F(SmartMemory, AFailedReadLeavesTheSensorAsItWas)
{
    // spoil runs after a second, different record has been placed in the source, so it damages new
    // content and not the record already read. status is what the second read must return.
    struct Case
    {
        const char* what;
        const wchar_t* sensorName;
        std::function<void(SensorTestSource*)> spoil;
        int32_t status;
    };
    // Byte 127 is the last of the record and holds the checksum; a sum of 0x5A becomes 0xA5. The
    // cast is needed because ~ works on a promoted int.
    const auto complement = [](SensorTestSource* s) { s->memory[127] = uint8_t(~s->memory[127]); };
    const Case cases[] = {
        {"complemented checksum, strict sensor", L"QSX-FS", complement, -1},
        {"all bytes 0xFF", L"PRS", [](SensorTestSource* s) { std::memset(s->memory, 0xFF, 128); }, -1},
        {"the source's read error", L"PRS", [](SensorTestSource* s) { s->readStatus = 5; }, 5},
        // The lenient test takes the complement: the strictness is the entry's.
        {"complemented checksum, lenient sensor", L"PRS", complement, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SensorTestSource* source = AddSource(24);
        GMBLSensor* sensor = Attach(c.sensorName, source->GetID());
        const DDSRecord first = PressureRecord();
        PutIntoMemory(source, first);
        ASSERT_EQ(sensor->ReadDDSMemory(true), 0);
        // Taken by value, since a reference would follow the sensor and compare it with itself.
        // rawSmartRecord holds the device form, smartRecord the host form, so the two are checked
        // in different ways below.
        const DDSRecord raw = sensor->rawSmartRecord;
        const std::vector<CalibrationRecord> list = sensor->sensorRecord.Calibrations;

        DDSRecord second = PressureRecord();
        // Number and first page both differ from the first record, so even a partly applied second
        // record would be noticed.
        second.SensorNumber = 25;
        SetDDSPage(&second, 0, 1.0f, 2.0f, 3.0f, "(Pa)");
        PutIntoMemory(source, second);
        c.spoil(source);
        EXPECT_EQ(sensor->ReadDDSMemory(true), c.status);
        EXPECT_TRUE(sensor->smartRecordValid);
        // The lenient row is the counter-check: the same damage that the strict sensor refuses is
        // accepted here, and the new number 25 replaces 24.
        if (c.status == 0)
        {
            EXPECT_EQ(sensor->smartRecord.SensorNumber, 25);
            continue;
        }
        EXPECT_TRUE(SameBytes(sensor->rawSmartRecord, raw));
        EXPECT_EQ(sensor->smartRecord.SensorNumber, 24);
        EXPECT_EQ(sensor->sensorRecord.Calibrations.size(), list.size());
        fCoordinator->DeleteAllSensors();
    }

    // A sensor that never read a good record has none.
    SensorTestSource* source = AddSource(100);
    GMBLSensor* sensor = Attach(L"QSX-FS", source->GetID());
    PutIntoMemory(source, PressureRecord());
    complement(source);
    EXPECT_EQ(sensor->ReadDDSMemory(true), -1);
    EXPECT_FALSE(sensor->smartRecordValid);
    EXPECT_TRUE(sensor->GetSmartSensorParameterText().empty());
}

// The record is kept in every case; page records need the channel's
// auto-ID number, from a device that answers, inside the entry's range.
TEST_F(SmartMemory, PageRecordsComeOnlyWithAnAutoIDOfTheSensor)
{
    // query is the expected result of asking the device directly, and autoID the value that this
    // leaves in the sensor. prepare may be null, in which case the connected device and its
    // auto-ID 24 stay as AddSource set them up.
    struct Case
    {
        const char* what;
        const wchar_t* sensorName;
        std::function<void(SensorTestSource*)> prepare;
        bool query;
        int32_t autoID;
        size_t pages;
    };
    // The second row separates the two conditions: the query succeeds and stores 27, but 27 lies
    // outside the entry's range and no page records are made. In the other rows without pages the
    // query itself fails.
    const Case cases[] = {
        {"answered, in range", L"PRS", nullptr, true, 24, 3},
        {"answered, another sensor's number", L"PRS", [](SensorTestSource* s) { s->Device()->channels[1].autoID = 27; },
         true, 27, 0},
        {"the channel does not answer", L"PRS", [](SensorTestSource* s) { s->Device()->channels.clear(); }, false, 0, 0},
        {"the device is closed", L"PRS", [](SensorTestSource* s) { s->Device()->Close(); }, false, 0, 0},
        {"the source collects", L"PRS", [](SensorTestSource* s) { ASSERT_TRUE(StartScriptedRun(s)); }, false, 0, 0},
        {"no smart sensor in the catalogue", L"TMP", nullptr, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SensorTestSource* source = AddSource(24);
        GMBLSensor* sensor = Attach(c.sensorName, source->GetID());
        PutIntoMemory(source, PressureRecord());
        if (c.prepare)
            c.prepare(source);
        // Cleared so that an auto-ID left over from attaching cannot pass for an answer of the
        // device.
        sensor->autoIDValue = 0;
        EXPECT_EQ(sensor->QueryAutoIDFromDevice(), c.query);
        EXPECT_EQ(sensor->autoIDValue, c.autoID);
        // Cleared again, or the read could use the number that the direct query just stored. It
        // has to obtain the auto-ID itself.
        sensor->autoIDValue = 0;
        // The read succeeds even with a closed or silent device, because the test source answers
        // from its own memory array and does not go through the scripted device.
        EXPECT_EQ(sensor->ReadDDSMemory(true), 0);
        EXPECT_TRUE(sensor->smartRecordValid);
        EXPECT_EQ(SmartPageRecords(*sensor).size(), c.pages);
        // Called in every row, though only one starts a run, so that no collection is going on
        // when the sensors are deleted.
        source->MBLStopCollection();
        fCoordinator->DeleteAllSensors();
        source->SetCollectHandler(nullptr);
    }
}

// Connected with a wanted smart-sensor calibration, the sensor takes the
// page once its memory is read.
TEST_F(SmartMemory, AReadTakesTheWantedPage)
{
    // The wanted calibration starts as the map's PRS_ATM and is then marked as page 1 of the smart
    // sensor. After the read its name is that of the page's record, which shows that the stored
    // calibration was replaced and not merely kept.
    SensorTestSource* source = AddSource(24);
    const SensorRecord entry = Catalogue(L"PRS");
    CalibrationRecord wanted;
    ASSERT_TRUE(entry.FindCalibrationByName(&wanted, L"PRS_ATM"));
    wanted.StorageLocation = kCalibrationSmartSensor;
    wanted.DDSIndex = 1;
    // Built by hand because Attach would give the sensor the entry's default calibration, and the
    // wanted page has to be known before the first read.
    auto* sensor = new GMBLSensor(entry, source->GetID(), 1, wanted);
    fCoordinator->InsertSensor(sensor);
    PutIntoMemory(source, PressureRecord());

    ASSERT_EQ(sensor->ReadDDSMemory(true), 0);
    CalibrationRecord now;
    ASSERT_TRUE(sensor->GetCalibrationRecord(&now));
    EXPECT_EQ(now.StorageLocation, kCalibrationSmartSensor);
    EXPECT_EQ(now.DDSIndex, 1);
    EXPECT_EQ(now.IDName, L"_unique_calb_id_1");
    EXPECT_EQ(now.Units, L"atm");
    EXPECT_EQ(now.Coefficients, (std::vector<double>{0.0, 0.5, 0.0}));
    // Both requests are used up once the page has been taken, so neither is left pending for a
    // later read.
    EXPECT_FALSE(sensor->applySmartCalibration);
    EXPECT_FALSE(sensor->useSmartUnits);
}

// The choice goes in three steps: the page asked for if it is valid, then the record's active
// page, then page 0. Asking for page 5 with highest 2 and active 1 gives 1; asking for -1 with
// highest 1 and active 2 gives 0, since 2 is above 1.
TEST_F(SmartMemory, SelectingAPageFallsBackToTheActivePage)
{
    struct Case
    {
        int32_t page;
        uint8_t highest, active;
        int32_t selected;
    };
    const Case cases[] = {
        {-1, 2, 2, 2},   // the record's active page
        {1, 2, 2, 1},    // the page asked for
        {5, 2, 1, 1},    // above the highest valid page
        {-1, 1, 2, 0},   // the active page is not valid either
    };
    // Indexed by page, in the order in which PressureRecord fills them, and without the
    // parentheses that the memory's fields carry.
    const wchar_t* const units[] = {L"kPa", L"atm", L"mm Hg"};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "page " << c.page << ", active " << int(c.active));
        SensorTestSource* source = AddSource(24);
        GMBLSensor* sensor = Attach(L"PRS", source->GetID());
        DDSRecord memory = PressureRecord();
        memory.HighestValidCalPage = c.highest;
        memory.ActiveCalPage = c.active;
        PutIntoMemory(source, memory);
        // The map's calibration stays until a page is chosen.
        ASSERT_EQ(sensor->ReadDDSMemory(true), 0);
        // Reading alone does not switch this sensor to a page, because it was attached with a map
        // calibration and no wanted page.
        ASSERT_EQ(sensor->GetCalibrationIDName(), L"PRS_KPA");

        cppstring taken;
        sensor->SelectSmartSensorCalibrationPage(&taken, true, c.page, false);
        EXPECT_EQ(taken, units[c.selected]);
        EXPECT_EQ(sensor->GetCalibrationDDSIndex(), c.selected);
        CalibrationRecord now;
        ASSERT_TRUE(sensor->GetCalibrationRecord(&now));
        EXPECT_EQ(now.StorageLocation, kCalibrationSmartSensor);
        fCoordinator->DeleteAllSensors();
    }

    // Without a record nothing is chosen.
    SensorTestSource* source = AddSource(24);
    GMBLSensor* sensor = Attach(L"PRS", source->GetID());
    // Set beforehand so that an output left untouched can be told from one that was cleared. The
    // sensor has not read its memory, so there is no record to choose from.
    cppstring taken = L"kPa";
    sensor->SelectSmartSensorCalibrationPage(&taken, true, 1, false);
    EXPECT_EQ(taken, L"kPa");
    EXPECT_EQ(sensor->GetCalibrationIDName(), L"PRS_KPA");
}

TEST_F(SmartMemory, WritingStampsTheBatchCodeAndShowsItsProgress)
{
    // year and week are decimal digits written as hex digits: 2026 is 0x26 and week 53 is 0x53.
    // The expected weeks fit sevens of days counted from 1 January: 3 March is day 62, (62 - 1) /
    // 7 + 1 = 9, and 31 December is day 365, which gives 53. The ISO week of that March day would
    // be 10.
    struct Case
    {
        const char* what;
        int64_t seconds;
        bool stamp, progress;
        int32_t writeStatus;
        uint8_t year, week;
    };
    // Without a stamp the batch code is the one PressureRecord sets, 0x08 and 0x17. The zeros of
    // the refused row are never compared, as the loop moves on before reading the memory.
    const Case cases[] = {
        {"3 March 2009", 1236081600, true, true, 0, 0x09, 0x09},
        {"31 December 2026", 1798718400, true, true, 0, 0x26, 0x53},
        {"no stamp, no window", 1798718400, false, false, 0, 0x08, 0x17},
        {"refused", 1236081600, true, true, -7, 0, 0},
    };
    // The batch code depends on the local date. Both moments are noon UTC, so a zone twelve hours
    // ahead would turn 31 December 2026 into 1 January 2027 and change year and week.
    ScopedTimeZone utc("UTC");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ScopedClock clock(c.seconds);
        SensorTestSource* source = AddSource(24);
        GMBLSensor* sensor = Attach(L"PRS", source->GetID());
        source->writeStatus = c.writeStatus;
        bool seen = false;
        // The source calls this from inside its write, the only point where the test can see the
        // window's state while data is being sent. The ASSERT leaves just this lambda; the write
        // itself goes on.
        source->onWrite = [&](GProgressMonitor* monitor) {
            seen = true;
            ASSERT_EQ(monitor != nullptr, c.progress);
            if (monitor == nullptr)
                return;
            const GProgressMonitor::ShownState& shown = monitor->GetShownState();
            EXPECT_TRUE(shown.visible);
            EXPECT_FALSE(monitor->ConstructionFlag);
            EXPECT_EQ(shown.title, S(L"IDSX_BURNING_DDS_PROGRESS_TITLE"));
            EXPECT_EQ(shown.message, S(L"IDSX_BURNING_DDS_SENDINGDATA_STATUS"));
            // The bar already stands at 20 of 100 when the source receives the record, so this
            // step is set before the write and not after it.
            EXPECT_EQ(monitor->Value, 20u);
            EXPECT_EQ(shown.maximum, 100u);
            EXPECT_GE(shown.updateCount, 1u);
        };
        DDSRecord edited = PressureRecord();
        // An arbitrary value that the write has to replace. The stamp changes bytes of the record,
        // so the checksum must be computed after it, and the checks below recompute it from what
        // was stored.
        edited.Checksum = 0x5A;

        // Takes the record in host form and returns the source's status unchanged, for instance -7
        // when refused.
        EXPECT_EQ(sensor->WriteDDSRecordToSensor(edited, c.stamp, c.progress), c.writeStatus);
        EXPECT_TRUE(seen);
        EXPECT_EQ(source->writeChannels, std::vector<int32_t>{1});
        // The caller reads the record back; the sensor's copies stay.
        EXPECT_FALSE(sensor->smartRecordValid);
        if (c.writeStatus != 0)
            continue;
        const DDSRecord written = MemoryOf(source);
        EXPECT_EQ(written.LotCode[0], c.year);
        EXPECT_EQ(written.LotCode[1], c.week);
        EXPECT_EQ(written.Checksum, CalculateDDSDataChecksum(&written));
        EXPECT_TRUE(VerifyDDSChecksum(&written, true));
        DDSRecord back;
        // The multi-byte figures are compared only after conversion back to host form; the batch
        // code above is single bytes and can be read directly from the device form.
        ConvertDDSRecordFromDevice(&back, &written);
        EXPECT_EQ(float(back.TypSamplePeriod), 0.1f);
        EXPECT_EQ(float(back.CalibrationPages[2].CalibrationCoefficientB), 387.5f);
        fCoordinator->DeleteAllSensors();
    }
}

TEST_F(SmartMemory, AStoreTheSourceRefusesChangesNothing)
{
    SensorTestSource* source = AddSource(24);
    GMBLSensor* sensor = Attach(L"PRS", source->GetID());
    PutIntoMemory(source, PressureRecord());
    ASSERT_EQ(sensor->ReadDDSMemory(true), 0);
    // Three snapshots, of the raw record, the host record and the source's memory, because a store
    // could disturb any of them separately.
    const DDSRecord raw = sensor->rawSmartRecord;
    const DDSRecord host = sensor->smartRecord;
    const DDSRecord memory = MemoryOf(source);

    DDSRecord other = PressureRecord();
    other.SensorNumber = 27;
    DDSRecord device;
    ConvertDDSRecordToDevice(&device, &other, false);
    // Set only now, after the first read has given the sensor a good record that could be lost.
    source->writeStatus = 9;
    EXPECT_EQ(sensor->StoreDDSRecord(device), 9);
    EXPECT_EQ(source->writes, 1);
    // Storing passes no progress monitor to the source, unlike writing with progress switched on.
    EXPECT_EQ(source->writeMonitors, std::vector<GProgressMonitor*>{nullptr});
    EXPECT_TRUE(SameBytes(sensor->rawSmartRecord, raw));
    EXPECT_TRUE(SameBytes(sensor->smartRecord, host));
    EXPECT_TRUE(SameBytes(MemoryOf(source), memory));
    EXPECT_EQ(source->readChannels.size(), 1u) << "no read-back after a refusal";
}

// StoreDDSRecord expects device form, so the record is converted first, whereas
// WriteDDSRecordToSensor is given host form. The read-back replaces the raw record, the host
// record and the page records together.
TEST_F(SmartMemory, AStoredRecordIsReadBackAndApplied)
{
    SensorTestSource* source = AddSource(24);
    GMBLSensor* sensor = Attach(L"PRS", source->GetID());
    PutIntoMemory(source, PressureRecord());
    ASSERT_EQ(sensor->ReadDDSMemory(true), 0);

    DDSRecord changed = PressureRecord();
    SetDDSPage(&changed, 0, 0.5f, 50.0f, 0.0f, "(kPa)");
    DDSRecord device;
    ConvertDDSRecordToDevice(&device, &changed, false);
    EXPECT_EQ(sensor->StoreDDSRecord(device), 0);
    EXPECT_TRUE(SameBytes(sensor->rawSmartRecord, device));
    EXPECT_EQ(float(sensor->smartRecord.CalibrationPages[0].CalibrationCoefficientB), 50.0f);
    const std::vector<CalibrationRecord> pages = SmartPageRecords(*sensor);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].Coefficients, (std::vector<double>{0.5, 50.0, 0.0}));

    // Written, but read back with a bad checksum: the sensor keeps what it had.
    const DDSRecord raw = sensor->rawSmartRecord;
    device.Checksum = uint8_t(device.Checksum ^ 0x11);
    std::memset(device.LotCode, 0xAA, 2);
    // The source accepts this write, so the -1 comes from checking the record that was read back.
    // The source's memory now holds the bad record while the sensor keeps the previous one.
    EXPECT_EQ(sensor->StoreDDSRecord(device), -1);
    EXPECT_TRUE(SameBytes(sensor->rawSmartRecord, raw));
}

TEST_F(SmartMemory, APageRecordTakesTheMapsCalibrationOfItsUnits)
{
    const SensorRecord entry = Catalogue(L"PRS");
    DDSRecord memory = PressureRecord();
    // PressureRecord sets 5, so a 14 in InterfaceOp shows that the value comes from the memory
    // passed in.
    memory.OperationType = 14;
    const CalibrationRecord r = MakeCalibrationRecordFromDDSPage(entry, memory, memory.CalibrationPages[1], 1);
    EXPECT_EQ(r.IDName, L"_unique_calb_id_1");
    EXPECT_EQ(r.StorageLocation, kCalibrationSmartSensor);
    EXPECT_EQ(r.DDSIndex, 1);
    EXPECT_EQ(r.EquationType, 1);
    EXPECT_EQ(r.IDValue, 24);
    EXPECT_EQ(r.InterfaceOp, 14);
    EXPECT_EQ(r.Units, L"atm");
    EXPECT_EQ(r.Coefficients, (std::vector<double>{0.0, 0.5, 0.0}));
    // From PRS_ATM of the map.
    EXPECT_EQ(r.PrettyUnits, L"atm");
    EXPECT_EQ(r.UserName, L"Atmospheres");
    // The map's range for atmospheres wins over the record's YmaxValue of 220.
    EXPECT_EQ(r.YMax, 2.2);
    EXPECT_EQ(r.NumPlaces, 4);

    // The equation byte is signed; the name's number is the first free one.
    SensorRecord taken = entry;
    // Occupies the name that page 0 would get. The search starts at the page's own index and goes
    // up, so page 0 ends with number 1, while page 1 of the untouched entry got number 1 at once.
    CalibrationRecord named;
    named.IDName = L"_unique_calb_id_0";
    taken.Calibrations.push_back(named);
    // Stored as the byte 0xF0, which would come out as 240 if it were read unsigned.
    memory.CalibrationEquation = int8_t(-16);
    const CalibrationRecord first = MakeCalibrationRecordFromDDSPage(taken, memory, memory.CalibrationPages[0], 0);
    EXPECT_EQ(first.IDName, L"_unique_calb_id_1");
    EXPECT_EQ(first.EquationType, -16);

    // Units the map has no calibration of: the record is completed.
    SetDDSPage(&memory, 2, 0.0f, 7.5f, 0.0f, "(psi)");
    const CalibrationRecord psi = MakeCalibrationRecordFromDDSPage(entry, memory, memory.CalibrationPages[2], 2);
    EXPECT_EQ(psi.Units, L"psi");
    EXPECT_EQ(psi.PrettyUnits, L"psi");
    EXPECT_EQ(psi.ColumnName, entry.ColumnName);
    EXPECT_EQ(psi.ShortColumnName, entry.ShortColumnName);
    EXPECT_EQ(psi.UserName, entry.ShortNameBase + L" psi");
}

// The map already uses number 0, and each new record has to count as taken for the next one: page
// 0 moves to 1, page 1 finds 1 in use and moves to 2, page 2 moves to 3. Checked against the map
// alone, pages 0 and 1 would both be named with 1.
TEST_F(SmartMemory, PageRecordsOfACatalogueEntryHaveNamesOfTheirOwn)
{
    ScopedExtraSensors extra(kTripleRangeSensor);
    ASSERT_TRUE(extra.read);
    DDSRecord memory = PressureRecord();
    memory.SensorNumber = 40;
    const std::vector<CalibrationRecord> records =
        MakeCalibrationRecordsFromDDSPages(L"TRIGAS", memory, memory.CalibrationPages, 3);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].IDName, L"_unique_calb_id_1");
    EXPECT_EQ(records[1].IDName, L"_unique_calb_id_2");
    EXPECT_EQ(records[2].IDName, L"_unique_calb_id_3");
    // Only the names shift; DDSIndex remains the page's position in the memory, so the two numbers
    // must not be used for one another.
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(records[size_t(i)].DDSIndex, i);
    EXPECT_EQ(records[2].Units, L"mm Hg");

    // An unknown catalogue name gives an empty list.
    EXPECT_TRUE(MakeCalibrationRecordsFromDDSPages(L"NO_SUCH_SENSOR", memory, memory.CalibrationPages, 3).empty());
}

TEST(SmartMemoryUnits, UnitsFromAPageField)
{
    struct Case
    {
        const char* field;   // seven bytes
        const wchar_t* units;
    };
    // Blanks around the text and the enclosing parentheses go. From "((x))" one opening
    // parenthesis is dropped and no closing one is kept, which leaves "(x". "abcdefg" fills all
    // seven bytes with no zero among them. The degree sign is two bytes of UTF-8, and its literal
    // is split because the C would otherwise be read as another hex digit of the escape.
    const Case cases[] = {
        {"(cm)\0\0\0", L"cm"},
        {"       ", L""},
        {"abcdefg", L"abcdefg"},
        {" mm Hg\0", L"mm Hg"},
        {"((x))\0\0", L"(x"},
        {"(  )\0\0\0", L""},
        {"\xC2\xB0" "C\0\0\0\0", L"\u00B0C"},
        {"\0\0\0\0\0\0\0", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetUnitsFromDDSField(c.field, 7), c.units) << c.field;
    // The length bounds the read.
    EXPECT_EQ(GetUnitsFromDDSField("(kPa)", 3), L"kP");
}

TEST_F(SmartMemory, CatalogueCalibrationsOfAnIDValue)
{
    struct Case
    {
        const wchar_t* name;
        int32_t idValue;
        std::vector<cppstring> idNames;
    };
    // An ID value of 0 selects all calibrations of the sensor, 4 only the matching one. A value
    // that no calibration has and an unknown sensor both give an empty list.
    const Case cases[] = {
        {L"DFS", 4, {L"DFS50_N"}},
        {L"DFS", 0, {L"DFS10_N", L"DFS50_N"}},
        {L"DFS", 9, {}},
        {L"NO_SUCH_SENSOR", 0, {}},
    };
    for (const Case& c : cases)
    {
        std::vector<cppstring> names;
        for (const CalibrationRecord& r : GetCatalogueCalibrations(c.name, c.idValue))
        {
            EXPECT_EQ(r.StorageLocation, kCalibrationSensorMap);
            names.push_back(r.IDName);
        }
        // Compares the order as well as the names, so the calibrations must come in the sequence
        // listed in the row.
        EXPECT_EQ(names, c.idNames) << ConvertWideToUTF8(c.name) << " " << c.idValue;
    }
}
}   // namespace

// The sensor object: its empty state, column entries, IDs, trigger
// capability, rates and trace.
#include "tests/sensor/SensorTestSupport.h"

#include <cmath>
#include <limits>

#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/objects/GMessages.h"
#include "core/sensors/GMBLDataCalibRotary.h"

namespace
{
using SensorObject = SensorTest;

// An object that keeps the messages it is sent.
class Listener : public GStdObject
{
public:
    // Being a GStdObject gives the listener an ID of its own, which is what AddBroadcastTo takes.
    Listener() : GStdObject(kStdTypeData, nullptr) {}
    int Message(int message, void* data) override
    {
        // The deletion message carries a pointer to the ID of the deleted object. The ID is copied
        // at once, so nothing depends on the pointer after the call.
        if (message == kMsgObjectDeleted && data != nullptr)
            deleted.push_back(*static_cast<uint32_t*>(data));
        // Every message still goes to the base class, so listening does not replace the normal
        // handling.
        return GStdObject::Message(message, data);
    }
    // Kept in order of arrival and with repeats, so a test can tell one message from two.
    std::vector<uint32_t> deleted;
};

// Callers vary the ID value and the units to tell records apart; the equation stays the same in
// all of them.
CalibrationRecord Linear(int32_t idValue, const cppstring& units = L"N")
{
    CalibrationRecord record;
    record.EquationType = 1;
    record.Coefficients = {0.0, 1.0};
    record.IDValue = idValue;
    record.Units = record.PrettyUnits = units;
    return record;
}

TEST_F(SensorObject, AnEmptySensorIsUnattached)
{
    GMBLSensor sensor;
    EXPECT_EQ(sensor.GetStdType(), kStdTypeMBLSensor);
    EXPECT_EQ(sensor.channelIndex, -1);
    EXPECT_EQ(sensor.sourceID, 0u);
    EXPECT_EQ(sensor.calibration, nullptr);
    EXPECT_EQ(sensor.calibrationStorage, 0);
    EXPECT_TRUE(sensor.resetOnCollect);
    // The flags are joined into one check, so a failure says that at least one is set but not
    // which.
    EXPECT_FALSE(sensor.reverse || sensor.x4Mode || sensor.zeroPending || sensor.smartRecordValid);
    EXPECT_EQ(sensor.wavelength, -1.0);
    EXPECT_EQ(sensor.wavelengthEnd, -1.0);
    // Checked before the comparison below, which would also pass if both texts were empty.
    EXPECT_FALSE(sensor.photogateUnits.empty());
    EXPECT_EQ(sensor.photogateUnits, GetStringByKey(L"IDSX_SENSORMAP_UNITS_METERS"));
    EXPECT_TRUE(sensor.columns.empty());
    EXPECT_TRUE(sensor.equationParameters.empty());
    // Without calibration a value passes unchanged.
    EXPECT_EQ(sensor.CalibrateValue(2.5), 2.5);
}

TEST_F(SensorObject, TheAutoIDNumberFollowsTheNumberOfAutoIDs)
{
    struct Case
    {
        int16_t numAutoIDs;
        bool calibrated;
        int32_t expected;
    };
    // With a base ID of 40, no auto-IDs give 0 and a single one gives the base. Several give the
    // active calibration's ID value, 42, or the base again when there is no calibration. A
    // negative count is treated like none.
    const Case cases[] = {{0, true, 0}, {1, true, 40}, {3, true, 42}, {3, false, 40}, {-2, true, 0}};
    for (const Case& c : cases)
    {
        // A new sensor for each row, so that no calibration is left over for the rows that expect
        // none.
        GMBLSensor sensor;
        sensor.sensorRecord.BaseID = 40;
        sensor.sensorRecord.NumAutoIDs = c.numAutoIDs;
        if (c.calibrated)
            sensor.SetCalibration(GMBLDataCalibration::CreateCalibration(Linear(42), &sensor));
        EXPECT_EQ(sensor.GetSensorAutoID(), c.expected) << c.numAutoIDs << " " << c.calibrated;
    }
}

TEST_F(SensorObject, ColumnEntriesAreKeptOncePerIDAndMatchTag)
{
    GMBLSensor sensor;
    sensor.AddColumnEntry({7, L"Force"});
    // An entry with the same ID and the same tag is dropped. A different tag makes it a separate
    // entry, so ID 7 is listed twice further down.
    sensor.AddColumnEntry({7, L"Force"});
    EXPECT_EQ(sensor.columns.size(), 1u);
    sensor.AddColumnEntry({7, L"Force2"});
    sensor.AddColumnEntry({9, L"Other"});
    EXPECT_EQ(sensor.GetColumnIDs(), (std::vector<uint32_t>{7, 7, 9}));
    EXPECT_TRUE(sensor.UsesColumn(7));
    // Removes both entries of the ID, whatever their tags. An ID that is not in the list, as in
    // the second removal, changes nothing.
    sensor.RemoveColumn(7);
    EXPECT_EQ(sensor.GetColumnIDs(), (std::vector<uint32_t>{9}));
    EXPECT_FALSE(sensor.UsesColumn(7));
    sensor.RemoveColumn(12345);
    EXPECT_EQ(sensor.columns.size(), 1u);

    // Replaces the whole list, so ID 9 is gone, and drops repeats just as single additions do.
    sensor.SetColumnEntries({{3, L"A"}, {3, L"A"}, {4, L"B"}});
    EXPECT_EQ(sensor.GetColumnIDs(), (std::vector<uint32_t>{3, 4}));
}

TEST_F(SensorObject, TheCoordinatorsColumnIDsBringTheirMatchTags)
{
    GDataSet* run = fBrain.Get()->GetDataWorld()->NewDataSet(L"Run 1");
    ASSERT_NE(run, nullptr);
    GColumn* a = run->AddNewColumn(L"Temperature", L"T", L"°C", false, false);
    GColumn* b = run->AddNewColumn(L"Voltage", L"V", L"V", false, false);
    ASSERT_TRUE(a != nullptr && b != nullptr);
    // The tags must be set on the columns first: the sensor is handed only IDs and takes each tag
    // from the column it finds.
    a->matchTag = L"Temperature";
    b->matchTag = L"Voltage";
    GMBLSensor sensor;
    sensor.SetSensorColumnIDs({a->GetID(), b->GetID()});
    // Fatal, because the lines below index both entries.
    ASSERT_EQ(sensor.columns.size(), 2u);
    EXPECT_EQ(sensor.columns[0].columnID, a->GetID());
    EXPECT_EQ(sensor.columns[0].matchTag, L"Temperature");
    EXPECT_EQ(sensor.columns[1].matchTag, L"Voltage");
}

TEST_F(SensorObject, RemappingAnIDMovesColumnsAndSourceAndRebuildsTheCalibration)
{
    SensorTestSource* source = AddSource();
    GMBLSensor* sensor = Attach(L"MD", source->GetID());
    ASSERT_NE(sensor->calibration, nullptr);
    sensor->AddColumnEntry({12, L"Position"});
    sensor->AddColumnEntry({13, L"Velocity"});

    // The address is kept to show that a pair which matches nothing does not even rebuild the
    // calibration.
    const GMBLDataCalibration* before = sensor->calibration;
    GObjectIDPair nothing{99999, 40};
    sensor->Message(kMsgRemapID, &nothing);
    EXPECT_EQ(sensor->GetColumnIDs(), (std::vector<uint32_t>{12, 13}));
    EXPECT_EQ(sensor->sourceID, source->GetID());
    EXPECT_EQ(sensor->calibration, before) << "a pair that matches nothing changes nothing";

    // The pair holds the old ID and then the new one. The new ID takes the old one's place in the
    // list, so the order of the columns stays.
    GObjectIDPair column{12, 40};
    sensor->Message(kMsgRemapID, &column);
    EXPECT_EQ(sensor->GetColumnIDs(), (std::vector<uint32_t>{40, 13}));

    const uint32_t newSource = source->GetID() + 1000;
    GObjectIDPair moved{source->GetID(), newSource};
    // The record is copied before the message, as the calibration may be replaced by it and the
    // old object must not be read afterwards. The check then compares contents, because a new
    // object could lie at the same address.
    const CalibrationRecord record = sensor->calibration->GetRecord();
    sensor->Message(kMsgRemapID, &moved);
    EXPECT_EQ(sensor->sourceID, newSource);
    ASSERT_NE(sensor->calibration, nullptr);
    EXPECT_EQ(sensor->calibration->GetRecord().IDName, record.IDName);
}

TEST_F(SensorObject, DeletingASensorTellsItsListeners)
{
    Listener listener;
    // Allocated with new because the coordinator deletes it below.
    auto* sensor = new GMBLSensor();
    sensor->sourceID = 77;
    sensor->channelIndex = 2;
    sensor->SetCalibration(GMBLDataCalibration::CreateCalibration(Linear(0), sensor));
    sensor->AddBroadcastTo(listener.GetID());
    // Saved now, since the sensor can no longer be asked once it is deleted.
    const uint32_t id = sensor->GetID();
    fCoordinator->InsertSensor(sensor);
    // The sensor is found by its source ID and channel alone; this test creates no source with ID
    // 77.
    fCoordinator->DeleteSensorInChannel(77, 2);
    // Comparing the whole list requires exactly one message, with the sensor's own ID.
    EXPECT_EQ(listener.deleted, (std::vector<uint32_t>{id}));
    EXPECT_EQ(FindObjectByID(id), nullptr);
}

TEST_F(SensorObject, OnlyAnalogSensorsAndSomeDigitalKindsCanTrigger)
{
    struct Case
    {
        const wchar_t* idName;
        int32_t isDigital;
        int32_t sensorType;
        bool expected;
    };
    // An analog sensor can trigger. Among the digital ones the kind decides: motion, rotary and
    // counting sensors can, a photogate and a digital output cannot.
    const Case cases[] = {
        {L"TMP", 0, kSensorTypeAnalog5V, true},        {L"MD", 1, kSensorTypeMD, true},
        {L"RMS", 1, kSensorTypeRotary, true},          {L"DropCount", 1, kSensorTypeDigitalCount, true},
        {L"Photogate", 1, kSensorTypePhotogate, false}, {L"DigitalOut", 1, kSensorTypeDigitalOut, false},
    };
    for (const Case& c : cases)
    {
        GMBLSensor sensor;
        sensor.sensorRecord.IDName = c.idName;
        sensor.sensorRecord.IsDigital = c.isDigital;
        sensor.sensorRecord.SensorType = c.sensorType;
        EXPECT_EQ(sensor.IsTriggerCapable(), c.expected) << ConvertWideToUTF8(c.idName);
    }
}

TEST_F(SensorObject, TheRotaryResolutionIsKeptUntilARotaryCalibrationComes)
{
    GMBLSensor sensor;
    // A calibration that is not rotary has no scale to change, yet the sensor must still remember
    // the mode.
    sensor.SetCalibration(GMBLDataCalibration::CreateCalibration(Linear(0), &sensor));
    sensor.SetRotaryResolution(true);
    EXPECT_TRUE(sensor.x4Mode);
    SensorTestSource* source = AddSource();
    GMBLSensor* rotary = Attach(L"RMS", source->GetID());
    auto* calibration = dynamic_cast<GMBLDataCalibRotary*>(rotary->calibration);
    ASSERT_NE(calibration, nullptr);
    // Read before the switch, to have the normal scale to compare with.
    const double normal = calibration->GetRotaryScale();
    rotary->SetRotaryResolution(true);
    EXPECT_TRUE(rotary->x4Mode);
    // Each count stands for a quarter of the former step. The pointer from before the call is used
    // again here, so the switch has to change the existing calibration and not replace it.
    EXPECT_DOUBLE_EQ(calibration->GetRotaryScale(), normal / 4.0) << "four times the resolution";
}

TEST_F(SensorObject, SampleRatesAreTheReciprocalsOfThePeriods)
{
    struct Case
    {
        double period;
        double rate;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A period of 0.01 gives 100 and 0 gives infinity. A negative period has no meaningful rate
    // and gives NaN, as does a NaN period.
    const Case cases[] = {{0.01, 100.0}, {0.5, 2.0}, {0.0, inf}, {-1.0, nan}, {nan, nan}};
    for (const Case& c : cases)
    {
        GMBLSensor sensor;
        sensor.sensorRecord.Delta = c.period;
        sensor.sensorRecord.MaxDelta = c.period;
        const double rates[] = {sensor.GetDefaultSampleRate(), sensor.GetMinimumSampleRate()};
        for (double rate : rates)
        {
            // NaN is not equal even to itself, so it needs its own check; infinity compares
            // normally.
            if (std::isnan(c.rate))
                EXPECT_TRUE(std::isnan(rate)) << c.period;
            else
                EXPECT_EQ(rate, c.rate) << c.period;
        }
    }
}

TEST_F(SensorObject, AUnitConversionAppliesOnlyWithAValidIndex)
{
    GMBLSensor sensor;
    sensor.sensorRecord = Catalogue(L"TMP");
    ASSERT_FALSE(sensor.sensorRecord.UnitConversions.empty());
    // This sum is not exactly 0.3 in binary, so the exact comparisons below would notice a value
    // that was rounded or reformatted on its way through.
    const double x = 0.1 + 0.2;
    sensor.sensorRecord.UnitConversionIndex = -1;
    EXPECT_EQ(sensor.ApplyUnitConversion(x), x);
    // The size is the first index past the end, the closest invalid value to a valid one.
    sensor.sensorRecord.UnitConversionIndex = int32_t(sensor.sensorRecord.UnitConversions.size());
    EXPECT_EQ(sensor.ApplyUnitConversion(x), x) << "an index past the list is none";
    // The conversion is searched by its units, so the test does not depend on the catalogue's
    // order.
    for (size_t i = 0; i < sensor.sensorRecord.UnitConversions.size(); ++i)
    {
        const GUnitConversion& conversion = sensor.sensorRecord.UnitConversions[i];
        if (conversion.FromUnits == L"°C" && conversion.ToUnits == L"°F")
        {
            sensor.sensorRecord.UnitConversionIndex = int32_t(i);
            // 100 * 9 / 5 + 32 = 212. The next check uses the point where both scales meet: -40 *
            // 9 / 5 + 32 = -40. Together they fix both the factor and the offset.
            EXPECT_DOUBLE_EQ(sensor.ApplyUnitConversion(100.0), 212.0);
            EXPECT_DOUBLE_EQ(sensor.ApplyUnitConversion(-40.0), -40.0);
            return;
        }
    }
    // Reached only when the loop found no such conversion; otherwise the test would pass without
    // having converted anything.
    ADD_FAILURE() << "no conversion from degrees Celsius to Fahrenheit";
}

TEST_F(SensorObject, TheTraceNamesChannelSourceAndColumns)
{
    GMBLSensor sensor;
    sensor.channelIndex = 3;
    sensor.sourceID = 250;
    sensor.sensorRecord.IDName = L"TMP";
    sensor.isTriggerSensor = true;
    sensor.AddColumnEntry({21, L"Temperature"});
    sensor.AddColumnEntry({22, L"Other"});
    // The capture has to exist before the trace is written.
    TraceCapture capture;
    sensor.DebugTrace();
    // Searched for within the captured text, so other trace output around it does no harm. The
    // column entries follow each other without a separator, and each line ends in a carriage
    // return.
    EXPECT_NE(capture.Text().find(L"        Sensor ChannelIndex: 3 Name: TMP SourceID 250 (Trigger)\r"
                                  L"        ColumnMatches: Column ID: 21 MatchTag: TemperatureColumn ID: 22 "
                                  L"MatchTag: Other\r"),
              cppstring::npos)
        << ConvertWideToUTF8(capture.Text());
}

TEST_F(SensorObject, FindingACalibrationRecordTakesPageAndIDValue)
{
    GMBLSensor sensor;
    CalibrationRecord a = Linear(5, L"a");
    a.DDSIndex = 0;
    CalibrationRecord b = Linear(6, L"b");
    b.DDSIndex = 0;
    CalibrationRecord c = Linear(6, L"c");
    c.DDSIndex = 1;
    // The first two records share the page and the last two share the ID value, so a search by
    // only one of the two would return the wrong units for some request.
    sensor.sensorRecord.Calibrations = {a, b, c};
    CalibrationRecord found;
    ASSERT_TRUE(sensor.FindCalibrationRecord(0, 6, &found));
    EXPECT_EQ(found.Units, L"b");
    ASSERT_TRUE(sensor.FindCalibrationRecord(1, 6, &found));
    EXPECT_EQ(found.Units, L"c");
    // No record has page 2, and a matching ID value alone is not enough.
    EXPECT_FALSE(sensor.FindCalibrationRecord(2, 6, &found));
}
}   // namespace

// A sensor's displayed units: its conversions, the display range, the switch
// of units over every run's column and the report of a calibration change.
#include "tests/sensor/SensorTestSupport.h"

#include <cmath>
#include <limits>

#include "core/data/GColumn.h"
#include "core/data/GColumnOptions.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/objects/GMessages.h"
#include "core/sources/GSourceServer.h"

namespace sensor_units_tests
{
// What a receiver of message 326 learns.
struct UnitsChange
{
    uint32_t columnID;
    // The conversion's units.
    cppstring oldUnits;
    cppstring newUnits;
    // The display ranges before and after the change. They are NaN where the message carries no
    // range, as for a calibration change that the conversion table covers.
    double oldLow;
    double oldHigh;
    double newLow;
    double newHigh;
    // The conversion at 100 (NaN without one).
    double at100;
};

// A sensor source that also keeps the units messages the application object
// hands to the sources.
class UnitsListeningSource : public SensorTestSource
{
public:
    using SensorTestSource::SensorTestSource;
    // Copies what the tests need out of the record while the message is being handled, so nothing
    // kept here points into the sender's data. Both messages still go on to the base class.
    int Message(int message, void* data) override
    {
        if (message == kMsgUnitsConverted && data != nullptr)
        {
            const auto& record = *static_cast<const GUnitsChangeRecord*>(data);
            // One evaluated number stands for the whole conversion and is easy to compare: Celsius
            // to Fahrenheit gives 212 here.
            const double at100 = record.conversion != nullptr ? EvaluateModelAtX(*record.conversion, 100.0)
                                                              : std::numeric_limits<double>::quiet_NaN();
            const cppstring from = record.conversion != nullptr ? record.conversion->FromUnits : cppstring();
            const cppstring to = record.conversion != nullptr ? record.conversion->ToUnits : cppstring();
            changes.push_back({record.columnID, from, to, record.oldLow, record.oldHigh,
                               record.newLow, record.newHigh, at100});
        }
        if (message == kMsgUnitsSwitched)
            ++switches;
        return SensorTestSource::Message(message, data);
    }
    std::vector<UnitsChange> changes;
    // Counts the switch messages over a whole test; the tests clear the list of changes between
    // steps but not this count.
    int switches = 0;
};

// Gives each test a listening source on the application's source server, and helpers that build
// runs, choose units and compare cells. A test usually attaches a probe, adds columns, switches
// units or calibration, then reads both the columns and the messages the source recorded.
class SensorUnits : public SensorTest
{
protected:
    SensorUnits()
    {
        GSourceServer* server = fBrain.Get()->GetSourceServer();
        // The raw pointer is kept so that tests can read the recorded messages after the source
        // has been added to the server.
        source = new UnitsListeningSource(server);
        server->AddSource(source);
        source->AttachDevice(new ScriptedDevice());
    }
    // A temperature probe as the coordinator attaches it: its channel
    // reported the entry's auto-ID number.
    GMBLSensor* Probe()
    {
        GMBLSensor* sensor = Attach(L"TMP", source->GetID());
        // The range for a conversion is looked up by this number. With one the catalogue entry
        // lacks, the sensor would show 0 to 100 in Fahrenheit instead of 32 to 212.
        sensor->autoIDValue = sensor->sensorRecord.BaseID;
        return sensor;
    }
    CalibrationRecord TemperatureCalibration(const cppstring& idName)
    {
        CalibrationRecord record;
        // A failed lookup marks the test as failed but does not stop it; the caller then gets the
        // record as the lookup left it.
        EXPECT_TRUE(Catalogue(L"TMP").FindCalibrationByName(&record, idName)) << ConvertWideToUTF8(idName);
        return record;
    }
    // A data set with a column of those values.
    GColumn* Run(const cppstring& dataSet, const cppstring& name, const cppstring& units,
                 const std::vector<double>& values)
    {
        // Every call makes a new data set, so columns of the same name can stand in several runs.
        GDataSet* set = fBrain.Get()->GetDataWorld()->NewDataSet(dataSet);
        GColumn* column = set->AddNewColumn(name, L"", units, false, true);
        for (double value : values)
            column->AppendValue(value);
        return column;
    }
    // The sensor's primary column: its values come from the sensor's source.
    GColumn* PrimaryRun(GMBLSensor* sensor, const cppstring& name, const std::vector<double>& values)
    {
        // The column takes the units the sensor shows at this moment, so the values passed in must
        // be in those units.
        GColumn* column = Run(L"Latest", name, sensor->GetUnits(), values);
        // The flag, the source ID and the entry in the sensor's list together tie the column to
        // the sensor. Columns made by Run alone lack this tie and are reached through their name
        // and units.
        column->sensorInputColumn = true;
        column->SetDataSourceID(source->GetID());
        sensor->AddColumnEntry(ColumnEntry{column->GetID(), L"0"});
        return column;
    }
    // Chooses other units in the column's options, as the options dialog does.
    static void ChooseUnits(GColumn* column, const cppstring& units)
    {
        GColumnOptions options = column->GetColumnOptions();
        // A failure here leaves this helper only; the calling test goes on with the units
        // unchanged.
        ASSERT_FALSE(options.sensorUnitChoices.empty());
        options.units = units;
        column->ApplyColumnOptions(options);
    }
    static std::vector<double> Values(const GColumn* column)
    {
        std::vector<double> values;
        for (uint32_t i = 0; i < column->GetCellCount(); ++i)
        {
            // A cell that cannot be read stays NaN and fails the comparison with any expected
            // number, where a zero might pass unnoticed.
            double value = std::numeric_limits<double>::quiet_NaN();
            column->GetValue(i, &value, false);
            values.push_back(value);
        }
        return values;
    }
    static void ExpectValues(const GColumn* column, const std::vector<double>& expected)
    {
        const std::vector<double> values = Values(column);
        // The counts must agree before the loop, which indexes both vectors by the same row.
        ASSERT_EQ(values.size(), expected.size()) << ConvertWideToUTF8(column->GetName());
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_NEAR(values[i], expected[i], 1e-9) << ConvertWideToUTF8(column->GetFullName()) << " row " << i;
    }

    UnitsListeningSource* source = nullptr;
    const cppstring celsius = L"\u00B0C";
    const cppstring fahrenheit = L"\u00B0F";
};

TEST_F(SensorUnits, ASensorWithoutConversionsKeepsItsCalibrationsUnits)
{
    GMBLSensor* sensor = Attach(L"V5", source->GetID());
    ASSERT_TRUE(sensor->sensorRecord.UnitConversions.empty());
    GColumn* column = PrimaryRun(sensor, L"Potential", {1.0, 2.5});
    EXPECT_EQ(sensor->GetUnits(), L"V");
    EXPECT_EQ(sensor->GetUnitsInParentheses(), L"(V)");
    EXPECT_TRUE(sensor->GetDisplayUnitChoices().empty());
    GUnitConversion conversion;
    EXPECT_FALSE(sensor->GetCurrentConversion(&conversion));

    sensor->sensorRecord.UnitConversionIndex = 0;   // read from a document of a larger table
    // There is no conversion to mV, so the index falls back to -1 and the cells stay as they are.
    // No column is announced as converted, yet the switch itself is still announced once.
    sensor->SwitchDisplayedUnits(L"mV");
    EXPECT_EQ(sensor->sensorRecord.UnitConversionIndex, -1);
    EXPECT_EQ(sensor->GetUnits(), L"V");
    EXPECT_EQ(column->GetUnits(), L"V");
    ExpectValues(column, {1.0, 2.5});
    EXPECT_TRUE(source->changes.empty());
    EXPECT_EQ(source->switches, 1);

    // Without calibration there are no units to show.
    GMBLSensor bare;
    EXPECT_EQ(bare.GetUnits(), L"");
    EXPECT_EQ(bare.GetUnitsInParentheses(), L"");
}

TEST_F(SensorUnits, TheTemperatureProbeOffersTheTablesUnitsAndConvertsBetweenThem)
{
    GMBLSensor* sensor = Probe();
    EXPECT_EQ(sensor->GetUnits(), celsius);
    // Each To unit once, in the table's order of first appearance.
    EXPECT_EQ(sensor->GetDisplayUnitChoices(), (std::vector<cppstring>{fahrenheit, L"K", celsius}));
    // 212 °F is 100 °C, which is 373.15 K.
    EXPECT_DOUBLE_EQ(sensor->ConvertValueBetweenUnits(212.0, fahrenheit, L"K"), 373.15);
    // Without a conversion between the two units the value comes back unchanged.
    EXPECT_EQ(sensor->ConvertValueBetweenUnits(7.0, celsius, L"mV"), 7.0);
    GUnitConversion conversion;
    ASSERT_TRUE(sensor->GetConversion(L"K", celsius, &conversion));
    EXPECT_EQ(conversion.FromUnits, L"K");
    EXPECT_EQ(conversion.ToUnits, celsius);
    // Equal units count as having no conversion, not as an identity conversion.
    EXPECT_FALSE(sensor->GetConversion(celsius, celsius, &conversion));

    // An index at or above the number of conversions is none.
    for (int32_t index : {int32_t(sensor->sensorRecord.UnitConversions.size()), 1000})
    {
        // The first index tried equals the number of conversions, the smallest one out of range.
        // The sensor then falls back to its calibration's units and range.
        sensor->sensorRecord.UnitConversionIndex = index;
        EXPECT_EQ(sensor->GetUnits(), celsius) << index;
        EXPECT_FALSE(sensor->GetCurrentConversion(&conversion)) << index;
        EXPECT_EQ(sensor->GetDisplayYMax(), 100.0) << index;
    }
}

TEST_F(SensorUnits, SwitchingConvertsEveryRunsColumnAndTheDisplayRangeAndBack)
{
    GMBLSensor* sensor = Probe();
    sensor->sensorRecord.ZeroAtCollection = true;
    // The offset is converted like a reading: 10 °C becomes 10 × 1.8 + 32 = 50 °F, and switching
    // back restores it to within rounding.
    sensor->zeroOffset = 10.0;
    GColumn* first = Run(L"Run 1", L"Temperature", celsius, {0.0, 100.0});
    // -40 is the same in both scales, so the cell cannot show that this run was converted; the
    // check of the column's units does.
    GColumn* second = Run(L"Run 2", L"Temperature", celsius, {-40.0});
    GColumn* latest = PrimaryRun(sensor, L"Temperature", {37.0, 20.0, 25.0});
    // Neither another quantity nor the same name in other units is converted.
    GColumn* pressure = Run(L"Run 3", L"Pressure", celsius, {5.0});
    GColumn* kelvin = Run(L"Run 4", L"Temperature", L"K", {300.0});
    EXPECT_EQ(sensor->GetDisplayYMin(), 0.0);
    EXPECT_EQ(sensor->GetDisplayYMax(), 100.0);

    // The choice is made on the latest column alone; the two stored runs must follow through the
    // sensor.
    ChooseUnits(latest, fahrenheit);
    EXPECT_EQ(sensor->GetUnits(), fahrenheit);
    ExpectValues(first, {32.0, 212.0});
    ExpectValues(second, {-40.0});
    ExpectValues(latest, {98.6, 68.0, 77.0});
    for (GColumn* column : {first, second, latest})
    {
        EXPECT_EQ(column->GetUnits(), fahrenheit) << ConvertWideToUTF8(column->GetFullName());
        EXPECT_EQ(column->GetName(), L"Temperature") << "the catalogue names the column for all units";
    }
    ExpectValues(pressure, {5.0});
    ExpectValues(kelvin, {300.0});
    EXPECT_EQ(pressure->GetUnits(), celsius);
    // The display range is the catalogue's for the new units.
    EXPECT_EQ(sensor->GetDisplayYMin(), 32.0);
    EXPECT_EQ(sensor->GetDisplayYMax(), 212.0);
    EXPECT_EQ(sensor->GetDisplayYMid(), 122.0);
    EXPECT_DOUBLE_EQ(sensor->zeroOffset, 50.0);
    // Each converted column was announced with its conversion, then the switch.
    ASSERT_EQ(source->changes.size(), 3u);
    std::vector<uint32_t> announced;
    for (const UnitsChange& change : source->changes)
    {
        announced.push_back(change.columnID);
        EXPECT_EQ(change.oldUnits, celsius);
        EXPECT_EQ(change.newUnits, fahrenheit);
        EXPECT_DOUBLE_EQ(change.at100, 212.0);
        // The catalogue's display ranges of both units go with it.
        EXPECT_EQ(change.oldLow, 0.0);
        EXPECT_EQ(change.oldHigh, 100.0);
        EXPECT_EQ(change.newLow, 32.0);
        EXPECT_EQ(change.newHigh, 212.0);
    }
    // The announcements come in the order in which the data sets were made.
    EXPECT_EQ(announced, (std::vector<uint32_t>{first->GetID(), second->GetID(), latest->GetID()}));
    EXPECT_EQ(source->switches, 1);

    // Cleared so that the three announcements of the way back are counted by themselves.
    source->changes.clear();
    ChooseUnits(latest, celsius);
    // The table also has a conversion to Celsius, but these are the calibration's own units, so no
    // conversion stays active.
    EXPECT_EQ(sensor->sensorRecord.UnitConversionIndex, -1) << "back to the calibration's own units";
    EXPECT_EQ(sensor->GetUnits(), celsius);
    ExpectValues(first, {0.0, 100.0});
    ExpectValues(second, {-40.0});
    ExpectValues(latest, {37.0, 20.0, 25.0});
    for (GColumn* column : {first, second, latest})
        EXPECT_EQ(column->GetUnits(), celsius);
    EXPECT_EQ(sensor->GetDisplayYMin(), 0.0);
    EXPECT_EQ(sensor->GetDisplayYMax(), 100.0);
    EXPECT_NEAR(sensor->zeroOffset, 10.0, 1e-12);
    ASSERT_EQ(source->changes.size(), 3u);
    // The reverse conversion is announced this time: (100 - 32) / 1.8 is about 37.78.
    EXPECT_NEAR(source->changes.front().at100, 37.777777777778, 1e-9);
}

TEST_F(SensorUnits, ColumnsNamedByUnitsTakeTheNewUnitsNames)
{
    GMBLSensor* sensor = Probe();
    // A column name on the catalogue entry itself would hold for all units; with it empty, the
    // names come from the calibration for the chosen units.
    sensor->sensorRecord.ColumnName.clear();
    for (CalibrationRecord& record : sensor->sensorRecord.Calibrations)
    {
        record.ColumnName = L"Heat " + record.Units;
        record.ShortColumnName = L"H" + record.Units;
    }
    GColumn* stored = Run(L"Run 1", L"Heat C", celsius, {0.0});
    // The stored run already has a column of the new name.
    GColumn* taken = dynamic_cast<GDataSet*>(stored->GetParent())->AddNewColumn(L"Heat F", L"", L"", false, true);
    GColumn* latest = PrimaryRun(sensor, L"Heat C", {100.0});
    // Run gives its columns an empty short name, so one is set here for the switch to replace.
    latest->SetShortName(L"HC");

    ChooseUnits(latest, fahrenheit);
    EXPECT_EQ(latest->GetName(), L"Heat F");
    EXPECT_EQ(latest->GetShortName(), L"HF");
    EXPECT_TRUE(latest->IsChanged());
    // The latest run has no clash and takes the new name exactly. The stored run must give up its
    // old name but cannot have the taken one, so its name merely begins with it.
    EXPECT_NE(stored->GetName(), L"Heat C");
    EXPECT_NE(stored->GetName(), taken->GetName()) << "a data set keeps its names unique";
    EXPECT_EQ(stored->GetName().rfind(L"Heat F", 0), 0u);
    ExpectValues(stored, {32.0});
    ExpectValues(latest, {212.0});
}

TEST_F(SensorUnits, TheDisplayRangeFollowsTheActiveConversionOrTheCalibration)
{
    struct Case
    {
        const char* what;
        bool calibrated;
        bool fahrenheitActive;
        int32_t autoID;
        double low, high;
    };
    // A conversion's range goes before the calibration's: the fourth row expects 32 to 212
    // although the calibration covers 0 to 100. With neither a calibration nor a conversion the
    // range is 0 to 5, and a failed lookup gives 0 to 100.
    const Case cases[] = {
        {"no calibration, no conversion", false, false, 10, 0.0, 5.0},
        {"no calibration, the lookup finds nothing", false, true, 99, 0.0, 100.0},
        {"calibration, no active conversion", true, false, 10, 0.0, 100.0},
        {"active conversion of a known range", true, true, 10, 32.0, 212.0},
        {"active conversion for another auto-ID", true, true, 99, 0.0, 100.0},
    };
    for (const Case& c : cases)
    {
        GMBLSensor sensor;
        sensor.sensorRecord = Catalogue(L"TMP");
        sensor.autoIDValue = c.autoID;
        // An inactive case loses all its conversions. An active one takes the last conversion that
        // leads to Fahrenheit; which units it starts from does not matter here.
        if (!c.fahrenheitActive)
            sensor.sensorRecord.UnitConversions.clear();
        else
            for (size_t i = 0; i < sensor.sensorRecord.UnitConversions.size(); ++i)
                if (sensor.sensorRecord.UnitConversions[i].ToUnits == fahrenheit)
                    sensor.sensorRecord.UnitConversionIndex = int32_t(i);
        if (c.calibrated)
            sensor.SetCalibration(GMBLDataCalibration::CreateCalibration(TemperatureCalibration(L"TMP_C"), &sensor));
        EXPECT_EQ(sensor.GetDisplayYMin(), c.low) << c.what;
        EXPECT_EQ(sensor.GetDisplayYMax(), c.high) << c.what;
        EXPECT_EQ(sensor.GetDisplayYMid(), (c.low + c.high) / 2) << c.what;
    }
}

TEST_F(SensorUnits, TheCalibrationsRangeAndPlacesForUnits)
{
    SensorRecord record = Catalogue(L"TMP");
    // A second calibration for the same units, differing in places and lower limit, shows which
    // match each lookup uses: a low of -5 would mean that the range came from the last one.
    CalibrationRecord later = record.Calibrations.front();
    later.NumPlaces = 3;
    later.YMin = -5.0;
    record.Calibrations.push_back(later);
    const int32_t id = record.BaseID;

    double low = 1.0, high = 1.0;
    int32_t places = -7;
    // The first match gives the range, the last the places.
    EXPECT_TRUE(GetCalibrationRangeForUnits(record, id, celsius, &low, &high));
    EXPECT_EQ(low, 0.0);
    EXPECT_EQ(high, 100.0);
    EXPECT_TRUE(GetCalibrationPlacesForUnits(record, id, celsius, &places));
    EXPECT_EQ(places, 3);
    // Either limit may be left out by passing null.
    EXPECT_TRUE(GetCalibrationRangeForUnits(record, id, fahrenheit, nullptr, &high));
    EXPECT_EQ(high, 212.0);

    // The variables are reset so that a write can be told from a leftover. A failed range lookup
    // still writes 0 and 100, while a failed lookup of places leaves -7 untouched.
    low = high = 1.0;
    places = -7;
    EXPECT_FALSE(GetCalibrationRangeForUnits(record, id + 1, celsius, &low, &high));
    EXPECT_EQ(low, 0.0);
    EXPECT_EQ(high, 100.0);
    EXPECT_FALSE(GetCalibrationPlacesForUnits(record, id, L"mV", &places));
    EXPECT_EQ(places, -7);
}

TEST_F(SensorUnits, ACalibrationChangeTellsTheReceiversHowValuesChange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* what;
        const wchar_t* calibration;   // after the change
        cppstring oldUnits;
        double oldMin, oldMax;
        // When this is false no message is expected, and the fields after it are not compared.
        bool posted;
        double at100;
        double newLow, newHigh;
    };
    // Without a table conversion, the old range is mapped linearly onto the new calibration's.
    // From 0..1000 to 0..100, 100 becomes 10; from -100..300 to 273..373, it becomes 273 + 200 /
    // 400 × 100 = 323. A range with no width or with NaN allows no such mapping, so nothing is
    // posted.
    const Case cases[] = {
        {"same units", L"TMP_C", celsius, 0.0, 100.0, false, 0, 0, 0},
        {"through the table", L"TMP_F", celsius, 0.0, 100.0, true, 212.0, nan, nan},
        {"a linear rescale", L"TMP_C", L"mV", 0.0, 1000.0, true, 10.0, 0.0, 100.0},
        {"a negative old range", L"TMP_K", L"mV", -100.0, 300.0, true, 323.0, 273.0, 373.0},
        {"an old range of no width", L"TMP_C", L"mV", 2.0, 2.0, false, 0, 0, 0},
        {"an old range that is no number", L"TMP_C", L"mV", nan, 2.0, false, 0, 0, 0},
    };
    GMBLSensor* sensor = Probe();
    GColumn* column = PrimaryRun(sensor, L"Temperature", {20.0});
    for (const Case& c : cases)
    {
        source->changes.clear();
        // All cases share one sensor. Each sets its own calibration and passes the old units and
        // range as arguments, so no case depends on the one before.
        sensor->SetCalibration(GMBLDataCalibration::CreateCalibration(TemperatureCalibration(c.calibration), sensor));
        sensor->PostCalibrationUnitConversion(c.oldUnits, c.oldMin, c.oldMax);
        ASSERT_EQ(source->changes.size(), c.posted ? 1u : 0u) << c.what;
        if (c.posted)
        {
            const UnitsChange& change = source->changes.front();
            EXPECT_EQ(change.columnID, column->GetID()) << c.what;
            EXPECT_EQ(change.oldUnits, c.oldUnits) << c.what;
            EXPECT_EQ(change.newUnits, sensor->GetUnits()) << c.what;
            EXPECT_NEAR(change.at100, c.at100, 1e-9) << c.what;
            // NaN equals nothing, itself included, so the cases without a range need their own
            // test.
            if (std::isnan(c.newLow))
                EXPECT_TRUE(std::isnan(change.newLow) && std::isnan(change.oldLow)) << c.what;
            else
            {
                EXPECT_EQ(change.oldLow, c.oldMin) << c.what;
                EXPECT_EQ(change.oldHigh, c.oldMax) << c.what;
                EXPECT_EQ(change.newLow, c.newLow) << c.what;
                EXPECT_EQ(change.newHigh, c.newHigh) << c.what;
            }
        }
    }
    // The cells themselves are not converted here.
    ExpectValues(column, {20.0});
}
}   // namespace sensor_units_tests

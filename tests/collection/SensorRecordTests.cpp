// The catalogue records of the sensors: defaults, copies, the source check
// and the calibration lookups.
#include "tests/collection/CollectionTestSupport.h"

#include <cmath>

#include "core/sensors/SensorRecord.h"

namespace
{

class SensorRecordTest : public ::testing::Test
{
protected:
    // gtest builds a new fixture for each test, so this member is constructed before and destroyed
    // after every one of them.
    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
};

CalibrationRecord Calibration(const wchar_t* idName, int32_t idValue, const wchar_t* units, int32_t dds = -1,
                              int32_t location = kCalibrationSensorMap)
{
    CalibrationRecord c;
    c.IDName = idName;
    c.IDValue = idValue;
    c.Units = units;
    c.PrettyUnits = units;
    c.DDSIndex = dds;
    c.StorageLocation = location;
    // Both column names are built from idName, so "n2" gets "Col n2" and "Cn2". The column name
    // test tells by them which calibration was picked.
    c.ColumnName = cppstring(L"Col ") + idName;
    c.ShortColumnName = cppstring(L"C") + idName;
    return c;
}

// A kind with the auto-ID numbers 10 to 12 and five calibrations.
SensorRecord Kind()
{
    SensorRecord r;
    r.IDName = L"FORCE";
    r.BaseID = 10;
    // Three numbers from 10 cover 10, 11 and 12; 13 is the first one outside.
    r.NumAutoIDs = 3;
    // The default stands at index 2 rather than first, so a lookup that prefers the default can be
    // told from one that takes the first match.
    r.DefaultCalIDName = L"n2";
    // The order and the repeated values matter: the tests expect fixed indexes, three entries
    // share the units N, and ID values 10 and 11 have two entries each. Changing the list changes
    // the expected answers below.
    r.Calibrations = {Calibration(L"n1", 10, L"N"), Calibration(L"lb", 10, L"lb", 1),
                      Calibration(L"n2", 11, L"N"), Calibration(L"smart", 11, L"N", 2, kCalibrationSmartSensor),
                      Calibration(L"doc", 12, L"kN", -1, kCalibrationDocument)};
    return r;
}

// The IDName a lookup copied out, or "none" when it found nothing.
template <class Lookup> cppstring Found(Lookup lookup)
{
    CalibrationRecord out;
    // The marker shows whether a failed lookup wrote to the record. If it did, the result is
    // "changed on failure", which matches no expected name. A lookup that answers true without
    // copying gives "untouched", which fails the comparison as well.
    out.IDName = L"untouched";
    return lookup(&out) ? out.IDName : (out.IDName == L"untouched" ? cppstring(L"none") : L"changed on failure");
}

TEST_F(SensorRecordTest, ANewSensorRecordHoldsTheDefaults)
{
    const SensorRecord r;
    EXPECT_TRUE(r.IDName.empty());
    EXPECT_EQ(0, r.BaseID);
    EXPECT_EQ(0, r.NumAutoIDs);
    EXPECT_TRUE(r.SwitchLabels.empty());
    EXPECT_FALSE(r.Unknown);
    EXPECT_TRUE(r.ShowInCatalog);
    EXPECT_TRUE(r.ShowSensorInfo);
    EXPECT_EQ(0, r.IsDigital);
    EXPECT_FALSE(r.IsDigitalSensor());
    EXPECT_EQ(0, r.ChannelType);
    EXPECT_EQ(0, r.SensorType);
    EXPECT_FALSE(r.DDS);
    EXPECT_FALSE(r.Obnoxious);
    EXPECT_EQ(0, r.DefaultCalIndex);
    // NaN is unequal even to itself, so EXPECT_EQ could not check this default.
    EXPECT_TRUE(std::isnan(r.Uncertainty));
    EXPECT_TRUE(std::isnan(r.AvgCurrent));
    EXPECT_EQ(0.0, r.WarmUpTime);
    EXPECT_EQ(0.01, r.Delta);
    EXPECT_EQ(0.0, r.MaxDelta);
    EXPECT_EQ(100, r.NumSamples);
    EXPECT_EQ(3, r.Averaging);
    EXPECT_EQ(S(L"IDSX_DATA"), r.ColumnName);
    EXPECT_EQ(S(L"IDSX_SHORT_DATA"), r.ShortColumnName);
    // Checked apart from the comparison above, which would also hold if both texts were empty.
    EXPECT_FALSE(r.ColumnName.empty());
    EXPECT_FALSE(r.ShortColumnName.empty());
    EXPECT_TRUE(r.UserCalibrationSupported);
    EXPECT_FALSE(r.ReverseSupported);
    EXPECT_FALSE(r.ZeroSupported);
    EXPECT_FALSE(r.ShowZeroButton);
    EXPECT_TRUE(r.UserRemoteSupported);
    EXPECT_FALSE(r.UserOffsetSupported);
    EXPECT_FALSE(r.GroupGraphs);
    EXPECT_EQ(0, r.ForceTimePlaces);
    EXPECT_TRUE(r.SampleAtTimeZeroSupported);
    EXPECT_TRUE(r.Oversample);
    EXPECT_EQ(3, r.VoltageDecimalPlaces);
    EXPECT_TRUE(r.TessoraSourceSupported);
    EXPECT_FALSE(r.USBDirectTempSourceSupported);
    EXPECT_TRUE(r.WendleSourceSupported);
    EXPECT_FALSE(r.PellquinSourceSupported);
    EXPECT_FALSE(r.OhausScoutProSourceSupported);
    EXPECT_FALSE(r.OceanOpticsSourceSupported);
    EXPECT_FALSE(r.GPSGarminSourceSupported);
    EXPECT_FALSE(r.QuistrelSourceSupported);
    EXPECT_TRUE(r.TrivoxSourceSupported);
    EXPECT_TRUE(r.BrevantaSourceSupported);
    EXPECT_FALSE(r.SinglePointCalibrationSupported || r.SinglePointCalibrationDefault || r.StrictChecksumRequired);
    EXPECT_FALSE(r.AutoAddDigitalMeter || r.AutoAddGauge || r.AutoAddThermometer);
    EXPECT_EQ(0.0, r.GaugeLeft);
    EXPECT_EQ(0.0, r.GaugeRight);
    EXPECT_FALSE(r.PointProtectorsOn || r.ZeroAtCollection);
    EXPECT_TRUE(r.UnitConversions.empty());
    // -1 is no valid index, which fits the empty list of conversions above.
    EXPECT_EQ(-1, r.UnitConversionIndex);
    EXPECT_TRUE(r.Calibrations.empty());
}

TEST_F(SensorRecordTest, ANewCalibrationAndCalculatedColumnHoldTheDefaults)
{
    const CalibrationRecord c;
    EXPECT_EQ(0, c.EquationType);
    EXPECT_EQ(0, c.IDValue);
    EXPECT_EQ(0, c.InterfaceOp);
    EXPECT_TRUE(c.Coefficients.empty());
    EXPECT_EQ(0.0, c.YMin);
    EXPECT_EQ(0.0, c.YMax);
    EXPECT_EQ(0, c.NumPlaces);
    // -1 stands for no page; 0 is a different value and would not do as the default.
    EXPECT_EQ(-1, c.DDSIndex);
    EXPECT_EQ(1, c.ExperimentType);
    EXPECT_TRUE(c.Trace);
    EXPECT_TRUE(c.LiveReadouts);
    EXPECT_EQ(-1, c.NumPP);
    EXPECT_FALSE(c.StripChart);
    EXPECT_FALSE(c.SetDistance);
    EXPECT_TRUE(std::isnan(c.LegalMin));
    EXPECT_TRUE(std::isnan(c.LegalMax));
    // 2 is the sensor map, as the storage location texts further down show, so a record built by
    // hand counts as a map calibration unless told otherwise.
    EXPECT_EQ(2, c.StorageLocation);
    EXPECT_TRUE(c.CalcColumns.empty());
    EXPECT_TRUE(c.Units.empty() && c.PrettyUnits.empty() && c.IDName.empty() && c.ColumnName.empty());

    const CalcColumnRecord cc;
    EXPECT_EQ(0.0, cc.YMin);
    EXPECT_EQ(0.0, cc.YMax);
    EXPECT_FALSE(cc.Trace);
    EXPECT_TRUE(cc.LiveReadouts);
    EXPECT_FALSE(cc.StripChart);
    EXPECT_EQ(3, cc.DecimalPlaces);
    EXPECT_FALSE(cc.AutoAddDigitalMeter || cc.AutoAddGauge || cc.AutoAddThermometer);
}

TEST_F(SensorRecordTest, AChangedCopyLeavesTheOriginalAsItWas)
{
    SensorRecord original = Kind();
    original.SwitchLabels = {L"10 N", L"50 N", L"100 N"};
    original.Calibrations[0].Coefficients = {1.0, 2.0};
    CalcColumnRecord doubled;
    doubled.Name = L"Doubled";
    original.Calibrations[0].CalcColumns.push_back(doubled);
    GUnitConversion conversion;
    conversion.FromUnits = L"N";
    conversion.ToUnits = L"lb";
    original.UnitConversions.push_back(conversion);

    // The same changes are made to a copy from CopySensorRecord and to one from plain assignment.
    // The second pass relies on the first having left the original alone.
    for (int how = 0; how < 2; ++how)
    {
        SensorRecord copy;
        if (how == 0)
            copy = CopySensorRecord(original);
        else
            copy = original;
        copy.UnitConversionIndex = 0;
        // The changes reach into the nested lists: elements are overwritten, one list grows and
        // another shrinks. Storage shared at any of these levels would show up in the original.
        copy.SwitchLabels[1] = L"changed";
        copy.Calibrations[0].Coefficients[1] = 9.0;
        copy.Calibrations[0].CalcColumns[0].Name = L"changed";
        copy.Calibrations[0].CalcColumns.push_back(doubled);
        copy.Calibrations.pop_back();
        copy.UnitConversions[0].ToUnits = L"changed";
        EXPECT_EQ(-1, original.UnitConversionIndex);
        EXPECT_EQ(L"50 N", original.SwitchLabels[1]);
        EXPECT_EQ(2.0, original.Calibrations[0].Coefficients[1]);
        // ASSERT rather than EXPECT, because the next line reads element 0 and must not run on an
        // empty list.
        ASSERT_EQ(1u, original.Calibrations[0].CalcColumns.size());
        EXPECT_EQ(L"Doubled", original.Calibrations[0].CalcColumns[0].Name);
        EXPECT_EQ(5u, original.Calibrations.size());
        EXPECT_EQ(L"lb", original.UnitConversions[0].ToUnits);
    }
    // A calibration copied on its own must bring its own calculated columns too, not only when it
    // is copied as part of a sensor.
    CalibrationRecord calibration = original.Calibrations[0];
    calibration.CalcColumns[0].YMax = 5.0;
    EXPECT_EQ(0.0, original.Calibrations[0].CalcColumns[0].YMax);
}

TEST_F(SensorRecordTest, WhichSourcesTheKindMaySitOn)
{
    SensorRecord r;
    r.QuistrelSourceSupported = false;
    // The answers for a record with default flags. Codes 1, 31, 43 and 0xFFFFFFFF belong to no
    // source and are refused, which covers both neighbours of the range 32 to 42.
    const struct
    {
        uint32_t code;
        bool supported;
    } defaults[] = {{0, true},   {32, true},  {33, true},  {34, false}, {35, false}, {36, false}, {37, false},
                    {38, false}, {39, false}, {40, true},  {41, true},  {42, true},  {43, false}, {1, false},
                    {31, false}, {0xFFFFFFFFu, false}};
    for (const auto& c : defaults)
        EXPECT_EQ(c.supported, r.IsSourceTypeSupported(c.code)) << c.code;

    // Each flag decides its own code only.
    bool SensorRecord::*flags[] = {&SensorRecord::TessoraSourceSupported,      &SensorRecord::WendleSourceSupported,
                                   &SensorRecord::USBDirectTempSourceSupported, &SensorRecord::PellquinSourceSupported,
                                   &SensorRecord::OhausScoutProSourceSupported, &SensorRecord::OceanOpticsSourceSupported,
                                   &SensorRecord::GPSGarminSourceSupported};
    // The flags are listed in code order, so flags[i] belongs to code 32 + i; entry 2, the USB
    // temperature flag, goes with code 34. A new entry must keep that order, and the bounds 7 and
    // 38 must follow it.
    for (uint32_t i = 0; i < 7; ++i)
    {
        SensorRecord flipped;
        // Flipping from the default tests both directions, since some flags start true and others
        // false.
        flipped.*flags[i] = !(flipped.*flags[i]);
        // Each flip is checked against all seven codes: its own must answer the opposite of the
        // untouched record r, and the other six the same as r.
        for (uint32_t code = 32; code <= 38; ++code)
            EXPECT_EQ(code == 32 + i ? !r.IsSourceTypeSupported(code) : r.IsSourceTypeSupported(code),
                      flipped.IsSourceTypeSupported(code))
                << "flag " << i << " code " << code;
    }
    SensorRecord other;
    other.TrivoxSourceSupported = false;
    other.BrevantaSourceSupported = false;
    // Code 39 stays refused even with this flag on, and code 40 is accepted although the two flags
    // above are off.
    other.QuistrelSourceSupported = true;
    EXPECT_FALSE(other.IsSourceTypeSupported(41));
    EXPECT_FALSE(other.IsSourceTypeSupported(42));
    EXPECT_FALSE(other.IsSourceTypeSupported(39));
    EXPECT_TRUE(other.IsSourceTypeSupported(40));
}

TEST_F(SensorRecordTest, DigitalSensorsAreThoseMarkedOne)
{
    // Only the exact value 1 counts. 2 and -1 would pass as true in a plain C++ condition but do
    // not mark a digital sensor.
    for (int32_t value : {0, 1, 2, -1})
    {
        SensorRecord r;
        r.IsDigital = value;
        EXPECT_EQ(value == 1, r.IsDigitalSensor()) << value;
    }
}

TEST_F(SensorRecordTest, TheSimpleLookups)
{
    const SensorRecord r = Kind();
    using Out = CalibrationRecord*;
    EXPECT_EQ(L"lb", Found([&](Out o) { return r.FindCalibrationByName(o, L"lb"); }));
    // An empty name finds nothing rather than the first entry, and the next line shows that case
    // matters.
    EXPECT_EQ(L"none", Found([&](Out o) { return r.FindCalibrationByName(o, L""); }));
    EXPECT_EQ(L"none", Found([&](Out o) { return r.FindCalibrationByName(o, L"LB"); }));
    // n1, n2 and smart all have the units N; the first in list order is taken.
    EXPECT_EQ(L"n1", Found([&](Out o) { return r.FindCalibrationByUnits(o, L"N"); }));
    EXPECT_EQ(L"none", Found([&](Out o) { return r.FindCalibrationByUnits(o, L""); }));
    // Page and ID value must both match, while empty units leave the units unchecked. Page 2 under
    // ID value 10 therefore finds nothing, three lines down.
    EXPECT_EQ(L"smart", Found([&](Out o) { return r.FindCalibrationByDDSIndex(o, 2, 11, L""); }));
    EXPECT_EQ(L"smart", Found([&](Out o) { return r.FindCalibrationByDDSIndex(o, 2, 11, L"N"); }));
    EXPECT_EQ(L"none", Found([&](Out o) { return r.FindCalibrationByDDSIndex(o, 2, 11, L"lb"); }));
    EXPECT_EQ(L"none", Found([&](Out o) { return r.FindCalibrationByDDSIndex(o, 2, 10, L""); }));
    // Here -1 is compared like any other page: n2 is the first entry with ID value 11 and DDSIndex
    // -1.
    EXPECT_EQ(L"n2", Found([&](Out o) { return r.FindCalibrationByDDSIndex(o, -1, 11, L""); }));

    EXPECT_EQ(L"n2", Found([&](Out o) { return r.GetCalibrationByIndex(o, 2, false, 0); }));
    // With the filter on, the index counts only entries of that ID value. For 11 these are n2 at 0
    // and smart at 1, so index 2 finds nothing. With the filter off, index 1 is lb and the 11 is
    // ignored.
    EXPECT_EQ(L"smart", Found([&](Out o) { return r.GetCalibrationByIndex(o, 1, true, 11); }));
    EXPECT_EQ(L"lb", Found([&](Out o) { return r.GetCalibrationByIndex(o, 1, false, 11); }));
    EXPECT_EQ(L"none", Found([&](Out o) { return r.GetCalibrationByIndex(o, 2, true, 11); }));
    // The list has five entries, so 5 is just past the end; -1 is refused in the same way.
    EXPECT_EQ(L"none", Found([&](Out o) { return r.GetCalibrationByIndex(o, 5, false, 0); }));
    EXPECT_EQ(L"none", Found([&](Out o) { return r.GetCalibrationByIndex(o, -1, false, 0); }));
    SensorRecord noAutoID = Kind();
    noAutoID.NumAutoIDs = 0;
    EXPECT_EQ(L"n2", Found([&](Out o) { return noAutoID.GetCalibrationByIndex(o, 2, true, 11); }))
        << "no auto-ID range: the filter is off";
    // A null record is allowed: the answer still says whether the index exists, and nothing is
    // copied.
    EXPECT_TRUE(r.GetCalibrationByIndex(nullptr, 0, false, 0)) << "no record to fill";

    EXPECT_EQ(3, r.GetCalibrationIndexByName(L"smart"));
    EXPECT_EQ(-1, r.GetCalibrationIndexByName(L"missing"));
}

TEST_F(SensorRecordTest, FindCalibration)
{
    const SensorRecord r = Kind();
    using Out = CalibrationRecord*;
    // The lookup first narrows the list by ID value, units and location, then picks among those
    // left: a matching page, else at location 2 the default, else the first.
    const struct
    {
        const char* what;
        // -1 accepts every ID value. Others must match exactly, so 9 and 13, on either side of the
        // range, find nothing.
        int32_t idValue;
        // Empty text accepts all units.
        const wchar_t* units;
        // A preference, not a filter: a page that no candidate has falls back to the first. -5 is
        // used where no page should match, since -1 would match the entries without one.
        int32_t dds;
        // -1 accepts every location; 2 also brings the default into play. With page 1 and location
        // 2 the candidates are n1, lb and n2, and lb is met before the default n2.
        int32_t location;
        const wchar_t* found;
    } cases[] = {
        {"the first of all", -1, L"", -5, -1, L"n1"},
        {"BaseID + NumAutoIDs is outside the range", 13, L"", -1, -1, L"none"},
        {"below the range", 9, L"", -1, -1, L"none"},
        {"the first of ID value 11", 11, L"", -5, -1, L"n2"},
        {"the page wins over the first", 11, L"", 2, -1, L"smart"},
        {"the map's default wins over the first at location 2", -1, L"", -5, 2, L"n2"},
        {"a page met before the default wins", -1, L"", 1, 2, L"lb"},
        {"a page of no candidate: the first", 10, L"", 7, -1, L"n1"},
        {"units", 10, L"lb", 1, -1, L"lb"},
        {"location 3", -1, L"", -5, 3, L"doc"},
        {"no candidate", 12, L"N", -1, -1, L"none"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cppstring(c.found),
                  Found([&](Out o) { return r.FindCalibration(o, c.idValue, c.units, c.dds, c.location); }))
            << c.what;

    SensorRecord defaultFirst = Kind();
    defaultFirst.DefaultCalIDName = L"smart";
    // smart is stored in the sensor, not the map, so at location 2 only n2 is left for ID value
    // 11.
    EXPECT_EQ(L"n2", Found([&](Out o) { return defaultFirst.FindCalibration(o, 11, L"", -5, 2); }))
        << "the default counts only among location-2 candidates";
}

TEST_F(SensorRecordTest, TheDefaultCalibration)
{
    const SensorRecord r = Kind();
    // 0 does not filter by ID value: n2 is returned although its own value is 11.
    EXPECT_EQ(L"n2", r.GetDefaultCalibration(0).IDName) << "the one DefaultCalIDName names";
    EXPECT_EQ(L"n2", r.GetDefaultCalibration(11).IDName);
    // With ID value 10 only n1 and lb remain, and the first of them is taken.
    EXPECT_EQ(L"n1", r.GetDefaultCalibration(10).IDName) << "the default belongs to another ID value";

    SensorRecord smart = Kind();
    smart.DDS = true;
    // The named default is cleared so that the storage location decides. n2 comes earlier in the
    // list for ID value 11, yet smart wins because the record is marked DDS.
    smart.DefaultCalIDName.clear();
    EXPECT_EQ(L"smart", smart.GetDefaultCalibration(11).IDName) << "a smart sensor: its memory's first";
    EXPECT_EQ(L"n1", smart.GetDefaultCalibration(10).IDName) << "no smart calibration: the map's";

    SensorRecord documentOnly;
    documentOnly.Calibrations = {Calibration(L"doc", 0, L"V", -1, kCalibrationDocument)};
    EXPECT_EQ(L"doc", documentOnly.GetDefaultCalibration(0).IDName) << "else the first of the list";

    // An empty list gives a record with the default values instead of a failure, so an empty
    // IDName is how a caller can tell that there was none.
    const CalibrationRecord none = SensorRecord().GetDefaultCalibration(0);
    EXPECT_TRUE(none.IDName.empty());
    EXPECT_EQ(-1, none.DDSIndex);
    EXPECT_EQ(2, none.StorageLocation);
}

TEST_F(SensorRecordTest, UniqueCalibrationNames)
{
    EXPECT_EQ(L"_unique_calb_id_0", SensorRecord().MakeUniqueCalibrationName(0));
    SensorRecord r;
    // Numbers 0, 1 and 3 are taken, out of order and with a gap at 2.
    r.Calibrations = {Calibration(L"_unique_calb_id_1", 0, L"V"), Calibration(L"_unique_calb_id_0", 0, L"V"),
                      Calibration(L"_unique_calb_id_3", 0, L"V")};
    // The argument is where the search starts, not a count. From 0 it passes 0 and 1 and stops at
    // the gap; from 3 it passes 3 and takes 4; 7 is free at once.
    EXPECT_EQ(L"_unique_calb_id_2", r.MakeUniqueCalibrationName(0));
    EXPECT_EQ(L"_unique_calb_id_4", r.MakeUniqueCalibrationName(3));
    EXPECT_EQ(L"_unique_calb_id_7", r.MakeUniqueCalibrationName(7));
}

TEST_F(SensorRecordTest, PrettyUnitsMatchWithoutBlanksCaseOrTheLetterX)
{
    SensorRecord r;
    r.DefaultCalIDName = L"second";
    CalibrationRecord speed = Calibration(L"speed", 0, L"m/s");
    // The capitals and blanks stand in the record here. The request "m / s" equals neither its
    // Units nor its PrettyUnits as written, so it is found only if blanks and case are set aside.
    speed.PrettyUnits = L"M / S";
    CalibrationRecord light = Calibration(L"light", 0, L"lux");
    // The stored text lacks the x that the request "lux" has. The request "LUX" finds nothing, so
    // capitals in a request are not treated like lower case here.
    light.PrettyUnits = L"lu";
    CalibrationRecord first = Calibration(L"first", 0, L"V");
    CalibrationRecord second = Calibration(L"second", 0, L"V");
    r.Calibrations = {speed, light, first, second};
    using Out = CalibrationRecord*;
    // "V" fits two entries: without a location the first is taken, at location 2 the default named
    // second. "km/s" finds nothing, since containing "m/s" is not enough.
    const struct
    {
        const wchar_t* units;
        int32_t location;
        const wchar_t* found;
    } cases[] = {{L"m/s", -1, L"speed"}, {L"m / s", -1, L"speed"}, {L"lux", -1, L"light"}, {L"LUX", -1, L"none"},
                 {L"V", -1, L"first"},   {L"V", 2, L"second"},      {L"m/s", 3, L"none"},   {L"km/s", -1, L"none"}};
    for (const auto& c : cases)
        EXPECT_EQ(cppstring(c.found),
                  Found([&](Out o) { return GetCalibrationRecordByPrettyUnits(r, o, c.units, 0, c.location); }))
            << cppstring(c.units) << " at " << c.location;
}

TEST_F(SensorRecordTest, StorageLocationTexts)
{
    // The second argument is the page, which matters only for location 1. An unknown location such
    // as 7 gets the unsaved text, whatever the page.
    EXPECT_EQ(S(L"IDSX_CALIBRATION_STORAGE_DESC_SENSOR_MAP"), GetCalibrationStorageLocDesc(2, -1));
    EXPECT_EQ(S(L"IDSX_CALIBRATION_STORAGE_DESC_DOC"), GetCalibrationStorageLocDesc(3, -1));
    EXPECT_EQ(S(L"IDSX_CALIBRATION_STORAGE_DESC_UNSAVED"), GetCalibrationStorageLocDesc(0, -1));
    EXPECT_EQ(S(L"IDSX_CALIBRATION_STORAGE_DESC_UNSAVED"), GetCalibrationStorageLocDesc(7, 2));
    const cppstring smart = GetCalibrationStorageLocDesc(1, 2);
    EXPECT_EQ(ReplaceAll(S(L"IDSX_CALIBRATION_STORAGE_DESC_SMART1"), S(L"IDSX_CALIBRATION_STORAGE_DESC_SMARTSUB"),
                         L"2"),
              smart);
    // These two checks prove that the page number was really put in. The comparison above would
    // also hold if the text had no placeholder and both sides stayed unchanged.
    EXPECT_NE(cppstring::npos, smart.find(L"2"));
    EXPECT_EQ(cppstring::npos, smart.find(S(L"IDSX_CALIBRATION_STORAGE_DESC_SMARTSUB")));
}

TEST_F(SensorRecordTest, SameColumnLayout)
{
    CalibrationRecord base = Calibration(L"a", 0, L"N");
    base.YMin = -10.0;
    base.YMax = 10.0;
    CalcColumnRecord column;
    column.Name = L"Doubled";
    // One calculated column must be there from the start, because two of the changes below write
    // to CalcColumns[0].
    base.CalcColumns.push_back(column);
    const struct
    {
        const char* what;
        std::function<void(CalibrationRecord&)> change;
        bool same;
    } cases[] = {
        {"itself", [](CalibrationRecord&) {}, true},
        {"another name, equation and places", [](CalibrationRecord& c) {
             c.IDName = L"b";
             c.Coefficients = {1.0};
             c.NumPlaces = 4;
             // Of a calculated column only the name counts for the layout, so other units leave it
             // the same.
             c.CalcColumns[0].Units = L"other";
         }, true},
        {"units", [](CalibrationRecord& c) { c.Units = L"lb"; }, false},
        {"column name", [](CalibrationRecord& c) { c.ColumnName = L"other"; }, false},
        {"YMin", [](CalibrationRecord& c) { c.YMin = 0.0; }, false},
        {"YMax", [](CalibrationRecord& c) { c.YMax = 0.0; }, false},
        {"a calculated column more", [](CalibrationRecord& c) { c.CalcColumns.push_back(CalcColumnRecord()); }, false},
        {"a calculated column's name", [](CalibrationRecord& c) { c.CalcColumns[0].Name = L"Tripled"; }, false},
    };
    for (const auto& c : cases)
    {
        // Each case starts from a fresh copy, so the changes do not pile up.
        CalibrationRecord other = base;
        c.change(other);
        EXPECT_EQ(c.same, base.HasSameColumnLayout(other)) << c.what;
        // Asked both ways round, because with a column more the longer list stands once on each
        // side.
        EXPECT_EQ(c.same, other.HasSameColumnLayout(base)) << c.what;
    }
}

TEST_F(SensorRecordTest, MatchingColumnNames)
{
    SensorRecord r = Kind();
    r.ColumnName = L"Force";
    r.ShortColumnName = L"F";
    // ID value 11 with units N now has three entries: n2 without a page, smart on page 2 and n3 on
    // page 5.
    r.Calibrations.push_back(Calibration(L"n3", 11, L"N", 5));
    cppstring shortName;
    EXPECT_EQ(L"Col n2", FindMatchingColumnName(r, 11, -1, L"N", &shortName)) << "the page stops the search";
    EXPECT_EQ(L"Cn2", shortName);
    EXPECT_EQ(L"Col smart", FindMatchingColumnName(r, 11, 2, L"N", &shortName));
    EXPECT_EQ(L"Csmart", shortName);
    // Without a matching page the last candidate is used, unlike FindCalibration, which falls back
    // to the first.
    EXPECT_EQ(L"Col n3", FindMatchingColumnName(r, 11, 9, L"N", &shortName)) << "no page: the last match";
    // The units lb exist only under ID value 10, so nothing fits 11, and both names come from the
    // sensor record itself.
    EXPECT_EQ(L"Force", FindMatchingColumnName(r, 11, -1, L"lb", &shortName)) << "none: the kind's own";
    EXPECT_EQ(L"F", shortName);
    // The short name is optional: a null pointer is accepted and only the long name is returned.
    EXPECT_EQ(L"Col doc", FindMatchingColumnName(r, 12, -1, L"kN", nullptr));
}

} // namespace

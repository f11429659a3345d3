// The shipped "sensormap.xml", as the application object reads it at
// start-up: it reads cleanly and holds every entry the rest of the program
// names, with the calibrations, units, families and support it relies on.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/resources/GUnitConversions.h"
#include "core/sensors/GMBLDataCalibration.h"
#include "tests/sensormap/SensorMapTestSupport.h"

namespace
{
// Checks the catalogue that the application object fills from the map, going through the same
// lookups the program uses: by name, by auto ID, by units and by calibration page. Each test gets
// a new fixture, whose folder override has to be in place before the application object is built,
// since that object reads its files from there. The static helpers then look into the shared
// catalogue and hand out references or pointers into it instead of copies. A failed lookup in a
// helper only records a failure, so a test that goes on to dereference or index the result needs
// its own ASSERT first.
class ShippedSensorMap : public ::testing::Test
{
protected:
    // A missing name records a failure and yields one shared, default-built record, so the
    // caller's further checks still run and fail on plain values instead of reading outside the
    // catalogue.
    static const SensorRecord& Entry(const cppstring& name)
    {
        const int32_t index = SensorCatalogue::Get().FindIndex(name);
        EXPECT_GE(index, 0) << "the shipped map has no entry " << name;
        static const SensorRecord none;
        return index >= 0 ? SensorCatalogue::Get().Entry(size_t(index)) : none;
    }
    // Being a set, the result drops repeats and order: three calibrations of type 1 give {1}, and
    // an entry without calibrations gives an empty set.
    static std::set<int32_t> EquationTypes(const SensorRecord& entry)
    {
        std::set<int32_t> types;
        for (const CalibrationRecord& calibration : entry.Calibrations)
            types.insert(calibration.EquationType);
        return types;
    }
    // Returns the first calibration with that ID name as a pointer into the entry, valid only as
    // long as the entry's list is unchanged. On a miss the failure is not fatal and the result is
    // null.
    static const CalibrationRecord* Calibration(const SensorRecord& entry, const cppstring& idName)
    {
        for (const CalibrationRecord& calibration : entry.Calibrations)
            if (calibration.IDName == idName)
                return &calibration;
        ADD_FAILURE() << "no calibration " << idName << " in " << entry.IDName;
        return nullptr;
    }

    // Members are built in the order of declaration and destroyed in reverse, so the folder
    // override must stay above the application object to cover its whole lifetime.
    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
};

// The application object has already read the map by now, so this test reads it a second time,
// with the trace captured, to see what the reading reports.
TEST_F(ShippedSensorMap, ItReadsWithoutAReport)
{
    TraceCapture trace;
    // Starts as true so that the check below passes only if InitMap really clears the flag.
    bool damaged = true;
    EXPECT_TRUE(InitMap(&damaged));
    EXPECT_FALSE(damaged);
    EXPECT_EQ(L"", trace.Text());
    EXPECT_GE(SensorCatalogue::Get().Size(), 30u);
}

TEST_F(ShippedSensorMap, TheNamedEntriesAreThereWithTheirEquationTypes)
{
    // The sets are compared whole, so a calibration of an additional equation type fails just as a
    // missing one does. QSB is the one entry here that mixes two types, and their order in the
    // braces does not matter.
    const std::map<std::string, std::set<int32_t>> expected = {
        {"UNKNOWN_ANALOG", {1}}, {"TMP", {12}},     {"USB_TMP", {12}},   {"MRNTMP", {12}},    {"V10", {1}},
        {"DFS", {1}},            {"PRS", {1}},      {"CO2", {1}},        {"USB_MD", {1}},     {"MD", {13}},
        {"RM", {14}},            {"RMS", {14}},     {"SRM", {14}},       {"VDC", {1}},        {"HRM", {1}},
        {"EHR", {1}},            {"QSB", {16, 1}},  {"HP", {15}},        {"KRT", {1}},        {"OHAUS", {1}},
        {"OO_FULL", {0}},        {"OO_WAVE", {0}},  {"PRX", {0}},        {"QSX-FS", {1}},     {"QSX-3DX", {1}},
        {"QSX-3DY", {1}},        {"QSX-3DZ", {1}},  {"QSX-ALT", {1}},    {"GPS_ALT", {1}},    {"GPS_LAT", {1}},
        {"GPS_LONG", {1}},
    };
    for (const auto& [name, types] : expected)
        EXPECT_EQ(types, EquationTypes(Entry(Wide(name)))) << name;
    EXPECT_EQ(cppstring(kDropCounterIDName), Entry(L"QSB").IDName);

    // Every entry's default calibration is one of its own.
    for (size_t i = 0; i < SensorCatalogue::Get().Size(); ++i)
    {
        const SensorRecord& entry = SensorCatalogue::Get().Entry(i);
        // With a null output record the call only answers whether the name can be found.
        EXPECT_TRUE(entry.FindCalibrationByName(nullptr, entry.DefaultCalIDName)) << entry.IDName;
        // The cast turns a negative index into a huge one, so this single comparison covers both
        // ends of the range. It has to be an ASSERT because the next line indexes with the value.
        ASSERT_LT(size_t(entry.DefaultCalIndex), entry.Calibrations.size()) << entry.IDName;
        EXPECT_EQ(entry.DefaultCalIDName, entry.Calibrations[size_t(entry.DefaultCalIndex)].IDName) << entry.IDName;
    }
}

// An entry without a family is passed over; any other must match a group name exactly and must
// have conversions of its own.
TEST_F(ShippedSensorMap, EveryUnitFamilyNamesAGroupOfTheUnitConversions)
{
    std::set<cppstring> groups;
    for (const GUnitConversionGroup& group : gUnitConversionGroups)
        groups.insert(group.Name);
    for (size_t i = 0; i < SensorCatalogue::Get().Size(); ++i)
    {
        const SensorRecord& entry = SensorCatalogue::Get().Entry(i);
        if (entry.UnitConversionFamily.empty())
            continue;
        EXPECT_EQ(1u, groups.count(entry.UnitConversionFamily)) << entry.IDName;
        EXPECT_FALSE(entry.UnitConversions.empty()) << entry.IDName;
        // The default calibration's units are among the units the group converts.
        std::set<cppstring> units;
        for (const GUnitConversion& conversion : entry.UnitConversions)
            units.insert(conversion.FromUnits);
        CalibrationRecord calibration;
        ASSERT_TRUE(entry.FindCalibrationByName(&calibration, entry.DefaultCalIDName)) << entry.IDName;
        // The match is on the displayed unit text, so a default calibration whose text differs in
        // spelling from every FromUnits of its entry fails here.
        EXPECT_EQ(1u, units.count(calibration.PrettyUnits)) << entry.IDName;
    }
}

TEST_F(ShippedSensorMap, TemperatureEntriesConvertAndShowTheUnitsTexts)
{
    const cppstring family = S(L"IDSX_SENSORMAP_FAMILY_TEMPERATURE");
    for (const wchar_t* name : {L"TMP", L"USB_TMP", L"MRNTMP"})
    {
        const SensorRecord& entry = Entry(name);
        EXPECT_EQ(family, entry.SensorFamily) << name;
        EXPECT_EQ(L"Temperature", entry.UnitConversionFamily) << name;
        const std::vector<std::pair<const wchar_t*, const wchar_t*>> units = {
            {L"C", L"IDSX_SENSORMAP_UNITS_CELSIUS"},
            {L"F", L"IDSX_SENSORMAP_UNITS_FARENHEIT"},
            {L"K", L"IDSX_SENSORMAP_UNITS_KELVIN"}};
        // The lookup takes the plain letter, while the record found must carry the display text
        // from the string table, so both ways of naming a unit are tied together.
        for (const auto& [unit, key] : units)
        {
            CalibrationRecord calibration;
            ASSERT_TRUE(GetCalibrationByUnitsForSensor(name, unit, &calibration)) << name << " " << unit;
            EXPECT_EQ(S(key), calibration.PrettyUnits) << name;
            EXPECT_EQ(12, calibration.EquationType);
            EXPECT_EQ(3u, calibration.Coefficients.size());
        }
    }
    EXPECT_TRUE(Entry(L"USB_TMP").IsSourceTypeSupported(34));
    EXPECT_FALSE(Entry(L"TMP").IsSourceTypeSupported(34));
    // Looking up each entry's own BaseID must lead back to that entry. This also proves that the
    // two IDs differ, since one ID could not give both names.
    EXPECT_EQ(L"USB_TMP", GetSensorNameByAutoID(Entry(L"USB_TMP").BaseID, false));
    EXPECT_EQ(L"TMP", GetSensorNameByAutoID(Entry(L"TMP").BaseID, false));

    // The probe's thermistor on its divider: half the supply is 16 °C.
    CalibrationRecord celsius;
    ASSERT_TRUE(GetCalibrationByUnitsForSensor(L"TMP", L"C", &celsius));
    std::unique_ptr<GMBLDataCalibration> equation(GMBLDataCalibration::CreateCalibration(celsius, nullptr));
    // With 2.5 V as half, the supply is 5 V, and at that point the two resistances of the divider
    // are equal. The tolerance is a hundredth of a degree.
    EXPECT_NEAR(16.0, equation->CalibrateData(2.5, false, 0), 0.01);
}

TEST_F(ShippedSensorMap, MotionDetectorsGiveMetresAndFeetWithRates)
{
    const SensorRecord& usb = Entry(L"USB_MD");
    CalibrationRecord metres;
    ASSERT_TRUE(GetCalibrationRecordByPrettyUnits(usb, &metres, S(L"IDSX_SENSORMAP_UNITS_METERS"), 0, 2));
    EXPECT_EQ(1, metres.EquationType);
    // Offset 0 and slope 1 leave the reading as it is: 1.5 becomes 0 + 1 * 1.5 = 1.5.
    EXPECT_EQ((std::vector<double>{0, 1}), metres.Coefficients) << "the detector delivers metres";
    CalibrationRecord feet;
    ASSERT_TRUE(GetCalibrationRecordByPrettyUnits(usb, &feet, S(L"IDSX_SENSORMAP_UNITS_FEET"), 0, 2));
    ASSERT_EQ(2u, feet.Coefficients.size());
    // A foot is 0.3048 m, so the slope is about 3.2808 and a reading of 2 m shows as about 6.56
    // ft.
    EXPECT_NEAR(1 / 0.3048, feet.Coefficients[1], 1e-9);
    EXPECT_DOUBLE_EQ(0.01, usb.MaxDelta);
    EXPECT_TRUE(usb.IsSourceTypeSupported(35));
    EXPECT_EQ(L"USB_MD", GetSensorNameByAutoID(usb.BaseID, false));
    const cppstring timeUnits = S(L"IDSX_T_UNITS_SUB");
    // Both unit choices must bring the same pair of calculated columns, each with time in its
    // units and its equation.
    for (const CalibrationRecord* calibration : {&metres, &feet})
    {
        ASSERT_EQ(2u, calibration->CalcColumns.size());
        for (const CalcColumnRecord& column : calibration->CalcColumns)
        {
            EXPECT_NE(cppstring::npos, column.Units.find(timeUnits)) << column.Name;
            EXPECT_NE(cppstring::npos, column.Equation.find(S(L"IDSX_T_SUB"))) << column.Name;
        }
        EXPECT_NE(cppstring::npos, calibration->CalcColumns[0].Equation.find(S(L"IDSX_COLUMNID_SUB")));
        // The second column builds on the first and refers to it by its index 0, while the first
        // refers to the measured column. Changing the order of the columns in the map would
        // therefore break the chain.
        EXPECT_NE(cppstring::npos, calibration->CalcColumns[1].Equation.find(S(L"IDSX_CC_SUB") + L"0"));
    }

    const SensorRecord& md = Entry(L"MD");
    EXPECT_TRUE(md.IsDigitalSensor());
    EXPECT_EQ(kSensorTypeMD, md.SensorType);
    EXPECT_EQ(L"MD", md.SensorFamily);
    EXPECT_EQ(L"USB_MD", usb.SensorFamily);
    const CalibrationRecord* mdft = Calibration(md, L"MDFT");
    // The helper has only recorded a failure if the calibration is absent, so the test must stop
    // here before the pointer is used.
    ASSERT_NE(nullptr, mdft);
    EXPECT_EQ(13, mdft->EquationType);
    EXPECT_EQ(S(L"IDSX_SENSORMAP_UNITS_FEET"), mdft->PrettyUnits);
}

TEST_F(ShippedSensorMap, TheWirelessForceChannelReadsNewtons)
{
    const SensorRecord& force = Entry(L"QSX-FS");
    ASSERT_FALSE(force.Calibrations.empty());
    std::unique_ptr<GMBLDataCalibration> equation(
        GMBLDataCalibration::CreateCalibration(force.GetDefaultCalibration(force.BaseID), nullptr));
    // Zero, both signs and a large count are tried, so a wrong offset shows as well as a wrong
    // slope.
    for (double count : {0.0, 2e8, -3.5e8, 1e9})
    {
        // The calibration takes volts, so the count is first scaled and centred on 2.5 V. A count
        // of 2e8 gives 0.25 + 2.5 = 2.75 V and must read 2e8 * 5e-8 = 10 N; that makes 40 N per
        // volt, with zero force at 2.5 V.
        const double volts = count * 1.25e-9 + 2.5;
        EXPECT_NEAR(count * 5e-8, equation->CalibrateData(volts, false, 0), 1e-9) << count;
    }
    for (const wchar_t* name : {L"QSX-FS", L"QSX-3DX", L"QSX-3DY", L"QSX-3DZ", L"QSX-ALT", L"GPS_ALT"})
    {
        cppstring column, shortColumn, units;
        EXPECT_TRUE(GetColumnNameEtcFromSensorName(name, &column, &shortColumn, &units)) << name;
        EXPECT_FALSE(units.empty()) << name;
        // The first letter picks the source type to expect: the QSX names need 40 and GPS_ALT
        // needs 38.
        EXPECT_TRUE(Entry(name).IsSourceTypeSupported(name[0] == L'Q' ? 40 : 38)) << name;
        EXPECT_FALSE(Entry(name).ShowInCatalog) << name;
    }
}

TEST_F(ShippedSensorMap, SmartMultiRangeAndTenVoltSensors)
{
    const SensorRecord& unknown = Entry(L"UNKNOWN_ANALOG");
    EXPECT_TRUE(unknown.Unknown);
    EXPECT_TRUE(unknown.DDS);
    EXPECT_NE(nullptr, Calibration(unknown, L"UNKNOWN_ANALOG1"));
    SensorRecord found;
    // An auto ID that no entry claims still succeeds and falls back to the unknown analog entry.
    ASSERT_TRUE(FindSensorRecordByAutoID(25, false, &found)) << "an unclaimed smart sensor";
    EXPECT_EQ(L"UNKNOWN_ANALOG", found.IDName);

    const SensorRecord& v10 = Entry(L"V10");
    EXPECT_EQ(kSensorTypeAnalog10V, v10.SensorType);

    const SensorRecord& force = Entry(L"DFS");
    ASSERT_GE(force.NumAutoIDs, 2);
    // The entry owns the consecutive IDs from BaseID to BaseID + NumAutoIDs - 1, with one switch
    // label for each. The sizes must agree before the loop indexes the labels.
    ASSERT_EQ(size_t(force.NumAutoIDs), force.SwitchLabels.size());
    for (int32_t k = 0; k < force.NumAutoIDs; ++k)
    {
        EXPECT_FALSE(force.SwitchLabels[size_t(k)].empty()) << k;
        EXPECT_EQ(L"DFS", GetSensorNameByAutoID(force.BaseID + k, false));
        CalibrationRecord calibration;
        EXPECT_TRUE(force.FindCalibration(&calibration, force.BaseID + k, cppstring(), -1, 2)) << k;
        // The search is given the ID without a name, so the ID value shows that each switch
        // position gets its own calibration and not simply the first one.
        EXPECT_EQ(force.BaseID + k, calibration.IDValue);
    }

    const SensorRecord& pressure = Entry(L"PRS");
    EXPECT_TRUE(pressure.DDS);
    SensorBurnRecord burn;
    ASSERT_TRUE(GetSensorBurnRecord(L"PRS", pressure.BaseID, &burn));
    DDSRecord device;
    // The burn record holds the bytes in device form, so they are copied unchanged and converted
    // before any field is read.
    std::memcpy(device.Bytes(), burn.bytes, DDSRecord::kSize);
    DDSRecord host;
    ConvertDDSRecordFromDevice(&host, &device);
    // The page number counts from zero, so 2 stands for pages 0, 1 and 2.
    EXPECT_EQ(2, host.HighestValidCalPage) << "three calibration pages";
    for (size_t page = 0; page < 3; ++page)
    {
        CalibrationRecord calibration;
        ASSERT_TRUE(pressure.FindCalibrationByDDSIndex(&calibration, int32_t(page), pressure.BaseID, cppstring()));
        ASSERT_EQ(2u, calibration.Coefficients.size());
        // The page keeps the coefficient in single precision, so the map's double is narrowed
        // before the comparison.
        EXPECT_FLOAT_EQ(float(calibration.Coefficients[1]), host.CalibrationPages[page].CalibrationCoefficientB);
        // The page stores its units in parentheses, so units of kPa would be expected as (kPa).
        // The length is capped at 7 so that a field without a terminator is not read past that
        // point.
        EXPECT_EQ("(" + ConvertWideToUTF8(calibration.Units) + ")",
                  std::string(host.CalibrationPages[page].Units, strnlen(host.CalibrationPages[page].Units, 7)));
    }
    DDSRecord written;
    ConvertDDSRecordToDevice(&written, &host, false);
    // Converting back to device form must leave a record whose checksum verifies.
    EXPECT_TRUE(VerifyDDSChecksum(&written, true));

    const SensorRecord& co2 = Entry(L"CO2");
    EXPECT_EQ(S(L"IDSX_SENSORMAP_FAMILY_CO2"), co2.SensorFamily);
}

TEST_F(ShippedSensorMap, RotaryPhotogateCounterAndOutputs)
{
    const SensorRecord& rms = Entry(L"RMS");
    for (const wchar_t* name : {L"RMS", L"RMSREV", L"RMSANGLE_DEGREE", L"RMSANGLE_REV", L"RMSANGLE4X"})
        EXPECT_NE(nullptr, Calibration(rms, name));
    for (const wchar_t* name : {L"RM", L"RMS", L"SRM"})
        EXPECT_EQ(kSensorTypeRotary, Entry(name).SensorType) << name;

    // Angle calibrations hide the diameter; distance ones show it.
    const cppstring angle = S(L"IDSX_USER_NAME_ROTARY_ANGULAR_CALIBRATIONS");
    // The two conditions must agree for each calibration: one in metres must not carry the angle
    // text in its user name, and one in any other unit must carry it.
    for (const CalibrationRecord& calibration : rms.Calibrations)
        EXPECT_EQ(calibration.Units != L"m", calibration.UserName.find(angle) != cppstring::npos)
            << calibration.IDName;

    const SensorRecord& gate = Entry(L"KRT");
    EXPECT_EQ(kSensorTypePhotogate, gate.SensorType);
    std::set<int32_t> modes;
    for (const CalibrationRecord& calibration : gate.Calibrations)
    {
        EXPECT_GE(calibration.InterfaceOp, 1001) << calibration.IDName;
        EXPECT_LE(calibration.InterfaceOp, 1008) << calibration.IDName;
        modes.insert(calibration.InterfaceOp);
    }
    // The set drops repeats, so equal sizes mean that no two calibrations share a mode. Together
    // with the range above, this allows at most eight calibrations.
    EXPECT_EQ(gate.Calibrations.size(), modes.size()) << "one mode per calibration";
    // Two of the ID names are fixed and three come from the string table. The literals are wrapped
    // in cppstring because the braced list needs a single element type.
    for (const cppstring& idName : {cppstring(L"PHOTO_MOTION"), cppstring(L"PHOTO_PENDULUM"),
                                    S(L"IDSX_PHOTOGATE_CALIB_MOTION_ID"), S(L"IDSX_PHOTOGATE_CALIB_PULSE_ID"),
                                    S(L"IDSX_PHOTOGATE_CALIB_GATE_ID")})
        EXPECT_NE(nullptr, Calibration(gate, idName));

    const SensorRecord& prx = Entry(L"PRX");
    EXPECT_EQ(2, prx.ChannelType);
    EXPECT_EQ(kSensorTypeDigitalOut, prx.SensorType);
    const SensorRecord& heat = Entry(L"HP");
    EXPECT_EQ(kSensorTypeHeatPulser, heat.SensorType);
    // The heat pulser must stay out of the sensor choice for all ten combinations of the analog
    // flag and source type.
    for (bool analog : {true, false})
        for (uint32_t source : {0u, 32u, 33u, 41u, 42u})
        {
            std::vector<std::vector<cppstring>> rows;
            std::vector<cppstring> names;
            GetChooseSensorPopupNames(analog, source, &rows, &names);
            EXPECT_EQ(0, std::count(names.begin(), names.end(), cppstring(L"HP"))) << source;
            // Without this check an empty list would satisfy the count of zero above without
            // proving anything.
            EXPECT_FALSE(names.empty()) << source;
        }
    for (const wchar_t* name : {L"OHAUS", L"OO_FULL", L"OO_WAVE"})
        EXPECT_FALSE(Entry(name).ShowInCatalog) << name;
    EXPECT_TRUE(Entry(L"OHAUS").IsSourceTypeSupported(36));
    EXPECT_TRUE(Entry(L"OO_FULL").IsSourceTypeSupported(37));
}
}   // namespace

// The sensor map lookups over small maps read as start-up reads them: by
// auto-ID number, the choose-sensor menus, families and substitution, column
// names, burn records and the release of the catalogue.
#include <climits>
#include <string>
#include <vector>

#include "core/resources/GUnitConversions.h"
#include "tests/sensormap/SensorMapTestSupport.h"

namespace
{
// Analog and Digital both build on this, so each test entry starts with its ID_Name. The arguments
// are pasted in unescaped: attributes need their own quotes, and a child element is passed as
// finished XML.
std::string SensorOf(const std::string& id, const std::string& attributes, const std::string& children = std::string())
{
    return SensorText("ID_Name=\"" + id + "\" " + attributes, children);
}

// The extra attributes follow Type and CHType, so a caller must not pass those two again: XML
// allows an attribute name once per element. A test that needs another type goes through SensorOf.
std::string Analog(const std::string& id, const std::string& more = std::string(),
                   const std::string& children = std::string())
{
    return SensorOf(id, "Type=\"Analog5V\" CHType=\"analog-in\" " + more, children);
}

std::string Digital(const std::string& id, const std::string& more = std::string(),
                    const std::string& children = std::string())
{
    return SensorOf(id, "Type=\"DigitalCount\" CHType=\"digital-in\" " + more, children);
}

// Without a family the SensorFamily element is left out altogether, not written empty, so the
// entry is read as one that states no family.
std::string Named(const std::string& localName, const std::string& family = std::string())
{
    return "<LocalName>" + localName + "</LocalName>" +
           (family.empty() ? std::string() : "<SensorFamily>" + family + "</SensorFamily>");
}

// Adds nothing to the base fixture; it exists so that these tests carry their own suite name.
class SensorMapLookups : public SensorMapTest
{
};

TEST_F(SensorMapLookups, AutoIDNumbersFindTheirEntryOfTheirKind)
{
    // A range starts at BaseID and holds NumAutoIDs numbers: RANGE covers 3 and 4, LOW covers -10
    // to -6, and AGAIN overlaps RANGE at 4. DIG also starts at 3, so only the digital flag tells
    // it from RANGE. HUGE starts 47 below INT32_MAX, so its last numbers lie beyond 32 bits.
    ASSERT_TRUE(ReadSensors(Analog("UNKNOWN_ANALOG", "BaseID=\"0\" NumAutoIDs=\"0\" Unknown=\"1\" DDS=\"1\"") +
                            Analog("ZERO", "BaseID=\"30\" NumAutoIDs=\"0\"") +
                            Analog("RANGE", "BaseID=\"3\" NumAutoIDs=\"2\"") + Analog("LOW", "BaseID=\"-10\" NumAutoIDs=\"5\"") +
                            Digital("DIG", "BaseID=\"3\" NumAutoIDs=\"1\"") + Analog("AGAIN", "BaseID=\"4\" NumAutoIDs=\"1\"") +
                            Digital("HUGE", "BaseID=\"2147483600\" NumAutoIDs=\"256\"")));
    struct Case
    {
        int32_t number;
        bool digital;
        const char* found;   // null: none
    };
    // Unclaimed analog numbers behave differently on the two sides of 20: 19 finds nothing, while
    // 20, 25 and 30 fall back to UNKNOWN_ANALOG. Digital numbers have no such fallback, as 25
    // shows. For INT32_MIN, subtracting HUGE's BaseID in 32 bits would give 48, which looks like a
    // place inside its 256 numbers; the true difference is far below zero.
    const Case cases[] = {
        {3, false, "RANGE"},
        {4, false, "RANGE"},   // the first entry whose range holds it
        {5, false, nullptr},
        {3, true, "DIG"},
        {4, true, nullptr},    // an analog entry's number with the digital flag
        {25, false, "UNKNOWN_ANALOG"},
        {19, false, nullptr},
        {20, false, "UNKNOWN_ANALOG"},
        {25, true, nullptr},
        {30, false, "UNKNOWN_ANALOG"},   // NumAutoIDs 0 is never found
        {-7, false, "LOW"},
        {INT32_MAX, true, "HUGE"},
        {INT32_MIN, true, nullptr},       // 32-bit arithmetic would wrap into HUGE's range
        {INT32_MAX - 1, false, "UNKNOWN_ANALOG"},
    };
    for (const Case& c : cases)
    {
        SensorRecord record;
        // A marker value shows whether a failed lookup writes to the caller's record; it must
        // still be there when nothing is found.
        record.IDName = L"untouched";
        const bool found = FindSensorRecordByAutoID(c.number, c.digital, &record);
        EXPECT_EQ(c.found != nullptr, found) << c.number << (c.digital ? " digital" : " analog");
        EXPECT_EQ(c.found != nullptr ? Wide(c.found) : cppstring(L"untouched"), record.IDName) << c.number;
        // The name lookup has no separate success flag: an empty name stands for not found, and
        // otherwise it must agree with the record lookup.
        EXPECT_EQ(c.found != nullptr ? Wide(c.found) : cppstring(), GetSensorNameByAutoID(c.number, c.digital));
    }
    // Number 3 belongs to RANGE, so the false result comes from the null record alone.
    EXPECT_FALSE(FindSensorRecordByAutoID(3, false, nullptr));
}

TEST_F(SensorMapLookups, AnUnclaimedSmartSensorNeedsTheUnknownEntry)
{
    // The map deliberately has no fallback entry. Number 19 is then a plain miss, but 25 lies
    // where the fallback is required, and its absence ends the program instead of returning false.
    ASSERT_TRUE(ReadSensors(Analog("ONLY", "BaseID=\"3\" NumAutoIDs=\"1\"")));
    SensorRecord record;
    EXPECT_FALSE(FindSensorRecordByAutoID(19, false, &record));
    ScopedCacheHome cache(fFolder.Path() + "cache");
    ScriptedDialogs dialogs;
    bool ended = false;
    {
        // The exit arrives here as a ProcessExit exception, which lets the test outlive it. The
        // inner block ends this object's life before the result is checked. If the lookup returned
        // normally, ended would stay false and the test would fail.
        ThrowingProcessExit exit;
        try
        {
            FindSensorRecordByAutoID(25, false, &record);
        }
        catch (const ProcessExit&)
        {
            ended = true;
        }
    }
    EXPECT_TRUE(ended);
}

TEST_F(SensorMapLookups, TheChooseSensorMenuSortsFamiliesAndNames)
{
    // Entries that must stay out of the analog menu for source type 33 are mixed in: one without a
    // LocalName, one with ShowInCatalog_QK 0, one with WendleSourceSupported 0, and HP, which is
    // absent although it is analog and named. The others are listed out of order so that the
    // sorting shows.
    ASSERT_TRUE(ReadSensors(
        Analog("FRC", "", Named("Force")) + Analog("MOT", "", Named("Motion")) + Analog("LGT", "", Named("Light")) +
        Analog("TMP2", "", Named("Stainless", "Temperature")) + Analog("TMP1", "", Named("Probe", "Temperature")) +
        Analog("GASA", "", Named("Alpha", "gas")) + Analog("GASB", "", Named("Beta", "GAS")) +
        Analog("GASG", "", Named("Gamma", "gas")) + Analog("GASD", "", Named("Delta", "GAS")) +
        Analog("CO2", "", Named("CO2 Sensor", "Carbon")) + Analog("NONAME", "", "<SensorFamily>Carbon</SensorFamily>") +
        Analog("HIDDEN", "", Named("Hidden") + "<ShowInCatalog_QK>0</ShowInCatalog_QK>") +
        Analog("BOXONLY", "", Named("Box only") + "<WendleSourceSupported>0</WendleSourceSupported>") +
        Analog("HP", "", Named("Heat")) + Digital("DROPS", "", Named("Drop Counter")) +
        SensorOf("OUT", "Type=\"DigitalOut\" CHType=\"digital-out\"", Named("Output"))));

    std::vector<std::vector<cppstring>> rows;
    std::vector<cppstring> names;
    // The two results run in parallel. A row with one text is a sensor itself; in a longer row the
    // first text is the family heading and the rest are its sensors. The names list holds an ID
    // for each sensor but none for a heading.
    GetChooseSensorPopupNames(true, 33, &rows, &names);
    // Ordered by family, then name, upper-cased: the nameless Carbon entry
    // sorts first and is passed over; a family with one named member is a
    // plain row; "gas" and "GAS" sort together but are two submenus.
    const std::vector<std::vector<cppstring>> expectedRows = {
        {L"CO2 Sensor"},
        {L"Force"},
        {L"gas", L"Alpha", L"Gamma"},
        {L"GAS", L"Beta", L"Delta"},
        {L"Light"},
        {L"Motion"},
        {L"Temperature", L"Probe", L"Stainless"},
    };
    EXPECT_EQ(expectedRows, rows);
    // Sorting without regard to case gives Alpha, Beta, Delta, Gamma, and grouping by the exact
    // family text then gathers Alpha with Gamma and Beta with Delta. The IDs must follow the
    // grouped order, GASA, GASG, GASB, GASD, or a menu choice would pick the wrong sensor.
    EXPECT_EQ((std::vector<cppstring>{L"CO2", L"FRC", L"GASA", L"GASG", L"GASB", L"GASD", L"LGT", L"MOT", L"TMP1",
                                      L"TMP2"}),
              names);

    // The vectors still hold the analog menu here, so the exact comparisons below also prove that
    // the call replaces old contents instead of adding to them. The digital menu takes in the
    // digital-out entry as well.
    GetChooseSensorPopupNames(false, 33, &rows, &names);
    EXPECT_EQ((std::vector<std::vector<cppstring>>{{L"Drop Counter"}, {L"Output"}}), rows);
    EXPECT_EQ((std::vector<cppstring>{L"DROPS", L"OUT"}), names);
    GetChooseSensorPopupNames(true, 32, &rows, &names);
    // Ten entries as for source type 33, plus BOXONLY. It comes first because it has no family and
    // sorts by its own name, and BOX ONLY precedes CARBON.
    EXPECT_EQ(11u, names.size()) << "the interface box offers the entry only it supports";
    EXPECT_EQ(L"BOXONLY", names[0]);
}

TEST_F(SensorMapLookups, RecordListsOfASourceType)
{
    // The ID HP occurs twice, once as an analog entry and once as a digital-out HeatPulser, to
    // show that the analog list keeps its HP while the digital list drops the other. TEMP is the
    // one entry that states support for the direct temperature source.
    ASSERT_TRUE(ReadSensors(Analog("A", "", Named("A")) + Analog("HP", "", Named("Heat")) +
                            Analog("HIDDEN", "", "<ShowInCatalog_QK>0</ShowInCatalog_QK>") +
                            Digital("D", "", Named("D")) +
                            SensorOf("HP", "Type=\"HeatPulser\" CHType=\"digital-out\"") +
                            SensorOf("OUT", "Type=\"DigitalOut\" CHType=\"digital-out\"") +
                            Analog("TEMP", "", "<USBDirectTempSourceSupported>1</USBDirectTempSourceSupported>")));
    // Reduces the records to their IDs, keeping the order, so that a comparison checks both which
    // entries are listed and that they stand in map order.
    auto ids = [](const std::vector<SensorRecord>& records) {
        std::vector<cppstring> names;
        for (const SensorRecord& record : records)
            names.push_back(record.IDName);
        return names;
    };
    EXPECT_EQ((std::vector<cppstring>{L"A", L"HP", L"TEMP"}), ids(GetAnalogSensorRecords(33)))
        << "an analog heat pulser is listed";
    EXPECT_EQ((std::vector<cppstring>{L"TEMP"}), ids(GetAnalogSensorRecords(34)));
    // The second argument decides whether digital-out entries join the digital-in ones: false
    // gives D alone, true adds OUT.
    EXPECT_EQ((std::vector<cppstring>{L"D"}), ids(GetDigitalSensorRecords(33, false)));
    EXPECT_EQ((std::vector<cppstring>{L"D", L"OUT"}), ids(GetDigitalSensorRecords(33, true))) << "never the heat pulser";
    EXPECT_TRUE(GetDigitalSensorRecords(39, true).empty());
}

TEST_F(SensorMapLookups, FamilyMembersAndTheirSubstitute)
{
    // Five entries share the family Temp. T3 is digital and stands before T2 and T4 in the map, so
    // that the kind can be seen to outrank map order. USB belongs to the family but turns both box
    // sources off, which keeps it out of the member list.
    ASSERT_TRUE(ReadSensors(
        Analog("T1", "", Named("T1", "Temp") + "<DefaultSubstitutionIDName>T3</DefaultSubstitutionIDName>") +
        Analog("USB", "",
               Named("USB", "Temp") + "<TessoraSourceSupported>0</TessoraSourceSupported>"
                                      "<WendleSourceSupported>0</WendleSourceSupported>"
                                      "<USBDirectTempSourceSupported>1</USBDirectTempSourceSupported>") +
        Digital("T3", "", Named("T3", "Temp")) + Analog("T2", "", Named("T2", "Temp")) +
        Analog("T4", "", Named("T4", "Temp") + "<DefaultSubstitutionIDName>NOPE</DefaultSubstitutionIDName>") +
        Analog("ALONE", "", Named("Alone")) +
        Analog("BOXLESS", "", "<TessoraSourceSupported>0</TessoraSourceSupported><WendleSourceSupported>0</WendleSourceSupported>")));
    EXPECT_EQ((std::vector<cppstring>{L"T1", L"T2", L"T4", L"T3"}), GetSensorFamilyMembers(L"T1", false))
        << "analog members before digital ones";
    // An entry without a family is its own single member. With the flag true an empty text is
    // added at the end, but only to a list that has members.
    EXPECT_EQ((std::vector<cppstring>{L"ALONE", L""}), GetSensorFamilyMembers(L"ALONE", true));
    // Without a family and without box support the entry does not even count as a member of its
    // own list.
    EXPECT_TRUE(GetSensorFamilyMembers(L"BOXLESS", false).empty());
    EXPECT_TRUE(GetSensorFamilyMembers(L"NONE", true).empty()) << "an unknown name gets no empty text either";

    struct Case
    {
        const wchar_t* name;
        const wchar_t* substitute;
    };
    const Case cases[] = {
        {L"T1", L"T3"},           // its default substitute is a member
        {L"T4", L"T4"},           // a default that is no member: the name itself
        {L"USB", L"T1"},          // no member itself: the first member
        {L"BOXLESS", L"BOXLESS"}, // no members at all
        {L"NONE", L"NONE"},
    };
    // The choice runs in steps: a default substitute that is a member, else the name itself if it
    // is a member, else the first member, else the name unchanged. USB states no default and is no
    // member, so it gets T1. An unknown name comes back as it was given, so the result is no proof
    // that the sensor exists.
    for (const Case& c : cases)
        EXPECT_EQ(cppstring(c.substitute), GetSubstitutionSensorName(c.name)) << ConvertWideToUTF8(c.name);

    SensorRecord usb;
    ASSERT_TRUE(GetSensorRecordByName(L"USB", &usb));
    // Direct support and support through the family are separate questions. USB itself does not
    // support source type 33, but T1 and others of its family do; for 37 neither the entry nor a
    // relative does.
    EXPECT_FALSE(usb.IsSourceTypeSupported(33));
    EXPECT_TRUE(usb.IsSupportedThroughFamily(33)) << "a member of its family is";
    EXPECT_FALSE(usb.IsSupportedThroughFamily(37));
    EXPECT_TRUE(IsSensorSupportedOnChannel(L"USB", 34));
    EXPECT_FALSE(IsSensorSupportedOnChannel(L"NONE", 0));
}

TEST_F(SensorMapLookups, NamesAndCalibrationsOfAnEntry)
{
    // In the entry S both default attributes point at B, the second calibration. In NODEFAULT they
    // disagree: index 0 would give A, while the name X matches nothing, which shows that the name
    // decides whether there is a default calibration.
    ASSERT_TRUE(ReadSensors(
        Analog("S", "",
               Named("Force Sensor") +
                   "<CollectDefaults><ColumnName>Force</ColumnName><DefaultColumnShortName>F</DefaultColumnShortName>"
                   "</CollectDefaults>"
                   "<CalibrationList DefaultIndex=\"1\" DefaultCalIDName=\"B\">"
                   "<Calibration IDName=\"A\" Units=\"N\" UserName=\"Newtons\"/>"
                   "<Calibration IDName=\"B\" Units=\"lb\" UserName=\"Pounds\" ShortColumnName=\"Fp\"/>"
                   "<Calibration IDName=\"C\" Units=\"N\" UserName=\"Newtons again\"/>"
                   "</CalibrationList>") +
        Analog("NODEFAULT", "", "<CalibrationList DefaultIndex=\"0\" DefaultCalIDName=\"X\"><Calibration IDName=\"A\"/></CalibrationList>")));
    EXPECT_EQ(L"Force Sensor", GetSensorDisplayName(L"S"));
    EXPECT_EQ(L"", GetSensorDisplayName(L"NONE"));
    EXPECT_EQ((std::vector<cppstring>{L"Newtons", L"Pounds", L"Newtons again"}), GetCalibrationNamesForSensor(L"S"));
    EXPECT_EQ(3, GetNumCalibrationsForSensor(L"S"));
    EXPECT_EQ(0, GetNumCalibrationsForSensor(L"NONE"));
    CalibrationRecord calibration;
    // A and C both have the units N; the first in list order is taken.
    ASSERT_TRUE(GetCalibrationByUnitsForSensor(L"S", L"N", &calibration));
    EXPECT_EQ(L"A", calibration.IDName);
    EXPECT_FALSE(GetCalibrationByUnitsForSensor(L"S", L"", &calibration));
    EXPECT_FALSE(GetCalibrationByUnitsForSensor(L"S", L"N", nullptr));

    // The dashes mark outputs that were not written. They are set again before each call, since a
    // leftover from the call before would hide a missing write.
    cppstring name = L"-", shortName = L"-", units = L"-";
    EXPECT_TRUE(GetColumnNameEtcFromSensorName(L"S", &name, &shortName, &units));
    EXPECT_EQ(L"Force", name) << "the post-pass gave the calibration the entry's name";
    EXPECT_EQ(L"Fp", shortName);
    EXPECT_EQ(L"lb", units);
    name = shortName = units = L"-";
    // False does not mean that the outputs are untouched. For a known entry without a usable
    // default calibration both names receive the fallback data texts and the units stay as they
    // were; for an unknown entry the name keeps its old value too.
    EXPECT_FALSE(GetColumnNameEtcFromSensorName(L"NODEFAULT", &name, &shortName, &units));
    EXPECT_EQ(S(L"IDSX_DATA"), name);
    EXPECT_EQ(S(L"IDSX_SHORT_DATA"), shortName);
    EXPECT_EQ(L"-", units);
    name = shortName = units = L"-";
    EXPECT_FALSE(GetColumnNameEtcFromSensorName(L"NONE", &name, &shortName, &units));
    EXPECT_EQ(L"-", name);

    SensorRecord record;
    record.IDName = L"kept";
    EXPECT_FALSE(GetSensorRecordByName(L"NONE", &record));
    EXPECT_EQ(L"kept", record.IDName);
    EXPECT_FALSE(GetSensorRecordByName(L"S", nullptr));
}

TEST_F(SensorMapLookups, ShortColumnNamesForAColumnName)
{
    // The column name is given but its short name is explicitly empty, to separate a match with an
    // empty answer from no match.
    const std::string emptyShort = "<CollectDefaults><ColumnName>Position</ColumnName>"
                                   "<DefaultColumnShortName></DefaultColumnShortName></CollectDefaults>";
    ASSERT_TRUE(ReadSensors(
        Analog("CAL", "",
               "<CalibrationList DefaultIndex=\"0\" DefaultCalIDName=\"A\">"
               "<Calibration IDName=\"A\" ColumnName=\"Speed\" ShortColumnName=\" \"/>"
               "<Calibration IDName=\"B\" ColumnName=\"Speed\" ShortColumnName=\"never\"/></CalibrationList>") +
        Analog("LATER", "", "<CollectDefaults><ColumnName>Speed</ColumnName><DefaultColumnShortName>s</DefaultColumnShortName></CollectDefaults>") +
        Analog("EMPTY", "", emptyShort) +
        Analog("CALPOS", "",
               "<CalibrationList DefaultIndex=\"0\" DefaultCalIDName=\"A\">"
               "<Calibration IDName=\"A\" ColumnName=\"Position\" ShortColumnName=\"p\"/></CalibrationList>")));
    // One space counts as a short name because it is not empty, so the search stops at calibration
    // A and reaches neither B nor LATER. For Position, EMPTY matches by its own column name and
    // ends the search, so the p of CALPOS is not used.
    EXPECT_EQ(L" ", GetShortColumnNameForColumnName(L"Speed")) << "a calibration with a short name";
    EXPECT_EQ(L"", GetShortColumnNameForColumnName(L"Position")) << "an entry's own name wins, its short name empty";
    EXPECT_EQ(L"", GetShortColumnNameForColumnName(L"Nothing"));

    // An earlier entry's calibration without a short name lets a later entry answer.
    ASSERT_TRUE(ReadSensors(
        Analog("CAL", "",
               "<CollectDefaults><ColumnName>Other</ColumnName><DefaultColumnShortName></DefaultColumnShortName>"
               "</CollectDefaults><CalibrationList DefaultIndex=\"0\" DefaultCalIDName=\"A\">"
               "<Calibration IDName=\"A\" ColumnName=\"Speed\"/></CalibrationList>") +
        Analog("LATER", "", "<CollectDefaults><ColumnName>Speed</ColumnName><DefaultColumnShortName>s</DefaultColumnShortName></CollectDefaults>")));
    // The entry's own short name is empty, so filling in the calibration from its entry leaves
    // that empty too. The search therefore passes over the matching calibration and takes the s of
    // LATER.
    EXPECT_EQ(L"s", GetShortColumnNameForColumnName(L"Speed"));
}

TEST_F(SensorMapLookups, BurnRecordsAreSearchedInTheFirstPairOfAName)
{
    // Two entries share the name, and the first holds two records of the same number. The Yscale
    // values 1 and 2 tell those two apart, since Yscale is stored in byte 67.
    ASSERT_TRUE(ReadSensors(Analog("S", "BaseID=\"30\" NumAutoIDs=\"1\"",
                                   "<BurnParams><SensorBurnRec SensorNumber=\"30\"><Yscale>1</Yscale></SensorBurnRec>"
                                   "<SensorBurnRec SensorNumber=\"30\"><Yscale>2</Yscale></SensorBurnRec></BurnParams>") +
                            Analog("S", "BaseID=\"31\" NumAutoIDs=\"1\"",
                                   "<BurnParams><SensorBurnRec SensorNumber=\"31\"/></BurnParams>")));
    // Two, although there are three records: the catalogue counts one pair for each entry, and a
    // pair holds that entry's records.
    ASSERT_EQ(2u, BurnRecordCatalogue::Get().Size());
    SensorBurnRecord record;
    ASSERT_TRUE(GetSensorBurnRecord(L"S", 30, &record));
    EXPECT_EQ(1, record.bytes[67]) << "the first record of the number";
    EXPECT_FALSE(GetSensorBurnRecord(L"S", 31, &record)) << "later pairs of the name are not searched";
    EXPECT_FALSE(GetSensorBurnRecord(L"NONE", 30, &record));
    EXPECT_FALSE(GetSensorBurnRecord(L"S", 30, nullptr));
}

TEST_F(SensorMapLookups, ReleasingTheMapEmptiesTheCatalogueAndFreesTheEquations)
{
    ASSERT_TRUE(ReadSensors(Analog("T", "", "<UnitConversionFamily>Temperature</UnitConversionFamily>")));
    // Without groups there would be no trees to free, and the loop below would pass without
    // checking anything.
    ASSERT_FALSE(gUnitConversionGroups.empty());
    ReleaseSensorMap();
    EXPECT_TRUE(SensorCatalogue::Get().IsEmpty());
    // Whatever groups remain after the release must hold no tree, so that a later reading or
    // release does not meet a stale pointer.
    for (const GUnitConversionGroup& group : gUnitConversionGroups)
        for (const GUnitConversion& conversion : group.Conversions)
            EXPECT_EQ(nullptr, conversion.Tree);
    SensorRecord record;
    // A lookup after the release is allowed and is an ordinary miss.
    EXPECT_FALSE(GetSensorRecordByName(L"T", &record));
}
}   // namespace

// The sensor map reader, by small maps written by the tests: values and
// their syntax, defaults and reports, calibrations and calculated columns,
// burn records, the extension file, the post-passes, the unit conversions,
// and damaged or missing files.
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/resources/GPreferences.h"
#include "core/resources/GUnitConversions.h"
#include "core/sensors/GMBLDataCalibration.h"
#include "tests/sensormap/SensorMapTestSupport.h"

namespace
{
// A known Type and CHType, so that entries built with it cause no reports about those two and a
// test can count the reports it provokes itself.
const std::string kBase = "Type=\"Analog5V\" CHType=\"analog-in\"";
// The common start of the reader's reports. Counted alone it gives the total of such reports; with
// an attribute and entry name added it singles out one.
const std::string kMissing = "REQUIRED ATTRIBUTE MISSING OR EMPTY: ";

// One entry "S" with the given attributes and children.
std::string One(const std::string& attributes, const std::string& children = std::string())
{
    return SensorText("ID_Name=\"S\" " + attributes, children);
}

// The default attributes keep the list free of reports. Passing an empty text for them drops both,
// which is how the missing-attribute case is made. The calibrations may be empty too, although the
// default name A then matches none.
std::string List(const std::string& calibrations, const std::string& attributes = "DefaultIndex=\"0\" DefaultCalIDName=\"A\"")
{
    return "<CalibrationList " + attributes + ">\n" + calibrations + "</CalibrationList>\n";
}

// The name separates these tests from the lookup tests; the reading, trace and folder helpers come
// from the base fixture.
class SensorMapReader : public SensorMapTest
{
};

TEST_F(SensorMapReader, NumbersAreReadWithBaseDetectionAndFlagsByTheirInteger)
{
    // Integers take their base from the prefix, so 0x10 is 16 and 010 is octal 8. Flags of this
    // kind are true for integers other than 0, such as 2 or 5. Repeated elements follow two rules:
    // directly under the sensor the last ReverseSupported wins, while inside CollectDefaults the
    // first Delta does.
    ASSERT_TRUE(ReadSensors(One(kBase + " NumAutoIDs=\"0x10\" BaseID=\"010\" DDS=\"2\" Obnoxious=\"0\"",
                                "<ForceTimePlaces>0x3</ForceTimePlaces>"
                                "<ZeroSupported>5</ZeroSupported>"
                                "<UserCalibrationSupported></UserCalibrationSupported>"
                                "<ReverseSupported>1</ReverseSupported><ReverseSupported>0</ReverseSupported>"
                                "<ShowInCatalog>0</ShowInCatalog>"
                                "<CollectDefaults><Delta>2.5e-2</Delta><Delta>9</Delta><NumSamples>12 samples</NumSamples>"
                                "<Averaging></Averaging></CollectDefaults>"
                                "<Hardware><Uncertainty>0.25</Uncertainty></Hardware>"
                                "<AutoAddGauge Left=\"-3\" Right=\"4.5\">1</AutoAddGauge>") +
                            SensorText("ID_Name=\"G\" " + kBase, "<AutoAddGauge Left=\"-3\" Right=\"4.5\">0</AutoAddGauge>")));
    const SensorRecord& s = Entry(L"S");
    EXPECT_EQ(16, s.NumAutoIDs);
    EXPECT_EQ(8, s.BaseID);
    // The label list gets one place for each auto-ID number even though no label is given, so it
    // can be indexed by the distance from BaseID.
    EXPECT_EQ(16u, s.SwitchLabels.size());
    EXPECT_TRUE(s.DDS);
    EXPECT_FALSE(s.Obnoxious);
    EXPECT_EQ(3, s.ForceTimePlaces);
    EXPECT_TRUE(s.ZeroSupported);
    EXPECT_FALSE(s.UserCalibrationSupported) << "an empty flag element is false";
    EXPECT_FALSE(s.ReverseSupported) << "the last occurrence wins";
    EXPECT_TRUE(s.ShowInCatalog) << "this edition reads ShowInCatalog_QK only";
    EXPECT_DOUBLE_EQ(0.025, s.Delta) << "the first child of a name counts";
    // Reading stops at the first character that is no part of the number, so trailing text is
    // ignored; an empty element, as for Averaging, gives 0.
    EXPECT_EQ(12, s.NumSamples);
    EXPECT_EQ(0, s.Averaging);
    EXPECT_DOUBLE_EQ(0.25, s.Uncertainty);
    // A value that is absent from the map stays not-a-number, which keeps it apart from a stated
    // 0.
    EXPECT_TRUE(std::isnan(s.AvgCurrent));
    EXPECT_TRUE(s.AutoAddGauge);
    EXPECT_DOUBLE_EQ(-3, s.GaugeLeft);
    EXPECT_DOUBLE_EQ(4.5, s.GaugeRight);
    const SensorRecord& g = Entry(L"G");
    EXPECT_FALSE(g.AutoAddGauge);
    EXPECT_DOUBLE_EQ(0, g.GaugeLeft) << "the scale is read only for a gauge that is asked for";
}

TEST_F(SensorMapReader, MissingAttributesAreReportedAndTakeTheirDefaults)
{
    struct Case
    {
        const char* what;
        std::string sensor;
        int32_t type;
        int32_t isDigital;
        int32_t channelType;
        std::vector<std::string> reports;
    };
    // A missing or unknown Type falls back to 2, the value Analog5V has. IsDigital follows CHType
    // and not Type: digital-in and digital-out both set it, with channel types 1 and 2, while both
    // analog directions give 0. Each case states the reports it should cause, so the cases without
    // reports check for false alarms.
    const std::vector<Case> cases = {
        {"no Type", One("CHType=\"digital-in\"", List("")), 2, 1, 1, {"Type sensor: S"}},
        {"an unknown Type", One("Type=\"Thermal\" CHType=\"digital-out\"", List("")), 2, 1, 2, {"Type sensor: S"}},
        {"a known Type", One("Type=\"Rotary\" CHType=\"digital-in\"", List("")), 11, 1, 1, {}},
        {"no CHType", One("Type=\"MD\"", List("")), 6, 0, 0, {"CHType sensor: S"}},
        {"CHType analog-out", One("Type=\"AnalogOut\" CHType=\"analog-out\"", List("")), 5, 0, 0, {}},
        {"a list without its attributes", One(kBase, List("", "")), 2, 0, 0,
         {"DefaultIndex sensor: S", "DefaultCalIDName sensor: S"}},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(ReadSensors(c.sensor)) << c.what;
        const SensorRecord& s = Entry(L"S");
        EXPECT_EQ(c.type, s.SensorType) << c.what;
        EXPECT_EQ(c.isDigital, s.IsDigital) << c.what;
        EXPECT_EQ(c.channelType, s.ChannelType) << c.what;
        // The total is checked as well as the single reports below, so an extra, unexpected report
        // fails the case. This relies on the trace starting afresh with each reading.
        EXPECT_EQ(c.reports.size(), CountInTrace(kMissing)) << c.what << "\n" << fTrace;
        for (const std::string& report : c.reports)
            EXPECT_EQ(1u, CountInTrace(kMissing + report)) << c.what << "\n" << fTrace;
    }
}

TEST_F(SensorMapReader, AnEntryWithoutIDNameIsLeftOutWithATraceLine)
{
    // A missing ID_Name and an empty one are treated alike, which makes the two reports. The Other
    // element has a name but is no Sensor, so it gives neither an entry nor a report.
    ASSERT_TRUE(ReadSensors(SensorText(kBase) + SensorText("ID_Name=\"\" " + kBase) + One(kBase) +
                            "<Other ID_Name=\"O\"/>\n"));
    EXPECT_EQ(std::vector<std::string>{"S"}, EntryNames());
    EXPECT_EQ(2u, CountInTrace(kMissing + "ID_Name"));
}

TEST_F(SensorMapReader, CalibrationAttributesAndTheirDefaults)
{
    // Calibration A packs in the odd inputs: flags with integers other than 0 and 1, an empty
    // DDSIndex, a second Equation, gaps in the K numbers and in the CalcColumn numbers, and a
    // display range with only one end. B leaves nearly everything out to show the defaults, and
    // the third has no IDName.
    ASSERT_TRUE(ReadSensors(One(kBase + " BaseID=\"7\" NumAutoIDs=\"1\"",
                                List("<Calibration IDName=\"A\" Units=\"N\" PrettyUnits=\"newtons\" UserName=\"Force\" "
                                     "Trace=\"2\" LiveReadouts=\"0\" StripChart=\"1\" SetDistance=\"3\" NumPP=\"4\" "
                                     "LegalMin=\"-1.5\" DDSIndex=\"\" ExperimentType=\"0x2\" RangeDesc=\"wide\">\n"
                                     "  <UserParameterUnits>cm</UserParameterUnits>\n"
                                     "  <Equation Type=\"1\" TessoraOp=\"-14\" K0=\"1\" K2=\"3\" K6=\"7\" K7=\"8\"/>\n"
                                     "  <Equation Type=\"2\" K0=\"9\"/>\n"
                                     "  <DisplayRange YMin=\"-2\"/>\n"
                                     "  <CalcColumn0 Name=\"Velocity\" Trace=\"2\" LiveReadouts=\"0\" YMax=\"3\" "
                                     "DecimalPlaces=\"1\"/>\n"
                                     "  <CalcColumn2 Name=\"Never\"/>\n"
                                     "</Calibration>\n"
                                     "<Calibration IDName=\"B\" Trace_QK=\"0\" Trace=\"1\" IDValue=\"0\" DDSIndex=\"2\"/>\n"
                                     "<Calibration UserName=\"no name\"/>\n"))));
    const SensorRecord& s = Entry(L"S");
    // The calibration without an IDName is still stored, so the list holds three.
    ASSERT_EQ(3u, s.Calibrations.size());
    const CalibrationRecord& a = s.Calibrations[0];
    EXPECT_EQ(L"N", a.Units);
    EXPECT_EQ(L"newtons", a.PrettyUnits);
    EXPECT_EQ(L"Force", a.UserName);
    EXPECT_FALSE(a.Trace) << "true only for the integer 1";
    EXPECT_FALSE(a.LiveReadouts);
    EXPECT_TRUE(a.StripChart);
    EXPECT_FALSE(a.SetDistance);
    EXPECT_EQ(4, a.NumPP);
    EXPECT_DOUBLE_EQ(-1.5, a.LegalMin);
    EXPECT_TRUE(std::isnan(a.LegalMax));
    EXPECT_EQ(-1, a.DDSIndex) << "an empty DDSIndex";
    EXPECT_EQ(2, a.ExperimentType);
    EXPECT_EQ(L"wide", a.RangeDesc);
    EXPECT_EQ(L"cm", a.UserParameterUnits);
    EXPECT_EQ(1, a.EquationType) << "the first Equation child counts";
    // The sign of TessoraOp is dropped: -14 is stored as 14.
    EXPECT_EQ(14, a.InterfaceOp);
    // Coefficients are packed, not placed by their number: K0, K2 and K6 land at positions 0, 1
    // and 2. K7 is not read. Code that uses a position as the K number is right only when the
    // numbers have no gaps.
    EXPECT_EQ((std::vector<double>{1, 3, 7}), a.Coefficients);
    EXPECT_DOUBLE_EQ(-2, a.YMin);
    EXPECT_DOUBLE_EQ(5.0, a.YMax) << "a display range without YMax";
    EXPECT_EQ(7, a.IDValue) << "no IDValue: the entry's BaseID";
    EXPECT_EQ(kCalibrationSensorMap, a.StorageLocation);
    // Columns are read by counting up from CalcColumn0, and the first missing number ends the
    // reading.
    ASSERT_EQ(1u, a.CalcColumns.size()) << "CalcColumn2 without CalcColumn1 is not read";
    const CalcColumnRecord& v = a.CalcColumns[0];
    EXPECT_EQ(L"Velocity", v.Name);
    EXPECT_TRUE(v.Trace) << "a calculated column takes any nonzero integer";
    EXPECT_FALSE(v.LiveReadouts);
    EXPECT_DOUBLE_EQ(3, v.YMax);
    EXPECT_EQ(1, v.DecimalPlaces);

    const CalibrationRecord& b = s.Calibrations[1];
    // When both forms are present, Trace_QK outranks plain Trace, so its 0 beats the 1.
    EXPECT_FALSE(b.Trace) << "Trace_QK decides";
    EXPECT_EQ(7, b.IDValue) << "IDValue 0 becomes the BaseID";
    EXPECT_EQ(2, b.DDSIndex);
    EXPECT_DOUBLE_EQ(0, b.YMin);
    // Without a DisplayRange element both ends are 0; the default of 5 for YMax applies only when
    // the element is there but lacks that attribute.
    EXPECT_DOUBLE_EQ(0, b.YMax) << "no display range";
    EXPECT_EQ(0, b.InterfaceOp);
    EXPECT_TRUE(b.Coefficients.empty());

    EXPECT_EQ(L"", s.Calibrations[2].UserName) << "a UserName is read with an IDName only";
}

TEST_F(SensorMapReader, CalibrationsOfOneIDNameAreOneCalibration)
{
    // The IDName is the key within a list, and an empty one is a key like the others. Four
    // elements therefore make two calibrations: the pair named A and the pair without a name.
    ASSERT_TRUE(ReadSensors(One(kBase, List("<Calibration IDName=\"A\" Units=\"N\" UserName=\"first\">"
                                            "<Equation Type=\"1\" K0=\"1\" K1=\"2\"/>"
                                            "<CalcColumn0 Name=\"c0\"/></Calibration>\n"
                                            "<Calibration IDName=\"A\" UserName=\"second\">"
                                            "<Equation K0=\"3\"/><CalcColumn1 Name=\"c1\"/></Calibration>\n"
                                            "<Calibration Units=\"x\"/>\n"
                                            "<Calibration Units=\"y\"/>\n"))));
    const SensorRecord& s = Entry(L"S");
    ASSERT_EQ(2u, s.Calibrations.size());
    const CalibrationRecord& a = s.Calibrations[0];
    EXPECT_EQ(L"N", a.Units) << "the update keeps what it does not state";
    EXPECT_EQ(L"second", a.UserName);
    EXPECT_EQ(1, a.EquationType);
    // The K0 of the second element does not replace the first K0. It goes behind the 1 and 2
    // already there, which gives three coefficients.
    EXPECT_EQ((std::vector<double>{1, 2, 3}), a.Coefficients) << "an update appends its coefficients";
    // The count resumes at the number of columns already stored. With one column there,
    // CalcColumn1 is the next one looked for and is found, although the second element has no
    // CalcColumn0.
    ASSERT_EQ(2u, a.CalcColumns.size()) << "an update goes on after the columns there";
    EXPECT_EQ(L"c1", a.CalcColumns[1].Name);
    EXPECT_EQ(L"y", s.Calibrations[1].Units) << "two calibrations without IDName are one";
}

TEST_F(SensorMapReader, AnObnoxiousEntryStartsItsLiveReadoutsOff)
{
    // Obnoxious changes what LiveReadouts is when not stated, for calibrations and calculated
    // columns alike. An explicit 1 still turns it on, as in column b and calibration B. The first
    // calibration stays off although its second column is on, so the settings are independent.
    ASSERT_TRUE(ReadSensors(One(kBase + " Obnoxious=\"1\"",
                                List("<Calibration IDName=\"A\"><CalcColumn0 Name=\"a\"/>"
                                     "<CalcColumn1 Name=\"b\" LiveReadouts=\"1\"/></Calibration>\n"
                                     "<Calibration IDName=\"B\" LiveReadouts=\"1\"/>\n"))));
    const SensorRecord& s = Entry(L"S");
    EXPECT_TRUE(s.Obnoxious);
    ASSERT_EQ(2u, s.Calibrations.size());
    EXPECT_FALSE(s.Calibrations[0].LiveReadouts);
    ASSERT_EQ(2u, s.Calibrations[0].CalcColumns.size());
    EXPECT_FALSE(s.Calibrations[0].CalcColumns[0].LiveReadouts);
    EXPECT_TRUE(s.Calibrations[0].CalcColumns[1].LiveReadouts);
    EXPECT_TRUE(s.Calibrations[1].LiveReadouts);
}

TEST_F(SensorMapReader, ThePostPassesFillIDValuesColumnNamesAndPlaces)
{
    // The entry owns the numbers 5 and 6. A states IDValue 0, B a valid 6 and C a negative number,
    // so A and C are given the BaseID. A DecimalPlaces of -1 asks for computed places, while the 4
    // of C is taken as it stands.
    ASSERT_TRUE(ReadSensors(One(kBase + " BaseID=\"5\" NumAutoIDs=\"2\"",
                                "<CollectDefaults><ColumnName>Force</ColumnName>"
                                "<DefaultColumnShortName>F</DefaultColumnShortName></CollectDefaults>" +
                                    List("<Calibration IDName=\"A\" IDValue=\"0\" DecimalPlaces=\"-1\">"
                                         "<Equation Type=\"1\" K0=\"0\" K1=\"10\"/></Calibration>\n"
                                         "<Calibration IDName=\"B\" IDValue=\"6\" ColumnName=\"Push\" "
                                         "DecimalPlaces=\"-1\"><Equation Type=\"1\" K0=\"0\" K1=\"1000\"/>"
                                         "</Calibration>\n"
                                         "<Calibration IDName=\"C\" IDValue=\"-3\" DecimalPlaces=\"4\"/>\n"))));
    const SensorRecord& s = Entry(L"S");
    ASSERT_EQ(3u, s.Calibrations.size());
    EXPECT_EQ(5, s.Calibrations[0].IDValue);
    EXPECT_EQ(6, s.Calibrations[1].IDValue);
    EXPECT_EQ(5, s.Calibrations[2].IDValue);
    EXPECT_EQ(L"Force", s.Calibrations[0].ColumnName);
    EXPECT_EQ(L"F", s.Calibrations[0].ShortColumnName);
    EXPECT_EQ(L"Push", s.Calibrations[1].ColumnName);
    // Name and short name are filled in separately: B keeps its own Push but has no short name, so
    // it receives the F that belongs to Force.
    EXPECT_EQ(L"F", s.Calibrations[1].ShortColumnName);
    // A slope of 10 over 5 V spans 50, and 50 / 4096 is about 0.012, so the first useful digit is
    // the second decimal. With the slope of 1000 a step is about 1.22, and no decimals are needed.
    EXPECT_EQ(2, s.Calibrations[0].NumPlaces) << "50 V over 4096 steps";
    EXPECT_EQ(0, s.Calibrations[1].NumPlaces);
    EXPECT_EQ(4, s.Calibrations[2].NumPlaces);
    // Calling the computation directly must give what the post-pass stored; the first argument is
    // the value that Analog5V entries have as their SensorType.
    EXPECT_EQ(GMBLDataCalibration::ComputeNumPlacesFromCalibration(2, s.Calibrations[0]), 2);
}

TEST_F(SensorMapReader, SwitchLabelsAndAutoIDCountsStayWithinTheirBounds)
{
    // The number in the element name is an auto-ID number, so with BaseID 10 the labels 10, 11 and
    // 12 go to positions 0, 1 and 2. The name ending in 010 is refused and read neither as 10 nor
    // as octal 8.
    const std::string labels = "<SwitchLabel10>low</SwitchLabel10><SwitchLabel11>high</SwitchLabel11>"
                               "<SwitchLabel12>third</SwitchLabel12><SwitchLabel010>octal</SwitchLabel010>";
    ASSERT_TRUE(ReadSensors(SensorText("ID_Name=\"TWO\" BaseID=\"10\" NumAutoIDs=\"2\" " + kBase, labels) +
                            SensorText("ID_Name=\"NEG\" BaseID=\"10\" NumAutoIDs=\"-4\" " + kBase, labels) +
                            SensorText("ID_Name=\"HUGE\" BaseID=\"10\" NumAutoIDs=\"100000000\" " + kBase, labels) +
                            SensorText("ID_Name=\"MAX\" BaseID=\"10\" NumAutoIDs=\"256\" " + kBase, labels)));
    // Only two places exist, so label 12 would fall at position 2, one past the end; it is passed
    // over instead of making the list longer.
    EXPECT_EQ((std::vector<cppstring>{L"low", L"high"}), Entry(L"TWO").SwitchLabels);
    EXPECT_EQ(0, Entry(L"NEG").NumAutoIDs);
    EXPECT_TRUE(Entry(L"NEG").SwitchLabels.empty());
    EXPECT_EQ(0, Entry(L"HUGE").NumAutoIDs) << "a count above 256 is refused";
    EXPECT_TRUE(Entry(L"HUGE").SwitchLabels.empty());
    // One report for two bad counts: the negative count becomes 0 without this line, and only the
    // one above the limit of 256 is reported. The limit also bounds the label list, whose size is
    // taken from the count. Exactly 256 is still accepted.
    EXPECT_EQ(1u, CountInTrace("NumAutoIDs refused")) << fTrace;
    ASSERT_EQ(256u, Entry(L"MAX").SwitchLabels.size());
    EXPECT_EQ(L"third", Entry(L"MAX").SwitchLabels[2]);
    // The third label of TWO and every label of NEG and HUGE name no auto-ID
    // number; the octal-looking name is no number of the entry either.
    EXPECT_EQ(2u + 4 + 4 + 1, CountInTrace("SwitchLabel passed over")) << fTrace;
}

TEST_F(SensorMapReader, BurnRecordsFillTheBytesOfTheMemoryLayout)
{
    // The values are chosen to strain their fields: numbers too wide for one or two bytes, a name
    // too long, a multi-byte character at the cut, a number beyond float, and a negative one. The
    // calibration pages are out of order, with one index missing and two out of range.
    const std::string burn =
        "<BurnParams><SensorBurnRec>"
        "<MemMapVersion>2</MemMapVersion><ManufacturerID>0x101</ManufacturerID>"
        "<SensorLongName>A name much longer than nineteen bytes</SensorLongName>"
        "<SensorShortName>Short\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9</SensorShortName>"
        "<Uncertainty>3</Uncertainty><SignificantFigures>17</SignificantFigures><Precision>5</Precision>"
        "<CurrentRequirement>40</CurrentRequirement><Averaging>1</Averaging>"
        "<MinSamplePeriod>0.5</MinSamplePeriod><TypSamplePeriod>1e40</TypSamplePeriod>"
        "<TypNumberofSamples>0x1234</TypNumberofSamples><WarmUpTime>70000</WarmUpTime>"
        "<ExperimentType>4</ExperimentType><OperationType>14</OperationType>"
        "<CalibrationEquation>-2</CalibrationEquation><YminValue>-1.5</YminValue><YmaxValue>2</YmaxValue>"
        "<Yscale>9</Yscale><ActiveCalPage>1</ActiveCalPage>"
        "<CalibrationList>"
        "<Calibration DDSIndex=\"1\"><CalibrationCoefficientA>0.25</CalibrationCoefficientA>"
        "<CalibrationCoefficientB>2</CalibrationCoefficientB><Units>mm Hg</Units></Calibration>"
        "<Calibration DDSIndex=\"0\"><CalibrationCoefficientC>-4</CalibrationCoefficientC><Units>V</Units>"
        "</Calibration>"
        "<Calibration><Units>none</Units></Calibration>"
        "<Calibration DDSIndex=\"3\"><Units>far</Units></Calibration>"
        "<Calibration DDSIndex=\"-1\"><Units>back</Units></Calibration>"
        "</CalibrationList>"
        "</SensorBurnRec></BurnParams>";
    ASSERT_TRUE(ReadSensors(One(kBase + " BaseID=\"27\" NumAutoIDs=\"1\"", burn)));
    SensorBurnRecord record;
    ASSERT_TRUE(GetSensorBurnRecord(L"S", 27, &record));
    const uint8_t* b = record.bytes;
    EXPECT_EQ(2, b[0]);
    EXPECT_EQ(27, b[1]) << "no SensorNumber: the entry's only auto-ID number";
    // 0x101 is 257, and one byte keeps the low part, 1.
    EXPECT_EQ(1, b[7]) << "integers are cut to their field";
    // The long name takes bytes 8 to 27. Nineteen bytes of text fit, and the last one must stay
    // zero so that readers find the end of the text.
    EXPECT_EQ(std::string("A name much longer "), std::string(reinterpret_cast<const char*>(b + 8), 19));
    EXPECT_EQ(0, b[27]);
    // "Short" and three whole two-byte characters fill 11 bytes; the fourth does not fit.
    EXPECT_EQ(std::string("Short\xc3\xa9\xc3\xa9\xc3\xa9"), std::string(reinterpret_cast<const char*>(b + 28)));
    EXPECT_EQ(0, b[39]);
    EXPECT_EQ(3, b[40]);
    // Two values share this byte, with the significant figures in the upper four bits. 17 does not
    // fit in four bits: 17 * 16 + 5 is 277, and the byte keeps 21, which reads back as 1 and 5.
    EXPECT_EQ((17 * 16 + 5) % 256, b[41]);
    EXPECT_EQ(40, b[42]);
    // The float 0.5 has the bit pattern 0x3F000000. The low byte comes first, so the 0x3F stands
    // in the last of the four bytes.
    EXPECT_EQ(0x00, b[44]);
    EXPECT_EQ(0x3F, b[47]) << "0.5 as a little-endian float";
    // 1e40 is above the largest float, about 3.4e38. Infinity is 0x7F800000, whose two upper bytes
    // come last.
    EXPECT_EQ(0x80, b[50]);
    EXPECT_EQ(0x7F, b[51]) << "a value beyond the float range is infinite";
    EXPECT_EQ(0x34, b[52]);
    EXPECT_EQ(0x12, b[53]);
    // 70000 is 0x11170. Two bytes keep 0x1170, so the field holds 0x70 and then 0x11, which reads
    // back as 4464.
    EXPECT_EQ(uint8_t(70000 & 0xFF), b[54]);
    EXPECT_EQ(uint8_t((70000 >> 8) & 0xFF), b[55]);
    // A negative number is stored in two's complement, so -2 in one byte is 0xFE.
    EXPECT_EQ(0xFE, b[58]);
    EXPECT_EQ(9, b[67]);
    EXPECT_EQ(1, b[68]) << "two pages carry a DDSIndex inside 0 to 2";
    EXPECT_EQ(1, b[69]);
    // Decoding through the device conversion checks the layout against the code that reads such
    // records, and lets the floats and pages be compared by field name instead of by offset.
    DDSRecord host;
    std::memcpy(host.Bytes(), b, 128);
    DDSRecord decoded;
    ConvertDDSRecordFromDevice(&decoded, &host);
    EXPECT_FLOAT_EQ(-1.5f, decoded.YminValue);
    // DDSIndex chooses the page, not the order in the file: the second calibration listed has
    // index 0 and fills page 0, and the first listed fills page 1.
    EXPECT_FLOAT_EQ(-4.0f, decoded.CalibrationPages[0].CalibrationCoefficientC);
    EXPECT_FLOAT_EQ(0.25f, decoded.CalibrationPages[1].CalibrationCoefficientA);
    EXPECT_FLOAT_EQ(2.0f, decoded.CalibrationPages[1].CalibrationCoefficientB);
    EXPECT_EQ(std::string("(V)"), std::string(decoded.CalibrationPages[0].Units));
    // Units are stored in parentheses. This text is exactly seven characters long, so it is taken
    // by length; building the string up to a zero byte could run on into what follows.
    EXPECT_EQ(std::string("(mm Hg)"), std::string(decoded.CalibrationPages[1].Units, 7));
    EXPECT_EQ(std::string(7, '\0'), std::string(decoded.CalibrationPages[2].Units, 7)) << "nothing written past page 2";
    EXPECT_EQ(0, b[127]);
    // The calibration without an index gets the missing-attribute report, while indexes 3 and -1
    // get the range report. The three are left out and the rest of the record is kept.
    EXPECT_EQ(1u, CountInTrace(kMissing + "DDSIndex")) << fTrace;
    EXPECT_EQ(2u, CountInTrace("DDSIndex outside 0 to 2")) << fTrace;
}

TEST_F(SensorMapReader, ABurnRecordWithoutSensorNumberNeedsOneAutoIDNumber)
{
    // The first record states no SensorNumber and depends on its entry. The second names 0x1A,
    // which is 26, a number outside the entries' own ranges that is accepted all the same. The
    // Other element is ignored.
    const std::string burns = "<BurnParams><SensorBurnRec><MemMapVersion>1</MemMapVersion></SensorBurnRec>"
                              "<SensorBurnRec SensorNumber=\"0x1A\"/><Other/></BurnParams>";
    ASSERT_TRUE(ReadSensors(SensorText("ID_Name=\"ONE\" BaseID=\"27\" NumAutoIDs=\"1\" " + kBase, burns) +
                            SensorText("ID_Name=\"TWO\" BaseID=\"27\" NumAutoIDs=\"2\" " + kBase, burns) +
                            SensorText("ID_Name=\"ZERO\" BaseID=\"0\" NumAutoIDs=\"1\" " + kBase, burns)));
    SensorBurnRecord record;
    // ONE owns just the number 27, so the record can be given it. TWO owns 27 and 28, which leaves
    // the choice open, and ZERO would yield number 0. In those two the record is left out, which
    // makes the two reports counted below.
    EXPECT_TRUE(GetSensorBurnRecord(L"ONE", 27, &record));
    EXPECT_TRUE(GetSensorBurnRecord(L"ONE", 26, &record));
    EXPECT_FALSE(GetSensorBurnRecord(L"TWO", 27, &record)) << "left out";
    EXPECT_TRUE(GetSensorBurnRecord(L"TWO", 26, &record));
    EXPECT_FALSE(GetSensorBurnRecord(L"ZERO", 0, &record));
    EXPECT_EQ(3u, SensorCatalogue::Get().Size()) << "the entries stay";
    EXPECT_EQ(2u, CountInTrace(kMissing + "SensorNumber")) << fTrace;
}

TEST_F(SensorMapReader, TheExtensionFileUpdatesInsertsAndAppendsEntries)
{
    // UPD has a value in most kinds of field, so that it can be seen what an update replaces,
    // keeps or adds to. SAME occurs twice to show which of two equal names is updated.
    const std::string main =
        SensorText("ID_Name=\"FIRST\" " + kBase) +
        SensorText("ID_Name=\"UPD\" BaseID=\"3\" NumAutoIDs=\"1\" Type=\"Rotary\" CHType=\"digital-in\" Product=\"p\"",
                   "<LocalName>Old</LocalName><ZeroSupported>1</ZeroSupported>"
                   "<BurnParams><SensorBurnRec SensorNumber=\"3\"/></BurnParams>" +
                       List("<Calibration IDName=\"A\" Units=\"m\" UserName=\"metres\"/>"
                            "<Calibration IDName=\"B\" Units=\"ft\"/>",
                            "DefaultIndex=\"1\" DefaultCalIDName=\"B\"")) +
        SensorText("ID_Name=\"SAME\" " + kBase, "<LocalName>first of the name</LocalName>") +
        SensorText("ID_Name=\"SAME\" " + kBase, "<LocalName>second of the name</LocalName>");
    // An entry whose name is in the map updates it; an unknown name makes a new one. NEW1 goes
    // before FIRST, while NEW2 names a place that does not exist and is put at the end. The last
    // two elements, one without a name and one that is no Sensor, change nothing.
    const std::string extension =
        SensorText("ID_Name=\"UPD\" Type=\"Photogate\"",
                   "<LocalName>New</LocalName>"
                   "<BurnParams><SensorBurnRec SensorNumber=\"4\"/></BurnParams>" +
                       List("<Calibration IDName=\"A\" UserName=\"meters\"/><Calibration IDName=\"C\"/>",
                            "DefaultCalIDName=\"C\"")) +
        SensorText("ID_Name=\"SAME\"", "<LocalName>updated</LocalName>") +
        SensorText("ID_Name=\"NEW1\" InsertBefore=\"FIRST\" " + kBase,
                   "<BurnParams><SensorBurnRec SensorNumber=\"9\"/></BurnParams>") +
        SensorText("ID_Name=\"NEW2\" InsertBefore=\"NOWHERE\" " + kBase) + SensorText(kBase) +
        "<Calibration ID_Name=\"NOT\"/>\n";
    ASSERT_TRUE(ReadSensors(main, extension));
    EXPECT_EQ((std::vector<std::string>{"NEW1", "FIRST", "UPD", "SAME", "SAME", "NEW2"}), EntryNames());
    const SensorRecord& u = Entry(L"UPD");
    EXPECT_EQ(L"New", u.LocalName);
    EXPECT_EQ(L"p", u.Product);
    EXPECT_EQ(kSensorTypePhotogate, u.SensorType);
    EXPECT_EQ(1, u.IsDigital) << "an update without CHType keeps it";
    EXPECT_TRUE(u.ZeroSupported);
    // DefaultIndex and DefaultCalIDName are handled independently: the index falls back to 0 while
    // the name becomes C, which stands at position 2. The name is not used to correct the index.
    EXPECT_EQ(0, u.DefaultCalIndex) << "a list without DefaultIndex resets it";
    EXPECT_EQ(L"C", u.DefaultCalIDName);
    ASSERT_EQ(3u, u.Calibrations.size());
    EXPECT_EQ(L"m", u.Calibrations[0].Units);
    EXPECT_EQ(L"meters", u.Calibrations[0].UserName);
    EXPECT_EQ(L"C", u.Calibrations[2].IDName);
    // The BaseID 3 comes from the main map and C from the extension file, so the filling of
    // IDValue must run after the two have been merged.
    EXPECT_EQ(3, u.Calibrations[2].IDValue);
    // With NEW1 inserted at the front, the two SAME entries stand at positions 3 and 4.
    EXPECT_EQ(L"updated", SensorCatalogue::Get().Entry(3).LocalName) << "the first of the name is updated";
    EXPECT_EQ(L"second of the name", SensorCatalogue::Get().Entry(4).LocalName);
    SensorBurnRecord record;
    EXPECT_TRUE(GetSensorBurnRecord(L"UPD", 3, &record));
    EXPECT_TRUE(GetSensorBurnRecord(L"UPD", 4, &record)) << "the update adds to the entry's burn records";
    // Burn records must stay tied to their entry when an insertion at the front shifts the others;
    // NEW1 has its own record and UPD still finds both of its records.
    EXPECT_TRUE(GetSensorBurnRecord(L"NEW1", 9, &record));
    EXPECT_EQ(0u, CountInTrace(kMissing + "ID_Name")) << "the extension file passes over silently";
    EXPECT_EQ(0u, CountInTrace(kMissing + "CHType")) << "update mode reports nothing missing";
}

TEST_F(SensorMapReader, AnUnknownTypeIsReportedInUpdateModeToo)
{
    // Both entries start as Rotary. S is updated with a Type that is not known and T with none at
    // all, which separates a bad value from an absent one.
    ASSERT_TRUE(ReadSensors(SensorText("ID_Name=\"S\" Type=\"Rotary\" CHType=\"digital-in\"") +
                                SensorText("ID_Name=\"T\" Type=\"Rotary\" CHType=\"digital-in\""),
                            SensorText("ID_Name=\"S\" Type=\"Spinning\"") + SensorText("ID_Name=\"T\"")));
    // The bad Type does not leave Rotary in place but falls back to Analog5V, as in a first
    // reading. For T the absent Type changes nothing and gives no report.
    EXPECT_EQ(kSensorTypeAnalog5V, Entry(L"S").SensorType);
    EXPECT_EQ(kSensorTypeRotary, Entry(L"T").SensorType);
    EXPECT_EQ(1u, CountInTrace(kMissing + "Type sensor: S")) << fTrace;
    EXPECT_EQ(1u, CountInTrace(kMissing)) << fTrace;
}

TEST_F(SensorMapReader, EntriesGetTheConversionsOfTheirUnitGroup)
{
    // The family name is the key to a group of conversions. One that matches no group leaves the
    // entry's list empty, without failing the reading.
    ASSERT_TRUE(ReadSensors(SensorText("ID_Name=\"T\" " + kBase, "<UnitConversionFamily>Temperature</UnitConversionFamily>") +
                            SensorText("ID_Name=\"N\" " + kBase, "<UnitConversionFamily>Nothing</UnitConversionFamily>")));
    const SensorRecord& t = Entry(L"T");
    ASSERT_EQ(6u, t.UnitConversions.size());
    EXPECT_EQ(L"\u00b0C", t.UnitConversions[0].FromUnits);
    EXPECT_NE(nullptr, t.UnitConversions[0].Tree);
    // No conversion is chosen to begin with; -1 cannot be mistaken for a position in the list.
    EXPECT_EQ(-1, t.UnitConversionIndex);
    EXPECT_TRUE(Entry(L"N").UnitConversions.empty());

    // Reading again neither doubles the groups nor leaves an entry without its trees.
    const size_t groups = gUnitConversionGroups.size();
    // A second reading replaces the catalogue while the groups outlive it, so the trees have to be
    // valid again for the new entry and the number of groups must not grow.
    ASSERT_TRUE(ReadSensors(SensorText("ID_Name=\"T\" " + kBase, "<UnitConversionFamily>Temperature</UnitConversionFamily>")));
    EXPECT_EQ(groups, gUnitConversionGroups.size());
    EXPECT_NE(nullptr, Entry(L"T").UnitConversions[0].Tree);
}

TEST_F(SensorMapReader, NumbersReadWithAPointWhateverTheNumberLocale)
{
    GPreferences* prefs = fBrain.Get()->GetPreferences();
    prefs->SetNumberLocale(CommaLocale());
    // The three numbers are read at different depths: an element of the entry, an attribute of a
    // calibration and a coefficient. Parsing by the comma locale would stop at the point and turn
    // 0.25 into 0.
    ASSERT_TRUE(ReadSensors(One(kBase, "<CollectDefaults><Delta>0.25</Delta></CollectDefaults>" +
                                           List("<Calibration IDName=\"A\" LegalMax=\"1.5\">"
                                                "<Equation K0=\"2.5\"/></Calibration>"))));
    EXPECT_DOUBLE_EQ(0.25, Entry(L"S").Delta);
    EXPECT_DOUBLE_EQ(1.5, Entry(L"S").Calibrations[0].LegalMax);
    EXPECT_EQ((std::vector<double>{2.5}), Entry(L"S").Calibrations[0].Coefficients);
    // Reading has to switch away from the user's locale, so the test also checks that the comma is
    // back afterwards; otherwise numbers shown later would use the wrong separator.
    EXPECT_EQ(L',', prefs->UpdateDecimalSeparator()) << "the preferences' locale is put back";
    prefs->SetNumberLocale(std::locale::classic());
}

TEST_F(SensorMapReader, ADamagedMapLeavesTheCatalogueEmptyAndSaysSo)
{
    GMBLBrain* coordinator = GetMBLBrain(true);
    const std::string extension = MapText(SensorText("ID_Name=\"EXT\" " + kBase));
    struct Case
    {
        const char* what;
        std::string text;
        bool parsed;
    };
    // Parsed and damaged are separate results: text with two roots or without a declaration gets
    // through the parser, yet the map still counts as damaged and none of it is kept. The cut
    // positions are character counts into the text the helpers build, so a change to that text
    // moves what the cuts hit.
    const Case cases[] = {
        {"text that is no XML", "this is no sensor map", false},
        {"a root tag cut short", MapText(SensorText("ID_Name=\"S\" " + kBase)).substr(0, 52), false},
        {"a map cut short", MapText(SensorText("ID_Name=\"S\" " + kBase) + SensorText("ID_Name=\"T\" " + kBase)).substr(0, 150), false},
        {"a map cut after an entry", MapText(SensorText("ID_Name=\"S\" " + kBase)).substr(0, 130), false},
        {"two roots", MapText(SensorText("ID_Name=\"S\" " + kBase)) + "<SensorMap/>\n", true},
        {"no declaration", "<SensorMap>" + SensorText("ID_Name=\"S\" " + kBase) + "</SensorMap>", true},
        {"an empty file", "", false},
    };
    for (const Case& c : cases)
    {
        // A damaged map turns this off, so it has to be turned on again before each case or a
        // later case would pass on the result of an earlier one.
        coordinator->autoSetupOnConnect = true;
        EXPECT_EQ(c.parsed, Read(c.text, extension)) << c.what;
        EXPECT_TRUE(fDamaged) << c.what;
        EXPECT_TRUE(SensorCatalogue::Get().IsEmpty()) << c.what << ": the extension file is not applied either";
        EXPECT_FALSE(coordinator->autoSetupOnConnect) << c.what;
        EXPECT_FALSE(gUnitConversionGroups.empty()) << c.what << ": the unit conversions are read all the same";
    }

    // The last case left the flag off. It is set once more to show that a good map leaves it
    // alone.
    coordinator->autoSetupOnConnect = true;
    EXPECT_TRUE(ReadSensors(One(kBase)));
    EXPECT_FALSE(fDamaged);
    EXPECT_TRUE(coordinator->autoSetupOnConnect);
    // A whole map ends with its root's end tag or a root that closes itself.
    EXPECT_TRUE(Read(MapText(One(kBase)) + "  \n\n"));
    EXPECT_TRUE(Read("<?xml version=\"1.0\"?><SensorMap Version=\"1.0\"/>"));
    EXPECT_FALSE(fDamaged);
    // An extension file cut short adds nothing, and the map stays whole.
    EXPECT_TRUE(Read(MapText(One(kBase)), extension.substr(0, extension.size() - 8)));
    EXPECT_FALSE(fDamaged);
    // Had the shortened extension been applied in part, EXT would appear here.
    EXPECT_EQ(std::vector<std::string>{"S"}, EntryNames());
    // This is a well-formed map without entries, unlike the empty file in the cases above. It is
    // not damaged, but automatic setup is still off afterwards, since there is no sensor to set up
    // with.
    EXPECT_TRUE(ReadSensors(""));
    EXPECT_FALSE(fDamaged) << "an empty map is no damaged one";
    EXPECT_FALSE(coordinator->autoSetupOnConnect);
}

// The map is read again from the bytes its files hold now, whatever was
// read from the same paths before: changed, the same, or back as they were;
// a map that gives trace lines gives them at each reading.
TEST_F(SensorMapReader, EachReadingTakesTheFilesAsTheyAreNow)
{
    const std::string first = MapText(One(kBase));
    // The same length, one letter changed: "S" becomes "T".
    std::string second = first;
    second.replace(second.find("ID_Name=\"S\""), 12, "ID_Name=\"T\"");
    const std::string extension = MapText(SensorText("ID_Name=\"EXT\" " + kBase));
    struct Step
    {
        const std::string* main;
        const std::string* extension;
        std::vector<std::string> names;
    };
    const std::string none;
    // The steps repeat a map, change it, change it back, add an extension, repeat that and take it
    // away. Any result remembered by path would show up as a wrong name list; the last step also
    // proves that EXT does not linger from the reading before.
    const Step steps[] = {
        {&first, &none, {"S"}},    {&first, &none, {"S"}},      {&second, &none, {"T"}}, {&first, &none, {"S"}},
        {&first, &extension, {"S", "EXT"}}, {&first, &extension, {"S", "EXT"}}, {&first, &none, {"S"}},
    };
    for (size_t i = 0; i < std::size(steps); ++i)
    {
        EXPECT_TRUE(Read(*steps[i].main, *steps[i].extension)) << "step " << i;
        EXPECT_FALSE(fDamaged) << "step " << i;
        EXPECT_EQ(steps[i].names, EntryNames()) << "step " << i;
    }

    // The stray end tag makes the parser complain without the test depending on what is salvaged:
    // the result of Read is not checked, only that both readings agree in names and trace.
    const std::string damaged = "<?xml version=\"1.0\"?>\n<SensorMap Version=\"1.0\">\n</Sensor>\n" + One(kBase) +
                                "</SensorMap>\n";
    Read(damaged);
    // A copy is needed because the next reading replaces the trace; comparing the whole text also
    // catches a message that is given once and then suppressed.
    const std::string said = fTrace;
    const std::vector<std::string> names = EntryNames();
    EXPECT_NE(std::string::npos, said.find("GXMLUtils")) << said;
    Read(damaged);
    EXPECT_EQ(said, fTrace) << "the second reading says what the first said";
    EXPECT_EQ(names, EntryNames());
}

TEST_F(SensorMapReader, AMissingMapEndsTheProgramWithTheLocaleRestored)
{
    GPreferences* prefs = fBrain.Get()->GetPreferences();
    // The comma locale is set first because the exit interrupts the reading, and that is when a
    // temporary change of locale could be left behind.
    prefs->SetNumberLocale(CommaLocale());
    std::filesystem::remove(fFolder.Path() + "Support/sensormap.xml");
    ScopedTopLevelFolder top(fFolder.WidePath());
    ScopedCacheHome cache(fFolder.Path() + "cache");
    ScriptedDialogs dialogs;
    bool ended = false;
    {
        ThrowingProcessExit exit;
        try
        {
            // InitMap is called directly, since the reading helper takes map text and this test
            // needs the file to be absent. The exit comes back as an exception, so control leaves
            // InitMap without a normal return.
            InitMap();
        }
        catch (const ProcessExit&)
        {
            ended = true;
        }
    }
    EXPECT_TRUE(ended);
    // This must be an assertion that stops the test, because the next lines use the first dialog.
    // Exactly one is expected: the user is told once, and the text names the file that is missing.
    ASSERT_EQ(1u, dialogs.Shown().size());
    EXPECT_EQ(L"AppError", dialogs.Shown()[0].kind);
    EXPECT_NE(cppstring::npos, dialogs.Shown()[0].text.find(L"sensormap.xml")) << dialogs.Shown()[0].text;
    EXPECT_EQ(L',', prefs->UpdateDecimalSeparator());
    // The preferences are put back to the classic locale so that the comma setting does not reach
    // beyond this test.
    prefs->SetNumberLocale(std::locale::classic());
}
}   // namespace

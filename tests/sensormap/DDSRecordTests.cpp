// The smart-sensor memory record: its checksum tests, the device and host
// forms, the batch-code stamp, the text fields and the parameter text.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "core/sensors/DDSRecord.h"
#include "core/sensors/GMBLSensor.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
// Sets every one of the record's bytes, the checksum at 127 and the page index at 68 included, so
// a filled record is a raw image whose checksum matches only by chance of the value.
DDSRecord Filled(uint8_t value)
{
    DDSRecord record;
    std::memset(record.Bytes(), value, DDSRecord::kSize);
    return record;
}

// Little-endian by hand, whatever the host's order.
void PutFloat(uint8_t* bytes, size_t offset, float value)
{
    // Copying the bits out with memcpy avoids reading a float through an integer pointer, and
    // shifting them puts the lowest byte first on either kind of host: 0.25f is 0x3E800000 and is
    // stored as 00 00 80 3E.
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 4; ++i)
        bytes[offset + size_t(i)] = uint8_t(bits >> (8 * i));
}

// Low byte first, as in PutFloat: 0x1234 is stored as 34 12.
void PutWord(uint8_t* bytes, size_t offset, uint16_t value)
{
    bytes[offset] = uint8_t(value & 0xFF);
    bytes[offset + 1] = uint8_t(value >> 8);
}

// Works out the expected checksum apart from the code under test. It stops at byte 126, because
// byte 127 holds the checksum itself and would cancel the sum to 0 in a correct record.
uint8_t XorOfData(const DDSRecord& record)
{
    uint8_t sum = 0;
    for (size_t i = 0; i < 127; ++i)
        sum = uint8_t(sum ^ record.Bytes()[i]);
    return sum;
}

class DDSRecordTest : public ::testing::Test
{
protected:
    // Members are built in the order they are declared and destroyed in reverse, so the folder is
    // in place before the brain starts and until it is gone.
    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
};

// The other tests reach into the record by raw byte number, so these offsets must hold for them to
// mean anything. Floats at 59 and in the pages from 70 are not aligned, so the layout must stay
// free of padding: three pages of 19 bytes from 70 end exactly at 127, where the checksum sits.
TEST(DDSRecordLayout, FieldsSitAtTheirOffsets)
{
    EXPECT_EQ(5u, offsetof(DDSRecord, LotCode));
    EXPECT_EQ(8u, offsetof(DDSRecord, SensorLongName));
    EXPECT_EQ(28u, offsetof(DDSRecord, SensorShortName));
    EXPECT_EQ(44u, offsetof(DDSRecord, MinSamplePeriod));
    EXPECT_EQ(52u, offsetof(DDSRecord, TypNumberofSamples));
    EXPECT_EQ(58u, offsetof(DDSRecord, CalibrationEquation));
    EXPECT_EQ(59u, offsetof(DDSRecord, YminValue));
    EXPECT_EQ(68u, offsetof(DDSRecord, HighestValidCalPage));
    EXPECT_EQ(70u, offsetof(DDSRecord, CalibrationPages));
    // Units follows three four-byte coefficients within its page: 70 + 12 = 82.
    EXPECT_EQ(82u, offsetof(DDSRecord, CalibrationPages) + offsetof(DDSCalibrationPage, Units));
    EXPECT_EQ(127u, offsetof(DDSRecord, Checksum));
}

TEST_F(DDSRecordTest, ChecksumTestsStrictAndLenient)
{
    // Bytes 0 to 126 XOR to 0x01; the batch code does not read as BCD.
    DDSRecord base;
    base.Bytes()[0] = 0x01;
    // The two 0xAA bytes cancel in the XOR, so the sum stays at the 0x01 of byte 0, while their
    // nibbles are no decimal digits and keep the batch code from letting a record pass.
    base.Bytes()[5] = 0xAA;
    base.Bytes()[6] = 0xAA;
    // The checksums in the table are chosen against this sum, so the test stops here if it
    // differs.
    ASSERT_EQ(0x01, CalculateDDSDataChecksum(&base));
    struct Case
    {
        const char* what;
        DDSRecord record;
        bool strict;
        bool lenient;
    };
    // Both helpers take the record by value, so base stays unchanged from case to case.
    auto withChecksum = [](DDSRecord record, uint8_t checksum) {
        record.Checksum = checksum;
        return record;
    };
    // Changes bytes 5 and 6 without renewing the checksum. With 0x09 and 0x52 the sum becomes 0x01
    // ^ 0x09 ^ 0x52 = 0x5A, and 0x33 is neither that, nor its complement 0xA5, nor its bit
    // reversal 0x5A, so only the batch code can make the lenient test pass.
    auto withLotCode = [](DDSRecord record, uint8_t year, uint8_t week) {
        record.Bytes()[5] = year;
        record.Bytes()[6] = week;
        return record;
    };
    // From the sum 0x01 the complement is 0xFE and the bit reversal 0x80. The two filled records
    // carry a checksum that equals their XOR, yet the strict test must refuse both; the lenient
    // one accepts the zeros but not 0xFF.
    const std::vector<Case> cases = {
        {"the checksum", withChecksum(base, 0x01), true, true},
        {"its complement", withChecksum(base, 0xFE), false, true},
        {"its bit reversal", withChecksum(base, 0x80), false, true},
        {"another value", withChecksum(base, 0x02), false, false},
        {"128 zero bytes", Filled(0x00), false, true},
        {"128 bytes 0xFF", Filled(0xFF), false, false},
        {"a BCD batch code", withLotCode(withChecksum(base, 0x33), 0x09, 0x52), false, true},
        {"week 60 is no BCD week", withLotCode(withChecksum(base, 0x33), 0x09, 0x60), false, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.strict, VerifyDDSChecksum(&c.record, true)) << c.what;
        EXPECT_EQ(c.lenient, VerifyDDSChecksum(&c.record, false)) << c.what;
    }
}

TEST_F(DDSRecordTest, AFailedTestTracesBothChecksums)
{
    // An odd number of 0xFF bytes, 127, XORs to 0xFF, so the trace shows two equal values although
    // the test failed: the record is refused for its uniform bytes, not for a mismatch.
    const DDSRecord ones = Filled(0xFF);
    TraceCapture trace;
    EXPECT_FALSE(VerifyDDSChecksum(&ones, false));
    const std::string text = ConvertWideToUTF8(trace.Text());
    EXPECT_NE(std::string::npos,
              text.find("DDS CHECKSUM FAILED\nmy checksum value : 0xff\nSensors's checksum value : 0xff\n"))
        << text;

    // Values below 0x10 show that the trace writes hex digits without a leading zero.
    DDSRecord small;
    small.Bytes()[5] = 0xAA;
    small.Bytes()[6] = 0xA3;   // XOR 0x09
    small.Checksum = 0x0C;
    TraceCapture second;
    EXPECT_FALSE(VerifyDDSChecksum(&small, true));
    EXPECT_NE(std::string::npos, ConvertWideToUTF8(second.Text())
                                     .find("my checksum value : 0x9\nSensors's checksum value : 0xc\n"));
}

TEST_F(DDSRecordTest, DeviceBytesDecodeToTheirValuesAndEncodeBackToTheSameBytes)
{
    DDSRecord device;
    uint8_t* bytes = device.Bytes();
    // The factor 7 is odd, so the 127 bytes all differ and a moved or swapped byte shows up in the
    // comparison below. The numeric fields checked by value are then written over the pattern.
    for (size_t i = 0; i < 127; ++i)
        bytes[i] = uint8_t(i * 7 + 3);
    PutFloat(bytes, 44, 0.001f);
    PutFloat(bytes, 48, 0.25f);
    // Two different bytes, so that a wrong byte order would read as 0x3412.
    PutWord(bytes, 52, 0x1234);
    PutWord(bytes, 54, 200);
    PutFloat(bytes, 59, -10.5f);
    PutFloat(bytes, 63, 220.0f);
    // An index past the last page, 2, which the decoding must clamp.
    bytes[68] = 7;
    for (size_t page = 0; page < 3; ++page)
        for (size_t k = 0; k < 3; ++k)
            PutFloat(bytes, 70 + 19 * page + 4 * k, float(page * 10 + k) + 0.5f);
    // The comparison after the round trip uses this copy, so it does not depend on the conversion
    // leaving its input alone.
    const DDSRecord original = device;

    DDSRecord host;
    ConvertDDSRecordFromDevice(&host, &device);
    EXPECT_FLOAT_EQ(0.001f, host.MinSamplePeriod);
    EXPECT_FLOAT_EQ(0.25f, host.TypSamplePeriod);
    EXPECT_EQ(0x1234, host.TypNumberofSamples);
    EXPECT_EQ(200, host.WarmUpTime);
    EXPECT_FLOAT_EQ(-10.5f, host.YminValue);
    EXPECT_FLOAT_EQ(220.0f, host.YmaxValue);
    // The 7 from the device comes out as 2, the index of the third and last page.
    EXPECT_EQ(2, host.HighestValidCalPage);
    for (size_t page = 0; page < 3; ++page)
    {
        const DDSCalibrationPage& p = host.CalibrationPages[page];
        EXPECT_FLOAT_EQ(float(page * 10) + 0.5f, p.CalibrationCoefficientA) << page;
        EXPECT_FLOAT_EQ(float(page * 10 + 1) + 0.5f, p.CalibrationCoefficientB) << page;
        EXPECT_FLOAT_EQ(float(page * 10 + 2) + 0.5f, p.CalibrationCoefficientC) << page;
    }
    EXPECT_EQ(0, std::memcmp(original.SensorLongName, host.SensorLongName, 20));

    DDSRecord back;
    // With false the batch code is not stamped, so bytes 5 and 6 must also return as they were.
    const uint8_t checksum = ConvertDDSRecordToDevice(&back, &host, false);
    for (size_t i = 0; i < 127; ++i)
    {
        // Byte 68 cannot match the original, since it was clamped from 7 to 2; it is checked on
        // its own below. Byte 127 is outside the loop because the checksum is computed afresh.
        if (i != 68)
        {
            EXPECT_EQ(original.Bytes()[i], back.Bytes()[i]) << "byte " << i;
        }
    }
    EXPECT_EQ(2, back.Bytes()[68]);
    EXPECT_EQ(XorOfData(back), checksum);
    EXPECT_EQ(checksum, back.Checksum);
}

TEST_F(DDSRecordTest, TheDeviceFormPassesTheStrictTestUnlessAllBytesAreEqual)
{
    // Host records whose device forms cover both outcomes: bytes that differ, and bytes that are
    // all the same.
    std::vector<DDSRecord> hosts;
    DDSRecord pattern;
    for (size_t i = 0; i < 128; ++i)
        pattern.Bytes()[i] = uint8_t(i * 31 + 5);
    hosts.push_back(pattern);
    DDSRecord mostlyZero;
    // The single set byte makes the checksum 0x40 as well, so the device form is not uniform and
    // must pass.
    mostlyZero.Bytes()[100] = 0x40;
    hosts.push_back(mostlyZero);
    hosts.push_back(Filled(0x00));   // the checksum 0 makes all bytes equal
    hosts.push_back(Filled(0xFF));   // its page index is clamped to 2
    for (const DDSRecord& host : hosts)
    {
        DDSRecord device;
        ConvertDDSRecordToDevice(&device, &host, false);
        // Measured on the device form, not the host record, because the conversion can change the
        // bytes. For the 0xFF record byte 68 becomes 2, the other 126 data bytes cancel, and the
        // checksum is 0x02, so it passes.
        bool allEqual = true;
        for (size_t i = 1; i < 128; ++i)
            allEqual = allEqual && device.Bytes()[i] == device.Bytes()[0];
        EXPECT_EQ(!allEqual, VerifyDDSChecksum(&device, true));
    }
}

TEST_F(DDSRecordTest, TheBatchCodeIsTheWeekAndYearOfTheLocalDateInBCD)
{
    // The stamp uses the local date, so the zone is fixed to keep the result the same on every
    // machine.
    ScopedTimeZone zone("UTC");
    struct Case
    {
        int64_t seconds;   // noon of the day, UTC
        uint8_t week;
        uint8_t year;
    };
    // The week is the day of the year from 0, divided by 7, plus 1, and is written in BCD: day 365
    // gives 365 / 7 + 1 = 53, stored as 0x53. The year keeps its last two digits, so 2010 is 0x10.
    const Case cases[] = {
        {1236081600, 0x09, 0x09},   // 3 March 2009: day 61 from 0, 61 / 7 + 1 = 9
        {1230724800, 0x53, 0x08},   // 31 December 2008: day 365
        {1262347200, 0x01, 0x10},   // 1 January 2010
    };
    for (const Case& c : cases)
    {
        ScopedClock clock(c.seconds);
        // 0xEE matches no expected value, so an output left unwritten is noticed.
        uint8_t week = 0xEE;
        uint8_t year = 0xEE;
        StampDDSLotCode(&week, &year);
        EXPECT_EQ(c.week, week) << c.seconds;
        EXPECT_EQ(c.year, year) << c.seconds;
    }

    // Writing a record stamps bytes 6 (week) and 5 (year) before the checksum.
    ScopedClock clock(1236081600);
    // The fill 0x11 differs from the expected 0x09, so bytes 5 and 6 can only come from the stamp.
    DDSRecord host = Filled(0x11);
    DDSRecord device;
    const uint8_t checksum = ConvertDDSRecordToDevice(&device, &host, true);
    EXPECT_EQ(0x09, device.Bytes()[5]);
    EXPECT_EQ(0x09, device.Bytes()[6]);
    // The XOR covers bytes 5 and 6, so a checksum taken before the stamp could not be relied on to
    // match.
    EXPECT_EQ(XorOfData(device), checksum);
}

TEST_F(DDSRecordTest, TextsFillTheirFieldInParenthesesAfterABlankOrCut)
{
    struct Case
    {
        const wchar_t* text;
        std::string field;   // seven bytes
    };
    // Parentheses need two bytes more than the text: "mm Hg" fills the seven exactly and gets no
    // closing zero, while "counts" would need eight and takes a leading blank instead. Eight
    // letters are cut to seven. The degree sign is dropped, and a text left empty gives zeros
    // rather than "()".
    const Case cases[] = {
        {L"V", std::string("(V)\0\0\0\0", 7)},
        {L"mm Hg", "(mm Hg)"},
        {L"counts", " counts"},
        {L"abcdefgh", "abcdefg"},
        {L"\u00b0C", std::string("(C)\0\0\0\0", 7)},
        {L"\u00b0", std::string(7, '\0')},
        {L"", std::string(7, '\0')},
    };
    for (const Case& c : cases)
    {
        // One byte longer than the field; the eighth keeps its 'x' unless the copy writes too far.
        char field[8];
        std::memset(field, 'x', sizeof field);
        CopyStringToDDSField(c.text, field, 7);
        EXPECT_EQ(c.field, std::string(field, 7)) << ConvertWideToUTF8(c.text);
        EXPECT_EQ('x', field[7]) << "written past the field";
    }
}

TEST_F(DDSRecordTest, TextFieldsStopAtTheirLengthAndShowBadBytesAsReplacements)
{
    // Exactly 20 characters with no closing zero, as a name that fills its field is stored.
    const char full[20] = {'L', 'o', 'n', 'g', 'N', 'a', 'm', 'e', 'T', 'h', 'a', 't', 'F', 'i', 'l', 'l', 's', 'I', 't', 's'};
    struct Case
    {
        const char* what;
        std::string bytes;
        cppstring text;
    };
    // The literals are split after a hex escape because a following C or B would be read as
    // another hex digit. Each byte of the overlong form gives its own replacement character, and a
    // lead byte with nothing after it gives one.
    const Case cases[] = {
        {"a full field without zero", std::string(full, 20) + "Next", L"LongNameThatFillsIts"},
        {"a zero ends it", std::string("Ab\0cd", 5), L"Ab"},
        {"UTF-8", "\xc2\xb0" "C", L"\u00b0C"},
        {"an invalid byte", "A\xff" "B", L"A\ufffdB"},
        {"a sequence cut by the field's end", "Ab\xc3", L"Ab\ufffd"},
        {"an overlong form", "\xc0\xaf", L"\ufffd\ufffd"},
    };
    for (const Case& c : cases)
    {
        // The first case passes 20 although its string has 24 bytes: "Next" stands for whatever
        // follows the field and must not be read. The explicit length also keeps the zero inside
        // "Ab\0cd".
        const size_t length = std::string(c.what) == "a full field without zero" ? 20 : c.bytes.size();
        EXPECT_EQ(c.text, ReadDDSTextField(c.bytes.data(), length)) << c.what;
    }
}

TEST_F(DDSRecordTest, TheParameterTextShowsEveryFieldLineByLine)
{
    GMBLSensor sensor;
    // Until smartRecordValid is set the text is empty, whatever the record holds.
    EXPECT_EQ(cppstring(), sensor.GetSmartSensorParameterText());

    DDSRecord& r = sensor.smartRecord;
    r.MemMapVersion = 1;
    r.SensorNumber = 24;
    // The lowest byte comes first: 0x40 + 0xE2 * 256 + 0x01 * 65536 = 64 + 57856 + 65536.
    r.SerialNumber[0] = 0x40;
    r.SerialNumber[1] = 0xE2;
    r.SerialNumber[2] = 0x01;   // 123456
    r.LotCode[0] = 0x09;        // year
    // Each nibble is shown as one digit; A is none and becomes the question mark. The week is
    // shown before the year, although the year is stored first.
    r.LotCode[1] = 0x3A;        // week, low nibble no digit
    r.ManufacturerID = 2;
    std::memcpy(r.SensorLongName, "Gas Pressure Sensor\0", 20);
    std::memcpy(r.SensorShortName, "PressureLong", 12);   // fills its field
    r.Uncertainty = 5;
    // Two numbers in one byte: the high nibble 3 is shown as the significant figures, the low
    // nibble 2 as the precision.
    r.SignificantFiguresAndPrecision = 0x32;
    r.CurrentRequirement = 10;
    // Above 127, so that a signed reading of the byte would show as a negative number.
    r.Averaging = 200;
    r.MinSamplePeriod = 0.001f;
    r.TypSamplePeriod = 0.1f;
    r.TypNumberofSamples = 600;
    r.WarmUpTime = 90;
    r.ExperimentType = 1;
    r.OperationType = 14;
    r.CalibrationEquation = int8_t(-2);   // the byte 0xFE
    r.YminValue = -5.5f;
    r.YmaxValue = 220.0f;
    r.Yscale = 11;
    // An index, while the text gives a count: 1 is shown as 2 valid pages, and pages 0 and 1 are
    // listed.
    r.HighestValidCalPage = 1;
    r.ActiveCalPage = 1;
    r.CalibrationPages[0].CalibrationCoefficientB = 51.7f;
    std::memcpy(r.CalibrationPages[0].Units, "(kPa)\0\0", 7);
    r.CalibrationPages[1].CalibrationCoefficientA = -1.25f;
    r.CalibrationPages[1].CalibrationCoefficientB = 0.51024f;
    r.CalibrationPages[1].CalibrationCoefficientC = 1e-7f;
    // The seven characters fill the field without a closing zero, so the text must stop at the
    // field's length.
    std::memcpy(r.CalibrationPages[1].Units, "(mm Hg)", 7);
    // Page 2 lies above the highest valid index, so the 99 must not appear; a line for it would
    // fail the check for surplus lines.
    r.CalibrationPages[2].CalibrationCoefficientA = 99.0f;   // not a valid page
    sensor.smartRecordValid = true;

    // Builds a line from the string table's text for the key, so the expected text follows the
    // table's wording instead of repeating it.
    auto line = [](const wchar_t* key, const cppstring& value) { return S(key) + value + L"\n"; };
    // The order of the fields is part of the check. An empty line divides them from the
    // calibration lines, where K0, K1 and K2 take the coefficients A, B and C; coefficients not
    // set above are shown as 0.
    const cppstring expected =
        line(L"IDSX_SMART_SENSOR_PARM_DDS_MEMORY_MAP_VERSION", L"1") + line(L"IDSX_SMART_SENSOR_PARM_PRODUCT_ID", L"24") +
        line(L"IDSX_SMART_SENSOR_PARM_SERIAL_NUM", L"123456") +
        line(L"IDSX_SMART_SENSOR_PARM_LOT_CODE", L"3" + S(L"IDSX_QUESTIONMARK") + S(L"IDSX_SPACE") + L"09") +
        line(L"IDSX_SMART_SENSOR_PARM_MFR_ID", L"2") +
        line(L"IDSX_SMART_SENSOR_PARM_LONG_NAME", L"Gas Pressure Sensor") +
        line(L"IDSX_SMART_SENSOR_PARM_SHORT_NAME", L"PressureLong") +
        line(L"IDSX_SMART_SENSOR_PARM_UNCERTAINTY", L"5") + line(L"IDSX_SMART_SENSOR_PARM_NUM_SIG_FIGS", L"3") +
        line(L"IDSX_SMART_SENSOR_PARM_PRECISION", L"2") + line(L"IDSX_SMART_SENSOR_PARM_AVERAGE_CURRENT", L"10") +
        line(L"IDSX_SMART_SENSOR_PARM_AVERAGING", L"200") +
        line(L"IDSX_SMART_SENSOR_PARM_MIN_SAMPLE_PERIOD", L"0.001") +
        line(L"IDSX_SMART_SENSOR_PARM_TYPICAL_SAMPLE_PERIOD", L"0.1") +
        line(L"IDSX_SMART_SENSOR_PARM_NUM_SAMPLES", L"600") + line(L"IDSX_SMART_SENSOR_PARM_WARM_UP_TIME", L"90") +
        line(L"IDSX_SMART_SENSOR_PARM_EXPERIMENT_TYPE", L"1") + line(L"IDSX_SMART_SENSOR_PARM_INTERFACE_OP", L"14") +
        line(L"IDSX_SMART_SENSOR_PARM_EQUATION_TYPE", L"-2") + line(L"IDSX_SMART_SENSOR_PARM_Y_MINIMUM", L"-5.5") +
        line(L"IDSX_SMART_SENSOR_PARM_Y_MAXIMUM", L"220") + line(L"IDSX_SMART_SENSOR_PARM_NUM_TICKS", L"11") +
        line(L"IDSX_SMART_SENSOR_PARM_NUM_VALID_CALIB_PAGES", L"2") +
        line(L"IDSX_SMART_SENSOR_PARM_ACTIVE_CALIB_PAGE_INDEX", L"1") + L"\n" +
        line(L"IDSX_SMART_SENSOR_PARM_CALIB_LABEL",
             L"0" + S(L"IDSX_SMART_SENSOR_PARM_CALIB_K0") + L"0" + S(L"IDSX_SMART_SENSOR_PARM_CALIB_K1") + L"51.7" +
                 S(L"IDSX_SMART_SENSOR_PARM_CALIB_K2") + L"0" + S(L"IDSX_SMART_SENSOR_PARM_CALIB_UNITS") + L"(kPa)") +
        line(L"IDSX_SMART_SENSOR_PARM_CALIB_LABEL",
             L"1" + S(L"IDSX_SMART_SENSOR_PARM_CALIB_K0") + L"-1.25" + S(L"IDSX_SMART_SENSOR_PARM_CALIB_K1") +
                 L"0.51024" + S(L"IDSX_SMART_SENSOR_PARM_CALIB_K2") + L"1e-07" +
                 S(L"IDSX_SMART_SENSOR_PARM_CALIB_UNITS") + L"(mm Hg)");
    const cppstring text = sensor.GetSmartSensorParameterText();
    // Line by line, so that a failure names the line.
    std::wistringstream got(text), want(expected);
    cppstring gotLine, wantLine;
    int number = 0;
    while (std::getline(want, wantLine))
    {
        ++number;
        // Stops at the first missing line, as comparing the rest with a stale gotLine would only
        // add noise.
        ASSERT_TRUE(bool(std::getline(got, gotLine))) << "line " << number << " missing";
        EXPECT_EQ(wantLine, gotLine) << "line " << number;
    }
    EXPECT_FALSE(bool(std::getline(got, gotLine))) << "a line too many: " << gotLine;
    // The whole text is compared as well, since getline does not tell whether the last line ended
    // in a newline.
    EXPECT_EQ(expected, text);
}
}   // namespace

// A sensor's names: alone, with its source and channel, with its range, as a
// spectrometer column; and its information text.
#include "tests/sensor/SensorTestSupport.h"

#include <functional>

#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/foundation/GStringTable.h"

namespace sensor_names_tests
{
// The result has at least one element: empty text gives one empty line, and "a\n" gives "a" and an
// empty line. Only the line feed is dropped, so the same line index can be used on the template
// and on the finished text.
std::vector<cppstring> SplitLines(const cppstring& text)
{
    std::vector<cppstring> lines(1);
    for (wchar_t c : text)
        if (c == L'\n')
            lines.emplace_back();
        else
            lines.back() += c;
    return lines;
}

// Works on its own copy of the text, so the caller's string stays as it was. An empty search text
// returns the copy unchanged instead of matching at every position.
cppstring ReplaceEvery(cppstring text, const cppstring& find, const cppstring& replacement)
{
    // The search goes on behind the inserted text, so a replacement that contains the search text
    // is not replaced again. With "a" to "aa", "aba" becomes "aaba", the search resumes at 2,
    // finds 3, and ends with "aabaa".
    for (size_t at = text.find(find); !find.empty() && at != cppstring::npos; at = text.find(find, at + replacement.size()))
        text.replace(at, find.size(), replacement);
    return text;
}

// The line of the information template that holds the first key's placeholder.
size_t TemplateLine(const wchar_t* key)
{
    // The key is looked up in the string table to get the placeholder, and the line is found by
    // searching for it, so the tests do not depend on the order of the template's lines.
    const std::vector<cppstring> lines = SplitLines(GetStringByKey(L"IDSX_SENSOR_INFO_TEXT"));
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find(GetStringByKey(key)) != cppstring::npos)
            return i;
    ADD_FAILURE() << "no line for " << ConvertWideToUTF8(key);
    return 0;
}

// The sensor's information line of that placeholder.
cppstring InfoLine(GMBLSensor* sensor, const wchar_t* key)
{
    // The line is picked by its number in the template, which holds as long as no value put in
    // before it brings a line break of its own.
    const std::vector<cppstring> lines = SplitLines(sensor->GetSensorInfoText());
    const size_t i = TemplateLine(key);
    // A text shorter than the template yields a marker, so the comparison fails with a readable
    // message instead of reading past the end.
    return i < lines.size() ? lines[i] : cppstring(L"<no line>");
}

// The template's line with the values in place of the placeholders.
cppstring InfoExpected(const std::vector<std::pair<const wchar_t*, cppstring>>& values)
{
    // The list must not be empty, as its first key selects the line. Further keys are replaced on
    // that same line only, and the words around the placeholders come from the string table rather
    // than from the test.
    cppstring line = SplitLines(GetStringByKey(L"IDSX_SENSOR_INFO_TEXT"))[TemplateLine(values.front().first)];
    for (const auto& value : values)
        line = ReplaceEvery(line, GetStringByKey(value.first), value.second);
    return line;
}

class SensorNames : public SensorTest
{
protected:
    // The base class is constructed first, so AddSource can use what the constructor of SensorTest
    // prepared, but nothing that a SetUp would do later.
    SensorNames() : source(AddSource()) {}

    // A sensor of no catalogue entry with its own sampling figures.
    GMBLSensor* Unknown(double delta, double maxDelta)
    {
        // The Unknown flag matters for the rates: such a sensor shows the figures of its own
        // record, here the two periods passed in, so a Delta of 0.05 is expected to read as 20.
        SensorRecord record;
        record.IDName = L"UNKNOWN_TEST";
        record.LocalName = L"Mystery";
        record.Unknown = true;
        record.Delta = delta;
        record.MaxDelta = maxDelta;
        auto* sensor = new GMBLSensor(record, source->GetID(), 1, CalibrationRecord());
        // The coordinator gets the sensor so that DeleteAllSensors at the end of the case reaches
        // it too.
        fCoordinator->InsertSensor(sensor);
        return sensor;
    }
    GColumn* PrimaryColumn(GMBLSensor* sensor, const cppstring& name)
    {
        // Every call makes a new data set, so a column deleted by one case does not affect the
        // next.
        GColumn* column = fBrain.Get()->GetDataWorld()->NewDataSet(L"Run")->AddNewColumn(name, L"", L"", false, true);
        // The sensor is given the column's ID and not a pointer, which lets a case delete the
        // column while the sensor lives on.
        sensor->AddColumnEntry(ColumnEntry{column->GetID(), L"0"});
        return column;
    }
    // A spectrometer sensor showing the calibration of those units.
    GMBLSensor* Spectrometer(const cppstring& prettyUnits)
    {
        GMBLSensor* sensor = Attach(L"OO_WAVE", source->GetID());
        // The record is copied, changed and made into a new calibration, because the units under
        // test belong to the active calibration and not to the list in the sensor's record.
        CalibrationRecord record = sensor->calibration->GetRecord();
        record.PrettyUnits = prettyUnits;
        sensor->SetCalibration(GMBLDataCalibration::CreateCalibration(record, sensor));
        // Each listed column name gets the wavelength placeholder, so a name found through
        // matching units shows where the number goes: "Transmittance" is expected as
        // "Transmittance 500.0". Units that match no listed calibration, such as AU, leave only
        // the source's description.
        for (CalibrationRecord& listed : sensor->sensorRecord.Calibrations)
            listed.ColumnName += L" " + GetStringByKey(L"IDSX_SPECTROMETER_WAVELENGTH_SUB");
        sensor->wavelength = 500.0;
        return sensor;
    }
    cppstring Description() { return source->GetSourceDescription(false); }

    // One source serves all cases of the test. Cases change its channel range and built-in sensor
    // name, so the loop sets these back before each one.
    SensorTestSource* source;
};

// A table drives the test. Each row holds functions instead of values, so a sensor is made only
// when its row runs, and the expected text is built after that, with the source in the state the
// row gave it.
TEST_F(SensorNames, NamesAndInformationTextInEveryCase)
{
    const cppstring na = GetStringByKey(L"IDSX_NOT_APPLICABLE");
    // Many rows expect this text. Were it empty, they could not tell a missing value that is
    // marked as such from one that is simply left out.
    ASSERT_FALSE(na.empty());
    // The key is captured by value, since the inner function runs long after this call has
    // returned.
    auto info = [](const wchar_t* key) { return [key](GMBLSensor* sensor) { return InfoLine(sensor, key); }; };
    auto infoIs = [](const wchar_t* key, cppstring value) {
        return [key, value] { return InfoExpected({{key, value}}); };
    };
    auto is = [](cppstring text) { return [text] { return text; }; };
    // The prefix is requested in all rows that use this helper; only the spectrometer flag differs
    // between them.
    auto prefixed = [](bool spectrometer) {
        return [spectrometer](GMBLSensor* sensor) { return sensor->GetNameWithSourcePrefix(true, spectrometer); };
    };
    const wchar_t* const column = L"IDSX_SENSOR_INFO_COLUMN";
    const wchar_t* const typical = L"IDSX_SENSOR_INFO_TYPICAL_RATE";
    const wchar_t* const maximum = L"IDSX_SENSOR_INFO_MAXRATE";
    // Week and year are filled on one template line, which is why the batch rows pass both keys to
    // InfoExpected with the week first.
    const wchar_t* const week = L"IDSX_SENSOR_INFO_LOT_CODE_WW";
    const wchar_t* const year = L"IDSX_SENSOR_INFO_LOT_CODE_YY";

    // The members are std::function because every lambda has its own type and many of them capture
    // the fixture or local helpers.
    struct Case
    {
        const char* what;
        std::function<GMBLSensor*()> make;
        std::function<cppstring(GMBLSensor*)> text;
        std::function<cppstring()> expected;
    };
    const Case cases[] = {
        // Information text.
        {"no column", [&] { return Attach(L"TMP", source->GetID()); }, info(column), infoIs(column, na)},
        {"first column deleted",
         [&] {
             GMBLSensor* sensor = Attach(L"TMP", source->GetID());
             GColumn* gone = PrimaryColumn(sensor, L"Temperature");
             // The column is deleted by name through its data set, so this name must be the one
             // given to PrimaryColumn. The row then expects the "not applicable" text, not the old
             // name.
             dynamic_cast<GDataSet*>(gone->GetParent())->DeleteDataObject(L"Temperature");
             return sensor;
         },
         info(column), infoIs(column, na)},
        {"a column",
         [&] {
             GMBLSensor* sensor = Attach(L"TMP", source->GetID());
             PrimaryColumn(sensor, L"Temperature");
             return sensor;
         },
         info(column), infoIs(column, L"Temperature")},
        {"auto-ID number", [&] { return Attach(L"TMP", source->GetID()); }, info(L"IDSX_SENSOR_INFO_AUTOID"),
         infoIs(L"IDSX_SENSOR_INFO_AUTOID", L"10")},
        {"no auto-ID number", [&] { return Attach(L"OO_WAVE", source->GetID()); },
         info(L"IDSX_SENSOR_INFO_AUTOID"), infoIs(L"IDSX_SENSOR_INFO_AUTOID", na)},
        {"typical rate 20", [&] { return Attach(L"MD", source->GetID()); }, info(typical), infoIs(typical, L"20")},
        {"maximum rate 50", [&] { return Attach(L"MD", source->GetID()); }, info(maximum), infoIs(maximum, L"50")},
        {"maximum 10 below typical 20", [&] { return Unknown(0.05, 0.1); }, info(maximum), infoIs(maximum, na)},
        {"typical with no maximum", [&] { return Unknown(0.05, 0.1); }, info(typical), infoIs(typical, L"20")},
        {"Delta 0: typical", [&] { return Unknown(0.0, 0.0); }, info(typical), infoIs(typical, na)},
        {"Delta and MaxDelta 0: maximum", [&] { return Unknown(0.0, 0.0); }, info(maximum), infoIs(maximum, L"0")},
        {"catalogue defaults: typical", [&] { return Unknown(0.01, 0.0); }, info(typical), infoIs(typical, L"100")},
        {"catalogue defaults: maximum", [&] { return Unknown(0.01, 0.0); }, info(maximum), infoIs(maximum, na)},
        {"USB_MD's shortest period", [&] { return Attach(L"USB_MD", source->GetID()); }, info(maximum),
         infoIs(maximum, L"25")},
        {"a known sensor shows the catalogue's figures",
         [&] {
             GMBLSensor* sensor = Attach(L"TMP", source->GetID());
             // A period of 0.25 would read as 4. The expected 2 shows that this change to the
             // sensor's record is ignored and the catalogue's period counts.
             sensor->sensorRecord.Delta = 0.25;
             return sensor;
         },
         info(typical), infoIs(typical, L"2")},
        {"NaN uncertainty", [&] { return Unknown(0.01, 0.0); }, info(L"IDSX_SENSOR_INFO_HARDWARE_UNCERTAINTY"),
         infoIs(L"IDSX_SENSOR_INFO_HARDWARE_UNCERTAINTY", na)},
        {"an uncertainty", [&] { return Attach(L"TMP", source->GetID()); },
         info(L"IDSX_SENSOR_INFO_HARDWARE_UNCERTAINTY"),
         infoIs(L"IDSX_SENSOR_INFO_HARDWARE_UNCERTAINTY",
                L"0.2" + GetStringByKey(L"IDSX_SENSOR_INFO_HARDWARE_UNCERTAINTY_UNITS"))},
        {"an average current", [&] { return Attach(L"TMP", source->GetID()); }, info(L"IDSX_SENSOR_INFO_AVE_CUR"),
         infoIs(L"IDSX_SENSOR_INFO_AVE_CUR", L"1" + GetStringByKey(L"IDSX_SENSOR_INFO_AVE_CUR_UNITS"))},
        {"no smart memory: serial", [&] { return Attach(L"TMP", source->GetID()); },
         info(L"IDSX_SENSOR_INFO_SERIAL_NUMBER"), infoIs(L"IDSX_SENSOR_INFO_SERIAL_NUMBER", na)},
        {"no smart memory: maker", [&] { return Attach(L"TMP", source->GetID()); }, info(L"IDSX_SENSOR_INFO_MF_ID"),
         infoIs(L"IDSX_SENSOR_INFO_MF_ID", na)},
        {"no smart memory: batch", [&] { return Attach(L"TMP", source->GetID()); }, info(week),
         [&] { return InfoExpected({{week, na}, {year, GetStringByKey(L"IDSX_BLANK")}}); }},
        {"smart memory: serial",
         [&] {
             GMBLSensor* sensor = Attach(L"PRS", source->GetID());
             // The memory has to be read for each new sensor. The check is a non-fatal one because
             // a fatal assertion cannot be used in a function that returns a value.
             EXPECT_EQ(sensor->ReadDDSMemory(false), 0);
             return sensor;
         },
         info(L"IDSX_SENSOR_INFO_SERIAL_NUMBER"), infoIs(L"IDSX_SENSOR_INFO_SERIAL_NUMBER", L"66051")},
        {"smart memory: maker",
         [&] {
             GMBLSensor* sensor = Attach(L"PRS", source->GetID());
             EXPECT_EQ(sensor->ReadDDSMemory(false), 0);
             return sensor;
         },
         info(L"IDSX_SENSOR_INFO_MF_ID"), infoIs(L"IDSX_SENSOR_INFO_MF_ID", L"2")},
        {"smart memory: batch week 0x3A",
         [&] {
             GMBLSensor* sensor = Attach(L"PRS", source->GetID());
             EXPECT_EQ(sensor->ReadDDSMemory(false), 0);
             return sensor;
         },
         info(week), [&] { return InfoExpected({{week, L"3" + GetStringByKey(L"IDSX_QUESTIONMARK")}, {year, L"24"}}); }},

        // Names with source and channel.
        {"without prefix",
         [&] {
             source->firstChannel = source->lastChannel = 1;
             return Attach(L"TMP", source->GetID());
         },
         [](GMBLSensor* sensor) { return sensor->GetNameWithSourcePrefix(false, false); }, is(L"Temperature Probe")},
        {"no source",
         [&] {
             // A source ID of 0 means no source. The prefix is requested all the same, and the
             // name is expected to stand alone.
             auto* sensor = new GMBLSensor(Catalogue(L"TMP"), 0, 1, CalibrationRecord());
             fCoordinator->InsertSensor(sensor);
             return sensor;
         },
         prefixed(false), is(L"Temperature Probe")},
        {"one-channel source",
         [&] {
             // With equal first and last channels the prefix leaves out the channel: description,
             // colon, name. The row with several channels expects " CH2" in between.
             source->firstChannel = source->lastChannel = 1;
             return Attach(L"TMP", source->GetID());
         },
         prefixed(false), [&] { return Description() + L": Temperature Probe"; }},
        {"one-channel source with its own sensor",
         [&] {
             source->firstChannel = source->lastChannel = 1;
             // When the source names a built-in sensor, its description is expected alone, with
             // neither channel nor sensor name after it.
             source->builtInSensorName = L"Motion Detector";
             return Attach(L"USB_MD", source->GetID());
         },
         prefixed(false), [&] { return Description(); }},
        {"several channels", [&] { return Attach(L"TMP", source->GetID(), 2); }, prefixed(false),
         [&] { return Description() + L" CH2: Temperature Probe"; }},
        {"OO_WAVE in units of no calibration", [&] { return Spectrometer(L"AU"); }, prefixed(true),
         [&] { return Description(); }},
        {"OO_WAVE's column name with its wavelength", [&] { return Spectrometer(L"%T"); }, prefixed(true),
         [&] { return Description() + L" CH1: Transmittance 500.0"; }},
        {"OO_WAVE outside a spectrometer", [&] { return Spectrometer(L"AU"); }, prefixed(false),
         [&] { return Description() + L" CH1: Spectrometer (wavelength)"; }},
        {"short spectrometer column name", [&] { return Spectrometer(L"%T"); },
         [](GMBLSensor* sensor) { return sensor->GetSpectrometerColumnName(true); }, is(L"%T")},

        // Wavelengths and ranges.
        {"wavelength 500", [&] { return Spectrometer(L"%T"); },
         [](GMBLSensor* sensor) { return sensor->GetWavelengthText(); }, is(L"500.0")},
        {"wavelengths 500 to 650",
         [&] {
             GMBLSensor* sensor = Spectrometer(L"%T");
             // The row before leaves the end unset and expects "500.0" only; setting it makes the
             // text a range with one decimal at both ends.
             sensor->wavelengthEnd = 650.0;
             return sensor;
         },
         [](GMBLSensor* sensor) { return sensor->GetWavelengthText(); }, is(L"500.0 to 650.0")},
        {"name with range", [&] { return Attach(L"TMP", source->GetID()); },
         [](GMBLSensor* sensor) { return sensor->GetSensorNameWithRange(); },
         is(L"Temperature Probe (-40 to 135 \u00B0C)")},
        {"name without range", [&] { return Spectrometer(L"%T"); },
         [](GMBLSensor* sensor) { return sensor->GetSensorNameWithRange(); }, is(L"Spectrometer (wavelength)")},
        {"calibration label with range", [&] { return Attach(L"TMP", source->GetID()); },
         [](GMBLSensor* sensor) { return sensor->GetCalibrationLabelWithRange(); }, is(L"\u00B0C (-40 to 135 \u00B0C)")},
        {"calibration label without user name",
         [&] {
             GMBLSensor* sensor = Attach(L"TMP", source->GetID());
             CalibrationRecord record = sensor->calibration->GetRecord();
             // Without a user name the whole label is expected to be empty; the range is not shown
             // by itself.
             record.UserName.clear();
             sensor->SetCalibration(GMBLDataCalibration::CreateCalibration(record, sensor));
             return sensor;
         },
         [](GMBLSensor* sensor) { return sensor->GetCalibrationLabelWithRange(); }, is(L"")},
    };

    // The smart sensor's memory: serial 0x010203, batch year 0x24 and week 0x3A, maker 2.
    DDSRecord smart;
    smart.SensorNumber = 24;
    // The serial number is stored with its lowest byte first: 0x01 * 65536 + 0x02 * 256 + 0x03 =
    // 66051, the number the serial row expects.
    smart.SerialNumber[0] = 0x03;
    smart.SerialNumber[1] = 0x02;
    smart.SerialNumber[2] = 0x01;
    smart.LotCode[0] = 0x24;
    smart.LotCode[1] = 0x3A;
    smart.ManufacturerID = 2;
    smart.TypSamplePeriod = 0.5f;
    // The record is written into the source's memory in the device's layout, once and before the
    // loop, so that every row that calls ReadDDSMemory finds it there.
    ConvertDDSRecordToDevice(reinterpret_cast<DDSRecord*>(source->memory), &smart, false);

    for (const Case& c : cases)
    {
        // Without this reset the one-channel rows would carry over into later ones, and the row
        // that attaches to channel 2 would meet a source that has only channel 1.
        source->firstChannel = 1;
        source->lastChannel = 4;
        source->builtInSensorName.clear();
        GMBLSensor* sensor = c.make();
        // A fatal check, because the functions below use the pointer.
        ASSERT_NE(sensor, nullptr) << c.what;
        // The order in which the two texts are computed is not fixed, so neither function may rely
        // on the other having run.
        EXPECT_EQ(c.text(sensor), c.expected()) << c.what;
        // Clears the channels for the next row, most of which attach to channel 1 again. The
        // sensor pointer must not be used after this.
        fCoordinator->DeleteAllSensors();
    }
}
}   // namespace sensor_names_tests

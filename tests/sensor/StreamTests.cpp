// The sensor's document element: sensors saved with File › Save and opened
// again with File › Open, older and odd elements opened from files, and the
// coordinator's sensors and its step after a save.
#include "tests/sensor/SensorTestSupport.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <typeinfo>

#include "core/app/GDocument.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/objects/GFileIO.h"
#include "core/sensors/GMBLDataCalibRotary.h"
#include "core/sensors/GMBLSensorMap.h"

namespace
{
// What the element stores of a sensor, taken before a save so that the
// sensor read back can be compared with it.
struct StoredSensor
{
    cppstring idName;
    int32_t autoID = 0;
    int32_t channel = 0;
    uint32_t source = 0;
    // Copied from the sensor's own calibrationStorage, which can differ from the location in the
    // calibration's record. A sensor zeroed after it was attached still says the map here while
    // its record says unsaved, so ExpectSameSensor prefers the record.
    int32_t storage = 0;
    bool reverse = false;
    double offset = 0.0;
    bool x4 = false;
    bool resetOnCollect = false;
    bool trigger = false;
    std::vector<ColumnEntry> columns;
    cppstring columnName;
    cppstring shortColumnName;
    // -1 stands for no conversion. ConversionIndex gives the same value when it finds no match.
    int32_t conversionIndex = -1;
    cppstring photogateUnits;
    double wavelength = 0.0;
    double wavelengthEnd = 0.0;
    bool zeroDefault = false;
    std::vector<double> equationParameters;
    // Tells whether the calibration members below were filled. When it is false they keep their
    // defaults, so two uncalibrated sensors compare equal.
    bool calibrated = false;
    CalibrationRecord calibration;
    std::vector<double> coefficients;
    // The type_info name of the calibration object. Its text depends on the platform, which does
    // no harm because it is compared only with another name taken in the same run.
    std::string calibrationClass;
    // NaN marks a sensor whose calibration is not a rotary one. NaN is unequal to itself, so this
    // member has to be compared with SameReal.
    double rotaryScale = std::nan("");
    // IDName and storage of each list record, in order.
    std::vector<std::pair<cppstring, int32_t>> list;
};

// Copies values and keeps no pointer into the sensor or its calibration, so the result can still
// be compared once the document has been opened again and the sensors have been read anew.
StoredSensor Store(const GMBLSensor& sensor)
{
    StoredSensor s;
    s.idName = sensor.sensorRecord.IDName;
    s.autoID = sensor.GetSensorAutoID();
    s.channel = sensor.channelIndex;
    s.source = sensor.sourceID;
    s.storage = sensor.calibrationStorage;
    s.reverse = sensor.reverse;
    s.offset = sensor.channelOffset;
    s.x4 = sensor.x4Mode;
    s.resetOnCollect = sensor.resetOnCollect;
    s.trigger = sensor.isTriggerSensor;
    s.columns = sensor.columns;
    s.columnName = sensor.sensorRecord.ColumnName;
    s.shortColumnName = sensor.sensorRecord.ShortColumnName;
    s.conversionIndex = sensor.sensorRecord.UnitConversionIndex;
    s.photogateUnits = sensor.photogateUnits;
    s.wavelength = sensor.wavelength;
    s.wavelengthEnd = sensor.wavelengthEnd;
    s.zeroDefault = sensor.zeroDefault;
    s.equationParameters = sensor.equationParameters;
    s.calibrated = sensor.calibration != nullptr;
    // A sensor may have no calibration object. The guard keeps the null pointer from being
    // followed, above all by typeid, which would throw for it.
    if (sensor.calibration != nullptr)
    {
        s.calibration = sensor.calibration->GetRecord();
        s.coefficients = sensor.calibration->GetPaddedCoefficients();
        // The pointer is dereferenced so that typeid gives the class of the object itself. Applied
        // to the pointer it would give the declared pointer type, the same for all calibrations.
        s.calibrationClass = typeid(*sensor.calibration).name();
        if (auto* rotary = dynamic_cast<const GMBLDataCalibRotary*>(sensor.calibration))
            s.rotaryScale = rotary->GetRotaryScale();
    }
    // Two members per record are enough to show which records the list holds and in which order.
    // The contents of the calibration in use are compared separately.
    for (const CalibrationRecord& record : sensor.sensorRecord.Calibrations)
        s.list.emplace_back(record.IDName, record.StorageLocation);
    return s;
}

// Exact equality without a tolerance, except that two NaNs count as the same. Values used in a
// round trip therefore have to survive being written as text and read again, as -2.5 and 12.75 do.
bool SameReal(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

// The members of a calibration record that the element stores.
void ExpectSameStoredRecord(const CalibrationRecord& a, const CalibrationRecord& b)
{
    // Coefficients, StorageLocation and DDSIndex are left out on purpose, since a save may change
    // where a record is kept. Tests that depend on them compare them on their own. IDName is
    // compared, so a caller expecting the document's record must rename its expected copy first.
    EXPECT_EQ(a.Units, b.Units);
    EXPECT_EQ(a.PrettyUnits, b.PrettyUnits);
    EXPECT_EQ(a.IDName, b.IDName);
    EXPECT_EQ(a.UserName, b.UserName);
    EXPECT_EQ(a.EquationType, b.EquationType);
    EXPECT_EQ(a.IDValue, b.IDValue);
    EXPECT_EQ(a.InterfaceOp, b.InterfaceOp);
    // The limits are streamed because EXPECT_TRUE by itself would report only that the comparison
    // was false.
    EXPECT_TRUE(SameReal(a.YMin, b.YMin)) << a.YMin << " " << b.YMin;
    EXPECT_TRUE(SameReal(a.YMax, b.YMax)) << a.YMax << " " << b.YMax;
    EXPECT_EQ(a.NumPlaces, b.NumPlaces);
    EXPECT_EQ(a.RangeDesc, b.RangeDesc);
    EXPECT_EQ(a.ColumnName, b.ColumnName);
    EXPECT_EQ(a.ShortColumnName, b.ShortColumnName);
    EXPECT_EQ(a.ExperimentType, b.ExperimentType);
    EXPECT_EQ(a.Trace, b.Trace);
    // A different count ends this helper here, before b is indexed past its end. The assertion
    // leaves only this function, and the caller goes on with its other comparisons.
    ASSERT_EQ(a.CalcColumns.size(), b.CalcColumns.size());
    for (size_t i = 0; i < a.CalcColumns.size(); ++i)
    {
        const CalcColumnRecord& x = a.CalcColumns[i];
        const CalcColumnRecord& y = b.CalcColumns[i];
        EXPECT_EQ(x.Name, y.Name) << "calculated column " << i;
        EXPECT_EQ(x.ShortName, y.ShortName);
        EXPECT_EQ(x.Units, y.Units);
        EXPECT_EQ(x.Equation, y.Equation);
        EXPECT_TRUE(SameReal(x.YMin, y.YMin));
        EXPECT_TRUE(SameReal(x.YMax, y.YMax));
        EXPECT_EQ(x.Trace, y.Trace);
        EXPECT_EQ(x.DecimalPlaces, y.DecimalPlaces);
    }
}

// The order of the arguments matters: a is the sensor before it was written and b the one read
// back. The storage and the list expected of b are worked out from a.
void ExpectSameSensor(const StoredSensor& a, const StoredSensor& b)
{
    EXPECT_EQ(a.idName, b.idName);
    EXPECT_EQ(a.autoID, b.autoID);
    EXPECT_EQ(a.channel, b.channel);
    EXPECT_EQ(a.source, b.source);
    // Stored: where the present calibration comes from, an unsaved one as
    // kept in the document.
    const int32_t storage = a.calibrated ? a.calibration.StorageLocation : a.storage;
    // For a zeroed sensor a.storage is still the map's and the record's location is unsaved, so
    // the document's location is expected of b. For a calibration taken from the map both say the
    // map, and that is expected unchanged.
    EXPECT_EQ(storage == kCalibrationUnsaved ? kCalibrationDocument : storage, b.storage);
    EXPECT_EQ(a.reverse, b.reverse);
    EXPECT_EQ(a.offset, b.offset);
    EXPECT_EQ(a.x4, b.x4);
    EXPECT_EQ(a.resetOnCollect, b.resetOnCollect);
    EXPECT_EQ(a.trigger, b.trigger);
    // The count has to match before the loop, which uses a's size to index both lists.
    ASSERT_EQ(a.columns.size(), b.columns.size());
    for (size_t i = 0; i < a.columns.size(); ++i)
    {
        EXPECT_EQ(a.columns[i].columnID, b.columns[i].columnID) << "column " << i;
        EXPECT_EQ(a.columns[i].matchTag, b.columns[i].matchTag) << "column " << i;
    }
    EXPECT_EQ(a.columnName, b.columnName);
    EXPECT_EQ(a.shortColumnName, b.shortColumnName);
    EXPECT_EQ(a.conversionIndex, b.conversionIndex);
    EXPECT_EQ(a.photogateUnits, b.photogateUnits);
    EXPECT_EQ(a.wavelength, b.wavelength);
    EXPECT_EQ(a.wavelengthEnd, b.wavelengthEnd);
    EXPECT_EQ(a.zeroDefault, b.zeroDefault);
    EXPECT_EQ(a.equationParameters, b.equationParameters);
    // Stops here when only one side has a calibration, as each comparison below would then fail
    // merely because of defaults.
    ASSERT_EQ(a.calibrated, b.calibrated);
    ExpectSameStoredRecord(a.calibration, b.calibration);
    EXPECT_EQ(a.coefficients, b.coefficients);
    EXPECT_EQ(a.calibrationClass, b.calibrationClass);
    EXPECT_TRUE(SameReal(a.rotaryScale, b.rotaryScale)) << a.rotaryScale << " " << b.rotaryScale;
    // Reading adds the document's record to the list when it is not there.
    std::vector<std::pair<cppstring, int32_t>> list = a.list;
    // The record is added at the end because the lists are compared in order. Analog sensors
    // already have it after a save, and then nothing is added. It matters for motion and rotary
    // sensors, whose lists the save leaves as they were: the record joins them only on reading.
    if (a.calibrated && std::find(list.begin(), list.end(), std::make_pair(cppstring(L"___ExpFile___"), 3)) == list.end())
        list.emplace_back(L"___ExpFile___", 3);
    EXPECT_EQ(list, b.list);
}

// The result follows the coordinator's own list order. Comparing entry i before and after a save
// therefore also checks that the order was kept.
std::vector<StoredSensor> StoreAll(const GMBLBrain* coordinator)
{
    std::vector<StoredSensor> stored;
    for (const GMBLSensor* sensor : coordinator->GetSensorList())
        stored.push_back(Store(*sensor));
    return stored;
}

// Returns the place of the first conversion whose two unit texts both match exactly, or -1.
// Looking the place up spares the tests from depending on the order of the catalogue's
// conversions.
int32_t ConversionIndex(const SensorRecord& record, const cppstring& from, const cppstring& to)
{
    for (size_t i = 0; i < record.UnitConversions.size(); ++i)
        if (record.UnitConversions[i].FromUnits == from && record.UnitConversions[i].ToUnits == to)
            return int32_t(i);
    return -1;
}

// The search resumes one character after the start of each match, so overlapping matches count:
// "aa" occurs twice in "aaa". The markup searched for in these tests cannot overlap itself.
size_t Count(const cppstring& text, const cppstring& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != cppstring::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// A test source that stores itself as the element of its kind, so that a
// document brings it back (as a scripted source of that type).
class StoredSource : public SensorTestSource
{
public:
    // The tag has to be the one registered for the same source type by the fixture's
    // ScopedScriptedSourceClass members, or the element would not lead back to a scripted source.
    StoredSource(GStdObject* parent, int type, int elementTag) : SensorTestSource(parent, type), fTag(elementTag) {}
    // The base class writes the contents and this override puts them between a start and an end
    // tag, both made from fTag so that they match.
    void WriteToXMBLStream(std::wostream* stream) override
    {
        WriteStartTag(stream, fTag, true);
        SensorTestSource::WriteToXMBLStream(stream);
        WriteEndTag(stream, fTag, true);
    }

private:
    int fTag;
};

class SensorStream : public SensorTest
{
protected:
    // A source in the source server that documents store, connected to a
    // scripted device whose channel 1 reports the auto-ID number.
    SensorTestSource* AddStoredSource(int32_t autoID = 0, int type = kStdTypeSourceMBLQuistrel,
                                      int elementTag = kTagMBLQuistrelSource)
    {
        // The source is handed to the document's own source server, so that it is written with the
        // document. The fixture keeps no pointer to it or to its device.
        GSourceServer* server = fBrain.Get()->GetSourceServer();
        auto* source = new StoredSource(server, type, elementTag);
        server->AddSource(source);
        auto* device = new ScriptedDevice();
        // The number is set before the device is attached, so the source does not meet a device
        // that still reports something else.
        device->channels[1].autoID = autoID;
        source->AttachDevice(device);
        return source;
    }
    // After SaveAndOpen the tests ask the coordinator for its sensors again and do not go on using
    // sensor pointers from before it.
    GDocument* Document() const { return fBrain.Get()->GetDocument(); }
    // File › Save to a file of the folder, then File › Open of it.
    bool SaveAndOpen() { return SaveAndReopen(fFolder.Path() + "Sensors.cmbl"); }
    // File › Save alone.
    bool Save()
    {
        // The file has another name than the one SaveAndOpen uses, so a test can call both without
        // one overwriting the other's file.
        GFileRef target(ConvertUTF8ToWide(fFolder.Path() + "Saved.cmbl"), 0);
        cppstring name;
        return Document()->DoSaveCurrentFile(0, false, &target, name, true, true);
    }
    // The coordinator's element as Save writes it.
    cppstring CoordinatorElement() const
    {
        std::wostringstream out;
        // A stream writes six significant digits by default, which would turn 0.123456789 into
        // 0.123457.
        out.precision(12);
        fCoordinator->WriteToXMBLStream(&out);
        return out.str();
    }
    // A file of this document whose coordinator element holds one sensor
    // element of that body, opened with File › Open; the creator
    // application of the file's header as given.
    bool OpenWithSensorBody(const cppstring& body, int creatorApp = 2)
    {
        // The surroundings come from the present document, so only the sensor element under test
        // is written by hand. Everything between the coordinator's tags is replaced, and with it
        // the sensor left by an earlier call. That lets the table of cases run through one
        // fixture.
        std::wostringstream out;
        Document()->WriteToXMBLStream(&out);
        cppstring text = out.str();
        const size_t start = text.find(L"<MBLBrain>");
        const size_t end = text.find(L"</MBLBrain>");
        // Without both tags there is nothing to replace. The false result fails the caller's
        // assertion, where going on would open a file lacking the element under test.
        if (start == cppstring::npos || end == cppstring::npos)
            return false;
        // The opening tag is written anew, while the closing tag comes from the rest of the old
        // text, which starts at end. Adding a closing tag here would give the file two.
        text = text.substr(0, start) + L"<MBLBrain>\n<MBLChannel>\n" + body + L"\n</MBLChannel>\n" + text.substr(end);
        // The document is expected to be written with the value 2. Should that change, the search
        // fails and the method returns false, so the wrong header cannot go unnoticed.
        const cppstring header = L"<CreatorApp>2</CreatorApp>";
        const size_t app = text.find(header);
        if (app == cppstring::npos)
            return false;
        text.replace(app, header.size(), L"<CreatorApp>" + std::to_wstring(creatorApp) + L"</CreatorApp>");
        return OpenAsFileMenuDoes(fFolder.WriteFile("Element.cmbl", ConvertWideToUTF8(text)));
    }
    GMBLSensor* OnlySensor() const
    {
        // Null means no sensor or more than one, so a test that asserts a non-null result has also
        // proved that exactly one was read.
        const std::vector<GMBLSensor*>& sensors = fCoordinator->GetSensorList();
        return sensors.size() == 1 ? sensors.front() : nullptr;
    }
    // A smart sensor whose memory is the catalogue's factory image, attached
    // and identified from its memory as the coordinator does.
    GMBLSensor* AttachSmartSensor(const cppstring& name, int32_t autoID)
    {
        // The device reports the auto-ID on channel 1, the channel the sensor is attached to
        // below. The two have to agree.
        SensorTestSource* source = AddStoredSource(autoID);
        SensorBurnRecord burn;
        // EXPECT and not ASSERT, because a fatal assertion can be used only in a function
        // returning void.
        EXPECT_TRUE(GetSensorBurnRecord(name, autoID, &burn));
        std::memcpy(source->memory, burn.bytes, sizeof source->memory);
        // The last byte becomes the exclusive or of those before it, which makes the exclusive or
        // of the whole memory zero. With just the bytes 0x12 and 0x34 the sum would be 0x26, and
        // 0x12 ^ 0x34 ^ 0x26 is 0. The loop stops one byte early so that the old last byte does
        // not enter the sum.
        uint8_t sum = 0;
        for (size_t i = 0; i + 1 < sizeof source->memory; ++i)
            sum ^= source->memory[i];
        source->memory[127] = sum;
        GMBLSensor* sensor = Attach(name, source->GetID(), 1);
        // Both flags are set before the memory is read, so they are already in force during the
        // read.
        sensor->applySmartCalibration = sensor->useSmartUnits = true;
        EXPECT_EQ(0, sensor->ReadDDSMemory(true));
        // Set after the read, so the sensor ends with this number whatever the memory gave it.
        sensor->autoIDValue = autoID;
        return sensor;
    }

    // The scripted sources are read back from documents.
    ScopedScriptedSourceClass fQuistrel{kStdTypeSourceMBLQuistrel, kTagMBLQuistrelSource};
    // Needed by the test that stores a source ID of -1, which adds a source of this type. As
    // members of the fixture, both registrations last for exactly one test.
    ScopedScriptedSourceClass fLogger{kStdTypeSourceMBLBrevanta, kTagMBLBrevantaSource};
    TempFolder fFolder;
};

// Four sensors on channels 1 to 4 of one source, each with a different kind of calibration and
// with members moved away from their defaults. They are attached in the order in which before and
// after are indexed: force, temperature, motion, rotary.
TEST_F(SensorStream, EachKindOfCalibrationComesBackFromASavedDocument)
{
    const uint32_t source = AddStoredSource()->GetID();

    // Linear: a user's calibration with a name the markup must not break,
    // three calculated columns and automatic places (-1, stored unsigned).
    GMBLSensor* force = Attach(L"DFS", source, 1);
    // Starts from the calibration in use, so that units, equation type and the rest stay valid for
    // this sensor and only the members set below differ.
    CalibrationRecord user;
    ASSERT_TRUE(force->GetCalibrationRecord(&user));
    user.IDName = L"___Session___";
    // Being unsaved, this calibration is turned into the document's by the save, which is why the
    // end of the test expects another IDName than the one given here.
    user.StorageLocation = kCalibrationUnsaved;
    user.UserName = L"a<b & \"c\"";
    user.Coefficients = {-12.5, 4.875};
    user.NumPlaces = -1;
    // The plus-minus sign lies outside ASCII, so it also checks the conversion to the file's
    // encoding and back.
    user.RangeDesc = L"\u00b110 N";
    user.ColumnName = L"Force <pull>";
    user.ShortColumnName = L"F&";
    user.InterfaceOp = 7;
    user.ExperimentType = 2;
    user.Trace = false;
    user.YMin = -2.5;
    user.YMax = 12.75;
    // The texts hold characters that are markup unless escaped: & and < in a name, and < inside an
    // equation. The second column has its trace off, so a flag lost on the way cannot pass as the
    // default for all three.
    user.CalcColumns = {
        {L"Momentum & <p>", L"p", L"N\u00b7s", L"integral(%SENSOR_COLUMN%,%TIME_COLUMN%)", -1.5, 2.5, true},
        {L"Jerk", L"j", L"N/s", L"derivative(%SENSOR_COLUMN%,%TIME_COLUMN%) < 3", -4.0, 4.0, false},
        {L"Square", L"F\u00b2", L"N\u00b2", L"%SENSOR_COLUMN%^2", 0.0, 100.0, true},
    };
    // One column gets four places, one gets zero and the middle one keeps its default, so a stored
    // 0 is told apart from a value that was not set.
    user.CalcColumns[0].DecimalPlaces = 4;
    user.CalcColumns[2].DecimalPlaces = 0;
    force->ChangeCalibration(user, false, true);
    // One entry for the measured column and one for each of the three calculated ones, with match
    // tags that also need escaping.
    force->SetColumnEntries({{301, L"Force <pull>"}, {302, L"Momentum & <p>"}, {303, L"Jerk"}, {304, L"Square"}});
    force->reverse = true;
    force->zeroDefault = true;

    // Steinhart-Hart, shown in °F.
    GMBLSensor* temperature = Attach(L"TMP", source, 2);
    temperature->sensorRecord.UnitConversionIndex = ConversionIndex(temperature->sensorRecord, L"\u00b0C", L"\u00b0F");
    // If the conversion were not found, -1 would be stored and read back as -1, and the test would
    // pass without having tried a conversion.
    ASSERT_GE(temperature->sensorRecord.UnitConversionIndex, 0);
    temperature->isTriggerSensor = true;
    temperature->SetColumnEntries({{311, L"Temperature"}});

    // Motion, with an offset the entry allows.
    GMBLSensor* motion = Attach(L"MD", source, 3);
    // 0.25 is exact in binary and short in decimal, so the exact comparison after reading holds.
    motion->channelOffset = 0.25;
    motion->reverse = true;
    motion->resetOnCollect = false;
    motion->SetColumnEntries({{321, L"Position"}, {322, L"Velocity"}, {323, L"Acceleration"}});

    // Rotary at four times its resolution.
    GMBLSensor* rotary = Attach(L"RMS", source, 4);
    CalibrationRecord fine;
    // Copies the map's record for the finer resolution, which is put in use before the sensor
    // itself is switched to that mode.
    ASSERT_TRUE(rotary->GetCalibrationByName(L"RMSANGLE4X", &fine));
    rotary->ChangeCalibration(fine, false, true);
    rotary->SetRotaryResolution(true);
    rotary->photogateUnits = GetStringByKey(L"IDSX_SENSORMAP_UNITS_FEET");
    // Both differ from the 0.0 of a fresh snapshot and from each other, so a lost value or a
    // swapped pair shows up.
    rotary->wavelength = 512.5;
    rotary->wavelengthEnd = 640.0;

    // The File › Save step keeps the calibrations in the document; what is
    // read back is what the sensors are after it.
    ASSERT_TRUE(Save());
    const std::vector<StoredSensor> before = StoreAll(fCoordinator);
    // These checks keep the comparison from passing on nothing: two empty column lists would be
    // equal, and so would two NaN scales.
    ASSERT_EQ(3u, before[0].calibration.CalcColumns.size());
    ASSERT_EQ(2u, before[2].calibration.CalcColumns.size());
    ASSERT_FALSE(std::isnan(before[3].rotaryScale));

    ASSERT_TRUE(SaveAndOpen());
    const std::vector<StoredSensor> after = StoreAll(fCoordinator);
    // Has to hold before the loop, which indexes both lists by the size of the first.
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < before.size(); ++i)
    {
        SCOPED_TRACE(ConvertWideToUTF8(before[i].idName));
        ExpectSameSensor(before[i], after[i]);
    }
    // Fixed values besides the comparison, since before was itself taken after a save and would
    // share an error made there. They show that the user's name is kept while the IDName becomes
    // the document's.
    EXPECT_EQ(cppstring(L"a<b & \"c\""), after[0].calibration.UserName);
    EXPECT_EQ(cppstring(L"___ExpFile___"), after[0].calibration.IDName);
    EXPECT_EQ(-1, after[0].calibration.NumPlaces);
}

TEST_F(SensorStream, ASmartSensorPageIsKeptInTheDocumentAndWaitsForTheMemory)
{
    GMBLSensor* pressure = AttachSmartSensor(L"PRS", 24);
    CalibrationRecord page;
    ASSERT_TRUE(pressure->GetCalibrationRecord(&page));
    // Together with the index below, this makes sure that the calibration really came from page 0
    // of the memory and not from the catalogue, which would make the rest of the test meaningless.
    ASSERT_EQ(kCalibrationSmartSensor, page.StorageLocation) << "the page of the sensor's memory";
    ASSERT_EQ(0, page.DDSIndex);
    // Taken as a copy before the document is opened again, to be compared with the record read
    // from the file.
    const std::vector<double> coefficients = pressure->calibration->GetPaddedCoefficients();
    pressure->SetColumnEntries({{401, L"Pressure"}});

    ASSERT_TRUE(SaveAndOpen());
    GMBLSensor* read = OnlySensor();
    ASSERT_NE(nullptr, read);
    // The sensor still says that its calibration belongs to its memory, although the record beside
    // it is now the document's. The two answers differ here by design of the element.
    EXPECT_EQ(kCalibrationSmartSensor, read->calibrationStorage);
    // The page's record comes back as the document's record (the memory is
    // read again when the sensor is connected).
    CalibrationRecord kept;
    ASSERT_TRUE(read->GetCalibrationByName(L"___ExpFile___", &kept));
    EXPECT_EQ(kCalibrationDocument, kept.StorageLocation);
    // The page was 0 before the save. The copy in the document belongs to no page, so its index is
    // -1.
    EXPECT_EQ(-1, kept.DDSIndex);
    // Only the name has to be changed, because ExpectSameStoredRecord does not look at the storage
    // location or the page.
    CalibrationRecord expected = page;
    expected.IDName = L"___ExpFile___";
    ExpectSameStoredRecord(expected, kept);
    EXPECT_EQ(coefficients, kept.Coefficients);
    EXPECT_EQ(std::vector<uint32_t>{401}, read->GetColumnIDs());
}

TEST_F(SensorStream, AZeroedSensorOpensWithItsZero)
{
    // The zero gives an unsaved calibration; the sensor was attached with
    // the map's, and the file must bring back the zeroed one.
    GMBLSensor* force = Attach(L"DFS", AddStoredSource()->GetID(), 1);
    // 2.5 is an uncalibrated reading. The calibrated value it gives now is passed as the new zero,
    // so the same reading has to give 0 afterwards.
    force->ZeroCalibration(force->CalibrateValue(2.5));
    const std::vector<double> zeroed = force->GetCalibrationCoefficients();
    ASSERT_EQ(cppstring(L"___Session___"), force->GetCalibrationIDName());
    // The sensor's own member still names the map although the calibration in use is unsaved. An
    // element written from this member alone would bring back the calibration without the zero.
    ASSERT_EQ(kCalibrationSensorMap, force->calibrationStorage);
    const cppstring element = CoordinatorElement();
    // The element is taken before any save, so the calibration is still the session's. The 3, the
    // document's location, therefore comes from writing the element and not from the step that
    // File › Save performs.
    EXPECT_NE(cppstring::npos, element.find(L"<MBLChannelCalibrationStorage>3</MBLChannelCalibrationStorage>"));

    ASSERT_TRUE(SaveAndOpen());
    GMBLSensor* read = OnlySensor();
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(cppstring(L"___ExpFile___"), read->GetCalibrationIDName());
    // The coefficients must match exactly, while the value below gets a small tolerance for the
    // rounding in its calculation.
    EXPECT_EQ(zeroed, read->GetCalibrationCoefficients());
    EXPECT_NEAR(0.0, read->CalibrateValue(2.5), 1e-12);
}

TEST_F(SensorStream, MinusOneChannelAndSourceAreWrittenUnsignedAndReadBack)
{
    // A sensor on no channel and a source ID of -1, beside one on a
    // handheld logger's source.
    const uint32_t plain = AddStoredSource()->GetID();
    GMBLSensor* loose = Attach(L"TMP", plain, -1);
    // Set directly after attaching, since Attach was given the ID of a real source.
    loose->sourceID = uint32_t(-1);
    const cppstring element = CoordinatorElement();
    // -1 converted to 32 unsigned bits is 2^32 - 1 = 4294967295. The reader has to turn this text
    // back into -1 for the channel.
    EXPECT_NE(cppstring::npos, element.find(L"<MBLChannelIndex>4294967295</MBLChannelIndex>"));
    EXPECT_NE(cppstring::npos, element.find(L"<MBLSensorSourceID>4294967295</MBLSensorSourceID>"));

    ASSERT_TRUE(SaveAndOpen());
    GMBLSensor* read = OnlySensor();
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(-1, read->channelIndex);
    EXPECT_EQ(0u, read->sourceID) << "no handheld logger's source: offline";

    // With a handheld logger's source in the document, -1 names it.
    SensorTestSource* logger = AddStoredSource(0, kStdTypeSourceMBLBrevanta, kTagMBLBrevantaSource);
    Attach(L"TMP", logger->GetID(), 1);
    // Has to be set again, because opening the first file replaced the -1 with 0.
    read->sourceID = uint32_t(-1);
    ASSERT_TRUE(SaveAndOpen());
    // The logger's ID is asked for after the document is opened, so the test does not rely on a
    // source keeping its ID through the file.
    const std::vector<uint32_t> loggers = fCoordinator->GetMBLSourceIDs(kStdTypeSourceMBLBrevanta);
    ASSERT_EQ(1u, loggers.size());
    ASSERT_EQ(2u, fCoordinator->GetSensorList().size());
    // The first sensor is the one that held -1, as it was in the list before the logger's sensor
    // was attached. It now has the logger's real ID, and not the 0 it got while there was no such
    // source.
    EXPECT_EQ(loggers.front(), fCoordinator->GetSensorList()[0]->sourceID);
}

// Each case supplies the body of one sensor element, the creator application for the header and a
// check of the sensor that results.
TEST_F(SensorStream, OlderAndOddElementsOpenAsTheyShould)
{
    const cppstring metres = GetStringByKey(L"IDSX_SENSORMAP_UNITS_METERS");
    const cppstring feet = GetStringByKey(L"IDSX_SENSORMAP_UNITS_FEET");
    const SensorRecord md = Catalogue(L"MD");
    const int32_t metresToCentimetres = ConversionIndex(md, L"m", L"cm");
    const int32_t metresToFeet = ConversionIndex(md, L"m", L"ft");
    ASSERT_GE(metresToCentimetres, 0);
    // The two places must differ, or the cases that give one index together with the units of the
    // other conversion could not show which was used. The text is an index, a blank and the units
    // as from@to. With the feet index and m@cm, creator application 3 ends at centimetres and 2 at
    // feet.
    ASSERT_GT(metresToFeet, metresToCentimetres);
    const cppstring mdName = L"<MBLChannelSensorIDName>MD</MBLChannelSensorIDName>\n";
    const cppstring tmpName = L"<MBLChannelSensorIDName>TMP</MBLChannelSensorIDName>\n";
    // Left without its closing tag, so that a case can add further members. Each case that uses it
    // has to append the end tag itself.
    const cppstring calibration = L"<MBLCalibration>\n<MBLCalibrationUnits>C</MBLCalibrationUnits>\n"
                                  L"<MBLCalibrationIDName>TMP_C</MBLCalibrationIDName>\n";

    struct Case
    {
        // Shown with a failure through SCOPED_TRACE, since the cases share the same lines of the
        // loop.
        const char* what;
        cppstring body;
        int creatorApp;
        // A std::function, because some checks capture the units or indices looked up above. It
        // returns void, which the ASSERT macros inside the checks require.
        std::function<void(GMBLSensor&)> check;
    };
    const Case cases[] = {
        {"no calibration: the entry's default", tmpName, 2,
         [](GMBLSensor& s) {
             EXPECT_EQ(cppstring(L"TMP_C"), s.GetCalibrationIDName());
             EXPECT_EQ(kCalibrationSensorMap, s.calibrationStorage) << "where the calibration comes from";
         }},
        {"a page of 4294967295 reads as none", tmpName + calibration +
             L"<MBLCalibrationDDSIndex>4294967295</MBLCalibrationDDSIndex>\n</MBLCalibration>", 2,
         [](GMBLSensor& s) {
             // The file calls the record TMP_C, yet it is looked up as ___ExpFile___: a record
             // read from a document enters the list under the document's name.
             CalibrationRecord kept;
             ASSERT_TRUE(s.GetCalibrationByName(L"___ExpFile___", &kept));
             EXPECT_EQ(-1, kept.DDSIndex);
             EXPECT_EQ(-1, s.GetCalibrationDDSIndex());
         }},
        {"any other page reads as none too", tmpName + calibration +
             L"<MBLCalibrationDDSIndex>2</MBLCalibrationDDSIndex>\n</MBLCalibration>", 2,
         [](GMBLSensor& s) {
             CalibrationRecord kept;
             ASSERT_TRUE(s.GetCalibrationByName(L"___ExpFile___", &kept));
             // The page number given in the file is dropped whatever it is, here 2, so the record
             // does not claim a page of the sensor's memory.
             EXPECT_EQ(-1, kept.DDSIndex);
         }},
        {"storage 0 reads as 3: the document's calibration",
         tmpName + L"<MBLChannelCalibrationStorage>0</MBLChannelCalibrationStorage>\n" + calibration +
             L"</MBLCalibration>",
         2,
         [](GMBLSensor& s) {
             // The record in the file is named TMP_C, like the map's. The document's name shows
             // that the file's record is in use and not the map's.
             EXPECT_EQ(cppstring(L"___ExpFile___"), s.GetCalibrationIDName());
             EXPECT_EQ(kCalibrationDocument, s.calibrationStorage);
         }},
        {"storage 2: the map's calibration",
         tmpName + L"<MBLChannelCalibrationStorage>2</MBLChannelCalibrationStorage>\n" + calibration +
             L"</MBLCalibration>",
         2,
         [](GMBLSensor& s) {
             // The element holds the same record as in the case before. Only the storage differs,
             // and with 2 the map's calibration is in use despite the record in the file.
             EXPECT_EQ(cppstring(L"TMP_C"), s.GetCalibrationIDName());
             EXPECT_EQ(kCalibrationSensorMap, s.calibrationStorage);
         }},
        {"OHAUS120 is the OHAUS entry", L"<MBLChannelSensorIDName>OHAUS120</MBLChannelSensorIDName>", 2,
         [](GMBLSensor& s) {
             EXPECT_EQ(cppstring(L"OHAUS"), s.sensorRecord.IDName);
             // The IDName alone could have been set on an otherwise empty record. The base ID
             // shows that the whole entry was found.
             EXPECT_EQ(70, s.sensorRecord.BaseID) << "the catalogue's entry";
         }},
        {"an unknown name keeps the name", L"<MBLChannelSensorIDName>NO_SUCH</MBLChannelSensorIDName>", 2,
         [](GMBLSensor& s) { EXPECT_EQ(cppstring(L"NO_SUCH"), s.sensorRecord.IDName); }},
        {"an offset where the entry allows one", mdName + L"<MBLChannelOffset>0.25</MBLChannelOffset>", 2,
         [](GMBLSensor& s) { EXPECT_EQ(0.25, s.channelOffset); }},
        {"no offset where it does not", tmpName + L"<MBLChannelOffset>0.25</MBLChannelOffset>", 2,
         [](GMBLSensor& s) { EXPECT_EQ(0.0, s.channelOffset); }},
        {"match 0 twice does not double the columns",
         tmpName + L"<MBLChannelMatch0>12\nA</MBLChannelMatch0>\n<MBLChannelMatch1>13\nB</MBLChannelMatch1>\n"
                   L"<MBLChannelMatch0>12\r\nA</MBLChannelMatch0>\n<MBLChannelMatch1>13\rB &#38; C</MBLChannelMatch1>",
         2,
         [](GMBLSensor& s) {
             // The body gives matches 0 and 1 twice, and the second 0 starts the list again, so
             // two entries remain and not four. ID and tag are parted by a line feed, by both
             // characters or by a carriage return alone, and all three are accepted.
             ASSERT_EQ(2u, s.columns.size());
             EXPECT_EQ(12u, s.columns[0].columnID);
             EXPECT_EQ(cppstring(L"A"), s.columns[0].matchTag);
             EXPECT_EQ(13u, s.columns[1].columnID);
             // The tag of the second round, where the first one had just B. It also shows that the
             // character reference &#38; is read as an ampersand.
             EXPECT_EQ(cppstring(L"B & C"), s.columns[1].matchTag);
         }},
        {"creator application 3 finds the conversion by its units",
         mdName + L"<MBLSensorConversionIndex>" + std::to_wstring(metresToFeet) + L" m@cm</MBLSensorConversionIndex>", 3,
         [=](GMBLSensor& s) { EXPECT_EQ(metresToCentimetres, s.sensorRecord.UnitConversionIndex); }},
        {"this program's files take the index",
         mdName + L"<MBLSensorConversionIndex>" + std::to_wstring(metresToFeet) + L" m@cm</MBLSensorConversionIndex>", 2,
         [=](GMBLSensor& s) { EXPECT_EQ(metresToFeet, s.sensorRecord.UnitConversionIndex); }},
        {"index -1 finds the conversion by its units",
         mdName + L"<MBLSensorConversionIndex>4294967295 m@ft</MBLSensorConversionIndex>", 2,
         [=](GMBLSensor& s) { EXPECT_EQ(metresToFeet, s.sensorRecord.UnitConversionIndex); }},
        {"units without the @ give none", mdName + L"<MBLSensorConversionIndex>1 m cm</MBLSensorConversionIndex>", 3,
         [](GMBLSensor& s) { EXPECT_EQ(-1, s.sensorRecord.UnitConversionIndex); }},
        {"units without the blank give none", mdName + L"<MBLSensorConversionIndex>-1m@cm</MBLSensorConversionIndex>", 2,
         [](GMBLSensor& s) { EXPECT_EQ(-1, s.sensorRecord.UnitConversionIndex); }},
        {"units that match nothing keep the index",
         mdName + L"<MBLSensorConversionIndex>1 m@furlong</MBLSensorConversionIndex>", 3,
         [](GMBLSensor& s) { EXPECT_EQ(1, s.sensorRecord.UnitConversionIndex); }},
        {"an index past the list is none", mdName + L"<MBLSensorConversionIndex>99 m@cm</MBLSensorConversionIndex>", 2,
         [](GMBLSensor& s) {
             // The units m@cm would match a conversion, but they are not consulted here: the index
             // 99 is taken first and then dropped for being out of range.
             EXPECT_EQ(-1, s.sensorRecord.UnitConversionIndex);
             // Without a conversion the sensor shows the units of its calibration.
             EXPECT_EQ(s.GetCalibrationPrettyUnits(), s.GetUnits());
         }},
        {"old channel number 0", tmpName + L"<MBLChannelNumber>0</MBLChannelNumber>", 2,
         [](GMBLSensor& s) { EXPECT_EQ(1, s.channelIndex); }},
        {"old channel number 12", tmpName + L"<MBLChannelNumber>12</MBLChannelNumber>", 2,
         [](GMBLSensor& s) { EXPECT_EQ(6, s.channelIndex); }},
        {"old channel number 8 names none", tmpName + L"<MBLChannelNumber>8</MBLChannelNumber>", 2,
         [](GMBLSensor& s) { EXPECT_EQ(-1, s.channelIndex); }},
        {"old channel number -3 names none", tmpName + L"<MBLChannelNumber>-3</MBLChannelNumber>", 2,
         [](GMBLSensor& s) { EXPECT_EQ(-1, s.channelIndex); }},
        {"a source that is not there: offline", tmpName + L"<MBLSensorSourceID>987654</MBLSensorSourceID>", 2,
         [](GMBLSensor& s) { EXPECT_EQ(0u, s.sourceID); }},
        {"RMSANGLE4X switches to four times the resolution",
         L"<MBLChannelSensorIDName>RMS</MBLChannelSensorIDName>\n<MBLChannelCalibrationStorage>2"
         L"</MBLChannelCalibrationStorage>\n<MBLCalibration>\n<MBLCalibrationUnits>rad</MBLCalibrationUnits>\n"
         L"<MBLCalibrationIDName>RMSANGLE4X</MBLCalibrationIDName>\n</MBLCalibration>",
         2,
         [](GMBLSensor& s) {
             // The element has no tag for the mode. The finer resolution follows from the name of
             // the calibration alone.
             EXPECT_TRUE(s.x4Mode);
             auto* rotary = dynamic_cast<GMBLDataCalibRotary*>(s.calibration);
             ASSERT_NE(nullptr, rotary);
             // acos(-1) is pi, so this is one degree in radians divided by four: 6.283185 / 360 /
             // 4, or about 0.004363.
             EXPECT_DOUBLE_EQ(2.0 * std::acos(-1.0) / 360.0 / 4.0, rotary->GetRotaryScale());
         }},
        {"an older rotary record takes its resolution from the fourth coefficient",
         L"<MBLChannelSensorIDName>RMS</MBLChannelSensorIDName>\n<MBLCalibration>\n"
         L"<MBLCalibrationUnits>m</MBLCalibrationUnits>\n<MBLCalibrationEquationType>14</MBLCalibrationEquationType>\n"
         L"<MBLCalibrationCoefficients>4 360 0.0292 0 0.05 </MBLCalibrationCoefficients>\n</MBLCalibration>",
         2,
         [](GMBLSensor& s) {
             CalibrationRecord kept;
             ASSERT_TRUE(s.GetCalibrationByName(L"___ExpFile___", &kept));
             // The leading 4 in the file is the number of coefficients, which are then 360,
             // 0.0292, 0 and 0.05. The fourth replaces the second, giving 360, 0.05, 0, 0.05. The
             // extra parentheses keep the macro from splitting the list at its commas.
             EXPECT_EQ((std::vector<double>{360, 0.05, 0, 0.05}), kept.Coefficients);
         }},
        {"the photogate flag 0 means feet", tmpName + L"<MBLSensorPhotogateUnitsMeters>0</MBLSensorPhotogateUnitsMeters>",
         2, [=](GMBLSensor& s) { EXPECT_EQ(feet, s.photogateUnits); }},
        {"the photogate flag 1 means metres", tmpName + L"<MBLSensorPhotogateUnitsMeters>1</MBLSensorPhotogateUnitsMeters>",
         2, [=](GMBLSensor& s) { EXPECT_EQ(metres, s.photogateUnits); }},
        {"an older column header, unescaped text as older files wrote it",
         tmpName + L"<MBLColumnHeader>\n<MBLColumnHeaderName>Heat & Cold</MBLColumnHeaderName>\n"
                   L"<MBLColumnHeaderUnits>C</MBLColumnHeaderUnits>\n<MBLColumnHeaderShortName>H</MBLColumnHeaderShortName>\n"
                   L"</MBLColumnHeader>\n<MBLChannelTrigger>1</MBLChannelTrigger>",
         2,
         [](GMBLSensor& s) {
             // The bare & is not valid markup, yet it has to be read as plain text and must not
             // end the name early.
             EXPECT_EQ(cppstring(L"Heat & Cold"), s.sensorRecord.ColumnName);
             EXPECT_EQ(cppstring(L"H"), s.sensorRecord.ShortColumnName);
             // Shows that reading goes on correctly behind the header's end tag, and that the
             // header did not swallow what follows it.
             EXPECT_TRUE(s.isTriggerSensor) << "the tag after the header";
         }},
        {"tags it does not know are passed over",
         tmpName + L"<MBLChannelType>3</MBLChannelType>\n<MBLChannelSpecID>x</MBLChannelSpecID>\n"
                   L"<ID>77 </ID>\n<Visible>0</Visible>\n<MBLChannelIndex>3</MBLChannelIndex>",
         2, [](GMBLSensor& s) { EXPECT_EQ(3, s.channelIndex); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A file that cannot be opened ends the whole test, as later cases build on the document
        // left open here. A fatal assertion inside a check leaves only that check, and the next
        // case still runs.
        ASSERT_TRUE(OpenWithSensorBody(c.body, c.creatorApp));
        GMBLSensor* sensor = OnlySensor();
        ASSERT_NE(nullptr, sensor);
        c.check(*sensor);
    }
}

TEST_F(SensorStream, OnlyTheFirstTenColumnsAreStored)
{
    GMBLSensor* sensor = Attach(L"TMP", AddStoredSource()->GetID(), 1);
    std::vector<ColumnEntry> entries;
    // The IDs 501 to 512 make twelve entries, two more than are stored. The last one kept is
    // therefore 501 + 9 = 510.
    for (uint32_t id = 501; id <= 512; ++id)
        entries.push_back({id, L"Column " + std::to_wstring(id)});
    sensor->SetColumnEntries(entries);
    // Has to exist before the element is written, since the message looked for below comes from
    // that writing.
    TraceCapture traces;
    const cppstring element = CoordinatorElement();
    // The searched text stops before the number, so the end tags of all the matches count,
    // whatever their index.
    EXPECT_EQ(10u, Count(element, L"</MBLChannelMatch"));
    EXPECT_NE(cppstring::npos, traces.Text().find(L"only the first 10 are stored")) << traces.Text();
    // The limit applies to what is written. The sensor's own list is not shortened by it.
    EXPECT_EQ(12u, sensor->columns.size()) << "the sensor keeps all";

    ASSERT_TRUE(SaveAndOpen());
    GMBLSensor* read = OnlySensor();
    ASSERT_NE(nullptr, read);
    ASSERT_EQ(10u, read->columns.size());
    EXPECT_EQ(510u, read->columns.back().columnID);
    EXPECT_EQ(cppstring(L"Column 510"), read->columns.back().matchTag);
}

// --- The coordinator's part -------------------------------------------------------

using CoordinatorSensors = SensorStream;

// CoordinatorSensors is another name for the same fixture, which gives these tests a suite name of
// their own. The sensors differ in source, channel and columns, so a swapped pair would fail in
// several members.
TEST_F(CoordinatorSensors, TwoSensorsComeBackInListOrder)
{
    // Listed in another order than the sorted one (by source).
    const uint32_t first = AddStoredSource()->GetID();
    const uint32_t second = AddStoredSource()->GetID();
    // The test depends on this order: the first sensor listed is put on the source with the higher
    // ID, so a list sorted by source would come back the other way round.
    ASSERT_LT(first, second);
    GMBLSensor* pressure = Attach(L"PRS", second, 2);
    pressure->SetColumnEntries({{601, L"Pressure"}});
    GMBLSensor* light = Attach(L"LGT", first, 1);
    light->SetColumnEntries({{602, L"Illumination"}});
    light->zeroDefault = true;
    ASSERT_TRUE(Save());
    // Taken after the save, because that step itself adds the document's record to the sensors'
    // lists.
    const std::vector<StoredSensor> before = StoreAll(fCoordinator);

    ASSERT_TRUE(SaveAndOpen());
    const std::vector<StoredSensor> after = StoreAll(fCoordinator);
    ASSERT_EQ(2u, after.size());
    // Checked by name first, so that a changed order is reported plainly before the many
    // differences it would cause below.
    EXPECT_EQ(cppstring(L"PRS"), after[0].idName);
    for (size_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(ConvertWideToUTF8(before[i].idName));
        ExpectSameSensor(before[i], after[i]);
    }
}

TEST_F(CoordinatorSensors, ASaveKeepsEachAnalogCalibrationInTheDocument)
{
    const uint32_t source = AddStoredSource()->GetID();
    GMBLSensor* force = Attach(L"DFS", source, 2);
    GMBLSensor* temperature = Attach(L"TMP", source, 1);
    GMBLSensor* motion = Attach(L"MD", source, 3);
    GMBLSensor* rotary = Attach(L"RMS", source, 4);
    // A zeroed force sensor holds an unsaved calibration.
    force->ZeroCalibration(force->CalibrateValue(2.5));
    CalibrationRecord session;
    ASSERT_TRUE(force->GetCalibrationRecord(&session));
    ASSERT_EQ(kCalibrationUnsaved, session.StorageLocation);
    CalibrationRecord temperatureMap;
    ASSERT_TRUE(temperature->GetCalibrationRecord(&temperatureMap));
    // Both lists are copied, so they keep the state before the save and can be compared with the
    // lists after it.
    const std::vector<CalibrationRecord> motionList = motion->GetCalibrationList();
    const std::vector<CalibrationRecord> rotaryList = rotary->GetCalibrationList();
    // The flags are switched on beforehand, as a check that the save clears them would otherwise
    // prove nothing. The rotary sensor gets one too, to cover a digital sensor.
    force->applySmartCalibration = temperature->useSmartUnits = rotary->applySmartCalibration = true;

    ASSERT_TRUE(Save());
    for (GMBLSensor* sensor : {force, temperature})
    {
        SCOPED_TRACE(ConvertWideToUTF8(sensor->sensorRecord.IDName));
        CalibrationRecord kept;
        ASSERT_TRUE(sensor->GetCalibrationByName(L"___ExpFile___", &kept));
        EXPECT_EQ(kCalibrationDocument, kept.StorageLocation);
        // Finding the record by name does not rule out a second one, so the records with the
        // document's location are counted.
        size_t documentRecords = 0;
        for (const CalibrationRecord& record : sensor->GetCalibrationList())
            documentRecords += record.StorageLocation == kCalibrationDocument ? 1 : 0;
        EXPECT_EQ(1u, documentRecords);
        EXPECT_FALSE(sensor->applySmartCalibration || sensor->useSmartUnits);
    }
    // The unsaved one has become the document's, and left the list.
    EXPECT_EQ(cppstring(L"___ExpFile___"), force->GetCalibrationIDName());
    // Only whether the record exists matters here, so no place to copy it to is given.
    EXPECT_FALSE(force->GetCalibrationByName(L"___Session___", nullptr));
    CalibrationRecord forceKept;
    ASSERT_TRUE(force->GetCalibrationByName(L"___ExpFile___", &forceKept));
    // The calibration changes its name and location but not its numbers, so the zero set above is
    // kept.
    EXPECT_EQ(session.Coefficients, forceKept.Coefficients);
    // A calibration of the map stays in use; its copy is kept.
    EXPECT_EQ(temperatureMap.IDName, temperature->GetCalibrationIDName());
    CalibrationRecord temperatureKept;
    ASSERT_TRUE(temperature->GetCalibrationByName(L"___ExpFile___", &temperatureKept));
    EXPECT_EQ(temperatureMap.Coefficients, temperatureKept.Coefficients);
    // Digital sensors keep their lists.
    for (const auto& pair : {std::make_pair(motion, motionList), std::make_pair(rotary, rotaryList)})
    {
        const std::vector<CalibrationRecord> now = pair.first->GetCalibrationList();
        // Equal sizes also show that no document record was added, and they have to hold before
        // the loop indexes both lists.
        ASSERT_EQ(pair.second.size(), now.size());
        for (size_t i = 0; i < now.size(); ++i)
        {
            EXPECT_EQ(pair.second[i].IDName, now[i].IDName);
            EXPECT_EQ(pair.second[i].StorageLocation, now[i].StorageLocation);
        }
    }
    // The save clears the flag on a digital sensor as well, although it leaves that sensor's list
    // alone.
    EXPECT_FALSE(rotary->applySmartCalibration);

    // A second save overwrites the kept record rather than adding one.
    ASSERT_TRUE(Save());
    // The temperature sensor already has a kept record from the first save, so adding another
    // instead of overwriting it would make this count 2.
    size_t documentRecords = 0;
    for (const CalibrationRecord& record : temperature->GetCalibrationList())
        documentRecords += record.StorageLocation == kCalibrationDocument ? 1 : 0;
    EXPECT_EQ(1u, documentRecords);
}
}   // namespace

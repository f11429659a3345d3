/*
 * Drives a laboratory balance that talks in short text lines over a serial or USB device.
 * InitDevice makes the device, and MBLTestConnection finds out which of two models answers and
 * stores Adventurer Pro in fModel, which later picks the zero command, the unit command and the
 * line parser. Readings follow one path: a print command goes out, ReadScaleLine takes the answer,
 * and a parser extracts either the weight or the decimals and unit. ReadScaleLine gives up at once
 * when no bytes wait, so senders leave the balance time to answer before reading.
 */
#include "core/devices/GMBLOhausScoutProSource.h"

#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLCollectHandlerOhausScoutPro.h"
#include "core/devices/GSerialDevice.h"
#include "core/devices/GUSBOhausDevice.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/GMBLDataCalibration.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/GMBLSensorMap.h"

namespace
{
const char* const kOhausSourceFile = "GMBLOhausScoutProSource.cpp";
const wchar_t* const kOhausSensorName = L"OHAUS";
const int32_t kOhausCommandPauseMs = 10;
const int32_t kOhausVersionPauseMs = 1000;
// Wait before the second and last look for a weight in QueryForLiveData.
const int32_t kOhausRetryPauseMs = 300;
const int32_t kOhausUnitsPrintPauseMs = 100;
const int32_t kOhausUnitsReadPauseMs = 200;
const int32_t kOhausUnitStepPauseMs = 200;
const int32_t kOhausLineMaxBytes = 256;
// The lines one read of the scale takes at most.
const int32_t kOhausLinesAtMost = 16;
// Timeout handed to each line read; with at most 16 lines, the reads of one ReadScaleLine call are
// given 16 * 200 = 3200 ms in total.
const int32_t kOhausLineTimeoutMs = 200;
const int32_t kOhausSerialConnectKind = 1;
const double kOhausMinimumPeriod = 1.0;

// One maker shared by all sources of the program, created at the first call. While it is empty,
// InitDevice chooses the device by port type.
GMBLOhausScoutProSource::TransportMaker& OhausTransportMaker()
{
    static GMBLOhausScoutProSource::TransportMaker maker;
    return maker;
}

// Compares characters directly, so bytes above 127 are simply no digits; isdigit would need them
// converted to unsigned char first.
bool IsOhausDigit(char c) { return c >= '0' && c <= '9'; }
// Lower case only, so a capital, a space or the closing carriage return ends the unit.
bool IsOhausUnitLetter(char c) { return c >= 'a' && c <= 'z'; }
}

GMBLOhausScoutProSource::GMBLOhausScoutProSource(GStdObject* parent)
    : GMBLSource(kStdTypeSourceMBLOhausScoutPro, parent), fBuiltInSensorName(kOhausSensorName)
{
}

GMBLOhausScoutProSource::~GMBLOhausScoutProSource() = default;

// Affects devices made by later InitDevice calls; a device that already exists stays as it is.
void GMBLOhausScoutProSource::SetTransportMaker(TransportMaker maker) { OhausTransportMaker() = std::move(maker); }

void GMBLOhausScoutProSource::WriteToXMBLStream(std::wostream* stream)
{
    if (!OSAssert(stream != nullptr, kOhausSourceFile, "WriteToXMBLStream", __LINE__))
        return;
    // The base class writes its data between the two tags, so its part stays nested in this
    // source's element.
    WriteStartTag(stream, kTagMBLOhausScoutProSource, true);
    GMBLSource::WriteToXMBLStream(stream);
    WriteEndTag(stream, kTagMBLOhausScoutProSource, true);
}

void GMBLOhausScoutProSource::SourceCreated() {}

// Answers 0 even when no device results, as with port type -1, an empty name or an unhandled type.
// Callers learn that from GetDevice, as MBLTestConnection does.
int32_t GMBLOhausScoutProSource::InitDevice(const GPortRef& port)
{
    SetPortRef(port);
    // The old device goes before the early return, so choosing no port also drops the previous
    // one.
    DeleteDevice();
    if (port.portType == -1 || port.displayName.empty())
        return 0;
    // A maker takes precedence over the port type, even for types 0 and 2.
    if (OhausTransportMaker())
        SetDevice(OhausTransportMaker()(this, port));
    else if (port.portType == 0)
        SetDevice(new GSerialDevice(kStdTypeDeviceIOSerial, this, port));
    else if (port.portType == 2)
        SetDevice(new GUSBOhausDevice(kStdTypeDeviceIOUSBOhausScoutPro, this, port));
    return 0;
}

void GMBLOhausScoutProSource::OnDeviceOpened(GDeviceIO* device)
{
    // Only a serial device has these line settings; for any other the cast gives null and nothing
    // is set.
    auto* serial = dynamic_cast<GSerialDevice*>(device);
    if (serial == nullptr)
        return;
    serial->SetTimeOut(0);
    serial->OSSetUpPort(0, 2, 0);
    serial->OSSetBufferSize(6144);
    serial->OSSetBaudRate(2400);
}

std::string GMBLOhausScoutProSource::PrintCommand() const { return "P\r\n"; }

// Depends on fModel, which MBLTestConnection sets to Adventurer Pro; before that test the other
// command is sent.
std::string GMBLOhausScoutProSource::ZeroCommand() const { return fModel == kModelAdventurerPro ? "Z\r\n" : "T\r\n"; }

// Asks with one model's version command, then with the other's. 0 means a model was recognised, -1
// that there is no device, it did not open, or neither answer matched.
int32_t GMBLOhausScoutProSource::MBLTestConnection()
{
    GDeviceIO* device = GetDevice();
    if (device == nullptr)
        return -1;
    if (!device->IsOpen())
        device->Open(nullptr);
    if (!device->IsOpen())
        return -1;
    // Cleared before the first query, so a line left from earlier traffic is not taken for the
    // version answer.
    device->ClearIO();
    fBuiltInSensorName = kOhausSensorName;

    std::string line;
    MBLCommandToInterface("V\r\n", kOhausVersionPauseMs);
    const std::string scoutPrefix = ConvertWideToUTF8(GetStringByKey(L"IDSX_OHAUS_SCOUT_PRO_VERSION"));
    // An empty prefix would be found in every line, so it must not count as a match. This prefix
    // may stand anywhere in the line.
    if (ReadScaleLine(&line) && !scoutPrefix.empty() && line.find(scoutPrefix) != std::string::npos)
    {
        // The version is the number after the first colon; without a colon the whole line is
        // converted.
        const size_t colon = line.find(':');
        SetVersionNumber(ConvertNarrowStringToReal(colon == std::string::npos ? line : line.substr(colon + 1)));
        versionText = ConvertUTF8ToWide(line);
        return 0;
    }
    MBLCommandToInterface("PV\r\n", kOhausVersionPauseMs);
    const std::string adventurerPrefix = ConvertWideToUTF8(GetStringByKey(L"IDSX_OHAUS_ADVENTURER_PRO_VERSION"));
    // Here the line must begin with the prefix, unlike the first query.
    if (ReadScaleLine(&line) && !adventurerPrefix.empty() && line.compare(0, adventurerPrefix.size(), adventurerPrefix) == 0)
    {
        const size_t hyphen = line.find('-');
        SetVersionNumber(ConvertNarrowStringToReal(hyphen == std::string::npos ? std::string() : line.substr(hyphen + 1)));
        versionText = ConvertUTF8ToWide(line);
        fModel = kModelAdventurerPro;
        return 0;
    }
    return -1;
}

void GMBLOhausScoutProSource::MBLCreateCollectHandler()
{
    // Collection and live readouts stop before the handler is replaced, since live queries read
    // through the current handler.
    MBLStopCollection();
    MBLStopLiveReadouts();
    SetCollectHandler(nullptr);
    SetCollectHandler(new GMBLCollectHandlerOhausScoutPro(this));
    OSAssert(GetCollectHandler() != nullptr, kOhausSourceFile, "MBLCreateCollectHandler", __LINE__);
}

int32_t GMBLOhausScoutProSource::MBLGetChannelType(int32_t) { return 2; }

void GMBLOhausScoutProSource::MBLZeroChannel(int32_t)
{
    // Lives until the method returns, so the command is sent within its lifetime. It needs its
    // name: an unnamed temporary would end before the command goes out.
    StStopMBLActivity pause;
    MBLCommandToInterface(ZeroCommand(), kOhausCommandPauseMs);
}

void GMBLOhausScoutProSource::CalibrationChanged()
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator == nullptr || GetPortType() == -1)
        return;
    // The balance has one channel, so the first sensor stands for the source.
    const std::vector<GMBLSensor*> sensors = coordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, GetID());
    if (!sensors.empty())
        CalibrationChanged(sensors.front());
}

// Brings balance and calibration into line: the balance is stepped to the sensor's unit, then the
// calibration takes over the decimals the balance prints.
void GMBLOhausScoutProSource::CalibrationChanged(GMBLSensor* sensor)
{
    if (!OSAssert(sensor != nullptr, kOhausSourceFile, "CalibrationChanged", __LINE__) || GetPortType() == -1)
        return;
    int32_t decimals = 0;
    cppstring units;
    GetScaleDecimalPlacesAndUnits(&decimals, &units);
    OSSleepMilliseconds(kOhausUnitStepPauseMs);
    // Not a number, or negative: no step.
    const int32_t steps = std::max(ConvertStringToInt(GetStringByKey(L"IDSX_OHAUS_MAX_NUM_UNITS")), 0);
    const cppstring wanted = sensor->GetCalibrationPrettyUnits();
    // Each step is checked by a fresh print, and a balance already in the wanted unit gets no
    // command. Adventurer Pro repeats the same command to move on; the other model is addressed by
    // number, so with a limit of 3 it gets 0M, 1M and 2M at most.
    for (int32_t i = 0; units != wanted && i < steps; ++i)
    {
        const std::string command = fModel == kModelAdventurerPro ? std::string("U\r\n") : std::to_string(i) + "M\r\n";
        MBLCommandToInterface(command, kOhausCommandPauseMs);
        OSSleepMilliseconds(kOhausUnitStepPauseMs);
        GetScaleDecimalPlacesAndUnits(&decimals, &units);
        OSSleepMilliseconds(kOhausUnitStepPauseMs);
    }
    if (units != wanted)
        MessageBox(GetStringByKey(L"IDSX_OHAUS_UNIT_NOT_FOUND_MESSAGE"));
    CalibrationRecord record;
    // The decimals come from the last print, after any unit change. A calibration that already has
    // them is not replaced.
    if (sensor->GetCalibrationRecord(&record) && record.NumPlaces != decimals)
    {
        record.NumPlaces = decimals;
        sensor->SetCalibration(GMBLDataCalibration::CreateCalibration(record, sensor));
    }
}

// Reports one fixed entry for channel 1 under the built-in name; the balance is not asked.
void GMBLOhausScoutProSource::AutoIDAllChannels(std::vector<AutoIDValue>* values, bool)
{
    if (!OSAssert(values != nullptr, kOhausSourceFile, "AutoIDAllChannels", __LINE__))
        return;
    values->clear();
    AutoIDValue value;
    value.channel = 1;
    value.sensorName = GetBuiltInSensorName();
    value.autoID = 0;
    values->push_back(value);
}

double GMBLOhausScoutProSource::GetMinimumSamplePeriod() { return kOhausMinimumPeriod; }

int32_t GMBLOhausScoutProSource::GetSynchronizationDelay()
{
    // Truncates toward zero, so 499.9 becomes 499.
    return int32_t(std::trunc(GetNumberByKey(L"IDSX_SYNCHRONIZATION_OHAUS", 500.0)));
}

// Answers 1 with the weight, or 0 with the value at 0.0. The channel number is ignored.
int32_t GMBLOhausScoutProSource::QueryForLiveData(int32_t, double* value)
{
    if (!OSAssert(value != nullptr, kOhausSourceFile, "QueryForLiveData", __LINE__))
        return 0;
    *value = 0.0;
    auto* handler = dynamic_cast<GMBLCollectHandlerOhausScoutPro*>(GetCollectHandler());
    if (handler == nullptr)
        return 0;
    MBLCommandToInterface(PrintCommand(), kOhausCommandPauseMs);
    double weight = 0.0;
    double time = 0.0;
    if (!handler->GetScaleData(&weight, &time))
    {
        OSSleepMilliseconds(kOhausRetryPauseMs);
        // The second look sends no new print command; it gives the answer to the first one more
        // time to arrive.
        if (!handler->GetScaleData(&weight, &time))
            return 0;
    }
    *value = weight;
    return 1;
}

int32_t GMBLOhausScoutProSource::QueryChannelForID(int32_t, int32_t* sensorID)
{
    SensorRecord record;
    const bool found = GetSensorRecordByName(GetBuiltInSensorName(), &record);
    if (!OSAssert(sensorID != nullptr, kOhausSourceFile, "QueryChannelForID", __LINE__))
        return 0;
    *sensorID = found ? record.BaseID : 0;
    return found ? 1 : 0;
}

cppstring GMBLOhausScoutProSource::GetBuiltInSensorName() { return fBuiltInSensorName; }

bool GMBLOhausScoutProSource::CanIdentify() { return false; }

// Event modes use the fixed minimum of 1.0. Otherwise the record's interval is raised to that
// minimum: 0.5 becomes 1.0, while 5.0 stays.
double GMBLOhausScoutProSource::GetCollectionDeltaT(const GCollectionRecord& record)
{
    if (record.UserCollectMode == kCollectModeEventsWithEntry || record.UserCollectMode == kCollectModeSelectedEvents)
        return kOhausMinimumPeriod;
    return std::max(GetMinimumSamplePeriod(), record.DeltaT);
}

void GMBLOhausScoutProSource::GetUnusedPorts(bool, std::vector<cppstring>* texts, std::vector<int32_t>* kinds)
{
    if (!OSAssert(texts != nullptr, kOhausSourceFile, "GetUnusedPorts", __LINE__))
        return;
    texts->clear();
    GMBLBrain* coordinator = GetMBLBrain(false);
    const cppstring interfaceBox = GetStringByKey(L"IDSX_TESSORA_USB");
    for (const cppstring& name : GSerialDevice::OSGetAvailablePorts())
    {
        if (coordinator != nullptr && coordinator->IsPortInUse(name))
            continue;
        // An empty text would be found in every port name and hide all ports, hence the check
        // before the search.
        if (!interfaceBox.empty() && name.find(interfaceBox) != cppstring::npos)
            continue;
        texts->push_back(name);
        // The kinds are optional; the texts are required.
        if (kinds != nullptr)
            kinds->push_back(kOhausSerialConnectKind);
    }
}

// Skips acknowledgements and answers true with the first other line, its line end included. False
// means nothing was waiting, the read failed, the balance sent ES, or the line limit or a worker
// stop was reached. Callers go by the result, since the text may still hold ES after a false.
bool GMBLOhausScoutProSource::ReadScaleLine(std::string* line)
{
    if (!OSAssert(line != nullptr, kOhausSourceFile, "ReadScaleLine", __LINE__))
        return false;
    // A scale that keeps acknowledging holds the reader a bounded number of
    // lines, and not past a stop of the reading worker.
    for (int32_t lines = 0; lines < kOhausLinesAtMost && !IsWorkerStopAsked(); ++lines)
    {
        line->clear();
        // Does not wait for a first byte; without this check, a silent balance would cost the read
        // timeout.
        if (MBLBytesAvailable() <= 0)
            return false;
        uint8_t buffer[kOhausLineMaxBytes];
        int32_t count = 0;
        const int32_t result =
            MBLRawBytesToDelimeterFromInterface(buffer, 10, &count, kOhausLineMaxBytes, kOhausLineTimeoutMs);
        if (result != 0 || count <= 0)
            return false;
        // Takes exactly the bytes counted, as the buffer is not relied on to end in a zero. The
        // line end stays in, which the comparisons below expect.
        line->assign(reinterpret_cast<const char*>(buffer), size_t(count));
        if (*line == "ES\r\n")
            return false;
        if (*line != "OK!\r\n")
            return true;
    }
    line->clear();
    return false;
}

bool GMBLOhausScoutProSource::ParseScaleData(const std::string& line, double* weight)
{
    return ParseScaleLine(fModel, line, weight);
}

// Takes the model as an argument, so a line can be parsed without regard to fModel.
bool GMBLOhausScoutProSource::ParseScaleLine(int32_t model, const std::string& line, double* weight)
{
    if (!OSAssert(weight != nullptr, kOhausSourceFile, "ParseScaleData", __LINE__))
        return false;
    if (model == kModelAdventurerPro)
    {
        *weight = ConvertNarrowStringToReal(line);
        return std::isfinite(*weight);
    }
    // The weight is taken from the first 12 characters, so a line of 11 is refused and one of 12
    // is long enough.
    if (model != kModelScoutPro || line.size() <= 11)
        return false;
    *weight = ConvertNarrowStringToReal(line.substr(0, 12));
    return std::isfinite(*weight) || line.size() > 30;
}

bool GMBLOhausScoutProSource::GetScaleDecimalPlacesAndUnits(int32_t* decimals, cppstring* units)
{
    if (!OSAssert(decimals != nullptr && units != nullptr, kOhausSourceFile, "GetScaleDecimalPlacesAndUnits",
                  __LINE__))
        return false;
    *decimals = 0;
    MBLCommandToInterface(PrintCommand(), kOhausUnitsPrintPauseMs);
    // Gives the print time to arrive, because ReadScaleLine fails at once on an empty input.
    OSSleepMilliseconds(kOhausUnitsReadPauseMs);
    std::string line;
    if (!ReadScaleLine(&line))
        return false;
    return ParseDecimalPlacesAndUnits(line, decimals, units);
}

// For "   12.34 g" the point is at index 5 and the digits end at 8, so the decimals are 8 - 5 - 1
// = 2 and the unit is "g". True only means the line was not empty: without a lower-case unit the
// caller's units keep their old value.
bool GMBLOhausScoutProSource::ParseDecimalPlacesAndUnits(const std::string& line, int32_t* decimals, cppstring* units)
{
    if (!OSAssert(decimals != nullptr && units != nullptr, kOhausSourceFile, "ParseDecimalPlacesAndUnits", __LINE__))
        return false;
    *decimals = 0;
    if (line.empty())
        return false;
    const size_t n = line.size();
    size_t end = 0;
    const size_t point = line.find('.');
    if (point != std::string::npos)
    {
        end = point + 1;
        while (end < n && IsOhausDigit(line[end]))
            ++end;
        *decimals = int32_t(end - point - 1);
    }
    else
    {
        // The number: spaces, a sign, its digits.
        while (end < n && line[end] == ' ')
            ++end;
        if (end < n && (line[end] == '-' || line[end] == '+'))
            ++end;
        // Without a point the decimals stay 0; this scan only finds where the number ends, so "
        // 250 g" still yields "g".
        while (end < n && IsOhausDigit(line[end]))
            ++end;
    }
    size_t start = end;
    while (start < n && line[start] == ' ')
        ++start;
    size_t stop = start;
    while (stop < n && IsOhausUnitLetter(line[stop]))
        ++stop;
    if (stop > start)
        *units = ConvertUTF8ToWide(line.substr(start, stop - start));
    return true;
}

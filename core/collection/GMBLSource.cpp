#include "core/collection/GMBLSource.h"

#include <algorithm>
#include <atomic>
#include <sstream>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/interfacebox/GFirmwareUpdater.h"
#include "core/objects/GFileRef.h"
#include "core/sensors/GMBLSensorMap.h"
#include "core/sources/GCalcColumnSource.h"

#include "core/sensors/GMBLSensor.h"

#include "core/foundation/GHooks.h"
#include "core/objects/GMessages.h"

GMBLSource::GMBLSource(int type, GStdObject* parent) : GDataSource(type, parent) {}

GMBLSource::~GMBLSource() = default;

bool GMBLSource::IsDeviceSource() { return true; }

bool GMBLSource::IsSamplePeriodFast(double) { return false; }

cppstring GMBLSource::GetBuiltInSensorName() { return cppstring(); }

bool GMBLSource::HasNoBuiltInSensor() { return GetBuiltInSensorName().empty(); }

void GMBLSource::Identify() {}

bool GMBLSource::CanIdentify() { return true; }

bool GMBLSource::IsInIdentifyPause() const
{
    return fIdentifyPauseEnd != 0 && GetClockMicroseconds() < fIdentifyPauseEnd;
}

void GMBLSource::StartIdentifyPause(int32_t milliseconds)
{
    if (IsInIdentifyPause())
        return;
    fIdentifyPauseEnd = GetClockMicroseconds() + int64_t(milliseconds) * 1000;
    // A clock standing at 0 still has a pause.
    if (fIdentifyPauseEnd == 0)
        fIdentifyPauseEnd = 1;
}

int GMBLSource::Message(int message, void* data)
{
    if (message == kMsgIdentifyPauseOver)
    {
        EndIdentifyPause();
        return 0;
    }
    return GDataSource::Message(message, data);
}

int32_t GMBLSource::GetSensorOrder(const GMBLSensor* sensor) { return sensor != nullptr ? sensor->channelIndex : -1; }

bool GMBLSource::PresentsSensorsAsOne() { return false; }

// --- Buffered sources ---

double GMBLSource::GetMinimumSamplePeriod() { return 0.0; }

// --- Auto-ID values and remote data ---

namespace
{
// 1000 ms: the wait of the auto-ID copy's mutex, in 1 ms attempts.
constexpr int kAutoIDMutexTries = 1000;

// -1 not read yet, else whether digital channels are identified.
std::atomic<int> gDigitalAutoID{-1};

bool IsDigitalAutoIDEnabled()
{
    int known = gDigitalAutoID.load();
    if (known < 0)
    {
        known = GetStringByKey(L"IDSX_ENABLE_AUTOID_ON_DIGITAL_CHANNELS") == L"yes" ? 1 : 0;
        gDigitalAutoID.store(known);
    }
    return known == 1;
}
}  // namespace

void GMBLSource::ForgetDigitalAutoIDSetting() { gDigitalAutoID.store(-1); }

void GMBLSource::SetAutoIDValuesCopy(const std::vector<AutoIDValue>& values)
{
    if (!OSTryLockRecursiveMutex(fAutoIDValuesMutex.mutex, kAutoIDMutexTries))
    {
        Trace(L"Can't get mutex.", "GMBLSource", "SetAutoIDValuesCopy", __LINE__);
        OSAssert(false, "GMBLSource", "SetAutoIDValuesCopy", __LINE__, L"Can't get mutex.");
        return;
    }
    fAutoIDValuesCopy = values;
    OSUnlockRecursiveMutex(fAutoIDValuesMutex.mutex);
}

std::vector<AutoIDValue> GMBLSource::GetAutoIDValuesCopy()
{
    if (!OSTryLockRecursiveMutex(fAutoIDValuesMutex.mutex, kAutoIDMutexTries))
    {
        Trace(L"Can't get mutex.", "GMBLSource", "GetAutoIDValuesCopy", __LINE__);
        OSAssert(false, "GMBLSource", "GetAutoIDValuesCopy", __LINE__, L"Can't get mutex.");
        return {};
    }
    std::vector<AutoIDValue> copy = fAutoIDValuesCopy;
    OSUnlockRecursiveMutex(fAutoIDValuesMutex.mutex);
    return copy;
}

void GMBLSource::AutoIDOneChannel(AutoIDValue* value)
{
    const bool digitalEnabled = IsDigitalAutoIDEnabled();
    if (value == nullptr)
        return;
    const bool digital = IsDigitalChannel(value->channel);
    if (digital && !digitalEnabled)
        return;
    int32_t number = -1;
    if (QueryChannelForID(value->channel, &number) == 0)
        return;
    value->sensorName.clear();
    SensorRecord record;
    if (FindSensorRecordByAutoID(number, digital, &record))
    {
        value->sensorName = record.IDName;
        value->autoIDNumber = number;
    }
}

cppstring GMBLSource::GetChannelSensorName(int32_t channel)
{
    int32_t number = -1;
    if (QueryChannelForID(channel, &number) == 0)
        return cppstring();
    return GetSensorNameByAutoID(number, IsDigitalChannel(channel));
}

bool GMBLSource::IsSensorPollingAllowed()
{
    return ConvertStringToInt(GetStringByKey(L"IDSX_SENSOR_POLLING_ALLOWED")) == 1;
}

bool GMBLSource::IsRemoteDataAvailable()
{
    if (GetPortType() == -1)
        return false;
    if (!remoteDataChecked)
        CheckRemoteDataAvailable();
    return remoteDataChecked ? remoteDataAvailable : false;
}

void GMBLSource::CheckRemoteDataAvailable() {}

int32_t GMBLSource::QueryChannelForID(int32_t, int32_t*) { return 0; }

int32_t GMBLSource::GetFirstChannel() { return 1; }

int32_t GMBLSource::GetLastChannel() { return 1; }

bool GMBLSource::IsDigitalChannel(int32_t) { return false; }

bool GMBLSource::RemoteColumnsCarryCalibration() { return false; }

std::vector<RemoteColumnInfo> GMBLSource::GetRemoteColumnInformation()
{
    std::vector<RemoteColumnInfo> records;
    GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
    OSAssert(latest != nullptr, "GMBLSource", "GetRemoteColumnInformation", __LINE__, L"latest data set");
    GMBLBrain* coordinator = GetMBLBrain(true);
    if (latest == nullptr || coordinator == nullptr)
        return records;

    // The columns to describe, with their sensors (null for none).
    std::vector<uint32_t> ids{latest->GetBaseColumnID()};
    std::vector<GMBLSensor*> sensors{nullptr};
    for (int32_t channel = GetFirstChannel(); channel <= GetLastChannel(); ++channel)
    {
        GMBLSensor* sensor = coordinator->GetSensorForChannelIndex(GetID(), channel);
        if (sensor == nullptr || !sensor->sensorRecord.UserRemoteSupported)
            continue;
        ids.push_back(sensor->columns.empty() ? 0 : sensor->columns.front().columnID);
        sensors.push_back(sensor);
    }
    const auto isDerived = [](uint32_t id) {
        const GColumn* column = dynamic_cast<GColumn*>(FindObjectByID(id));
        return column != nullptr && column->IsDerivedColumn();
    };
    for (uint32_t id : latest->GetColumnIDs(true))
    {
        GColumn* column = dynamic_cast<GColumn*>(FindObjectByID(id));
        OSAssert(column != nullptr, "GMBLSource", "GetRemoteColumnInformation", __LINE__, L"column");
        if (column == nullptr || !column->IsDerivedColumn())
            continue;
        // FFT and histogram columns have no equation a device could store.
        auto* calc = dynamic_cast<GCalcColumnSource*>(FindObjectByID(column->GetDataSourceID()));
        if (calc == nullptr)
            continue;
        std::vector<uint32_t> inputs;
        calc->CollectUpstreamColumnIDs(inputs);
        bool admitted = true;
        for (uint32_t input : inputs)
            if (std::find(ids.begin(), ids.end(), input) == ids.end() && !isDerived(input))
                admitted = false;
        if (admitted)
        {
            ids.push_back(id);
            sensors.push_back(nullptr);
        }
    }

    const GCollectionRecord& collection = coordinator->GetCollectionRecord();
    for (size_t i = 0; i < ids.size(); ++i)
    {
        GColumn* column = dynamic_cast<GColumn*>(FindObjectByID(ids[i]));
        OSAssert(column != nullptr, "GMBLSource", "GetRemoteColumnInformation", __LINE__, L"column");
        if (column == nullptr)
            continue;
        GMBLSensor* sensor = sensors[i];
        RemoteColumnInfo info;
        info.name = column->GetName();
        info.shortName = column->GetShortName();
        info.units = column->GetUnits();
        info.precisionDecimal = column->GetPrecisionDecimal();
        info.precision = column->GetPrecision();
        info.automaticDecimal = column->GetAutomaticDecimal();
        info.forceScientific = column->forceScientific;
        info.ppInterval = column->ppInterval;
        info.ppIntervalAuto = column->ppIntervalAuto;
        info.isTime = column->matchTag == L"Time";
        info.isIndependent = info.isTime || column->matchTag == L"RowIndex";
        info.isDependent = !info.isIndependent;
        info.sampleAtZero = collection.SampleAtZero;
        if (sensor != nullptr)
        {
            const SensorRecord& entry = sensor->sensorRecord;
            const int32_t conversion = entry.UnitConversionIndex;
            if (conversion >= 0 && size_t(conversion) < entry.UnitConversions.size())
                info.equation = entry.UnitConversions[size_t(conversion)].Equation;
            if (RemoteColumnsCarryCalibration() && sensor->calibration != nullptr)
            {
                info.equationType = sensor->calibration->GetEquationType();
                const std::vector<double>& k = sensor->calibration->GetCoefficients();
                for (size_t n = 0; n < 3 && n < k.size(); ++n)
                    info.coefficients[n] = k[n];
                info.auxiliaryValue = sensor->calibration->GetAuxiliaryValue();
            }
            info.zeroAtCollection = entry.ZeroAtCollection;
            if (sensor->isTriggerSensor && entry.ZeroAtCollection)
            {
                info.isTrigger = true;
                info.triggerValue = collection.Trigger.TriggerValue;
            }
        }
        else if (auto* calc = dynamic_cast<GCalcColumnSource*>(FindObjectByID(column->GetDataSourceID())))
        {
            info.equation = calc->GetEquation();
            info.isCalculated = true;
        }
        records.push_back(info);
    }
    return records;
}

// --- Firmware updates ---

namespace
{
// Through a wide stream with default formatting: 6 significant digits.
double RoundToSixDigits(double value)
{
    std::wostringstream out;
    out << value;
    std::wistringstream in(out.str());
    double rounded = value;
    in >> rounded;
    return rounded;
}
}  // namespace

void GMBLSource::SetVersionNumber(double version)
{
    versionNumber = RoundToSixDigits(version);
    versionText = ConvertRealToString(versionNumber, 12, kRealFormatGeneral);
}

double GMBLSource::GetRequiredFirmwareVersion() { return 0.0; }

GFirmwareUpdater* GMBLSource::CreateFirmwareUpdater() { return nullptr; }

cppstring GMBLSource::GetFirmwareFilePattern() { return cppstring(); }

cppstring GMBLSource::GetFirmwareFileName() { return cppstring(); }

double GMBLSource::GetAvailableFirmwareVersion() { return 0.0; }

cppstring GMBLSource::FindFirmwareFile(const cppstring& pattern)
{
    const GFileRef folder(OSGetSupportFolder(), 0);
    cppstring best;
    double bestVersion = 0.0;
    for (const cppstring& name : GetMatchingFileNames(folder, pattern, false))
    {
        const double version = ExtractWildcardNumber(name, pattern);
        if (version > bestVersion)
        {
            best = name;
            bestVersion = version;
        }
    }
    return best;
}

double GMBLSource::GetFirmwareFileVersion(const cppstring& pattern)
{
    return RoundToSixDigits(ExtractWildcardNumber(GetFirmwareFileName(), pattern));
}

cppstring GMBLSource::GetKeptFirmwareFileName(KeptFirmwareFile* kept)
{
    if (kept->name.empty())
        kept->name = FindFirmwareFile(GetFirmwareFilePattern());
    return kept->name;
}

double GMBLSource::GetKeptFirmwareVersion(KeptFirmwareFile* kept)
{
    if (kept->version == 0.0)
        kept->version = GetFirmwareFileVersion(GetFirmwareFilePattern());
    return kept->version;
}

void GMBLSource::ThreadStopper::operator()(GTLXThread* thread) const
{
    thread->OSStopThread();
    delete thread;
}

int GMBLSource::FirmwareBeginCheck(void* data)
{
    auto* source = static_cast<GMBLSource*>(data);
    GDeviceIO* device = source->GetDevice();
    // Not taken in time: the work does nothing and the update fails, never
    // the thread wrapper's assertion.
    source->fFirmwareLockTaken = device != nullptr && device->LockIO(kFirmwareLockWaitMilliseconds);
    return 1;
}

int GMBLSource::FirmwareEndCheck(void* data)
{
    auto* source = static_cast<GMBLSource*>(data);
    if (!source->fFirmwareLockTaken)
        return 1;
    source->fFirmwareLockTaken = false;
    GDeviceIO* device = source->GetDevice();
    return device != nullptr && device->UnlockIO() ? 1 : 0;
}

void GMBLSource::StartFirmwareUpdate()
{
    // Checked before the thread exists: a thread never started cannot be stopped.
    GDeviceIO* device = GetDevice();
    OSAssert(device != nullptr, "GMBLSource", "StartFirmwareUpdate", __LINE__, L"device");
    if (device == nullptr || fFirmwareThread != nullptr)
        return;
    fFirmwareThread.reset(new GTLXThread(gUpdateFirmwareThreadFunction, nullptr, nullptr, FirmwareBeginCheck,
                                         FirmwareEndCheck, this, false));
    device->UnlockIO();
    SetUpdatingFirmware(true);
    fFirmwareThread->OSStartThread();
}

void GMBLSource::FinishFirmwareUpdate()
{
    if (fFirmwareThread == nullptr)
        return;
    fFirmwareThread.reset();
    GDeviceIO* device = GetDevice();
    OSAssert(device != nullptr, "GMBLSource", "FinishFirmwareUpdate", __LINE__, L"device");
    if (device != nullptr)
        device->LockIO(1);
    SetUpdatingFirmware(false);
}

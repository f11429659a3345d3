/*
 * Gives a device source its default answers, many of them empty or fixed, and the machinery that
 * device sources share. Commands and reads go through the raw byte methods to the open device, and
 * a failed transfer ends in HandleTroubleCommunicating, which posts the source's ID to the
 * coordinator. A source owns one collect handler, whose thread sends deferred commands during a
 * run. A firmware update starts in StartFirmwareUpdate, runs on its own thread and is closed by
 * the update-done message; a process-wide count of such updates mutes trouble reports meanwhile.
 * The auto-ID copy is shared between threads under its own mutex.
 */
#include "core/collection/GMBLSource.h"

#include <algorithm>
#include <atomic>
#include <cmath>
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
#include "core/interfacebox/GTessoraCommon.h"
#include "core/objects/GFileRef.h"
#include "core/sensors/GMBLSensorMap.h"
#include "core/sources/GCalcColumnSource.h"

#include "core/sensors/GMBLSensor.h"

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLCollectHandler.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GCharEscapes.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStreamText.h"

namespace
{
// Sources of the process whose firmware is being updated.
std::atomic<int32_t> gSourcesUpdatingFirmware{0};
}

GMBLSource::GMBLSource(int type, GStdObject* parent) : GDeviceIOSource(type, parent)
{
    // The ID in the name keeps the mutexes of different sources apart: the source with ID 17 gets
    // AutoIDValuesCopyMutex17.
    fAutoIDValuesMutex = OSNewRecursiveMutex(L"AutoIDValuesCopyMutex" + ConvertLongToString(int32_t(GetID())));
}

GMBLSource::~GMBLSource()
{
    // A source destroyed in the middle of an update must take itself out of the process-wide
    // count. Otherwise the count would stay above 0 and HandleTroubleCommunicating would stay
    // silent for the sources that remain.
    SetUpdatingFirmware(false);
    OSDeleteRecursiveMutex(&fAutoIDValuesMutex);
    SetCollectHandler(nullptr);
}

void GMBLSource::SetUpdatingFirmware(bool updating)
{
    // The exchange returns the old state in one atomic step, so the count moves only on a real
    // change. Two calls with true and one with false raise it by one and lower it by one; a plain
    // read followed by a write could count a source twice when two threads call.
    const uint8_t was = fFirmwareUpdating.exchange(updating ? 1 : 0);
    if (was != 0 && !updating)
        --gSourcesUpdatingFirmware;
    else if (was == 0 && updating)
        ++gSourcesUpdatingFirmware;
}

bool GMBLSource::IsAnySourceUpdatingFirmware() { return gSourcesUpdatingFirmware.load() > 0; }

bool GMBLSource::IsDeviceSource() { return true; }

bool GMBLSource::IsSamplePeriodFast(double) { return false; }

cppstring GMBLSource::GetBuiltInSensorName() { return cppstring(); }

bool GMBLSource::HasNoBuiltInSensor() { return GetBuiltInSensorName().empty(); }

void GMBLSource::Identify() {}

bool GMBLSource::CanIdentify() { return true; }

bool GMBLSource::IsInIdentifyPause() const
{
    // An end time of 0 means that no pause was started, which is why StartIdentifyPause avoids
    // storing 0.
    return fIdentifyPauseEnd != 0 && GetClockMicroseconds() < fIdentifyPauseEnd;
}

void GMBLSource::StartIdentifyPause(int32_t milliseconds)
{
    // A pause already running keeps its end: a second request neither extends nor shortens it.
    if (IsInIdentifyPause())
        return;
    // The clock counts microseconds, so 3000 ms adds 3000000. The cast comes before the
    // multiplication because a 32-bit product would overflow above 2147483 ms.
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
    switch (message)
    {
    case kMsgColumnOptionsChanged:
        UpdateEWEHeader(static_cast<GStdObject*>(data));
        return 0;
    case kMsgStartLiveReadouts:
        MBLStartLiveReadouts();
        return 0;
    case kMsgStopLiveReadouts:
        MBLStopLiveReadouts();
        return 0;
    case kMsgUserParametersChanged:
        FollowAnalogOutConstants();
        return 0;
    case kMsgFirmwareUpdateDone:
        // The order matters: the first call ends the thread, takes the device's I/O lock back and
        // clears the updating flag, so AfterFirmwareUpdate runs with the update fully closed.
        FinishFirmwareUpdate();
        AfterFirmwareUpdate();
        return 0;
    default:
        break;
    }
    return GDeviceIOSource::Message(message, data);
}

int32_t GMBLSource::GetSensorOrder(const GMBLSensor* sensor) { return sensor != nullptr ? sensor->channelIndex : -1; }

bool GMBLSource::PresentsSensorsAsOne() { return false; }

// --- Default device-source operations ----------------------------------------

bool GMBLSource::IsLiveSource() { return true; }

bool GMBLSource::GenerateData(void*) { return false; }

// Stops a run before the live readouts and reports success whatever the two calls did.
bool GMBLSource::StopGeneratingData()
{
    MBLStopCollection();
    MBLStopLiveReadouts();
    return true;
}

int32_t GMBLSource::OpenDevice(const GPortRef& port)
{
    const int32_t result = GDeviceIOSource::OpenDevice(port);
    // Stored data is asked for only once a port is set and its device is really open. The outcome
    // of that check does not alter the result of the opening, which is returned as it came.
    if (fPortRef.portType != -1 && GetDevice() != nullptr && GetDevice()->IsOpen())
        CheckRemoteDataAvailable();
    return result;
}

void GMBLSource::OnCollectHandlerCreated() {}

int32_t GMBLSource::MBLTestConnection() { return -1; }

void GMBLSource::MBLInitAfterConnect() {}

void GMBLSource::MBLCreateCollectHandler() {}

void GMBLSource::MBLDeleteCollectHandler() { SetCollectHandler(nullptr); }

void GMBLSource::ApplyAppPrefs() {}

// Takes the source off its device in a fixed order: the coordinator ends its activity while the
// device still exists, then the device is closed, then deleted. The port type goes to -1 last, the
// value that OpenDevice and IsOnNonUSBPort read as no port. The other parts of the port reference
// stay.
void GMBLSource::DisconnectDevice()
{
    if (GMBLBrain* coordinator = GetMBLBrain(false))
        coordinator->StopMBLActivity(GetID());
    CloseDevice();
    DeleteDevice();
    fPortRef.portType = -1;
}

void GMBLSource::CopySettingsFromSource(uint32_t) {}

int32_t GMBLSource::MBLPrepareForStart()
{
    // Both flags are cleared even when the start is then refused with -1, which happens without a
    // handler or while the handler's thread still runs.
    eweNotified = false;
    SetKeepReady(false);
    if (fCollectHandler != nullptr && !fCollectHandler->IsCollectThreadRunning())
        return fCollectHandler->PrepareForStart();
    return -1;
}

int32_t GMBLSource::MBLGetChannelType(int32_t) { return 0; }

void GMBLSource::MBLZeroChannel(int32_t) {}

void GMBLSource::MBLZeroSensors(const std::vector<int32_t>& channels)
{
    // Zeroes the channels one after another in list order; a channel listed twice is zeroed twice,
    // and an empty list does nothing.
    for (int32_t channel : channels)
        MBLZeroChannel(channel);
}

void GMBLSource::CalibrationChanged() {}

void GMBLSource::GetAutoIDValues(std::vector<AutoIDValue>*) {}

void GMBLSource::AutoIDAllChannels(std::vector<AutoIDValue>*, bool) {}

int32_t GMBLSource::MBLReadSensorDDSMemoryBlock(int32_t, uint8_t*, int32_t) { return -1; }

int32_t GMBLSource::MBLWriteSensorDDSMemoryBlock(int32_t, const uint8_t*, GProgressMonitor*, int32_t) { return -1; }

int32_t GMBLSource::GetCommandDelay() { return 0; }

int32_t GMBLSource::GetMaxNumPoints() { return -1; }

bool GMBLSource::SupportsAnalogOutput() { return false; }

int32_t GMBLSource::GetAnalogOutputChannel() { return -1; }

void GMBLSource::SetAnalogOutput() {}

void GMBLSource::TurnOffAnalogOutput() {}

void GMBLSource::TurnOffDigitalOutputs() {}

bool GMBLSource::IsBatteryStatusOK() { return true; }

void GMBLSource::SyncInternalSensorFolders() {}

bool GMBLSource::IsCountingInEventMode() { return false; }

void GMBLSource::OnHeat() {}

void GMBLSource::StopHeat() {}

void GMBLSource::MBLCollectionStopped() {}

void GMBLSource::SetPRXLines(int32_t) {}

void GMBLSource::SetPRXLineConfiguration(int32_t, int32_t) {}

void GMBLSource::ClearPRXLineConfiguration(int32_t) {}

void GMBLSource::MBLResetInterface() {}

void GMBLSource::OnSensorSetupChanged() {}

void GMBLSource::MBLSetupChannel(int32_t, bool) {}

void GMBLSource::SetupSensor(GMBLSensor*) {}

void GMBLSource::StopDeviceSampling() {}

int32_t GMBLSource::SendStopAhead() { return 0; }

void GMBLSource::EndStopAhead() {}

int32_t GMBLSource::QueryForLiveData(int32_t, double*) { return 0; }

int32_t GMBLSource::QueryChannelForID(int32_t, int32_t*) { return 0; }

bool GMBLSource::AskChannelIDsDuringRun(const std::vector<int32_t>&, bool*) { return false; }

bool GMBLSource::TakeChannelIDsDuringRun(std::vector<int32_t>*) { return false; }

bool GMBLSource::StopMeasurements() { return true; }

bool GMBLSource::SupportsFirmwareUpdate() { return false; }

double GMBLSource::GetRequiredFirmwareVersion() { return 0.0; }

cppstring GMBLSource::GetFirmwareFilePattern() { return cppstring(); }

bool GMBLSource::ShouldRetryUnknownVersion() { return true; }

int32_t GMBLSource::SavePowerMode() { return 0; }

void GMBLSource::PowerAlwaysOn() {}

int32_t GMBLSource::WakeForPowerAhead() { return 0; }

int32_t GMBLSource::PowerAlwaysOnAhead()
{
    PowerAlwaysOn();
    return 0;
}

int32_t GMBLSource::GetHiddenLiveReadoutChannel() { return 0; }

bool GMBLSource::IsAnalogOutputChannel(int32_t) { return false; }

bool GMBLSource::IsAnalogChannel(int32_t) { return true; }

bool GMBLSource::IsDigitalChannel(int32_t) { return false; }

int32_t GMBLSource::GetFirstChannel() { return 1; }

// First and last channel are both 1 by default, so a loop that includes both ends, like the one in
// GetRemoteColumnInformation, visits exactly one channel.
int32_t GMBLSource::GetLastChannel() { return 1; }

cppstring GMBLSource::GetChannelFullName(int32_t) { return cppstring(); }

cppstring GMBLSource::GetChannelShortName(int32_t) { return cppstring(); }

// The channel number plays no part here: a source with a built-in sensor name answers true for any
// channel.
bool GMBLSource::IsBuiltInSensorChannel(int32_t) { return !HasNoBuiltInSensor(); }

bool GMBLSource::ChannelSharesAnalogOutput(int32_t) { return false; }

cppstring GMBLSource::GetChannelDisplayName(int32_t) { return cppstring(); }

void GMBLSource::RefreshAfterSetup() {}

void GMBLSource::StoreSensorSetup() {}

bool GMBLSource::AlwaysPrefixSourceName() { return false; }

int32_t GMBLSource::GetDigitalIndexFromChannelIndex(int32_t) { return -1; }

void GMBLSource::SetMotionDetectorUndersample(int32_t, int32_t) {}

void GMBLSource::ValidateSettings() {}

bool GMBLSource::SupportsRemoteCollection() { return false; }

bool GMBLSource::IsRemoteSetupOK() { return false; }

bool GMBLSource::RunRemoteSetupDialog() { return false; }

bool GMBLSource::DoRemoteSetup() { return false; }

void GMBLSource::DoRetrieveRemoteData(std::vector<RemoteRunData>*, cppstring*) {}

void GMBLSource::ProtectRemoteData() {}

void GMBLSource::ClearRemoteData() {}

bool GMBLSource::KeepsRemoteDataAfterRetrieval() { return true; }

int32_t GMBLSource::GetRemoteDataMode() { return 1; }

bool GMBLSource::ClearsRemoteDataAfterRetrieval() { return false; }

bool GMBLSource::AsksBeforeDisconnectAfterRemoteSetup() { return true; }

bool GMBLSource::RemoteColumnsCarryCalibration() { return false; }

void GMBLSource::CancelRemoteSetup() {}

bool GMBLSource::CanMakeRemoteDataAvailable() { return false; }

bool GMBLSource::DisablesSensorsOnRemoteRetrieval() { return false; }

void GMBLSource::PrepareAutoSetup() {}

void GMBLSource::OnDeviceOpened(GDeviceIO*) {}

bool GMBLSource::IsOnSerialPort() { return fPortRef.portType == 0; }

void GMBLSource::SetSourceName(const cppstring& name) { fSourceName = name; }

// Type 2 is USB and -1 is no port, so a source without a port is on neither kind. A serial port,
// type 0, gives true.
bool GMBLSource::IsOnNonUSBPort() { return fPortRef.portType != 2 && fPortRef.portType != -1; }

bool GMBLSource::IsInterfaceControlEnabled() { return true; }

bool GMBLSource::CanStoreDeviceID() { return false; }

cppstring GMBLSource::GetDeviceID() { return fPortRef.location; }

void GMBLSource::SetDeviceID(const cppstring&) {}

void GMBLSource::StoreDeviceID(const cppstring& id) { fStoredDeviceID = id; }

void GMBLSource::CollectionModeChanged(int32_t, int32_t) {}

void GMBLSource::CheckRemoteDataAvailable() {}

bool GMBLSource::SupportsOversamplingPeriod(double) { return true; }

void GMBLSource::SourceCreated() {}

bool GMBLSource::ActivationSetsDefaults()
{
    GApplicationBrain* brain = GetAppBrain();
    GDocument* document = brain != nullptr ? brain->GetDocument() : nullptr;
    GMBLBrain* coordinator = GetMBLBrain(false);
    // The conditions are tested from left to right, so the null tests must stand before the calls
    // through document and coordinator. One failed condition is enough to leave the collection
    // parameters alone on activation.
    return !HasNoBuiltInSensor() && document != nullptr && coordinator != nullptr &&
           document->IsCollectionOptionActive() &&
           coordinator->GetCollectionRecord().UserCollectMode == kCollectModeFullSpectrum;
}

void GMBLSource::ActivateSource()
{
    if (!ActivationSetsDefaults())
        return;
    if (GMBLBrain* coordinator = GetMBLBrain(false))
        coordinator->SetDefaultCollectionParameters();
}

// --- Base members and messages ----------------------------------------------------

bool GMBLSource::IsCollecting() const { return fCollectHandler != nullptr && fCollectHandler->IsCollectThreadRunning(); }

bool GMBLSource::IsWorkerStopAsked() const
{
    // Only the worker's own waits end: the main thread's commands meanwhile
    // wait for their answers.
    const GTLXThread* thread = fCollectHandler != nullptr ? fCollectHandler->GetThread() : nullptr;
    // A null thread also covers a missing handler, since the pointer above is then null; the call
    // through fCollectHandler at the end relies on that. On the main thread the answer is false
    // even while a stop is wanted.
    return thread != nullptr && thread->IsCallingThread() && fCollectHandler->IsStopWanted();
}

// Takes ownership of the handler and deletes the one before it; null just drops the old one, as
// MBLDeleteCollectHandler does. Passing the current handler again must return early, or the source
// would delete the object it goes on using.
void GMBLSource::SetCollectHandler(GMBLCollectHandler* handler)
{
    if (handler == fCollectHandler)
        return;
    // Its worker calls the handler's own operations: it ends before they go.
    if (fCollectHandler != nullptr)
        fCollectHandler->StopRetrievalThread();
    delete fCollectHandler;
    fCollectHandler = handler;
}

void GMBLSource::RequestLiveReadouts()
{
    // The wish is recorded before the start, so it stands even if the readouts cannot begin now.
    liveReadoutsWanted = true;
    MBLStartLiveReadouts();
}

cppstring GMBLSource::GetSourceDescription(bool forFileName)
{
    cppstring text = ReplaceAll(GetStringByKey(L"IDSX_SOURCE_DESCRIPTION"),
                                GetStringByKey(L"IDSX_SOURCE_DESCRIPTION_NAME_SUB"), GetStdTypeName(GetStdType()));
    // A source the coordinator named but gave no device name shows its name.
    text = ReplaceAll(text, GetStringByKey(L"IDSX_SOURCE_DESCRIPTION_PORT_SUB"),
                      fDeviceName.empty() ? fSourceName : fDeviceName);
    if (forFileName)
    {
        // Colons and both slashes would act as drive or folder separators in a path. They are
        // removed, not replaced, so "A/1: B" becomes "A1 B"; other characters stay as they are.
        text = ReplaceAll(text, L":", L"");
        text = ReplaceAll(text, L"\\", L"");
        text = ReplaceAll(text, L"/", L"");
    }
    return text;
}

double GMBLSource::GetMaximumSamplePeriod() { return GetNumberByKey(L"IDSX_LONGEST_SAMPLE_PERIOD", 3600.0); }

double GMBLSource::GetMinimumSamplePeriodFor(const GCollectionRecord&) { return GetMinimumSamplePeriod(); }

bool GMBLSource::HonoursSensorMinimumPeriod(const GMBLSensor&) { return true; }

double GMBLSource::GetLegalSamplePeriod(const GCollectionRecord& record)
{
    // The period asked for is raised to the source's minimum but not capped from above: 0.001 with
    // a minimum of 0.01 gives 0.01, while 0.5 stays 0.5.
    return std::max(record.DeltaT, GetMinimumSamplePeriodFor(record));
}

void GMBLSource::SendAnalogOutSettings() {}

// Copies the names and units of an edited column into the collection record when the column's
// match tag marks it as an EWE column. Objects that are not columns, and tags without that mark,
// are ignored, so the message may carry any object.
void GMBLSource::UpdateEWEHeader(GStdObject* object)
{
    auto* column = dynamic_cast<GColumn*>(object);
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (column == nullptr || coordinator == nullptr)
        return;
    const size_t at = column->matchTag.find(L"EWE");
    if (at == cppstring::npos)
        return;
    // The number after the three letters counts from 1 and the record's headers from 0: a tag
    // ending in EWE3 sets header 2. Numbers below 1 or above the count of columns in use are
    // dropped before the record is touched.
    const int32_t n = ConvertStringToInt(column->matchTag.substr(at + 3));
    GCollectionRecord& record = coordinator->GetCollectionRecord();
    if (n < 1 || n > record.GetUsedEWEColumnCount())
        return;
    record.SetEWEColumnHeader(n - 1, column->GetName(), column->GetShortName(), column->GetUnits());
}

namespace
{
// The wait after each analog-output command a collection thread sends (ms).
constexpr int32_t kAnalogOutCommandWaitMs = 10;

// The value of the document constant named by the key's text, when there is
// one and it is a finite number.
bool FindConstant(const wchar_t* key, double* value)
{
    GApplicationBrain* brain = GetAppBrain();
    GDocument* document = brain != nullptr ? brain->GetDocument() : nullptr;
    GUserParameter parameter;
    // The finite test guards the limits in FollowAnalogOutConstants: a NaN would pass through
    // std::min and std::max there as the upper limit, for instance a frequency of 166. On false
    // the caller's value is left untouched.
    if (document == nullptr || !document->GetUserParameter(GetStringByKey(key), &parameter) ||
        !std::isfinite(parameter.Value))
        return false;
    *value = parameter.Value;
    return true;
}
}

// Takes frequency and amplitude from the document's constants and passes a real change on to the
// device. A source that did not ask for such constants does not follow them.
void GMBLSource::FollowAnalogOutConstants()
{
    if (!fAnalogOut.createConstant)
        return;
    // The changes are made on a copy, so both values are settled before fAnalogOut is replaced and
    // at most one output command results from one message.
    AnalogOutSettings settings = fAnalogOut;
    bool changed = false;
    double value = 0.0;
    if (FindConstant(L"IDSX_FREQUENCY_CONSTANT", &value) && value != settings.frequency)
    {
        // The value is held between 0.5 and 166, and the clamped value is what gets compared. With
        // 166 in force, a constant of 200 becomes 166 again, counts as no change and sends
        // nothing.
        settings.frequency = std::max(0.5, std::min(166.0, value));
        changed = changed || settings.frequency != fAnalogOut.frequency;
    }
    if (FindConstant(L"IDSX_AMPLITUDE_CONSTANT", &value) && value != settings.amplitude)
    {
        // Held between 0 and 4, so a constant of -1 sets the amplitude to 0.
        settings.amplitude = std::max(0.0, std::min(4.0, value));
        changed = changed || settings.amplitude != fAnalogOut.amplitude;
    }
    if (!changed)
        return;
    // The settings are stored before the wave form is looked at: with wave form 0 nothing is sent,
    // but the new values are kept and are written to the stream.
    fAnalogOut = settings;
    if (fAnalogOut.waveForm == 0)
        return;
    // Without a collection thread no one would work off deferred commands, so the settings go out
    // at once from here.
    if (!IsCollecting() || fCollectHandler == nullptr)
    {
        SendAnalogOutSettings();
        return;
    }
    // The collection thread sends them between its reads; a real-time run
    // is stopped around them and started again at its own period.
    const bool restart = fCollectHandler->NeedsRestartAroundCommands();
    // The queue order is stop, output, start, and one answer of NeedsRestartAroundCommands decides
    // both outer commands. Asking again before the last one could leave a stop without its start.
    if (restart)
        fCollectHandler->AddDeferredCommand(kTessoraStopSamplingCommand, kAnalogOutCommandWaitMs);
    fCollectHandler->AddDeferredCommand(MakeAnalogOutCommand(fAnalogOut), kAnalogOutCommandWaitMs);
    if (restart)
        fCollectHandler->AddDeferredCommand(MakeRealTimeCollectCommand(fCollectHandler->GetRealDeltaT()),
                                            kAnalogOutCommandWaitMs);
}

// --- Stream tags --------------------------------------------------------------------

namespace
{
// Decides which tags reach the switch in ProcessTag. A new tag has to be added in both places and
// to the writer: one missing here goes to the base class, and its case in the switch is not
// reached.
bool IsDeviceSourceTag(int tag)
{
    switch (tag)
    {
    case kTagMBLPortRef:
    case kTagMBLAnalogOutWaveForm:
    case kTagMBLAnalogOutFrequency:
    case kTagMBLAnalogOutAmplitude:
    case kTagMBLAnalogOutCreateConstant:
    case kTagMBLSerialNumber:
        return true;
    default:
        return false;
    }
}
}

void GMBLSource::WriteToXMBLStream(std::wostream* stream)
{
    OSAssert(stream != nullptr, "GMBLSource", "WriteToXMBLStream", __LINE__);
    if (stream == nullptr)
        return;
    GStdObject::WriteToXMBLStream(stream);
    // The attribute text is made from a copy of the port reference, so writing leaves the source's
    // own port as it is.
    GPortRef port(fPortRef);
    cppstring attributes;
    port.ToAttributeString(&attributes);
    // Port attributes and serial number are free text and are escaped here; ProcessTag undoes this
    // with UnescapeCharacters. The two sides must stay paired, or characters that the escaping
    // changes would come back altered.
    WriteValueTag(stream, kTagMBLPortRef, EscapeCharacters(attributes, true));
    WriteValueTag(stream, kTagMBLAnalogOutWaveForm, ConvertLongToString(fAnalogOut.waveForm));
    WriteValueTag(stream, kTagMBLAnalogOutFrequency, StreamRealText(stream, fAnalogOut.frequency));
    WriteValueTag(stream, kTagMBLAnalogOutAmplitude, StreamRealText(stream, fAnalogOut.amplitude));
    WriteFlagTag(stream, kTagMBLAnalogOutCreateConstant, fAnalogOut.createConstant);
    WriteValueTag(stream, kTagMBLSerialNumber, EscapeCharacters(fSerialNumber, true));
}

bool GMBLSource::ProcessTag(GFileIO* reader, int tag)
{
    OSAssert(reader != nullptr, "GMBLSource", "ProcessTag", __LINE__);
    if (reader == nullptr)
        return false;
    if (!IsDeviceSourceTag(tag))
        // The object base keeps itself silent while it reads a tag.
        return GDeviceIOSource::ProcessTag(reader, tag);
    // Lowers the broadcast count by one while a tag is read and raises it again in the destructor,
    // so each return in the switch restores it. A count instead of a flag lets such silences nest:
    // from 0 it goes to -1 and back, from -1 to -2 and back.
    struct Quiet
    {
        explicit Quiet(GMBLSource* source) : fSource(source)
        {
            fSource->SetBroadcastEnableCount(fSource->GetBroadcastEnableCount() - 1);
        }
        ~Quiet() { fSource->SetBroadcastEnableCount(fSource->GetBroadcastEnableCount() + 1); }
        GMBLSource* fSource;
    } quiet(this);
    switch (tag)
    {
    case kTagMBLAnalogOutWaveForm:
        fAnalogOut.waveForm = ConvertStringToInt(reader->GetTagContent(tag));
        return true;
    case kTagMBLAnalogOutFrequency:
        fAnalogOut.frequency = ConvertStringToReal(reader->GetTagContent(tag));
        return true;
    case kTagMBLAnalogOutAmplitude:
        fAnalogOut.amplitude = ConvertStringToReal(reader->GetTagContent(tag));
        return true;
    case kTagMBLAnalogOutCreateConstant:
        // A number other than 1 reads as off.
        fAnalogOut.createConstant = ConvertStringToInt(reader->GetTagContent(tag)) == 1;
        return true;
    case kTagMBLSerialNumber:
        fSerialNumber = UnescapeCharacters(reader->GetTagContent(tag));
        return true;
    case kTagMBLPortRef:
    {
        // Parsing into a fresh reference keeps attributes of the port held before from surviving
        // where the text has none.
        GPortRef port;
        port.ParseAttributes(UnescapeCharacters(reader->GetTagContent(tag)));
        // The stored type is dropped because a source just read from a document has no open port.
        // The other attributes, such as the location, are kept as the text gave them.
        port.portType = -1;
        fPortRef = port;
        return true;
    }
    default:
        return GDeviceIOSource::ProcessTag(reader, tag);
    }
}

// --- Command channel and communication trouble ----------------------------------------

int32_t GMBLSource::MBLRawBytesToInterface(const uint8_t* bytes, uint32_t* count)
{
    GDeviceIO* device = GetDevice();
    // A closed or missing device is not treated as trouble: the call returns 0 and posts nothing.
    if (device == nullptr || !device->IsOpen())
        return 0;
    const int32_t result = device->Write(bytes, count);
    // Just -1 is handled as a write timeout; other results, negative ones included, go back to the
    // caller without a report.
    if (result != -1)
        return result;
    Trace(L"============================ Write timeout? ==========================", "GMBLSource",
          "MBLRawBytesToInterface", __LINE__);
    if (IsLogFileOpen())
        WriteToLogFile(L"Write timeout?", "GMBLSource", "MBLRawBytesToInterface", __LINE__);
    HandleTroubleCommunicating();
    return -1;
}

int32_t GMBLSource::MBLCommandToInterface(const std::string& command, int32_t pauseMs)
{
    uint32_t count = uint32_t(command.size());
    const int32_t result = MBLRawBytesToInterface(reinterpret_cast<const uint8_t*>(command.data()), &count);
    // A failed write returns before the pause and the log entry, since there is no command whose
    // effect must be waited for.
    if (result < 0)
        return result;
    // The pause gives the interface time after the command and blocks the calling thread for that
    // long; 0 or less skips it.
    if (pauseMs > 0)
        OSSleepMilliseconds(pauseMs);
    if (IsLogFileOpen())
        WriteToLogFile(L"MBLCommandToInterface: " + GetSourceDescription(false) + L" " + ConvertUTF8ToWide(command) +
                           L"TImeout: " + ConvertLongToString(pauseMs),
                       "GMBLSource", "MBLCommandToInterface", __LINE__);
    return result;
}

int32_t GMBLSource::MBLRawBytesFromInterface(uint8_t* buffer, int32_t* count, int32_t maxBytes, int32_t timeoutMs)
{
    if (!OSAssert(buffer != nullptr && count != nullptr, "GMBLSource", "MBLRawBytesFromInterface", __LINE__))
        return -1;
    // Read overwrites the count, so the number asked for is kept to tell a request for nothing
    // from a read that got nothing.
    const int32_t asked = *count;
    GDeviceIO* device = GetDevice();
    if (device == nullptr || !device->IsOpen())
    {
        *count = 0;
        return -1;
    }
    const uint32_t savedTimeOut = device->GetTimeOut();
    // A negative timeout becomes 0. Cast directly, -1 would turn into 4294967295 ms, a wait of
    // about 49 days. The device's own timeout is put back right after the read, because other
    // users of the device share it.
    device->SetTimeOut(uint32_t(std::max(timeoutMs, 0)));
    const int32_t result = device->Read(buffer, count, maxBytes);
    device->SetTimeOut(savedTimeOut);
    // Trouble means that bytes were asked for and none came. Asked 8 and got 3 returns normally,
    // as does asked 0 and got 0; asked 8 and got 0 goes on to the report.
    if (*count == asked || *count != 0)
        return result;
    if (IsLogFileOpen())
        WriteToLogFile(L"Read Zero bytes.", "GMBLSource", "MBLRawBytesFromInterface", __LINE__);
    HandleTroubleCommunicating();
    return result;
}

// Reads up to and including the delimiter, or until maxBytes are stored or a read brings nothing.
// The delimiter is stored and counted, and no terminating zero is added: the bytes O, K, CR with
// CR as delimiter give a count of 3.
int32_t GMBLSource::MBLRawBytesToDelimeterFromInterface(uint8_t* buffer, uint8_t delimiter, int32_t* count,
                                                        int32_t maxBytes, int32_t timeoutMs)
{
    if (!OSAssert(buffer != nullptr && count != nullptr, "GMBLSource", "MBLRawBytesToDelimeterFromInterface",
                  __LINE__))
        return -1;
    GDeviceIO* device = GetDevice();
    if (device == nullptr || !device->IsOpen())
    {
        *count = 0;
        return -1;
    }
    const uint32_t savedTimeOut = device->GetTimeOut();
    // The timeout applies to each single-byte read, not to the whole answer: with 100 ms, a slow
    // answer of 20 bytes can take close to 2 s.
    device->SetTimeOut(uint32_t(std::max(timeoutMs, 0)));
    int32_t stored = 0;
    int32_t result = 0;
    while (stored < maxBytes)
    {
        uint8_t byte = 0;
        int32_t one = 1;
        // One byte at a time, so that what follows the delimiter stays in the device for the next
        // read.
        result = device->Read(&byte, &one, 1);
        if (one < 1)
            break;
        buffer[stored++] = byte;
        if (byte == delimiter)
            break;
    }
    *count = stored;
    device->SetTimeOut(savedTimeOut);
    // A partial answer without its delimiter still counts as received, so a caller that needs a
    // whole line must look at the last byte.
    if (stored > 0)
        return result;
    if (IsLogFileOpen())
        WriteToLogFile(L"Read zero bytes...", "GMBLSource", "MBLRawBytesToDelimeterFromInterface", __LINE__);
    HandleTroubleCommunicating();
    return result;
}

int32_t GMBLSource::MBLBytesAvailable()
{
    GDeviceIO* device = GetDevice();
    // Asks without waiting, and 0 stands both for an empty buffer and for a closed or missing
    // device; neither is reported as trouble.
    return device != nullptr && device->IsOpen() ? device->BytesAvailable() : 0;
}

void GMBLSource::HandleTroubleCommunicating()
{
    // An update on one source mutes the reports of all sources in the process, because the count
    // is shared. Neither the flag is set nor a message posted in that time.
    if (IsAnySourceUpdatingFirmware())
        return;
    fTroubleReported = true;
    Trace(L"HandleTroubleCommunicating is posting message to delete " + GetSourceDescription(false), "GMBLSource",
          "HandleTroubleCommunicating", __LINE__);
    PostTroubleCommunicating(GetID(), "GMBLSource", "HandleTroubleCommunicating", __LINE__);
}

void GMBLSource::PostSensorChangedDuringRun(int32_t channel, int32_t autoID)
{
    GMessenger record;
    record.TargetID = kStdTypeMBLBrain;
    record.Message = kMsgSensorChangedDuringRun;
    // The record lives on the heap because the message is handled after this function has
    // returned. OwnsData hands it over with the message, so it must not be deleted here.
    record.Data = new GSensorChangeRecord{GetID(), channel, autoID};
    record.OwnsData = true;
    record.PostAsyncMessage("GMBLSource", "PostSensorChangedDuringRun", __LINE__);
}

void GMBLSource::PostTroubleCommunicating(uint32_t sourceID, const char* file, const char* function, int line)
{
    GMessenger record;
    record.TargetID = kStdTypeMBLBrain;
    record.Message = kMsgTroubleCommunicating;
    // The ID is copied to the heap, since the address of the parameter would be invalid by the
    // time the message is handled. Sending an ID instead of a pointer lets the receiver look up
    // whether the source still exists.
    record.Data = new uint32_t(sourceID);
    record.OwnsData = true;
    record.PostAsyncMessage(file, function, line);
}

// --- Auto-ID values and remote data ---

namespace
{
// 1000 ms: the wait of the auto-ID copy's mutex, in 1 ms attempts.
constexpr int kAutoIDMutexTries = 1000;

// -1 not read yet, else whether digital channels are identified.
std::atomic<int> gDigitalAutoID{-1};

bool IsDigitalAutoIDEnabled()
{
    // The setting is looked up once and then answered from the atomic. Two threads may both find
    // -1 and both look it up; they store the same answer, so no lock is needed. Only the exact
    // text "yes" turns it on.
    int known = gDigitalAutoID.load();
    if (known < 0)
    {
        known = GetStringByKey(L"IDSX_ENABLE_AUTOID_ON_DIGITAL_CHANNELS") == L"yes" ? 1 : 0;
        gDigitalAutoID.store(known);
    }
    return known == 1;
}
}  // namespace

// Puts the cached answer back to unread, so the next identification looks the setting up again.
void GMBLSource::ForgetDigitalAutoIDSetting() { gDigitalAutoID.store(-1); }

void GMBLSource::SetAutoIDValuesCopy(const std::vector<AutoIDValue>& values)
{
    // The wait is bounded, so a thread that holds the mutex too long cannot hang the caller. On
    // failure the earlier copy stays in place, and the new values are lost unless they are set
    // again.
    if (!OSTryLockRecursiveMutex(fAutoIDValuesMutex, kAutoIDMutexTries))
    {
        Trace(L"Can't get mutex.", "GMBLSource", "SetAutoIDValuesCopy", __LINE__);
        OSAssert(false, "GMBLSource", "SetAutoIDValuesCopy", __LINE__, L"Can't get mutex.");
        return;
    }
    fAutoIDValuesCopy = values;
    OSUnlockRecursiveMutex(fAutoIDValuesMutex);
}

std::vector<AutoIDValue> GMBLSource::GetAutoIDValuesCopy()
{
    if (!OSTryLockRecursiveMutex(fAutoIDValuesMutex, kAutoIDMutexTries))
    {
        Trace(L"Can't get mutex.", "GMBLSource", "GetAutoIDValuesCopy", __LINE__);
        OSAssert(false, "GMBLSource", "GetAutoIDValuesCopy", __LINE__, L"Can't get mutex.");
        // An empty list also results when the mutex was not obtained, so a caller cannot tell that
        // from a source without values.
        return {};
    }
    // Copied while the lock is held and returned by value: a reference to the member could change
    // under the caller as soon as the mutex is free.
    std::vector<AutoIDValue> copy = fAutoIDValuesCopy;
    OSUnlockRecursiveMutex(fAutoIDValuesMutex);
    return copy;
}

// Asks one channel for its sensor and puts the name and number into the value. Whether the value
// changes depends on how far this gets: a digital channel with the setting off, or a channel that
// gives no ID, leaves it as it was.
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
    // From here on the channel has answered, so the old name no longer holds. A number that the
    // sensor map does not know leaves the name empty and the stored autoID unchanged.
    value->sensorName.clear();
    SensorRecord record;
    if (FindSensorRecordByAutoID(number, digital, &record))
    {
        value->sensorName = record.IDName;
        value->autoID = number;
    }
}

// Looks up the name for the number the channel reports. Unlike AutoIDOneChannel it asks digital
// channels whatever the digital setting says, and it changes no stored value.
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
    // The check is made on demand when it has not been done yet. The default
    // CheckRemoteDataAvailable does nothing, so for such a source the flag stays false, the answer
    // is false and the next call checks again.
    if (!remoteDataChecked)
        CheckRemoteDataAvailable();
    return remoteDataChecked ? remoteDataAvailable : false;
}

// Describes the columns a device would need for remote collection. It first gathers column IDs in
// order (the base column, then sensor columns by channel, then calculated columns) and afterwards
// builds one record from each ID that still leads to a column.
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
    // Runs parallel to ids: element i is the sensor of column i. Whatever is added to one list
    // must be added to the other, because the last loop uses one index for both.
    std::vector<GMBLSensor*> sensors{nullptr};
    for (int32_t channel = GetFirstChannel(); channel <= GetLastChannel(); ++channel)
    {
        GMBLSensor* sensor = coordinator->GetSensorForChannelIndex(GetID(), channel);
        if (sensor == nullptr || !sensor->sensorRecord.UserRemoteSupported)
            continue;
        // A sensor without columns enters as ID 0, which keeps the two lists level; the last loop
        // skips an ID that leads to no column.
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
        // Sensor columns are in the list already from the channel loop, so only derived columns
        // are considered here.
        if (column == nullptr || !column->IsDerivedColumn())
            continue;
        // FFT and histogram columns have no equation a device could store.
        auto* calc = dynamic_cast<GCalcColumnSource*>(FindObjectByID(column->GetDataSourceID()));
        if (calc == nullptr)
            continue;
        std::vector<uint32_t> inputs;
        calc->CollectUpstreamColumnIDs(inputs);
        // A calculated column is admitted when its inputs are columns in the list or derived
        // columns. One computed from time and a listed sensor gets in; a single input outside both
        // groups, such as a column of typed values, keeps it out. A column without inputs is
        // admitted.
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
        // The match tag decides the role: Time is both time and independent, RowIndex is
        // independent but not time, and a column with another tag is dependent.
        info.isTime = column->matchTag == L"Time";
        info.isIndependent = info.isTime || column->matchTag == L"RowIndex";
        info.isDependent = !info.isIndependent;
        info.sampleAtZero = collection.SampleAtZero;
        if (sensor != nullptr)
        {
            const SensorRecord& entry = sensor->sensorRecord;
            // The index may be negative or past the end of the conversions, so both bounds are
            // tested before it is used. The equation then keeps its initial value.
            const int32_t conversion = entry.UnitConversionIndex;
            if (conversion >= 0 && size_t(conversion) < entry.UnitConversions.size())
                info.equation = entry.UnitConversions[size_t(conversion)].Equation;
            if (RemoteColumnsCarryCalibration() && sensor->calibration != nullptr)
            {
                info.equationType = sensor->calibration->GetEquationType();
                const std::vector<double>& k = sensor->calibration->GetCoefficients();
                // At most three coefficients are taken over; with fewer, the remaining places keep
                // their initial values.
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
            // Reached only for columns without a sensor whose data source is a calculation, so a
            // base column fed from elsewhere is not marked as calculated.
            info.equation = calc->GetEquation();
            info.isCalculated = true;
        }
        records.push_back(info);
    }
    return records;
}

// --- Firmware updates ---

double RoundToSixDigits(double value)
{
    // A stream prints six significant digits by default, counted from the first nonzero digit and
    // not after the decimal point: 1.2300000000000004 becomes 1.23 and 123.45678 becomes 123.457.
    // Reading the text back gives the double nearest to that short form.
    std::wostringstream out;
    out << value;
    std::wistringstream in(out.str());
    double rounded = value;
    in >> rounded;
    return rounded;
}

void GMBLSource::SetVersionNumber(double version)
{
    // Rounded in the same way as GetFirmwareFileVersion, so that a device version and a file
    // version with the same digits compare equal. The text is made from the rounded number, which
    // keeps the two members in step.
    versionNumber = RoundToSixDigits(version);
    versionText = ConvertRealToString(versionNumber, 12, kRealFormatGeneral);
}

GFirmwareUpdater* GMBLSource::CreateFirmwareUpdater() { return nullptr; }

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
        // The strict comparison starts at 0, so a name without a positive version is passed over
        // and the first of equal versions wins. Versions 1.2, 1.5 and 1.5 give the second file;
        // with no match the result is empty.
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
    // An empty name means not found yet, so the folder is searched again on each call until a file
    // turns up; after that the kept name is returned without a search.
    if (kept->name.empty())
        kept->name = FindFirmwareFile(GetFirmwareFilePattern());
    return kept->name;
}

double GMBLSource::GetKeptFirmwareVersion(KeptFirmwareFile* kept)
{
    // Here 0.0 plays the part of not known yet, and a version of 0 is therefore worked out anew
    // each time.
    if (kept->version == 0.0)
        kept->version = GetFirmwareFileVersion(GetFirmwareFilePattern());
    return kept->version;
}

void GMBLSource::ThreadStopper::operator()(GTLXThread* thread) const
{
    // The stop must come before the delete, as the thread's function may still be using the
    // object.
    thread->OSStopThread();
    delete thread;
}

int GMBLSource::FirmwareBeginCheck(void* data)
{
    // The data is the source itself, handed over as this in StartFirmwareUpdate; the source
    // therefore has to outlive the thread.
    auto* source = static_cast<GMBLSource*>(data);
    // Not taken in time: the work does nothing and the update fails, never
    // the thread wrapper's assertion.
    source->fFirmwareDeviceLock.TakeOnWorker(source->GetDevice(), kFirmwareLockWaitMilliseconds);
    return 1;
}

int GMBLSource::FirmwareEndCheck(void* data)
{
    auto* source = static_cast<GMBLSource*>(data);
    // The release belongs on the same thread that took the lock in FirmwareBeginCheck, which is
    // why it is done in the thread's end check. Its result becomes the check's 1 or 0.
    return source->fFirmwareDeviceLock.ReleaseOnWorker(source->GetDevice()) ? 1 : 0;
}

void GMBLSource::StartFirmwareUpdate()
{
    // Checked before the thread exists: a thread never started cannot be stopped.
    GDeviceIO* device = GetDevice();
    OSAssert(device != nullptr, "GMBLSource", "StartFirmwareUpdate", __LINE__, L"device");
    // A second start while the thread object still exists does nothing, so the I/O lock is not
    // given up twice.
    if (device == nullptr || fFirmwareThread != nullptr)
        return;
    fFirmwareDeviceLock.Reset();
    fFirmwareThread.reset(new GTLXThread(gUpdateFirmwareThreadFunction, nullptr, nullptr, FirmwareBeginCheck,
                                         FirmwareEndCheck, this, false));
    // The calling side gives up the device's I/O lock so that the worker can take it in
    // FirmwareBeginCheck. The updating flag goes up before the thread starts: a timeout at the
    // very beginning of the update would otherwise be posted as communication trouble.
    device->UnlockIO();
    SetUpdatingFirmware(true);
    fFirmwareThread->OSStartThread();
}

void GMBLSource::AfterFirmwareUpdate() {}

void GMBLSource::FinishFirmwareUpdate()
{
    // A repeated done message ends here. Without this test it would take the I/O lock a second
    // time with no matching release.
    if (fFirmwareThread == nullptr)
        return;
    // Ending the thread comes first, so the worker is finished with the device before this side
    // takes the lock again.
    fFirmwareThread.reset();
    GDeviceIO* device = GetDevice();
    OSAssert(device != nullptr, "GMBLSource", "FinishFirmwareUpdate", __LINE__, L"device");
    // Takes back the lock that StartFirmwareUpdate released.
    if (device != nullptr)
        device->LockIO(1);
    // Lowered last, which keeps trouble reports muted until the lock is settled, and lowered even
    // when the device is gone, so the process-wide count cannot stay up.
    SetUpdatingFirmware(false);
}

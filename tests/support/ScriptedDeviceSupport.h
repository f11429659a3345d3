// A device source over a scripted device, for headless tests of the device
// source base and of what stands on it.  Never part of the program.
//
// ScriptedDevice: a GDeviceIO whose other side is a script the test fills
// in: bytes per read (with the time each takes on the scripted clock), a
// record of every byte written, writes that fail, reads that bring nothing,
// per channel an auto-ID number and a live value, the fastest period, the
// firmware version, logged data, a point at which it stops answering.
// The device also samples: once started it has one row of raw channel
// values due every sample period of the scripted clock.
// ScriptedSource: a GMBLSource over that device that answers only the slots
// a concrete source must answer; its collect handler is ScriptedCollectHandler.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLCollectHandler.h"
#include "core/collection/GMBLSource.h"
#include "core/devices/GDeviceIO.h"
#include "core/sources/GSourceServer.h"

// A clock for the clock hook that the scripted device advances.
class ScriptedClock
{
public:
    // Installs itself as the clock hook; the former hook is not kept.
    ScriptedClock();
    ~ScriptedClock();
    ScriptedClock(const ScriptedClock&) = delete;
    ScriptedClock& operator=(const ScriptedClock&) = delete;

    int64_t Microseconds() const { return fNow.load(); }
    void AdvanceMilliseconds(int64_t milliseconds) { fNow += milliseconds * 1000; }

private:
    std::atomic<int64_t> fNow{1000000};
};

// What a channel of the scripted device measures, as a function of the run
// time in seconds.
struct ScriptedChannel
{
    enum Shape
    {
        kConstant,
        kList,   // values in turn, the last one kept
        kRamp,   // start + slope * t
        kSine    // start + amplitude * sin(2 pi frequency t)
    };
    int32_t autoID = 0;
    Shape shape = kConstant;
    double start = 0.0;
    double slope = 0.0;
    double amplitude = 0.0;
    double frequency = 0.0;
    std::vector<double> list;
    // The raw reading is value * rawScale + rawOffset.
    double rawScale = 1.0;
    double rawOffset = 0.0;
    // Readings taken so far (the list's position).
    size_t readings = 0;

    double ValueAt(double seconds);
    double RawAt(double seconds) { return ValueAt(seconds) * rawScale + rawOffset; }
};

class ScriptedDevice : public GDeviceIO
{
public:
    // One answer of the device to one read.
    struct ReadStep
    {
        std::vector<uint8_t> bytes;   // delivered in order, over as many reads as they take
        int32_t milliseconds = 0;     // the scripted clock advances this much per read
        int32_t result = 0;           // the read's answer
    };

    explicit ScriptedDevice(const GPortRef& port = GPortRef(2, L"/dev/scripted", L"Scripted", 2295, 3),
                            ScriptedClock* clock = nullptr);
    ~ScriptedDevice() override;

    // --- The script ---------------------------------------------------------
    void QueueRead(const std::string& bytes, int32_t milliseconds = 0, int32_t result = 0);
    // A read that brings nothing (count 0) with the result.
    void QueueEmptyRead(int32_t result = 0, int32_t milliseconds = 0);

    std::deque<ReadStep> reads;          // an empty script: reads bring nothing
    int32_t emptyReadResult = 0;         // the answer of a read without script
    int32_t writeFailures = 0;           // so many writes answer -1
    int32_t openResult = 0;
    std::map<int32_t, ScriptedChannel> channels;
    double fastestPeriod = 0.05;
    double firmwareVersion = 1.0;
    // A run logged on the device: one value vector per column, and the
    // columns' descriptions as the device stored them (their text form; an
    // empty text: the device stored none).
    std::vector<std::vector<double>> loggedData;
    std::wstring loggedColumnText;
    cppstring loggedComment;
    int64_t loggedStartTime = 0;
    // The device falls silent after so many answered exchanges (reads,
    // writes, queries, sampling passes); -1: never.
    std::atomic<int32_t> answersLeft{-1};
    // The device falls silent once RunSeconds reaches this; < 0: never.
    std::atomic<double> silentAtSeconds{-1.0};
    int32_t maxPointCount = -1;
    // With countsEvents, a digital-events run does not sample: each count
    // queued here becomes one row of the collect handler's lists at its next
    // pass (a drop, a click).  Any thread.
    bool countsEvents = false;
    std::atomic<int32_t> countsDue{0};
    // Counts the handler has taken; any thread.
    std::atomic<int32_t> countsTaken{0};
    ScriptedClock* clock;

    // --- What happened --------------------------------------------------------
    std::string WrittenText() const;
    std::vector<uint8_t> written;
    // The device's read time-out during each read.
    std::vector<uint32_t> readTimeOuts;
    int32_t readCalls = 0;
    // Live-data queries asked of the source; any thread.
    std::atomic<int32_t> liveQueries{0};
    int32_t openCalls = 0;
    int32_t closeCalls = 0;

    // Counts one exchange; false once the device has fallen silent.  Any thread.
    bool Answers();
    // The channels as a worker thread asks them: the scripted source's
    // queries hold this lock, and so does a test that changes a channel
    // while a worker runs.
    std::unique_lock<std::recursive_mutex> LockChannels() { return std::unique_lock<std::recursive_mutex>(fChannelsMutex); }
    // Another sensor (or none, 0) on the channel, under the channels' lock.
    void SetAutoID(int32_t channel, int32_t autoID);

    // --- Sampling -----------------------------------------------------------
    // How a sampled row carries its time.
    enum TimeStamps
    {
        kNoTimeStamps,
        kAbsoluteTimeStamps,   // seconds since the first row
        kDeltaTimeStamps       // seconds since the row before (the period for the first)
    };
    TimeStamps timeStamps = kNoTimeStamps;
    // The start latency of the device (ms): its first row is measured so
    // long after sampling starts; the source reports it as its
    // synchronisation delay.
    int32_t synchronizationDelay = 0;
    // Starts sampling at the clock's present time: row k measures the
    // channels at synchronizationDelay + k x period and is due from then.
    void StartSampling(double period);
    // One exchange: the rows due since the last take, each the time stamp
    // (with time stamps) then the raw value of the channels in the order
    // given.  False, and no rows, once the device has fallen silent.
    // The sampling thread only.
    bool TakeDueRows(const std::vector<int32_t>& channelOrder, std::vector<double>* rows);
    // Rows taken since sampling started; any thread.
    int64_t RowsTaken() const { return fRowsTaken.load(); }
    // Seconds on the scripted clock since the device was opened.
    double RunSeconds() const;

    // Another thread takes the device lock (the owner hands it over) and
    // keeps it until JoinLockHolder, or until release() (asked again and
    // again) answers true; JoinLockHolder waits for it and hands the lock
    // back to the calling thread.
    void HoldLockOnAnotherThread();
    void HoldLockOnAnotherThread(const std::function<bool()>& release);
    void JoinLockHolder();

    int32_t OSOpen(void* openArgument) override;
    int32_t OSClose() override;
    int32_t OSBytesAvailable() override;
    int32_t OSRead(uint8_t* buffer, int32_t* count, int32_t expected) override;
    int32_t OSWrite(const uint8_t* bytes, uint32_t* count) override;
    int32_t OSClearIO() override;

private:
    int64_t NowMicroseconds() const;

    std::mutex fScriptMutex;
    std::recursive_mutex fChannelsMutex;
    std::atomic<int64_t> fOpenedAt{0};
    std::thread fLockHolder;
    std::atomic<bool> fReleaseHeldLock{false};
    std::atomic<double> fSamplePeriod{0.0};
    std::atomic<int64_t> fSamplingStart{0};
    std::atomic<int64_t> fRowsTaken{0};
};

class ScriptedSource : public GMBLSource
{
public:
    ScriptedSource(int type, GStdObject* parent);
    ~ScriptedSource() override;

    // A new ScriptedCollectHandler (the former handler is deleted).
    void MBLCreateCollectHandler() override;

    // The scripted device, or null.
    ScriptedDevice* Device() const;
    // Takes the device, sets the port from it and opens it.
    int32_t AttachDevice(ScriptedDevice* device);

    double GetMinimumSamplePeriod() override;
    int32_t GetSynchronizationDelay() override;
    double GetCollectionDeltaT(const GCollectionRecord& record) override;
    int32_t MBLTestConnection() override;
    void AutoIDAllChannels(std::vector<AutoIDValue>* values, bool flag) override;
    int32_t QueryChannelForID(int32_t channel, int32_t* sensorID) override;
    int32_t QueryForLiveData(int32_t channel, double* value) override;
    void CheckRemoteDataAvailable() override;
    cppstring GetFirmwareFilePattern() override;
    // The output and counting slots answer as the script says.
    bool SupportsAnalogOutput() override { return analogOutputChannel >= 0; }
    int32_t GetAnalogOutputChannel() override { return analogOutputChannel; }
    // Keeps the settings applied, in order.
    void SetAnalogOutput() override { appliedAnalogOutputs.push_back(GetAnalogOutSettings()); }
    bool IsCountingInEventMode() override { return countingInEventMode; }
    // -1: the source has no analog output.
    int32_t analogOutputChannel = -1;
    std::vector<AnalogOutSettings> appliedAnalogOutputs;
    bool countingInEventMode = false;

    // The fastest period without a device.
    double fastestPeriod = 0.05;
    // Set (not negative): the period the source uses for every record in
    // place of the larger of the record's and the fastest.
    double collectionPeriod = -1.0;
    // The sensor built into the device; empty for none.
    cppstring builtInSensorName;
    cppstring GetBuiltInSensorName() override { return builtInSensorName; }
    cppstring firmwarePattern;
    // Calls of CheckRemoteDataAvailable.
    int32_t remoteChecks = 0;

    // --- Logged data ---
    // One run from the device's logged data (or a delivered document file);
    // descriptions that do not read are reported, the values kept.
    void DoRetrieveRemoteData(std::vector<RemoteRunData>* runs, cppstring* errorText) override;
    void ProtectRemoteData() override { ++remoteProtects; }
    // Forgets the device's logged data.
    void ClearRemoteData() override;
    bool KeepsRemoteDataAfterRetrieval() override { return keepsRemoteData; }
    int32_t GetRemoteDataMode() override { return remoteDataMode; }
    bool ClearsRemoteDataAfterRetrieval() override { return clearsAfterRetrieval; }
    bool CanMakeRemoteDataAvailable() override { return !deliveredDocument.empty(); }
    bool DisablesSensorsOnRemoteRetrieval() override { return disablesSensors; }
    bool IsRemoteSetupOK() override { return remoteSetupOK; }
    bool RunRemoteSetupDialog() override { return remoteSetupConfirmed; }
    bool DoRemoteSetup() override
    {
        ++remoteSetups;
        return remoteSetupSucceeds;
    }
    bool AsksBeforeDisconnectAfterRemoteSetup() override { return mustDisconnectToLog; }
    void CancelRemoteSetup() override { ++remoteSetupsCancelled; }
    // The base's answers until a test changes them.
    bool remoteSetupOK = false;
    bool remoteSetupConfirmed = false;
    bool remoteSetupSucceeds = false;
    bool mustDisconnectToLog = true;
    int32_t remoteSetups = 0;
    int32_t remoteSetupsCancelled = 0;
    bool keepsRemoteData = true;
    int32_t remoteDataMode = 1;
    bool clearsAfterRetrieval = false;
    bool disablesSensors = false;
    // Set: the retrieval delivers this document file (a path the test made).
    cppstring deliveredDocument;
    // Set: the retrieval fails with this text and brings nothing.
    cppstring retrieveError;
    int32_t remoteRetrievals = 0;
    int32_t remoteProtects = 0;
    int32_t remoteClears = 0;
};

// The collect handler of ScriptedSource: a run's thread starts in
// PrepareForStart; each pass takes the rows the scripted device has due,
// calibrates them through the collected sensors and hands them on to the
// base's point processing.  A device that does not answer ends the thread
// with the source's trouble report.  Live readouts are the base's.
class ScriptedCollectHandler : public GMBLCollectHandler
{
public:
    explicit ScriptedCollectHandler(GMBLSource* source);

    // The base's, then the collection thread; -1 when it could not start.
    int32_t PrepareForStart() override;
    // Sends the deferred commands first, between reads as the interface
    // box's handlers do.
    int32_t DoRetrieveData() override;
    // Set: a real-time handler, whose run is stopped around deferred output
    // commands and started again at the run's period.
    bool NeedsRestartAroundCommands() override { return restartsAroundCommands; }
    double GetRealDeltaT() override { return GetDeltaT(); }
    bool restartsAroundCommands = false;

    // The scripted clock (microseconds) at which the last pass took its
    // rows, -1 before the first pass of the run; any thread.
    int64_t LastPassClock() const { return fLastPassClock.load(); }
    // Passes that ended with -1; any thread.
    int32_t FailedPasses() const { return fFailedPasses.load(); }

private:
    // A counting pass: the counts due, one row each, into every list.
    int32_t TakeCounts(ScriptedDevice* device);

    std::atomic<int64_t> fLastPassClock{-1};
    std::atomic<int32_t> fFailedPasses{0};
    std::vector<double> fRows;
    std::vector<double> fPoints;
    std::vector<int32_t> fChannels;
};

// A run of the source as the coordinator starts one: the latest run gets a
// "Time" column and a column for each of the source's collected sensors that
// has none; a ScriptedCollectHandler is made unless the source has one (or
// one derived from it); then the source is prepared and started.  True when
// its collection thread runs.  Stop it with the source's MBLStopCollection.
void MakeScriptedRunColumns(ScriptedSource* source);
bool StartScriptedRun(ScriptedSource* source);

// Registers ScriptedSource under a standard type code for its life and puts
// back what was registered before.
class ScopedScriptedSourceClass
{
public:
    explicit ScopedScriptedSourceClass(int type, int elementTag = 0);
    ~ScopedScriptedSourceClass();
    ScopedScriptedSourceClass(const ScopedScriptedSourceClass&) = delete;
    ScopedScriptedSourceClass& operator=(const ScopedScriptedSourceClass&) = delete;

private:
    int fType;
    GSourceClass fFormer;
};

// A device source with fixed answers to the slots every concrete source
// supplies, for tests that need one but no device.
class PlainDeviceSource : public GMBLSource
{
public:
    PlainDeviceSource(int type, GStdObject* parent) : GMBLSource(type, parent) {}
    double GetMinimumSamplePeriod() override { return minimumPeriod; }
    int32_t GetSynchronizationDelay() override { return 0; }
    double GetCollectionDeltaT(const GCollectionRecord& record) override { return record.DeltaT; }
    double minimumPeriod = 0.0;
};

// A device source over a scripted device, for headless tests of the device
// source base and of what stands on it.  Never part of the program.
//
// ScriptedDevice: a GDeviceIO whose other side is a script the test fills
// in: bytes per read (with the time each takes on the scripted clock), a
// record of every byte written, writes that fail, reads that bring nothing,
// per channel an auto-ID number and a live value, the fastest period, the
// firmware version, logged data, a point at which it stops answering.
// ScriptedSource: a GMBLSource over that device that answers only the slots
// a concrete source must answer.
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
    std::vector<std::vector<double>> loggedData;
    // The device falls silent after so many answered exchanges (reads,
    // writes, queries); -1: never.
    std::atomic<int32_t> answersLeft{-1};
    int32_t maxPointCount = -1;
    ScriptedClock* clock;

    // --- What happened --------------------------------------------------------
    std::string WrittenText() const;
    std::vector<uint8_t> written;
    // The device's read time-out during each read.
    std::vector<uint32_t> readTimeOuts;
    int32_t readCalls = 0;
    int32_t openCalls = 0;
    int32_t closeCalls = 0;

    // Counts one exchange; false once the device has fallen silent.
    bool Answers();
    // The channels as a worker thread asks them: the scripted source's
    // queries hold this lock, and so does a test that changes a channel
    // while a worker runs.
    std::unique_lock<std::recursive_mutex> LockChannels() { return std::unique_lock<std::recursive_mutex>(fChannelsMutex); }
    // Another sensor (or none, 0) on the channel, under the channels' lock.
    void SetAutoID(int32_t channel, int32_t autoID);
    // Seconds on the scripted clock since the device was opened.
    double RunSeconds() const;

    // Another thread takes the device lock (the owner hands it over) and
    // keeps it for the milliseconds of real time; JoinLockHolder waits for
    // it and hands the lock back to the calling thread.
    void HoldLockOnAnotherThread(int32_t milliseconds);
    void JoinLockHolder();

    int32_t OSOpen(void* openArgument) override;
    int32_t OSClose() override;
    int32_t OSBytesAvailable() override;
    int32_t OSRead(uint8_t* buffer, int32_t* count, int32_t expected) override;
    int32_t OSWrite(const uint8_t* bytes, uint32_t* count) override;
    int32_t OSClearIO() override;

private:
    std::mutex fScriptMutex;
    std::recursive_mutex fChannelsMutex;
    int64_t fOpenedAt = 0;
    std::thread fLockHolder;
};

class ScriptedSource : public GMBLSource
{
public:
    ScriptedSource(int type, GStdObject* parent);
    ~ScriptedSource() override;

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

    // The fastest period without a device.
    double fastestPeriod = 0.05;
    cppstring firmwarePattern;
    // Calls of CheckRemoteDataAvailable.
    int32_t remoteChecks = 0;
};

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

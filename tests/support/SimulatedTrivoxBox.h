// A simulated DAQ box behind the box's platform half, for tests only: the
// shipped program keeps this platform's own half, which lists no box.
//
// While it lives it is the platform half in use.  It lists the names it was
// given; every open device is the one box it simulates.  The box has four
// channels, each with an auto-ID and a signal (value of a sample index).
// Channels are created in the order the source asks; the device's
// acquisition channel count follows the input channels among them (output
// channels, such as the heat pulser's, drive lines only).  A started task
// makes frames available, sample indices from 0 at each start: a number at
// each start (SetStartFrames) and more on demand (AddFrames, from any
// thread).  Reads hand the waiting values out interleaved, one value per
// input channel per frame.  Every write of the digital lines is recorded
// with the clock's time (OSGetMilliseconds, so a test clock scripts it).
// Each channel has a 128-byte smart-sensor memory.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "core/devices/GTrivoxPlatform.h"

class SimulatedTrivoxBox : public GTrivoxPlatform
{
public:
    static constexpr int32_t kChannels = 4;
    // The value of a channel (index from 0) at a sample index.
    using Signal = std::function<double(uint64_t sample)>;
    struct LineWrite
    {
        int64_t ms;
        uint32_t value;
    };
    struct Configuration
    {
        double period;
        int32_t samplesPerChannel;
    };

    // Lists the names (none: the box is not plugged in).
    explicit SimulatedTrivoxBox(std::vector<cppstring> names = {L"Dev1"});
    // Puts back the half it replaced.
    ~SimulatedTrivoxBox() override;
    SimulatedTrivoxBox(const SimulatedTrivoxBox&) = delete;
    SimulatedTrivoxBox& operator=(const SimulatedTrivoxBox&) = delete;

    // --- Test controls (any thread) ---
    void SetNames(std::vector<cppstring> names);
    // The answer of the auto-ID read, channel 1 first (any length).
    void SetAutoIDs(std::vector<int32_t> ids);
    void SetSignal(int32_t channelIndex, Signal signal);
    void SetConstant(int32_t channelIndex, double value);
    void SetMemory(int32_t channelIndex, const std::vector<uint8_t>& bytes);
    // The answer of Open (0: opened).
    void SetOpenResult(int32_t result);
    // The answer of CreateChannel (0: created).
    void SetCreateChannelResult(int32_t result);
    // Frames waiting after each task start.
    void SetStartFrames(uint32_t frames);
    // More frames waiting while the task runs.
    void AddFrames(uint32_t frames);
    // Frames made now, from sample 0 of the channels created so far, that
    // the next task start makes waiting at once (in place of the start
    // frames), so that a measurement leaves their making out.
    void StageFrames(uint32_t frames);
    // Values handed out by each read when positive, even part of a frame
    // (the rest wait); else whole frames.
    void SetReadLimit(int32_t values);

    // --- What happened (any thread) ---
    std::vector<LineWrite> GetLineWrites() const;
    std::vector<Configuration> GetConfigurations() const;
    // Every platform call by name, in order ("Open", "ConfigureAnalogInput", ...).
    std::vector<std::string> GetCalls() const;
    // Channel indices in the acquisition, in creation order.
    std::vector<uint32_t> GetCreatedChannels() const;
    std::vector<int32_t> GetCreatedSensorTypes() const;
    bool IsTaskRunning() const;
    uint64_t GetFramesRead() const;
    void ClearRecords();

    // --- The platform half ---
    std::vector<cppstring> GetAvailableDevices() override;
    cppstring GetDriverVersionString() override;
    int32_t Open(GTrivoxDevice* device, void* openArgument) override;
    int32_t Close(GTrivoxDevice* device) override;
    int32_t BytesAvailable(GTrivoxDevice* device) override;
    int32_t Read(GTrivoxDevice* device, uint8_t* buffer, int32_t* count, int32_t expected) override;
    int32_t Write(GTrivoxDevice* device, const uint8_t* bytes, uint32_t* count) override;
    int32_t ClearIO(GTrivoxDevice* device) override;
    void ConfigureAnalogInput(GTrivoxDevice* device, double period, int32_t samplesPerChannel) override;
    void StartTask(GTrivoxDevice* device) override;
    void StopTask(GTrivoxDevice* device) override;
    uint32_t GetAvailableSamplesPerChannel(GTrivoxDevice* device) override;
    void ReadSamples(GTrivoxDevice* device, std::vector<double>* values, int32_t maximum) override;
    void WriteDigitalLines(GTrivoxDevice* device, uint32_t value) override;
    void ReadAutoIDs(GTrivoxDevice* device, std::vector<int32_t>* ids) override;
    void ReadSensorMemory(GTrivoxDevice* device, int32_t channelIndex, uint8_t* buffer) override;
    int32_t CreateChannel(GTrivoxDevice* device, uint32_t channelIndex, int32_t sensorType) override;

private:
    void Log(const char* call);

    mutable std::mutex fMutex;
    GTrivoxPlatform* fReplaced = nullptr;
    std::vector<cppstring> fNames;
    std::vector<int32_t> fAutoIDs{0, 0, 0, 0};
    std::array<Signal, kChannels> fSignals;
    std::array<std::array<uint8_t, 128>, kChannels> fMemory{};
    int32_t fOpenResult = 0;
    int32_t fCreateChannelResult = 0;
    uint32_t fStartFrames = 10;
    int32_t fReadLimit = 0;
    std::vector<uint32_t> fCreated;
    std::vector<uint32_t> fAcquired;
    std::vector<int32_t> fCreatedTypes;
    bool fRunning = false;
    uint64_t fFramesMade = 0;
    uint64_t fFramesRead = 0;
    std::vector<double> fWaiting;
    // Values before it were read already.
    size_t fReadPosition = 0;
    std::vector<double> fStaged;
    uint64_t fStagedFrames = 0;
    std::vector<LineWrite> fLineWrites;
    std::vector<Configuration> fConfigurations;
    std::vector<std::string> fCalls;
};

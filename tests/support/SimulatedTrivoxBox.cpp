/*
 * Plays the box from memory: the test controls set answers and signals, the platform calls use
 * them and leave records. CreateChannel decides which channels make up a frame, StartTask and
 * AddFrames turn their signals into interleaved values in fWaiting, and ReadSamples hands those on
 * from fReadPosition. Controls and platform calls hold fMutex while they touch this state, so a
 * test thread and an acquisition thread can work at once. The mutex is not recursive: code that
 * holds it must not call another method that locks it. Channels have to exist before frames are
 * staged or started, since without them no values are made.
 */
#include "tests/support/SimulatedTrivoxBox.h"

#include <algorithm>
#include <cstring>

#include "core/devices/GTrivoxDevice.h"
#include "core/foundation/GUtils.h"
#include "core/sensors/SensorRecord.h"

SimulatedTrivoxBox::SimulatedTrivoxBox(std::vector<cppstring> names) : fNames(std::move(names))
{
    // The four signals are filled before the box becomes the platform half, because calling an
    // empty std::function while frames are made would throw.
    for (int32_t channel = 0; channel < kChannels; ++channel)
        SetConstant(channel, 0.0);
    fReplaced = SetTrivoxPlatform(this);
}

SimulatedTrivoxBox::~SimulatedTrivoxBox() { SetTrivoxPlatform(fReplaced); }

void SimulatedTrivoxBox::SetNames(std::vector<cppstring> names)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fNames = std::move(names);
}

void SimulatedTrivoxBox::SetAutoIDs(std::vector<int32_t> ids)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fAutoIDs = std::move(ids);
}

// The signal runs later with fMutex held, so it must not call back into the box's locking methods,
// and it must not be empty. An index outside 0 to 3 is ignored.
void SimulatedTrivoxBox::SetSignal(int32_t channelIndex, Signal signal)
{
    std::lock_guard<std::mutex> lock(fMutex);
    if (channelIndex >= 0 && channelIndex < kChannels)
        fSignals[size_t(channelIndex)] = std::move(signal);
}

void SimulatedTrivoxBox::SetConstant(int32_t channelIndex, double value)
{
    SetSignal(channelIndex, [value](uint64_t) { return value; });
}

void SimulatedTrivoxBox::SetMemory(int32_t channelIndex, const std::vector<uint8_t>& bytes)
{
    std::lock_guard<std::mutex> lock(fMutex);
    if (channelIndex < 0 || channelIndex >= kChannels)
        return;
    auto& memory = fMemory[size_t(channelIndex)];
    // Zeroing first keeps nothing of an earlier, longer content: 20 bytes given leave 108 zeros
    // after them, and bytes beyond 128 are dropped.
    memory.fill(0);
    std::copy_n(bytes.begin(), std::min(bytes.size(), memory.size()), memory.begin());
}

void SimulatedTrivoxBox::SetOpenResult(int32_t result)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fOpenResult = result;
}

void SimulatedTrivoxBox::SetCreateChannelResult(int32_t result)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fCreateChannelResult = result;
}

void SimulatedTrivoxBox::SetStartFrames(uint32_t frames)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fStartFrames = frames;
}

// Sample indices run on from call to call through fFramesMade. With channels 0 and 2 created in
// that order, two frames after a start append s0(0), s2(0), s0(1), s2(1). A channel index of 4 or
// more yields 0.0, which keeps its place in the frame.
void SimulatedTrivoxBox::AddFrames(uint32_t frames)
{
    std::lock_guard<std::mutex> lock(fMutex);
    if (!fRunning || fAcquired.empty())
        return;
    fWaiting.reserve(fWaiting.size() + size_t(frames) * fAcquired.size());
    for (uint32_t frame = 0; frame < frames; ++frame, ++fFramesMade)
        for (uint32_t channel : fAcquired)
            fWaiting.push_back(channel < uint32_t(kChannels) ? fSignals[channel](fFramesMade) : 0.0);
}

// Works while no task runs, but uses the channels created so far, so call it after CreateChannel.
// A second call replaces what the first one staged.
void SimulatedTrivoxBox::StageFrames(uint32_t frames)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fStaged.clear();
    fStaged.reserve(size_t(frames) * fAcquired.size());
    for (uint64_t frame = 0; frame < frames; ++frame)
        for (uint32_t channel : fAcquired)
            fStaged.push_back(channel < uint32_t(kChannels) ? fSignals[channel](frame) : 0.0);
    // With no input channel nothing was staged, and zero makes the next start fall back to the
    // start frames.
    fStagedFrames = fAcquired.empty() ? 0 : frames;
}

void SimulatedTrivoxBox::SetReadLimit(int32_t values)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fReadLimit = values;
}

std::vector<SimulatedTrivoxBox::LineWrite> SimulatedTrivoxBox::GetLineWrites() const
{
    std::lock_guard<std::mutex> lock(fMutex);
    return fLineWrites;
}

std::vector<SimulatedTrivoxBox::Configuration> SimulatedTrivoxBox::GetConfigurations() const
{
    std::lock_guard<std::mutex> lock(fMutex);
    return fConfigurations;
}

std::vector<std::string> SimulatedTrivoxBox::GetCalls() const
{
    std::lock_guard<std::mutex> lock(fMutex);
    return fCalls;
}

// Holds output channels too, entry for entry with GetCreatedSensorTypes; only fAcquired leaves
// them out.
std::vector<uint32_t> SimulatedTrivoxBox::GetCreatedChannels() const
{
    std::lock_guard<std::mutex> lock(fMutex);
    return fCreated;
}

std::vector<int32_t> SimulatedTrivoxBox::GetCreatedSensorTypes() const
{
    std::lock_guard<std::mutex> lock(fMutex);
    return fCreatedTypes;
}

bool SimulatedTrivoxBox::IsTaskRunning() const
{
    std::lock_guard<std::mutex> lock(fMutex);
    return fRunning;
}

// A running total: neither a new start, Open, Close nor ClearRecords sets it back, so compare two
// readings to measure one run.
uint64_t SimulatedTrivoxBox::GetFramesRead() const
{
    std::lock_guard<std::mutex> lock(fMutex);
    return fFramesRead;
}

void SimulatedTrivoxBox::ClearRecords()
{
    std::lock_guard<std::mutex> lock(fMutex);
    fLineWrites.clear();
    fConfigurations.clear();
    fCalls.clear();
}

// Takes no lock itself; the caller must already hold fMutex.
void SimulatedTrivoxBox::Log(const char* call) { fCalls.emplace_back(call); }

std::vector<cppstring> SimulatedTrivoxBox::GetAvailableDevices()
{
    std::lock_guard<std::mutex> lock(fMutex);
    Log("GetAvailableDevices");
    return fNames;
}

cppstring SimulatedTrivoxBox::GetDriverVersionString() { return cppstring(); }

// Clears channels and waiting values even when the scripted result reports a failure. Signals,
// auto-IDs, sensor memory and the call records outlast it.
int32_t SimulatedTrivoxBox::Open(GTrivoxDevice* device, void*)
{
    std::lock_guard<std::mutex> lock(fMutex);
    Log("Open");
    fCreated.clear();
    fCreatedTypes.clear();
    fAcquired.clear();
    fWaiting.clear();
    fReadPosition = 0;
    fRunning = false;
    device->fAcquisitionChannelCount = 0;
    return fOpenResult;
}

int32_t SimulatedTrivoxBox::Close(GTrivoxDevice* device)
{
    std::lock_guard<std::mutex> lock(fMutex);
    Log("Close");
    fCreated.clear();
    fCreatedTypes.clear();
    fAcquired.clear();
    fWaiting.clear();
    fReadPosition = 0;
    fRunning = false;
    device->fAcquisitionChannelCount = 0;
    return 0;
}

int32_t SimulatedTrivoxBox::BytesAvailable(GTrivoxDevice*) { return 0; }

int32_t SimulatedTrivoxBox::Read(GTrivoxDevice*, uint8_t*, int32_t* count, int32_t)
{
    if (count != nullptr)
        *count = 0;
    return 0;
}

int32_t SimulatedTrivoxBox::Write(GTrivoxDevice*, const uint8_t*, uint32_t* count)
{
    if (count != nullptr)
        *count = 0;
    return 0;
}

int32_t SimulatedTrivoxBox::ClearIO(GTrivoxDevice*) { return 0; }

void SimulatedTrivoxBox::ConfigureAnalogInput(GTrivoxDevice*, double period, int32_t samplesPerChannel)
{
    std::lock_guard<std::mutex> lock(fMutex);
    Log("ConfigureAnalogInput");
    fConfigurations.push_back({period, samplesPerChannel});
}

void SimulatedTrivoxBox::StartTask(GTrivoxDevice*)
{
    // Carries the number of frames out of the locked block, because AddFrames locks fMutex itself
    // and would deadlock if called inside it.
    uint32_t frames = 0;
    {
        std::lock_guard<std::mutex> lock(fMutex);
        Log("StartTask");
        fRunning = true;
        fWaiting.clear();
        fReadPosition = 0;
        fFramesMade = 0;
        frames = fStartFrames;
        // Staged frames replace the start frames. The swap avoids copying values, and fFramesMade
        // takes their number, so after 50 staged frames the next AddFrames goes on at sample 50.
        if (fStagedFrames > 0)
        {
            fWaiting.swap(fStaged);
            fFramesMade = fStagedFrames;
            fStagedFrames = 0;
            frames = 0;
        }
    }
    AddFrames(frames);
}

// Values already waiting stay readable after the stop; only AddFrames refuses to make more.
void SimulatedTrivoxBox::StopTask(GTrivoxDevice*)
{
    std::lock_guard<std::mutex> lock(fMutex);
    Log("StopTask");
    fRunning = false;
}

uint32_t SimulatedTrivoxBox::GetAvailableSamplesPerChannel(GTrivoxDevice*)
{
    std::lock_guard<std::mutex> lock(fMutex);
    // Counts whole frames only: 7 unread values over 3 channels give 2.
    return fAcquired.empty() ? 0 : uint32_t((fWaiting.size() - fReadPosition) / fAcquired.size());
}

// Appends to the caller's vector and leaves its earlier content in place.
void SimulatedTrivoxBox::ReadSamples(GTrivoxDevice*, std::vector<double>* values, int32_t maximum)
{
    std::lock_guard<std::mutex> lock(fMutex);
    if (values == nullptr || fAcquired.empty())
        return;
    size_t count = fWaiting.size() - fReadPosition;
    // A negative maximum means no limit from the caller.
    if (maximum >= 0)
        count = std::min(count, size_t(maximum));
    if (fReadLimit > 0)
        count = std::min(count, size_t(fReadLimit));
    // Without a read limit the count is cut to whole frames: a maximum of 5 with 2 channels hands
    // out 4 values. With a limit, a read may end inside a frame and the next one resumes there.
    if (fReadLimit <= 0)
        count -= count % fAcquired.size();
    const auto from = fWaiting.begin() + std::ptrdiff_t(fReadPosition);
    values->insert(values->end(), from, from + std::ptrdiff_t(count));
    fReadPosition += count;
    // Emptying the buffer once all is read keeps it from growing through a long run; until then
    // only the position moves.
    if (fReadPosition == fWaiting.size())
    {
        fWaiting.clear();
        fReadPosition = 0;
    }
    fFramesRead += count / fAcquired.size();
}

void SimulatedTrivoxBox::WriteDigitalLines(GTrivoxDevice*, uint32_t value)
{
    // The clock is read before the lock, so time spent waiting for the mutex does not shift the
    // recorded moment.
    const int64_t ms = int64_t(OSGetMilliseconds());
    std::lock_guard<std::mutex> lock(fMutex);
    Log("WriteDigitalLines");
    fLineWrites.push_back({ms, value});
}

void SimulatedTrivoxBox::ReadAutoIDs(GTrivoxDevice*, std::vector<int32_t>* ids)
{
    std::lock_guard<std::mutex> lock(fMutex);
    Log("ReadAutoIDs");
    if (ids != nullptr)
        *ids = fAutoIDs;
}

// The buffer must have room for 128 bytes, which are written in full; an unknown channel reads as
// zeros.
void SimulatedTrivoxBox::ReadSensorMemory(GTrivoxDevice*, int32_t channelIndex, uint8_t* buffer)
{
    std::lock_guard<std::mutex> lock(fMutex);
    Log("ReadSensorMemory");
    if (buffer == nullptr)
        return;
    if (channelIndex >= 0 && channelIndex < kChannels)
        std::memcpy(buffer, fMemory[size_t(channelIndex)].data(), 128);
    else
        std::memset(buffer, 0, 128);
}

int32_t SimulatedTrivoxBox::CreateChannel(GTrivoxDevice* device, uint32_t channelIndex, int32_t sensorType)
{
    std::lock_guard<std::mutex> lock(fMutex);
    Log("CreateChannel");
    // A scripted failure is logged as a call, but leaves the channel lists and the device's count
    // unchanged.
    if (fCreateChannelResult != 0)
        return fCreateChannelResult;
    fCreated.push_back(channelIndex);
    fCreatedTypes.push_back(sensorType);
    // Output channels drive lines; they take no part in the acquisition.
    if (sensorType != kSensorTypeHeatPulser && sensorType != kSensorTypeDigitalOut &&
        sensorType != kSensorTypeAnalogOut)
        fAcquired.push_back(channelIndex);
    // Two inputs and one heat pulser give a count of 2, the number of values in each frame.
    device->fAcquisitionChannelCount = uint32_t(fAcquired.size());
    return 0;
}

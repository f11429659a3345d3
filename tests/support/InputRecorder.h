// A read callback of a device that keeps what its listener delivered.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

// The input a listener delivered to a read callback, chunk by chunk.
class InputRecorder
{
public:
    static int32_t Callback(uint8_t* bytes, int32_t count, void* context)
    {
        InputRecorder* recorder = static_cast<InputRecorder*>(context);
        std::lock_guard<std::mutex> lock(recorder->fMutex);
        recorder->fChunks.emplace_back(bytes, bytes + count);
        recorder->fChanged.notify_all();
        return 0;
    }
    // Waits up to 5 s for the number of chunks.
    bool WaitForChunks(size_t count)
    {
        std::unique_lock<std::mutex> lock(fMutex);
        return fChanged.wait_for(lock, std::chrono::seconds(5), [&] { return fChunks.size() >= count; });
    }
    std::vector<std::vector<uint8_t>> Chunks()
    {
        std::lock_guard<std::mutex> lock(fMutex);
        return fChunks;
    }

private:
    std::mutex fMutex;
    std::condition_variable fChanged;
    std::vector<std::vector<uint8_t>> fChunks;
};

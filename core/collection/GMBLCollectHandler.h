// The collection engine of one device source: it runs a collection or a
// live readout on a worker thread and hands the points to the source.
#pragma once

#include <atomic>
#include <cstdint>

class GMBLSource;

class GMBLCollectHandler
{
public:
    explicit GMBLCollectHandler(GMBLSource* source);
    virtual ~GMBLCollectHandler();
    GMBLCollectHandler(const GMBLCollectHandler&) = delete;
    GMBLCollectHandler& operator=(const GMBLCollectHandler&) = delete;

    // Readies a run; 0 on success.
    virtual int32_t PrepareForStart();

    GMBLSource* GetSource() const { return fSource; }

    // A collection runs.
    std::atomic<bool> collecting{false};

private:
    GMBLSource* fSource;
};

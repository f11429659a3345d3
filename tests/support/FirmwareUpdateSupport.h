// A device source that can be updated and its scripted updater, for tests of
// the firmware-update flow without a real device: the updater writes the
// source's status row as a real one does and ends with the scripted result,
// once the test lets it (or the updating flag is cleared).
#pragma once

#include <atomic>
#include <functional>
#include <thread>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLSource.h"
#include "core/devices/GDeviceIO.h"
#include "core/interfacebox/GFirmwareUpdater.h"
#include "core/objects/GStdTypes.h"
#include "tests/support/ScriptedDeviceSupport.h"

// An open device that answers nothing; the source's lock handling is the base's.
class FirmwareTestDevice : public GDeviceIO
{
public:
    explicit FirmwareTestDevice(const cppstring& location)
        : GDeviceIO(kStdTypeDeviceIOUSBTessora, nullptr, GPortRef(2, location, location, 2295, 1))
    {
    }
    ~FirmwareTestDevice() override
    {
        if (IsOpen())
            Close();
    }
    int32_t OSOpen(void*) override { return 0; }
    int32_t OSClose() override { return 0; }
};

// What the scripted updater does, shared by the source and its updaters.
struct FirmwareScript
{
    int32_t result = 0;
    // The updater writes range, step and status text, then waits until
    // release is set or the source's updating flag is cleared.
    bool gated = false;
    std::atomic<bool> release{false};
    std::atomic<int> runs{0};
    std::atomic<int> started{0};
    // Set once the updater's own writes are done: a test waits for this
    // rather than reading the rows, whose locks the writes only try.
    std::atomic<bool> written{false};
    // Extra work on the worker thread (any writes the test wants).
    std::function<void(GMBLSource*)> work;
};

class FirmwareTestUpdater : public GFirmwareUpdater
{
public:
    FirmwareTestUpdater(GMBLSource* source, FirmwareScript* script) : GFirmwareUpdater(source), fScript(script) {}
    int32_t DoFirmwareUpdate() override
    {
        ++fScript->runs;
        ++fScript->started;
        if (GMBLBrain* coordinator = GetMBLBrain(false))
        {
            coordinator->SetFirmwareUpdateRange(source->GetID(), 200);
            coordinator->SetFirmwareUpdateStep(source->GetID(), 50);
            coordinator->SetFirmwareUpdateStatusText(source->GetID(), L"sending");
        }
        if (fScript->work)
            fScript->work(source);
        fScript->written = true;
        while (fScript->gated && !fScript->release && source->IsUpdatingFirmware())
            std::this_thread::yield();
        return fScript->result;
    }

private:
    FirmwareScript* fScript;
};

// A connected source whose firmware can be updated: version on the device,
// required version and newest file version as the test sets them.
class UpdatableTestSource : public PlainDeviceSource
{
public:
    UpdatableTestSource(GStdObject* parent, const cppstring& location)
        : PlainDeviceSource(kStdTypeSourceMBLTessora, parent)
    {
        auto* device = new FirmwareTestDevice(location);
        device->Open(nullptr);
        SetPortRef(device->GetPortRef());
        SetDevice(device);
        SetSourceName(location);
    }
    bool SupportsFirmwareUpdate() override { return supportsUpdate; }
    double GetRequiredFirmwareVersion() override { return requiredVersion; }
    double GetAvailableFirmwareVersion() override { return fileVersion; }
    cppstring GetFirmwareFilePattern() override { return L"test-fw*.hex"; }
    GFirmwareUpdater* CreateFirmwareUpdater() override { return new FirmwareTestUpdater(this, &script); }

    bool supportsUpdate = true;
    double requiredVersion = 6.0626;
    double fileVersion = 6.0627;
    FirmwareScript script;
};

// Waits (yielding, no clock) until the source's firmware thread has ended
// its work.
inline void WaitForFirmwareThread(GMBLSource* source)
{
    while (source->GetFirmwareThread() != nullptr && source->GetFirmwareThread()->IsAlive())
        std::this_thread::yield();
}

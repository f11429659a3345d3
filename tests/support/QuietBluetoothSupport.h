// A Bluetooth platform whose links take every write and send nothing, and a
// wireless-system source opened only as far as its blob source goes, for
// tests, benchmarks and fuzz targets that deliver the unit's bytes
// themselves.
#pragma once

#include <cstdint>
#include <vector>

#include "core/devices/GBluetoothDevice.h"
#include "core/devices/GMBLQuistrelSource.h"
#include "core/devices/GQuistrelDevice.h"
#include "core/devices/OSBluetoothLink.h"
#include "core/foundation/GCircularBuffer.h"
#include "core/objects/GMessages.h"
#include "core/objects/GStdTypes.h"

// Takes every write; answers nothing.
class QuietBluetoothLink : public OSBluetoothLink
{
public:
    bool OSInitialize() override { return true; }
    void OSUninitialize() override {}
    int32_t OSOpen(void*) override { return 0; }
    int32_t OSClose() override { return 0; }
    int32_t OSClearIO() override { return 0; }
    int32_t OSBytesAvailable() override { return 0; }
    int32_t OSRead(uint8_t*, int32_t* count, int32_t) override
    {
        *count = 0;
        return 0;
    }
    int32_t OSWrite(const uint8_t*, uint32_t*) override { return 0; }
};

// Gives every Bluetooth device a quiet link; finds no device.
class QuietBluetoothPlatform : public GBluetoothPlatform
{
public:
    void Startup(GBluetoothDevice* device) override { device->SetLink(new QuietBluetoothLink); }
    void Shutdown(GBluetoothDevice* device) override
    {
        delete device->GetLink();
        device->SetLink(nullptr);
    }
    bool IsAvailable(bool) override { return true; }
    bool HasDevicePicker() override { return false; }
    bool PickDevice(const cppstring&, GPortRef*) override { return false; }
    std::vector<GPortRef> ScanForDevices(const cppstring&, cppstring*) override { return {}; }
    bool SetSynchronizedStart(bool) override { return false; }
};

// A wireless-system source with its device, rings (one per device channel,
// channels of them) and receiver, without the unit's opening exchange.
class QuistrelRingSource : public GMBLQuistrelSource
{
public:
    QuistrelRingSource() : GMBLQuistrelSource(nullptr) {}
    int32_t OpenRings(const GPortRef& port, int32_t channels = kChannelCount)
    {
        SetDevice(new GQuistrelDevice(kStdTypeDeviceIOBluetooth, nullptr, port));
        if (channels != kChannelCount)
            GetDevice()->Message(kMsgDeviceSetSubPacketValues, &channels);
        if (GMBLBlobSource::InitDevice(port) != 0)
            return -1;
        return GDeviceIOSource::OpenDevice(port);
    }
    // What the ring of a device channel holds (channel 7 is not channel 1
    // here); emptied.
    std::vector<int32_t> Ring(int32_t channel)
    {
        GCircularBuffer* ring = GetChannelRing(channel);
        if (ring == nullptr)
            return {};
        std::vector<int32_t> values(size_t(ring->GetBytesAvailable() / 4));
        ring->Read(reinterpret_cast<uint8_t*>(values.data()), int32_t(values.size() * 4));
        return values;
    }
};

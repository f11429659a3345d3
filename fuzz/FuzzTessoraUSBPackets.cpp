// Feeds packets of 1 to 64 bytes to the interface box's USB read callback in
// every reply mode, with any number of values per record, and drains the
// receive FIFO through the device's reads.  Nothing may read past a packet
// (each lies in a heap block of its own size, watched by the address
// sanitizer), a packet never adds more than its own bytes, a binary packet
// adds whole records of at most one sub-packet, the FIFO never holds more
// than 65536 bytes and a read never delivers more than it was asked for.
//
// Input: byte 0 the modes (bit 0 text mode, bit 1 sub-packets, bit 2 the
// FIFO filled first until byte 2 tells the bytes left free), byte 1 the
// values per record (signed), byte 2 that free space; then packets, each a
// byte whose low 6 bits + 1 give its length and whose top bits pick how
// much is read after it, then that many bytes (cut short at the end).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <vector>

#include "core/foundation/GTrace.h"
#include "core/interfacebox/GUSBTessoraDevice.h"
#include "core/objects/GStdTypes.h"
#include "platform/BulkPipe/SimulatedBulkPipeDriver.h"

namespace
{
const char kBoxNode[] = "/dev/tlxusbboxfuzz";

// One open device for the whole run; its listener waits for nothing.
GUSBTessoraDevice& Device()
{
    static GUSBTessoraDevice* device = [] {
        auto* driver = new SimulatedBulkPipeDriver;
        driver->AddNode(kBoxNode);
        driver->SetReadTimeOutOverride(0);
        auto* made = new GUSBTessoraDevice(kStdTypeDeviceIOUSBTessora, nullptr,
                                           GPortRef(2, L"/dev/tlxusbboxfuzz", L"fuzz", 2295, 1));
        if (made->Open(nullptr) != 0)
            std::abort();
        made->SetTimeOut(0);
        return made;
    }();
    return *device;
}

void Deliver(GUSBTessoraDevice& device, const uint8_t* bytes, int32_t count)
{
    // Exactly the packet's bytes, so that a read past them is seen.
    std::unique_ptr<uint8_t[]> packet(new uint8_t[size_t(count)]);
    std::memcpy(packet.get(), bytes, size_t(count));
    GUSBTessoraDevice::XReadCallback(packet.get(), count, &device);
}

int32_t Available(GUSBTessoraDevice& device)
{
    const int32_t available = device.BytesAvailable();
    if (available < 0 || available > GUSBTessoraDevice::kFifoCapacity)
        std::abort();
    return available;
}

void Drain(GUSBTessoraDevice& device, int32_t wanted)
{
    const int32_t before = Available(device);
    std::vector<uint8_t> buffer(size_t(wanted) + 1, 0xA5);
    int32_t count = wanted;
    if (device.Read(buffer.data(), &count, wanted) != 0 || count < 0 || count > wanted ||
        count != std::min(before, wanted) || buffer[size_t(wanted)] != 0xA5)
        std::abort();
    if (Available(device) != before - count)
        std::abort();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    std::wostringstream traces;
    SetTraceDumpStream(&traces);
    GUSBTessoraDevice& device = Device();
    device.ClearIO();

    bool text = false;
    device.Message(kMsgDeviceSetTextMode, &text);
    bool subPackets = false;
    device.Message(kMsgDeviceSetSubPacketMode, &subPackets);
    if ((data[0] & 4) != 0)
    {
        const int32_t filled = GUSBTessoraDevice::kFifoCapacity - data[2];
        const std::vector<uint8_t> plain(64, 'p');
        while (Available(device) < filled)
            Deliver(device, plain.data(), std::min(64, filled - Available(device)));
        if (Available(device) != filled)
            std::abort();
    }
    text = (data[0] & 1) != 0;
    device.Message(kMsgDeviceSetTextMode, &text);
    subPackets = (data[0] & 2) != 0;
    device.Message(kMsgDeviceSetSubPacketMode, &subPackets);
    int32_t values = int8_t(data[1]);
    device.Message(kMsgDeviceSetSubPacketValues, &values);

    size_t at = 3;
    while (at < size)
    {
        const int32_t length = int32_t(std::min<size_t>((data[at] & 63) + 1, size - at - 1));
        const int readChoice = data[at] >> 6;
        ++at;
        if (length <= 0)
            break;
        const int32_t before = Available(device);
        Deliver(device, data + at, length);
        at += size_t(length);
        const int32_t added = Available(device) - before;
        if (added < 0 || added > length)
            std::abort();
        if (length == 64 && !text && subPackets && added > 0)
        {
            const int32_t record = 2 * values + 4;
            if (values < 0 || values > GUSBTessoraDevice::kMaximumValuesPerRecord || added % record != 0 ||
                added > 4 * record)
                std::abort();
        }
        if (readChoice == 1)
            Drain(device, 1);
        else if (readChoice == 2)
            Drain(device, 17);
        else if (readChoice == 3)
            Drain(device, Available(device));
    }
    Drain(device, Available(device));
    if (Available(device) != 0)
        std::abort();
    SetTraceDumpStream(nullptr);
    return 0;
}

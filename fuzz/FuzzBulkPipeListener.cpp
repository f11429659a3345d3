// Feeds arbitrary transfers from the simulated driver's far end to the
// listener of a bulk-pipe device, in packet or raw mode, into its FIFO or a
// read callback.  Nothing may crash or read past the listener's buffer (the
// address sanitizer watches it), a delivered chunk is never longer than the
// largest payload, and the FIFO never holds more than its 20000 bytes.
//
// Input: the first byte chooses the mode (bit 0: raw) and the receiver
// (bit 1: a read callback); then transfers, each a 16-bit little-endian
// length and that many bytes (cut short at the end of the input).
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "core/devices/GUSBBulkPipeDevice.h"
#include "core/foundation/GTrace.h"
#include "core/objects/GStdTypes.h"
#include "platform/BulkPipe/SimulatedBulkPipeDriver.h"

namespace
{
const char kNode[] = "/dev/tlxusbfuzz";

SimulatedBulkPipeDriver& Driver()
{
    static SimulatedBulkPipeDriver* driver = [] {
        auto* made = new SimulatedBulkPipeDriver;
        made->AddNode(kNode);
        made->SetReadTimeOutOverride(0);
        return made;
    }();
    return *driver;
}

int32_t CheckChunk(uint8_t*, int32_t count, void*)
{
    if (count <= 0 || uint32_t(count) > GUSBBulkPipeDevice::kMaximumPayload)
        std::abort();
    return 0;
}

// Until the listener has taken everything and waits, or has ended.
void WaitForListener(const GUSBBulkPipeDevice& device)
{
    for (int i = 0; i < 20000; ++i)
    {
        if (!device.IsListenerRunning() || Driver().IsReaderWaiting(kNode))
            return;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    std::abort();   // the listener neither ends nor takes its input
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    std::wostringstream traces;
    SetTraceDumpStream(&traces);
    SimulatedBulkPipeDriver& driver = Driver();

    auto device = std::make_unique<GUSBBulkPipeDevice>(kStdTypeDeviceIOUSBTessora, nullptr,
                                                       GPortRef(2, L"/dev/tlxusbfuzz", L"fuzz", 2295, 1));
    device->SetPacketMode((data[0] & 1) == 0);
    if ((data[0] & 2) != 0)
        device->SetReadCallback(&CheckChunk, nullptr);
    if (device->Open(nullptr) != 0)
        std::abort();

    size_t at = 1;
    while (at < size)
    {
        size_t length = data[at];
        if (at + 1 < size)
            length |= size_t(data[at + 1]) << 8;
        at += 2;
        if (at > size)
            at = size;
        if (length > size - at)
            length = size - at;
        driver.SendTransfer(kNode, std::vector<uint8_t>(data + at, data + at + length));
        at += length;
        WaitForListener(*device);
        if (device->BytesAvailable() > GUSBBulkPipeDevice::kFifoSize)
            std::abort();
    }
    if (device->Close() != 0)
        std::abort();
    device.reset();
    SetTraceDumpStream(nullptr);
    return 0;
}

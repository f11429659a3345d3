// The Linux half of the interface box on USB: the FIFO's life around the
// bulk pipe's open and close, and the operations over it.
#include "core/interfacebox/GUSBTessoraDevice.h"

namespace
{
constexpr int kAvailableLockTries = 10;
}

bool GUSBTessoraDevice::OSInitialize()
{
    SetEndpoints(kInEndpoint, kOutEndpoint);
    SetPacketMode(false);
    SetReadCallback(&GUSBTessoraDevice::XReadCallback, this);
    return GUSBBulkPipeDevice::OSInitialize();
}

void GUSBTessoraDevice::OSUninitialize()
{
    GUSBBulkPipeDevice::OSUninitialize();
    FreeFifo();
}

int32_t GUSBTessoraDevice::OSOpen(void* openArgument)
{
    // After a close that failed the listener may still fill the old FIFO:
    // it is kept, emptied.
    if (fFifoLock == nullptr)
        fFifoLock = OSNewRecursiveMutex();
    if (fFifoLock == nullptr)
        return -1;
    if (fFifo == nullptr)
    {
        fFifo = new uint8_t[kFifoCapacity];
        fFifoSize = kFifoCapacity;
        fFifoCount = 0;
        fFifo[0] = 0;
    }
    else
        XClearIO();
    fSubPacketValueCount = 1;
    bool subPackets = false;
    GDeviceIO::Message(kMsgDeviceSetSubPacketMode, &subPackets);

    const int32_t result = GUSBBulkPipeDevice::OSOpen(openArgument);
    if (result == 0)
        return 0;
    if (!IsListenerRunning())
        FreeFifo();
    return -1;
}

int32_t GUSBTessoraDevice::OSClose()
{
    if (GUSBBulkPipeDevice::OSClose() != 0)
        return -1;
    FreeFifo();
    return 0;
}

int32_t GUSBTessoraDevice::OSBytesAvailable()
{
    if (fFifoLock == nullptr || !OSTryLockRecursiveMutex(fFifoLock, kAvailableLockTries))
        return 0;
    const int32_t available = fFifoCount;
    OSUnlockRecursiveMutex(fFifoLock);
    return available;
}

int32_t GUSBTessoraDevice::OSRead(uint8_t* buffer, int32_t* count, int32_t maximum)
{
    return XRead(buffer, count, maximum);
}

int32_t GUSBTessoraDevice::OSWrite(const uint8_t* bytes, uint32_t* count)
{
    return GUSBBulkPipeDevice::OSWrite(bytes, count);
}

int32_t GUSBTessoraDevice::OSClearIO()
{
    XClearIO();
    return 0;
}

int32_t GUSBTessoraDevice::OSExpectSubPackets(int16_t /*count*/) { return 0; }

int32_t GUSBTessoraDevice::OSIgnoreSubPackets() { return 0; }

int32_t GUSBTessoraDevice::OSSetModeText(bool /*on*/) { return 0; }

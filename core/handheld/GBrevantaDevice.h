// The handheld logger, reached through the second device library: the
// handheld itself (library kind 5) and its file-transfer child (kind 8).
// The library's own device lock, re-entrant for the thread that holds it,
// stands in for the base's recursive mutex.
#pragma once

#include <cstdint>
#include <vector>

#include "core/devices/GDeviceIO.h"
#include "core/foundation/cppstring.h"
#include "platform/MERNIO/MERNIO.h"

class GBrevantaDevice : public GDeviceIO
{
public:
    // The port type of a handheld.
    static constexpr int32_t kPortType = 12;
    // How long the library may take to grant the handheld to this program.
    static constexpr uint32_t kOwnershipTimeoutMs = 12000;
    static constexpr uint32_t kRemoteQueryTimeoutMs = 2000;

    // Both handles null, usable.
    GBrevantaDevice(int type, GStdObject* parent, const GPortRef& port);
    // Closes the handles still open (once: Close nulls them).
    ~GBrevantaDevice() override;

    // The base's close, except that a handheld that is gone (its lock then
    // fails) is closed all the same.
    int32_t Close() override;
    // The library lock of the handheld's handle; true when it answers 0.
    bool LockIO(int32_t timeoutMs) override;
    bool UnlockIO() override;
    int32_t OSOpen(void* openArgument) override;
    int32_t OSClose() override;
    // Opens the handheld: asks first while it logs on its own, takes it for
    // this program, finds its file-transfer child.  True when the handheld's
    // handle is open; the opening thread then holds its lock, as the owner
    // of any device does.
    bool CreateIOMutex() override;
    // Releases the lock, closes both handles (failures traced) and nulls them.
    void UnlockAndDestroyMutex() override;
    // The file-transfer child's lock.
    bool LockFTLDevice(int32_t timeoutMs);
    bool UnlockFTLDevice();

    MERNIO_DEVICE_HANDLE GetDeviceHandle() const { return fDevice; }
    MERNIO_DEVICE_HANDLE GetFTLDeviceHandle() const { return fFTLDevice; }
    // False after the person declined or the library refused the handheld.
    bool IsUsable() const { return fUsable; }

    // Empties the names, then fills them with the library names of every
    // handheld present, in the library's order.
    static void GetAllPhysicallyConnectedDevices(std::vector<cppstring>* names);
    static std::vector<cppstring> GetAllPhysicallyConnectedDevices();
    // The handhelds no source uses: in menu form one text of
    // IDSX_CONNECT_BREVANTA each, else their names; a 12 each in kinds
    // (may be null).
    static void GetUnusedPorts(bool menuForm, std::vector<cppstring>* names, std::vector<int32_t>* kinds);

    // The handheld names seen at the last enumeration (by the coordinator or
    // the USB hot-plug poll); empty at start.
    static inline std::vector<cppstring> sKnownDevicePaths;

private:
    // Closes the handheld again after a refusal; false.
    bool Refuse();
    // The open child of this handheld, or null.
    MERNIO_DEVICE_HANDLE OpenFileTransferChild();

    MERNIO_DEVICE_HANDLE fDevice = nullptr;
    MERNIO_DEVICE_HANDLE fFTLDevice = nullptr;
    bool fUsable = true;
};

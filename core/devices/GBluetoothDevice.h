// A device on a Bluetooth serial link: every platform operation goes to the
// link half that the platform's start-up hook gives it.  Without a link half
// (this platform) it never opens.
#pragma once

#include <cstdint>
#include <vector>

#include "core/devices/GDeviceIO.h"
#include "core/foundation/cppstring.h"

class OSBluetoothLink;

// The name prefix under which the wireless system's devices are looked for.
constexpr wchar_t kBluetoothDeviceNamePrefix[] = L"TalbrixHNTX";

class GBluetoothDevice : public GDeviceIO
{
public:
    // Runs the start-up hook, which may give the device its link half.
    GBluetoothDevice(int type, GStdObject* parent, const GPortRef& port);
    // Closes an open device, then runs the shut-down hook.
    ~GBluetoothDevice() override;

    bool OSInitialize() override;
    void OSUninitialize() override;
    int32_t OSOpen(void* openArgument) override;
    int32_t OSClose() override;
    int32_t OSBytesAvailable() override;
    int32_t OSRead(uint8_t* buffer, int32_t* count, int32_t expected) override;
    int32_t OSWrite(const uint8_t* bytes, uint32_t* count) override;
    int32_t OSClearIO() override;

    // The link half; the start-up hook sets it, the shut-down hook releases it.
    OSBluetoothLink* GetLink() const { return fLink; }
    void SetLink(OSBluetoothLink* link) { fLink = link; }

private:
    OSBluetoothLink* fLink = nullptr;
};

// For a platform half whose device on the port dropped: posts message 317
// with a copy of the port to the application object (nothing while there is
// none).  Any thread.
void PostDisconnectMessage(const GPortRef* port);

// The Bluetooth platform functions.
void OSBluetoothStartup(GBluetoothDevice* device);
void OSBluetoothShutdown(GBluetoothDevice* device);
bool OSIsBluetoothAvailable(bool flag);
bool OSHasBluetoothDevicePicker();
// The platform's own chooser; true when the person chose a device.
bool OSPickBluetoothDevice(const cppstring& namePrefix, GPortRef* port);
// One port reference (port type 3) per device found; error may receive a text.
std::vector<GPortRef> OSScanForBluetoothDevices(const cppstring& namePrefix, cppstring* error);
// Around a synchronised start of several sources: true before, false after.
bool OSSetBluetoothSynchronizedStart(bool on);
// The wireless ports of that source kind visible now; none on this platform.
std::vector<GPortRef> OSGetBluetoothPorts(int kind);

// A Bluetooth platform in place of this platform's stubs (tests): each
// platform function asks it while it is set.
class GBluetoothPlatform
{
public:
    virtual ~GBluetoothPlatform() = default;
    virtual void Startup(GBluetoothDevice* device) = 0;
    virtual void Shutdown(GBluetoothDevice* device) = 0;
    virtual bool IsAvailable(bool flag) = 0;
    virtual bool HasDevicePicker() = 0;
    virtual bool PickDevice(const cppstring& namePrefix, GPortRef* port) = 0;
    virtual std::vector<GPortRef> ScanForDevices(const cppstring& namePrefix, cppstring* error) = 0;
    virtual bool SetSynchronizedStart(bool on) = 0;
    // The visible ports of a source kind; none unless a test lists some.
    virtual std::vector<GPortRef> GetPorts(int) { return {}; }
};
// Null puts the stubs back; answers the platform replaced.
GBluetoothPlatform* SetBluetoothPlatform(GBluetoothPlatform* platform);
GBluetoothPlatform* GetBluetoothPlatform();

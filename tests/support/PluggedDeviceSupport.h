// Device kinds for tests of source creation and the USB scan: a scripted
// source whose device is found by port location in a table of plugged
// devices the test fills in.  Never part of the program.
#pragma once

#include <map>
#include <vector>

#include "core/app/GMainWindow.h"
#include "core/collection/GMBLSource.h"
#include "core/foundation/GUtils.h"
#include "core/sources/GSourceServer.h"
#include "core/objects/GMessages.h"
#include "tests/support/ScriptedDeviceSupport.h"

// The main-window object without a toolkit, noting the messages it is
// sent: interface windows and readout buttons are only counted.
class HeadlessSourceWindow : public GMainWindow
{
public:
    explicit HeadlessSourceWindow(GStdObject* parent) : GMainWindow(parent) {}
    int Message(int message, void* data) override
    {
        messages.push_back(message);
        switch (message)
        {
        case kMsgCreateInterfaceWindow:
            ++windowsMade;
            return 0;
        case kMsgDeleteInterfaceWindow:
            ++windowsDeleted;
            return 0;
        case kMsgCreateReadoutButton:
        case kMsgRemoveReadoutButton:
            return 0;
        default:
            return GMainWindow::Message(message, data);
        }
    }
    std::vector<int> messages;
    int windowsMade = 0;
    int windowsDeleted = 0;
};

// What is plugged in at a location.
struct PluggedDevice
{
    bool answers = true;
    double version = 1.0;
    cppstring identification;   // empty: the location
    cppstring deviceName;       // the name in the source's description
    bool batteryOK = true;
    bool identifies = true;     // false: an empty identification text
};

inline std::map<cppstring, PluggedDevice>& PluggedDevices()
{
    static std::map<cppstring, PluggedDevice> devices;
    return devices;
}

// A scripted source that binds to whatever is plugged in at its port.
class PluggedSource : public ScriptedSource
{
public:
    PluggedSource(int type, GStdObject* parent) : ScriptedSource(type, parent) { ++Made(); }
    ~PluggedSource() override { ++Deleted(); }

    int32_t InitDevice(const GPortRef& port) override
    {
        SetPortRef(port);
        auto found = PluggedDevices().find(port.location);
        if (port.portType == -1 || found == PluggedDevices().end())
        {
            DeleteDevice();
            return -1;
        }
        auto* device = new ScriptedDevice(port);
        device->firmwareVersion = found->second.version;
        if (!found->second.answers)
            device->answersLeft = 0;
        SetDevice(device);
        SetDeviceName(found->second.deviceName);
        return 0;
    }
    int32_t MBLTestConnection() override
    {
        const int32_t result = ScriptedSource::MBLTestConnection();
        if (result == 0)
            SetVersionNumber(Device()->firmwareVersion);
        return result;
    }
    cppstring GetDeviceID() override
    {
        auto found = PluggedDevices().find(GetPortRef().location);
        if (found == PluggedDevices().end() || !found->second.identifies)
            return cppstring();
        return found->second.identification.empty() ? GetPortRef().location : found->second.identification;
    }
    bool IsBatteryStatusOK() override
    {
        auto found = PluggedDevices().find(GetPortRef().location);
        return found == PluggedDevices().end() || found->second.batteryOK;
    }
    void CopySettingsFromSource(uint32_t sourceID) override
    {
        copiedFrom = sourceID;
        ++copies;
    }
    void OnSensorSetupChanged() override { ++setupChanges; }
    void MBLCreateCollectHandler() override
    {
        ++handlersMade;
        ScriptedSource::MBLCreateCollectHandler();
    }

    uint32_t copiedFrom = 0;
    int copies = 0;
    int setupChanges = 0;
    int handlersMade = 0;

    // Sources made and deleted in the process, temporary ones included.
    static int& Made()
    {
        static int made = 0;
        return made;
    }
    static int& Deleted()
    {
        static int deleted = 0;
        return deleted;
    }
};

// Registers PluggedSource as the device kind of a type for its life and puts
// back what was registered before; the plugged devices are forgotten at both
// ends.
class ScopedPluggedKind
{
public:
    explicit ScopedPluggedKind(int type) : fType(type)
    {
        PluggedDevices().clear();
        if (const GSourceClass* former = FindSourceClassByType(type))
            fFormer = *former;
        fFormer.type = type;
        GSourceClass plugged;
        plugged.type = type;
        plugged.device = true;
        plugged.create = [type](GStdObject* parent) -> GDataSource* { return new PluggedSource(type, parent); };
        plugged.initDevice = [](GDataSource* source, const GPortRef& port) {
            static_cast<PluggedSource*>(source)->InitDevice(port);
        };
        RegisterSourceClass(plugged);
    }
    ~ScopedPluggedKind()
    {
        RegisterSourceClass(fFormer);
        PluggedDevices().clear();
    }
    ScopedPluggedKind(const ScopedPluggedKind&) = delete;
    ScopedPluggedKind& operator=(const ScopedPluggedKind&) = delete;

private:
    int fType;
    GSourceClass fFormer;
};

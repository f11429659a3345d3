// Fixtures of the USB suites: the simulated device libraries, a sysfs class
// folder of the test's own, and the device changes the poll posted.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Dravio/Dravio.h"
#include "platform/Dravio/DravioSimulation.h"
#include "core/handheld/GBrevantaDevice.h"
#include "core/objects/GMessenger.h"
#include "core/devices/GPellquinDevice.h"
#include "core/devices/GPortRef.h"
#include "core/devices/GUSBBulkPipeDevice.h"
#include "core/devices/GUSBDirectTempDevice.h"
#include "core/interfacebox/GUSBTessoraDevice.h"
#include "core/devices/GWendleDevice.h"
#include "tests/support/KelmoraTestSupport.h"
#include "platform/MERNIO/MERNIOSimulation.h"

// One posted device change: "315 2295/2 /dev/x" (message, ids, location).
struct PostedChange
{
    int message;
    int32_t vendor;
    int32_t product;
    std::string location;
    bool operator==(const PostedChange& other) const
    {
        return message == other.message && vendor == other.vendor && product == other.product &&
               location == other.location;
    }
};

inline std::ostream& operator<<(std::ostream& out, const PostedChange& change)
{
    return out << change.message << " " << change.vendor << "/" << change.product << " " << change.location;
}

// The queued 315 and 316 records, front first.  Every one must be a port
// reference of port type 2 sent to the application object, owning its data.
inline std::vector<PostedChange> PostedDeviceChanges()
{
    std::vector<PostedChange> changes;
    for (const GMessenger& record : CopyPendingMessages())
    {
        if (record.Message != 315 && record.Message != 316)
            continue;
        EXPECT_EQ(record.TargetID, 2u);
        EXPECT_TRUE(record.OwnsData);
        const GPortRef* port = static_cast<const GPortRef*>(record.Data);
        if (port == nullptr)
        {
            ADD_FAILURE() << "no port reference";
            continue;
        }
        EXPECT_EQ(port->portType, 2);
        EXPECT_EQ(port->location, port->displayName);
        EXPECT_EQ(port->location, port->secondLocation);
        changes.push_back({record.Message, port->firstNumber, port->secondNumber, ConvertWideToUTF8(port->location)});
    }
    return changes;
}

// A sysfs class folder with driver nodes: name/device/ and, beside that
// folder, the idVendor and idProduct files the driver's USB device has.
class FakeSysfs
{
public:
    FakeSysfs() { GUSBBulkPipeDevice::SetSysfsClassFolder(Folder()); }
    ~FakeSysfs() { GUSBBulkPipeDevice::SetSysfsClassFolder(std::string()); }

    std::string Folder() const { return fRoot.Path() + "class/usb"; }

    // The node's USB device folder holds the id files as the kernel writes
    // them ("08f7\n"); node/device links to a folder inside it.
    void AddNode(const std::string& name, const std::string& vendorText, const std::string& productText)
    {
        const std::string device = fRoot.Path() + "devices/" + name + "-usb";
        std::filesystem::create_directories(device + "/interface");
        std::filesystem::create_directories(Folder() + "/" + name);
        std::ofstream(device + "/idVendor") << vendorText;
        std::ofstream(device + "/idProduct") << productText;
        std::filesystem::create_directory_symlink(device + "/interface", Folder() + "/" + name + "/device");
    }
    void RemoveNode(const std::string& name) { std::filesystem::remove_all(Folder() + "/" + name); }

private:
    TempFolder fRoot;
};

// A handheld plugged into the simulated second library while it lives.
class ScopedHandheld
{
public:
    explicit ScopedHandheld(const std::string& name) : fName(name) { MERNIOSim_PlugDevice(5, name.c_str()); }
    ~ScopedHandheld() { MERNIOSim_UnplugDevice(5, fName.c_str()); }
    void Unplug() { MERNIOSim_UnplugDevice(5, fName.c_str()); }

private:
    std::string fName;
};

// Every simulated device unplugged and the remembered lists empty, before
// and after the test.
class USBDevicesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Forget();
        Dravio_Init();
    }
    void TearDown() override
    {
        Dravio_Uninit();
        Forget();
    }

    static void Forget()
    {
        DeleteAllPendingMessages();
        DravioSim_Reset();
        GWendleDevice::sKnownDevicePaths.clear();
        GUSBDirectTempDevice::sKnownDevicePaths.clear();
        GPellquinDevice::sKnownDevicePaths.clear();
        GBrevantaDevice::sKnownDevicePaths.clear();
        GUSBTessoraDevice::sKnownDevicePaths.clear();
    }
};

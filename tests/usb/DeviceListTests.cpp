// The device lists the poll and the coordinator read: the USB sensor
// library's, the second library's handhelds and the kernel driver's nodes.
#include "tests/usb/USBTestSupport.h"

#include "core/foundation/GUtils.h"
#include "platform/MERNIO/MERNIO.h"

// Plugs simulated devices into three sources and checks the path or name lists the device classes
// build from them. The sensor library is asked by vendor and product kind, the handheld library
// through a snapshot of what is attached, and the kernel driver through small text files in a
// sysfs folder. Except for the driver nodes, the expected names are in the order the devices were
// plugged in. Several tests change state that outlives a single call, such as the library handle,
// an environment variable or the sysfs folder, and set it back before they end.
TEST_F(USBDevicesTest, SensorLibraryListIsPerKindInLibraryOrder)
{
    ASSERT_EQ(DravioSim_PlugDevice(2295, 3, "/dev/usb/b"), 0);
    ASSERT_EQ(DravioSim_PlugDevice(2295, 2, "/dev/usb/probe"), 0);
    ASSERT_EQ(DravioSim_PlugDevice(2295, 3, "/dev/usb/\xC3\xA9 a"), 0);
    EXPECT_EQ(GWendleBaseDevice::GetListOfAvailableDevices(2295, 3),
              (std::vector<cppstring>{L"/dev/usb/b", L"/dev/usb/\u00E9 a"}));
    EXPECT_EQ(GWendleBaseDevice::GetListOfAvailableDevices(2295, 2), (std::vector<cppstring>{L"/dev/usb/probe"}));
    EXPECT_TRUE(GWendleBaseDevice::GetListOfAvailableDevices(2295, 4).empty());
}

// The library counts a device whose name does not fit the 256-byte buffer;
// it is left out and the next one is still listed.
TEST_F(USBDevicesTest, ADeviceTheLibraryCannotNameIsLeftOut)
{
    // With its closing zero a name of 255 characters fills the 256 bytes exactly, while one of 256
    // would need 257. The two lengths sit on either side of the limit.
    const std::string longest(255, 'x');
    const std::string tooLong(256, 'y');
    ASSERT_EQ(DravioSim_PlugDevice(2295, 3, tooLong.c_str()), 0);
    // The unusable name is plugged first on purpose: a listing that stopped at the first failure
    // would return nothing here.
    ASSERT_EQ(DravioSim_PlugDevice(2295, 3, longest.c_str()), 0);
    EXPECT_EQ(Dravio_UpdateListOfAvailableDevices(2295, 3), 2);
    EXPECT_EQ(GWendleBaseDevice::GetListOfAvailableDevices(2295, 3),
              (std::vector<cppstring>{ConvertUTF8ToWide(longest)}));
}

TEST_F(USBDevicesTest, AnUninitialisedSensorLibraryListsNothing)
{
    ASSERT_EQ(DravioSim_PlugDevice(2295, 3, "/dev/usb/one"), 0);
    Dravio_Uninit();
    EXPECT_TRUE(GWendleBaseDevice::GetListOfAvailableDevices(2295, 3).empty());
    // The device was not plugged in again, so finding it now shows that the empty list came from
    // the library's state and not from a lost device.
    Dravio_Init();
    EXPECT_EQ(GWendleBaseDevice::GetListOfAvailableDevices(2295, 3).size(), 1u);
}

// The whole program in another process plugs devices through a file.
TEST_F(USBDevicesTest, DevicesListedInTheSimulationFileAreSeen)
{
    TempFolder folder;
    // The first path holds a space, so the path is the rest of the line after the two numbers. The
    // second line is malformed and must not stop the reading, and the third ends in a carriage
    // return that must not become part of the path.
    const std::string file = folder.WriteFile("devices", "2295 2 /dev/usb/file probe\n"
                                                         "bad line\n"
                                                         "2295 3 /dev/usb/interface\r\n");
    setenv("DRAVIO_SIMULATION_DEVICES", file.c_str(), 1);
    ASSERT_EQ(DravioSim_PlugDevice(2295, 2, "/dev/usb/called"), 0);
    // Both lists are taken while the variable is set; it is removed again before they are
    // compared.
    const std::vector<cppstring> probes = GWendleBaseDevice::GetListOfAvailableDevices(2295, 2);
    const std::vector<cppstring> interfaces = GWendleBaseDevice::GetListOfAvailableDevices(2295, 3);
    unsetenv("DRAVIO_SIMULATION_DEVICES");
    EXPECT_EQ(probes, (std::vector<cppstring>{L"/dev/usb/called", L"/dev/usb/file probe"}));
    EXPECT_EQ(interfaces, (std::vector<cppstring>{L"/dev/usb/interface"}));
}

TEST_F(USBDevicesTest, HandheldsAreListedFromTheSecondLibrarysSnapshot)
{
    MERNIOLibrary* library = MERNIO_Init();
    ASSERT_NE(library, nullptr);
    SetMERNIOLibraryHandle(library);
    {
        ScopedHandheld first("logger \xE2\x82\xAC 1");
        ScopedHandheld second("logger 2");
        MERNIOSim_PlugDevice(8, "ftl child");   // another kind: not a handheld
        // The list starts with an entry of its own to show that the call replaces the contents
        // instead of appending to them.
        std::vector<cppstring> names = {L"stale"};
        GBrevantaDevice::GetAllPhysicallyConnectedDevices(&names);
        EXPECT_EQ(names, (std::vector<cppstring>{L"logger \u20AC 1", L"logger 2"}));
        MERNIOSim_UnplugDevice(8, "ftl child");
        EXPECT_EQ(MERNIOSim_GetOpenSnapshotCount(), 0);

        // Two handhelds are still plugged in here, so the empty list is the result of the failed
        // search.
        MERNIOSim_SetSearchFails(1);
        EXPECT_TRUE(GBrevantaDevice::GetAllPhysicallyConnectedDevices().empty());
        MERNIOSim_SetSearchFails(0);
    }
    EXPECT_TRUE(GBrevantaDevice::GetAllPhysicallyConnectedDevices().empty());
    // The program gives up the handle before the library is closed, so it never holds one that is
    // no longer valid.
    SetMERNIOLibraryHandle(nullptr);
    MERNIO_Uninit(library);
    // Without the library there is nothing to ask.
    EXPECT_TRUE(GBrevantaDevice::GetAllPhysicallyConnectedDevices().empty());
}

TEST_F(USBDevicesTest, KernelDriverNodesMatchVendorAndProductInHexadecimal)
{
    FakeSysfs sysfs;
    // Hexadecimal 08f7 is 8 * 256 + 15 * 16 + 7 = 2295, the vendor number the other tests write in
    // decimal.
    sysfs.AddNode("tlxusb0", "08f7\n", "0001\n");
    sysfs.AddNode("tlxusb1", "08f7\n", "0002\n");
    sysfs.AddNode("tlxusb2", "08F7", "1");        // no line end, capitals
    sysfs.AddNode("other0", "08f7\n", "0001\n");  // not a driver node
    sysfs.AddNode("tlxusb3", "", "0001\n");       // empty vendor file
    std::vector<cppstring> boxes = GUSBTessoraDevice::GetListOfAvailableDevices();
    // A folder is read in no promised order, so the names are sorted before they are compared.
    std::sort(boxes.begin(), boxes.end());
    EXPECT_EQ(boxes, (std::vector<cppstring>{L"/dev/tlxusb0", L"/dev/tlxusb2"}));
    EXPECT_EQ(GUSBBulkPipeDevice::GetListOfAvailableDevices(2295, 2), (std::vector<cppstring>{L"/dev/tlxusb1"}));
}

TEST_F(USBDevicesTest, NoSysfsFolderListsNoBoxes)
{
    GUSBBulkPipeDevice::SetSysfsClassFolder("/nonexistent/class/usb");
    EXPECT_TRUE(GUSBTessoraDevice::GetListOfAvailableDevices().empty());
    // The folder is set through a static method and would stay in force for later tests, so the
    // default is put back and checked.
    GUSBBulkPipeDevice::SetSysfsClassFolder(std::string());
    EXPECT_EQ(GUSBBulkPipeDevice::GetSysfsClassFolder(), "/sys/class/usb");
}

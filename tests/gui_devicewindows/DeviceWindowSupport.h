// The application with its menus and one simulated one-channel USB device
// (the motion detector or the temperature probe) plugged in; File › New's
// scan connects it and the main-window object makes its interface window as
// in the program.  At the end what runs is stopped and the sources go.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLSource.h"
#include "core/windows/GMBLInterface.h"
#include "core/objects/GMessages.h"
#include "core/sensors/GMBLSensor.h"
#include "gui/menus/LXMenuManager.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/usb/WendleTestSupport.h"
#include "tests/usb/WorkerPacedClock.h"

// A control's place and size in the window's fixed area; width 0: the
// natural size.
struct DeviceWindowPlace
{
    int id;
    int x, y, width, height;
};

// What differs between the devices' windows.
struct DeviceWindowCase
{
    const char* name;
    uint32_t product;
    int sourceType;
    const char* path;
    const std::type_info* interfaceClass;
    const std::type_info* windowClass;
    int fixedWidth, fixedHeight;
    DeviceWindowPlace places[7];
    const char* helpFile;
    // The signal it measures (volts, the motion detector metres): a sine's
    // offset, amplitude and period in seconds, so that readings stay in
    // range however far the clock moves.
    double sine[3];
};

class DeviceWindowTest : public ::testing::TestWithParam<DeviceWindowCase>
{
public:
    static constexpr uint32_t kDeviceWindowVendor = 2295;
    static constexpr int64_t kDeviceWindowPlugMs = 1000000;

protected:
    DeviceWindowTest();
    ~DeviceWindowTest() override;

    GApplicationBrain* Brain() const { return fBrain.Get(); }
    GMBLBrain* Coordinator() const { return fBrain.Get()->GetMBLBrain(); }
    // Chooses the menu item as a click does, after opening its menu; the
    // messages it posts are delivered.
    void Choose(const std::string& menu, const std::string& item);
    // File › New: the scan finds the device and connects its sensor.
    void StartUp() { Choose("FILE", "FNew"); }
    // Experiment › Show All Interfaces.
    void ShowAll() { Choose("EXPR", "ESIA"); }
    // The readout bar's toggle of the source's window.
    void Toggle();
    // The source of the case's type.
    GMBLSource* Source() const;
    GMBLSensor* Sensor() const;
    GMBLInterface* Interface() const;
    LXUtilityWindow* Window() const;
    Gtk::Window* Toolkit() const;
    Gtk::Widget* Control(int controlID) const;
    std::string LabelText(int controlID) const;
    bool Sensitive(int controlID) const;
    // The reading the window shows for the sensor's column now.
    std::string ExpectedReading() const;
    // The live-data tick of the coordinator until the sensor's column holds
    // a value other than the one given; false when none came.
    bool WaitForLiveValue(const std::string& other = std::string());
    // A short time-based run, so that a collection can be started.
    void ShortRun();

    ScopedAppBrain fBrain;
    LXMenuManager fMenus;
    FreshDravio fDravio;
    ScopedDeviceSourceClasses fClasses;
    std::unique_ptr<WorkerPacedClock> fClock;
};

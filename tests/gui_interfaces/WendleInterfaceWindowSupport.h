// The application with its menus, and the simulated USB sensor interface
// plugged in with a temperature sensor on it; File › New's scan connects
// both, and the main-window object makes the interface's window as in the
// program.  At the end what runs is stopped and the sources go.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLCollectHandlerWendle.h"
#include "core/devices/GMBLWendleSource.h"
#include "core/windows/GMBLWendleInterface.h"
#include "core/objects/GMessages.h"
#include "core/sensors/GMBLSensor.h"
#include "gui/menus/LXMenuManager.h"
#include "gui/windows/LXMBLWendleInterfaceWindowDlg.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/usb/WendleTestSupport.h"
#include "tests/usb/WorkerPacedClock.h"

class WendleWindowTest : public ::testing::Test
{
public:
    static constexpr uint32_t kWendleWindowVendor = 2295;
    static constexpr uint32_t kWendleWindowProduct = 3;
    static constexpr int32_t kWendleWindowTemperatureAutoID = 10;
    static constexpr int64_t kWendleWindowPlugMs = 1000000;
    // The interface's signal: a sine inside the temperature sensor's 0 V to
    // 5 V, so that its reading changes and is a temperature at any time.
    static constexpr double kWendleWindowVolts = 2.1;
    static constexpr double kWendleWindowSwingVolts = 0.3;
    static constexpr double kWendleWindowPeriodSeconds = 60.0;

protected:
    WendleWindowTest();
    // The USB sensor interface plugged into the simulated library.
    void PlugInterface();
    // Leaves the paced test clock for the real one; the interface is
    // plugged again on it.
    void UseRealClock();
    ~WendleWindowTest() override;

    GApplicationBrain* Brain() const { return fBrain.Get(); }
    GMBLBrain* Coordinator() const { return fBrain.Get()->GetMBLBrain(); }
    // Chooses the menu item as a click does, after opening its menu; the
    // messages it posts are delivered.
    void Choose(const std::string& menu, const std::string& item);
    // File › New: the scan finds the interface and connects its sensor.
    void StartUp();
    GMBLWendleSource* Source() const;
    GMBLSensor* Sensor() const;
    GMBLWendleInterface* Interface() const;
    LXMBLWendleInterfaceWindowDlg* Window() const;
    Gtk::Window* Toolkit() const;
    Gtk::Widget* Control(int controlID) const;
    std::string LabelText(int controlID) const;
    bool Sensitive(int controlID) const;
    // The live-data tick of the coordinator until the sensor's column holds
    // a value; false when none came.
    bool WaitForLiveValue();
    // The window manager's close button.
    void CloseByWindowManager();

    ScopedAppBrain fBrain;
    LXMenuManager fMenus;
    FreshDravio fDravio;
    ScopedDeviceSourceClasses fClasses;
    std::unique_ptr<WorkerPacedClock> fClock;
};

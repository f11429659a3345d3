/*
 * Refreshes the controls before the base class shows the window, and holds the owner as a general
 * window pointer that is cast back on request.
 */
#include "gui/windows/LXInterfaceWindow.h"

#include "core/data/GColumn.h"
#include "core/windows/GMBLInterface.h"
#include "core/sensors/GMBLSensor.h"

LXInterfaceWindow::LXInterfaceWindow(GMBLInterface* owner) : fOwner(owner) {}

LXInterfaceWindow::~LXInterfaceWindow() = default;

void LXInterfaceWindow::ShowWindow()
{
    UpdateControls();
    LXUtilityWindow::ShowWindow();
}

GMBLInterface* LXInterfaceWindow::GetOwner() const { return dynamic_cast<GMBLInterface*>(fOwner); }

bool LXInterfaceWindow::MotionReadingsOff(const GMBLSensor* sensor, GColumn* column, bool collecting)
{
    // The preference is loaded last, once the cheaper tests have passed; a null sensor or column
    // gives false.
    return !collecting && sensor != nullptr && column != nullptr && sensor->IsMotionDetectorFamily() &&
           !column->LoadSensorPreferenceFlag();
}

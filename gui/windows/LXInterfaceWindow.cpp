#include "gui/windows/LXInterfaceWindow.h"

#include "core/dialogs/GMBLInterface.h"

LXInterfaceWindow::LXInterfaceWindow(GMBLInterface* owner) : fOwner(owner) {}

LXInterfaceWindow::~LXInterfaceWindow() = default;

void LXInterfaceWindow::ShowWindow()
{
    UpdateControls();
    LXUtilityWindow::ShowWindow();
}

GMBLInterface* LXInterfaceWindow::GetOwner() const { return dynamic_cast<GMBLInterface*>(fOwner); }

#include "GUtilityWindow.h"

bool GUtilityWindow::OSIsWindowVisible() { return fShown; }

void GUtilityWindow::OSShow() { fShown = true; }

void GUtilityWindow::OSHide() { fShown = false; }

GIntRect GUtilityWindow::OSGetWindowPosition() { return fFrame; }

void GUtilityWindow::OSSetWindowPosition(const GIntRect& rect) { fFrame = rect; }

#include "GDataBrowser.h"

#include "GStdTypes.h"

GDataBrowser::GDataBrowser(GStdObject* mainWindow) : GUtilityWindow(kStdTypeDataBrowser, mainWindow)
{
    OSInitialize();
    EnableBroadcasting();
}

bool GDataBrowser::OSInitialize() { return OSCreatePlainToolWindow(); }

GDataBrowser::~GDataBrowser() = default;

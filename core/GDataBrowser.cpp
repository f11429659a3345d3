/*
 * Constructs the data browser window, running OSInitialize before broadcasting is enabled.
 */
#include "GDataBrowser.h"

#include "GStdTypes.h"

GDataBrowser::GDataBrowser(GStdObject* mainWindow) : GUtilityWindow(kStdTypeDataBrowser, mainWindow)
{
    OSInitialize();
    EnableBroadcasting();
}

GDataBrowser::~GDataBrowser() = default;

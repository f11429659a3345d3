#include "core/dialogs/GDataBrowser.h"

#include "core/objects/GStdTypes.h"

GDataBrowser::GDataBrowser(GStdObject* mainWindow) : GUtilityWindow(kStdTypeDataBrowser, mainWindow)
{
    OSInitialize();
    EnableBroadcasting();
}

GDataBrowser::~GDataBrowser() = default;

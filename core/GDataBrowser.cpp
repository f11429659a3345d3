#include "GDataBrowser.h"

#include "GStdTypes.h"

GDataBrowser::GDataBrowser(GStdObject* mainWindow) : GStdObject(kStdTypeDataBrowser, mainWindow)
{
    EnableBroadcasting();
}

GDataBrowser::~GDataBrowser() = default;

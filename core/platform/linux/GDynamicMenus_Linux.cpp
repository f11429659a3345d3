/*
 * Points a file reference at Menus.xml in the support folder and tells whether it exists; the
 * lookup from a command ID gives only an empty string.
 */
#include "core/menus/GDynamicMenus.h"

#include "core/objects/GFileRef.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"

bool OSLocateMenusFile(GFileRef* file)
{
    if (file == nullptr)
        return false;
    file->SetPath(OSGetSupportFolder() + L"Menus.xml");
    return file->OSExists();
}

cppstring OSGetKeyFromResourceID(const MenuCommandID&)
{
    if (IsLogFileOpen())
        WriteToLogFile(L"No reason to call OSGetKeyFromResourceID - just use the key directly", "GDynamicMenus_Linux",
                       "OSGetKeyFromResourceID", __LINE__);
    return cppstring();
}

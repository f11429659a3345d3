/*
 * Loads the string table from three text files in the support folder, passed in a fixed order.
 */
#include "core/foundation/GStringTable.h"

#include "core/foundation/GUtils.h"

void OSInitResourceStrings()
{
    cppstring folder = OSGetSupportFolder();
    LoadStringTable({folder + L"LocalizableStrings.txt", folder + L"UserSettings.txt", folder + L"EnglishStrings.txt"});
}

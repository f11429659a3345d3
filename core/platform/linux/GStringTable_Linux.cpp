#include "GStringTable.h"

#include "GUtils.h"

void OSInitResourceStrings()
{
    cppstring folder = OSGetSupportFolder();
    LoadStringTable({folder + L"LocalizableStrings.txt", folder + L"UserSettings.txt", folder + L"EnglishStrings.txt"});
}

#include "core/resources/GHelpPages.h"

#include <cstdio>

#include "core/foundation/GAssert.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GTextUtils.h"

void OSDisplayHTMLHelpPage(uint32_t index)
{
    OSAssert(index < kHelpPageCount, "GHelpPages_Linux", "OSDisplayHTMLHelpPage", __LINE__,
             L"Help page index " + ConvertUnsignedLongToString(index) + L" is out of range");
    cppstring path = GetHelpPagePath(index);
    std::printf("sHelpFilePath: '%s'\n", ConvertWideToUTF8(path).c_str());
    std::fflush(stdout);
    // A missing page is the browser's to report; no browser, the program's.
    OSOpenURL(path, L"IDSX_LINUX_HELP_NOT_SHOWN");
}

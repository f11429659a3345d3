/*
 * Stores the window and record it is given, accepts OK unconditionally and picks the help page
 * from the index of the page that shows.
 */
#include "core/dialogs/GCalibrateDlg.h"

#include "core/dialogs/GDialogs.h"
#include "core/resources/GHelpPages.h"

GCalibrateDlg::~GCalibrateDlg() = default;

void GCalibrateDlg::Initialize(void* window, SCalibrateDlgOptions* record)
{
    fPlatformWindow = window;
    fRecord = record;
}

bool GCalibrateDlg::OnOK() { return true; }

void GCalibrateDlg::OnHelp()
{
    static const uint32_t kPageHelp[] = {91, 92, 95, 96};
    const int page = OSGetActivePageIndex(fPlatformWindow);
    OSDisplayHTMLHelpPage(page >= 0 && page < 4 ? kPageHelp[page] : 0);
}

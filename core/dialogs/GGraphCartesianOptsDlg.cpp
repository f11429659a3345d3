/*
 * Gates OK on the whole-record check and keeps the active tab index in a process-wide variable.
 * OnOK runs ValidateOptions first, so a refused OK leaves the remembered tab as it was.
 */
#include "core/dialogs/GGraphCartesianOptsDlg.h"

#include "core/dialogs/GDialogs.h"
#include "core/graphs/SGUIGraphCartesianMultiDlgOptions.h"
#include "core/resources/GHelpPages.h"

namespace
{
int gLastGraphCartesianOptsPage = 0;
}

GGraphCartesianOptsDlg::~GGraphCartesianOptsDlg() = default;

int GGraphCartesianOptsDlg::GetLastPage() { return gLastGraphCartesianOptsPage; }

void GGraphCartesianOptsDlg::SetLastPage(int page) { gLastGraphCartesianOptsPage = page; }

bool GGraphCartesianOptsDlg::ValidateOptions()
{
    if (fOptions == nullptr)
        return true;
    const int32_t result = ValidateGraphCartesianOptions(*fOptions);
    if (result == 0)
        return true;
    if (result == 9)
    {
        fOptions->rightYAxis.axisOn = false;
        return true;
    }
    return false;
}

bool GGraphCartesianOptsDlg::OnOK()
{
    if (!ValidateOptions())
        return false;
    gLastGraphCartesianOptsPage = OSGetActivePageIndex(fPlatformWindow);
    return true;
}

void GGraphCartesianOptsDlg::OnHelp()
{
    const int page = OSGetActivePageIndex(fPlatformWindow);
    // These numbers match the kHelpPage values of the two panels: tab 0 opens page 1, tab 1 opens
    // page 2, and another index opens page 0.
    OSDisplayHTMLHelpPage(page == 0 ? 1 : page == 1 ? 2 : 0);
}

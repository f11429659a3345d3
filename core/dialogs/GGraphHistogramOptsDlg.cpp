/*
 * Checks the options record on OK and remembers the active tab in a global. Initialize has to run
 * first, because it supplies both the record and the view that OnOK and OnHelp ask for the active
 * page.
 */
#include "core/dialogs/GGraphHistogramOptsDlg.h"

#include "core/dialogs/GDialogs.h"
#include "core/graphs/GUIGraphHistogram.h"
#include "core/resources/GHelpPages.h"

int gLastGraphHistogramOptsPage = 0;

GGraphHistogramOptsDlg::~GGraphHistogramOptsDlg() = default;

void GGraphHistogramOptsDlg::Initialize(void* view, SGUIGraphHistogramOptions* options)
{
    fPlatformWindow = view;
    m_pOptions = options;
}

bool GGraphHistogramOptsDlg::OnOK()
{
    if (m_pOptions == nullptr)
        return true;
    // Any result but 9 refuses OK, and the remembered page then keeps its earlier value.
    if (ValidateGraphHistogramOptions(*m_pOptions) != 9)
        return false;
    gLastGraphHistogramOptsPage = OSGetActivePageIndex(fPlatformWindow);
    return true;
}

void GGraphHistogramOptsDlg::OnHelp()
{
    const int page = OSGetActivePageIndex(fPlatformWindow);
    // Page 0 opens help page 6, page 1 opens 7, and any other index passes 0.
    OSDisplayHTMLHelpPage(page == 0 ? kAppearanceHelpPage : page == 1 ? kAxesHelpPage : 0);
}

/*
 * Holds the window, the option record and the two page panels as plain pointers and passes the
 * work on to them. The OK button enters at OnOKPressed, which lets both panels read their controls
 * and then calls OnOK, where a nonzero control ID from either panel keeps the dialog open.
 * Initialize has to run first, since the other instance methods work on what it stores.
 */
#include "core/dialogs/GCalcColumnOptsDlg.h"

#include "core/data/GCalcColumnOptions.h"
#include "core/dialogs/GCalcColumnDefPanel.h"
#include "core/dialogs/GColumnOptionsPanel.h"
#include "core/dialogs/GDialogs.h"

namespace
{
// Lives outside the dialog objects, so it carries the page from one edit to the next within the
// same run.
int32_t gRememberedPage = 0;
}

GCalcColumnOptsDlg::GCalcColumnOptsDlg() = default;
GCalcColumnOptsDlg::~GCalcColumnOptsDlg() = default;

int32_t GCalcColumnOptsDlg::GetRememberedPage() { return gRememberedPage; }
void GCalcColumnOptsDlg::SetRememberedPage(int32_t page) { gRememberedPage = page; }

void GCalcColumnOptsDlg::Initialize(void* view, GCalcColumnOptions* options, GCalcColumnDefPanel* definition,
                                    GColumnOptionsPanel* columnOptions)
{
    fPlatformWindow = view;
    fOptions = options;
    fDefinition = definition;
    fColumnOptions = columnOptions;
    // For a new column the page is not set here, so the window stays on the one it already shows.
    if (fOptions != nullptr && fOptions->editExisting)
        OSSetActivePageIndex(fPlatformWindow, gRememberedPage);
}

bool GCalcColumnOptsDlg::OnOKPressed()
{
    // Both pages are read before either is checked, so an OK that is then refused may already have
    // changed the record.
    if (fDefinition != nullptr)
        fDefinition->GetControls();
    if (fColumnOptions != nullptr)
        fColumnOptions->GetControls();
    return OnOK();
}

void GCalcColumnOptsDlg::ShowFault(int32_t page, int32_t controlID)
{
    // Turning the page may move the cursor of the entry at fault: its
    // selection is put back once it has the focus.
    int start = 0, end = 0;
    OSGetEditSelection(fPlatformWindow, controlID, &start, &end);
    OSSetActivePageIndex(fPlatformWindow, page);
    OSSetFocus(fPlatformWindow, controlID);
    OSSetEditSelection(fPlatformWindow, controlID, start, end);
}

bool GCalcColumnOptsDlg::OnOK()
{
    const int32_t definitionFault = fDefinition != nullptr ? fDefinition->Validate() : 0;
    if (definitionFault != 0)
    {
        ShowFault(kDefinitionPage, definitionFault);
        return false;
    }
    const int32_t optionsFault = fColumnOptions != nullptr ? fColumnOptions->Validate() : 0;
    if (optionsFault != 0)
    {
        ShowFault(kOptionsPage, optionsFault);
        return false;
    }
    // Reached only once both pages pass; a refused OK leaves the remembered page as it was.
    if (fOptions != nullptr && fOptions->editExisting)
        gRememberedPage = OSGetActivePageIndex(fPlatformWindow);
    return true;
}

void GCalcColumnOptsDlg::OnHelp()
{
    switch (OSGetActivePageIndex(fPlatformWindow))
    {
    case kDefinitionPage:
        if (fDefinition != nullptr)
            fDefinition->OnHelp();
        break;
    case kOptionsPage:
        if (fColumnOptions != nullptr)
            fColumnOptions->OnHelp();
        break;
    default:
        break;
    }
}

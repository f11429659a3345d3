/*
 * Ties the pages of the dialog to one GColumnOptions record. Initialize must come first, since it
 * stores the pointers that the other methods work through; a null page is passed over and counts
 * as acceptable. The data-set choice travels through fTargets, which is filled from the record in
 * Initialize and written back by OnOKPressed for a new column. OnOK calls no GetControls itself,
 * so a direct call checks the pages without that step.
 */
#include "core/dialogs/GManualColumnOptsDlg.h"

#include "core/dialogs/GColumnOptionsPanel.h"
#include "core/dialogs/GDataSetsPanel.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GManualColumnDefPanel.h"

namespace
{
// Separate from the calculated-column dialog's.
int32_t gRememberedManualPage = 0;
}

GManualColumnOptsDlg::GManualColumnOptsDlg() = default;
GManualColumnOptsDlg::~GManualColumnOptsDlg() = default;

int32_t GManualColumnOptsDlg::GetRememberedPage() { return gRememberedManualPage; }
void GManualColumnOptsDlg::SetRememberedPage(int32_t page) { gRememberedManualPage = page; }

void GManualColumnOptsDlg::Initialize(void* view, GColumnOptions* options, GManualColumnDefPanel* definition,
                                      GColumnOptionsPanel* columnOptions, GDataSetsPanel* dataSets)
{
    fPlatformWindow = view;
    fOptions = options;
    fDefinition = definition;
    fColumnOptions = columnOptions;
    fDataSets = dataSets;
    if (fOptions == nullptr)
        return;
    fTargets.dataSetIDs = fOptions->dataSetIDs;
    fTargets.checkName = fOptions->newDataSet;
    fTargets.name = fOptions->newDataSetName;
    if (fOptions->editExisting)
        OSSetActivePageIndex(fPlatformWindow, gRememberedManualPage);
}

bool GManualColumnOptsDlg::OnOKPressed()
{
    if (fDefinition != nullptr)
        fDefinition->GetControls();
    if (fColumnOptions != nullptr)
        fColumnOptions->GetControls();
    // An edit skips this block, so the record keeps the data sets it came with.
    if (fOptions != nullptr && !fOptions->editExisting && fDataSets != nullptr)
    {
        fDataSets->GetControls();
        // The name check of the definition page sees the chosen data sets.
        fOptions->dataSetIDs = fTargets.dataSetIDs;
        fOptions->newDataSet = fTargets.checkName;
        fOptions->newDataSetName = fTargets.name;
    }
    return OnOK();
}

bool GManualColumnOptsDlg::OnOK()
{
    const int definitionFault = fDefinition != nullptr ? fDefinition->Validate() : 0;
    if (definitionFault != 0)
    {
        // The page is brought up before the focus is set, because the control at fault sits on it.
        // Returning here means one fault is dealt with at a time: with faults on pages 0 and 1,
        // only page 0 is shown.
        OSSetActivePageIndex(fPlatformWindow, kDefinitionPage);
        OSSetFocus(fPlatformWindow, definitionFault);
        return false;
    }
    const int32_t optionsFault = fColumnOptions != nullptr ? fColumnOptions->Validate() : 0;
    if (optionsFault != 0)
    {
        OSSetActivePageIndex(fPlatformWindow, kOptionsPage);
        OSSetFocus(fPlatformWindow, optionsFault);
        return false;
    }
    if (fOptions == nullptr)
        return true;
    if (fOptions->editExisting)
    {
        // Stored only once both checks have passed. An edit accepted on page 1 makes the next edit
        // open on page 1, while a new column leaves the number alone.
        gRememberedManualPage = OSGetActivePageIndex(fPlatformWindow);
        return true;
    }
    const int dataSetsFault = fDataSets != nullptr ? fDataSets->Validate() : 0;
    if (dataSetsFault != 0)
    {
        OSSetActivePageIndex(fPlatformWindow, kDataSetsPage);
        OSSetFocus(fPlatformWindow, dataSetsFault);
        return false;
    }
    return true;
}

void GManualColumnOptsDlg::OnHelp()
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
    case kDataSetsPage:
        // Follows the same condition as OnOK, which checks this page only for a new column.
        if (fDataSets != nullptr && fOptions != nullptr && !fOptions->editExisting)
            fDataSets->OnHelp();
        break;
    default:
        break;
    }
}

/*
 * Asks where retrieved data should go and offers two optional check boxes. Initialize sets the
 * controls from the caller's record, and OnOK reads them back into it.
 */
#include "core/dialogs/GRemoteRetrieveDlg.h"

#include "core/dialogs/GDialogs.h"
#include "core/resources/GHelpPages.h"

GRemoteRetrieveDlg::~GRemoteRetrieveDlg() = default;

void GRemoteRetrieveDlg::Initialize(void* window, SRemoteRetrieveDlgOptions* options)
{
    fPlatformWindow = window;
    fOptions = options;
    // The order is the meaning: a button's index is the destination number, so destination 1
    // checks kChosenFileRadioID. Reordering the list would change what OnOK stores.
    fRadioIDs = {kCurrentFileRadioID, kChosenFileRadioID, kOpenFileRadioID};
    if (fOptions == nullptr)
        return;
    for (size_t i = 0; i < fRadioIDs.size(); ++i)
        OSSetCheck(fPlatformWindow, fRadioIDs[i], fOptions->destination == int32_t(i));
    OSShowControl(fPlatformWindow, kOpenFileRadioID, fOptions->allowOpenFile);
    OSSetCheck(fPlatformWindow, kMakeAvailableCheckID, fOptions->makeAvailable);
    OSSetControlText(fPlatformWindow, kMakeAvailableCheckID, fOptions->makeAvailableText);
    // An empty text hides its check box.
    OSShowControl(fPlatformWindow, kMakeAvailableCheckID, !fOptions->makeAvailableText.empty());
    OSSetCheck(fPlatformWindow, kDisableSensorsCheckID, fOptions->disableSensors);
    OSSetControlText(fPlatformWindow, kDisableSensorsCheckID, fOptions->disableSensorsText);
    OSShowControl(fPlatformWindow, kDisableSensorsCheckID, !fOptions->disableSensorsText.empty());
}

void GRemoteRetrieveDlg::OnRadio(int radioID) { SetRadioButtonGroup(fPlatformWindow, fRadioIDs, radioID); }

bool GRemoteRetrieveDlg::OnOK()
{
    if (fOptions == nullptr)
        return true;
    // If no button is active the record keeps its former destination.
    for (size_t i = 0; i < fRadioIDs.size(); ++i)
    {
        bool active = false;
        OSGetCheck(fPlatformWindow, fRadioIDs[i], &active);
        if (active)
            fOptions->destination = int32_t(i);
    }
    // Hidden boxes are read too and return the value Initialize gave them.
    OSGetCheck(fPlatformWindow, kMakeAvailableCheckID, &fOptions->makeAvailable);
    OSGetCheck(fPlatformWindow, kDisableSensorsCheckID, &fOptions->disableSensors);
    return true;
}

void GRemoteRetrieveDlg::OnHelp() { OSDisplayHTMLHelpPage(kHelpPage); }

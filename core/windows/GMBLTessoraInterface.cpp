/*
 * Carries the enhanced-timing check box through to the source and refreshes the window on the
 * main-window notice. The click handler reads the control and hands its state to the setter, which
 * finds the box by source ID.
 */
#include "core/windows/GMBLTessoraInterface.h"

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GAssert.h"
#include "core/interfacebox/GMBLTessoraSource.h"
#include "core/objects/GMessages.h"
#include "core/resources/GHelpPages.h"

GMBLTessoraInterface::GMBLTessoraInterface(GStdObject* mainWindow, uint32_t sourceID)
    : GMBLInterface(mainWindow, sourceID)
{
    OSInitialize();
}

void GMBLTessoraInterface::UpdateTitle() {}

int GMBLTessoraInterface::Message(int message, void* data)
{
    if (message == kMsgMainWindowNotice)
    {
        OSUpdateSensorSites();
        OSUpdateControls();
        return 0;
    }
    return GMBLInterface::Message(message, data);
}

bool GMBLTessoraInterface::SetEnhancedTimingAccuracy(bool on)
{
    GApplicationBrain* brain = GetAppBrain();
    GMBLBrain* coordinator = brain != nullptr ? brain->GetMBLBrain() : nullptr;
    // Each missing link passes null on, and the cast adds a source of another kind, so the single
    // assertion below covers all these cases.
    GMBLSource* source = coordinator != nullptr ? coordinator->GetSourceByID(GetSourceID(), true) : nullptr;
    auto* box = dynamic_cast<GMBLTessoraSource*>(source);
    if (OSAssert(box != nullptr, "GMBLTessoraInterface", "SetEnhancedTimingAccuracy", __LINE__))
        box->SetEnhancedTiming(on);
    // Answers the requested value, whether or not a box took it.
    return on;
}

void GMBLTessoraInterface::OnEnhancedTimingAccuracy()
{
    bool checked = false;
    OSGetCheck(OSGetControlWindow(), kEnhancedTimingCheckID, &checked);
    SetEnhancedTimingAccuracy(checked);
}

void GMBLTessoraInterface::ShowHelp() { OSDisplayHTMLHelpPage(kHelpPage); }

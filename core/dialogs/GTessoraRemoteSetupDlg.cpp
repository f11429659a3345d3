/*
 * Fills seven labels once, in Initialize, and reads nothing back. The collection mode comes from
 * the collection brain's record, the other six texts from the source. The source is kept as a
 * plain pointer, so it must outlive the use of GetSource.
 */
#include "core/dialogs/GTessoraRemoteSetupDlg.h"

#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GAssert.h"
#include "core/interfacebox/GMBLTessoraSource.h"
#include "core/resources/GHelpPages.h"

namespace
{
// A label shows no empty line after the text's last line.
cppstring WithoutLastLineEnd(cppstring text)
{
    // Removes one line end at most: two at the end leave one. The empty test comes first because
    // back() needs a character.
    if (!text.empty() && text.back() == L'\n')
        text.pop_back();
    return text;
}
}

GTessoraRemoteSetupDlg::~GTessoraRemoteSetupDlg() = default;

void GTessoraRemoteSetupDlg::Initialize(void* window, GMBLTessoraSource* source)
{
    fPlatformWindow = window;
    fSource = source;
    // The assertion's result steers the flow: when it is false, no label is filled.
    if (!OSAssert(fSource != nullptr, "GTessoraRemoteSetupDlg", "Initialize", __LINE__, L"source"))
        return;
    OSSetControlText(fPlatformWindow, kInstructionsID, fSource->GetRemoteSetupInstructions());
    GMBLBrain* coordinator = GetMBLBrain(true);
    // A missing coordinator costs only the mode label; the texts from the source are still set.
    if (OSAssert(coordinator != nullptr, "GTessoraRemoteSetupDlg", "Initialize", __LINE__, L"coordinator"))
        OSSetControlText(fPlatformWindow, kModeID,
                         GetCollectionModeName(coordinator->GetCollectionRecord().UserCollectMode));
    OSSetControlText(fPlatformWindow, kSettingsID, WithoutLastLineEnd(fSource->GetDescriptionForRemoteSettings()));
    OSSetControlText(fPlatformWindow, kSensorsID, WithoutLastLineEnd(fSource->GetRemoteUnsupportedSensorsText()));
    OSSetControlText(fPlatformWindow, kBatteryID, fSource->GetBatteryStatusText());
    OSSetControlText(fPlatformWindow, kCurrentID, fSource->GetSensorCurrentRequirementsText());
    OSSetControlText(fPlatformWindow, kWarmupID, fSource->GetWarmupTimeText());
}

// The dialog has no input to store, so there is nothing to refuse.
bool GTessoraRemoteSetupDlg::OnOK() { return true; }

void GTessoraRemoteSetupDlg::OnHelp() { OSDisplayHTMLHelpPage(kHelpPage); }

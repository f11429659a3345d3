/*
 * Shows what a wireless source reports about its remote setup and takes back one option.
 * Initialize fills the text labels from the source, and OffersStopButton decides both whether the
 * check box is shown and whether OnOK stores it. The dialog holds a plain pointer to the source,
 * which must outlive it.
 */
#include "core/dialogs/GQuistrelRemoteSetupDlg.h"

#include "core/devices/GMBLQuistrelSource.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GAssert.h"
#include "core/resources/GHelpPages.h"

namespace
{
// A label shows no empty line after the text's last line.
cppstring QuistrelSetupLabelText(cppstring text)
{
    // Removes one line end at most: "A\nB\n" becomes "A\nB", and "A\n\n" still keeps one. The
    // emptiness test comes first because back() may not be called on an empty string.
    if (!text.empty() && text.back() == L'\n')
        text.pop_back();
    return text;
}
}   // namespace

GQuistrelRemoteSetupDlg::~GQuistrelRemoteSetupDlg() = default;

void GQuistrelRemoteSetupDlg::Initialize(void* window, GMBLQuistrelSource* source)
{
    fPlatformWindow = window;
    fSource = source;
    // Without a source the labels stay unfilled; OffersStopButton is then false, so OnOK stores
    // nothing.
    if (!OSAssert(fSource != nullptr, "GQuistrelRemoteSetupDlg", "Initialize", __LINE__, L""))
        return;
    OSSetControlText(fPlatformWindow, kInstructionsID, QuistrelSetupLabelText(fSource->GetRemoteSetupInstructions()));
    OSSetControlText(fPlatformWindow, kSettingsID, QuistrelSetupLabelText(fSource->GetDescriptionForRemoteSettings()));
    OSSetControlText(fPlatformWindow, kSensorsID, QuistrelSetupLabelText(fSource->GetRemoteSensorListText()));
    OSSetControlText(fPlatformWindow, kTriggerID, QuistrelSetupLabelText(fSource->GetDescriptionForRemoteTrigger()));
    OSSetControlText(fPlatformWindow, kBatteryID, QuistrelSetupLabelText(fSource->GetBatteryStatusText()));
    if (OffersStopButton())
        OSSetCheck(fPlatformWindow, kStopButtonCheckID, fSource->IsRemoteStopButtonDisabled());
    else
        OSShowControl(fPlatformWindow, kStopButtonCheckID, false);
}

bool GQuistrelRemoteSetupDlg::OffersStopButton() const
{
    // Versions come in hundredths: above 1.075 is newer than 1.07.  The
    // comparison is false for a version that is not a number.
    return fSource != nullptr && fSource->versionNumber > GMBLQuistrelSource::kRemoteOptionsFirmware;
}

bool GQuistrelRemoteSetupDlg::OnOK()
{
    // The same test as in Initialize, so a box that was hidden is not read and the source's flag
    // keeps its value.
    if (OffersStopButton())
    {
        bool checked = false;
        OSGetCheck(fPlatformWindow, kStopButtonCheckID, &checked);
        fSource->remoteStopButtonDisabled = checked;
    }
    return true;
}

void GQuistrelRemoteSetupDlg::OnHelp() { OSDisplayHTMLHelpPage(kHelpPage); }

void GQuistrelRemoteSetupDlg::ExamineMemory()
{
    if (fSource != nullptr)
        fSource->DoRetrieve(false, nullptr, nullptr);
}

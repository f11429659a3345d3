/*
 * Fills two text controls with static texts of GMBLPellquinSource. The source object itself is
 * only kept for GetSource, and OK changes nothing.
 */
#include "core/dialogs/GPellquinRemoteSetupDlg.h"

#include "core/devices/GMBLPellquinSource.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GAssert.h"
#include "core/resources/GHelpPages.h"

GPellquinRemoteSetupDlg::~GPellquinRemoteSetupDlg() = default;

void GPellquinRemoteSetupDlg::Initialize(void* window, GMBLPellquinSource* source)
{
    fPlatformWindow = window;
    fSource = source;
    // The assertion's result also guards the fill, so a null source leaves both texts unwritten.
    if (!OSAssert(fSource != nullptr, "GPellquinRemoteSetupDlg", "Initialize", __LINE__, L"source"))
        return;
    OSSetControlText(fPlatformWindow, kInstructionsID, GMBLPellquinSource::GetRemoteSetupInstructions());
    // A label shows no empty line after the last line.
    cppstring settings = GMBLPellquinSource::GetDescriptionForRemoteSettings();
    // Only one line break is dropped, and the empty test must come first because back() needs a
    // character.
    if (!settings.empty() && settings.back() == L'\n')
        settings.pop_back();
    OSSetControlText(fPlatformWindow, kSettingsID, settings);
}

bool GPellquinRemoteSetupDlg::OnOK() { return true; }

void GPellquinRemoteSetupDlg::OnHelp() { OSDisplayHTMLHelpPage(kHelpPage); }

// The interface window of the wireless sensor system: its name, version and
// battery, one check box per sensor with a configure button beside it,
// Manage Memory, Identify and Help.
#pragma once

#include "core/windows/GMBLInterface.h"

class GMBLQuistrelInterface : public GMBLInterface
{
public:
    enum
    {
        kNameLabelID = 2544,
        kVersionLabelID = 2545,
        kBatteryLabelID = 2536,
        kForceCheckID = 2542,
        kForceConfigureID = 2541,
        kAccelXCheckID = 2532,
        kAccelXConfigureID = 2537,
        kAccelYCheckID = 2533,
        kAccelYConfigureID = 2538,
        kAccelZCheckID = 2534,
        kAccelZConfigureID = 2539,
        kAltimeterCheckID = 2535,
        kAltimeterConfigureID = 2540,
        kManageMemoryID = 2543
    };
    // The device channel each sensor stands for.
    enum
    {
        kForceChannel = 7,
        kAccelXChannel = 5,
        kAccelYChannel = 4,
        kAccelZChannel = 6,
        kAltimeterChannel = 3
    };
    static constexpr uint32_t kHelpPage = 158;

    // Makes its toolkit window.
    GMBLQuistrelInterface(GStdObject* mainWindow, uint32_t sourceID);
    // Deletes the toolkit window (GMBLQuistrelInterface_Linux.cpp).
    ~GMBLQuistrelInterface() override;

    // The window keeps "Hentax".
    void UpdateTitle() override;

    // 307 and 308 refresh the controls and answer 0; others go to the base.
    int Message(int message, void* data) override;

    // Every control from the source; nothing when the source has gone or is
    // of another kind.  Check boxes are set without their handlers.
    void UpdateControls();
    // A check box's action: the configure button, the unit's channel setting
    // and the coordinator's sensor follow the box.  Nothing while collecting.
    void OnSensorCheck(int32_t channel, int checkControlID, int configureControlID);
    void OnForceCheck();
    void OnAccelXCheck();
    void OnAccelYCheck();
    void OnAccelZCheck();
    void OnAltimeterCheck();
    // The runs stored on the unit, with collection activity paused; nothing
    // without a port or while collecting.
    void OnManageMemory();
    void ShowHelp() override;

    // --- Platform half (GMBLQuistrelInterface_Linux.cpp) ---
    // The window, hidden.
    bool OSInitialize() override;
    // Refreshes, then shows.
    void OSShow() override;
    // Refreshes a visible window; nothing for a hidden one.
    void OSUpdateControls() override;
    // Nothing: the window has no sensor sites.
    void OSUpdateSensorSites() override;
};

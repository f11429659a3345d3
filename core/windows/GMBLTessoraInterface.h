// The interface window of the interface box: its channels, sensors,
// catalogues and the box's own controls, in a normal or a small layout.
#pragma once

#include "core/windows/GMBLInterface.h"

class GMBLTessoraInterface : public GMBLInterface
{
public:
    // The enhanced-timing check box.
    enum
    {
        kEnhancedTimingCheckID = 2200
    };
    static constexpr uint32_t kHelpPage = 104;
    // The normal layout's area: a smaller screen gets the small layout.
    static constexpr int kLayoutWidth = 890;
    static constexpr int kLayoutHeight = 388;

    // Makes its toolkit window.
    GMBLTessoraInterface(GStdObject* mainWindow, uint32_t sourceID);
    // Deletes the toolkit window (GMBLTessoraInterface_Linux.cpp).
    ~GMBLTessoraInterface() override;

    // The window keeps its own title, "Tessora".
    void UpdateTitle() override;
    // 335 refreshes the sensor sites, then the other controls, and answers
    // 0; others go to the base.
    int Message(int message, void* data) override;

    // Stores the flag in this window's box and answers it; nothing goes to
    // the device.  The source must exist.
    bool SetEnhancedTimingAccuracy(bool on);
    // The check box's state (unchecked when it cannot be read) to
    // SetEnhancedTimingAccuracy.
    void OnEnhancedTimingAccuracy();

    // Help page 104.
    void ShowHelp() override;

    // --- Platform half (GMBLTessoraInterface_Linux.cpp) ---
    // The window in the layout the screen takes, hidden, refreshed once.
    bool OSInitialize() override;
    // Refreshes, then shows.
    void OSShow() override;
    // Writes a trace line; the window stays as it is.
    void OSMinimize() override;
    // Both refresh the visible window, which reads the collecting flag.
    void OSEnable() override;
    void OSDisable() override;
    // Refreshes a visible window; nothing for a hidden one.
    void OSUpdateControls() override;
    // The analog and the digital catalogue of the box (the digital one with
    // the outputs), for a hidden window too.
    void OSBuildSensorCatalogMenus() override;
    // Redraws a visible window's six sites.
    void OSUpdateSensorSites() override;
    void OSUpdateLiveReadings() override;
};

// The interface window of the interface box.  Its own toolkit window comes
// later; until then it has a plain tool window.
#pragma once

#include "core/dialogs/GMBLInterface.h"

class GMBLTessoraInterface : public GMBLInterface
{
public:
    // The enhanced-timing check box.
    enum
    {
        kEnhancedTimingCheckID = 2200
    };
    static constexpr uint32_t kHelpPage = 104;

    // Makes its toolkit window.
    GMBLTessoraInterface(GStdObject* mainWindow, uint32_t sourceID);
    ~GMBLTessoraInterface() override;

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
};

// The live-readout bar of the main window: one button per device source
// showing its live values.  Main thread only.
#pragma once

#include <cstdint>
#include <vector>

class LXLiveReadoutManager
{
public:
    LXLiveReadoutManager();
    ~LXLiveReadoutManager();
    LXLiveReadoutManager(const LXLiveReadoutManager&) = delete;
    LXLiveReadoutManager& operator=(const LXLiveReadoutManager&) = delete;

    // A source has at most one button; nothing for one it has already.
    void CreateButtonForSource(uint32_t sourceID);
    // Nothing for a source without a button.
    void RemoveButtonForSource(uint32_t sourceID);
    // Every button's text is written again.
    void UpdateButtonLabels();

    // The sources with a button, in the bar's order.
    const std::vector<uint32_t>& GetButtonSourceIDs() const { return fSourceIDs; }
    // How often the labels were refreshed.
    uint32_t GetLabelUpdateCount() const { return fLabelUpdates; }

private:
    std::vector<uint32_t> fSourceIDs;
    uint32_t fLabelUpdates = 0;
};

// The process's live-readout bar, once it is built.
LXLiveReadoutManager* GetLiveReadoutManager();

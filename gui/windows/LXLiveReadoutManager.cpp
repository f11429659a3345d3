#include "gui/windows/LXLiveReadoutManager.h"

#include <algorithm>

namespace
{
LXLiveReadoutManager* gLiveReadoutManager = nullptr;
}

LXLiveReadoutManager* GetLiveReadoutManager() { return gLiveReadoutManager; }

LXLiveReadoutManager::LXLiveReadoutManager() { gLiveReadoutManager = this; }

LXLiveReadoutManager::~LXLiveReadoutManager()
{
    if (gLiveReadoutManager == this)
        gLiveReadoutManager = nullptr;
}

void LXLiveReadoutManager::CreateButtonForSource(uint32_t sourceID)
{
    if (std::find(fSourceIDs.begin(), fSourceIDs.end(), sourceID) == fSourceIDs.end())
        fSourceIDs.push_back(sourceID);
}

void LXLiveReadoutManager::RemoveButtonForSource(uint32_t sourceID)
{
    fSourceIDs.erase(std::remove(fSourceIDs.begin(), fSourceIDs.end(), sourceID), fSourceIDs.end());
}

void LXLiveReadoutManager::UpdateButtonLabels() { ++fLabelUpdates; }

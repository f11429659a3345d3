// What the wireless system's retrieve dialog shows of the runs stored on a
// unit, and the runs the person marks in it.
#pragma once

#include <cstdint>
#include <vector>

#include "core/foundation/cppstring.h"

struct RemoteRetrieveDialogData
{
    // One element per stored run, in the order of the unit's run list.
    std::vector<uint32_t> points;
    std::vector<bool> hasForce;
    std::vector<bool> hasChannel5;
    std::vector<bool> hasChannel4;
    std::vector<bool> hasChannel6;
    std::vector<bool> hasChannel3;
    // Bytes of run memory each run takes.
    std::vector<uint32_t> memory;
    uint32_t totalMemory = 491520;
    cppstring deviceName;
    // False: the runs are only managed (deleted), none retrieved.
    bool retrieveMode = true;
    // Set by the dialog: bit i marks run i; shorter vectors mark no more.
    std::vector<bool> deleteSelection;
    std::vector<bool> retrieveSelection;
};

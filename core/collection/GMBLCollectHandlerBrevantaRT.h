// The handheld logger's real-time handler: every measurement the logger
// buffered, averaged by the oversample count.
#pragma once

#include <cstdint>
#include <vector>

#include "core/collection/GMBLCollectHandlerBrevanta.h"

class GMBLCollectHandlerBrevantaRT : public GMBLCollectHandlerBrevanta
{
public:
    explicit GMBLCollectHandlerBrevantaRT(GMBLSource* source);
    ~GMBLCollectHandlerBrevantaRT() override;

    int32_t PrepareForStart() override;
    // The readings waiting on the channels, read without asking their
    // counts, become rows of whole averages; the readings after the last
    // whole row wait for the next pass.
    int32_t DoRetrieveData() override;
    void SynchronizedStart() override;
    void SynchronizedStartCleanup() override;
    // The logger halted, and every reading and event it holds read into
    // rows; a run whose last readings could not be read says so.
    void TakeRowsLeftOnDevice() override;

protected:
    // The stream's readings into whole averages, then the events.
    bool ReadPassAtStop(bool* full) override;

private:
    // Reads what each analog-read sensor's channel holds after the readings
    // already waiting there, until a read comes back short (untilEmpty:
    // empty) or the waiting readings reach one call's most (kMaxReadCount,
    // a motion detector's in whole echoes).  False after a failing read
    // (traced); *full: a channel stopped at its most.
    bool ReadWaiting(GMBLBrevantaSource* source, bool untilEmpty, bool* full);
    // The whole averages every channel has waiting, converted and
    // calibrated: one column per analog-read sensor, handed on as rows.
    void StoreWholeAverages(GMBLBrevantaSource* source);

    // Each analog-read sensor's readings not yet in a row, in that list's
    // order (a motion detector's expanded by its multiplier).
    std::vector<std::vector<int32_t>> fWaiting;
};

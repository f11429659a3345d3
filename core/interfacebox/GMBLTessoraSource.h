// The device source of the interface box (type 32).  For now only its
// enhanced-timing setting and its firmware-update answer.
#pragma once

#include "core/collection/GMBLSource.h"

class GMBLTessoraSource : public GMBLSource
{
public:
    explicit GMBLTessoraSource(GStdObject* parent);

    // Whether the box keeps its timing accurate (on AC power); on when made.
    bool GetEnhancedTiming() const { return fEnhancedTiming; }
    void SetEnhancedTiming(bool enhanced) { fEnhancedTiming = enhanced; }

    // The box's operating system can be updated.
    bool SupportsFirmwareUpdate() override;

private:
    bool fEnhancedTiming = true;
};

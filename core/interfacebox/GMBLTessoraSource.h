// The device source of the interface box (type 32).  For now only its
// enhanced-timing setting.
#pragma once

#include "core/collection/GMBLSource.h"

class GMBLTessoraSource : public GMBLSource
{
public:
    explicit GMBLTessoraSource(GStdObject* parent);

    // Whether the box keeps its timing accurate (on AC power); on when made.
    bool GetEnhancedTiming() const { return fEnhancedTiming; }
    void SetEnhancedTiming(bool enhanced) { fEnhancedTiming = enhanced; }

private:
    bool fEnhancedTiming = true;
};

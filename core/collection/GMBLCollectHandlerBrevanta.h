// The base of the handheld logger's collect handlers.  For now its runs are
// refused: the handlers' collection work comes later.
#pragma once

#include <cstdint>

#include "core/collection/GMBLCollectHandler.h"

class GMBLCollectHandlerBrevanta : public GMBLCollectHandler
{
public:
    explicit GMBLCollectHandlerBrevanta(GMBLSource* source);
    ~GMBLCollectHandlerBrevanta() override;

    // -1, with a trace line: this handler does not collect yet.
    int32_t PrepareForStart() override;

    // Readings averaged into one stored point.
    uint32_t GetOversampleCount() const { return fOversampleCount; }
    void SetOversampleCount(uint32_t count) { fOversampleCount = count; }

private:
    uint32_t fOversampleCount = 1;
};

/*
 * Steps a scroll bar by reading its position, computing the new one without unsigned wrap-around
 * and passing it to OSSetPosition.
 */
#include "core/drawing/GXScrollBar.h"

GXScrollBar::GXScrollBar() = default;

GXScrollBar::~GXScrollBar() { OSDestroy(); }

void GXScrollBar::OSScrollBy(int32_t delta)
{
    // Signed 64 bits let position 5 with delta -8 reach -3, which then becomes 0.
    int64_t position = int64_t(OSGetPosition()) + delta;
    if (delta < 0 && position < 0)
        position = 0;
    if (position > int64_t(UINT32_MAX))
        position = UINT32_MAX;
    OSSetPosition(uint32_t(position));
}

void GXScrollBar::OSStepBack()
{
    const uint32_t position = OSGetPosition();
    if (position == 0)
        return;
    OSSetPosition(position - 1 < fMinimum ? fMinimum : position - 1);
}

void GXScrollBar::OSStepForward()
{
    const uint64_t next = uint64_t(OSGetPosition()) + 1;
    OSSetPosition(next > fMaximum ? fMaximum : uint32_t(next));
}

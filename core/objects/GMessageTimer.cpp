/*
 * Stores a timer's settings and delivers its message straight to the target.
 */
#include "core/objects/GMessageTimer.h"

#include "core/objects/GStdObject.h"

GMessageTimer::GMessageTimer() = default;

// Stopping here keeps a later tick from reaching a destroyed timer.
GMessageTimer::~GMessageTimer() { OSStopTimer(); }

void GMessageTimer::SetTimer(int32_t intervalMs, GStdObject* target, int32_t message, void* data)
{
    fInterval = intervalMs;
    fTarget = target;
    fMessage = message;
    fData = data;
    fState = kSet;
}

void GMessageTimer::SendTimerMessage()
{
    if (fTarget != nullptr)
        fTarget->Message(fMessage, fData);
}

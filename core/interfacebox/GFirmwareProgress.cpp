/*
 * Passes a change to a firmware status row on to two receivers in turn: the test observer, if one
 * is set, then the coordinator's row writer. The four setters differ in the field tag and the
 * member pointer they give to Write, which does the work on the caller's thread. The observer is
 * shared between threads and guarded by one mutex, and it sees a write even when there is no
 * coordinator.
 */
#include "core/interfacebox/GFirmwareProgress.h"

#include <mutex>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"

namespace
{
std::mutex gObserverMutex;
GFirmwareProgress::Observer gObserver;
}   // namespace

void GFirmwareProgress::SetObserverForTesting(Observer observer)
{
    std::lock_guard<std::mutex> lock(gObserverMutex);
    gObserver = std::move(observer);
}

void GFirmwareProgress::Report(const GFirmwareRowWrite& write)
{
    Observer observer;
    {
        std::lock_guard<std::mutex> lock(gObserverMutex);
        // The copy lets the call below run outside the lock, so an observer may itself set or
        // clear the observer without a deadlock.
        observer = gObserver;
    }
    if (observer)
        observer(write);
}

namespace
{
// The write as the observer sees it, then to the coordinator's row.
void Write(GFirmwareRowWrite::Field field, uint32_t sourceID, int32_t value, const cppstring& text,
           void (GMBLBrain::*textWriter)(uint32_t, const cppstring&), void (GMBLBrain::*valueWriter)(uint32_t, int32_t))
{
    GFirmwareRowWrite write;
    write.sourceID = sourceID;
    write.field = field;
    write.value = value;
    write.text = text;
    GFirmwareProgress::Report(write);
    GMBLBrain* brain = GetMBLBrain(false);
    if (brain == nullptr)
        return;
    // The setters pass exactly one non-null writer, so a null textWriter means that valueWriter
    // can be called.
    if (textWriter != nullptr)
        (brain->*textWriter)(sourceID, text);
    else
        (brain->*valueWriter)(sourceID, value);
}
}   // namespace

void GFirmwareProgress::SetHeadline(uint32_t sourceID, const cppstring& text)
{
    Write(GFirmwareRowWrite::kHeadline, sourceID, 0, text, &GMBLBrain::SetFirmwareUpdateHeadline, nullptr);
}

void GFirmwareProgress::SetStatusText(uint32_t sourceID, const cppstring& text)
{
    Write(GFirmwareRowWrite::kStatusText, sourceID, 0, text, &GMBLBrain::SetFirmwareUpdateStatusText, nullptr);
}

void GFirmwareProgress::SetStep(uint32_t sourceID, int32_t step)
{
    Write(GFirmwareRowWrite::kStep, sourceID, step, cppstring(), nullptr, &GMBLBrain::SetFirmwareUpdateStep);
}

void GFirmwareProgress::SetRange(uint32_t sourceID, int32_t range)
{
    Write(GFirmwareRowWrite::kRange, sourceID, range, cppstring(), nullptr, &GMBLBrain::SetFirmwareUpdateRange);
}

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
        observer = gObserver;
    }
    if (observer)
        observer(write);
}

void GFirmwareProgress::SetHeadline(uint32_t sourceID, const cppstring& text)
{
    GFirmwareRowWrite write;
    write.sourceID = sourceID;
    write.field = GFirmwareRowWrite::kHeadline;
    write.text = text;
    Report(write);
    if (GMBLBrain* brain = GetMBLBrain(false))
        brain->SetFirmwareUpdateHeadline(sourceID, text);
}

void GFirmwareProgress::SetStatusText(uint32_t sourceID, const cppstring& text)
{
    GFirmwareRowWrite write;
    write.sourceID = sourceID;
    write.field = GFirmwareRowWrite::kStatusText;
    write.text = text;
    Report(write);
    if (GMBLBrain* brain = GetMBLBrain(false))
        brain->SetFirmwareUpdateStatusText(sourceID, text);
}

void GFirmwareProgress::SetStep(uint32_t sourceID, int32_t step)
{
    GFirmwareRowWrite write;
    write.sourceID = sourceID;
    write.field = GFirmwareRowWrite::kStep;
    write.value = step;
    Report(write);
    if (GMBLBrain* brain = GetMBLBrain(false))
        brain->SetFirmwareUpdateStep(sourceID, step);
}

void GFirmwareProgress::SetRange(uint32_t sourceID, int32_t range)
{
    GFirmwareRowWrite write;
    write.sourceID = sourceID;
    write.field = GFirmwareRowWrite::kRange;
    write.value = range;
    Report(write);
    if (GMBLBrain* brain = GetMBLBrain(false))
        brain->SetFirmwareUpdateRange(sourceID, range);
}

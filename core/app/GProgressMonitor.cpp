/*
 * Keeps the figures behind a progress display and leaves the window itself to the platform
 * operations. Storing a value draws nothing: the owner's next OSUpdateMonitor shows it.
 */
#include "core/app/GProgressMonitor.h"

#include <cmath>

#include "core/foundation/GUtils.h"

GProgressMonitor::GProgressMonitor(bool flag) : ConstructionFlag(flag)
{
    OSCreateMonitor();
    Maximum = 100;
    OSUpdateMaxValue(this);
    StartTime = 0;
}

GProgressMonitor::~GProgressMonitor() { OSDestroyMonitor(); }

void GProgressMonitor::SetValue(uint32_t value)
{
    if (StartTime == 0)
        StartTime = OSGetMilliseconds();
    Value = value;
}

void GProgressMonitor::Show() { OSShowMonitor(); }

void GProgressMonitor::Hide() { OSHideMonitor(); }

cppstring GProgressMonitor::GetTimeRemainingText() const { return cppstring(); }

namespace
{
GProgressMonitor::UpdateObserver gUpdateObserver;
}

void GProgressMonitor::SetUpdateObserver(UpdateObserver observer) { gUpdateObserver = std::move(observer); }

void GProgressMonitor::NotifyUpdateObserver(const GProgressMonitor& monitor)
{
    if (gUpdateObserver)
        gUpdateObserver(monitor);
}

double GProgressMonitor::BarFraction(uint32_t value, uint32_t maximum)
{
    const double f = double(value) / double(maximum);
    // 0 / 0 gives NaN, which fails every ordered comparison and needs its own test; 5 / 0 gives
    // infinity and ends as 1, and 50 / 200 passes through as 0.25.
    if (std::isnan(f) || f <= 0.0)
        return 0.0;
    return f > 1.0 ? 1.0 : f;
}

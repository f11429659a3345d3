#include "core/app/GWorkUnderWay.h"

namespace
{
// Main thread only, as the work itself.
int gWorkUnderWayCount = 0;
}

bool IsWorkUnderWay() { return gWorkUnderWayCount > 0; }

StWorkUnderWay::StWorkUnderWay() { ++gWorkUnderWayCount; }

StWorkUnderWay::~StWorkUnderWay() { --gWorkUnderWayCount; }

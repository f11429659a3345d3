// The worker's point processing: dropped rows, the trigger with its
// pre-trigger history, times, thinning and the shared lists.
#include "core/collection/GMBLCollectHandler.h"

#include <cmath>

int32_t GMBLCollectHandler::PrepareForStart()
{
    fRetrievalStarted = false;
    return 0;
}

void GMBLCollectHandler::MakeSharedData() {}

void GMBLCollectHandler::SizePendingData() {}

int32_t GMBLCollectHandler::DoProcessMultiplePoints(const std::vector<double>&, bool, bool) { return 0; }

void GMBLCollectHandler::ProcessOnePoint(double value) { DoProcessMultiplePoints({value}, false, false); }

void GMBLCollectHandler::ProcessChannelVectors(const std::vector<std::vector<double>>&, bool, bool) {}

bool GMBLCollectHandler::AppendToPendingData(const std::vector<double>&, size_t) { return false; }

size_t GMBLCollectHandler::GetNumPendingPoints() const { return 0; }

double GMBLCollectHandler::GetPendingPoint(size_t) const { return 0.0; }

void GMBLCollectHandler::ClearPendingData() { fPendingHead = fPendingTail = 0; }

void GMBLCollectHandler::GetPointsFromPendingData(std::vector<double>* out, size_t, int64_t) const
{
    if (out != nullptr)
        out->clear();
}

bool GMBLCollectHandler::IsTriggerCrossing(int32_t, double, double, double) { return false; }

void GMBLCollectHandler::RequestThinning(uint8_t parity)
{
    fThinParity = parity;
    fThinRequest = true;
}

#include "core/collection/GMBLCollectHandlerWendle.h"

GMBLCollectHandlerWendle::GMBLCollectHandlerWendle(GMBLSource* source) : GMBLCollectHandlerWendleBase(source) {}

GMBLCollectHandlerWendle::~GMBLCollectHandlerWendle() = default;

int32_t GMBLCollectHandlerWendle::DoRetrieveData() { return GMBLCollectHandlerWendleBase::DoRetrieveData(); }

bool GMBLCollectHandlerWendle::IgnoresSynchronizationDelay() { return GetDeltaT() >= fCutoffPeriod; }

int32_t GMBLCollectHandlerWendle::SetMeasurementPeriod(double seconds)
{
    return GMBLCollectHandlerWendleBase::SetMeasurementPeriod(seconds);
}

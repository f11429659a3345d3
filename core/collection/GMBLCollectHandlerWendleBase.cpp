#include "core/collection/GMBLCollectHandlerWendleBase.h"

#include "core/devices/GMBLWendleBaseSource.h"
#include "core/devices/GWendleBaseDevice.h"

GMBLCollectHandlerWendleBase::GMBLCollectHandlerWendleBase(GMBLSource* source) : GMBLCollectHandler(source) {}

GMBLCollectHandlerWendleBase::~GMBLCollectHandlerWendleBase() = default;

int32_t GMBLCollectHandlerWendleBase::PrepareForStart() { return GMBLCollectHandler::PrepareForStart(); }

void GMBLCollectHandlerWendleBase::StopCollection() { GMBLCollectHandler::StopCollection(); }

int32_t GMBLCollectHandlerWendleBase::DoRetrieveData() { return 0; }

void GMBLCollectHandlerWendleBase::SynchronizedStart() {}

void GMBLCollectHandlerWendleBase::SynchronizedStartCleanup() {}

bool GMBLCollectHandlerWendleBase::IgnoresSynchronizationDelay() { return true; }

int32_t GMBLCollectHandlerWendleBase::SetMeasurementPeriod(double) { return 0; }

double GMBLCollectHandlerWendleBase::GetDisconnectTimeoutMs() { return 3000.0; }

GWendleBaseDevice* GMBLCollectHandlerWendleBase::GetWendleDevice() const
{
    return fSource != nullptr ? dynamic_cast<GWendleBaseDevice*>(fSource->GetDevice()) : nullptr;
}


#include "core/collection/GMBLCollectHandlerBrevantaDigitalEvents.h"

GMBLCollectHandlerBrevantaDigitalEvents::GMBLCollectHandlerBrevantaDigitalEvents(GMBLSource* source) : GMBLCollectHandlerBrevanta(source) {}

GMBLCollectHandlerBrevantaDigitalEvents::~GMBLCollectHandlerBrevantaDigitalEvents() = default;

int32_t GMBLCollectHandlerBrevantaDigitalEvents::PrepareForStart() { return GMBLCollectHandlerBrevanta::PrepareForStart(); }

int32_t GMBLCollectHandlerBrevantaDigitalEvents::DoRetrieveData() { return -1; }

void GMBLCollectHandlerBrevantaDigitalEvents::SynchronizedStart() {}

void GMBLCollectHandlerBrevantaDigitalEvents::SynchronizedStartCleanup() {}

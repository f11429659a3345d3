#include "core/collection/GMBLCollectHandlerBrevantaDigitalEvents.h"

GMBLCollectHandlerBrevantaDigitalEvents::GMBLCollectHandlerBrevantaDigitalEvents(GMBLSource* source) : GMBLCollectHandlerBrevanta(source) {}

GMBLCollectHandlerBrevantaDigitalEvents::~GMBLCollectHandlerBrevantaDigitalEvents() = default;

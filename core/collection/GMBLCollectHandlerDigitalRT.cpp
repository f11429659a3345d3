#include "core/collection/GMBLCollectHandlerDigitalRT.h"

GMBLCollectHandlerDigitalRT::GMBLCollectHandlerDigitalRT(GMBLSource* source) : GMBLCollectHandlerTessora(source) {}

GMBLCollectHandlerDigitalRT::~GMBLCollectHandlerDigitalRT() = default;

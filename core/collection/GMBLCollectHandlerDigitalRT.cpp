#include "core/collection/GMBLCollectHandlerDigitalRT.h"

GMBLCollectHandlerDigitalRT::GMBLCollectHandlerDigitalRT(GMBLSource* source)
    : GMBLCollectHandler(source)
{
}

GMBLCollectHandlerDigitalRT::~GMBLCollectHandlerDigitalRT() = default;

#include "core/collection/GMBLCollectHandlerSlowRT.h"

GMBLCollectHandlerSlowRT::GMBLCollectHandlerSlowRT(GMBLSource* source) : GMBLCollectHandlerTessora(source) {}

GMBLCollectHandlerSlowRT::~GMBLCollectHandlerSlowRT() = default;

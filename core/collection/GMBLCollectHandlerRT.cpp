#include "core/collection/GMBLCollectHandlerRT.h"

GMBLCollectHandlerRT::GMBLCollectHandlerRT(GMBLSource* source) : GMBLCollectHandlerTessora(source) {}

GMBLCollectHandlerRT::~GMBLCollectHandlerRT() = default;

#include "core/collection/GMBLCollectHandlerNRT.h"

GMBLCollectHandlerNRT::GMBLCollectHandlerNRT(GMBLSource* source) : GMBLCollectHandlerTessora(source) {}

GMBLCollectHandlerNRT::~GMBLCollectHandlerNRT() = default;

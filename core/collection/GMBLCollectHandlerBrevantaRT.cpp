#include "core/collection/GMBLCollectHandlerBrevantaRT.h"

GMBLCollectHandlerBrevantaRT::GMBLCollectHandlerBrevantaRT(GMBLSource* source) : GMBLCollectHandlerBrevanta(source) {}

GMBLCollectHandlerBrevantaRT::~GMBLCollectHandlerBrevantaRT() = default;

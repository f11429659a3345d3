#include "core/collection/GMBLCollectHandlerBrevantaSlow.h"

GMBLCollectHandlerBrevantaSlow::GMBLCollectHandlerBrevantaSlow(GMBLSource* source) : GMBLCollectHandlerBrevanta(source) {}

GMBLCollectHandlerBrevantaSlow::~GMBLCollectHandlerBrevantaSlow() = default;

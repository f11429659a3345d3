#include "core/collection/GMBLCollectHandlerDigitalRT.h"

GMBLCollectHandlerDigitalRT::GMBLCollectHandlerDigitalRT(GMBLSource* source) : GMBLCollectHandlerTessora(source) {}

GMBLCollectHandlerDigitalRT::~GMBLCollectHandlerDigitalRT() = default;

cppstring GMBLCollectHandlerDigitalRT::CheckConfigForCollect(const GCollectionRecord&) { return CannotCollectYetText(); }

int32_t GMBLCollectHandlerDigitalRT::PrepareForStart() { return RefuseRunNotBuilt("GMBLCollectHandlerDigitalRT"); }

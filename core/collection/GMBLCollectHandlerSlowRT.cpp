#include "core/collection/GMBLCollectHandlerSlowRT.h"

GMBLCollectHandlerSlowRT::GMBLCollectHandlerSlowRT(GMBLSource* source) : GMBLCollectHandlerTessora(source) {}

GMBLCollectHandlerSlowRT::~GMBLCollectHandlerSlowRT() = default;

cppstring GMBLCollectHandlerSlowRT::CheckConfigForCollect(const GCollectionRecord&) { return CannotCollectYetText(); }

int32_t GMBLCollectHandlerSlowRT::PrepareForStart() { return RefuseRunNotBuilt("GMBLCollectHandlerSlowRT"); }

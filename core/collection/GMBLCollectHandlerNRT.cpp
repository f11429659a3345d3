#include "core/collection/GMBLCollectHandlerNRT.h"

GMBLCollectHandlerNRT::GMBLCollectHandlerNRT(GMBLSource* source) : GMBLCollectHandlerTessora(source) {}

GMBLCollectHandlerNRT::~GMBLCollectHandlerNRT() = default;

cppstring GMBLCollectHandlerNRT::CheckConfigForCollect(const GCollectionRecord&) { return CannotCollectYetText(); }

int32_t GMBLCollectHandlerNRT::PrepareForStart() { return RefuseRunNotBuilt("GMBLCollectHandlerNRT"); }

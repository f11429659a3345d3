#include "core/collection/GMBLCollectHandlerQuistrel.h"

#include "core/devices/GMBLQuistrelSource.h"

GMBLCollectHandlerQuistrel::GMBLCollectHandlerQuistrel(GMBLQuistrelSource* source) : GMBLCollectHandler(source) {}
GMBLCollectHandlerQuistrel::~GMBLCollectHandlerQuistrel() = default;
int32_t GMBLCollectHandlerQuistrel::PrepareForStart() { return -1; }
int32_t GMBLCollectHandlerQuistrel::DoRetrieveData() { return 0; }
void GMBLCollectHandlerQuistrel::SynchronizedStart() {}
void GMBLCollectHandlerQuistrel::SynchronizedStartCleanup() {}

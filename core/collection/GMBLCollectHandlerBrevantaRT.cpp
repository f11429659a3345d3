#include "core/collection/GMBLCollectHandlerBrevantaRT.h"

GMBLCollectHandlerBrevantaRT::GMBLCollectHandlerBrevantaRT(GMBLSource* source) : GMBLCollectHandlerBrevanta(source) {}

GMBLCollectHandlerBrevantaRT::~GMBLCollectHandlerBrevantaRT() = default;

int32_t GMBLCollectHandlerBrevantaRT::PrepareForStart() { return GMBLCollectHandlerBrevanta::PrepareForStart(); }

int32_t GMBLCollectHandlerBrevantaRT::DoRetrieveData() { return -1; }

void GMBLCollectHandlerBrevantaRT::SynchronizedStart() {}

void GMBLCollectHandlerBrevantaRT::SynchronizedStartCleanup() {}

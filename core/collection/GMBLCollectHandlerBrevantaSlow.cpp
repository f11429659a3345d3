#include "core/collection/GMBLCollectHandlerBrevantaSlow.h"

GMBLCollectHandlerBrevantaSlow::GMBLCollectHandlerBrevantaSlow(GMBLSource* source) : GMBLCollectHandlerBrevanta(source) {}

GMBLCollectHandlerBrevantaSlow::~GMBLCollectHandlerBrevantaSlow() = default;

int32_t GMBLCollectHandlerBrevantaSlow::PrepareForStart() { return GMBLCollectHandlerBrevanta::PrepareForStart(); }

int32_t GMBLCollectHandlerBrevantaSlow::DoRetrieveData() { return -1; }

bool GMBLCollectHandlerBrevantaSlow::IgnoresSynchronizationDelay() { return true; }

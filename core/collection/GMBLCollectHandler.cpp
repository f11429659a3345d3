#include "core/collection/GMBLCollectHandler.h"

GMBLCollectHandler::GMBLCollectHandler(GMBLSource* source) : fSource(source) {}

GMBLCollectHandler::~GMBLCollectHandler() = default;

int32_t GMBLCollectHandler::PrepareForStart() { return 0; }

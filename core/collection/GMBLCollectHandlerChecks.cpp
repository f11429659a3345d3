// Whether a handler's source can collect with a collection record.
#include "core/collection/GMBLCollectHandler.h"

#include "core/collection/GCollectionRecord.h"

cppstring GMBLCollectHandler::CheckConfigForCollect(const GCollectionRecord&) { return cppstring(); }

cppstring GMBLCollectHandler::CheckDigitalConfigForCollect(const GCollectionRecord&) { return cppstring(); }

cppstring GMBLCollectHandler::CheckDigitalTimeBasedConfig(const GCollectionRecord&) { return cppstring(); }

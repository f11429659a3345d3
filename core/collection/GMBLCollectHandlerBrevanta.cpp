#include "core/collection/GMBLCollectHandlerBrevanta.h"

#include "core/foundation/GTrace.h"
#include "core/handheld/GMBLBrevantaSource.h"

GMBLCollectHandlerBrevanta::GMBLCollectHandlerBrevanta(GMBLSource* source) : GMBLCollectHandler(source) {}

GMBLCollectHandlerBrevanta::~GMBLCollectHandlerBrevanta() = default;

GMBLBrevantaSource* GMBLCollectHandlerBrevanta::Handheld() const { return dynamic_cast<GMBLBrevantaSource*>(fSource); }

cppstring GMBLCollectHandlerBrevanta::CheckConfigForCollect(const GCollectionRecord& record)
{
    return CheckDigitalConfigForCollect(record);
}

cppstring GMBLCollectHandlerBrevanta::CheckDigitalTimeBasedConfig(const GCollectionRecord&) { return cppstring(); }

int32_t GMBLCollectHandlerBrevanta::PrepareForStart()
{
    Trace(L"The handheld logger does not collect yet", "GMBLCollectHandlerBrevanta", "PrepareForStart", __LINE__);
    return -1;
}

void GMBLCollectHandlerBrevanta::UpdateSensorLists() { GMBLCollectHandler::UpdateSensorLists(); }

int32_t GMBLCollectHandlerBrevanta::DoRetrieveDigitalData() { return 0; }

bool GMBLCollectHandlerBrevanta::AddTimeIfNeededToAnalogMatrix(std::vector<std::vector<double>>*) { return false; }

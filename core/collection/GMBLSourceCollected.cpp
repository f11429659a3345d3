// The main thread's side of a run: the collected points taken from the
// handler's shared lists into the columns of the latest run.
#include "core/collection/GMBLSource.h"

#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLCollectHandler.h"
#include "core/foundation/GAssert.h"

int32_t GMBLSource::MBLStartCollection()
{
    discardCollectedData = false;
    if (!OSAssert(GetCollectHandler() != nullptr, "GMBLSource", "MBLStartCollection", __LINE__))
        return -1;
    GetCollectHandler()->StartCollection();
    return 0;
}

void GMBLSource::MBLStopCollection() { discardCollectedData = false; }

void GMBLSource::MBLProcessCollectedData() {}

void GMBLSource::MBLProcessEWEData() {}

void GMBLSource::ThinContinuousData(const std::vector<GColumn*>&, const std::vector<GColumn*>&) {}

bool GMBLSource::HasNewCollectedPoints() { return false; }

uint32_t GMBLSource::GetNumSamplesToCollect() { return 0; }

int32_t GMBLSource::GetNumOversamples() { return 1; }

int32_t GMBLSource::GetNumOversamplesForPeriod(double) { return 1; }

double GMBLSource::GetSamplePeriodForRecord(const GCollectionRecord& record) { return GetLegalSamplePeriod(record); }

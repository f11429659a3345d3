#include "core/gps/GMBLGPSGarminSource.h"

#include "core/foundation/GAssert.h"
#include "core/gps/GMBLGPSCore.h"
#include "core/objects/GStdTypes.h"

GMBLGPSGarminSource::GMBLGPSGarminSource(GStdObject* parent) : GMBLSource(kStdTypeSourceMBLGPSGarmin, parent)
{
    SetGPSCore(new GMBLGPSCore(this));
    SetVersionNumber(-1.0);
}

GMBLGPSGarminSource::~GMBLGPSGarminSource() = default;

GMBLGPSCore* GMBLGPSGarminSource::GPSCore() const
{
    OSAssert(fGPSCore != nullptr, "GMBLGPSGarminSource", "GPSCore", __LINE__);
    return fGPSCore.get();
}

void GMBLGPSGarminSource::SetGPSCore(GMBLGPSCore* core) { fGPSCore.reset(core); }

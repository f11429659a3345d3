// Live readouts of a device source: the newest value of every sensor for
// meters, the interface windows and the live calibration.
#include "core/collection/GMBLSource.h"

#include "core/collection/GMBLCollectHandler.h"

void GMBLSource::MBLStartLiveReadouts() {}

void GMBLSource::MBLStopLiveReadouts() { liveReadoutsWanted = false; }

void GMBLSource::MBLProcessLiveReadoutData(bool*) {}

bool GMBLSource::AreLiveReadoutsRunning() { return false; }

void GMBLSource::GetLiveReadoutStrings(std::vector<cppstring>&, std::vector<cppstring>&) {}

int32_t GMBLSource::GetLiveReadoutOmitChannel() { return 0; }

#include "core/collection/GMBLSource.h"

GMBLSource::GMBLSource(int type, GStdObject* parent) : GDataSource(type, parent) {}

GMBLSource::~GMBLSource() = default;

bool GMBLSource::IsDeviceSource() { return true; }

bool GMBLSource::IsSamplePeriodFast(double) { return false; }

cppstring GMBLSource::GetFixedSensorKey() { return cppstring(); }

bool GMBLSource::HasNoFixedSensor() { return GetFixedSensorKey().empty(); }

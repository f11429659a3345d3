/*
 * Answers true to IsDeviceSource for itself and, unless overridden, its descendants.
 */
#include "GMBLSource.h"

GMBLSource::GMBLSource(int type, GStdObject* parent) : GDataSource(type, parent) {}

GMBLSource::~GMBLSource() = default;

bool GMBLSource::IsDeviceSource() { return true; }

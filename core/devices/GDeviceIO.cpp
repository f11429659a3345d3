#include "core/devices/GDeviceIO.h"

GDeviceIO::GDeviceIO(int type, const GPortRef& port) : GStdObject(type, nullptr), fPort(port) {}

GDeviceIO::~GDeviceIO() = default;

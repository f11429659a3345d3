// The photogate's distance or length parameter.
#include "core/dialogs/GMBLInterface.h"

int32_t GMBLInterface::SetPhotogateDistance(GMBLSensor*, GMBLSource*) { return 0; }

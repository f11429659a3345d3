// Firmware-update status rows: the writers the updater threads call.
#include "core/collection/GMBLBrain.h"

void GMBLBrain::SetFirmwareUpdateProgress(uint32_t, int) {}
void GMBLBrain::SetFirmwareUpdateStep(uint32_t, int) {}
void GMBLBrain::SetFirmwareUpdateRange(uint32_t, int) {}
void GMBLBrain::SetFirmwareUpdateStatusText(uint32_t, const cppstring&) {}
void GMBLBrain::SetFirmwareUpdateHeadline(uint32_t, const cppstring&) {}
void GMBLBrain::SetFirmwareUpdateResult(uint32_t, int) {}

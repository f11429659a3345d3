#include "core/gps/GMBLGPSCore.h"

#include "core/foundation/GAssert.h"

GMBLGPSCore::GMBLGPSCore(GMBLGPSGarminSource* source) : fSource(source) {}

GMBLGPSCore::~GMBLGPSCore() = default;

bool GMBLGPSCore::HasDetails() { return false; }

void GMBLGPSCore::DisplayDetailsDlg() { OSAssert(false, "GMBLGPSCore", "DisplayDetailsDlg", __LINE__); }

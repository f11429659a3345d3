#include "core/devices/GMBLQuistrelSource.h"

std::vector<GPortRef>& GMBLQuistrelSource::GetKnownDevices()
{
    static std::vector<GPortRef> known;
    return known;
}
bool GMBLQuistrelSource::ScanForBluetoothDevices(std::vector<GPortRef>*) { return false; }
bool GMBLQuistrelSource::FindKnownPortByLocation(const cppstring&, GPortRef*) { return false; }
bool GMBLQuistrelSource::FindKnownPortByDisplayName(const cppstring&, GPortRef*) { return false; }
std::vector<cppstring> GMBLQuistrelSource::GetUnopenedPotentialDeviceNames() { return {}; }
void GMBLQuistrelSource::GetUnusedPorts(std::vector<cppstring>* names, std::vector<int32_t>*)
{
    if (names != nullptr)
        names->clear();
}

// The wireless units found over Bluetooth: the known-device list, the scan
// with its selection dialog, the lookups and the port list.
#include <algorithm>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/devices/GBluetoothDevice.h"
#include "core/devices/GMBLQuistrelSource.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GMessageBox.h"
#include "core/dialogs/GSelectNamesDlg.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/objects/GStdTypes.h"

namespace
{
const int32_t kQuistrelDiscoveryHelpPage = 161;

// The first known device whose text (location or display name) is the given
// one, copied into port.
bool FindQuistrelKnownPort(const cppstring& text, cppstring GPortRef::*member, GPortRef* port)
{
    // The member pointer picks the text to compare, so both public lookups share this search. With
    // duplicate texts the first entry in list order wins.
    const std::vector<GPortRef>& known = GMBLQuistrelSource::GetKnownDevices();
    auto found = std::find_if(known.begin(), known.end(),
                              [&text, member](const GPortRef& device) { return device.*member == text; });
    if (found == known.end())
        return false;
    // A null port turns the lookup into a plain existence test. On a failed lookup the caller's
    // port keeps its old value.
    if (port != nullptr)
        *port = *found;
    return true;
}
}   // namespace

std::vector<GPortRef>& GMBLQuistrelSource::GetKnownDevices()
{
    // One list shared by all callers, built on first use. Callers get a reference to it, and a
    // scan replaces its contents, so pointers to its elements must not be kept across a scan.
    static std::vector<GPortRef> known;
    return known;
}

bool GMBLQuistrelSource::ScanForBluetoothDevices(std::vector<GPortRef>* chosen)
{
    // Each pass is a complete attempt. A yes to the retry question or the dialog's extra button
    // starts over from the Bluetooth check.
    for (;;)
    {
        cppstring error;
        if (!OSIsBluetoothAvailable(true))
            return false;

        if (OSHasBluetoothDevicePicker())
        {
            // With a system picker there is no silent scan, so a null chosen leaves the known list
            // as it was.
            if (chosen == nullptr)
                return false;
            GPortRef picked;
            if (!OSPickBluetoothDevice(kBluetoothDeviceNamePrefix, &picked))
                return false;
            std::vector<GPortRef>& known = GetKnownDevices();
            // The picker reports one device at a time, so the list grows here, and the search
            // keeps a device picked twice from being entered twice.
            if (std::find(known.begin(), known.end(), picked) == known.end())
                known.push_back(picked);
            *chosen = {picked};
            return true;
        }

        // The result replaces the list: a unit known before but not found now drops out of the
        // lookups too.
        GetKnownDevices() = OSScanForBluetoothDevices(kBluetoothDeviceNamePrefix, &error);
        if (chosen == nullptr)
            return false;

        chosen->clear();
        std::vector<cppstring> names = GetUnopenedPotentialDeviceNames();
        // Also reached when units were found but all are already open. A scan error is shown only
        // in this case, in place of the general text.
        if (names.empty())
        {
            if (error.empty())
                error = GetStringByKey(L"IDSX_QUISTREL_NO_DEVICES_FOUND");
            if (YesNo(error))
                continue;
            return false;
        }

        std::vector<int32_t> preselected;
        // With a single name, index 0 stays right after the sort below.
        if (names.size() == 1)
            preselected.push_back(0);
        GSelectNamesHiddenButton again;
        again.label = GetStringByKey(L"IDSX_QUISTREL_SELECT_NAMES_HACK");
        std::sort(names.begin(), names.end());
        if (!OSSelectNamesDialog(names, kQuistrelDiscoveryHelpPage, false,
                                 GetStringByKey(L"IDSX_SCAN_FOR_BLUETOOTH_DEVICES_TITLE"),
                                 GetStringByKey(L"IDSX_SCAN_FOR_BLUETOOTH_DEVICES_INSTRUCTIONS"), &preselected, &again))
            return false;
        if (again.pressed)
            continue;
        for (const cppstring& name : names)
        {
            GPortRef port;
            // Names are turned back into ports through the known list; one that is no longer there
            // is skipped.
            if (FindKnownPortByDisplayName(name, &port))
                chosen->push_back(port);
        }
        return true;
    }
}

bool GMBLQuistrelSource::FindKnownPortByLocation(const cppstring& location, GPortRef* port)
{
    return FindQuistrelKnownPort(location, &GPortRef::location, port);
}

bool GMBLQuistrelSource::FindKnownPortByDisplayName(const cppstring& displayName, GPortRef* port)
{
    return FindQuistrelKnownPort(displayName, &GPortRef::displayName, port);
}

std::vector<cppstring> GMBLQuistrelSource::GetUnopenedPotentialDeviceNames()
{
    if (GetKnownDevices().empty())
        return {};
    std::vector<GMBLQuistrelSource*> sources;
    GApplicationBrain* brain = GetAppBrain();
    // Without a coordinator sources stays empty, and every known device counts as unopened.
    if (GMBLBrain* coordinator = brain != nullptr ? brain->GetMBLBrain() : nullptr)
        for (uint32_t id : coordinator->GetMBLSourceIDs(kStdTypeSourceMBLQuistrel))
        {
            auto* source = dynamic_cast<GMBLQuistrelSource*>(coordinator->GetSourceByID(id, false));
            if (OSAssert(source != nullptr, "GMBLQuistrelSource", "GetUnopenedPotentialDeviceNames", __LINE__))
                sources.push_back(source);
        }

    std::vector<cppstring> names;
    for (const GPortRef& device : GetKnownDevices())
    {
        const bool opened = std::any_of(sources.begin(), sources.end(), [&device](const GMBLQuistrelSource* source) {
            // A source with port type -1 does not hold its device. With A and B known and a source
            // open on A, only B is returned.
            return source->GetPortType() != -1 && source->GetPortRef().displayName == device.displayName;
        });
        if (!opened)
            names.push_back(device.displayName);
    }
    return names;
}

void GMBLQuistrelSource::GetUnusedPorts(std::vector<cppstring>* names, std::vector<int32_t>* kinds)
{
    if (!OSAssert(names != nullptr, "GMBLQuistrelSource", "GetUnusedPorts", __LINE__))
        return;
    names->clear();
    names->push_back(GetStringByKey(L"IDSX_BLUETOOTH_MANUAL_CONNECT_ENTRY"));
    // kinds is appended to, not cleared like names, so the two match by index only if kinds
    // arrives empty.
    if (kinds != nullptr)
        kinds->push_back(kConnectKind);
    for (const cppstring& name : GetUnopenedPotentialDeviceNames())
    {
        names->push_back(name);
        if (kinds != nullptr)
            kinds->push_back(kConnectKind);
    }
}

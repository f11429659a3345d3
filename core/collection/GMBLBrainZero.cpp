// Zeroing the sensors: which are offered, the person's choice, and one zero
// command per source.
#include "core/collection/GMBLBrain.h"

#include <algorithm>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLSource.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GUtils.h"
#include "core/pageobjects/GUIMeter.h"
#include "core/pages/GPage.h"
#include "core/sensors/GMBLSensor.h"

namespace
{
constexpr int32_t kZeroHelpPage = 130;
}   // namespace

// The list works both ways: it brings the pairs asked for and leaves with the pairs chosen for
// zeroing. It comes back empty when no sensor can be offered or the dialog is cancelled.
void GMBLBrain::UserZero(ZeroList* zeroList)
{
    if (!OSAssert(zeroList != nullptr, "GMBLBrain", "UserZero", __LINE__))
        return;
    // Pairs given in the list narrow the offer to their sensors.
    const ZeroList wanted = *zeroList;
    // Emptied only after the copy above, which is all that still knows the request. Clearing here
    // also makes each early return below leave an empty list.
    zeroList->clear();
    const auto isWanted = [&wanted](const GMBLSensor* sensor) {
        return wanted.empty() || std::find(wanted.begin(), wanted.end(),
                                           ZeroPair(sensor->sourceID, sensor->channelIndex)) != wanted.end();
    };
    std::vector<GMBLSensor*> offered;
    for (GMBLSensor* sensor : GetSensorPtrVector(kSensorsZeroable, 0))
    {
        GMBLSource* source = GetSourceByID(sensor->sourceID, true);
        if (source != nullptr && source->GetPortType() != -1 && isWanted(sensor))
            offered.push_back(sensor);
    }
    if (offered.empty())
        return;

    std::vector<int32_t> selection;
    if (!wanted.empty() || offered.size() == 1)
    {
        // The sensors asked for, or the only one, are zeroed without a choice.
        for (size_t i = 0; i < offered.size(); ++i)
            selection.push_back(int32_t(i));
    }
    else
    {
        // The dialog opens with the sensors marked at the last accepted zeroing, or with the first
        // one when none is marked.
        for (size_t i = 0; i < offered.size(); ++i)
            if (offered[i]->zeroDefault)
                selection.push_back(int32_t(i));
        if (selection.empty())
            selection.push_back(0);
        // Names and offered sensors share one order, so an index from the dialog is also an index
        // into offered.
        std::vector<cppstring> names = GetSensorNames(offered);
        if (!OSSelectNamesDialog(names, kZeroHelpPage, false, GetStringByKey(L"IDSX_ZERO_SENSORS_TITLE"),
                                 GetStringByKey(L"IDSX_ZERO_SENSORS_INSTRUCTIONS"), &selection, nullptr))
            return;
        // Sorting brings the choice back to the order of the offer, and indexes outside it are
        // dropped because offered[size_t(i)] below has no bounds check: with 3 sensors, {2, 0, 3}
        // becomes {0, 2}.
        std::sort(selection.begin(), selection.end());
        selection.erase(std::remove_if(selection.begin(), selection.end(),
                                       [&offered](int32_t i) { return i < 0 || size_t(i) >= offered.size(); }),
                        selection.end());
    }

    // Reached only once the choice stands, so a cancelled dialog leaves the old marks. Sensors
    // that were not offered keep theirs.
    for (GMBLSensor* sensor : offered)
        sensor->zeroDefault = false;
    for (int32_t i : selection)
        offered[size_t(i)]->zeroDefault = true;

    // One command per source, in the order the sources first occur.
    std::vector<std::pair<uint32_t, std::vector<int32_t>>> commands;
    // Channels picked as (5, 1), (7, 1), (5, 2), source ID first, give two commands: source 5 with
    // {1, 2}, then source 7 with {1}.
    for (int32_t i : selection)
    {
        const GMBLSensor* sensor = offered[size_t(i)];
        zeroList->emplace_back(sensor->sourceID, sensor->channelIndex);
        auto command = std::find_if(commands.begin(), commands.end(),
                                    [sensor](const auto& c) { return c.first == sensor->sourceID; });
        if (command == commands.end())
            commands.emplace_back(sensor->sourceID, std::vector<int32_t>{sensor->channelIndex});
        else
            command->second.push_back(sensor->channelIndex);
    }
    for (const auto& command : commands)
        if (GMBLSource* source = GetSourceByID(command.first, true))
            source->MBLZeroSensors(command.second);
}

// A null pair offers every zeroable sensor, a given pair just its own. False means a collection is
// running; true is also the answer after a cancelled dialog.
bool GMBLBrain::UserZeroSensor(const ChannelPair* pair)
{
    if (fCollecting)
        return false;
    // Read before the pause object exists, so that it tells the state the caller left and not one
    // the pause brought about.
    const bool liveReadoutsRan = AreLiveReadoutsRunning();
    StStopMBLActivity pause;
    ZeroList zeroed;
    if (pair != nullptr)
        zeroed.emplace_back(pair->sourceID, pair->channel);
    UserZero(&zeroed);
    if (!liveReadoutsRan)
    {
        GApplicationBrain* brain = GetAppBrain();
        if (GPage* page = brain != nullptr ? brain->GetActivePage() : nullptr)
            page->Message(kMsgMeterSensorsZeroed, &zeroed);
    }
    return true;
}

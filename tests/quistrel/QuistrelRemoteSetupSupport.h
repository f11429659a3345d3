// The wireless unit's remote logging setup over the simulated unit connected
// by the coordinator: the settings chosen in the data-collection dialog and
// the setup started as the Experiment menu's remote-setup item starts it.
#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/collection/GCollectionRecord.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/menus/GCommandDispatch.h"
#include "core/sensors/GMBLSensor.h"
#include "tests/quistrel/QuistrelTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"

namespace quistrel_test
{
namespace remote_setup
{
inline cppstring S(const wchar_t* key) { return GetStringByKey(key); }

inline cppstring Filled(const wchar_t* key, std::vector<std::pair<const wchar_t*, cppstring>> values)
{
    cppstring text = S(key);
    for (const auto& value : values)
        text = ReplaceAll(text, S(value.first), value.second);
    return text;
}

inline cppstring TooManyPoints(uint64_t total, uint64_t most)
{
    return Filled(L"IDSX_TOO_MANY_REMOTE_POINTS", {{L"IDSX_TOO_MANY_REMOTE_POINTS_TOTAL", std::to_wstring(total)},
                                                    {L"IDSX_TOO_MANY_REMOTE_POINTS_MAX", std::to_wstring(most)}});
}

inline uint32_t LE32(const std::vector<uint8_t>& bytes, size_t at)
{
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
}

// A stored run's parameter block: points, mask, period in ticks.
inline std::vector<uint8_t> RunParameters(uint32_t points, uint8_t mask)
{
    std::vector<uint8_t> block(30, 0);
    for (size_t b = 0; b < 4; ++b)
    {
        block[10 + b] = uint8_t(points >> (8 * b));
        block[22 + b] = uint8_t(10u >> (8 * b));
    }
    block[18] = mask;
    return block;
}

inline std::vector<cppstring> TextsOf(const std::vector<GShownDialog>& shown, const wchar_t* kind)
{
    std::vector<cppstring> texts;
    for (const GShownDialog& dialog : shown)
        if (dialog.kind == kind)
            texts.push_back(dialog.text);
    return texts;
}

// The settings a person chooses in the data-collection dialog.
struct Settings
{
    int32_t mode = kCollectModeTimeBased;
    double deltaT = 0.05;
    uint32_t samples = 101;   // with the sample at zero
    bool trigger = false;
    int32_t triggerChannel = -1;
    int32_t triggerType = 0;
    double triggerValue = 0.0;
    uint32_t preTrigger = 0;
};
}   // namespace remote_setup

using namespace remote_setup;

class QuistrelRemoteSetup : public QuistrelSourceTest
{
protected:
    QuistrelRemoteSetup()
    {
        // The unit answers an empty run list.
        fUnit.SetLoggedRunCount(0);
    }
    GMBLQuistrelSource* ConnectWith(uint8_t channelByte)
    {
        SetChannelByte(channelByte);
        fSource = Connect();
        fUnit.ClearCommands();
        return fSource;
    }
    GCollectionRecord& Record() { return fCoordinator->GetCollectionRecord(); }
    // Experiment › Data Collection, set up and confirmed.
    void Choose(const Settings& settings)
    {
        const uint32_t sourceID = fSource != nullptr ? fSource->GetID() : 0;
        SetDataCollectionDialogEditor([&](GCollectionRecord* record) {
            record->UserCollectMode = settings.mode;
            record->TimeUnit = 1;
            record->DeltaT = settings.deltaT;
            record->SampleAtZero = true;
            record->MaxDuration = settings.deltaT * double(settings.samples - 1);
            record->TriggerEnabled = settings.trigger;
            record->FastStart = false;
            record->Trigger.TriggerType = settings.triggerType;
            record->Trigger.TriggerValue = settings.triggerValue;
            record->Trigger.PreTriggerPoints = settings.preTrigger;
            record->Trigger.TriggerState = settings.trigger ? int32_t(sourceID) : 0;
            record->Trigger.TriggerIndex = settings.trigger ? settings.triggerChannel : -1;
        });
        {
            ScriptedDialogs okay;
            EXPECT_TRUE(DispatchMenuCommand(L"xCfg", false));
        }
        SetDataCollectionDialogEditor(nullptr);
    }
    // The Experiment menu's remote-setup item for the unit: the message its
    // handler sends for the source at its place in the list.
    std::vector<GShownDialog> RunSetupCommand(std::vector<int> answers = {})
    {
        const std::vector<uint32_t> capable = fCoordinator->GetRemoteCapableSourceIDs(0);
        EXPECT_EQ(capable.size(), 1u) << "the menu lists the unit";
        if (capable.empty())
            return {};
        uint32_t id = capable[0];
        ScriptedDialogs dialogs(std::move(answers));
        MessageToAppBrain(kMsgRemoteSetup, &id);
        DeliverAllPendingMessages();
        return dialogs.Shown();
    }
    // The blocks of command 46 the unit took.
    std::vector<std::vector<uint8_t>> SetupBlocks() const
    {
        std::vector<std::vector<uint8_t>> blocks;
        for (const SimulatedQuistrelUnit::Command& command : CommandsOf(46))
            blocks.push_back(command.parameters);
        return blocks;
    }
    // The control headers the unit keeps.
    std::vector<RemoteControlHeader> StoredHeaders() const
    {
        const std::vector<uint8_t> block = fUnit.GetMemory(0xFF, 0, GMBLQuistrelSource::kControlHeaderBlockSize);
        cppstring text;
        for (size_t i = 0; i + 1 < block.size() && (block[i] != 0 || block[i + 1] != 0); i += 2)
            text.push_back(wchar_t(block[i] | block[i + 1] << 8));
        std::wistringstream stream(text);
        std::vector<RemoteControlHeader> headers;
        GMBLQuistrelSource::ReadHeadersText(stream, headers);
        return headers;
    }
    GMBLQuistrelSource* fSource = nullptr;
};
}   // namespace quistrel_test

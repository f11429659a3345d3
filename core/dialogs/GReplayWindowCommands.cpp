// The replay window's data-set list and its Go/Stop command.
#include "core/dialogs/GReplayWindow.h"

#include <algorithm>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/sources/GReplaySource.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GUtils.h"

void GReplayWindow::RebuildDataSetMenu()
{
    fReplayableDataSetIDs.clear();
    GApplicationBrain* brain = GetAppBrain();
    GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr;
    if (world != nullptr)
        for (uint32_t id : GetChildIDVector(world))
        {
            auto* dataSet = dynamic_cast<GDataSet*>(FindObjectByID(id));
            OSAssert(dataSet != nullptr, "GReplayWindow", "RebuildDataSetMenu", __LINE__);
            if (!IsReplayableDataSet(dataSet))
                continue;
            fReplayableDataSetIDs.push_back(id);
            if (!dataSet->IsBroadcastingTo(GetID()))
                dataSet->AddBroadcastTo(GetID());
        }
    if (std::find(fReplayableDataSetIDs.begin(), fReplayableDataSetIDs.end(), uint32_t(fSelectedDataSetID)) ==
        fReplayableDataSetIDs.end())
        fSelectedDataSetID = fReplayableDataSetIDs.empty() ? 0 : int32_t(fReplayableDataSetIDs.front());
}

void GReplayWindow::OnGoStop()
{
    if (IsReplaying())
    {
        MessageToAppBrain(kMsgStopReplay, nullptr);
        return;
    }
    MessageToID(kStdTypeMBLBrain, kMsgStopLiveReadouts, nullptr);
    ReplayRequest request = MakeReplayInterval(fSelectedDataSetID, fSpeed, fRepeat);
    request.startTick = OSGetMilliseconds();
    MessageToAppBrain(kMsgReplayStarting, &request);
}

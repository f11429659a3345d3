// The coordinator's look-ups of device sources and sensors.
#include "core/collection/GMBLBrain.h"

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GDataSet.h"
#include "core/foundation/GStringTable.h"
#include "core/sensors/GMBLSensor.h"
#include "core/collection/GMBLSource.h"
#include "core/dialogs/GReplayWindow.h"
#include "core/sources/GSourceServer.h"

// The cast gives null both for an unknown id and for an object of another class. The required flag
// only adds an assertion: null is still returned afterwards, so callers must test the result
// whichever way they ask.
GMBLSource* GMBLBrain::GetSourceByID(uint32_t id, bool required) const
{
    auto* source = dynamic_cast<GMBLSource*>(FindObjectByID(id));
    if (required)
        OSAssert(source != nullptr, "GMBLBrain", "GetSourceByID", __LINE__);
    return source;
}

// A kind of 0 matches every type; any other value must equal the child's standard type exactly.
// The result follows the server's child order and is empty when there is no application brain or
// no source server. The vector holds plain pointers, so discarding it deletes no source.
std::vector<GMBLSource*> GMBLBrain::GetMBLSources(int kind) const
{
    std::vector<GMBLSource*> sources;
    GApplicationBrain* brain = GetAppBrain();
    GSourceServer* server = brain != nullptr ? brain->GetSourceServer() : nullptr;
    if (server == nullptr)
        return sources;
    // One look at each child: its type first, then whether it is a device source.
    for (GStdObject* child : server->GetChildren())
        if (child != nullptr && (kind == 0 || child->GetStdType() == kind))
            if (auto* source = dynamic_cast<GMBLSource*>(child); source != nullptr && source->IsDeviceSource())
                sources.push_back(source);
    return sources;
}

// Copies the ids out of the server's list. Callers such as DestroySourcesLostInSleep can therefore
// destroy sources while looping, because the list they walk is their own; they look each id up
// again with GetSourceByID and skip null.
std::vector<uint32_t> GMBLBrain::GetMBLSourceIDs(int kind) const
{
    std::vector<uint32_t> ids;
    for (GMBLSource* source : GetMBLSources(kind))
        ids.push_back(source->GetID());
    return ids;
}

// Filters on IsConnected, whereas IsAnySourceConnected tests the port type against -1. A change to
// one test does not reach the other.
std::vector<uint32_t> GMBLBrain::GetConnectedMBLSourceIDs(int kind) const
{
    std::vector<uint32_t> ids;
    for (GMBLSource* source : GetMBLSources(kind))
        if (source->IsConnected())
            ids.push_back(source->GetID());
    return ids;
}

bool GMBLBrain::IsAnySourceConnected() const
{
    for (uint32_t id : GetMBLSourceIDs(0))
        if (GMBLSource* source = GetSourceByID(id, false))
            if (source->GetPortType() != -1)
                return true;
    return false;
}

bool GMBLBrain::IsAnySourceUpdatingFirmware() const
{
    for (uint32_t id : GetMBLSourceIDs(0))
        if (GMBLSource* source = GetSourceByID(id, false))
            if (source->IsUpdatingFirmware())
                return true;
    return false;
}

// One source must meet both conditions, a port type other than -1 and at least one input sensor. A
// port on one source and a sensor on another do not add up to a yes. A running replay rules
// collection out before any source is examined.
bool GMBLBrain::IsDoCollectOK() const
{
    GApplicationBrain* brain = GetAppBrain();
    GReplayWindow* replay = brain != nullptr ? brain->GetReplayWindow() : nullptr;
    OSAssert(replay != nullptr, "GMBLBrain", "IsDoCollectOK", __LINE__);
    // A missing replay window trips the assertion above but counts here as not replaying, so the
    // sources still decide the answer.
    if (replay != nullptr && replay->IsReplaying())
        return false;
    for (uint32_t id : GetMBLSourceIDs(0))
    {
        GMBLSource* source = GetSourceByID(id, false);
        if (source != nullptr && source->GetPortType() != -1 && !GetSensorPtrVector(kSensorsInput, id).empty())
            return true;
    }
    return false;
}

bool GMBLBrain::LatestDataSetHasData(bool force) const
{
    GDataSet* latest = GetLatestDataSetPtr();
    // The null test must come first, since IsEmpty is called on the pointer. While fCollecting is
    // set, a data set with data gives false when force is false and true when force is true; an
    // empty one gives false in both cases.
    return latest != nullptr && (force || !fCollecting) && !latest->IsEmpty();
}

// Asks about the period in fCollectionRecord.DeltaT and considers connected sources only. A source
// without sensors is ignored even if the period is fast for it.
bool GMBLBrain::IsSamplePeriodFastForAnySource() const
{
    for (uint32_t id : GetConnectedMBLSourceIDs(0))
    {
        GMBLSource* source = GetSourceByID(id, false);
        if (source != nullptr && source->IsSamplePeriodFast(fCollectionRecord.DeltaT) &&
            !GetSensorPtrVector(kSensorsAll, id).empty())
            return true;
    }
    return false;
}

// The same test as IsSamplePeriodFastForAnySource, but over the sources that are not connected as
// well. The two conditions should be kept in step.
bool GMBLBrain::IsSamplePeriodFastForAnyKnownSource() const
{
    for (uint32_t id : GetMBLSourceIDs(0))
    {
        GMBLSource* source = GetSourceByID(id, false);
        if (source != nullptr && source->IsSamplePeriodFast(fCollectionRecord.DeltaT) &&
            !GetSensorPtrVector(kSensorsAll, id).empty())
            return true;
    }
    return false;
}

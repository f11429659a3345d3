// A device source kind whose collection timing the kind leaves open, made
// as a test fixture (no device kind is registered for it).
template <class Kind> class FixtureSource : public Kind
{
public:
    explicit FixtureSource(GStdObject* parent) : Kind(parent) {}
    double GetMinimumSamplePeriod() override { return 0.0; }
    int32_t GetSynchronizationDelay() override { return 0; }
    double GetCollectionDeltaT(const GCollectionRecord& record) override { return record.DeltaT; }
};

// An interface window without a toolkit window: it notes the platform
// operations it is asked for, keeps a visibility flag, and its controls
// are a headless host of the Identify (2182) and update (2736) buttons.
#pragma once

#include <string>
#include <vector>

#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLSource.h"
#include "core/windows/GMBLInterface.h"
#include "tests/support/DialogTestSupport.h"

class RecordingInterface : public GMBLInterface
{
public:
    RecordingInterface(GStdObject* mainWindow, uint32_t sourceID) : GMBLInterface(mainWindow, sourceID)
    {
        controls.Add(kIdentifyButtonID, HeadlessDialog::Kind::kButton);
        controls.Add(kUpdateOSButtonID, HeadlessDialog::Kind::kButton);
        OSInitialize();
    }

    bool OSInitialize() override
    {
        ops.push_back("OSInitialize");
        return true;
    }
    bool OSIsWindowVisible() override { return visible; }
    void OSShow() override
    {
        ops.push_back("OSShow");
        visible = true;
    }
    void OSHide() override
    {
        ops.push_back("OSHide");
        visible = false;
    }
    void OSEnable() override { ops.push_back("OSEnable"); }
    void OSDisable() override { ops.push_back("OSDisable"); }
    void OSUpdateControls() override { ops.push_back("OSUpdateControls"); }
    void OSUpdateSensorSites() override { ops.push_back("OSUpdateSensorSites"); }
    void OSUpdateLiveReadings() override { ops.push_back("OSUpdateLiveReadings"); }
    GIntRect OSGetWindowPosition() override { return GIntRect(); }
    void OSSetWindowPosition(const GIntRect&) override {}
    void* OSGetControlWindow() override { return controls.GetPlatformWindow(); }

    HeadlessDialog controls;
    std::vector<std::string> ops;
    bool visible = false;
};

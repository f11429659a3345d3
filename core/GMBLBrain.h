// The data-collection coordinator: the one object that knows the device
// sources and runs collections and live readouts.  Main thread only.
#pragma once

#include <functional>

#include "GStdObject.h"

// What the coordinator asks of and does to its device sources.  Until the
// device sources exist, an empty record stands for "no source"; tests fill it.
struct GMBLSourceActivity
{
    // A source connected to a port has a collect handler that runs.
    std::function<bool()> isAnyHandlerRunning;
    std::function<void()> stopLiveReadouts;
    std::function<void()> startLiveReadouts;
};

// The singleton of type 4 (ID 4); its parent is the application object.
class GMBLBrain : public GStdObject
{
public:
    explicit GMBLBrain(GStdObject* parent);
    ~GMBLBrain() override;

    // True when a source connected to a port runs a collection or live readouts.
    bool IsCollecting() const;
    // Stops every source's live readouts, waits 50 ms and asks for a refresh
    // of menus and toolbar.
    void StopAllLiveReadouts();
    // (Re)starts the live readouts, unless a collection is in progress, the
    // live readouts are switched off or the setting IDSX_ENABLE_LIVEREADOUTS
    // (read once per process) is not "ON".
    void StartLiveReadoutsIfEnabled();

    // For every device source connected to a port: its standard type name,
    // ";", its port text and ";".  The preferences store it as the
    // remembered interfaces.
    cppstring GetConnectedInterfacesText() const;

    // Set while a collection is in progress.
    bool GetCollectingFlag() const { return fCollecting; }
    void SetCollectingFlag(bool collecting) { fCollecting = collecting; }
    // Set while live readouts are wanted.
    bool GetLiveReadoutsEnabled() const { return fLiveReadoutsEnabled; }
    void SetLiveReadoutsEnabled(bool enabled) { fLiveReadoutsEnabled = enabled; }

    void SetSourceActivity(const GMBLSourceActivity& activity) { fSources = activity; }

private:
    bool fCollecting = false;
    bool fLiveReadoutsEnabled = true;
    GMBLSourceActivity fSources;
};

// Forgets the setting IDSX_ENABLE_LIVEREADOUTS, so that it is read again (tests).
void ResetLiveReadoutSettingForTesting();

// The data-collection coordinator: the one object that knows the device
// sources and runs collections and live readouts.  Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "GCollectionRecord.h"
#include "GStdObject.h"

class GDataSet;
class GMBLSensor;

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

    // Sensor kinds of GetSensorPtrVector.
    enum
    {
        kSensorsAll = 0,
        // Every sensor whose channel is not a digital output.
        kSensorsInput = 1
    };
    // The sensors of that kind, of the source with the ID or of all (0).
    std::vector<GMBLSensor*> GetSensorPtrVector(int kind, uint32_t sourceID) const;
    // The sensor whose first column has the ID, or null.
    GMBLSensor* GetSensorForPrimaryColumn(uint32_t columnID) const;
    // Takes the sensor into the list; the coordinator deletes it.
    void AddSensor(GMBLSensor* sensor);
    // Removes the sensor from the list and deletes it.
    void DeleteSensor(GMBLSensor* sensor);
    // The data set flagged latest, or null.
    GDataSet* GetLatestDataSetPtr() const;
    // The settings of the collection (the record always exists).
    GCollectionRecord& GetCollectionRecord() { return fCollectionRecord; }

    // (old ID, new ID) of device sources whose stored ID was taken when a
    // document was read; the sensors follow them.
    std::vector<GObjectIDPair> deviceSourceIDChanges;

private:
    bool fCollecting = false;
    bool fLiveReadoutsEnabled = true;
    GMBLSourceActivity fSources;
    std::vector<GMBLSensor*> fSensors;
    GCollectionRecord fCollectionRecord;
};

// Forgets the setting IDSX_ENABLE_LIVEREADOUTS, so that it is read again (tests).
void ResetLiveReadoutSettingForTesting();

// The data-collection coordinator: the one object that knows the device
// sources and runs collections and live readouts.  Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/collection/GCollectionRecord.h"
#include "core/objects/GMessageTimer.h"
#include "core/objects/GStdObject.h"

class GColumn;
class GDataSet;
class GMBLSensor;
class GUIGraphCartesian;
class GMBLSource;

// What the coordinator asks of and does to its device sources.  Until the
// device sources exist, an empty record stands for "no source"; tests fill it.
struct GMBLSourceActivity
{
    // A source connected to a port has a collect handler that runs.
    std::function<bool()> isAnyHandlerRunning;
    std::function<void()> stopLiveReadouts;
    std::function<void()> startLiveReadouts;
    // Turns every source's outputs off.
    std::function<void()> turnOutputsOff;
};

// The record of message 323: the valid range of the latest run's base
// column and its ID; left as it is when there is no latest run.
struct GRunRangeRecord
{
    double min = 0.0;
    double max = 0.0;
    int32_t columnID = 0;
};

// The singleton of type 4 (ID 4); its parent is the application object.
class GMBLBrain : public GStdObject
{
public:
    explicit GMBLBrain(GStdObject* parent);
    ~GMBLBrain() override;

    // Start-up, once, right after construction (GMBLBrainStartup.cpp): posts
    // the recovery check (369) to the application object.
    void Initialize();
    // Starts the 5000 ms timer (message 304) after which the auto-ID values
    // file is consulted; none may be running.
    void StartOpenAutoIDFileTimer();
    // Stops and deletes that timer; nothing when there is none.
    void ClearAutoIDFileTimer();
    // Null while no auto-ID check is pending.
    GMessageTimer* GetAutoIDFileTimer() const { return fAutoIDFileTimer.get(); }

    // 323 fills a GRunRangeRecord from the latest run's base column;
    // 147 (a document was opened) and 148 (a new document) clear the
    // post-open flags, 302 sets them again; 304 (the auto-ID check is due)
    // and 305 (an open or import begins) end the auto-ID file timer; 272
    // sets the bool it is given while a collection runs; everything else
    // goes on to the base.
    int Message(int message, void* data) override;
    // The MBLBrain element (551 writes it, 318 reads it; GMBLBrainIO.cpp).
    void WriteToXMBLStream(std::wostream* stream) override;

    // True when a source connected to a port runs a collection or live readouts.
    bool IsCollecting() const;
    // Stops every source's live readouts, waits 50 ms and asks for a refresh
    // of menus and toolbar.
    void StopAllLiveReadouts();
    // (Re)starts the live readouts, unless a collection is in progress, the
    // live readouts are switched off or the setting IDSX_ENABLE_LIVEREADOUTS
    // (read once per process) is not "ON".
    void StartLiveReadoutsIfEnabled();
    // Stops collection and live readouts and turns the outputs off (before
    // the program closes).
    void ShutDownSources();
    // While a collection runs, asks IDSX_QUIT_WHILE_COLLECTING; true when
    // quitting may go on.
    bool ConfirmQuitWhileCollecting();
    // Stops the live readouts and the collection of the source with the ID,
    // or of every source (0) (GMBLBrainActivity.cpp).
    void StopMBLActivity(uint32_t sourceID);
    // Hands the application's preferences to every connected source.
    void SetAppPrefs();
    // Before the system sleeps: the sources stop; after it woke: the live
    // readouts start again when wanted.
    void HandleSleepDemand();
    void HandleWakeup();

    // For every device source connected to a port: its standard type name,
    // ";", its port text and ";".  The preferences store it as the
    // remembered interfaces.
    cppstring GetConnectedInterfacesText() const;

    // Set while a collection is in progress.
    bool GetCollectingFlag() const { return fCollecting; }
    void SetCollectingFlag(bool collecting) { fCollecting = collecting; }
    // Set while a collection waits for its start (data, a trigger or a key).
    bool GetWaitingFlag() const { return fWaiting; }
    void SetWaitingFlag(bool waiting) { fWaiting = waiting; }
    // Set while the collection waits for its trigger.
    bool GetWaitingForTriggerFlag() const { return fWaitingForTrigger; }
    void SetWaitingForTriggerFlag(bool waiting) { fWaitingForTrigger = waiting; }
    // What graphs show while the collection waits: for data, for a trigger,
    // or (fast start) for the keyboard trigger.
    cppstring GetWaitingForDataText();
    // Set while live readouts are wanted.
    bool GetLiveReadoutsEnabled() const { return fLiveReadoutsEnabled; }
    void SetLiveReadoutsEnabled(bool enabled) { fLiveReadoutsEnabled = enabled; }

    void SetSourceActivity(const GMBLSourceActivity& activity) { fSources = activity; }

    // Sensor kinds of GetSensorPtrVector.
    enum
    {
        kSensorsAll = 0,
        // Every sensor whose channel is not a digital output.
        kSensorsInput = 1,
        // Every sensor that can be zeroed.
        kSensorsZeroable = 11
    };
    // The sensors of that kind, of the source with the ID or of all (0).
    std::vector<GMBLSensor*> GetSensorPtrVector(int kind, uint32_t sourceID) const;
    // The sensors of the kind with that sensor-map ID name (empty: all), of
    // the source with the ID or of all (0) (GMBLBrainSources.cpp).
    std::vector<GMBLSensor*> GetSensorPtrVector(const cppstring& idName, uint32_t sourceID) const;
    // The same by sensor family.
    std::vector<GMBLSensor*> GetSensorFamilyPtrVector(const cppstring& family, uint32_t sourceID) const;
    // Some sensor that passes the test sits on a source with a port.
    bool HasSensorOnAPort(const std::function<bool(const GMBLSensor*)>& test) const;
    // While an events collection runs: every source taking part (connected,
    // with sensors) can keep a value now.
    bool MayKeepValue() const;
    // A spectrometer sensor ("OO_FULL" or "OO_WAVE") is known.
    bool HasSpectrometerSensor() const;
    // The first of the Cartesian graphs that suits a new column plotted
    // against the X column: one whose columns (left axis when the right one
    // is on) all have the column's units and, with a sensor, come from no
    // sensor of another family; else one whose right axis holds only such
    // units (rightAxis is then set); else the last empty graph; else null.
    // A graph with columns and another X column does not suit (GMBLBrainGraphs.cpp).
    GUIGraphCartesian* CheckGraphSuitability(const std::vector<uint32_t>& graphIDs, uint32_t xColumnID,
                                             GMBLSensor* sensor, GColumn* column, bool* rightAxis) const;
    // The device source with the ID, or null; asserts that it exists when
    // required.
    GMBLSource* GetSourceByID(uint32_t id, bool required) const;
    // The IDs of the device sources of the source server of that type (0:
    // all), in its order.
    std::vector<uint32_t> GetMBLSourceIDs(int kind) const;
    // The IDs of GetMBLSourceIDs of that type (0: all) whose source has a
    // port and an open device.
    std::vector<uint32_t> GetConnectedMBLSourceIDs(int kind) const;
    // Some device source has a port.
    bool IsAnySourceConnected() const;
    // Some device source is updating its firmware.
    bool IsAnySourceUpdatingFirmware() const;
    // A source with a port has an input sensor, and no replay plays (the
    // replay window must exist).
    bool IsDoCollectOK() const;
    // The latest data set exists and is not empty, and either force is set
    // or no collection runs.
    bool LatestDataSetHasData(bool force) const;
    // A connected source with sensors calls the record's sample period fast.
    bool IsSamplePeriodFastForAnySource() const;
    // The temperature units of the document's columns (GMBLBrainTemperature.cpp):
    // 0 none has one, 1 mixed, 2 Celsius, 3 Fahrenheit, 4 Kelvin.
    enum
    {
        kTemperatureNone = 0,
        kTemperatureMixed = 1,
        kTemperatureCelsius = 2,
        kTemperatureFahrenheit = 3,
        kTemperatureKelvin = 4
    };
    int GetCurrentTemperatureSetting() const;
    // The units the switch goes to: Celsius from mixed, Fahrenheit or
    // Kelvin, Fahrenheit from Celsius, 0 without temperature columns.
    int GetToggledTemperatureSetting() const;
    // The sensor whose first column has the ID, or null.
    GMBLSensor* GetSensorForPrimaryColumn(uint32_t columnID) const;
    // The last sensor that has the column among its columns, or null.
    GMBLSensor* GetSensorForColumnID(uint32_t columnID) const;
    // The sensors of the temperature, thermocouple and internal-temperature
    // families.
    std::vector<GMBLSensor*> GetTemperatureSensorPtrVector() const;
    // The scale that suits the column: its sensor's display range, 0 to the
    // run length for the latest data set's time column, else 0 to 100.
    std::pair<double, double> GetColumnValueRange(uint32_t columnID) const;
    // Takes the sensor into the list; the coordinator deletes it.
    void AddSensor(GMBLSensor* sensor);
    // Removes the sensor from the list and deletes it.
    void DeleteSensor(GMBLSensor* sensor);
    // The data set flagged latest, or null.
    GDataSet* GetLatestDataSetPtr() const;
    // The settings of the collection (the record always exists).
    GCollectionRecord& GetCollectionRecord() { return fCollectionRecord; }
    // The trigger record inside it.
    GTriggerRecord* GetTriggerPtr() { return &fCollectionRecord.Trigger; }

    // (old ID, new ID) of device sources whose stored ID was taken when a
    // document was read; the sensors follow them.
    std::vector<GObjectIDPair> deviceSourceIDChanges;

    // Cleared when a document was opened (147) / created (148), set again
    // when the post-open time is over (302); GDocument::IsCollectionOptionActive
    // reads them.
    bool columnsMayBeRearranged = true;
    bool postOpenSettle = true;

private:
    bool fCollecting = false;
    bool fWaiting = false;
    bool fWaitingForTrigger = false;
    bool fLiveReadoutsEnabled = true;
    GMBLSourceActivity fSources;
    std::vector<GMBLSensor*> fSensors;
    GCollectionRecord fCollectionRecord;
    std::unique_ptr<GMessageTimer> fAutoIDFileTimer;
};

// Forgets the setting IDSX_ENABLE_LIVEREADOUTS, so that it is read again (tests).
void ResetLiveReadoutSettingForTesting();

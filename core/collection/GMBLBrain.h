// The data-collection coordinator: the one object that knows the device
// sources and runs collections and live readouts.  Main thread only.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "core/collection/AutoIDValue.h"
#include "core/collection/GFirmwareUpdateRow.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/SensorConflict.h"
#include "core/devices/GPortRef.h"
#include "core/collection/RemoteColumnInfo.h"
#include "core/objects/GMessageTimer.h"
#include "core/objects/GStdObject.h"

class GColumn;
class GDataSet;
class GFileIO;
class GMBLSensor;
struct SCalibrateDlgOptions;
class GUIGraphCartesian;
class GMBLSource;
class GTLXThread;
class GProgressMonitor;
struct GUnitsChangeRecord;
struct GSensorChangeRecord;
struct GUndoSensorState;

// The record of message 323: the valid range of the latest run's base
// column and its ID; left as it is when there is no latest run.
struct GRunRangeRecord
{
    double min = 0.0;
    double max = 0.0;
    int32_t columnID = 0;
};

// The coordinator's timers: intervals (ms) and the messages they send.
enum
{
    kLiveDataTimerMs = 500,
    kCollectionUITimerMs = 30,
    kOneSecondTimerMs = 1000,
    kDefaultBatteryTimerMinutes = 15
};

// The singleton of type 4 (ID 4); its parent is the application object.
class GMBLBrain : public GStdObject
{
public:
    explicit GMBLBrain(GStdObject* parent);
    ~GMBLBrain() override;

    // Start-up, once, right after construction (GMBLBrainStartup.cpp): reads
    // the sensor map (a map that is there but cannot be read is told to the
    // user) and the support folder's auto-ID values file, then posts the
    // recovery check (369) to the application object.
    void Initialize();
    // While set, a newly connected source asks for the automatic set-up of
    // all live interfaces; cleared when the sensor catalogue is empty.
    bool autoSetupOnConnect = true;
    // Starts the 5000 ms timer (message 304) after which the auto-ID values
    // file is consulted; none may be running.
    void StartOpenAutoIDFileTimer();
    // Stops and deletes that timer; nothing when there is none.
    void ClearAutoIDFileTimer();
    // Message 303 (re)starts the 5000 ms post-open timer (message 302),
    // which 147 and 148 post; 302 ends it.
    void StartPostOpenTimer();
    void ClearPostOpenTimer();
    GMessageTimer* GetPostOpenTimer() const { return fPostOpenTimer.get(); }
    // Null while no auto-ID check is pending.
    GMessageTimer* GetAutoIDFileTimer() const { return fAutoIDFileTimer.get(); }

    // 323 fills a GRunRangeRecord from the latest run's base column;
    // 147 (a document was opened) and 148 (a new document) clear the
    // post-open flags, 302 sets them again; 304 (the auto-ID check is due)
    // opens the auto-ID document, 305 (an open or import begins) ends the
    // auto-ID file timer; 272
    // sets the bool it is given while a collection runs; 274 switches live
    // readouts on, 276 (the Read command) switches them on or off; 289 to
    // 292 do nothing; a number without a case goes to each sensor, then to
    // each child object, and the first answer other than 0 is returned, else
    // the base's.  A query writes its answer behind the data.
    int Message(int message, void* data) override;
    // The MBLBrain element (551 writes it, 318 reads it; GMBLBrainIO.cpp):
    // the collection record's tags, one element per sensor in list order,
    // then the three map settings.
    void WriteToXMBLStream(std::wostream* stream) override;
    bool ProcessTag(GFileIO* reader, int tag) override;
    // Message 135 (the document was saved): every sensor, in sorted order,
    // keeps its calibration in the document (GMBLBrainIO.cpp).
    void MarkCalibrationsStoredInDocument();
    // Message 57: the base dump, then one line of the collection state, then
    // each sensor's dump.
    void DebugTrace() override;
    // The text DebugTrace writes after the base part.
    cppstring GetDebugText() const;

    // --- Timers -------------------------------------------------------------
    // Stops both display timers, then starts the live-data timer (live) or
    // the collection-UI timer.
    void StartDisplayTimer(bool live);
    void StopDisplayTimers();
    // Stops the averaging countdown's timer and closes its progress window.
    void StopKeepValueTimer();
    GMessageTimer& GetLiveDataTimer() { return fLiveDataTimer; }
    GMessageTimer& GetCollectionUITimer() { return fCollectionUITimer; }
    GMessageTimer& GetBatteryTimer() { return fBatteryTimer; }
    GMessageTimer& GetOneSecondTimer() { return fOneSecondTimer; }

    // --- Collection record and trigger ---------------------------------------
    // A default record; the record-is-new flag is set.
    void CreateDefaultCollectionRecord();
    bool IsCollectionRecordNew() const { return fCollectionRecordIsNew; }
    void SetCollectionRecordNew(bool isNew) { fCollectionRecordIsNew = isNew; }
    // The sample period in seconds from a rate text and a period text in the
    // time unit; 0 when neither is a number above 0.
    static double GetSamplePeriodFromTexts(const cppstring& rateText, const cppstring& periodText, int32_t timeUnit);
    // Seconds of data kept before the trigger; 0 without triggering.
    double GetPreTriggerTime() const;
    // Message 271: 1 when the key is taken as the keyboard trigger of the
    // waiting fast-start run, 0 otherwise.
    int HandleKeyboardTrigger();
    // Collection worker: the first data of a triggered run arrived.  Stores
    // the start time and posts 170 to the application object.
    void MarkTriggeredRunStart();
    // The source and channel of the trigger sensor; 0 and -1 without one.
    void GetTriggerSensorSourceAndChannel(uint32_t* sourceID, int32_t* channelIndex) const;
    // Sends 107 before a triggered run or a time-based run over a second.
    void ResetGraphCaches();
    // Set by the collect handler when a triggered run starts.
    bool IsRunStartPending() const { return fRunStartPending.load(); }
    void SetRunStartPending(bool pending) { fRunStartPending.store(pending); }
    uint32_t GetRunStartTime() const { return fRunStartTime.load(); }
    double GetTriggerTime() const { return fTriggerTime.load(); }
    // The trigger source's worker stores the time before it clears the
    // waiting-for-trigger flag.
    void SetTriggerTime(double seconds) { fTriggerTime.store(seconds); }
    double GetRunEndTime() const { return fRunEndTime.load(); }
    void SetRunEndTime(double time) { fRunEndTime.store(time); }

    // --- Latest run ----------------------------------------------------------
    // The latest data set, created (named IDSX_LATEST) when there is none.
    GDataSet* FindOrCreateLatestDataSet();
    // Empties every column of the latest data set that is not user-created;
    // with notify, 615 follows.
    void ClearLatestDataSet(bool notify);
    // Message 356: the object belongs to the running collection.
    bool IsObjectInLatestRun(uint32_t id) const;
    // A latest data set whose only column is a time column is deleted.
    void DeleteUnusedLatestDataSet();
    // Set while the latest data set must be emptied before new points go in.
    bool mustClearLatestDataSet = false;

    // --- Runs ----------------------------------------------------------------
    // IDSX_RUN with the next free run number.
    cppstring GetNextRunName() const;
    // Copies the latest run into a new stored run (one undo step) and empties
    // it; the stored run's ID, 0 when nothing was stored (empty, or a
    // collection runs and force is clear).
    uint32_t StoreLatestRun(bool force);
    // Message 93: 0 when the latest run was cleared (one undo step), -1 when
    // there was nothing to clear.
    int ClearLatestRunCommand();

    // --- Map export settings ---------------------------------------------------
    int32_t mapMarkerOption = 0;
    cppstring mapValueColumnName;
    bool mapOpenAllAnnotations = false;

    // --- Analog-output defaults ------------------------------------------------
    // The analog output of an older document's collection settings
    // ("MBLAnalogOutWaveForm", "MBLAnalogOutFrequency", "MBLAnalogOutAmplitude"),
    // for the interface-box source made for a document that holds sensors but
    // no device source.
    int32_t analogOutWaveForm = 0;
    double analogOutFrequency = 1.0;
    double analogOutAmplitude = 2.0;
    bool analogOutCreateConstant = false;

    // True when a source connected to a port runs a collection or live readouts.
    bool IsCollecting() const;
    // Stops the display timers and every source's live readouts (their
    // threads asked to end together, the pause after a stop taken once for
    // all), waits 50 ms when some ran and asks for a refresh of menus and
    // toolbar.
    void StopAllLiveReadouts();
    // (Re)starts the live readouts of the connected sources and the live-data
    // timer, unless a collection is in progress, logged data is on offer, the
    // live readouts are switched off, the setting IDSX_ENABLE_LIVEREADOUTS
    // (read once per process) is not "ON", no source is connected, the
    // sensor confirmation dialog runs, or a connected source updates its
    // firmware or has a version below the one its kind requires
    // (GMBLBrainActivity.cpp).
    void AreLiveReadoutsEnabled();
    // Stops the collection, then all live readouts, turns the outputs off
    // and deletes the post-open and auto-ID file timers (File New, closing
    // the document, destruction).
    void ShutDownSources();
    // While a collection runs, asks IDSX_QUIT_WHILE_COLLECTING; true when
    // quitting may go on.
    bool ConfirmQuitWhileCollecting();
    // Stops the live readouts, then the collection, of the source with the
    // ID; for 0, all live readouts, then the collection.  A drop-counter
    // count of that source (for 0: of any) ends too.
    void StopMBLActivity(uint32_t sourceID);
    // Hands the application's preferences to every connected source.
    void SetAppPrefs();
    // Before the system sleeps: notes an interrupted collection and whether
    // live readouts ran, stops all activity, keeps a copy of the collection
    // record, ends firmware updates, writes each able source's ID into its
    // device and disconnects the sources that cannot sleep connected.
    // After it woke: the wireless sources reconnect, then the live readouts
    // start again when wanted.
    void HandleSleepDemand();
    void HandleWakeup();

    // For every connected device source whose kind opens its port again on
    // its own (a serial port): its standard type name, ";", its port location
    // and ";".  The preferences store it as the remembered interfaces.
    cppstring GetConnectedInterfacesText() const;

    // --- Device-source registry (GMBLBrainConnection.cpp) ----------------------
    // The source kind a port stands for: a USB port by its vendor and product
    // IDs; 0 for an unknown device and for every port that is not USB.
    static int DetermineSourceTypeFromPortRef(const GPortRef& port);
    // The first source whose port has that port type and exactly that location.
    GMBLSource* FindSourceByPortRef(const GPortRef& port) const;
    // The n-th of GetMBLSourceIDs(0); asserts that there is one.
    uint32_t GetSourceIDByIndex(uint32_t index) const;
    // The sources of that kind (0: all) without a port (port type -1).
    std::vector<uint32_t> GetOfflineMBLSourceIDs(int kind) const;
    bool IsAnySourceOffline() const;
    // Sources with a port whose kind can log on its own.
    std::vector<uint32_t> GetRemoteCapableSourceIDs(int kind) const;
    // Connected sources whose device holds logged data.
    std::vector<uint32_t> GetSourceIDsWithRemoteData(int kind) const;
    // Some source with a port, not collecting, with a collect handler, runs
    // its live readouts.
    bool AreLiveReadoutsRunning() const;
    // No connected source updates its firmware or has a version below the
    // one its kind requires.
    bool AreAllFirmwareVersionsCurrent() const;
    // Some source with a port shows that non-empty display name.
    bool IsPortInUse(const cppstring& portName) const;
    // The USB port locations of the sources lost through their failing
    // calls since the last take; the USB poll connects one still listed
    // again, as a device that went and came back between two polls.
    std::vector<cppstring> TakeLostUSBPorts();
    std::vector<GPortRef> GetSourcePortRefs() const;
    std::vector<cppstring> GetSourceDescriptions(int kind) const;
    // One element per connected source, in order: its auto-ID values.
    void GetAutoIDValuesForConnectedSources(std::vector<std::vector<AutoIDValue>>* values) const;

    // Opens the source's device on its own port when it is not connected,
    // tests the connection and, when the device answers, stores its
    // identification, runs the source's after-connect set-up, asks for the
    // automatic set-up (301) when autoSetupOnConnect is set, remembers the
    // interfaces in the preferences and sends 543.  A device that does not
    // answer is closed again (unless firmwareUpdateForced).  261 is posted to
    // the application object either way.  0 connected, -1 not.
    int32_t ConnectMBLSource(uint32_t sourceID);
    // The source disconnects itself, then 544 is sent and 261 posted; a
    // source that is gone is traced and otherwise ignored.
    void DisconnectMBLSource(uint32_t sourceID);
    // Set while a firmware update must reach a device that does not answer.
    bool firmwareUpdateForced = false;

    // Over every source in order (PowerAlwaysOn when a collection stopped,
    // SavePowerMode when one starts).
    void PowerAlwaysOn();
    void SavePowerMode();
    // Every source that is not updating its firmware switches the output off.
    void TurnOffAnalogOutputs();
    void TurnOffDigitalOutputs();
    // Message 275: live readouts stop when they run and stay off.
    void TurnOffLiveReadouts();
    // Every source's collect handler's SynchronizedStart in order, then every
    // SynchronizedStartCleanup in the same order.
    void SynchronizedStartSources(const std::vector<GMBLSource*>& sources);
    // The source makes its collect handler anew; the set-up it is made for
    // (the source's device and sensors with their columns, the latest run's
    // time and wavelength columns, the collection record) is noted.
    void RenewCollectHandler(GMBLSource* source);
    // The same only for a source without a handler or whose set-up is not
    // the one noted; true when the handler was made anew.
    bool RenewCollectHandlerIfChanged(GMBLSource* source);
    // RenewCollectHandlerIfChanged over every source.
    void RenewChangedCollectHandlers();
    // Over the sources: RenewCollectHandler for those asked, else
    // RenewCollectHandlerIfChanged.
    void RenewCollectHandlers(const std::vector<uint32_t>& sourceIDs, const std::set<uint32_t>& asked);

    // Port locations of interfaces the user disconnected.
    std::vector<cppstring> removedInterfacePorts;
    bool IsRemovedInterfacePort(const cppstring& location) const;
    // Removes the first equal location; true when there was one.
    bool ForgetRemovedInterfacePort(const cppstring& location);
    // A sensor the user removed from a channel, with its auto-ID number.
    struct RemovedSensor
    {
        uint32_t sourceID = 0;
        int32_t channel = 0;
        int32_t autoID = 0;
    };
    // Adds the triple unless IsSensorRemovedByUser knows it.
    void RememberRemovedSensor(uint32_t sourceID, int32_t channel, int32_t autoID);
    // True when the first triple of that source and channel has the auto-ID;
    // a triple with another auto-ID (another sensor came) is dropped.
    bool IsSensorRemovedByUser(uint32_t sourceID, int32_t channel, int32_t autoID);
    // Drops every triple of the source.
    void ForgetRemovedSensors(uint32_t sourceID);
    const std::vector<RemovedSensor>& GetRemovedSensors() const { return fRemovedSensors; }
    // A sensor whose device went away by itself, with what it showed: when
    // the same device (its identification, else its port) comes back with
    // the same sensor on the channel, the sensor takes its columns back as
    // it left them, and the graphs, meters and tables that showed them stay
    // as they are; only a sensor new to the document is arranged anew.
    struct DepartedSensor
    {
        int sourceType = 0;
        cppstring device;
        int32_t channel = 0;
        cppstring sensorIDName;
        // The sensor's columns in its own order: ID and match tag.
        std::vector<std::pair<uint32_t, cppstring>> columns;
        cppstring units;
        cppstring prettyUnits;
        int32_t unitConversion = -1;
        bool reverse = false;
    };
    // The sensors of the source, remembered before it is destroyed; an
    // older memory of the same device's channel is replaced.
    void RememberDepartedSensors(uint32_t sourceID);
    // The departed sensor of the source's device on that channel with that
    // sensor, taken out of the memory, when its columns are all still in
    // the latest run and no sensor holds them; false otherwise (a memory of
    // that channel that no longer fits is dropped).
    bool TakeDepartedSensor(GMBLSource* source, int32_t channel, const cppstring& sensorIDName,
                            DepartedSensor* departed);
    const std::vector<DepartedSensor>& GetDepartedSensors() const { return fDepartedSensors; }
    // Message 147: every sensor follows the pending source-ID changes, which
    // are then forgotten.
    void HandleSensorSourceIDChanges();

    // Set while a collection is in progress.
    bool GetCollectingFlag() const { return fCollecting; }
    void SetCollectingFlag(bool collecting) { fCollecting = collecting; }
    // Set from a run's start to its stop: the run may wait for its start
    // (data, a trigger or a key), so the page offers it the keys that end a
    // wait first.
    bool GetWaitingFlag() const { return fWaiting.load(); }
    void SetWaitingFlag(bool waiting) { fWaiting.store(waiting); }
    // Set while the collection waits for its trigger.
    bool GetWaitingForTriggerFlag() const { return fWaitingForTrigger.load(); }
    void SetWaitingForTriggerFlag(bool waiting) { fWaitingForTrigger.store(waiting); }
    // What graphs show while the collection waits: for data, for a trigger,
    // or (fast start) for the keyboard trigger.
    cppstring GetWaitingForDataText() const;
    // Set while live readouts are wanted.
    bool GetLiveReadoutsEnabled() const { return fLiveReadoutsEnabled; }
    void SetLiveReadoutsEnabled(bool enabled) { fLiveReadoutsEnabled = enabled; }
    // Whether the sources' readings shown are live: live readouts wanted,
    // and a collection running or no device being updated or below the
    // firmware it requires (live readouts stay off then, and a run's last
    // values are not shown as live).
    bool AreLiveReadingsShown() const;

    // Sensor kinds of GetSensorPtrVector (outputs: direction 2; digital:
    // channel kind 1).
    enum
    {
        kSensorsAll = 0,
        kSensorsInput = 1,            // not outputs
        kSensorsAnalog = 2,           // analog inputs
        kSensorsAnalogOrMD = 3,       // analog inputs and motion detectors
        kSensorsAnalogRead = 4,       // also digital counters and rotary sensors
        kSensorsDigital = 5,          // digital inputs
        kSensorsDigitalNotMD = 6,
        kSensorsDigitalEvents = 7,    // digital inputs that count events
        kSensorsRemote = 8,           // inputs that can log on their own
        kSensorsLiveReadout = 9,      // inputs whose column in the latest run wants a readout
        kSensorsTrigger = 10,
        kSensorsZeroable = 11,
        kSensorsWithConversions = 12
    };
    // Column index GetSensorIndex gives a column without a sensor.
    static constexpr uint32_t kNoSensorIndex = 4096;

    // Appends the sensor to the list; the coordinator owns it (not null).
    void InsertSensor(GMBLSensor* sensor);
    // Deletes the first sensor in list order on that source and channel.
    void DeleteSensorInChannel(uint32_t sourceID, int32_t channelIndex);
    // Deletes every sensor.
    void DeleteAllSensors();
    // A live-readout thread reading the sensor is stopped first (the
    // deletions do it), so that no worker reads a deleted sensor.
    void StopLiveReadoutsUsing(const GMBLSensor* sensor);
    // The list in insertion order.
    const std::vector<GMBLSensor*>& GetSensorList() const { return fSensors; }
    // Sorts by source ID, then by the source's order of the sensor; a pair
    // of which one source is gone is left as it is.
    void SortSensorPtrs(std::vector<GMBLSensor*>* sensors) const;
    // The sensors of that kind, of the source with the ID or of all (0),
    // sorted.  An unknown kind gives none.
    std::vector<GMBLSensor*> GetSensorPtrVector(int kind, uint32_t sourceID) const;
    // The same sensors unsorted, for a count or a question of all of them.
    std::vector<GMBLSensor*> GetUnsortedSensorPtrVector(int kind, uint32_t sourceID) const;
    // The middle of each one's display range, in that list's order.
    std::vector<double> GetTriggerRangeMidpoints(int kind, uint32_t sourceID) const;
    // The same by sensor-map ID name (empty: all) (GMBLBrainSources.cpp).
    std::vector<GMBLSensor*> GetSensorPtrVector(const cppstring& idName, uint32_t sourceID) const;
    // The same by sensor type code.
    std::vector<GMBLSensor*> GetSensorPtrVectorOfType(int32_t sensorType, uint32_t sourceID) const;
    // The same by sensor family.
    std::vector<GMBLSensor*> GetSensorFamilyPtrVector(const cppstring& family, uint32_t sourceID) const;
    // The first sensor in list order on that source and channel, or null.
    GMBLSensor* GetSensorForChannelIndex(uint32_t sourceID, int32_t channelIndex) const;
    // The primary column of the sensor on the channel; 0 when none.
    uint32_t GetColumnIDForChannel(uint32_t sourceID, int32_t channelIndex) const;
    // The source of GetSensorForPrimaryColumn's sensor; 0 when none.
    uint32_t GetSourceIDForPrimaryColumn(uint32_t columnID) const;
    // The position of the column's sensor (a calculated column: of the first
    // of its inputs that has one) among all sensors; kNoSensorIndex without.
    uint32_t GetSensorIndex(uint32_t columnID) const;
    // The positions GetSensorIndex gives, by primary column (of several
    // sensors on one column, the first's), taken once for a walk over many
    // columns; and GetSensorIndex with them.
    std::map<uint32_t, uint32_t> GetSensorIndexesByPrimaryColumn() const;
    uint32_t GetSensorIndex(uint32_t columnID, const std::map<uint32_t, uint32_t>& indexes) const;
    // Each sensor's name with its source and channel.
    std::vector<cppstring> GetSensorNames(const std::vector<GMBLSensor*>& sensors) const;
    std::vector<cppstring> GetSensorNamesOfKind(int kind, uint32_t sourceID) const;
    // The default trigger level of each sensor of the kind.
    std::vector<double> GetSensorPtrsForTriggerMenu(int kind, uint32_t sourceID) const;
    // All sensors, a source that shows its sensors as one by its first.
    std::vector<GMBLSensor*> GetSensorsForExperimentMenu() const;
    // The sensor on the channel has a primary column on which a column of
    // the latest data set with a readout depends.
    bool IsChannelColumnInLatestDataSet(uint32_t sourceID, int32_t channelIndex) const;
    // The collection gives its rows time values.
    bool CheckSensorsForCollectionMode() const;
    // IsSamplePeriodFastForAnySource over every device source.
    bool IsSamplePeriodFastForAnyKnownSource() const;
    // The latest data set's "Time" column, then the primary column of each
    // input sensor of the source (remote-capable ones with remoteOnly).
    std::vector<GColumn*> GetInputColumnPtrs(uint32_t sourceID, bool remoteOnly) const;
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
    // The column shown in a meter of the type (69 digital meter, 70
    // thermometer, 71 gauge): nothing when one already shows it; else the
    // last such meter showing no column takes it; else a new auto-created
    // meter on the current page does, whose page goes into pagesTouched.
    // With two thermometers in the document no thermometer is touched.
    void AutoAddMeters(uint32_t columnID, int meterType, std::vector<uint32_t>* pagesTouched);
    // Every thermometer not Y-linked to a Cartesian graph plotting its
    // column loses its links and is linked to such a graph, one on its own
    // page first.
    void VerifyYLinks();
    // With the collection option active and a visible latest set with a
    // time column: the current page's graphs of that column show 0 to the
    // run length (a strip chart a tenth of it; a log axis from 0.001 of it).
    void SetTimeAxisForGraphs();
    // The latest set's columns, and every table, in the order: columns the
    // program made that belong to no sensor, the sensors' columns in sensor
    // order, then the rest.
    void ReorderColumnsInTables();
    // In digital-events mode with a drop counter: the graphs of the drop
    // column (else the empty ones, else the first auto-created one emptied,
    // else a new one) plot against it, the first other input sensor's
    // column on those without traces.  pagesTouched must be given.
    void SetupGraphsForDropCounter(std::vector<uint32_t>* pagesTouched);
    // Joins the auto-created Cartesian graphs of each page that go together
    // (one of a pair in autoCreatedGraphIDs); true when any pair was tried.
    // The objects linked to a graph that lost its columns are appended.
    bool MergeGraphs(std::vector<uint32_t>* affected);
    // The columns of from go onto into when each finds one of its units
    // there; into joins from's link groups and from is emptied.  False when
    // nothing moved.
    bool MergeGraphPair(GUIGraphCartesian* from, GUIGraphCartesian* into, std::vector<uint32_t>* affected);
    // The graphs made for newly connected sensors.
    std::vector<uint32_t> autoCreatedGraphIDs;
    // The device source with the ID, or null; asserts that it exists when
    // required.
    GMBLSource* GetSourceByID(uint32_t id, bool required) const;
    // The IDs of the device sources of the source server of that type (0:
    // all), in its order.
    std::vector<uint32_t> GetMBLSourceIDs(int kind) const;
    // The same sources themselves.
    std::vector<GMBLSource*> GetMBLSources(int kind) const;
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
    // The first sensor, sorted, whose first column has the ID (a sensor
    // without columns matches 0), or null.
    GMBLSensor* GetSensorForPrimaryColumn(uint32_t columnID) const;
    // The last sensor that has the column among its columns, or null.
    GMBLSensor* GetSensorForColumnID(uint32_t columnID) const;
    // The sensors of the temperature, thermocouple and internal-temperature
    // families.
    std::vector<GMBLSensor*> GetTemperatureSensorPtrVector(uint32_t sourceID = 0) const;
    // The scale that suits the column: its sensor's display range; for the
    // latest data set's time column 0 to the sample count in an event mode,
    // else to the run length; else 0 to 100.
    std::pair<double, double> GetColumnValueRange(uint32_t columnID) const;
    // The data set flagged latest, or null.
    static GDataSet* GetLatestDataSetPtr();
    // The settings of the collection (the record always exists).
    GCollectionRecord& GetCollectionRecord() { return fCollectionRecord; }
    // The trigger record inside it.
    GTriggerRecord* GetTriggerPtr() { return &fCollectionRecord.Trigger; }

    // (old ID, new ID) of device sources whose stored ID was taken when a
    // document was read; the sensors follow them.
    std::vector<GObjectIDPair> deviceSourceIDChanges;

    // Cleared when a document was opened (147) / created (148), set again
    // when the post-open time is over (302); GDocument::IsCollectionOptionActive
    // reads them; collect handlers' live-readout threads read the first.
    std::atomic<bool> columnsMayBeRearranged{true};
    std::atomic<bool> postOpenSettle{true};

    // --- Column naming (GMBLBrainNaming.cpp) ---------------------------------
    // While the document's collection option is active: when two or more
    // columns of the latest data set are named baseName or baseName, a blank
    // and a number above 0, they become baseName 1, 2 ... (short names
    // baseShortName 1, 2 ...) in the order of their sensors.
    void AdjustColumnNames(const cppstring& baseName, const cppstring& baseShortName);
    // The template with the quoted column names in place of the sensor-column,
    // time-column and earlier-calculated-column placeholders (the highest
    // index first, so that 1 never takes the start of 10).  On a digital
    // channel the distance placeholder becomes a new user parameter (in
    // distanceUnits); the source must exist.
    cppstring MakeCalcColumnEquation(const cppstring& equationTemplate, const cppstring& columnName,
                                     const cppstring& distanceUnits, const cppstring& timeColumnName,
                                     const std::vector<cppstring>& calcColumnNames, uint32_t sourceID,
                                     int32_t channelIndex);
    // Name, short name and units of events-with-entry column 0..2: of the
    // live column when it still exists, else the collection record's.
    MBLColumnHeader GetEWEColumnHeader(int32_t index) const;
    // The ID last given to events-with-entry column 0..2; 0 when none.
    uint32_t GetEventColumnID(int32_t index) const;

    // --- Primary columns (GMBLBrainPrimaryColumns.cpp) -----------------------
    // Brings the primary columns of the latest data set (time, selected
    // event, events with entry, wavelength) into line with the collection
    // mode and the sensors: reuses, creates, deletes, names and flags them,
    // rebuilds the collect handlers and tells the program.  keepNames keeps
    // the names and units of reused columns until one had to be created;
    // tidyPages drops empty auto-created page objects when the collection
    // option is active.
    void HandlePrimaryColumns(bool tidyPages, bool keepNames);
    // The decimal places of the latest data set's time column, from the
    // sample interval (mode 0) or the column's time unit (mode 2), raised to
    // the largest "ForceTimePlaces" of the input sensors.
    void SetNumPlacesForTime();
    // Events' times in rows first..last of the time column: its fixed
    // decimals rise to what the times need, at most places, while they are
    // those the program set (a person's own stay); true when they rose.
    bool RaiseTimePlacesForEventTimes(GColumn* time, uint32_t first, uint32_t last, int32_t places);

    // --- Columns for a sensor (GMBLBrainSensorColumns.cpp) -------------------
    // Gives the sensor its input column and its calibration's calculated
    // columns in the latest data set, reusing its earlier columns by ID, by
    // match tag or by an old sensor's traces, deleting the ones its
    // calibration no longer names; with arrange the graphed and meter
    // columns are placed on graphs, tables and meters, without it only empty
    // graphs and meters take the first graphed column.  keepNames relinks an
    // earlier input column and stops there; primaries brings the primary
    // columns into line first.
    void AddColumnsForSensor(GMBLSensor* sensor, bool arrange, bool keepNames, bool primaries);
    // The graphs showing the sensor's input column take its calibration's
    // range, as they take a new sensor's.
    void ShowCalibrationRangeOnGraphs(GMBLSensor* sensor);

    // --- Auto-identification and conflicts (GMBLBrainConflicts.cpp) ----------
    // One list per connected source, in order: what its channels identify.
    // storeCopies gives each source its list first; blankDisabled then
    // empties the values of sources that switch their sensors off while
    // logged data is retrieved.  Always true.
    bool AutoIDAllSources(std::vector<std::vector<AutoIDValue>>* autoIDLists, bool storeCopies, bool blankDisabled);
    // Settles every entry without asking: an unfound document sensor merges
    // with a detected sensor of its name or family on its own channel, one
    // that cannot identify itself stays on its channel (or, when its source
    // was paired with a connected one, goes to the channel expected there);
    // all end as kind 0.
    void ResolveAllConflicts(std::vector<SensorConflict>* conflicts);
    // True: set the sensors up from the (possibly resolved) list; false: use
    // the document as it is.  Asks through message boxes and the sensor
    // confirmation dialog when a document sensor was not found.
    bool ReconcileSensorConflicts(std::vector<std::vector<AutoIDValue>>* autoIDLists,
                                  std::vector<SensorConflict>* conflicts);
    // The aftermath of every change of the set of sensors.
    void SensorSetupHasChanged(bool clearAutoIDCopies);
    // A source with a port: its location joins removedInterfacePorts, and
    // the sensors the user removed from it are forgotten.
    void RememberRemovedInterface(uint32_t sourceID);
    // Automatic set-ups completed; 148 and 309 reset it.
    int32_t autoSetupRunCount = 0;
    // Set while the sensor confirmation dialog runs: live readouts do not
    // start again meanwhile.
    bool sensorConflictDialogRunning = false;
    // Set by 365 while a document is read, cleared by 366.
    bool documentLoading = false;
    // While set, a sensor taken off its channel reports the set-up change.
    bool reactToSensorSetupChanges = true;

    // --- Sensor removal (GMBLBrainSensorRemoval.cpp) -------------------------
    // Takes the sensor off the channel: its empty columns go (one undo step),
    // the others stay remembering it; the trigger, an output unit on the
    // channel and the zero button follow; the last sensor takes the bare
    // primary columns and an empty latest set with it.  The document's
    // modified flag is left as it was.
    void RemoveSensorFromChannel(uint32_t sourceID, int32_t channel, bool handleWhileOpening, bool keepEmptyColumns);
    // The user's command: remembers an auto-ID sensor, stores a run with data
    // first; true when a sensor was removed.  A sensor whose columns hold
    // data leaves only when the person agrees, and its removal is an undo
    // step labelled with the text of undoLabelKey; madeUndoStep tells so.
    bool UserRemoveSensor(uint32_t sourceID, int32_t channel,
                          const cppstring& undoLabelKey = L"IDSX_UNDO_REMOVE_SENSOR", bool* madeUndoStep = nullptr);
    // The sensors on the channels now, and the collection settings.
    std::shared_ptr<const GUndoSensorState>
    TakeSensorStateForUndo(const std::vector<std::pair<uint32_t, int32_t>>& channels);
    // Puts the state's sensors on their channels without a question, naming
    // the columns of the snapshot about to be restored, and its collection
    // settings back.
    void PutBackSensorStateForUndo(const GUndoSensorState& state);
    // Every sensor of the source (0: of all sources).
    void RemoveAllSensors(uint32_t sourceID);
    // With a GPS receiver as the only source and one Cartesian graph: the
    // graph shows latitude against longitude.
    void SetupGPSGraph();

    // --- Over sources (GMBLBrainConnection.cpp) ------------------------------
    // Every interface-box source takes the enhanced-timing flag.
    void SetEnhancedTimingForAllTessoras(bool enhanced);
    // After a wake-up: every wireless source with a port reconnects on the
    // visible port of its location, or its lost-signal dialog is shown.
    void ReconnectWirelessSources();

    // --- Source creation, connection and the USB scan (GMBLBrainSourceCreation.cpp, GMBLBrainUSB.cpp) ---
    // A device source of the type on a copy of the port (port type -1:
    // offline), connected unless offline, named, and put in the server's
    // order (type, then name); its ID.  0, creating nothing, when a source
    // that is not offline has a port of that location, or the type has no
    // registered class.
    uint32_t CreateMBLSource(int type, const GPortRef& port);
    // The device the user chose by port name and connect kind (0 to 12);
    // one that does not answer is destroyed and the user asked to retry.
    void AddOnlineSource(const cppstring& portName, int32_t kind);
    // A connect menu's entry of the source type: one of the unused ports is
    // connected, or, past them, one source's logged data is retrieved; an
    // index past both does nothing.
    void AddOnlineSourceOrCheckForRemoteData(int32_t index, int type);
    // Reopens the remembered interfaces and every USB device found, then
    // destroys the sources that did not answer; hot-plug is accepted after.
    void InitAndConnect();
    // Splits a remembered-interfaces text into (type name, location) pairs,
    // each ended by ';'; a last piece without its ';' ends the list.
    static void ParseRememberedInterfaces(
        const cppstring& text, const std::function<void(const cppstring& typeName, const cppstring& location)>& open);
    // One remembered pair: opened on a serial port when its type name is
    // known and its location a character device of the device folder;
    // otherwise a log line.
    void OpenRememberedInterface(const cppstring& typeName, const cppstring& location);
    // Disconnects the source, removes its sensors (with notify the set-up
    // change is reported once) and deletes it.  With keepColumns the
    // sensors' columns stay even when they are empty (a device that was
    // unplugged or lost, not one the person removed).
    void DestroyMBLSource(uint32_t sourceID, bool notify, bool keepColumns = false);
    // A source whose device went away by itself (unplugged, or silent):
    // its sensors are remembered as departed and the source is destroyed
    // with their columns kept, so that the page stays as it is.
    void DestroyLostSource(uint32_t sourceID);
    // The user's disconnect; nothing while collecting.  The locations are
    // remembered as removed and the preferences saved.
    void UserDisconnectSources(const std::vector<uint32_t>& sourceIDs);
    void UserDisconnectSource(uint32_t sourceID);
    // Every device source destroyed, the set-up change reported once.
    void DestroyAllSources();
    // Off until the first InitAndConnect (or 314); plug-in and unplug are
    // handled only while set.
    bool hotPlugAccepted = false;

    // The USB scan over the scan table's rows whose kind is registered:
    // initial creates a source per device; after a wake-up a device is found
    // again by its identification text.  The known-device lists of the
    // poll take each scanned list.
    void ConnectOrCreateUSBDevices(bool initial);
    // Replaces the device list of a scan row's type (an empty function
    // restores the row's own).
    static void RegisterUSBDeviceList(int type, std::function<std::vector<cppstring>()> list);
    // After a wake-up: balances on serial ports open their port again.
    void ReopenSerialBalances();
    // After a wake-up: sources disconnected for sleep that stayed offline
    // are destroyed; the others forget the flag.
    void DestroySourcesLostInSleep();
    // Message 295: asks once per connected source with a bad battery
    // whether to keep it; No destroys it.  Nothing while collecting or
    // while a firmware update runs.
    void CheckBatteryStatus();

    // --- Sensors on channels and the automatic set-up (GMBLBrainSensorConnect.cpp, GMBLBrainAutoSetup.cpp) ---
    // Puts the sensor map's sensor of that ID name on the channel (nothing
    // while a collection runs).  A sensor the source does not support is
    // told once for that source, channel and sensor and not connected.  The
    // analog output running on the channel may be switched off; the same
    // sensor on another range asks which range counts; a sensor already
    // there is replaced, its units, conversion, reverse flag and (with
    // keepColumns) its columns going over.  Then its columns and the
    // collection settings it needs; the document's modified flag stays.
    void ConnectSensorToChannel(uint32_t sourceID, int32_t channel, const cppstring& sensorIDName, int32_t autoID,
                                bool keepColumns);
    // A source of the type without hardware, its built-in sensor on channel
    // 1; its ID, 0 when none was made.
    uint32_t AddOfflineSource(int sourceType);
    // One connection the automatic set-up asks for.
    struct ConnectionRequest
    {
        uint32_t sourceID = 0;
        int32_t channel = -1;
        cppstring sensorIDName;
        int32_t autoID = 0;
    };
    void ConnectSensorFromConflict(const ConnectionRequest& request, bool keepColumns);
    // Brings the sensors into agreement with the connected hardware, asking
    // when it must; 0 when it was reconciled, -1 otherwise (no connected
    // source, firmware refused, a new document's first set-up, cancelled).
    int AutoSetupAllLiveInterfaces();
    // After a document was opened: sensors without a source go on an offline
    // interface box, sensors without columns take the latest run's columns
    // of their match tags.
    void ReconcileOldSensors();
    // The user adds an interface of the type; its source ID (0: none made).
    uint32_t ActivateInterface(int sourceType);
    // Message 293: the live readouts of every connected source; a sensor
    // change there sets the interfaces up again once settled.
    void ProcessLiveData();
    // Data of message 282, broadcast by the latest run's column of a
    // sensor whose range the user takes from its switch.
    struct SensorRangeChangeRecord
    {
        double oldMin = 0.0;
        double oldMax = 0.0;
        double newMin = 0.0;
        double newMax = 0.0;
        int32_t columnID = 0;
    };

private:
    // The time column whose decimals the program set last, and those
    // decimals.
    uint32_t fProgramTimePlacesColumnID = 0;
    int32_t fProgramTimePlaces = -1;
    // The sensor last refused on a channel (0, -1, empty: none).
    uint32_t fRefusedSourceID = 0;
    int32_t fRefusedChannel = -1;
    cppstring fRefusedSensorIDName;
    // Steps of the automatic set-up that compare and settle the sensors;
    // 0 reconciled, -1 cancelled.
    int ReconcileConnectedSensors(bool removeAllowed, bool retrieved);

public:

    // --- Logged data (GMBLBrainRemote.cpp) -------------------------------------
    // Offers the logged data of the source (0: of every connected source
    // holding some that was not offered before), retrieves it and posts its
    // use (285, 286 or 287).  A source's data is cleared on its device only
    // after it was retrieved without error; a delivered document file is
    // deleted only once it was used.  disableSensors
    // (may be null) tells whether the retrieved devices' sensors stay unset.
    bool CheckAndRetrieveRemoteData(uint32_t sourceID, bool* disableSensors = nullptr);
    // Message 285: the retrieved runs become data sets of the document.
    void UseTemporaryRemoteData();
    // Message 286: the user opens a document, then the runs go into it.
    void OpenDocumentThenUseRemoteData();
    // Message 287: the delivered document file becomes the document,
    // untitled and modified; a file outside the program's temporary folder
    // is refused and left alone.
    void OpenRemoteDocAndDiscardTemporaryRemoteData(GFileRef* file);
    // The remote set-up command: the source's set-up dialog, the set-up sent
    // to the device, and (after the user disconnected it, when the kind asks)
    // the source disconnected and the preferences saved.  A set-up that
    // fails is told; one the user kept connected is withdrawn.
    void RunRemoteSetup(uint32_t sourceID);
    // Only 1.1 exactly; any other version is traced.
    static bool IsRemoteVersionValid(double version);
    // Retrieved runs not yet used.
    std::vector<RemoteRunData>& GetTemporaryRemoteData() { return fTemporaryRemoteData; }
    // While set, the automatic set-up offers logged data; set again at
    // every end of a set-up.
    bool remoteDataCheckEnabled = true;
    // Set while logged data waits on a device for the person: no live
    // readouts start meanwhile.
    bool remoteDataOnOffer = false;

    // --- Collection control and defaults (GMBLBrainCollection.cpp, GMBLBrainDefaults.cpp) ---
    // Messages 268 and 270: prepares (when asked), starts the run's sources
    // and the 30 ms update; 0 started, -1 not (the stop has then run).
    int32_t StartCollection(bool prepare);
    // The checks, the decision about the latest run, and every source of the
    // run prepared and started together; false at the first refusal.
    bool PrepareToStartCollection();
    // The trigger source alone (triggering on a source too fast for the
    // others), or every connected source with input sensors, kept when its
    // handler accepts the record; the refusals go into errorText (may be
    // null).  A trigger source that is gone switches triggering off.
    std::vector<GMBLSource*> GetCollectionSourcePtrs(cppstring* errorText);
    // The trigger level gets a value, or the trigger record the marked
    // input sensor's source and channel (none: triggering goes off).
    void ValidateTriggerSourceAndChannel();
    // Marks the trigger-capable sensor on that source and channel only.
    void SetTriggerSensor(uint32_t sourceID, int32_t channelIndex);
    // The latest run holds data and either a sensor came meanwhile, or its
    // last time reaches IDSX_DATA_COLLECTION_ASK_TO_STORE seconds, or it has
    // no timed cells but its base column has cells.
    bool ShouldAskToStoreLatestRun() const;
    // Message 294: the new points into the latest run; when every source's
    // run ended, the repeat or the stop.
    void DoCollectionUIUpdate();
    // Ends a running collection (299 is posted to restart the live
    // readouts); in every case every source stops its heat pulse.
    void StopCollection();
    // Set when a sensor is connected while the latest run holds data: the
    // next start asks about the latest run.
    bool sensorAddedToFilledLatestSet = false;
    // Mode, sample interval and run length from the sensors' map defaults:
    // always with one input sensor, once per new record with more.
    void SetDefaultCollectionParameters();
    // One and a half times the run length, held to the point limits of the
    // sources, in the record's time unit with two decimals.
    double GetExtendedCollectionLength();
    // Message 319: the run (and a running run's end) grows to that length;
    // 359 tells the graphs.
    void ExtendCollection();
    // Message 613: a trigger tied to a user parameter takes its value under
    // every collect handler's lock (retried when one stays locked).
    void MathConstantsChanged();

    // --- Live readouts, sensor change and sleep (GMBLBrainActivity.cpp) --------
    // Message 274: live readouts are wanted; they start unless a collection
    // runs.
    void TurnOnLiveReadouts();
    // An interface window put a sensor on a channel of the source: the
    // collection defaults and the primary columns follow, the source gets a
    // new collect handler, graphs follow the run length (359), live readouts
    // start again when wanted and the undo history is cleared.
    void UpdateForSingleSensor(uint32_t sourceID);
    // Set when the system asked to sleep while a collection ran.
    bool interruptedBySleep = false;
    // Whether live readouts ran when the system went to sleep.
    bool liveReadoutsRanAtSleep = false;
    // The collection settings when the system went to sleep.
    GCollectionRecord collectionRecordAtSleep;
    // Before sleep, a firmware thread is waited for so many times this long.
    static constexpr int kSleepFirmwareWaits = 10;
    static constexpr int kSleepFirmwareWaitMilliseconds = 100;

    // --- Temperature units and zeroing (GMBLBrainTemperature.cpp, GMBLBrainZero.cpp) ---
    // The (source ID, channel) pair that a channel's menu sends with
    // messages 329 to 331 and 362.
    struct ChannelPair
    {
        uint32_t sourceID;
        int32_t channel;
    };
    // (source ID, channel index) of sensors to zero, or zeroed.
    typedef std::pair<uint32_t, int32_t> ZeroPair;
    typedef std::vector<ZeroPair> ZeroList;
    // Messages 327 first, then every temperature sensor and every column of
    // the document that the temperature probe's conversions reach goes to
    // the units GetToggledTemperatureSetting names (Celsius or Fahrenheit);
    // any other setting only writes a trace line.
    void ChangeThermometerUnits();
    // The zeroable sensors on connected sources are offered (a list given
    // with pairs offers only the sensors on those pairs, zeroed without
    // asking); two or more go through the choice of names, one is zeroed at
    // once.  The choice becomes the sensors' zero-by-default flags, each
    // source gets one zero command with its chosen channels, and the list
    // ends holding the pairs zeroed.  Cancel changes nothing.
    void UserZero(ZeroList* zeroList);
    // Message 362: false, doing nothing, while a collection runs.  The live
    // readouts pause meanwhile; with a pair only that sensor is zeroed, with
    // null the offered ones through UserZero.  When live readouts did not
    // run, the current page's meters learn the zeroed pairs (611).
    bool UserZeroSensor(const ChannelPair* pair);
    // --- Collection set-up and keeping values (GMBLBrainSetup.cpp) -------------
    // Message 324: the collection dialog on a copy of the record; after OK
    // the latest run is stored or emptied as the change asks, the record
    // takes the copy, the primary columns and collect handlers follow and
    // the undo history is cleared.  Always 0.
    int UserSetUpCollection();
    // Message 281: keeps a value now, or starts the averaging countdown when
    // the record averages in its mode.
    void UserKeepValue();
    // Message 297: one second of the countdown; its last second keeps.
    void KeepValueCountdownTick();
    // One row of the running events collection: the entries (events with
    // entry) or the next selected event, and every input sensor's value.
    // An entry or time column that cannot be found adds nothing and is told.
    void KeepValue();
    // The question after a kept event of a counting sensor; true to go on.
    bool PauseAfterCollect();
    // Set while the averaging countdown runs.
    bool IsKeepValueAveraging() const { return fKeepValueAveraging; }
    int32_t GetAveragingSecondsLeft() const { return fAveragingSecondsLeft; }
    // The countdown's progress window; null while none is shown.
    GProgressMonitor* GetAveragingProgress() const { return fAveragingProgress.get(); }

private:
    bool fKeepValueAveraging = false;
    int32_t fAveragingSecondsLeft = 0;
    std::unique_ptr<GProgressMonitor> fAveragingProgress;
    // The latest run's events-with-entry column 0..2: by its ID, else by its
    // match tag; null when there is none.
    GColumn* FindEventColumn(GDataSet* latest, int32_t index) const;

public:
    // --- Sensor outputs and calibration (GMBLBrainOutputs.cpp) ---------------
    // The analog-output dialog for the source (it must have an output); on
    // OK a sensor other than a 10 V one on the output channel may be
    // replaced, the settings are applied and, with use-parameters, the
    // amplitude (and, but for waveform 1, the frequency) become document
    // parameters with a control each.
    void UserAnalogOut(uint32_t sourceID);
    // The digital-output dialog for the unit on the source's channel (the
    // unit whose channel and driven source both match); on OK the unit is
    // made or updated and joins its driving object's broadcasts, or, not
    // enabled, deleted.
    void UserDigitalOut(uint32_t sourceID, int32_t channelIndex);
    // After the automatic set-up: the analog outputs of sources without a
    // port go to connected sources, a 10 V sensor on the output channel
    // first, then no sensor, then (after a question) any other.
    void TransferAnalogOutputs();
    // The calibration dialog for the sensor on the channel (messages 329,
    // 330, 331), opened on the information page with the flag, else on the
    // page (1 Calibrate, the Equation page instead for a source without a
    // port; 3 Storage); on OK the record is applied.
    void UserCalibrateSensor(uint32_t sourceID, int32_t channelIndex, bool showInformation, int32_t page);
    // The calibration dialog's record after OK: a changed smart-sensor
    // record written (a refused or failed write applies nothing), the
    // calibrations, the other sensors and the storage preference.
    void ApplyCalibrateDialogRecord(const SCalibrateDlgOptions& request);
    // The drop-counter dialog for the drop counter on the channel; on OK the
    // sensor is calibrated to the drops per unit.  A running count ends in
    // every case.
    void DoDropCounterCalibration(uint32_t sourceID, int32_t channelIndex);
    // The dialog's start: the record goes to digital-events mode and the
    // source's new collect handler counts; none may run already.
    void StartDropCounterCalibration(uint32_t sourceID, int32_t channelIndex);
    // The drops counted since the last call (0 when the lists stay locked
    // for 10 ms).
    int32_t GetDropCounterNumDrops();
    // Ends a running count: the source stops, the mode comes back and the
    // collecting flag is cleared.  Nothing when none runs.
    void StopDropCounterCalibration();
    bool IsDropCounterCalibrating() const { return fDropCounterCalibrating; }
    uint32_t GetDropCounterSourceID() const { return fDropCounterSourceID; }
    int32_t GetDropCounterChannel() const { return fDropCounterChannel; }

private:
    // The mode before the count (-1: none saved), its channel and source.
    int32_t fDropCounterSavedMode = -1;
    int32_t fDropCounterChannel = -1;
    uint32_t fDropCounterSourceID = 0;
    bool fDropCounterCalibrating = false;

public:
    // --- Auto-ID documents (GMBLBrainAutoID.cpp) ----------------------------
    // A usable line of the auto-ID values file.
    struct AutoIDEntry
    {
        // 1 to 6 auto-ID numbers, ascending.
        std::vector<int32_t> autoIDs;
        // The leaf name of a document in the support folder's
        // "AutoIDValuesToFiles".
        cppstring documentName;
    };
    // The count (1 to 6), that many numbers, then a non-empty name between
    // the line's first two double quotes; false for any other line.
    static bool ParseAutoIDValuesLine(const cppstring& line, AutoIDEntry* entry);
    // The usable lines of the file in file order; a name that would leave
    // the documents' folder is dropped with a trace line.  Empty when the
    // file cannot be read.  The file is only read.
    static std::vector<AutoIDEntry> ReadAutoIDValuesFile(const cppstring& path);
    // Message 304: ends the timer, then opens the document of the first
    // entry whose numbers are the sensors' auto-IDs (a sensor of the map's
    // second range negated), sorted; nothing without sensors or a match.
    void OpenAutoIDValuesFile();
    const std::vector<AutoIDEntry>& GetAutoIDEntries() const { return fAutoIDEntries; }

private:
    std::vector<AutoIDEntry> fAutoIDEntries;

public:
    // --- Firmware-update status rows (GMBLBrainFirmware.cpp) -------------------
    // Row writers used by the updater threads: each finds the source's row,
    // takes its lock with a bounded wait, writes and marks the row changed;
    // without a row or the lock in time the value is dropped.
    void SetFirmwareUpdateProgress(uint32_t sourceID, int progress);
    void SetFirmwareUpdateStep(uint32_t sourceID, int step);
    void SetFirmwareUpdateRange(uint32_t sourceID, int range);
    void SetFirmwareUpdateStatusText(uint32_t sourceID, const cppstring& text);
    // Also empties the status text.
    void SetFirmwareUpdateHeadline(uint32_t sourceID, const cppstring& text);
    // 0 running, 1 succeeded, 2 failed.
    void SetFirmwareUpdateResult(uint32_t sourceID, int result);
    // The lock waits of the writers (ms, 1 ms tries).
    static constexpr int kFirmwareProgressLockMs = 500;
    static constexpr int kFirmwareStepLockMs = 50;
    static constexpr int kFirmwareRangeLockMs = 200;
    static constexpr int kFirmwareStatusTextLockMs = 50;
    static constexpr int kFirmwareHeadlineLockMs = 500;
    static constexpr int kFirmwareResultLockMs = 500;
    // The copy's wait and the timer's wait for a row's lock.
    static constexpr int kFirmwareRowCopyLockMs = 500;
    static constexpr int kFirmwareTickLockMs = 200;
    static constexpr int kFirmwareStatusTimerMs = 300;
    // The index of the first row of the source; -1 when none.
    int32_t FindFirmwareUpdateRow(uint32_t sourceID) const;
    // A copy of the source's row (its lock had within 500 ms), else a
    // default row: progress 0, changed, source 0, range 100, step 0, empty
    // texts.
    GFirmwareUpdateRow GetFirmwareUpdateRow(uint32_t sourceID) const;
    // Message 312, every 300 ms: the changed rows go to the window, their
    // changed flags cleared.  When no update runs any more the run ends:
    // the timer goes, OK is enabled, the window is destroyed when the
    // preference says 0 or 1, the rows and their locks go, the forced flag
    // is cleared and the system may sleep again.
    void UpdateFirmwareStatusRows();
    // Offers the firmware updates the connected sources need (required mode:
    // below the version the kind requires; else, for the requested source,
    // below the newest file found), lets the user choose and starts the
    // chosen ones with the window and the 300 ms timer.  True when nothing
    // was started and nothing runs (no candidate, or the choice cancelled);
    // false when updates started now or some source still updates.
    bool UpdateFirmware(uint32_t requestedID, bool requiredMode);
    // Appends the source's row with its start values and its named lock.
    void AddFirmwareUpdateRow(uint32_t sourceID);
    // The rows, in start order; each stays where it is until the run ends.
    size_t GetFirmwareUpdateRowCount() const;
    const GFirmwareUpdateRow* GetFirmwareUpdateRowAt(size_t index) const;
    GMessageTimer* GetFirmwareStatusTimer() const { return fFirmwareStatusTimer.get(); }
    // Forgets the setting IDSX_FORCE_DEBUG_UPGRADE, so that it is read again (tests).
    static void ResetForceUpgradeSettingForTesting();

    // --- The firmware-update window (core/platform/linux/GMBLBrain_Linux.cpp) ---
    // Makes the window (hidden, OK disabled, no row) when there is none;
    // an existing one keeps its rows and gets OK disabled.  Without a
    // display no window is made.
    void OSCreateFirmwareUpdateWindow();
    // Shows the window and appends a copy of the source's row.
    void OSAddDeviceForUpdating(uint32_t sourceID);
    // The window's first row of the row's source takes the row over.
    void OSDeviceUpdateStatus(const GFirmwareUpdateRow& row);
    // Enables the window's OK.
    void OSWaitForUserToCloseUpdateWindow();
    // Deletes the window, when there is one, and forgets it.
    void OSDestroyFirmwareUpdateWindow();
    // The window (the toolkit's view), or null.
    void* GetFirmwareUpdateWindow() const { return fFirmwareUpdateWindow; }

private:
    // Finds the row and takes its lock within the wait; null otherwise
    // (then nothing is locked).  Any thread.
    GFirmwareUpdateRow* LockFirmwareUpdateRow(uint32_t sourceID, int waitMs) const;
    // Runs the write on the source's locked row and marks it changed.
    void WriteFirmwareUpdateRow(uint32_t sourceID, int waitMs, const std::function<void(GFirmwareUpdateRow&)>& write);
    // Ends the threads, then deletes every row and its lock.
    void DeleteFirmwareUpdateRows();
    // Some source updates its firmware or still has its firmware thread.
    bool IsAnyFirmwareUpdateUnderWay() const;
    // Owned rows: appending never moves a row a thread writes.  The list's
    // own lock guards the vector (appends on the main thread, look-ups on
    // the updater threads).
    std::vector<std::unique_ptr<GFirmwareUpdateRow>> fFirmwareUpdateRows;
    mutable std::mutex fFirmwareUpdateRowsMutex;
    std::unique_ptr<GMessageTimer> fFirmwareStatusTimer;
    void* fFirmwareUpdateWindow = nullptr;
    bool fInFirmwareStatusTick = false;
    // The automatic set-up met updates it started (required mode): it runs
    // again once they have ended, so the updated sources get their sensors.
    bool fSetupAwaitsFirmware = false;

public:
    // --- Experiment menus (GMBLBrainMenus.cpp) ----------------------------------
    // The connect texts of the type's ports not yet in use, one per device,
    // in the order AddOnlineSourceOrCheckForRemoteData takes them; none
    // when no registered class of the type lists its ports.
    static std::vector<cppstring> GetUnusedPortMenuTexts(int type);
    // --- Message dispatcher (GMBLBrainDispatch.cpp) ---------------------------
    // A number without a row of its own: each sensor of the list, then each
    // child object, until one answers other than 0; that answer, else 0.
    int MessageToSensorsAndChildren(int message, void* data);
    // Message 315: a USB device was plugged in at the port (null: nothing).
    // While hot-plug messages are accepted and the application is not
    // blocked, a port no source holds gets a source; one whose firmware
    // version stays unknown is tried again from the retry timer.
    void HandleDevicePluggedIn(const GPortRef* port);
    // Messages 316 (unplugged) and 317 (a wireless device lost its link):
    // the source of the port is destroyed (316) or its lost-signal dialog
    // shown (317), unless it updates its firmware.  Met while hot-plug
    // messages are not accepted but 314 is queued, the message is posted
    // again under its own number with a copy of the port.
    void HandleDeviceUnplugged(int message, const GPortRef* port);
    // Message 266: a source whose device stopped answering.  All activity
    // stops (the running collection too, for every source) and the source is
    // destroyed; when that ended a collection, the person is told in one
    // message naming the device (IDSX_DEVICE_LOST_DURING_COLLECTION), and the
    // rows collected stay.  An ID whose source is already gone changes
    // nothing more.
    void HandleTroubleCommunicating(uint32_t sourceID);
    // Message 267: a channel of a collecting source holds another sensor
    // than the run began with.  The run stops as the person's Stop stops it,
    // its rows kept, and one message names the channel and both sensors.
    void HandleSensorChangedDuringRun(const GSensorChangeRecord& change);
    // Where a sensor sits, for the messages about it: the source, or its
    // channel on the source when the source names its channels.
    static cppstring GetChannelPlaceText(GMBLSource* source, int32_t channel);
    // One tick of the plug-in retry timer: each waiting port is tried once
    // more.
    void RetryPluggedInDevices();
    // Ports waiting for another try, in the order they came.
    struct PlugInRetry
    {
        int type = 0;
        GPortRef port;
        int32_t attemptsLeft = 0;
    };
    const std::vector<PlugInRetry>& GetPlugInRetries() const { return fPlugInRetries; }
    // A port whose device stayed silent through the tries: while its device
    // node is there, a detached source of its kind asks the device on a
    // worker thread, every kPortWatchMilliseconds, until it answers; then
    // the port is connected as at a plug-in.  The unplug ends the watch.
    struct PortWatch
    {
        int type = 0;
        GPortRef port;
        uint32_t nextTryMs = 0;
        GMBLSource* probe = nullptr;   // owned; only the worker uses it while it runs
        GTLXThread* thread = nullptr;
        std::atomic<bool> answered{false};
        // Ends an ask under way (its thread joined) and frees its thread and probe.
        void EndAsk();
        ~PortWatch() { EndAsk(); }
    };
    bool IsPortWatched(const cppstring& location) const;
    const std::vector<std::unique_ptr<PortWatch>>& GetPortWatches() const { return fPortWatches; }
    static constexpr int32_t kPortWatchMilliseconds = 3000;
    GMessageTimer& GetPlugInRetryTimer() { return fPlugInRetryTimer; }
    // Tries after the first creation of a source whose version is unknown,
    // one per tick of the retry timer.
    static constexpr int32_t kPlugInRetryAttempts = 10;
    static constexpr int32_t kPlugInRetryMilliseconds = 1000;
    // Before an interface box is created on a plugged-in port.
    static constexpr int32_t kInterfaceBoxPlugInWaitMilliseconds = 1000;
    // The data of message 325.
    struct SensorUnitsRequest
    {
        GMBLSensor* sensor = nullptr;
        cppstring units;
    };
    // Message 325: one undo step; the sensor (a spectrometer's wavelength
    // sensor: every sensor of its source) shows the units.
    void ChangeSensorUnits(const SensorUnitsRequest* request);
    // Message 515: with no sensor and no modal dialog, the text of an empty
    // page names the connected kinds of interface (514 to the application
    // object).
    void RefreshDefaultPageText();
    // Messages 571 and 572: every sensor's column IDs are kept before an
    // undo step is restored and given back after it.
    void SaveSensorColumnIDsForUndo();
    void RestoreSensorColumnIDsAfterUndo();
    // Message 326: the trigger sensor's trigger value follows its column's
    // conversion.
    void ConvertTriggerValue(const GUnitsChangeRecord* record);
    // Message 322 answers its display text when it has a port.
    GPortRef storedPortRef;


private:
    // What a source's collect handler was last made for.
    struct CollectSetup
    {
        GCollectionRecord record;
        // The latest run and its time and wavelength columns.
        uint32_t latestIDs[3] = {0, 0, 0};
        const void* device = nullptr;
        bool connected = false;
        // Per sensor: its object ID, channel, number of columns and their IDs.
        std::vector<uint32_t> sensorNumbers;
        std::vector<cppstring> sensorNames;
    };
    CollectSetup GetCollectSetup(GMBLSource* source, const std::vector<GMBLSensor*>& sensors) const;
    // The noted set-up is the source's now, with these sensors of it and the
    // latest run's IDs as CollectSetup holds them.
    bool IsCollectSetupCurrent(const CollectSetup& noted, GMBLSource* source, const std::vector<GMBLSensor*>& sensors,
                               const uint32_t (&latestIDs)[3]) const;
    std::vector<GMBLSensor*> GetSensorsOfSource(uint32_t sourceID) const;
    bool RenewCollectHandlerIfChanged(GMBLSource* source, const std::vector<GMBLSensor*>& sensors,
                                      const uint32_t (&latestIDs)[3]);
    std::map<uint32_t, CollectSetup> fCollectSetups;
    // While the automatic set-up connects sensors, handlers are made anew
    // once at its end: the sources whose handler was asked for meanwhile.
    bool fHandlerRenewalsDeferred = false;
    std::set<uint32_t> fDeferredRenewals;
    // While the automatic set-up connects the sensors it found, the columns'
    // numbering and the tables' column order wait for its end: the names
    // asked for, in order, and whether an order was.
    bool fColumnArrangementDeferred = false;
    std::vector<std::pair<cppstring, cppstring>> fDeferredColumnNames;
    bool fDeferredColumnOrder = false;
    // The numbering and the order asked for while they waited.
    void ArrangeDeferredColumns();

    std::vector<RemoteRunData> fTemporaryRemoteData;
    std::vector<PlugInRetry> fPlugInRetries;
    std::vector<std::unique_ptr<PortWatch>> fPortWatches;
    void WatchSilentPort(int type, const GPortRef& port);
    // One tick of the watches: finished asks are read, due ones started.
    void StepPortWatches();
    // Ends the port's watch (every watch with an empty location).
    void EndPortWatch(const cppstring& location);
    std::vector<cppstring> fLostUSBPorts;
    GMessageTimer fPlugInRetryTimer;
    std::vector<std::vector<uint32_t>> fSavedColumnIDs;

    // The IDs of the events-with-entry columns 1 to 3.
    uint32_t fEventColumnIDs[3] = {0, 0, 0};

private:
    // Messages 148 and 309: no sensors, a default record, no map settings.
    void ForgetDocumentSettings();

    bool fCollecting = false;
    // Read and written by the collection worker without a lock.
    std::atomic<bool> fWaiting{false};
    std::atomic<bool> fWaitingForTrigger{false};
    std::atomic<bool> fRunStartPending{false};
    std::atomic<uint32_t> fRunStartTime{0};
    std::atomic<double> fTriggerTime{0.0};
    std::atomic<double> fRunEndTime{0.0};
    bool fLiveReadoutsEnabled = true;
    bool fCollectionRecordIsNew = true;
    std::vector<GMBLSensor*> fSensors;
    std::vector<RemovedSensor> fRemovedSensors;
    std::vector<DepartedSensor> fDepartedSensors;
    GCollectionRecord fCollectionRecord;
    GMessageTimer fOneSecondTimer;
    GMessageTimer fLiveDataTimer;
    GMessageTimer fCollectionUITimer;
    GMessageTimer fBatteryTimer;
    std::unique_ptr<GMessageTimer> fAutoIDFileTimer;
    std::unique_ptr<GMessageTimer> fPostOpenTimer;
};

// A firmware version for an interface window: version x 100 in the general
// format with its first two characters dropped (1.0612 gives "6.12"); empty
// for a version that is not finite.
cppstring FormatFirmwareVersion(double version);

// Forgets the setting IDSX_ENABLE_LIVEREADOUTS, so that it is read again (tests).
void ResetLiveReadoutSettingForTesting();

// Delivers every queued cross-thread message now (main thread; the sensor
// confirmation dialog does, core/platform/linux).
void DeliverPendingMessagesNow();

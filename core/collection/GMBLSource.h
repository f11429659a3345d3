// The base of every device source: a source that talks to a sensor device.
// The device classes derive from it; the coordinator refers to them by ID.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/collection/AnalogOutSettings.h"
#include "core/collection/AutoIDValue.h"
#include "core/collection/GDeviceIOSource.h"
#include "core/collection/RemoteColumnInfo.h"
#include "core/data/GColumn.h"
#include "core/devices/GDeviceIO.h"
#include "core/devices/GPortRef.h"
#include "core/devices/GWorkerDeviceLock.h"
#include "core/objects/GTLXThread.h"

class GCollectionRecord;
class GFileIO;
class GMBLCollectHandler;
class GFirmwareUpdater;
class GProgressMonitor;
class GMBLSensor;

// The data of message 267: the channel of a source found holding another
// sensor during a run, and that sensor's auto-ID.
struct GSensorChangeRecord
{
    uint32_t sourceID = 0;
    int32_t channel = 0;
    int32_t autoID = 0;
};

// The value through a wide stream with default formatting: 6 significant
// digits, as firmware versions are compared.
double RoundToSixDigits(double value);

class GMBLSource : public GDeviceIOSource
{
public:
    // Type: one of the device source codes (32 to 42).
    GMBLSource(int type, GStdObject* parent);
    ~GMBLSource() override;

    bool IsDeviceSource() override;

    // The object ID of the source's interface window, 0 while it has none;
    // the main-window object writes it.
    uint32_t GetInterfaceWindowID() const { return fInterfaceWindowID; }
    void SetInterfaceWindowID(uint32_t id) { fInterfaceWindowID = id; }

    // The port the source talks through; port type -1 while it has none
    // (a source kept by a document without hardware).
    const GPortRef& GetPortRef() const { return fPortRef; }
    void SetPortRef(const GPortRef& port) { fPortRef = port; }
    int32_t GetPortType() const { return fPortRef.portType; }
    // Has a port, and its device exists and is open.
    bool IsConnected() const { return fPortRef.portType != -1 && GetDevice() != nullptr && GetDevice()->IsOpen(); }

    // Set while the device's firmware is being updated; any thread may ask.
    bool IsUpdatingFirmware() const { return fFirmwareUpdating.load() != 0; }
    void SetUpdatingFirmware(bool updating);
    // Some device source of the process updates its firmware; any thread.
    static bool IsAnySourceUpdatingFirmware();

    // Set while the source's events collection can keep a value (cleared
    // while a kept value is being averaged).
    bool IsKeepReady() const { return fKeepReady; }
    void SetKeepReady(bool ready) { fKeepReady = ready; }

    // Makes the interface known to the person (a light, a beep); nothing by
    // default.
    virtual void Identify();
    // Whether the interface can make itself known; true by default.
    virtual bool CanIdentify();
    // The identify pause (message 607 to the coordinator): further Identify
    // requests are ignored until the clock passes its end or message 608
    // (to the source) ends it.  A pause already running is not lengthened.
    bool IsInIdentifyPause() const;
    void StartIdentifyPause(int32_t milliseconds);
    void EndIdentifyPause() { fIdentifyPauseEnd = 0; }
    int Message(int message, void* data) override;

    // Whether the sample period (seconds) is too fast for the live display
    // during a collection; no kind of source says so by default.
    virtual bool IsSamplePeriodFast(double period);
    // Where the sensor comes among the source's sensors; by default its
    // channel index.
    virtual int32_t GetSensorOrder(const GMBLSensor* sensor);
    // The source's sensors are shown as one in the Experiment menu.
    virtual bool PresentsSensorsAsOne();
    // The sensor-map name of the sensor built into the device, empty when
    // the source has none.
    virtual cppstring GetBuiltInSensorName();
    virtual bool HasNoBuiltInSensor();

    // --- Default device-source operations ----------------------------------
    // Each answers "not supported" or "nothing to do"; device kinds override.
    bool IsLiveSource() override;
    bool GenerateData(void* data) override;
    // MBLStopCollection, then MBLStopLiveReadouts; true.
    bool StopGeneratingData() override;
    // Opens as the device-owning source does; a source with a port whose
    // device is open afterwards refreshes its logged-data flag.
    int32_t OpenDevice(const GPortRef& port) override;

    virtual void OnCollectHandlerCreated();
    // 0 when the device answers; -1 by default.
    virtual int32_t MBLTestConnection();
    virtual void MBLInitAfterConnect();
    virtual void MBLCreateCollectHandler();
    // Deletes the collect handler.
    virtual void MBLDeleteCollectHandler();
    virtual void ApplyAppPrefs();
    // Stops the coordinator's activity for the source, closes and deletes
    // the device and sets the port type to -1, keeping the port's texts.
    virtual void DisconnectDevice();
    virtual void CopySettingsFromSource(uint32_t sourceID);
    // The handler's PrepareForStart when it exists and is idle, else -1.
    virtual int32_t MBLPrepareForStart();
    // The collection and live-readout slots; without a collect handler they
    // find nothing to do (a start without one is an assertion).
    virtual int32_t MBLStartCollection();
    virtual void MBLStopCollection();
    virtual void MBLProcessCollectedData();
    // Unless the source collects or has no handler: the sensors' calibrations
    // are told, the device goes to text mode, the handler builds its lists
    // and starts its live readouts.
    virtual void MBLStartLiveReadouts();
    // Clears liveReadoutsWanted; while live readouts run, stops them, pauses
    // 150 ms (not the spectrometer) and clears the device input; while an
    // StLiveStopPause lives, the pause and the clearing wait for its end.
    virtual void MBLStopLiveReadouts();
    // The newest live values to their columns (104), the main window (279)
    // and latestLiveValues; sensorsChanged (may be null) takes the handler's
    // auto-ID flag while it is false.  Always 0.
    virtual int32_t MBLProcessLiveReadoutData(bool* sensorsChanged);
    virtual bool HasNewCollectedPoints();
    // --- Collected data (GMBLSourceCollected.cpp) ---
    // The events modes' tick: means of the new points offered for keeping.
    void MBLProcessEWEData();
    // Blanks every second row with data of the updated columns (the "Time"
    // one kept), has the handler thin its waiting points in step, then
    // packs the data rows of every sensor-input column.
    void ThinContinuousData(const std::vector<GColumn*>& updated, const std::vector<GColumn*>& sensorInputColumns);
    // The run's sample count from its length and the legal period.
    uint32_t GetNumSamplesToCollect();
    // Points averaged into one stored point.
    int32_t GetNumOversamples();
    virtual int32_t GetNumOversamplesForPeriod(double period);
    // The period from which a time-based run is slow: IDSX_SLOW_COLLECTION_PERIOD,
    // or IDSX_SLOW_COLLECTION_PERIOD_CO2 with a carbon dioxide sensor on the
    // source (seconds).
    double GetSlowCollectionThreshold();
    // The period the source uses for the record; the legal period by default.
    virtual double GetSamplePeriodForRecord(const GCollectionRecord& record);
    // --- Live readouts (GMBLSourceLive.cpp) ---
    // A port, an open device and a handler whose live readouts are on.
    bool AreLiveReadoutsRunning();
    // OnDataStart of the calibration of every sensor of this source.
    void PrepareSensorsForLiveReadouts();
    // Appends the name and short-name live-readout texts of the latest run's
    // columns that show a readout and depend on a sensor of this source.
    void GetLiveReadoutStrings(std::vector<cppstring>& nameTexts, std::vector<cppstring>& shortNameTexts);
    // The names of this source's sensors of the latest run none of whose
    // columns has a live-readout text among those above.
    std::vector<cppstring> GetSensorNamesWithoutLiveReadout();
    // The live bar's texts: the name texts above, then the names of the
    // sensors without one; liveShown is the coordinator's
    // AreLiveReadingsShown, asked once for every source of a refresh.
    std::vector<cppstring> GetLiveReadoutButtonTexts(bool liveShown);
    // The channel value a live pass leaves out (the independent column's).
    virtual int32_t GetLiveReadoutOmitChannel();
    // 0 analog, 1 digital, 2 other.
    virtual int32_t MBLGetChannelType(int32_t channel);
    virtual void MBLZeroChannel(int32_t channel);
    // MBLZeroChannel for each channel in order.
    virtual void MBLZeroSensors(const std::vector<int32_t>& channels);
    virtual void CalibrationChanged();
    virtual void GetAutoIDValues(std::vector<AutoIDValue>* values);
    virtual void AutoIDAllChannels(std::vector<AutoIDValue>* values, bool flag);
    // 0 on success; -1 by default.  timeoutMs -1: the device's default.
    virtual int32_t MBLReadSensorDDSMemoryBlock(int32_t channel, uint8_t* record128, int32_t timeoutMs);
    // The monitor (may be null) shows the write.
    virtual int32_t MBLWriteSensorDDSMemoryBlock(int32_t channel, const uint8_t* record128, GProgressMonitor* monitor,
                                                 int32_t timeoutMs);
    virtual int32_t GetCommandDelay();
    // The fastest sample period in seconds.
    virtual double GetMinimumSamplePeriod() = 0;
    // The fastest for a run of that record's settings; by default the
    // fastest for the coordinator's.
    virtual double GetMinimumSamplePeriodFor(const GCollectionRecord& record);
    // Whether a run waits for that sensor's minimum period; by default yes.
    virtual bool HonoursSensorMinimumPeriod(const GMBLSensor& sensor);
    // The slowest one the device measures at; by default a shipped number.
    virtual double GetMaximumSamplePeriod();
    virtual int32_t GetMaxNumPoints();
    // The start latency in milliseconds.
    virtual int32_t GetSynchronizationDelay() = 0;
    virtual bool SupportsAnalogOutput();
    virtual int32_t GetAnalogOutputChannel();
    virtual void SetAnalogOutput();
    virtual void TurnOffAnalogOutput();
    virtual void TurnOffDigitalOutputs();
    virtual bool IsBatteryStatusOK();
    // Brings the device's own record of its built-in sensors in step with
    // the sensors connected; nothing by default.  Called for every source
    // when the live interfaces are set up.
    virtual void SyncInternalSensorFolders();
    virtual bool IsCountingInEventMode();
    virtual void OnHeat();
    // Ends a heat pulse; nothing by default.
    virtual void StopHeat();
    virtual void MBLCollectionStopped();
    virtual void SetPRXLines(int32_t value);
    virtual void SetPRXLineConfiguration(int32_t configuration, int32_t lines);
    virtual void ClearPRXLineConfiguration(int32_t channel);
    virtual void MBLResetInterface();
    virtual void OnSensorSetupChanged();
    virtual void MBLSetupChannel(int32_t channel, bool force);
    virtual void SetupSensor(GMBLSensor* sensor);
    virtual void StopDeviceSampling();
    // One live reading; 0: no value.
    virtual int32_t QueryForLiveData(int32_t channel, double* value);
    // The auto-ID number of the sensor on the channel; 0: nothing found.
    virtual int32_t QueryChannelForID(int32_t channel, int32_t* sensorID);
    // Worker, during a run: asks the device which sensor each of the
    // channels holds; *atOnce tells whether the answer can be taken now.
    // False, the default, when it cannot be asked during a run.
    virtual bool AskChannelIDsDuringRun(const std::vector<int32_t>& channels, bool* atOnce);
    // Worker: the answer to the last question once it has come, an auto-ID
    // per channel asked (0 or less: no sensor; GRunSensorWatch::kUnanswered:
    // not told); false while it has not come.
    virtual bool TakeChannelIDsDuringRun(std::vector<int32_t>* ids);
    // True when the device stopped and its input was emptied (also when
    // there is nothing to stop).
    virtual bool StopMeasurements();
    // A stop of several sources at once: the device's stop command sent
    // without its pause, which the caller takes once for all; answers that
    // pause (ms; 0: nothing sent).  Until EndStopAhead the device's own stop
    // commands take no pause.
    virtual int32_t SendStopAhead();
    virtual void EndStopAhead();
    virtual bool SupportsFirmwareUpdate();
    virtual double GetRequiredFirmwareVersion();
    virtual cppstring GetFirmwareFilePattern();
    virtual bool ShouldRetryUnknownVersion();
    // Sends the power-mode command without its pause; answers the pause the
    // command wants after it (ms, 0: none sent), which the caller takes once.
    virtual int32_t SavePowerMode();
    virtual void PowerAlwaysOn();
    // PowerAlwaysOn for many sources at once, in two steps, each command
    // sent without its pause; each answers the pause it wants (ms), which
    // the caller takes once for all.  The base does PowerAlwaysOn in the
    // second step.
    virtual int32_t WakeForPowerAhead();
    virtual int32_t PowerAlwaysOnAhead();
    // Live-readout lists of this channel are not shown; 0 matches none.
    virtual int32_t GetHiddenLiveReadoutChannel();
    virtual bool IsAnalogOutputChannel(int32_t channel);
    virtual bool IsAnalogChannel(int32_t channel);
    virtual bool IsDigitalChannel(int32_t channel);
    virtual int32_t GetFirstChannel();
    virtual int32_t GetLastChannel();
    virtual cppstring GetChannelFullName(int32_t channel);
    virtual cppstring GetChannelShortName(int32_t channel);
    // Not HasNoBuiltInSensor, for any channel.
    virtual bool IsBuiltInSensorChannel(int32_t channel);
    // The channel carries the analog output as well; false by default.
    virtual bool ChannelSharesAnalogOutput(int32_t channel);
    // The channel's name for messages; empty by default (the source's
    // description says enough).
    virtual cppstring GetChannelDisplayName(int32_t channel);
    // After the automatic set-up rebuilt the collect handlers; nothing by
    // default.
    virtual void RefreshAfterSetup();
    // After the automatic set-up of all live interfaces: a device that keeps
    // which of its channels are in use stores them; nothing by default.
    virtual void StoreSensorSetup();
    // Set by the automatic set-up: the coordinator holds no sensor on it.
    bool noSensorsDetected = false;
    bool HasBuiltInSensor() { return !HasNoBuiltInSensor(); }
    virtual bool AlwaysPrefixSourceName();
    virtual int32_t GetDigitalIndexFromChannelIndex(int32_t channel);
    virtual void SetMotionDetectorUndersample(int32_t channel, int32_t factor);
    virtual void ValidateSettings();
    virtual bool SupportsRemoteCollection();
    virtual bool IsRemoteSetupOK();
    virtual bool RunRemoteSetupDialog();
    virtual bool DoRemoteSetup();
    // Appends the runs logged on the device; errorText stays empty on
    // success, holds the error (or the text of IDSX_CANCEL) otherwise.
    virtual void DoRetrieveRemoteData(std::vector<RemoteRunData>* runs, cppstring* errorText);
    virtual void ProtectRemoteData();
    virtual void ClearRemoteData();
    virtual bool KeepsRemoteDataAfterRetrieval();
    virtual int32_t GetRemoteDataMode();
    virtual bool ClearsRemoteDataAfterRetrieval();
    virtual bool AsksBeforeDisconnectAfterRemoteSetup();
    virtual bool RemoteColumnsCarryCalibration();
    virtual void CancelRemoteSetup();
    virtual bool CanMakeRemoteDataAvailable();
    virtual bool DisablesSensorsOnRemoteRetrieval();
    virtual void PrepareAutoSetup();
    virtual void OnDeviceOpened(GDeviceIO* device);
    // The port type is 0.
    virtual bool IsOnSerialPort();
    virtual void SetSourceName(const cppstring& name);
    // The port is neither USB nor none.
    virtual bool IsOnNonUSBPort();
    virtual bool IsInterfaceControlEnabled();
    virtual bool CanStoreDeviceID();
    // The port's location.
    virtual cppstring GetDeviceID();
    virtual void StoreDeviceID(const cppstring& id);
    // Writes the identification text to the device; nothing by default.
    virtual void SetDeviceID(const cppstring& id);
    // The sample period in seconds the source really uses for the record.
    virtual double GetCollectionDeltaT(const GCollectionRecord& record) = 0;
    virtual void CollectionModeChanged(int32_t newMode, int32_t oldMode);
    // Refreshes the logged-data flag; nothing by default.
    virtual void CheckRemoteDataAvailable();
    virtual bool SupportsOversamplingPeriod(double period);
    virtual void SourceCreated();
    // With a built-in sensor, the document's collection option on and the
    // full-spectrum mode, the coordinator's default collection settings.
    virtual void ActivateSource();
    // The three conditions under which ActivateSource sets the defaults.
    bool ActivationSetsDefaults();

    // The source's name as set by SetSourceName.
    const cppstring& GetSourceName() const { return fSourceName; }
    // The identification text StoreDeviceID kept (after a connection).
    const cppstring& GetStoredDeviceID() const { return fStoredDeviceID; }

    // --- Base members and messages ---------------------------------------------
    // The collect handler exists and collects.
    bool IsCollecting() const;
    GMBLCollectHandler* GetCollectHandler() const { return fCollectHandler; }
    // Called on the handler's worker (its run or live readouts), which is
    // asked to stop: a wait of the worker for the device ends.  False on
    // any other thread.
    bool IsWorkerStopAsked() const;
    // Takes the handler; a former one is deleted.
    void SetCollectHandler(GMBLCollectHandler* handler);
    // Sets liveReadoutsWanted, then MBLStartLiveReadouts.
    void RequestLiveReadouts();
    // The type name and the device name in the description text; for a file
    // name without ':', '\\' and '/'.
    cppstring GetSourceDescription(bool forFileName);
    // The larger of the record's period and the source's fastest.
    double GetLegalSamplePeriod(const GCollectionRecord& record);
    void SetDeviceName(const cppstring& name) { fDeviceName = name; }
    const cppstring& GetDeviceName() const { return fDeviceName; }
    bool IsPortIdentified() const { return fPortRef.portType != 2 && fPortRef.portType != -1; }

    // The analog output; waveform 0 is off.
    using AnalogOutSettings = ::AnalogOutSettings;
    const AnalogOutSettings& GetAnalogOutSettings() const { return fAnalogOut; }
    void SetAnalogOutSettings(const AnalogOutSettings& settings) { fAnalogOut = settings; }
    // Sends the settings to the device; nothing by default.
    virtual void SendAnalogOutSettings();

    const cppstring& GetSerialNumber() const { return fSerialNumber; }
    void SetSerialNumber(const cppstring& number) { fSerialNumber = number; }

    bool eweProcessingEnabled = true;
    bool broadcastLiveValues = true;
    std::vector<LiveValueRecord> latestLiveValues;
    bool eweNotified = false;
    bool discardCollectedData = false;
    bool asleep = false;
    bool remoteDataAvailable = false;
    bool remoteDataChecked = false;
    bool remoteDataPrompted = false;
    bool batteryWarningShown = false;
    bool liveReadoutsWanted = false;

    // --- Stream tags --------------------------------------------------------------
    // The object tags, the port (escaped attribute text), the analog output
    // and the serial number (escaped).
    void WriteToXMBLStream(std::wostream* stream) override;
    // Nothing is broadcast while a tag is read; a port read always has port
    // type -1.
    bool ProcessTag(GFileIO* reader, int tag) override;

    // --- Command channel and communication trouble ---------------------------------
    // 0 without an open device; -1 (and trouble) when the write fails.
    virtual int32_t MBLRawBytesToInterface(const uint8_t* bytes, uint32_t* count);
    // The command's bytes, then a pause of pauseMs when positive.
    virtual int32_t MBLCommandToInterface(const std::string& command, int32_t pauseMs);
    // One read of up to *count bytes with the time-out; trouble when bytes
    // were asked for and none came.  -1 without an open device (count 0).
    virtual int32_t MBLRawBytesFromInterface(uint8_t* buffer, int32_t* count, int32_t maxBytes, int32_t timeoutMs);
    // Byte by byte up to and including the delimiter, at most maxBytes;
    // trouble when none came.
    virtual int32_t MBLRawBytesToDelimeterFromInterface(uint8_t* buffer, uint8_t delimiter, int32_t* count,
                                                        int32_t maxBytes, int32_t timeoutMs);
    // Bytes waiting on the open device, else 0.
    virtual int32_t MBLBytesAvailable();
    // Unless a firmware update runs anywhere: marks the source and posts 266
    // with its ID to the coordinator.  Any thread; touches no document or
    // toolkit object.
    void HandleTroubleCommunicating();
    // Posts 266 with the source's ID to the coordinator; any thread.  The
    // names say where it was posted from.
    static void PostTroubleCommunicating(uint32_t sourceID, const char* file, const char* function, int line);
    bool IsTroubleReported() const { return fTroubleReported.load(); }
    // Posts 267 to the coordinator: the channel holds the sensor of that
    // auto-ID now; any thread.
    void PostSensorChangedDuringRun(int32_t channel, int32_t autoID);

private:
    // The two live-readout look-ups with liveShown given; shortNameTexts
    // may be null.
    void AppendLiveReadoutStrings(bool liveShown, std::vector<cppstring>* nameTexts,
                                  std::vector<cppstring>* shortNameTexts);
    void AppendSensorNamesWithoutLiveReadout(bool liveShown, std::vector<cppstring>* names);
    // Analog output following the document constants (message 613).
    void FollowAnalogOutConstants();
    // A column's name change for the events-with-entry headers (message 84).
    void UpdateEWEHeader(GStdObject* column);

    uint32_t fInterfaceWindowID = 0;
    GPortRef fPortRef;
    std::atomic<uint8_t> fFirmwareUpdating{0};
    bool fKeepReady = false;
    // Clock microseconds at which the identify pause ends; 0: none.
    int64_t fIdentifyPauseEnd = 0;
    cppstring fSourceName;
    cppstring fStoredDeviceID;
    GMBLCollectHandler* fCollectHandler = nullptr;
    AnalogOutSettings fAnalogOut;
    cppstring fDeviceName;
    cppstring fSerialNumber;
    // Guards the auto-ID value copy; "AutoIDValuesCopyMutex" + the ID.
    GTLXMutex fAutoIDValuesMutex = nullptr;
    std::atomic<bool> fTroubleReported{false};

    // --- Auto-ID values and remote data ---
public:
    // The copy of the channels' auto-ID values shared with the collection
    // thread, under its mutex with a 1000 ms wait; when the wait runs out a
    // trace line and an assertion call, the copy unchanged and an empty
    // answer.
    void SetAutoIDValuesCopy(const std::vector<AutoIDValue>& values);
    std::vector<AutoIDValue> GetAutoIDValuesCopy();
    // Fills the sensor name and number of the record's channel from the
    // device and the sensor map; a failed query leaves the record as it
    // was, a number no entry carries gives an empty name and keeps the old
    // number.  Digital channels only while IDSX_ENABLE_AUTOID_ON_DIGITAL_CHANNELS
    // is exactly "yes" (read once in the process).
    virtual void AutoIDOneChannel(AutoIDValue* value);
    // Empty when the query fails or no entry matches.
    cppstring GetChannelSensorName(int32_t channel);
    // IDSX_SENSOR_POLLING_ALLOWED read as an integer at every call is 1.
    virtual bool IsSensorPollingAllowed();
    // False without a port; asks CheckRemoteDataAvailable while the answer
    // is not valid.
    bool IsRemoteDataAvailable();
    // The latest run's base column, the remote-capable sensors' first
    // columns by channel, then the calculated columns whose inputs are all
    // described or derived (FFT and histogram columns are left out).
    std::vector<RemoteColumnInfo> GetRemoteColumnInformation();
    // The digital-channel setting is read again at the next AutoIDOneChannel
    // (tests).
    static void ForgetDigitalAutoIDSetting();

protected:
    // The copy's mutex; a kind or a test may hold it.
    GTLXMutex GetAutoIDValuesMutex() const { return fAutoIDValuesMutex; }

private:
    std::vector<AutoIDValue> fAutoIDValuesCopy;

    // --- Firmware updates ---
public:
    // The firmware file a device kind found, kept for the process; a kind
    // holds one of its own (static) and passes it to the Kept operations.
    struct KeptFirmwareFile
    {
        cppstring name;
        double version = 0.0;
    };

    // The device's firmware version; -1 until the device reported it.
    double versionNumber = -1.0;
    cppstring versionText;
    // Stores the version at 6 significant digits and its text.
    void SetVersionNumber(double version);

    // What a kind that can be updated answers; the base: null, empty, 0.0.
    // A new updater, owned by the caller.
    virtual GFirmwareUpdater* CreateFirmwareUpdater();
    // The file name pattern with one "*" where the version digits stand.
    virtual cppstring GetFirmwareFileName();
    virtual double GetAvailableFirmwareVersion();

    // Of the support folder's names matching the pattern, the first with
    // the highest version; empty when none has a version above 0.
    cppstring FindFirmwareFile(const cppstring& pattern);
    // The version of GetFirmwareFileName under the pattern, at 6
    // significant digits; 0 when there is no file.
    double GetFirmwareFileVersion(const cppstring& pattern);

    // Hands the device lock to a new firmware thread and starts it.
    void StartFirmwareUpdate();
    // On message 311: joins and deletes the thread and takes the device
    // lock back; nothing while no update runs.
    void FinishFirmwareUpdate();
    // After FinishFirmwareUpdate on message 311: a device that restarted
    // with a new operating system tells its version (nothing here).
    virtual void AfterFirmwareUpdate();
    GTLXThread* GetFirmwareThread() const { return fFirmwareThread.get(); }
    // The firmware thread's begin check took the device lock (its thread).
    bool HoldsFirmwareDeviceLock() const { return fFirmwareDeviceLock.IsHeld(); }

protected:
    // GetFirmwareFileName of a kind: FindFirmwareFile with the kind's
    // pattern, searched again on each call until a name is found.
    cppstring GetKeptFirmwareFileName(KeptFirmwareFile* kept);
    // GetAvailableFirmwareVersion of a kind: computed again while it is 0.
    double GetKeptFirmwareVersion(KeptFirmwareFile* kept);

private:
    static int FirmwareBeginCheck(void* source);
    static int FirmwareEndCheck(void* source);

    // Stops the thread before deleting it, also when the source goes first.
    struct ThreadStopper
    {
        void operator()(GTLXThread* thread) const;
    };
    std::unique_ptr<GTLXThread, ThreadStopper> fFirmwareThread;
    GWorkerDeviceLock fFirmwareDeviceLock;
};

// How long the firmware thread waits for the device lock (ms).
constexpr int32_t kFirmwareLockWaitMilliseconds = 1000;

// The main thread's wait for the shared lists in a live pass, and the pause
// after live readouts stopped (ms).
constexpr int32_t kLiveReadoutLockMilliseconds = 20;
constexpr int32_t kLiveReadoutStopPauseMilliseconds = 150;

// While it lives (main thread), the sources whose live readouts stop are
// noted instead of pausing each: its end pauses once, 150 ms when one of
// them is not a spectrometer, then clears the input of each one's device.
// One made inside another leaves the work to the outer one.
class StLiveStopPause
{
public:
    StLiveStopPause();
    ~StLiveStopPause();
    StLiveStopPause(const StLiveStopPause&) = delete;
    StLiveStopPause& operator=(const StLiveStopPause&) = delete;
    // True while one lives: the source is noted for its end.
    static bool Defer(GMBLSource* source);

private:
    bool fOuter;
};

// The length of the identify pause.
constexpr int32_t kIdentifyPauseMilliseconds = 2000;

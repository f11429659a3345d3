// The source of the wireless sensor system: a battery unit with a dual-range
// force sensor, a three-axis accelerometer and an altimeter on channels 3 to
// 7, reached over Bluetooth in the blob protocol.  Raw channels 1 and 2 are
// the fine and coarse force ranges, combined into the force channel 7 once
// the unit's force records are read.
//
// Its implementation is in six files: the source itself
// (GMBLQuistrelSource.cpp), its measurements and force channel
// (GMBLQuistrelSourceMeasurements.cpp), the discovery of units and ports
// (GMBLQuistrelSourceDiscovery.cpp), the runs logged on the unit
// (GMBLQuistrelSourceLogging.cpp), the setup of a logged run
// (GMBLQuistrelSourceRemoteSetup.cpp) and the retrieval of logged runs
// (GMBLQuistrelSourceRetrieval.cpp).
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "core/devices/GMBLBlobSource.h"
#include "core/devices/GPortRef.h"
#include "core/devices/RemoteControlHeader.h"
#include "core/devices/RemoteRetrieveDialogData.h"
#include "core/foundation/cppstring.h"

class GMBLQuistrelSource : public GMBLBlobSource
{
public:
    static constexpr int32_t kChannelCount = 8;
    static constexpr int32_t kForceChannel = 7;
    static constexpr int32_t kFineForceChannel = 1;
    static constexpr int32_t kCoarseForceChannel = 2;
    static constexpr int32_t kRecordSize = 128;
    // The connect kind of a wireless system reached over Bluetooth.
    static constexpr int32_t kConnectKind = 10;

    explicit GMBLQuistrelSource(GStdObject* parent);
    ~GMBLQuistrelSource() override;

    // --- The source (GMBLQuistrelSource.cpp) -----------------------------------

    void WriteToXMBLStream(std::wostream* stream) override;
    bool ProcessTag(GFileIO* reader, int tag) override;
    int32_t InitDevice(const GPortRef& port) override;
    int32_t OpenDevice(const GPortRef& port) override;
    // The version from the status; a busy unit is waited for with a progress
    // window, 100 ms between rounds, until neither percentage moved for 60 s.
    int32_t MBLTestConnection() override;
    void MBLCreateCollectHandler() override;
    // Activating the interface: the default channels get their sensors.
    void ActivateSource() override;
    // Only the enabled channels; the flag is not used.
    void AutoIDAllChannels(std::vector<AutoIDValue>* values, bool flag) override;
    // Every built-in channel, enabled or not (the sensor-conflict check).
    void GetAutoIDValues(std::vector<AutoIDValue>* values) override;
    double GetMinimumSamplePeriod() override;
    int32_t GetSynchronizationDelay() override;
    double GetCollectionDeltaT(const GCollectionRecord& record) override;
    bool IsBatteryStatusOK() override;
    int32_t QueryChannelForID(int32_t channel, int32_t* sensorID) override;
    int32_t GetFirstChannel() override;
    int32_t GetLastChannel() override;
    int32_t GetSensorOrder(const GMBLSensor* sensor) override;
    // Its sensors are built in: it takes no plug-in sensor.
    bool HasNoBuiltInSensor() override;
    // Remembered among the interfaces to open again, whatever its port.
    bool IsOnSerialPort() override;
    void Identify() override;
    cppstring GetDeviceID() override;
    void CheckRemoteDataAvailable() override;
    // Only the records 1 to 7 (the channel is the memory number); the time-out
    // is the source's own.
    int32_t MBLReadSensorDDSMemoryBlock(int32_t channel, uint8_t* record128, int32_t timeoutMs) override;
    int32_t MBLWriteSensorDDSMemoryBlock(int32_t channel, const uint8_t* record128, GProgressMonitor* monitor,
                                         int32_t timeoutMs) override;

    double GetMeasurementTick() override;
    double GetMinimumMeasurementPeriod(int32_t argument) override;
    double GetMaximumMeasurementPeriod(int32_t argument) override;
    uint32_t GetMaxNonVolatileMemAddr(int32_t area) override;
    // Channel 7 stands for raw channel 1 until the force records are read.
    int32_t GetNumMeasurementsAvailable(int32_t channel) override;
    std::vector<int32_t> ReadRawMeasurements(int32_t channel, int32_t maxCount) override;
    int32_t ReadMeasurements(int32_t channel, int32_t* destination, int32_t unused, int32_t maxCount,
                             int32_t* count) override;
    int32_t ReadMeasurements(int32_t channel, double* destination, int32_t count) override;
    int32_t GetLatestRawMeasurement(int32_t channel) override;
    int32_t ClearMeasurementBuffer(int32_t channel) override;
    // Sends the mask of the coordinator's sensors (main thread).
    int32_t SetSensorMask() override;
    // Sends the given channel mask (any thread).
    int32_t SendSensorMask(uint8_t mask);

    // Command 25, then every ring emptied; true when both succeeded.
    bool StopMeasurements() override;
    // The enables from the strings' default keys ("on" exactly).
    void SetDefaultSensors();
    int32_t ReadChannelSettings();
    int32_t WriteChannelSettings();
    void SetChannelSetting(int32_t channel, bool enabled);
    // The channels of the coordinator's sensors become the enables, stored
    // in the unit.
    void StoreSensorSetup() override;
    bool IsChannelEnabled(int32_t channel) const;
    int32_t ReadForceRecords();
    void AutoIDAll(std::vector<AutoIDValue>* values, bool onlyEnabled);
    void AutoIDAllPotentialChannels(std::vector<AutoIDValue>* values);
    cppstring GetSensorIDNameFromChannelIndex(int32_t channel);
    uint8_t ComputeChannelMaskFromActiveSensors();
    static std::vector<int32_t> ComputeIndexesFromChannelMask(uint8_t mask);
    static uint32_t ComputeRunMemorySize(const std::vector<int32_t>& channels, uint32_t points);
    int32_t GetBusyProgress();
    int32_t GetCleanupProgress();
    int32_t GetRemoteRunCount();
    bool AreForceRecordsLoaded() const { return forceRecordsLoaded; }

    // --- Measurements and the force channel (GMBLQuistrelSourceMeasurements.cpp)

    int32_t ProcessMeasurementBlob(const uint8_t* blob) override;
    // The combined force as a count of 5e-08 calibrated units.
    int32_t CombineForceReadings(int32_t fineRaw, int32_t coarseRaw);
    double ConvertToVoltage(int32_t raw, int32_t channel) override;
    uint16_t VoltsToRaw(double volts, int32_t channel);
    // rising may be null.
    uint16_t ConvertTriggerLevelToRaw(double volts, int32_t channel, int32_t* deviceChannel, bool* rising);
    int32_t QueryForLiveData(int32_t channel, double* value) override;
    void MBLStartLiveReadouts() override;
    void MBLStopLiveReadouts() override;
    void MBLZeroSensors(const std::vector<int32_t>& channels) override;

    // --- Discovery and ports (GMBLQuistrelSourceDiscovery.cpp) ------------------

    // chosen may be null: then only the known-device list is refreshed.
    static bool ScanForBluetoothDevices(std::vector<GPortRef>* chosen);
    static bool FindKnownPortByLocation(const cppstring& location, GPortRef* port);
    static bool FindKnownPortByDisplayName(const cppstring& displayName, GPortRef* port);
    static std::vector<cppstring> GetUnopenedPotentialDeviceNames();
    // names: the manual-connect entry, then the unopened devices; kinds (may
    // be null) extended by kind 10 for each.
    static void GetUnusedPorts(std::vector<cppstring>* names, std::vector<int32_t>* kinds);
    // The known-device list (process-wide).
    static std::vector<GPortRef>& GetKnownDevices();

    // --- Logged runs (GMBLQuistrelSourceLogging.cpp) ----------------------------

    // The control-header block: addresses 0 to 24574 of the main area.
    static constexpr uint32_t kControlHeaderBlockSize = 24575;
    static constexpr int32_t kMaxLoggedRuns = 20;

    // All five outputs required; one element per stored run, in the unit's
    // order.  True when the list and every run's parameters were read.
    bool EnumerateRemoteRuns(std::vector<int32_t>* runIDs, std::vector<int32_t>* points,
                             std::vector<std::vector<int32_t>>* channels, std::vector<double>* periods,
                             std::vector<int32_t>* headerIDs);
    // The headers stored on the unit, else the default header.
    void GetRemoteControlHeaders(std::vector<RemoteControlHeader>* headers);
    // shortfall may be null.  True when the list fit and was written; an
    // empty list erases the block; a list that does not fit writes nothing.
    bool WriteRemoteControlHeaders(const std::vector<RemoteControlHeader>& headers, int32_t* shortfall);
    // Appends the headers the text holds; never more than the text carries.
    static std::wistream& ReadHeadersText(std::wistream& stream, std::vector<RemoteControlHeader>& headers);
    static void WriteHeadersText(std::wostream& stream, const std::vector<RemoteControlHeader>& headers);
    static void DeleteHeader(std::vector<RemoteControlHeader>* headers, int32_t headerID);
    // The smallest ID of 1 or more no header carries.
    static int32_t GetNewHeaderID(const std::vector<RemoteControlHeader>& headers);
    static RemoteControlHeader MakeDefaultControlHeader();
    // The default header's time column and the columns of those channels
    // (3 to 7), in their order.
    static RemoteControlHeader MakeDefaultControlHeader(const std::vector<int32_t>& channels);
    // selection: bit i for run i of the last EnumerateRemoteRuns, whose run
    // and header IDs are given.
    void DeleteRemoteRuns(const std::vector<int32_t>& runIDs, const std::vector<bool>& selection,
                          const std::vector<int32_t>& headerIDs);

    // --- Remote setup (GMBLQuistrelSourceRemoteSetup.cpp) --------------------------

    // The unit's run memory, the most one new run may use and the bytes the
    // unit keeps per run for its own run header.
    static constexpr uint32_t kRunMemorySize = 491520;
    static constexpr uint32_t kRunMemoryAllowance = 245760;
    static constexpr uint32_t kRunHeaderReserve = 256;
    // Stored runs that still allow a new setup.
    static constexpr int32_t kMaxRunsBeforeSetup = 19;
    // The size of command 46's collection parameter block.
    static constexpr uint32_t kSetupBlockSize = 30;
    // Firmware newer than 1.07 (versions come in hundredths) takes an
    // altimeter trigger and the stop-button option.
    static constexpr double kRemoteOptionsFirmware = 1.075;

    bool SupportsRemoteCollection() override;
    // Tells why a setup is refused in a message box; may ask about the
    // battery and tell that the rate is too fast.
    bool IsRemoteSetupOK() override;
    // The wireless system's remote setup dialog; true when closed with OK.
    bool RunRemoteSetupDialog() override;
    // Appends a control header for the run, then sends command 46; true only
    // when the unit took the setup.
    bool DoRemoteSetup() override;
    // The unit logs on its own: the coordinator disconnects it at once.
    bool AsksBeforeDisconnectAfterRemoteSetup() override;
    // Rate, duration, samples and points, each line ending in "\n"; the one
    // text of IDSX_NO_REMOTE_DESCRIPTION in the events modes.
    cppstring GetDescriptionForRemoteSettings();
    cppstring GetDescriptionForRemoteTrigger();
    cppstring GetBatteryStatusText();
    // The setup in force on the unit disables its stop button; false when
    // the unit does not answer.
    bool IsRemoteStopButtonDisabled();
    // One line per input sensor: its name and its units in parentheses.
    cppstring GetRemoteSensorListText();
    cppstring GetRemoteSetupInstructions();
    // --- Retrieval (GMBLQuistrelSourceRetrieval.cpp) -----------------------------

    // The retrieve dialog over the stored runs.  Retrieve mode: the marked
    // runs are appended to runs (required) as run records; manage mode
    // (runs may be null) retrieves nothing.  Then the runs marked for
    // deletion are deleted, unless a transfer failed.  errorText may be null.
    void DoRetrieve(bool retrieve, std::vector<RemoteRunData>* runs, cppstring* errorText);
    void DoRetrieveRemoteData(std::vector<RemoteRunData>* runs, cppstring* errorText) override;
    // A setup's control header keeps each sensor's calibration: the unit
    // logs volts.
    bool RemoteColumnsCarryCalibration() override;
    // The unused ports (names and kinds), then the connected wireless
    // sources holding stored runs (descriptions, and IDs when given).
    static void GetRemoteRetrievalNames(bool flag, std::vector<cppstring>* portNames, std::vector<int32_t>* portKinds,
                                        std::vector<cppstring>* sourceNames, std::vector<uint32_t>* sourceIDs);

    // --- Members ------------------------------------------------------------------

    bool channelEnabled[kChannelCount] = {};
    // Set on the main thread, read by the live-readout thread; the mask is
    // taken from the coordinator's sensors before the thread starts, so the
    // thread looks up no object.
    std::atomic<bool> liveStartPending{true};
    std::atomic<uint8_t> liveChannelMask{0};
    uint8_t forceFineRecord[kRecordSize] = {};
    uint8_t forceCoarseRecord[kRecordSize] = {};
    bool forceRecordsLoaded = false;
    int32_t forceZeroCode = 0;
    bool forceSlopePositive = false;
    bool remoteStopButtonDisabled = false;

private:
    // Polls the progress (busy and clean-up, or the clean-up alone) in a
    // window, 100 ms between rounds, until it reaches 100 or has not moved
    // for 60 s (traced with the note).
    void WaitOutProgress(const cppstring& title, bool busyToo, const cppstring& giveUpNote);
    // Channel 7 becomes 1 while the force records are not loaded.
    int32_t RingChannel(int32_t channel) const;
    // The collection's trigger is in use on a channel of this source.
    bool GetRemoteTriggerChannel(int32_t* channel);
    // Command 46's block for a run whose columns carry the header ID.
    std::vector<uint8_t> MakeRemoteSetupBlock(int32_t headerID);
    // One stored run into the record's value columns (the time column
    // first); 0, or the failure that ends the retrieval.
    int32_t RetrieveRemoteRun(int32_t runID, uint32_t points, const std::vector<int32_t>& channels, double period,
                              int32_t headerID, const std::vector<RemoteControlHeader>& headers,
                              RemoteRunData* record);
};

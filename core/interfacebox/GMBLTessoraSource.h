// The device source of the interface box (type 32): its connection and
// status, the choice of its collect handler, the limits of its memory and
// speed, its channels, firmware answers and document tags, its sensors, and
// its outputs, power and heat pulser.
//
// Its implementation is in several files: the source itself
// (GMBLTessoraSource.cpp), its collection settings and handler choice
// (GMBLTessoraSourceSettings.cpp), its sensors (GMBLTessoraSourceSensors.cpp)
// its outputs (GMBLTessoraSourceOutputs.cpp), its data lists and the archive
// of a logged run's columns (GMBLTessoraSourceDataLists.cpp), and its logging
// on its own (GMBLTessoraSourceRemote.cpp).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/collection/GMBLSource.h"
#include "core/objects/GMessageTimer.h"
#include "core/objects/GTLXThread.h"

class GCollectionRecord;

class GMBLTessoraSource : public GMBLSource
{
public:
    // The values of a complete status reply.
    static constexpr size_t kStatusValueCount = 17;
    // How long a reader waits for the status lock (ms).
    static constexpr int kStatusLockWaitMilliseconds = 10000;
    // The points the box's memory holds, all channels together.
    static constexpr int32_t kMaxDevicePoints = 12287;
    // Periods below it are run from the box's memory (seconds).
    static constexpr double kNonRealTimePeriod = 0.004;
    // The command wait on USB or without a device (ms).
    static constexpr int32_t kUSBCommandWaitMilliseconds = 5;
    // The long command wait on a serial port (ms).
    static constexpr int32_t kSerialLongCommandWaitMilliseconds = 500;
    // The longest serial command wait (ms).
    static constexpr int32_t kMaxSerialCommandWaitMilliseconds = 1000;
    // Firmware older than this keeps the older stored-data layout.
    static constexpr double kNewRemoteFirmwareVersion = 6.0627;

    explicit GMBLTessoraSource(GStdObject* parent);
    ~GMBLTessoraSource() override;

    // --- The source (GMBLTessoraSource.cpp) ----------------------------------

    // Takes the port and replaces the device: a serial device for a serial
    // port, the box's USB device for a USB one, none for another kind or an
    // empty location.  Always 0.
    int32_t InitDevice(const GPortRef& port) override;

    // The start tag, the base's tags, the enhanced-timing flag, the end tag.
    void WriteToXMBLStream(std::wostream* stream) override;
    // The enhanced-timing tag is on only for the integer text 1.
    bool ProcessTag(GFileIO* reader, int tag) override;

    // Whether the box keeps its timing accurate (on AC power); on when made.
    bool GetEnhancedTiming() const { return fEnhancedTiming; }
    void SetEnhancedTiming(bool enhanced) { fEnhancedTiming = enhanced; }
    // The enhanced-timing flag of the interface box with that ID, if any.
    void CopySettingsFromSource(uint32_t sourceID) override;

    // Stores the values of the box's latest status reply; any thread.
    void SetLastStatusValues(const std::vector<double>& values);
    // The number of values of the last reply, under the status lock; 0 when
    // the lock cannot be had.
    size_t GetLastStatusValueCount();
    // The value at the index, under the status lock; NaN when the lock
    // cannot be had or the reply does not hold 17 values.  An index of 17
    // or more fails an assertion.
    double GetLastStatusValue(size_t index);
    // The battery key of status value 2: 0 OK, 1 low, anything else (NaN
    // included) really low.
    static const wchar_t* GetBatteryKey(double statusValue);
    // Reads the status: true unless it says the battery is not good (status
    // value 2 truncated is not 0); true when no valid status comes.
    bool IsBatteryStatusOK() override;
    // The firmware version is below 6.0627, both taken to 6 digits.
    bool IsOldRemoteFirmware();

    // Reads the box's status: wakes it, sends the status command and reads
    // the 243-byte reply (asking once more after a short one).  True when a
    // reply of 17 values whose value 3 is 8888 is held; else no values are.
    bool GetStatus();
    // The values are a status reply: 17 of them, value 3 the marker 8888.
    static bool IsStatusReply(const std::vector<double>& values);
    // Message 19 shows the status error, the heat-pulse timers tick; the
    // others go to the base.
    int Message(int message, void* data) override;
    // Pauses activity, reads the status and shows the source and its error
    // value (status value 1) in a message box.
    void ShowStatusError();
    // Sends the power-down, then deletes the device; a failed send is traced.
    void DeleteDevice() override;
    // Reads the status; the firmware version (status value 0) becomes the
    // source's version.  0, or -1 without a valid status.
    int32_t MBLTestConnection() override;
    // The status read again: the version the box runs now (its window and
    // update button follow it).
    void AfterFirmwareUpdate() override;
    // Wakes the box, then keeps it powered.
    void MBLInitAfterConnect() override;
    // A serial device's line settings; nothing for a USB one.
    void OnDeviceOpened(GDeviceIO* device) override;
    // Status value 16 as text (a status is read when none is held); empty
    // without one.
    cppstring GetDeviceID() override;
    // The empty command "s\r" with the command wait.
    void WakeInterface();
    // With a port and an open device: wakes the box and sends the
    // keep-powered command; the power is then kept on.
    void PowerAlwaysOn() override;
    // The wake, then the power command, of PowerAlwaysOn without their waits.
    int32_t WakeForPowerAhead() override;
    int32_t PowerAlwaysOnAhead() override;
    // Unless the coordinator collects: keep-powered with enhanced timing, a
    // running analog output, a sensor with a warm-up time or a digital
    // output; else power save.  The command wait is the answer.
    int32_t SavePowerMode() override;
    // Whether the last power command kept the box powered.
    bool IsPowerKeptOn() const { return fPowerKeptOn; }
    // A heat pulser's column gets an empty first row at the start of a
    // collection and an empty last row at its end, then the base runs.
    int32_t MBLStartCollection() override;
    void MBLStopCollection() override;

    // The box's command wait: 5 ms on USB or without a device, else the
    // serial wait of IDSX_TESSORA_SERIAL_MS_TIMEOUT (at most 1000 ms).
    int32_t GetCommandDelay() override;
    // 5 ms on USB or without a device, else 500 ms.
    int32_t GetLongCommandWait();
    // The serial wait read when the source was made.
    int32_t GetSerialCommandWait() const { return fSerialCommandWait; }
    // The wait of the integer text: 0 for a text that is no integer or is
    // negative, at most 1000.
    static int32_t SerialCommandWaitFromText(const cppstring& text);

    // --- Channels ---
    // 1 to 4 analog (0), 5 and 6 digital (1); others fail an assertion (0).
    int32_t MBLGetChannelType(int32_t channel) override;
    bool SupportsAnalogOutput() override;
    int32_t GetAnalogOutputChannel() override;
    bool IsAnalogOutputChannel(int32_t channel) override;
    bool IsAnalogChannel(int32_t channel) override;
    // The channel's short name ("CH1" ... "DIG2"); empty for another index.
    cppstring GetChannelDisplayName(int32_t channel) override;
    bool IsDigitalChannel(int32_t channel) override;
    int32_t GetFirstChannel() override;
    int32_t GetLastChannel() override;
    // The texts of the channel tables; empty outside 1 to 6.
    cppstring GetChannelFullName(int32_t channel) override;
    cppstring GetChannelShortName(int32_t channel) override;
    // 5 gives 0, 6 gives 1; others fail an assertion (0).
    int32_t GetDigitalIndexFromChannelIndex(int32_t channel) override;
    // The box's channel ID; for a digital sensor other than a motion
    // detector, its digital channel ID.
    int32_t GetSensorOrder(const GMBLSensor* sensor) override;

    // --- Firmware ---
    bool SupportsFirmwareUpdate() override;
    double GetRequiredFirmwareVersion() override;
    // A new updater, owned by the caller.
    GFirmwareUpdater* CreateFirmwareUpdater() override;
    cppstring GetFirmwareFilePattern() override;
    cppstring GetFirmwareFileName() override;
    double GetAvailableFirmwareVersion() override;
    bool IsFirmwareUpdateAvailable();
    bool IsFirmwareUpToDate();
    // Forgets the firmware file found (tests).
    static void ForgetFirmwareFileForTesting();

    // The ports no source uses: serial ports (kind 0), then the boxes on
    // USB (kind 2; the text of IDSX_CONNECT_TESSORA in menu form).  kinds
    // may be null.
    static void GetUnusedPorts(bool menuForm, std::vector<cppstring>* names, std::vector<int32_t>* kinds);

    // --- Collection settings (GMBLTessoraSourceSettings.cpp) -----------------

    // Stops collection and live readouts, then makes the handler the
    // settings and sensors call for: slow real time, real time, digital
    // real time or non-real time.
    void MBLCreateCollectHandler() override;
    // The base answer, unless the firmware is older than the polling
    // setting's and a sensor on the box is on the list of bad ones.
    bool IsSensorPollingAllowed() override;
    // The fastest period for the coordinator's collection settings.
    double GetMinimumSamplePeriod() override;
    // The fastest period the box runs for a run of that length, from its
    // sensors and the points its memory holds.
    double GetMinimumSamplePeriod(double length, bool sampleAtZero, bool triggered);
    double GetMinimumSamplePeriodFor(const GCollectionRecord& record) override;
    // Only digital input sensors beside another input slow the box; its ADC
    // reads the others at the box's rate.
    bool HonoursSensorMinimumPeriod(const GMBLSensor& sensor) override;
    // Below 0.004 s the run comes from the box's memory.
    bool IsSamplePeriodFast(double period) override;
    int32_t GetMaxNumPoints() override;
    // IDSX_SYNCHRONIZATION_TESSORA, or its _NRT setting with a non-real-time
    // handler (ms).
    int32_t GetSynchronizationDelay() override;
    double GetCollectionDeltaT(const GCollectionRecord& record) override;
    // A hundred points a second averaged into each: trunc(period x 100),
    // held to 1 ... 1000.
    int32_t GetNumOversamplesForPeriod(double period) override;
    // Raises the coordinator's period to the minimum (a period that is no
    // finite positive number becomes the minimum), shortens a run the
    // memory cannot hold, then makes the handler anew.
    void ValidateSettings() override;
    // The collect handler's flag query; false without a handler.
    bool QueryCollectHandlerFlag();

    // --- Sensors (GMBLTessoraSourceSensors.cpp) ------------------------------

    // "s{0}\r" with a 100 ms wait.
    void MBLResetInterface() override;
    // "s{6,0}\r" with a 100 ms wait (none after SendStopAhead).
    void StopDeviceSampling() override;
    // Stops the box's sampling and empties the input; true without an open
    // device, else whether the stop was sent.
    bool StopMeasurements() override;
    // "s{6,0}\r" without a wait; the waits of the two stops above.
    int32_t SendStopAhead() override;
    void EndStopAhead() override;
    // The sensor's channel set-up with the command wait.
    void SetupSensor(GMBLSensor* sensor) override;
    // Kept for the channel's set-up by the sensor poll (channels 5 and 6).
    void RememberDigitalOutLines(int32_t channel, int32_t lines);
    // The channel off, unless it is the analog-output channel and force is
    // not set.
    void MBLSetupChannel(int32_t channel, bool force) override;
    // Reset, every sensor's set-up, power on, the analog output, the status.
    void RestoreChannelSetup();
    // 1 with the channel's auto-ID; 0 without a port or an open device,
    // while collecting, or without a reply holding a number.
    int32_t QueryChannelForID(int32_t channel, int32_t* sensorID) override;
    // The same as the run ends, its collection not over yet: no pause of
    // the coordinator's activity, a shorter wait for the reply.
    int32_t QueryChannelForIDAfterRun(int32_t channel, int32_t* sensorID);
    // The analog channels' auto-IDs in one query of the six: in text mode
    // (a run of single readings) its reply is read at once; in binary
    // records mode the device keeps the reply apart from the records, and
    // the answer is taken in a later pass.  Digital channels, and every
    // channel of a reply that does not read, are not told.
    bool AskChannelIDsDuringRun(const std::vector<int32_t>& channels, bool* atOnce) override;
    bool TakeChannelIDsDuringRun(std::vector<int32_t>* ids) override;
    // The same question for a handler that reads the reply among the text
    // records of its own stream: the question readied (false when no channel
    // is analog), then the reply's numbers (kChannelIDsReplyValues of them)
    // handed back for TakeChannelIDsDuringRun.
    static constexpr size_t kChannelIDsReplyValues = 6;
    bool PrepareChannelIDsInStream(const std::vector<int32_t>& channels, std::string* question);
    void KeepChannelIDsReply(const std::vector<double>& numbers);
    // The mean of count readings of the channel; a failed reading counts as
    // 0.  A motion detector's reading is taken at the temperature
    // preference and raised by IDSX_TESSORA_MD_ADJUST.  Any thread.
    void ReadChannelInputValue(int32_t channel, double* value, int32_t count);
    // 1 when the averaged reading is a finite number.
    int32_t QueryForLiveData(int32_t channel, double* value) override;
    // Zeroes the sensors of the channels from IDSX_AVERAGE_9_COMMANDS_ZERO
    // readings each.
    void MBLZeroSensors(const std::vector<int32_t>& channels) override;
    // Six entries, named through the sensor map; none when the reply does
    // not hold six numbers.  prepare wakes, resets and powers the box first.
    void AutoIDAllChannels(std::vector<AutoIDValue>* values, bool prepare) override;
    // A smart sensor's 128 bytes; 0, -1 for no smart sensor or no whole
    // record (the buffer then unchanged), or the failing send's error.
    // timeoutMs below 0: 1000 ms.
    int32_t MBLReadSensorDDSMemoryBlock(int32_t channel, uint8_t* record128, int32_t timeoutMs) override;
    // The 128 bytes in sixteen blocks; 0 or the first failing send's error.
    int32_t MBLWriteSensorDDSMemoryBlock(int32_t channel, const uint8_t* record128, GProgressMonitor* monitor,
                                         int32_t timeoutMs) override;
    // Ten passes of the box's lights and sound; nothing while collecting.
    void Identify() override;
    // The channel numbers whose sensors hold logged data; empty while a
    // collection or live readouts run.
    std::vector<int32_t> PollChannelsForStoredData();

    // --- Outputs, power and heat (GMBLTessoraSourceOutputs.cpp) ---------------

    // The timer messages that end a heat pulse on channel 5 and on 6.
    static constexpr int32_t kHeatTickMessage5 = 353;
    static constexpr int32_t kHeatTickMessage6 = 354;
    // The wait of an output command queued during a collection (ms).
    static constexpr int32_t kDeferredOutputWait = 10;
    // The pulse length without a usable coefficient, and its limits (ms).
    static constexpr int32_t kDefaultHeatPulseMilliseconds = 1000;
    static constexpr int32_t kMaxHeatPulseMilliseconds = 3600000;


    // Sends the stored analog-output settings after waking the box.
    void SetAnalogOutput() override;
    // The settings following the document's constants, outside a run.
    void SendAnalogOutSettings() override;
    // Sends the switched-off analog output (waveform 0, 1.0, 2.0).
    void TurnOffAnalogOutput() override;
    // Whether the last analog output sent has a waveform.
    bool IsAnalogOutputActive() const { return fAnalogOutputActive; }
    // Every "PRX" control unit of the source: its lines to 0.
    void TurnOffDigitalOutputs() override;

    // Digital channel 5 or 6: every line of the channel off, no wait.
    void ZeroAllDigitalOutLines(int32_t channel);
    // The lines of the channel's control unit; queued with the collect
    // handler during a collection, else sent at once.
    void SetDigitalOutLines(int32_t channel, int32_t lines);
    // The digital output unit's slots: its lines set, or all of them off.
    void SetPRXLineConfiguration(int32_t channel, int32_t lines) override;
    void ClearPRXLineConfiguration(int32_t channel) override;

    // For a motion detector on the channel: marked undersampled when the
    // factor is above 1, and the factor sent.
    void SetMotionDetectorUndersample(int32_t channel, int32_t factor) override;

    // The box keeps a number given to it (status value 16).
    bool CanStoreDeviceID() override;
    // Keeps the text and sends its number as the box's device ID; a text
    // that is no finite number sends nothing.
    void StoreDeviceID(const cppstring& id) override;

    // The heat command: a pulse on every heat pulser's channel, or one more
    // queued behind the running pulse.
    void OnHeat() override;
    // Ends the running pulses (heater off) and forgets the queued ones.
    void StopHeat() override;
    // The heater on or off on channel 5 or 6; sent, or queued during a
    // collection.  A pulse during the coordinator's collection counts 1 in
    // the heater column's latest row.
    void DoHeatPulse(int32_t channel);
    void DoHeatOff(int32_t channel);
    // The end of a pulse: the next queued one starts, or the timer ends.
    void HeatPulseTick(int32_t channel);
    // The pulse length of a heater's calibration coefficients: the first in
    // seconds, held to 1 ms ... 3,600,000 ms, its fraction dropped; 1000 ms
    // without one, for NaN and for one not above 0.
    static int32_t HeatPulseMilliseconds(const std::vector<double>& coefficients);
    // The running timer of digital index 0 (channel 5) or 1, else null.
    const GMessageTimer* GetHeatTimer(int32_t digitalIndex) const;
    int32_t GetPendingHeatPulses(int32_t digitalIndex) const;

    // --- Data lists and the archive (GMBLTessoraSourceDataLists.cpp) ---------

    // Each answers 0 on success and a refused command's or a failed read's
    // result on failure; the count and size queries -1 for a short reply.
    int32_t GetNumberOfDataLists(int32_t* count);
    // A size above 65536 is refused (-1).
    int32_t GetDataListSize(int32_t list, int32_t* size);
    // Whether the list's two head values are the archive markers.
    int32_t CheckForSpecialDataList(int32_t list, bool* isArchive);
    // A short reply leaves the values as they were.
    int32_t GetDataListValues(int32_t list, int32_t count, std::vector<double>* values);
    int32_t CreateDataList(uint32_t count, double markerA, double markerB);
    // 40 values a command; -1 without values.
    int32_t WriteDataListValues(int32_t list, const std::vector<double>& values);
    int32_t DeleteDataList(int32_t list);
    // Polls "g\r" until the box answers 0; a short reply is polled again,
    // 10 ms apart, up to 180,000 ms of the clock (then -1).
    int32_t WaitForDataListReady();
    // The records as the last data list, in place of an archive there.
    int32_t ArchiveRemoteColumnInformation(const std::vector<RemoteColumnInfo>& records);
    // Appends the archived records; 0 without an archive; -1 for a version
    // the coordinator refuses or a value that is no character.
    int32_t GetArchivedRemoteColumnInformation(std::vector<RemoteColumnInfo>* records);
    // The archive's values for the records (the version, then each record's
    // text form as character codes, each ended by 0).
    static std::vector<double> MakeArchiveValues(const std::vector<RemoteColumnInfo>& records);
    // The records of archive values; -1 for a refused version or a value
    // that is no character (the records then as far as they got).
    static int32_t ReadArchiveValues(const std::vector<double>& values, std::vector<RemoteColumnInfo>* records);

    // --- Logging on its own (GMBLTessoraSourceRemote.cpp) ---------------------

    static constexpr int32_t kRemoteBlockPoints = 100;
    static constexpr int32_t kRemoteStallPolls = 1000;
    static constexpr int32_t kRemotePollMilliseconds = 10;

    bool SupportsRemoteCollection() override;
    bool IsRemoteSetupOK() override;
    bool RunRemoteSetupDialog() override;
    bool DoRemoteSetup() override;
    void DoRetrieveRemoteData(std::vector<RemoteRunData>* runs, cppstring* message) override;
    void ProtectRemoteData() override;
    void ClearRemoteData() override;
    bool KeepsRemoteDataAfterRetrieval() override;
    int32_t GetRemoteDataMode() override;
    void CheckRemoteDataAvailable() override;
    // The texts of the remote set-up dialog.
    cppstring GetRemoteSetupInstructions();
    cppstring GetSensorCurrentRequirementsText();
    cppstring GetWarmupTimeText();
    cppstring GetRemoteUnsupportedSensorsText();
    cppstring GetBatteryStatusText();
    cppstring GetDescriptionForRemoteSettings();
    // The inputs on the box that can log on their own.
    std::vector<GMBLSensor*> RemoteSensors() const;

private:
    // The channel's auto-ID asked and read (1), or 0.
    int32_t ExchangeChannelIDQuery(int32_t channel, int32_t* sensorID, int32_t timeoutMs);
    // The input sensors on the box; those that are memory sensors (analog
    // inputs and motion detectors).
    std::vector<GMBLSensor*> InputSensors() const;
    std::vector<GMBLSensor*> MemorySensors() const;
    // The device is absent or on USB.
    bool UsesUSBWaits() const;

    bool fEnhancedTiming = true;
    GTLXMutex fStatusMutex = nullptr;
    std::vector<double> fLastStatus;
    int32_t fSerialCommandWait = 0;

    // --- The source (GMBLTessoraSource.cpp) ---
    // Puts NaN in the heat pulsers' columns at the row (the time column's
    // last row, or row 0 at the start) when it holds no number.
    void MarkHeaterColumns(bool atStart);
    bool fPowerKeptOn = false;

    // --- Sensors (GMBLTessoraSourceSensors.cpp) ---
    void ClearDeviceInput();
    // The wait after a stop command: none while a stop sent ahead stands.
    int32_t StopWaitMs() const;
    bool fStopSentAhead = false;

    // --- Data lists ---
    // The command with the wait, then a reply of that many values' bytes:
    // the command's or the read's result; whole when all bytes came (the
    // reply then holds the values read).
    int32_t QueryDataList(const std::string& command, int32_t waitMs, int32_t values, std::vector<double>* reply,
                          bool* whole);

    // --- Outputs, power and heat ---
    // With a collect handler that collects, queued with a wait of 10 ms;
    // else the activity paused and the command sent with waitMs.
    void SendOrDeferOutputCommand(const std::string& command, int32_t waitMs);
    // The heat-pulse timers' messages; false for another message.
    bool HandleHeatMessage(int message);
    // The heater's column on the channel, or null (asserted).
    GColumn* HeaterColumn(int32_t channel);

    bool fAnalogOutputActive = false;
    // By digital index; a timer is stopped and deleted with the source.
    std::array<std::unique_ptr<GMessageTimer>, 2> fHeatTimers;
    std::array<int32_t, 2> fPendingHeatPulses{};
    // The heater's lines are on, by digital index; read by the set-up of
    // the sensors on any thread.
    std::array<std::atomic<bool>, 2> fHeaterOn{};
    // The lines of DIG1 and DIG2 as a control unit last set them (0 off);
    // read by the sensor poll's set-up.
    std::array<std::atomic<int32_t>, 2> fDigitalOutLines{};

private:
    // The channels of the last question during a run, and its answer's
    // numbers once they came (the six channels'), until taken.
    std::vector<int32_t> fRunLookChannels;
    std::vector<double> fRunLookNumbers;
    bool fRunLookAnswered = false;
};

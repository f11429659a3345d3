// The device source of the handheld logger (type 42): one handheld through
// the second device library, its measurement control, its sensors and live
// readings.
//
// Its implementation is in several files: the source itself
// (GMBLBrevantaSource.cpp), its measurement control
// (GMBLBrevantaSourceMeasurement.cpp), its sensors and live values
// (GMBLBrevantaSourceSensors.cpp), its file system
// (GMBLBrevantaSourceFiles.cpp) and its remote commands, clock and battery
// (GMBLBrevantaSourceShell.cpp).
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "core/collection/GMBLBufferedMeasurementSource.h"
#include "core/handheld/ZQFolderEntry.h"
#include "platform/MERNIO/MERNIO.h"

class GBrevantaDevice;
class GCollectionRecord;
class GFileRef;

// The text as one word of the handheld's command line: single-quoted, each
// embedded ' written as '\''.  Blanks, quotes and the shell's other signs
// in a path then reach the program as part of one argument.
cppstring QuoteForHandheldShell(const cppstring& text);

// The texts the handheld's folder paths are made of, read once for the
// process (each carries its own separators).
struct BrevantaFolderTexts
{
    cppstring rootFolder;
    cppstring dataFolder;
    cppstring browserRootName;
    cppstring externalDrivesName;
    cppstring externalDrivesFolder;
    cppstring browserExternalDriveName;
    cppstring remoteFolder;
    cppstring remoteRetrievalName;
    cppstring remoteSetupName;
    cppstring systemFolder;
    cppstring builtInSensorsFolder;
    cppstring deviceIDFolder;
};

class GMBLBrevantaSource;
// The one connected handheld source; with several, the one the person picks
// by its description (null when cancelled); null without one.
GMBLBrevantaSource* GetSingleBrevantaSource(const cppstring& title, const cppstring& instructions);

class GMBLBrevantaSource : public GMBLBufferedMeasurementSource
{
public:
    // Channels: 1 to 4 analog, 5 and 6 digital, 7 the built-in sensor.
    static constexpr int32_t kFirstChannel = 1;
    static constexpr int32_t kLastChannel = 7;
    static constexpr int32_t kBuiltInChannel = 7;
    // The auto-ID the built-in sensor always reports.
    static constexpr int32_t kBuiltInAutoID = 110;
    // The handheld's commands.
    static constexpr uint8_t kCmdGetVersion = 16;
    static constexpr uint8_t kCmdStartMeasurements = 24;
    static constexpr uint8_t kCmdStopMeasurements = 25;
    static constexpr uint8_t kCmdSetAnalogRange = 33;
    static constexpr uint8_t kCmdWriteSensorMemory = 38;
    static constexpr uint8_t kCmdReadSensorMemory = 39;
    static constexpr uint8_t kCmdGetAutoID = 40;
    static constexpr uint8_t kCmdSetSamplingMode = 41;
    static constexpr uint8_t kCmdSetChannelMask = 44;
    static constexpr uint32_t kVersionReplySize = 5;

    explicit GMBLBrevantaSource(GStdObject* parent);
    ~GMBLBrevantaSource() override;

    // --- The source (GMBLBrevantaSource.cpp) ------------------------------

    // The process's folder texts; empty until the first source is made.
    static const BrevantaFolderTexts& GetFolderTexts();

    // Takes the port; replaces the device with a new handheld device unless
    // the port type is -1 or the display name empty.  -1 for a null
    // reference, else 0.
    int32_t InitDevice(const GPortRef* port);
    int32_t InitDevice(const GPortRef& port) override;

    // The start tag, the base's tags, the end tag.
    void WriteToXMBLStream(std::wostream* stream) override;
    // The base's tags, without broadcasts meanwhile.
    bool ProcessTag(GFileIO* reader, int tag) override;
    int Message(int message, void* data) override;

    // Command 16: the firmware version from its reply's packed digits.  0,
    // or -1 when the command fails.
    int32_t MBLTestConnection() override;
    // Stops what runs, then the digital-events, slow or real-time handler.
    void MBLCreateCollectHandler() override;

    // The handles of the owned handheld device; null without one.
    MERNIO_DEVICE_HANDLE GetDeviceHandle() const;
    MERNIO_DEVICE_HANDLE GetFTLDeviceHandle() const;
    cppstring GetMERNIOLibVersionString();
    // The last reply of command 16.
    const uint8_t* GetVersionReply() const { return fVersionReply; }
    // The owned device's usable flag; true without a device.
    bool IsDeviceUsable() const;
    // A handheld the person declined or the library refused is not tried
    // again.
    bool ShouldRetryUnknownVersion() override;

    // The firmware version of command 16's bytes 1 and 2 (two decimal
    // digits each, one per nibble).
    static double VersionFromReply(const uint8_t* reply);

    // Answers to the source queries.
    int32_t MBLGetChannelType(int32_t channel) override;
    int32_t GetSynchronizationDelay() override;
    bool SupportsFirmwareUpdate() override;
    double GetRequiredFirmwareVersion() override;
    // A new updater, owned by the caller.
    GFirmwareUpdater* CreateFirmwareUpdater() override;
    cppstring GetFirmwareFilePattern() override;
    cppstring GetFirmwareFileName() override;
    double GetAvailableFirmwareVersion() override;
    bool IsAnalogChannel(int32_t channel) override;
    bool IsDigitalChannel(int32_t channel) override;
    int32_t GetFirstChannel() override;
    int32_t GetLastChannel() override;
    cppstring GetChannelFullName(int32_t channel) override;
    cppstring GetChannelShortName(int32_t channel) override;
    bool IsBuiltInSensorChannel(int32_t channel) override;
    bool SupportsRemoteCollection() override;
    bool IsRemoteSetupOK() override;
    bool RunRemoteSetupDialog() override;
    bool ClearsRemoteDataAfterRetrieval() override;
    bool CanMakeRemoteDataAvailable() override;
    bool DisablesSensorsOnRemoteRetrieval() override;
    bool CanIdentify() override;
    bool CanStoreDeviceID() override;
    // The period in milliseconds, held to 1 ... 1000.
    int32_t GetNumOversamplesForPeriod(double period) override;
    // The legal collection period of the record.
    double GetCollectionDeltaT(const GCollectionRecord& record) override;
    // Forgets the firmware file found (tests).
    static void ForgetFirmwareFileForTesting();

    // The handhelds no source uses (see GBrevantaDevice).
    static void GetUnusedPorts(bool menuForm, std::vector<cppstring>* names, std::vector<int32_t>* kinds);

    // --- Measurement control (GMBLBrevantaSourceMeasurement.cpp) ----------

    // Library wrappers on the handheld's handle: a failure reports trouble
    // and answers -1, else 0.
    int32_t SendCmd(uint8_t commandID, const void* parameters, uint32_t parameterLength, uint32_t timeoutMs);
    int32_t SendCmd(uint8_t commandID, const void* parameters, uint32_t parameterLength) override;
    int32_t GetNextResponse(void* response, uint32_t* capacity, uint8_t* command, int32_t* status,
                            uint32_t timeoutMs);
    int32_t GetNextResponse(void* response, uint32_t* length, uint32_t timeoutMs) override;
    int32_t SendCmdAndGetResponse(uint8_t commandID, const void* parameters, uint32_t parameterLength,
                                  void* response, uint32_t* responseLength, uint32_t timeoutMs,
                                  bool flag) override;
    // Seconds per tick, of all channels or of one.
    double GetMeasurementTick() override;
    double GetMeasurementTick(int32_t channel);
    // NaN when the library left it unset.
    double GetMeasurementPeriod(int32_t channel, uint32_t timeoutMs);
    double GetMeasurementPeriod() override;
    double GetMinimumMeasurementPeriod(int32_t channel) override;
    double GetMaximumMeasurementPeriod(int32_t channel) override;
    // Echoes of a motion detector count their multiplier of base periods.
    int32_t GetNumMeasurementsAvailable(int32_t channel) override;
    // Always empty.
    std::vector<int32_t> GetLatestMeasurements(int32_t channel, int32_t count);
    // Raw measurements with their tick stamps (may be null; never for a
    // motion detector); echoes and counts converted.  0, or -1.  Without
    // upTo fewer than count fail; with it the read takes what waits, up to
    // count, and a motion detector's ping whose echo has not come yet waits
    // for the next read.
    int32_t ReadMeasurements(int32_t channel, int32_t* values, int64_t* timeStamps, uint32_t count,
                             uint32_t* readCount, bool upTo = false);
    // Appends what the channel holds to values (and its stamps to stamps,
    // when given, as long as values), read without asking its count: reads
    // of up to kWaitingReadChunk (a motion detector's in whole echoes) until
    // one comes back short (untilEmpty: empty) or values hold `most` (a
    // motion detector's rounded up to whole echoes).  0, or -1 after a
    // failing read, whose values are not kept; *reachedMost: the reads
    // stopped at `most`, so more may wait.
    int32_t ReadWaitingMeasurements(int32_t channel, std::vector<int32_t>* values, std::vector<int64_t>* stamps,
                                    size_t most, bool untilEmpty, bool* reachedMost = nullptr);
    static constexpr uint32_t kWaitingReadChunk = 4096;
    std::vector<int32_t> ReadRawMeasurements(int32_t channel, int32_t maxCount) override;
    int32_t ReadMeasurements(int32_t channel, double* destination, int32_t count) override;
    int32_t GetLatestRawMeasurement(int32_t channel) override;
    int32_t ClearIO() override;
    // Nothing to clear: 0.
    int32_t ClearMeasurementBuffer(int32_t channel) override;
    int32_t ClearResponseBuffer() override;
    double ConvertToVoltage(int32_t raw, int32_t channel, int32_t operationType, bool flag);
    // With the operation type of the channel's sensor.
    double ConvertToVoltage(int32_t raw, int32_t channel) override;

    // Command 25, the library's input and the buffers, and the counters'
    // running totals (the counts start again); false at once while in
    // trouble.
    bool StopMeasurements() override;
    // Command 25 alone: the logger stops measuring and keeps what it
    // measured for reading; false at once while in trouble.
    bool HaltMeasurements();
    // Command 44 with the channels of every input sensor (allSensors) or of
    // those in the latest run, both masks taken afresh from the coordinator
    // (the main thread's).
    bool SetChannelEnableMask(bool allSensors);
    // Both masks taken from the coordinator's sensors; main thread.
    void RefreshChannelMasks();
    // The mask, then command 24; the counts start again.  Main thread.
    bool StartMeasurements(bool allSensors);
    // The same with the mask last taken: worker threads call it, and it
    // reads no coordinator list.
    bool StartMeasurementsAgain(bool allSensors);
    // The base period for all channels, a longer one for motion detectors.
    // 0 or the library's error.
    int32_t SetMeasurementPeriod(double period, uint32_t divider, double mdThreshold, double mdPeriod);
    // The four-argument form with divider 1 and the collection's motion
    // limits (0.02 s, 0.04 s).
    int32_t SetMeasurementPeriod(double period) override;
    void CalculateLegalPeriodAndMultiplier(double period, uint32_t divider, double* basePeriod,
                                           uint32_t* multiplier, double mdThreshold, double mdPeriod);
    double GetLegalCollectionPeriod(const GCollectionRecord& record);
    bool IsMotionDetectorChannel(int32_t channel);
    bool IsCounterChannel(int32_t channel);
    // Reads what waits and answers the channel's last raw value; NaN when
    // there is none or while in trouble.
    double GetLatestChannelValue(int32_t channel);

    double GetBasePeriod() const { return fBasePeriod; }
    uint32_t GetMotionDetectorMultiplier() const { return fMotionDetectorMultiplier; }
    // The sensor ID names the handheld treats apart.
    static constexpr const wchar_t* kMotionDetectorIDName = L"MD";
    static constexpr const wchar_t* kPhotogateIDName = L"KRT";

private:
    // What the channel lists say of a channel, read together under the lock.
    struct ChannelKinds
    {
        bool motion = false;
        bool counter = false;
        uint32_t multiplier = 1;
    };
    ChannelKinds GetChannelKinds(int32_t channel);
    // The trace line "Problem in " + the operation, then the trouble report; -1.
    int32_t ReportLibraryFailure(const char* operation);

public:

    // --- Sensors and live values (GMBLBrevantaSourceSensors.cpp) ----------

    // Channel 7 in use as IDSX_BREVANTA_DEFAULT_BUILTIN_TEMP says.
    void ResetInternalSensorMap();
    // Attaches the sensors found on the map's enabled channels.
    void ConnectInternalSensors();
    // Channels 1 to 7; channel 7 only when the map enables it or honourMap
    // is clear.
    void AutoIDAll(std::vector<AutoIDValue>* values, bool honourMap);
    void AutoIDAllChannels(std::vector<AutoIDValue>* values, bool flag) override;
    void AutoIDEveryChannel(std::vector<AutoIDValue>* values);
    // 1 with a non-zero auto-ID, else 0.
    int32_t QueryChannelForID(int32_t channel, int32_t* sensorID) override;
    int32_t MBLReadSensorDDSMemoryBlock(int32_t channel, uint8_t* record128, int32_t timeoutMs) override;
    int32_t MBLWriteSensorDDSMemoryBlock(int32_t channel, const uint8_t* record128, GProgressMonitor* monitor,
                                         int32_t timeoutMs) override;
    void SetupSensor(GMBLSensor* sensor) override;
    void MBLStartLiveReadouts() override;
    void MBLStopLiveReadouts() override;
    // 1 with a reading in volts (a photogate's: its last count), else 0.
    int32_t QueryForLiveData(int32_t channel, double* value) override;
    void MBLZeroSensors(const std::vector<int32_t>& channels) override;

    // Whether the built-in sensor of the channel is in use.
    bool IsInternalSensorEnabled(uint32_t channel);
    bool IsLiveRestartPending() const { return fRestartLive; }
    // The base's activation, then the built-in sensors.
    void ActivateSource() override;

    // --- Connect steps and logged data (GMBLBrevantaSourceRemote.cpp) -------

    // The base's open step; then, on an open handheld, its system, built-in
    // sensors, device-ID and remote folders made in turn, and once all are
    // there the built-in sensors read from it and its clock set.
    int32_t OpenDevice(const GPortRef& port) override;
    // Logged data: the remote folder holds the retrieval file.
    void CheckRemoteDataAvailable() override;
    // The document saved and copied to the handheld as its set-up file.
    bool DoRemoteSetup() override;
    // Removes the set-up file from the handheld.
    void CancelRemoteSetup() override;
    // The logged data file copied to a local file, named by one run.
    void DoRetrieveRemoteData(std::vector<RemoteRunData>* runs, cppstring* errorText) override;
    // Deletes the logged data file on the handheld.
    void ClearRemoteData() override;
    // The handhelds attached but not connected (port names and types), and
    // the connected ones holding logged data (descriptions and IDs).
    static void GetRemoteRetrievalNames(bool menuForm, std::vector<cppstring>* portNames,
                                        std::vector<int32_t>* portTypes, std::vector<cppstring>* retrievalNames,
                                        std::vector<uint32_t>* sourceIDs);
    // The one folder name in the handheld's device-ID folder; empty without.
    cppstring GetDeviceID() override;
    // The device-ID folder emptied and the ID made its one folder.
    void SetDeviceID(const cppstring& id) override;

    // --- File system (GMBLBrevantaSourceFiles.cpp) --------------------------

    // The file-transfer commands of the FTL device.
    static constexpr uint8_t kCmdListFolder = 164;
    static constexpr uint8_t kCmdOpenFile = 165;
    static constexpr uint8_t kCmdReadBlock = 166;
    static constexpr uint8_t kCmdWriteBlock = 167;
    static constexpr uint8_t kCmdCloseFile = 168;
    static constexpr uint8_t kCmdDelete = 169;
    static constexpr uint8_t kCmdCreateFolder = 170;
    // Data bytes of a listing piece or a file block.
    static constexpr uint32_t kFileBlockSize = 4096;
    // Bytes of a path or name field; a text must be shorter to be sent.
    static constexpr uint32_t kPathFieldSize = 256;
    // Listing pieces of one folder at most.
    static constexpr uint32_t kMaxListingPieces = 4096;
    static constexpr uint32_t kFileCommandTimeoutMs = 1000;

    // A browser path ("/" + the storage's or a drive's display name + the
    // rest) as the handheld's path; any other text unchanged.
    cppstring ConvertBrowserPathToDevicePath(const cppstring& browserPath);
    // Appends the entries of the device folder that are files or folders,
    // "." and ".." left out.  False when a command fails or a reply is not
    // sound (a reply that is not sound, and a lock failure, report trouble).
    bool ListSingleZQFolderContents(const cppstring& devicePath, std::vector<ZQFolderEntry>* entries);
    // The entries of a browser folder; "/" gives the storage and the drives.
    // A failure reports trouble.
    bool ZQListFolderContents(const cppstring& browserPath, std::vector<ZQFolderEntry>* entries);
    // The flags of the entry of a browser or device path; 0 when absent or
    // its folder cannot be listed.
    uint8_t ZQGetEntryFlags(const cppstring& path);
    // The names of the files and/or folders of the list, in its order.
    static std::vector<cppstring> GetZQEntryNames(const std::vector<ZQFolderEntry>& entries, bool files,
                                                  bool folders);
    bool ZQCopyFileFromBrevanta(const cppstring& handheldPath, const GFileRef& localFile);
    // Then opens the file's permissions ("chmod 777").
    bool ZQCopyFileToBrevanta(const GFileRef& localFile, const cppstring& handheldPath);
    // Kind 0 a file, 1 a folder.  True also when there is nothing to delete.
    bool ZQDeleteFolderOrFile(uint8_t kind, const cppstring& path);
    // True also when the entry exists.
    bool ZQCreateFolder(const cppstring& parentPath, const cppstring& name);
    // The map's flags from the marker folders in the built-in sensors folder.
    void ReadBuiltinSensorFolders();
    // Deletes the marker folders of every channel of the map.
    void DeleteBuiltinSensorFolders();
    // Channel 7 only: records the flag and deletes the marker folders.
    virtual void SetInternalSensorEnabled(uint32_t channel, bool enabled);
    // The map from the coordinator's channel-7 sensors; the marker folders
    // deleted.
    void SyncInternalSensorFolders() override;

    // A new local file in the private temporary folder (mode 0700), its
    // name made of the source's description, a unique part and the file
    // name; empty when none could be made.
    cppstring MakeLocalTransferFile(const cppstring& fileName);

private:
    enum class ListResult
    {
        kListed,
        kFailed,     // the lock or a command failed
        kNotSound,   // a reply too short or a listing without end
        kTooLong     // the path does not fit its field: nothing sent
    };
    ListResult ListFolder(const cppstring& devicePath, std::vector<ZQFolderEntry>* entries);
    // The owned handheld device, asserted; null without a port.
    GBrevantaDevice* FileTransferDevice(const char* operation);
    // True for a file operation that went through; else its trace line and
    // the trouble report, and false.
    bool EndFileOperation(bool ok, const char* operation);
    // The marker folder of the channel's sensor.
    cppstring BuiltinSensorFolder(uint32_t channel);
    // The marker folders of the map's channels in use, made again after
    // they were deleted, so that the next connection reads the same map.
    void MakeBuiltinSensorFolders();

public:
    // --- The file commands of the menus (GMBLBrevantaSourceBrowser.cpp) ----

    // File > Handheld Logger: a document on the handheld opened untitled
    // ("ZQBO"), its data sets imported ("ZQBI"), the current document saved
    // onto the handheld ("ZQBA"), files deleted there ("ZQBD").  Each picks
    // the handheld, runs the file browser from the folder of the last
    // successful action and moves documents through temporary local files
    // that it always deletes; the movie files a document names come along.
    static void OpenFileFromDevice();
    static void ImportFileFromDevice();
    static void SaveFileToDevice();
    static void DeleteFileOnDevice();
    // Message 625 ("ZQTe"): the terminal for the chosen handheld.
    static void OpenZQTerminal();
    // The file name of a movie path of a document (after its last "/" or
    // "\"); false, with a trace line, for a name that could reach another
    // file: empty, ".", "..", holding a control character, or of 256 UTF-8
    // bytes or more.
    static bool GetMovieFileName(const cppstring& moviePath, cppstring* name);
    // The folder the file browser starts in.
    const cppstring& GetBrowserFolder() const { return fBrowserFolder; }
    void SetBrowserFolder(const cppstring& folder) { fBrowserFolder = folder; }

    // --- Remote commands, clock and battery (GMBLBrevantaSourceShell.cpp) --

    // The handheld's file-transfer commands: set the clock, run a command,
    // fetch its output.
    static constexpr uint8_t kCmdSetClock = 176;
    static constexpr uint8_t kCmdExecute = 177;
    static constexpr uint8_t kCmdGetOutput = 178;
    static constexpr uint32_t kExecuteFieldSize = 256;
    static constexpr uint32_t kClockParameterSize = 41;
    static constexpr uint32_t kClockNameSize = 16;
    static constexpr uint32_t kOutputHeaderSize = 6;
    static constexpr uint32_t kMaxOutputPiece = 4096;
    static constexpr uint32_t kOutputReplySize = kOutputHeaderSize + kMaxOutputPiece;
    // The output requests of one command: 256 MiB in full pieces.
    static constexpr uint32_t kMaxOutputRequests = 65536;
    static constexpr uint32_t kShellTimeoutMs = 1000;

    // Runs the command on the handheld with the argument text (one text;
    // the handheld splits it) and reads its output to the end, appending
    // each byte as one character (0 to 255) to the output when given.  With
    // the search path set, a command the handheld cannot start is tried as
    // each folder of its PATH + the command.  True when the command started
    // and its output was read, whatever its exit status (stored when asked;
    // 0 when no reply came).  False at once without a port; other failures
    // trace and, when asked, report trouble.  The file-transfer lock is
    // held throughout.
    bool ZQExecute(const cppstring& command, const cppstring& arguments, uint8_t* exitStatus, cppstring* output,
                   bool reportTrouble, bool searchPath, uint32_t timeoutMs);
    // The folders of the handheld's PATH, each ending in "/"; empty when it
    // cannot be read.
    std::vector<cppstring> ZQGetPathFolders();
    // The folders of an environment listing's first "PATH=" line.
    static std::vector<cppstring> ParsePathFolders(const cppstring& environment);
    // Sets the handheld's clock and zone to the computer's; a failure traces
    // and reports trouble.
    bool ZQSetBrevantaTime();
    // The charge in percent from the battery command (NaN when its text is
    // no number); false, with 0, when it cannot be read.
    virtual bool GetBatteryChargePercent(double* percent);
    // OK unless the battery is known not to charge and below the cutoff.
    bool IsBatteryStatusOK() override;
    // The battery text: unknown without a device or a charge, else OK or
    // low by the battery check.
    cppstring GetBatteryStatusText();

private:
    GBrevantaDevice* GetBrevantaDevice() const;
    // Commands 178 for the job until the last piece; false when a request
    // fails or a reply does not hold what it states.
    bool ReadCommandOutput(uint8_t job, uint8_t* reply, cppstring* output, uint32_t timeoutMs);

private:
    // The channels of the sensors of this source that the predicate takes.
    std::vector<uint32_t> fMotionDetectorChannels;
    std::vector<uint32_t> fCounterChannels;

    // Guards the two tables, which the collection and the main thread share.
    std::mutex fTablesMutex;
    std::atomic<bool> fRestartLive{true};
    // Command 44's mask of every input sensor and of the live ones.
    std::atomic<uint8_t> fRunMask{0};
    std::atomic<uint8_t> fLiveMask{0};
    uint8_t ComputeChannelMask(bool allSensors);
    bool SendChannelMask(uint8_t mask);
    std::map<int32_t, double> fLatestValues;
    std::map<int32_t, double> fPreviousCounts;
    // A motion channel's last ping read without its echo: value and stamp.
    std::map<int32_t, std::pair<int32_t, int64_t>> fHeldPings;
    uint32_t fMotionDetectorMultiplier = 1;
    cppstring fBrowserFolder;
    double fBasePeriod = 0.0;
    std::map<uint32_t, bool> fInternalSensorMap;
    uint8_t fVersionReply[kVersionReplySize] = {};
};

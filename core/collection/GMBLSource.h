// The base of every device source: a source that talks to a sensor device.
// The device classes derive from it; the coordinator refers to them by ID.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/collection/AutoIDValue.h"
#include "core/collection/RemoteColumnInfo.h"
#include "core/objects/GTLXThread.h"
#include "core/sources/GDataSource.h"
#include "core/devices/GDeviceIO.h"
#include "core/devices/GPortRef.h"

class GFirmwareUpdater;
class GMBLSensor;

class GMBLSource : public GDataSource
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
    // The device the source opened, or null; owned.
    GDeviceIO* GetDevice() const { return fDevice.get(); }
    void SetDevice(GDeviceIO* device) { fDevice.reset(device); }
    // Has a port, and its device exists and is open.
    bool IsConnected() const { return fPortRef.portType != -1 && fDevice != nullptr && fDevice->IsOpen(); }

    // Set while the device's firmware is being updated.
    bool IsUpdatingFirmware() const { return fFirmwareUpdating != 0; }
    void SetUpdatingFirmware(bool updating) { fFirmwareUpdating = updating ? 1 : 0; }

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

    // --- Buffered sources ---
    // The fastest sample period of the source in seconds; 0 until a kind
    // answers.
    virtual double GetMinimumSamplePeriod();

private:
    uint32_t fInterfaceWindowID = 0;
    GPortRef fPortRef;
    std::unique_ptr<GDeviceIO> fDevice;
    uint8_t fFirmwareUpdating = 0;
    bool fKeepReady = false;
    // Clock microseconds at which the identify pause ends; 0: none.
    int64_t fIdentifyPauseEnd = 0;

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
    // Sets remoteDataAvailable and remoteDataChecked; nothing here.
    virtual void CheckRemoteDataAvailable();
    // The latest run's base column, the remote-capable sensors' first
    // columns by channel, then the calculated columns whose inputs are all
    // described or derived (FFT and histogram columns are left out).
    std::vector<RemoteColumnInfo> GetRemoteColumnInformation();
    // Device-source defaults these rest on: no answer (0; nonzero when the
    // device answered), channel 1 only, no digital channel, no calibration
    // in the remote columns.
    virtual int32_t QueryChannelForID(int32_t channel, int32_t* autoID);
    virtual int32_t GetFirstChannel();
    virtual int32_t GetLastChannel();
    virtual bool IsDigitalChannel(int32_t channel);
    virtual bool RemoteColumnsCarryCalibration();
    // The digital-channel setting is read again at the next AutoIDOneChannel
    // (tests).
    static void ForgetDigitalAutoIDSetting();

protected:
    bool remoteDataAvailable = false;
    bool remoteDataChecked = false;
    // The copy's mutex; a kind or a test may hold it.
    GTLXMutex GetAutoIDValuesMutex() const { return fAutoIDValuesMutex.mutex; }

private:
    // A recursive mutex made with its owner and deleted with it.
    struct OwnedMutex
    {
        explicit OwnedMutex(const cppstring& name) : mutex(OSNewRecursiveMutex(name)) {}
        ~OwnedMutex() { OSDeleteRecursiveMutex(&mutex); }
        OwnedMutex(const OwnedMutex&) = delete;
        OwnedMutex& operator=(const OwnedMutex&) = delete;
        GTLXMutex mutex;
    };
    std::vector<AutoIDValue> fAutoIDValuesCopy;
    OwnedMutex fAutoIDValuesMutex{L"AutoIDValuesCopyMutex" + std::to_wstring(GetID())};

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

    // What a kind that can be updated answers; the base: 0.0, null, empty.
    virtual double GetRequiredFirmwareVersion();
    // A new updater, owned by the caller.
    virtual GFirmwareUpdater* CreateFirmwareUpdater();
    // The file name pattern with one "*" where the version digits stand.
    virtual cppstring GetFirmwareFilePattern();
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
    GTLXThread* GetFirmwareThread() const { return fFirmwareThread.get(); }
    // The firmware thread's begin check took the device lock (its thread).
    bool HoldsFirmwareDeviceLock() const { return fFirmwareLockTaken; }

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
    std::atomic<bool> fFirmwareLockTaken{false};
};

// How long the firmware thread waits for the device lock (ms).
constexpr int32_t kFirmwareLockWaitMilliseconds = 1000;

// The length of the identify pause.
constexpr int32_t kIdentifyPauseMilliseconds = 2000;

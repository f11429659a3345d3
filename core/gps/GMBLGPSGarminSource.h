// The device source of a GPS receiver (type 38): three fixed channels
// (latitude, longitude, altitude) read from the receiver's position, a
// protocol core that knows how the receiver talks, live readouts and timed
// runs through its collect handler, and the retrieval of the waypoints,
// routes and tracks the receiver stores.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/collection/GMBLSource.h"
#include "core/foundation/cppstring.h"

class GMBLGPSCore;

class GMBLGPSGarminSource : public GMBLSource
{
public:
    // Starts with a plain core and version -1 (not connected).
    explicit GMBLGPSGarminSource(GStdObject* parent);
    ~GMBLGPSGarminSource() override;

    // The port kinds of the coordinator's connect table.
    static constexpr int32_t kSerialPortKind = 8;
    static constexpr int32_t kGarminUSBPortKind = 9;
    static constexpr int32_t kNumGPSChannels = 3;

    // --- The protocol core ------------------------------------------------------------
    // The protocol core; a missing one fails an assertion.
    GMBLGPSCore* GPSCore() const;
    // Replaces the core (owned); the previous one is deleted and the answer
    // about stored data is asked again.
    void SetGPSCore(GMBLGPSCore* core);
    // A plain core, a Garmin core.
    void UseNoProtocolCore();
    void UseGarminCore();
    // A new NMEA core (one core serves one download).
    void UseNMEACore();

    // The receiver's product description from its last connection test;
    // empty before.
    const cppstring& GetReceiverDescription() const { return fReceiverDescription; }
    void SetReceiverDescription(const cppstring& description) { fReceiverDescription = description; }

    // --- Channels and position ----------------------------------------------------------
    static int32_t GetNumGPSChannels() { return kNumGPSChannels; }
    // "GPS_LAT", "GPS_LONG", "GPS_ALT" for channels 1 to 3; another channel
    // fails an assertion and gives an empty text.
    static cppstring GetSensorIDNameFromChannelIndex(int32_t channel);
    // The core's position (latitude, longitude, altitude): 0 valid, 1 none
    // yet (the position as the core holds it), -1 the link failed: then,
    // with a port and an open device, a collection is asked to stop
    // (message 269) and the trouble is reported.  Any thread.
    int32_t UpdateLocation(double position[3], bool firstReading);
    // The core's start and stop, for the collect handler.
    void StartGPSLiveReadouts();
    void StopGPSLiveReadouts();
    void GPSStartCollect();

    // --- Ports ---------------------------------------------------------------------------
    // The free serial ports (kind 8), leaving out those of the interface
    // box and the balance, then the free Garmin USB devices (kind 9; the
    // connect text for each when genericName).  Kinds are appended.
    static void GetUnusedPorts(bool genericName, std::vector<cppstring>* portNames, std::vector<int32_t>* portKinds);
    // The ports, then the description and ID of every GPS source whose
    // receiver holds stored data.
    static void GetRemoteRetrievalNames(bool genericName, std::vector<cppstring>* portNames,
                                        std::vector<int32_t>* portKinds, std::vector<cppstring>* remoteNames,
                                        std::vector<uint32_t>* remoteSourceIDs);

    // --- Device-source operations --------------------------------------------------------
    void WriteToXMBLStream(std::wostream* stream) override;
    bool ProcessTag(GFileIO* reader, int tag) override;
    // Keeps the port; makes a serial device for port type 0, a Garmin USB
    // device for port type 2 when the Garmin USB driver lists it (the
    // connect text stands for the first free one).  A USB port not listed
    // gets no device: the source stays disconnected and keeps its port.
    // Always 0.
    int32_t InitDevice(const GPortRef& port) override;
    // A Garmin USB device: input cleared, the core's receive state reset and
    // the session started.  A serial device: time-out 0, set-up 0 3 0, buffer 10000, the core's
    // baud rate, input cleared, the core's receive state reset.  Anything
    // else is left alone.
    virtual void ConfigurePort(GDeviceIO* device);
    void OnDeviceOpened(GDeviceIO* device) override;
    // The Garmin core tests the receiver, on a serial port then the NMEA
    // core: 0 connected (version set, handler made); else the plain core and
    // the last test's result (-1 without one).
    int32_t MBLTestConnection() override;
    void MBLCreateCollectHandler() override;
    // Connects the three position sensors, then the base's activation.
    void ConnectIdentifiedSensors();
    void ActivateSource() override;
    int32_t MBLGetChannelType(int32_t channel) override;
    void AutoIDAllChannels(std::vector<AutoIDValue>* values, bool flag) override;
    // The core's fastest period, whatever is asked.
    double GetNearestLegalSamplePeriod(double period);
    double GetMinimumSamplePeriod() override;
    // The record's period, at least the legal one; NaN stays NaN.
    double GetActualSamplePeriod(const GCollectionRecord& record);
    double GetCollectionDeltaT(const GCollectionRecord& record) override;
    // IDSX_SYNCHRONIZATION_GPS (500 without it), in milliseconds.
    int32_t GetSynchronizationDelay() override;
    // Without a sensor on the channel nothing is polled (0); else the
    // channel's component of the position, NaN when the link failed (1).
    int32_t QueryForLiveData(int32_t channel, double* value) override;
    // 105, 106, 107 for channels 1 to 3 (1); else 0 (0).
    int32_t QueryChannelForID(int32_t channel, int32_t* sensorID) override;
    int32_t GetFirstChannel() override;
    int32_t GetLastChannel() override;
    bool HasNoBuiltInSensor() override;
    bool CanIdentify() override;
    // Asks the core, with live readouts paused.
    void CheckRemoteDataAvailable() override;
    // Downloads the stored lists under a progress window (live readouts
    // paused), lets the person choose and appends one run of the chosen
    // points.  A failed download: the text of IDSX_GPS_DOWNLOAD_INCOMPLETE
    // and nothing; a complete one of empty lists: a message and the cancel text.
    void DoRetrieveRemoteData(std::vector<RemoteRunData>* runs, cppstring* status) override;

private:
    std::unique_ptr<GMBLGPSCore> fGPSCore;
    cppstring fReceiverDescription;
};

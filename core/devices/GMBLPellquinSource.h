// The source of the USB motion detector: a built-in "USB_MD" sensor, live
// readings from short bursts of measurements, and runs the detector logs
// by itself, set up from here and read back later.
#pragma once

#include <cstdint>
#include <vector>

#include "core/devices/GMBLWendleBaseSource.h"

class GMBLPellquinSource : public GMBLWendleBaseSource
{
public:
    // Limits of a logged run.
    static constexpr double kSmallestRemotePeriod = 0.02;
    static constexpr int32_t kLargestRemotePointCount = 512;
    // One signature byte and up to 512 raw values.
    static constexpr int32_t kMeasurementsReplySize = 1 + 4 * kLargestRemotePointCount;

    explicit GMBLPellquinSource(GStdObject* parent);
    ~GMBLPellquinSource() override;

    void WriteToXMBLStream(std::wostream* stream) override;
    bool ProcessTag(GFileIO* reader, int tag) override;
    // -1 when the device cannot be opened; 0 when ready or offline (no
    // port); else the initialise command's failure (device dropped).
    int32_t InitDevice(const GPortRef& port) override;
    void MBLCreateCollectHandler() override;
    double GetMinimumSamplePeriod() override;
    int32_t GetSynchronizationDelay() override;
    // Runs on the collection thread: a burst of live measurements, their
    // mean in metres; NaN when too few came or the source does not hold
    // exactly one sensor.  1 when the last command succeeded.
    int32_t QueryForLiveData(int32_t channel, double* value) override;
    int32_t QueryChannelForID(int32_t channel, int32_t* sensorID) override;
    cppstring GetBuiltInSensorName() override;

    bool SupportsRemoteCollection() override;
    bool IsRemoteSetupOK() override;
    bool RunRemoteSetupDialog() override;
    bool DoRemoteSetup() override;
    void DoRetrieveRemoteData(std::vector<RemoteRunData>* runs, cppstring* errorText) override;
    void ClearRemoteData() override;
    // The stored run is cleared after a retrieval or protected.
    bool KeepsRemoteDataAfterRetrieval() override;
    // Retrieval cannot wait.
    int32_t GetRemoteDataMode() override;
    void CheckRemoteDataAvailable() override;

    double GetCollectionDeltaT(const GCollectionRecord& record) override;
    // The detector holds no smart-sensor record.
    int32_t MBLReadSensorDDSMemory(void* buffer, uint32_t address, uint32_t length, int32_t timeoutMs,
                                   int32_t flag) override;
    int32_t MBLWriteSensorDDSMemory(const void* buffer, uint32_t address, uint32_t length, int32_t timeoutMs,
                                    int32_t flag) override;

    // Nothing is sent while the detector logs a run on its own (after
    // DoRemoteSetup, until the next connection or clearing): a stop would
    // end the run.
    bool StopMeasurements() override;

    // The attached detectors no source uses: menu texts or paths, each with
    // connect kind 5 when kinds is given.
    static void GetUnusedPorts(bool wantNames, std::vector<cppstring>* texts, std::vector<int32_t>* kinds);
    static cppstring GetRemoteSetupInstructions();
    // The rate, duration and point count of the coordinator's collection
    // settings, three lines; in an event mode a single text.
    static cppstring GetDescriptionForRemoteSettings();

private:
    bool fLoggingOnItsOwn = false;
};

// The source of the one-channel USB sensor interface: its device, the
// plugged sensor's ID and input range, one averaged live reading, the
// collection's sample period and the interfaces not yet in use.
#pragma once

#include <cstdint>
#include <vector>

#include "core/devices/GMBLWendleBaseSource.h"

class GMBLWendleSource : public GMBLWendleBaseSource
{
public:
    explicit GMBLWendleSource(GStdObject* parent);
    ~GMBLWendleSource() override;

    void WriteToXMBLStream(std::wostream* stream) override;
    bool ProcessTag(GFileIO* reader, int tag) override;
    // 0 when ready or offline (no port); -1 when the device cannot be
    // opened; else the initialise command's failure.
    int32_t InitDevice(const GPortRef& port) override;
    void MBLCreateCollectHandler() override;
    double GetMinimumSamplePeriod() override;
    int32_t GetSynchronizationDelay() override;
    void SetupSensor(GMBLSensor* sensor) override;
    // Runs on the live-readout thread; NaN when too few values came or the
    // source does not hold exactly one sensor.  Always answers 1.
    int32_t QueryForLiveData(int32_t channel, double* value) override;
    // 1 with the plugged sensor's number; 0 (number 0) for no sensor.
    int32_t QueryChannelForID(int32_t channel, int32_t* sensorID) override;
    // The interface's channel, asked at once as QueryChannelForID asks it.
    bool AskChannelIDsDuringRun(const std::vector<int32_t>& channels, bool* atOnce) override;
    bool TakeChannelIDsDuringRun(std::vector<int32_t>* ids) override;
    double GetCollectionDeltaT(const GCollectionRecord& record) override;
    int32_t MBLReadSensorDDSMemory(void* buffer, uint32_t address, uint32_t length, int32_t timeoutMs,
                                   int32_t flag) override;
    int32_t MBLWriteSensorDDSMemory(const void* buffer, uint32_t address, uint32_t length, int32_t timeoutMs,
                                    int32_t flag) override;

    // The attached interfaces no source uses: menu texts or paths, each
    // with connect kind 3 when kinds is given.
    static void GetUnusedPorts(bool wantNames, std::vector<cppstring>* texts, std::vector<int32_t>* kinds);

private:
    // The answer of the last question during a run, until it is taken.
    std::vector<int32_t> fRunChannelIDs;
    bool fRunChannelIDsReady = false;
};

// The source of the four-channel DAQ box: the sensors on its channels from
// the box's auto-IDs, one acquisition channel per sensor, live readouts from
// one shared acquisition, zeroing, the legal sample periods, the heat pulser
// on channel 4 and the digital output lines of the output control unit.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/collection/GMBLSource.h"
#include "core/objects/GMessageTimer.h"

class GTrivoxDevice;

class GMBLTrivoxSource : public GMBLSource
{
public:
    // The message of the heat timer's ticks.
    static constexpr int32_t kHeatTimerMessage = 353;
    // The lines while a heat pulse is on, and off.
    static constexpr uint32_t kHeatPulseLines = 2;
    static constexpr uint32_t kHeatOffLines = 0;
    static constexpr int32_t kDefaultHeatPulseMs = 1000;
    // The connection kind of the box's ports.
    static constexpr int32_t kConnectKind = 11;

    explicit GMBLTrivoxSource(GStdObject* parent);
    ~GMBLTrivoxSource() override;

    void WriteToXMBLStream(std::wostream* stream) override;
    bool ProcessTag(GFileIO* reader, int tag) override;
    int Message(int message, void* data) override;

    // -1 without a port reference; 0 when left without a device (no port,
    // no display name) or opened; else the failed open's answer.
    int32_t InitDevice(const GPortRef& port) override;
    int32_t MBLTestConnection() override;
    void MBLCreateCollectHandler() override;
    void MBLZeroSensors(const std::vector<int32_t>& channels) override;
    // Four entries (channels 1 to 4); none when the box answers an empty
    // list.  A channel the box gives no value for has auto-ID 0.
    void AutoIDAllChannels(std::vector<AutoIDValue>* values, bool flag) override;
    void AutoIDOneChannel(AutoIDValue* value) override;
    int32_t MBLReadSensorDDSMemoryBlock(int32_t channel, uint8_t* record128, int32_t timeoutMs) override;
    double GetMinimumSamplePeriod() override;
    int32_t GetSynchronizationDelay() override;

    // Heat pulser.  Without a device OnHeat only writes a trace line.
    void OnHeat() override;
    // The coordinator's stop of a collection.
    void StopHeat() override;
    void StopHeatPulse();
    void DoHeatPulse();
    void DoHeatOff();
    // The running heat timer, or null.
    const GMessageTimer* GetHeatTimer() const { return fHeatTimer.get(); }
    int32_t GetPendingHeatPulses() const { return fPendingHeatPulses; }

    // The line state to the box's digital output lines (the unit is not
    // used); without a device only a trace line.
    void SetPRXLineConfiguration(int32_t unit, int32_t lines) override;
    void ClearPRXLineConfiguration(int32_t unit) override;

    void OnSensorSetupChanged() override;
    // Recreates every sensor's channel on the reopened device.
    void SetupAllSensors();
    void SetupSensor(GMBLSensor* sensor) override;
    // Live-readout thread.  The first sensor's readout refreshes the shared
    // acquisition; NaN and 0 when it holds no values.
    int32_t QueryForLiveData(int32_t channel, double* value) override;
    bool IsAnalogChannel(int32_t channel) override;
    bool IsDigitalChannel(int32_t channel) override;
    int32_t GetFirstChannel() override;
    int32_t GetLastChannel() override;
    double GetCollectionDeltaT(const GCollectionRecord& record) override;

    // The box driver's version text (empty on this platform).
    cppstring GetDriverVersionString();
    bool IsChannelReady(int32_t channel) const;
    GTrivoxDevice* GetTrivoxDevice() const;

    static void GetUnusedPorts(bool wantNames, std::vector<cppstring>* texts, std::vector<int32_t>* kinds);

private:
    std::vector<GMBLSensor*> GetSourceSensors() const;
    // Index of the last of the source's sensors on the channel, -1 if none.
    int32_t FindSensorPosition(const std::vector<GMBLSensor*>& sensors, int32_t channel) const;
    // Starts the box's task and reads what arrives within 500 ms.
    void AcquireSamples(int32_t samplesPerChannel, std::vector<double>* values);
    void DeleteHeatTimer();

    std::vector<double> fLiveSamples;
    std::unique_ptr<GMessageTimer> fHeatTimer;
    int32_t fPendingHeatPulses = 0;
    std::array<bool, 4> fChannelReady{};
};

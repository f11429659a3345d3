// The source of an electronic balance (a Scout Pro or an Adventurer Pro)
// that prints weights as text lines over a serial port or USB.  Neither
// transport opens on this platform: the source lives in documents, and its
// logic runs over any device that delivers the balance's lines.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/collection/GMBLSource.h"

class GMBLSensor;

class GMBLOhausScoutProSource : public GMBLSource
{
public:
    explicit GMBLOhausScoutProSource(GStdObject* parent);
    ~GMBLOhausScoutProSource() override;

    // 0 = Scout Pro, 1 = Adventurer Pro.
    enum
    {
        kModelScoutPro = 0,
        kModelAdventurerPro = 1
    };

    void WriteToXMBLStream(std::wostream* stream) override;
    // Makes the transport of the port (serial: type 0, USB: type 2); the
    // coordinator opens it.  Always 0.
    int32_t InitDevice(const GPortRef& port) override;
    // 0 when a supported balance answered its version command, else -1.
    int32_t MBLTestConnection() override;
    void MBLCreateCollectHandler() override;
    int32_t MBLGetChannelType(int32_t channel) override;
    void MBLZeroChannel(int32_t channel) override;
    // The balance's one sensor's calibration changed.
    void CalibrationChanged() override;
    // Steps the balance's unit until it shows the sensor's units.
    void CalibrationChanged(GMBLSensor* sensor);
    void AutoIDAllChannels(std::vector<AutoIDValue>* values, bool flag) override;
    double GetMinimumSamplePeriod() override;
    int32_t GetSynchronizationDelay() override;
    // One weight on the collection thread; 0 with weight 0 when none came.
    int32_t QueryForLiveData(int32_t channel, double* value) override;
    int32_t QueryChannelForID(int32_t channel, int32_t* sensorID) override;
    cppstring GetBuiltInSensorName() override;
    // Applies the balance's serial settings to a serial device.
    void OnDeviceOpened(GDeviceIO* device) override;
    bool CanIdentify() override;
    double GetCollectionDeltaT(const GCollectionRecord& record) override;
    void SourceCreated() override;

    // The serial ports no source uses (none on this platform).
    static void GetUnusedPorts(bool wantNames, std::vector<cppstring>* texts, std::vector<int32_t>* kinds);

    // One reply line, acknowledgements passed over (16 lines at most); false
    // for none, a read failure, the error reply or a stop of the reading
    // worker.
    bool ReadScaleLine(std::string* line);
    // The weight of a reading line for the balance's model.
    bool ParseScaleData(const std::string& line, double* weight);
    // Asks for a reading and takes its decimal places and units; the units
    // stay as they were when the line shows none.
    bool GetScaleDecimalPlacesAndUnits(int32_t* decimals, cppstring* units);
    // The line parsers on their own, for any model.
    static bool ParseScaleLine(int32_t model, const std::string& line, double* weight);
    static bool ParseDecimalPlacesAndUnits(const std::string& line, int32_t* decimals, cppstring* units);

    int32_t GetModel() const { return fModel; }
    void SetModel(int32_t model) { fModel = model; }

    // Makes the transport in place of the serial and USB devices; tests
    // install one that answers as a balance.  Null: the real devices.
    using TransportMaker = std::function<GDeviceIO*(GMBLSource* owner, const GPortRef& port)>;
    static void SetTransportMaker(TransportMaker maker);

private:
    std::string PrintCommand() const;
    std::string ZeroCommand() const;

    cppstring fBuiltInSensorName;
    int32_t fModel = kModelScoutPro;
};

// The interface box's binary records: one fixed-width field per active
// channel, then a four-byte time field, then one extra byte when the
// source's device is not the box's USB device.  The stream keeps one
// converter (owned) per field in wire order, the record size, and the
// packing: points per block, the first point of a collection optionally a
// block of its own.  Without a source or without a device there is no
// extra byte (and nothing is read).  Decoding is the derived streams' work.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "core/interfacebox/GMBLInputStream.h"

class GMBLInputStreamBinaryConverter;

class GMBLTessoraBinaryInputStream : public GMBLInputStream
{
public:
    explicit GMBLTessoraBinaryInputStream(GMBLSource* source = nullptr);
    ~GMBLTessoraBinaryInputStream() override;

    // One converter per sensor that is no output, in order (an operation
    // type without a converter is left out with a trace line), then the
    // time converter.
    void SetupForSensors(const std::vector<GMBLSensor*>& sensors) override;
    // Converters reset, the first point not yet taken when it comes alone,
    // the buffer emptied, the filter reset.
    void PrepareForCollect() override;
    // Empties the buffer, then recomputes the extra byte and record size.
    void Reset() override;
    // The lone first record (while not taken), then whole blocks.
    int32_t CountBlocks() override;
    // Like SetupForSensors, with a leading 0 to 5 V field when asked, and
    // only sensors whose operation type has probe-operation flag 0.
    virtual void SetupForSensorSubset(const std::vector<GMBLSensor*>& sensors, bool leadingVoltage);
    // Appends the converter of the sensor's operation type; none (with a
    // trace line) when the type has no converter.
    virtual void AddProbeConverterForSensor(const GMBLSensor* sensor);

    // 0 points means 1 and no lone first point.
    void SetPacking(int32_t pointsPerBlock, bool firstPointAlone);
    // The converter's mode flag (seconds for a photogate); nothing past the end.
    void SetConverterMode(size_t index, bool flag);
    // Wraps every converter of the operation type for undersampling.
    void SetUndersampleForChannel(int32_t operationType, int32_t factor);

    // The converter's width; 0 past the end.
    int32_t DataSize(size_t index) const;
    int32_t GetRecordSize() const { return fRecordSize; }
    int32_t GetPacking() const { return fPacking; }
    bool IsFirstPointAlone() const { return fFirstPointAlone; }
    bool IsFirstPointTaken() const { return fFirstPointTaken; }
    bool HasExtraByte() const { return fExtraByte; }
    size_t GetConverterCount() const { return fConverters.size(); }
    // Null past the end.
    const GMBLInputStreamBinaryConverter* GetConverter(size_t index) const;
    // Record size times packing, or one record while the first point is alone.
    int32_t BytesInNextBlock() const;
    int32_t PointsInNextBlock() const;

protected:
    void ClearConverters();
    // Appends the time converter and resets.
    void FinishConverters();
    bool IsLoneFirstPointPending() const { return fFirstPointAlone && !fFirstPointTaken; }

    std::vector<std::unique_ptr<GMBLInputStreamBinaryConverter>> fConverters;
    bool fExtraByte = false;
    int32_t fRecordSize = 0;
    int32_t fPacking = 1;
    bool fFirstPointAlone = false;
    bool fFirstPointTaken = true;
};

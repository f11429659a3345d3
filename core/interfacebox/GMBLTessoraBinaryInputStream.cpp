/*
 * Works out the layout of the box's binary records and how many blocks of them the buffer holds. A
 * setup call clears the converters, appends one for each accepted sensor and the time converter
 * last, then ends in Reset, which empties the buffer and sums the field widths into the record
 * size. Packing and the lone first point turn that size into blocks. PrepareForCollect belongs
 * before each collection, because it re-arms the lone first point.
 */
#include "core/interfacebox/GMBLTessoraBinaryInputStream.h"

#include "core/collection/GMBLSource.h"
#include "core/devices/GDeviceIO.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GTrace.h"
#include "core/interfacebox/GMBLInputStreamBinaryConverter.h"
#include "core/interfacebox/GMBLInputStreamBinaryConverterUndersample.h"
#include "core/interfacebox/GTessoraCommon.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/GMBLSensor.h"

namespace
{
const char kBinaryStreamFile[] = "GMBLTessoraBinaryInputStream";
}

GMBLTessoraBinaryInputStream::GMBLTessoraBinaryInputStream(GMBLSource* source) : GMBLInputStream(source)
{
    ClearConverters();
    Reset();
}

// Defaulted here and not in the header, because destroying the converters needs their complete
// type and the header only forward-declares it.
GMBLTessoraBinaryInputStream::~GMBLTessoraBinaryInputStream() = default;

void GMBLTessoraBinaryInputStream::ClearConverters() { fConverters.clear(); }

void GMBLTessoraBinaryInputStream::FinishConverters()
{
    fConverters.emplace_back(MakeInputStreamBinaryConverter(kBinaryTimeOperationType));
    Reset();
}

void GMBLTessoraBinaryInputStream::SetupForSensors(const std::vector<GMBLSensor*>& sensors)
{
    ClearConverters();
    for (const GMBLSensor* sensor : sensors)
        if (sensor != nullptr && !sensor->IsOutput())
            AddProbeConverterForSensor(sensor);
    FinishConverters();
}

void GMBLTessoraBinaryInputStream::SetupForSensorSubset(const std::vector<GMBLSensor*>& sensors, bool leadingVoltage)
{
    ClearConverters();
    if (leadingVoltage)
        fConverters.emplace_back(MakeInputStreamBinaryConverter(2));
    for (const GMBLSensor* sensor : sensors)
        if (sensor != nullptr && !sensor->IsOutput() && GetProbeOperationFlag0(sensor->GetSensorType()) != 0)
            AddProbeConverterForSensor(sensor);
    FinishConverters();
}

void GMBLTessoraBinaryInputStream::AddProbeConverterForSensor(const GMBLSensor* sensor)
{
    if (!OSAssert(sensor != nullptr, kBinaryStreamFile, "AddProbeConverterForSensor", __LINE__))
        return;
    GMBLInputStreamBinaryConverter* converter = MakeInputStreamBinaryConverter(sensor->GetSensorType());
    // Null must stay out of fConverters: Reset, PrepareForCollect and the undersampling loop call
    // through the entries without checking them.
    if (converter == nullptr)
        Trace(L"No binary field for a sensor of operation type " + std::to_wstring(sensor->GetSensorType()) +
                  L" on channel " + std::to_wstring(sensor->channelIndex),
              kBinaryStreamFile, "AddProbeConverterForSensor", __LINE__);
    else
        fConverters.emplace_back(converter);
    Reset();
}

void GMBLTessoraBinaryInputStream::PrepareForCollect()
{
    for (const auto& converter : fConverters)
        converter->Reset();
    // Taken starts as true when no lone point is wanted, so that nothing is pending then.
    // SetPacking leaves this flag alone; a new packing is armed by the next call here.
    fFirstPointTaken = !fFirstPointAlone;
    Reset();
    ResetFilter();
}

void GMBLTessoraBinaryInputStream::Reset()
{
    GMBLInputStream::Reset();
    const GDeviceIO* device = fSource != nullptr ? fSource->GetDevice() : nullptr;
    fExtraByte = device != nullptr && device->GetStdType() != kStdTypeDeviceIOUSBTessora;
    // The size is summed afresh each time: fields of 2, 2 and 4 bytes with the extra byte give 1 +
    // 2 + 2 + 4 = 9.
    fRecordSize = fExtraByte ? 1 : 0;
    for (const auto& converter : fConverters)
        fRecordSize += converter->GetByteCount();
}

int32_t GMBLTessoraBinaryInputStream::CountBlocks()
{
    const int32_t block = fRecordSize * fPacking;
    int32_t unread = fLength;
    int32_t blocks = 0;
    // With a 9-byte record, packing 4, a pending lone point and 50 bytes, the first record leaves
    // 41 bytes, which hold one block of 36, so the result is 2. The 5 bytes over are not counted.
    if (IsLoneFirstPointPending() && fRecordSize != 0 && unread >= fRecordSize)
    {
        ++blocks;
        unread -= fRecordSize;
    }
    // SetPacking keeps the packing at 1 or more, so the block size is 0 when the record size is,
    // and the division must be skipped.
    if (block != 0)
        blocks += unread / block;
    return blocks;
}

void GMBLTessoraBinaryInputStream::SetPacking(int32_t pointsPerBlock, bool firstPointAlone)
{
    // Below 1 is taken as 0.
    if (pointsPerBlock <= 0)
    {
        fPacking = 1;
        fFirstPointAlone = false;
    }
    else
    {
        fPacking = pointsPerBlock;
        // Blocks of one point already hold the first point alone, so the flag is kept only for a
        // larger packing.
        fFirstPointAlone = pointsPerBlock > 1 && firstPointAlone;
    }
    Reset();
}

void GMBLTessoraBinaryInputStream::SetConverterMode(size_t index, bool flag)
{
    if (index < fConverters.size())
        fConverters[index]->SetMode(flag);
    ResetFilter();
}

void GMBLTessoraBinaryInputStream::SetUndersampleForChannel(int32_t operationType, int32_t factor)
{
    // release gives up the old converter before reset installs the wrapper, so reset does not
    // delete the object the wrapper was just given.
    for (auto& converter : fConverters)
        if (converter->GetType() == operationType)
            converter.reset(new GMBLInputStreamBinaryConverterUndersample(converter.release(), factor));
}

int32_t GMBLTessoraBinaryInputStream::DataSize(size_t index) const
{
    return index < fConverters.size() ? fConverters[index]->GetByteCount() : 0;
}

const GMBLInputStreamBinaryConverter* GMBLTessoraBinaryInputStream::GetConverter(size_t index) const
{
    return index < fConverters.size() ? fConverters[index].get() : nullptr;
}

int32_t GMBLTessoraBinaryInputStream::BytesInNextBlock() const
{
    return IsLoneFirstPointPending() ? fRecordSize : fRecordSize * fPacking;
}

int32_t GMBLTessoraBinaryInputStream::PointsInNextBlock() const { return IsLoneFirstPointPending() ? 1 : fPacking; }

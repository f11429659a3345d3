#include "core/devices/GMBLPRXSource.h"

#include "core/objects/GStdTypes.h"

GMBLPRXSource::GMBLPRXSource(GStdObject* parent) : GDataSource(kStdTypeSourceMBLPRX, parent) {}

GMBLPRXSource::~GMBLPRXSource() = default;

void GMBLPRXSource::WriteToXMBLStream(std::wostream*) {}

GMBLPRXSourceRecord GMBLPRXSource::GetRecord() const
{
    GMBLPRXSourceRecord record;
    record.enabled = Enabled;
    record.channelIndex = ChannelIndex;
    record.objectID = ObjectID;
    record.above = Above;
    record.useConstant = UseConstant;
    record.constantName = ConstantName;
    record.value = Threshold;
    record.lineIndex = LineIndex;
    return record;
}

void GMBLPRXSource::SetRecord(const GMBLPRXSourceRecord& record)
{
    Enabled = record.enabled;
    ChannelIndex = record.channelIndex;
    ObjectID = record.objectID;
    Above = record.above;
    UseConstant = record.useConstant;
    ConstantName = record.constantName;
    Threshold = record.value;
    LineIndex = record.lineIndex;
}

// The coordinator's element of the document stream.
#include "core/collection/GMBLBrain.h"

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GCharEscapes.h"
#include "core/foundation/GTextUtils.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/sensors/GMBLSensor.h"

// Writes the coordinator and its sensors as one element of the document stream, and takes such an
// element apart again tag by tag. Writing puts the inherited part first, then the collection
// record, the sensors and the map settings. Reading offers nearly every tag to the collection
// record before the coordinator's own cases, and what neither takes goes to GStdObject. Each
// channel element becomes a new sensor in the list, with the coordinator registered as a listener
// of its columns.
void GMBLBrain::WriteToXMBLStream(std::wostream* stream)
{
    OSAssert(stream != nullptr, "GMBLBrain", "WriteToXMBLStream", __LINE__);
    if (stream == nullptr)
        return;
    WriteStartTag(stream, kTagMBLBrain, true);
    GStdObject::WriteToXMBLStream(stream);
    fCollectionRecord.WriteToXMBLStream(stream);
    // In list order, so that reading the element rebuilds the same list.
    for (GMBLSensor* sensor : fSensors)
        sensor->WriteToXMBLStream(stream);
    WriteValueTag(stream, kTagMBLGoogleMapsMarkerOptions, ConvertLongToString(mapMarkerOption));
    // A column name may hold any character.
    WriteValueTag(stream, kTagMBLGoogleMapsValueColumn, EscapeCharacters(mapValueColumnName, true));
    WriteFlagTag(stream, kTagMBLGoogleMapsOpenAnnotations, mapOpenAllAnnotations);
    WriteEndTag(stream, kTagMBLBrain, true);
}

bool GMBLBrain::ProcessTag(GFileIO* reader, int tag)
{
    OSAssert(reader != nullptr, "GMBLBrain.cpp", "ProcessTag", __LINE__);
    if (reader == nullptr)
        return false;
    // The record has first call on a tag, and one it takes never reaches the switch. The
    // continuous tag is held back here and given to the record in its own case, where a false
    // answer is final and does not go on to GStdObject.
    if (tag != kTagMBLContinuous && fCollectionRecord.ProcessTag(reader, tag))
        return true;
    switch (tag)
    {
    case kTagMBLCollectConfig:
    {
        // The enclosing element of older documents.
        ReadFromFile(reader);
        GApplicationBrain* brain = GetAppBrain();
        GDocument* document = brain != nullptr ? brain->GetDocument() : nullptr;
        OSAssert(document != nullptr, "GMBLBrain.cpp", "ProcessTag", __LINE__);
        if (document != nullptr)
            document->CreatorApp = 2;
        return true;
    }
    case kTagMBLChannel:
    {
        auto* sensor = new GMBLSensor();
        sensor->ReadFromFile(reader);
        // Inserted only once it has been read, and asked for its column IDs after that, so the
        // listener is added to the columns it holds by then.
        InsertSensor(sensor);
        uint32_t listener = GetID();
        const std::vector<uint32_t> columns = sensor->GetColumnIDs();
        MessageToIDVector(&columns, kMsgAddBroadcastTo, &listener, true);
        return true;
    }
    case kTagMBLCollection:
        fCollectionRecord.ReadFromXMBLStream(reader);
        return true;
    case kTagMBLGoogleMapsMarkerOptions:
        mapMarkerOption = ConvertStringToInt(reader->GetTagContent(tag));
        return true;
    case kTagMBLGoogleMapsValueColumn:
        mapValueColumnName = UnescapeCharacters(reader->GetTagContent(tag));
        return true;
    case kTagMBLGoogleMapsOpenAnnotations:
        // Only the number 1 means true; 0, 2 or any other number gives false.
        mapOpenAllAnnotations = ConvertStringToInt(reader->GetTagContent(tag)) == 1;
        return true;
    case kTagMBLContinuous:
        return fCollectionRecord.ProcessTag(reader, tag);
    case kTagID:
        // The coordinator's ID stays 4.
        reader->GetTagContent(tag);
        return true;
    default:
        return GStdObject::ProcessTag(reader, tag);
    }
}

void GMBLBrain::MarkCalibrationsStoredInDocument()
{
    // A copy is sorted, so fSensors keeps the order in which the sensors are written to the
    // document.
    std::vector<GMBLSensor*> sensors = fSensors;
    SortSensorPtrs(&sensors);
    for (GMBLSensor* sensor : sensors)
        sensor->KeepCalibrationInDocument();
}

// Fixtures of the collection-record tests: the shipped strings, an
// application object with its coordinator, and the stream round trip.
#pragma once

#include <gtest/gtest.h>

#include <sstream>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLSource.h"
#include "tests/support/ScriptedDeviceSupport.h"
#include "core/data/GDataWorld.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sources/GSourceServer.h"
#include "tests/support/KelmoraTestSupport.h"

class CollectionTest : public ::testing::Test
{
protected:
    ~CollectionTest() override
    {
        World()->DeleteAllChildren();
        ClearPendingMessages();
    }
    GApplicationBrain* Brain() const { return fBrain.Get(); }
    GDataWorld* World() const { return fBrain.Get()->GetDataWorld(); }
    GMBLBrain* Coordinator() const { return fBrain.Get()->GetMBLBrain(); }

    // The record's tags as a document holds them (12 significant digits).
    static std::wstring Written(GCollectionRecord& record)
    {
        std::wostringstream out;
        out.precision(12);
        record.WriteToXMBLStream(&out);
        return out.str();
    }
    // A stream read into the record as the coordinator's element reads it.
    static void Read(GCollectionRecord& record, const std::wstring& text)
    {
        std::wistringstream in(text);
        GFileIO reader(&in, 0, L"test");
        record.ReadFromXMBLStream(&reader);
    }
    static GCollectionRecord RoundTrip(GCollectionRecord& record)
    {
        GCollectionRecord back;
        Read(back, Written(record));
        return back;
    }

    // A device source of the source server, and a sensor on one of its
    // channels held by the coordinator.
    GMBLSource* AddSource(int type = kStdTypeSourceMBLTessora)
    {
        GSourceServer* server = Brain()->GetSourceServer();
        auto* source = new PlainDeviceSource(type, server);
        server->AddSource(source);
        return source;
    }
    GMBLSensor* AddSensor(GMBLSource* source, int32_t channel, const cppstring& idName = L"TMP")
    {
        auto* sensor = new GMBLSensor();
        sensor->sourceID = source->GetID();
        sensor->channelIndex = channel;
        sensor->sensorRecord.IDName = idName;
        Coordinator()->InsertSensor(sensor);
        return sensor;
    }

    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
};

// The source server: the kinds of source it makes, the DataSourceServer
// element in documents and undo snapshots, and the device-source path.
#include <gtest/gtest.h>

#include <sstream>

#include "core/app/GApplicationBrain.h"
#include "core/sources/GCalcColumnSource.h"
#include "core/sources/GDataSource.h"
#include "core/app/GDocument.h"
#include "core/sources/GFFTSource.h"
#include "core/objects/GFileIO.h"
#include "core/sources/GHistogramSource.h"
#include "core/collection/GMBLBrain.h"
#include "core/sensors/GMBLSensor.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/devices/GPortRef.h"
#include "core/sources/GSourceServer.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
// A device source as the device classes will be: its own element, a device
// connection, and the port it was bound to.
class TestDeviceSource : public GDataSource
{
public:
    TestDeviceSource(int type, int tag, GStdObject* parent) : GDataSource(type, parent), fTag(tag)
    {
        EnableBroadcasting();
    }
    bool IsDeviceSource() override { return true; }
    void WriteToXMBLStream(std::wostream* stream) override
    {
        WriteStartTag(stream, fTag, true);
        GStdObject::WriteToXMBLStream(stream);
        WriteEndTag(stream, fTag, true);
    }
    GPortRef port;
    int fTag;
};

// A source of another kind the server does not know.
class PlainSource : public GDataSource
{
public:
    PlainSource(int type, GStdObject* parent) : GDataSource(type, parent) { EnableBroadcasting(); }
    int Message(int message, void* data) override
    {
        received.push_back(message);
        return message == 12345 ? 7 : GDataSource::Message(message, data);
    }
    std::vector<int> received;
};

class Server : public ::testing::Test
{
protected:
    Server()
    {
        fDocument = new GDocument(fBrain.Get(), false);
        fBrain.Get()->SetOwnedObjectForTesting(kStdTypeDocument, fDocument);
        fServer = fBrain.Get()->GetSourceServer();
    }
    ~Server() override
    {
        for (int type : fRegistered)
        {
            GSourceClass none;
            none.type = type;
            RegisterSourceClass(none);
        }
        DeliverAllPendingMessages();
        fServer->DeleteAllSources();
    }
    // The device kind of the type, made as the device classes will register it.
    void RegisterDevice(int type, int tag)
    {
        GSourceClass sourceClass;
        sourceClass.type = type;
        sourceClass.elementTag = tag;
        sourceClass.device = true;
        sourceClass.create = [type, tag](GStdObject* parent) -> GDataSource* {
            return new TestDeviceSource(type, tag, parent);
        };
        sourceClass.initDevice = [](GDataSource* source, const GPortRef& port) {
            static_cast<TestDeviceSource*>(source)->port = port;
        };
        RegisterSourceClass(sourceClass);
        fRegistered.push_back(type);
    }
    cppstring Write(bool undo = false)
    {
        std::wostringstream out;
        if (undo)
            fServer->WriteNonDeviceSources(&out);
        else
            fServer->Message(kMsgWriteYourself, &out);
        return out.str();
    }
    void Read(const cppstring& text)
    {
        std::wistringstream in(text);
        GFileIO reader(&in, 0, L"");
        ClearObjectIDRemap();
        ASSERT_EQ(kTagDataSourceServer, reader.GetNextTag());
        fServer->ReadFromFile(&reader);
        ApplyObjectIDRemap();
    }
    std::vector<int> Types() const
    {
        std::vector<int> types;
        for (GStdObject* child : fServer->GetChildren())
            types.push_back(child->GetStdType());
        return types;
    }

    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
    GDocument* fDocument = nullptr;
    GSourceServer* fServer = nullptr;
    std::vector<int> fRegistered;
};

TEST_F(Server, ComputedKindsAreKnownFromTheStart)
{
    const struct
    {
        int type;
        int tag;
    } kinds[] = {{kStdTypeSourceCalcColumn, kTagCalcColumnSource2},
                 {kStdTypeSourceHistogram, kTagHistogramSource},
                 {kStdTypeSourceFFT, kTagFFTSource}};
    for (const auto& kind : kinds)
    {
        std::unique_ptr<GDataSource> source(fServer->NewSourceOfType(kind.type));
        ASSERT_NE(nullptr, source) << kind.type;
        EXPECT_EQ(kind.type, source->GetStdType());
        EXPECT_EQ(fServer, source->GetParent());
        EXPECT_EQ(0u, fServer->GetChildCount()) << "not added";
        ASSERT_NE(nullptr, FindSourceClassByTag(kind.tag));
        EXPECT_EQ(kind.type, FindSourceClassByTag(kind.tag)->type);
    }
    // The spectrometer has no class; until the device classes register, none has.
    EXPECT_EQ(nullptr, fServer->NewSourceOfType(kStdTypeSourceMBLSpectrometer));
    EXPECT_EQ(nullptr, fServer->NewSourceOfType(kStdTypeSourceMBLWendle));
    EXPECT_EQ(nullptr, FindSourceClassByTag(kTagMBLOceanOpticsSource));
}

TEST_F(Server, AddingTwiceKeepsOneEntry)
{
    auto* source = new GCalcColumnSource(nullptr);
    fServer->AddSource(source);
    fServer->AddSource(source);
    fServer->AddSource(nullptr);
    EXPECT_EQ(1u, fServer->GetChildCount());
    EXPECT_EQ(fServer, source->GetParent());
}

TEST_F(Server, DeviceSourcesComeThroughTheirPort)
{
    RegisterDevice(kStdTypeSourceMBLWendle, kTagMBLWendleSource);
    GPortRef port;
    port.portType = 2;
    port.location = L"/dev/usb7";
    const uint32_t id = fServer->NewMBLSource(kStdTypeSourceMBLWendle, &port);
    ASSERT_NE(0u, id);
    auto* source = dynamic_cast<TestDeviceSource*>(fServer->FindChildByID(id));
    ASSERT_NE(nullptr, source);
    EXPECT_EQ(L"/dev/usb7", source->port.location);
    EXPECT_EQ((std::vector<uint32_t>{id}), fServer->GetDeviceSourceIDsOfType(0));
    EXPECT_EQ((std::vector<uint32_t>{id}), fServer->GetDeviceSourceIDsOfType(kStdTypeSourceMBLWendle));
    EXPECT_TRUE(fServer->GetDeviceSourceIDsOfType(kStdTypeSourceMBLTrivox).empty());
}

TEST_F(Server, SavedAndUndoElementsKeepTheRightSources)
{
    RegisterDevice(kStdTypeSourceMBLWendle, kTagMBLWendleSource);
    RegisterDevice(kStdTypeSourceMBLTrivox, kTagMBLTrivoxSource);
    auto* calc = new GCalcColumnSource(nullptr);
    fServer->AddSource(calc);
    const uint32_t withSensor = fServer->NewMBLSource(kStdTypeSourceMBLWendle, nullptr);
    const uint32_t withoutSensor = fServer->NewMBLSource(kStdTypeSourceMBLTrivox, nullptr);
    auto* sensor = new GMBLSensor();
    sensor->sourceID = withSensor;
    GetMBLBrain(true)->InsertSensor(sensor);

    const cppstring saved = Write();
    EXPECT_NE(cppstring::npos, saved.find(L"<CalcColumnSource2>"));
    EXPECT_NE(cppstring::npos, saved.find(L"<MBLWendleSource>"));
    EXPECT_EQ(cppstring::npos, saved.find(L"<MBLTrivoxSource>")) << "no sensor: not saved";

    const cppstring undo = Write(true);
    EXPECT_NE(cppstring::npos, undo.find(L"<CalcColumnSource2>"));
    EXPECT_EQ(cppstring::npos, undo.find(L"MBLWendleSource"));
    EXPECT_EQ(cppstring::npos, undo.find(L"MBLTrivoxSource"));
    (void)withoutSensor;
}

TEST_F(Server, RestoringAnUndoSnapshotKeepsDeviceAndOutputControlSources)
{
    RegisterDevice(kStdTypeSourceMBLWendle, kTagMBLWendleSource);
    fServer->AddSource(new GCalcColumnSource(nullptr));
    fServer->AddSource(new GFFTSource(nullptr));
    const uint32_t device = fServer->NewMBLSource(kStdTypeSourceMBLWendle, nullptr);
    auto* outputControl = new PlainSource(kStdTypeSourceMBLPRX, nullptr);
    fServer->AddSource(outputControl);
    fServer->DeleteNonDeviceSources();
    EXPECT_EQ((std::vector<int>{kStdTypeSourceMBLWendle, kStdTypeSourceMBLPRX}), Types());
    EXPECT_NE(nullptr, fServer->FindChildByID(device));
}

TEST_F(Server, ReadingMakesEachKindAndRecomputesAfterwards)
{
    RegisterDevice(kStdTypeSourceMBLQuistrel, kTagMBLQuistrelSource);
    fServer->AddSource(new GCalcColumnSource(nullptr));
    fServer->AddSource(new GHistogramSource(nullptr));
    fServer->NewMBLSource(kStdTypeSourceMBLQuistrel, nullptr);
    auto* sensor = new GMBLSensor();
    sensor->sourceID = fServer->GetDeviceSourceIDsOfType(0).front();
    GetMBLBrain(true)->InsertSensor(sensor);
    const cppstring saved = Write();
    fServer->DeleteAllSources();
    GetMBLBrain(true)->DeleteSensorInChannel(sensor->sourceID, sensor->channelIndex);

    Read(saved);
    EXPECT_EQ((std::vector<int>{kStdTypeSourceCalcColumn, kStdTypeSourceHistogram, kStdTypeSourceMBLQuistrel}),
              Types());
    EXPECT_EQ(kStdTypeSourceServer, int(fServer->GetID()));
    // The computed ones recompute once the document is read; the device one does not.
    std::vector<uint32_t> recomputed;
    for (const GMessenger& record : CopyPendingMessages())
        if (record.Message == kMsgGenerateData)
            recomputed.push_back(record.TargetID);
    EXPECT_EQ((std::vector<uint32_t>{fServer->GetChildren()[0]->GetID(), fServer->GetChildren()[1]->GetID()}),
              recomputed);
}

TEST_F(Server, TheServerKeepsItsOwnID)
{
    Read(L"<DataSourceServer>\n<ID>777</ID>\n</DataSourceServer>\n");
    EXPECT_EQ(uint32_t(kStdTypeSourceServer), fServer->GetID());
    EXPECT_EQ(fServer, FindObjectByID(kStdTypeSourceServer));
    EXPECT_EQ(nullptr, FindObjectByID(777));
}

TEST_F(Server, ADeviceSourceWhoseIDIsTakenFollowsTheNewID)
{
    RegisterDevice(kStdTypeSourceMBLWendle, kTagMBLWendleSource);
    const uint32_t first = fServer->NewMBLSource(kStdTypeSourceMBLWendle, nullptr);
    const cppstring id = ConvertUnsignedLongToString(first);
    GetMBLBrain(true)->deviceSourceIDChanges.clear();
    Read(L"<DataSourceServer>\n<MBLWendleSource>\n<ID>" + id + L"</ID>\n</MBLWendleSource>\n</DataSourceServer>\n");
    ASSERT_EQ(2u, fServer->GetChildCount());
    const uint32_t second = fServer->GetChildren()[1]->GetID();
    EXPECT_NE(first, second);
    const std::vector<GObjectIDPair>& changes = GetMBLBrain(true)->deviceSourceIDChanges;
    ASSERT_EQ(1u, changes.size());
    EXPECT_EQ(first, changes[0].oldID);
    EXPECT_EQ(second, changes[0].newID);
}

TEST_F(Server, AnElementNoKindReadsIsPassedOverAndNoted)
{
    Read(L"<DataSourceServer>\n<MBLOceanOpticsSource>\n<ID>900</ID>\n<Nested>1</Nested>\n"
         L"</MBLOceanOpticsSource>\n<MBLWendleSource>\n</MBLWendleSource>\n<CalcColumnSource2>\n"
         L"<CalcEquation>1</CalcEquation>\n</CalcColumnSource2>\n</DataSourceServer>\n");
    EXPECT_EQ((std::vector<int>{kStdTypeSourceCalcColumn}), Types());
    EXPECT_EQ(nullptr, FindObjectByID(900));
    EXPECT_NE(cppstring::npos, fDocument->ReadingErrorText.find(L"MBLOceanOpticsSource"));
    EXPECT_NE(cppstring::npos, fDocument->ReadingErrorText.find(L"MBLWendleSource"));
}

TEST_F(Server, OtherMessagesGoToTheSources)
{
    auto* first = new PlainSource(kStdTypeSourceCalcColumn + 1000, nullptr);
    auto* second = new PlainSource(kStdTypeSourceCalcColumn + 1001, nullptr);
    fServer->AddSource(first);
    fServer->AddSource(second);
    EXPECT_EQ(7, fServer->Message(12345, nullptr));
    EXPECT_EQ(1u, first->received.size());
    EXPECT_TRUE(second->received.empty()) << "the first answer ends it";
}
}

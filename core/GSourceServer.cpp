/*
 * Reads, writes and owns the data sources as children of one object. Reading goes tag by tag
 * through ProcessTag, which hands a computed source to ReadComputedSource to be added and computed
 * later by a posted message. Writing walks a copy of the child list and lets each source write
 * itself. Broadcast counts lowered for the time of reading must be raised again by the same
 * amount.
 */
#include "GSourceServer.h"

#include "GAssert.h"
#include "GCalcColumnSource.h"
#include "GDataSource.h"
#include "GFileIO.h"
#include "GMessages.h"
#include "GMessenger.h"

GSourceServer::GSourceServer(GStdObject* parent) : GStdObject(kStdTypeSourceServer, parent) {}

GSourceServer::~GSourceServer() { DeleteAllSources(); }

int GSourceServer::AddSource(GDataSource* source)
{
    if (source == nullptr || FindDescendantByID(source->GetID()) != nullptr)
        return -1;
    InsertObject(this, source, 0, true);
    source->SetParent(this);
    return -1;
}

void GSourceServer::DeleteAllSources()
{
    std::vector<GStdObject*> sources;
    // Emptying the child list first keeps the loop apart from any change a source's destructor
    // makes to that list.
    sources.swap(GetChildren());
    for (GStdObject* source : sources)
        delete source;
}

void GSourceServer::WriteToXMBLStream(std::wostream* stream)
{
    if (stream == nullptr || !WriteOn)
        return;
    WriteStartTag(stream, kTagDataSourceServer, true);
    GStdObject::WriteToXMBLStream(stream);
    for (GStdObject* source : std::vector<GStdObject*>(GetChildren()))
        source->WriteToXMBLStream(stream);
    WriteEndTag(stream, kTagDataSourceServer, true);
}

void GSourceServer::ReadComputedSource(GFileIO* reader, GDataSource* source)
{
    source->SetBroadcastEnableCount(source->GetBroadcastEnableCount() - 1);
    source->ReadFromFile(reader);
    // Comes after reading because the duplicate test uses the ID the source has by then.
    AddSource(source);
    source->SetBroadcastEnableCount(source->GetBroadcastEnableCount() + 1);
    PostAsyncMessageToID(source->GetID(), kMsgGenerateData, "GSourceServer", "ProcessTag", __LINE__);
}

bool GSourceServer::ProcessTag(GFileIO* reader, int tag)
{
    OSAssert(reader != nullptr, "GSourceServer", "ProcessTag", __LINE__);
    SetBroadcastEnableCount(GetBroadcastEnableCount() - 1);
    bool handled = true;
    switch (tag)
    {
    case kTagCalcColumnSource2:
        ReadComputedSource(reader, new GCalcColumnSource(this));
        break;
    case kTagCalcColumnSource:
    {
        // A temporary object takes in the older element, creates the new objects from it and is
        // deleted here.
        auto* older = new G3_0CalcColumnSource();
        older->SetBroadcastEnableCount(older->GetBroadcastEnableCount() - 1);
        older->ReadFromFile(reader);
        CreateNewObjects(older);
        delete older;
        break;
    }
    case kTagID:
        // The server keeps its own ID.
        reader->GetTagContent(tag);
        break;
    default:
        handled = GStdObject::ProcessTag(reader, tag);
        break;
    }
    SetBroadcastEnableCount(GetBroadcastEnableCount() + 1);
    return handled;
}

int GSourceServer::Message(int message, void* data)
{
    if (message == kMsgWriteYourself)
    {
        WriteToXMBLStream(static_cast<std::wostream*>(data));
        return 0;
    }
    if (message == kMsgDebugDump)
    {
        // DebugTrace already passes the message on; going further would send it to the sources a
        // second time.
        DebugTrace();
        return 0;
    }
    const int answer = MessageToAllChildren(message, data, false);
    return answer != 0 ? answer : GStdObject::Message(message, data);
}

void GSourceServer::DebugTrace()
{
    GStdObject::DebugTrace();
    MessageToAllChildren(kMsgDebugDump, nullptr, true);
}

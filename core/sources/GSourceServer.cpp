/*
 * Keeps the data sources of a document and a table of the kinds that can be made, keyed by type
 * code. Creation by type and reading by element tag both look a kind up in that table and call its
 * create function. Reading takes one of two paths: a plain source is read first and then joins the
 * list, while a device source joins through NewMBLSource and is read in place. The server owns
 * what is in its child list; a text import source stays outside it and is deleted by the call that
 * made it.
 */
#include "core/sources/GSourceServer.h"

#include <map>
#include <memory>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/sources/GCalcColumnSource.h"
#include "core/sources/GDataSource.h"
#include "core/app/GDocument.h"
#include "core/devices/GMBLPRXSource.h"
#include "core/sources/GFFTSource.h"
#include "core/objects/GFileIO.h"
#include "core/sources/GHistogramSource.h"
#include "core/collection/GMBLBrain.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/devices/GPortRef.h"
#include "core/foundation/GStringTable.h"
#include "core/sources/GTextImportSource.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"

namespace
{
// The local static is built on the first call, so a kind can register from another file's static
// initializer whatever the initialization order. Map entries keep their address when others are
// added, and none is erased here, so the pointers returned by the Find functions stay valid.
std::map<int, GSourceClass>& SourceClasses()
{
    static std::map<int, GSourceClass> classes;
    return classes;
}

// Leaves device false and initDevice empty, so ProcessTag sends these kinds to ReadSourceElement.
template <class Source> GSourceClass ComputedSource(int type, int elementTag)
{
    GSourceClass sourceClass;
    sourceClass.type = type;
    sourceClass.elementTag = elementTag;
    sourceClass.recomputeAfterRead = true;
    sourceClass.create = [](GStdObject* parent) -> GDataSource* { return new Source(parent); };
    return sourceClass;
}

// The sources computed from columns and the output control unit; the first
// call registers them.
void RegisterComputedSources()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    for (const GSourceClass& sourceClass :
         {ComputedSource<GCalcColumnSource>(kStdTypeSourceCalcColumn, kTagCalcColumnSource2),
          ComputedSource<GHistogramSource>(kStdTypeSourceHistogram, kTagHistogramSource),
          ComputedSource<GFFTSource>(kStdTypeSourceFFT, kTagFFTSource)})
        SourceClasses().emplace(sourceClass.type, sourceClass);
    // Lives for one import only and is never stored.
    GSourceClass textImport;
    // The element tag stays 0, so no lookup by tag finds this kind; NewTextImportSource reaches it
    // by type code.
    textImport.type = kStdTypeSourceTextImport;
    textImport.create = [](GStdObject* parent) -> GDataSource* { return new GTextImportSource(parent); };
    SourceClasses().emplace(textImport.type, textImport);
    // The digital output control unit: no device source.
    GSourceClass outputUnit;
    outputUnit.type = kStdTypeSourceMBLPRX;
    // With device left false the element is read by ReadSourceElement, and with recomputeAfterRead
    // left false no kMsgGenerateData is posted afterwards.
    outputUnit.elementTag = kTagMBLPRXSource;
    outputUnit.create = [](GStdObject* parent) -> GDataSource* { return new GMBLPRXSource(parent); };
    SourceClasses().emplace(outputUnit.type, outputUnit);
}

bool IsOutputControlSource(const GStdObject* source) { return source->GetStdType() == kStdTypeSourceMBLPRX; }

// The cast gives null for a null entry as well as for an object that is no data source, so callers
// can pass list entries unchecked.
bool IsDevice(GStdObject* object)
{
    auto* source = dynamic_cast<GDataSource*>(object);
    return source != nullptr && source->IsDeviceSource();
}

// The count is lowered while the object reads, without announcing anything.
struct StQuiet
{
    // The destructor gives back the one taken here on every way out of the scope, so guards can
    // nest on one object. The object must outlive its guard, which touches it once more at the
    // end.
    explicit StQuiet(GStdObject* object) : fObject(object)
    {
        fObject->SetBroadcastEnableCount(fObject->GetBroadcastEnableCount() - 1);
    }
    ~StQuiet() { fObject->SetBroadcastEnableCount(fObject->GetBroadcastEnableCount() + 1); }
    GStdObject* fObject;
};
}

void RegisterSourceClass(const GSourceClass& sourceClass)
{
    RegisterComputedSources();
    // Assigning replaces the whole entry in place: a pointer obtained earlier for this type code
    // then shows the new class.
    SourceClasses()[sourceClass.type] = sourceClass;
}

const GSourceClass* FindSourceClassByType(int type)
{
    RegisterComputedSources();
    auto found = SourceClasses().find(type);
    // A class without a create function counts as unknown, so callers can call create on a
    // non-null result without testing it.
    return found != SourceClasses().end() && found->second.create ? &found->second : nullptr;
}

const GSourceClass* FindSourceClassByTag(int elementTag)
{
    RegisterComputedSources();
    // Zero marks kinds that are never stored; without this test a lookup of 0 would match the text
    // import.
    if (elementTag == 0)
        return nullptr;
    // The map is walked in ascending type code, so if two kinds shared a tag the lower code would
    // win.
    for (const auto& entry : SourceClasses())
        if (entry.second.elementTag == elementTag && entry.second.create)
            return &entry.second;
    return nullptr;
}

GSourceServer::GSourceServer(GStdObject* parent) : GStdObject(kStdTypeSourceServer, parent) {}

// Done here, not left to the base class, so that the sources go while their parent is still a
// complete GSourceServer.
GSourceServer::~GSourceServer() { DeleteAllSources(); }

// --- The list ------------------------------------------------------------------------

int GSourceServer::AddSource(GDataSource* source)
{
    // The test is by ID, not by pointer: a different source whose ID is already in the subtree is
    // not inserted either, and it stays with the caller.
    if (source == nullptr || FindDescendantByID(source->GetID()) != nullptr)
        return -1;
    InsertObject(this, source, 0, true);
    source->SetParent(this);
    return -1;
}

void GSourceServer::DeleteAllSources()
{
    std::vector<GStdObject*> sources;
    // The list is emptied before anything stops or is deleted, so code called from a source finds
    // no children here and can't disturb the loops below.
    sources.swap(GetChildren());
    // A device source's workers stop while the whole source still exists:
    // they call its device operations.
    for (GStdObject* source : sources)
        if (IsDevice(source))
            static_cast<GDataSource*>(source)->StopGeneratingData();
    // Runs only after every device source has stopped, so no worker is still running when the
    // first source is deleted.
    for (GStdObject* source : sources)
        delete source;
}

void GSourceServer::DeleteNonDeviceSources()
{
    // Sources are taken off the list first and deleted afterwards, so the list never holds a
    // pointer to a deleted one while destructors run. Null entries are dropped from the list as
    // well.
    std::vector<GStdObject*> deleted;
    std::vector<GStdObject*>& children = GetChildren();
    for (auto it = children.begin(); it != children.end();)
    {
        if (*it != nullptr && (IsDevice(*it) || IsOutputControlSource(*it)))
        {
            ++it;
            continue;
        }
        if (*it != nullptr)
            deleted.push_back(*it);
        it = children.erase(it);
    }
    for (GStdObject* source : deleted)
        delete source;
}

std::vector<uint32_t> GSourceServer::GetDeviceSourceIDsOfType(int type) const
{
    std::vector<uint32_t> ids;
    for (GStdObject* child : GetChildren())
        if (child != nullptr && IsDevice(child) && (type == 0 || child->GetStdType() == type))
            ids.push_back(child->GetID());
    return ids;
}

GDataSource* GSourceServer::NewSourceOfType(int type)
{
    const GSourceClass* sourceClass = FindSourceClassByType(type);
    // The caller owns the result until AddSource takes it; being constructed with the server as
    // parent doesn't put it in the list.
    return sourceClass != nullptr ? sourceClass->create(this) : nullptr;
}

uint32_t GSourceServer::NewMBLSource(int type, const GPortRef* port)
{
    // The check relies on the numeric order of the type codes: a new device kind must have its
    // code within this range to be made here.
    const bool deviceType = (type >= kStdTypeSourceMBLTessora && type <= kStdTypeSourceMBLBrevanta);
    OSAssert(deviceType && type != kStdTypeSourceMBLSpectrometer, "GSourceServer", "NewMBLSource", __LINE__);
    // A type outside the range never reaches the factory, so a computed source can't be made by
    // this route.
    GDataSource* source = deviceType ? NewSourceOfType(type) : nullptr;
    if (source == nullptr)
    {
        // A device kind that has not joined yet: nothing is made.
        if (deviceType)
            Trace(L"No source class for device type " + ConvertLongToString(type) + L"; nothing created",
                  "GSourceServer", "NewMBLSource", __LINE__);
        return 0;
    }
    const bool outputControl = type == kStdTypeSourceMBLPRX;
    OSAssert(outputControl || source->IsDeviceSource(), "GSourceServer", "NewMBLSource", __LINE__);
    AddSource(source);
    const GSourceClass* sourceClass = FindSourceClassByType(type);
    // The port is bound only after the source has joined the list, so initDevice works on a source
    // that can be found by its ID. The class can't be null here, since the same lookup has just
    // produced the source.
    if (!outputControl && port != nullptr && sourceClass->initDevice)
        sourceClass->initDevice(source, *port);
    return source->GetID();
}

int GSourceServer::NewTextImportSource(TextImportRequest* request)
{
    // The smart pointer deletes the importer on every return, as it is never added to the list.
    std::unique_ptr<GDataSource> source(NewSourceOfType(kStdTypeSourceTextImport));
    OSAssert(dynamic_cast<GTextImportSource*>(source.get()) != nullptr, "GSourceServer", "NewTextImportSource",
             __LINE__);
    if (request == nullptr || source == nullptr)
        return -1;
    // The steps run in this order and the first that fails stops the rest: if ImportFromStream
    // fails, UserGenerateData isn't called and the answer is -1.
    const bool done =
        source->UserConfigure(request) && source->ImportFromStream(request) && source->UserGenerateData(request);
    return done ? 0 : -1;
}

// --- The document stream ---------------------------------------------------------------

void GSourceServer::WriteSources(std::wostream* stream, bool deviceSources)
{
    if (stream == nullptr || !WriteOn)
        return;
    // Sensors are looked up through the coordinator, so when there is none no device source is
    // written.
    GMBLBrain* coordinator = GetMBLBrain(false);
    WriteStartTag(stream, kTagDataSourceServer, true);
    GStdObject::WriteToXMBLStream(stream);
    // The loop runs over a copy of the list, so a change to the children during writing can't
    // invalidate it.
    for (GStdObject* source : std::vector<GStdObject*>(GetChildren()))
    {
        if (IsDevice(source))
        {
            // A device source without a sensor is not saved, and none goes
            // into an undo snapshot.
            if (!deviceSources || coordinator == nullptr ||
                coordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, source->GetID()).empty())
                continue;
        }
        source->WriteToXMBLStream(stream);
    }
    WriteEndTag(stream, kTagDataSourceServer, true);
}

void GSourceServer::WriteToXMBLStream(std::wostream* stream) { WriteSources(stream, true); }

void GSourceServer::WriteNonDeviceSources(std::wostream* stream) { WriteSources(stream, false); }

void GSourceServer::ReadSourceElement(GFileIO* reader, const GSourceClass& sourceClass)
{
    GDataSource* source = sourceClass.create(this);
    {
        StQuiet quiet(source);
        source->ReadFromFile(reader);
        // Added only after reading, so that AddSource checks the ID the source has once its
        // element is read.
        AddSource(source);
    }
    if (sourceClass.recomputeAfterRead)
        PostAsyncMessageToID(source->GetID(), kMsgGenerateData, "GSourceServer", "ProcessTag", __LINE__);
}

void GSourceServer::ReadDeviceSourceElement(GFileIO* reader, const GSourceClass& sourceClass)
{
    // Read without a port: a source from a document starts without hardware.
    GPortRef noPort;
    // Unlike a plain source, this one is in the list before its element is read, so reading may
    // change the ID it was created with. Below, created is good only for finding it and for
    // noticing that change.
    const uint32_t created = NewMBLSource(sourceClass.type, &noPort);
    auto* source = dynamic_cast<GDataSource*>(FindDescendantByID(created));
    OSAssert(source != nullptr, "GSourceServer", "ProcessTag", __LINE__);
    source->ReadFromFile(reader);
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (source->GetID() != created)
    {
        // Its stored ID was taken: the coordinator's sensors follow the new one.
        for (const GObjectIDPair& pair : GetObjectIDRemap())
            if (pair.newID == source->GetID())
            {
                // Recorded only for a pair whose new ID is the source's present one; if the ID
                // changed without such a pair, nothing is noted.
                if (coordinator != nullptr)
                    coordinator->deviceSourceIDChanges.push_back(pair);
                break;
            }
    }
    // A source read without its device gets its interface window as a
    // connected one does, under the ID it keeps.
    if (sourceClass.type != kStdTypeSourceMBLPRX && coordinator != nullptr &&
        coordinator->GetSourceByID(source->GetID(), false) != nullptr)
    {
        // A local copy whose address is passed, so the receiver must read the value before the
        // call returns.
        int32_t id = int32_t(source->GetID());
        MessageToAppBrain(kMsgCreateInterfaceWindow, &id);
    }
}

void GSourceServer::PassOverElement(GFileIO* reader, int tag)
{
    reader->GetTagContent(tag);
    const cppstring name = reader->GetCurrentTagName();
    Trace(L"No kind of source reads the element " + name, "GSourceServer", "ProcessTag", __LINE__);
    GApplicationBrain* brain = GetAppBrain();
    GDocument* document = brain != nullptr ? brain->GetDocument() : nullptr;
    if (document == nullptr)
        return;
    const cppstring note = ReplaceAll(GetStringByKey(L"IDSX_UNKNOWN_SOURCE_ELEMENT"),
                                      GetStringByKey(L"IDSX_UNKNOWN_SOURCE_ELEMENT_SUB"), name);
    // Each note is added once: two unread elements of one name give a single line, and a third
    // with another name adds a second line after a line break.
    if (document->ReadingErrorText.find(note) == cppstring::npos)
        document->ReadingErrorText += (document->ReadingErrorText.empty() ? cppstring() : cppstring(L"\n")) + note;
}

bool GSourceServer::ProcessTag(GFileIO* reader, int tag)
{
    OSAssert(reader != nullptr, "GSourceServer", "ProcessTag", __LINE__);
    // Covers the whole handling of a tag, including the base class's, and ends on every return.
    StQuiet quiet(this);
    switch (tag)
    {
    case kTagCalcColumnSource:
    {
        auto* older = new G3_0CalcColumnSource();
        {
            // The inner scope ends the guard before older is converted and deleted; a guard still
            // alive at the delete would touch a destroyed object.
            StQuiet readingOlder(older);
            older->ReadFromFile(reader);
        }
        CreateNewObjects(older);
        delete older;
        return true;
    }
    case kTagID:
        // The server keeps its own ID.
        reader->GetTagContent(tag);
        return true;
    // These tags are caught whether or not a class is registered for them, so one without a class
    // is passed over with a note instead of going to the base class.
    case kTagMBLPRXSource:
    case kTagMBLTessoraSource:
    case kTagMBLWendleSource:
    case kTagMBLUSBDirectTempSource:
    case kTagMBLPellquinSource:
    case kTagMBLOhausScoutProSource:
    case kTagMBLOceanOpticsSource:
    case kTagMBLGPSGarminSource:
    case kTagMBLQuistrelSource:
    case kTagMBLTrivoxSource:
    case kTagMBLBrevantaSource:
    case kTagCalcColumnSource2:
    case kTagHistogramSource:
    case kTagFFTSource:
    {
        const GSourceClass* sourceClass = FindSourceClassByTag(tag);
        if (sourceClass == nullptr)
            PassOverElement(reader, tag);
        else if (sourceClass->device)
            ReadDeviceSourceElement(reader, *sourceClass);
        else
            ReadSourceElement(reader, *sourceClass);
        return true;
    }
    default:
        return GStdObject::ProcessTag(reader, tag);
    }
}

// --- Messages --------------------------------------------------------------------------

int GSourceServer::Message(int message, void* data)
{
    switch (message)
    {
    case kMsgWriteYourself:
        WriteToXMBLStream(static_cast<std::wostream*>(data));
        return 0;
    case kMsgDebugDump:
        DebugTrace();
        return 0;
    case kMsgImportTextFile:
    case kMsgImportCSVFile:
    {
        auto* request = static_cast<TextImportRequest*>(data);
        if (request == nullptr)
            return -1;
        // Overwrites whatever kind the caller had set; the message alone decides it.
        request->kind = message == kMsgImportTextFile ? 1 : 5;
        return NewTextImportSource(request);
    }
    default:
    {
        // False ends the round at the first non-zero answer, while DebugTrace passes true to reach
        // every source.
        const int answer = MessageToAllChildren(message, data, false);
        return answer != 0 ? answer : GStdObject::Message(message, data);
    }
    }
}

void GSourceServer::DebugTrace()
{
    GStdObject::DebugTrace();
    MessageToAllChildren(kMsgDebugDump, nullptr, true);
}

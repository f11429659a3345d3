// The owner of every data source of the open document (object 13): it makes
// sources by type code, writes them as one element of the document and
// creates them again from their elements when reading.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

#include "core/objects/GStdObject.h"

class GDataSource;
class GPortRef;
struct TextImportRequest;

// A kind of source the server can make: its type code, the tag of its
// document element (0: never stored) and how to construct it.
struct GSourceClass
{
    int type = 0;
    int elementTag = 0;
    // Read from a document, it recomputes once the document has been read.
    bool recomputeAfterRead = false;
    // A source that talks to a device: made through the coordinator's path
    // and saved only with a sensor.
    bool device = false;
    std::function<GDataSource*(GStdObject* parent)> create;
    // Binds a new device source to its port; may be empty.
    std::function<void(GDataSource* source, const GPortRef& port)> initDevice;
    // The connect menu's entries of the kind: the ports not in use yet, each
    // with its connect kind (menu form: the texts the menu shows); may be
    // empty.
    std::function<void(bool menuForm, std::vector<cppstring>* names, std::vector<int32_t>* kinds)> getUnusedPorts;
    // Kinds that log on their own: the same ports, then the sources with
    // logged data to retrieve, by name and ID; may be empty.
    std::function<void(bool flag, std::vector<cppstring>* names, std::vector<int32_t>* kinds,
                       std::vector<cppstring>* remoteNames, std::vector<uint32_t>* remoteSourceIDs)>
        getRemoteRetrievalNames;
};

// Adds or replaces the kind of that type code.  The computed sources are
// known from the start; device sources add themselves when the program
// starts.
void RegisterSourceClass(const GSourceClass& sourceClass);
const GSourceClass* FindSourceClassByType(int type);
const GSourceClass* FindSourceClassByTag(int elementTag);

class GSourceServer : public GStdObject
{
public:
    explicit GSourceServer(GStdObject* parent);
    ~GSourceServer() override;

    // The DataSourceServer element: the object tags, then every source but
    // device sources without a sensor.
    void WriteToXMBLStream(std::wostream* stream) override;
    // The same with the sources that are not device sources, for an undo
    // snapshot.
    void WriteNonDeviceSources(std::wostream* stream);
    // One child element of DataSourceServer; computed sources recompute once
    // the document has been read.
    bool ProcessTag(GFileIO* reader, int tag) override;
    // 494 and 495 import a text or comma-separated file, 551 writes the
    // element, 57 dumps; others go to the sources up to the first non-zero
    // answer, then to the object base.
    int Message(int message, void* data) override;
    // The server's own description, then every source's.
    void DebugTrace() override;

    // Appends the source to the children and becomes its parent; nothing
    // for null or a source already in the subtree.  Always -1.
    int AddSource(GDataSource* source);
    // Unlinks and deletes every source.
    void DeleteAllSources();
    // Unlinks and deletes every source but device sources and the output
    // control source.
    void DeleteNonDeviceSources();
    // The device sources of that type (0: all), in list order.
    std::vector<uint32_t> GetDeviceSourceIDsOfType(int type) const;
    // A new source of the type with the server as parent, not yet added;
    // null for a type no class stands for.
    GDataSource* NewSourceOfType(int type);
    // A device source (or the output control source) added to the list and
    // bound to the port when one is given; its ID, 0 on failure.
    uint32_t NewMBLSource(int type, const GPortRef* port);
    // Runs one text import; 0 when every step succeeded, -1 otherwise.
    int NewTextImportSource(TextImportRequest* request);

private:
    void WriteSources(std::wostream* stream, bool deviceSources);
    // Reads the element of a new source and adds it.
    void ReadSourceElement(GFileIO* reader, const GSourceClass& sourceClass);
    void ReadDeviceSourceElement(GFileIO* reader, const GSourceClass& sourceClass);
    // Passes over an element no class reads and notes it for the reader.
    void PassOverElement(GFileIO* reader, int tag);
};

// The owner of every data source of the open document (object 13): it writes
// them as one element of the document and creates them again when reading.
#pragma once

#include <ostream>

#include "GStdObject.h"

class GDataSource;

class GSourceServer : public GStdObject
{
public:
    explicit GSourceServer(GStdObject* parent);
    ~GSourceServer() override;

    // The DataSourceServer element: the object tags, then every source.
    void WriteToXMBLStream(std::wostream* stream) override;
    // One child element of DataSourceServer; computed sources recompute once
    // the document has been read.
    bool ProcessTag(GFileIO* reader, int tag) override;
    // 551 writes the element; other messages go to the sources up to the
    // first non-zero answer, then to the object base.
    int Message(int message, void* data) override;
    // The server's own description, then every source's.
    void DebugTrace() override;

    // Appends the source to the children and becomes its parent; nothing
    // for null or a source already in the subtree.  Always -1.
    int AddSource(GDataSource* source);
    // Unlinks and deletes every source.
    void DeleteAllSources();

private:
    // Reads the element of a new source, adds it and asks it to recompute.
    void ReadComputedSource(GFileIO* reader, GDataSource* source);
};

// The owner of every data source of the open document (object 13).
#pragma once

#include "GStdObject.h"

class GDataSource;

class GSourceServer : public GStdObject
{
public:
    explicit GSourceServer(GStdObject* parent);
    ~GSourceServer() override;

    // Appends the source to the children and becomes its parent; nothing
    // for null or a source already in the subtree.  Always -1.
    int AddSource(GDataSource* source);
    // Unlinks and deletes every source.
    void DeleteAllSources();
};

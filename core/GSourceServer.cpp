#include "GSourceServer.h"

#include "GDataSource.h"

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
    sources.swap(GetChildren());
    for (GStdObject* source : sources)
        delete source;
}

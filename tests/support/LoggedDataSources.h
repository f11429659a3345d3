// Scripted sources that hold logged data and answer the logged-data
// questions as the devices of their kind do: the interface box (its data
// cannot wait, it can leave its sensors unset) and the handheld logger (its
// files stay on it; it delivers a document and clears what it gave).
#pragma once

#include <vector>

#include "core/objects/GStdTypes.h"
#include "core/sources/GSourceServer.h"
#include "tests/support/ScriptedDeviceSupport.h"

// A connected source of the kind in the server, its device holding the run.
inline ScriptedSource* AddLoggedDataSource(GSourceServer* server, int type, const std::vector<std::vector<double>>& run)
{
    auto* source = new ScriptedSource(type, server);
    server->AddSource(source);
    auto* device = new ScriptedDevice();
    device->loggedData = run;
    source->AttachDevice(device);
    return source;
}

inline ScriptedSource* AddInterfaceBoxWithLoggedData(GSourceServer* server, const std::vector<std::vector<double>>& run)
{
    ScriptedSource* source = AddLoggedDataSource(server, kStdTypeSourceMBLTessora, run);
    source->remoteDataMode = 0;
    source->keepsRemoteData = false;
    source->clearsAfterRetrieval = false;
    source->disablesSensors = true;
    return source;
}

inline ScriptedSource* AddHandheldLoggerWithLoggedData(GSourceServer* server,
                                                       const std::vector<std::vector<double>>& run)
{
    ScriptedSource* source = AddLoggedDataSource(server, kStdTypeSourceMBLBrevanta, run);
    source->remoteDataMode = 1;
    source->keepsRemoteData = true;
    source->clearsAfterRetrieval = true;
    source->disablesSensors = true;
    return source;
}

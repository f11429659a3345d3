/*
 * Routes messages to virtual operations and turns their bool results into 0 or -1. A subclass
 * overrides only what it supports: by default configuring and stopping succeed, while generating
 * and importing fail.
 */
#include "core/sources/GDataSource.h"

#include "core/objects/GMessages.h"
#include "core/foundation/GUtils.h"

GDataSource::GDataSource(int type, GStdObject* parent)
    : GStdObject(type, parent), fCreationTime(int32_t(OSGetTime()))
{
}

GDataSource::~GDataSource() = default;

namespace
{
int Answer(bool success) { return success ? 0 : -1; }
}

int GDataSource::Message(int message, void* data)
{
    switch (message)
    {
    case kMsgGenerateData:
        return Answer(GenerateData(data));
    case kMsgUserGenerateData:
        return Answer(UserGenerateData(data));
    case kMsgStopGeneratingData:
        // The result is dropped, so an override that returns false still answers 0.
        StopGeneratingData();
        return 0;
    case kMsgConfigure:
        return Answer(Configure(data));
    case kMsgUserConfigure:
        return Answer(UserConfigure(data));
    default:
        return GStdObject::Message(message, data);
    }
}

bool GDataSource::OSInitialize() { return false; }

bool GDataSource::IsLiveSource() { return false; }

bool GDataSource::IsDeviceSource() { return false; }

bool GDataSource::GenerateData(void*) { return false; }

bool GDataSource::StopGeneratingData() { return true; }

bool GDataSource::Configure(void*) { return true; }

bool GDataSource::UserConfigure(void*) { return true; }

bool GDataSource::UserGenerateData(void* data)
{
    // The data reach the configuring step only; generating gets null and must rely on what was
    // configured. A failed configuration generates nothing.
    if (!UserConfigure(data))
        return false;
    return GenerateData(nullptr);
}

bool GDataSource::ImportFromStream(void*) { return false; }

// The base of every object that produces column data: calculated columns and
// transforms, replays, text imports and the device sources.  It gives every
// source the same row of operations, with harmless defaults, and maps the
// messages 488 to 492 onto them.
#pragma once

#include <cstdint>

#include "core/objects/GStdObject.h"

class GDataSource : public GStdObject
{
public:
    // Every concrete source passes its own type code.
    GDataSource(int type, GStdObject* parent);
    ~GDataSource() override;

    // 488 GenerateData, 489 UserGenerateData, 490 StopGeneratingData,
    // 491 Configure, 492 UserConfigure: 0 on success, -1 on failure (490
    // always 0).  Any other message goes to the object base.
    int Message(int message, void* data) override;
    bool OSInitialize() override;

    // Data arrive over time while the user watches.
    virtual bool IsLiveSource();
    // The source owns a device connection.
    virtual bool IsDeviceSource();
    // Produces the source's data now; the base produces nothing.
    virtual bool GenerateData(void* data);
    virtual bool StopGeneratingData();
    // The record's layout belongs to the subclass.
    virtual bool Configure(void* data);
    // The form of Configure that may ask the user.
    virtual bool UserConfigure(void* data);
    // UserConfigure, then GenerateData when it succeeded.
    virtual bool UserGenerateData(void* data);
    virtual bool ImportFromStream(void* data);

    // Seconds since 1970 at construction.
    int32_t GetCreationTime() const { return fCreationTime; }

private:
    int32_t fCreationTime;
};

// The base of every object that produces column data.
#pragma once

#include "GStdObject.h"

class GDataSource : public GStdObject
{
public:
    // Every concrete source passes its own type code.
    GDataSource(int type, GStdObject* parent);
    ~GDataSource() override;
};

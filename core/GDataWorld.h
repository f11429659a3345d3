// The single container of every data set of the document (object 6).
#pragma once

#include <cstdint>
#include <vector>

#include "GStdObject.h"

class GDataSet;

class GDataWorld : public GStdObject
{
public:
    explicit GDataWorld(GStdObject* parent);
    ~GDataWorld() override;

    // The data set with the ID: the data world's subtree first, then the
    // registry; null when the ID names no data set.
    GDataSet* GetDataSetByID(uint32_t id) const;
    // The direct children of that data set with the type code (0 = all), in
    // child order; empty when the ID names no data set.
    std::vector<uint32_t> GetDataSetChildIDsOfType(uint32_t dataSetID, int type) const;
};

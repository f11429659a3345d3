// A run of new columns made one after another in one data set (a text
// import's columns).  The column index (core/data/GColumnIndex.h) now
// serves every new column, in a batch or not; the batch only marks the run.
// One batch at a time: a second one opened meanwhile does nothing.
#pragma once

#include "core/data/GColumnIndex.h"

class GDataSet;
class GStdObject;

class StNewColumnBatch
{
public:
    explicit StNewColumnBatch(GDataSet* dataSet);
    ~StNewColumnBatch();
    StNewColumnBatch(const StNewColumnBatch&) = delete;
    StNewColumnBatch& operator=(const StNewColumnBatch&) = delete;

    // The open batch of the data set, or null.
    static StNewColumnBatch* For(const GStdObject* dataSet);
    // The open batch, whatever its data set, or null.
    static StNewColumnBatch* Open();

private:
    GDataSet* fDataSet = nullptr;
    bool fActive = false;
};

// The base of the column meters (digital meter, gauge, thermometer): the
// column it follows.
#pragma once

#include "GUIObject.h"

class GUIMeter : public GUIObject
{
public:
    GUIMeter(int type, GStdObject* parent);
    ~GUIMeter() override;

    // The object tags, the page-object tags, then the column (MeterColumnID).
    void WriteToXMBLStream(std::wostream* stream) override;
    bool ProcessTag(GFileIO* reader, int tag) override;
    // A meter without a column is empty.
    bool IsEmpty() const override { return columnID == 0; }
    bool DisplaysColumn(uint32_t id) const override { return id != 0 && id == columnID; }

    uint32_t columnID = 0;
};

/*
 * Keeps the list of shown column IDs and the selected column and row, and writes the table's
 * element. AddColumns fills the list and subscribes the table to each new column; Message takes an
 * ID out again when its object is deleted.
 */
#include "GUITable.h"

#include <algorithm>

#include "GFileIO.h"
#include "GMessages.h"
#include "GStdTypes.h"

GUITable::GUITable(GStdObject* parent) : GUIObject(kStdTypePageTable, parent) {}

GUITable::~GUITable() = default;

void GUITable::WriteToXMBLStream(std::wostream* stream)
{
    if (!WriteOn)
        return;
    WriteStartTag(stream, kTagPageTable, true);
    GUIObject::WriteToXMBLStream(stream);
    WriteEndTag(stream, kTagPageTable, true);
}

int GUITable::Message(int message, void* data)
{
    if (message == kMsgObjectDeleted && data != nullptr)
    {
        // data points at the deleted object's ID. An ID that is not in the list matches nothing,
        // so other objects' deletions do no harm.
        const uint32_t id = *static_cast<const uint32_t*>(data);
        fColumnIDs.erase(std::remove(fColumnIDs.begin(), fColumnIDs.end(), id), fColumnIDs.end());
    }
    return GUIObject::Message(message, data);
}

bool GUITable::DisplaysColumn(uint32_t id) const
{
    return std::find(fColumnIDs.begin(), fColumnIDs.end(), id) != fColumnIDs.end();
}

bool GUITable::AddColumns(const std::vector<uint32_t>& ids)
{
    bool added = false;
    for (uint32_t id : ids)
    {
        GStdObject* column = FindObjectByID(id);
        // DisplaysColumn also sees IDs added earlier in this loop, so {5, 5} adds column 5 once.
        if (column == nullptr || column->GetStdType() != kStdTypeDataColumn || DisplaysColumn(id))
            continue;
        fColumnIDs.push_back(id);
        column->AddBroadcastTo(GetID());
        added = true;
    }
    if (added)
        XInvalidate();
    return added;
}

void GUITable::SetColumnSelection(uint32_t columnID, int32_t row)
{
    fSelectedColumnID = columnID;
    fSelectedRow = row;
    XInvalidate();
}

void GUITable::PrintTableData() { OSPrintTableData(); }

// No sheets by default; a derived table overrides this together with XPrDrawPage.
int32_t GUITable::XPrGetNumberOfPages(GXDrawingContext*, const GRealRect&) { return 0; }

void GUITable::XPrDrawPage(int32_t, GXDrawingContext*, const GRealRect&) {}

// Feeds arbitrary bytes as the element of a column to the tag reader and a
// column of a data set: as the whole element, or as the content of its cell
// list.  A column that read without damage is written and read again into a
// second column, which must get as many cells and read without damage too.
// Nothing may crash, hang or end the process.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <unistd.h>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GMessenger.h"
#include "core/resources/GPreferences.h"
#include "core/objects/GStdObject.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "fuzz/FuzzDriver.h"

namespace
{
GDataSet* Setup()
{
    static GDataSet* dataSet = nullptr;
    if (dataSet != nullptr)
        return dataSet;
    GApplicationBrain* brain = fuzz::Application("cells");
    GDataWorld* world = brain->GetDataWorld();
    dataSet = new GDataSet(world);
    world->AppendChild(dataSet);
    return dataSet;
}

GColumn* NewColumn(GDataSet* dataSet)
{
    GColumn* column = new GColumn(dataSet);
    dataSet->AppendChild(column);
    column->ClearCells(false);
    return column;
}

// Reads the element into the column; false when the reader found damage.
bool ReadInto(GColumn* column, const cppstring& text, bool lowLimits)
{
    std::wistringstream in(text);
    GFileIO reader(&in, 0, L"fuzz.cmbl");
    if (lowLimits)
    {
        reader.SetLimits(4096, 32);
        reader.SetLineLimit(64);
    }
    if (reader.GetNextTag() != kTagDataColumn)
        return false;
    column->ReadFromFile(&reader);
    return !reader.HasReadError();
}
}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GDataSet* dataSet = Setup();
    fuzz::TraceCapture traces;

    const uint8_t mode = size > 0 ? data[0] : 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0), size > 0 ? size - 1 : 0);
    const cppstring body = ConvertUTF8ToWide(bytes);
    cppstring element = L"<DataColumn>\n";
    if ((mode & 2) != 0)
        element += L"<ColumnDataType>" + ConvertLongToString(mode >> 5) + L"</ColumnDataType>\n<ColumnCells>\n" +
                   body + L"</ColumnCells>\n</DataColumn>\n";
    else
        element += body;

    ClearObjectIDRemap();
    GColumn* column = NewColumn(dataSet);
    if (ReadInto(column, element, (mode & 1) != 0))
    {
        std::wostringstream out;
        column->WriteToXMBLStream(&out);
        GColumn* again = NewColumn(dataSet);
        if (!ReadInto(again, out.str(), false) || again->GetCellCount() != column->GetCellCount())
            std::abort();
        dataSet->DeleteChildByID(again->GetID());
    }
    dataSet->DeleteChildByID(column->GetID());
    ApplyObjectIDRemap();
    // The recompute a read column asks of its data source is not wanted here.
    DeleteAllPendingMessages();

    return 0;
}

// Feeds bytes as a file to the text import, through the source server as the
// import commands reach it, into an empty data world.  The first byte
// chooses: bit 0 the comma-separated command (else the text command), bit 1
// the decimal comma, bit 2 an undo step, bits 3-5 the file's extension.  The
// rest is the file.  Whatever it holds, nothing may crash, hang, leak or end
// the process, and every column of a data set made gets one cell per data
// line, so all of them are of one length.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <locale>
#include <sstream>
#include <string>
#include <system_error>
#include <unistd.h>

#include "fuzz/FuzzDriver.h"
#include "fuzz/FuzzScratchFolder.h"
#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/resources/GPreferences.h"
#include "core/sources/GSourceServer.h"
#include "core/sources/GTextImportSource.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"

namespace
{

class CommaDecimal : public std::numpunct<char>
{
protected:
    char do_decimal_point() const override { return ','; }
};

class WideCommaDecimal : public std::numpunct<wchar_t>
{
protected:
    wchar_t do_decimal_point() const override { return L','; }
};

const std::locale& CommaLocale()
{
    static const std::locale comma(std::locale(std::locale::classic(), new CommaDecimal), new WideCommaDecimal);
    return comma;
}

// Every extension the import treats in its own way: refused, "TEXT" in upper
// case anywhere in it (counted sections), and the others, which the file's
// first lines decide.
const char* const kExtensions[8] = {".txt", ".csv", ".TEXT", ".aTEXT1", ".text", ".mbl", ".MBL", ""};

// Problems the import tells go nowhere: there is no display to show them.
void IgnoreProblem(const cppstring&) {}

GApplicationBrain* Setup()
{
    static GApplicationBrain* brain = nullptr;
    if (brain != nullptr)
        return brain;
    brain = fuzz::Application("import");
    GTextImportSource::SetProblemHook(IgnoreProblem);
    return brain;
}

bool WriteInput(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

// A data set the import made: every column has a cell for each data line,
// so all its columns are of one length.
void CheckDataSet(const GDataSet* dataSet)
{
    size_t cells = 0;
    bool first = true;
    for (uint32_t id : dataSet->GetColumnIDs(true))
    {
        const GColumn* column = dataSet->GetColumn(id);
        if (column == nullptr)
            std::abort();
        if (!first && column->GetCells().size() != cells)
            std::abort();
        cells = column->GetCells().size();
        first = false;
    }
}
}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GApplicationBrain* brain = Setup();
    if (size == 0)
        return 0;
    fuzz::TraceCapture traces;

    const uint8_t mode = data[0];
    const bool commaSeparated = (mode & 1) != 0;
    const bool decimalComma = (mode & 2) != 0;
    const bool recordUndo = (mode & 4) != 0;
    const std::string path = fuzz::ScratchFolderPath() + "input" + kExtensions[(mode >> 3) & 7];
    if (WriteInput(path, data + 1, size - 1))
    {
        GetAppPrefs()->SetNumberLocale(decimalComma ? CommaLocale() : std::locale::classic());
        GDataWorld* world = brain->GetDataWorld();
        TextImportRequest request;
        request.path = ConvertUTF8ToWide(path);
        request.recordUndo = recordUndo;
        const int answer =
            brain->GetSourceServer()->Message(commaSeparated ? kMsgImportCSVFile : kMsgImportTextFile, &request);
        if (answer != 0 && answer != -1)
            std::abort();
        for (uint32_t id : world->GetChildIDsOfType(kStdTypeDataSet))
            if (const GDataSet* dataSet = world->GetDataSetByID(id))
                CheckDataSet(dataSet);

        // The next input starts again from an empty data world.
        world->DeleteAllChildren();
        brain->ClearUndoHistory();
        DeliverAllPendingMessages();
        ClearPendingMessages();
        GetAppPrefs()->SetNumberLocale(std::locale::classic());
        unlink(path.c_str());
    }

    return 0;
}

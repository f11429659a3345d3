// Feeds arbitrary bytes as the texts typed into the events-with-entry
// prompt: a start time, a time-of-day format, the column's kind and units,
// then the typed text, stored as a kept point stores it.  Every text must
// give one new cell, a number or a text, at the row; nothing may crash.
// (A refused year asks for a message box, which needs the main window:
// such an input ends early.)
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/collection/GEventEntryText.h"
#include "core/data/GCell.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GTextUtils.h"
#include "fuzz/FuzzDriver.h"

namespace
{
struct EventsWithEntryFuzzNoWindow
{
};

GDataSet* EventsWithEntryFuzzDataSet()
{
    static GDataSet* dataSet = nullptr;
    if (dataSet != nullptr)
        return dataSet;
    GApplicationBrain* brain = fuzz::Application("eventsentry");
    // A year the format refuses is told in a message box, which needs the
    // main window; without one its check ends the process, here a throw.
    SetProcessExitHook([](int) { throw EventsWithEntryFuzzNoWindow{}; });
    GDataWorld* world = brain->GetDataWorld();
    dataSet = new GDataSet(world);
    world->AppendChild(dataSet);
    return dataSet;
}

const wchar_t* const kEventsWithEntryFuzzUnits[] = {L"s", L"min", L"h", L"ms", L"cm", L""};
}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 6)
        return 0;
    GDataSet* dataSet = EventsWithEntryFuzzDataSet();
    fuzz::TraceCapture traces;

    int32_t start = 0;
    std::memcpy(&start, data, sizeof start);
    const uint8_t kind = data[4];
    const uint8_t cellsBefore = data[5] % 4;
    const std::string rest(reinterpret_cast<const char*>(data) + 6, size - 6);
    const size_t split = rest.find('\n');
    const cppstring format = ConvertUTF8ToWide(rest.substr(0, split));
    const cppstring typed = split == std::string::npos ? cppstring() : ConvertUTF8ToWide(rest.substr(split + 1));

    auto* column = new GColumn(dataSet);
    dataSet->AppendChild(column);
    column->ClearCells(false);
    // Data types 0 (numbers), 1 to 3 (times of day) and 4 (text).
    column->SetDataType(int32_t(kind % 5));
    column->startTime = start;
    column->timeOfDayFormat = format;
    column->SetUnits(kEventsWithEntryFuzzUnits[(kind / 5) % 6]);
    for (uint8_t i = 0; i < cellsBefore; ++i)
        column->AppendValue(double(i));

    const uint32_t row = column->GetCellCount();
    try
    {
        PutEventEntryText(column, row, typed);
    }
    catch (const EventsWithEntryFuzzNoWindow&)
    {
        // The program shows the box over its window and goes on.
        dataSet->DeleteChildByID(column->GetID());
        return 0;
    }

    if (column->GetCellCount() != row + 1u)
        std::abort();
    const GCell& cell = column->GetCell(row);
    if (cell.kind == kCellKindText)
    {
        if (column->GetDataType() != kColumnDataText)
            std::abort();
    }
    else if (cell.kind != kCellKindNumber || !std::isfinite(cell.value))
        std::abort();
    dataSet->DeleteChildByID(column->GetID());
    return 0;
}

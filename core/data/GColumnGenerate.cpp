// Filling a manual column with generated values.
#include "core/data/GColumn.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GColumnOptions.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/foundation/GException.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"

namespace
{
// v written with d decimals and read back; false when it cannot be read.
bool RoundToDecimals(double v, int d, double* out)
{
    // Without decimals the value passes through unrounded.
    if (d <= 0)
    {
        *out = v;
        return true;
    }
    // Room for the 309 integer digits of the largest double, a sign, the point and 88 decimals;
    // snprintf cuts off what is longer.
    char text[400];
    std::snprintf(text, sizeof(text), "%.*f", d, v);
    char* end = nullptr;
    const double read = std::strtod(text, &end);
    if (end == text)
        return false;
    *out = read;
    return true;
}

// The sequence start, start + step, ..., n values, each rounded to the
// decimals of start and step.
std::vector<double> MakeSequence(double start, double step, uint32_t n)
{
    // The finer of the two decides: start 0.5 with step 0.25 gives two decimals, so 0.75 is not
    // rounded to 0.8.
    const int decimals = std::max(CountDecimalPlaces(step), CountDecimalPlaces(start));
    std::vector<double> values;
    values.reserve(n);
    for (uint32_t k = 0; k < n; ++k)
    {
        double v = 0.0;
        // Multiplying by k instead of adding the step repeatedly keeps rounding errors from piling
        // up. With start 0 and step 0.1, k = 3 gives 0.30000000000000004, which is rounded to 0.3.
        // A value that cannot be read back ends the sequence early.
        if (!RoundToDecimals(double(k) * step + start, decimals, &v))
            break;
        values.push_back(v);
    }
    return values;
}

// Kinds 2 to 5: the key of the first name and the number of names.
bool GetNameTable(int32_t kind, const wchar_t** key, uint32_t* count)
{
    switch (kind)
    {
    case 2:
        *key = L"IDSX_MONTH_NAME";
        *count = 12;
        return true;
    case 3:
        *key = L"IDSX_SHORT_MONTH_NAME";
        *count = 12;
        return true;
    case 4:
        *key = L"IDSX_DAY_OF_WEEK_NAME";
        *count = 7;
        return true;
    case 5:
        *key = L"IDSX_SHORT_DAY_OF_WEEK_NAME";
        *count = 7;
        return true;
    default:
        return false;
    }
}
}

// Stores the settings, empties the column, then fills it by kind. An unknown kind leaves the
// column empty and still answers true.
bool GColumn::GenerateData(int32_t kind, double start, double end, double increment, uint32_t nameStart,
                           uint32_t count)
{
    generateValues = true;
    generateType = kind;
    generateStart = start;
    generateEnd = end;
    generateIncrement = increment;
    generateNameStart = nameStart;
    generateCount = count;
    DeleteCells(0, kColumnEnd);
    GApplicationBrain* brain = GetAppBrain();
    GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr;
    OSAssert(world != nullptr, "GColumn", "GenerateData", __LINE__);

    // Kinds 1 to 5 keep the limit of the sequences.
    const uint32_t limit = uint32_t(kGenerateCellLimit);
    try
    {
        std::vector<double> values;
        if (kind == 0)
        {
            OSAssert(increment != 0.0 && start != end, "GColumn", "GenerateData", __LINE__);
            // The sign of the increment is ignored; the direction comes from start and end. From
            // 10 to 0 with increment 2 the step is -2, giving 10, 8, 6 and so on.
            const double step = end > start ? std::fabs(increment) : -std::fabs(increment);
            values = MakeSequence(start, step, GetNumberOfSequenceValues(start, end, step));
        }
        else if (kind == 1)
            values.assign(std::min(count, limit), start);

        const wchar_t* key = nullptr;
        uint32_t names = 0;
        if (kind == 0 || kind == 1)
        {
            // AppendValue broadcasts nothing, so announcing the new numbers is left to the caller.
            for (double v : values)
                if (GetDataType() == kColumnDataText)
                    AppendText(ConvertRealToString(v, 3, 0));
                else
                    AppendValue(v);
        }
        else if (GetNameTable(kind, &key, &names))
        {
            // Only the first name is looked up by key; the others must follow it directly in the
            // string table, in order.
            const uint32_t first = uint32_t(GetStringIndexByKey(key));
            const uint32_t n = std::min(count, limit);
            // The names wrap around: with 7 day names and nameStart 5, i = 2 gives (5 + 2) % 7 =
            // 0, the first name again.
            for (uint32_t i = 0; i < n; ++i)
                AppendText(GetStringByIndex(first + (nameStart + i) % names));
        }
        else if (kind == 6)
        {
            // Neither count nor the limit applies to kinds 6 and 7; the objects in the data world
            // decide the number of rows.
            for (GStdObject* child : world->GetChildren())
                if (auto* dataSet = dynamic_cast<GDataSet*>(child))
                    if (dataSet->ShowInDataBrowser)
                        AppendText(dataSet->GetName());
        }
        else if (kind == 7)
        {
            // Unlike kind 6, this also takes data sets that are not shown in the data browser.
            for (GStdObject* child : world->GetChildren())
                if (auto* dataSet = dynamic_cast<GDataSet*>(child))
                    for (GStdObject* object : dataSet->GetChildren())
                    {
                        auto* data = dynamic_cast<GTLXData*>(object);
                        OSAssert(data != nullptr, "GColumn", "GenerateData", __LINE__);
                        AppendText(data->GetFullName());
                    }
        }
    }
    catch (const std::bad_alloc&)
    {
        // Drops the rows appended before memory ran out, so that no partial list remains; the
        // stored settings stay.
        ClearCells(true);
        OSHandleBadAllocObject();
    }
    return true;
}

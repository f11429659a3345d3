// The trace colour and point-protector style of a new column.
#include "core/data/GDataSet.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/data/GColumnIndex.h"
#include "core/data/GDataWorld.h"
#include "core/collection/GMBLBrain.h"
#include "core/data/GNewColumnBatch.h"
#include "core/resources/GPreferences.h"
#include "core/resources/GXColor.h"

namespace
{
// The columns of a data set, or of the whole data world, in child order: the
// columns GetColumnIDs lists, as pointers, without a search per ID.
std::vector<GColumn*> ColumnsOfDataSet(const GStdObject* dataSet)
{
    std::vector<GColumn*> columns;
    // The child count is only an upper bound, since function models are children too and are
    // passed over.
    columns.reserve(dataSet->GetChildren().size());
    for (GStdObject* child : dataSet->GetChildren())
        if (auto* column = dynamic_cast<GColumn*>(child))
            columns.push_back(column);
    return columns;
}

// The shade of the default colour a column of the same name and units wears:
// the last match of the columns in the world's order.
void MatchSameColumn(GColumn* same, GColumn* column, const cppstring& name, const cppstring& units,
                     uint32_t* shade, bool* matched)
{
    // Name and units must both be equal; a column of the same name in other units lends no shade.
    if (same == column || same->GetName() != name || same->GetUnits() != units)
        return;
    for (uint32_t a = 0; a <= 4; ++a)
        for (uint32_t b = 0; b <= 3; ++b)
            if (ColorsEqual(same->GetColor(), GetDefaultColumnColor(a, b)))
            {
                *shade = b;
                *matched = true;
                // Leaves only the inner loop, so the later families are still compared and the
                // last match wins. Without a match, shade and matched keep what the caller or an
                // earlier column put there.
                break;
            }
}

// At most one batch is open at a time. The pointer does not own it; the batch that set it clears
// it.
StNewColumnBatch* gOpenBatch = nullptr;
}

// --- Batches of new columns ------------------------------------------------------------

StNewColumnBatch::StNewColumnBatch(GDataSet* dataSet) : fDataSet(dataSet)
{
    // A batch made while another is open, or without a data set, stays inactive, and the outer
    // batch remains the one that For and Open answer.
    if (gOpenBatch != nullptr || dataSet == nullptr)
        return;
    fActive = true;
    gOpenBatch = this;
}

StNewColumnBatch::~StNewColumnBatch()
{
    // Without this check the end of an inactive inner batch would close the outer one.
    if (fActive)
        gOpenBatch = nullptr;
}

// Answers the open batch only when it was made for this very data set; Open answers it whatever
// its data set.
StNewColumnBatch* StNewColumnBatch::For(const GStdObject* dataSet)
{
    return gOpenBatch != nullptr && dataSet != nullptr && gOpenBatch->fDataSet == dataSet ? gOpenBatch : nullptr;
}

StNewColumnBatch* StNewColumnBatch::Open() { return gOpenBatch; }

// --- The colour choice -------------------------------------------------------------------

void ChooseColumnColor(GDataSet* dataSet, GColumn* column)
{
    // Colour and style are chosen one after the other. A column that follows a sensor column
    // copies that colour and skips the colour search, but still gets a style of its own.
    OSAssert(dataSet != nullptr && column != nullptr, "GDataSetColor", "ChooseColumnColor", __LINE__);
    GApplicationBrain* brain = GetAppBrain();
    OSAssert(brain != nullptr, "GDataSetColor", "ChooseColumnColor", __LINE__);
    GDataWorld* world = brain->GetDataWorld();
    OSAssert(world != nullptr, "GDataSetColor", "ChooseColumnColor", __LINE__);

    GColumn* sensorColumn = SensorColumnToFollow(column);
    if (sensorColumn != nullptr)
        column->SetColor(sensorColumn->GetColor());

    // A new column at the end of its data set takes from the column index
    // what the passes over the columns below find.
    GColumnIndex* index = sensorColumn == nullptr ? GColumnIndex::Current() : nullptr;
    // The index stands in for the passes only when this is the last indexed column of the data
    // set; otherwise the lists are walked, with the same questions asked of them.
    if (index != nullptr && !index->IsLastIndexedColumn(dataSet, column))
        index = nullptr;

    std::vector<GColumn*> dataSetColumns;
    std::vector<GColumn*> worldColumns;
    uint32_t position = 0;
    uint32_t shade = 0;
    if (index != nullptr)
    {
        position = index->ColumnsBefore(column);
        shade = index->ColourShadeBefore(column);
    }
    else
    {
        dataSetColumns = ColumnsOfDataSet(dataSet);
        // Stops at the column itself, so only its predecessors count. A column not yet in the data
        // set meets no stop and is placed after all of them: with three columns present its
        // position is 3.
        for (GColumn* other : dataSetColumns)
        {
            if (other == column)
                break;
            ++position;
            if (CountsForColourShade(other))
                ++shade;
        }
        // Colours, names and styles are compared across the whole document, while position and
        // shade come from this data set alone.
        worldColumns = world->GetAllColumnPtrs();
    }

    if (sensorColumn == nullptr)
    {
        std::unordered_set<uint64_t> ownTaken;
        // Columns that follow a sensor column do not reserve their colour, so they are left out of
        // the taken set.
        if (index == nullptr)
            for (GColumn* other : worldColumns)
                if (other != column && SensorColumnToFollow(other) == nullptr)
                    ownTaken.insert(ColumnColorKey(other->GetColor()));
        const auto taken = [&](const GColor& color) {
            const uint64_t key = ColumnColorKey(color);
            return index != nullptr ? index->ColourTakenByOther(column, key) : ownTaken.count(key) != 0;
        };

        GColor working;
        // Looks for a free shade in the first family. If all four are taken, working ends as the
        // last of them, and the taken test further down starts the wider search.
        for (uint32_t b = 0; b <= 3; ++b)
        {
            working = GetDefaultColumnColor(0, b);
            if (!taken(working))
                break;
        }

        bool matched = false;
        const cppstring name = column->GetName();
        const cppstring units = column->GetUnits();
        // A match replaces the shade counted from the position. If the count gave 2 and a column
        // of the same name and units wears GetDefaultColumnColor(3, 1), the shade becomes 1.
        for (GColumn* other : index != nullptr ? index->OtherColumnsNamed(column, name) : worldColumns)
            MatchSameColumn(other, column, name, units, &shade, &matched);

        const bool familySame = GetAppPrefs()->ColorFamilySame;
        // A match enters here even when working is free, so that the new column can get the
        // matched shade instead of the first free one.
        if (matched || taken(working))
        {
            GMBLBrain* coordinator = GetMBLBrain(false);
            const size_t sensors =
                coordinator != nullptr ? coordinator->GetUnsortedSensorPtrVector(GMBLBrain::kSensorsInput, 0).size() : 0;
            // Without a coordinator the sensor count is 0, which takes the family branch when
            // familySame is set.
            if (sensors != 1 && familySame)
            {
                // Keeps the shade and varies the family. When the shade is taken in all five,
                // working stays as it was, so a colour may repeat.
                for (uint32_t a = 0; a <= 4; ++a)
                    if (!taken(GetDefaultColumnColor(a, shade)))
                    {
                        working = GetDefaultColumnColor(a, shade);
                        break;
                    }
            }
            else
            {
                // Takes the first free trace colour; if none of the 15 is free, working is kept.
                for (uint32_t i = 0; i < 15; ++i)
                    if (!taken(GetDefaultTraceColor(i)))
                    {
                        working = GetDefaultTraceColor(i);
                        break;
                    }
            }
        }

        // With familySame off, the first sensor column of the data set overrides everything chosen
        // above. When that is the column itself, it has no colour to copy and keeps its choice.
        if (!familySame)
        {
            GColumn* first = nullptr;
            if (index != nullptr)
                first = index->FirstSensorColumn(dataSet);
            else
                for (GColumn* candidate : dataSetColumns)
                    if (candidate->sensorColumn)
                    {
                        first = candidate;
                        break;
                    }
            if (first != nullptr && first != column)
                working = first->GetColor();
        }
        column->SetColor(working);
    }

    // Only the styles 0 to 16 are ever looked for.
    constexpr int32_t kStyleCount = GColumnIndex::kStyleCount;
    bool styleTaken[kStyleCount] = {};
    if (index != nullptr)
        for (int32_t style = 0; style < kStyleCount; ++style)
            styleTaken[style] = index->StyleTakenByOther(column, style);
    else
        for (GColumn* other : worldColumns)
            if (other != column && other->ppStyle >= 0 && other->ppStyle < kStyleCount)
                styleTaken[other->ppStyle] = true;
    // The position picks the style, wrapping round: with 17 styles, position 19 gives style 2.
    int32_t style = int32_t(position % kStyleCount);
    // The search for a replacement starts at 1, so style 0 comes only from the position. If no
    // candidate is free, the style from the position is kept and shared.
    if (styleTaken[style])
        for (int32_t candidate = 1; candidate < kStyleCount; ++candidate)
            if (!styleTaken[candidate])
            {
                style = candidate;
                break;
            }
    column->ppStyle = style;
}

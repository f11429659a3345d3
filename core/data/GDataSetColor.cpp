// The trace colour and point-protector style of a new column.
#include "core/data/GDataSet.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/sources/GCalcColumnSource.h"
#include "core/data/GColumn.h"
#include "core/data/GDataWorld.h"
#include "core/collection/GMBLBrain.h"
#include "core/data/GNewColumnBatch.h"
#include "core/resources/GPreferences.h"
#include "core/resources/GXColor.h"

namespace
{
// A calculated column computed from a sensor column wears that column's colour.
GColumn* SensorColumnToFollow(const GColumn* column)
{
    // A column without a data source is no calculated column.
    if (column->GetDataSourceID() == 0)
        return nullptr;
    return column->IsCalculatedColumn() ? column->GetDependentSensorColumn(false) : nullptr;
}

// A calculated column whose inputs reach a sensor's raw input column does not
// count for the colour position.
bool CountsForColour(GColumn* column)
{
    if (column->GetDataSourceID() == 0)
        return true;
    auto* source = dynamic_cast<GCalcColumnSource*>(column->GetDataSource());
    if (source == nullptr)
        return true;
    std::vector<uint32_t> upstream;
    source->CollectUpstreamColumnIDs(upstream);
    for (uint32_t id : upstream)
        if (auto* input = dynamic_cast<GColumn*>(FindObjectByID(id)))
            if (input->sensorInputColumn)
                return false;
    return true;
}

// The columns of a data set, or of the whole data world, in child order: the
// columns GetColumnIDs lists, as pointers, without a search per ID.
std::vector<GColumn*> ColumnsOf(const GStdObject* dataSet)
{
    std::vector<GColumn*> columns;
    columns.reserve(dataSet->GetChildren().size());
    for (GStdObject* child : dataSet->GetChildren())
        if (auto* column = dynamic_cast<GColumn*>(child))
            columns.push_back(column);
    return columns;
}

// The colours in use, each kept once.
class TakenColors
{
public:
    TakenColors() : fKeys(fOwn) {}
    // The keys of a batch, which the batch keeps.
    explicit TakenColors(std::unordered_set<uint64_t>& keys) : fKeys(keys) {}
    void Add(const GColor& color) { fKeys.insert(ColumnColorKey(color)); }
    bool Has(const GColor& color) const { return fKeys.count(ColumnColorKey(color)) != 0; }

private:
    std::unordered_set<uint64_t> fOwn;
    std::unordered_set<uint64_t>& fKeys;
};

// The shade of the default colour a column of the same name and units wears:
// the last match of the columns in the world's order.
void MatchSameColumn(GColumn* same, GColumn* column, const cppstring& name, const cppstring& units,
                     uint32_t* shade, bool* matched)
{
    if (same == column || same->GetName() != name || same->GetUnits() != units)
        return;
    for (uint32_t a = 0; a <= 4; ++a)
        for (uint32_t b = 0; b <= 3; ++b)
            if (ColorsEqual(same->GetColor(), GetDefaultColumnColor(a, b)))
            {
                *shade = b;
                *matched = true;
                break;
            }
}

StNewColumnBatch* gOpenBatch = nullptr;
}

uint64_t ColumnColorKey(const GColor& color)
{
    return (uint64_t(uint16_t(color.red)) << 32) | (uint64_t(uint16_t(color.green)) << 16) | uint16_t(color.blue);
}

// --- Batches of new columns ------------------------------------------------------------

StNewColumnBatch::StNewColumnBatch(GDataSet* dataSet) : fDataSet(dataSet)
{
    GApplicationBrain* brain = GetAppBrain();
    GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr;
    if (gOpenBatch != nullptr || dataSet == nullptr || world == nullptr)
        return;
    fActive = true;
    gOpenBatch = this;
    for (GStdObject* child : dataSet->GetChildren())
    {
        if (auto* data = dynamic_cast<GTLXData*>(child))
            fNames.insert(data->GetName());
        if (auto* column = dynamic_cast<GColumn*>(child))
        {
            ++position;
            if (CountsForColour(column))
                ++shade;
            if (firstSensorColumn == nullptr && column->sensorColumn)
                firstSensorColumn = column;
        }
    }
    for (GColumn* column : world->GetAllColumnPtrs())
    {
        if (SensorColumnToFollow(column) == nullptr)
            takenColors.insert(ColumnColorKey(column->GetColor()));
        columnsByName[column->GetName()].push_back(column);
        if (column->ppStyle >= 0 && column->ppStyle < kStyleCount)
            styleTaken[column->ppStyle] = true;
    }
    for (uint32_t id : world->GetDescendantIDsOfType(kStdTypeDataColumn))
        if (auto* column = dynamic_cast<GColumn*>(FindObjectByID(id)))
            if (column->IsCalculatedColumn())
                fCalculatedColumns.push_back(column);
    fHighestColumnID = world->GetHighestIDOfType(0, kStdTypeDataColumn);
}

StNewColumnBatch::~StNewColumnBatch()
{
    if (fActive)
        gOpenBatch = nullptr;
}

StNewColumnBatch* StNewColumnBatch::For(const GStdObject* dataSet)
{
    return gOpenBatch != nullptr && dataSet != nullptr && gOpenBatch->fDataSet == dataSet ? gOpenBatch : nullptr;
}

StNewColumnBatch* StNewColumnBatch::Open() { return gOpenBatch; }

void StNewColumnBatch::ColumnAdded(GColumn* column)
{
    if (fFresh == column)
        fFresh = nullptr;
    fNames.insert(column->GetName());
    ++position;
    if (CountsForColour(column))
        ++shade;
    if (firstSensorColumn == nullptr && column->sensorColumn)
        firstSensorColumn = column;
    if (SensorColumnToFollow(column) == nullptr)
        takenColors.insert(ColumnColorKey(column->GetColor()));
    columnsByName[column->GetName()].push_back(column);
    if (column->ppStyle >= 0 && column->ppStyle < kStyleCount)
        styleTaken[column->ppStyle] = true;
    if (column->GetID() > fHighestColumnID)
        fHighestColumnID = column->GetID();
}

cppstring StNewColumnBatch::UniqueChildName(const cppstring& root, const cppstring& rootAndSpace)
{
    if (fNames.count(root) == 0)
        return root;
    // The names only grow while the batch is open: the first free number
    // never falls.
    uint32_t& next = fNextNumber[root];
    if (next < 2)
        next = 2;
    cppstring name = rootAndSpace + ConvertUnsignedLongToString(next);
    while (fNames.count(name) != 0)
        name = rootAndSpace + ConvertUnsignedLongToString(++next);
    return name;
}

// --- The colour choice -------------------------------------------------------------------

void ChooseColumnColor(GDataSet* dataSet, GColumn* column)
{
    OSAssert(dataSet != nullptr && column != nullptr, "GDataSetColor", "ChooseColumnColor", __LINE__);
    GApplicationBrain* brain = GetAppBrain();
    OSAssert(brain != nullptr, "GDataSetColor", "ChooseColumnColor", __LINE__);
    GDataWorld* world = brain->GetDataWorld();
    OSAssert(world != nullptr, "GDataSetColor", "ChooseColumnColor", __LINE__);

    GColumn* sensorColumn = SensorColumnToFollow(column);
    if (sensorColumn != nullptr)
        column->SetColor(sensorColumn->GetColor());

    // A new column at the end of a batch's data set takes what the passes
    // over the columns below find from the batch's indexes.
    StNewColumnBatch* batch = StNewColumnBatch::For(dataSet);
    if (batch != nullptr &&
        (sensorColumn != nullptr || dataSet->GetChildren().empty() || dataSet->GetChildren().back() != column))
        batch = nullptr;

    std::vector<GColumn*> dataSetColumns;
    std::vector<GColumn*> worldColumns;
    uint32_t position = 0;
    uint32_t shade = 0;
    if (batch != nullptr)
    {
        position = batch->position;
        shade = batch->shade;
    }
    else
    {
        dataSetColumns = ColumnsOf(dataSet);
        for (GColumn* other : dataSetColumns)
        {
            if (other == column)
                break;
            ++position;
            if (CountsForColour(other))
                ++shade;
        }
        worldColumns = world->GetAllColumnPtrs();
    }

    if (sensorColumn == nullptr)
    {
        TakenColors ownTaken;
        std::unique_ptr<TakenColors> batchTaken;
        if (batch != nullptr)
            batchTaken = std::make_unique<TakenColors>(batch->takenColors);
        const TakenColors& taken = batch != nullptr ? *batchTaken : ownTaken;
        if (batch == nullptr)
            for (GColumn* other : worldColumns)
                if (other != column && SensorColumnToFollow(other) == nullptr)
                    ownTaken.Add(other->GetColor());

        GColor working;
        for (uint32_t b = 0; b <= 3; ++b)
        {
            working = GetDefaultColumnColor(0, b);
            if (!taken.Has(working))
                break;
        }

        bool matched = false;
        const cppstring name = column->GetName();
        const cppstring units = column->GetUnits();
        if (batch != nullptr)
        {
            const auto same = batch->columnsByName.find(name);
            if (same != batch->columnsByName.end())
                for (GColumn* other : same->second)
                    MatchSameColumn(other, column, name, units, &shade, &matched);
        }
        else
            for (GColumn* other : worldColumns)
                MatchSameColumn(other, column, name, units, &shade, &matched);

        const bool familySame = GetAppPrefs()->ColorFamilySame;
        if (matched || taken.Has(working))
        {
            GMBLBrain* coordinator = GetMBLBrain(false);
            const size_t sensors =
                coordinator != nullptr ? coordinator->GetSensorPtrVector(GMBLBrain::kSensorsInput, 0).size() : 0;
            if (sensors != 1 && familySame)
            {
                for (uint32_t a = 0; a <= 4; ++a)
                    if (!taken.Has(GetDefaultColumnColor(a, shade)))
                    {
                        working = GetDefaultColumnColor(a, shade);
                        break;
                    }
            }
            else
            {
                for (uint32_t i = 0; i < 15; ++i)
                    if (!taken.Has(GetDefaultTraceColor(i)))
                    {
                        working = GetDefaultTraceColor(i);
                        break;
                    }
            }
        }

        if (!familySame)
        {
            GColumn* first = nullptr;
            if (batch != nullptr)
                first = batch->firstSensorColumn;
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
    constexpr int32_t kStyleCount = StNewColumnBatch::kStyleCount;
    bool styleTaken[kStyleCount] = {};
    if (batch != nullptr)
        std::copy(batch->styleTaken, batch->styleTaken + kStyleCount, styleTaken);
    else
        for (GColumn* other : worldColumns)
            if (other != column && other->ppStyle >= 0 && other->ppStyle < kStyleCount)
                styleTaken[other->ppStyle] = true;
    int32_t style = int32_t(position % kStyleCount);
    if (styleTaken[style])
        for (int32_t candidate = 1; candidate < kStyleCount; ++candidate)
            if (!styleTaken[candidate])
            {
                style = candidate;
                break;
            }
    column->ppStyle = style;
}

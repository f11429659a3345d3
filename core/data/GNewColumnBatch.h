// A run of new columns made one after another in one data set (a text
// import's columns): while the batch is open, each new column of that data
// set takes its name, colour, point style and carried-over settings from
// indexes built once when the batch began, so that N columns cost about N
// times one column and not a pass over every column each.
//
// While a batch is open only its data set's new columns (NewColumn) may join
// the data world; no column or data object may leave it, and no column may
// change its name, units, colour, point style, sensor flags or data source,
// except the new columns' own units and short names.  One batch at a time: a
// second one opened meanwhile does nothing.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/foundation/cppstring.h"

class GColumn;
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

    // The column made by NewColumn that is about to join the data set: it is
    // in no object's children yet.
    void SetFreshColumn(GColumn* column) { fFresh = column; }
    bool IsFreshColumn(const GColumn* column) const { return column != nullptr && column == fFresh; }
    // The new column has joined the data set with its name, colour and style.
    void ColumnAdded(GColumn* column);

    // The first of base, "base 2", "base 3" ... that no child of the data set
    // has (the root as MakeUniqueChildName makes it).
    cppstring UniqueChildName(const cppstring& root, const cppstring& rootAndSpace);

    // The highest ID of a column in the data world.
    uint32_t HighestColumnID() const { return fHighestColumnID; }
    // The world's calculated columns, in the world's order.
    const std::vector<GColumn*>& CalculatedColumns() const { return fCalculatedColumns; }

    // What the colour choice needs of the columns already there.
    uint32_t position = 0;
    uint32_t shade = 0;
    std::unordered_set<uint64_t> takenColors;
    // The world's columns by name, in the world's order.
    std::unordered_map<cppstring, std::vector<GColumn*>> columnsByName;
    // The data set's first sensor column, or null.
    GColumn* firstSensorColumn = nullptr;
    static constexpr int32_t kStyleCount = 17;
    bool styleTaken[kStyleCount] = {};

private:
    GDataSet* fDataSet = nullptr;
    bool fActive = false;
    GColumn* fFresh = nullptr;
    std::unordered_set<cppstring> fNames;
    std::unordered_map<cppstring, uint32_t> fNextNumber;
    uint32_t fHighestColumnID = 0;
    std::vector<GColumn*> fCalculatedColumns;
};

// Colours compare by red, green and blue alone, and so does the key.
struct GColor;
uint64_t ColumnColorKey(const GColor& color);

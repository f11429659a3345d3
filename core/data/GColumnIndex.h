// What a new column's name, colour, point style and carried-over settings
// need of the data world's columns, kept up to date so that making a column
// costs the same with 100 columns as with 10,000.
//
// The index follows every change through the notes below: an object
// appended at the end of a data set (or an empty data set at the end of the
// world), a data object's name, colour or point style, a data set's children
// put in another order, a plain column's data source and, in a world without
// calculated columns, a sensor flag are taken in place; any other change of
// the world's or a data set's children, of an ID, a data source, a formula or
// a sensor flag drops the index, which is built again from the columns when
// it is next asked for.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/data/GNameHashTable.h"
#include "core/foundation/cppstring.h"

struct GColor;
class GColumn;
class GDataSet;
class GDataWorld;
class GStdObject;
class GTLXData;

class GColumnIndex
{
public:
    // The index of the application's data world, built when it was dropped;
    // null without an application object or a data world.
    static GColumnIndex* Current();
    // The index when it is up to date, else null (nothing is built).
    static GColumnIndex* IfKept();
    // Without the index every new column walks the columns as before (tests
    // and benchmarks compare the two).
    static void SetUnused(bool unused);

    // --- Notes of changes (cheap when nothing is indexed) ----------------------
    static void Drop();
    // The parent's children changed in another way than an append.
    static void ChildrenChanged(const GStdObject* parent);
    // The parent's children are the same ones in another order.
    static void ChildrenReordered(const GStdObject* parent);
    // The child has just been appended at the end of the parent's children.
    static void ChildAppended(const GStdObject* parent, GStdObject* child);
    // A data object's colour or point style changed.
    static void DataObjectChanged(const GTLXData* object);
    // A data object's name changed from the old one.
    static void DataObjectRenamed(const GTLXData* object, const cppstring& oldName);
    // A change the index cannot follow in place (a data source, a formula,
    // a sensor flag, a colour read from a stream) of that object.
    static void DataObjectReshaped(const GStdObject* object);
    static void DataReshaped(const GTLXData* object);
    // A column's sensor flag changed: taken in place while the world has no
    // calculated column (their colours and shades follow the flags).
    static void SensorFlagChanged(const GTLXData* object);
    // A data object's data source changed: taken in place for a column that
    // is no calculated column before or after.
    static void DataSourceChanged(const GTLXData* object);

    // --- Queries -----------------------------------------------------------------
    // Whether the column is the last child of its indexed data set.
    bool IsLastIndexedColumn(const GDataSet* dataSet, const GColumn* column) const;
    // The first of root, "root 2", "root 3" ... that no data child of the
    // indexed data set has; false when the data set is not indexed.
    bool UniqueChildName(const GDataSet* dataSet, const cppstring& root, const cppstring& rootAndSpace,
                         cppstring* name);

    // For an indexed column, the last child of its data set: the columns
    // before it, those that count for the colour position, and the data
    // set's first sensor column.
    uint32_t ColumnsBefore(const GColumn* column) const;
    uint32_t ColourShadeBefore(const GColumn* column) const;
    GColumn* FirstSensorColumn(const GDataSet* dataSet) const;
    // Whether a column other than this one that wears its own colour wears
    // the colour.
    bool ColourTakenByOther(const GColumn* column, uint64_t colorKey) const;
    // Whether a column other than this one has the point style (0 to 16).
    bool StyleTakenByOther(const GColumn* column, int32_t style) const;
    // The other columns of the name, in the world's order.
    std::vector<GColumn*> OtherColumnsNamed(const GColumn* column, const cppstring& name) const;

    // The highest ID of a column in the data world.
    uint32_t HighestColumnID() const { return fHighestColumnID; }
    // The world's calculated columns, in the world's order.
    const std::vector<GColumn*>& CalculatedColumns() const { return fCalculated; }

    static constexpr int32_t kStyleCount = 17;

private:
    // An indexed data object; its slot in fEntries is kept by the object.
    struct Entry
    {
        const GStdObject* object = nullptr;
        const GDataSet* dataSet = nullptr;
        uint64_t nameHash = 0;   // HashName of the name it is indexed under
        bool column = false;
        bool ownColour = false;   // does not follow a sensor column's colour
        bool countsForShade = false;
        uint64_t colorKey = 0;
        int32_t style = -1;
        uint64_t order = 0;       // the world's order
    };
    struct DataSetEntry
    {
        uint64_t ordinal = 0;
        uint64_t nextPosition = 0;
        uint32_t columns = 0;
        uint32_t shade = 0;
        GColumn* firstSensor = nullptr;
        // root -> n: "root 2" ... "root n-1" are all taken.
        std::unordered_map<cppstring, uint32_t> nextNumber;
    };

    void Build(GDataWorld* world);
    void Release();
    void AddDataSet(const GDataSet* dataSet);
    void AddChild(const GDataSet* dataSet, GStdObject* child, bool inPlace);
    void Count(const Entry& entry, int delta);
    // The object's entry, or null when it is not indexed.
    Entry* Find(const GStdObject* object);
    const Entry* Find(const GStdObject* object) const;
    // The entry of an indexed object (std::out_of_range for another).
    const Entry& EntryOf(const GStdObject* object) const;
    // Whether a data child of the data set has the name.
    bool NameTaken(const GDataSet* dataSet, const DataSetEntry& entry, const cppstring& name) const;

    GDataWorld* fWorld = nullptr;
    bool fValid = false;
    bool fUnused = false;
    uint64_t fNextOrdinal = 0;
    std::vector<Entry> fEntries;
    std::unordered_map<const GStdObject*, DataSetEntry> fDataSets;
    std::unordered_map<uint64_t, uint32_t> fColours;
    uint32_t fStyles[kStyleCount] = {};
    // The data children of every data set by name in their data set
    // (HashNameIn), and the columns by name.
    GNameHashTable fNames;
    GNameHashTable fColumnsByName;
    uint32_t fHighestColumnID = 0;
    std::vector<GColumn*> fCalculated;
};

// Colours compare by red, green and blue alone, and so does the key.
uint64_t ColumnColorKey(const GColor& color);
// The sensor column whose colour a calculated column computed from it wears,
// or null.
GColumn* SensorColumnToFollow(const GColumn* column);
// False for a calculated column whose inputs reach a sensor's raw input
// column: it does not count for the colour position.
bool CountsForColourShade(GColumn* column);

// A column's field that the index keeps: reads as its value, and every
// assignment tells the index (the point style is taken in place, a sensor
// flag is taken as SensorFlagChanged takes it); an unchanged value is no
// change.
template <typename T, bool kReshapes>
class GColumnIndexedField
{
public:
    GColumnIndexedField(const GTLXData* owner, T value) : fOwner(owner), fValue(value) {}
    GColumnIndexedField(const GColumnIndexedField&) = delete;
    GColumnIndexedField& operator=(const GColumnIndexedField& other) { return *this = other.fValue; }
    GColumnIndexedField& operator=(T value)
    {
        if (value == fValue)
            return *this;
        fValue = value;
        if (kReshapes)
            GColumnIndex::SensorFlagChanged(fOwner);
        else
            GColumnIndex::DataObjectChanged(fOwner);
        return *this;
    }
    operator T() const { return fValue; }

private:
    const GTLXData* fOwner;
    T fValue;
};

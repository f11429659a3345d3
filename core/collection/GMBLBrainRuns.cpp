// Stored runs: the latest run copied into a new data set named "Run n".
#include "core/collection/GMBLBrain.h"

#include <algorithm>

#include "core/app/GApplicationBrain.h"
#include "core/data/GCalcColumnOptions.h"
#include "core/data/GCell.h"
#include "core/data/GColumnOptions.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/sources/GCalcColumnSource.h"

namespace
{
// The text of the name where the pattern has its placeholder; empty when the
// pattern has none or the name lacks its prefix or suffix.
cppstring GetPatternPlaceholderText(const cppstring& name, const cppstring& pattern, const cppstring& placeholder)
{
    // An empty placeholder must be ruled out first: find would report it at position 0, and the
    // whole pattern would then count as a suffix.
    const size_t at = placeholder.empty() ? cppstring::npos : pattern.find(placeholder);
    if (at == cppstring::npos)
        return cppstring();
    const cppstring prefix = pattern.substr(0, at);
    const cppstring suffix = pattern.substr(at + placeholder.size());
    // The length test has to come first. It stops prefix and suffix from sharing characters in a
    // short name, and it keeps the unsigned subtraction in the suffix test from wrapping round.
    if (name.size() < prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return cppstring();
    // With the pattern "Run #" and the placeholder "#", the name "Run 12" gives "12" and "Run "
    // gives an empty text.
    return name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
}

// The whole text is a whole number ("2a" is not).
bool IsWholeIntegerText(const cppstring& text, int32_t* value)
{
    // One leading sign is stepped over. An empty text or a sign alone leaves start equal to the
    // size and is refused.
    const size_t start = !text.empty() && (text[0] == L'+' || text[0] == L'-') ? 1 : 0;
    if (start == text.size())
        return false;
    // The digits are checked here, so "1.5" or " 3" fails before IsIntegerString is asked for the
    // value.
    for (size_t i = start; i < text.size(); ++i)
        if (text[i] < L'0' || text[i] > L'9')
            return false;
    return IsIntegerString(text, value);
}

// True for the three kinds of column computed from other data. StoreLatestRun lets such a column
// in on the strength of the columns it depends on, even when it has no cells itself.
bool IsDerived(const GColumn* column)
{
    return column->IsCalculatedColumn() || column->IsFFTColumn() || column->IsHistogramColumn();
}

// The copy of one column of the latest run in the stored run; null when it
// cannot be made.
GColumn* CopyColumnDefinition(GDataSet* storedRun, GColumn* old, bool* timeOfDayStored)
{
    GColumn* copy = nullptr;
    auto* calc = dynamic_cast<GCalcColumnSource*>(old->GetDataSource());
    // Both tests are needed: only a derived column whose source is a GCalcColumnSource has an
    // equation to carry over. All others take the plain branch.
    if (IsDerived(old) && calc != nullptr)
    {
        copy = storedRun->AddNewCalculatedColumn(old->GetName(), old->GetShortName(), old->GetUnits(),
                                                 calc->GetEquation());
        OSAssert(copy != nullptr, "GMBLBrain.cpp", "StoreLatestRun", __LINE__);
        if (copy == nullptr)
            return nullptr;
        copy->SetCalcColumnMultiDlgOptions(old->GetCalcColumnMultiDlgOptions());
        copy->calcEquation = old->calcEquation;
    }
    else
    {
        // An FFT or histogram output is kept as plain values.
        copy = storedRun->AddNewColumn(old->GetName(), old->GetShortName(), old->GetUnits(), false, true);
        OSAssert(copy != nullptr, "GMBLBrain.cpp", "StoreLatestRun", __LINE__);
        if (copy == nullptr)
            return nullptr;
        copy->ApplyColumnOptions(old->GetColumnOptions(false));
        // The caller's flag is only ever set here, so a single time-of-day column among all those
        // copied is enough to bring up the message at the end of StoreLatestRun.
        if (old->IsTimeOfDay())
        {
            copy->SetDataType(old->GetDataType());
            copy->timeOfDayFormat = old->timeOfDayFormat;
            *timeOfDayStored = true;
        }
        copy->startTime = old->startTime;
        copy->lastDataCollectedMode = old->lastDataCollectedMode;
    }
    // These flags cut the copy off from the sensor and let the user delete it, while the
    // protection is taken over from the original.
    copy->userCreated = false;
    copy->sensorColumn = false;
    copy->sensorInputColumn = false;
    copy->allowUserDelete = true;
    copy->isProtected = old->isProtected;
    // A calculated copy gets the cells too, so it holds the run's values before its references are
    // remapped to the stored run.
    copy->SetCells(old->GetCells());
    copy->collectionTimeUnit = old->collectionTimeUnit;
    return copy;
}
}   // namespace

cppstring GMBLBrain::GetNextRunName() const
{
    const cppstring pattern = GetStringByKey(L"IDSX_RUN");
    const cppstring placeholder = GetStringByKey(L"IDSX_RUN_SUB");
    GApplicationBrain* brain = GetAppBrain();
    GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr;
    OSAssert(world != nullptr, "GMBLBrain.cpp", "GetNextRunName", __LINE__);
    // Counting goes from the highest number found, so gaps are not filled: with "Run 1" and "Run
    // 4" present the next is 5. The sum is made in 64 bits because a name may hold the largest
    // 32-bit number.
    int64_t next = 1;
    if (world != nullptr)
        for (GStdObject* child : world->GetChildren())
        {
            auto* dataSet = dynamic_cast<GDataSet*>(child);
            if (dataSet == nullptr)
                continue;
            const cppstring text = GetPatternPlaceholderText(dataSet->GetName(), pattern, placeholder);
            int32_t number = 0;
            // Names that do not fit the pattern give an empty text and leave the count as it is,
            // as does something like "Run 2a".
            if (IsWholeIntegerText(text, &number))
                next = std::max(next, int64_t(number) + 1);
        }
    return ReplaceAll(pattern, placeholder, ConvertLongToString(long(next)));
}

uint32_t GMBLBrain::StoreLatestRun(bool force)
{
    // A return value of 0 tells the caller that no run was stored; otherwise it is the ID of the
    // new data set.
    if (!LatestDataSetHasData(force))
        return 0;
    GApplicationBrain* brain = GetAppBrain();
    GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr;
    GDataSet* latest = GetLatestDataSetPtr();
    OSAssert(world != nullptr && latest != nullptr, "GMBLBrain.cpp", "StoreLatestRun", __LINE__);
    if (world == nullptr || latest == nullptr)
        return 0;
    // The undo record is made ahead of the renaming, the new data set and the clearing that
    // follow.
    brain->RecordComboUndo(GetStringByKey(L"IDSX_STORELATESTRUN"), true, false);

    // A name the user gave the latest run goes with the stored run.
    cppstring name = GetNextRunName();
    const cppstring latestName = GetStringByKey(L"IDSX_LATEST");
    // The latest run gives up its own name before the new data set takes it, so the two do not
    // share one. A run called "Trial A" is stored as "Trial A", and the number from GetNextRunName
    // goes unused.
    if (latest->GetName() != latestName)
    {
        name = latest->GetName();
        latest->SetName(world->GetUniqueDataSetName(latestName));
    }
    GDataSet* storedRun = world->NewDataSet(name);
    OSAssert(storedRun != nullptr, "GMBLBrain.cpp", "StoreLatestRun", __LINE__);
    if (storedRun == nullptr)
        return 0;
    storedRun->StoredRun = true;

    // Columns with cells, and the derived columns computed from them.
    std::vector<GColumn*> columns;
    for (uint32_t id : latest->GetColumnIDs(true))
    {
        GColumn* column = latest->GetColumn(id);
        OSAssert(column != nullptr, "GMBLBrain.cpp", "StoreLatestRun", __LINE__);
        if (column != nullptr)
            columns.push_back(column);
    }
    // The choice is made in two passes: columns with cells first, then derived columns without
    // cells that depend on a column already chosen. A derived column with nothing chosen behind it
    // is left out.
    std::vector<bool> chosen(columns.size(), false);
    for (size_t i = 0; i < columns.size(); ++i)
        chosen[i] = columns[i]->GetCellCount() > 0;
    for (size_t i = 0; i < columns.size(); ++i)
    {
        if (chosen[i] || !IsDerived(columns[i]))
            continue;
        for (size_t k = 0; k < columns.size() && !chosen[i]; ++k)
            if (chosen[k] && k != i && columns[i]->DependsOn(columns[k]->GetID()))
                chosen[i] = true;
    }

    bool timeOfDayStored = false;
    // Old and new column IDs are kept side by side; the remapping and the kMsgRunColumnsCopied
    // message below both work from this list.
    std::vector<GObjectIDPair> pairs;
    for (size_t i = 0; i < columns.size(); ++i)
        if (chosen[i])
            if (GColumn* copy = CopyColumnDefinition(storedRun, columns[i], &timeOfDayStored))
                pairs.push_back(GObjectIDPair{columns[i]->GetID(), copy->GetID()});
    // The broadcasts wait for a loop of their own, so that all copies are in the stored run before
    // listeners hear of the first one.
    for (const GObjectIDPair& pair : pairs)
    {
        GColumn* copy = storedRun->GetColumn(pair.newID);
        OSAssert(copy != nullptr, "GMBLBrain.cpp", "StoreLatestRun", __LINE__);
        if (copy != nullptr)
            copy->Broadcast(kMsgCellsChanged, copy);
    }

    // Clearing comes only after the copies have taken their cells; done earlier, there would be
    // nothing left to store.
    ClearLatestDataSet(false);
    const uint32_t baseID = latest->GetBaseColumnID();
    for (uint32_t id : latest->GetColumnIDs(true))
    {
        GColumn* column = latest->GetColumn(id);
        if (column == nullptr)
            continue;
        // The base column keeps its colour; the others get a new one, so that the next run can be
        // told from the stored one.
        if (id != baseID)
        {
            ChooseColumnColor(latest, column);
            MessageToAppBrain(kMsgColumnOptionsChanged, column);
        }
        column->Broadcast(kMsgRunStored, column);
    }

    // Calculated columns of the stored run follow the copies.
    const std::vector<uint32_t> storedIDs = storedRun->GetColumnIDs(true);
    // The equations were taken from the latest run, so each pair is sent to all stored columns.
    // The loop variable is a copy because the message takes a pointer to data that is not const.
    for (GObjectIDPair pair : pairs)
        MessageToIDVector(&storedIDs, kMsgRemapID, &pair, true);

    if (timeOfDayStored)
        MessageBox(GetStringByKey(L"IDSX_TIME_OF_DAY_STORED_RUN"));

    MessageToAppBrain(kMsgRunColumnsCopied, &pairs);
    std::vector<uint32_t> newColumns = storedIDs;
    MessageToAppBrain(kMsgNewDataObjects, &newColumns);
    // The order in the pair is latest run first, stored run second.
    GObjectIDPair sets{latest->GetID(), storedRun->GetID()};
    MessageToAppBrain(kMsgRunStoredDataSets, &sets);
    uint32_t base = baseID;
    MessageToAppBrain(kMsgLatestBaseColumnCleared, &base);
    PostAsyncMessageToID(kStdTypeAppBrain, kMsgIgnored2, "GMBLBrain.cpp", "StoreLatestRun", __LINE__);
    return storedRun->GetID();
}

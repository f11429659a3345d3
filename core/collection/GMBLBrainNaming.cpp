// The coordinator's column naming: numbering the columns of several sensors
// that share one name, filling calculated-column equation templates and the
// headers of the events-with-entry columns.
#include "core/collection/GMBLBrain.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/collection/GMBLSource.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"

namespace
{
const double kDefaultPhotogateDistance = 0.05;
const double kDefaultPhotogateIncrement = 0.001;

// The name is the base, or the base, a blank and a number above 0 (with
// nothing else but blanks).
bool IsNumberedVariant(const cppstring& name, const cppstring& base)
{
    if (name == base)
        return true;
    if (base.empty() || name.find(base) == cppstring::npos)
        return false;
    // The usual form, the base, a blank and a number of no leading zero,
    // answered without taking the name apart.
    const size_t digits = name.size() > base.size() + 1 ? name.size() - base.size() - 1 : 0;
    if (digits > 0 && digits < 10 && name.compare(0, base.size(), base) == 0 && name[base.size()] == L' ' &&
        name[base.size() + 1] != L'0' &&
        std::all_of(name.begin() + std::ptrdiff_t(base.size() + 1), name.end(),
                    [](wchar_t c) { return c >= L'0' && c <= L'9'; }))
        return true;
    cppstring rest = ReplaceAll(name, base + L" ", cppstring());
    const int32_t number = ConvertStringToInt(rest);
    if (number > 0)
        rest = ReplaceAll(rest, ConvertLongToString(number), cppstring());
    rest = ReplaceAll(rest, L" ", cppstring());
    return rest.empty();
}
}   // namespace

void GMBLBrain::AdjustColumnNames(const cppstring& baseName, const cppstring& baseShortName)
{
    if (!IsCollectionOptionActiveForAppDocument())
        return;
    if (fColumnArrangementDeferred)
    {
        const std::pair<cppstring, cppstring> asked(baseName, baseShortName);
        if (std::find(fDeferredColumnNames.begin(), fDeferredColumnNames.end(), asked) == fDeferredColumnNames.end())
            fDeferredColumnNames.push_back(asked);
        return;
    }
    GDataSet* latest = GetLatestDataSetPtr();
    OSAssert(latest != nullptr, "GMBLBrain.cpp", "AdjustColumnNames", __LINE__);
    if (latest == nullptr)
        return;

    std::vector<std::pair<uint32_t, GColumn*>> candidates;
    // The sensors' places, taken once for every column.
    const std::map<uint32_t, uint32_t> sensors = GetSensorIndexesByPrimaryColumn();
    for (GStdObject* child : latest->GetChildren())
        if (auto* column = dynamic_cast<GColumn*>(child))
            if (IsNumberedVariant(column->GetName(), baseName))
                candidates.emplace_back(GetSensorIndex(column->GetID(), sensors), column);
    // A single column keeps its name, whatever number it carries.
    if (candidates.size() < 2)
        return;
    // Columns of equal index (those without a sensor) keep their order.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const std::pair<uint32_t, GColumn*>& a, const std::pair<uint32_t, GColumn*>& b) {
                         return a.first < b.first;
                     });

    // The columns whose name changes take names no column has first when a
    // new name is still another's, so that no two columns share a name on
    // the way; the others keep theirs.
    std::vector<cppstring> targets(candidates.size());
    std::vector<bool> renamed(candidates.size(), false);
    std::unordered_set<cppstring> held;
    for (size_t k = 0; k < candidates.size(); ++k)
    {
        targets[k] = baseName + L" " + ConvertUnsignedLongToString(uint32_t(k + 1));
        renamed[k] = candidates[k].second->GetName() != targets[k];
        held.insert(candidates[k].second->GetName());
    }
    bool clash = false;
    for (size_t k = 0; k < candidates.size() && !clash; ++k)
        clash = renamed[k] && held.count(targets[k]) != 0;
    if (clash)
    {
        const cppstring unique = latest->MakeUniqueChildName(L"UniqueName", cppstring());
        for (size_t k = 0; k < candidates.size(); ++k)
            if (renamed[k])
                candidates[k].second->SetName(unique + ConvertUnsignedLongToString(uint32_t(k)), true);
    }
    for (size_t k = 0; k < candidates.size(); ++k)
    {
        GColumn* column = candidates[k].second;
        if (renamed[k])
            column->SetName(targets[k], true);
        const cppstring shortName = baseShortName + L" " + ConvertUnsignedLongToString(uint32_t(k + 1));
        if (column->GetShortName() != shortName)
            column->SetShortName(shortName);
    }
}

void GMBLBrain::ArrangeDeferredColumns()
{
    fColumnArrangementDeferred = false;
    std::vector<std::pair<cppstring, cppstring>> names;
    names.swap(fDeferredColumnNames);
    const bool order = fDeferredColumnOrder;
    fDeferredColumnOrder = false;
    if (order)
        ReorderColumnsInTables();
    for (const auto& [baseName, baseShortName] : names)
        AdjustColumnNames(baseName, baseShortName);
}

cppstring GMBLBrain::MakeCalcColumnEquation(const cppstring& equationTemplate, const cppstring& columnName,
                                            const cppstring& distanceUnits, const cppstring& timeColumnName,
                                            const std::vector<cppstring>& calcColumnNames, uint32_t sourceID,
                                            int32_t channelIndex)
{
    const cppstring quote = GetStringByKey(L"IDSX_QUOTE");
    cppstring equation = ReplaceAll(equationTemplate, GetStringByKey(L"IDSX_COLUMNID_SUB"), quote + columnName + quote);
    equation = ReplaceAll(equation, GetStringByKey(L"IDSX_T_SUB"), quote + timeColumnName + quote);
    // From the highest index down: the placeholder of 1 is the start of the one of 10.
    const cppstring calcPrefix = GetStringByKey(L"IDSX_CC_SUB");
    for (size_t i = calcColumnNames.size(); i-- > 0;)
        equation = ReplaceAll(equation, calcPrefix + ConvertUnsignedLongToString(uint32_t(i)),
                              quote + calcColumnNames[i] + quote);

    GMBLSource* source = GetSourceByID(sourceID, true);
    const cppstring distance = GetStringByKey(L"IDSX_D_SUB");
    if (source != nullptr && source->IsDigitalChannel(channelIndex) && !distance.empty() &&
        equation.find(distance) != cppstring::npos)
    {
        cppstring name = GetPhotogateConstantName();
        equation = ReplaceAll(equation, distance, name);
        GApplicationBrain* brain = GetAppBrain();
        GDocument* document = brain != nullptr ? brain->GetDocument() : nullptr;
        OSAssert(document != nullptr, "GMBLBrain.cpp", "MakeCalcColumnEquation", __LINE__);
        if (document != nullptr)
            document->AddUserParameter(name, GetNumberByKey(L"IDSX_KRT_DEFAULT_DISTANCE", kDefaultPhotogateDistance),
                                       GetNumberByKey(L"IDSX_KRT_DEFAULT_INCREMENT", kDefaultPhotogateIncrement),
                                       distanceUnits);
    }
    return equation;
}

MBLColumnHeader GMBLBrain::GetEWEColumnHeader(int32_t index) const
{
    const bool valid = index >= 0 && index < 3;
    OSAssert(valid, "GMBLBrain.cpp", "GetEWEColumnHeader", __LINE__);
    if (!valid)
        return MBLColumnHeader();
    if (auto* column = dynamic_cast<GColumn*>(FindObjectByID(fEventColumnIDs[index])))
    {
        MBLColumnHeader header;
        header.name = column->GetName();
        header.shortName = column->GetShortName();
        header.units = column->GetUnits();
        return header;
    }
    return fCollectionRecord.GetEWEColumnHeader(index);
}

uint32_t GMBLBrain::GetEventColumnID(int32_t index) const
{
    return index >= 0 && index < 3 ? fEventColumnIDs[index] : 0;
}

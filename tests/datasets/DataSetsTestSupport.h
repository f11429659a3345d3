// Fixtures of the data-set and data-world tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <locale>
#include <memory>
#include <sstream>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GCell.h"
#include "core/data/GColumn.h"
#include "core/sources/GDataFilterSource.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/sensors/SensorRecord.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GMessages.h"
#include "core/resources/GPreferences.h"
#include "core/objects/GStdObject.h"
#include "core/sources/GSourceServer.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/RealsTestSupport.h"
#include "core/foundation/GNumberConstants.h"

const double kInf = std::numeric_limits<double>::infinity();

// Records every message it is sent.
class MessageRecorder : public GStdObject
{
public:
    MessageRecorder() : GStdObject(kStdTypeData, nullptr) {}
    int Message(int message, void* data) override
    {
        fReceived.push_back({message, data});
        return 0;
    }
    size_t Count(int message) const
    {
        size_t n = 0;
        for (const auto& r : fReceived)
            n += r.first == message ? 1 : 0;
        return n;
    }
    void Clear() { fReceived.clear(); }
    std::vector<std::pair<int, void*>> fReceived;
};

// A filter source over fixed input columns that counts what it is asked to
// do; the type code says which kind of source it stands for.
class CountingFilterSource : public GDataFilterSource
{
public:
    CountingFilterSource(int type, std::vector<uint32_t> inputs, GStdObject* parent = nullptr)
        : GDataFilterSource(type, parent), fInputs(std::move(inputs))
    {
    }
    std::vector<uint32_t> GetInputIDs() override { return fInputs; }
    std::vector<uint32_t> GetOutputIDs() override { return fOutputs; }
    void FilterData(void* trigger) override
    {
        ++fRecomputes;
        fLastTrigger = trigger;
    }
    void DependentObjectDeleted(uint32_t id) override { fDeleted.push_back(id); }

    std::vector<uint32_t> fInputs;
    std::vector<uint32_t> fOutputs;
    int fRecomputes = 0;
    void* fLastTrigger = nullptr;
    std::vector<uint32_t> fDeleted;
};

// Strings from the shipped files, an application object and its data world.
class DataSetsTest : public ::testing::Test
{
protected:
    DataSetsTest() { fWorld = GetAppBrain()->GetDataWorld(); }
    ~DataSetsTest() override
    {
        fWorld->DeleteAllChildren();
        for (uint32_t id : fSources)
            delete FindObjectByID(id);
    }

    // A data set added through the data world (unique name).
    GDataSet* AddDataSet(const cppstring& name = L"Run 1") { return fWorld->NewDataSet(name); }

    GColumn* AddColumn(GDataSet* dataSet, const cppstring& name, const std::vector<double>& values = {})
    {
        GColumn* column = dataSet->NewColumn(name);
        for (double v : values)
            column->AppendValue(v);
        return column;
    }

    // Makes the column the output of a source of the type over the inputs.
    CountingFilterSource* MakeDerived(GColumn* column, int type, std::vector<uint32_t> inputs)
    {
        auto* source = new CountingFilterSource(type, std::move(inputs));
        fSources.push_back(source->GetID());
        source->fOutputs = {column->GetID()};
        column->SetDataSourceID(source->GetID());
        return source;
    }

    MessageRecorder* Listen(GStdObject* object)
    {
        fRecorders.emplace_back(new MessageRecorder());
        object->AddBroadcastTo(fRecorders.back()->GetID());
        return fRecorders.back().get();
    }

    static cppstring S(const wchar_t* key) { return GetStringByKey(key); }

    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
    GDataWorld* fWorld = nullptr;
    std::vector<uint32_t> fSources;
    std::vector<std::unique_ptr<MessageRecorder>> fRecorders;
};

// The cells of a column as values (text cells as NaN) and texts.
inline std::vector<double> Values(const GColumn* column)
{
    std::vector<double> values;
    for (const GCell& cell : column->GetCells())
        values.push_back(cell.kind == kCellKindText ? kNaN : cell.value);
    return values;
}


// A calibration that only names its units.
inline CalibrationRecord UnitsCalibration(const wchar_t* units, const wchar_t* pretty)
{
    CalibrationRecord record;
    record.Units = units;
    record.PrettyUnits = pretty;
    return record;
}

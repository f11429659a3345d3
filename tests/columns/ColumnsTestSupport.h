// Fixtures of the column tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <locale>
#include <sstream>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/sources/GDataFilterSource.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/objects/GFileIO.h"
#include "core/collection/GMBLBrain.h"
#include "core/sensors/GMBLSensor.h"
#include "core/app/GDocument.h"
#include "core/objects/GMessages.h"
#include "core/resources/GPreferences.h"
#include "core/objects/GStdObject.h"
#include "core/foundation/GTextUtils.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/RealsTestSupport.h"
#include "core/foundation/GNumberConstants.h"

const double kInf = std::numeric_limits<double>::infinity();

// A number cell and a text cell of that state.
inline GCell Number(double value, int32_t state = kCellStateValid)
{
    GCell cell;
    cell.value = value;
    cell.state = state;
    return cell;
}

inline GCell Text(const cppstring& text, int32_t state = kCellStateValid)
{
    GCell cell;
    cell.text = text;
    cell.kind = kCellKindText;
    cell.state = state;
    return cell;
}

// Records every message it is sent.
class MessageRecorder : public GStdObject
{
public:
    struct Received
    {
        int message;
        void* data;
        AppendedRowsRecord record;   // a copy, for message 95
    };

    MessageRecorder() : GStdObject(kStdTypeData, nullptr) {}
    int Message(int message, void* data) override
    {
        Received received{message, data, AppendedRowsRecord()};
        if (message == kMsgRowsAppended && data != nullptr)
            received.record = *static_cast<AppendedRowsRecord*>(data);
        fReceived.push_back(received);
        return 0;
    }
    size_t Count(int message) const
    {
        size_t n = 0;
        for (const Received& r : fReceived)
            n += r.message == message ? 1 : 0;
        return n;
    }
    void Clear() { fReceived.clear(); }
    std::vector<Received> fReceived;
};

// A derived source of a fixed kind over fixed input columns, standing for
// the calculated, FFT and histogram sources.
class FixedInputsSource : public GDataFilterSource
{
public:
    FixedInputsSource(int type, std::vector<uint32_t> inputs, GStdObject* parent)
        : GDataFilterSource(type, parent), fInputs(std::move(inputs))
    {
    }
    std::vector<uint32_t> GetInputIDs() override { return fInputs; }
    std::vector<uint32_t> GetOutputIDs() override { return {}; }
    void FilterData(void*) override { ++fRecomputes; }
    void DependentObjectDeleted(uint32_t) override {}

    std::vector<uint32_t> fInputs;
    int fRecomputes = 0;
};

// Strings from the shipped files, an application object and its data world.
class ColumnTest : public ::testing::Test
{
protected:
    ColumnTest()
    {
        fWorld = GetAppBrain()->GetDataWorld();
        fDataSet = AddDataSet(L"Run 1");
    }
    ~ColumnTest() override
    {
        if (!fSensors.empty())
            GetMBLBrain(true)->DeleteAllSensors();
        for (uint32_t id : fSources)
            delete FindObjectByID(id);
        for (uint32_t id : fDataSets)
            fWorld->DeleteChildByID(id);
    }

    GDataSet* AddDataSet(const cppstring& name)
    {
        GDataSet* dataSet = new GDataSet(fWorld);
        dataSet->SetName(name);
        fWorld->AppendChild(dataSet);
        fDataSets.push_back(dataSet->GetID());
        return dataSet;
    }

    // A new column of the data set (the first one by default).
    GColumn* AddColumn(const cppstring& name = L"X", GDataSet* dataSet = nullptr)
    {
        GDataSet* parent = dataSet != nullptr ? dataSet : fDataSet;
        GColumn* column = new GColumn(parent);
        parent->AppendChild(column);
        column->SetName(name, false);
        return column;
    }

    GColumn* AddColumnWithValues(const std::vector<double>& values, const cppstring& name = L"X")
    {
        GColumn* column = AddColumn(name);
        for (double v : values)
            column->AppendValue(v);
        return column;
    }

    // Makes the column the output of a derived source of the type over inputs.
    FixedInputsSource* MakeDerived(GColumn* column, int type, std::vector<uint32_t> inputs)
    {
        FixedInputsSource* source = new FixedInputsSource(type, std::move(inputs), nullptr);
        fSources.push_back(source->GetID());
        column->SetDataSourceID(source->GetID());
        return source;
    }

    // The column listens to nothing; the recorder listens to the column.
    MessageRecorder* Listen(GStdObject* object)
    {
        fRecorders.emplace_back(new MessageRecorder());
        object->AddBroadcastTo(fRecorders.back()->GetID());
        return fRecorders.back().get();
    }

    // A sensor of the kind whose first column is the column.
    GMBLSensor* AttachSensor(GColumn* column, const cppstring& idName, const cppstring& calibrationUnits = L"")
    {
        GMBLSensor* sensor = new GMBLSensor();
        sensor->sensorRecord.IDName = idName;
        sensor->AddColumnEntry(ColumnEntry{column->GetID(), L""});
        if (!calibrationUnits.empty())
        {
            CalibrationRecord record;
            record.Units = calibrationUnits;
            record.PrettyUnits = calibrationUnits;
            sensor->SetCalibration(new GMBLDataCalibration(record));
        }
        GetMBLBrain(true)->InsertSensor(sensor);
        fSensors.push_back(sensor);
        return sensor;
    }

    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
    GDataWorld* fWorld = nullptr;
    GDataSet* fDataSet = nullptr;
    std::vector<uint32_t> fDataSets;
    std::vector<uint32_t> fSources;
    std::vector<GMBLSensor*> fSensors;
    std::vector<std::unique_ptr<MessageRecorder>> fRecorders;
};

// The element the column writes.
inline cppstring WriteColumn(GColumn* column)
{
    std::wostringstream out;
    column->WriteToXMBLStream(&out);
    return out.str();
}

// Text between the start and end tags of the first element of that name.
inline cppstring TagContent(const cppstring& text, const cppstring& tag)
{
    const cppstring start = L"<" + tag + L">";
    const size_t from = text.find(start);
    if (from == cppstring::npos)
        return L"<missing>";
    const size_t content = from + start.size();
    const size_t to = text.find(L"</" + tag + L">", content);
    return text.substr(content, to == cppstring::npos ? cppstring::npos : to - content);
}

// The first tag of the text must be DataColumn: the column reads its element.
inline bool ReadColumn(GColumn* column, const cppstring& text)
{
    std::wistringstream in(text);
    GFileIO reader(&in, 0, L"");
    if (reader.GetNextTag() != kTagDataColumn)
        return false;
    column->ReadFromFile(&reader);
    return !reader.HasReadError();
}


// Fixtures of the meter tests: meters on the current page over a run of
// columns, the live and appended deliveries a collection makes, and images
// to draw a meter on.
#pragma once

#include "tests/graphranges/GraphRangesTestSupport.h"

#include <functional>

#include "core/math/GExpressionParser.h"
#include "core/resources/GXColor.h"
#include "core/foundation/GHooks.h"
#include "core/sensors/GMBLSensor.h"
#include "core/pageobjects/GUIMeter.h"

// Counts the rings of the display bell while it lives.
class BellCounter
{
public:
    BellCounter()
    {
        SetBeepHook([this]() { ++rings; });
    }
    ~BellCounter() { SetBeepHook(nullptr); }
    int rings = 0;
};

class MeterTest : public RangesTest
{
protected:
    MeterTest()
    {
        run = NewDataSet(L"Run 1");
        time = NewColumn(run, L"Time", {0, 1, 2}, L"s");
        temp = NewColumn(run, L"Temperature", {20, 21, 22.5}, L"m");
        force = NewColumn(run, L"Force", {1, 2, 3}, L"N");
        for (GColumn* column : {time, temp, force})
            column->SetCachedValue(column->GetCells().back().value);
    }
    ~MeterTest() override
    {
        if (!sensors.empty())
            GetMBLBrain(true)->DeleteAllSensors();
    }
    // A meter of the kind on the current page.
    template <class Meter> Meter* AddMeter(const GRealRect& bounds = GRealRect(1.0, 1.0, 3.5, 2.0))
    {
        auto* meter = new Meter(Page());
        meter->SetXBounds(bounds);
        Page()->AppendChild(meter);
        return meter;
    }
    // The one object of the type on the current page, or null.
    template <class Object> Object* OnlyObjectOfType(int type) const
    {
        const std::vector<uint32_t> ids = Page()->GetObjectIDsOfType(type);
        EXPECT_EQ(ids.size(), 1u) << type;
        return ids.size() == 1 ? dynamic_cast<Object*>(FindObjectByID(ids[0])) : nullptr;
    }
    // A live reading as the collection delivers it: to the column, which
    // passes it on to its listeners.
    static void Live(GColumn* column, double value)
    {
        LiveValueRecord record;
        record.value = value;
        record.columnID = int32_t(column->GetID());
        MessageToID(column->GetID(), kMsgLiveValue, &record);
    }
    // A batch of collected values appended, then announced.
    static void Append(GColumn* column, const std::vector<double>& values)
    {
        const int32_t first = int32_t(column->GetCellCount());
        for (double v : values)
            column->AppendValue(v);
        AppendedRowsRecord record;
        record.columnID = int32_t(column->GetID());
        record.firstRow = first;
        record.lastRow = int32_t(column->GetCellCount()) - 1;
        record.appendedOnly = 1;
        column->Broadcast(kMsgRowsAppended, &record);
    }
    // A sensor whose first column is the column.
    GMBLSensor* AddSensor(GColumn* column, const cppstring& family = L"Force")
    {
        auto* sensor = new GMBLSensor();
        ColumnEntry entry;
        entry.columnID = column->GetID();
        sensor->AddColumnEntry(entry);
        sensor->sensorRecord.SensorFamily = family;
        GetMBLBrain(true)->InsertSensor(sensor);
        sensors.push_back(sensor);
        column->sensorColumn = true;
        return sensor;
    }
    // Lays the meter out and draws its picture and its uncached layer on an
    // image whose origin is the meter's top-left corner (72 pixels an inch).
    static void Draw(GUIObject* meter, GraphImage& image)
    {
        meter->ResizeElementAreas(&image.context);
        meter->XDrawSelf(&image.context);
        meter->XDrawAfterCachedBitmap(&image.context);
    }

    GDataSet* run = nullptr;
    GColumn* time = nullptr;
    GColumn* temp = nullptr;
    GColumn* force = nullptr;
    std::vector<GMBLSensor*> sensors;
};

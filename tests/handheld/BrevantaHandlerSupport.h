// The handheld's collect handlers over the simulated handheld: a document
// whose latest data set has a time column, sensors attached with their
// columns, the handler the source chooses for a run, and what reached the
// shared lists.
#pragma once

#include <cmath>
#include <vector>

#include "core/app/GDocument.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLCollectHandlerBrevanta.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/foundation/GTextUtils.h"
#include "core/objects/GStdTypes.h"
#include "tests/handheld/BrevantaSourceSupport.h"

class BrevantaHandlerTest : public BrevantaSourceTest
{
protected:
    BrevantaHandlerTest()
    {
        fBrain.Get()->SetOwnedObjectForTesting(kStdTypeDocument, new GDocument(fBrain.Get(), false));
        Coordinator()->CreateDefaultCollectionRecord();
        GColumn* time = AddNamedColumn(Coordinator()->FindOrCreateLatestDataSet(), L"Time");
        time->userCreated = false;
        time->matchTag = L"Time";
    }
    ~BrevantaHandlerTest() override
    {
        fClock.OpenGate();
        fSource->MBLStopCollection();
        Coordinator()->DeleteAllSensors();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
        fBrain.Get()->GetDataWorld()->DeleteAllChildren();
        DeleteAllPendingMessages();
    }

    GCollectionRecord& Record() { return Coordinator()->GetCollectionRecord(); }
    // The sensor-map sensor on the channel with a column of its own in the
    // latest data set.
    GMBLSensor* Sensor(int32_t channel, const cppstring& idName)
    {
        GMBLSensor* sensor = Attach(channel, idName);
        if (sensor != nullptr && sensor->GetColumnIDs().empty())
        {
            GColumn* column = AddNamedColumn(Coordinator()->FindOrCreateLatestDataSet(),
                                             idName + L" " + ConvertLongToString(channel));
            column->userCreated = false;
            column->sensorColumn = true;
            column->sensorInputColumn = true;
            column->SetDataSourceID(fSource->GetID());
            sensor->SetSensorColumnIDs({column->GetID()});
        }
        return sensor;
    }
    // The handler the source makes for a run of the mode at the period; the
    // first row is kept.
    template <class Handler> Handler* HandlerFor(double deltaT, int32_t mode = kCollectModeTimeBased)
    {
        Record().UserCollectMode = mode;
        Record().DeltaT = deltaT;
        Record().MaxDuration = 1000.0;
        Record().SampleAtZero = true;
        fSource->MBLCreateCollectHandler();
        Handler* handler = dynamic_cast<Handler*>(fSource->GetCollectHandler());
        EXPECT_NE(handler, nullptr);
        return handler;
    }
    // The values that reached the sensor's shared list (the time list for
    // null), in their order.
    static std::vector<double> Stored(GMBLCollectHandler* handler, const GMBLSensor* sensor)
    {
        StLockSharedData lock(handler, 100);
        EXPECT_TRUE(lock.locked);
        if (sensor == nullptr)
            return handler->SharedData().empty() ? std::vector<double>() : handler->SharedData().front().Values;
        SharedDataElement* element = nullptr;
        if (!handler->GetSharedDataForSensor(sensor, &element) || element == nullptr)
            return {};
        return element->Values;
    }
};

// Equal, with NaN equal to NaN.
inline bool SameValues(const std::vector<double>& a, const std::vector<double>& b, double tolerance = 1e-9)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::isnan(a[i]) != std::isnan(b[i]) || (!std::isnan(a[i]) && std::fabs(a[i] - b[i]) > tolerance))
            return false;
    return true;
}

// A temperature probe's stored run in a table and a graph, saved and opened
// again: the sensor comes back as it was.  The file stays in the test's
// working folder for a person to open.
#include "tests/sensor/SensorTestSupport.h"

#include <cmath>
#include <sstream>

#include "core/app/GDocument.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/objects/GFileRef.h"
#include "core/pages/GPage.h"
#include "core/table/GUITable.h"

// Builds a run of a temperature probe by hand, shows it in a table and a graph, saves the
// document, opens it again and compares the sensor with what it was. The sensor's calibration
// turns made-up voltages into readings in the latest data set, and storing that set yields the run
// whose columns the page objects show. The order matters: the column is filled and tied to the
// sensor before the run is stored, and the sensor's text is taken before the save. After
// reopening, the test looks up the sensor, column and run again instead of using its earlier
// pointers.
GStdObject* CreateUIObjectByType(int type, GStdObject* owner);

namespace
{
class TemperatureDocument : public SensorTest
{
protected:
    GPage* Page() const { return fBrain.Get()->GetActivePage(); }
    GDocument* Document() const { return fBrain.Get()->GetDocument(); }
    // The sensor's whole stored form as text, so that one string comparison covers every setting
    // the sensor writes.
    static std::wstring Element(GMBLSensor* sensor)
    {
        std::wostringstream out;
        sensor->WriteToXMBLStream(&out);
        return out.str();
    }
    static std::vector<GMBLSensor*> Temperatures(GMBLBrain* coordinator)
    {
        return coordinator->GetSensorPtrVector(L"TMP", 0);
    }
};

TEST_F(TemperatureDocument, ARunOfATemperatureProbeComesBackWithItsSensor)
{
    // The probe, not on any interface (the document was made elsewhere).
    const SensorRecord record = Catalogue(L"TMP");
    auto* sensor = new GMBLSensor(record, 0, 1, record.GetDefaultCalibration(record.BaseID));
    fCoordinator->InsertSensor(sensor);
    ASSERT_NE(sensor->calibration, nullptr);
    EXPECT_EQ(sensor->GetUnits(), L"°C");

    // A warming run: the divider's voltage falls as the thermistor warms.
    GDataSet* latest = fCoordinator->FindOrCreateLatestDataSet();
    ASSERT_NE(latest, nullptr);
    GColumn* time = latest->FindColumnByName(GetStringByKey(L"IDSX_TIME"));
    // The latest data set may already have its time column; one is added when the lookup by the
    // localized name finds none.
    if (time == nullptr)
        time = latest->AddNewColumn(GetStringByKey(L"IDSX_TIME"), L"t", L"s", false,
                                    false);
    ASSERT_NE(time, nullptr);
    GColumn* temperature = latest->AddNewColumn(record.ColumnName, record.ShortColumnName, sensor->GetUnits(), false,
                                                false);
    ASSERT_NE(temperature, nullptr);
    // No collection fills this column, so the test sets the marks of a sensor's column itself.
    temperature->userCreated = false;
    temperature->sensorColumn = true;
    temperature->matchTag = record.ColumnName;
    // The sensor refers to its column by ID; after reopening, the test follows this same link back
    // to a column.
    sensor->SetSensorColumnIDs({temperature->GetID()});
    for (int i = 0; i <= 60; ++i)
    {
        time->AppendValue(i * 0.5);
        // The voltage decays from 1.75 at i = 0 to about 1.204 at i = 60, since exp(-2.4) is about
        // 0.091. With a step of 0.5 the 61 rows span 0 to 30 s, the range the graph's x axis gets
        // below.
        const double volts = 1.75 - 0.6 * (1.0 - std::exp(-i / 25.0));
        temperature->AppendValue(sensor->CalibrateValue(volts));
    }
    double first = 0.0;
    double last = 0.0;
    ASSERT_TRUE(temperature->GetValue(0, &first, true) && temperature->GetValue(60, &last, true));
    EXPECT_GT(last, first + 5.0) << "the probe warms";
    // The ID is kept because it finds the run again after the document is reopened.
    const uint32_t stored = fCoordinator->StoreLatestRun(true);
    ASSERT_NE(stored, 0u);
    // The stored run's columns are shown.
    GDataSet* run = fBrain.Get()->GetDataWorld()->GetDataSetByID(stored);
    ASSERT_NE(run, nullptr);
    // From here both pointers mean the stored run's columns, so the table and the graph show that
    // run and not the latest one.
    time = run->FindColumnByName(GetStringByKey(L"IDSX_TIME"));
    temperature = run->FindColumnByName(L"Temperature");
    ASSERT_TRUE(time != nullptr && temperature != nullptr);
    ASSERT_EQ(temperature->GetCellCount(), 61u);

    auto* table = dynamic_cast<GUITable*>(CreateUIObjectByType(kStdTypePageTable, Page()));
    ASSERT_NE(table, nullptr);
    Page()->AppendChild(table);
    const GRealRect page = Page()->GetXBounds();
    table->SetXBounds(GRealRect(0.01 * page.GetWidth(), 0.01 * page.GetHeight(), 0.32 * page.GetWidth(),
                                0.98 * page.GetHeight()));
    table->SetShownColumns({time->GetID(), temperature->GetID()}, true);
    auto* graph = dynamic_cast<GUIGraph2D*>(CreateUIObjectByType(kStdTypePageGraphCartesian, Page()));
    ASSERT_NE(graph, nullptr);
    Page()->AppendChild(graph);
    graph->SetXBounds(GRealRect(0.34 * page.GetWidth(), 0.01 * page.GetHeight(), 0.99 * page.GetWidth(),
                                0.98 * page.GetHeight()));
    graph->SetBaseColumnID(time->GetID(), true);
    ASSERT_TRUE(graph->AddTrace(temperature->GetID(), 0));
    graph->SetXMin(0.0, true);
    graph->SetXMax(30.0, true);
    // The limits are rounded outward and widened by 2, so a first reading of 20.4 would start the
    // axis at 18.
    graph->SetYMin(std::floor(first) - 2.0, true, true);
    graph->SetYMax(std::ceil(last) + 2.0, true, true);
    // Messages still waiting are handled first, so that the text taken next and the saved file
    // show the same settled state.
    DeliverAllPendingMessages();

    const std::wstring before = Element(sensor);
    ASSERT_TRUE(SaveAndReopen("TemperatureRun.cmbl"));

    const std::vector<GMBLSensor*> sensors = Temperatures(fCoordinator);
    // Exactly one probe: reopening must neither lose the sensor nor add a second one.
    ASSERT_EQ(sensors.size(), 1u);
    GMBLSensor* reopened = sensors[0];
    EXPECT_EQ(Element(reopened), before);
    EXPECT_EQ(reopened->GetUnits(), L"°C");
    ASSERT_EQ(reopened->columns.size(), 1u);
    // The sensor's column is the latest run's; the readings are in the
    // stored run.
    auto* column = dynamic_cast<GColumn*>(FindObjectByID(reopened->columns[0].columnID));
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->GetName(), L"Temperature");
    EXPECT_EQ(column->GetUnits(), L"°C");
    run = fBrain.Get()->GetDataWorld()->GetDataSetByID(stored);
    ASSERT_NE(run, nullptr);
    GColumn* readings = run->FindColumnByName(L"Temperature");
    ASSERT_NE(readings, nullptr);
    EXPECT_EQ(readings->GetUnits(), L"°C");
    EXPECT_EQ(readings->GetCellCount(), 61u);
}
}   // namespace

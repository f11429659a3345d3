// The Experiment menu's temperature switch: which scale the document shows,
// where the switch goes, the columns and sensors it converts, and its undo.
#include "tests/coordinator/CoordinatorTestSupport.h"
#include "tests/support/CatalogueSensorSupport.h"

#include <algorithm>
#include <string>
#include <vector>

#include <cstdlib>

#include "core/app/GDocument.h"
#include "core/graphs/GUIGraphCartesian.h"
#include "core/menus/GCommandDispatch.h"
#include "core/pageobjects/GUIMeter.h"
#include "core/pages/GPage.h"
#include "core/table/GUITable.h"
#include "core/sensors/GMBLSensorMap.h"
#include "core/sensors/SensorCatalogue.h"

namespace temperature_units_tests
{
// The degree sign is written as an escape so that the text does not depend on the encoding of the
// source file.
const cppstring kC = L"\u00b0C";
const cppstring kF = L"\u00b0F";
const cppstring kK = L"K";

// The temperature probe's entry without its conversion from kelvins to
// degrees Celsius while it lives.
class ScopedProbeWithoutKelvinToCelsius : public ScopedCatalogueChange
{
public:
    ScopedProbeWithoutKelvinToCelsius()
        : ScopedCatalogueChange(L"TMP", [](SensorRecord* record) {
              auto& conversions = record->UnitConversions;
              // The test takes both units into account, so only the pair from kelvins to Celsius
              // goes. Other conversions that start or end with either unit keep their place and
              // order.
              conversions.erase(std::remove_if(conversions.begin(), conversions.end(),
                                               [](const GUnitConversion& c) { return c.FromUnits == kK && c.ToUnits == kC; }),
                                conversions.end());
          })
    {
    }
};

struct UnitsColumn
{
    // May be empty, for a column without units; the switch must leave such a column alone.
    cppstring units;
    std::vector<double> values;
};

class TemperatureUnits : public CoordinatorTest
{
protected:
    // A stored run holding one column per entry, named "C1", "C2" ...
    std::vector<GColumn*> Run(const std::vector<UnitsColumn>& columns)
    {
        // Every call adds another run, even under the same name. The columns returned belong to
        // that run, so the pointers end with it.
        GDataSet* run = World()->NewDataSet(L"Run 1");
        std::vector<GColumn*> made;
        for (const UnitsColumn& entry : columns)
        {
            // The number comes from the columns made so far, so the first is "C1" and a test can
            // tell them apart by position.
            GColumn* column = AddNamedColumn(run, L"C" + std::to_wstring(made.size() + 1), entry.values);
            // Only labels the values and does not convert them: 212 entered above and labelled
            // Fahrenheit is still 212 before the switch.
            column->SetUnits(entry.units);
            made.push_back(column);
        }
        return made;
    }
    // The person chooses Experiment > Switch Temperature Units.
    static void Switch() { ASSERT_TRUE(DispatchMenuCommand(L"ESwi", false)); }
    static void ExpectValues(const GColumn* column, const std::vector<double>& expected)
    {
        const std::vector<double> values = CellValues(column);
        // Protects the index below. An ASSERT in a helper leaves only the helper, so the calling
        // test goes on with its next check.
        ASSERT_EQ(values.size(), expected.size());
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_NEAR(values[i], expected[i], 1e-9) << "row " << i;
    }
};

// What the document shows, where the switch goes and what it leaves.
struct SwitchCase
{
    const char* what;
    std::vector<UnitsColumn> before;
    // The numbers as the cases use them: 0 for no temperature at all, 1 for more than one scale, 2
    // for Celsius, 3 for Fahrenheit and 4 for kelvins.
    int current;
    int toggled;
    std::vector<UnitsColumn> after;
};

// Celsius is the target from every state except Celsius alone, which goes to Fahrenheit. In the
// mixed case the Celsius column therefore keeps its values and only 32 and 212 become 0 and 100.
TEST_F(TemperatureUnits, TheSwitchGoesFromWhatTheColumnsShowToOneScale)
{
    const std::vector<SwitchCase> cases = {
        {"Celsius and Fahrenheit", {{kC, {0, 100}}, {kF, {32, 212}}}, 1, 2, {{kC, {0, 100}}, {kC, {0, 100}}}},
        {"Celsius only", {{kC, {-40, 0, 100}}}, 2, 3, {{kF, {-40, 32, 212}}}},
        {"Fahrenheit and a length", {{kF, {212}}, {L"m", {2}}}, 3, 2, {{kC, {100}}, {L"m", {2}}}},
        {"Kelvin only", {{kK, {273.15, 373.15}}}, 4, 2, {{kC, {0, 100}}}},
        {"no temperature", {{L"N", {1, 2}}, {L"", {3}}}, 0, 0, {{L"N", {1, 2}}, {L"", {3}}}},
    };
    for (const SwitchCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::vector<GColumn*> columns = Run(c.before);
        // Both settings are read from the columns as they stand, so they have to be checked before
        // the switch changes those columns.
        EXPECT_EQ(fCoordinator->GetCurrentTemperatureSetting(), c.current);
        EXPECT_EQ(fCoordinator->GetToggledTemperatureSetting(), c.toggled);
        TraceCapture trace;
        Switch();
        for (size_t i = 0; i < columns.size(); ++i)
        {
            EXPECT_EQ(columns[i]->GetUnits(), c.after[i].units) << "column " << i;
            ExpectValues(columns[i], c.after[i].values);
        }
        const bool traced = trace.Text().find(L"ChangeThermometerUnits: Unexpected temperature setting") !=
                            cppstring::npos;
        // The complaint must appear when there is nothing to switch, and must be absent in the
        // other cases.
        EXPECT_EQ(traced, c.toggled == 0);
        // The setting is worked out from the columns in the document, so one left over from this
        // case would turn the next into a mixed one.
        World()->DeleteAllChildren();
    }
}

TEST_F(TemperatureUnits, KelvinColumnsStayWithoutTheProbesConversionToCelsius)
{
    // Has to be a named local: the catalogue gets its entry back when this object is destroyed,
    // and a temporary would be gone before the switch.
    ScopedProbeWithoutKelvinToCelsius probe;
    const std::vector<GColumn*> columns = Run({{kK, {273.15, 300}}, {kF, {212}}});
    // Kelvin and Fahrenheit together make a mixed document, so the target is Celsius. A missing
    // conversion skips its own column and does not stop the others.
    Switch();
    EXPECT_EQ(columns[0]->GetUnits(), kK);
    ExpectValues(columns[0], {273.15, 300});
    EXPECT_EQ(columns[1]->GetUnits(), kC) << "the other conversions still apply";
    ExpectValues(columns[1], {100});
}

TEST_F(TemperatureUnits, AConvertedColumnShowsThePlacesOfTheProbesCalibrationInTheNewUnits)
{
    const std::vector<GColumn*> columns = Run({{kC, {21.5}}});
    // A setting that differs from the probe's, so that the single decimal found after the switch
    // cannot be a leftover.
    columns[0]->SetDisplayDigits(4);
    Switch();
    // The shipped probe shows degrees Fahrenheit with one decimal.
    EXPECT_EQ(columns[0]->GetPrecision(), 1);
    // The places are fixed by the switch and not left to the automatic choice.
    EXPECT_FALSE(columns[0]->GetAutomaticDecimal());
}

TEST_F(TemperatureUnits, ASensorAndItsColumnsSwitchOnceAndUndoBringsCelsiusBack)
{
    GSourceServer* server = fBrain.Get()->GetSourceServer();
    auto* source = new ScriptedSource(kStdTypeSourceMBLWendle, server);
    server->AddSource(source);
    ASSERT_EQ(0, source->AttachDevice(new ScriptedDevice()));
    GMBLSensor* probe = AttachSensor(fCoordinator, L"TMP", source->GetID(), 1);
    GColumn* latest = SensorColumn(LatestRun(), L"Temperature", {20, 25, 30});
    // Three links tie this column to the probe: the input mark, the source's ID, and the column's
    // ID in the probe's own list. The stored run below has none of them, only the same name and
    // units.
    latest->sensorInputColumn = true;
    latest->SetDataSourceID(source->GetID());
    probe->SetSensorColumnIDs({latest->GetID()});
    // A stored run of the same sensor, and a column no sensor owns.
    GColumn* stored = Run({{kC, {10, 100}}})[0];
    stored->SetName(L"Temperature", true);
    GColumn* typed = AddNamedColumn(World()->NewDataSet(L"Typed"), L"Typed", {0});
    typed->SetUnits(kC);
    ASSERT_EQ(probe->GetUnits(), kC);
    const uint32_t undoBefore = fBrain.Get()->GetUndoCount();

    Switch();
    EXPECT_EQ(probe->GetUnits(), kF);
    EXPECT_EQ(latest->GetUnits(), kF);
    // 20 degrees become 20 * 1.8 + 32 = 68. The column can be reached both through its sensor and
    // as part of the document; converting it twice would give 154.4.
    ExpectValues(latest, {68, 77, 86});
    EXPECT_EQ(stored->GetUnits(), kF);
    ExpectValues(stored, {50, 212});
    EXPECT_EQ(typed->GetUnits(), kF);
    ExpectValues(typed, {32});
    // The probe and three columns changed, yet they form a single undo step, so one Undo takes
    // back the whole switch.
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), undoBefore + 1);
    EXPECT_EQ(fCoordinator->GetToggledTemperatureSetting(), GMBLBrain::kTemperatureCelsius);

    ASSERT_TRUE(DispatchMenuCommand(L"Undo", false));
    // The run and the column are looked up afresh, since undoing may have put new objects in place
    // of those the older pointers name.
    GDataSet* latestRun = GMBLBrain::GetLatestDataSetPtr();
    ASSERT_NE(latestRun, nullptr);
    GColumn* restored = latestRun->FindColumnByName(L"Temperature");
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->GetUnits(), kC);
    ExpectValues(restored, {20, 25, 30});
    EXPECT_EQ(fCoordinator->GetCurrentTemperatureSetting(), GMBLBrain::kTemperatureCelsius);
}

TEST_F(TemperatureUnits, EveryGraphOfAConvertedColumnFollowsWithItsAxis)
{
    GPage* page = fBrain.Get()->GetActivePage();
    ASSERT_NE(page, nullptr);
    // Two runs, each with its graph; a third graph shows both runs.
    std::vector<GUIGraphCartesian*> graphs;
    std::vector<std::vector<GColumn*>> runs;
    for (int i = 0; i < 3; ++i)
    {
        auto* graph = dynamic_cast<GUIGraphCartesian*>(FindObjectByID(page->CreateNewUIObject(197, nullptr)));
        ASSERT_NE(graph, nullptr);
        graphs.push_back(graph);
    }
    for (int i = 0; i < 2; ++i)
    {
        GDataSet* run = World()->NewDataSet(L"Run");
        GColumn* x = AddNamedColumn(run, L"Time", {0, 1});
        GColumn* y = AddNamedColumn(run, L"Temperature", {20, 30});
        y->SetUnits(kC);
        runs.push_back({x, y});
        // Each run goes to its own graph and to the third, which ends up with two converted
        // columns on one axis.
        for (GUIGraphCartesian* graph : {graphs[size_t(i)], graphs[2]})
        {
            graph->SetBaseColumnID(x->GetID(), true);
            ASSERT_TRUE(graph->AddTrace(y->GetID(), x->GetID()));
        }
    }
    for (GUIGraphCartesian* graph : graphs)
    {
        // The same limits on all three graphs, so one pair of expected numbers serves them all.
        graph->SetYMin(10, false, true);
        graph->SetYMax(50, false, true);
    }
    Switch();
    for (size_t i = 0; i < graphs.size(); ++i)
    {
        // 10 becomes 50, and 50 becomes 122 below. The third graph is the hard one: moving its
        // axis once for each converted column would take the lower end on to 122 and the upper to
        // 251.6.
        EXPECT_NEAR(graphs[i]->GetAxisMin(), 50, 1e-9) << "graph " << i;
        EXPECT_NEAR(graphs[i]->GetAxisMax(), 122, 1e-9) << "graph " << i;
    }
}

// A document of ten temperatures in degrees Celsius with a graph, a table
// and a digital meter on them, saved and opened as File > Open opens it.
// With KELMORA_SAVE_TEMPERATURE_DOCUMENT set, the Celsius document is also
// written there, for a look at it in the program.
TEST_F(TemperatureUnits, ASavedDocumentSwitchedToFahrenheitOpensInFahrenheit)
{
    GDataSet* data = World()->NewDataSet(L"Data Set");
    GColumn* time = AddNamedColumn(data, L"Time", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    time->SetUnits(L"s");
    GColumn* temperature =
        AddNamedColumn(data, L"Temperature", {20, 21.5, 23, 25, 27.5, 30, 33, 36.5, 40, 44});
    temperature->SetUnits(kC);
    temperature->SetDisplayDigits(1);
    GPage* page = fBrain.Get()->GetActivePage();
    ASSERT_NE(page, nullptr);
    auto* graph = dynamic_cast<GUIGraphCartesian*>(FindObjectByID(page->CreateNewUIObject(197, nullptr)));
    ASSERT_NE(graph, nullptr);
    graph->SetBaseColumnID(time->GetID(), true);
    ASSERT_TRUE(graph->AddTrace(temperature->GetID(), time->GetID()));
    // Limits of 0 and 100 turn into 32 and 212, which the checks after the switch and after the
    // second reopening look for.
    graph->SetYMin(0, false, true);
    graph->SetYMax(100, false, true);
    auto* table = dynamic_cast<GUITable*>(FindObjectByID(page->CreateNewUIObject(395, nullptr)));
    ASSERT_NE(table, nullptr);
    auto* meter = dynamic_cast<GUIMeter*>(FindObjectByID(page->CreateNewUIObject(402, nullptr)));
    ASSERT_NE(meter, nullptr);
    meter->SetColumnID(temperature->GetID());
    // Side by side, as a person would arrange them (inches).
    table->SetXBounds(GRealRect(0.3, 0.3, 3.8, 6.0));
    graph->SetXBounds(GRealRect(4.0, 0.3, 11.5, 6.0));
    meter->SetXBounds(GRealRect(4.0, 6.2, 8.0, 8.0));

    TempFolder folder;
    // An unset variable gives a null pointer and skips the extra copy, so an ordinary run writes
    // only to the temporary folder.
    if (const char* path = std::getenv("KELMORA_SAVE_TEMPERATURE_DOCUMENT"))
    {
        GFileRef target(Wide(path), 0);
        cppstring name;
        ASSERT_TRUE(fBrain.Get()->GetDocument()->DoSaveCurrentFile(0, false, &target, name, true, true));
    }
    // The document is replaced here, so the pointers to columns, graph, table and meter taken
    // above must not be used from now on.
    ASSERT_TRUE(SaveAndReopen(folder.Path() + "celsius.cmbl"));
    // Looks the column up by name at each call, because both reopenings and the switch may
    // exchange the objects. A missing data set gives null, as a missing column does.
    const auto opened = [this](const wchar_t* name) {
        GDataSet* set = World()->GetDataSet(L"Data Set");
        return set != nullptr ? set->FindColumnByName(name) : nullptr;
    };
    const auto openedGraph = [this] {
        const std::vector<uint32_t> ids =
            fBrain.Get()->GetDocument()->GetObjectIDsOfTypeOnAllPages(kStdTypePageGraphCartesian);
        // The page holds a single graph, so the first ID is the one meant; an empty list gives
        // null.
        return ids.empty() ? nullptr : dynamic_cast<GUIGraphCartesian*>(FindObjectByID(ids.front()));
    };
    ASSERT_NE(opened(L"Temperature"), nullptr);
    // The units must have survived the file for this to hold: with Celsius alone on show the next
    // switch goes to Fahrenheit.
    EXPECT_EQ(fCoordinator->GetToggledTemperatureSetting(), GMBLBrain::kTemperatureFahrenheit);

    Switch();
    ASSERT_NE(opened(L"Temperature"), nullptr);
    EXPECT_EQ(opened(L"Temperature")->GetUnits(), kF);
    // Each value is multiplied by 1.8 and raised by 32, so 21.5 gives 70.7 and 44 gives 111.2.
    ExpectValues(opened(L"Temperature"), {68, 70.7, 73.4, 77, 81.5, 86, 91.4, 97.7, 104, 111.2});
    EXPECT_EQ(opened(L"Time")->GetUnits(), L"s");
    ASSERT_NE(openedGraph(), nullptr);
    EXPECT_NEAR(openedGraph()->GetAxisMin(), 32, 1e-9) << "the axis follows the catalogue's ranges";
    EXPECT_NEAR(openedGraph()->GetAxisMax(), 212, 1e-9);

    ASSERT_TRUE(SaveAndReopen(folder.Path() + "fahrenheit.cmbl"));
    ASSERT_NE(opened(L"Temperature"), nullptr);
    EXPECT_EQ(opened(L"Temperature")->GetUnits(), kF);
    // The same numbers as before saving: opening must take the stored values as Fahrenheit already
    // and not convert them again.
    ExpectValues(opened(L"Temperature"), {68, 70.7, 73.4, 77, 81.5, 86, 91.4, 97.7, 104, 111.2});
    EXPECT_NEAR(openedGraph()->GetAxisMax(), 212, 1e-9);
    EXPECT_EQ(fCoordinator->GetToggledTemperatureSetting(), GMBLBrain::kTemperatureCelsius);
}

}   // namespace temperature_units_tests

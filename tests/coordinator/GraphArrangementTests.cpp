// Where the coordinator shows the columns of sensors: the graph a new column
// belongs on, meters, thermometer links, the time axis, the column order of
// the tables, the graphs of drop counting and the merging of the graphs it
// made.
#include "tests/coordinator/CoordinatorTestSupport.h"
#include "tests/support/AssertionSupport.h"
#include "tests/support/CatalogueSensorSupport.h"

#include <algorithm>
#include <functional>

#include "core/app/GDocument.h"
#include "core/collection/GCollectionRecord.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GTextUtils.h"
#include "core/graphs/GUIGraphCartesian.h"
#include "core/pageobjects/GUIMeter.h"
#include "core/pages/GPage.h"
#include "core/resources/GPreferences.h"
#include "core/sensors/GMBLSensorMap.h"
#include "core/table/GUITable.h"

namespace
{
// The fixture sets up by hand what the coordinator works on: sensors on one source, their columns
// in the latest run, and graphs or meters on the current page. A test then calls a coordinator
// method and reads the page objects back, so the order in which the helpers are called fixes the
// order of columns and graphs that many tests compare.
class GraphArrangement : public CoordinatorTest
{
protected:
    GraphArrangement()
    {
        // With both preferences off and nothing else changed, the document's collection option
        // reads as inactive and the time axes are left alone, as a later test shows. Both are
        // therefore on before any test body runs.
        GetAppPrefs()->AutomaticNewFileEnabled = true;
        GetAppPrefs()->AutomaticOpenedFileEnabled = true;
        // Attach takes this source's ID, so the source must exist before the first sensor.
        // DropCounting attaches sensors in its own constructor, which works because this one has
        // finished by then.
        fSource = AddSource();
    }
    // The dialog answer that AddPage installs is kept outside the fixture and would last into the
    // next test, so it is taken back here, whether or not the test added a page.
    ~GraphArrangement() override { SetAddNewPageDialogEditor(nullptr); }

    // Asked afresh on every call, because AddPage makes another page current. NewGraph and
    // NewMeter build on whatever page is current at that moment.
    GPage* Page() const { return fBrain.Get()->GetActivePage(); }
    GDocument* Document() const { return fBrain.Get()->GetDocument(); }
    // The shipped catalogue's entry.
    static SensorRecord Catalogue(const cppstring& name)
    {
        SensorRecord record;
        // EXPECT is used because ASSERT cannot stand in a function that returns a value. After a
        // failed lookup the test is marked as failed, but goes on with the record as it is.
        EXPECT_TRUE(GetSensorRecordByName(name, &record)) << ConvertWideToUTF8(name);
        return record;
    }
    // A sensor of the entry on the channel, with its default calibration.
    GMBLSensor* Attach(const SensorRecord& record, int32_t channel)
    {
        return AttachSensor(fCoordinator, record, fSource->GetID(), channel);
    }
    GMBLSensor* Attach(const cppstring& name, int32_t channel) { return Attach(Catalogue(name), channel); }
    // The latest run with its time column in seconds.
    GDataSet* Latest()
    {
        // The time column is made by the first call of Latest or Time, so that call decides where
        // it stands among the run's columns. The column order test uses this to put time in the
        // middle.
        GDataSet* latest = fCoordinator->FindOrCreateLatestDataSet();
        if (latest->FindColumnByName(L"Time") == nullptr)
            Made(latest->AddNewColumn(L"Time", L"t", L"s", false, false), L"Time");
        return latest;
    }
    GColumn* Time() { return Latest()->FindColumnByName(L"Time"); }
    static GColumn* Made(GColumn* column, const cppstring& tag)
    {
        // Marks the column as made by the program. The column order test sets this flag to true on
        // its Notes column, which then has to end up behind the sensors' columns.
        column->userCreated = false;
        column->matchTag = tag;
        return column;
    }
    // A column of the sensor at the end of the latest run, added to its
    // columns.
    GColumn* ColumnOf(GMBLSensor* sensor, const cppstring& name = cppstring())
    {
        const SensorRecord& record = sensor->sensorRecord;
        // An explicit name lets one sensor have several columns, such as A1 and A2 in the column
        // order test. The match tag below follows the name chosen here.
        const cppstring columnName = name.empty() ? record.ColumnName : name;
        // Goes to the run directly and not through Latest, so that making a sensor column does not
        // add a time column as a side effect.
        GDataSet* latest = fCoordinator->FindOrCreateLatestDataSet();
        GColumn* column = Made(latest->AddNewColumn(columnName, record.ShortColumnName, sensor->GetUnits(), false,
                                                      false),
                               columnName);
        column->sensorColumn = true;
        // The sensor's list is read, extended and set back as a whole, so the columns of earlier
        // calls stay in it and come first: after A1 and A2 it ends with those two in that order.
        std::vector<uint32_t> ids = sensor->GetColumnIDs();
        ids.push_back(column->GetID());
        sensor->SetSensorColumnIDs(ids);
        return column;
    }
    // Made on the current page as Insert makes it (197 graph, 200 strip chart).
    GUIGraphCartesian* NewGraph(int code = 197)
    {
        // The page hands back an object ID, not a pointer. A code that makes another kind of
        // object gives null from the cast and fails the expectation below.
        auto* graph = dynamic_cast<GUIGraphCartesian*>(FindObjectByID(Page()->CreateNewUIObject(code, nullptr)));
        EXPECT_NE(graph, nullptr);
        return graph;
    }
    GUIGraphCartesian* Plotting(GColumn* x, const std::vector<GColumn*>& ys, int code = 197)
    {
        GUIGraphCartesian* graph = NewGraph(code);
        // The base column is set before the traces, and each trace is paired with the same X
        // column. AddTrace takes Y first and X second, whereas the GTracePair in the drop counting
        // test lists X first.
        graph->SetBaseColumnID(x->GetID(), true);
        for (GColumn* y : ys)
            EXPECT_TRUE(graph->AddTrace(y->GetID(), x->GetID()));
        return graph;
    }
    // 402 digital meter, 403 thermometer, 407 gauge; it shows the column
    // (0: none).
    GUIMeter* NewMeter(int code, uint32_t columnID)
    {
        auto* meter = dynamic_cast<GUIMeter*>(FindObjectByID(Page()->CreateNewUIObject(code, nullptr)));
        EXPECT_NE(meter, nullptr);
        // Zero leaves the meter without a column, which is how the gauge test gets an idle meter
        // beside a busy one.
        meter->SetColumnID(columnID);
        return meter;
    }
    std::vector<uint32_t> MeterColumns(int type) const
    {
        // Covers the meters on all pages of the document, not just the current one. A meter
        // without a column contributes 0, so the result tells both how many meters there are and
        // which are idle.
        std::vector<uint32_t> columns;
        for (uint32_t id : Document()->GetObjectIDsOfTypeOnAllPages(type))
            columns.push_back(dynamic_cast<GUIMeter*>(FindObjectByID(id))->GetColumnID());
        return columns;
    }
    // File › Add Page, answered with OK; the new page becomes current.
    GPage* AddPage()
    {
        ScriptedDialogs dialogs;
        // The editor changes none of the offered options, so the page is made with the values the
        // dialog starts with.
        SetAddNewPageDialogEditor([](SAddNewPageDlgOptions*) {});
        Document()->AddNewPage();
        return Page();
    }
    // Returns a reference, so what a test sets here changes the coordinator's own record and not a
    // copy.
    GCollectionRecord& Record() { return fCoordinator->GetCollectionRecord(); }

    TestDeviceSource* fSource = nullptr;
};

std::vector<uint32_t> IDs(const std::vector<GColumn*>& columns)
{
    // Keeps the order given, since the results are compared element by element with plotted
    // columns and table columns.
    std::vector<uint32_t> ids;
    for (const GColumn* column : columns)
        ids.push_back(column->GetID());
    return ids;
}

bool Holds(const std::vector<uint32_t>& ids, uint32_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// --- The graph of a new column ----------------------------------------------------------------

TEST_F(GraphArrangement, ANewColumnGoesToTheGraphOfItsUnitsElseToTheEmptyOne)
{
    GMBLSensor* probe = Attach(L"TMP", 1);
    GColumn* temperature = ColumnOf(probe);
    // Made before the temperature graph so that it stands first in the list. Taking the first
    // possible graph would then choose the empty one for the second probe too; the test wants
    // matching units to win over an empty graph.
    GUIGraphCartesian* empty = NewGraph();
    GUIGraphCartesian* temperatures = Plotting(Time(), {temperature});
    GMBLSensor* second = Attach(L"TMP", 2);
    GColumn* secondTemperature = ColumnOf(second);
    GMBLSensor* gas = Attach(L"PRS", 3);
    GColumn* pressure = ColumnOf(gas);
    const std::vector<uint32_t> graphs = Page()->GetGraphIDs();
    ASSERT_EQ(graphs, (std::vector<uint32_t>{empty->GetID(), temperatures->GetID()}));

    // The flag starts as false and is not reset between the three calls, so each EXPECT_FALSE
    // shows that no call so far has asked for the right axis.
    bool right = false;
    EXPECT_EQ(temperatures,
              fCoordinator->CheckGraphSuitability(graphs, Time()->GetID(), second, secondTemperature, &right));
    EXPECT_FALSE(right);
    EXPECT_EQ(empty, fCoordinator->CheckGraphSuitability(graphs, Time()->GetID(), gas, pressure, &right));
    EXPECT_FALSE(right);
    // Without the empty graph in the list nothing is left for the pressure: the one candidate
    // plots temperature and its right axis has not been switched on. The answer is then null, and
    // the check makes no graph itself.
    EXPECT_EQ(nullptr,
              fCoordinator->CheckGraphSuitability({temperatures->GetID()}, Time()->GetID(), gas, pressure, &right));
    EXPECT_FALSE(right);
    EXPECT_TRUE(empty->GetPlottedColumnIDs(false).empty()) << "the check changes no graph";
    EXPECT_EQ(temperatures->GetPlottedColumnIDs(false), std::vector<uint32_t>{temperature->GetID()});
}

TEST_F(GraphArrangement, AnotherUnitGoesOnAnEmptyRightAxisButNotOnOneOfAThirdUnit)
{
    GColumn* temperature = ColumnOf(Attach(L"TMP", 1));
    GMBLSensor* gas = Attach(L"PRS", 2);
    GColumn* pressure = ColumnOf(gas);
    GColumn* force = ColumnOf(Attach(L"DFS", 3));
    GUIGraphCartesian* graph = Plotting(Time(), {temperature});
    // The right axis has to be switched on first. In the test before this one a temperature graph
    // without it was refused for the same kind of pressure column.
    graph->SetRightYAxis(true);

    bool right = false;
    EXPECT_EQ(graph, fCoordinator->CheckGraphSuitability({graph->GetID()}, Time()->GetID(), gas, pressure, &right));
    EXPECT_TRUE(right);

    // Now the left axis carries temperature and the right one force, so the pressure matches
    // neither. The flag is reset below because the first call left it true.
    graph->AddRightYColumn(force->GetID());
    right = false;
    EXPECT_EQ(nullptr, fCoordinator->CheckGraphSuitability({graph->GetID()}, Time()->GetID(), gas, pressure, &right));
    EXPECT_FALSE(right);
}

TEST_F(GraphArrangement, AGraphWithAnotherXColumnDoesNotSuit)
{
    GColumn* distance = Made(Latest()->AddNewColumn(L"Distance", L"d", L"m", false, false), L"Distance");
    GColumn* force = ColumnOf(Attach(L"DFS", 1));
    // Both graphs plot the same force column, so their units suit equally and just the X column
    // can decide. This one comes first in the list and must be passed over when time is asked for.
    GUIGraphCartesian* byDistance = Plotting(distance, {force});
    GUIGraphCartesian* byTime = Plotting(Time(), {force});
    GMBLSensor* second = Attach(L"DFS", 2);
    GColumn* secondForce = ColumnOf(second);
    const std::vector<uint32_t> graphs = {byDistance->GetID(), byTime->GetID()};
    // The X column name of a graph includes the units, so it is compared with GetNameWithUnits and
    // not with the bare name. The two graphs must differ here, or the checks below would prove
    // nothing.
    ASSERT_EQ(byDistance->GetXColumnName(), distance->GetNameWithUnits());
    ASSERT_NE(byDistance->GetXColumnName(), byTime->GetXColumnName());

    bool right = false;
    EXPECT_EQ(byTime, fCoordinator->CheckGraphSuitability(graphs, Time()->GetID(), second, secondForce, &right));
    EXPECT_EQ(byDistance, fCoordinator->CheckGraphSuitability(graphs, distance->GetID(), second, secondForce, &right));
    EXPECT_FALSE(right);
}

TEST_F(GraphArrangement, ATemperatureOfAnotherFamilyKeepsOffTheProbesGraph)
{
    GColumn* probeColumn = ColumnOf(Attach(L"TMP", 1));
    GUIGraphCartesian* graph = Plotting(Time(), {probeColumn});
    // A thermocouple: the same units, another family (not in the map).
    SensorRecord couple = Catalogue(L"TMP");
    couple.IDName = L"TCPL";
    couple.LocalName = L"Thermocouple";
    couple.SensorFamily = L"Thermocouple";
    GMBLSensor* thermocouple = Attach(couple, 2);
    GColumn* coupleColumn = ColumnOf(thermocouple);
    // The copied record keeps the probe's units, so the refusal below can come from the family
    // alone.
    ASSERT_EQ(coupleColumn->GetUnits(), probeColumn->GetUnits());
    GMBLSensor* secondProbe = Attach(L"TMP", 3);
    GColumn* secondColumn = ColumnOf(secondProbe);

    bool right = false;
    EXPECT_EQ(nullptr,
              fCoordinator->CheckGraphSuitability({graph->GetID()}, Time()->GetID(), thermocouple, coupleColumn, &right));
    EXPECT_EQ(graph,
              fCoordinator->CheckGraphSuitability({graph->GetID()}, Time()->GetID(), nullptr, coupleColumn, &right))
        << "without a sensor only the units count";
    // A probe of the graph's own family is accepted, which shows that the graph was not refused to
    // the thermocouple for being occupied.
    EXPECT_EQ(graph,
              fCoordinator->CheckGraphSuitability({graph->GetID()}, Time()->GetID(), secondProbe, secondColumn, &right));
}

TEST_F(GraphArrangement, TheSuitabilityCheckRefusesWhatIsNotACartesianGraph)
{
    GColumn* force = ColumnOf(Attach(L"DFS", 1));
    const uint32_t histogram = Page()->CreateNewUIObject(198, nullptr);
    // The object must really exist; otherwise the assertion below could come from an unknown ID
    // and not from the wrong type of graph.
    ASSERT_NE(histogram, 0u);
    bool right = false;
    EXPECT_TRUE(EndsInAssertion(
        [&] { fCoordinator->CheckGraphSuitability({histogram}, Time()->GetID(), nullptr, force, &right); }));
    // An empty graph would take the force column, so here it is the null pointer for the right
    // axis answer that has to end in an assertion. Callers must pass one even if they do not need
    // it.
    GUIGraphCartesian* graph = NewGraph();
    EXPECT_TRUE(EndsInAssertion(
        [&] { fCoordinator->CheckGraphSuitability({graph->GetID()}, Time()->GetID(), nullptr, force, nullptr); }));
}

// --- Meters -----------------------------------------------------------------------------------

TEST_F(GraphArrangement, EachMeterKindShowsTheColumnOnceMadeOnTheCurrentPage)
{
    struct Case
    {
        int type;
        int code;
    };
    // Each row pairs the type under which the page lists a meter with the code that creates it.
    // The loop uses the type, both to ask for the meter and to find it.
    const Case cases[] = {{kStdTypePageDigitalMeter, 402}, {kStdTypePageThermometer, 403}, {kStdTypePageGauge, 407}};
    int32_t channel = 0;
    for (const Case& c : cases)
    {
        // Each round has its own sensor on channel 1, 2 or 3, so a meter left from an earlier
        // round shows a different column and cannot be taken for the new one.
        GColumn* column = ColumnOf(Attach(L"TMP", ++channel));
        std::vector<uint32_t> pages;
        fCoordinator->AutoAddMeters(column->GetID(), c.type, &pages);
        const std::vector<uint32_t> meters = Page()->GetObjectIDsOfType(c.type);
        ASSERT_EQ(meters.size(), 1u) << c.type;
        auto* meter = dynamic_cast<GUIMeter*>(FindObjectByID(meters[0]));
        EXPECT_EQ(meter->GetColumnID(), column->GetID()) << c.type;
        EXPECT_TRUE(meter->IsAutoCreated()) << c.type;
        // The list reports the page on which a meter was made. It is cleared before the second
        // request so that reuse, which must report nothing, can be told from creation.
        EXPECT_EQ(pages, std::vector<uint32_t>{Page()->GetID()}) << c.type;

        // Asked again: the meter that shows it is reused.
        pages.clear();
        fCoordinator->AutoAddMeters(column->GetID(), c.type, &pages);
        // Compares the IDs and not just their number, so the meter must be the same object as
        // before, neither doubled nor replaced.
        EXPECT_EQ(Page()->GetObjectIDsOfType(c.type), meters) << c.type;
        EXPECT_TRUE(pages.empty()) << c.type;
    }
}

TEST_F(GraphArrangement, AGaugeShowingNoColumnTakesTheNewOne)
{
    GColumn* force = ColumnOf(Attach(L"DFS", 1));
    GColumn* temperature = ColumnOf(Attach(L"TMP", 2));
    // The busy gauge comes first, so the coordinator has to look past it. The result lists force
    // and then temperature: the first gauge is untouched and the second one filled.
    GUIMeter* busy = NewMeter(407, force->GetID());
    GUIMeter* idle = NewMeter(407, 0);
    ASSERT_EQ(idle->GetColumnID(), 0u);
    std::vector<uint32_t> pages;
    fCoordinator->AutoAddMeters(temperature->GetID(), kStdTypePageGauge, &pages);
    EXPECT_EQ(MeterColumns(kStdTypePageGauge), (std::vector<uint32_t>{force->GetID(), temperature->GetID()}));
    EXPECT_EQ(busy->GetColumnID(), force->GetID());
    // Filling a gauge that was already there does not mark it as created by the coordinator, and
    // no page is reported, because no meter was made.
    EXPECT_FALSE(idle->IsAutoCreated());
    EXPECT_TRUE(pages.empty());
}

TEST_F(GraphArrangement, NoMoreThanTwoThermometersAreEverInvolved)
{
    GColumn* first = ColumnOf(Attach(L"TMP", 1));
    GColumn* second = ColumnOf(Attach(L"TMP", 2));
    GColumn* third = ColumnOf(Attach(L"TMP", 3));
    // One thermometer exists before the first request. The second column brings the number to two,
    // and the third column then finds the limit reached and changes nothing.
    NewMeter(403, first->GetID());
    std::vector<uint32_t> pages;
    fCoordinator->AutoAddMeters(second->GetID(), kStdTypePageThermometer, &pages);
    ASSERT_EQ(MeterColumns(kStdTypePageThermometer), (std::vector<uint32_t>{first->GetID(), second->GetID()}));

    fCoordinator->AutoAddMeters(third->GetID(), kStdTypePageThermometer, &pages);
    EXPECT_EQ(MeterColumns(kStdTypePageThermometer), (std::vector<uint32_t>{first->GetID(), second->GetID()}));

    // Not even a thermometer that shows nothing takes it.
    auto* made = dynamic_cast<GUIMeter*>(FindObjectByID(Page()->GetObjectIDsOfType(kStdTypePageThermometer)[1]));
    // Emptying the second thermometer sets up the very case in which a gauge would take the new
    // column. With two thermometers present the third column is still turned away, and the list
    // stays at first and 0.
    made->SetColumnID(0);
    fCoordinator->AutoAddMeters(third->GetID(), kStdTypePageThermometer, &pages);
    EXPECT_EQ(MeterColumns(kStdTypePageThermometer), (std::vector<uint32_t>{first->GetID(), 0u}));
    // The list is not cleared between the three calls, so its single entry comes from the first
    // one. The two refused requests added nothing.
    EXPECT_EQ(pages, std::vector<uint32_t>{Page()->GetID()});
}

TEST_F(GraphArrangement, AnotherObjectTypeIsNoMeter)
{
    GColumn* force = ColumnOf(Attach(L"DFS", 1));
    std::vector<uint32_t> pages;
    EXPECT_TRUE(
        EndsInAssertion([&] { fCoordinator->AutoAddMeters(force->GetID(), kStdTypePageGraphCartesian, &pages); }));
    // The assertion comes before any page is reported, so the caller's list is still empty.
    EXPECT_TRUE(pages.empty());
}

// --- Thermometer links ------------------------------------------------------------------------

TEST_F(GraphArrangement, AThermometerIsLinkedToAGraphOfItsColumnOnItsOwnPageFirst)
{
    GColumn* temperature = ColumnOf(Attach(L"TMP", 1));
    GColumn* pressure = ColumnOf(Attach(L"PRS", 2));
    GUIGraphCartesian* firstPage = Plotting(Time(), {temperature});
    GPage* second = AddPage();
    // The first graph of the temperature must be on another page than the thermometer, so that the
    // choice between own page and elsewhere is really put.
    ASSERT_NE(second, firstPage->GetOwningPage());
    GUIMeter* thermometer = NewMeter(403, temperature->GetID());
    // Plots the pressure as well, so that it is not empty once the temperature is taken off: it
    // stays an ordinary graph that no longer fits the thermometer.
    GUIGraphCartesian* changed = Plotting(Time(), {temperature, pressure});
    GUIGraphCartesian* kept = Plotting(Time(), {temperature});
    // A new meter starts without links, so the one made below is the only one it has when the
    // check runs.
    ASSERT_TRUE(thermometer->GetYLinkIDs().empty());
    second->YLinkObjects({thermometer->GetID(), changed->GetID()});
    // The person takes the temperature off the linked graph.
    changed->RemoveTrace(temperature->GetID());
    ASSERT_FALSE(changed->IsYPlotted(temperature->GetID()));

    fCoordinator->VerifyYLinks();
    // The graph on the first page was made earlier and also plots the temperature, yet the one on
    // the thermometer's own page is chosen. Links are kept on both objects, so both ends are
    // looked at.
    EXPECT_EQ(thermometer->GetYLinkIDs(), std::vector<uint32_t>{kept->GetID()});
    EXPECT_TRUE(Holds(kept->GetYLinkIDs(), thermometer->GetID()));
    EXPECT_FALSE(Holds(changed->GetYLinkIDs(), thermometer->GetID()));

    // A link that holds is left; with no graph of the column on its page the
    // thermometer goes with the first one elsewhere.
    fCoordinator->VerifyYLinks();
    EXPECT_EQ(thermometer->GetYLinkIDs(), std::vector<uint32_t>{kept->GetID()});
    kept->RemoveTrace(temperature->GetID());
    // With the pressure in place of the temperature, neither graph on this page plots the
    // thermometer's column any more, and the search has to go on to the first page.
    kept->AddTrace(pressure->GetID(), Time()->GetID());
    fCoordinator->VerifyYLinks();
    EXPECT_EQ(thermometer->GetYLinkIDs(), std::vector<uint32_t>{firstPage->GetID()});
    EXPECT_TRUE(Holds(firstPage->GetYLinkIDs(), thermometer->GetID()));
    EXPECT_FALSE(Holds(kept->GetYLinkIDs(), thermometer->GetID()));
}

// --- The time axis ----------------------------------------------------------------------------

TEST_F(GraphArrangement, TheTimeAxesOfTheCurrentPageSpanTheRunLength)
{
    // Without this condition SetTimeAxisForGraphs leaves the axes alone, and the expected ranges
    // below could not come about.
    ASSERT_TRUE(Document()->IsCollectionOptionActive());
    GColumn* temperature = ColumnOf(Attach(L"TMP", 1));
    GColumn* distance = Made(Latest()->AddNewColumn(L"Distance", L"d", L"m", false, false), L"Distance");
    Record().SetMaxDuration(10.0);
    Record().TimeUnit = 1;
    GUIGraphCartesian* normal = Plotting(Time(), {temperature});
    GUIGraphCartesian* strip = Plotting(Time(), {temperature}, 200);
    ASSERT_EQ(strip->GetXAutoscaleMode(), 4);
    GUIGraphCartesian* logarithmic = Plotting(Time(), {temperature});
    // The logarithmic graph cannot begin at zero, so its range is expected to start at 0.01 while
    // its end is the run length as for the normal one.
    logarithmic->SetXAutoscaleMode(2);
    logarithmic->SetXLogAxis(true);
    GUIGraphCartesian* other = Plotting(distance, {temperature});
    for (GUIGraphCartesian* graph : {normal, strip, logarithmic, other})
    {
        // All four graphs start from 2 to 3, which is none of the ranges the coordinator sets. The
        // graph of distance must still show exactly this afterwards.
        graph->SetXMax(3.0, true);
        graph->SetXMin(2.0, true);
    }

    fCoordinator->SetTimeAxisForGraphs();
    struct Case
    {
        const char* what;
        GUIGraphCartesian* graph;
        double min;
        double max;
    };
    const Case cases[] = {{"a graph of time", normal, 0.0, 10.0},
                          {"a strip chart", strip, 0.0, 1.0},
                          {"a logarithmic time axis", logarithmic, 0.01, 10.0},
                          {"a graph of another X column", other, 2.0, 3.0}};
    for (const Case& c : cases)
    {
        EXPECT_DOUBLE_EQ(c.graph->GetXMin(), c.min) << c.what;
        EXPECT_DOUBLE_EQ(c.graph->GetXMax(), c.max) << c.what;
        // The default range has to move together with the visible one, so both are compared with
        // the same numbers.
        EXPECT_DOUBLE_EQ(c.graph->xAxis.defaultMin, c.min) << c.what;
        EXPECT_DOUBLE_EQ(c.graph->xAxis.defaultMax, c.max) << c.what;
    }

    // The length is told in the record's time unit.
    Record().SetMaxDuration(120.0);
    // The duration stays in seconds and is converted for the axis: 120 with time unit 2 ends at 2,
    // a division by 60, whereas 10 with time unit 1 ended at 10.
    Record().TimeUnit = 2;
    fCoordinator->SetTimeAxisForGraphs();
    EXPECT_DOUBLE_EQ(normal->GetXMax(), 2.0);
}

TEST_F(GraphArrangement, TheTimeAxisIsLeftWhenNewColumnsAreNotArranged)
{
    GColumn* temperature = ColumnOf(Attach(L"TMP", 1));
    GUIGraphCartesian* graph = Plotting(Time(), {temperature});
    graph->SetXMin(2.0, true);
    graph->SetXMax(3.0, true);
    GetAppPrefs()->AutomaticNewFileEnabled = false;
    GetAppPrefs()->AutomaticOpenedFileEnabled = false;
    // These two flags are set although the preferences are off. The assertion below shows that
    // they do not make the option active by themselves.
    fCoordinator->columnsMayBeRearranged = true;
    fCoordinator->postOpenSettle = true;
    ASSERT_FALSE(Document()->IsCollectionOptionActive());
    fCoordinator->SetTimeAxisForGraphs();
    EXPECT_DOUBLE_EQ(graph->GetXMin(), 2.0);
    EXPECT_DOUBLE_EQ(graph->GetXMax(), 3.0);
}

// --- Column order -----------------------------------------------------------------------------

TEST_F(GraphArrangement, TablesShowTimeThenTheSensorsInChannelOrderThenTheUsersColumns)
{
    GDataSet* latest = fCoordinator->FindOrCreateLatestDataSet();
    // Whatever columns the run has from its creation are noted, so that they can be left out when
    // the order is compared further down.
    const std::vector<uint32_t> before = latest->GetColumnIDs(true);
    // The sensor on channel 2 is attached before the one on channel 1, so the order of attaching
    // and the order of channels differ and the result shows which of them counts.
    GMBLSensor* b = Attach(L"TMP", 2);
    GMBLSensor* a = Attach(L"DFS", 1);
    GColumn* u = latest->AddNewColumn(L"Notes", L"U", L"", false, true);
    u->userCreated = true;
    GColumn* b1 = ColumnOf(b, L"B1");
    GColumn* time = Time();
    GColumn* a1 = ColumnOf(a, L"A1");
    GColumn* a2 = ColumnOf(a, L"A2");
    // A sensor may still name a column that is not in the latest run.
    GColumn* elsewhere = World()->NewDataSet(L"Run 1")->AddNewColumn(L"B2", L"B2", L"°C", false, false);
    // Replaces the sensor's list by one with a foreign ID in it. Reordering must pass over that
    // ID: neither the run nor the table may gain a column from it.
    b->SetSensorColumnIDs({b1->GetID(), elsewhere->GetID()});
    std::vector<uint32_t> shown = before;
    const std::vector<uint32_t> initial = IDs({u, b1, time, a1, a2});
    shown.insert(shown.end(), initial.begin(), initial.end());
    ASSERT_EQ(latest->GetColumnIDs(true), shown);
    auto* table = dynamic_cast<GUITable*>(FindObjectByID(Page()->CreateNewUIObject(395, nullptr)));
    ASSERT_NE(table, nullptr);
    // The table starts with the same mixed order as the run: Notes, B1, time, A1, A2. Both have to
    // be rearranged by the one call.
    table->SetShownColumns(initial, true);

    fCoordinator->ReorderColumnsInTables();
    // Time leads, then channel 1 with A1 and A2 in the order of the sensor's list, then channel 2
    // with B1, and the user's Notes last.
    const std::vector<uint32_t> expected = IDs({time, a1, a2, b1, u});
    std::vector<uint32_t> order = latest->GetColumnIDs(true);
    order.erase(std::remove_if(order.begin(), order.end(), [&](uint32_t id) { return Holds(before, id); }),
                order.end());
    EXPECT_EQ(order, expected);
    EXPECT_EQ(latest->GetColumnIDs(true).size(), shown.size()) << "every column is kept";
    EXPECT_EQ(table->GetColumnIDs(), expected);
}

TEST_F(GraphArrangement, ReorderingWantsALatestRun)
{
    // Nothing in this test has asked for a latest run, and the fixture's constructor does not make
    // one. Calling Latest or ColumnOf first would defeat the test.
    ASSERT_EQ(GMBLBrain::GetLatestDataSetPtr(), nullptr);
    EXPECT_TRUE(EndsInAssertion([&] { fCoordinator->ReorderColumnsInTables(); }));
}

// --- Drop counting ----------------------------------------------------------------------------

class DropCounting : public GraphArrangement
{
protected:
    // Channel 1 counts the drops and channel 3 gives the pH, with a sensor that has no column in
    // between. The drops are meant for the X axis and the pH for the Y axis, so the set-up must
    // skip the middle sensor to find its Y column.
    DropCounting()
    {
        GMBLSensor* counter = Attach(L"QSB", 1);
        EXPECT_EQ(counter->sensorRecord.IDName, L"QSB");
        fDrops = ColumnOf(counter);
        // A sensor without columns sorts before the pH sensor.
        Attach(L"DFS", 2);
        fPH = ColumnOf(Attach(L"PH", 3));
    }
    GColumn* fDrops = nullptr;
    GColumn* fPH = nullptr;
};

TEST_F(DropCounting, OutsideDigitalEventsModeNothingChanges)
{
    Record().UserCollectMode = kCollectModeTimeBased;
    GUIGraphCartesian* graph = Plotting(Time(), {fPH});
    // An empty graph would be taken for the drops in digital events mode. Here it is on offer, and
    // the mode alone keeps the coordinator from acting.
    NewGraph();
    std::vector<uint32_t> pages;
    fCoordinator->SetupGraphsForDropCounter(&pages);
    EXPECT_EQ(Page()->GetGraphIDs().size(), 2u);
    EXPECT_EQ(graph->GetBaseColumnID(), Time()->GetID());
    EXPECT_TRUE(pages.empty());
}

TEST_F(DropCounting, AGraphOfTimeThatWasNotAutoCreatedGetsANewGraphBeside)
{
    Record().UserCollectMode = kCollectModeDigitalEvents;
    GUIGraphCartesian* graph = Plotting(Time(), {fPH});
    std::vector<uint32_t> pages;
    fCoordinator->SetupGraphsForDropCounter(&pages);

    const std::vector<uint32_t> graphs = Page()->GetGraphIDs();
    ASSERT_EQ(graphs.size(), 2u);
    // The page lists graphs in the order of their making, so the second entry is the one the
    // coordinator added.
    auto* made = dynamic_cast<GUIGraphCartesian*>(FindObjectByID(graphs[1]));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetXColumnName(), fDrops->GetNameWithUnits());
    // The pair names X first: drops against pH. The person's graph keeps time and pH, as the last
    // two lines check.
    EXPECT_EQ(made->GetTracePairs(false), (std::vector<GTracePair>{{fDrops->GetID(), fPH->GetID()}}));
    EXPECT_EQ(pages, std::vector<uint32_t>{Page()->GetID()});
    EXPECT_EQ(graph->GetBaseColumnID(), Time()->GetID());
    EXPECT_EQ(graph->GetPlottedColumnIDs(false), std::vector<uint32_t>{fPH->GetID()});
}

TEST_F(DropCounting, AGraphThatCanBeUsedIsTakenInsteadOfANewOne)
{
    Record().UserCollectMode = kCollectModeDigitalEvents;
    // A column of no sensor, so that the pH column stays the one plotted.
    GColumn* force = Made(Latest()->AddNewColumn(L"Force", L"F", L"N", false, false), L"Force");
    struct Case
    {
        const char* what;
        // Makes the page's graphs; the one that must take the drops.
        std::function<GUIGraphCartesian*()> setUp;
        std::vector<uint32_t> plotted;
    };
    const Case cases[] = {
        {"an empty graph",
         [&] {
             Plotting(Time(), {fPH});
             return NewGraph();
         },
         {fPH->GetID()}},
        {"an auto-created graph loses its columns",
         [&] {
             GUIGraphCartesian* graph = Plotting(Time(), {force});
             graph->SetAutoCreated(true);
             return graph;
         },
         {fPH->GetID()}},
        {"a graph of the drops keeps its columns",
         [&] {
             Plotting(Time(), {fPH});
             return Plotting(fDrops, {force});
         },
         {force->GetID()}},
    };
    for (const Case& c : cases)
    {
        GUIGraphCartesian* target = c.setUp();
        // Counted after the set-up, so an unchanged number means that the coordinator used a graph
        // that was there already.
        const size_t graphs = Page()->GetGraphIDs().size();
        std::vector<uint32_t> pages;
        fCoordinator->SetupGraphsForDropCounter(&pages);
        EXPECT_EQ(Page()->GetGraphIDs().size(), graphs) << c.what;
        EXPECT_TRUE(pages.empty()) << c.what;
        EXPECT_EQ(target->GetBaseColumnID(), fDrops->GetID()) << c.what;
        EXPECT_EQ(target->GetPlottedColumnIDs(false), c.plotted) << c.what;
        // The target now plots against the drops and would be picked again in the next round, so
        // each case has to begin on a page without graphs.
        Page()->DeleteGUIObjects(Page()->GetGraphIDs());
    }
}

// --- Merging ----------------------------------------------------------------------------------

TEST_F(GraphArrangement, AutoCreatedGraphsOfOneUnitAreMerged)
{
    GColumn* t1 = ColumnOf(Attach(L"TMP", 1));
    GColumn* t2 = ColumnOf(Attach(L"TMP", 2));
    GColumn* t3 = ColumnOf(Attach(L"TMP", 3));
    GColumn* p = ColumnOf(Attach(L"PRS", 4));
    GUIMeter* thermometer = NewMeter(403, t1->GetID());
    // Plots the same units as the first two graphs but is not marked as auto-created, so merging
    // must neither take its column nor add to it.
    GUIGraphCartesian* users = Plotting(Time(), {t3});
    GUIGraphCartesian* g1 = Plotting(Time(), {t1});
    // An object that is not a Cartesian graph stands between those to be merged, and merging has
    // to get past it.
    ASSERT_NE(Page()->CreateNewUIObject(198, nullptr), 0u);
    GUIGraphCartesian* g2 = Plotting(Time(), {t2});
    GUIGraphCartesian* g3 = Plotting(Time(), {p});
    for (GUIGraphCartesian* graph : {g1, g2, g3})
        graph->SetAutoCreated(true);
    // The first graph is marked as auto-created but left out of this list. The listed second graph
    // then takes over its column, so the list names the graphs that gather columns, and the mark
    // is enough to give one up.
    fCoordinator->autoCreatedGraphIDs = {g2->GetID(), g3->GetID()};
    ASSERT_TRUE(thermometer->GetYLinkIDs().empty());
    Page()->YLinkObjects({thermometer->GetID(), g1->GetID()});

    std::vector<uint32_t> affected;
    EXPECT_TRUE(fCoordinator->MergeGraphs(&affected));
    // The graph's own column stays first and the one taken over follows. The emptied graph is
    // still there and can be asked for its columns.
    EXPECT_EQ(g2->GetPlottedColumnIDs(false), IDs({t2, t1}));
    EXPECT_TRUE(g1->GetPlottedColumnIDs(false).empty());
    EXPECT_EQ(g3->GetPlottedColumnIDs(false), IDs({p})) << "pressure finds no column of its units";
    EXPECT_EQ(users->GetPlottedColumnIDs(false), IDs({t3})) << "a graph the person made stays";
    // The thermometer was linked to the graph that gave up its column. The link follows the column
    // to the new graph, on both ends, and the thermometer is reported as affected.
    EXPECT_TRUE(Holds(thermometer->GetYLinkIDs(), g2->GetID()));
    EXPECT_TRUE(Holds(g2->GetYLinkIDs(), thermometer->GetID()));
    EXPECT_TRUE(Holds(affected, thermometer->GetID()));
}

TEST_F(GraphArrangement, GraphsTheCoordinatorDidNotMakeAreNotMerged)
{
    GColumn* t1 = ColumnOf(Attach(L"TMP", 1));
    GColumn* t2 = ColumnOf(Attach(L"TMP", 2));
    GUIGraphCartesian* g1 = Plotting(Time(), {t1});
    GUIGraphCartesian* g2 = Plotting(Time(), {t2});
    g1->SetAutoCreated(true);
    g2->SetAutoCreated(true);
    // Both graphs carry the auto-created mark and share their units, so they would qualify but for
    // the empty list. The result is then false and nothing is reported as affected.
    fCoordinator->autoCreatedGraphIDs.clear();
    std::vector<uint32_t> affected;
    EXPECT_FALSE(fCoordinator->MergeGraphs(&affected));
    EXPECT_EQ(g1->GetPlottedColumnIDs(false), IDs({t1}));
    EXPECT_EQ(g2->GetPlottedColumnIDs(false), IDs({t2}));
    EXPECT_TRUE(affected.empty());
}
}   // namespace

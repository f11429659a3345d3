// A document holding three runs retrieved from the wireless unit, saved
// and opened again as File › Open opens it.  With
// KELMORA_SAVE_QUISTREL_RETRIEVED_DOCUMENT set, the document is also
// written there, for a look at it in the program.
#include <cmath>
#include <cstdlib>

#include "core/app/GDocument.h"
#include "core/graphs/GUIGraphCartesian.h"
#include "core/pages/GPage.h"
#include "core/table/GUITable.h"
#include "tests/quistrel/QuistrelRetrievalSupport.h"

namespace quistrel_test
{
namespace
{
struct RetrievedDocumentRun
{
    uint32_t id;
    uint32_t points;
    uint32_t ticks;
    int32_t preTrigger;
    double firstTime;
};

// The unit's codes of a smooth swing about mid-scale.
std::vector<uint16_t> RetrievedDocumentCodes(uint32_t points, double frequency, double amplitude)
{
    std::vector<uint16_t> codes(points);
    for (uint32_t i = 0; i < points; ++i)
        codes[i] = uint16_t(std::lround(2048.0 + amplitude * std::sin(frequency * double(i))));
    return codes;
}
}   // namespace

using QuistrelRetrievedDocument = QuistrelRetrieval;

// The unit logged with its standard descriptions (its control block was
// never written): time, altitude, the three accelerations and the force.
TEST_F(QuistrelRetrievedDocument, ThreeRetrievedRunsAreSavedAndOpenWithTheirColumnsAndTimes)
{
    const uint8_t all = kRetrievalForceMask | kRetrievalAltMask | kRetrievalAccYMask | kRetrievalAccXMask |
                        kRetrievalAccZMask;
    const RetrievedDocumentRun runs[] = {
        {1, 300, 10, 10, -0.1},
        {2, 200, 10, 0, 0.01},
        {3, 120, 50, 5, -0.25},
    };
    for (const RetrievedDocumentRun& run : runs)
    {
        fUnit.AddLoggedRun(run.id, RetrievalParameters(run.points, all, run.ticks, 0, run.preTrigger), 2);
        fUnit.SetLoggedRunCodes(run.id, 1, RetrievedDocumentCodes(run.points, 0.05 * run.id, 300.0));
        fUnit.SetLoggedRunCodes(run.id, 3, RetrievedDocumentCodes(run.points, 0.01, 50.0));
        fUnit.SetLoggedRunCodes(run.id, 4, RetrievedDocumentCodes(run.points, 0.07, 400.0));
        fUnit.SetLoggedRunCodes(run.id, 5, RetrievedDocumentCodes(run.points, 0.11, 600.0));
        fUnit.SetLoggedRunCodes(run.id, 6, RetrievedDocumentCodes(run.points, 0.13, 200.0));
    }
    MarkRuns({true, true, true}, {});
    ASSERT_NE(ConnectAndRetrieve(), nullptr);

    const RemoteControlHeader standard = GMBLQuistrelSource::MakeDefaultControlHeader();
    std::vector<cppstring> names;
    for (const RemoteColumnInfo& column : standard.columns)
        names.push_back(column.name);
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        const std::vector<GDataSet*> sets = RunDataSets();
        ASSERT_EQ(sets.size(), 3u);
        for (size_t r = 0; r < 3; ++r)
        {
            SCOPED_TRACE(r);
            EXPECT_EQ(ColumnNames(sets[r]), names);
            const std::vector<double> times = Values(sets[r], names[0]);
            ASSERT_EQ(times.size(), runs[r].points);
            EXPECT_NEAR(times[0], runs[r].firstTime, 1e-12);
            const std::vector<double> force = Values(sets[r], names[5]);
            ASSERT_EQ(force.size(), runs[r].points);
            // In newtons: the force's fine range, -10 + 4 x volts of its code.
            const std::vector<uint16_t> fine = RetrievedDocumentCodes(runs[r].points, 0.05 * runs[r].id, 300.0);
            EXPECT_NEAR(force[17], -10.0 + 4.0 * RetrievalVolts(fine[17]), 1e-6);
            // In m/s^2: the sensor's default calibration.
            const std::vector<double> accX = Values(sets[r], names[3]);
            ASSERT_EQ(accX.size(), runs[r].points);
            EXPECT_NEAR(accX[9], -122.6 + 49.05 * RetrievalVolts(RetrievedDocumentCodes(runs[r].points, 0.11, 600.0)[9]),
                        1e-6);
        }
    };
    check("retrieved");

    // The page as a person would arrange it: the table wide across the top,
    // showing the first runs' times, the graphs in a row below it (inches).
    GDocument* document = fBrain.Get()->GetDocument();
    GPage* page = fBrain.Get()->GetActivePage();
    ASSERT_NE(page, nullptr);
    if (document->GetObjectIDsOfTypeOnAllPages(kStdTypePageTable).empty())
        page->CreateNewUIObject(395, nullptr);
    const std::vector<uint32_t> tables = document->GetObjectIDsOfTypeOnAllPages(kStdTypePageTable);
    ASSERT_FALSE(tables.empty());
    auto* table = dynamic_cast<GUITable*>(FindObjectByID(tables.front()));
    ASSERT_NE(table, nullptr);
    table->SetXBounds(GRealRect(0.2, 0.2, 13.0, 6.0));
    const std::vector<uint32_t> graphs = document->GetObjectIDsOfTypeOnAllPages(kStdTypePageGraphCartesian);
    const double width = 12.8 / double(std::max<size_t>(graphs.size(), 1));
    for (size_t i = 0; i < graphs.size(); ++i)
        if (auto* graph = dynamic_cast<GUIGraphCartesian*>(FindObjectByID(graphs[i])))
            graph->SetXBounds(GRealRect(0.2 + width * double(i), 6.2, 0.2 + width * double(i + 1) - 0.1, 8.6));

    if (const char* path = std::getenv("KELMORA_SAVE_QUISTREL_RETRIEVED_DOCUMENT"))
    {
        GFileRef target(Wide(path), 0);
        cppstring name;
        ASSERT_TRUE(fBrain.Get()->GetDocument()->DoSaveCurrentFile(0, false, &target, name, true, true));
    }
    TempFolder folder;
    ASSERT_TRUE(SaveAndReopen(folder.Path() + "retrieved.cmbl"));
    check("opened");
}
}   // namespace quistrel_test

// A document holding the wireless system with its force and acceleration
// sensors and a run collected from the unit, saved and opened again as
// File › Open opens it.  With KELMORA_SAVE_QUISTREL_DOCUMENT set, the
// document is also written there, for a look at it in the program.
#include "tests/quistrelcollect/QuistrelCollectSupport.h"

#include <cstdlib>

#include "core/app/GDocument.h"
#include "core/graphs/GUIGraphCartesian.h"
#include "core/pages/GPage.h"
#include "core/table/GUITable.h"

namespace quistrel_document_tests
{
double QuistrelDocumentVolts(int32_t channel, double seconds)
{
    return 2.5 + 1.5 * std::sin(seconds * (2.0 + double(channel)));
}

class QuistrelDocument : public QuistrelCollection
{
protected:
    std::vector<uint32_t> ObjectsOfType(int type) const
    {
        return fBrain.Get()->GetDocument()->GetObjectIDsOfTypeOnAllPages(type);
    }
    // The run's columns by name, in the data set's order.
    std::vector<std::pair<cppstring, std::vector<double>>> RunColumns()
    {
        std::vector<std::pair<cppstring, std::vector<double>>> columns;
        GDataSet* run = Latest();
        if (run == nullptr)
            return columns;
        for (uint32_t id : run->GetColumnIDs(false))
            if (auto* column = dynamic_cast<GColumn*>(FindObjectByID(id)))
                columns.emplace_back(column->GetName(), Values(column));
        return columns;
    }
    // The document keeps numbers to its precision: a collected value comes
    // back to its twelve significant digits; a value read from the
    // document comes back exactly.
    static void ExpectSameColumns(const std::vector<std::pair<cppstring, std::vector<double>>>& opened,
                                  const std::vector<std::pair<cppstring, std::vector<double>>>& collected,
                                  bool exactly)
    {
        ASSERT_EQ(opened.size(), collected.size());
        for (size_t c = 0; c < opened.size(); ++c)
        {
            const std::string name(collected[c].first.begin(), collected[c].first.end());
            EXPECT_TRUE(opened[c].first == collected[c].first) << name;
            ASSERT_EQ(opened[c].second.size(), collected[c].second.size()) << name;
            for (size_t i = 0; i < opened[c].second.size(); ++i)
                if (exactly)
                    ASSERT_EQ(opened[c].second[i], collected[c].second[i]) << name << " row " << i;
                else
                    ASSERT_NEAR(opened[c].second[i], collected[c].second[i],
                                1e-11 * std::max(1.0, std::fabs(collected[c].second[i])))
                        << name << " row " << i;
        }
    }
};

TEST_F(QuistrelDocument, ASavedRunOfTheWirelessSystemOpensWithItsSourceSensorsGraphAndTable)
{
    for (int32_t channel = 4; channel <= 6; ++channel)
        fUnit.SetSignal(channel, [channel](double seconds) { return QuistrelDocumentVolts(channel, seconds); });
    fUnit.SetForceSignal([](double seconds) { return 6.0 * std::sin(seconds * 3.0); });
    ASSERT_NE(Connect(0xF0), nullptr);
    TimeBased(0.05, 4.0);
    Collect();
    ASSERT_TRUE(TickUntilTheEnd());
    const auto collected = RunColumns();
    ASSERT_EQ(collected.size(), 5u) << "time and four sensors";
    for (const auto& column : collected)
        ASSERT_EQ(column.second.size(), 81u) << std::string(column.first.begin(), column.first.end());

    // The page as a person would arrange it: the graph beside a table.
    GPage* page = fBrain.Get()->GetActivePage();
    ASSERT_NE(page, nullptr);
    if (ObjectsOfType(kStdTypePageTable).empty())
        page->CreateNewUIObject(395, nullptr);
    const std::vector<uint32_t> graphs = ObjectsOfType(kStdTypePageGraphCartesian);
    ASSERT_FALSE(graphs.empty());
    auto* table = dynamic_cast<GUITable*>(FindObjectByID(ObjectsOfType(kStdTypePageTable).front()));
    ASSERT_NE(table, nullptr);
    table->SetXBounds(GRealRect(0.3, 0.3, 4.3, 7.0));
    // The graphs one above the other beside the table (inches).
    const double height = 6.7 / double(graphs.size());
    for (size_t i = 0; i < graphs.size(); ++i)
    {
        auto* graph = dynamic_cast<GUIGraphCartesian*>(FindObjectByID(graphs[i]));
        ASSERT_NE(graph, nullptr);
        graph->SetXBounds(GRealRect(4.5, 0.3 + height * double(i), 11.5, 0.3 + height * double(i + 1) - 0.1));
    }

    if (const char* path = std::getenv("KELMORA_SAVE_QUISTREL_DOCUMENT"))
    {
        GFileRef target(Wide(path), 0);
        cppstring name;
        ASSERT_TRUE(fBrain.Get()->GetDocument()->DoSaveCurrentFile(0, false, &target, name, true, true));
    }
    TempFolder folder;
    ASSERT_TRUE(SaveAndReopen(folder.Path() + "wireless.cmbl"));
    fSource = nullptr;

    const std::vector<uint32_t> sources = Coordinator()->GetMBLSourceIDs(kStdTypeSourceMBLQuistrel);
    ASSERT_EQ(sources.size(), 1u) << "the wireless system is in the opened document";
    EXPECT_EQ(Coordinator()->GetSensorPtrVector(GMBLBrain::kSensorsAll, sources.front()).size(), 4u);
    const auto opened = RunColumns();
    ExpectSameColumns(opened, collected, false);
    EXPECT_FALSE(ObjectsOfType(kStdTypePageGraphCartesian).empty());
    EXPECT_FALSE(ObjectsOfType(kStdTypePageTable).empty());

    // Saved again and opened again: still the same.
    ASSERT_TRUE(SaveAndReopen(folder.Path() + "wireless-again.cmbl"));
    EXPECT_EQ(Coordinator()->GetMBLSourceIDs(kStdTypeSourceMBLQuistrel).size(), 1u);
    ExpectSameColumns(RunColumns(), opened, true);
}
}   // namespace quistrel_document_tests

// The Kirby2 reference data with a table, a graph and an automatic
// user-defined rational fit, saved and read again.  The file stays in the
// test's working folder for a person to open and re-fit (edit a cell).
#include "tests/curvefit/CurveFitTestSupport.h"

#include "core/table/GUITable.h"
#include "tests/values/NistData.h"

namespace
{
class Kirby2Showcase : public CurveFitTest
{
protected:
    ScopedRandom fRandom{1};
};
}

TEST_F(Kirby2Showcase, TheUserDefinedFitComesBackFromTheFile)
{
    std::vector<std::vector<double>> rows;
    ASSERT_TRUE(ReadNistRows("../../numerics/data/Kirby2.dat", &rows));
    std::vector<double> xs, ys;
    for (const std::vector<double>& row : rows)
    {
        ys.push_back(row[0]);
        xs.push_back(row[1]);
    }
    Plot(xs, ys);
    // Through the graph's own path, so it listens to its columns.
    graph->traces.clear();
    ASSERT_TRUE(graph->AddTrace(y->GetID(), x->GetID()));
    const GRealRect page = Page()->GetXBounds();
    const double w = page.GetWidth();
    const double h = page.GetHeight();
    ASSERT_GT(w, 0.0);
    auto* table = dynamic_cast<GUITable*>(CreateUIObjectByType(kStdTypePageTable, Page()));
    ASSERT_NE(table, nullptr);
    Page()->AppendChild(table);
    table->SetXBounds(GRealRect(0.01 * w, 0.01 * h, 0.28 * w, 0.98 * h));
    table->SetShownColumns({x->GetID(), y->GetID()}, true);
    graph->SetXBounds(GRealRect(0.30 * w, 0.01 * h, 0.99 * w, 0.98 * h));
    graph->xAxis.min = 0.0;
    graph->xAxis.max = 1600.0;
    graph->yAxis.min = 0.0;
    graph->yAxis.max = 100.0;

    GFunctionModel* model = UserDefined(L"(A+B*x+C*x^2)/(1+D*x+E*x^2)");
    ASSERT_EQ(model->coefficients.size(), 5u);
    model->coefficients = {2, -0.1, 0.003, -0.001, 0.00001};
    GUIHelperDataCurveFit* box = Box(model);
    // Four significant digits, as a new fit takes from the preferences.
    box->SetPrecision(4);
    box->SetPrecisionDecimal(false);
    ASSERT_TRUE(box->mFitValid);
    EXPECT_NEAR(model->coefficients[0], 1.6745063063, 1e-6);
    DeliverAllPendingMessages();

    // In the working folder, where it stays for a person to open.
    ASSERT_TRUE(SaveAndReopen("Kirby2Fit.cmbl"));
    const std::vector<uint32_t> boxes = Page()->GetDescendantIDsOfType(kStdTypePageHelperDataCurveFit);
    ASSERT_EQ(boxes.size(), 1u);
    auto* read = dynamic_cast<GUIHelperDataCurveFit*>(FindObjectByID(boxes[0]));
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->GetFunctionModel(), nullptr);
    EXPECT_EQ(read->GetFunctionModel()->GetModelType(), kModelTypeUserDefined);
    EXPECT_NEAR(read->GetFunctionModel()->coefficients[0], 1.6745063063, 1e-6);
}

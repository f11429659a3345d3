// A page with an automatic exponential fit and its interpolation calculator
// on one graph and a linear fit on another, saved and read again: the boxes
// come back with their models and links.  The file stays in the test's
// working folder for a person to open.
#include "tests/curvefitbox/CurveFitBoxTestSupport.h"

#include <cmath>

#include "core/resources/GPreferences.h"
#include "tests/support/CurveFitDialogHost.h"
#include "core/analysis/GUIHelperDataInterpCalc.h"
#include "core/table/GUITable.h"

namespace
{
// Builds a page with a table and two graphs from computed readings, fits both graphs through
// scripted dialogs, then saves and reopens the document. The first graph gets an exponential fit
// and a calculator that looks up the time for a given temperature; the second gets a linear fit.
// The fitted coefficients and the expected time are kept as plain values, so they can be compared
// again after reopening. By then the boxes are looked up afresh on the page by type and ID, not
// through the earlier pointers.
class FitShowcase : public CurveFitBoxTest
{
protected:
    std::vector<GUIObject*> Boxes(GUIGraph2D* on, int type) const { return on->GetSubordinateObjects(type); }
};

TEST_F(FitShowcase, FitsAndTheirCalculatorComeBackFromTheFile)
{
    // Cooling water and a steady walk, 50 readings each.
    GDataSet* cooling = AddDataSet(L"Cooling");
    std::vector<double> t, temperature, position;
    for (int i = 0; i < 50; ++i)
    {
        // Times run from 0 to 9.8 in steps of 0.2, inside the 0 to 10 set on both X axes below.
        t.push_back(0.2 * i);
        // The disturbance is computed, not random, so each run fits the same data. It stays within
        // 0.4, small against the drop of 60.
        const double wobble = 0.4 * std::sin(1.7 * i) * std::cos(0.9 * i);
        temperature.push_back(20.0 + 60.0 * std::exp(-0.3 * t.back()) + wobble);
        position.push_back(1.5 * t.back() + 0.4 + 0.3 * wobble);
    }
    GColumn* time = Column(cooling, L"Time", t, L"s");
    GColumn* temp = Column(cooling, L"Temperature", temperature, L"°C");
    GColumn* pos = Column(cooling, L"Position", position, L"m");
    temp->SetColor(GColor(0xFFFF, 0, 0));
    pos->SetColor(GColor(0, 0, 0xFFFF));

    const GRealRect page = Page()->GetXBounds();
    const double w = page.GetWidth();
    const double h = page.GetHeight();
    ASSERT_GT(w, 0.0);
    // Turns fractions of the page into page coordinates, so the layout follows the page size. On a
    // page 10 wide, 0.31 to 0.99 becomes 3.1 to 9.9.
    auto At = [&](double l, double tp, double r, double b) { return GRealRect(l * w, tp * h, r * w, b * h); };
    // The fixture's own graph makes room for the two built here, and its pointer must not be used
    // after this.
    Page()->DeleteChildByID(graph->GetID());

    auto* table = dynamic_cast<GUITable*>(CreateUIObjectByType(kStdTypePageTable, Page()));
    ASSERT_NE(table, nullptr);
    Page()->AppendChild(table);
    table->SetXBounds(At(0.01, 0.01, 0.30, 0.98));
    table->SetShownColumns({time->GetID(), temp->GetID(), pos->GetID()}, true);

    GUIGraph2D* cool = GraphOf(time, temp, At(0.31, 0.01, 0.99, 0.54));
    cool->xAxis.min = 0.0;
    cool->xAxis.max = 10.0;
    cool->yAxis.min = 10.0;
    cool->yAxis.max = 90.0;
    // Has to be set before the message below asks the graph for its automatic fit.
    Brain()->GetPreferences()->AllowAutomaticCurveFit = true;
    {
        // The scripted answer lives only within this block, so it cannot serve a later dialog.
        ScriptedCurveFitDialog dialog({FitAndConfirm(kModelTypeNaturalExponent)});
        ASSERT_EQ(cool->Message(225, nullptr), 1);
    }
    const std::vector<GUIObject*> fits = Boxes(cool, kStdTypePageHelperDataCurveFit);
    ASSERT_EQ(fits.size(), 1u);
    auto* fit = dynamic_cast<GUIHelperDataCurveFit*>(fits[0]);
    ASSERT_TRUE(fit != nullptr && fit->mFitValid);
    // A copy, since the values are still needed after the model they come from has been saved and
    // read again.
    const std::vector<double> c = fit->GetFunctionModel()->coefficients;
    ASSERT_EQ(c.size(), 3u);
    // The model is c0 * exp(-c1 * t) + c2, and the data were made with 60, 0.3 and 20. The
    // tolerances leave room for the disturbance.
    EXPECT_NEAR(c[0], 60.0, 1.0);
    EXPECT_NEAR(c[1], 0.3, 0.01);
    EXPECT_NEAR(c[2], 20.0, 0.5);
    {
        ScriptedDialogs dialogs({-5});
        // Leaves one calculator box on the graph, which is checked below.
        ASSERT_TRUE(cool->DoAnalysisCommand(219));
    }
    const std::vector<GUIObject*> calculators = Boxes(cool, kStdTypePageHelperDataInterpCalc);
    ASSERT_EQ(calculators.size(), 1u);
    auto* calculator = dynamic_cast<GUIHelperDataInterpCalc*>(calculators[0]);
    ASSERT_NE(calculator, nullptr);
    calculator->mValue = 40.0;
    // Setting the field does not by itself give a new result, so the calculation is asked for
    // explicitly.
    calculator->UpdateCalculation();
    // Clear of the fit's box, inside its graph.
    const GRealRect coolBounds = cool->GetXBounds();
    calculator->SetSubordinateOffsetPoint(GRealPoint(0.5 * coolBounds.GetWidth(), 0.08 * coolBounds.GetHeight()));
    // The fitted equation solved for t at a value of 40: with 60, 0.3 and 20 this is ln(60 / 20) /
    // 0.3, about 3.66. It lies within the readings, which fall from 80 to about 23.
    const double expected = std::log(c[0] / (40.0 - c[2])) / c[1];
    EXPECT_NEAR(calculator->mResultX, expected, 0.01);

    GUIGraph2D* walk = GraphOf(time, pos, At(0.31, 0.56, 0.99, 0.98));
    walk->xAxis.min = 0.0;
    walk->xAxis.max = 10.0;
    walk->yAxis.min = 0.0;
    // The position reaches about 1.5 * 9.8 + 0.4 = 15.1, so 16 keeps the readings in view.
    walk->yAxis.max = 16.0;
    {
        ScriptedDialogs dialogs({-5});
        ASSERT_TRUE(walk->DoAnalysisCommand(224));
    }
    ASSERT_EQ(Boxes(walk, kStdTypePageHelperDataCurveFit).size(), 1u);
    // Lets queued updates reach their objects before the document is written.
    DeliverAllPendingMessages();

    TempFolder files;
    ASSERT_TRUE(SaveAndReopen(files.Path() + "FitShowcase.cmbl"));
    const std::vector<uint32_t> boxes = Page()->GetDescendantIDsOfType(kStdTypePageHelperDataCurveFit);
    // One box from each graph, the exponential and the linear fit.
    ASSERT_EQ(boxes.size(), 2u);
    for (uint32_t id : boxes)
    {
        auto* read = dynamic_cast<GUIHelperDataCurveFit*>(FindObjectByID(id));
        ASSERT_NE(read, nullptr);
        EXPECT_NE(read->GetFunctionModel(), nullptr) << "the box keeps its model through the file";
    }
    const std::vector<uint32_t> read = Page()->GetDescendantIDsOfType(kStdTypePageHelperDataInterpCalc);
    ASSERT_EQ(read.size(), 1u);
    auto* readCalculator = dynamic_cast<GUIHelperDataInterpCalc*>(FindObjectByID(read[0]));
    ASSERT_NE(readCalculator, nullptr);
    ASSERT_EQ(readCalculator->lines.size(), 4u);
    // Read before the calculation below, so the text has to come from opening the file and not
    // from this test's own update.
    EXPECT_NE(readCalculator->lines[3].find(L"3.66"), cppstring::npos) << "the X found is shown after opening";
    readCalculator->UpdateCalculation();
    // A new calculation gives the same time only if the calculator still finds its fit and the
    // coefficients survived.
    EXPECT_NEAR(readCalculator->mResultX, expected, 0.05);
}
}   // namespace

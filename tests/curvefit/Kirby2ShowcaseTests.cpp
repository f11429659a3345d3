// The Kirby2 reference data with a table, a graph and a user-defined
// rational fit made through the curve-fit command, saved and read again as
// File > Open reads it.  The file stays in the test's working folder for a
// person to open and re-fit (edit a cell).
#include "tests/curvefit/CurveFitTestSupport.h"

#include <cairo.h>

#include <algorithm>
#include <climits>

#include "core/app/GDocument.h"
#include "core/dialogs/GCurveFitDlg.h"
#include "core/drawing/GXDrawingContext.h"
#include "core/menus/GCommandDispatch.h"
#include "core/resources/GPreferences.h"
#include "core/table/GUITable.h"
#include "tests/support/CurveFitDialogHost.h"
#include "tests/values/NistData.h"

namespace
{
class Kirby2Showcase : public CurveFitTest
{
protected:
    ScopedRandom fRandom{1};
};

// The graph laid out and drawn on its own at 72 pixels an inch, as the page draws it.
class DrawnGraph
{
public:
    explicit DrawnGraph(GUIGraph2D* graph)
    {
        const GRealRect bounds = graph->GetXBounds();
        fWidth = int(std::ceil(bounds.GetWidth() * 72.0));
        fHeight = int(std::ceil(bounds.GetHeight() * 72.0));
        fSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, fWidth, fHeight);
        cairo_t* cairo = cairo_create(fSurface);
        cairo_set_source_rgb(cairo, 1.0, 1.0, 1.0);
        cairo_paint(cairo);
        fContext.SetCairo(cairo);
        cairo_destroy(cairo);
        fContext.SetTransformation(GRealRect(0.0, 0.0, fWidth / 72.0, fHeight / 72.0),
                                   GRealRect(0.0, 0.0, double(fWidth), double(fHeight)));
        fContext.Resolution = 72;
        graph->ResizeElementAreas(&fContext);
        graph->XDrawSelf(&fContext);
        cairo_surface_flush(fSurface);
    }
    ~DrawnGraph()
    {
        fContext.SetCairo(nullptr);
        cairo_surface_destroy(fSurface);
    }
    DrawnGraph(const DrawnGraph&) = delete;
    DrawnGraph& operator=(const DrawnGraph&) = delete;

    // Ink near black (the fit's colour): not the red data, not the grey grid.
    bool IsDark(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= fWidth || y >= fHeight)
            return false;
        const unsigned char* data = cairo_image_surface_get_data(fSurface);
        const int stride = cairo_image_surface_get_stride(fSurface);
        const uint32_t rgb = *reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride) + size_t(x) * 4);
        return ((rgb >> 16) & 0xFF) < 0x90 && ((rgb >> 8) & 0xFF) < 0x90 && (rgb & 0xFF) < 0x90;
    }

private:
    int fWidth = 0;
    int fHeight = 0;
    cairo_surface_t* fSurface = nullptr;
    GXDrawingContext fContext;
};
}

TEST_F(Kirby2Showcase, TheUserDefinedFitIsDrawnOnItsModelAfterFileOpen)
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

    // The function as Define Function... keeps it when typed in the X
    // column's letter, chosen in the dialog, fitted and confirmed.
    GDocument* document = fBrain.Get()->GetDocument();
    document->CustomCurveFit = {MakeGenericEquation(L"(A+B*X+C*X^2)/(1+D*X+E*X^2)", L"X")};
    document->CustomCurveFitDescription = {L"Rational"};
    fBrain.Get()->GetPreferences()->AllowAutomaticCurveFit = true;
    ASSERT_NO_FATAL_FAILURE(FitThroughTheCurveFitMenu(graph, -1));
    const std::vector<GUIObject*> made = graph->GetSubordinateObjects(kStdTypePageHelperDataCurveFit);
    ASSERT_EQ(made.size(), 1u);
    auto* box = dynamic_cast<GUIHelperDataCurveFit*>(made[0]);
    ASSERT_TRUE(box != nullptr && box->mFitValid);
    ASSERT_NE(box->GetFunctionModel(), nullptr);
    EXPECT_EQ(box->GetFunctionModel()->GetModelType(), kModelTypeUserDefined);
    EXPECT_NEAR(box->GetFunctionModel()->coefficients[0], 1.6745063063, 1e-6);

    // In the working folder, where it stays for a person to open.
    ASSERT_TRUE(SaveAndReopen("Kirby2Fit.cmbl"));
    const std::vector<uint32_t> boxes = Page()->GetDescendantIDsOfType(kStdTypePageHelperDataCurveFit);
    ASSERT_EQ(boxes.size(), 1u);
    auto* read = dynamic_cast<GUIHelperDataCurveFit*>(FindObjectByID(boxes[0]));
    ASSERT_NE(read, nullptr);
    const GFunctionModel* model = read->GetFunctionModel();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetModelType(), kModelTypeUserDefined);
    ASSERT_EQ(model->coefficients.size(), 5u);
    EXPECT_NEAR(model->coefficients[0], 1.6745063063, 1e-6);
    EXPECT_NEAR(model->coefficients[4], 2.1664802578e-05, 1e-11);
    const std::vector<uint32_t> graphs = Page()->GetDescendantIDsOfType(kStdTypePageGraphCartesian);
    ASSERT_EQ(graphs.size(), 1u);
    auto* opened = dynamic_cast<GUIGraph2D*>(FindObjectByID(graphs[0]));
    ASSERT_NE(opened, nullptr);

    // The fit's curve lies on the model's values, in the data and past them
    // (dotted there), clear of the range brackets at the data's ends.
    const DrawnGraph drawn(opened);
    const GRealRect data = opened->GetDataAreaRect();
    const double unitsPerPixel = 1.0 / (72.0 * (opened->DataPointToPixel(GRealPoint(1.0, 0.0), false).x -
                                                opened->DataPointToPixel(GRealPoint(0.0, 0.0), false).x));
    ASSERT_GT(unitsPerPixel, 0.0);
    for (double at : {120.0, 200.0, 300.0, 340.0, 400.0})
    {
        const double value = model->CalculateValue(at);
        ASSERT_TRUE(value > 5.0 && value < 100.0) << at;
        const int px = int(std::floor(opened->DataPointToPixel(GRealPoint(at, value), false).x * 72.0));
        // The rows the curve passes through in this pixel column and its neighbours'.
        int low = INT32_MAX, high = INT32_MIN;
        for (double step : {-1.5, 0.0, 1.5})
        {
            const double sample = at + step * unitsPerPixel;
            const GRealPoint p = opened->DataPointToPixel(GRealPoint(sample, model->CalculateValue(sample)), false);
            const int row = int(std::floor(p.y * 72.0));
            low = std::min(low, row - 2);
            high = std::max(high, row + 2);
        }
        bool onCurve = false;
        int strayRow = -1;
        for (int row = int(std::ceil(data.top * 72.0)) + 2; row < int(std::floor(data.bottom * 72.0)) - 2; ++row)
        {
            if (!drawn.IsDark(px, row))
                continue;
            if (row >= low && row <= high)
                onCurve = true;
            else
                strayRow = row;
        }
        EXPECT_TRUE(onCurve) << "no curve at X " << at << " (pixel column " << px << ", rows " << low << ".." << high
                             << ")";
        EXPECT_EQ(strayRow, -1) << "ink off the model at X " << at << " (rows " << low << ".." << high << ")";
    }
    // And the model follows the data it was fitted to.
    for (size_t i = 0; i < xs.size(); i += 25)
        EXPECT_NEAR(model->CalculateValue(xs[i]), ys[i], 0.6) << xs[i];
}

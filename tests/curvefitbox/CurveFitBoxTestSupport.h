// Fixtures of the curve-fit box tests: a graph of y = 2x + 1 over five
// points, boxes with a model in the curve-fit data set, cairo images to draw
// a box on.
#pragma once

#include "tests/graphs/HelperTestSupport.h"

#include <cairo.h>

#include <sstream>

#include "core/app/GApplicationBrain.h"
#include "core/data/GDataSet.h"
#include "core/app/GDocument.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GFileRef.h"
#include "core/sources/GFunctionModel.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/analysis/GUIHelperDataCurveFit.h"

// A curve-fit box that counts its calculations.
class CountingFit : public GUIHelperDataCurveFit
{
public:
    explicit CountingFit(GStdObject* parent) : GUIHelperDataCurveFit(parent) {}
    void UpdateCalculation() override
    {
        ++count;
        GUIHelperDataCurveFit::UpdateCalculation();
    }
    uint32_t count = 0;
};

class CurveFitBoxTest : public HelperTest
{
protected:
    CurveFitBoxTest()
    {
        run = AddDataSet(L"Run 1");
        x = Column(run, L"Time", {0, 1, 2, 3, 4}, L"s");
        y = Column(run, L"Position", {1, 3, 5, 7, 9}, L"m");
        y->SetShortName(L"Pos");
        graph = GraphOf(x, y);
    }

    // A new model of the type in the curve-fit data set.
    GFunctionModel* NewModel(int32_t type, const std::vector<double>& coefficients = {})
    {
        MessageToAppBrain(kMsgAddCurveFitModel, nullptr);
        GDataSet* fits = World()->GetDataSet(GetCurveFitDataSetName());
        EXPECT_NE(fits, nullptr);
        GFunctionModel* model = fits->AddNewFunctionModel(L"Fit");
        model->SetModelByType(type, 2.0, L"x");
        if (!coefficients.empty())
            model->coefficients = coefficients;
        return model;
    }
    // A box on the graph bound to y over [0, 4] with a model of the type:
    // manual (fit type 0) or automatic (1).
    template <class Box = GUIHelperDataCurveFit>
    Box* NewFit(int32_t type, int fitType, const std::vector<double>& coefficients = {})
    {
        Box* box = new Box(Page());
        graph->AddSubordinateObject(box);
        GFunctionModel* model = NewModel(type, coefficients);
        box->mFunctionModelID = model->GetID();
        // As a new fit takes the preferences' precision.
        box->SetPrecision(4);
        box->SetPrecisionDecimal(false);
        box->SetFitType(fitType);
        box->SetTraceAndRange(0.0, 4.0, y->GetID());
        return box;
    }
    // Reads one element text into the box as the document reader does.
    static void ReadTags(GUIHelperDataCurveFit* box, const cppstring& text)
    {
        std::wistringstream in(text);
        GFileIO reader(&in, 0, L"");
        for (int tag = reader.GetNextTag(); tag != kTagEndOfStream; tag = reader.GetNextTag())
            box->ProcessTag(&reader, tag);
    }
    static cppstring Written(GUIHelperDataCurveFit* box)
    {
        std::wostringstream out;
        box->WriteToXMBLStream(&out);
        return out.str();
    }
    GUIHelperDataCurveFit* OnlyFitBox() const
    {
        const std::vector<uint32_t> ids = Page()->GetDescendantIDsOfType(kStdTypePageHelperDataCurveFit);
        EXPECT_EQ(ids.size(), 1u);
        return ids.empty() ? nullptr : dynamic_cast<GUIHelperDataCurveFit*>(FindObjectByID(ids[0]));
    }
    GApplicationBrain* Brain() const { return fBrain.Get(); }
    static int32_t Key(GUIHelperDataCurveFit* box, int32_t code) { return box->Message(kMsgPageKey, &code); }

    GDataSet* run = nullptr;
    GColumn* x = nullptr;
    GColumn* y = nullptr;
    GUIGraph2D* graph = nullptr;
};

// An ARGB image painted white with a context of 72 pixels a unit.
class BoxImage
{
public:
    BoxImage(int width, int height)
    {
        fSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        fCairo = cairo_create(fSurface);
        cairo_set_source_rgb(fCairo, 1.0, 1.0, 1.0);
        cairo_paint(fCairo);
        context.SetTransformation(GRealRect(0.0, 0.0, width / 72.0, height / 72.0),
                                  GRealRect(0.0, 0.0, double(width), double(height)));
        context.SetCairo(fCairo);
        context.Resolution = 72;
    }
    ~BoxImage()
    {
        context.SetCairo(nullptr);
        cairo_destroy(fCairo);
        cairo_surface_destroy(fSurface);
    }
    BoxImage(const BoxImage&) = delete;
    BoxImage& operator=(const BoxImage&) = delete;
    uint32_t Pixel(int px, int py)
    {
        cairo_surface_flush(fSurface);
        const unsigned char* data = cairo_image_surface_get_data(fSurface);
        const int stride = cairo_image_surface_get_stride(fSurface);
        return *reinterpret_cast<const uint32_t*>(data + py * stride + px * 4) & 0xFFFFFF;
    }
    GXDrawingContext context;

private:
    cairo_surface_t* fSurface;
    cairo_t* fCairo;
};

// Fixtures of the curve-fit tests: a graph on the current page plotting a
// trace of two columns, a curve-fit box on it with a model of the curve-fit
// data set, and a repeatable random seam.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/sources/GFunctionModel.h"
#include "core/foundation/GHooks.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/pages/GPage.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GStringTable.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/analysis/GUIHelperDataCurveFit.h"
#include "core/dialogs/GCurveFitDlg.h"
#include "core/menus/GCommandDispatch.h"
#include "tests/support/CurveFitDialogHost.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/ScopedRandom.h"

// Analyze > Curve Fit... with the graph selected: the equation chosen (its
// row; -1 the first user-defined one), Try Fit, OK; then the messages
// delivered.  Call under ASSERT_NO_FATAL_FAILURE.
inline void FitThroughTheCurveFitMenu(GUIGraph2D* graph, int equation)
{
    {
        ScriptedCurveFitDialog dialog({[equation](CurveFitDialogHost& d) {
            d.ChooseEquation(equation >= 0 ? uint32_t(equation) : d.logic.GetBuiltInCount());
            d.Click(GCurveFitDlg::kTryFitID);
            d.Click(GCurveFitDlg::kOKID);
        }});
        graph->SetSelected(true);
        ASSERT_TRUE(DispatchMenuCommand(L"CvFt", false));
        ASSERT_EQ(dialog.Opened(), 1);
    }
    DeliverAllPendingMessages();
}


class CurveFitTest : public ::testing::Test
{
protected:
    CurveFitTest() { ClearPendingMessages(); }
    ~CurveFitTest() override { ClearPendingMessages(); }

    GPage* Page() const { return fBrain.Get()->GetActivePage(); }
    GDataWorld* World() const { return fBrain.Get()->GetDataWorld(); }

    // Columns x and y of a new data set, and a graph plotting y over x.
    void Plot(const std::vector<double>& xs, const std::vector<double>& ys)
    {
        GDataSet* run = World()->NewDataSet(L"Run 1");
        x = run->NewColumn(L"X");
        y = run->NewColumn(L"Y");
        for (double v : xs)
            x->AppendValue(v);
        for (double v : ys)
            y->AppendValue(v);
        graph = dynamic_cast<GUIGraph2D*>(CreateUIObjectByType(kStdTypePageGraphCartesian, Page()));
        ASSERT_NE(graph, nullptr);
        Page()->AppendChild(graph);
        graph->SetXBounds(GRealRect(1.0, 1.0, 7.0, 5.0));
        graph->baseColumnID = x->GetID();
        graph->traces = {{x->GetID(), y->GetID()}};
    }
    // A model in the curve-fit data set, set up by the caller.
    GFunctionModel* NewModel()
    {
        MessageToAppBrain(kMsgAddCurveFitModel, nullptr);
        GDataSet* fits = World()->GetDataSet(GetCurveFitDataSetName());
        EXPECT_NE(fits, nullptr);
        return fits != nullptr ? fits->AddNewFunctionModel(L"Fit") : nullptr;
    }
    GFunctionModel* BuiltIn(int32_t type, double power = 1.0)
    {
        GFunctionModel* model = NewModel();
        model->SetModelByType(type, power, L"x");
        return model;
    }
    GFunctionModel* UserDefined(const cppstring& equation)
    {
        GFunctionModel* model = NewModel();
        model->SetCustomEquation(equation, L"x");
        return model;
    }
    // A box on the graph fitting the model to the whole trace (calculated once).
    GUIHelperDataCurveFit* Box(GFunctionModel* model, int fitType = 1)
    {
        auto* box = dynamic_cast<GUIHelperDataCurveFit*>(CreateUIObjectByType(kStdTypePageHelperDataCurveFit, Page()));
        EXPECT_NE(box, nullptr);
        graph->AddSubordinateObject(box);
        box->mFunctionModelID = model != nullptr ? model->GetID() : 0;
        box->mFitType = fitType;
        box->useEntireRange = true;
        box->SetTraceAndRange(0.0, 0.0, y->GetID());
        return box;
    }
    // The status text the box shows for the model's status code.
    static cppstring StatusText(int32_t code)
    {
        return GetStringByIndex(uint32_t(GetStringIndexByKey(L"IDSX_CURVEFIT_ERROR0") + code));
    }

    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
    GColumn* x = nullptr;
    GColumn* y = nullptr;
    GUIGraph2D* graph = nullptr;
};

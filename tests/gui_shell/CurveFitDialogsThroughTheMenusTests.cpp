// Analyze › Curve Fit… chosen in the menu bar as a person chooses it, the
// dialog worked through its live view: the equation chosen in the list is
// the fit OK puts on the graph and in the saved file, a function defined
// from the dialog is fitted, with two plotted columns the column chosen in
// the names dialog is the one fitted, and Create Column makes a plotted
// column of the fit.
#include "tests/gui_shell/CurveFitViewSupport.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/dialogs/GCustomCurveFitDlg.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GSelectNamesDlg.h"
#include "core/objects/GMessenger.h"
#include "core/sources/GFunctionModel.h"
#include "gui/dialogs/LXSelectNamesDialog.h"
#include "gui/menus/LXMenuManager.h"

namespace
{
using namespace curve_fit_views;
typedef GCurveFitDlg L;

// The base fixture's constructor has already built the run, the graph and an empty undo history,
// so each test here starts from one selected graph with Position plotted against Time.
class CurveFitThroughTheMenus : public CurveFitGraphTest
{
protected:
    CurveFitThroughTheMenus() { graph->SetSelected(true); }
    // Analyze › Curve Fit…, its views worked by the scripts set before.
    void ChooseCurveFit()
    {
        ChooseMenuItem(fMenus, "ANLZ", "CvFt");
        // The command's queued work is handled and the canvas redrawn before control returns, so
        // the tests' checks read a settled graph.
        DrainEvents();
        UntilRedrawn();
    }
    // A fatal ASSERT cannot be used in a function that returns a value, so a wrong count is
    // recorded with EXPECT and null is returned. Callers must check for null before using the box.
    GUIHelperDataCurveFit* OnlyFit(GUIGraph2D* on) const
    {
        const std::vector<GUIHelperDataCurveFit*> fits = Fits(on);
        EXPECT_EQ(fits.size(), 1u);
        return fits.size() == 1 ? fits[0] : nullptr;
    }
    GUIGraphCartesian* OnlyGraph() const
    {
        // The graph is looked up on the current page, not taken from the fixture's pointer, which
        // was set before any reopening. None or several graphs give null, as does an object of
        // another type.
        const std::vector<uint32_t> ids = Page()->GetDescendantIDsOfType(kStdTypePageGraphCartesian);
        return ids.size() == 1 ? dynamic_cast<GUIGraphCartesian*>(FindObjectByID(ids[0])) : nullptr;
    }

    LXMenuManager fMenus;
};

TEST_F(CurveFitThroughTheMenus, TheEquationChosenInTheListIsTheFitOKPutsOnTheGraphAndInTheFile)
{
    int opened = 0;
    bool okAfterNewChoice = true;
    // The script captures this test's locals by reference, which holds because ChooseCurveFit runs
    // it before the test returns. A failed ASSERT inside leaves only the script; CancelUnlessEnded
    // then closes the view.
    NextCurveFitView(
        [&](LXCurveFitView& view) {
            ChooseEquation(view, kModelTypeLinear);
            Click(view, L::kTryFitID);
            ASSERT_TRUE(Control(view, L::kOKID)->is_sensitive());
            // Another equation: the line tried before is no fit to keep.
            ChooseEquation(view, kModelTypeQuadratic);
            // The state is kept and checked after the dialog, so a wrong value does not stop the
            // script before its second fit.
            okAfterNewChoice = Control(view, L::kOKID)->is_sensitive();
            Click(view, L::kTryFitID);
            Click(view, L::kOKID);
        },
        &opened);
    ChooseCurveFit();
    // With one plotted column the fit view must come first. Had another dialog come before it,
    // NextCurveFitView would have cancelled that one and the count would still be 0.
    ASSERT_EQ(opened, 1);
    EXPECT_FALSE(okAfterNewChoice) << "OK waits for the new equation's fit";
    GUIHelperDataCurveFit* box = OnlyFit(graph);
    ASSERT_NE(box, nullptr);
    GFunctionModel* model = box->GetFunctionModel();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetModelType(), kModelTypeQuadratic);
    ASSERT_EQ(model->coefficients.size(), 3u);
    // Position is nearly 2 t^2 + 1, so the leading coefficient, stored first, comes out near 2.
    // The tolerance allows for the scatter in the data.
    EXPECT_NEAR(model->coefficients[0], 2.0, 0.05);
    EXPECT_EQ(box->traceColumnID, position->GetID());
    EXPECT_TRUE(graph->IsYPlotted(model->GetID()));
    EXPECT_EQ(FitModels(), std::vector<uint32_t>{model->GetID()}) << "the tried line left no model";
    // The fixture cleared the history, so this counts the dialog's work alone: two tries and an OK
    // make one undo step.
    EXPECT_EQ(Brain()->GetUndoCount(), 1u);
    // The values are copied before the file is opened again, so the comparison below needs no
    // pointer to the earlier model.
    const std::vector<double> coefficients = model->coefficients;

    // The file holds the quadratic: opened again, the graph shows it.
    ASSERT_TRUE(ReopenFromFile(fFiles.Path() + "quadratic.cmbl"));
    GUIGraphCartesian* reopened = OnlyGraph();
    ASSERT_NE(reopened, nullptr);
    GUIHelperDataCurveFit* read = OnlyFit(reopened);
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->GetFunctionModel(), nullptr);
    EXPECT_EQ(read->GetFunctionModel()->GetModelType(), kModelTypeQuadratic);
    ASSERT_EQ(read->GetFunctionModel()->coefficients.size(), 3u);
    // An automatic fit is fitted again as it is read, from random trials.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(read->GetFunctionModel()->coefficients[i], coefficients[i], 1e-6) << i;
    EXPECT_TRUE(reopened->IsYPlotted(read->GetFunctionModel()->GetID()));
}

TEST_F(CurveFitThroughTheMenus, AFunctionDefinedFromTheDialogIsTheFitOnTheGraph)
{
    // With no functions defined beforehand, the new one gets the first index after the built-in
    // equations, and the size check at the end can expect exactly 1.
    Document()->CustomCurveFit.clear();
    Document()->CustomCurveFitDescription.clear();
    std::string form;
    NextCurveFitView([&](LXCurveFitView& view) {
        // The inner script has to be set before Define Function is clicked, because that click
        // opens the dialog it works.
        SetNextDialogViewScript([&](LXDialog& custom) {
            // The text is taken before any check in this script, so a non-empty form tells the
            // test afterwards that the function dialog did open.
            form = TextOf(custom, GCustomCurveFitDlg::kFormID);
            CancelUnlessEnded(custom, [&] {
                // The form names the variable the equation is typed in.
                const size_t open = form.find('('), close = form.find(')');
                ASSERT_TRUE(open != std::string::npos && close != std::string::npos) << form;
                // For a form reading f(t), open is 1 and close is 3, so substr(2, 1) gives "t" and
                // the equation typed is A*t^2+B.
                const std::string variable = form.substr(open + 1, close - open - 1);
                TypeInto(custom, GCustomCurveFitDlg::kEquationID, "A*" + variable + "^2+B");
                TypeInto(custom, GCustomCurveFitDlg::kDescriptionID, "Square and offset");
                Click(custom, L::kOKID);
            });
        });
        Click(view, L::kDefineFunctionID);
        // User functions follow the built-in equations in the index, so the first of them has an
        // index equal to the built-in count.
        ASSERT_EQ(GCurveFitDlg::selectedEquation, view.GetLogic().GetBuiltInCount()) << "the new function is chosen";
        Click(view, L::kTryFitID);
        EXPECT_EQ(TextOf(view, L::kCoefName0ID), "A");
        EXPECT_EQ(TextOf(view, L::kCoefName0ID + 1), "B");
        Click(view, L::kOKID);
    });
    ChooseCurveFit();
    ASSERT_FALSE(form.empty()) << "the function dialog opened";
    GUIHelperDataCurveFit* box = OnlyFit(graph);
    ASSERT_NE(box, nullptr);
    GFunctionModel* model = box->GetFunctionModel();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetModelType(), kModelTypeUserDefined);
    ASSERT_EQ(model->coefficients.size(), 2u);
    EXPECT_NEAR(model->coefficients[0], 2.0, 0.05);
    // The offset in the data is about 1. It is held more loosely than the factor of t^2, which the
    // large values at late times pin down.
    EXPECT_NEAR(model->coefficients[1], 1.0, 0.5);
    EXPECT_TRUE(graph->IsYPlotted(model->GetID()));
    EXPECT_EQ(Document()->CustomCurveFitDescription, std::vector<cppstring>{L"Square and offset"});
    ASSERT_EQ(Document()->CustomCurveFit.size(), 1u);
}

// The figures of a fit belong to its equation: another choice shows the
// new equation's starting coefficients and no quality figure.
TEST_F(CurveFitThroughTheMenus, ChoosingAnotherEquationClearsTheFiguresOfTheFitBefore)
{
    std::string qualityAfterFit, qualityAfterChoice, coefficientAfterFit;
    std::vector<std::string> coefficientsAfterChoice;
    // This script never clicks OK, so CancelUnlessEnded ends the view with Cancel once the texts
    // have been read.
    NextCurveFitView([&](LXCurveFitView& view) {
        ChooseEquation(view, kModelTypeLinear);
        Click(view, L::kTryFitID);
        qualityAfterFit = TextOf(view, L::kQualityValueID);
        coefficientAfterFit = TextOf(view, L::kCoefValue0ID);
        ChooseEquation(view, kModelTypeQuadratic);
        qualityAfterChoice = TextOf(view, L::kQualityValueID);
        for (int row = 0; row < 3; ++row)
            coefficientsAfterChoice.push_back(TextOf(view, L::kCoefValue0ID + row));
    });
    ChooseCurveFit();
    // Without a figure after the first fit, the empty text expected after the second choice would
    // prove nothing.
    ASSERT_FALSE(qualityAfterFit.empty()) << "the line's fit shows its figure";
    // The line through this data has a slope near 20. A fitted value of 1 could not be told from
    // the starting value expected below.
    EXPECT_NE(coefficientAfterFit, "1");
    EXPECT_EQ(qualityAfterChoice, "") << "the line's figure stayed beside the quadratic";
    EXPECT_EQ(coefficientsAfterChoice, (std::vector<std::string>{"1", "1", "1"}));
}

// A user function on a graph of Time: the list, the equation under the
// coefficients and the box on the graph all write it in Time's short name.
TEST_F(CurveFitThroughTheMenus, AUserFunctionIsWrittenInTheBaseColumnsVariableEverywhere)
{
    time->SetShortName(L"T");
    position->SetShortName(L"P");
    // The stored text holds the string table's substitute where the variable goes, not a column's
    // name. The texts checked below must show T in its place.
    Document()->CustomCurveFit = {L"A*" + S(L"IDSX_DEFAULT_EQ_VAR_SUB") + L"^3+B"};
    Document()->CustomCurveFitDescription = {L"Cube and offset"};
    std::string row, shown;
    NextCurveFitView([&](LXCurveFitView& view) {
        const uint32_t user = view.GetLogic().GetBuiltInCount();
        ChooseEquation(view, user);
        // The first row is read after the choice, since ChooseEquation may have scrolled the list.
        // The function's index less the first row gives the row whose label is read.
        row = TextOf(view, L::kEquation0ID + int(user - view.GetLogic().GetFirstRow()));
        shown = TextOf(view, L::kEquationTextID);
        Click(view, L::kTryFitID);
        Click(view, L::kOKID);
    });
    ChooseCurveFit();
    EXPECT_EQ(row, "AT^3+B");
    // Both texts drop the multiplication sign, but the one under the coefficients also puts spaces
    // around the plus.
    EXPECT_EQ(shown, "AT^3 + B");
    GUIHelperDataCurveFit* box = OnlyFit(graph);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->GetFunctionModel(), nullptr);
    EXPECT_EQ(box->GetFunctionModel()->GetModelType(), kModelTypeUserDefined);
    const std::vector<cppstring> lines = box->GetEquationLines();
    ASSERT_FALSE(lines.empty());
    // The box adds a left side to the equation: the short name of the fitted column, P, and the
    // string table's equals sign.
    EXPECT_EQ(ConvertWideToUTF8(lines[0]), "P" + ConvertWideToUTF8(S(L"IDSX_SPACE_EQUALS_SPACE")) + "AT^3+B");
}

TEST_F(CurveFitThroughTheMenus, TheColumnChosenInTheNamesDialogIsTheOneFitted)
{
    // Speed is exactly 4 t, while a line through Position has a slope near 20, so the fitted slope
    // shows which column was used.
    GColumn* speed = AddNamedColumn(run, L"Speed", {0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40});
    graph->AddTrace(speed->GetID(), time->GetID());
    std::vector<std::string> offered;
    int opened = 0;
    // A second plotted column brings up the names dialog first. NextCurveFitView would cancel it,
    // so this test sets its own script for it.
    SetNextDialogViewScript([&](LXDialog& names) {
        ASSERT_NE(dynamic_cast<LXSelectNamesDialog*>(&names), nullptr) << names.get_title();
        int speedRow = -1;
        for (int row = 0; row < GSelectNamesDlg::kRowCount; ++row)
        {
            auto* radio = dynamic_cast<Gtk::RadioButton*>(names.GetControl(GSelectNamesDlg::kFirstRadioRowID + row));
            // Rows without a visible radio button offer no column and are left out of the count.
            if (radio == nullptr || !radio->get_visible())
                continue;
            offered.push_back(radio->get_label());
            if (offered.back().find("Speed") != std::string::npos)
                speedRow = row;
        }
        ASSERT_GE(speedRow, 0);
        // The fit view's script is set while the names dialog is still open, because OK below
        // leads on to the fit view.
        NextCurveFitView(
            [](LXCurveFitView& view) {
                ChooseEquation(view, kModelTypeLinear);
                Click(view, L::kTryFitID);
                Click(view, L::kOKID);
            },
            &opened);
        Click(names, GSelectNamesDlg::kFirstRadioRowID + speedRow);
        Click(names, kDialogOKControl);
    });
    ChooseCurveFit();
    EXPECT_EQ(offered.size(), 2u);
    ASSERT_EQ(opened, 1);
    GUIHelperDataCurveFit* box = OnlyFit(graph);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->traceColumnID, speed->GetID()) << "the chosen column is fitted";
    GFunctionModel* model = box->GetFunctionModel();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetModelType(), kModelTypeLinear);
    ASSERT_EQ(model->coefficients.size(), 2u);
    EXPECT_NEAR(model->coefficients[0], 4.0, 1e-6) << "the slope of Speed, not of Position";
}

// Create Column and Plot Column ticked: OK makes a column of the fitted
// values in the run, plotted on the graph beside the box, in one step.
TEST_F(CurveFitThroughTheMenus, CreateColumnTickedMakesAPlottedColumnOfTheFit)
{
    const size_t columns = run->GetColumnIDs(true).size();
    bool plotShown = false;
    NextCurveFitView([&](LXCurveFitView& view) {
        ChooseEquation(view, kModelTypeLinear);
        Click(view, L::kTryFitID);
        // Create Column is ticked before the plot choice is looked at, since the test expects the
        // tick to bring that choice into view.
        Click(view, L::kCreateColumnID);
        plotShown = Control(view, L::kPlotColumnID)->get_visible();
        auto* plot = dynamic_cast<Gtk::ToggleButton*>(Control(view, L::kPlotColumnID));
        ASSERT_NE(plot, nullptr);
        // A click toggles the box, so it is clicked only when unticked; otherwise a box that
        // starts ticked would be turned off.
        if (!plot->get_active())
            Click(view, L::kPlotColumnID);
        Click(view, L::kOKID);
    });
    ChooseCurveFit();
    EXPECT_TRUE(plotShown) << "the tick shows the plot choice";
    GUIHelperDataCurveFit* box = OnlyFit(graph);
    ASSERT_NE(box, nullptr);
    GFunctionModel* model = box->GetFunctionModel();
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->coefficients.size(), 2u);
    const std::vector<uint32_t> ids = run->GetColumnIDs(true);
    ASSERT_EQ(ids.size(), columns + 1) << "one new column";
    // The new column is taken to be the last ID in the run, which the count check above supports
    // by finding exactly one more than before.
    GColumn* made = run->GetColumn(ids.back());
    ASSERT_NE(made, nullptr);
    const std::vector<double> values = CellValues(made);
    ASSERT_EQ(values.size(), 11u);
    // Time runs 0 to 10 in steps of 1, so the row number is also the time. With a slope near 20
    // and an intercept near -29, row 3 should hold about 31.
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR(values[i], model->coefficients[0] * double(i) + model->coefficients[1], 1e-6) << i;
    EXPECT_TRUE(graph->IsYPlotted(made->GetID())) << "Plot Column puts it on the graph";
    // The fit, the new column and its trace are undone together as one step.
    EXPECT_EQ(Brain()->GetUndoCount(), 1u);
}
}   // namespace

// The set-delta dialog reached as a person reaches it: the graph clicked on
// the canvas, Analyze › Model chosen through the menu manager, the delta
// button of a coefficient clicked in the live model dialog.  The step typed
// and kept with OK is the one the coefficient's up button then adds; the
// dialog's Cancel keeps the former step; the model that OK makes is saved
// with the document.
#include "tests/gui_shell/CanvasTestSupport.h"

#include <string>
#include <vector>

#include "core/analysis/GUIHelperDataCurveFit.h"
#include "core/app/GDocument.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GCurveFitDlg.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GSetDeltaDlg.h"
#include "core/graphs/GUIGraphCartesian.h"
#include "core/sources/GFunctionModel.h"
#include "gui/dialogs/LXCurveFitDlg.h"
#include "gui/dialogs/LXSetDeltaDlg.h"
#include "gui/menus/LXMenuManager.h"

namespace set_delta_view
{
using Fit = GCurveFitDlg;
using Delta = GSetDeltaDlg;

// The fixture puts one graph of six points on the page, and the test works a dialog opened from
// within another dialog. The script for the model dialog sets a further script before each click
// on the delta button, so the steps nest as they do for a person. What the views show is copied
// into locals while the scripts run and compared after the menu command returns. The fit left on
// the page is then read twice, before and after the document goes through a file.
class SetDeltaThroughItsView : public CanvasTest
{
protected:
    SetDeltaThroughItsView()
    {
        // The model dialog opens on the linear equation.
        GCurveFitDlg::selectedEquation = kModelTypeLinear;
        GDataSet* run = fBrain.Get()->GetDataWorld()->NewDataSet(L"Run 1");
        GColumn* time = AddNamedColumn(run, L"Time", {0, 1, 2, 3, 4, 5});
        GColumn* position = AddNamedColumn(run, L"Position", {2, 17, 33, 48, 62, 79});
        fGraph = dynamic_cast<GUIGraphCartesian*>(CreateUIObjectByType(kStdTypePageGraphCartesian, Page()));
        Page()->AppendChild(fGraph);
        fGraph->SetXBounds(GRealRect(0.5, 0.5, 6.0, 5.0));
        fGraph->AddTrace(position->GetID(), time->GetID());
        Page()->XInvalidateAllObjects();
        fBrain.Get()->ClearUndoHistory();
        UntilRedrawn();
    }
    // A script refers to locals of the test, so none may stay set once the test has ended.
    ~SetDeltaThroughItsView() override { SetNextDialogViewScript(nullptr); }
    // The coefficient typed as the person types it, into the focused entry.
    static void TypeCoefficient(LXDialog& view, int id, const char* text)
    {
        // A failed assert leaves this helper only; the script that called it goes on with its next
        // step.
        ASSERT_NE(nullptr, view.GetControl(id));
        view.GetControl(id)->grab_focus();
        Type(view, id, text);
    }
    static std::string TextOf(LXDialog& view, int id)
    {
        auto* entry = dynamic_cast<Gtk::Entry*>(view.GetControl(id));
        // The marker text tells a missing entry from an empty one.
        return entry != nullptr ? std::string(entry->get_text()) : std::string("<no entry>");
    }
    std::vector<GUIHelperDataCurveFit*> Fits() const
    {
        std::vector<GUIHelperDataCurveFit*> fits;
        // An object that fails the cast still counts, as a null entry.
        for (uint32_t id : Page()->GetDescendantIDsOfType(kStdTypePageHelperDataCurveFit))
            fits.push_back(dynamic_cast<GUIHelperDataCurveFit*>(FindObjectByID(id)));
        return fits;
    }

    GUIGraphCartesian* fGraph = nullptr;
    LXMenuManager fMenus;
    TempFolder fFiles;
};

TEST_F(SetDeltaThroughItsView, TheStepKeptByOKIsWhatTheUpButtonAddsAndCancelKeepsTheFormerStep)
{
    ClickAt(Middle(fGraph));
    UntilClickDelivered();
    ASSERT_TRUE(fGraph->IsSelected()) << "the click selects the graph";

    std::string coefficient, afterOK, afterCancel;
    int deltaViews = 0;
    // Stays false both when no dialog opens and when a different one does, so one assert after the
    // menu command covers both.
    bool modelView = false;
    SetNextDialogViewScript([&](LXDialog& view) {
        modelView = dynamic_cast<LXCurveFitView*>(&view) != nullptr;
        // A dialog of another kind is cancelled at once, as the steps below need the model
        // dialog's controls.
        if (!modelView)
        {
            Click(view, kDialogCancelControl);
            return;
        }
        TypeCoefficient(view, Fit::kCoefValue0ID, "15");
        // Set before the click on the delta button, since that click opens the dialog this script
        // answers.
        SetNextDialogViewScript([&](LXDialog& delta) {
            deltaViews += dynamic_cast<LXSetDeltaDlg*>(&delta) != nullptr ? 1 : 0;
            auto* label = dynamic_cast<Gtk::Label*>(delta.GetControl(Delta::kCoefficientID));
            coefficient = label != nullptr ? std::string(label->get_text()) : std::string();
            Type(delta, Delta::kDeltaID, "0.5");
            Click(delta, kDialogOKControl);
        });
        Click(view, Fit::kCoefDelta0ID);
        Click(view, Fit::kCoefUp0ID);
        // 15 typed, plus the step of 0.5 kept by OK, reads 15.5.
        afterOK = TextOf(view, Fit::kCoefValue0ID);

        SetNextDialogViewScript([&](LXDialog& delta) {
            deltaViews += dynamic_cast<LXSetDeltaDlg*>(&delta) != nullptr ? 1 : 0;
            // A step far from 0.5 makes a wrongly kept one plain: up would then give 15.5 + 7 =
            // 22.5 in place of 16.
            Type(delta, Delta::kDeltaID, "7");
            Click(delta, kDialogCancelControl);
        });
        Click(view, Fit::kCoefDelta0ID);
        Click(view, Fit::kCoefUp0ID);
        afterCancel = TextOf(view, Fit::kCoefValue0ID);
        Click(view, Fit::kOKID);
    });
    ChooseMenuItem(fMenus, "ANLZ", "Modl");
    SetNextDialogViewScript(nullptr);
    UntilRedrawn();
    ASSERT_TRUE(modelView) << DescribeDialogsMet();
    EXPECT_EQ(2, deltaViews);
    EXPECT_NE(std::string::npos, coefficient.find('m')) << coefficient;
    EXPECT_EQ("15.5", afterOK) << "up adds the step kept by OK";
    EXPECT_EQ("16", afterCancel) << "Cancel kept the step of 0.5";

    std::vector<GUIHelperDataCurveFit*> fits = Fits();
    ASSERT_EQ(1u, fits.size());
    ASSERT_NE(nullptr, fits[0]->GetFunctionModel());
    EXPECT_DOUBLE_EQ(16.0, fits[0]->GetFunctionModel()->coefficients[0]);

    ASSERT_TRUE(ReopenFromFile(fFiles.Path() + "model.cmbl"));
    // The fits are looked up again, so that the value compared comes from the document just opened
    // and not from the pointers taken before.
    fits = Fits();
    ASSERT_EQ(1u, fits.size());
    ASSERT_NE(nullptr, fits[0]->GetFunctionModel());
    EXPECT_DOUBLE_EQ(16.0, fits[0]->GetFunctionModel()->coefficients[0]) << "the model is saved with the document";
}
}   // namespace set_delta_view

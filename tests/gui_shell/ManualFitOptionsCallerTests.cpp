// The manual curve-fit options reached as a person reaches them, on a graph
// of a stored run with two model boxes read back from their file: a double
// click on a box and Options > Curve Fit Options..., each running the real
// view, worked by its controls.
#include "tests/gui_shell/CanvasTestSupport.h"

#include <string>
#include <vector>

#include "core/analysis/GUIHelperDataCurveFit.h"
#include "core/app/GDocument.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GAppearanceDlg.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GManualCurveFitOptsDlg.h"
#include "core/graphs/GUIGraphCartesian.h"
#include "core/menus/GCommandDispatch.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/resources/GXColor.h"
#include "core/sources/GFunctionModel.h"
#include "gui/dialogs/LXDialog.h"

namespace
{
using M = GManualCurveFitOptsDlg;

class ManualFitCallers : public CanvasTest
{
protected:
    ManualFitCallers()
    {
        GDataSet* run = Brain()->GetDataWorld()->NewDataSet(L"Run 1");
        GColumn* time = AddNamedColumn(run, L"Time", {0, 1, 2, 3, 4});
        GColumn* position = AddNamedColumn(run, L"Position", {1, 3, 5, 7, 9});
        auto* graph = dynamic_cast<GUIGraphCartesian*>(CreateUIObjectByType(kStdTypePageGraphCartesian, Page()));
        Page()->AppendChild(graph);
        graph->SetXBounds(GRealRect(0.5, 0.5, 9.0, 6.5));
        graph->AddTrace(position->GetID(), time->GetID());
        // Two model boxes of the same quadratic: 2 decimal places and 2 significant figures.
        AddModelBox(graph, position, GRealRect(1.5, 1.0, 4.0, 2.2), true);
        AddModelBox(graph, position, GRealRect(5.0, 1.0, 7.5, 2.2), false);
        Page()->XInvalidateAllObjects();
        Run(100);
        EXPECT_TRUE(ReopenFromFile(fFiles.Path() + "models.cmbl"));
        Brain()->ClearUndoHistory();
    }
    void AddModelBox(GUIGraphCartesian* graph, GColumn* y, const GRealRect& bounds, bool decimal)
    {
        MessageToAppBrain(kMsgAddCurveFitModel, nullptr);
        GDataSet* fits = Brain()->GetDataWorld()->GetDataSet(GetCurveFitDataSetName());
        ASSERT_NE(fits, nullptr);
        GFunctionModel* model = fits->AddNewFunctionModel(L"Fit");
        model->SetModelByType(kModelTypeQuadratic, 2.0, L"x");
        model->coefficients = {1.0 / 3.0, 2.0, 1.0};
        auto* box = new GUIHelperDataCurveFit(Page());
        graph->AddSubordinateObject(box);
        box->mFunctionModelID = model->GetID();
        box->SetPrecision(2);
        box->SetPrecisionDecimal(decimal);
        box->SetFitType(0);
        box->SetTraceAndRange(0.0, 4.0, y->GetID());
        box->SetXBounds(bounds);
    }
    GApplicationBrain* Brain() const { return fBrain.Get(); }
    std::vector<GUIHelperDataCurveFit*> Boxes() const
    {
        std::vector<GUIHelperDataCurveFit*> found;
        for (uint32_t id : Brain()->GetActivePage()->GetDescendantIDsOfType(kStdTypePageHelperDataCurveFit))
            if (auto* box = dynamic_cast<GUIHelperDataCurveFit*>(FindObjectByID(id)))
                found.push_back(box);
        return found;
    }
    void Select(const std::vector<GUIObject*>& objects)
    {
        Page()->SelectAll(false);
        for (GUIObject* object : objects)
            object->SetSelected(true);
        DeliverAllPendingMessages();
    }
    void DoubleClick(GUIObject* object)
    {
        DoubleClickAt(Middle(object));
        DeliverAllPendingMessages();
    }
    void Command(const wchar_t* command)
    {
        ASSERT_TRUE(DispatchMenuCommand(command, false));
        DeliverAllPendingMessages();
        Run(100);
    }
    static bool Checked(LXDialog& view, int id)
    {
        auto* radio = dynamic_cast<Gtk::ToggleButton*>(view.GetControl(id));
        return radio != nullptr && radio->get_active();
    }
    static std::string Text(LXDialog& view, int id)
    {
        cppstring text;
        OSGetControlText(view.GetPlatformWindow(), id, &text);
        return ConvertWideToUTF8(text);
    }

    TempFolder fFiles;
};

TEST_F(ManualFitCallers, ADoubleClickOpensTheManualOptionsOfTheBox)
{
    std::vector<GUIHelperDataCurveFit*> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    // Cancel after typing changes nothing and records nothing.
    std::string title;
    SetNextDialogViewScript([&](LXDialog& view) {
        title = view.get_title();
        Type(view, M::kFirstValueID, "9");
        Click(view, kDialogCancelControl);
    });
    Select({});
    DoubleClick(boxes[1]);
    SetNextDialogViewScript(nullptr);
    EXPECT_EQ(title, "Manual Curve Fit Options");
    for (GUIHelperDataCurveFit* b : boxes)
        EXPECT_EQ(b->GetFunctionModel()->coefficients[0], 1.0 / 3.0);
    EXPECT_EQ(Brain()->GetUndoCount(), 0u);
    // The box the person double-clicked is the one edited.
    GUIHelperDataCurveFit* box = boxes[1]->IsSelected() ? boxes[1] : boxes[0];
    GUIHelperDataCurveFit* other = box == boxes[1] ? boxes[0] : boxes[1];
    ASSERT_TRUE(box->IsSelected());
    ASSERT_FALSE(other->IsSelected());

    // A new value and a new step, Enter in the entry: one undo step.
    bool rowsShown[6] = {};
    std::string name;
    SetNextDialogViewScript([&](LXDialog& view) {
        for (int k = 0; k < 6; ++k)
            rowsShown[k] = view.GetControl(M::kFirstValueID + k)->get_visible();
        name = Text(view, M::kFirstNameID + 1);
        Type(view, M::kFirstValueID + 1, "2.5");
        Type(view, M::kFirstIncrementID + 2, "0.25");
        auto* entry = dynamic_cast<Gtk::Entry*>(view.GetControl(M::kFirstIncrementID + 2));
        entry->activate();
    });
    Select({});
    DoubleClick(box);
    SetNextDialogViewScript(nullptr);
    EXPECT_TRUE(rowsShown[0] && rowsShown[1] && rowsShown[2]);
    EXPECT_FALSE(rowsShown[3] || rowsShown[4] || rowsShown[5]);
    EXPECT_EQ(name, "B");
    EXPECT_EQ(box->GetFunctionModel()->coefficients, (std::vector<double>{1.0 / 3.0, 2.5, 1.0}))
        << "the untouched value is kept whole";
    EXPECT_EQ(box->mIncrements[2], 0.25);
    EXPECT_EQ(Brain()->GetUndoCount(), 1u);
    EXPECT_EQ(other->GetFunctionModel()->coefficients[1], 2.0) << "the other box is not edited";
    EXPECT_EQ(box->GetPrecision(), 2);
}

TEST_F(ManualFitCallers, TheOptionsCommandOnBothBoxesKeepsEachPrecisionKind)
{
    std::vector<GUIHelperDataCurveFit*> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    const bool firstDecimal = boxes[0]->IsPrecisionDecimal();
    const GColor before = boxes[0]->GetHelperColor();
    auto sameRGB = [](const GColor& a, const GColor& b) {
        return a.red == b.red && a.green == b.green && a.blue == b.blue;
    };
    bool decimalChecked = true, significantChecked = true;
    std::string appearanceTitle;
    SetNextDialogViewScript([&](LXDialog& view) {
        decimalChecked = Checked(view, M::kDecimalPlacesID);
        significantChecked = Checked(view, M::kSignificantFiguresID);
        // The appearance dialog from it, a new text colour confirmed there.
        SetNextDialogViewScript([&](LXDialog& appearance) {
            appearanceTitle = appearance.get_title();
            dynamic_cast<Gtk::ComboBox*>(appearance.GetControl(GAppearanceDlg::kTextColorComboID))->set_active(9);
            Click(appearance, kDialogOKControl);
        });
        Click(view, M::kAppearanceID);
        Click(view, kDialogOKControl);
    });
    Select({boxes[0], boxes[1]});
    Command(L"HCOp");
    SetNextDialogViewScript(nullptr);
    EXPECT_FALSE(decimalChecked) << "the boxes differ in kind";
    EXPECT_FALSE(significantChecked);
    EXPECT_EQ(appearanceTitle, "Appearance");
    for (GUIHelperDataCurveFit* box : boxes)
    {
        EXPECT_EQ(box->GetPrecision(), 2);
        EXPECT_FALSE(sameRGB(box->GetHelperColor(), before)) << "the colour chosen in the appearance dialog";
        EXPECT_TRUE(sameRGB(box->GetHelperColor(), boxes[0]->GetHelperColor()));
        EXPECT_EQ(box->GetFunctionModel()->coefficients[0], 1.0 / 3.0);
    }
    EXPECT_EQ(boxes[0]->IsPrecisionDecimal(), firstDecimal);
    EXPECT_EQ(boxes[1]->IsPrecisionDecimal(), !firstDecimal);
    EXPECT_EQ(Brain()->GetUndoCount(), 1u);
    Command(L"Undo");
    boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(sameRGB(boxes[0]->GetHelperColor(), before)) << "undo takes the colour back";
}
}  // namespace

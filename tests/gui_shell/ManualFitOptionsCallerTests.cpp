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

// Fixture shared by the tests below. Its constructor builds the graph and both boxes, saves and
// reopens them, so each test starts from objects read back from a file. The tests set a script for
// the next dialog view, open the dialog by mouse or menu command, then compare the models, the
// boxes and the undo count.
class ManualFitCallers : public CanvasTest
{
protected:
    ManualFitCallers()
    {
        GDataSet* run = Brain()->GetDataWorld()->NewDataSet(L"Run 1");
        GColumn* time = AddNamedColumn(run, L"Time", {0, 1, 2, 3, 4});
        // Position is 2 * Time + 1 at each point, from 1 at time 0 to 9 at time 4.
        GColumn* position = AddNamedColumn(run, L"Position", {1, 3, 5, 7, 9});
        auto* graph = dynamic_cast<GUIGraphCartesian*>(CreateUIObjectByType(kStdTypePageGraphCartesian, Page()));
        Page()->AppendChild(graph);
        graph->SetXBounds(GRealRect(0.5, 0.5, 9.0, 6.5));
        graph->AddTrace(position->GetID(), time->GetID());
        // Two model boxes of the same quadratic: 2 decimal places and 2 significant figures.
        AddModelBox(graph, position, GRealRect(1.5, 1.0, 4.0, 2.2), true);
        AddModelBox(graph, position, GRealRect(5.0, 1.0, 7.5, 2.2), false);
        Page()->XInvalidateAllObjects();
        UntilRedrawn();
        // A constructor cannot use the ASSERT macros, which return a value-less result, so a
        // failed reopen is recorded here and the test body still runs. The size check on Boxes()
        // at the start of each test stops it then.
        EXPECT_TRUE(ReopenFromFile(fFiles.Path() + "models.cmbl"));
        // Building the page must not count: the tests expect exactly 0 or 1 undo steps from the
        // dialog alone.
        Brain()->ClearUndoHistory();
    }
    // Adds a model to the curve fit data set and a box on the graph that refers to it by ID. Each
    // call makes its own model, so an edit through one box can be told apart from the other. The
    // ASSERT leaves only this helper, not the constructor calling it.
    void AddModelBox(GUIGraphCartesian* graph, GColumn* y, const GRealRect& bounds, bool decimal)
    {
        MessageToAppBrain(kMsgAddCurveFitModel, nullptr);
        GDataSet* fits = Brain()->GetDataWorld()->GetDataSet(GetCurveFitDataSetName());
        ASSERT_NE(fits, nullptr);
        GFunctionModel* model = fits->AddNewFunctionModel(L"Fit");
        model->SetModelByType(kModelTypeQuadratic, 2.0, L"x");
        // One third has no finite decimal form. If the dialog wrote back the rounded text it shows
        // for an untouched value, the exact comparisons in the tests would fail.
        model->coefficients = {1.0 / 3.0, 2.0, 1.0};
        auto* box = new GUIHelperDataCurveFit(Page());
        graph->AddSubordinateObject(box);
        box->mFunctionModelID = model->GetID();
        box->SetPrecision(2);
        box->SetPrecisionDecimal(decimal);
        box->SetFitType(0);
        // The range 0 to 4 spans the whole Time column.
        box->SetTraceAndRange(0.0, 4.0, y->GetID());
        box->SetXBounds(bounds);
        // The graph keeps the box where its offset says.
        const GRealRect g = graph->GetXBounds();
        // The offset is relative to the graph's top left corner: with the graph at (0.5, 0.5), the
        // box at (1.5, 1.0) gets (1.0, 0.5).
        box->SetSubordinateOffsetPoint(GRealPoint(bounds.left - g.left, bounds.top - g.top));
    }
    GApplicationBrain* Brain() const { return fBrain.Get(); }
    // Collects the boxes of the active page in the order the page lists them. That order is not
    // tied to which box is decimal, so tests ask the box itself. Call it again after a step that
    // may rebuild objects, such as undo.
    std::vector<GUIHelperDataCurveFit*> Boxes() const
    {
        std::vector<GUIHelperDataCurveFit*> found;
        for (uint32_t id : Brain()->GetActivePage()->GetDescendantIDsOfType(kStdTypePageHelperDataCurveFit))
            if (auto* box = dynamic_cast<GUIHelperDataCurveFit*>(FindObjectByID(id)))
                found.push_back(box);
        return found;
    }
    // Replaces the selection, so an empty list leaves nothing selected. Messages are delivered
    // before returning, so that the next click or command meets the finished selection.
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
        UntilRedrawn();
    }
    // False also covers a control that is absent or is not a toggle button, so a true result
    // proves both that the button exists and that it is on.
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
    // The script has to be set before the double click that opens the dialog. It captures locals
    // by reference, so it is cleared again once the dialog has closed.
    SetNextDialogViewScript([&](LXDialog& view) {
        title = view.get_title();
        Type(view, M::kFirstValueID, "9");
        Click(view, kDialogCancelControl);
    });
    // With nothing selected beforehand, the selection after the double click shows which box took
    // it.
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
        // A quadratic has three coefficients, so of the six rows only the first three should be
        // visible.
        for (int k = 0; k < 6; ++k)
            rowsShown[k] = view.GetControl(M::kFirstValueID + k)->get_visible();
        name = Text(view, M::kFirstNameID + 1);
        Type(view, M::kFirstValueID + 1, "2.5");
        Type(view, M::kFirstIncrementID + 2, "0.25");
        auto* entry = dynamic_cast<Gtk::Entry*>(view.GetControl(M::kFirstIncrementID + 2));
        // No button is clicked in this script: activating the entry is what has to confirm the
        // dialog.
        entry->activate();
    });
    Select({});
    DoubleClick(box);
    SetNextDialogViewScript(nullptr);
    EXPECT_TRUE(rowsShown[0] && rowsShown[1] && rowsShown[2]);
    EXPECT_FALSE(rowsShown[3] || rowsShown[4] || rowsShown[5]);
    EXPECT_EQ(name, "B");
    // 2.5, like the step 0.25 below, is exact in binary, so plain equality is enough.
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
    // Both start as true, so the checks for false further down also fail if the script never ran.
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
        // The inner script must be in place before this click, which opens the appearance dialog.
        // The OK after it confirms the options dialog itself.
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
    // Confirming with neither kind chosen must leave each box its own kind: one stays decimal, the
    // other significant.
    EXPECT_EQ(boxes[0]->IsPrecisionDecimal(), firstDecimal);
    EXPECT_EQ(boxes[1]->IsPrecisionDecimal(), !firstDecimal);
    // One step covers both boxes and the colour picked in the nested dialog.
    EXPECT_EQ(Brain()->GetUndoCount(), 1u);
    Command(L"Undo");
    boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(sameRGB(boxes[0]->GetHelperColor(), before)) << "undo takes the colour back";
}
}  // namespace

namespace
{
// The double-clicked box's options with OK: its value, its precision and
// kind and the error line, each through its control; the other box keeps
// its own, and the saved file holds them.
TEST_F(ManualFitCallers, OKOfTheDoubleClickedBoxTakesItsValuePrecisionKindAndErrorLine)
{
    std::vector<GUIHelperDataCurveFit*> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    // Starting from the decimal box makes the click on Significant Figures a real change.
    GUIHelperDataCurveFit* box = boxes[0]->IsPrecisionDecimal() ? boxes[0] : boxes[1];
    GUIHelperDataCurveFit* other = box == boxes[0] ? boxes[1] : boxes[0];
    // IDs are kept because the pointers do not outlast the reopening at the end, while the check
    // has to find the same two boxes again.
    const uint32_t boxID = box->GetID(), otherID = other->GetID();
    // Both boxes are built alike, so this one starting value serves for both: the edited box must
    // end at its opposite, the other must still match it.
    const bool errorShown = box->GetSGUIHelperDataCurveFitDlgOptions().showRMSE;
    bool significantAfterClick = false;
    std::string precisionShown;
    SetNextDialogViewScript([&](LXDialog& view) {
        Type(view, M::kFirstValueID, "0.5");
        Click(view, M::kSignificantFiguresID);
        significantAfterClick = Checked(view, M::kSignificantFiguresID) && !Checked(view, M::kDecimalPlacesID);
        auto* precision = dynamic_cast<Gtk::ComboBoxText*>(view.GetControl(M::kPrecisionID));
        ASSERT_NE(precision, nullptr);
        // The row of 4 significant figures.
        Glib::RefPtr<Gtk::TreeModel> rows = precision->get_model();
        // The row is found by its text rather than by a fixed position. If no row reads 4, the
        // value stays -1 and the assertion after the loop ends the script.
        int four = -1, row = 0;
        for (Gtk::TreeModel::iterator it = rows->children().begin(); it != rows->children().end(); ++it, ++row)
        {
            Glib::ustring text;
            it->get_value(0, text);
            if (text == "4")
                four = row;
        }
        ASSERT_GE(four, 0);
        precision->set_active(four);
        precisionShown = precision->get_active_text();
        Click(view, M::kShowErrorID);
        Click(view, kDialogOKControl);
    });
    ASSERT_FALSE(GRealRect::Intersects(box->GetXBounds(), other->GetXBounds())) << "the boxes lie apart";
    Select({});
    DoubleClick(box);
    SetNextDialogViewScript(nullptr);
    EXPECT_TRUE(significantAfterClick) << "a click on Significant Figures chooses it";
    EXPECT_EQ(precisionShown, "4");
    EXPECT_EQ(Brain()->GetUndoCount(), 1u);
    // Run once on the live objects and once after reopening, with the trace naming the round that
    // failed. It looks the boxes up by ID each time, and its ASSERTs leave only this lambda.
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        auto* edited = dynamic_cast<GUIHelperDataCurveFit*>(FindObjectByID(boxID));
        auto* kept = dynamic_cast<GUIHelperDataCurveFit*>(FindObjectByID(otherID));
        ASSERT_NE(edited, nullptr);
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(edited->GetFunctionModel()->coefficients, (std::vector<double>{0.5, 2.0, 1.0}));
        EXPECT_EQ(edited->GetPrecision(), 4);
        EXPECT_FALSE(edited->IsPrecisionDecimal());
        EXPECT_EQ(edited->GetSGUIHelperDataCurveFitDlgOptions().showRMSE, !errorShown);
        EXPECT_EQ(kept->GetFunctionModel()->coefficients[0], 1.0 / 3.0);
        EXPECT_EQ(kept->GetPrecision(), 2);
        EXPECT_EQ(kept->GetSGUIHelperDataCurveFitDlgOptions().showRMSE, errorShown);
    };
    check("after OK");
    ASSERT_TRUE(ReopenFromFile(fFiles.Path() + "edited.cmbl"));
    check("opened from the saved file");
}

// Cancel after every control was changed leaves the file as it was once
// the box was clicked (a click brings it to the front).
TEST_F(ManualFitCallers, CancelAfterChangingEveryControlLeavesTheSavedFileAsItWas)
{
    std::vector<GUIHelperDataCurveFit*> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    Select({});
    ClickAt(Middle(boxes[0]));
    // The click must have taken effect before the file is saved, or the new stacking order would
    // show up later as a difference.
    UntilClickDelivered();
    const std::string before = SavedDocumentBytes(fFiles.Path() + "before.cmbl");
    // Without this flag the test would pass even if no dialog opened, since the file would then be
    // unchanged too.
    bool ran = false;
    SetNextDialogViewScript([&](LXDialog& view) {
        ran = true;
        Type(view, M::kFirstValueID, "7");
        Type(view, M::kFirstIncrementID + 1, "0.125");
        // Either kind may be the starting one for this box, so clicking both makes sure the choice
        // moves at least once.
        Click(view, M::kDecimalPlacesID);
        Click(view, M::kSignificantFiguresID);
        dynamic_cast<Gtk::ComboBox*>(view.GetControl(M::kPrecisionID))->set_active(0);
        for (int id : {int(M::kShowErrorID), int(M::kShowOnGraphID), int(M::kUseEntireRangeID)})
            Click(view, id);
        Click(view, kDialogCancelControl);
    });
    Select({});
    DoubleClick(boxes[0]);
    SetNextDialogViewScript(nullptr);
    ASSERT_TRUE(ran);
    EXPECT_EQ(Brain()->GetUndoCount(), 0u);
    // Compares the whole saved document, so a change left behind in any stored setting shows, not
    // just in those the script touched.
    EXPECT_EQ(FirstDifference(before, SavedDocumentBytes(fFiles.Path() + "after.cmbl")), "");
}
}  // namespace

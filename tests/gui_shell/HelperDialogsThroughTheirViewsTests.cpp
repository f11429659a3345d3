// The analysis boxes' options reached as a person reaches them, on a graph
// of a run opened from its file: a double click on the box, worked through
// the real view's controls (the appearance dialog through its button) and
// closed by the view's own buttons.
#include "tests/gui_shell/CanvasTestSupport.h"

#include <string>
#include <vector>

#include "core/analysis/GUIHelperDataCurveFit.h"
#include "core/analysis/GUIHelperDataIntegral.h"
#include "core/analysis/GUIHelperDataInterpCalc.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GAppearanceDlg.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GHelperDataCurveFitOptsDlg.h"
#include "core/dialogs/GHelperIntegralOptionsDlg.h"
#include "core/dialogs/GHelperInterpCalcOptionsDlg.h"
#include "core/graphs/GUIGraphCartesian.h"
#include "core/menus/GCommandDispatch.h"
#include "core/objects/GMessenger.h"
#include "core/sources/GFunctionModel.h"

namespace
{
using Integral = GHelperIntegralOptionsDlg;
using Fit = GHelperDataCurveFitOptsDlg;

// Puts each analysis box's options dialog to work by a double click and checks what reaches the
// box, the undo count, the log of dialogs shown and the saved file. The fixture builds one page
// with a run and a graph, and a test adds its box, saves and reopens, so the dialogs act on loaded
// objects. A view script has to be set before the double click that opens its view. The tests go
// through two rounds: one closed with OK, which has to leave exactly one undo step, and one closed
// with Cancel, which has to leave the saved bytes as they were.
class HelperDialogViews : public CanvasTest
{
protected:
    HelperDialogViews()
    {
        UseMenuManager();
        GDataSet* run = fBrain.Get()->GetDataWorld()->NewDataSet(L"Run 1");
        fTime = AddNamedColumn(run, L"Time", {0, 1, 2, 3, 4});
        // These points lie exactly on 2x + 1 (time 3 gives 7), and the calculator test depends on
        // it: change a value and its expected result changes too.
        fPosition = AddNamedColumn(run, L"Position", {1, 3, 5, 7, 9});
        fGraph = dynamic_cast<GUIGraphCartesian*>(CreateUIObjectByType(kStdTypePageGraphCartesian, Page()));
        Page()->AppendChild(fGraph);
        fGraph->SetXBounds(GRealRect(0.5, 0.5, 9.0, 6.5));
        // The position column goes first and the time column second; AddQuadraticFitBox names the
        // same position column for its fit.
        fGraph->AddTrace(fPosition->GetID(), fTime->GetID());
        Page()->XInvalidateAllObjects();
        UntilRedrawn();
    }
    // The boxes the commands make (their questions answered with OK), the
    // document then saved and opened again.
    void MakeAndReopen(const std::vector<const wchar_t*>& commands)
    {
        {
            // The inner block ends the life of these scripted answers before the redraw and the
            // reopening.
            ScriptedDialogs made({}, -5);
            for (const wchar_t* command : commands)
            {
                // A failed assertion leaves only this helper, not the test that called it, which
                // is why the tests wrap the call in ASSERT_NO_FATAL_FAILURE.
                ASSERT_TRUE(DispatchMenuCommand(command, false)) << ConvertWideToUTF8(command);
                // Delivered after each command, so that a later one, such as Intc after LnFt,
                // meets the page with the earlier one's messages handled.
                DeliverAllPendingMessages();
            }
        }
        UntilRedrawn();
        Reopen();
    }
    // Clears the undo history and the dialog log after loading, so that a test counts from zero:
    // the expected single undo step and the list of dialogs come from its own double clicks.
    void Reopen()
    {
        ASSERT_TRUE(ReopenFromFile(fFiles.Path() + "run.cmbl"));
        fBrain.Get()->ClearUndoHistory();
        ClearShownDialogLog();
    }
    // An automatic quadratic fit of the run, as the curve-fit dialog leaves it.
    void AddQuadraticFitBox()
    {
        MessageToAppBrain(kMsgAddCurveFitModel, nullptr);
        GDataSet* fits = fBrain.Get()->GetDataWorld()->GetDataSet(GetCurveFitDataSetName());
        ASSERT_NE(fits, nullptr);
        GFunctionModel* model = fits->AddNewFunctionModel(L"Fit");
        model->SetModelByType(kModelTypeQuadratic, 2.0, L"x");
        // Read from the highest power down, 0, 2, 1 is the run's own line: 0 * 16 + 2 * 4 + 1 = 9
        // at time 4, the last position.
        model->coefficients = {0.0, 2.0, 1.0};
        auto* box = new GUIHelperDataCurveFit(Page());
        fGraph->AddSubordinateObject(box);
        // The box refers to its model by ID, so the model has to exist in the fits data set first.
        box->mFunctionModelID = model->GetID();
        box->SetPrecision(3);
        box->SetPrecisionDecimal(true);
        box->SetFitType(1);
        // The range 0 to 4 takes in all five times of the run.
        box->SetTraceAndRange(0.0, 4.0, fPosition->GetID());
        box->SetXBounds(GRealRect(2.0, 1.5, 5.0, 2.7));
        Page()->XInvalidateAllObjects();
        UntilRedrawn();
    }
    // Looks on the active page and gives null when there is no such box, more than one, or one of
    // another class. The tests call it after reopening and assert the result before using it.
    template <class T> T* Only(int type) const
    {
        const std::vector<uint32_t> ids = fBrain.Get()->GetActivePage()->GetDescendantIDsOfType(type);
        return ids.size() == 1 ? dynamic_cast<T*>(FindObjectByID(ids[0])) : nullptr;
    }
    void DoubleClick(GUIObject* box)
    {
        DoubleClickAt(Middle(box));
        DeliverAllPendingMessages();
    }
    // The row of the list or combo showing that text.
    static void ChooseText(LXDialog& view, int id, const char* text)
    {
        // A missing combo ends this helper only; the script that called it goes on to its next
        // click.
        auto* combo = ControlOf<Gtk::ComboBox>(view, id);
        ASSERT_NE(nullptr, combo);
        int row = 0;
        for (const Gtk::TreeRow& item : combo->get_model()->children())
        {
            Glib::ustring value;
            // The text is read from the model's first column, which therefore has to hold strings.
            item.get_value(0, value);
            if (value == text)
            {
                // GTK picks by row index, counted from 0 in model order, hence the counter beside
                // the loop.
                combo->set_active(row);
                return;
            }
            ++row;
        }
        ADD_FAILURE() << "no row " << text;
    }
    // Gives the logged kinds in the order of the log. They are not always the C++ class names: the
    // curve fit's dialog class is GHelperDataCurveFitOptsDlg, its logged kind
    // GHelperCurveFitOptionsDlg.
    static std::vector<std::string> KindsMet()
    {
        std::vector<std::string> kinds;
        for (const GShownDialog& shown : GetShownDialogLog())
            kinds.push_back(ConvertWideToUTF8(shown.kind));
        return kinds;
    }
    // Compares red, green and blue only; anything else a colour holds does not count.
    static bool SameRGB(const GColor& a, const GColor& b)
    {
        return a.red == b.red && a.green == b.green && a.blue == b.blue;
    }
    uint32_t Undos() const { return fBrain.Get()->GetUndoCount(); }

    TempFolder fFiles;
    // These three pointers are set in the constructor and not renewed by Reopen, so they are used
    // only while the document is being built.
    GColumn* fTime = nullptr;
    GColumn* fPosition = nullptr;
    GUIGraphCartesian* fGraph = nullptr;
};

TEST_F(HelperDialogViews, ADoubleClickOnAnIntegralSetsItsPrecisionAndThroughAppearanceItsColour)
{
    ASSERT_NO_FATAL_FAILURE(MakeAndReopen({L"Intg"}));
    auto* box = Only<GUIHelperDataIntegral>(kStdTypePageHelperDataIntegral);
    ASSERT_NE(nullptr, box);
    // A copy, so it keeps the colour from before the dialog while the box changes.
    const GColor colour = box->GetHelperColor();
    std::string title, appearanceTitle;
    // Starts as true so that the later EXPECT_FALSE can pass only if the appearance script really
    // ran.
    bool background = true;
    SetNextDialogViewScript([&](LXDialog& view) {
        title = view.get_title();
        Click(view, Integral::kIntegralLayout.decimal);
        ChooseText(view, Integral::kIntegralLayout.combo, "2");
        // Set from inside the first script, just before the button that opens the second view,
        // because the hook serves the next view to open.
        SetNextDialogViewScript([&](LXDialog& appearance) {
            appearanceTitle = appearance.get_title();
            background = appearance.GetControl(GAppearanceDlg::kBackgroundColorComboID) != nullptr;
            // The row has to hold another colour than the box starts with, or the inequality below
            // fails.
            ChooseRow(appearance, GAppearanceDlg::kTextColorComboID, 9);
            Click(appearance, kDialogOKControl);
        });
        Click(view, Integral::kIntegralLayout.appearance);
        Click(view, kDialogOKControl);
    });
    DoubleClick(box);
    EXPECT_EQ("Integral Options", title);
    EXPECT_EQ("Appearance", appearanceTitle);
    EXPECT_FALSE(background) << "the one-colour view";
    EXPECT_EQ(2, box->GetPrecision());
    EXPECT_TRUE(box->IsPrecisionDecimal());
    EXPECT_FALSE(SameRGB(colour, box->GetHelperColor())) << "the colour chosen in the appearance dialog";
    // Precision and colour, though set in two dialogs, make one undo step together.
    EXPECT_EQ(1u, Undos());
    // The extra parentheses keep the comma between the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((std::vector<std::string>{"GHelperIntegralOptionsDlg", "GAppearanceDlg"}), KindsMet())
        << DescribeDialogsMet();

    // A colour confirmed in the appearance dialog goes with the Cancel of
    // the integral's.
    const std::string before = SavedDocumentBytes(fFiles.Path() + "before.cmbl");
    SetNextDialogViewScript([&](LXDialog& view) {
        ChooseText(view, Integral::kIntegralLayout.combo, "4");
        SetNextDialogViewScript([&](LXDialog& appearance) {
            // Another row than the 9 accepted before, so a colour that outlived the Cancel would
            // show in the saved bytes.
            ChooseRow(appearance, GAppearanceDlg::kTextColorComboID, 3);
            Click(appearance, kDialogOKControl);
        });
        Click(view, Integral::kIntegralLayout.appearance);
        Click(view, kDialogCancelControl);
    });
    DoubleClick(box);
    EXPECT_EQ(1u, Undos());
    // Comparing whole files covers everything that is saved, and relies on an unchanged document
    // being written the same way twice.
    EXPECT_EQ(before, SavedDocumentBytes(fFiles.Path() + "after.cmbl"));
}

TEST_F(HelperDialogViews, ADoubleClickOnALinearFitSetsItsPrecisionAndUncertainty)
{
    ASSERT_NO_FATAL_FAILURE(MakeAndReopen({L"LnFt"}));
    auto* box = Only<GUIHelperDataCurveFit>(kStdTypePageHelperDataCurveFit);
    ASSERT_NE(nullptr, box);
    // Read first because the click below toggles the box: the test expects the opposite of
    // whatever the starting state is.
    const bool uncertainty = box->GetSGUIHelperDataCurveFitDlgOptions().showUncertainty;
    std::string title;
    SetNextDialogViewScript([&](LXDialog& view) {
        title = view.get_title();
        Click(view, Fit::kLinearFitLayout.significant);
        ChooseText(view, Fit::kLinearFitLayout.combo, "4");
        Click(view, Fit::kLinearFitLayout.uncertainty);
        Click(view, kDialogOKControl);
    });
    DoubleClick(box);
    EXPECT_EQ("Linear Fit Options", title);
    EXPECT_EQ(4, box->GetPrecision());
    EXPECT_FALSE(box->IsPrecisionDecimal());
    EXPECT_EQ(!uncertainty, box->GetSGUIHelperDataCurveFitDlgOptions().showUncertainty);
    EXPECT_EQ(1u, Undos());
    EXPECT_EQ(std::vector<std::string>{"GHelperCurveFitOptionsDlg"}, KindsMet()) << DescribeDialogsMet();

    // Saved after the accepted changes, so the Cancel is measured against 4 significant figures
    // and the toggled uncertainty.
    const std::string before = SavedDocumentBytes(fFiles.Path() + "before.cmbl");
    SetNextDialogViewScript([&](LXDialog& view) {
        Click(view, Fit::kLinearFitLayout.decimal);
        Click(view, Fit::kLinearFitLayout.uncertainty);
        Click(view, kDialogCancelControl);
    });
    DoubleClick(box);
    EXPECT_EQ(1u, Undos());
    EXPECT_EQ(before, SavedDocumentBytes(fFiles.Path() + "after.cmbl"));
}

// Shares the box class and the logged dialog kind with the linear fit; the title and the control
// layout tell the two apart.
TEST_F(HelperDialogViews, ADoubleClickOnACurveFitOpensItsOwnOptionsAndSetsItsPrecision)
{
    ASSERT_NO_FATAL_FAILURE(AddQuadraticFitBox());
    ASSERT_NO_FATAL_FAILURE(Reopen());
    auto* box = Only<GUIHelperDataCurveFit>(kStdTypePageHelperDataCurveFit);
    ASSERT_NE(nullptr, box);
    // The box has to start as decimal, or the click on significant would prove nothing.
    ASSERT_TRUE(box->IsPrecisionDecimal());
    const GColor colour = box->GetHelperColor();
    std::string title;
    SetNextDialogViewScript([&](LXDialog& view) {
        title = view.get_title();
        Click(view, Fit::kCurveFitLayout.significant);
        ChooseText(view, Fit::kCurveFitLayout.combo, "5");
        SetNextDialogViewScript([&](LXDialog& appearance) {
            ChooseRow(appearance, GAppearanceDlg::kTextColorComboID, 9);
            Click(appearance, kDialogOKControl);
        });
        Click(view, Fit::kCurveFitLayout.appearance);
        Click(view, kDialogOKControl);
    });
    DoubleClick(box);
    EXPECT_EQ("Curve Fit Options", title);
    EXPECT_EQ(5, box->GetPrecision());
    EXPECT_FALSE(box->IsPrecisionDecimal());
    EXPECT_FALSE(SameRGB(colour, box->GetHelperColor()));
    EXPECT_EQ(1u, Undos());
    EXPECT_EQ((std::vector<std::string>{"GHelperCurveFitOptionsDlg", "GAppearanceDlg"}), KindsMet())
        << DescribeDialogsMet();

    const std::string before = SavedDocumentBytes(fFiles.Path() + "before.cmbl");
    SetNextDialogViewScript([&](LXDialog& view) {
        Click(view, Fit::kCurveFitLayout.decimal);
        Click(view, kDialogCancelControl);
    });
    DoubleClick(box);
    EXPECT_EQ(1u, Undos());
    EXPECT_EQ(before, SavedDocumentBytes(fFiles.Path() + "after.cmbl"));
}

TEST_F(HelperDialogViews, ADoubleClickOnTheCalculatorTakesANewValueAndShowsItsResultLive)
{
    // The linear fit is made first and gives the calculator its line, 2x + 1.
    ASSERT_NO_FATAL_FAILURE(MakeAndReopen({L"LnFt", L"Intc"}));
    auto* box = Only<GUIHelperDataInterpCalc>(kStdTypePageHelperDataInterpCalc);
    ASSERT_NE(nullptr, box);
    std::string title, result;
    SetNextDialogViewScript([&](LXDialog& view) {
        title = view.get_title();
        Type(view, GHelperInterpCalcOptionsDlg::kValueID, "7");
        // Read before OK is clicked, so the result must have followed the typing. Without the
        // label the text stays empty and the check for a leading 3 fails.
        if (auto* label = ControlOf<Gtk::Label>(view, GHelperInterpCalcOptionsDlg::kResultID))
            result = label->get_text();
        Click(view, kDialogOKControl);
    });
    DoubleClick(box);
    EXPECT_EQ("Interpolation Calculator Options", title);
    EXPECT_EQ(7.0, box->mValue);
    // Position 0 means the text begins with 3, since 2 * 3 + 1 = 7; decimals or a unit after it do
    // not matter.
    EXPECT_EQ(0u, result.find("3")) << result << ": 2x + 1 is 7 at 3, shown before OK";
    EXPECT_EQ(1u, Undos());
    EXPECT_EQ(std::vector<std::string>{"GUIHelperDataInterpCalcDlg"}, KindsMet()) << DescribeDialogsMet();

    const std::string before = SavedDocumentBytes(fFiles.Path() + "before.cmbl");
    SetNextDialogViewScript([&](LXDialog& view) {
        Type(view, GHelperInterpCalcOptionsDlg::kValueID, "1");
        Click(view, kDialogCancelControl);
    });
    DoubleClick(box);
    EXPECT_EQ(7.0, box->mValue);
    EXPECT_EQ(1u, Undos());
    EXPECT_EQ(before, SavedDocumentBytes(fFiles.Path() + "after.cmbl"));
}
}   // namespace

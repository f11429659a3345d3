// The curve-fit dialog's views under Xvfb and the commands that open them:
// the two layouts, Enter as OK, the window manager's close, the preview
// graph that never touches the page, and the curve-fit and model commands
// worked through the live view from the menu commands.
#include "tests/gui_shell/CurveFitViewSupport.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/analysis/GUIHelperDataCurveFit.h"
#include "core/app/GDocument.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GCurveFitDlg.h"
#include "core/dialogs/GCustomCurveFitDlg.h"
#include "core/dialogs/GSetDeltaDlg.h"
#include "core/dialogs/GDialogs.h"
#include "core/graphs/GUIGraphCartesian.h"
#include "core/menus/GCommandDispatch.h"
#include "core/objects/GFileRef.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GTemporaryObjects.h"
#include "core/sources/GFunctionModel.h"
#include "gui/dialogs/LXCurveFitDlg.h"
#include "gui/shell/LXToolkitUtils.h"
#include "tests/support/ToolkitWindowWaits.h"

namespace
{
using namespace curve_fit_views;
// Short name for the dialog class whose control IDs fill the tables below. Its kOKID also serves
// for the set-delta and custom-function dialogs.
typedef GCurveFitDlg L;

guint32 Now() { return guint32(g_get_monotonic_time() / 1000); }

// A control that is missing or is no toggle button reads as not active, so a false answer alone
// does not prove that the control exists.
bool Active(LXDialog& view, int id)
{
    auto* toggle = dynamic_cast<Gtk::ToggleButton*>(Control(view, id));
    return toggle != nullptr && toggle->get_active();
}

// The key events go to the top-level window, which passes them to its focus widget; that is why
// the focus is moved first.
void PressReturnIn(Gtk::Widget& widget)
{
    widget.grab_focus();
    GdkWindow* window = widget.get_toplevel()->get_window()->gobj();
    SendKeyEvent(window, GDK_KEY_PRESS, GDK_Return);
    SendKeyEvent(window, GDK_KEY_RELEASE, GDK_Return);
}


// One row of a layout table, in pixels. A negative width leaves the size unchecked, and only the
// position counts.
struct Placed
{
    int id, x, y, width, height;
};

// Compares the position kept by the parent container and the requested size, not the allocation,
// so the result does not depend on what the layout made of them.
void ExpectPlaced(LXDialog& view, const Placed& p)
{
    Gtk::Widget* widget = Control(view, p.id);
    ASSERT_NE(widget, nullptr) << p.id;
    ASSERT_NE(widget->get_parent(), nullptr) << p.id;
    // Starting at -1 makes a position that was never filled in differ from the tables, which hold
    // no negative coordinates.
    gint x = -1, y = -1;
    gtk_container_child_get(GTK_CONTAINER(widget->get_parent()->gobj()), GTK_WIDGET(widget->gobj()), "x", &x, "y", &y,
                            nullptr);
    int width = 0, height = 0;
    widget->get_size_request(width, height);
    EXPECT_EQ(p.x, x) << p.id;
    EXPECT_EQ(p.y, y) << p.id;
    // The width alone decides for both measures: a row with -1, -1 skips the height too.
    if (p.width >= 0)
    {
        EXPECT_EQ(p.width, width) << p.id;
        EXPECT_EQ(p.height, height) << p.id;
    }
}

// The width a button asks for its text, without its size request.
int NaturalWidth(Gtk::Widget& widget)
{
    // An explicit size request would hide what the text needs, so it is lifted for the measurement
    // and put back afterwards. The widget leaves with the request it came with.
    int w = 0, h = 0;
    widget.get_size_request(w, h);
    widget.set_size_request(-1, -1);
    const int natural = widget.size_request().width;
    widget.set_size_request(w, h);
    return natural;
}

// A button with a text: at its place and height, as wide as the table says
// or wider when its text asks for more.
void ExpectTextButtonPlaced(LXDialog& view, const Placed& p)
{
    // Only the position is exact here; the size follows below, with the table's width as a lower
    // bound.
    ExpectPlaced(view, {p.id, p.x, p.y, -1, -1});
    Gtk::Widget* widget = Control(view, p.id);
    ASSERT_NE(widget, nullptr) << p.id;
    int width = 0, height = 0;
    widget->get_size_request(width, height);
    EXPECT_EQ(height, p.height) << p.id;
    EXPECT_GE(width, p.width) << p.id;
    EXPECT_GE(width, NaturalWidth(*widget)) << p.id << ": its text is cut";
}

// Adds to the graph fixture a way to run either layout directly, without a menu command. The tests
// that check the commands themselves use NextCurveFitView and DispatchMenuCommand instead.
class CurveFitViews : public CurveFitGraphTest
{
protected:
    // The view built on the graph as the factory builds it, run by the script.
    template <class View> bool RunView(std::function<void(LXCurveFitView&)> script, bool curveFitMode = true)
    {
        // The view gets the address of this structure and reports the fitted box through it, so it
        // is declared first and outlives the view.
        SCurveFitDlgInfo info;
        info.graphID = graph->GetID();
        info.yColumnID = position->GetID();
        View view(&info, curveFitMode);
        // The script has to be in place before RunModal, which does not return until the dialog
        // has ended. It ignores the dialog it is handed and uses the typed view, captured by
        // reference, which is still alive then.
        SetNextDialogViewScript([&](LXDialog&) { CancelUnlessEnded(view, [&] { script(view); }); });
        GShownDialog shown;
        shown.kind = L"GCurveFitDlg";
        const bool ok = view.RunModal(shown);
        // After a cancel the logic cleans up its own objects. After OK the box is left in
        // info.curveFit, and as no command places it on a page here, it is deleted.
        if (!ok)
            view.GetLogic().OnCancel();
        else
            delete info.curveFit;
        return ok;
    }
};

TEST_F(CurveFitViews, TheFullLayoutPlacesEveryControlAsItsTableSays)
{
    RunView<LXCurveFitDlg>([](LXCurveFitView& view) {
        int w = 0, h = 0;
        view.GetFixed().get_size_request(w, h);
        EXPECT_EQ(w, 910);
        EXPECT_EQ(h, 516);
        // Each row holds ID, x, y, width and height. Labels that size themselves and the two text
        // buttons carry -1, -1; the buttons get their own check further down.
        const Placed placed[] = {
            {L::kPreviewGraphID, 14, 14, 546, 246}, {L::kZoomInID, 570, 48, 38, 34}, {L::kZoomOutID, 570, 84, 38, 34},
            {L::kAutoscaleID, 570, 14, 38, 34},     {L::kEquationScrollID, 536, 284, 20, 134},
            {L::kTimeOffsetID, 18, 432, 186, 20},   {L::kPowerLabelID, 200, 432, 50, 16}, {L::kPowerID, 256, 426, 38, 28},
            {L::kDefineFunctionID, 302, 426, -1, -1}, {L::kDeleteFunctionID, 440, 426, -1, -1},
            {L::kStatusID, 14, 474, 874, 36},       {L::kFitTypeLabelID, 624, 8, 278, 54},
            {L::kCreateColumnID, 638, 70, 250, 20}, {L::kPlotColumnID, 638, 96, 112, 20},
            {L::kShowFitID, 760, 96, 130, 20},      {L::kEquationTextID, 580, 144, 312, 44},
            {L::kQualityValueID, 776, 442, 106, 16}, {L::kQualityLabelID, 578, 442, 178, 16},
            {L::kAutomaticID, 658, 30, -1, -1},     {L::kManualID, 778, 30, -1, -1}};
        for (const Placed& p : placed)
            ExpectPlaced(view, p);
        for (int row = 0; row < 6; ++row)
        {
            // Equation rows are 22 pixels apart and coefficient rows 42: the last equation sits at
            // 292 + 5 * 22 = 402 and the last coefficient entry at 198 + 5 * 42 = 408.
            ExpectPlaced(view, {L::kEquation0ID + row, 20, 292 + 22 * row, -1, -1});
            ExpectPlaced(view, {L::kDescription0ID + row, 330, 292 + 22 * row, 198, 16});
            ExpectPlaced(view, {L::kCoefName0ID + row, 580, 202 + 42 * row, 98, 16});
            ExpectPlaced(view, {L::kCoefValue0ID + row, 688, 198 + 42 * row, 168, 24});
            ExpectPlaced(view, {L::kCoefUp0ID + row, 860, 198 + 42 * row, 12, 12});
            ExpectPlaced(view, {L::kCoefDelta0ID + row, 880, 198 + 42 * row, 12, 12});
            // The first down button stands 14 pixels below its up button, the others 12: row 0
            // gives 198 + 14 = 212, row 1 gives 240 + 12 = 252.
            ExpectPlaced(view, {L::kCoefDown0ID + row, 860, 198 + 42 * row + (row == 0 ? 14 : 12), 12, 12});
        }
        // A translated or wider font may need more than 130 or 116 pixels, so these widths may
        // grow while place and height may not.
        ExpectTextButtonPlaced(view, {L::kDefineFunctionID, 302, 426, 130, 30});
        ExpectTextButtonPlaced(view, {L::kDeleteFunctionID, 440, 426, 116, 30});
        // The underscore marks the mnemonic letter and is part of the label text that is compared.
        EXPECT_EQ(TextOf(view, L::kDefineFunctionID), "Def_ine Function...");
        EXPECT_EQ(TextOf(view, L::kDeleteFunctionID), "De_lete Function");
        // The preview graph is as large as its widget.
        GUIGraph2D* preview = view.GetLogic().GetPreviewGraph();
        // A failed ASSERT only leaves this lambda, not the test; it keeps the next line from using
        // a null graph.
        ASSERT_NE(preview, nullptr);
        // The widget's pixels are divided by 72 to get page units, so 546 by 246 pixels become
        // about 7.58 by 3.42.
        EXPECT_EQ(preview->GetXBounds(), GRealRect(0.0, 0.0, 546.0 / 72.0, 246.0 / 72.0));
    });
}

TEST_F(CurveFitViews, TheSmallLayoutLeavesOutTheEquationTextQualityAndStatus)
{
    RunView<LXCurveFitSmallDlg>([](LXCurveFitView& view) {
        int w = 0, h = 0;
        view.GetFixed().get_size_request(w, h);
        EXPECT_EQ(w, 788);
        EXPECT_EQ(h, 426);
        // The same columns as in the full table, with the preview 440 by 182 instead of 546 by 246
        // and the lower controls moved up by 66 pixels, for example the time offset from 432 to
        // 366.
        const Placed placed[] = {
            {L::kPreviewGraphID, 14, 14, 440, 182}, {L::kZoomInID, 462, 48, 38, 34}, {L::kZoomOutID, 462, 84, 38, 34},
            {L::kAutoscaleID, 462, 14, 38, 34},     {L::kEquationScrollID, 424, 218, 20, 134},
            {L::kTimeOffsetID, 18, 366, 186, 20},   {L::kPowerLabelID, 200, 366, 50, 16}, {L::kPowerID, 256, 360, 38, 28},
            {L::kDefineFunctionID, 302, 360, -1, -1}, {L::kDeleteFunctionID, 374, 360, -1, -1},
            {L::kFitTypeLabelID, 516, 8, 262, 54},  {L::kCreateColumnID, 526, 70, 250, 20},
            {L::kPlotColumnID, 526, 96, 112, 20},   {L::kShowFitID, 642, 96, 130, 20},
            {L::kAutomaticID, 542, 30, -1, -1},     {L::kManualID, 660, 30, -1, -1}};
        for (const Placed& p : placed)
            ExpectPlaced(view, p);
        for (int row = 0; row < 6; ++row)
        {
            ExpectPlaced(view, {L::kEquation0ID + row, 20, 226 + 22 * row, -1, -1});
            ExpectPlaced(view, {L::kDescription0ID + row, 258, 226 + 22 * row, 164, 16});
            ExpectPlaced(view, {L::kCoefName0ID + row, 472, 152 + 42 * row, 98, 16});
            ExpectPlaced(view, {L::kCoefValue0ID + row, 580, 148 + 42 * row, 138, 24});
            ExpectPlaced(view, {L::kCoefUp0ID + row, 722, 148 + 42 * row, 12, 12});
            ExpectPlaced(view, {L::kCoefDelta0ID + row, 742, 148 + 42 * row, 12, 12});
            // The same uneven first row as in the full layout: 148 + 14 = 162 for row 0, then 148
            // + 12 + 42 * row, which is 202 for row 1.
            ExpectPlaced(view, {L::kCoefDown0ID + row, 722, row == 0 ? 162 : 160 + 42 * row, 12, 12});
        }
        // These four exist in the full layout only. Looking them up must give null and not some
        // other widget.
        for (int id : {int(L::kEquationTextID), int(L::kQualityValueID), int(L::kQualityLabelID), int(L::kStatusID)})
            EXPECT_EQ(Control(view, id), nullptr) << id;
        // Both buttons are far narrower here, 66 pixels, which goes with the shorter text checked
        // below.
        ExpectTextButtonPlaced(view, {L::kDefineFunctionID, 302, 360, 66, 30});
        ExpectTextButtonPlaced(view, {L::kDeleteFunctionID, 374, 360, 66, 30});
        EXPECT_EQ(TextOf(view, L::kDefineFunctionID), "Def_ine...");
        // The logic's writes to the missing controls change nothing: a fit
        // still fills the coefficients.
        ChooseEquation(view, kModelTypeQuadratic);
        // The logic is the same for both layouts and still writes quality and status during the
        // fit, so this click exercises those writes with no control to receive them.
        Click(view, L::kTryFitID);
        EXPECT_TRUE(view.GetLogic().IsFitDone());
        EXPECT_NE(TextOf(view, L::kCoefValue0ID), "1");
        GUIGraph2D* preview = view.GetLogic().GetPreviewGraph();
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->GetXBounds(), GRealRect(0.0, 0.0, 440.0 / 72.0, 182.0 / 72.0));
    });
    // 800 x 600 is small for the full layout, 1280 x 1024 is not.
    EXPECT_TRUE(IsSmallScreenFor(800, 600, 910, 556));
    // 910 is the full layout's width: 800 is less than that, while 1280 by 1024 exceeds both 910
    // and 556.
    EXPECT_FALSE(IsSmallScreenFor(1280, 1024, 910, 556));
    EXPECT_FALSE(UseSmallCurveFitLayout()) << "the suite's screen is 1280 x 1024";
}

// Every equation of the list, scrolled into its rows, keeps clear of its
// description; a text too long for its place ends in "..." with the whole
// text as its tip, and no built-in description is cut.  The small step
// buttons of a row each show a sign of their own.
TEST_F(CurveFitViews, NoEquationRunsIntoItsDescriptionAndTheStepButtonsDiffer)
{
    // Shared by both layouts, so it reads all sizes from the live widgets and names no fixed pixel
    // numbers.
    const auto check = [](LXCurveFitView& view) {
        GCurveFitDlg& logic = view.GetLogic();
        const std::vector<cppstring>& forms = logic.GetEquationForms();
        const std::vector<cppstring>& names = logic.GetEquationNames();
        // With fewer equations than rows the loop below would not run once and the test would
        // check nothing.
        ASSERT_GE(forms.size(), size_t(L::kRows));
        bool someCut = false;
        // The window of rows slides by one equation at a time, from 0 to the count less kRows, so
        // most equations are seen in several rows, whose widgets are reused.
        for (uint32_t first = 0; first + L::kRows <= forms.size(); ++first)
        {
            Scroll(view, GTK_SCROLL_JUMP, double(first));
            // The rows show the equations from the logic's first row on. If the scroll had not
            // reached it, the texts below would be compared with the wrong equations.
            ASSERT_EQ(logic.GetFirstRow(), first);
            for (int row = 0; row < int(L::kRows); ++row)
            {
                const uint32_t index = first + uint32_t(row);
                auto* radio = dynamic_cast<Gtk::RadioButton*>(Control(view, L::kEquation0ID + row));
                auto* description = dynamic_cast<Gtk::Label*>(Control(view, L::kDescription0ID + row));
                ASSERT_NE(radio, nullptr);
                ASSERT_NE(description, nullptr);
                const Gtk::Allocation r = radio->get_allocation(), d = description->get_allocation();
                // The right edge of the equation may touch the left edge of its description but
                // not pass it.
                EXPECT_LE(r.get_x() + r.get_width(), d.get_x()) << ConvertWideToUTF8(forms[index]);
                // Cut only when the whole equation would not fit, then with
                // its whole text as the tip; drawn from the left.
                auto* label = dynamic_cast<Gtk::Label*>(radio->get_child());
                ASSERT_NE(label, nullptr);
                // A second radio button with the full text, never placed in a window, tells the
                // width the equation needs, indicator included. Comparing that with the real
                // button's allocation says whether a cut is justified.
                Gtk::RadioButton whole(ConvertWideToUTF8(forms[index]));
                const bool fits = whole.size_request().width <= r.get_width();
                // Checked both ways: a text that fits must not be cut, and one that does not fit
                // must be.
                EXPECT_EQ(label->get_layout()->is_ellipsized(), !fits) << ConvertWideToUTF8(forms[index]);
                if (!fits)
                    someCut = true;
                EXPECT_EQ(radio->get_tooltip_text(), ConvertWideToUTF8(forms[index]));
                // The layout offset is where the text itself is drawn. It equals the label's left
                // edge only when the text is neither centred nor shifted.
                int textX = 0, textY = 0;
                label->get_layout_offsets(textX, textY);
                EXPECT_EQ(textX, label->get_allocation().get_x()) << ConvertWideToUTF8(forms[index]);
                EXPECT_EQ(description->get_layout()->get_line_count(), 1) << ConvertWideToUTF8(names[index]);
                EXPECT_FALSE(description->get_layout()->is_ellipsized()) << ConvertWideToUTF8(names[index]);
                EXPECT_EQ(description->get_tooltip_text(), ConvertWideToUTF8(names[index]));
            }
        }
        // Without one equation that is really cut, the ellipsis check would have tested only the
        // case that fits.
        EXPECT_TRUE(someCut) << "the normal distribution's equation is longer than its place";

        // Up, down and delta of the first row, as drawn.
        for (int id : {int(L::kCoefUp0ID), int(L::kCoefDown0ID), int(L::kCoefDelta0ID)})
            if (Gtk::Widget* button = Control(view, id))
            {
                // The pixels below are read from the window, so each button has to be on the
                // screen before they are taken.
                ASSERT_TRUE(WaitUntilDrawn(*button)) << id << " was not shown";
            }
        std::vector<std::string> drawn;
        for (int id : {int(L::kCoefUp0ID), int(L::kCoefDown0ID), int(L::kCoefDelta0ID)})
        {
            Gtk::Widget* button = Control(view, id);
            ASSERT_NE(button, nullptr);
            const Gtk::Allocation a = button->get_allocation();
            // A GTK 2 button has no window of its own for drawing: get_window() gives the
            // parent's, and the allocation is relative to it. That is why the allocation's x and y
            // are the source corner.
            Glib::RefPtr<Gdk::Pixbuf> pixels =
                Gdk::Pixbuf::create(Glib::RefPtr<Gdk::Drawable>(button->get_window()), a.get_x(), a.get_y(),
                                    a.get_width(), a.get_height());
            ASSERT_TRUE(bool(pixels)) << id;
            // Rows are copied one by one without the padding that the row stride may add, since
            // those bytes are not part of the picture and could differ by chance.
            std::string bytes;
            for (int y = 0; y < pixels->get_height(); ++y)
                bytes.append(reinterpret_cast<const char*>(pixels->get_pixels() + y * pixels->get_rowstride()),
                             size_t(pixels->get_width() * pixels->get_n_channels()));
            drawn.push_back(bytes);
        }
        // EXPECT_TRUE on the comparison keeps the raw pixel bytes out of the failure message,
        // where EXPECT_NE would print them.
        EXPECT_TRUE(drawn[0] != drawn[1]) << "up and down look alike";
        EXPECT_TRUE(drawn[0] != drawn[2]) << "up and delta look alike";
        EXPECT_TRUE(drawn[1] != drawn[2]) << "down and delta look alike";
    };
    {
        // Names the layout in each failure, as both runs report the same source lines.
        SCOPED_TRACE("full");
        RunView<LXCurveFitDlg>(check);
    }
    {
        SCOPED_TRACE("small");
        RunView<LXCurveFitSmallDlg>(check);
    }
}

TEST_F(CurveFitViews, TheRadioGroupsShowNoChoiceThroughTheirHiddenMembers)
{
    RunView<LXCurveFitDlg>([](LXCurveFitView& view) {
        EXPECT_TRUE(Active(view, L::kEquation0ID));
        EXPECT_TRUE(Active(view, L::kAutomaticID));
        // Any member's ID names the group: the fourth equation's ID is passed, and all six visible
        // buttons must lose their mark. A GTK radio group keeps one member active, so a hidden one
        // has to take it.
        view.SetDummyRadioButton(L::kEquation0ID + 3);
        for (int row = 0; row < 6; ++row)
            EXPECT_FALSE(Active(view, L::kEquation0ID + row)) << row;
        EXPECT_TRUE(Active(view, L::kAutomaticID)) << "the other group keeps its choice";
        // This time the group's second member is passed, and the first, which was active, is
        // cleared along with it.
        view.SetDummyRadioButton(L::kManualID);
        EXPECT_FALSE(Active(view, L::kAutomaticID));
        EXPECT_FALSE(Active(view, L::kManualID));
        // Scrolling the chosen equation out of the rows shows none chosen.
        auto* bar = dynamic_cast<Gtk::VScrollbar*>(Control(view, L::kEquationScrollID));
        ASSERT_NE(bar, nullptr);
        // Chooses equation 0 again after the group was emptied, so that there is a choice to
        // scroll out of sight.
        Click(view, L::kEquation0ID);
        Scroll(view, GTK_SCROLL_PAGE_FORWARD, 0.0);
        // A handler that ran twice for one scroll event would end at 12 here.
        EXPECT_EQ(view.GetLogic().GetFirstRow(), 6u) << "one page is six equations, applied once";
        EXPECT_EQ(int(bar->get_value()), 6);
        // With the rows showing equations 6 to 11, the chosen equation 0 is in none of them, and
        // no row may keep the mark it had before the scroll.
        for (int row = 0; row < 6; ++row)
            EXPECT_FALSE(Active(view, L::kEquation0ID + row)) << row;
        // One step goes back a single equation, from 6 to 5; the jump after it goes to the value
        // given, 0, where the choice shows again.
        Scroll(view, GTK_SCROLL_STEP_BACKWARD, 0.0);
        EXPECT_EQ(view.GetLogic().GetFirstRow(), 5u);
        Scroll(view, GTK_SCROLL_JUMP, 0.0);
        EXPECT_TRUE(Active(view, L::kEquation0ID));
    });
}

TEST_F(CurveFitViews, EnterInAnEntryPressesOKAndTheCloseBoxCancels)
{
    EXPECT_TRUE(RunView<LXCurveFitDlg>([](LXCurveFitView& view) {
        // With Manual chosen, OK is available without a fit, so the test needs no Try Fit before
        // it presses Return.
        ChooseEquation(view, kModelTypeLinear);
        Click(view, L::kManualID);
        ASSERT_TRUE(Control(view, L::kOKID)->is_sensitive());
        // Return goes to a coefficient entry, not to the OK button, so the dialog can end with OK
        // only if the entry passes the key on as the default action.
        PressReturnIn(*Control(view, L::kCoefValue0ID));
        DrainEvents();
    }));
    // Taken after the first dialog, so whatever that run left behind is in the baseline and only
    // the second dialog is judged.
    const std::vector<uint32_t> models = FitModels();
    EXPECT_FALSE(RunView<LXCurveFitDlg>([](LXCurveFitView& view) {
        ChooseEquation(view, kModelTypeQuadratic);
        Click(view, L::kTryFitID);
        // A fit has been made by now, so there is a model that closing the window must remove
        // again. RunView then returns false, as after Cancel.
        CloseByWindowManager(view);
        DrainEvents();
    }));
    EXPECT_EQ(FitModels(), models) << "the closed dialog's model went";
}

// Builds the view without running it, to check the lifetime of the preview apart from the modal
// loop.
TEST_F(CurveFitViews, ClosingTheViewDestroysThePreviewWhileTheLogicLives)
{
    const std::vector<uint32_t> before = FitModels();
    ScriptedDialogs answers({-6});
    // Declared outside the inner scope because the view works through its address until it is
    // destroyed.
    SCurveFitDlgInfo info;
    info.graphID = graph->GetID();
    info.yColumnID = position->GetID();
    {
        LXCurveFitDlg view(&info, true);
        ASSERT_NE(view.GetLogic().GetPreviewGraph(), nullptr);
        DrainEvents();
        // No modal loop runs here that could end the dialog, so the logic is cancelled by hand
        // before the view goes out of scope.
        view.GetLogic().OnCancel();
    }
    // Checked only after the closing brace, since the view's destruction is what has to take the
    // preview with it.
    EXPECT_TRUE(Brain()->GetTemporaryObjects()->GetChildren().empty()) << "preview and box went with the view";
    EXPECT_EQ(FitModels(), before);
}

TEST_F(CurveFitViews, DragsOnThePreviewLeaveThePageItsSelectionAndItsUndoListAlone)
{
    // A second selected graph shows whether a drag reaches the page's selection and not just the
    // graph being fitted.
    auto* other = AddGraph(GRealRect(6.2, 0.5, 9.0, 3.0), position);
    graph->SetSelected(true);
    other->SetSelected(true);
    const GRealRect graphBounds = graph->GetXBounds();
    const GRealRect otherBounds = other->GetXBounds();
    // Setting up the graphs may have added undo steps; clearing them lets the checks below demand
    // exactly zero.
    Brain()->ClearUndoHistory();
    RunView<LXCurveFitDlg>([&](LXCurveFitView& view) {
        LXWidgetGraph& widget = view.GetPreviewWidget();
        GUIGraph2D* preview = view.GetLogic().GetPreviewGraph();
        ASSERT_NE(preview, nullptr);
        // The size of the full layout's preview in pixels. The start points of the drags are
        // derived from it.
        const double w = 546.0, h = 246.0;
        struct Drag
        {
            // Goes into every message of the loop, so a failure tells which drag caused it.
            const char* where;
            double x0, y0, x1, y1;
            guint state;
        };
        // The left margin, the title strip, the bottom-right handle, and the
        // plot with Control held.
        const Drag drags[] = {{"margin", 4, h / 2, 60, h / 2 + 30, 0},
                              {"title", w / 2, 3, w / 2 + 50, 40, 0},
                              {"handle", w - 2, h - 2, w - 60, h - 40, 0},
                              {"control", w / 2, h / 2, w / 2 + 80, h / 2 + 20, GDK_CONTROL_MASK}};
        for (const Drag& d : drags)
        {
            // The press carries only the modifier. The button mask belongs to the events after it,
            // because an event's state describes the buttons held just before it.
            SendButton(widget, GDK_BUTTON_PRESS, d.x0, d.y0, 1, d.state, Now());
            // The press may be held back for a while, so the motion waits until the preview's
            // mouse handler has it; otherwise the drag could arrive before its press.
            EXPECT_TRUE(RunToolkitUntilPressDelivered(widget.GetMouseHandler())) << d.where << ": the press was held";
            // Two motions make a real drag: the first stops halfway, for the margin drag at (32,
            // 138) on the way from (4, 123) to (60, 153).
            SendMotion(widget, (d.x0 + d.x1) / 2, (d.y0 + d.y1) / 2, GDK_BUTTON1_MASK | d.state, Now());
            SendMotion(widget, d.x1, d.y1, GDK_BUTTON1_MASK | d.state, Now());
            DrainEvents();
            SendButton(widget, GDK_BUTTON_RELEASE, d.x1, d.y1, 1, GDK_BUTTON1_MASK | d.state, Now());
            EXPECT_TRUE(RunToolkitUntilRedrawn()) << d.where << ": the page was not redrawn";
            // Checked after each drag and not once at the end, so that a later drag cannot undo
            // the trace of an earlier one.
            EXPECT_EQ(graph->GetXBounds(), graphBounds) << d.where;
            EXPECT_EQ(other->GetXBounds(), otherBounds) << d.where;
            EXPECT_TRUE(graph->IsSelected()) << d.where;
            EXPECT_TRUE(other->IsSelected()) << d.where;
            EXPECT_EQ(Brain()->GetUndoCount(), 0u) << d.where;
            // The preview must keep its own size too, even when its corner handle is dragged; it
            // always fills its widget.
            EXPECT_EQ(preview->GetXBounds(), GRealRect(0.0, 0.0, w / 72.0, h / 72.0)) << d.where;
        }
    });
    // Asked again after the dialog has closed, since ending it must not move the graphs or add an
    // undo step either.
    EXPECT_EQ(graph->GetXBounds(), graphBounds);
    EXPECT_EQ(other->GetXBounds(), otherBounds);
    EXPECT_EQ(Brain()->GetUndoCount(), 0u);
}

TEST_F(CurveFitViews, AQuadraticFitThroughTheMenuMakesTheBoxAndTraceInOneUndoStep)
{
    graph->SetSelected(true);
    int opened = 0;
    // The script is set before the command, because dispatching the command is what opens the
    // dialog it has to work.
    NextCurveFitView(
        [](LXCurveFitView& view) {
            ChooseEquation(view, kModelTypeQuadratic);
            // In automatic mode OK stays disabled until a fit has been made, unlike the manual
            // case above.
            EXPECT_FALSE(Control(view, L::kOKID)->is_sensitive());
            Click(view, L::kTryFitID);
            EXPECT_EQ(TextOf(view, L::kCoefName0ID), "A");
            // Accepts 1.95 to 2.05. The value is read from the displayed text, so the check covers
            // the fit and its way into the entry; text that is no number makes stod throw.
            EXPECT_NEAR(std::stod(TextOf(view, L::kCoefValue0ID)), 2.0, 0.05);
            EXPECT_FALSE(TextOf(view, L::kQualityValueID).empty());
            Click(view, L::kOKID);
        },
        &opened);
    ASSERT_TRUE(DispatchMenuCommand(L"CvFt", false));
    // The command's remaining work may still be queued as messages, so they are delivered before
    // the page is examined.
    DeliverAllPendingMessages();
    EXPECT_EQ(opened, 1);
    const std::vector<GUIHelperDataCurveFit*> fits = Fits(graph);
    ASSERT_EQ(fits.size(), 1u);
    GFunctionModel* model = fits[0]->GetFunctionModel();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetModelType(), kModelTypeQuadratic);
    EXPECT_TRUE(graph->IsYPlotted(model->GetID())) << "the fit's trace is on the graph";
    // Box and trace have to share one step; two steps would let a single Undo leave one of them
    // behind.
    EXPECT_EQ(Brain()->GetUndoCount(), 1u);
    EXPECT_TRUE(Brain()->GetTemporaryObjects()->GetChildren().empty());
    // The ID is kept because the model pointer must not be used after Undo, while the ID can still
    // be asked about.
    const uint32_t modelID = model->GetID();

    ASSERT_TRUE(DispatchMenuCommand(L"Undo", false));
    DeliverAllPendingMessages();
    // The undo rebuilt the page: its objects are found anew.
    GPage* page = Brain()->GetActivePage();
    EXPECT_TRUE(page->GetDescendantIDsOfType(kStdTypePageHelperDataCurveFit).empty()) << "Undo removes the box";
    // The graph is looked up by type, and exactly one may exist, which also shows that Undo
    // neither lost nor doubled it.
    const std::vector<uint32_t> graphs = page->GetDescendantIDsOfType(kStdTypePageGraphCartesian);
    ASSERT_EQ(graphs.size(), 1u);
    auto* restored = dynamic_cast<GUIGraph2D*>(FindObjectByID(graphs[0]));
    ASSERT_NE(restored, nullptr);
    EXPECT_FALSE(restored->IsYPlotted(modelID)) << "and the trace";
    // The fixture's pointer refers to the graph from before the undo. Clearing it keeps later code
    // from using that object.
    graph = nullptr;
}

TEST_F(CurveFitViews, ACancelledFitLeavesTheSavedFileAsItWas)
{
    // Both saves write the same time, whatever minute they fall in.
    ScopedClock clock(1800000000);
    // The selection is made before the first save, so both files are written with the same state.
    graph->SetSelected(true);
    const std::string before = SavedBytes("before.cmbl");
    const std::vector<uint32_t> models = FitModels();
    // Two fits of different types are made, so the model replaced by the second fit has to vanish
    // as well as the one open at Cancel.
    NextCurveFitView([](LXCurveFitView& view) {
        ChooseEquation(view, kModelTypeQuadratic);
        Click(view, L::kTryFitID);
        ChooseEquation(view, kModelTypeCubic);
        Click(view, L::kTryFitID);
        Click(view, L::kCancelID);
    });
    ASSERT_TRUE(DispatchMenuCommand(L"CvFt", false));
    DeliverAllPendingMessages();
    EXPECT_TRUE(Fits(graph).empty());
    EXPECT_EQ(FitModels(), models);
    // No undo step and no modified mark: a cancelled dialog must not make the program ask to save.
    EXPECT_EQ(Brain()->GetUndoCount(), 0u);
    EXPECT_FALSE(Document()->IsModified());
    EXPECT_EQ(SavedBytes("after.cmbl"), before) << "the saved file holds no new model";
}

// The command works through the selected graphs in turn; one Cancel has to end the whole run. The
// counter shows it, since a second dialog would raise opened to 2.
TEST_F(CurveFitViews, CancelOnTheFirstOfTwoSelectedGraphsOpensNoDialogForTheSecond)
{
    GUIGraphCartesian* second = AddGraph(GRealRect(6.2, 0.5, 9.0, 3.0), position);
    graph->SetSelected(true);
    second->SetSelected(true);
    int opened = 0;
    NextCurveFitView([](LXCurveFitView& view) { Click(view, L::kCancelID); }, &opened);
    ASSERT_TRUE(DispatchMenuCommand(L"CvFt", false));
    DeliverAllPendingMessages();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(Fits(graph).empty());
    EXPECT_TRUE(Fits(second).empty());
}

TEST_F(CurveFitViews, TwoPlottedColumnsAskForTheColumnFirstAndItsCancelOpensNoDialog)
{
    GColumn* speed = AddNamedColumn(run, L"Speed", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    // The second trace is what makes the command ask: with a single plotted column, as in the
    // tests above, the dialog opens directly.
    graph->AddTrace(speed->GetID(), time->GetID());
    graph->SetSelected(true);
    int opened = 0;
    std::string asked;
    // The script for the dialog stays unused if all goes well; asked receives the title of the
    // question that came first.
    NextCurveFitView([](LXCurveFitView& view) { Click(view, L::kCancelID); }, &opened, &asked);
    ASSERT_TRUE(DispatchMenuCommand(L"CvFt", false));
    DeliverAllPendingMessages();
    EXPECT_EQ(asked, ConvertWideToUTF8(GetStringByKey(L"IDSX_SELECT_CUREVFIT_COLUMN_TITLE")));
    EXPECT_EQ(opened, 0) << "the column choice was cancelled";
    EXPECT_TRUE(Fits(graph).empty());
}

// This command opens the dialog without the fitting controls, so the coefficients can only be
// typed or stepped and OK needs no fit.
TEST_F(CurveFitViews, TheModelCommandStepsACoefficientByItsIncrement)
{
    graph->SetSelected(true);
    NextCurveFitView([](LXCurveFitView& view) {
        ChooseEquation(view, kModelTypeLinear);
        EXPECT_FALSE(Control(view, L::kTryFitID)->is_visible());
        EXPECT_FALSE(Control(view, L::kAutomaticID)->is_visible());
        TypeInto(view, L::kCoefValue0ID, "15");
        // Five clicks take 15 to 15.5, so each one adds the default step of 0.1.
        for (int i = 0; i < 5; ++i)
            Click(view, L::kCoefUp0ID);
        EXPECT_EQ(TextOf(view, L::kCoefValue0ID), "15.5");
        EXPECT_TRUE(Control(view, L::kOKID)->is_sensitive());
        Click(view, L::kOKID);
    });
    ASSERT_TRUE(DispatchMenuCommand(L"Modl", false));
    DeliverAllPendingMessages();
    const std::vector<GUIHelperDataCurveFit*> fits = Fits(graph);
    ASSERT_EQ(fits.size(), 1u);
    EXPECT_EQ(fits[0]->mFitType, 0);
    // The box must hold the stepped number itself. EXPECT_DOUBLE_EQ allows the few last bits that
    // five additions of 0.1 may cost.
    EXPECT_DOUBLE_EQ(fits[0]->GetFunctionModel()->coefficients[0], 15.5);
}
TEST_F(CurveFitViews, TheNyquistQuestionComesBeforeOKChangesAnything)
{
    GColumn* wave = AddNamedColumn(run, L"Wave", {});
    GColumn* t = AddNamedColumn(run, L"T", {});
    // 201 points from 0 to 10 in steps of 0.05, following sin(3t), give the sine fit a clean
    // frequency of 3 to find.
    for (int i = 0; i <= 200; ++i)
    {
        t->AppendValue(0.05 * i);
        wave->AppendValue(std::sin(3.0 * 0.05 * i));
    }
    GUIGraphCartesian* waves = AddGraph(GRealRect(0.5, 5.2, 6.0, 8.0), wave, t);
    // The wave runs from -1 to 1, so this range shows all of it with some room.
    waves->yAxis.min = -1.5;
    waves->yAxis.max = 1.5;
    SCurveFitDlgInfo info;
    info.graphID = waves->GetID();
    info.yColumnID = wave->GetID();
    // The spacing comes from here and not from the data: at 2.0 the highest angular frequency is
    // pi / 2, about 1.57, while the real spacing of 0.05 would allow about 62.8 and raise no
    // question.
    info.sampleSpacing = 2.0;   // a frequency of 3 is above what such spacing shows
    // Built by hand instead of through RunView, which offers no way to set the spacing and deletes
    // the box before it could be examined.
    LXCurveFitDlg view(&info, true);
    bool asked = false;
    SetNextDialogViewScript([&](LXDialog&) {
        CancelUnlessEnded(view, [&] {
            ChooseEquation(view, kModelTypeSine);
            Click(view, L::kTryFitID);
            ASSERT_TRUE(info.curveFit->mFitValid);
            // The sign is dropped because sin(-3t) equals -sin(3t): a fit may settle on either
            // sign with a matching amplitude or phase.
            ASSERT_NEAR(std::fabs(info.curveFit->GetFunctionModel()->coefficients[1]), 3.0, 0.05);
            // Ticked before the first OK, so that createColumn staying false shows that the
            // refused OK had not read the checks yet.
            Click(view, L::kCreateColumnID);
            {
                // The inner scope ends these answers before the second set is made, so each OK
                // press is counted on its own.
                ScriptedDialogs no({-9});
                Click(view, L::kOKID);
                ASSERT_EQ(no.Shown().size(), 1u);
                EXPECT_EQ(no.Shown()[0].text, GetStringByKey(L"IDSX_SIN_CURVEFIT_NYQUIST_FREQ_ERROR"));
            }
            const std::vector<GStdObject*>& temporary = Brain()->GetTemporaryObjects()->GetChildren();
            // The box must still be among the temporary objects, as the dialog goes on working
            // with it after No.
            EXPECT_NE(std::find(temporary.begin(), temporary.end(), info.curveFit), temporary.end())
                << "No leaves the box with the preview";
            EXPECT_FALSE(info.createColumn) << "and the checks unread";
            EXPECT_TRUE(view.is_visible());
            // Reached only if every ASSERT before it held, since a failed one leaves just this
            // lambda. The check after RunModal relies on that.
            asked = true;
            ScriptedDialogs yes({-8});
            Click(view, L::kOKID);
            EXPECT_EQ(yes.Shown().size(), 1u);
        });
    });
    GShownDialog shown;
    shown.kind = L"GCurveFitDlg";
    EXPECT_TRUE(view.RunModal(shown)) << "Yes confirms";
    EXPECT_TRUE(asked);
    EXPECT_TRUE(info.createColumn);
    const std::vector<GStdObject*>& temporary = Brain()->GetTemporaryObjects()->GetChildren();
    // Compares pointers only, so it is correct whoever owns the box by now.
    const bool kept = std::find(temporary.begin(), temporary.end(), info.curveFit) != temporary.end();
    EXPECT_FALSE(kept) << "OK took the box out of the preview's objects";
    // Once OK has taken the box out, this test has to delete it. If it were still listed among the
    // temporary objects, deleting it here would leave a dangling entry there.
    if (!kept)
        delete info.curveFit;
}
// One dialog is opened from within another here: each inner script is set just before the click
// that opens its dialog, and the click returns when that dialog has ended.
TEST_F(CurveFitViews, TheDeltaButtonSetsTheStepOfItsCoefficient)
{
    graph->SetSelected(true);
    std::string coefficient;
    NextCurveFitView([&](LXCurveFitView& view) {
        ChooseEquation(view, kModelTypeLinear);
        TypeInto(view, L::kCoefValue0ID, "15");
        SetNextDialogViewScript([&](LXDialog& delta) {
            // Read before anything is typed and kept outside the lambdas, so it can be checked
            // after all dialogs are closed.
            coefficient = TextOf(delta, GSetDeltaDlg::kCoefficientID);
            CancelUnlessEnded(delta, [&] {
                TypeInto(delta, GSetDeltaDlg::kDeltaID, "0.5");
                Click(delta, L::kOKID);
            });
        });
        Click(view, L::kCoefDelta0ID);
        EXPECT_EQ(view.GetLogic().GetIncrement(0), 0.5);
        Click(view, L::kCoefUp0ID);
        // One click now adds 0.5, where the default step would have given 15.1.
        EXPECT_EQ(TextOf(view, L::kCoefValue0ID), "15.5");
        // A cancelled set-delta dialog keeps the step.
        SetNextDialogViewScript([](LXDialog& delta) { delta.CancelDialog(); });
        Click(view, L::kCoefDelta0ID);
        EXPECT_EQ(view.GetLogic().GetIncrement(0), 0.5);
        Click(view, L::kOKID);
    });
    ASSERT_TRUE(DispatchMenuCommand(L"Modl", false));
    DeliverAllPendingMessages();
    // The set-delta dialog has to name the coefficient being changed, here the linear equation's
    // m.
    EXPECT_NE(coefficient.find("m"), std::string::npos) << coefficient;
    const std::vector<GUIHelperDataCurveFit*> fits = Fits(graph);
    ASSERT_EQ(fits.size(), 1u);
    EXPECT_DOUBLE_EQ(fits[0]->GetFunctionModel()->coefficients[0], 15.5);
}

TEST_F(CurveFitViews, AFunctionDefinedInTheDialogIsStoredInGenericFormAndSelected)
{
    graph->SetSelected(true);
    // Both lists are emptied together, since they run in parallel; the single entry expected at
    // the end is then the one made here.
    Document()->CustomCurveFit.clear();
    Document()->CustomCurveFitDescription.clear();
    std::string form, start;
    std::string variable;
    NextCurveFitView([&](LXCurveFitView& view) {
        GCurveFitDlg& logic = view.GetLogic();
        // Functions of the document follow the built-in ones in the list, so this count is also
        // the index of the first of them.
        const uint32_t builtIn = logic.GetBuiltInCount();
        ChooseEquation(view, kModelTypeLinear);
        // Sets the script and then presses the button. Equation and description are captured by
        // value in the script; form, start and variable are written for the checks outside.
        auto define = [&](const std::string& equation, const std::string& description) {
            SetNextDialogViewScript([&, equation, description](LXDialog& custom) {
                form = TextOf(custom, GCustomCurveFitDlg::kFormID);
                start = TextOf(custom, GCustomCurveFitDlg::kEquationID);
                CancelUnlessEnded(custom, [&] {
                    // The variable is the text between the parentheses: from f(t)= the positions 1
                    // and 3 give substr(2, 1), which is t. Without parentheses x is assumed.
                    const size_t open = form.find('('), close = form.find(')');
                    variable = open != std::string::npos && close != std::string::npos
                                   ? form.substr(open + 1, close - open - 1)
                                   : std::string("x");
                    std::string typed = equation;
                    // The search goes on behind the inserted name, so a variable that contains an
                    // x is not replaced again: with Max, A*x^3+B becomes A*Max^3+B and the search
                    // resumes at position 5.
                    for (size_t at = typed.find('x'); at != std::string::npos; at = typed.find('x', at + variable.size()))
                        typed.replace(at, 1, variable);
                    TypeInto(custom, GCustomCurveFitDlg::kEquationID, typed);
                    TypeInto(custom, GCustomCurveFitDlg::kDescriptionID, description);
                    Click(custom, L::kOKID);
                });
            });
            Click(view, L::kDefineFunctionID);
        };
        define("A*x^3+B", "Cube and offset");
        // The form names the variable; the entry starts from the chosen equation.
        EXPECT_EQ(form.back(), '=');
        EXPECT_EQ(start, ConvertWideToUTF8(logic.GetEquationForms()[kModelTypeLinear]));
        ASSERT_EQ(logic.GetEquationForms().size(), size_t(builtIn + 1));
        // The index equals the old number of built-in functions, because the new one was appended
        // right behind them.
        EXPECT_EQ(GCurveFitDlg::selectedEquation, builtIn) << "the new function is chosen";
        EXPECT_TRUE(Control(view, L::kDeleteFunctionID)->is_sensitive());
        EXPECT_EQ(ConvertWideToUTF8(logic.GetEquationNames()[builtIn]), "Cube and offset");
        // The same again adds nothing and chooses the one there.
        ChooseEquation(view, kModelTypeLinear);
        // Linear was chosen again just before, so the selection below can only come from finding
        // the existing function.
        define("A*x^3+B", "Cube and offset");
        EXPECT_EQ(logic.GetEquationForms().size(), size_t(builtIn + 1));
        EXPECT_EQ(GCurveFitDlg::selectedEquation, builtIn);
        Click(view, L::kCancelID);
    });
    ASSERT_TRUE(DispatchMenuCommand(L"CvFt", false));
    DeliverAllPendingMessages();
    // Kept though the dialog was cancelled, in the stored (generic) form.
    ASSERT_EQ(Document()->CustomCurveFit.size(), 1u);
    // Rebuilds what the script typed, with the variable name taken from the dialog's own form
    // text.
    const cppstring typed = ConvertUTF8ToWide("A*" + variable + "^3+B");
    EXPECT_EQ(Document()->CustomCurveFit[0], MakeGenericEquation(typed, ConvertUTF8ToWide(variable)));
    // The stored equation must contain the placeholder, so that it is not tied to the column name
    // it was typed with.
    EXPECT_NE(Document()->CustomCurveFit[0].find(GetStringByKey(L"IDSX_DEFAULT_EQ_VAR_SUB")), cppstring::npos);
    EXPECT_EQ(Document()->CustomCurveFitDescription, std::vector<cppstring>{L"Cube and offset"});
    // Differs from a cancelled fit, which leaves the document unmodified: the function belongs to
    // the document and outlasts the dialog.
    EXPECT_TRUE(Document()->IsModified()) << "the new function is the document's";
    EXPECT_TRUE(Fits(graph).empty());
}
}   // namespace

/*
 * Shows the curve fit dialog in a full or a small layout and returns whether a valid fit came out
 * of it. One view class builds both forms from a table of positions, registers the controls by ID,
 * and sends their signals through a suppression check to the logic. The preview graph is attached
 * before the logic starts, since the logic is given that graph. The entry function picks the
 * layout by screen size, or runs the logic through a settable runner when there is no window, and
 * both ways end in the same check of the fit.
 */
#include "gui/dialogs/LXCurveFitDlg.h"

#include <algorithm>

#include "core/analysis/GUIHelperDataCurveFit.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GHooks.h"
#include "core/pages/GPreviewGraphs.h"
#include "core/resources/GHelpPages.h"
#include "gui/shell/LXMainWindow.h"
#include "gui/shell/LXToolkitUtils.h"

// The positions and sizes, in pixels, that tell the two forms of the dialog apart. Both tables
// fill it by position, without field names, so a field added, removed or moved here needs the same
// change in both.
struct LXCurveFitView::Layout
{
    struct Box
    {
        int x, y, w, h;
    };
    int width, height;
    bool full;   // builds the equation text, quality caption and value, status
    Box preview, zoomIn, zoomOut, autoscale, scroll, timeOffset, powerLabel, power, define, remove;
    const char* defineText;
    const char* deleteText;
    Box equationFrame, status, fitTypeFrame, createColumn, plotColumn, showFit, coefficientFrame, equationText;
    Box qualityValue, qualityLabel;
    // Row r of the equations stands at radioY + 22 * r: in the full layout row 0 is at 292 and row
    // 5 at 402, inside the equation frame that ends at 268 + 200 = 468.
    int radioX, radioY, descriptionX, descriptionW;       // equation rows, 22 apart
    int automaticX, manualX, fitTypeY;
    // Row r of the coefficients starts at valueY + 42 * r. In the full layout row 5 is at 198 +
    // 210 = 408 and its entry ends at 432, just above the quality line at 442.
    int nameX, nameY, valueX, valueY, valueW, upX, deltaX;   // coefficient rows, 42 apart
};

namespace
{
constexpr int kRowStep = 22;
constexpr int kCoefStep = 42;
constexpr int kRadioGap = 4;   // between an equation and its description

// The descriptions end at 330 + 198 = 528, short of the scroll bar at 536; widening one means
// moving the other.
const LXCurveFitView::Layout kCurveFitFullLayout = {
    910, 516, true,
    {14, 14, 546, 246}, {570, 48, 38, 34}, {570, 84, 38, 34}, {570, 14, 38, 34}, {536, 284, 20, 134},
    {18, 432, 186, 20}, {200, 432, 50, 16}, {256, 426, 38, 28}, {302, 426, 130, 30}, {440, 426, 116, 30},
    "Def_ine Function...", "De_lete Function",
    {10, 268, 552, 200}, {14, 474, 874, 36}, {624, 8, 278, 54}, {638, 70, 250, 20}, {638, 96, 112, 20},
    {760, 96, 130, 20}, {572, 126, 330, 342}, {580, 144, 312, 44},
    {776, 442, 106, 16}, {578, 442, 178, 16},
    20, 292, 330, 198,
    658, 778, 30,
    580, 202, 688, 198, 168, 860, 880};

// The boxes of zeros belong to the controls that are built only when full is true, so they are not
// used. Without the equation text above them, the coefficient rows begin at 148 here and not at
// 198.
const LXCurveFitView::Layout kSmallLayout = {
    788, 426, false,
    {14, 14, 440, 182}, {462, 48, 38, 34}, {462, 84, 38, 34}, {462, 14, 38, 34}, {424, 218, 20, 134},
    {18, 366, 186, 20}, {200, 366, 50, 16}, {256, 360, 38, 28}, {302, 360, 66, 30}, {374, 360, 66, 30},
    "Def_ine...", "De_lete",
    {10, 202, 444, 200}, {0, 0, 0, 0}, {516, 8, 262, 54}, {526, 70, 250, 20}, {526, 96, 112, 20},
    {642, 96, 130, 20}, {464, 126, 312, 276}, {0, 0, 0, 0},
    {0, 0, 0, 0}, {0, 0, 0, 0},
    20, 226, 258, 164,
    542, 660, 30,
    472, 152, 580, 148, 138, 722, 742};

void PlaceLabel(Gtk::Fixed& fixed, Gtk::Label& label, const char* text, const LXCurveFitView::Layout::Box& at,
                Gtk::Justification justify)
{
    label.set_line_wrap(true);
    label.set_text(text);
    label.set_justify(justify);
    // Justification only lines up the lines of a text with each other; the alignment is what moves
    // the text within its box, so both are set from the same choice.
    label.set_alignment(justify == Gtk::JUSTIFY_RIGHT ? 1.0f : justify == Gtk::JUSTIFY_CENTER ? 0.5f : 0.0f, 0.5f);
    label.set_size_request(at.w, at.h);
    fixed.put(label, at.x, at.y);
}

void PlaceButton(Gtk::Fixed& fixed, Gtk::Widget& widget, const LXCurveFitView::Layout::Box& at)
{
    widget.set_size_request(at.w, at.h);
    fixed.put(widget, at.x, at.y);
}

void PlaceCurveFitCheck(Gtk::Fixed& fixed, Gtk::CheckButton& check, const char* text, const LXCurveFitView::Layout::Box& at)
{
    check.set_label(text);
    check.set_use_underline(true);
    PlaceButton(fixed, check, at);
}

// A button with a text, at least as wide as its text asks, so the text is
// never cut.
void PlaceTextButton(Gtk::Fixed& fixed, Gtk::Button& button, const char* text, LXCurveFitView::Layout::Box at)
{
    // The label has to be set before the measuring below, since the width asked for depends on it.
    button.set_label(text);
    button.set_use_underline(true);
    fixed.put(button, at.x, at.y);
    // The width of the text depends on the style's font, so the style is settled before the button
    // is measured.
    button.ensure_style();
    // The box gives the least width. A box of 116 stays 116 when the text asks for 90 and becomes
    // 120 when it asks for 120.
    at.w = std::max(at.w, button.size_request().width);
    button.set_size_request(at.w, at.h);
}

// A text too long for the button's width ends in "..."; the whole text
// shows as the tip.  The button makes a new label for each new text and
// gives it only the width it asks for, so the label asks for all the width
// the button leaves it.
void EllipsizeButtonText(Gtk::Button& button, int width)
{
    // A button whose child is not a plain label keeps its look and gets only the tip.
    if (auto* label = dynamic_cast<Gtk::Label*>(button.get_child()))
    {
        int requestedWidth = 0, requestedHeight = 0;
        button.get_size_request(requestedWidth, requestedHeight);
        // Both fixed sizes and the ellipsis are lifted first, so that the two requests below are
        // natural widths; otherwise a second call would measure the sizes set by the first.
        button.set_size_request(-1, -1);
        label->set_ellipsize(Pango::ELLIPSIZE_NONE);
        label->set_size_request(-1, -1);
        // What the button needs besides its text, such as a radio's indicator and the spacing.
        const int frame = button.size_request().width - label->size_request().width;
        // The button gets its own size request back; only the label's request changes for good.
        button.set_size_request(requestedWidth, requestedHeight);
        label->set_alignment(0.0f, 0.5f);
        label->set_ellipsize(Pango::ELLIPSIZE_END);
        // With a width of 306 and 24 taken by the button, the label asks for 282. The lower bound
        // of 1 keeps the request positive, because -1 would mean the natural width again.
        label->set_size_request(std::max(1, width - frame), -1);
    }
    button.set_tooltip_text(button.get_label());
}

void EllipsizeLabelText(Gtk::Label& label)
{
    // An ellipsis shortens a single line, so the wrapping that PlaceLabel turned on is switched
    // off here; call this after PlaceLabel.
    label.set_line_wrap(false);
    label.set_ellipsize(Pango::ELLIPSIZE_END);
    label.set_tooltip_text(label.get_text());
    // The text changes as the dialog runs, so the tip follows it. The handler hangs on the label
    // it refers to and ends with it.
    label.property_label().signal_changed().connect([&label] { label.set_tooltip_text(label.get_text()); });
}

// The signs of the small coefficient buttons: a filled triangle up or down
// for the steps, an open one (a delta) for the step's size.
enum class StepSign
{
    up,
    down,
    delta
};

// Draws one sign into the button's area from the three corners of a triangle, filled for the steps
// and outlined for the delta.
bool DrawStepSign(Gtk::Button& button, StepSign sign, GdkEventExpose* event)
{
    Glib::RefPtr<Gdk::Window> window = button.get_window();
    // There is no window before the button is realized, and then nothing is drawn.
    if (!window)
        return false;
    // A button draws on its parent's window, so the allocation's x and y are needed as the origin
    // and not just its size.
    const Gtk::Allocation a = button.get_allocation();
    Cairo::RefPtr<Cairo::Context> cr = window->create_cairo_context();
    if (event != nullptr)
    {
        // Drawing is held to the area being repainted.
        cr->rectangle(event->area.x, event->area.y, event->area.width, event->area.height);
        cr->clip();
    }
    // The colour follows the button's state, so the sign of an insensitive button looks
    // insensitive too.
    const Gdk::Color colour = button.get_style()->get_fg(button.get_state());
    cr->set_source_rgb(colour.get_red_p(), colour.get_green_p(), colour.get_blue_p());
    const double inset = 3.0;
    // A button 12 wide at x 860 gives left 863, right 869 and middle 866, so the sign is 6 pixels
    // wide.
    const double left = a.get_x() + inset, right = a.get_x() + a.get_width() - inset;
    const double top = a.get_y() + inset, bottom = a.get_y() + a.get_height() - inset;
    const double middle = (left + right) / 2.0;
    if (sign == StepSign::down)
    {
        cr->move_to(left, top);
        cr->line_to(right, top);
        cr->line_to(middle, bottom);
    }
    else
    {
        cr->move_to(left, bottom);
        cr->line_to(right, bottom);
        cr->line_to(middle, top);
    }
    cr->close_path();
    if (sign == StepSign::delta)
    {
        cr->set_line_width(1.0);
        cr->stroke();
    }
    else
        cr->fill();
    // False lets the remaining handlers of the expose event run.
    return false;
}

void GiveStepSign(Gtk::Button& button, StepSign sign, const char* tip)
{
    button.set_tooltip_text(tip);
    // Connected to run after the button's own handler, so the sign is drawn on top of the button's
    // face and not covered by it.
    button.signal_expose_event().connect(
        [&button, sign](GdkEventExpose* event) { return DrawStepSign(button, sign, event); }, true);
}
}   // namespace

// Both forms are built here, and the order matters in places: sizes before measuring, packing
// before the default button, the preview before the logic. A null info is allowed for in this
// constructor and is passed on to the logic as it is.
LXCurveFitView::LXCurveFitView(SCurveFitDlgInfo* info, bool curveFitMode, const Layout& at) : LXDialog(true)
{
    typedef GCurveFitDlg L;
    get_vbox()->pack_start(fFixed);
    set_title("Curve Fit");
    fFixed.set_size_request(at.width, at.height);

    for (uint32_t row = 0; row < L::kRows; ++row)
    {
        PlaceLabel(fFixed, fDescriptions[row], "runtime (descriptions)",
                   {at.descriptionX, at.radioY + kRowStep * int(row), at.descriptionW, 16}, Gtk::JUSTIFY_LEFT);
        EllipsizeLabelText(fDescriptions[row]);
        // The IDs of each kind of row count up from that of row 0, here and for the radios and
        // coefficient controls, so each such run of IDs must stay consecutive.
        RegisterControl(L::kDescription0ID + int(row), fDescriptions[row]);
    }
    PlaceButton(fFixed, fPreview, at.preview);
    RegisterControl(L::kPreviewGraphID, fPreview);
    PlaceButton(fFixed, fZoomIn, at.zoomIn);
    RegisterControl(L::kZoomInID, fZoomIn);
    PlaceButton(fFixed, fZoomOut, at.zoomOut);
    RegisterControl(L::kZoomOutID, fZoomOut);
    PlaceButton(fFixed, fAutoscale, at.autoscale);
    RegisterControl(L::kAutoscaleID, fAutoscale);
    // The buttons carry small signs of their own.
    fZoomIn.set_label("+");
    fZoomOut.set_label("-");
    fAutoscale.set_label("A");
    PlaceButton(fFixed, fScroll, at.scroll);
    RegisterControl(L::kEquationScrollID, fScroll);
    PlaceCurveFitCheck(fFixed, fTimeOffset, "_Time Offset (runtime)", at.timeOffset);
    RegisterControl(L::kTimeOffsetID, fTimeOffset);
    PlaceLabel(fFixed, fPowerLabel, "Power:", at.powerLabel, Gtk::JUSTIFY_RIGHT);
    fPowerLabel.set_line_wrap(false);
    RegisterControl(L::kPowerLabelID, fPowerLabel);
    fPower.set_activates_default(true);
    PlaceButton(fFixed, fPower, at.power);
    RegisterControl(L::kPowerID, fPower);
    PlaceTextButton(fFixed, fDefine, at.defineText, at.define);
    RegisterControl(L::kDefineFunctionID, fDefine);
    PlaceTextButton(fFixed, fDelete, at.deleteText, at.remove);
    RegisterControl(L::kDeleteFunctionID, fDelete);
    PlaceFrame(fFixed, fEquationFrame, "General Equation:", at.equationFrame.x, at.equationFrame.y,
               at.equationFrame.w, at.equationFrame.h);
    // In the small layout the status, the equation text and the quality pair still exist as
    // members but are neither placed nor registered, so an ID lookup for them finds nothing
    // registered by this view.
    if (at.full)
    {
        PlaceLabel(fFixed, fStatus, "Status RUNTIME", at.status, Gtk::JUSTIFY_LEFT);
        RegisterControl(L::kStatusID, fStatus);
    }
    PlaceFrame(fFixed, fFitTypeFrame, "Fit Type:", at.fitTypeFrame.x, at.fitTypeFrame.y, at.fitTypeFrame.w,
               at.fitTypeFrame.h);
    RegisterControl(L::kFitTypeLabelID, fFitTypeFrame);
    PlaceCurveFitCheck(fFixed, fCreateColumn, "C_reate Calculated Column", at.createColumn);
    RegisterControl(L::kCreateColumnID, fCreateColumn);
    // This box and the one for showing the fit get no handler; they are only registered under
    // their IDs.
    PlaceCurveFitCheck(fFixed, fPlotColumn, "_Plot Column", at.plotColumn);
    RegisterControl(L::kPlotColumnID, fPlotColumn);
    PlaceCurveFitCheck(fFixed, fShowFit, "_Show Curve Fit", at.showFit);
    RegisterControl(L::kShowFitID, fShowFit);
    PlaceFrame(fFixed, fCoefficientFrame, "Coefficients:", at.coefficientFrame.x, at.coefficientFrame.y,
               at.coefficientFrame.w, at.coefficientFrame.h);
    if (at.full)
    {
        PlaceLabel(fFixed, fEquationText, "runtime -- equation", at.equationText, Gtk::JUSTIFY_RIGHT);
        RegisterControl(L::kEquationTextID, fEquationText);
    }
    for (uint32_t row = 0; row < L::kRows; ++row)
    {
        const int y = at.valueY + kCoefStep * int(row);
        fValues[row].set_activates_default(true);
        PlaceButton(fFixed, fValues[row], {at.valueX, y, at.valueW, 24});
        RegisterControl(L::kCoefValue0ID + int(row), fValues[row]);
        PlaceButton(fFixed, fUp[row], {at.upX, y, 12, 12});
        RegisterControl(L::kCoefUp0ID + int(row), fUp[row]);
        PlaceButton(fFixed, fDelta[row], {at.deltaX, y, 12, 12});
        RegisterControl(L::kCoefDelta0ID + int(row), fDelta[row]);
        // In row 0 the down button stands 14 below the up button, in the other rows 12. In the
        // full layout row 0 has them at 198 and 212, row 1 at 240 and 252.
        PlaceButton(fFixed, fDown[row], {at.upX, y + (row == 0 ? 14 : 12), 12, 12});
        RegisterControl(L::kCoefDown0ID + int(row), fDown[row]);
        GiveStepSign(fUp[row], StepSign::up, "Step up");
        GiveStepSign(fDown[row], StepSign::down, "Step down");
        GiveStepSign(fDelta[row], StepSign::delta, "Set the step");
    }
    if (at.full)
    {
        PlaceLabel(fFixed, fQualityValue, "0.0", at.qualityValue, Gtk::JUSTIFY_CENTER);
        RegisterControl(L::kQualityValueID, fQualityValue);
    }
    // One letter for each row, shown as the starting name. If kRows grew past six, the added
    // entries would be null and could not be used as text.
    static const char* const kLetters[L::kRows] = {"A", "B", "C", "D", "E", "F"};
    for (uint32_t row = 0; row < L::kRows; ++row)
    {
        PlaceLabel(fFixed, fNames[row], kLetters[row], {at.nameX, at.nameY + kCoefStep * int(row), 98, 16},
                   Gtk::JUSTIFY_LEFT);
        RegisterControl(L::kCoefName0ID + int(row), fNames[row]);
    }
    if (at.full)
    {
        PlaceLabel(fFixed, fQualityLabel, "Error (RMSE):", at.qualityLabel, Gtk::JUSTIFY_RIGHT);
        fQualityLabel.set_line_wrap(false);
        RegisterControl(L::kQualityLabelID, fQualityLabel);
    }

    // The action area: Help, Try Fit, Cancel, OK.
    fHelp.set_label("gtk-help");
    fHelp.set_use_underline(true);
    fHelp.set_use_stock(true);
    fTryFit.set_label("_Try Fit");
    fTryFit.set_use_underline(true);
    fTryFit.set_size_request(100, 28);
    fCancel.set_label("gtk-cancel");
    fCancel.set_use_underline(true);
    fCancel.set_use_stock(true);
    fOK.set_label("gtk-ok");
    fOK.set_use_underline(true);
    fOK.set_use_stock(true);
    for (Gtk::Button* button : {&fHelp, &fTryFit, &fCancel, &fOK})
        get_action_area()->pack_end(*button, true, true);
    // A button can take the default only when it is allowed to and already sits in the window, so
    // this follows the packing. Enter in the power or coefficient entries then presses OK.
    fOK.set_can_default();
    fOK.grab_default();
    RegisterControl(L::kHelpID, fHelp);
    RegisterControl(L::kTryFitID, fTryFit);
    RegisterControl(L::kCancelID, fCancel);
    RegisterControl(L::kOKID, fOK);
    // Help, Cancel and OK are connected without the suppression check, so they answer even while
    // the other handlers are held back.
    fHelp.signal_clicked().connect([this] { fLogic.OnHelp(); });
    fCancel.signal_clicked().connect([this] { CancelDialog(); });
    fOK.signal_clicked().connect([this] {
        // The dialog answers OK only if the logic accepts; otherwise no response is sent and it
        // stays open.
        if (fLogic.OnOK())
            response(Gtk::RESPONSE_OK);
    });

    // The radio groups, each with its hidden member first.
    Gtk::RadioButton::Group equations;
    // Being first in the group, the hidden radio is the active one at the start, so no equation
    // row is shown as chosen before one is picked.
    fEquationHidden = AddHiddenRadio(equations, {});
    for (uint32_t row = 0; row < L::kRows; ++row)
    {
        const int id = L::kEquation0ID + int(row);
        // The visible radios are made with plain new and belong to the view, whose destructor
        // removes and deletes them.
        fEquationRadios[row] = new Gtk::RadioButton(equations, "runtime (Equations)");
        // As wide as the space before the description, so a long equation
        // is cut short instead of running over it.
        Gtk::RadioButton* radio = fEquationRadios[row];
        // 330 - 20 - 4 = 306 in the full layout, 258 - 20 - 4 = 234 in the small one.
        const int width = at.descriptionX - at.radioX - kRadioGap;
        radio->set_size_request(width, -1);
        radio->set_alignment(0.0f, 0.5f);
        EllipsizeButtonText(*radio, width);
        // A new text brings a new inner label without the ellipsis, so the setup is repeated on
        // each change of the text. The radio and width are captured by value because both are
        // locals of this loop.
        radio->property_label().signal_changed().connect([radio, width] { EllipsizeButtonText(*radio, width); });
        SetHiddenRadio(*fEquationHidden, {id});
        fFixed.put(*fEquationRadios[row], at.radioX, at.radioY + kRowStep * int(row));
        RegisterControl(id, *fEquationRadios[row]);
    }
    Gtk::RadioButton::Group fitTypes;
    fFitTypeHidden = AddHiddenRadio(fitTypes, {L::kAutomaticID, L::kManualID});
    fAutomatic = new Gtk::RadioButton(fitTypes, "Automatic");
    fManual = new Gtk::RadioButton(fitTypes, "Manual");
    fFixed.put(*fAutomatic, at.automaticX, at.fitTypeY);
    RegisterControl(L::kAutomaticID, *fAutomatic);
    fFixed.put(*fManual, at.manualX, at.fitTypeY);
    RegisterControl(L::kManualID, *fManual);

    // The guarded signals.
    auto guarded = [this](std::function<void()> action) {
        // The check is made when the signal arrives, not when it is connected, so controls changed
        // while handlers are suppressed do not call back into the logic.
        return [this, action] {
            if (!IsSuppressed())
                action();
        };
    };
    for (uint32_t row = 0; row < L::kRows; ++row)
    {
        // The row is captured by value; a reference to the loop variable would dangle by the time
        // the signal comes.
        fValues[row].signal_changed().connect(guarded([this, row] { fLogic.OnCoefficientEdited(row); }));
        fUp[row].signal_clicked().connect(guarded([this, row] { fLogic.OnSpinUpDown(row, true); }));
        fDown[row].signal_clicked().connect(guarded([this, row] { fLogic.OnSpinUpDown(row, false); }));
        fDelta[row].signal_clicked().connect(guarded([this, row] { fLogic.OnDelta(row); }));
        // A radio's clicked also comes when it is switched off: only the one turned on counts.
        Gtk::RadioButton* radio = fEquationRadios[row];
        radio->signal_clicked().connect(guarded([this, row, radio] {
            if (radio->get_active())
                fLogic.OnEquationRow(row);
        }));
    }
    fPower.signal_changed().connect(guarded([this] { fLogic.OnPowerChanged(); }));
    fCreateColumn.signal_clicked().connect(guarded([this] { fLogic.OnCreateColumn(); }));
    fTryFit.signal_clicked().connect(guarded([this] { fLogic.OnTryFit(); }));
    fDefine.signal_clicked().connect(guarded([this] { fLogic.OnDefineFunction(); }));
    fDelete.signal_clicked().connect(guarded([this] { fLogic.OnDeleteFunction(); }));
    // The same rule as for the equation radios: the click that switches this one off is ignored,
    // so changing the fit type calls one handler and not two.
    fManual->signal_clicked().connect(guarded([this] {
        if (fManual->get_active())
            fLogic.OnManual();
    }));
    fAutomatic->signal_clicked().connect(guarded([this] {
        if (fAutomatic->get_active())
            fLogic.OnAutomatic();
    }));
    fAutoscale.signal_clicked().connect(guarded([this] { fLogic.OnAutoscale(); }));
    fZoomIn.signal_clicked().connect(guarded([this] { fLogic.OnZoomIn(); }));
    fZoomOut.signal_clicked().connect(guarded([this] { fLogic.OnZoomOut(); }));
    fTimeOffset.signal_clicked().connect(guarded([this] { fLogic.OnTimeOffset(); }));
    // Before the toolkit's own handling, which the true answer then skips:
    // one scroll moves the list once.
    fScroll.signal_change_value().connect(sigc::mem_fun(*this, &LXCurveFitView::OnScrollChange), false);

    show_all_children();
    // Must precede Initialize, which takes the graph from the preview. Without info the graph and
    // column IDs are 0 and the right axis is off.
    fPreview.AttachPreviewGraph(&fLogic, info != nullptr ? info->graphID : 0, info != nullptr ? info->yColumnID : 0,
                                info != nullptr && info->onRightAxis);
    fLogic.Initialize(GetPlatformWindow(), info, fPreview.GetGraph(), curveFitMode);
}

LXCurveFitView::~LXCurveFitView()
{
    // The visible radios are removed from the fixed area before they go.
    for (Gtk::RadioButton*& radio : fEquationRadios)
    {
        fFixed.remove(*radio);
        delete radio;
        radio = nullptr;
    }
    fFixed.remove(*fAutomatic);
    fFixed.remove(*fManual);
    delete fAutomatic;
    delete fManual;
}

bool LXCurveFitView::OnScrollChange(Gtk::ScrollType type, double value)
{
    // The bar is moved first, so the logic finds the new position when it is told of the scroll.
    // Suppression holds back only the call to the logic, not the move.
    OnScroll(this, &fScroll, type, value);
    if (!IsSuppressed())
        fLogic.OnEquationScroll();
    return true;
}

LXCurveFitDlg::LXCurveFitDlg(SCurveFitDlgInfo* info, bool curveFitMode)
    : LXCurveFitView(info, curveFitMode, kCurveFitFullLayout)
{
}

LXCurveFitDlg::~LXCurveFitDlg() = default;

LXCurveFitSmallDlg::LXCurveFitSmallDlg(SCurveFitDlgInfo* info, bool curveFitMode)
    : LXCurveFitView(info, curveFitMode, kSmallLayout)
{
}

LXCurveFitSmallDlg::~LXCurveFitSmallDlg() = default;

// The full layout's area is 910 by 516; the height asked for is 40 more, as the action area lies
// outside that area. Keep these numbers in step with the full layout.
bool UseSmallCurveFitLayout() { return IsSmallScreen(910, 556); }

// --- The factory ---------------------------------------------------------------------------------

namespace
{
GCurveFitDialogRunner& Runner()
{
    // Built on first use, so a runner can be set even from the initializer of another global
    // object.
    static GCurveFitDialogRunner runner;
    return runner;
}

// Whatever the dialog made goes on anything but OK.
bool Finish(SCurveFitDlgInfo* info, bool confirmed)
{
    // Both ways of running the dialog end here, after the logic is gone.
    if (!confirmed)
    {
        info->curveFit = nullptr;
        return false;
    }
    // OK alone is not enough: without a fit, or with one whose mFitValid is false, the result is
    // false. The fit is left in info in that case, so callers must go by the result.
    return info->curveFit != nullptr && info->curveFit->mFitValid;
}
}   // namespace

void SetCurveFitDialogRunner(GCurveFitDialogRunner runner) { Runner() = std::move(runner); }

bool OSCurveFitDialog(SCurveFitDlgInfo* info, bool curveFitMode)
{
    OSAssert(info != nullptr, "GCurveFitDlg", "OSCurveFitDialog", __LINE__);
    // The assertion reports the null; this test makes the function return false if execution goes
    // on after it.
    if (info == nullptr)
        return false;
    // A fit left from an earlier run must not pass for the result of this one.
    info->curveFit = nullptr;
    if (!CanUseToolkit() || GetMainWindow() == nullptr)
    {
        // Test programs without a display run the logic on a host of controls.
        if (!Runner())
            return false;
        bool confirmed = false;
        {
            // The inner block ends the logic's life before Finish looks at the fit or drops it.
            GCurveFitDlg logic;
            // Only RESPONSE_OK confirms; another answer from the runner counts as cancelling, and
            // the logic is told so.
            confirmed = Runner()(info, curveFitMode, logic) == Gtk::RESPONSE_OK;
            if (!confirmed)
                logic.OnCancel();
            // The preview graph goes while the logic that was using it still exists.
            DestroyPreviewGraph();
        }
        return Finish(info, confirmed);
    }
    GShownDialog shown;
    shown.kind = L"GCurveFitDlg";
    // The mode picks between the curve fit title and the model title; the value also goes to the
    // view and on to the logic.
    shown.title = GetStringByKey(curveFitMode ? L"IDSX_CURVE_FIT_DIALOG_TITLE" : L"IDSX_MODEL_DIALOG_TITLE");
    shown.buttons = {L"Help", L"Try Fit", L"Cancel", L"OK"};
    bool confirmed = false;
    {
        // The block destroys the view, with its logic and controls, before Finish runs.
        std::unique_ptr<LXCurveFitView> view;
        if (UseSmallCurveFitLayout())
            view.reset(new LXCurveFitSmallDlg(info, curveFitMode));
        else
            view.reset(new LXCurveFitDlg(info, curveFitMode));
        confirmed = view->RunModal(shown);
        // The logic hears of the cancel here, after the modal run has ended but while the view
        // still exists.
        if (!confirmed)
            view->GetLogic().OnCancel();
    }
    return Finish(info, confirmed);
}

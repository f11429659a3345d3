/*
 * Builds the "Animate the Point" view: two matching halves, one for the horizontal and one for the
 * vertical position, with a check box below. Each half has a choice of what drives the position
 * and an entry for a fixed value. Changes go through Forward to the logic object, which is started
 * with the caller's record once everything is registered and connected.
 */
#include "gui/dialogs/LXAnimatedPointDlg.h"

namespace
{
using PointIds = GAnimatedPointDlg;
}

LXAnimatedPointDlg::LXAnimatedPointDlg(SGUIAnimatedMeterDlgOptions* options)
    : LXDialog(true), fXCaption("Fixed  Value:"), fYCaption("Fixed  Value:")
{
    fFixed.set_size_request(614, 214);
    get_vbox()->pack_start(fFixed);
    set_title("Animate the Point");

    // The halves sit side by side: this frame ends at 18 + 282 = 300 and the vertical one starts
    // at 314. Their inner positions differ slightly, so one half cannot be had by shifting the
    // other.
    PlaceFrame(fFixed, fXFrame, "Drive Horizontal Position:", 18, 16, 282, 142);
    fXPopup.set_size_request(226, 28);
    fFixed.put(fXPopup, 40, 52);
    RegisterControl(PointIds::kXComponentID, fXPopup);
    // Its right edge is at 54 + 104 = 158, six pixels before the entry. The caption is registered
    // too, so it can be reached together with its entry.
    PlaceRightLabel(fFixed, fXCaption, 54, 102, 104, 16);
    RegisterControl(PointIds::kFixedXLabelID, fXCaption);
    fXEntry.set_activates_default(true);
    fXEntry.set_size_request(80, 28);
    fFixed.put(fXEntry, 164, 96);
    RegisterControl(PointIds::kFixedXID, fXEntry);

    PlaceFrame(fFixed, fYFrame, "Drive Vertical Position:", 314, 16, 278, 142);
    fYPopup.set_size_request(226, 28);
    fFixed.put(fYPopup, 344, 52);
    RegisterControl(PointIds::kYComponentID, fYPopup);
    PlaceRightLabel(fFixed, fYCaption, 352, 100, 102, 16);
    RegisterControl(PointIds::kFixedYLabelID, fYCaption);
    fYEntry.set_activates_default(true);
    fYEntry.set_size_request(80, 28);
    fFixed.put(fYEntry, 464, 94);
    RegisterControl(PointIds::kFixedYID, fYEntry);

    fVideoCheck.set_label("_Draw in Video Analysis Movie or Picture");
    fVideoCheck.set_use_underline(true);
    fVideoCheck.set_size_request(374, 20);
    fFixed.put(fVideoCheck, 170, 172);
    RegisterControl(PointIds::kDrawInVideoAnalysisID, fVideoCheck);

    // No help callback is given, and the first flag is false to match.
    AddStandardButtons(false, true, true, [this] { return fLogic.OnOK(); }, nullptr);

    fXPopup.signal_changed().connect(Forward(fLogic, &GAnimatedPointDlg::OnXComponentChanged));
    fYPopup.signal_changed().connect(Forward(fLogic, &GAnimatedPointDlg::OnYComponentChanged));
    fXEntry.signal_changed().connect(Forward(fLogic, &GAnimatedPointDlg::OnFixedXChanged));
    fYEntry.signal_changed().connect(Forward(fLogic, &GAnimatedPointDlg::OnFixedYChanged));
    fVideoCheck.signal_clicked().connect(Forward(fLogic, &GAnimatedPointDlg::OnDrawInVideoAnalysisClicked));

    show_all_children();
    // The handlers are already connected here, so values the logic sets while loading the record
    // also raise their signals.
    fLogic.Initialize(GetPlatformWindow(), options);
}

LXAnimatedPointDlg::~LXAnimatedPointDlg() = default;

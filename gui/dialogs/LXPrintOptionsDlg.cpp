/*
 * Lays out the printing options: the footer settings inside a frame and the general ones below it.
 * The constructor places and registers the controls, connects the footer check and then lets the
 * logic take over the window and the options record. Later clicks on the footer check go to the
 * logic, which updates the footer controls.
 */
#include "gui/dialogs/LXPrintOptionsDlg.h"
#include "gui/widgets/LXWidgets.h"

#include <algorithm>
#include <string>

LXPrintOptionsDlg::LXPrintOptionsDlg(SPrintDlgOptions* options)
    : LXDialog(true), fNameLabel("Name:"), fCommentLabel("Comment:")
{
    set_title("Printing Options");
    fFixed.set_size_request(430, 232);
    get_vbox()->pack_start(fFixed);

    // The blank label leaves a gap in the frame's top edge under check 2048.
    PlaceFrame(fFixed, fFrame, std::string(27, ' ').c_str(), 4, 16, 412, 138);
    // The check starts at y = 14 and the frame at y = 16, so the check lies over the frame's top
    // edge and serves as its caption.
    PlaceTriStateCheck(fFixed, fShowFooter, "_Print Footer:", 20, 14, 126, 20);
    RegisterControl(GPrintOptionsDlg::kShowFooterCheckID, fShowFooter);
    PlaceRightLabel(fFixed, fNameLabel, 12, 42, 78, 16);
    Place(fFixed, fName, 94, 36, 310, 28);
    // Enter in this entry, as in the comment entry, activates the window's default button.
    fName.set_activates_default(true);
    RegisterControl(GPrintOptionsDlg::kFooterNameEditID, fName);
    PlaceRightLabel(fFixed, fCommentLabel, 10, 84, 78, 16);
    Place(fFixed, fComment, 94, 78, 310, 28);
    fComment.set_activates_default(true);
    RegisterControl(GPrintOptionsDlg::kFooterCommentEditID, fComment);
    PlaceTriStateCheck(fFixed, fDate, "_Date", 20, 118, 62, 20);
    RegisterControl(GPrintOptionsDlg::kFooterDateCheckID, fDate);
    PlaceTriStateCheck(fFixed, fPageTitle, "Page _Title", 88, 118, 96, 20);
    RegisterControl(GPrintOptionsDlg::kFooterPageTitleCheckID, fPageTitle);
    PlaceTriStateCheck(fFixed, fPageNumber, "Pa_ge Number", 190, 118, 118, 20);
    RegisterControl(GPrintOptionsDlg::kFooterPageNumberCheckID, fPageNumber);
    PlaceTriStateCheck(fFixed, fFileName, "_Filename", 314, 118, 88, 20);
    RegisterControl(GPrintOptionsDlg::kFooterFileNameCheckID, fFileName);
    // The frame ends at y = 16 + 138 = 154, so this check at 158 and the two after it stand
    // outside the footer group.
    PlaceTriStateCheck(fFixed, fAlwaysShow, "_Always Show This Dialog Before Printing", 36, 158, 342, 20);
    RegisterControl(GPrintOptionsDlg::kAlwaysShowDialogCheckID, fAlwaysShow);
    PlaceTriStateCheck(fFixed, fGridLinesBlack, "Print Grid Lines _Black", 36, 182, 342, 20);
    RegisterControl(GPrintOptionsDlg::kPrintGridLinesBlackCheckID, fGridLinesBlack);
    PlaceTriStateCheck(fFixed, fRainbow, "Print _Visible Spectrum on Wavelength Graphs", 36, 206, 342, 20);
    RegisterControl(GPrintOptionsDlg::kPrintRainbowCheckID, fRainbow);

    AddStandardButtons(true, true, true, [this] { return fLogic.OnOK(); }, [this] { fLogic.OnHelp(); });
    // The handler is connected before Initialize runs, so its IsSuppressed test is what can hold
    // back a click signal raised during the setup.
    fShowFooter.signal_clicked().connect(sigc::mem_fun(*this, &LXPrintOptionsDlg::OnShowFooterClicked));
    show_all_children();

    fLogic.Initialize(GetPlatformWindow(), options);
}

LXPrintOptionsDlg::~LXPrintOptionsDlg() = default;

void LXPrintOptionsDlg::OnShowFooterClicked()
{
    if (!IsSuppressed())
        fLogic.UpdateFooterControls();
}

/*
 * Builds the "Add Page" view and ties it to its logic object. The constructor places the controls
 * in one fixed area, registers the working ones under the logic's IDs, connects the signals and,
 * as its last step, starts the logic with the caller's record. After that, edits go from widget to
 * logic through the Forward wrappers, and the OK and Help callbacks call the logic directly.
 */
#include "gui/dialogs/LXAddNewPageLiteDlg.h"

#include "core/dialogs/GDialogs.h"

LXAddNewPageLiteDlg::LXAddNewPageLiteDlg(SAddNewPageDlgOptions* options)
    : LXDialog(true), fContentsFrame("Starting Contents:"), fPositionFrame("Insert New Page:"),
      fAttributesFrame("Page Attributes:"), fPageNumber("Run-time page#"), fTitleLabel("Title:"),
      fColorLabel("Background Color:"), fContentsHidden(fContentsGroup), fBlank(fContentsGroup, "Blank"),
      fCopy(fContentsGroup, "Copy Current Page"), fPositionHidden(fPositionGroup),
      fBefore(fPositionGroup, "Before Current Page"), fAfter(fPositionGroup, "After Current Page")
{
    using Ids = GAddNewPageDlg;
    get_vbox()->pack_start(fFixed);
    set_title("Add Page");
    fFixed.set_size_request(504, 252);

    // The frames are empty siblings of the controls inside them, not their parents, so everything
    // uses fFixed's coordinates. Blank at (42, 30) falls within this frame, which spans 14 to 488
    // across and 8 to 58 down; moving a frame does not move its contents.
    Place(fFixed, fContentsFrame, 14, 8, 474, 50);
    Place(fFixed, fPositionFrame, 14, 64, 474, 52);
    Place(fFixed, fAttributesFrame, 14, 120, 474, 122);
    PlaceWrappedLabel(fFixed, fPageNumber, 22, 140, 70, 16);
    RegisterControl(Ids::kPageNumberID, fPageNumber);
    PlaceWrappedLabel(fFixed, fTitleLabel, 20, 170, 104, 16);
    fTitle.set_activates_default(true);
    Place(fFixed, fTitle, 136, 166, 318, 24);
    RegisterControl(Ids::kTitleID, fTitle);
    Place(fFixed, fSymbolButton, 458, 164, 24, 28);
    RegisterControl(Ids::kSymbolButtonID, fSymbolButton);
    // Wide enough for its text on one line, up to the colour button.
    PlaceWrappedLabel(fFixed, fColorLabel, 20, 200, 136, 16);
    // The label before it ends at 20 + 136 = 156, two pixels short of this button.
    Place(fFixed, fColorButton, 158, 198, 26, 24);
    RegisterControl(Ids::kColorButtonID, fColorButton);
    Place(fFixed, fColorCombo, 188, 198, 294, 28);
    RegisterControl(Ids::kColorComboID, fColorCombo);

    AddStandardButtons(true, true, true, [this] { return fLogic.OnOK(); }, [this] { fLogic.OnHelp(); });

    // The hidden radios are placed nowhere: they only clear their groups.
    fFixed.put(fBlank, 42, 30);
    RegisterControl(Ids::kBlankID, fBlank);
    fFixed.put(fCopy, 242, 28);
    RegisterControl(Ids::kCopyID, fCopy);
    fFixed.put(fBefore, 42, 86);
    RegisterControl(Ids::kInsertBeforeID, fBefore);
    fFixed.put(fAfter, 242, 86);
    RegisterControl(Ids::kInsertAfterID, fAfter);
    // GTK cannot switch off the active radio of a group except by activating another one.
    // Activating the hidden member is therefore what leaves both visible choices empty.
    SetHiddenRadio(fContentsHidden, {Ids::kBlankID, Ids::kCopyID});
    SetHiddenRadio(fPositionHidden, {Ids::kInsertBeforeID, Ids::kInsertAfterID});

    // A change of choice emits clicked on the radio that goes off as well as on the one that goes
    // on, which is why ForwardRadio is given the button along with the handler.
    fBlank.signal_clicked().connect(ForwardRadio(fBlank, fLogic, &GAddNewPageDlg::OnBlank), true);
    fCopy.signal_clicked().connect(ForwardRadio(fCopy, fLogic, &GAddNewPageDlg::OnCopyCurrentPage), true);
    fBefore.signal_clicked().connect(ForwardRadio(fBefore, fLogic, &GAddNewPageDlg::OnInsertBefore), true);
    fAfter.signal_clicked().connect(ForwardRadio(fAfter, fLogic, &GAddNewPageDlg::OnInsertAfter), true);
    fTitle.signal_changed().connect(Forward(fLogic, &GAddNewPageDlg::OnTitleChanged), true);
    // This handler takes arguments, so a lambda is used and makes the suppression check itself.
    // The title's ID goes along with the menu request.
    fSymbolButton.signal_clicked().connect([this] {
        if (!IsSuppressed())
            fLogic.PopupInsertSymbolMenu(GAddNewPageDlg::kSymbolMenuBase, 0, 0, GAddNewPageDlg::kTitleID);
    });
    fColorButton.signal_clicked().connect(Forward(fLogic, &GAddNewPageDlg::OnBackgroundColorButton), true);
    fColorCombo.signal_changed().connect(Forward(fLogic, &GAddNewPageDlg::OnBackgroundColorCombo), true);
    show_all_children();
    // Stays last: by now the controls are registered and the signals connected.
    fLogic.Initialize(GetPlatformWindow(), options);
}

LXAddNewPageLiteDlg::~LXAddNewPageLiteDlg() = default;

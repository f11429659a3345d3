/*
 * Lays out a page's title and background color settings and passes changes to the logic as they
 * are made. The color can be set from a swatch button or a combo, and a symbol button opens a menu
 * aimed at the title field. The logic takes up the record only after the controls are registered,
 * connected and shown.
 */
#include "gui/dialogs/LXPageOptionsLiteDlg.h"

#include "core/dialogs/GDialogs.h"

LXPageOptionsLiteDlg::LXPageOptionsLiteDlg(SPageOptions* options)
    : LXDialog(true), fPageNumber("Run-time page#"), fTitleLabel("Title:"), fColorLabel("Background Color:")
{
    using Ids = GPageOptionsDlg;
    get_vbox()->pack_start(fFixed);
    set_title("Page Options");
    fFixed.set_size_request(520, 110);

    PlaceWrappedLabel(fFixed, fPageNumber, 14, 14, 212, 16);
    RegisterControl(Ids::kPageNumberID, fPageNumber);
    // This caption and the color caption both end at x = 136 (6 + 130 and 4 + 132).
    PlaceWrappedLabel(fFixed, fTitleLabel, 6, 42, 130, 16);
    fTitle.set_activates_default(true);
    Place(fFixed, fTitle, 144, 38, 332, 24);
    RegisterControl(Ids::kTitleID, fTitle);
    Place(fFixed, fSymbolButton, 480, 36, 24, 30);
    RegisterControl(Ids::kSymbolButtonID, fSymbolButton);
    PlaceWrappedLabel(fFixed, fColorLabel, 4, 80, 132, 16);
    Place(fFixed, fColorButton, 142, 76, 26, 24);
    RegisterControl(Ids::kColorButtonID, fColorButton);
    Place(fFixed, fColorCombo, 172, 72, 332, 28);
    RegisterControl(Ids::kColorComboID, fColorCombo);

    AddStandardButtons(true, true, true, [this] { return fLogic.OnOK(); }, [this] { fLogic.OnHelp(); });

    // The second argument, true, has the handler run after GTK's default one.
    fTitle.signal_changed().connect(Forward(fLogic, &GPageOptionsDlg::OnTitleChanged), true);
    // Written out because the menu call takes arguments, so it makes its own test for suppression.
    fSymbolButton.signal_clicked().connect([this] {
        if (!IsSuppressed())
            fLogic.PopupInsertSymbolMenu(GPageOptionsDlg::kSymbolMenuBase, 0, 0, GPageOptionsDlg::kTitleID);
    });
    fColorButton.signal_clicked().connect(Forward(fLogic, &GPageOptionsDlg::OnBackgroundColorButton), true);
    fColorCombo.signal_changed().connect(Forward(fLogic, &GPageOptionsDlg::OnBackgroundColorCombo), true);
    show_all_children();
    fLogic.Initialize(GetPlatformWindow(), options);
}

LXPageOptionsLiteDlg::~LXPageOptionsLiteDlg() = default;

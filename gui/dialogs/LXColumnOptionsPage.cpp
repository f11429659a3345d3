/*
 * Lays out a notebook page of column options that different dialogs can share. Build puts the
 * controls on the page, registers them with the given dialog and appends the page to its notebook;
 * from then on the colour and precision controls call the given panel, unless the dialog has its
 * handlers suppressed.
 */
#include "gui/dialogs/LXColumnOptionsPage.h"

#include "core/dialogs/GColumnOptionsPanel.h"
#include "gui/dialogs/LXDialog.h"

LXColumnOptionsPage::LXColumnOptionsPage()
    : fTab("Options"), fProtectorFrame("Point Protectors:"), fStyleLabel("Style:"), fIntervalLabel("Display every"),
      fIntervalUnit("points."), fPrecisionFrame("Decimal Places"), fColorFrame("Color:")
{
}

void LXColumnOptionsPage::Build(LXTabbedDialog& dialog, GColumnOptionsPanel& panel)
{
    fPage.set_size_request(486, 256);
    // The frames are only drawn borders: the controls inside them are children of the page itself,
    // so moving a frame does not move them.
    LXDialog::Place(fPage, fProtectorFrame, 12, 10, 458, 124);
    LXDialog::PlaceCaption(fPage, fStyleLabel, 76, 46, 66, 16, true);
    LXDialog::Place(fPage, fStyle, 170, 40, 220, 28);
    // The style and interval combos are registered but get no handler here, so a change in them
    // does not call the panel.
    dialog.RegisterControl(GColumnOptionsPanel::kStyleID, fStyle);
    LXDialog::PlaceCaption(fPage, fIntervalLabel, 54, 86, 110, 16, true);
    // Wide enough for "Automatic", the longest entry.
    LXDialog::Place(fPage, fInterval, 174, 80, 110, 28);
    dialog.RegisterControl(GColumnOptionsPanel::kIntervalID, fInterval);
    LXDialog::PlaceCaption(fPage, fIntervalUnit, 296, 86, 78, 16, false);
    dialog.RegisterControl(GColumnOptionsPanel::kIntervalLabelID, fIntervalUnit);
    LXDialog::Place(fPage, fPrecisionFrame, 12, 150, 154, 90);
    LXDialog::Place(fPage, fPrecision, 36, 182, 112, 28);
    dialog.RegisterControl(GColumnOptionsPanel::kPrecisionID, fPrecision);
    LXDialog::Place(fPage, fColorFrame, 182, 150, 286, 90);
    LXDialog::Place(fPage, fColorButton, 224, 182, 26, 24);
    dialog.RegisterControl(GColumnOptionsPanel::kColorButtonID, fColorButton);
    LXDialog::Place(fPage, fColorCombo, 260, 182, 184, 28);
    dialog.RegisterControl(GColumnOptionsPanel::kColorComboID, fColorCombo);
    dialog.GetNotebook().append_page(fPage, fTab);
    dialog.GetNotebook().set_tab_label_text(fPage, fTab);

    // The handlers run long after Build has returned and keep these plain pointers, so the dialog
    // and the panel must live as long as the page can send signals.
    LXDialog* owner = &dialog;
    GColumnOptionsPanel* options = &panel;
    fColorButton.signal_clicked().connect([owner, options] {
        // Asked each time the signal comes, so a combo or button changed while handlers are
        // suppressed does not call back into the panel.
        if (!owner->IsSuppressed())
            options->OnColorButton();
    });
    fColorCombo.signal_changed().connect([owner, options] {
        if (!owner->IsSuppressed())
            options->OnColorCombo();
    });
    fPrecision.signal_changed().connect([owner, options] {
        if (!owner->IsSuppressed())
            options->OnPrecisionCombo();
    });
}

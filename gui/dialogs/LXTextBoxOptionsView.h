// The controls the text and text-annotation options views share: the font
// button, the background colour button and combo, the three alignment
// radios over a hidden one and the note that the settings apply to the
// whole text box, each at the place the view gives.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <functional>

#include "gui/dialogs/LXDialog.h"
#include "gui/widgets/LXWidgets.h"

class LXTextBoxOptionsView : public LXDialog
{
public:
    Gtk::Fixed& GetFixed() { return fFixed; }

protected:
    struct Box
    {
        int x, y, width, height;
    };
    // Places of the shared controls.
    struct Places
    {
        Box fontCaption, fontButton, backgroundCaption, backgroundButton, backgroundCombo, alignmentCaption;
        int leftX, centerX, rightX, radioY;
        Box note;
    };
    // Control IDs of the shared controls.
    struct IDs
    {
        int fontButton, backgroundLabel, backgroundButton, backgroundCombo, left, center, right;
    };
    // The logic's handlers of the shared controls.
    struct Handlers
    {
        std::function<void()> alignLeft, alignCenter, alignRight, backgroundButton, backgroundCombo;
    };

    // A modal view of that title over a fixed area of that size.
    LXTextBoxOptionsView(const char* title, int width, int height);
    ~LXTextBoxOptionsView() override;

    // Places and registers the shared controls under the logic's IDs and
    // connects them to its handlers while the view's handlers are not
    // suppressed.
    template <class Logic> void PlaceTextBoxControls(Logic& logic, const Places& places)
    {
        Logic* l = &logic;
        PlaceTextBoxControls(IDs{Logic::kFontButtonID, Logic::kBackgroundLabelID, Logic::kBackgroundColorButtonID,
                                 Logic::kBackgroundColorComboID, Logic::kLeftRadioID, Logic::kCenterRadioID,
                                 Logic::kRightRadioID},
                             places,
                             Handlers{[l] { l->OnAlignLeft(); }, [l] { l->OnAlignCenter(); }, [l] { l->OnAlignRight(); },
                                      [l] { l->OnBackgroundColorButton(); },
                                      [l] { l->OnBackgroundColorComboChanged(); }});
    }
    void PlaceTextBoxControls(const IDs& ids, const Places& places, const Handlers& handlers);

    Gtk::Fixed fFixed;
    LXWidgetFontButton fFontButton;
    LXWidgetColorButton fBackgroundColorButton;
    LXWidgetColorCombo fBackgroundColorCombo;

private:
    Gtk::Label fFontLabel;
    Gtk::Label fBackgroundLabel;
    Gtk::Label fAlignmentLabel;
    Gtk::Label fNoteLabel;
};

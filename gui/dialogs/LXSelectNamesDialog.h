// The view of the select-names dialog: the instructions, eight rows (check
// buttons, or radio buttons in single-choice mode) beside a scroll bar, the
// caller's hidden button, and Help, Cancel and OK.
#pragma once

#include <cstdint>
#include <vector>

#include "core/dialogs/GSelectNamesDlg.h"
#include "gui/dialogs/LXDialog.h"

class LXSelectNamesDialog : public LXDialog
{
public:
    LXSelectNamesDialog(std::vector<cppstring>& names, int32_t helpPage, bool singleChoice, const cppstring& title,
                        const cppstring& instructions, std::vector<int32_t>* chosenIndices,
                        GSelectNamesHiddenButton* hiddenButton);
    ~LXSelectNamesDialog() override;

    // Makes the ninth radio button active, so that no row shows a choice.
    void SetDummyRadioButton(int radioControlID) override;

    GSelectNamesDlg& GetLogic() { return fLogic; }

private:
    bool OnScrollChange(Gtk::ScrollType type, double value);
    void OnRowToggled(int32_t row);

    GSelectNamesDlg fLogic;
    bool fSingleChoice;
    Gtk::Button fHiddenButton;
    Gtk::Label fInstructions;
    Gtk::HBox fHBox;
    Gtk::VBox fVBox;
    Gtk::VScrollbar fScrollBar;
    Gtk::CheckButton fChecks[GSelectNamesDlg::kRowCount];
    std::vector<Gtk::RadioButton*> fRadios;
};

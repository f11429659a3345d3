#include "gui/dialogs/LXSelectNamesDialog.h"

#include "core/dialogs/GDialogs.h"

LXSelectNamesDialog::LXSelectNamesDialog(std::vector<cppstring>& names, int32_t helpPage, bool singleChoice,
                                         const cppstring& title, const cppstring& instructions,
                                         std::vector<int32_t>* chosenIndices,
                                         GSelectNamesHiddenButton* hiddenButton)
    : LXDialog(true), fSingleChoice(singleChoice), fHiddenButton("Hidden Button"),
      fInstructions("Runtime instructions"), fHBox(false, 0), fVBox(false, 0)
{
    Gtk::VBox* content = get_vbox();
    // Long instructions wrap rather than widen the dialog past the screen.
    fInstructions.set_line_wrap(true);
    fInstructions.set_size_request(480, -1);
    fInstructions.set_alignment(0.0, 0.5);
    content->add(fInstructions);
    content->add(fHBox);
    content->add(fHiddenButton);
    fHBox.add(fVBox);
    fHBox.add(fScrollBar);
    RegisterControl(GSelectNamesDlg::kInstructionsLabelID, fInstructions);
    RegisterControl(GSelectNamesDlg::kScrollBarID, fScrollBar);
    RegisterControl(GSelectNamesDlg::kHiddenButtonID, fHiddenButton);

    if (fSingleChoice)
    {
        Gtk::RadioButton::Group group;
        for (int32_t k = 0; k <= GSelectNamesDlg::kRowCount; ++k)
            fRadios.push_back(new Gtk::RadioButton(group));
        for (int32_t row = 0; row < GSelectNamesDlg::kRowCount; ++row)
        {
            Gtk::RadioButton* radio = fRadios[size_t(row)];
            fVBox.add(*radio);
            RegisterControl(GSelectNamesDlg::kFirstRadioRowID + row, *radio);
            // A row that the toolkit turns off as another turns on is no
            // choice of the person's.
            radio->signal_toggled().connect([this, radio, row] {
                if (radio->get_active())
                    OnRowToggled(row);
            });
        }
    }
    else
        for (int32_t row = 0; row < GSelectNamesDlg::kRowCount; ++row)
        {
            fVBox.add(fChecks[row]);
            RegisterControl(GSelectNamesDlg::kFirstCheckRowID + row, fChecks[row]);
            fChecks[row].signal_toggled().connect([this, row] { OnRowToggled(row); });
        }

    fScrollBar.signal_change_value().connect(sigc::mem_fun(*this, &LXSelectNamesDialog::OnScrollChange), false);
    fHiddenButton.signal_clicked().connect(Forward(fLogic, &GSelectNamesDlg::OnHiddenButton));
    AddStandardButtons(true, true, true, [this] { return fLogic.OnOK(); }, [this] { fLogic.OnHelp(); });
    show_all_children();
    fLogic.Initialize(GetPlatformWindow(), &names, helpPage, singleChoice, title, instructions, chosenIndices,
                      hiddenButton);
}

LXSelectNamesDialog::~LXSelectNamesDialog()
{
    for (Gtk::RadioButton* radio : fRadios)
        delete radio;
}

void LXSelectNamesDialog::SetDummyRadioButton(int)
{
    if (fRadios.size() > size_t(GSelectNamesDlg::kRowCount))
        fRadios.back()->set_active(true);
}

bool LXSelectNamesDialog::OnScrollChange(Gtk::ScrollType type, double value)
{
    OnScroll(this, &fScrollBar, type, value);
    if (!IsSuppressed())
        fLogic.OnNameScroll();
    return true;
}

void LXSelectNamesDialog::OnRowToggled(int32_t row)
{
    if (!IsSuppressed())
        fLogic.OnNameButton(row);
}

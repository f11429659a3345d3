// The view of the "FFT Graph Options" dialog: every control at its fixed
// place, the logic's handlers reached while the view is not suppressed.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <functional>

#include "core/dialogs/GGraphFFTOptionsDlg.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/widgets/LXWidgetSymbolButton.h"
#include "gui/widgets/LXWidgetTree.h"
#include "gui/widgets/LXWidgets.h"

// Holds the widgets of the dialog as plain members on one fixed surface, beside the logic object
// that gives them meaning. Construction takes the options record; the Place helpers take a control
// with its id and position, and Forward wraps a member function of the logic as a callback that a
// signal can hold. An event then passes from the widget through that callback to the logic, with
// the suppression check in between. Callers can reach the logic and the fixed surface by
// reference.
struct SGUIGraphFFTOptions;

class LXGraphFFTOptionsDlg : public LXDialog
{
public:
    // The record must outlive the view.  Needs the main window.
    explicit LXGraphFFTOptionsDlg(SGUIGraphFFTOptions* options);
    ~LXGraphFFTOptionsDlg() override;

    // The reference points into the view, so it is good just as long as the view exists.
    GGraphFFTOptionsDlg& GetLogic() { return fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }

private:
    // Calls the logic's handler unless the view is suppressed.
    std::function<void()> Forward(void (GGraphFFTOptionsDlg::*handler)());
    // A frame takes no id, unlike the entries, checks, combos and colour buttons below, so it has
    // nothing for the logic to address it by.
    void PlaceFrame(Gtk::Frame& frame, const char* label, int x, int y, int width, int height);
    void PlaceEntry(Gtk::Entry& entry, int id, int x, int y, int width);
    void PlaceCheck(LXWidgetTriStateCheck& check, int id, const char* label, int x, int y, int width);
    void PlaceCombo(Gtk::ComboBoxText& combo, int id, int x, int y, int width);
    void PlaceColorButton(LXWidgetColorButton& button, int id, int x, int y);

    // Declared ahead of the widgets, so it is constructed before them and destroyed after them; a
    // signal sent while a widget goes down still finds a live logic object.
    GGraphFFTOptionsDlg fLogic;
    Gtk::Fixed fFixed;
    Gtk::Frame fTitleFrame;
    Gtk::Entry fTitle;
    LXWidgetSymbolButton fInsertSymbol{L"IDSX_SYMBOL_BUTTON_TITLE_TIP"};
    LXWidgetColorButton fTitleColorButton;
    LXWidgetColorCombo fTitleColor;
    Gtk::Frame fLegendFrame;
    LXWidgetTriStateCheck fLegend;
    LXWidgetTriStateCheck fPeakFrequency;
    Gtk::Frame fSettingsFrame;
    LXWidgetTriStateCheck fRemoveTrend;
    LXWidgetTriStateCheck fUseWindow;
    Gtk::Frame fGridFrame;
    Gtk::Label fMajorCaption;
    Gtk::ComboBoxText fMajorStyle;
    LXWidgetColorButton fMajorColorButton;
    LXWidgetColorCombo fMajorColor;
    Gtk::Label fMinorCaption;
    Gtk::ComboBoxText fMinorStyle;
    LXWidgetColorButton fMinorColorButton;
    LXWidgetColorCombo fMinorColor;
    Gtk::Frame fDefinitionFrame;
    Gtk::Label fBaseCaption;
    Gtk::ComboBoxText fBaseColumn;
    Gtk::Label fDataCaption;
    LXWidgetTree fDataColumns;
    Gtk::Frame fFrequencyFrame;
    LXWidgetTriStateCheck fFrequencyLog;
    Gtk::Label fFrequencyLabelCaption;
    Gtk::Entry fFrequencyLabel;
    Gtk::Label fFrequencyScalingCaption;
    Gtk::ComboBoxText fFrequencyScaling;
    Gtk::Label fFrequencyMinCaption;
    Gtk::Entry fFrequencyMin;
    Gtk::Label fFrequencyMaxCaption;
    Gtk::Entry fFrequencyMax;
    Gtk::Frame fAmplitudeFrame;
    LXWidgetTriStateCheck fAmplitudeLog;
    Gtk::Label fAmplitudeLabelCaption;
    Gtk::Entry fAmplitudeLabel;
    Gtk::Label fAmplitudeScalingCaption;
    Gtk::ComboBoxText fAmplitudeScaling;
    Gtk::Label fAmplitudeMinCaption;
    Gtk::Entry fAmplitudeMin;
    Gtk::Label fAmplitudeMaxCaption;
    Gtk::Entry fAmplitudeMax;
    Gtk::Frame fRangeFrame;
    LXWidgetTriStateCheck fRestrictRange;
    Gtk::Label fRangeFromCaption;
    Gtk::Entry fRangeFrom;
    Gtk::Label fRangeToCaption;
    Gtk::Entry fRangeTo;
};

// The view of the collection dialog: one notebook page at a time, the page
// of the collection mode being edited (time based or events with entry),
// every control at a fixed place.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <cstdint>
#include <vector>

#include "core/dialogs/GDataCollectionDialog.h"
#include "core/dialogs/GDataCollectionEWEPanel.h"
#include "core/dialogs/GDataCollectionTimePanel.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/widgets/LXWidgetSymbolButton.h"
#include "gui/widgets/LXWidgets.h"

class GCollectionRecord;

class LXDataCollectionLiteDlg : public LXTabbedDialog
{
public:
    // The record must outlive the view; it is written only by an accepted OK.
    explicit LXDataCollectionLiteDlg(GCollectionRecord* record);
    ~LXDataCollectionLiteDlg() override;

    // Leaves in the notebook only the page of the mode (none for a mode
    // without a page).
    void BuildPages(int32_t mode);
    // The panel of the working record's mode fills its page; page 0 shown.
    void InitializeActivePanel();
    // Either page's mode combo: the page of the chosen mode replaces the
    // shown one, filled from the working record.
    void OnModeChanged();
    // The shown page's controls into the working record, then the shell.
    bool OnOK();
    void OnHelp();

    GDataCollectionDialog& GetShell() { return fShell; }
    GDataCollectionTimePanel& GetTimePanel() { return fTimePanel; }
    GDataCollectionEWEPanel& GetEWEPanel() { return fEWEPanel; }
    Gtk::Fixed& GetTimePage() { return fTimePage; }
    Gtk::Fixed& GetEWEPage() { return fEWEPage; }

private:
    // One column of the events-with-entry page.
    struct EWEColumnWidgets
    {
        Gtk::Label nameLabel;
        Gtk::Entry name;
        LXWidgetSymbolButton nameSymbols{L"IDSX_SYMBOL_BUTTON_NAME_TIP"};
        Gtk::Label shortNameLabel;
        Gtk::Entry shortName;
        LXWidgetSymbolButton shortNameSymbols{L"IDSX_SYMBOL_BUTTON_SHORT_NAME_TIP"};
        Gtk::Label unitsLabel;
        Gtk::Entry units;
        LXWidgetSymbolButton unitsSymbols{L"IDSX_SYMBOL_BUTTON_UNITS_TIP"};
    };

    void BuildTimePage();
    void BuildEWEPage();
    void FitSamplesRow();
    // The warning under the information text gets the lines its text
    // needs, and the page the room for them.
    void FitTooManySamplesLabel();
    void PlaceEWEField(Gtk::Label& caption, const char* text, int captionX, int captionY, int captionWidth,
                       int captionID, Gtk::Entry& entry, int entryX, int entryY, int entryWidth, int entryHeight,
                       int entryID, Gtk::Button& symbols, int symbolsID);

    GDataCollectionDialog fShell;
    GDataCollectionTimePanel fTimePanel;
    GDataCollectionEWEPanel fEWEPanel;

    Gtk::Fixed fTimePage;
    Glib::ustring fTimeTab;
    Gtk::Label fTimeModeLabel;
    Gtk::ComboBoxText fTimeMode;
    Gtk::Label fLengthLabel;
    Gtk::Entry fLength;
    Gtk::ComboBoxText fTimeUnit;
    LXWidgetTriStateCheck fSampleAtZero;
    LXWidgetTriStateCheck fContinuous;
    Gtk::Frame fRateFrame;
    Gtk::Entry fRate;
    Gtk::Label fSamplesPerUnit;
    Gtk::Entry fPeriod;
    Gtk::Label fUnitsPerSample;
    Gtk::Label fSamplesCaption;
    Gtk::Label fSamples;
    Gtk::TextView fWarnings;
    Gtk::ScrolledWindow fWarningsScroll;
    Gtk::Label fTooManySamples;
    std::vector<sigc::connection> fLeaveConnections;

    Gtk::Fixed fEWEPage;
    Glib::ustring fEWETab;
    Gtk::Label fEWEModeLabel;
    Gtk::ComboBoxText fEWEMode;
    Gtk::Label fNumColumnsLabel;
    Gtk::ComboBoxText fNumColumns;
    EWEColumnWidgets fColumns[3];
    LXWidgetTriStateCheck fAverage;
    Gtk::Label fObjections;
};

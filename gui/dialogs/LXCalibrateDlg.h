// The view of the calibration dialog: four notebook pages (Sensor Info,
// Calibrate, Equation, Calibration Storage) over one record, every control
// at a fixed place and registered under its ID; it owns the shell and the
// page panels and forwards each control's signal to its panel.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <map>
#include <memory>

#include "core/dialogs/GCalibrateDlg.h"
#include "core/dialogs/GCalibrateEquationPanel.h"
#include "core/dialogs/GCalibrateLivePanel.h"
#include "core/dialogs/GCalibrateSensorInfoPanel.h"
#include "core/dialogs/GCalibrateStoragePanel.h"
#include "core/foundation/cppstring.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/widgets/LXWidgetSymbolButton.h"
#include "gui/widgets/LXWidgets.h"

struct SCalibrateDlgOptions;

class LXCalibrateDlg : public LXTabbedDialog
{
public:
    enum
    {
        kSensorInfoPage = 0,
        kCalibratePage = 1,
        kEquationPage = 2,
        kStoragePage = 3,
        kSymbolMenuBase = 4200
    };

    // The record must outlive the view; the view opens on its first page.
    LXCalibrateDlg(const cppstring& title, SCalibrateDlgOptions* record);
    // A live calibration still running is stopped while the controls exist.
    ~LXCalibrateDlg() override;

    // The panel of the page shown fills it from the record.
    void SetActivePageControls();
    // The hidden radio of the control's group becomes active; an ID of no
    // group does nothing.
    void SetDummyRadioButton(int radioControlID) override;
    // OK: a running live calibration asks first (Yes keeps the dialog and
    // the run); else the run stops and the dialog ends with OK.
    void OnOKClicked();

    GCalibrateDlg& GetShell() { return fShell; }
    GCalibrateSensorInfoPanel& GetSensorInfoPanel() { return fSensorInfoPanel; }
    GCalibrateLivePanel& GetLivePanel() { return fLivePanel; }
    GCalibrateEquationPanel& GetEquationPanel() { return fEquationPanel; }
    GCalibrateStoragePanel& GetStoragePanel() { return fStoragePanel; }
    Gtk::Fixed& GetPage(int index);
    // The storage group's radio that no visible choice is.
    Gtk::RadioButton* GetHiddenStorageRadio() const { return fHiddenStorageRadio.get(); }

private:
    void BuildButtons();
    void BuildSensorInfoPage();
    void BuildCalibratePage();
    void BuildEquationPage();
    void BuildStoragePage();
    // The storage page's signals go to its panel.
    void ConnectStoragePage();
    // A handler that does nothing while the view's handlers are suppressed.
    template <class F> auto Gated(F call)
    {
        return [this, call] {
            if (!IsSuppressed())
                call();
        };
    }

    // The logic, built first, given the view and the record last.
    GCalibrateDlg fShell;
    GCalibrateSensorInfoPanel fSensorInfoPanel;
    GCalibrateLivePanel fLivePanel;
    GCalibrateEquationPanel fEquationPanel;
    GCalibrateStoragePanel fStoragePanel;
    SCalibrateDlgOptions* fRecord;
    sigc::connection fPageSwitch;

    Gtk::Button fOK;
    Gtk::Button fCancel;
    Gtk::Button fHelp;

    // Page 0, "Sensor Info".
    Gtk::Fixed fInfoPage;
    Glib::ustring fInfoTab;
    Gtk::Label fInfoSensorName;
    Gtk::Label fInfoCalibrationCaption;
    Gtk::ComboBoxText fInfoCalibration;
    Gtk::Label fSupportURLCaption;
    Gtk::Button fSupportURL;
    Gtk::Label fSensorInfo;
    Gtk::Button fAdvanced;

    // Page 1, "Calibrate".
    Gtk::Fixed fLivePage;
    Glib::ustring fLiveTab;
    Gtk::Button fCalibrateNow;
    Gtk::Label fLiveUnitsCaption;
    Gtk::Entry fLiveUnits;
    LXWidgetSymbolButton fLiveUnitsSymbols{L"IDSX_SYMBOL_BUTTON_UNITS_TIP"};
    LXWidgetTriStateCheck fOnePoint;
    Gtk::Frame fSensorsFrame;
    LXWidgetTriStateCheck fSensorChecks[4];
    Gtk::Label fSensorReadings[4];
    Gtk::VScrollbar fSensorScroll;
    Gtk::Label fLiveSensorName;
    Gtk::Label fLiveCalibrationCaption;
    Gtk::ComboBoxText fLiveCalibration;
    Gtk::Frame fReadingFrames[3];
    Gtk::Label fReadingCaptions[3];
    Gtk::Entry fReadingValues[3];
    Gtk::Label fReadingUnits[3];
    Gtk::Button fKeep[3];

    // Page 2, "Equation".
    Gtk::Fixed fEquationPage;
    Glib::ustring fEquationTab;
    Gtk::Label fEquationSensorName;
    Gtk::Label fEquationCalibrationCaption;
    Gtk::ComboBoxText fEquationCalibration;
    Gtk::Label fEquationDescription;
    Gtk::Label fCoefficientCaptions[5];
    Gtk::Entry fCoefficients[5];
    Gtk::Label fEquationUnitsCaption;
    Gtk::Entry fEquationUnits;
    LXWidgetSymbolButton fEquationUnitsSymbols{L"IDSX_SYMBOL_BUTTON_UNITS_TIP"};
    Gtk::Label fApplyNote;
    Gtk::Button fApply;

    // Page 3, "Calibration Storage".
    Gtk::Fixed fStoragePage;
    Glib::ustring fStorageTab;
    Gtk::Label fStorageSensorName;
    Gtk::Label fStorageCalibrationCaption;
    Gtk::ComboBoxText fStorageCalibration;
    Gtk::Button fWriteCalibration;
    Gtk::Button fWriteFactoryDefaults;
    Gtk::Label fDefaultPageCaption;
    Gtk::ComboBoxText fDefaultPage;
    Gtk::Frame fRetrievalFrame;
    Gtk::Label fRetrievalCaption;
    Gtk::Label fStorageInfo;

    // Control ID -> the hidden radio of its group.
    std::map<int, Gtk::RadioButton*> fRadioMap;
    // The storage radios: the hidden one first (placed nowhere), then 2508,
    // 2506 and 2507.
    std::unique_ptr<Gtk::RadioButton> fHiddenStorageRadio;
    std::unique_ptr<Gtk::RadioButton> fStorageOnSensor;
    std::unique_ptr<Gtk::RadioButton> fStorageLocal;
    std::unique_ptr<Gtk::RadioButton> fStorageFile;
};

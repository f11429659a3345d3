// The interface box's window for small screens (596 x 396): the controls,
// IDs, handlers and refresh of the normal layout without the picture of the
// box, the digital channels under the analog ones, and the label texts
// scaled by the small layouts' font factor.
#pragma once

#include <memory>

#include "gui/windows/LXMBLTessoraInterfaceWindow.h"

class LXMBLTessoraInterfaceWindowSmallDlg : public LXMBLTessoraInterfaceWindow
{
public:
    static constexpr int kAreaWidth = 596;
    static constexpr int kAreaHeight = 396;

    // Hidden, its controls refreshed once.  The box's source must exist.
    explicit LXMBLTessoraInterfaceWindowSmallDlg(GMBLTessoraInterface* owner);
    ~LXMBLTessoraInterfaceWindowSmallDlg() override;

    // The six sites, update-OS, Identify, both catalogues and the check box.
    void EnableControls(bool enabled) override;
    void InitAnalogSensorList(const std::vector<SensorRecord>& records, const cppstring& title) override;
    void InitDigitalSensorList(const std::vector<SensorRecord>& records, const cppstring& title) override;

private:
    // The frames and texts at the factor times their font size.
    void ScaleFonts(double factor);

    // Made only on a display.
    std::unique_ptr<Controls> fControls;
};

// The interface box's window in its normal layout (890 x 388): the analog
// catalogue on the left, the four analog channels, the picture of the box,
// the two digital channels with the firmware line and the update-OS button,
// the digital catalogue on the right, and the waveform picture, the
// enhanced-timing check box, Help and Identify along the bottom.
#pragma once

#include <memory>

#include "gui/windows/LXMBLTessoraInterfaceWindow.h"

class LXMBLTessoraInterfaceWindowDlg : public LXMBLTessoraInterfaceWindow
{
public:
    static constexpr int kAreaWidth = 890;
    static constexpr int kAreaHeight = 388;

    // Hidden, its controls refreshed once.  The box's source must exist.
    explicit LXMBLTessoraInterfaceWindowDlg(GMBLTessoraInterface* owner);
    ~LXMBLTessoraInterfaceWindowDlg() override;

    // The six sites, update-OS, Identify, both catalogues and the check box.
    void EnableControls(bool enabled) override;
    void InitAnalogSensorList(const std::vector<SensorRecord>& records, const cppstring& title) override;
    void InitDigitalSensorList(const std::vector<SensorRecord>& records, const cppstring& title) override;

private:
    // Made only on a display.
    std::unique_ptr<Controls> fControls;
};

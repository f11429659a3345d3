// The interface window of the wireless sensor system: the unit's name, five
// sensor groups (a check box and a configure button in a frame), version,
// battery, Manage Memory, Identify and Help.  Its portable interface fills
// it by control ID.
#pragma once

#include <memory>

#include "gui/windows/LXInterfaceWindow.h"

class GMBLQuistrelInterface;

class LXMBLQuistrelInterfaceWindowDlg : public LXInterfaceWindow
{
public:
    static constexpr int kHelpID = 2179;
    static constexpr const wchar_t* kTitle = L"Hentax";
    static constexpr int kLayoutWidth = 366;
    static constexpr int kLayoutHeight = 330;

    // Hidden; its controls keep their construction texts.
    explicit LXMBLQuistrelInterfaceWindowDlg(GMBLQuistrelInterface* owner);
    ~LXMBLQuistrelInterfaceWindowDlg() override;

    // Nothing: the portable interface enables the controls.
    void EnableControls(bool enabled) override;

private:
    struct Controls;
    void Build(GMBLQuistrelInterface* owner);

    // Made only on a display.
    std::unique_ptr<Controls> fControls;
};

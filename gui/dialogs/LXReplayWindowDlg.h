// The replay window's view: the data-set list, the speed entry and slider,
// Repeat, Hide Data, Pause/Resume, Go/Stop, help and close.  Its logic
// (GReplayWindow) owns it; each control forwards the person's action to
// one handler of the logic while the view is not suppressed.
#pragma once

#include <memory>

#include "gui/dialogs/LXUtilityWindow.h"

class GReplayWindow;

class LXReplayWindowDlg : public LXUtilityWindow
{
public:
    explicit LXReplayWindowDlg(GReplayWindow* logic);
    ~LXReplayWindowDlg() override;

    // The close button hides the window, unless the program is changing
    // the controls.
    void CancelDialog() override;

private:
    struct Controls;
    void Build();

    GReplayWindow* fLogic;
    // Made only on a display.
    std::unique_ptr<Controls> fControls;
};

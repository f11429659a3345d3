// The view of the "Text Options" dialog.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/dialogs/GTextOptionsDlg.h"
#include "gui/dialogs/LXTextBoxOptionsView.h"
#include "gui/widgets/LXWidgets.h"

class LXTextOptionsDlg : public LXTextBoxOptionsView
{
public:
    // The record must outlive the view.  Needs the main window.
    explicit LXTextOptionsDlg(SGUITextDlgOptions* options);
    ~LXTextOptionsDlg() override;

    GTextOptionsDlg& GetLogic() { return fLogic; }

private:
    GTextOptionsDlg fLogic;
    LXWidgetTriStateCheck fMakeAllTextVisibleCheck;
};

// The calculated-column dialog's shell: opens the right page, validates the
// definition page and then the options page on OK, remembers the page an
// edit last ended on and sends Help to the page that shows.
#pragma once

#include <cstdint>

#include "core/dialogs/GXPlatformDlg.h"

struct GCalcColumnOptions;
class GCalcColumnDefPanel;
class GColumnOptionsPanel;

class GCalcColumnOptsDlg : public GXPlatformDlg
{
public:
    enum
    {
        kDefinitionPage = 0,
        kOptionsPage = 1
    };

    GCalcColumnOptsDlg();
    ~GCalcColumnOptsDlg() override;

    // Keeps the four (none owned); when editing, shows the remembered page.
    void Initialize(void* view, GCalcColumnOptions* options, GCalcColumnDefPanel* definition,
                    GColumnOptionsPanel* columnOptions);
    // The OK button: both pages' controls into the record, then OnOK.
    bool OnOKPressed();
    // Checks the pages in order; a page at fault shows with the focus on
    // the control at fault.  True lets the dialog close.
    bool OnOK() override;
    void OnHelp() override;

    // The page an edit last closed with OK on (process-wide, from 0).
    static int32_t GetRememberedPage();
    static void SetRememberedPage(int32_t page);

private:
    void ShowFault(int32_t page, int32_t controlID);

    GCalcColumnOptions* fOptions = nullptr;
    GCalcColumnDefPanel* fDefinition = nullptr;
    GColumnOptionsPanel* fColumnOptions = nullptr;
};

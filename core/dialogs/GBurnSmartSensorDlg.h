// The logic of the "Set Sensor Calibration" dialog: whether the calibration
// goes to a new page of the smart sensor's record or replaces a page other
// than page 0, and which page becomes the default.  OK writes the choice.
#pragma once

#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GXPlatformDlg.h"
#include "core/foundation/cppstring.h"

class GBurnSmartSensorDlg : public GXPlatformDlg
{
public:
    enum
    {
        kWarningLabelID = 2497,
        kAddPageRadioID = 2410,
        kReplaceRadioID = 2411,
        kReplacedPageComboID = 1583,
        kPreviousDefaultLabelID = 2623,
        kDefaultPageCaptionID = 2622,
        kDefaultPageComboID = 1584,
        kHelpPage = 93
    };

    void Initialize(void* window, SensorPageChoice* choice);
    // Refills the default-page list selecting the row, or the current row
    // for -1; a row beyond the list falls back to the previous default.
    void RebuildDefaultPageList(int selection);
    void OnAddPageClicked();
    void OnReplaceClicked();
    void OnReplacedPageChanged();
    bool OnOK() override;
    void OnHelp() override;

    // Page i's name with the units text (pages count from 0).
    static cppstring PageName(int page, const cppstring& units);

private:
    bool IsAddPage() const;
    int Row(int controlID) const;

    SensorPageChoice* fChoice = nullptr;
};

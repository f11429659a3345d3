// The logic of the oval and rectangle options dialog: the edge colour and
// thickness and the interior colour or transparency of the selected shapes.
#pragma once

#include "core/dialogs/GXPlatformDlg.h"

struct SGUIOvalAndRectDlgOptions;

class GOvalAndRectOptionsDlg : public GXPlatformDlg
{
public:
    enum
    {
        kThicknessListID = 2318,
        kContentColorComboID = 2319,
        kContentColorButtonID = 2320,
        kEdgeColorComboID = 2321,
        kEdgeColorButtonID = 2322,
        kOvalHelpPage = 14,
        kRectangleHelpPage = 15,
        kThicknessCount = 7
    };

    GOvalAndRectOptionsDlg() = default;
    ~GOvalAndRectOptionsDlg() override;

    // Keeps the view and the record (the caller's), sets the title by the
    // record's kind and fills the controls.
    void Initialize(void* view, SGUIOvalAndRectDlgOptions* options);
    // Reads the controls into the record; never refuses.  With no thickness
    // row chosen the thickness is kept and not applied.
    bool OnOK() override;
    void OnHelp() override;

    // A cancelled colour chooser leaves the control and the flag as they were.
    void OnEdgeColorComboChanged();
    void OnEdgeColorButton();
    void OnEdgeThicknessChanged();
    void OnContentColorComboChanged();
    void OnContentColorButton();

private:
    SGUIOvalAndRectDlgOptions* fOptions = nullptr;
};

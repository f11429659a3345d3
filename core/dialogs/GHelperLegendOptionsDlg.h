// The logic of the "Legend Options" dialog: the font face and size of
// legends.  The person's change of a box makes it determinate; a typed size
// is stored as read.
#pragma once

#include "core/dialogs/GXPlatformDlg.h"

struct SGUIHelperFontDlgOptions;

class GHelperLegendOptionsDlg : public GXPlatformDlg
{
public:
    enum
    {
        kFaceID = 2211,
        kSizeID = 2212,
        kHelpPage = 23
    };
    GHelperLegendOptionsDlg() = default;
    ~GHelperLegendOptionsDlg() override;

    void Initialize(void* view, SGUIHelperFontDlgOptions* options);
    bool OnOK() override;
    void OnHelp() override;
    void OnFaceChanged();
    void OnSizeChanged();

private:
    SGUIHelperFontDlgOptions* fOptions = nullptr;
};

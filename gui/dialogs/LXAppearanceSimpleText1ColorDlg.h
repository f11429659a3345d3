// The "Appearance" view with the font and the text colour only.
#pragma once

#include "gui/dialogs/LXAppearanceDlg.h"

class LXAppearanceSimpleText1ColorDlg : public LXAppearanceDlg
{
public:
    explicit LXAppearanceSimpleText1ColorDlg(SGUIHelperDataAppearance* options);
    ~LXAppearanceSimpleText1ColorDlg() override;
};

// The "Appearance" view with the font, the text and the background colour.
#pragma once

#include "gui/dialogs/LXAppearanceDlg.h"

class LXAppearanceSimpleTextDlg : public LXAppearanceDlg
{
public:
    explicit LXAppearanceSimpleTextDlg(SGUIHelperDataAppearance* options);
    ~LXAppearanceSimpleTextDlg() override;
};

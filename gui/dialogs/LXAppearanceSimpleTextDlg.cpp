/*
 * Gives the shared appearance view a fixed layout that includes the background colour row;
 * everything else comes from the base class.
 */
#include "gui/dialogs/LXAppearanceSimpleTextDlg.h"

namespace
{
// The colour frame ends at 74 + 88 = 162 of 170, which leaves room for the background combo,
// ending at 124 + 28 = 152.
const LXAppearanceDlg::Layout kSimpleTextLayout = {"Appearance", 432, 170,
                                         {10, 8, 410, 60}, {22, 26, 324, 28}, {10, 74, 410, 88},
                                         {70, 98, 36, 16}, {110, 92, 26, 24}, {146, 92, 264, 28},
                                         true,
                                         {22, 132, 84, 16}, {112, 126, 26, 24}, {146, 124, 264, 28}};
}

LXAppearanceSimpleTextDlg::LXAppearanceSimpleTextDlg(SGUIHelperDataAppearance* options)
    : LXAppearanceDlg(options, kSimpleTextLayout)
{
}

LXAppearanceSimpleTextDlg::~LXAppearanceSimpleTextDlg() = default;

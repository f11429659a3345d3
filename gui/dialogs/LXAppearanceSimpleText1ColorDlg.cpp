/*
 * Gives the shared appearance view one fixed layout, passed on with the options record; the class
 * adds no behaviour of its own.
 */
#include "gui/dialogs/LXAppearanceSimpleText1ColorDlg.h"

namespace
{
// The flag is false, so the three background boxes stay zero; the colour frame ends at 76 + 58 =
// 134 of 138.
const LXAppearanceDlg::Layout kSimpleText1ColorLayout = {"Appearance", 452, 138,
                                         {6, 4, 434, 66}, {22, 26, 338, 28}, {6, 76, 434, 58},
                                         {70, 98, 36, 16}, {110, 92, 26, 24}, {142, 92, 284, 28},
                                         false,
                                         {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
}

LXAppearanceSimpleText1ColorDlg::LXAppearanceSimpleText1ColorDlg(SGUIHelperDataAppearance* options)
    : LXAppearanceDlg(options, kSimpleText1ColorLayout)
{
}

LXAppearanceSimpleText1ColorDlg::~LXAppearanceSimpleText1ColorDlg() = default;

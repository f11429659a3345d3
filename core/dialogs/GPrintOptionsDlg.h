// The record of the Print Options dialog: the ten printing preferences.
#pragma once

#include "core/foundation/cppstring.h"

struct SPrintDlgOptions
{
    bool AlwaysShowDialog = true;
    bool ShowFooter = false;
    cppstring FooterName;
    cppstring FooterComment;
    bool ShowFooterDate = true;
    bool ShowFooterPageTitle = true;
    bool ShowFooterPageNumber = true;
    bool ShowFooterFileName = false;
    bool PrintGridLinesBlack = true;
    bool PrintRainbow = false;
};

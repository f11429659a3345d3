#include "core/dialogs/GPageOptionsDlg.h"

namespace
{
const double kGraphPaperSpacings[] = {0.125, 0.25, 0.5};
const int kGraphPaperCount = int(sizeof(kGraphPaperSpacings) / sizeof(kGraphPaperSpacings[0]));
}   // namespace

double GPageOptionsDlg::GetGraphPaperSpacing(int index)
{
    return index >= 0 && index < kGraphPaperCount ? kGraphPaperSpacings[index] : -1.0;
}

int GPageOptionsDlg::GetGraphPaperIndex(double spacing)
{
    for (int i = 0; i < kGraphPaperCount; ++i)
        if (kGraphPaperSpacings[i] == spacing)
            return i;
    return -1;
}

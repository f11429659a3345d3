// The page options dialog's logic.  For now only its graph-paper choices:
// the line spacings it offers, in inches.
#pragma once

class GPageOptionsDlg
{
public:
    // 0.125, 0.25 and 0.5 for the indices 0 to 2; -1.0 for any other.
    static double GetGraphPaperSpacing(int index);
    // The index of the first choice equal to the spacing; -1 for none.
    static int GetGraphPaperIndex(double spacing);
};

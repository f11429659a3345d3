// The logic of the "Examine Options" dialog: the font face and size of
// examine boxes.  A typed size is kept within 8..72.
#pragma once

#include <vector>

#include "core/dialogs/GXPlatformDlg.h"
#include "core/foundation/cppstring.h"

struct SGUIHelperFontDlgOptions;

class GHelperExamineOptionsDlg : public GXPlatformDlg
{
public:
    enum
    {
        kFaceID = 2005,
        kSizeID = 2006
    };
    GHelperExamineOptionsDlg() = default;
    ~GHelperExamineOptionsDlg() override;

    void Initialize(void* view, SGUIHelperFontDlgOptions* options);
    bool OnOK() override;

    // The standard font sizes as decimal texts, in table order.
    static std::vector<cppstring> SizeTexts();

private:
    SGUIHelperFontDlgOptions* fOptions = nullptr;
};

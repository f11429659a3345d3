// The logic of the "Set Motion Detector Offset" dialog: the offset typed in
// an entry, its unit shown beside it.
#pragma once

#include "core/dialogs/GXPlatformDlg.h"
#include "core/foundation/cppstring.h"

struct GSetOffsetOptions;

class GSetOffsetDlg : public GXPlatformDlg
{
public:
    enum
    {
        kOffsetEditID = 2562,
        kUnitsLabelID = 2563,
        kHelpPage = 118
    };

    GSetOffsetDlg() = default;
    ~GSetOffsetDlg() override;

    // Keeps the view and the record (the caller's) and fills the controls.
    void Initialize(void* window, GSetOffsetOptions* options);
    // The person changed the offset: stored when it is a number; OK is
    // enabled only then.
    void OnOffsetChanged();
    // True when the typed offset is a number.
    bool OnOK() override;
    void OnHelp() override;

private:
    GSetOffsetOptions* fOptions = nullptr;
};

// The logic of the "Data Set Options" dialog: the name and comments of one
// data set, and the time its data were collected.
#pragma once

#include "core/dialogs/GXPlatformDlg.h"

struct GDataSetOptions;

class GDataSetOptionsDlg : public GXPlatformDlg
{
public:
    enum
    {
        kCollectionTimeID = 1913,
        kCollectionTimeCaptionID = 1914,
        kCommentsID = 1915,
        kHiddenCheckID = 1916,
        kNameEditID = 1917,
        kSourceID = 1918,
        kSourceCaptionID = 1919,
        kHelpPage = 34
    };

    GDataSetOptionsDlg() = default;
    ~GDataSetOptionsDlg() override;

    // Keeps the view and the record (the caller's) and fills the controls.
    void Initialize(void* view, GDataSetOptions* options);
    // Reads the controls into the record, then checks the name: an empty
    // one is refused, one that another data set bears is asked about.
    bool OnOK() override;
    void OnHelp() override;

private:
    GDataSetOptions* fOptions = nullptr;
};

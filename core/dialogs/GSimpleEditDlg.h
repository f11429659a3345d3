// The logic of the simple edit dialog: one line of text, any text accepted.
#pragma once

#include "core/dialogs/GXPlatformDlg.h"

struct GSimpleEditRecord;

class GSimpleEditDlg : public GXPlatformDlg
{
public:
    enum
    {
        kTextEditID = 2566
    };

    GSimpleEditDlg() = default;
    ~GSimpleEditDlg() override;

    // Keeps the view and the caller's record; sets the title and the text.
    void Initialize(void* window, GSimpleEditRecord* record);
    // The entry's text into the record.
    bool OnOK() override;

private:
    GSimpleEditRecord* fRecord = nullptr;
};

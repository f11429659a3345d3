/*
 * Lends a title and one line of text from the caller's record to a dialog and writes the text back
 * on OK.
 */
#include "core/dialogs/GSimpleEditDlg.h"

#include "core/dialogs/GDialogs.h"
#include "core/foundation/GAssert.h"

GSimpleEditDlg::~GSimpleEditDlg() = default;

void GSimpleEditDlg::Initialize(void* window, GSimpleEditRecord* record)
{
    OSAssert(window != nullptr && record != nullptr, "GSimpleEditDlg", "Initialize", 11);
    if (window == nullptr || record == nullptr)
        return;
    fPlatformWindow = window;
    fRecord = record;
    OSSetDialogTitle(fPlatformWindow, fRecord->title);
    OSSetControlText(fPlatformWindow, kTextEditID, fRecord->value);
}

bool GSimpleEditDlg::OnOK()
{
    // The record is null here if Initialize turned its arguments down; OK is still accepted then.
    if (fRecord != nullptr)
        OSGetControlText(fPlatformWindow, kTextEditID, &fRecord->value);
    return true;
}

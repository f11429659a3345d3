/*
 * Edits an offset in the caller's record as it is typed: OnOffsetChanged stores each finite number
 * at once, and OnOK reads the entry again before it agrees to close. Zero and negative offsets are
 * accepted, since finiteness is the only test. Initialize must supply the window first; the record
 * may be null, in which case the entry is still checked but nothing is stored.
 */
#include "core/dialogs/GSetOffsetDlg.h"

#include <cmath>

#include "core/dialogs/GDialogs.h"
#include "core/resources/GHelpPages.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"

GSetOffsetDlg::~GSetOffsetDlg() = default;

void GSetOffsetDlg::Initialize(void* window, GSetOffsetOptions* options)
{
    fPlatformWindow = window;
    fOptions = options;
    if (fOptions == nullptr)
        return;
    // An offset that is not a finite number shows the not-a-number text.
    OSSetControlText(fPlatformWindow, kOffsetEditID,
                     std::isfinite(fOptions->offset) ? ConvertRealToString(fOptions->offset, 3, 0, false)
                                                     : GetStringByKey(L"IDSX_NOT_A_NUMBER"));
    // A unit text given by the caller wins; otherwise units 1 means metres and every other value
    // means feet.
    OSSetControlText(fPlatformWindow, kUnitsLabelID,
                     !fOptions->unitsText.empty()
                         ? fOptions->unitsText
                         : GetStringByKey(fOptions->units == 1 ? L"IDSX_SENSORMAP_UNITS_METERS"
                                                               : L"IDSX_SENSORMAP_UNITS_FEET"));
}

void GSetOffsetDlg::OnOffsetChanged()
{
    cppstring text;
    OSGetControlText(fPlatformWindow, kOffsetEditID, &text);
    const double value = ConvertStringToReal(text);
    const bool valid = std::isfinite(value);
    // Invalid text leaves the last finite offset in the record.
    if (valid && fOptions != nullptr)
        fOptions->offset = value;
    OSEnableControl(fPlatformWindow, kDialogOKControl, valid);
}

bool GSetOffsetDlg::OnOK()
{
    cppstring text;
    OSGetControlText(fPlatformWindow, kOffsetEditID, &text);
    const double value = ConvertStringToReal(text);
    if (!std::isfinite(value))
        return false;
    if (fOptions != nullptr)
        fOptions->offset = value;
    return true;
}

void GSetOffsetDlg::OnHelp() { OSDisplayHTMLHelpPage(kHelpPage); }

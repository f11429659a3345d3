/*
 * Shows a coefficient's step in an entry and copies it to the caller's record only when OnOK
 * accepts it. Initialize has to run first, because the handlers work on the window and record it
 * keeps. ReadDelta does the parsing and the check for both OnDeltaChanged and OnOK, so the
 * button's state and the final answer follow one rule.
 */
#include "core/dialogs/GSetDeltaDlg.h"

#include <cmath>

#include "core/dialogs/GDialogs.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"

GSetDeltaDlg::~GSetDeltaDlg() = default;

bool GSetDeltaDlg::IsAcceptableDelta(double value) { return std::isfinite(value) && value != 0.0; }

void GSetDeltaDlg::Initialize(void* window, SetDeltaRecord* record)
{
    fPlatformWindow = window;
    fRecord = record;
    if (fRecord == nullptr)
        return;
    OSSetControlText(fPlatformWindow, kInstructionsID, GetStringByKey(L"IDSX_SET_DELTA_INSTRUCTIONS"));
    OSSetControlText(fPlatformWindow, kCoefficientID,
                     ReplaceAll(GetStringByKey(L"IDSX_SET_DELTA_COEFFICIENT"),
                                GetStringByKey(L"IDSX_SET_DELTA_COEFFICIENT_SUB"), fRecord->coefficientName));
    const double delta = fRecord->delta;
    OSSetControlText(fPlatformWindow, kDeltaID,
                     std::isfinite(delta) ? ConvertRealToString(delta, 3, 0, false)
                                          : GetStringByKey(L"IDSX_NOT_A_NUMBER"));
}

// *value is written even when the result is false, so callers test the result before using it.
bool GSetDeltaDlg::ReadDelta(double* value) const
{
    cppstring text;
    OSGetControlText(fPlatformWindow, kDeltaID, &text);
    *value = ConvertStringToReal(text);
    return IsAcceptableDelta(*value);
}

void GSetDeltaDlg::OnDeltaChanged()
{
    double value = 0.0;
    OSEnableControl(fPlatformWindow, kDialogOKControl, ReadDelta(&value));
}

bool GSetDeltaDlg::OnOK()
{
    double value = 0.0;
    if (fRecord == nullptr || !ReadDelta(&value))
        return false;
    fRecord->delta = value;
    return true;
}

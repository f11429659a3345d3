/*
 * Edits a time interval and its unit in the caller's record. Initialize shows both,
 * OnIntervalChanged stores each parsed value and enables OK for a finite number above 0, and OnOK
 * reads both controls again. The record's timeUnit is the zero-based row of the unit list, so the
 * order of that list gives the number its meaning.
 */
#include "core/dialogs/GSetRadiationIntervalDlg.h"

#include <cmath>
#include <vector>

#include "core/dialogs/GDialogs.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/resources/GHelpPages.h"

namespace
{
constexpr int32_t kTimeUnitRows = 4;
constexpr int32_t kSecondsRow = 1;

bool IsAcceptedInterval(double value) { return std::isfinite(value) && value > 0.0; }
}

GSetRadiationIntervalDlg::~GSetRadiationIntervalDlg() = default;

void GSetRadiationIntervalDlg::Initialize(void* window, SetRadiationIntervalRecord* record)
{
    fPlatformWindow = window;
    fRecord = record;
    if (fRecord == nullptr)
        return;
    OSSetControlText(fPlatformWindow, kIntervalEditID, ConvertRealToString(fRecord->interval, 3, kRealFormatGeneral));
    const std::vector<cppstring> names = GetTimeUnitNameList(false, true, 0);
    int32_t row = fRecord->timeUnit;
    // A unit outside the list opens on row 1, so a timeUnit of 7 shows seconds; the record itself
    // keeps the 7 until OnOK.
    if (row < 0 || row >= kTimeUnitRows || size_t(row) >= names.size())
        row = kSecondsRow;
    // Checked again because the fallback row may itself lie beyond a list of fewer than two names.
    OSSetListItems(fPlatformWindow, kTimeUnitComboID, names, size_t(row) < names.size() ? names[size_t(row)] : cppstring(),
                   row);
}

void GSetRadiationIntervalDlg::OnIntervalChanged()
{
    cppstring text;
    OSGetControlText(fPlatformWindow, kIntervalEditID, &text);
    const double value = ConvertStringToReal(text);
    // Stored before the check, so the record also takes on values for which OK is disabled.
    if (fRecord != nullptr)
        fRecord->interval = value;
    OSEnableControl(fPlatformWindow, kDialogOKControl, IsAcceptedInterval(value));
}

bool GSetRadiationIntervalDlg::OnOK()
{
    if (fRecord == nullptr)
        return false;
    cppstring text;
    OSGetControlText(fPlatformWindow, kIntervalEditID, &text);
    fRecord->interval = ConvertStringToReal(text);
    int row = -1;
    OSGetListSelection(fPlatformWindow, kTimeUnitComboID, &row);
    // Only a row of the list is a unit; without one a unit outside the
    // list becomes the seconds the dialog opened on.
    if (row >= 0 && row < kTimeUnitRows)
        fRecord->timeUnit = row;
    else if (fRecord->timeUnit < 0 || fRecord->timeUnit >= kTimeUnitRows)
        fRecord->timeUnit = kSecondsRow;
    // The interval and unit are already written by now; the result only says whether the interval
    // is accepted.
    return IsAcceptedInterval(fRecord->interval);
}

void GSetRadiationIntervalDlg::OnHelp() { OSDisplayHTMLHelpPage(kHelpPage); }

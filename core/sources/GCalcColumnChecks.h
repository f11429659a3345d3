// The checks behind the calculated-column dialog: the definition as the user
// confirms it, and whether the equation can show a live readout.
#pragma once

#include <cstdint>

#include "core/foundation/cppstring.h"

struct GCalcColumnOptions;

// Results of ValidateCalcColumnMultiDlgOptions: the field the dialog returns to.
enum : int32_t
{
    kCalcColumnValid = 0,
    kCalcColumnNameError = 1,
    kCalcColumnShortNameDeclined = 2,
    kCalcColumnEquationError = 3
};

// Checks the changed name, short name and equation of the record against the
// data sets that hold (editing) or are to receive (new column) the column.
// Every refusal is shown to the user here; the record is not changed.
int32_t ValidateCalcColumnMultiDlgOptions(const GCalcColumnOptions& options);

// True when the equation names (plain or full name, blanks ignored) a column
// of the latest data set that is, or is computed from, a sensor's first column.
bool IsShowShowLiveReadoutControl(cppstring equation);

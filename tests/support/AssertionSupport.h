// Runs code that may end in a failed internal check, with the dialogs
// scripted and the process exit turned into a thrown ProcessExit.
#pragma once

#include "core/foundation/GAssert.h"
#include "tests/support/KelmoraTestSupport.h"

// True when the call ended in a failed assertion; the assertion state is
// reset afterwards.  Installs and removes the dialog and exit hooks itself.
template <class Call> bool EndsInAssertion(Call call)
{
    ScriptedDialogs dialogs;
    ThrowingProcessExit exit;
    try
    {
        call();
    }
    catch (const ProcessExit&)
    {
        ResetAssertStateForTesting();
        return true;
    }
    return false;
}

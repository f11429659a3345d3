/*
 * Traces a failed allocation first, then shows it in a message box.
 */
#include "core/foundation/GException.h"

#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GTrace.h"

void OSHandleBadAllocObject()
{
    Trace(L"Bad allocation.", "GException_Linux", "OSHandleBadAllocObject", 9);
    MessageBox(L"Bad Allocation");
}

#include "GException.h"

#include "GMessageBox.h"
#include "GTrace.h"

void OSHandleBadAllocObject()
{
    Trace(L"Bad allocation.", "GException_Linux", "OSHandleBadAllocObject", 9);
    MessageBox(L"Bad Allocation");
}

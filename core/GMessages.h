// Message numbers shared between objects.
#pragma once

enum
{
    kMsgDebugDump = 57,            // every object traces a description of its state
    kMsgGetDecimalSeparator = 59   // data: wchar_t* that receives the decimal separator
};

#include "GApplicationBrain.h"

#include <cstdlib>
#include <ctime>

#include "GAssert.h"
#include "GFileIO.h"
#include "GMessages.h"
#include "GPreferences.h"
#include "GTextUtils.h"
#include "GTrace.h"

namespace
{
GApplicationBrain* gAppBrain = nullptr;
}

GApplicationBrain::GApplicationBrain()
{
    OSAssert(gAppBrain == nullptr, "GApplicationBrain", "GApplicationBrain", __LINE__);
    gAppBrain = this;
    fPreferences = new GPreferences();
    InitTagTypes();
    std::srand(unsigned(std::time(nullptr)));
}

GApplicationBrain::~GApplicationBrain()
{
    CloseLogFile();
    delete fPreferences;
    fPreferences = nullptr;
    if (gAppBrain == this)
        gAppBrain = nullptr;
}

int GApplicationBrain::Message(int message, void* data)
{
    switch (message)
    {
    case kMsgDebugDump:
        Trace(L"GApplicationBrain ID: 2\n");
        return 0;
    case kMsgGetDecimalSeparator:
        OSAssert(data != nullptr && fPreferences != nullptr, "GApplicationBrain", "Message", __LINE__);
        *static_cast<wchar_t*>(data) = fPreferences->DecimalSeparator;
        return 0;
    default:
        return 0;
    }
}

GApplicationBrain* GetAppBrain() { return gAppBrain; }

GPreferences* GetAppPrefs()
{
    OSAssert(gAppBrain != nullptr && gAppBrain->GetPreferences() != nullptr, "GApplicationBrain", "GetAppPrefs",
             __LINE__);
    return gAppBrain->GetPreferences();
}

cppstring GetApplicationName() { return L"Kelmora"; }

int MessageToAppBrain(int message, void* data)
{
    if (gAppBrain == nullptr)
        return -1;
    return gAppBrain->Message(message, data);
}

// The coordinator's start-up and its auto-ID file timer.
#include "core/collection/GMBLBrain.h"

#include "core/foundation/GAssert.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"

namespace
{
constexpr int32_t kAutoIDFileTimerMilliseconds = 5000;
constexpr int32_t kPostOpenTimerMilliseconds = 5000;
}

void GMBLBrain::Initialize()
{
    PostAsyncMessageToID(kStdTypeAppBrain, kMsgCheckRecoveryFile, "GMBLBrain", "Initialize", __LINE__);
}

void GMBLBrain::StartOpenAutoIDFileTimer()
{
    OSAssert(fAutoIDFileTimer == nullptr, "GMBLBrain", "StartOpenAutoIDFileTimer", __LINE__);
    fAutoIDFileTimer.reset(new GMessageTimer());
    fAutoIDFileTimer->SetTimer(kAutoIDFileTimerMilliseconds, this, kMsgAutoIDFileTimer, nullptr);
    fAutoIDFileTimer->OSStartTimer();
}

void GMBLBrain::ClearAutoIDFileTimer()
{
    if (fAutoIDFileTimer == nullptr)
        return;
    fAutoIDFileTimer->OSStopTimer();
    fAutoIDFileTimer.reset();
}

void GMBLBrain::StartPostOpenTimer()
{
    if (fPostOpenTimer == nullptr)
    {
        fPostOpenTimer.reset(new GMessageTimer());
        fPostOpenTimer->SetTimer(kPostOpenTimerMilliseconds, this, kMsgPostOpenSettled, nullptr);
    }
    fPostOpenTimer->OSStartTimer();
}

void GMBLBrain::ClearPostOpenTimer()
{
    if (fPostOpenTimer == nullptr)
        return;
    fPostOpenTimer->OSStopTimer();
    fPostOpenTimer.reset();
}

// The coordinator's start-up and its auto-ID file timer.
#include "core/collection/GMBLBrain.h"

#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/GMBLSensorMap.h"
#include "core/sensors/SensorCatalogue.h"

namespace
{
constexpr int32_t kAutoIDFileTimerMilliseconds = 5000;
constexpr int32_t kPostOpenTimerMilliseconds = 5000;
}

void GMBLBrain::Initialize()
{
    // Starts false, so the user sees the message only if InitMap sets it. A damaged map does not
    // stop the start-up; the auto-ID values are still read.
    bool damaged = false;
    InitMap(&damaged);
    Trace(L"Sensor map read: " + ConvertUnsignedLongToString(uint32_t(SensorCatalogue::Get().Size())) + L" sensors",
          "GMBLBrain", "Initialize", __LINE__);
    if (damaged)
        MessageBox(GetStringByKey(L"IDSX_SENSORMAP_NOT_READ"));
    fAutoIDEntries = ReadAutoIDValuesFile(OSGetSupportFolder() + L"QKAutoIDValuesToFiles.dat");
    // Posted last, once the sensor map and the auto-ID entries are loaded, so the handler of the
    // message can count on both steps having run.
    PostAsyncMessageToID(kStdTypeAppBrain, kMsgCheckRecoveryFile, "GMBLBrain", "Initialize", __LINE__);
}

// Expects no timer to exist. Call ClearAutoIDFileTimer before starting a second one.
void GMBLBrain::StartOpenAutoIDFileTimer()
{
    OSAssert(fAutoIDFileTimer == nullptr, "GMBLBrain", "StartOpenAutoIDFileTimer", __LINE__);
    fAutoIDFileTimer.reset(new GMessageTimer());
    // The period, the receiver and the message are set before the timer starts, so it cannot run
    // without them.
    fAutoIDFileTimer->SetTimer(kAutoIDFileTimerMilliseconds, this, kMsgAutoIDFileTimer, nullptr);
    fAutoIDFileTimer->OSStartTimer();
}

// Harmless when no timer exists. Stopping comes before the reset because the reset deletes the
// timer; the null left behind is what StartOpenAutoIDFileTimer asserts.
void GMBLBrain::ClearAutoIDFileTimer()
{
    if (fAutoIDFileTimer == nullptr)
        return;
    fAutoIDFileTimer->OSStopTimer();
    fAutoIDFileTimer.reset();
}

// Unlike the auto-ID timer, this one may be started repeatedly: the first call creates and sets it
// up, and later calls start the same object again until ClearPostOpenTimer deletes it.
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

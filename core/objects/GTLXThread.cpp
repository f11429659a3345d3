/*
 * Runs a worker's body: a begin check, the work function in a loop with pauses, then an end check.
 * The owner steers it through atomic flags, which Main looks at before each work call; a pending
 * stop is served before a pending start. A failed begin check skips both the work and the end
 * check.
 */
#include "core/objects/GTLXThread.h"

#include "core/foundation/GAssert.h"
#include "core/foundation/GUtils.h"

namespace
{
// The pause after OSThreadSleep between two work calls.
constexpr int kPauseAfterThreadSleepMs = 30;

// Clears the alive flag however the body ends.
class AliveUntilExit
{
public:
    explicit AliveUntilExit(std::atomic<bool>& alive) : fAlive(alive) {}
    ~AliveUntilExit() { fAlive = false; }

private:
    std::atomic<bool>& fAlive;
};
}

GTLXThread::GTLXThread(GTLXThreadWork work, GTLXThreadRequest stopRequest, GTLXThreadRequest startRequest,
                       GTLXThreadCheck beginCheck, GTLXThreadCheck endCheck, void* userData, bool singleShot)
    : fWork(work),
      fStopRequestCallback(stopRequest),
      fStartRequestCallback(startRequest),
      fBeginCheck(beginCheck),
      fEndCheck(endCheck),
      fUserData(userData),
      fQuit(singleShot),
      fSingleShot(singleShot)
{
}

GTLXThread::~GTLXThread() = default;

void GTLXThread::ThreadEntry() { Main(); }

int GTLXThread::Main()
{
    // Declared first, so the alive flag drops last, after the end check.
    AliveUntilExit alive(fAlive);
    fWorkerID = std::this_thread::get_id();

    if (fBeginCheck != nullptr && fBeginCheck(fUserData) == 0)
    {
        OSAssert(false, "GTLXThread", "Main", __LINE__, L"Begin check failed");
        return 0;
    }

    int result = 0;
    if (fWork != nullptr)
    {
        // A single-shot worker starts with its quit flag set; this lets it in for its one call.
        bool first = fSingleShot;
        while (first || !fQuit)
        {
            if (fStopRequest)
            {
                if (fStopRequestCallback != nullptr)
                    fStopRequestCallback(fUserData);
                // Cleared after the callback returns, so an owner waiting on the flag knows the
                // callback is done.
                fStopRequest = false;
            }
            if (fStartRequest)
            {
                if (fStartRequestCallback != nullptr)
                    fStartRequestCallback(fUserData);
                fStartRequest = false;
            }
            result = fWork(fUserData);
            if (result == -1 || fSingleShot || fQuit)
                break;
            OSThreadSleep();
            OSSleepMilliseconds(kPauseAfterThreadSleepMs);
            first = fSingleShot;
        }
    }

    if (fEndCheck != nullptr && fEndCheck(fUserData) == 0)
        OSAssert(false, "GTLXThread", "Main", __LINE__, L"End check failed");
    return result;
}

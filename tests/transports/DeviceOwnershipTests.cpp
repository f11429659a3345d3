// The device mutex as the token of ownership: the opener owns the device, a
// worker started with the hand-over hooks owns it until it ends, and any
// other thread is refused at once.
#include "tests/transports/TransportTestSupport.h"

#include <atomic>
#include <thread>

#include "core/objects/GTLXThread.h"

namespace
{
class OwnershipTest : public testing::Test
{
protected:
    // A call from a thread of its own: whether it failed its assertion, and
    // how long it took to be refused.
    struct Refusal
    {
        bool asserted = false;
        std::chrono::milliseconds took{0};
    };
    Refusal CallFromAnotherThread(RecordingDevice& device)
    {
        Refusal refusal;
        std::thread other([&] {
            const auto start = std::chrono::steady_clock::now();
            uint8_t buffer[4];
            int32_t count = 4;
            refusal.asserted = EndsInAssertion([&] { device.Read(buffer, &count, 4); });
            refusal.took =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        });
        other.join();
        return refusal;
    }
    static int32_t ReadOnce(RecordingDevice& device)
    {
        uint8_t buffer[4];
        int32_t count = 4;
        return device.Read(buffer, &count, 4);
    }

    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScriptedDialogs fDialogs;
    ThrowingProcessExit fExit;
};

// What the worker of the hand-over does: takes the device at its start,
// reads it until told to quit, gives it back at its end.
struct Worker
{
    RecordingDevice* device;
    std::atomic<int> reads{0};
    std::atomic<int> result{-2};

    static int Begin(void* self) { return static_cast<Worker*>(self)->device->LockIO(1) ? 1 : 0; }
    static int End(void* self) { return static_cast<Worker*>(self)->device->UnlockIO() ? 1 : 0; }
    static int Work(void* self)
    {
        Worker* worker = static_cast<Worker*>(self);
        uint8_t buffer[4];
        int32_t count = 4;
        worker->result = worker->device->Read(buffer, &count, 4);
        ++worker->reads;
        return 0;
    }
};
}

TEST_F(OwnershipTest, TheOpenerOwnsTheDeviceAndAnotherThreadIsRefusedAtOnce)
{
    RecordingDevice device;
    device.readResult = 3;
    ASSERT_EQ(device.Open(nullptr), 0);
    EXPECT_EQ(ReadOnce(device), 3);
    const Refusal refusal = CallFromAnotherThread(device);
    EXPECT_TRUE(refusal.asserted);
    // Two tries 1 ms apart, never the 2 s of an ordinary lock.
    EXPECT_LT(refusal.took.count(), 500);
    EXPECT_EQ(ReadOnce(device), 3);
}

TEST_F(OwnershipTest, AWorkerOwnsTheDeviceUntilItEndsAndHandsItBack)
{
    RecordingDevice device;
    device.readResult = 3;
    ASSERT_EQ(device.Open(nullptr), 0);

    Worker worker{&device};
    GTLXThread thread(&Worker::Work, nullptr, nullptr, &Worker::Begin, &Worker::End, &worker, false);
    ASSERT_TRUE(device.UnlockIO());
    ASSERT_TRUE(thread.OSStartThread());
    EXPECT_TRUE(WaitForWork([&] { return worker.reads != 0; }));
    EXPECT_EQ(worker.result, 3);

    // While the worker runs, neither the opener nor a third thread may use it.
    EXPECT_TRUE(EndsInAssertion([&] { ReadOnce(device); }));
    EXPECT_TRUE(CallFromAnotherThread(device).asserted);

    thread.OSStopThread();
    ASSERT_TRUE(device.LockIO(1));
    EXPECT_EQ(ReadOnce(device), 3);
    EXPECT_EQ(device.Close(), 0);
}

TEST_F(OwnershipTest, OnlyAHolderCanReleaseTheDevice)
{
    RecordingDevice device;
    ASSERT_EQ(device.Open(nullptr), 0);
    bool released = true;
    std::thread other([&] { released = device.UnlockIO(); });
    other.join();
    EXPECT_FALSE(released);
    EXPECT_EQ(ReadOnce(device), 0);
}

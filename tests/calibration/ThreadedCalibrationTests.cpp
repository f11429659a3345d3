// Collection threads calibrate with an equation while the main thread gives
// it new coefficients: each value comes from the old or the new ones, never
// from a vector half written.  Run under the thread sanitizer too.
#include <atomic>
#include <thread>

#include "core/sensors/GMBLDataCalibRotary.h"
#include "tests/calibration/CalibrationTestSupport.h"

namespace
{
TEST_F(CalibrationTest, WorkersSeeOnlyWholeCoefficientVectors)
{
    // y = K0 + K1 x + K2 x^2 with K = (n, 4096 n, 4096^2 n), n < 4096: at
    // x = 1 the value is a whole multiple of 1 + 4096 + 4096^2 only when all
    // three coefficients come from one vector.
    const double unit = 1.0 + 4096.0 + 4096.0 * 4096.0;
    auto quad = Make(EquationRecord(2, {1, 4096, 4096.0 * 4096.0}));
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::atomic<long> calls{0};
    std::vector<std::thread> workers;
    // Few workers and no yields between the changes: on a loaded machine
    // every yield hands the core to each spinning worker in turn.
    for (int w = 0; w < 3; ++w)
    {
        workers.emplace_back([&, w] {
            while (!stop.load())
            {
                const double y = quad->CalibrateData(1.0, false, 0.0);
                const double n = y / unit;
                if (n != std::floor(n) || n < 1 || n > 2001)
                    bad.fetch_add(1);
                // The grid inversion, built once whichever thread comes first.
                const double raw = quad->UnCalibrateData(w % 2 == 0 ? 2 : 3, 0.5, false, 0.0);
                if (!std::isfinite(raw))
                    bad.fetch_add(1);
                calls.fetch_add(1);
            }
        });
    }
    for (int round = 0; round < 5; ++round)
        for (int n = 2; n <= 2001; ++n)
        {
            const double k = double(n);
            quad->SetCoefficients({k, 4096.0 * k, 4096.0 * 4096.0 * k});
        }
    // Let every worker run against the last vector as well.
    const long seen = calls.load();
    while (calls.load() < seen + 300)
        std::this_thread::yield();
    stop = true;
    for (std::thread& t : workers)
        t.join();
    EXPECT_EQ(0, bad.load());
    EXPECT_EQ((std::vector<double>{2001, 2001 * 4096.0, 2001 * 4096.0 * 4096.0}), quad->GetRecord().Coefficients);
}

// A zero pressed on the main thread while a worker calibrates a rotary
// sensor is neither lost nor torn.
TEST_F(CalibrationTest, RotaryZeroDuringReadingsIsKept)
{
    GMBLDataCalibRotary rotary(EquationRecord(14, {360, 0.02}, L"RMSANGLE_DEGREE"));
    rotary.CalibrateData(0, false, 0);
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        while (!stop.load())
            rotary.CalibrateData(720, false, 0);
    });
    for (int i = 0; i < 1000; ++i)
        rotary.ZeroCalibration(1.0, false, 0);
    stop = true;
    worker.join();
    EXPECT_NEAR(1000.0, rotary.GetZeroOffset(), 1e-9);
}
}   // namespace

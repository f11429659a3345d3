// The watch over the sensors on a run's channels: a table of looks, each
// case the auto-IDs one sensor's channel reported look after look, and
// whether the rows read since the look before are filed after each look.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/collection/GRunSensorWatch.h"

namespace
{
constexpr int32_t kNoAnswer = GRunSensorWatch::kUnanswered;

struct WatchCase
{
    const char* what;
    std::vector<int32_t> looks;     // one sensor's auto-ID at each look
    std::vector<bool> keeps;        // after each look
    std::vector<int32_t> changed;   // Look's answer at each look
    bool replaced;                  // after the last look
};

TEST(RunSensorWatch, EachLookFilesTheRowsSinceTheLookBeforeOnlyWhenBothFoundTheSensor)
{
    const std::vector<WatchCase> cases = {
        {"there throughout", {2, 2, 2}, {true, true, true}, {-1, -1, -1}, false},
        {"pulled out", {2, 0, 0}, {true, false, false}, {-1, -1, -1}, false},
        {"pulled out and back", {2, 0, 2, 2}, {true, false, false, true}, {-1, -1, -1, -1}, false},
        {"out for one look, back, out again", {2, 0, 2, 0, 2, 2}, {true, false, false, false, false, true},
         {-1, -1, -1, -1, -1, -1}, false},
        {"no answer tells nothing", {2, kNoAnswer, 2}, {true, true, true}, {-1, -1, -1}, false},
        {"no answer while out", {2, 0, kNoAnswer, 2, 2}, {true, false, false, false, true}, {-1, -1, -1, -1, -1}, false},
        {"another sensor, then the first back", {2, 5, 2, 2}, {true, false, false, true}, {-1, 0, -1, -1}, true},
        {"first look unanswered", {kNoAnswer, 2, 0, 2}, {true, true, false, false}, {-1, -1, -1, -1}, false},
        {"nothing on the channel from the start", {0, 0, 4}, {true, true, false}, {-1, -1, 0}, true},
    };
    for (const WatchCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.looks.size(), c.keeps.size());
        GRunSensorWatch watch;
        watch.Reset(1);
        for (size_t i = 0; i < c.looks.size(); ++i)
        {
            EXPECT_EQ(watch.Look({c.looks[i]}), c.changed[i]) << "look " << i;
            EXPECT_EQ(watch.Keeps(0), c.keeps[i]) << "look " << i;
        }
        EXPECT_EQ(watch.WasReplaced(0), c.replaced);
    }
}

// Two sensors are watched apart; a look shorter than the sensors tells
// nothing of the ones it leaves out; the first changed sensor is answered.
TEST(RunSensorWatch, SensorsAreWatchedApartAndTheFirstChangedOneIsAnswered)
{
    GRunSensorWatch watch;
    watch.Reset(2);
    EXPECT_EQ(watch.Look({2, 10}), -1);
    EXPECT_EQ(watch.Look({2, 0}), -1);
    EXPECT_TRUE(watch.Keeps(0));
    EXPECT_FALSE(watch.Keeps(1));
    EXPECT_EQ(watch.Look({2}), -1) << "the second sensor is not told";
    EXPECT_TRUE(watch.Keeps(0));
    EXPECT_FALSE(watch.Keeps(1));
    EXPECT_EQ(watch.Look({5, 11}), 0);
    EXPECT_EQ(watch.GetFirstID(0), 2);
    EXPECT_EQ(watch.GetLastID(0), 5);
    EXPECT_EQ(watch.GetLastID(1), 11);
    EXPECT_FALSE(watch.Keeps(0));
    EXPECT_FALSE(watch.Keeps(1));
    EXPECT_TRUE(watch.Keeps(2)) << "a sensor the watch does not hold is filed";
    watch.Reset(2);
    EXPECT_EQ(watch.GetFirstID(0), kNoAnswer) << "a new run has looked at nothing";
    EXPECT_TRUE(watch.Keeps(0));
}
}  // namespace

/*
 * Checks when a document reader opens a progress window and how often it updates it, then tests
 * the window object by itself. The reader tests give GFileIO a claimed size and look at its
 * monitor through GetShownState, which reports what the window displays. That size is just a
 * number handed in, so a short or empty stream is enough to cross the limit. The monitor tests
 * need neither a stream nor the fixture.
 */
#include <sstream>

#include "tests/docstream/DocStreamTestSupport.h"
#include "core/objects/GFileIO.h"
#include "core/app/GProgressMonitor.h"

// The limit is exclusive: 50000 gives no monitor, while 50001 in the next test does. A size of 0
// gives none either.
TEST_F(DocStreamTest, NoProgressWindowUpTo50000)
{
    std::wistringstream in(L"<ID>1</ID>");
    GFileIO small(&in, 50000, L"a.cmbl");
    EXPECT_EQ(small.GetProgressMonitor(), nullptr);
    GFileIO unknown(&in, 0, L"");
    EXPECT_EQ(unknown.GetProgressMonitor(), nullptr);
}

TEST_F(DocStreamTest, ProgressWindowAbove50000)
{
    std::wistringstream in(L"");
    GFileIO reader(&in, 50001, L"run.cmbl");
    GProgressMonitor* monitor = reader.GetProgressMonitor();
    ASSERT_NE(monitor, nullptr);
    EXPECT_FALSE(monitor->ConstructionFlag);
    EXPECT_EQ(monitor->Title, cppstring(L"Opening run.cmbl"));
    EXPECT_EQ(monitor->Maximum, 50001u);
    const GProgressMonitor::ShownState& shown = monitor->GetShownState();
    EXPECT_TRUE(shown.visible);
    EXPECT_EQ(shown.maximum, 50001u);
    EXPECT_EQ(shown.title, cppstring(L"Opening run.cmbl"));
    EXPECT_EQ(shown.updateCount, 1u);
}

// Updated at the first content character, then whenever more than a tenth
// of the total (5000 of 50001) has been read since the last update.
TEST_F(DocStreamTest, ProgressIsUpdatedEveryTenth)
{
    std::wistringstream in(L"<ID>" + cppstring(20000, L'x') + L"</ID><TextText>" + cppstring(4000, L'y') +
                           L"</TextText>");
    GFileIO reader(&in, 50001, L"run.cmbl");
    GProgressMonitor* monitor = reader.GetProgressMonitor();
    ASSERT_NE(monitor, nullptr);
    // Held by reference and read again after each GetTagContent, so the checks see the state as it
    // is at that moment.
    const GProgressMonitor::ShownState& shown = monitor->GetShownState();

    ASSERT_EQ(reader.GetNextTag(), kTagID);
    ASSERT_EQ(reader.GetTagContent(kTagID).size(), 20000u);
    // 4 tag characters, then updates at 5, 5006, 10007 and 15008.
    EXPECT_EQ(shown.updateCount, 5u);
    EXPECT_EQ(monitor->Value, 15008u);
    EXPECT_NE(monitor->StartTime, 0u);
    EXPECT_EQ(shown.message, cppstring(L"Reading ID"));
    EXPECT_EQ(shown.remainingTime, cppstring());
    EXPECT_DOUBLE_EQ(shown.barFraction, 15008.0 / 50001.0);

    // The next update comes once 5000 more characters have been read.
    ASSERT_EQ(reader.GetNextTag(), kTagTextText);
    reader.GetTagContent(kTagTextText);
    // The ID element ends at character 4 + 20000 + 5 = 20009 and the TextText start tag takes 10
    // more, so the first content character is number 20020. That is 5012 past 15008, hence one
    // update; the 3999 characters after it stay below the next step.
    EXPECT_EQ(shown.updateCount, 6u);
    EXPECT_EQ(monitor->Value, 20020u);
    EXPECT_EQ(shown.message, cppstring(L"Reading TextText"));
}

TEST(ProgressMonitor, StartsEmptyAndHidden)
{
    GProgressMonitor monitor(false);
    EXPECT_TRUE(monitor.HasPlatformWindow());
    EXPECT_EQ(monitor.Title, cppstring());
    EXPECT_EQ(monitor.Message, cppstring());
    EXPECT_EQ(monitor.Maximum, 100u);
    EXPECT_EQ(monitor.Value, 0u);
    EXPECT_EQ(monitor.StartTime, 0u);
    EXPECT_FALSE(monitor.GetShownState().visible);
    EXPECT_EQ(monitor.GetShownState().maximum, 100u);
    monitor.Show();
    EXPECT_TRUE(monitor.GetShownState().visible);
    monitor.Hide();
    EXPECT_FALSE(monitor.GetShownState().visible);
}

// StartTime is 0 until a value is set; the first SetValue fills it and the second must leave it
// alone.
TEST(ProgressMonitor, StartTimeIsTakenOnce)
{
    GProgressMonitor monitor(false);
    monitor.SetValue(3);
    const uint32_t start = monitor.StartTime;
    EXPECT_NE(start, 0u);
    EXPECT_EQ(monitor.Value, 3u);
    monitor.SetValue(9);
    EXPECT_EQ(monitor.StartTime, start);
    EXPECT_EQ(monitor.Value, 9u);
}

TEST(ProgressMonitor, BarFraction)
{
    struct Case
    {
        uint32_t value, maximum;
        double fraction;
    };
    // Values above the maximum are cut to a full bar, so 250 of 100 gives 1.0. A maximum of 0 must
    // not lead to a division: 0 of 0 is an empty bar and 1 of 0 a full one.
    const Case cases[] = {{0, 100, 0.0}, {50, 100, 0.5}, {100, 100, 1.0}, {250, 100, 1.0}, {0, 0, 0.0}, {1, 0, 1.0}};
    for (const Case& c : cases)
    {
        GProgressMonitor monitor(false);
        monitor.Maximum = c.maximum;
        OSUpdateMaxValue(&monitor);
        monitor.SetValue(c.value);
        monitor.Title = L"T";
        monitor.Message = L"M";
        OSUpdateMonitor(&monitor);
        EXPECT_DOUBLE_EQ(monitor.GetShownState().barFraction, c.fraction) << c.value << "/" << c.maximum;
        EXPECT_EQ(monitor.GetShownState().title, cppstring(L"T"));
        EXPECT_EQ(monitor.GetShownState().message, cppstring(L"M"));
        EXPECT_EQ(monitor.GetShownState().remainingTime, cppstring());
    }
}

// The interface box's digital channel queries and the container that polls
// them in turn: the commands go out through the box's source over the
// simulated box (which logs them), the replies are handed in as numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/interfacebox/GMBLMultiChannelQuery.h"
#include "core/interfacebox/GMBLTessoraDigitalQuery.h"
#include "tests/interfacebox/BoxSourceSupport.h"
#include "tests/support/AssertionSupport.h"

namespace
{
using Values = std::vector<double>;
using Commands = std::vector<std::string>;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// The limit to which a count reply is clamped, since it arrives as a double and is kept as a
// 32-bit integer.
constexpr int32_t kLargest = std::numeric_limits<int32_t>::max();

// first, first + 1, ... (count values).
Values Ramp(int32_t count, double first = 1)
{
    Values values;
    // The sum is a double, so Ramp(3, 0.5) gives 0.5, 1.5, 2.5, which serves as event times, and
    // Ramp(3, 6) gives the values 6, 7, 8.
    for (int32_t i = 0; i < count; ++i)
        values.push_back(first + i);
    return values;
}

// Spells the command expected for a range. Kind -1 asks for plain values, -3 for event values and
// -2 for the times of events. First and last count from 1 and are both included, so 17 to 17 is
// one value. The ID is 41 for channel 5 and 42 for channel 6.
std::string Range(int32_t kind, int32_t first, int32_t last, int32_t id = 41)
{
    return "s{12," + std::to_string(id) + "," + std::to_string(kind) + "," + std::to_string(first) + "," +
           std::to_string(last) + "}\r";
}

// The helpers play the box's side of the exchange, since the test hands in each reply itself.
// Count covers the count question and its answer; FetchRange covers one range up to the hand-out
// of its batch and expects a count that left something to fetch. Both send through SendOne, so the
// query must be ready to send when they are called.
class DigitalQuery : public BoxSourceTest
{
protected:
    // What one SendCommand put on the wire; empty when it sent nothing.
    std::string SendOne(GMBLTessoraDigitalQuery& query)
    {
        // Empties the log first, so that the command taken below was written by this call and not
        // by an earlier one.
        TakeCommands();
        const bool sent = query.SendCommand(fSource);
        const Commands commands = TakeCommands();
        // SendCommand must return true exactly when something reached the wire, because the caller
        // relies on it to know whether a reply will come.
        EXPECT_EQ(sent, !commands.empty());
        EXPECT_LE(commands.size(), 1u);
        return commands.empty() ? std::string() : commands.front();
    }
    std::string SendOne(GMBLMultiChannelQuery& container)
    {
        TakeCommands();
        const bool sent = container.SendCommand(fSource);
        const Commands commands = TakeCommands();
        EXPECT_EQ(sent, !commands.empty());
        return commands.empty() ? std::string() : commands.front();
    }
    // Asks the count and answers it.
    void Count(GMBLTessoraDigitalQuery& query, double count)
    {
        // The comparison adds 1 for channel 6, which turns the ID 41 into 42.
        EXPECT_EQ(SendOne(query), "s{12," + std::to_string(41 + (query.GetChannel() == 6)) + ",0}\r");
        EXPECT_TRUE(query.ResponseReceived({count}));
    }
    // Fetches the next range, answered with its length of values (and
    // times), and hands the batch out.
    Values FetchRange(GMBLTessoraDigitalQuery& query)
    {
        EXPECT_NE(SendOne(query), "");
        // Read while the reply is still awaited, since a query that awaits nothing reports -1. The
        // same length is used again for the times.
        const int32_t length = query.GetExpectedValueCount();
        // The values go on from what was received before, so each value equals its position in the
        // channel's data. A lost or repeated value then shows up as a gap or a double in the
        // result.
        EXPECT_TRUE(query.ResponseReceived(Ramp(length, query.GetReceived() + 1)));
        Values times;
        // Event data takes two exchanges for one batch: first the values, then the times of the
        // same range. Until the times are in, the batch is not ready.
        if (query.HasEventData())
        {
            EXPECT_NE(SendOne(query), "");
            EXPECT_TRUE(query.ResponseReceived(Ramp(length, 0.5)));
        }
        Values values;
        // The times are requested for event data alone; a plain query accepts null here, while an
        // event query treats it as a program error.
        EXPECT_TRUE(query.GetData(&values, query.HasEventData() ? &times : nullptr));
        EXPECT_EQ(values.size(), size_t(length));
        return values;
    }
};
}

TEST_F(DigitalQuery, ACountOfFortyIsFetchedInOneRangeThenTheCountIsAskedAgain)
{
    GMBLTessoraDigitalQuery query(5, false);
    EXPECT_TRUE(query.IsIdle());
    // -1 says that no reply is awaited. It differs from a length of 0, which a container without
    // queries reports.
    EXPECT_EQ(query.GetExpectedValueCount(), -1);
    EXPECT_EQ(SendOne(query), "s{12,41,0}\r");
    EXPECT_TRUE(query.IsAwaitingResponse());
    EXPECT_FALSE(query.IsReadyToSend());
    EXPECT_EQ(query.GetExpectedValueCount(), 1);
    // A reply of the wrong length is refused and changes nothing: the query goes on waiting, so
    // the right reply can still follow. The range replies of 0, 39 and 41 values below are refused
    // in the same way.
    EXPECT_FALSE(query.ResponseReceived({40, 1})) << "a count is one number";
    EXPECT_TRUE(query.IsAwaitingResponse());
    EXPECT_TRUE(query.ResponseReceived({40}));
    // State 2 means that counted values wait to be fetched, so the next command is a range. State
    // 0, reached after the hand-out, means that the next command asks for the count.
    EXPECT_EQ(query.GetState(), 2);

    EXPECT_EQ(SendOne(query), Range(-1, 1, 40));
    EXPECT_EQ(query.GetExpectedValueCount(), 40);
    EXPECT_FALSE(query.ResponseReceived({})) << "no value";
    EXPECT_FALSE(query.ResponseReceived(Ramp(39))) << "not the range asked for";
    EXPECT_FALSE(query.ResponseReceived(Ramp(41))) << "not the range asked for";
    EXPECT_TRUE(query.ResponseReceived(Ramp(40)));
    int32_t channel = 0;
    EXPECT_TRUE(query.HasDataReady(&channel));
    EXPECT_EQ(channel, 5);
    EXPECT_FALSE(query.ResponseReceived({1})) << "no reply is awaited";

    // Both lists start with a stray 9 to show that GetData replaces their contents. Without event
    // data the times come back empty rather than untouched.
    Values values = {9}, times = {9};
    EXPECT_TRUE(query.GetData(&values, &times));
    EXPECT_EQ(values, Ramp(40));
    EXPECT_TRUE(times.empty());
    EXPECT_EQ(query.GetReceived(), 40);
    EXPECT_EQ(query.GetState(), 0);
    // The batch is handed out once. A second call returns false and empties the list, so old
    // values cannot be taken for new ones.
    EXPECT_FALSE(query.GetData(&values, nullptr));
    EXPECT_TRUE(values.empty());
    EXPECT_EQ(SendOne(query), "s{12,41,0}\r");
}

// A count larger than one reply carries is fetched in ranges of at most a
// thousand values, none lost.
TEST_F(DigitalQuery, ALargeCountIsFetchedInRangesThatFitTheStream)
{
    GMBLTessoraDigitalQuery query(5, true);
    Count(query, 2500);
    Values all;
    // With 2500 counted, the first two ranges are full and the third takes the remaining 500. The
    // count is not asked again in between; that happens once all 2500 are in.
    const std::pair<int32_t, int32_t> ranges[] = {{1, 1000}, {1001, 2000}, {2001, 2500}};
    for (const auto& range : ranges)
    {
        EXPECT_EQ(SendOne(query), Range(-3, range.first, range.second));
        const int32_t length = query.GetExpectedValueCount();
        // GetReceived is 0, 1000 and 2000 in the three passes, so the replies join into one ramp
        // from 1 to 2500, which the comparison after the loop checks.
        EXPECT_TRUE(query.ResponseReceived(Ramp(length, query.GetReceived() + 1)));
        EXPECT_NE(SendOne(query), "") << "its times";
        EXPECT_TRUE(query.ResponseReceived(Ramp(length, 0.5)));
        Values values, times;
        EXPECT_TRUE(query.GetData(&values, &times));
        all.insert(all.end(), values.begin(), values.end());
    }
    EXPECT_EQ(all, Ramp(2500, 1));
    EXPECT_TRUE(query.IsIdle()) << "then the count again";
}

TEST_F(DigitalQuery, CommandsCarryTheChannelsIDAndTheRangesKind)
{
    GMBLTessoraDigitalQuery values(5, false);
    EXPECT_EQ(SendOne(values), "s{12,41,0}\r");
    ASSERT_TRUE(values.ResponseReceived({16}));
    EXPECT_EQ(SendOne(values), "s{12,41,-1,1,16}\r");

    GMBLTessoraDigitalQuery events(5, true);
    // This maximum of 3 has no effect, as the query carries event data: all 16 events are asked
    // for below.
    events.SetMaxCount(3);
    Count(events, 16);
    EXPECT_EQ(SendOne(events), "s{12,41,-3,1,16}\r");
    ASSERT_TRUE(events.ResponseReceived(Ramp(16)));
    EXPECT_TRUE(events.IsWaitingForTimes());
    EXPECT_EQ(SendOne(events), "s{12,41,-2,1,16}\r");
    EXPECT_EQ(events.GetExpectedValueCount(), 16);

    GMBLTessoraDigitalQuery second(6, false);
    EXPECT_EQ(SendOne(second), "s{12,42,0}\r");
}

// The range asked for after a count with nothing received yet: never one
// of 17 values or of the avoided length (set after the count was taken).
TEST_F(DigitalQuery, RangesOfSeventeenOrOfTheAvoidedLengthAreShortened)
{
    struct Case
    {
        int32_t avoided;
        double count;
        std::string range;   // empty: nothing sent
    };
    // A length of 17 or of the avoided value is lowered by one until it is neither. With 16
    // avoided, a count of 17 goes to 16 and then to 15; with 18 avoided, 18 goes to 17 and then to
    // 16. With 1 avoided, a count of 1 drops to 0 and nothing is sent. An avoided length of 0 or
    // -1 matches no range. A fraction in the count is cut off, so 40.7 asks for 40.
    const Case cases[] = {
        {0, 17, Range(-1, 1, 16)},  {0, 18, Range(-1, 1, 18)}, {-1, 5, Range(-1, 1, 5)},
        {5, 5, Range(-1, 1, 4)},    {5, 6, Range(-1, 1, 6)},   {18, 18, Range(-1, 1, 16)},
        {16, 17, Range(-1, 1, 15)}, {17, 17, Range(-1, 1, 16)}, {1, 1, ""},
        {2, 40.7, Range(-1, 1, 40)}, {0, 0, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("avoided " + std::to_string(c.avoided) + ", count " + std::to_string(c.count));
        GMBLTessoraDigitalQuery query(5, false);
        Count(query, c.count);
        // Set after Count, because a count reply is itself one number long and would be refused
        // while the avoided length is 1.
        query.SetAvoidedReplyLength(c.avoided);
        // A count of 0 sends the query straight back to idle. Calling SendOne here would ask for
        // the count again and upset the check of the idle state below.
        if (c.count >= 1)
        {
            EXPECT_EQ(SendOne(query), c.range);
        }
        EXPECT_EQ(query.IsIdle(), c.range.empty()) << "an empty range goes back to the count";
        if (c.range.empty())
        {
            EXPECT_EQ(SendOne(query), "s{12,41,0}\r");
        }
    }
}

TEST_F(DigitalQuery, TheSeventeenthValueComesWithTheNextRange)
{
    GMBLTessoraDigitalQuery query(5, false);
    Count(query, 17);
    EXPECT_EQ(FetchRange(query), Ramp(16));
    EXPECT_EQ(query.GetState(), 2) << "more values wait";
    // The value held back is asked for without a new count, since the query still knows that 17
    // are available and 16 received. A range of one value is allowed here because no length is
    // avoided.
    EXPECT_EQ(SendOne(query), Range(-1, 17, 17));
    ASSERT_TRUE(query.ResponseReceived({17}));
    Values values;
    EXPECT_TRUE(query.GetData(&values, nullptr));
    EXPECT_EQ(values, Values{17});
    EXPECT_TRUE(query.IsIdle());

    // A count equal to what was received fetches nothing.
    Count(query, 17);
    // 17 available and 17 received leave nothing to fetch, so the count reply alone ends the
    // cycle. The length rule for 17 does not come into play.
    EXPECT_TRUE(query.IsIdle());
    EXPECT_EQ(SendOne(query), "s{12,41,0}\r");
}

// What a count reply makes of a query that has received 40 values.
TEST_F(DigitalQuery, CountsThatAreNoNumberOrNegativeAreNoneAndLargeOnesAreClamped)
{
    struct Case
    {
        bool eventData;
        double count;
        int32_t available;
        std::string range;   // empty: nothing more to fetch
    };
    // No number, a negative count and minus infinity are taken as 0; a fraction is cut off, so
    // 40.9 brings nothing new and 42.9 brings values 41 and 42. Counts beyond 32 bits are clamped
    // before they become integers, as such a conversion would be undefined. From 41 a full range
    // of a thousand ends at 1040.
    const Case cases[] = {
        {true, kNaN, 0, ""},
        {true, -3, 0, ""},
        {true, -kInf, 0, ""},
        {true, 40.9, 40, ""},
        {true, 42.9, 42, Range(-3, 41, 42)},
        {true, 1e12, kLargest, ""},
        {true, kInf, kLargest, ""},
        // At most a thousand values a range.
        {false, 2147483647.5, kLargest, Range(-1, 41, 1040)},
        {false, kNaN, 0, ""},
        {false, 32001, 32001, Range(-1, 41, 1040)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.eventData ? "events" : "values") + ", count " + std::to_string(c.count));
        GMBLTessoraDigitalQuery query(5, c.eventData);
        Count(query, 40);
        // Brings the received number to 40, so that each count below is judged against values
        // already handed out. A lower count must not reduce that number.
        FetchRange(query);
        Count(query, c.count);
        EXPECT_EQ(query.GetAvailable(), c.available);
        EXPECT_EQ(query.GetReceived(), 40);
        // At 40 or fewer available there is nothing to fetch. The cases with a clamped count and
        // no range text check the available number and go no further.
        if (c.available <= 40)
        {
            EXPECT_TRUE(query.IsIdle()) << "a count that went down replaces the last one";
        }
        else if (!c.range.empty())
        {
            EXPECT_EQ(SendOne(query), c.range);
        }
    }
}

// Event data has no maximum: a run of more than 32000 events is fetched
// whole and the stop ends it.
TEST_F(DigitalQuery, EventDataIsFetchedPastTheMaximum)
{
    GMBLTessoraDigitalQuery query(6, true);
    Count(query, 32005);
    size_t fetched = 0;
    // 32005 events take 33 ranges: 32 of a thousand and one of 5. The limit of 40 passes keeps the
    // test from running forever if the query stops making progress.
    for (int range = 0; range < 40 && query.GetReceived() < 32005; ++range)
        fetched += FetchRange(query).size();
    EXPECT_EQ(fetched, 32005u);
    // The stop alone does not finish the query. It takes one more count, and as that reports the
    // same 32005, nothing is left to fetch.
    query.RequestStop();
    Count(query, 32005);
    EXPECT_TRUE(query.IsFinished());
}

TEST_F(DigitalQuery, EventTimesMustMatchTheValuesAndComeOutFiniteOrNoNumber)
{
    GMBLTessoraDigitalQuery query(5, true);
    Count(query, 5);
    EXPECT_EQ(SendOne(query), Range(-3, 1, 5));
    ASSERT_TRUE(query.ResponseReceived(Ramp(5)));
    EXPECT_FALSE(query.HasDataReady(nullptr));
    EXPECT_EQ(SendOne(query), Range(-2, 1, 5));
    // Five values were received, so four times cannot be matched to them. The reply is refused and
    // the five values stay in place, waiting for their times.
    EXPECT_FALSE(query.ResponseReceived({0.1, 0.2, 0.3, 0.4}));
    EXPECT_TRUE(query.IsAwaitingResponse()) << "a time reply of 4 is ignored";
    // Infinite times are accepted in the reply but handed out as NaN, so a reader of the times has
    // one kind of missing value to test for. The event itself keeps its place in the batch.
    EXPECT_TRUE(query.ResponseReceived({0.1, kInf, 0.3, kNaN, -kInf}));
    ASSERT_TRUE(query.HasDataReady(nullptr));

    Values values, times;
    EXPECT_TRUE(query.GetData(&values, &times));
    EXPECT_EQ(values, Ramp(5));
    ASSERT_EQ(times.size(), 5u);
    // The times are compared one by one because NaN is not equal to itself; comparing whole lists
    // would fail even for the right result.
    EXPECT_EQ(times[0], 0.1);
    EXPECT_TRUE(std::isnan(times[1]));
    EXPECT_EQ(times[2], 0.3);
    EXPECT_TRUE(std::isnan(times[3]));
    EXPECT_TRUE(std::isnan(times[4]));
    EXPECT_TRUE(query.IsIdle());
}

TEST_F(DigitalQuery, AnEventBatchIsOnlyHandedOutWithItsTimes)
{
    GMBLTessoraDigitalQuery query(5, true);
    Count(query, 2);
    SendOne(query);
    ASSERT_TRUE(query.ResponseReceived({1, 2}));
    SendOne(query);
    ASSERT_TRUE(query.ResponseReceived({0.1, 0.2}));
    Values values;
    // Handing out the values without a place for their times would lose the times. The assertion
    // comes before the batch is released, so a correct call can still fetch it.
    EXPECT_TRUE(EndsInAssertion([&] { query.GetData(&values, nullptr); }));
    EXPECT_TRUE(query.HasDataReady(nullptr)) << "the batch is kept";
}

TEST_F(DigitalQuery, AStopDuringEventDataEndsAtTheNextCountThatReportsNothingNew)
{
    GMBLTessoraDigitalQuery query(5, true);
    Count(query, 5);
    FetchRange(query);
    // After a stop the box may still hold values that were not counted yet, so the query asks for
    // the count once more before it may finish.
    query.RequestStop();
    EXPECT_FALSE(query.IsFinished());
    // The values reported after the stop are still fetched.
    Count(query, 8);
    EXPECT_FALSE(query.IsFinished());
    // Of the 8 reported after the stop, 5 were already in, so the range brings 6, 7 and 8. As this
    // count was asked after the stop, the query is finished with the hand-out and does not ask
    // again.
    EXPECT_EQ(FetchRange(query), Ramp(3, 6));
    EXPECT_TRUE(query.IsFinished()) << "all the box reported at the stop is in";
    EXPECT_TRUE(query.IsIdle());
    EXPECT_FALSE(query.IsReadyToSend());
    EXPECT_EQ(SendOne(query), "");

    GMBLTessoraDigitalQuery other(5, true);
    Count(other, 5);
    FetchRange(other);
    other.RequestStop();
    // Here the count after the stop brings nothing new, so its reply finishes the query without a
    // further range.
    Count(other, 5);
    EXPECT_TRUE(other.IsFinished());
    EXPECT_TRUE(other.IsIdle());
    EXPECT_EQ(SendOne(other), "");
}

// Also without event data a stop ends the exchange once what the box
// reported is in, short of the maximum.
TEST_F(DigitalQuery, AStopEndsAValueQueryShortOfItsMaximum)
{
    GMBLTessoraDigitalQuery query(5, false);
    Count(query, 10);
    FetchRange(query);
    query.RequestStop();
    // The query has 10 values and is far from its maximum, so it is the unchanged count after the
    // stop that finishes it.
    Count(query, 10);
    EXPECT_TRUE(query.IsFinished());
    EXPECT_EQ(SendOne(query), "");
}

TEST_F(DigitalQuery, WithoutEventDataTheQueryIsDoneAtItsMaximum)
{
    GMBLTessoraDigitalQuery query(5, false);
    query.SetMaxCount(100);
    Count(query, 150);
    // Of the 150 values counted, the range is cut at the maximum of 100.
    EXPECT_EQ(SendOne(query), Range(-1, 1, 100));
    ASSERT_TRUE(query.ResponseReceived(Ramp(100)));
    // Finished has to wait for the hand-out; a caller that stopped polling at this point would
    // lose the last hundred values.
    EXPECT_FALSE(query.IsFinished()) << "not while the batch waits";
    Values values;
    ASSERT_TRUE(query.GetData(&values, nullptr));
    EXPECT_TRUE(query.IsFinished());
    EXPECT_FALSE(query.IsReadyToSend());
    EXPECT_EQ(SendOne(query), "");
    // The end at the maximum is worked out from the current limit and not stored, so raising the
    // limit to 120 makes the query ask for the count again.
    query.SetMaxCount(120);
    EXPECT_EQ(SendOne(query), "s{12,41,0}\r") << "a larger maximum goes on";
}

TEST_F(DigitalQuery, EventDataIgnoresTheMaximumAndRepliesOfTheAvoidedLength)
{
    GMBLTessoraDigitalQuery query(5, true);
    query.SetMaxCount(10);
    query.SetAvoidedReplyLength(3);
    EXPECT_EQ(SendOne(query), "s{12,41,0}\r");
    // A reply as long as the avoided length is taken for something other than an answer to this
    // query. It is left alone, and the query keeps waiting for its own reply, both for the count
    // and for the range.
    EXPECT_FALSE(query.ResponseReceived({1, 2, 3}));
    EXPECT_TRUE(query.IsAwaitingResponse());
    ASSERT_TRUE(query.ResponseReceived({40}));
    EXPECT_EQ(SendOne(query), Range(-3, 1, 40));
    EXPECT_FALSE(query.ResponseReceived({1, 2, 3}));
    EXPECT_TRUE(query.IsAwaitingResponse());
}

// A live record of one value: the last value waits until the box has
// stopped, then it is asked for alone.
TEST_F(DigitalQuery, OnceTheBoxHasStoppedTheLastValuesAreAskedForAsTheyAre)
{
    GMBLTessoraDigitalQuery query(5, true);
    query.SetAvoidedReplyLength(1);
    EXPECT_EQ(SendOne(query), "s{12,41,0}\r");
    // With 1 avoided, a lone number cannot be told from a live record, so while the box runs even
    // a well-formed count is refused.
    EXPECT_FALSE(query.ResponseReceived({4})) << "a count may be a live record";
    EXPECT_FALSE(query.ResponseReceived({4, 0})) << "a count is one number";
    query.RequestStop();
    // The count asked before the stop is taken now.
    EXPECT_TRUE(query.ResponseReceived({1}));
    // The count was asked before the stop, so the rule on lengths still holds for its range: one
    // value is shortened to none. The query returns to the count instead of finishing, since a
    // value is still outstanding.
    EXPECT_EQ(SendOne(query), "") << "the range of one value would look like a live record";
    EXPECT_TRUE(query.IsIdle());
    EXPECT_FALSE(query.IsFinished());

    // This count is asked after the stop, when a single number can no longer be a live record. The
    // range of one value, and then its one time, are therefore asked for although their length is
    // the avoided one.
    Count(query, 1);
    EXPECT_EQ(SendOne(query), Range(-3, 1, 1));
    EXPECT_TRUE(query.ResponseReceived({7}));
    EXPECT_EQ(SendOne(query), Range(-2, 1, 1));
    EXPECT_TRUE(query.ResponseReceived({0.25}));
    Values values, times;
    EXPECT_TRUE(query.GetData(&values, &times));
    EXPECT_EQ(values, Values{7});
    EXPECT_EQ(times, Values{0.25});
    EXPECT_TRUE(query.IsFinished());
}

TEST_F(DigitalQuery, AForcedStopEndsAtOnceAndResetStartsAgain)
{
    GMBLTessoraDigitalQuery query(5, true);
    Count(query, 5);
    SendOne(query);
    // Called while the reply to the range is still due. Unlike RequestStop, it waits neither for
    // that reply nor for another count.
    query.ForceStop();
    EXPECT_TRUE(query.IsFinished());
    // The late reply is still accepted, so that it does not stay on the stream for someone else,
    // but its values are dropped and no batch becomes ready.
    EXPECT_TRUE(query.ResponseReceived(Ramp(5)));
    EXPECT_TRUE(query.IsIdle());
    EXPECT_FALSE(query.HasDataReady(nullptr));
    EXPECT_EQ(SendOne(query), "");

    // Reset clears the forced stop as well as the received number, so the same query can serve a
    // new run from its first value.
    query.Reset();
    EXPECT_FALSE(query.IsFinished());
    EXPECT_EQ(query.GetReceived(), 0);
    EXPECT_EQ(SendOne(query), "s{12,41,0}\r");
}

TEST_F(DigitalQuery, ACommandThatCannotBeWrittenIsSentAgain)
{
    GMBLTessoraDigitalQuery query(5, true);
    fBox->Unplug();
    // When the write fails, the query stays where it was. If it moved on to waiting, it would wait
    // for a reply to a command that never left.
    EXPECT_FALSE(query.SendCommand(fSource));
    EXPECT_TRUE(query.IsReadyToSend());
    EXPECT_FALSE(query.IsAwaitingResponse());
    EXPECT_EQ(query.GetExpectedValueCount(), -1);
}

namespace
{
// A channel query that notes its deletion.
class NotedQuery : public GMBLTessoraDigitalQuery
{
public:
    NotedQuery(int32_t channel, bool eventData, std::vector<int32_t>* deleted)
        : GMBLTessoraDigitalQuery(channel, eventData), fDeleted(deleted)
    {
    }
    // The channel can still be read here, as the base part of the object is destroyed after this
    // body. The notes are in the order of deletion.
    ~NotedQuery() override { fDeleted->push_back(GetChannel()); }

private:
    // Not owned. The list has to outlive each query that writes to it.
    std::vector<int32_t>* fDeleted;
};
}

TEST_F(DigitalQuery, ANewContainerIsFinishedAndHandsOutNothing)
{
    GMBLMultiChannelQuery container;
    EXPECT_TRUE(container.IsInactive());
    EXPECT_TRUE(container.IsFinished());
    EXPECT_FALSE(container.IsReadyToSend());
    // An empty container reports 0 here, where a single idle query reports -1.
    EXPECT_EQ(container.GetExpectedValueCount(), 0);
    EXPECT_FALSE(container.IsAwaitingResponse());
    EXPECT_EQ(container.GetCurrentQuery(), nullptr);
    int32_t channel = 3;
    Values values = {1}, second = {2};
    EXPECT_FALSE(container.GetData(&channel, &values, &second));
    EXPECT_TRUE(values.empty());
    EXPECT_TRUE(second.empty());
    // GetData leaves the channel as it was when there is nothing to hand out, but empties both
    // lists. HasDataReady instead sets the channel to -1, so the two calls differ in what a caller
    // may read after false.
    EXPECT_EQ(channel, 3);
    EXPECT_FALSE(container.HasDataReady(&channel));
    EXPECT_EQ(channel, -1);
    EXPECT_EQ(SendOne(container), "");
    EXPECT_FALSE(container.ResponseReceived({1}));
    EXPECT_EQ(container.Reset(), 0);
    EXPECT_TRUE(container.IsInactive());
}

TEST_F(DigitalQuery, TheContainerServesItsChannelsInTurn)
{
    GMBLMultiChannelQuery container;
    container.AddQuery(std::make_unique<GMBLTessoraDigitalQuery>(5, false));
    container.AddQuery(std::make_unique<GMBLTessoraDigitalQuery>(6, false));
    // A null query is ignored and not stored; the count of 2 below shows it.
    container.AddQuery(nullptr);
    EXPECT_EQ(container.GetQueryCount(), 2u);
    EXPECT_FALSE(container.IsInactive());

    EXPECT_EQ(SendOne(container), "s{12,41,0}\r");
    EXPECT_TRUE(container.IsAwaitingResponse());
    EXPECT_EQ(container.GetExpectedValueCount(), 1);
    EXPECT_FALSE(container.IsReadyToSend());
    EXPECT_TRUE(container.ResponseReceived({3}));
    // The turn does not pass on after each reply. Channel 5 keeps it through count, range and
    // hand-out, and channel 6 is asked once that batch is gone.
    EXPECT_EQ(container.GetCurrentQuery()->GetChannel(), 5) << "its exchange goes on";
    EXPECT_EQ(SendOne(container), Range(-1, 1, 3));
    EXPECT_EQ(container.GetCurrentQuery()->GetChannel(), 5) << "while it waits";
    EXPECT_TRUE(container.ResponseReceived({7, 8, 9}));
    int32_t channel = 0;
    EXPECT_TRUE(container.HasDataReady(&channel));
    EXPECT_EQ(channel, 5);
    Values values;
    channel = 0;
    EXPECT_TRUE(container.GetData(&channel, &values));
    EXPECT_EQ(channel, 5);
    EXPECT_EQ(values, (Values{7, 8, 9}));

    EXPECT_EQ(SendOne(container), "s{12,42,0}\r");
    // A count of 0 ends the turn at once, with no batch to hand out, so the next command goes back
    // to channel 5.
    EXPECT_TRUE(container.ResponseReceived({0})) << "nothing on channel 6: its cycle is over";
    EXPECT_EQ(SendOne(container), "s{12,41,0}\r");
    // The caller has to take the channel, because the values alone do not tell which query they
    // came from.
    EXPECT_TRUE(EndsInAssertion([&] { container.GetData(nullptr, &values); }));
}

TEST_F(DigitalQuery, TheContainerWrapsReportsFinishedOnlyWhenAllAreAndDeletesLastFirst)
{
    // Declared outside the block so that it is still there when the container's destructor deletes
    // the last query.
    std::vector<int32_t> deleted;
    {
        GMBLMultiChannelQuery container;
        container.AddQuery(std::make_unique<NotedQuery>(5, false, &deleted));
        container.AddQuery(std::make_unique<NotedQuery>(6, false, &deleted));
        // With two queries the first step goes from 5 to 6 and the second wraps around to 5.
        container.NextQuery();
        EXPECT_EQ(container.GetCurrentQuery()->GetChannel(), 6);
        container.NextQuery();
        EXPECT_EQ(container.GetCurrentQuery()->GetChannel(), 5);

        // A maximum of 0 finishes a plain value query at once, as none received already reaches
        // it. The other query keeps its own maximum, so the container is not finished yet.
        container.GetCurrentQuery()->SetMaxCount(0);
        EXPECT_TRUE(container.GetCurrentQuery()->IsFinished());
        EXPECT_FALSE(container.IsFinished());
        container.SetMaxCount(0);
        EXPECT_TRUE(container.IsFinished());

        container.Clear();
        // Clear deletes from the back, channel 6 before 5, and leaves the container usable: the
        // query added below is accepted and later deleted with it.
        EXPECT_EQ(deleted, (std::vector<int32_t>{6, 5}));
        EXPECT_TRUE(container.IsInactive());
        EXPECT_EQ(container.GetQueryCount(), 0u);
        EXPECT_EQ(container.Reset(), 0);
        EXPECT_TRUE(container.IsInactive());
        int32_t channel = 9;
        EXPECT_FALSE(container.HasDataReady(&channel));
        EXPECT_EQ(channel, -1);

        container.AddQuery(std::make_unique<NotedQuery>(5, true, &deleted));
    }
    EXPECT_EQ(deleted, (std::vector<int32_t>{6, 5, 5})) << "the container deletes its queries";
}

// A finished query that waits for nothing gives the stream to the others,
// and a stop ends every exchange.
TEST_F(DigitalQuery, AFinishedQueryDoesNotHoldTheStream)
{
    GMBLMultiChannelQuery container;
    container.AddQuery(std::make_unique<GMBLTessoraDigitalQuery>(5, false));
    container.AddQuery(std::make_unique<GMBLTessoraDigitalQuery>(6, true));
    container.SetAvoidedReplyLength(-1);
    // Finishes channel 5 alone. Channel 6 carries event data, which has no maximum, and so keeps
    // the container going.
    container.SetMaxCount(0);
    EXPECT_TRUE(container.GetCurrentQuery()->IsFinished());
    EXPECT_FALSE(container.IsFinished());

    for (int pass = 0; pass < 2; ++pass)
    {
        SCOPED_TRACE(pass);
        EXPECT_TRUE(container.IsReadyToSend());
        // Channel 5 is the current query and finished, so sending skips to channel 6. The second
        // pass starts there again, although in strict turn it would be channel 5's.
        EXPECT_EQ(SendOne(container), "s{12,42,0}\r");
        // The first pass answers 0, which ends the cycle, and the second answers 2, which leads to
        // a range of values and one of times.
        EXPECT_TRUE(container.ResponseReceived({2 * double(pass)}));
        if (pass == 1)
        {
            EXPECT_EQ(SendOne(container), Range(-3, 1, 2, 42));
            EXPECT_TRUE(container.ResponseReceived({1, 1}));
            EXPECT_EQ(SendOne(container), Range(-2, 1, 2, 42));
            EXPECT_TRUE(container.ResponseReceived({0.5, 0.75}));
            int32_t channel = 0;
            Values values, times;
            EXPECT_TRUE(container.GetData(&channel, &values, &times));
            EXPECT_EQ(channel, 6);
            EXPECT_EQ(times, (Values{0.5, 0.75}));
        }
    }
    container.RequestStop();
    // Channel 6 asks once more after the stop. The answer equals the two events already received,
    // which finishes it and, with channel 5 done before, the container too.
    EXPECT_EQ(SendOne(container), "s{12,42,0}\r");
    EXPECT_TRUE(container.ResponseReceived({2}));
    EXPECT_TRUE(container.IsFinished());
    EXPECT_FALSE(container.IsReadyToSend());
}

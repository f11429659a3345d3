// The message boxes of retrieving a wireless unit's logged runs: a failed
// transfer is told and deletes nothing, a run with more channels than its
// description has columns is left out with its message.
#include <gtest/gtest.h>

#include "tests/quistrel/QuistrelRetrievalSupport.h"
#include "tests/support/GtkTestSupport.h"

namespace quistrel_test
{
// More channels than the header has columns: that run is left out with the
// message, the run after it still arrives.
TEST_F(QuistrelRetrieval, ARunWithMoreChannelsThanColumnsIsLeftOutWithTheMessage)
{
    StoreHeaders({RetrievalHeader(1, {L"Force"})});
    fUnit.AddLoggedRun(1, RetrievalParameters(10, kRetrievalForceMask | kRetrievalAccXMask, 10, 1), 1);
    fUnit.AddLoggedRun(2, RetrievalParameters(10, kRetrievalForceMask, 10, 1), 1);
    MarkRuns({true, true}, {});
    ASSERT_NE(ConnectAndRetrieve(), nullptr);

    EXPECT_EQ(Messages(), (std::vector<cppstring>{S(L"IDSX_QUISTREL_REMOTE_RETRIEVE_MISMATCH")}));
    const std::vector<GDataSet*> sets = RunDataSets();
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(ColumnNames(sets[0]), (std::vector<cppstring>{L"Time", L"Force"}));
}

// A transfer that fails on the second of three marked runs: the first
// stays, the error is shown and nothing is deleted, though every run was
// marked for deletion.
struct RetrievalFailureCase
{
    const char* name;
    uint8_t refused;        // refused on the second run; 0: none
    uint32_t secondHeader;  // 9: no header of that ID; 2: a header without columns
};

class QuistrelRetrievalFailure : public QuistrelRetrieval, public ::testing::WithParamInterface<RetrievalFailureCase>
{
};

TEST_P(QuistrelRetrievalFailure, KeepsTheFirstRunAndDeletesNothing)
{
    const RetrievalFailureCase& c = GetParam();
    RemoteControlHeader empty;
    empty.headerID = 2;
    StoreHeaders({RetrievalHeader(1, {L"Force"}), empty});
    fUnit.AddLoggedRun(1, RetrievalParameters(20, kRetrievalForceMask, 10, 1), 1);
    fUnit.AddLoggedRun(2, RetrievalParameters(20, kRetrievalForceMask, 10, c.secondHeader), 1);
    fUnit.AddLoggedRun(3, RetrievalParameters(20, kRetrievalForceMask, 10, 1), 1);
    // The run list was read when the dialog opens: the first run's command
    // passes, the second run's is refused.
    SetQuistrelRetrieveDialogEditor([this, &c](RemoteRetrieveDialogData* data) {
        data->retrieveSelection = {true, true, true};
        data->deleteSelection = {true, true, true};
        if (c.refused != 0)
            fUnit.RefuseAfter(c.refused, 1);
    });
    TraceCapture traces;
    ASSERT_NE(ConnectAndRetrieve(), nullptr);

    EXPECT_EQ(Messages(), (std::vector<cppstring>{S(L"IDSX_QUISTREL_REMOTE_ERROR")}));
    EXPECT_EQ(RunDataSets().size(), 1u) << "the first run stays";
    EXPECT_EQ(Requests().size(), 2u) << "one request of each run";
    EXPECT_TRUE(CommandsOf(49).empty());
    EXPECT_EQ(fUnit.GetLoggedRunIDs(), (std::vector<uint32_t>{1, 2, 3}));
    const wchar_t* trace = c.refused == 25   ? L"Error stopping collection on "
                           : c.refused == 47 ? L"Error getting Collection Parameters on "
                           : c.secondHeader == 2 ? L"The run's header has no columns on "
                           : c.refused == 0  ? L"Error getting header from ID on "
                                             : nullptr;
    if (trace != nullptr)
    {
        EXPECT_NE(traces.Text().find(trace), cppstring::npos) << ConvertWideToUTF8(traces.Text());
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, QuistrelRetrievalFailure,
                         ::testing::Values(RetrievalFailureCase{"StartRefused", 24, 1},
                                           RetrievalFailureCase{"StopRefused", 25, 1},
                                           RetrievalFailureCase{"RunParametersRefused", 47, 1},
                                           RetrievalFailureCase{"NoHeaderOfTheRunsID", 0, 9},
                                           RetrievalFailureCase{"AHeaderWithoutColumns", 0, 2}),
                         [](const ::testing::TestParamInfo<RetrievalFailureCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(QuistrelRetrievalStall, AUnitThatStaysSilentEndsTheTransferAsFailed)
{
    Stall(-1);
    // Requested again from the first missing point until 60 s passed
    // without a new point: with a second per pass, a few more times.  On a
    // loaded machine the last points before the stall may come over several
    // passes, each a second later, and the last new point is that much later.
    const std::vector<RetrievalCommandParameters> requests = Requests();
    ASSERT_GE(requests.size(), 3u);
    ASSERT_LE(requests.size(), 12u);
    EXPECT_EQ(requests[0], (RetrievalCommandParameters{30, 2000, 0}));
    EXPECT_EQ(requests[1], (RetrievalCommandParameters{30, 2000, 2000}));
    for (size_t i = 2; i < requests.size(); ++i)
        EXPECT_EQ(requests[i], (RetrievalCommandParameters{30, 2000, 2500}));
    std::vector<int64_t> at;
    for (const SimulatedQuistrelUnit::Command& command : CommandsOf(24))
        if (command.parameters.size() == 12)
            at.push_back(command.clockUs);
    // The unit's link delivers the points of the second request while the
    // transfer waits for its answer or in its first pause after it, as its
    // thread gets to them: the last new point is counted one or two passes
    // after the second request, and the transfer ends 60 s after it.
    EXPECT_GE(at.back() - at[1], 59 * 1000000LL) << "the last points came with the second request";
    EXPECT_NE(fTraces.find(L"1 minute timeout retrieving remote data on "), cppstring::npos);
    EXPECT_EQ(Messages(), (std::vector<cppstring>{S(L"IDSX_QUISTREL_REMOTE_ERROR")}));
    EXPECT_TRUE(RunDataSets().empty());
    EXPECT_EQ(fUnit.GetLoggedRunIDs(), (std::vector<uint32_t>{30, 31})) << "nothing deleted";
    EXPECT_FALSE(fUnit.IsMeasuring());
}
}   // namespace quistrel_test

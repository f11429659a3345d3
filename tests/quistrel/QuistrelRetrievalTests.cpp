// Retrieving the runs a wireless unit logged on its own, over the simulated
// unit connected by the coordinator: the coordinator's prompt is answered
// Yes, the retrieve dialog marks runs, and the runs arrive as data sets.
// The runs that end with a message box are in the display suite.
#include "tests/quistrel/QuistrelRetrievalSupport.h"

namespace quistrel_test
{
// A run of 4,500 points with 10 pre-trigger points at 0.01 s: three
// requests, each stopped, and a data set with the header's columns whose
// times start at -0.1 s and whose values are the stored codes in volts.
TEST_F(QuistrelRetrieval, ARunIsRequestedInChunksOf2000AndArrivesWithItsPreTriggerTimes)
{
    // The columns in the order of the channels: X acceleration is 5, the force 7.
    StoreHeaders({RetrievalHeader(4, {L"X acceleration", L"Force"})});
    fUnit.AddLoggedRun(21, RetrievalParameters(4500, kRetrievalForceMask | kRetrievalAccXMask, 10, 4, 10), 5);
    const std::vector<uint16_t> fine = RetrievalCodes(4500, 2000, 400);
    const std::vector<uint16_t> x = RetrievalCodes(4500, 100, 3000);
    fUnit.SetLoggedRunCodes(21, 1, fine);
    fUnit.SetLoggedRunCodes(21, 5, x);
    MarkRuns({true}, {});
    ASSERT_NE(ConnectAndRetrieve(), nullptr);

    EXPECT_TRUE(WasShown(L"GRemoteDataDetectedDlg"));
    EXPECT_TRUE(WasShown(L"GQuistrelRetrieveRemoteDataDlg"));
    ASSERT_EQ(fDialogData.points, (std::vector<uint32_t>{4500}));
    EXPECT_EQ(fDialogData.hasForce, (std::vector<bool>{true}));
    EXPECT_EQ(fDialogData.hasChannel5, (std::vector<bool>{true}));
    EXPECT_EQ(fDialogData.hasChannel3, (std::vector<bool>{false}));
    EXPECT_EQ(fDialogData.memory, (std::vector<uint32_t>{30720})) << "3 x 2 x 4500 bytes in 3,840-byte blocks";
    EXPECT_EQ(fDialogData.totalMemory, 491520u);
    EXPECT_EQ(fDialogData.deviceName, L"TalbrixHNTX 6501");
    EXPECT_TRUE(fDialogData.retrieveMode);

    EXPECT_EQ(Requests(), (std::vector<RetrievalCommandParameters>{{21, 2000, 0}, {21, 2000, 2000}, {21, 500, 4000}}));
    // Each request is stopped before the next one.
    std::vector<uint8_t> ids;
    for (const SimulatedQuistrelUnit::Command& command : fUnit.GetCommands())
        if ((command.id == 24 && command.parameters.size() == 12) || (command.id == 25 && !ids.empty()))
            ids.push_back(command.id);
    ASSERT_GE(ids.size(), 6u);
    EXPECT_EQ(std::vector<uint8_t>(ids.begin(), ids.begin() + 6), (std::vector<uint8_t>{24, 25, 24, 25, 24, 25}));

    const std::vector<GDataSet*> sets = RunDataSets();
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(ColumnNames(sets[0]), (std::vector<cppstring>{L"Time", L"X acceleration", L"Force"}));
    const std::vector<double> times = Values(sets[0], L"Time");
    const std::vector<double> force = Values(sets[0], L"Force");
    const std::vector<double> accX = Values(sets[0], L"X acceleration");
    ASSERT_EQ(times.size(), 4500u);
    ASSERT_EQ(force.size(), 4500u);
    ASSERT_EQ(accX.size(), 4500u);
    EXPECT_NEAR(times[0], -0.1, 1e-12);
    EXPECT_NEAR(times[10], 0.0, 1e-12);
    EXPECT_NEAR(times[4499], 44.89, 1e-9);
    for (size_t i : {size_t(0), size_t(1999), size_t(2000), size_t(4001), size_t(4499)})
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(accX[i], RetrievalVolts(x[i]), 1e-9);
        EXPECT_NEAR(force[i], RetrievalForceVolts(fine[i]), 1e-6);
    }
    EXPECT_NE(sets[0]->GetComments().find(fDialogData.deviceName), cppstring::npos)
        << "the comment names the source";
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(fUnit.GetLoggedRunIDs(), (std::vector<uint32_t>{21})) << "nothing marked for deletion";
}

// The default header (a unit whose descriptions were never written): six
// columns for the five channels 3 to 7, kept; no pre-trigger point and the
// sample-at-zero flag clear: the first time is one period.
TEST_F(QuistrelRetrieval, TheDefaultHeaderRunStartsOnePeriodInWithSixColumns)
{
    const uint8_t all = kRetrievalForceMask | kRetrievalAltMask | kRetrievalAccYMask | kRetrievalAccXMask |
                        kRetrievalAccZMask;
    fUnit.AddLoggedRun(3, RetrievalParameters(25, all, 10, 0), 1);
    const std::vector<uint16_t> z = RetrievalCodes(25, 3000);
    fUnit.SetLoggedRunCodes(3, 6, z);
    MarkRuns({true}, {});
    ASSERT_NE(ConnectAndRetrieve(), nullptr);

    const std::vector<GDataSet*> sets = RunDataSets();
    ASSERT_EQ(sets.size(), 1u);
    const RemoteControlHeader standard = GMBLQuistrelSource::MakeDefaultControlHeader();
    ASSERT_EQ(standard.columns.size(), 6u);
    std::vector<cppstring> names;
    for (const RemoteColumnInfo& column : standard.columns)
        names.push_back(column.name);
    EXPECT_EQ(ColumnNames(sets[0]), names);
    const std::vector<double> times = Values(sets[0], names[0]);
    ASSERT_EQ(times.size(), 25u);
    EXPECT_NEAR(times[0], 0.01, 1e-12);
    EXPECT_NEAR(times[24], 0.25, 1e-12);
    // Channel 6 (acceleration Z) is the fifth column: channels ascend.
    const std::vector<double> accZ = Values(sets[0], names[4]);
    ASSERT_EQ(accZ.size(), 25u);
    // In m/s^2: the sensor's default calibration, -122.6 + 49.05 x volts.
    EXPECT_NEAR(accZ[7], -122.6 + 49.05 * RetrievalVolts(z[7]), 1e-6);
}

// Three runs with headers of their own: three data sets with their columns,
// the force through the force channel's conversion.
TEST_F(QuistrelRetrieval, ThreeMarkedRunsBecomeThreeDataSetsWithTheirHeadersColumns)
{
    StoreHeaders({RetrievalHeader(1, {L"Force"}), RetrievalHeader(2, {L"Y acceleration", L"Z acceleration"})});
    fUnit.AddLoggedRun(5, RetrievalParameters(40, kRetrievalForceMask, 20, 1), 1);
    fUnit.AddLoggedRun(6, RetrievalParameters(10, kRetrievalAltMask, 20, 1), 1);
    fUnit.AddLoggedRun(7, RetrievalParameters(30, kRetrievalAccYMask | kRetrievalAccZMask, 50, 2, 3), 1);
    fUnit.AddLoggedRun(8, RetrievalParameters(12, kRetrievalForceMask, 5, 1), 1);
    const std::vector<uint16_t> fine = RetrievalCodes(40, 2100, 300);
    fUnit.SetLoggedRunCodes(5, 1, fine);
    fUnit.SetLoggedRunCodes(7, 4, RetrievalCodes(30, 500));
    fUnit.SetLoggedRunCodes(7, 6, RetrievalCodes(30, 1500));
    fUnit.SetLoggedRunCodes(8, 1, RetrievalCodes(12, 2500));
    MarkRuns({true, false, true, true}, {});
    ASSERT_NE(ConnectAndRetrieve(), nullptr);

    EXPECT_EQ(Requests(), (std::vector<RetrievalCommandParameters>{{5, 40, 0}, {7, 30, 0}, {8, 12, 0}}))
        << "the unmarked run is not requested";
    const std::vector<GDataSet*> sets = RunDataSets();
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_EQ(ColumnNames(sets[0]), (std::vector<cppstring>{L"Time", L"Force"}));
    EXPECT_EQ(ColumnNames(sets[1]), (std::vector<cppstring>{L"Time", L"Y acceleration", L"Z acceleration"}));
    EXPECT_EQ(ColumnNames(sets[2]), (std::vector<cppstring>{L"Time", L"Force"}));
    const std::vector<double> force = Values(sets[0], L"Force");
    ASSERT_EQ(force.size(), 40u);
    for (size_t i = 0; i < force.size(); ++i)
        EXPECT_NEAR(force[i], RetrievalForceVolts(fine[i]), 1e-6) << i;
    const std::vector<double> times = Values(sets[1], L"Time");
    ASSERT_EQ(times.size(), 30u);
    EXPECT_NEAR(times[0], -0.15, 1e-12) << "3 pre-trigger points at 0.05 s";
    EXPECT_NEAR(Values(sets[1], L"Z acceleration")[29], RetrievalVolts(1529), 1e-9);
    EXPECT_NEAR(Values(sets[2], L"Time")[0], 0.005, 1e-12);
}

// A unit that sends five points more than the run holds: one request, the
// transfer ends, and every column has the run's points.
TEST_F(QuistrelRetrieval, PointsBeyondTheRunAreCutOff)
{
    StoreHeaders({RetrievalHeader(1, {L"X acceleration"})});
    fUnit.AddLoggedRun(9, RetrievalParameters(30, kRetrievalAccXMask, 10, 1), 1);
    fUnit.SetLoggedRunCodes(9, 5, RetrievalCodes(30, 700));
    fUnit.SetExtraTransferPoints(5);
    MarkRuns({true}, {});
    ASSERT_NE(ConnectAndRetrieve(), nullptr);

    EXPECT_EQ(Requests(), (std::vector<RetrievalCommandParameters>{{9, 30, 0}}));
    const std::vector<GDataSet*> sets = RunDataSets();
    ASSERT_EQ(sets.size(), 1u);
    const std::vector<double> x = Values(sets[0], L"X acceleration");
    ASSERT_EQ(x.size(), 30u);
    EXPECT_NEAR(x[29], RetrievalVolts(729), 1e-9);
    EXPECT_EQ(Values(sets[0], L"Time").size(), 30u);
}

// A run without channels: no transfer, a data set with its time column;
// one claiming two billion points gets no more than the run memory holds.
TEST_F(QuistrelRetrieval, ARunWithoutChannelsGivesItsTimeColumnOnly)
{
    StoreHeaders({RetrievalHeader(1, {})});
    fUnit.AddLoggedRun(4, RetrievalParameters(6, 0x00, 100, 1), 1);
    fUnit.AddLoggedRun(5, RetrievalParameters(2000000000u, 0x00, 1, 1), 1);
    MarkRuns({true, true}, {});
    ASSERT_NE(ConnectAndRetrieve(), nullptr);

    EXPECT_TRUE(Requests().empty());
    const std::vector<GDataSet*> sets = RunDataSets();
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(ColumnNames(sets[0]), (std::vector<cppstring>{L"Time"}));
    const std::vector<double> times = Values(sets[0], L"Time");
    ASSERT_EQ(times.size(), 6u);
    EXPECT_NEAR(times[5], 0.6, 1e-12);
    EXPECT_EQ(Values(sets[1], L"Time").size(), 245760u);
}

// The unit's last blob before the stall carries acceleration Z alone: the
// request again from the shortest column must not give Z's point twice.
TEST_F(QuistrelRetrievalStall, AUnitThatSendsAgainCompletesTheRunWithoutAValueTwice)
{
    Stall(0, kRetrievalAccZMask);
    EXPECT_EQ(Requests(), (std::vector<RetrievalCommandParameters>{{30, 2000, 0}, {30, 2000, 2000}, {30, 2000, 2500}}));
    EXPECT_NE(fTraces.find(L"1 minute timeout retrieving remote data on "), cppstring::npos);
    const std::vector<GDataSet*> sets = RunDataSets();
    ASSERT_EQ(sets.size(), 1u);
    const std::vector<double> x = Values(sets[0], L"X acceleration");
    const std::vector<double> z = Values(sets[0], L"Z acceleration");
    ASSERT_EQ(x.size(), 4500u);
    ASSERT_EQ(z.size(), 4500u);
    for (size_t i = 0; i < x.size(); ++i)
    {
        ASSERT_NEAR(x[i], RetrievalVolts(fX[i]), 1e-9) << i;
        ASSERT_NEAR(z[i], RetrievalVolts(fZ[i]), 1e-9) << i;
    }
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(fUnit.GetLoggedRunIDs(), (std::vector<uint32_t>{30})) << "the run marked for deletion went";
}

// --- Deleting and managing runs --------------------------------------------------------------

TEST_F(QuistrelRetrieval, RunsMarkedForDeletionInTheDialogAreDeleted)
{
    StoreHeaders({RetrievalHeader(1, {L"Force"})});
    for (uint32_t id : {1u, 2u, 3u})
        fUnit.AddLoggedRun(id, RetrievalParameters(10, kRetrievalForceMask, 10, 1), 1);
    MarkRuns({true, false, false}, {false, true, true});
    ASSERT_NE(ConnectAndRetrieve(), nullptr);

    EXPECT_EQ(RunDataSets().size(), 1u);
    EXPECT_EQ(fUnit.GetLoggedRunIDs(), (std::vector<uint32_t>{1}));
    const std::vector<SimulatedQuistrelUnit::Command> deletes = CommandsOf(49);
    ASSERT_EQ(deletes.size(), 2u);
    EXPECT_EQ(deletes[0].parameters, (std::vector<uint8_t>{1, 2, 0, 0, 0}));
    EXPECT_EQ(deletes[1].parameters, (std::vector<uint8_t>{1, 3, 0, 0, 0}));
    EXPECT_TRUE(Messages().empty());
}

// Nothing marked for retrieval: the marked run is deleted, nothing arrives
// and the coordinator tells nothing (the error text is the cancel text).
TEST_F(QuistrelRetrieval, DeletingWithoutRetrievingBringsNoDataAndNoMessage)
{
    StoreHeaders({RetrievalHeader(1, {L"Force"})});
    fUnit.AddLoggedRun(1, RetrievalParameters(10, kRetrievalForceMask, 10, 1), 1);
    fUnit.AddLoggedRun(2, RetrievalParameters(10, kRetrievalForceMask, 10, 1), 1);
    MarkRuns({}, {true, false});
    ASSERT_NE(ConnectAndRetrieve(), nullptr);

    EXPECT_TRUE(Requests().empty());
    EXPECT_TRUE(RunDataSets().empty());
    EXPECT_EQ(fUnit.GetLoggedRunIDs(), (std::vector<uint32_t>{2}));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(QuistrelRetrieval, ACancelledDialogRetrievesAndDeletesNothing)
{
    fUnit.AddLoggedRun(1, RetrievalParameters(10, kRetrievalForceMask, 10, 0), 1);
    MarkRuns({true}, {true});
    {
        ScriptedDialogs dialogs({-8, -5, -6});
        ASSERT_NE(Connect(), nullptr);
        DeliverAllPendingMessages();
        fShown = dialogs.Shown();
    }
    EXPECT_TRUE(WasShown(L"GQuistrelRetrieveRemoteDataDlg"));
    EXPECT_TRUE(Requests().empty());
    EXPECT_TRUE(CommandsOf(49).empty());
    EXPECT_TRUE(RunDataSets().empty());
    EXPECT_TRUE(Messages().empty());
}

// Manage mode (the setup dialog's "Examine Memory..."): the dialog shows
// the runs, only deletion happens.
TEST_F(QuistrelRetrieval, ManageModeOnlyDeletes)
{
    fUnit.AddLoggedRun(1, RetrievalParameters(10, kRetrievalForceMask, 10, 0), 1);
    fUnit.AddLoggedRun(2, RetrievalParameters(10, kRetrievalAccXMask, 10, 0), 1);
    GMBLQuistrelSource* source = nullptr;
    {
        ScriptedDialogs dialogs({-9});
        source = Connect();
    }
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(fUnit.GetLoggedRunIDs(), (std::vector<uint32_t>{1, 2})) << "No keeps the runs on the unit";
    MarkRuns({true, true}, {false, true});
    {
        ScriptedDialogs dialogs;
        source->DoRetrieve(false, nullptr, nullptr);
    }
    EXPECT_FALSE(fDialogData.retrieveMode);
    EXPECT_TRUE(Requests().empty());
    EXPECT_EQ(fUnit.GetLoggedRunIDs(), (std::vector<uint32_t>{1}));
}

// The connect menu offers the connected unit with stored runs after the
// ports; its entry retrieves them.
TEST_F(QuistrelRetrieval, TheConnectMenuListsTheUnitWithRunsAndItsEntryRetrievesThem)
{
    StoreHeaders({RetrievalHeader(1, {L"Force"})});
    fUnit.AddLoggedRun(1, RetrievalParameters(10, kRetrievalForceMask, 10, 1), 1);
    GMBLQuistrelSource* source = nullptr;
    {
        ScriptedDialogs dialogs({-9});
        source = Connect();
    }
    ASSERT_NE(source, nullptr);
    const GSourceClass* kind = FindSourceClassByType(kStdTypeSourceMBLQuistrel);
    ASSERT_TRUE(kind != nullptr && kind->getRemoteRetrievalNames);
    std::vector<cppstring> ports, names = {L"left over"};
    std::vector<int32_t> kinds;
    std::vector<uint32_t> ids = {77};
    kind->getRemoteRetrievalNames(true, &ports, &kinds, &names, &ids);
    std::vector<cppstring> unusedPorts;
    std::vector<int32_t> unusedKinds;
    GMBLQuistrelSource::GetUnusedPorts(&unusedPorts, &unusedKinds);
    EXPECT_EQ(ports, unusedPorts);
    EXPECT_EQ(kinds, unusedKinds);
    EXPECT_EQ(names, (std::vector<cppstring>{source->GetSourceDescription(false)}));
    EXPECT_EQ(ids, (std::vector<uint32_t>{source->GetID()}));

    MarkRuns({true}, {});
    {
        ScriptedDialogs dialogs({-5, -5});
        fCoordinator->AddOnlineSourceOrCheckForRemoteData(int32_t(ports.size()), kStdTypeSourceMBLQuistrel);
        DeliverAllPendingMessages();
        fShown = dialogs.Shown();
    }
    EXPECT_TRUE(WasShown(L"GQuistrelRetrieveRemoteDataDlg"));
    EXPECT_EQ(RunDataSets().size(), 1u);

    // Without stored runs the unit is no longer listed.
    fUnit.ClearLoggedRuns();
    fUnit.SetLoggedRunCount(0);
    source->CheckRemoteDataAvailable();
    kind->getRemoteRetrievalNames(true, &ports, &kinds, &names, &ids);
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(ids.empty());
}
}   // namespace quistrel_test

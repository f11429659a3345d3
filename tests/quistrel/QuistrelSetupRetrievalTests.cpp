// A run the wireless unit logged after a setup of the program's, and runs it
// logged under its default header, come back in the units of their columns.
#include "tests/quistrel/QuistrelRemoteSetupSupport.h"
#include "tests/quistrel/QuistrelRetrievalSupport.h"

namespace quistrel_test
{
namespace
{
class QuistrelSetupRetrieval : public QuistrelRemoteSetup
{
protected:
    ~QuistrelSetupRetrieval() override { SetQuistrelRetrieveDialogEditor(GQuistrelRetrieveDialogEditor()); }

    // The unit comes back with its runs: the prompt is answered Yes and
    // every run is marked for retrieval.
    std::vector<GDataSet*> ReconnectAndRetrieve(size_t runs)
    {
        SetQuistrelRetrieveDialogEditor([runs](RemoteRetrieveDialogData* data) {
            data->retrieveSelection.assign(runs, true);
            data->deleteSelection.assign(runs, false);
        });
        {
            ScriptedDialogs dialogs({-8, -5, -5});
            EXPECT_NE(Connect(), nullptr);
            DeliverAllPendingMessages();
        }
        std::vector<GDataSet*> sets;
        const cppstring base = GetStringByKey(L"IDSX_TESSORA_REMOTE");
        for (GStdObject* child : World()->GetChildren())
            if (GDataSet* set = GDataWorld::ChildAsDataSet(child))
                if (set->GetName().compare(0, base.size(), base) == 0)
                    sets.push_back(set);
        std::sort(sets.begin(), sets.end(), [](GDataSet* a, GDataSet* b) { return a->GetID() < b->GetID(); });
        return sets;
    }
    std::vector<double> ColumnValues(GDataSet* set, size_t index) const
    {
        const std::vector<uint32_t> ids = set->GetColumnIDs(false);
        return index < ids.size() ? CellValues(World()->GetColumn(ids[index])) : std::vector<double>();
    }
    cppstring ColumnName(GDataSet* set, size_t index) const
    {
        const std::vector<uint32_t> ids = set->GetColumnIDs(false);
        return index < ids.size() ? World()->GetColumn(ids[index])->GetName() : cppstring();
    }
};

// The unit logs volts; the setup's header keeps the sensor's calibration, so
// the run reads in m/s^2 as the live column did.
TEST_F(QuistrelSetupRetrieval, ARunLoggedAfterASetupArrivesInTheSensorsUnits)
{
    ASSERT_NE(ConnectWith(0x20), nullptr);   // acceleration X
    Choose(Settings());
    RunSetupCommand();
    ASSERT_EQ(SetupBlocks().size(), 1u);
    const uint32_t headerID = LE32(SetupBlocks()[0], 26);

    const std::vector<uint16_t> codes = RetrievalCodes(20, 1000);
    fUnit.AddLoggedRun(9, RetrievalParameters(20, kRetrievalAccXMask, 50, headerID), 1);
    fUnit.SetLoggedRunCodes(9, 5, codes);
    fUnit.SetLoggedRunCount(1);
    const std::vector<GDataSet*> sets = ReconnectAndRetrieve(1);
    ASSERT_EQ(sets.size(), 1u);
    const std::vector<double> values = ColumnValues(sets[0], 1);
    ASSERT_EQ(values.size(), 20u);
    // The sensor's default calibration: -122.6 + 49.05 x volts.
    for (size_t i : {size_t(0), size_t(19)})
        EXPECT_NEAR(values[i], -122.6 + 49.05 * RetrievalVolts(codes[i]), 1e-6) << i;
}

// Runs logged under the unit's own setup (header 0) take the default
// header's columns of their channels, calibrated, even beside a stored
// header of another run.
TEST_F(QuistrelSetupRetrieval, ARunOfTheDefaultHeaderGetsTheColumnsOfItsChannels)
{
    fUnit.SetMemory(0xFF, 0, RetrievalBlockOf({RetrievalHeader(1, {L"Force"})}));
    const std::vector<uint16_t> fine = RetrievalCodes(15, 2100, 300);
    const std::vector<uint16_t> z = RetrievalCodes(15, 3000);
    fUnit.AddLoggedRun(4, RetrievalParameters(15, kRetrievalForceMask, 10, 0), 1);
    fUnit.SetLoggedRunCodes(4, 1, fine);
    fUnit.AddLoggedRun(5, RetrievalParameters(15, kRetrievalAccZMask, 10, 0), 1);
    fUnit.SetLoggedRunCodes(5, 6, z);
    fUnit.SetLoggedRunCount(2);
    const std::vector<GDataSet*> sets = ReconnectAndRetrieve(2);
    ASSERT_EQ(sets.size(), 2u);

    const RemoteControlHeader standard = GMBLQuistrelSource::MakeDefaultControlHeader();
    ASSERT_EQ(standard.columns.size(), 6u);
    const struct
    {
        size_t column;
        std::function<double(size_t)> expected;
    } cases[] = {
        // The unit's fine record reads -10 + 4 x volts: newtons.
        {5, [&](size_t i) { return -10.0 + 4.0 * RetrievalVolts(fine[i]); }},
        {4, [&](size_t i) { return -122.6 + 49.05 * RetrievalVolts(z[i]); }},
    };
    for (size_t run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        EXPECT_EQ(ColumnName(sets[run], 0), standard.columns[0].name);
        EXPECT_EQ(ColumnName(sets[run], 1), standard.columns[cases[run].column].name);
        const std::vector<double> values = ColumnValues(sets[run], 1);
        ASSERT_EQ(values.size(), 15u);
        for (size_t i : {size_t(0), size_t(14)})
            EXPECT_NEAR(values[i], cases[run].expected(i), 1e-6) << i;
    }
}
}   // namespace
}   // namespace quistrel_test

// A document holding a balance, its "OHAUS" sensor and a run collected from
// it, saved and opened again as File › Open opens it, the balance offline.
// With KELMORA_SAVE_BALANCE_DOCUMENT set, the document is also written
// there, for a look at it in the program.
#include "tests/balance/BalanceTestSupport.h"

#include <cstdlib>
#include <memory>

#include "core/app/GDocument.h"
#include "core/objects/GFileRef.h"
#include "core/sensors/GMBLSensor.h"
#include "tests/support/PluggedDeviceSupport.h"
#include "tests/usb/WorkerPacedClock.h"

namespace balance_document_tests
{
// Adds to the balance fixture what saving and reopening needs, a window object and a document with
// a page, and holds the clock that paces the collection thread.
class BalanceDocument : public BalanceTest
{
protected:
    BalanceDocument() : fPaced(std::make_unique<WorkerPacedClock>(int64_t(1000000) * 1000))
    {
        // The balance's interface window has no view in these tests.
        fBrain.Get()->SetOwnedObjectForTesting(kStdTypeMainWindow, new HeadlessSourceWindow(fBrain.Get()));
        if (fBrain.Get()->GetDocument()->GetPageCount() == 0)
            fBrain.Get()->GetDocument()->CreateFirstPage();
        // Setting up the window and page may queue messages; they are dropped so that none is
        // handled in the middle of a test.
        DeleteAllPendingMessages();
    }
    // Also runs after a failed ASSERT has left the test early, when a run may still be going. The
    // clock is finished before the stop command, as in the test itself.
    ~BalanceDocument() override
    {
        fPaced->Finish();
        if (Collecting())
            Command(kMsgStopCollection);
    }
    std::unique_ptr<WorkerPacedClock> fPaced;
};

TEST_F(BalanceDocument, ASavedBalanceRunOpensWithItsSourceSensorAndRun)
{
    ASSERT_NE(Connect(), nullptr);
    ASSERT_NE(AddSensor(), nullptr);
    TimeBased(1.0, 100.0);
    {
        // The scripted balance is shared with the threads that talk to it, so its replies are
        // replaced under its lock. There are five, one for each sample from 0 to 4 s.
        std::lock_guard<std::mutex> lock(fBalance->mutex);
        fBalance->scriptedReadings.assign({"      100.25 g\r\n", "      100.50 g\r\n", "      101.00 g\r\n",
                                           "       99.75 g\r\n", "      100.00 g\r\n"});
    }
    // Live readouts ask the same balance for its weight and would use up replies meant for the
    // run.
    fSource->MBLStopLiveReadouts();
    fPaced->HoldWorkers();
    const int64_t start = WorkerPacedClock::NowMs();
    ASSERT_EQ(Command(kMsgStartCollection), 0);
    // 4500 ms lies between the samples at 4 s and 5 s, so five readings are due, with half a
    // second to spare on either side.
    ASSERT_TRUE(fPaced->RunWorkersUntil(start + 4500));
    // This update moves the collected points into the columns, which are read below.
    Coordinator()->Message(kMsgCollectionUITick, nullptr);
    fPaced->Finish();
    Command(kMsgStopCollection);
    // Copied before the save, because the columns are looked up anew in the opened document. The
    // weights are multiples of 0.25, which a double holds exactly, so plain equality works.
    const std::vector<double> weights = Values(ColumnOf(Sensor()));
    ASSERT_EQ(weights, (std::vector<double>{100.25, 100.5, 101.0, 99.75, 100.0}));
    const std::vector<double> times = Values(TimeColumn());

    // The balance goes offline; nothing opens it again.
    Coordinator()->DisconnectMBLSource(fSource->GetID());
    // Without a maker of transports the reopened source cannot reach the scripted balance, so it
    // has to come back offline.
    GMBLOhausScoutProSource::SetTransportMaker(nullptr);
    ASSERT_EQ(fSource->GetPortType(), -1);

    if (const char* path = std::getenv("KELMORA_SAVE_BALANCE_DOCUMENT"))
    {
        GFileRef target(ConvertUTF8ToWide(path), 0);
        cppstring name;
        ASSERT_TRUE(fBrain.Get()->GetDocument()->DoSaveCurrentFile(0, false, &target, name, true, true));
    }
    TempFolder folder;
    ASSERT_TRUE(SaveAndReopen(folder.Path() + "balance.cmbl"));
    // The old pointer belonged to the document before reopening. The source is found again by its
    // type, and the sensor and columns are then looked up afresh too.
    fSource = nullptr;

    const std::vector<uint32_t> sources = Coordinator()->GetMBLSourceIDs(kStdTypeSourceMBLOhausScoutPro);
    ASSERT_EQ(sources.size(), 1u) << "the balance is in the opened document";
    fSource = dynamic_cast<GMBLOhausScoutProSource*>(Coordinator()->GetSourceByID(sources.front(), false));
    ASSERT_NE(fSource, nullptr);
    EXPECT_EQ(fSource->GetPortType(), -1);
    EXPECT_FALSE(fSource->IsConnected());
    GMBLSensor* sensor = Sensor();
    ASSERT_NE(sensor, nullptr);
    EXPECT_EQ(sensor->sensorRecord.IDName, L"OHAUS");
    // Compared without a tolerance: the file must bring back the very same doubles.
    EXPECT_EQ(Values(ColumnOf(sensor)), weights);
    EXPECT_EQ(Values(TimeColumn()), times);
}
}

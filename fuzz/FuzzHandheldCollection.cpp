// Runs the handheld logger's three collect handlers over the simulated
// handheld with random counts, values and stamps: negative counts, short
// reads, events stamped 0 and below, all-zero bursts, echo pairs of any
// values, silence and unplugging, through DoRetrieveData and
// DoRetrieveDigitalData on the simulation's clock.  No crash, no hang, no
// failed assertion; after every pass the shared point lists are of one
// length (no row of unequal length reached point processing) and every
// value in them is a number or NaN.
//
// Input: byte 0 picks the handler (bits 0-1: real time, slow, digital
// events), DIG2's sensor (bit 2: a drop counter, else a photogate) and
// oversampling (bit 3); byte 1 the sample period.  Then steps, each an
// opcode byte and its operands: see Step below.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/collection/GMBLCollectHandlerBrevantaDigitalEvents.h"
#include "core/collection/GMBLCollectHandlerBrevantaRT.h"
#include "core/collection/GMBLCollectHandlerBrevantaSlow.h"
#include "fuzz/FuzzHandheldRig.h"

namespace
{
using fuzz::HandheldChannel;
using fuzz::kHandheld;
using fuzz::Pick;

const double kPeriods[] = {0.0001, 0.001, 0.01, 0.02, 0.05, 0.1, 0.5, 1.0, 2.0};
const HandheldChannel kGate{6, 4, MERNIOSIM_GATE, L"KRT"};
const HandheldChannel kDropCounter{6, 8, MERNIOSIM_GATE, L"QSB"};

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

// Every shared list as long as the others, each value a number or NaN.
void CheckSharedPoints(GMBLCollectHandler& handler)
{
    StLockSharedData lock(&handler, 0);
    Check(lock.locked);
    const std::vector<SharedDataElement>& shared = handler.SharedData();
    for (const SharedDataElement& element : shared)
    {
        Check(element.Values.size() == shared.front().Values.size());
        for (double value : element.Values)
            fuzz::RequireReading(value);
    }
}

// A rig for each DIG2 sensor, kept for the run (attaching sensors with
// columns is the slowest part of an input) and renewed for each input.
fuzz::HandheldRig& RigFor(bool dropCounter)
{
    static fuzz::HandheldRig* rigs[2] = {nullptr, nullptr};
    fuzz::HandheldRig*& rig = rigs[dropCounter ? 1 : 0];
    if (rig != nullptr)
    {
        rig->Renew();
        return *rig;
    }
    rig = new fuzz::HandheldRig(
        std::vector<HandheldChannel>{{1, 10, MERNIOSIM_ANALOG, L"TMP"}, {5, 2, MERNIOSIM_MOTION, L"MD"},
                                     dropCounter ? kDropCounter : kGate, {7, 110, MERNIOSIM_ANALOG, L"BREVANTA_TMP"}},
        true, true);
    return *rig;
}

class CollectionFuzzScene
{
public:
    explicit CollectionFuzzScene(uint8_t setup, uint8_t period) : fRig(RigFor((setup & 4) != 0))
    {
        GMBLBrevantaSource* source = fRig.source;
        GCollectionRecord& record = fRig.coordinator->GetCollectionRecord();
        const int kind = (setup & 3) % 3;
        record.UserCollectMode = kind == 2 ? kCollectModeDigitalEvents : kCollectModeTimeBased;
        record.SetDeltaT(Pick(kPeriods, period));
        record.SetMaxDuration(1000.0);
        record.Oversampling = (setup & 8) != 0;
        GMBLCollectHandlerBrevanta* handler = nullptr;
        if (kind == 0)
            handler = new GMBLCollectHandlerBrevantaRT(source);
        else if (kind == 1)
            handler = new GMBLCollectHandlerBrevantaSlow(source);
        else
            handler = new GMBLCollectHandlerBrevantaDigitalEvents(source);
        source->SetCollectHandler(handler);
        fHandler = handler;
        fHandler->PrepareForStart();
        // The passes run on this thread, never on the handler's own.
        fHandler->StopRetrievalThread();
        fHandler->SynchronizedStart();
    }
    ~CollectionFuzzScene()
    {
        fRig.source->SetCollectHandler(nullptr);
        DeleteAllPendingMessages();
    }
    CollectionFuzzScene(const CollectionFuzzScene&) = delete;
    CollectionFuzzScene& operator=(const CollectionFuzzScene&) = delete;

    void Step(fuzz::ByteReader& in, std::atomic<int64_t>& now)
    {
        const uint8_t op = in.Byte() % 13;
        if (fuzz::HandheldStandInStep(op, in, now))
            return;
        switch (op)
        {
        case 9:
            fHandler->DoRetrieveData();
            break;
        case 10:
            fHandler->DoRetrieveDigitalData();
            break;
        case 11:   // the logger measuring again, or stopped
            if (in.Byte() & 1)
                fRig.source->StartMeasurements(true);
            else
                fRig.source->StopMeasurements();
            break;
        default:   // a chosen event of the gate stamped 0
            MERNIOSim_SetZeroStampEvent(kHandheld, 6, int32_t(in.Byte() % 8));
            break;
        }
        CheckSharedPoints(*fHandler);
    }

private:
    fuzz::HandheldRig& fRig;
    GMBLCollectHandlerBrevanta* fHandler = nullptr;
};
}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::atomic<int64_t>& now = fuzz::HandheldClock("handheld-collection");
    fuzz::TraceCapture traces;
    fuzz::ByteReader in(data, size);
    const uint8_t setup = in.Byte();
    const uint8_t period = in.Byte();
    {
        CollectionFuzzScene scene(setup, period);
        while (!in.Done())
            scene.Step(in, now);
    }
    return 0;
}

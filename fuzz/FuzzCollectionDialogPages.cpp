// Feeds a collection record whose fields come from the input (any mode and
// time unit, lengths and periods of any bit pattern, huge counts, long
// header texts) into the collection dialog's time-based and
// events-with-entry pages, headless, with simulated devices plugged in
// (the USB sensor interface, the motion detector, the temperature probe).
// The person's typing of any text into the pages' entries, choices of rows
// and clicks on checks follow, each recounting the samples and the
// warnings, then OK (a refusal's message box is answered OK).  No crash, no read out of range, no failed assertion;
// OK leaves a valid record in the caller's record or the caller's record
// as it was.
//
// Input: byte 0 picks the devices (bit 0 interface, bit 1 motion detector,
// bit 2 temperature probe) and the sensors; then the record's fields; then
// steps, each an opcode byte and its operands (see Step below).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/data/GDataWorld.h"
#include "core/devices/GMBLPellquinSource.h"
#include "core/devices/GMBLUSBDirectTempSource.h"
#include "core/devices/GMBLWendleSource.h"
#include "core/devices/GPortRef.h"
#include "core/dialogs/GDataCollectionEWEPanel.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GTextUtils.h"
#include "core/objects/GMessenger.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/GMBLSensorMap.h"
#include "core/sources/GSourceServer.h"
#include "fuzz/FuzzDriver.h"
#include "platform/Dravio/Dravio.h"
#include "platform/Dravio/DravioSimulation.h"
#include "tests/gui_collectiondialog/CollectionDialogHost.h"
#include "tests/usb/DravioTestClock.h"

namespace
{
const uint32_t kDialogFuzzVendor = 2295;
struct DialogFuzzDevice
{
    uint32_t product;
    const char* path;
    const wchar_t* sensor;
};
const DialogFuzzDevice kDialogFuzzDevices[3] = {
    {3, "/dev/usb/fuzz-1", L"V10"}, {4, "/dev/usb/fuzz-md", L"USB_MD"}, {2, "/dev/usb/fuzz-tmp", L"USB_TMP"}};

class DialogFuzzInput
{
public:
    DialogFuzzInput(const uint8_t* data, size_t size) : fData(data), fSize(size) {}
    bool Done() const { return fAt >= fSize; }
    uint8_t Byte() { return fAt < fSize ? fData[fAt++] : 0; }
    uint32_t Word()
    {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= uint32_t(Byte()) << (8 * i);
        return value;
    }
    double Real()
    {
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits |= uint64_t(Byte()) << (8 * i);
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // A text of a length byte's size (times 4 for long texts), read as UTF-8.
    cppstring Text()
    {
        const uint8_t head = Byte();
        size_t length = head & 0x7F;
        if (head & 0x80)
            length *= 4;
        length = std::min(length, fSize - std::min(fAt, fSize));
        const cppstring text = fuzz::BytesAsText(fData + fAt, length, false);
        fAt += length;
        return text;
    }

private:
    const uint8_t* fData;
    size_t fSize;
    size_t fAt = 0;
};

// The events-with-entry page's controls on the host, wired as the view
// wires them.
const int kDialogFuzzEWECaptions[9] = {1845, 1847, 1849, 1851, 1853, 1855, 1857, 1859, 1861};

class DialogFuzzScene
{
public:
    using Kind = HeadlessDialog::Kind;
    using E = GDataCollectionEWEPanel;

    explicit DialogFuzzScene(uint8_t devices)
    {
        DravioSim_Reset();
        fClock = std::make_unique<DravioTestClock>(5000000);
        fCoordinator = GetAppBrain()->GetMBLBrain();
        GetAppBrain()->GetDataWorld()->DeleteAllChildren();
        fCoordinator->DeleteAllSensors();
        GSourceServer* server = GetAppBrain()->GetSourceServer();
        for (int d = 0; d < 3; ++d)
        {
            if ((devices & (1 << d)) == 0)
                continue;
            const DialogFuzzDevice& device = kDialogFuzzDevices[d];
            DravioSim_PlugDevice(kDialogFuzzVendor, device.product, device.path);
            GMBLSource* source = nullptr;
            if (d == 0)
                source = new GMBLWendleSource(server);
            else if (d == 1)
                source = new GMBLPellquinSource(server);
            else
                source = new GMBLUSBDirectTempSource(server);
            server->AddSource(source);
            SensorRecord entry;
            const int sensors = (devices >> (3 + 2 * d)) & 3;
            for (int s = 0; s < sensors && GetSensorRecordByName(device.sensor, &entry); ++s)
                fCoordinator->InsertSensor(
                    new GMBLSensor(entry, source->GetID(), s + 1, entry.GetDefaultCalibration(entry.BaseID)));
            const cppstring path = ConvertUTF8ToWide(device.path);
            static_cast<GMBLWendleBaseSource*>(source)->InitDevice(
                GPortRef(2, path, path, int32_t(kDialogFuzzVendor), int32_t(device.product)));
        }
    }
    ~DialogFuzzScene()
    {
        fDialog.reset();
        fCoordinator->DeleteAllSensors();
        GetAppBrain()->GetSourceServer()->DeleteAllSources();
        DeleteAllPendingMessages();
        fClock.reset();
        DravioSim_Reset();
    }

    void Open(GCollectionRecord* record)
    {
        fDialog = std::make_unique<CollectionDialogHost>(record);
        HeadlessDialog& host = fDialog->host;
        host.Add(E::kModeComboID, Kind::kCombo);
        host.Add(E::kNumColumnsLabelID, Kind::kLabel);
        host.Add(E::kNumColumnsComboID, Kind::kCombo);
        // The host holds the name entries already.
        for (int n = 0; n < 3; ++n)
        {
            host.Add(E::ShortNameEntryID(n), Kind::kEntry);
            host.Add(E::UnitsEntryID(n), Kind::kEntry);
        }
        for (int caption : kDialogFuzzEWECaptions)
            host.Add(caption, Kind::kLabel);
        host.Add(E::kAverageCheckID, Kind::kTriState);
        host.Add(E::kObjectionsLabelID, Kind::kLabel);
        host.OnChange(E::kNumColumnsComboID, [this] { fEWE.OnNumberOfColumnsChanged(); });
        if (fDialog->Work().UserCollectMode == kCollectModeEventsWithEntry)
            fEWE.Initialize(host.GetPlatformWindow(), &fDialog->Work());
    }

    void Step(DialogFuzzInput& in)
    {
        static const int kEntries[] = {P::kLengthEditID, P::kRateEditID, P::kPeriodEditID};
        HeadlessDialog& host = fDialog->host;
        const bool timePage = fDialog->Work().UserCollectMode == kCollectModeTimeBased;
        const uint8_t op = in.Byte();
        switch (op % 6)
        {
        case 0:
        case 1:
            if (timePage)
                host.UserType(kEntries[(op / 6) % 3], in.Text());
            break;
        case 2:
            if (timePage)
                host.UserSelectRow(P::kTimeUnitComboID, int(in.Byte() % 4));
            else
                host.UserSelectRow(E::kNumColumnsComboID, int(in.Byte() % 4));
            break;
        case 3:
            if (timePage)
                host.UserClick((op / 6) % 2 == 0 ? P::kSampleAtZeroCheckID : P::kContinuousCheckID);
            break;
        case 4:
            if (!timePage)
            {
                const int n = int(in.Byte() % 3);
                const int kind = (op / 6) % 3;
                host.UserType(kind == 0 ? E::NameEntryID(n) : kind == 1 ? E::ShortNameEntryID(n) : E::UnitsEntryID(n),
                              in.Text());
            }
            break;
        default:
            fOKs.push_back(PressOK());
            break;
        }
    }

    bool PressOK()
    {
        if (fDialog->Work().UserCollectMode == kCollectModeEventsWithEntry)
            fEWE.GetControls();
        return fDialog->PressOK();
    }

    using P = GDataCollectionTimePanel;
    std::unique_ptr<DravioTestClock> fClock;
    GMBLBrain* fCoordinator = nullptr;
    std::unique_ptr<CollectionDialogHost> fDialog;
    GDataCollectionEWEPanel fEWE;
    std::vector<bool> fOKs;
};

void ReadDialogFuzzRecord(DialogFuzzInput& in, GCollectionRecord* record)
{
    record->UserCollectMode = int32_t(in.Word() % 8) - 1;
    record->TimeUnit = int32_t(in.Word());
    record->MaxDuration = in.Real();
    record->DeltaT = in.Real();
    record->NumSamples = in.Word();
    const uint8_t flags = in.Byte();
    record->SampleAtZero = flags & 1;
    record->Continuous = flags & 2;
    record->TriggerEnabled = flags & 4;
    record->Repeat = flags & 8;
    record->EWEAverageData = flags & 16;
    record->NumEWEColumns = int32_t(in.Word());
    for (MBLColumnHeader& header : record->EWEColumnHeaders)
    {
        header.name = in.Text();
        header.shortName = in.Text();
        header.units = in.Text();
    }
}

// The caller's record after OK: unchanged on a refusal, else the mode's
// settings pass validation again.
std::wstring WrittenDialogFuzzRecord(GCollectionRecord& record)
{
    std::wostringstream out;
    out.precision(17);
    record.WriteToXMBLStream(&out);
    return out.str();
}

void RequireDialogFuzzOutcome(bool accepted, GCollectionRecord& before, GCollectionRecord& after)
{
    // Compared as written, so that a length that is no number equals itself.
    if (!accepted)
    {
        if (WrittenDialogFuzzRecord(after) != WrittenDialogFuzzRecord(before))
            std::abort();
        return;
    }
    if (after.Validate() != 0)
        std::abort();
}
}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Application("collectiondialog");
    static const int32_t initialised = Dravio_Init();
    (void)initialised;
    // A refusal's message box is answered OK; any internal error fails.
    fuzz::FailOnInternalErrors();
    fuzz::TraceCapture traces;
    DialogFuzzInput in(data, size);
    const uint8_t devices = in.Byte();
    {
        DialogFuzzScene scene(devices);
        GCollectionRecord record;
        ReadDialogFuzzRecord(in, &record);
        GCollectionRecord before;
        CopyCollectionRecordFields(record, &before);
        scene.Open(&record);
        bool accepted = false;
        for (int steps = 0; steps < 200 && !in.Done() && !accepted; ++steps)
        {
            scene.Step(in);
            accepted = !scene.fOKs.empty() && scene.fOKs.back();
        }
        if (!accepted)
            accepted = scene.PressOK();
        RequireDialogFuzzOutcome(accepted, before, record);
    }
    fuzz::StopFailingOnInternalErrors();
    return 0;
}

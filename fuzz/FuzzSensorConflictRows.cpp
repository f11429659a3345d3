// Feeds the sensor confirmation, headless: scripted interfaces with any
// channels and auto-IDs, a conflict list of any entries (states, document
// and target sources and channels, sensor names, preferred names, flags)
// and the document's confirmation flag; then the person's actions on the
// running window: list, sensor and channel choices (rows past the lists
// too), Connect, the handlers without a selection, timer ticks and changed
// auto-IDs.  No crash and no failed check; on a true result no entry of the
// list is unresolved, on a false one the list is empty.
//
// Input: byte 0 the number of interfaces (1 to 3) and the confirmation
// flag; per interface its channel count and the auto-ID of each channel;
// then the number of entries and each entry's fields; then steps, each an
// opcode byte and its operands (see RunSteps).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/app/GDocument.h"
#include "core/collection/GMBLBrain.h"
#include "core/dialogs/GSensorConflictDialog.h"
#include "core/foundation/GHooks.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/GMBLSensorMap.h"
#include "core/sources/GSourceServer.h"
#include "fuzz/FuzzDriver.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/ScriptedDeviceSupport.h"

namespace
{
using D = GSensorConflictDialog;
using Kind = HeadlessDialog::Kind;

const int32_t kAutoIDs[] = {0, -1, 10, 12, 24, 2, 60, 999};
const wchar_t* const kNames[] = {L"TMP", L"LGT", L"PRS", L"MD", L"V10", L"", L"NO_SUCH", L"HP"};

// A scripted interface with channels 1 to n.
class ConflictFuzzSource : public ScriptedSource
{
public:
    explicit ConflictFuzzSource(GStdObject* parent) : ScriptedSource(kStdTypeSourceMBLWendle, parent) {}
    int32_t GetLastChannel() override { return lastChannel; }
    int32_t MBLGetChannelType(int32_t channel) override { return channel == digitalChannel ? 1 : 0; }
    cppstring GetChannelShortName(int32_t channel) override { return L"CH" + std::to_wstring(channel); }
    int32_t lastChannel = 1;
    int32_t digitalChannel = -1;
};

class ConflictFuzzHost : public GSensorConflictDialogHost
{
public:
    explicit ConflictFuzzHost(fuzz::ByteReader& in, std::vector<ConflictFuzzSource*>& sources)
        : fIn(in), fSources(sources)
    {
    }
    void Create(GSensorConflictDialog* dialog) override
    {
        fView = std::make_unique<HeadlessDialog>();
        for (int id : {int(D::kInfoLabelID), int(D::kActiveSensorsLabelID), int(D::kWirelessLabelID)})
            fView->Add(id, Kind::kLabel);
        fView->Add(D::kUndetectedListID, Kind::kList);
        fView->Add(D::kChannelMenuID, Kind::kCombo);
        fView->Add(D::kSensorMenuID, Kind::kCombo);
        fView->Add(D::kConnectButtonID, Kind::kButton);
        fView->Add(D::kWirelessScanButtonID, Kind::kButton);
        fView->OnChange(D::kUndetectedListID, [dialog] { dialog->OnUndetectedSensorSelected(); });
        fView->OnChange(D::kSensorMenuID, [dialog] { dialog->OnSensorType(); });
        fView->OnChange(D::kChannelMenuID, [dialog] { dialog->OnInterfaceAndChannel(); });
        fView->OnChange(D::kConnectButtonID, [dialog] { dialog->OnConnect(); });
        dialog->SetPlatformWindow(fView->GetPlatformWindow());
        dialog->InitControls();
    }
    void Run(GSensorConflictDialog* dialog) override
    {
        fClosed = false;
        for (int steps = 0; steps < 120 && !fIn.Done() && !fClosed; ++steps)
            Step(dialog);
    }
    void Close(GSensorConflictDialog*) override { fClosed = true; }
    void Destroy(GSensorConflictDialog*) override { fView.reset(); }

private:
    int Row(int id)
    {
        const size_t count = fView->Get(id).items.size();
        const uint8_t b = fIn.Byte();
        return b >= 0xF0 ? int(b) - 0xF8 : int(b % (count + 1));
    }
    void Step(GSensorConflictDialog* dialog)
    {
        switch (fIn.Byte() % 8)
        {
        case 0:
            fView->UserSelectRow(D::kUndetectedListID, Row(D::kUndetectedListID));
            break;
        case 1:
            fView->UserSelectRow(D::kSensorMenuID, Row(D::kSensorMenuID));
            break;
        case 2:
            fView->UserSelectRow(D::kChannelMenuID, Row(D::kChannelMenuID));
            break;
        case 3:
            fView->UserClick(D::kConnectButtonID);
            break;
        case 4:
            GMessageTimer::OSTimerFired(dialog->GetTimer().GetTimerID());
            break;
        case 5:
        {
            // A sensor plugged in or out somewhere.
            ConflictFuzzSource* source = fSources[fIn.Byte() % fSources.size()];
            const int32_t channel = 1 + fIn.Byte() % source->lastChannel;
            if (ScriptedDevice* device = source->Device())
            {
                std::unique_lock<std::recursive_mutex> lock = device->LockChannels();
                device->channels[channel].autoID = kAutoIDs[fIn.Byte() % 8];
            }
            break;
        }
        case 6:
        {
            HeadlessDialog::Control& list = fView->Get(D::kUndetectedListID);
            list.selected.clear();
            list.activeRow = -1;
            dialog->OnUndetectedSensorSelected();
            dialog->OnSensorType();
            dialog->OnInterfaceAndChannel();
            dialog->OnConnect();
            break;
        }
        default:
            dialog->UpdateSensorLists();
            break;
        }
    }

    fuzz::ByteReader& fIn;
    std::vector<ConflictFuzzSource*>& fSources;
    std::unique_ptr<HeadlessDialog> fView;
    bool fClosed = false;
};

uint32_t SourceID(fuzz::ByteReader& in, const std::vector<ConflictFuzzSource*>& sources, uint32_t document)
{
    const uint8_t b = in.Byte() % (sources.size() + 2);
    return b == 0 ? 0 : b == 1 ? document : sources[b - 2]->GetID();
}

void Run(fuzz::ByteReader& in)
{
    GApplicationBrain* brain = GetAppBrain();
    GMBLBrain* coordinator = GetMBLBrain(true);
    GSourceServer* server = brain->GetSourceServer();
    const uint8_t head = in.Byte();
    std::vector<ConflictFuzzSource*> sources;
    for (int n = 0, count = 1 + head % 3; n < count; ++n)
    {
        auto* source = new ConflictFuzzSource(server);
        server->AddSource(source);
        const uint8_t shape = in.Byte();
        source->lastChannel = 1 + shape % 4;
        source->digitalChannel = (shape >> 2) % 5;
        const cppstring location = L"/dev/fuzz" + std::to_wstring(n);
        auto* device = new ScriptedDevice(GPortRef(2, location, L"USB " + location, 2295, 3));
        for (int32_t channel = 1; channel <= source->lastChannel; ++channel)
            device->channels[channel].autoID = kAutoIDs[in.Byte() % 8];
        source->AttachDevice(device);
        source->MBLTestConnection();
        sources.push_back(source);
    }
    // A source of the document that no hardware stands for.
    auto* document = new ConflictFuzzSource(server);
    server->AddSource(document);
    if (GDocument* opened = GetAppDocument())
        opened->SensorConflictEnabled = (head & 0x80) != 0;

    std::vector<SensorConflict> conflicts;
    for (int n = 0, count = in.Byte() % 9; n < count; ++n)
    {
        SensorConflict entry;
        entry.Kind = in.Byte() % 3;
        entry.OfflineSourceID = SourceID(in, sources, document->GetID());
        entry.OfflineChannel = int32_t(in.Byte() % 6) - 1;
        entry.OnlineSourceID = SourceID(in, sources, document->GetID());
        entry.OnlineChannel = int32_t(in.Byte() % 6) - 1;
        entry.OnlineSensorIDName = kNames[in.Byte() % 8];
        entry.OfflineSensorIDName = kNames[in.Byte() % 8];
        entry.OnlineAutoID = kAutoIDs[in.Byte() % 8];
        const uint8_t flags = in.Byte();
        entry.SensorDisplayName = (flags & 1) != 0 ? GetSensorNameForConflict(entry.OfflineSensorIDName) : cppstring();
        entry.DetectedSensorOnChannel = (flags & 2) != 0;
        entry.DocumentSensorOnChannel = (flags & 4) != 0;
        conflicts.push_back(entry);
    }

    ConflictFuzzHost host(in, sources);
    SetSensorConflictDialogHost(&host);
    std::vector<std::vector<AutoIDValue>> lists;
    SensorConflictRequest request;
    request.conflicts = &conflicts;
    request.autoIDLists = &lists;
    bool result = false;
    {
        GSensorConflictDialog dialog(&request);
        result = dialog.GetResult();
    }
    SetSensorConflictDialogHost(nullptr);
    for (const SensorConflict& entry : conflicts)
        if (result && entry.Kind == 1)
            std::abort();
    if (!result && !conflicts.empty())
        std::abort();
    if (coordinator->sensorConflictDialogRunning)
        std::abort();
    server->DeleteAllSources();
    DeleteAllPendingMessages();
}
}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Application("sensorconflictrows");
    // Every failed check is a fault here.
    SetDialogAnswerHook([](const GShownDialog& shown) {
        if (shown.kind == L"AppError")
            std::abort();
        return -6;
    });
    fuzz::TraceCapture traces;
    fuzz::ByteReader in(data, size);
    Run(in);
    SetDialogAnswerHook(nullptr);
    return 0;
}

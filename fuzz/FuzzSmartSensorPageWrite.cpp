// Feeds the calibration dialog's storage page, headless, over a pressure
// sensor: any 128-byte working record (page index, default page, units
// bytes and floats as they come), a current calibration of any units and
// coefficients, then the person's steps: "Set Sensor Calibration" with any
// choice in the page chooser (its own logic, any radio and rows), another
// default page, another retrieval preference, another current calibration.
// No crash, no read past the record or a list; every page chooser's answer
// is written only to pages 1 and 2, and the device form of the record has a
// page index of at most 2 and always carries the XOR of bytes 0 to 126.
//
// Input: 128 bytes of the record; a flags byte (bit 0: the record counts as
// verified); the calibration's units (a length byte and UTF-8) and its
// coefficients (a count byte, then doubles); then steps, an opcode byte and
// its operands each.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/dialogs/GBurnSmartSensorDlg.h"
#include "core/dialogs/GCalibrateStoragePanel.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GHooks.h"
#include "core/sensors/DDSRecord.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/GMBLSensorMap.h"
#include "fuzz/FuzzDriver.h"
#include "tests/support/DialogTestSupport.h"

namespace
{
using Kind = HeadlessDialog::Kind;
using S = GCalibrateStoragePanel;
using B = GBurnSmartSensorDlg;

class PageWriteHost : public HeadlessDialog
{
public:
    PageWriteHost()
    {
        Add(S::kSensorNameLabelID, Kind::kLabel);
        Add(S::kCalibrationComboID, Kind::kCombo);
        Add(S::kWriteCalibrationButtonID, Kind::kButton);
        Add(S::kWriteFactoryDefaultsButtonID, Kind::kButton);
        Add(S::kDefaultPageCaptionID, Kind::kLabel);
        Add(S::kDefaultPageComboID, Kind::kCombo);
        Add(S::kRetrievalFrameID, Kind::kOther);
        AddRadio(S::kOnSensorRadioID, 1);
        AddRadio(S::kLocalRadioID, 1);
        AddRadio(S::kFileRadioID, 1);
        AddHiddenRadio(1);
        Add(S::kPendingWriteLabelID, Kind::kLabel);
        OnChange(S::kCalibrationComboID, [this] { panel.OnChangeCalibration(); });
        OnChange(S::kDefaultPageComboID, [this] { panel.OnDefaultPageChanged(); });
        const int radios[] = {S::kOnSensorRadioID, S::kLocalRadioID, S::kFileRadioID};
        for (int i = 0; i < 3; ++i)
        {
            const int id = radios[i];
            OnChange(id, [this, id, i] {
                if (Get(id).active)
                    panel.ChangeStorage(i + 1);
            });
        }
    }
    GCalibrateStoragePanel panel;
};

class ChooserHost : public HeadlessDialog
{
public:
    ChooserHost()
    {
        Add(B::kWarningLabelID, Kind::kLabel);
        AddRadio(B::kAddPageRadioID, 1);
        AddRadio(B::kReplaceRadioID, 1);
        AddHiddenRadio(1);
        Add(B::kReplacedPageComboID, Kind::kCombo);
        Add(B::kPreviousDefaultLabelID, Kind::kLabel);
        Add(B::kDefaultPageCaptionID, Kind::kLabel);
        Add(B::kDefaultPageComboID, Kind::kCombo);
        OnChange(B::kAddPageRadioID, [this] {
            if (Get(B::kAddPageRadioID).active)
                logic.OnAddPageClicked();
        });
        OnChange(B::kReplaceRadioID, [this] {
            if (Get(B::kReplaceRadioID).active)
                logic.OnReplaceClicked();
        });
        OnChange(B::kReplacedPageComboID, [this] { logic.OnReplacedPageChanged(); });
        OnChange(B::kDefaultPageComboID, [this] { logic.RebuildDefaultPageList(-1); });
    }
    GBurnSmartSensorDlg logic;
};

int Row(fuzz::ByteReader& in, size_t count)
{
    const uint8_t b = in.Byte();
    if (b >= 0xF0)
        return int(b) - 0xF8;
    return count == 0 ? 0 : int(b % (count + 1));
}

void RequireDeviceForm(const DDSRecord& working)
{
    DDSRecord device;
    ConvertDDSRecordToDevice(&device, &working, false);
    if (device.HighestValidCalPage > 2)
        std::abort();
    uint8_t sum = 0;
    for (size_t i = 0; i + 1 < DDSRecord::kSize; ++i)
        sum = uint8_t(sum ^ device.Bytes()[i]);
    if (device.Bytes()[DDSRecord::kSize - 1] != sum)
        std::abort();
}
}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Application("smartsensorpagewrite");
    fuzz::TraceCapture traces;
    static SensorRecord pressure;
    static bool found = GetSensorRecordByName(L"PRS", &pressure);
    if (!found)
        std::abort();
    fuzz::ByteReader in(data, size);

    DDSRecord record;
    const std::vector<uint8_t> raw = in.Bytes(DDSRecord::kSize);
    if (!raw.empty())
        std::memcpy(record.Bytes(), raw.data(), raw.size());
    const uint8_t flags = in.Byte();

    GMBLSensor sensor;
    sensor.sensorRecord = pressure;
    sensor.smartRecord = record;
    sensor.smartRecordValid = (flags & 1) != 0;

    SCalibrateDlgOptions options;
    options.sensor = &sensor;
    options.autoID = 24;
    options.ddsRecord = record;
    options.storage = int32_t(flags >> 1) % 5;
    options.calibrations = GetCatalogueCalibrations(L"PRS", 24);
    const std::vector<CalibrationRecord> pages =
        MakeCalibrationRecordsFromDDSPages(L"PRS", record, record.CalibrationPages, S::CountValidPages(record));
    options.calibrations.insert(options.calibrations.end(), pages.begin(), pages.end());
    CalibrationRecord own;
    own.IDName = L"___Session___";
    const std::vector<uint8_t> units = in.Bytes(in.Byte() % 12);
    own.Units = fuzz::BytesAsText(units.data(), units.size(), false);
    own.StorageLocation = (flags & 2) != 0 ? kCalibrationUnsaved : kCalibrationDocument;
    const int coefficients = in.Byte() % 5;
    for (int i = 0; i < coefficients; ++i)
        own.Coefficients.push_back(in.Real());
    options.calibrations.push_back(own);
    options.currentCalibration = int32_t(options.calibrations.size()) - 1;

    // The page chooser: worked through its own logic, then OK or Cancel.
    int chooserAnswer = -5;
    fuzz::ByteReader* reader = &in;
    SetBurnSmartSensorDialogEditor([reader](SensorPageChoice* choice) {
        ChooserHost chooser;
        chooser.logic.Initialize(chooser.GetPlatformWindow(), choice);
        const int steps = reader->Byte() % 4;
        for (int i = 0; i < steps; ++i)
        {
            switch (reader->Byte() % 4)
            {
            case 0:
                chooser.UserClick(B::kAddPageRadioID);
                break;
            case 1:
                chooser.UserClick(B::kReplaceRadioID);
                break;
            case 2:
                chooser.UserSelectRow(B::kReplacedPageComboID,
                                      Row(*reader, chooser.Get(B::kReplacedPageComboID).items.size()));
                break;
            default:
                chooser.UserSelectRow(B::kDefaultPageComboID,
                                      Row(*reader, chooser.Get(B::kDefaultPageComboID).items.size()));
            }
        }
        chooser.logic.OnOK();
    });
    // Message boxes (a refused write's) are answered as a headless host
    // answers them; an internal error fails the input.
    fuzz::FailOnInternalErrors();
    SetDialogAnswerHook([&chooserAnswer](const GShownDialog& shown) {
        if (shown.kind == L"AppError")
            std::abort();
        return chooserAnswer;
    });

    {
        PageWriteHost host;
        host.panel.Initialize(host.GetPlatformWindow(), &options);
        host.panel.SetControls();
        for (int step = 0; step < 16 && !in.Done(); ++step)
        {
            switch (in.Byte() % 5)
            {
            case 0:
                chooserAnswer = (in.Byte() & 1) != 0 ? -5 : -6;
                if (options.currentCalibration >= 0 && size_t(options.currentCalibration) < options.calibrations.size())
                    host.panel.OnWriteCalibration();
                RequireDeviceForm(options.ddsRecord);
                break;
            case 1:
                host.UserSelectRow(S::kDefaultPageComboID, Row(in, host.Get(S::kDefaultPageComboID).items.size()));
                break;
            case 2:
                host.UserClick((in.Byte() % 3 == 0)   ? S::kOnSensorRadioID
                               : (in.Byte() % 2 == 0) ? S::kLocalRadioID
                                                      : S::kFileRadioID);
                break;
            case 3:
            {
                const int row = Row(in, host.Get(S::kCalibrationComboID).items.size());
                if (row >= 0 && size_t(row) < host.Get(S::kCalibrationComboID).items.size())
                    host.UserSelectRow(S::kCalibrationComboID, row);
                break;
            }
            default:
                host.panel.SetControls();
            }
            if (options.currentCalibration >= int32_t(options.calibrations.size()))
                std::abort();
            if (options.storage < 1 || options.storage > 3)
                std::abort();
        }
    }
    fuzz::StopFailingOnInternalErrors();
    SetBurnSmartSensorDialogEditor(nullptr);
    return 0;
}

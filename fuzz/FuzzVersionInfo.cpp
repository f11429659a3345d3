// Feeds device-supplied version and serial texts and a version number to
// the version text of an interface window, for each kind of device source
// that can be made without a device, with or without a port, and for the
// interface box with a status reply of any length and battery value.
// Nothing may crash; no port, the output unit and a short or unfinished box
// give an empty text; the wireless system's is fixed; a value is never
// scanned again for its own placeholder, and values without placeholder
// texts come out whole and leave no placeholder behind.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/app/GMainWindow.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLSource.h"
#include "core/devices/GMBLTrivoxSource.h"
#include "core/devices/GPortRef.h"
#include "core/windows/GMBLInterface.h"
#include "core/foundation/GStringTable.h"
#include "core/handheld/GMBLBrevantaSource.h"
#include "core/interfacebox/GMBLTessoraSource.h"
#include "core/objects/GStdTypes.h"
#include "core/sources/GSourceServer.h"
#include "fuzz/FuzzDriver.h"

namespace
{
// The collection timing a kind leaves open.
template <class Kind> class FuzzVersionKind : public Kind
{
public:
    explicit FuzzVersionKind(GStdObject* parent) : Kind(parent) {}
    double GetMinimumSamplePeriod() override { return 0.1; }
    int32_t GetSynchronizationDelay() override { return 0; }
    double GetCollectionDeltaT(const GCollectionRecord& record) override { return record.DeltaT; }
};

class FuzzVersionSource : public GMBLSource
{
public:
    FuzzVersionSource(int type, GStdObject* parent) : GMBLSource(type, parent) {}
    double GetMinimumSamplePeriod() override { return 0.1; }
    int32_t GetSynchronizationDelay() override { return 0; }
    double GetCollectionDeltaT(const GCollectionRecord& record) override { return record.DeltaT; }
};

// An interface window without a toolkit window.
class FuzzVersionWindow : public GMBLInterface
{
public:
    FuzzVersionWindow(GStdObject* mainWindow, uint32_t sourceID) : GMBLInterface(mainWindow, sourceID) {}
    bool OSInitialize() override { return true; }
};

void FuzzVersionFail(const char* what, int type)
{
    std::fprintf(stderr, "type %d: %s\n", type, what);
    std::abort();
}

bool FuzzVersionContains(const cppstring& text, const cppstring& part)
{
    return !part.empty() && text.find(part) != cppstring::npos;
}

// The placeholder keys of a kind, in the order they are replaced.
struct FuzzVersionRow
{
    std::vector<const wchar_t*> placeholders;
};

FuzzVersionRow FuzzVersionRowOf(int type)
{
    switch (type)
    {
    case kStdTypeSourceMBLWendle:
        return {{L"IDSX_ABOUT_WENDLE_VERSION", L"IDSX_ABOUT_WENDLE_SERIALNUMBER"}};
    case kStdTypeSourceMBLUSBDirectTemp:
        return {{L"IDSX_ABOUT_USB_DIRECT_TEMP_VERSION", L"IDSX_ABOUT_USB_DIRECT_TEMP_SERIALNUMBER"}};
    case kStdTypeSourceMBLPellquin:
        return {{L"IDSX_ABOUT_VERSION_SUB"}};
    case kStdTypeSourceMBLOhausScoutPro:
        return {{L"IDSX_ABOUT_OHAUSSCOUTPRO_VERSION"}};
    case kStdTypeSourceMBLSpectrometer:
        return {{L"IDSX_ABOUT_SPECTROMETER_VERSION"}};
    case kStdTypeSourceMBLGPSGarmin:
        return {{L"IDSX_ABOUT_GPSGARMIN_VERSION"}};
    case kStdTypeSourceMBLTrivox:
        return {{L"IDSX_ABOUT_TRIVOX_VERSION", L"IDSX_ABOUT_TRIVOX_NIDAQ_VERSION"}};
    case kStdTypeSourceMBLBrevanta:
        return {{L"IDSX_ABOUT_BREVANTA_VERSION_SUB", L"IDSX_ABOUT_BREVANTA_BATTERY_SUB",
                 L"IDSX_ABOUT_BREVANTA_MERNIO_VERSION"}};
    default:
        return {};
    }
}

GMBLSource* FuzzVersionMake(int type, GStdObject* parent)
{
    switch (type)
    {
    case kStdTypeSourceMBLTessora:
        return new FuzzVersionKind<GMBLTessoraSource>(parent);
    case kStdTypeSourceMBLTrivox:
        return new GMBLTrivoxSource(parent);
    case kStdTypeSourceMBLBrevanta:
        return new FuzzVersionKind<GMBLBrevantaSource>(parent);
    default:
        return new FuzzVersionSource(type, parent);
    }
}
}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GApplicationBrain* brain = fuzz::Application("FuzzVersionInfo");
    fuzz::TraceCapture traces;
    // Byte 0: the kind (32 to 42) and whether there is a port; byte 1: the
    // box's status count and the texts' reading; bytes 2 to 9: the version
    // number; then the version text, a zero byte, the serial text.
    if (size < 10)
        return 0;
    const int type = kStdTypeSourceMBLTessora + int(data[0] % 11);
    const bool port = (data[0] & 0x80) == 0;
    const size_t statusCount = data[1] % 20;
    const bool perByte = (data[1] & 0x80) != 0;
    double version = 0.0;
    std::memcpy(&version, data + 2, sizeof version);
    const uint8_t* texts = data + 10;
    const size_t textsSize = size - 10;
    const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(texts, 0, textsSize));
    const size_t versionSize = zero != nullptr ? size_t(zero - texts) : textsSize;
    const cppstring versionText = fuzz::BytesAsText(texts, versionSize, perByte);
    const cppstring serial =
        zero != nullptr ? fuzz::BytesAsText(zero + 1, textsSize - versionSize - 1, perByte) : cppstring();

    GSourceServer* server = brain->GetSourceServer();
    GMBLSource* source = FuzzVersionMake(type, server);
    server->AddSource(source);
    if (port)
        source->SetPortRef(GPortRef(2, L"/dev/fuzz", L"USB /dev/fuzz", 2295, 3));
    source->versionNumber = version;
    source->versionText = versionText;
    source->SetSerialNumber(serial);
    std::vector<double> status(statusCount, 0.0);
    if (statusCount > 2)
        status[2] = version;
    if (auto* box = dynamic_cast<GMBLTessoraSource*>(source))
        box->SetLastStatusValues(status);

    cppstring longForm;
    {
        FuzzVersionWindow window(brain->GetMainWindowObject(), source->GetID());
        if (window.GetVersionInfo(false) != versionText)
            FuzzVersionFail("the short form is not the version text", type);
        longForm = window.GetVersionInfo(true);
    }

    if (!port || type == kStdTypeSourceMBLPRX)
    {
        if (!longForm.empty())
            FuzzVersionFail("a text without a port or for the output unit", type);
    }
    else if (type == kStdTypeSourceMBLQuistrel)
    {
        if (longForm != L"This is Quistrel (HNT) 0.1")
            FuzzVersionFail("the wireless system's text is not the fixed one", type);
    }
    else if (type == kStdTypeSourceMBLTessora)
    {
        if ((statusCount != GMBLTessoraSource::kStatusValueCount || !std::isfinite(version)) != longForm.empty())
            FuzzVersionFail("the box's text does not follow its status reply and version", type);
    }
    else
    {
        // Values free of every placeholder text of the row come out whole
        // and leave none of them behind.
        const FuzzVersionRow row = FuzzVersionRowOf(type);
        bool clean = true;
        for (const wchar_t* key : row.placeholders)
        {
            const cppstring placeholder = GetStringByKey(key);
            clean = clean && !FuzzVersionContains(versionText, placeholder) && !FuzzVersionContains(serial, placeholder);
        }
        if (clean)
        {
            if (!versionText.empty() && !FuzzVersionContains(longForm, versionText))
                FuzzVersionFail("the version text is not whole in the text", type);
            for (const wchar_t* key : row.placeholders)
                if (FuzzVersionContains(longForm, GetStringByKey(key)))
                    FuzzVersionFail("a placeholder is left in the text", type);
        }
    }

    server->DeleteAllSources();
    return 0;
}

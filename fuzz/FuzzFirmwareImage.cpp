// Feeds any bytes as the interface box's firmware image file in the support
// folder (plain or gzip-compressed), read through the file stream's gzip and
// UTF-8 decoding into ReadHexFile, then each image through the HEX-record
// check.  No crash and no read past the 78-byte headers or a line; the two
// images together never hold more bytes than the file gave; no image line is
// longer than the line buffer; a read that succeeds ends every part it read
// with the end record, and a part it did not read stays empty.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/interfacebox/GFirmwareUpdaterTessora.h"
#include "core/interfacebox/GMBLTessoraSource.h"
#include "core/objects/GMessenger.h"
#include "core/sources/GSourceServer.h"
#include "fuzz/FuzzDriver.h"

namespace
{
typedef GFirmwareUpdaterTessora Updater;

const char kImageName[] = "base-qv606270.hex";

// The source whose file the updater reads; the support folder is the
// scratch folder's (made after the application read the shipped files).
GMBLTessoraSource* Source()
{
    static GMBLTessoraSource* source = [] {
        GApplicationBrain* brain = fuzz::Application("FuzzFirmwareImage");
        const std::string top = fuzz::ScratchFolder("FuzzFirmwareImage");
        OSSetTopLevelFolder(ConvertUTF8ToWide(top));
        std::filesystem::create_directories(top + "Support");
        auto* made = new GMBLTessoraSource(brain->GetSourceServer());
        return made;
    }();
    return source;
}

// The lines of an image, each at most the line buffer long.
bool LinesFit(const std::vector<uint8_t>& image)
{
    size_t start = 0;
    for (size_t at = 0; at < image.size(); ++at)
        if (image[at] == '\n')
        {
            if (at + 1 - start > Updater::kLineBufferSize)
                return false;
            start = at + 1;
        }
    return image.size() - start <= Updater::kLineBufferSize;
}

// The image's last line is the end record.
bool EndsWithEndRecord(const std::vector<uint8_t>& image)
{
    if (image.empty() || image.back() != '\n')
        return false;
    size_t start = image.size() - 1;
    while (start > 0 && image[start - 1] != '\n')
        --start;
    const size_t length = std::strlen(Updater::kEndOfFileRecord);
    return image.size() - start >= length && std::memcmp(image.data() + start, Updater::kEndOfFileRecord, length) == 0;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::TraceCapture traces;
    GMBLTessoraSource* source = Source();
    const std::string path = ConvertWideToUTF8(OSGetSupportFolder()) + kImageName;
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    GMBLTessoraSource::ForgetFirmwareFileForTesting();

    Updater updater(source);
    Updater::FlashHeader pennaroHeader{};
    Updater::FlashHeader systemHeader{};
    std::vector<uint8_t> pennaro;
    std::vector<uint8_t> system;
    const bool read = updater.ReadHexFile(&pennaroHeader, &pennaro, &systemHeader, &system);

    // The stream's bytes are never more than the decoded characters, and
    // those never more than the file's bytes unless it was compressed.
    const bool compressed = size >= 2 && data[0] == 0x1F && data[1] == 0x8B;
    if (!compressed && pennaro.size() + system.size() > size)
        std::abort();
    if (!LinesFit(pennaro) || !LinesFit(system))
        std::abort();
    if (read)
    {
        if (updater.pennaroVersion != 0.0 ? !EndsWithEndRecord(pennaro) : !pennaro.empty())
            std::abort();
        if (updater.systemVersion != 0.0 ? !EndsWithEndRecord(system) : !system.empty())
            std::abort();
    }
    // The check passes only images ending with the end record.
    for (const std::vector<uint8_t>* image : {&pennaro, &system})
        if (Updater::AreHexRecordsSound(*image) && !EndsWithEndRecord(*image))
            std::abort();
    DeleteAllPendingMessages();
    return 0;
}

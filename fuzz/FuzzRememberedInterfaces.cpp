// Feeds text as the remembered-interfaces preference to the split that
// InitAndConnect makes, with each pair recorded in place of being opened.
// Every piece is free of ';', the pairs written back with their separators
// give the text again (a last piece may lack one or both), and each pair
// then goes to the coordinator's own opening, which without a registered
// device kind creates no source.
//
// The first byte chooses: bit 0 reads the rest byte by byte as characters
// instead of as UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "fuzz/FuzzDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GApplicationBrain* brain = fuzz::Application("remembered");
    if (size == 0 || brain == nullptr)
        return 0;
    fuzz::TraceCapture traces;
    const cppstring text = fuzz::BytesAsText(data + 1, size - 1, (data[0] & 1) != 0);

    std::vector<std::pair<cppstring, cppstring>> pairs;
    GMBLBrain::ParseRememberedInterfaces(text, [&pairs](const cppstring& type, const cppstring& location) {
        pairs.push_back({type, location});
    });

    cppstring rebuilt;
    for (const auto& pair : pairs)
    {
        if (pair.first.find(L';') != cppstring::npos || pair.second.find(L';') != cppstring::npos)
            std::abort();
        rebuilt += pair.first + L";" + pair.second + L";";
    }
    if (rebuilt.size() < text.size() || rebuilt.size() - text.size() > 2 || rebuilt.compare(0, text.size(), text) != 0)
        std::abort();
    if (text.empty() != pairs.empty())
        std::abort();

    GMBLBrain* coordinator = brain->GetMBLBrain();
    if (coordinator == nullptr)
        std::abort();
    for (const auto& pair : pairs)
        coordinator->OpenRememberedInterface(pair.first, pair.second);
    if (!coordinator->GetMBLSourceIDs(0).empty())
        std::abort();
    return 0;
}

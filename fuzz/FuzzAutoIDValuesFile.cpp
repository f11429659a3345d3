// Feeds bytes as the auto-ID values file to the reader that start-up uses.
// Every kept entry has 1 to 6 ascending numbers and a non-empty name that
// stays in the documents' folder, and the entry written again as a line
// reads back as itself.  No line gives more than one entry.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/collection/GMBLBrain.h"
#include "core/foundation/GTextUtils.h"
#include "fuzz/FuzzDriver.h"

namespace
{
bool operator==(const GMBLBrain::AutoIDEntry& a, const GMBLBrain::AutoIDEntry& b)
{
    return a.autoIDs == b.autoIDs && a.documentName == b.documentName;
}

void Check(const GMBLBrain::AutoIDEntry& entry)
{
    const std::vector<int32_t>& ids = entry.autoIDs;
    if (ids.empty() || ids.size() > 6 || !std::is_sorted(ids.begin(), ids.end()))
        std::abort();
    const cppstring& name = entry.documentName;
    if (name.empty() || name == L"." || name.find(L'/') != cppstring::npos ||
        name.find(L"..") != cppstring::npos || name.find(L'"') != cppstring::npos)
        std::abort();
    cppstring line = ConvertLongToString(int32_t(ids.size()));
    for (int32_t id : ids)
        line += L" " + ConvertLongToString(id);
    line += L" \"" + name + L"\"";
    GMBLBrain::AutoIDEntry again;
    if (!GMBLBrain::ParseAutoIDValuesLine(line, &again) || !(again == entry))
        std::abort();
}
}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::ScratchFolder("autoid") + "QKAutoIDValuesToFiles.dat";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);

    fuzz::TraceCapture traces;
    const std::vector<GMBLBrain::AutoIDEntry> entries = GMBLBrain::ReadAutoIDValuesFile(ConvertUTF8ToWide(path));
    const size_t lines = size_t(std::count(data, data + size, uint8_t('\n'))) + 1;
    if (entries.size() > lines)
        std::abort();
    for (const GMBLBrain::AutoIDEntry& entry : entries)
        Check(entry);
    return 0;
}

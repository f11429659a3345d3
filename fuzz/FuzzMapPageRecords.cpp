// Feeds notes, cell texts and record-line texts to the map page's record
// building and escaping.  Every value must come back from the page's quoted
// string literals, decoded as the script and then as HTML, exactly as typed
// (carriage returns gone), with its record number; a value that holds the
// placeholder texts stays as typed; nothing crashes.
//
// Input: a flags byte (bit 0: texts byte by byte instead of UTF-8; bit 1:
// record lines of the input instead of the shipped ones; bit 2: every note
// opens; bit 3: a label line; bit 4: the note holds the number placeholder,
// bit 5 the label the value placeholder), then fields separated by 0xFF:
// the note, the label, the record lines' frame, the number placeholder's
// name and the value placeholder's name (letters taken modulo 26).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/foundation/GTextUtils.h"
#include "core/gps/GMapPageRecords.h"
#include "fuzz/FuzzDriver.h"
#include "tests/support/MapPageLiterals.h"

namespace
{
using map_page_literals::Call;

std::vector<std::vector<uint8_t>> Fields(const uint8_t* data, size_t size)
{
    std::vector<std::vector<uint8_t>> fields(1);
    for (size_t i = 0; i < size; ++i)
        if (data[i] == 0xFF)
            fields.emplace_back();
        else
            fields.back().push_back(data[i]);
    fields.resize(std::max<size_t>(fields.size(), 5));
    return fields;
}

// Characters a page can hold: no surrogate halves, nothing beyond Unicode.
cppstring Text(const std::vector<uint8_t>& bytes, bool perByte)
{
    cppstring text = fuzz::BytesAsText(bytes.data(), bytes.size(), perByte);
    for (wchar_t& c : text)
        if ((c >= 0xD800 && c <= 0xDFFF) || uint32_t(c) > 0x10FFFF)
            c = 0xFFFD;
    return text;
}

cppstring Letters(const std::vector<uint8_t>& bytes)
{
    cppstring letters;
    for (uint8_t b : bytes)
        letters.push_back(wchar_t(L'a' + b % 26));
    return letters;
}

// A failed check names its line before it ends the run.
void Check(bool condition, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "FuzzMapPageRecords: check of line %d failed\n", line);
    std::abort();
}
#define Expect(condition) Check(condition, __LINE__)
}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Application("mappage");
    if (size == 0)
        return 0;
    fuzz::TraceCapture traces;
    const uint8_t flags = data[0];
    const std::vector<std::vector<uint8_t>> fields = Fields(data + 1, size - 1);
    const bool perByte = (flags & 1) != 0;

    GMapPageRecords::Texts texts = GMapPageRecords::TextsFromStrings();
    cppstring names[5] = {L"SetLongitude", L"SetLatitude", L"SetNote", L"SetLabel", L"OpenNote"};
    if ((flags & 2) != 0)
    {
        const cppstring frame = Letters(fields[2]);
        texts.numSub = L"%" + Letters(fields[3]) + L"N%";
        texts.valueSub = L"%" + Letters(fields[4]) + L"V%";
        for (int k = 0; k < 5; ++k)
        {
            names[k] = frame + L"K" + wchar_t(L'A' + k);
            texts.lines[k] = names[k] + L"(" + texts.numSub + (k < 4 ? L", \"" + texts.valueSub + L"\"" : L"") + L");\n";
        }
    }
    cppstring note = Text(fields[0], perByte);
    cppstring label = Text(fields[1], perByte);
    if ((flags & 16) != 0)
        note += texts.numSub + texts.valueSub;
    if ((flags & 32) != 0)
        label = texts.valueSub + label + texts.numSub;
    const bool openAll = (flags & 4) != 0;
    const bool labelled = (flags & 8) != 0;

    GMapPageRecords records(texts);
    const uint32_t numbers[2] = {1, 12};
    const double longitudes[2] = {151.2093, -0.5};
    const double latitudes[2] = {-33.8675, 51.0};
    for (int i = 0; i < 2; ++i)
        records.AppendRecord(numbers[i], longitudes[i], latitudes[i], note, labelled ? &label : nullptr, openAll);

    std::vector<Call> calls;
    Expect(map_page_literals::ReadCalls(records.GetBlock(), &calls));
    size_t at = 0;
    for (int i = 0; i < 2; ++i)
    {
        const cppstring values[4] = {GMapPageRecords::FormatCoordinate(longitudes[i]),
                                     GMapPageRecords::FormatCoordinate(latitudes[i]), map_page_literals::Shown(note),
                                     map_page_literals::Shown(label)};
        for (int k = 0; k < 5; ++k)
        {
            if ((k == 3 && !labelled) || (k == 4 && !openAll))
                continue;
            Expect(at < calls.size());
            const Call& call = calls[at++];
            Expect(call.name == names[k] && call.n == numbers[i]);
            Expect(call.hasValue == (k < 4));
            if (k < 4)
                Expect(call.value == values[k]);
        }
    }
    Expect(at == calls.size());
    return 0;
}

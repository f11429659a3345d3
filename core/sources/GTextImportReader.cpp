/*
 * Hands out an import's text by character, field or number, from a string in memory or from a file
 * loaded in blocks, with one line break added after the last character. Both sources share the
 * index fNext and the limit fLimit. A string has its limit from the start, while a file begins
 * with an empty block that Fill loads once AtEnd or a scan runs out of bytes, so AtEnd has to come
 * before Peek or Advance. A failed read sets fFailed and the caller's flag, after which Fill loads
 * nothing more.
 */
#include "core/sources/GTextImportReader.h"

#include <algorithm>
#include <cstring>

#include "core/foundation/GCodecvtUTF8.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GTextUtils.h"

namespace
{
constexpr size_t kDefaultBlockBytes = 65536;
size_t gBlockBytes = kDefaultBlockBytes;
}   // namespace

void GTextImportReader::SetBlockBytes(size_t bytes) { gBlockBytes = bytes == 0 ? kDefaultBlockBytes : bytes; }

size_t GTextImportReader::BlockBytes() { return gBlockBytes; }

GTextImportReader::GTextImportReader(const cppstring& text, uint64_t begin)
    : fText(&text), fEnd(uint64_t(text.size()) + 1)
{
    // The limit is one past the string's size, and Peek answers a line break for that extra index.
    // The string itself is not copied, so it must outlive the reader.
    fLimit = size_t(fEnd);
    fNext = size_t(std::min(begin, fEnd));
}

GTextImportReader::GTextImportReader(FILE* file, bool utf8, uint64_t size, uint64_t begin)
    : fFile(file), fUTF8(utf8), fSize(size), fEnd(size + 1), fBlockStart(std::min(begin, size + 1))
{
}

void GTextImportReader::Seek(uint64_t position)
{
    position = std::min(position, fEnd);
    if (fText != nullptr)
        fNext = size_t(position);
    else if (position >= fBlockStart && position <= fBlockStart + fLimit)
        fNext = size_t(position - fBlockStart);
    else
    {
        // Outside the block the loaded bytes are dropped, and the next Fill reads from the new
        // position.
        fBlockStart = position;
        fNext = fLimit = 0;
    }
}

void GTextImportReader::Fail()
{
    fFailed = true;
    if (fFailureFlag != nullptr)
        *fFailureFlag = true;
}

bool GTextImportReader::Fill()
{
    if (fFile == nullptr || fFailed)
        return false;
    // The bytes not yet read move to the front of the block.
    const size_t kept = fLimit > fNext ? fLimit - fNext : 0;
    if (kept > 0 && fNext > 0)
        std::memmove(fBlock.data(), fBlock.data() + fNext, kept);
    // Position() is fBlockStart + fNext, so the start moves up by what fNext loses and the
    // position stays the same.
    fBlockStart += std::min(fNext, fLimit);
    fNext = 0;
    fLimit = kept;
    const uint64_t from = fBlockStart + kept;
    // Beyond fSize the line break has been loaded already. With 10 bytes in blocks of 4, the fills
    // bring 4, 4, then 2 and the line break; the next one would start from 11 and stops here.
    if (from > fSize)
        return false;
    const size_t want = size_t(std::min<uint64_t>(gBlockBytes, fSize - from));
    // Room for the final line break too.
    if (fBlock.size() < kept + want + 1)
        fBlock.resize(kept + want + 1);
    size_t got = 0;
    if (want > 0)
    {
        // Others use the same open file and move its position, so each read seeks to its own place
        // first.
        if (fseeko(fFile, off_t(from), SEEK_SET) != 0)
        {
            Fail();
            return false;
        }
        got = FileReadAllowedByHook(want) ? std::fread(fBlock.data() + kept, 1, want, fFile) : 0;
        fLimit += got;
        if (got < want)
        {
            // The bytes that did arrive can still be read, but no line break follows them and
            // fFailed stops the next fill.
            Fail();
            return got > 0;
        }
    }
    if (from + got == fSize)
        fBlock[fLimit++] = '\n';
    return fLimit > kept;
}

wchar_t GTextImportReader::PeekWide(unsigned char lead)
{
    if (!fUTF8)
    {
        const wchar_t c = Windows1252ToUnicode(lead);
        // The code page leaves five bytes unassigned; they keep their own value.
        return c != 0 ? c : wchar_t(lead);
    }
    size_t length = 1;
    return ScanWide(&length);
}

wchar_t GTextImportReader::ScanWide(size_t* length)
{
    for (;;)
    {
        // Fill can move or reallocate the block, so the pointer is taken anew in each round. A
        // character with 2 of its 3 bytes loaded is truncated, gets more bytes behind it and is
        // scanned again.
        const auto* bytes = reinterpret_cast<const unsigned char*>(fBlock.data() + fNext);
        uint32_t code = 0;
        switch (ScanUTF8(bytes, bytes + (fLimit - fNext), &code, length))
        {
        case UTF8Scan::character:
            return wchar_t(code);
        case UTF8Scan::illFormed:
            return wchar_t(kReplacementCode);
        case UTF8Scan::truncated:
            break;
        }
        if (!Fill())
        {
            // Only a file that changed since it was found to be UTF-8 ends
            // inside a character.
            Fail();
            *length = std::max<size_t>(1, fLimit - fNext);
            return wchar_t(kReplacementCode);
        }
    }
}

namespace
{
bool EndsImportField(wchar_t c, wchar_t separator)
{
    return c == L'\t' || c == L'\n' || c == L'\r' || (separator != 0 && c == separator);
}

// By byte, for tabs alone, commas and semicolons separating: 1 for a byte
// that ends a field, 2 for one that starts a character past ASCII, else 0.
struct FieldByteClasses
{
    FieldByteClasses()
    {
        // AppendField and ReadNumberField pick the row by number, so this order must match their
        // 0, 1 and 2.
        const wchar_t separators[3] = {0, L',', L';'};
        for (int i = 0; i < 3; ++i)
            for (int byte = 0; byte < 256; ++byte)
                kind[i][byte] = byte >= 0x80 ? 2 : EndsImportField(wchar_t(byte), separators[i]) ? 1 : 0;
    }
    unsigned char kind[3][256];
};
const FieldByteClasses kFieldBytes;
}   // namespace

void GTextImportReader::AppendField(std::vector<wchar_t>& field, wchar_t separator)
{
    if (fText != nullptr)
    {
        const size_t size = fText->size();
        const wchar_t* text = fText->data();
        size_t stop = fNext;
        while (stop < size && !EndsImportField(text[stop], separator))
            ++stop;
        field.insert(field.end(), text + fNext, text + stop);
        fNext = stop;
        return;
    }
    const unsigned char* kinds = kFieldBytes.kind[separator == L',' ? 1 : separator == L';' ? 2 : 0];
    for (;;)
    {
        if (fNext >= fLimit && !Fill())
            return;
        // A run of plain ASCII bytes is widened at once.
        const auto* bytes = reinterpret_cast<const unsigned char*>(fBlock.data());
        size_t stop = fNext;
        while (stop < fLimit && kinds[bytes[stop]] == 0)
            ++stop;
        field.insert(field.end(), bytes + fNext, bytes + stop);
        fNext = stop;
        if (fNext >= fLimit)
            continue;
        const unsigned char byte = bytes[fNext];
        if (kinds[byte] == 1)
            return;
        // No character past ASCII ends a field.
        field.push_back(PeekWide(byte));
        Advance();
    }
}

// Works only within the loaded block and moves on only when the whole field fits, so after false
// the same field can be read with AppendField. ScanReal gets value before the field's end is
// checked, so value means nothing after false.
bool GTextImportReader::ReadNumberField(wchar_t separator, double* value)
{
    if (fText != nullptr || fNext >= fLimit)
        return false;
    const unsigned char* kinds = kFieldBytes.kind[separator == L',' ? 1 : separator == L';' ? 2 : 0];
    const auto* bytes = reinterpret_cast<const unsigned char*>(fBlock.data());
    // A field that starts with its number: blanks before it, which may be
    // separators, are the field's own text.
    const unsigned char first = bytes[fNext];
    if (!((first >= '0' && first <= '9') || first == '-' || first == '+' || first == '.'))
        return false;
    size_t used = 0;
    if (!ScanReal(fBlock.data() + fNext, fLimit - fNext, value, &used))
        return false;
    // Spaces may follow the number, then the field ends within the block.
    size_t stop = fNext + used;
    while (stop < fLimit && bytes[stop] == ' ')
        ++stop;
    // A number that touches the block's end is refused, since 12 may be the start of 1234. With
    // commas separating, "12 ," is taken and leaves the comma unread, while "12a" is refused.
    if (stop >= fLimit || kinds[bytes[stop]] != 1)
        return false;
    fNext = stop;
    return true;
}

uint64_t GTextImportReader::CountLineFeedsBefore(uint64_t end)
{
    uint64_t count = 0;
    if (fText != nullptr)
    {
        const size_t stop = size_t(std::min<uint64_t>(end, fText->size()));
        if (fNext < stop)
            count = uint64_t(
                std::count(fText->begin() + std::ptrdiff_t(fNext), fText->begin() + std::ptrdiff_t(stop), L'\n'));
        // The added line break counts once end lies past it: a text of 3 characters with one line
        // feed inside gives 2 for an end of 4.
        if (end > fText->size() && fNext <= fText->size())
            ++count;
        fNext = std::max(fNext, size_t(std::min(end, fEnd)));
        return count;
    }
    // A new reader has an empty block: the first round counts nothing and the loop's condition
    // then loads the first bytes.
    do
    {
        if (Position() >= end)
            break;
        const size_t stop = size_t(std::min<uint64_t>(fLimit, end - fBlockStart));
        count += uint64_t(std::count(fBlock.data() + fNext, fBlock.data() + stop, '\n'));
        fNext = stop;
    } while (fNext < fLimit || Fill());
    return count;
}

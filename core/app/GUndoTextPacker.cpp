/*
 * Turns a stream of wide characters into a length followed by deflated UTF-8, and turns that back
 * into text. Characters gather in fChars until the buffer is full, synced or finished; Flush then
 * encodes them into fBytes and Deflate appends the result to fPacked. The first character that
 * UTF-8 cannot carry makes TurnWide unpack everything so far into fText, and later flushes only
 * append there. Finish ends the text once and hands over whichever form is in use.
 */
#include "core/app/GUndoTextPacker.h"

#include <cstring>

#include "core/foundation/GAssert.h"
#include "core/foundation/GCodecvtUTF8.h"

namespace
{
constexpr size_t kBlockCharacters = 8192;
constexpr size_t kOutBlock = 16384;

bool CarriedByUTF8(uint32_t code) { return code != 0 && IsUnicodeScalarValue(code); }

// Appends the UTF-8 bytes of whole sequences from bytes[0, count) to the
// text; *used is how many bytes it took (a sequence cut at the end waits for
// the next block).  False on bytes no packer wrote.
bool AppendUTF8(const unsigned char* bytes, size_t count, cppstring* text, size_t* used)
{
    size_t i = 0;
    const unsigned char* end = bytes + count;
    while (i < count)
    {
        if (bytes[i] < 0x80 && bytes[i] != 0)
        {
            text->push_back(wchar_t(bytes[i++]));
            continue;
        }
        uint32_t code = 0;
        size_t length = 0;
        const UTF8Scan scan = ScanUTF8(bytes + i, end, &code, &length);
        if (scan == UTF8Scan::truncated)
            break;
        if (scan == UTF8Scan::illFormed || !CarriedByUTF8(code))
            return false;
        text->push_back(wchar_t(code));
        i += length;
    }
    *used = i;
    return true;
}
}   // namespace

// A UTF-8 sequence has at most four bytes, so a full block of characters always fits fBytes and
// Flush encodes without checking for room.
GUndoTextPacker::GUndoTextPacker() : fChars(kBlockCharacters), fBytes(4 * kBlockCharacters)
{
    setp(fChars.data(), fChars.data() + fChars.size());
    // Holds the place of the length, which is known only at the end and is then copied over these
    // bytes.
    fPacked.assign(sizeof fLength, '\0');
    fZOpen = deflateInit(&fZ, Z_BEST_SPEED) == Z_OK;
    // When zlib cannot start, the text is collected wide from the first character on.
    fWide = !fZOpen;
}

GUndoTextPacker::~GUndoTextPacker()
{
    if (fZOpen)
        deflateEnd(&fZ);
}

GUndoTextPacker::int_type GUndoTextPacker::overflow(int_type c)
{
    Flush();
    // Flush has emptied the put area, so the character that did not fit (the 8193rd, say) has room
    // now. An eof argument asks for the flush alone, and not_eof keeps the result from reading as
    // a failure.
    if (!traits_type::eq_int_type(c, traits_type::eof()))
    {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int GUndoTextPacker::sync()
{
    Flush();
    return 0;
}

bool GUndoTextPacker::Deflate(const char* bytes, size_t count, int flush)
{
    fZ.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes));
    fZ.avail_in = uInt(count);
    char out[kOutBlock];
    for (;;)
    {
        fZ.next_out = reinterpret_cast<Bytef*>(out);
        fZ.avail_out = uInt(sizeof out);
        const int result = deflate(&fZ, flush);
        if (result == Z_STREAM_ERROR)
            return false;
        fPacked.append(out, sizeof out - fZ.avail_out);
        // Without a finish, room left in the block means that zlib has taken all the input; a
        // block filled to the end may leave output waiting, so the loop goes round again. That
        // extra round can report Z_BUF_ERROR with nothing to do, which is harmless. A finish goes
        // on until the stream's end is written.
        if (flush == Z_FINISH ? result == Z_STREAM_END : fZ.avail_out != 0)
            return true;
    }
}

void GUndoTextPacker::Flush()
{
    const wchar_t* chars = pbase();
    const size_t count = size_t(pptr() - pbase());
    // Resets the write position, so the count has to be taken before it; the characters stay in
    // fChars and are read below.
    setp(fChars.data(), fChars.data() + fChars.size());
    if (fWide)
    {
        fText.append(chars, count);
        return;
    }
    unsigned char* out = reinterpret_cast<unsigned char*>(fBytes.data());
    unsigned char* const start = out;
    for (size_t i = 0; i < count; ++i)
    {
        const uint32_t code = uint32_t(chars[i]);
        if (!CarriedByUTF8(code))
        {
            // The characters ahead of this one must be in the packed stream and in fLength before
            // TurnWide reads them back. For "ab", a surrogate and "d", two bytes are deflated here
            // and TurnWide gets the last two characters as they are.
            const bool deflated = Deflate(fBytes.data(), size_t(out - start), Z_NO_FLUSH);
            OSAssert(deflated, "GUndoTextPacker", "Flush", __LINE__);
            fLength += uint64_t(out - start);
            TurnWide(chars + i, count - i);
            return;
        }
        out += EncodeUTF8(code, reinterpret_cast<char*>(out));
    }
    const size_t bytes = size_t(out - start);
    fLength += uint64_t(bytes);
    const bool deflated = Deflate(fBytes.data(), bytes, Z_NO_FLUSH);
    OSAssert(deflated, "GUndoTextPacker", "Flush", __LINE__);
}

void GUndoTextPacker::TurnWide(const wchar_t* rest, size_t count)
{
    // Every character before this one went into UTF-8 exactly.
    const bool finished = Deflate(nullptr, 0, Z_FINISH);
    OSAssert(finished, "GUndoTextPacker", "TurnWide", __LINE__);
    // UnpackUndoText compares this length with what it inflates, so it must be in place before the
    // call.
    std::memcpy(&fPacked[0], &fLength, sizeof fLength);
    cppstring text;
    const bool unpacked = UnpackUndoText(fPacked, &text);
    OSAssert(unpacked, "GUndoTextPacker", "TurnWide", __LINE__);
    std::string().swap(fPacked);
    deflateEnd(&fZ);
    // Keeps the destructor from ending the same stream twice.
    fZOpen = false;
    fWide = true;
    fText.swap(text);
    fText.append(rest, count);
}

bool GUndoTextPacker::Finish(std::string* packed, cppstring* wide)
{
    OSAssert(!fFinished, "GUndoTextPacker", "Finish", __LINE__);
    fFinished = true;
    Flush();
    packed->clear();
    wide->clear();
    if (!fWide && fLength != 0 && Deflate(nullptr, 0, Z_FINISH))
    {
        std::memcpy(&fPacked[0], &fLength, sizeof fLength);
        fPacked.shrink_to_fit();
        packed->swap(fPacked);
        return true;
    }
    // An empty text is kept as it is.
    wide->swap(fText);
    return false;
}

bool UnpackUndoText(const std::string& packed, cppstring* text)
{
    text->clear();
    uint64_t length = 0;
    if (packed.size() < sizeof length)
        return false;
    std::memcpy(&length, packed.data(), sizeof length);
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data() + sizeof length));
    z.avail_in = uInt(packed.size() - sizeof length);
    // At most one character a byte.
    text->reserve(size_t(length));
    unsigned char block[kOutBlock];
    size_t kept = 0;
    uint64_t total = 0;
    bool good = true;
    int result = Z_OK;
    // A character cut by the end of a block is moved to the front and completed by the next round.
    // If two bytes of a three-byte sequence are left over, kept is 2, inflate writes from block +
    // 2, and only the new bytes count towards the total. Input that stops early makes inflate
    // return an error, which ends the loop.
    while (good && result != Z_STREAM_END)
    {
        z.next_out = block + kept;
        z.avail_out = uInt(sizeof block - kept);
        result = inflate(&z, Z_NO_FLUSH);
        const size_t have = sizeof block - z.avail_out;
        total += uint64_t(have - kept);
        size_t used = 0;
        good = (result == Z_OK || result == Z_STREAM_END) && AppendUTF8(block, have, text, &used);
        kept = have - used;
        std::memmove(block, block + used, kept);
    }
    inflateEnd(&z);
    // Bytes still kept here mean that the text ended inside a character.
    good = good && kept == 0 && total == length;
    if (!good)
        text->clear();
    text->shrink_to_fit();
    return good;
}

/*
 * Carries wide text between a stream and a compressed or plain byte file through two fixed
 * buffers. On reading, underflow fills the byte buffer, decodes it into the wide buffer and keeps
 * unfinished bytes for the next refill; on writing, overflow, sync and Close send the put area
 * through WritePutArea as UTF-8. Both directions use the same wide buffer, and the conversion
 * state with its byte-order-mark flag lasts across calls. Failed writes are kept in the byte
 * stream's state, and a damaged read also marks the owning stream bad. The opener must set
 * compress before Open.
 */
#include "core/objects/GTLXStream.h"

#include <cstring>

#include "core/foundation/GCodecvtUTF8.h"
#include "core/foundation/GTrace.h"

namespace
{
const wchar_t kReplacementCharacter = 0xFFFD;
}

GTLXStreambuf::GTLXStreambuf()
    : fWideBuffer(new wchar_t[kWideBufferLength]), fByteBuffer(new char[kByteBufferLength])
{
    std::memset(fWideBuffer, 0, kWideBufferLength * sizeof(wchar_t));
    std::memset(fByteBuffer, 0, kByteBufferLength);
    std::memset(&state, 0, sizeof(state));
    // With the flag at 1, no mark is looked for or written unless the opener sets it to 0.
    SetByteOrderMarkFlag(state, 1);
    setg(fWideBuffer, fWideBuffer, fWideBuffer);
    setp(fWideBuffer, fWideBuffer);
}

GTLXStreambuf::~GTLXStreambuf()
{
    // Closing comes first because it still converts what the put area holds, using both buffers.
    Close();
    delete[] fWideBuffer;
    delete[] fByteBuffer;
}

bool GTLXStreambuf::IsOpen() const { return const_cast<gzstream&>(fByteStream).rdbuf()->is_open(); }

bool GTLXStreambuf::IsReading() const { return IsOpen() && (fMode & std::ios_base::in); }

bool GTLXStreambuf::IsWriting() const { return IsOpen() && (fMode & std::ios_base::out); }

bool GTLXStreambuf::Open(const wchar_t* name, std::ios_base::openmode mode)
{
    if (IsOpen())
        return false;
    fByteStream.open(name, mode, compress);
    if (!IsOpen())
        return false;
    // Drops error bits left by an earlier file, so HasByteLayerFailed speaks for this one.
    fByteStream.clear();
    fMode = mode;
    fPendingBytes = 0;
    fByteLayerAtEnd = false;
    fReportedBadBytes = false;
    fReadFailed = false;
    setg(fWideBuffer, fWideBuffer, fWideBuffer);
    if (fMode & std::ios_base::out)
        setp(fWideBuffer, fWideBuffer + kWideBufferLength - 1);   // one slot stays free for overflow
    else
        setp(fWideBuffer, fWideBuffer);
    return true;
}

int GTLXStreambuf::Close()
{
    if (!IsOpen())
        return 0;
    // The last characters must go out while the byte layer is still open. The answer is 0 even on
    // failure, so the failbit is what tells the caller.
    if (IsWriting() && !WritePutArea())
        fByteStream.setstate(std::ios_base::failbit);
    fByteStream.close();
    setg(fWideBuffer, fWideBuffer, fWideBuffer);
    setp(fWideBuffer, fWideBuffer);
    fPendingBytes = 0;
    return 0;
}

bool GTLXStreambuf::HasByteLayerFailed() const
{
    return (fByteStream.rdstate() & (std::ios_base::failbit | std::ios_base::badbit)) != 0;
}

bool GTLXStreambuf::WritePutArea()
{
    const wchar_t* from = pbase();
    const wchar_t* fromEnd = pptr();
    // Empties the put area before converting, so characters that a failure leaves unwritten are
    // dropped, not sent again by the next call.
    setp(fWideBuffer, fWideBuffer + kWideBufferLength - 1);

    GCodecvtUTF8 facet;   // output is UTF-8 whatever the encoding
    while (from < fromEnd)
    {
        const wchar_t* fromNext = from;
        char* toNext = fByteBuffer;
        facet.out(state, from, fromEnd, fromNext, fByteBuffer, fByteBuffer + kByteBufferLength, toNext);
        // The converter may stop early when the byte buffer is full, and the loop resumes there;
        // no progress at all is a failure and would otherwise loop forever.
        if (fromNext == from)
            return false;
        from = fromNext;
        size_t count = size_t(toNext - fByteBuffer);
        // A zero character writes no byte.
        if (std::memchr(fByteBuffer, 0, count) != nullptr)
        {
            size_t kept = 0;
            for (size_t i = 0; i < count; ++i)
                if (fByteBuffer[i] != 0)
                    fByteBuffer[kept++] = fByteBuffer[i];
            count = kept;
        }
        if (count > 0 &&
            fByteStream.rdbuf()->sputn(fByteBuffer, std::streamsize(count)) != std::streamsize(count))
            return false;
    }
    return true;
}

// The put area goes out first, which keeps the text in order. True says that writing had begun,
// not that the bytes were accepted.
bool GTLXStreambuf::WriteASCII(const char* bytes, size_t count)
{
    if (!IsWriting() || GetByteOrderMarkFlag(state) == 0)
        return false;
    if (!WritePutArea() ||
        (count > 0 && fByteStream.rdbuf()->sputn(bytes, std::streamsize(count)) != std::streamsize(count)))
        fByteStream.setstate(std::ios_base::failbit);
    return true;
}

GTLXStreambuf::int_type GTLXStreambuf::overflow(int_type ch)
{
    if (!IsWriting())
        return traits_type::eof();
    if (traits_type::eq_int_type(ch, traits_type::eof()))
        return traits_type::eof();
    *pptr() = traits_type::to_char_type(ch);
    // The put area ends after 255 characters, so this one takes the spare slot and all 256 are
    // converted together.
    pbump(1);
    if (!WritePutArea())
    {
        fByteStream.setstate(std::ios_base::failbit);
        return traits_type::eof();
    }
    return ch;
}

int GTLXStreambuf::sync()
{
    if (!IsWriting())
        return 0;
    if (!WritePutArea())
    {
        fByteStream.setstate(std::ios_base::failbit);
        return -1;
    }
    if (fByteStream.rdbuf()->pubsync() != 0)
    {
        fByteStream.setstate(std::ios_base::failbit);
        return -1;
    }
    return 0;
}

GTLXStreambuf::int_type GTLXStreambuf::underflow()
{
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    if (!IsReading() || fReadFailed)
        return traits_type::eof();

    for (;;)
    {
        unsigned count = fPendingBytes;
        if (!fByteLayerAtEnd)
        {
            // With 2 bytes pending, 253 are asked for, so a refill holds at most 255.
            std::streamsize wanted = std::streamsize(kRefillLength - fPendingBytes);
            std::streamsize got = fByteStream.rdbuf()->sgetn(fByteBuffer + fPendingBytes, wanted);
            if (got < wanted)
                fByteLayerAtEnd = true;
            count += unsigned(got);
        }
        fPendingBytes = 0;
        if (count == 0)
            return EndOfInput();

        const char* from = fByteBuffer;
        const char* fromEnd = fByteBuffer + count;
        if (GetByteOrderMarkFlag(state) == 0)
        {
            if (count >= 3 && static_cast<unsigned char>(from[0]) == 0xEF &&
                static_cast<unsigned char>(from[1]) == 0xBB && static_cast<unsigned char>(from[2]) == 0xBF)
            {
                from += 3;
                encoding = 1;
            }
            // Done whether or not a mark was found, so only the first refill looks for one.
            std::memset(&state, 0, sizeof(state));
            SetByteOrderMarkFlag(state, 1);
        }

        GCodecvtUTF8 facet(encoding);
        const char* fromNext = from;
        wchar_t* toNext = fWideBuffer;
        // Output stops at 255 characters, which leaves the last slot for a replacement character
        // below.
        std::codecvt_base::result result =
            facet.in(state, from, fromEnd, fromNext, fWideBuffer, fWideBuffer + kRefillLength, toNext);
        if (result == std::codecvt_base::error)
        {
            // The bad byte stands as a replacement character; reading goes on after it.
            *toNext++ = kReplacementCharacter;
            if (!fReportedBadBytes)
            {
                fReportedBadBytes = true;
                Trace(L"BAD conversion .... returning traits::eof \n", "GTLXStream", "underflow", __LINE__);
            }
        }
        else if (fromNext < fromEnd && fByteLayerAtEnd && encoding == 1)
        {
            // What is left at the very end of the file is a cut-off sequence.
            *toNext++ = kReplacementCharacter;
            // A file ending in E2 82, two bytes of a three-byte character, gives one replacement
            // character. Earlier in the file the same bytes would wait in the buffer for the next
            // refill.
            fromNext = fromEnd;
        }

        unsigned left = unsigned(fromEnd - fromNext);
        if (left > 0)
            std::memmove(fByteBuffer, fromNext, left);
        fPendingBytes = left;

        unsigned produced = unsigned(toNext - fWideBuffer);
        if (produced > 0)
        {
            setg(fWideBuffer, fWideBuffer, fWideBuffer + produced);
            return traits_type::to_int_type(fWideBuffer[0]);
        }
        // Nothing decodable came out (an unknown encoding): the stream ends.
        if (fromNext == from || (fByteLayerAtEnd && fPendingBytes == 0))
        {
            fPendingBytes = 0;
            return EndOfInput();
        }
    }
}

// What the byte layer gave has all been delivered: a byte layer that stopped
// on damaged data leaves the stream bad rather than at its end.
GTLXStreambuf::int_type GTLXStreambuf::EndOfInput()
{
    if (fByteLayerAtEnd && fByteStream.rdbuf()->read_failed())
    {
        // Makes later underflow calls answer end of file without reading the byte layer again.
        fReadFailed = true;
        fByteStream.setstate(std::ios_base::badbit);
        if (fOwner != nullptr)
            fOwner->setstate(std::ios_base::badbit);
    }
    return traits_type::eof();
}

GTLXStream::GTLXStream() : std::basic_iostream<wchar_t>(nullptr)
{
    // The base was built with no buffer because fBuffer did not exist yet; init attaches it and
    // resets the stream state to good.
    init(&fBuffer);
    fBuffer.fOwner = this;
}

GTLXStream::~GTLXStream() = default;

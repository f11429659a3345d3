/*
 * Moves bytes between a standard stream and a file through one buffer that serves either reading
 * or writing, as the open mode decides. Reads go through zlib, writes through zlib or plain stdio,
 * so at most one of the two file handles is set. Underflow refills the buffer; overflow, xsputn
 * and sync drain it through WritePutArea and WriteBytes, where a hook can refuse the write. Close
 * drains what is left before it closes the handle.
 */
#include "core/objects/gzstream.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/foundation/GHooks.h"
#include "core/foundation/GTextUtils.h"

gzstreambuf::gzstreambuf()
{
    std::memset(fBuffer, 0, sizeof(fBuffer));
    SetEmptyAreas();
}

gzstreambuf::~gzstreambuf() { close(); }

void gzstreambuf::SetEmptyAreas()
{
    // The end is set one short: 4 + 8192 - 1 = 8195 bytes fill the area, and the last array byte
    // is left for the character that makes overflow run.
    setp(fBuffer, fBuffer + kBufferLength - 1);
    setg(fBuffer + kPutBackLength, fBuffer + kPutBackLength, fBuffer + kPutBackLength);
}

gzstreambuf* gzstreambuf::open(const wchar_t* name, std::ios_base::openmode mode, bool compress)
{
    if (is_open())
        return nullptr;
    fMode = int(mode);
    if ((mode & std::ios_base::app) || (mode & std::ios_base::ate) ||
        ((mode & std::ios_base::in) && (mode & std::ios_base::out)))
        return nullptr;
    fCompress = compress ? 1 : 0;

    std::string path = ConvertWideToUTF8(cppstring(name ? name : L""));
    // Cleared so that an old errno is not reported when gzopen fails without setting one; the
    // trace then says "unknown error".
    errno = 0;
    if (mode & std::ios_base::in)
        fGzFile = gzopen(path.c_str(), "rb");
    else if ((mode & std::ios_base::out) && compress)
        fGzFile = gzopen(path.c_str(), "wb1");
    else if (mode & std::ios_base::out)
        fPlainFile = std::fopen(path.c_str(), "wb");
    else
        errno = EINVAL;
    if (fGzFile == nullptr && fPlainFile == nullptr)
    {
        // The trace line names the file and the reason.
        const int error = errno;
        char text[256] = "unknown error";
        const char* reason = error != 0 ? strerror_r(error, text, sizeof text) : text;
        std::printf("gzstreambuf::open: could not open \"%s\" for %s: %s\n", path.c_str(),
                    (mode & std::ios_base::in) ? "reading" : "writing", reason);
        std::fflush(stdout);
        return nullptr;
    }
    SetEmptyAreas();
    fReadFailed = false;
    fOpen = 1;
    return this;
}

bool gzstreambuf::WriteBytes(const char* bytes, size_t count)
{
    if (count == 0)
        return true;
    if (!FileWriteAllowedByHook(count))
        return false;
    if (fPlainFile != nullptr)
        return std::fwrite(bytes, 1, count, fPlainFile) == count;
    return fGzFile != nullptr && gzwrite(fGzFile, bytes, unsigned(count)) == int(count);
}

bool gzstreambuf::WritePutArea()
{
    const bool written = WriteBytes(pbase(), size_t(pptr() - pbase()));
    // The area is emptied even after a failed write: those bytes are not tried again, and the
    // callers pass the failure on.
    setp(fBuffer, fBuffer + kBufferLength - 1);
    return written;
}

std::streamsize gzstreambuf::xsputn(const char* bytes, std::streamsize count)
{
    if (count < kDataLength || !(fMode & std::ios_base::out) || !is_open())
        return std::streambuf::xsputn(bytes, count);
    // The put area goes first to keep the byte order: with 100 bytes waiting and a run of 10000,
    // the file gets 100, then 10000.
    if (!WritePutArea() || !WriteBytes(bytes, size_t(count)))
        return 0;
    return count;
}

gzstreambuf* gzstreambuf::close()
{
    if (!is_open())
        return nullptr;
    bool good = true;
    // WriteBytes skips the hook for an empty put area, so the hook is asked here with 0 bytes. A
    // refusal makes close fail, but the handles are still closed.
    if (fMode & std::ios_base::out)
        good = WritePutArea() && FileWriteAllowedByHook(0);
    fOpen = 0;
    if (fGzFile != nullptr)
    {
        if (gzclose(fGzFile) != Z_OK)
            good = false;
        fGzFile = nullptr;
    }
    if (fPlainFile != nullptr)
    {
        errno = 0;
        if (std::fclose(fPlainFile) != 0 && errno != ESPIPE)
            good = false;
        fPlainFile = nullptr;
    }
    SetEmptyAreas();
    return good ? this : nullptr;
}

gzstreambuf::int_type gzstreambuf::underflow()
{
    if (gptr() && gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    if (!(fMode & std::ios_base::in) || !is_open() || fGzFile == nullptr || fReadFailed)
        return traits_type::eof();

    // Up to 4 bytes already read move in front of index 4 for stepping back: after a full block,
    // bytes 8192 to 8195 land at 0 to 3.
    int keep = int(gptr() - eback());
    if (keep > kPutBackLength)
        keep = kPutBackLength;
    // Short reads can make the ranges overlap, for example bytes 3 to 4 moving to 2 to 3, which
    // memcpy does not allow.
    std::memmove(fBuffer + kPutBackLength - keep, gptr() - keep, size_t(keep));

    int got = gzread(fGzFile, fBuffer + kPutBackLength, unsigned(kDataLength));
    if (got <= 0)
    {
        // A compressed file cut short ends gzread without an error result:
        // only the library's error state tells it from a whole file.
        int error = Z_OK;
        gzerror(fGzFile, &error);
        if (got < 0 || error != Z_OK)
            fReadFailed = true;
        setg(fBuffer + kPutBackLength - keep, fBuffer + kPutBackLength, fBuffer + kPutBackLength);
        return traits_type::eof();
    }
    setg(fBuffer + kPutBackLength - keep, fBuffer + kPutBackLength, fBuffer + kPutBackLength + got);
    return traits_type::to_int_type(*gptr());
}

gzstreambuf::int_type gzstreambuf::overflow(int_type ch)
{
    if (!(fMode & std::ios_base::out) || !is_open())
        return traits_type::eof();
    if (!traits_type::eq_int_type(ch, traits_type::eof()))
    {
        // The put area always keeps one byte free for this.
        *pptr() = traits_type::to_char_type(ch);
        pbump(1);
    }
    if (!WritePutArea())
        return traits_type::eof();
    // An eof argument asks for a flush alone; not_eof keeps its success from looking like a
    // failure.
    return traits_type::eq_int_type(ch, traits_type::eof()) ? traits_type::not_eof(ch) : ch;
}

int gzstreambuf::sync()
{
    if (!is_open() || !(fMode & std::ios_base::out))
        return 0;
    if (!WritePutArea())
        return -1;
    if (fPlainFile != nullptr)
        return std::fflush(fPlainFile) == 0 ? 0 : -1;
    return gzflush(fGzFile, Z_SYNC_FLUSH) == Z_OK ? 0 : -1;
}

gzstreambase::gzstreambase() { init(&fBuffer); }

// The result is dropped here; a caller that must know whether the last bytes were written calls
// close first.
gzstreambase::~gzstreambase() { fBuffer.close(); }

void gzstreambase::open(const wchar_t* name, std::ios_base::openmode mode, bool compress)
{
    if (fBuffer.open(name, mode, compress) == nullptr)
        setstate(std::ios_base::badbit);
}

void gzstreambase::close()
{
    if (fBuffer.is_open() && fBuffer.close() == nullptr)
        setstate(std::ios_base::badbit);
}

// The base order matters: gzstreambase builds the buffer before the iostream base receives its
// address, and closes it after that base is gone.
gzstream::gzstream() : gzstreambase(), std::basic_iostream<char>(&fBuffer) {}

gzstream::~gzstream() = default;

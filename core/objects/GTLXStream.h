// The wide text file stream: wide characters in the program, UTF-8 on disk
// (read also as Windows-1252 or one byte per character), over a byte layer
// that reads gzip-compressed and plain files alike.
#pragma once

#include <cstdint>
#include <cwchar>
#include <istream>
#include <streambuf>

#include "core/objects/gzstream.h"

class GTLXStreambuf : public std::basic_streambuf<wchar_t>
{
public:
    GTLXStreambuf();
    ~GTLXStreambuf() override;
    GTLXStreambuf(const GTLXStreambuf&) = delete;
    GTLXStreambuf& operator=(const GTLXStreambuf&) = delete;

    // Opens the byte layer (compressed output only when compress is set).
    // False when it is not open afterwards, also when it already was.
    bool Open(const wchar_t* name, std::ios_base::openmode mode);
    int Close();
    // Whether the byte layer refused a write or failed to close (its failbit
    // or badbit); a writer checks it after Close to know the file is whole.
    bool HasByteLayerFailed() const;
    bool IsOpen() const;
    // Reading stopped on damaged data (the byte layer's read failed) rather
    // than at the end of the file: what decompressed before the damage has
    // been delivered, and the stream that owns the buffer is then in its bad
    // state.
    bool HasReadFailed() const { return fReadFailed; }
    // ASCII bytes (no zero byte) written after what the put area holds, as
    // the wide characters of the same codes would be, without their
    // conversion.  False, with nothing written, while writing has not begun
    // (the byte-order mark goes out with the first character); a refused
    // write sets the byte layer's failbit, as the wide path's does.
    bool WriteASCII(const char* bytes, size_t count);

    // Set by the opener before the first read or write.
    int32_t encoding = 1;     // 0 ISO 8859-1, 1 UTF-8, 2 Windows-1252
    bool compress = false;
    std::mbstate_t state;     // second word: the byte-order-mark flag

protected:
    int_type underflow() override;
    int_type overflow(int_type ch) override;
    int sync() override;

private:
    // Converts the put area to UTF-8 and hands the bytes to the byte layer.
    bool WritePutArea();
    bool IsReading() const;
    bool IsWriting() const;
    int_type EndOfInput();

    gzstream fByteStream;
    static constexpr unsigned kWideBufferLength = 256;
    // Bytes taken per refill; a refill decodes at most this many characters.
    static constexpr unsigned kRefillLength = 255;
    // Room for a full put area in UTF-8, with a byte-order mark.
    static constexpr unsigned kByteBufferLength = kWideBufferLength * 6 + 3;
    wchar_t* fWideBuffer;
    char* fByteBuffer;
    std::ios_base::openmode fMode = std::ios_base::openmode();
    unsigned fPendingBytes = 0;   // undecoded bytes kept at the start of fByteBuffer
    bool fByteLayerAtEnd = false;
    bool fReportedBadBytes = false;
    bool fReadFailed = false;
    // The stream whose state reports a failed read.
    std::basic_ios<wchar_t>* fOwner = nullptr;
    friend class GTLXStream;
};

class GTLXStream : public std::basic_iostream<wchar_t>
{
public:
    GTLXStream();
    ~GTLXStream() override;

    GTLXStreambuf fBuffer;
};

// Sets the begun flag (second word of a conversion state); 1 means the start of
// the file has been handled, 0 that a byte-order mark is looked for or written.
void SetByteOrderMarkFlag(std::mbstate_t& state, uint32_t flag);
uint32_t GetByteOrderMarkFlag(const std::mbstate_t& state);

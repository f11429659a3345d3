// The byte layer under the wide text file stream: reads gzip-compressed and
// plain files alike, writes a gzip file (level 1) or plain bytes.
#pragma once

#include <cstdio>
#include <ios>
#include <istream>
#include <streambuf>

#include <zlib.h>

class gzstreambuf : public std::basic_streambuf<char>
{
public:
    gzstreambuf();
    ~gzstreambuf() override;
    gzstreambuf(const gzstreambuf&) = delete;
    gzstreambuf& operator=(const gzstreambuf&) = delete;

    // Opens for reading (in) or writing (out), never both, never append or
    // at-end. Null on failure; a file that cannot be opened is reported.
    gzstreambuf* open(const wchar_t* name, std::ios_base::openmode mode, bool compress);
    // Writes what is buffered and closes; null when not open or closing failed.
    gzstreambuf* close();
    bool is_open() const { return fOpen != 0; }
    bool is_compressed() const { return fCompress != 0; }
    // Reading stopped on damage rather than at the end of the file: a data
    // error or a bad check value in compressed data, a compressed file cut
    // before its end, a read error.  Reading gives nothing more after it.
    bool read_failed() const { return fReadFailed; }

    // Bytes that can always be stepped back over after a refill.
    static constexpr int kPutBackLength = 4;

protected:
    int_type underflow() override;
    int_type overflow(int_type ch) override;
    // A run at least as long as the buffer goes to the file in one write,
    // after what the put area holds.
    std::streamsize xsputn(const char* bytes, std::streamsize count) override;
    // Writes the put area, then flushes the file (a sync point in a gzip file).
    int sync() override;

private:
    // Writes the put area to the file; false on a short write.
    bool WritePutArea();
    // The bytes to the file, as the put area is written.
    bool WriteBytes(const char* bytes, size_t count);
    void SetEmptyAreas();

    static constexpr int kDataLength = 8192;
    static constexpr int kBufferLength = kPutBackLength + kDataLength;

    gzFile fGzFile = nullptr;        // reading, and compressed writing
    FILE* fPlainFile = nullptr;      // plain writing
    char fBuffer[kBufferLength];
    char fOpen = 0;
    int fMode = 0;
    char fCompress = 0;
    bool fReadFailed = false;
};

class gzstreambase : virtual public std::basic_ios<char>
{
public:
    gzstreambase();
    ~gzstreambase() override;

    // Opens the buffer; sets badbit when that fails.
    void open(const wchar_t* name, std::ios_base::openmode mode, bool compress);
    // Closes an open buffer; sets badbit when that fails.
    void close();
    bool is_open() const { return fBuffer.is_open(); }
    gzstreambuf* rdbuf() { return &fBuffer; }

protected:
    gzstreambuf fBuffer;
};

class gzstream : public gzstreambase, public std::basic_iostream<char>
{
public:
    gzstream();
    ~gzstream() override;
    using gzstreambase::rdbuf;
};

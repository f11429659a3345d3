// The characters of an import's text, read from its file a block at a time or
// from a text in memory, followed by one line break.  Positions are byte
// offsets in the file (character indexes in a text); a character that a
// block boundary cuts in two is read whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/foundation/cppstring.h"

class GTextImportReader
{
public:
    // Bytes read from a file at a time.  Tests set a few bytes to cut
    // characters and lines; 0 puts the default back.
    static void SetBlockBytes(size_t bytes);
    static size_t BlockBytes();

    // The text, from begin up to its end and the line break after it.
    GTextImportReader(const cppstring& text, uint64_t begin);
    // The bytes of the open file (the caller keeps it open) from begin up to
    // size, then the line break after them; UTF-8 or Windows-1252.
    GTextImportReader(FILE* file, bool utf8, uint64_t size, uint64_t begin);
    GTextImportReader(const GTextImportReader&) = delete;
    GTextImportReader& operator=(const GTextImportReader&) = delete;

    bool AtEnd() { return fNext >= fLimit && !Fill(); }
    // The character at the position; AtEnd() must be false.
    wchar_t Peek()
    {
        if (fText != nullptr)
            return fNext < fText->size() ? (*fText)[fNext] : L'\n';
        const unsigned char byte = static_cast<unsigned char>(fBlock[fNext]);
        return byte < 0x80 ? wchar_t(byte) : PeekWide(byte);
    }
    // Past the character at the position; AtEnd() must be false.
    void Advance()
    {
        if (fText != nullptr || !fUTF8 || static_cast<unsigned char>(fBlock[fNext]) < 0x80)
            ++fNext;
        else
        {
            size_t length = 1;
            ScanWide(&length);
            fNext += length;
        }
    }

    // Appends the characters up to a tab, the separator (a comma or a
    // semicolon; 0 for none), a line break or the end; that character stays
    // unread.
    void AppendField(std::vector<wchar_t>& field, wchar_t separator);
    // A field of a file whose ASCII bytes up to its end are read already,
    // read as a number (ParseReal): true, past the field; otherwise false,
    // and the position is unchanged.
    bool ReadNumberField(wchar_t separator, double* value);

    uint64_t Position() const { return fBlockStart + fNext; }
    // Where the text ends: the position after its final line break.
    uint64_t End() const { return fEnd; }
    void Seek(uint64_t position);
    // The line feeds from the position up to end, where the reader is
    // afterwards.
    uint64_t CountLineFeedsBefore(uint64_t end);
    // True once the file could not be read to its end (it shrank or failed).
    bool Failed() const { return fFailed; }
    // The flag is set too when a read fails.
    void SetFailureFlag(bool* flag) { fFailureFlag = flag; }

private:
    // The next bytes after those not yet read; false at the end.
    bool Fill();
    void Fail();
    wchar_t PeekWide(unsigned char lead);
    // The UTF-8 character at the position (U+FFFD for an ill-formed part)
    // and its bytes, the block filled as far as it needs.
    wchar_t ScanWide(size_t* length);

    const cppstring* fText = nullptr;
    FILE* fFile = nullptr;
    bool fUTF8 = true;
    // The file's bytes without the final line break.
    uint64_t fSize = 0;
    uint64_t fEnd = 0;
    // The block holds the bytes from fBlockStart up to fBlockStart + fLimit;
    // for a text, fBlockStart is 0 and the limits index the text.
    std::vector<char> fBlock;
    uint64_t fBlockStart = 0;
    size_t fNext = 0;
    size_t fLimit = 0;
    bool fFailed = false;
    bool* fFailureFlag = nullptr;
};

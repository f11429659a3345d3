// The text of an undo step as it is written: converted to UTF-8 and deflated
// a block at a time, so the whole text is never held in wide characters.  A
// character that UTF-8 does not carry back exactly (NUL, a surrogate, a value
// beyond U+10FFFF) turns the step back to the wide text.
#pragma once

#include <cstdint>
#include <streambuf>
#include <string>
#include <vector>

#include <zlib.h>

#include "core/foundation/cppstring.h"

class GUndoTextPacker : public std::wstreambuf
{
public:
    GUndoTextPacker();
    ~GUndoTextPacker() override;
    GUndoTextPacker(const GUndoTextPacker&) = delete;
    GUndoTextPacker& operator=(const GUndoTextPacker&) = delete;

    // Ends the text.  True: *packed holds the text's length in UTF-8 bytes (a
    // uint64_t) and then its deflated bytes.  False: *wide holds the text and
    // *packed is empty (an empty text too).
    bool Finish(std::string* packed, cppstring* wide);

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    // The characters written so far go on to the packed bytes (or the wide
    // text).
    void Flush();
    // Deflates the bytes; false when zlib fails.
    bool Deflate(const char* bytes, size_t count, int flush);
    // From the packed text to the wide one, the rest of the characters
    // after it.
    void TurnWide(const wchar_t* rest, size_t count);

    std::vector<wchar_t> fChars;
    std::vector<char> fBytes;
    z_stream fZ{};
    bool fZOpen = false;
    bool fWide = false;
    bool fFinished = false;
    uint64_t fLength = 0;
    // The length's room, then the deflated bytes.
    std::string fPacked;
    cppstring fText;
};

// The text a packer packed; false when the bytes are damaged.
bool UnpackUndoText(const std::string& packed, cppstring* text);

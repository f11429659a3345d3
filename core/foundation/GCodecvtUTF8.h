// Conversion between wide characters (32-bit code points) and the bytes of
// text files: UTF-8 out; UTF-8, ISO 8859-1 or Windows-1252 in.  UTF-8 is
// well-formed UTF-8 both ways: shortest forms only, no surrogates, nothing
// above U+10FFFF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <locale>

class GCodecvtUTF8 : public std::codecvt<wchar_t, char, std::mbstate_t>
{
public:
    explicit GCodecvtUTF8(int32_t mode = 1);
    ~GCodecvtUTF8() override;

    // 0 = ISO 8859-1 bytes, 1 = UTF-8, 2 = Windows-1252 (input only; output is
    // always UTF-8).
    int32_t mode;

protected:
    result do_out(state_type& state, const intern_type* from, const intern_type* fromEnd,
                  const intern_type*& fromNext, extern_type* to, extern_type* toEnd,
                  extern_type*& toNext) const override;
    result do_unshift(state_type& state, extern_type* to, extern_type* toEnd,
                      extern_type*& toNext) const override;
    result do_in(state_type& state, const extern_type* from, const extern_type* fromEnd,
                 const extern_type*& fromNext, intern_type* to, intern_type* toEnd,
                 intern_type*& toNext) const override;
    int do_encoding() const noexcept override;
    bool do_always_noconv() const noexcept override;
    int do_length(state_type& state, const extern_type* from, const extern_type* fromEnd,
                  std::size_t max) const override;
    int do_max_length() const noexcept override;
};

// The code point of a Windows-1252 byte; the five unassigned bytes give 0.
wchar_t Windows1252ToUnicode(unsigned char byte);

// The one UTF-8 decoding of outside text.  What the bytes at p (p < end)
// begin with: a character (its code and length); a sequence that is
// well-formed so far but cut by end (its length up to end); or an ill-formed
// one, whose length is that of its maximal subpart, which stands for one
// U+FFFD (a byte that starts no sequence is a subpart of its own).
enum class UTF8Scan : uint8_t
{
    character,
    truncated,
    illFormed
};
UTF8Scan ScanUTF8(const unsigned char* p, const unsigned char* end, uint32_t* code, size_t* length);

inline constexpr uint32_t kReplacementCode = 0xFFFD;

// A code that well-formed UTF-8 can carry: no surrogate, nothing above U+10FFFF.
inline bool IsUnicodeScalarValue(uint32_t code) { return code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF); }
// U+FDD0 to U+FDEF and the last two codes of every plane.
inline bool IsUnicodeNoncharacter(uint32_t code)
{
    return (code >= 0xFDD0 && code <= 0xFDEF) || ((code & 0xFFFE) == 0xFFFE && code <= 0x10FFFF);
}

// Writes the UTF-8 form of the code (1 to 4 bytes, their count returned); a
// code that is no scalar value is written as U+FFFD.
size_t EncodeUTF8(uint32_t code, char* out);

// The begun flag: the second 32-bit word of a conversion state. 0 while no
// byte-order mark has been written (or looked for), then 1.
void SetByteOrderMarkFlag(std::mbstate_t& state, uint32_t flag);
uint32_t GetByteOrderMarkFlag(const std::mbstate_t& state);

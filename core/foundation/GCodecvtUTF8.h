// Conversion between wide characters (32-bit code points) and the bytes of
// text files: UTF-8 out; UTF-8, ISO 8859-1 or Windows-1252 in.
#pragma once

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

// The begun flag: the second 32-bit word of a conversion state. 0 while no
// byte-order mark has been written (or looked for), then 1.
void SetByteOrderMarkFlag(std::mbstate_t& state, uint32_t flag);
uint32_t GetByteOrderMarkFlag(const std::mbstate_t& state);

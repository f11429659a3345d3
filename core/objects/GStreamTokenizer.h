// Cuts the text of a wide input stream into tokens at the characters of a
// delimiter set.
#pragma once

#include <istream>
#include <streambuf>

#include "core/foundation/cppstring.h"

class GStreamTokenizer
{
public:
    // Reads the stream's buffer directly; the stream's state is not used.
    GStreamTokenizer(std::basic_istream<wchar_t>& stream, const cppstring& delimiters);
    virtual ~GStreamTokenizer();

    // True when no character is left.
    bool AtEnd();
    // The text up to the next delimiter, which is passed over; with
    // passOverRuns a whole run of delimiters is passed over.
    cppstring NextToken(bool passOverRuns);

private:
    bool IsDelimiter(wchar_t c) const;

    // Where the next token starts; null when the stream has no buffer.
    std::basic_streambuf<wchar_t>* fBuffer;
    cppstring fDelimiters;
};

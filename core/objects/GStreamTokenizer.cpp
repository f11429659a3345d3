/*
 * Splits text by reading the stream buffer directly, so the position lives in the buffer and
 * advances for other readers of the stream too.
 */
#include "core/objects/GStreamTokenizer.h"

namespace
{
typedef std::char_traits<wchar_t> Traits;
}

GStreamTokenizer::GStreamTokenizer(std::basic_istream<wchar_t>& stream, const cppstring& delimiters)
    : fBuffer(stream.rdbuf()), fDelimiters(delimiters)
{
}

GStreamTokenizer::~GStreamTokenizer() = default;

bool GStreamTokenizer::IsDelimiter(wchar_t c) const
{
    for (wchar_t d : fDelimiters)
        if (d == c)
            return true;
    return false;
}

bool GStreamTokenizer::AtEnd()
{
    return fBuffer == nullptr || Traits::eq_int_type(fBuffer->sgetc(), Traits::eof());
}

// With "," as delimiter, "a,,b" gives "a", "", "b", or "a", "b" when runs are passed over. A
// leading delimiter gives an empty token in both modes, so an empty result does not mean the end;
// AtEnd tells that.
cppstring GStreamTokenizer::NextToken(bool passOverRuns)
{
    cppstring token;
    if (fBuffer == nullptr)
        return token;
    // Characters come straight from the buffer's get area, with no stream
    // sentry or state update per character.
    for (Traits::int_type c = fBuffer->sgetc(); !Traits::eq_int_type(c, Traits::eof()); c = fBuffer->snextc())
    {
        wchar_t ch = Traits::to_char_type(c);
        if (IsDelimiter(ch))
        {
            c = fBuffer->snextc();
            if (passOverRuns)
                while (!Traits::eq_int_type(c, Traits::eof()) && IsDelimiter(Traits::to_char_type(c)))
                    c = fBuffer->snextc();
            break;
        }
        token.push_back(ch);
    }
    return token;
}

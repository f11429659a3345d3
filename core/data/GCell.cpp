/*
 * Gives a single cell its display text, its place in the two sort orders and its binary form. Both
 * comparisons decide in the same steps: presence first, then the rank of the kind, and the content
 * only between cells of equal rank. Absent cells go last in either order, so descending is written
 * out separately and is not the ascending order turned round. A formatted number is cached in the
 * same member that holds a text cell's content, so the kind decides whether that text may be
 * thrown away.
 */
#include "core/data/GCell.h"

#include <cmath>
#include <sstream>

#include "core/foundation/GTextUtils.h"

namespace
{
// Numbers in order, NaN after every other number.
bool NumberBefore(double a, double b) { return !std::isnan(a) && (std::isnan(b) || a < b); }
// Not the same as NumberBefore with its arguments swapped, which would put NaN first; here the
// order is 3, 1, NaN.
bool NumberBeforeDescending(double a, double b) { return !std::isnan(a) && (std::isnan(b) || a > b); }

// Code point by code point; a prefix is smaller than the longer text.
int CompareTexts(const cppstring& a, const cppstring& b)
{
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i)
    {
        // The casts make the order the same whether wchar_t is signed or not.
        const uint32_t ca = uint32_t(a[i]);
        const uint32_t cb = uint32_t(b[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

// Rank of a present cell's kind in each order: lower ranks go first.
int AscendingRank(int32_t kind)
{
    if (kind == kCellKindText)
        return 0;
    return kind == kCellKindNumber ? 1 : 2;
}

// Numbers and texts trade places against the ascending ranks, while other kinds keep rank 2 and
// stay behind both.
int DescendingRank(int32_t kind)
{
    if (kind == kCellKindNumber)
        return 0;
    return kind == kCellKindText ? 1 : 2;
}

bool WriteBytes(std::ostream& file, const void* bytes, std::streamsize count)
{
    file.write(static_cast<const char*>(bytes), count);
    return bool(file);
}

bool ReadBytes(std::istream& file, void* bytes, std::streamsize count)
{
    file.read(static_cast<char*>(bytes), count);
    // A file that ends inside an item still delivers some bytes, so the count is compared: 3 of 4
    // is a failure.
    return file.gcount() == count;
}
}   // namespace

GCell::~GCell() = default;

bool GCell::IsEqual(const GCell& other) const
{
    return value == other.value && text.size() == other.text.size() && CompareTexts(text, other.text) == 0 &&
           state == other.state && kind == other.kind;
}

cppstring GCell::GetText(int precision, int mode)
{
    // A cached text is not checked against precision, mode or value, so ClearTextCache has to run
    // after one of these changes.
    if (kind == kCellKindNumber && text.empty() && ShowsNumber(state, value))
        text = ConvertRealToString(value, precision, mode, false);
    return text;
}

void GCell::ClearTextCache()
{
    if (kind != kCellKindText)
        text.clear();
}

cppstring GCell::GetValueString() const
{
    std::wostringstream out;
    out << value;
    return out.str();
}

bool GCell::IsLess(const GCell& other) const
{
    const bool present = IsPresent();
    if (present != other.IsPresent())
        return present;
    // Two absent cells are ordered by value alone, whatever their kinds.
    if (!present)
        return NumberBefore(value, other.value);
    const int rank = AscendingRank(kind);
    const int otherRank = AscendingRank(other.kind);
    if (rank != otherRank)
        return rank < otherRank;
    if (kind == kCellKindText)
        return CompareTexts(text, other.text) > 0;
    if (kind == kCellKindNumber)
        return NumberBefore(value, other.value);
    return false;
}

bool GCell::IsGreater(const GCell& other) const
{
    const bool present = IsPresent();
    if (present != other.IsPresent())
        return present;
    if (!present)
        return NumberBeforeDescending(value, other.value);
    const int rank = DescendingRank(kind);
    const int otherRank = DescendingRank(other.kind);
    if (rank != otherRank)
        return rank < otherRank;
    if (kind == kCellKindNumber)
        return NumberBeforeDescending(value, other.value);
    if (kind == kCellKindText)
        return CompareTexts(text, other.text) < 0;
    return false;
}

bool GCell::WriteBinary(std::ostream& file) const
{
    if (!WriteBytes(file, &state, 4) || !WriteBytes(file, &kind, 4))
        return false;
    if (kind == kCellKindNumber)
        return WriteBytes(file, &value, 8);
    if (kind == kCellKindText)
    {
        for (wchar_t c : text)
        {
            // Widened to 32 bits so that the file's layout does not depend on the width of
            // wchar_t.
            const uint32_t code = uint32_t(c);
            if (!WriteBytes(file, &code, 4))
                return false;
        }
        const uint32_t end = 0;
        return WriteBytes(file, &end, 4);
    }
    return true;
}

bool GCell::ReadBinary(std::istream& file)
{
    int32_t newState = 0;
    int32_t newKind = 0;
    if (!ReadBytes(file, &newState, 4))
        return false;
    // Fields are stored as they arrive, so a read that fails later leaves the cell partly changed.
    state = newState;
    if (!ReadBytes(file, &newKind, 4))
        return false;
    kind = newKind;
    if (kind == kCellKindNumber)
        return ReadBytes(file, &value, 8);
    if (kind != kCellKindText)
        return false;
    text.clear();
    for (;;)
    {
        uint32_t code = 0;
        if (!ReadBytes(file, &code, 4))
            return false;
        if (code == 0)
            return true;
        text.push_back(wchar_t(code));
    }
}

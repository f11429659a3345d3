/*
 * Turns ID lists, ID pairs, flags and numbers into blank-separated text and back, and does set
 * operations on ID lists. The text normally starts with the element count, as in "3 10 20 30 ".
 * The integer readers walk through it with one position that their helpers advance, and stop at
 * the announced count or at the first element that cannot be read. They report no error, so a
 * caller simply gets the elements read up to that point. Some of the set operations look objects
 * up by ID, so their results depend on which objects exist at the time of the call.
 */
#include "core/foundation/GUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <locale>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "core/data/GColumn.h"
#include "core/data/GDataWorld.h"
#include "core/objects/GStdObject.h"
#include "core/foundation/GTextUtils.h"

namespace
{
// No reader reserves more than this many elements up front, whatever count
// the text announces; the rest grow as values are really read.
constexpr size_t kMaxReserve = 4096;

bool IsBlankCharacter(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r' || c == L'\v' || c == L'\f';
}

// Reads one integer as a wide string stream extracts it: white space passed
// over, an optional sign, then digits.  False at the end of the text, at
// anything that is not a number, and for a value outside [low, high]; the
// position is then of no further use.
bool ReadIDInteger(const cppstring& text, size_t& pos, int64_t low, int64_t high, int64_t& value)
{
    const size_t n = text.size();
    while (pos < n && IsBlankCharacter(text[pos]))
        ++pos;
    bool negative = false;
    if (pos < n && (text[pos] == L'+' || text[pos] == L'-'))
    {
        negative = text[pos] == L'-';
        ++pos;
    }
    // A lone sign, a letter and the end of the text all stop here, so at least one digit is
    // certain below.
    if (pos >= n || text[pos] < L'0' || text[pos] > L'9')
        return false;
    // Past this the value is out of every range asked for.
    const int64_t limit = int64_t(1) << 40;
    int64_t v = 0;
    while (pos < n && text[pos] >= L'0' && text[pos] <= L'9')
    {
        // The test comes before the multiplication, so v stays below about 1.1e13 and cannot
        // overflow however many digits follow. The surplus digits are still consumed, which keeps
        // one long number from being read as two.
        if (v < limit)
            v = v * 10 + (text[pos] - L'0');
        ++pos;
    }
    if (negative)
        v = -v;
    // value is written only on success, so after a failure the caller's variable still holds what
    // it had before.
    if (v < low || v > high)
        return false;
    value = v;
    return true;
}

// A count of zero or less is reported as false, just like unreadable text, so the readers return
// an empty result for both and may treat count as positive afterwards.
bool ReadCount(const cppstring& text, size_t& pos, int32_t& count)
{
    int64_t v = 0;
    if (!ReadIDInteger(text, pos, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), v))
        return false;
    count = int32_t(v);
    return count > 0;
}

// The upper bound is 4294967295, which is why the value passes through 64 bits before it is
// narrowed. A negative number fails instead of wrapping round to a large ID.
bool ReadID(const cppstring& text, size_t& pos, uint32_t& id)
{
    int64_t v = 0;
    if (!ReadIDInteger(text, pos, 0, std::numeric_limits<uint32_t>::max(), v))
        return false;
    id = uint32_t(v);
    return true;
}

// charsPerElement is the least text one element can take, separator included. A 12-character text
// that announces 1000000 IDs gives min(1000000, 12 / 2 + 1, 4096) = 7. The result is only a
// capacity hint, and count must be positive.
size_t ReserveFor(int32_t count, const cppstring& text, size_t charsPerElement)
{
    size_t most = text.size() / charsPerElement + 1;
    return std::min({size_t(count), most, kMaxReserve});
}

void AppendUnsigned(cppstring& out, uint64_t value)
{
    // The largest 64-bit value has 20 digits, so 24 places are enough.
    wchar_t digits[24];
    int n = 0;
    // The body runs before the test so that 0 still produces a digit. Digits come out lowest
    // first: 305 is stored as 5, 0, 3 and then copied backwards.
    do
    {
        digits[n++] = wchar_t(L'0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n > 0)
        out.push_back(digits[--n]);
    out.push_back(L' ');
}

void AppendSigned(cppstring& out, int64_t value)
{
    if (value < 0)
    {
        out.push_back(L'-');
        // The negation is done in unsigned arithmetic because the lowest int64_t has no positive
        // counterpart. -7 becomes the sign followed by "7 ".
        AppendUnsigned(out, uint64_t(0) - uint64_t(value));
    }
    else
        AppendUnsigned(out, uint64_t(value));
}

// Needs only size() and iteration, so it serves vectors and lists alike. Elements must be
// unsigned, since a negative one would turn into a huge number in AppendUnsigned.
template <typename Container>
cppstring WriteUnsignedElements(const Container& values)
{
    cppstring out;
    out.reserve(values.size() * 5 + 4);
    AppendUnsigned(out, values.size());
    for (auto v : values)
        AppendUnsigned(out, v);
    return out;
}
}

// --- Readers ----------------------------------------------------------------

GIDVector ParseIDVector(const cppstring& text)
{
    GIDVector ids;
    size_t pos = 0;
    int32_t count = 0;
    if (!ReadCount(text, pos, count))
        return ids;
    ids.reserve(ReserveFor(count, text, 2));
    uint32_t id = 0;
    // The loop ends at whichever comes first, the count or a failed read: "3 10 20" gives two IDs,
    // and in "1 10 20" the 20 is ignored.
    for (int32_t i = 0; i < count && ReadID(text, pos, id); ++i)
        ids.push_back(id);
    return ids;
}

GIDList ParseIDList(const cppstring& text)
{
    const GIDVector ids = ParseIDVector(text);
    return GIDList(ids.begin(), ids.end());
}

GIDPairVector ParseIDPairVector(const cppstring& text)
{
    GIDPairVector pairs;
    size_t pos = 0;
    int32_t count = 0;
    if (!ReadCount(text, pos, count))
        return pairs;
    // A pair takes at least four characters, two digits and two separators.
    pairs.reserve(ReserveFor(count, text, 4));
    uint32_t first = 0;
    uint32_t second = 0;
    // Both halves must be read before a pair is added, so a dangling half is dropped: "2 1 5 7"
    // gives only (1, 5).
    for (int32_t i = 0; i < count && ReadID(text, pos, first) && ReadID(text, pos, second); ++i)
        pairs.emplace_back(first, second);
    return pairs;
}

std::vector<bool> ParseBoolVector(const cppstring& text)
{
    std::vector<bool> values;
    size_t pos = 0;
    int32_t count = 0;
    if (!ReadCount(text, pos, count))
        return values;
    values.reserve(ReserveFor(count, text, 2));
    int64_t v = 0;
    // Anything other than 0 or 1 ends the list instead of counting as true, so "3 1 2 0" gives a
    // single true.
    for (int32_t i = 0; i < count && ReadIDInteger(text, pos, 0, 1, v); ++i)
        values.push_back(v == 1);
    return values;
}

std::vector<int32_t> ParseIntVector(const cppstring& text)
{
    std::vector<int32_t> values;
    size_t pos = 0;
    int32_t count = 0;
    if (!ReadCount(text, pos, count))
        return values;
    values.reserve(ReserveFor(count, text, 2));
    int64_t v = 0;
    for (int32_t i = 0; i < count
                        && ReadIDInteger(text, pos, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max(), v);
         ++i)
        values.push_back(int32_t(v));
    return values;
}

std::vector<uint32_t> ParseUIntVector(const cppstring& text)
{
    std::vector<uint32_t> values;
    size_t pos = 0;
    int32_t count = 0;
    if (!ReadCount(text, pos, count))
        return values;
    values.reserve(ReserveFor(count, text, 2));
    uint32_t v = 0;
    for (int32_t i = 0; i < count && ReadID(text, pos, v); ++i)
        values.push_back(v);
    return values;
}

std::vector<double> ParseRealVector(const cppstring& text)
{
    static const wchar_t kSeparators[] = L" ;";
    std::vector<double> values;
    // Unlike the integer readers, this one splits the text into tokens itself, because an element
    // may be the word NAN and must keep its place in the result.
    size_t pos = text.find_first_not_of(kSeparators);
    if (pos == cppstring::npos)
        return values;
    const size_t n = text.size();
    bool isCount = true;
    while (pos < n)
    {
        size_t blank = text.find(L' ', pos);
        size_t end = blank == cppstring::npos ? n : blank;
        cppstring token = text.substr(pos, end - pos);
        pos = blank == cppstring::npos ? n : blank + 1;
        // Separators before more text are passed over; a run of them that
        // reaches the end is not, so each stretch of it gives a token.
        size_t next = text.find_first_not_of(kSeparators, pos);
        if (next != cppstring::npos)
            pos = next;
        // The first token is the count. It is dropped unread, and the number of values follows
        // from the tokens present: "2 1.5 NAN " gives 1.5 and a NaN.
        if (isCount)
        {
            isCount = false;
            continue;
        }
        double value = std::numeric_limits<double>::quiet_NaN();
        // A token that does not parse becomes NaN and reading goes on, so later values keep their
        // index. The reset is needed because the parser was handed the address of value.
        if (token != L"NAN" && !ParseLocalizedReal(token, &value))
            value = std::numeric_limits<double>::quiet_NaN();
        values.push_back(value);
    }
    return values;
}

// --- Writers ----------------------------------------------------------------

cppstring ConvertIDVectorToString(const GIDVector& ids, bool writeCount, bool sortAscending)
{
    cppstring out;
    out.reserve(ids.size() * 5 + 4);
    // Without the count the text does not suit ParseIDVector, which would take the first ID as the
    // count.
    if (writeCount)
        AppendUnsigned(out, ids.size());
    if (sortAscending)
    {
        // Sorting works on a copy because the caller's vector is const. Duplicates are kept.
        GIDVector sorted(ids);
        std::sort(sorted.begin(), sorted.end());
        for (uint32_t id : sorted)
            AppendUnsigned(out, id);
    }
    else
        for (uint32_t id : ids)
            AppendUnsigned(out, id);
    return out;
}

cppstring ConvertIDListToString(const GIDList& ids) { return WriteUnsignedElements(ids); }

cppstring ConvertIDPairVectorToString(const GIDPairVector& pairs)
{
    cppstring out;
    out.reserve(pairs.size() * 10 + 4);
    AppendUnsigned(out, pairs.size());
    for (const GIDPair& pair : pairs)
    {
        AppendUnsigned(out, pair.first);
        AppendUnsigned(out, pair.second);
    }
    return out;
}

cppstring ConvertBoolVectorToString(const std::vector<bool>& values)
{
    cppstring out;
    out.reserve(values.size() * 2 + 4);
    AppendUnsigned(out, values.size());
    for (bool v : values)
    {
        out.push_back(v ? L'1' : L'0');
        out.push_back(L' ');
    }
    return out;
}

cppstring ConvertIntVectorToString(const std::vector<int32_t>& values)
{
    cppstring out;
    out.reserve(values.size() * 5 + 4);
    AppendUnsigned(out, values.size());
    for (int32_t v : values)
        AppendSigned(out, v);
    return out;
}

cppstring ConvertUIntVectorToString(const std::vector<uint32_t>& values) { return WriteUnsignedElements(values); }

cppstring ConvertRealVectorToString(const std::vector<double>& values)
{
    // The default format of a fresh stream, with "." whatever the locale.
    std::wostringstream stream;
    // The classic locale also keeps digit grouping out of the count and the values, where a
    // separator would break up a number.
    stream.imbue(std::locale::classic());
    stream << values.size() << L' ';
    for (double v : values)
    {
        // Infinities are written as NAN too, so they come back as NaN. Finite values get the
        // stream's default six significant digits: 0.1234567 is written as 0.123457.
        if (std::isfinite(v))
            stream << v << L' ';
        else
            stream << L"NAN ";
    }
    return stream.str();
}

// --- Set operations ---------------------------------------------------------

GIDList ConvertIDVectorToList(const GIDVector& ids) { return GIDList(ids.begin(), ids.end()); }

GIDVector ConvertIDListToVector(const GIDList& ids) { return GIDVector(ids.begin(), ids.end()); }

bool ContainsID(const GIDVector& ids, uint32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// Keeps the first occurrence of each ID in its original position, so 5 3 5 1 becomes 5 3 1.
GIDVector RemoveDuplicateIDs(const GIDVector& ids)
{
    GIDVector result;
    result.reserve(ids.size());
    std::unordered_set<uint32_t> seen;
    for (uint32_t id : ids)
        if (seen.insert(id).second)
            result.push_back(id);
    return result;
}

// The result follows the order of a and holds each shared ID once, even if a repeats it: 4 2 4 9
// with 9 4 gives 4 9.
GIDVector IntersectIDVectors(const GIDVector& a, const GIDVector& b)
{
    std::unordered_set<uint32_t> inB(b.begin(), b.end());
    std::unordered_set<uint32_t> taken;
    GIDVector result;
    for (uint32_t id : a)
        if (inB.count(id) != 0 && taken.insert(id).second)
            result.push_back(id);
    return result;
}

// Changes the caller's list in place and also returns a copy of it. The order of the IDs is lost,
// since the result is sorted ascending.
GIDList RemoveDeletedIDs(GIDList& ids)
{
    ids.remove_if([](uint32_t id) { return FindObjectByID(id) == nullptr; });
    // unique() removes only neighbouring duplicates, so the sort has to come first.
    ids.sort();
    ids.unique();
    return ids;
}

// Works on a temporary list, so the input stays as it is. The result is sorted, free of duplicates
// and limited to IDs whose object can be found.
GIDVector CleanIDVector(const GIDVector& ids)
{
    GIDList list(ids.begin(), ids.end());
    RemoveDeletedIDs(list);
    return GIDVector(list.begin(), list.end());
}

GIDVector ExpandDataSetIDsToColumnIDs(const GIDVector& ids)
{
    GIDVector result;
    std::unordered_set<uint32_t> taken;
    // Both paths below add through this, so a column named directly and again through its data set
    // appears once, at its first position.
    auto take = [&](uint32_t id) {
        if (taken.insert(id).second)
            result.push_back(id);
    };
    const GDataWorld* world = dynamic_cast<const GDataWorld*>(FindObjectByID(kStdTypeDataWorld));
    for (uint32_t id : ids)
    {
        switch (GetStdTypeOfID(id))
        {
        case kStdTypeDataSet:
            // Without a data world the children cannot be listed, so data sets add nothing, while
            // columns and function models named directly are still taken.
            if (world == nullptr)
                break;
            for (uint32_t child : world->GetDataSetChildIDsOfType(id, 0))
            {
                const int type = GetStdTypeOfID(child);
                if (type == kStdTypeDataColumn || type == kStdTypeFunctionModel)
                    take(child);
            }
            break;
        case kStdTypeDataColumn:
        case kStdTypeFunctionModel:
            take(id);
            break;
        default:
            break;
        }
    }
    return result;
}

// False as soon as two different columns share a parent. IDs that do not lead to a column are
// ignored, so an empty list gives true.
bool ColumnsHaveDistinctOwners(const GIDVector& ids)
{
    std::unordered_map<uint32_t, uint32_t> columnOfParent;
    for (uint32_t id : ids)
    {
        const GColumn* column = dynamic_cast<const GColumn*>(FindObjectByID(id));
        if (column == nullptr)
            continue;
        auto inserted = columnOfParent.emplace(column->GetParentID(), id);
        // A failed insertion means the parent is already recorded. The same column listed twice is
        // accepted, because the stored ID is then equal.
        if (!inserted.second && inserted.first->second != id)
            return false;
    }
    return true;
}

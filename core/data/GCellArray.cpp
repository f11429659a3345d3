/*
 * Keeps a column's cells as parallel arrays of values and flag bytes in a store that copies share,
 * with side tables keyed by row for texts, odd states or kinds, and display texts. Before a change
 * the store is made unshared, by Own, Grow or reserve, so other copies do not see it. The row
 * setters follow one pattern: note whether the cell counted in notFinite, write, forget its
 * display text, recount. Insert and Erase must also move the side tables' keys, since the row
 * number is their only link to a cell.
 */
#include "core/data/GCellArray.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "core/foundation/GMemoryAdvice.h"
#include "core/foundation/GTextUtils.h"

namespace
{
const cppstring kNoText;

// Below this many bytes of values the arrays grow as vectors grow them.
constexpr size_t kLargeValueBlock = size_t(4) * 1024 * 1024;

// The display texts kept at most: more than any view shows at once.
constexpr size_t kMaxDisplayTexts = 16384;

// A vector's bytes with its room, for MemoryBytes.
template <typename T>
size_t VectorBytes(const std::vector<T>& v)
{
    return v.capacity() * sizeof(T);
}

// A rough figure for a tree or hash node holding a text.
size_t TextNodeBytes(const cppstring& text)
{
    const size_t heap = text.capacity() > 3 ? (text.capacity() + 1) * sizeof(wchar_t) : 0;
    return 64 + heap;
}
}   // namespace

GCellArray::GCellArray(const std::vector<GCell>& cells)
{
    reserve(cells.size());
    for (const GCell& cell : cells)
        PushBack(cell);
}

std::vector<GCell> GCellArray::ToVector() const
{
    std::vector<GCell> cells;
    cells.reserve(size());
    for (size_t i = 0; i < size(); ++i)
        cells.push_back((*this)[i]);
    return cells;
}

const std::shared_ptr<GCellArray::Store>& GCellArray::EmptyStore()
{
    // The static pointer itself holds a reference, so an array using this store sees a count of at
    // least two and Unshared is false. The first change therefore makes a store of the array's
    // own, and the common one stays empty.
    static const std::shared_ptr<Store> empty = std::make_shared<Store>();
    return empty;
}

void GCellArray::reserve(size_t count)
{
    // A shared store is replaced even when its room would do; Own relies on this when it asks for
    // no more than size().
    const bool shared = !Unshared();
    if (count <= capacity() && !shared)
        return;
    count = std::max(count, size());
    if (shared)
    {
        // A store of its own, with the room asked for.
        auto own = std::make_shared<Store>();
        own->values.reserve(count);
        own->flags.reserve(count);
        own->values.assign(store->values.begin(), store->values.end());
        own->flags.assign(store->flags.begin(), store->flags.end());
        store = std::move(own);
    }
    else
    {
        store->values.reserve(count);
        store->flags.reserve(count);
    }
    std::vector<double>& values = store->values;
    std::vector<uint8_t>& flags = store->flags;
    // Reached at 524288 cells of 8 bytes. The ranges start behind the cells in use and are worked
    // out after the reserve, which may have moved the arrays.
    if (count * sizeof(double) >= kLargeValueBlock)
    {
        OSAdviseLargeFill(values.data() + values.size(), (values.capacity() - values.size()) * sizeof(double));
        OSAdviseLargeFill(flags.data() + flags.size(), flags.capacity() - flags.size());
    }
}

GCellArray::Store& GCellArray::Own()
{
    if (!Unshared())
        reserve(size());
    return *store;
}

void GCellArray::Grow(size_t needed)
{
    const size_t room = capacity();
    // Doubling keeps repeated appending cheap: the room asked for goes 8, 16, 32. Callers also
    // count on the store being unshared afterwards.
    reserve(std::max(needed, room < 8 ? size_t(8) : 2 * room));
}

int32_t GCellArray::State(size_t i) const
{
    // Packing gives at most 0xEE (14 and 14), so 0xFF can only mean that the odd table has an
    // entry for this row; at would throw without one.
    const uint8_t f = store->flags[i];
    if (f == kOddFlags)
        return odd.at(uint32_t(i)).state;
    return int32_t(f & 0x0F);
}

int32_t GCellArray::Kind(size_t i) const
{
    const uint8_t f = store->flags[i];
    if (f == kOddFlags)
        return odd.at(uint32_t(i)).kind;
    return int32_t(f >> 4);
}

const cppstring& GCellArray::Text(size_t i) const
{
    if (texts.empty())
        return kNoText;
    const auto found = texts.find(uint32_t(i));
    return found == texts.end() ? kNoText : found->second;
}

GCell GCellArray::operator[](size_t i) const
{
    GCell cell;
    cell.value = store->values[i];
    cell.state = State(i);
    cell.kind = Kind(i);
    if (cell.kind == kCellKindText)
        cell.text = Text(i);
    return cell;
}

GCell GCellArray::at(size_t i) const
{
    if (i >= size())
        throw std::out_of_range("GCellArray::at");
    return (*this)[i];
}

void GCellArray::SetFlags(size_t i, int32_t state, int32_t kind)
{
    const uint8_t f = PackFlags(state, kind);
    std::vector<uint8_t>& flags = Own().flags;
    // The old byte tells whether an odd entry exists, so it is looked at before being overwritten;
    // a leftover entry would make SameCells see a difference.
    if (flags[i] == kOddFlags)
        odd.erase(uint32_t(i));
    flags[i] = f;
    if (f == kOddFlags)
        odd[uint32_t(i)] = OddCell{state, kind};
    if (kind != kCellKindText && !texts.empty())
        texts.erase(uint32_t(i));
}

void GCellArray::Set(size_t i, const GCell& cell)
{
    const bool was = NotFiniteAt(i);
    Own().values[i] = cell.value;
    SetFlags(i, cell.state, cell.kind);
    if (cell.kind == kCellKindText)
    {
        if (cell.text.empty())
            texts.erase(uint32_t(i));
        else
            texts[uint32_t(i)] = cell.text;
    }
    ForgetDisplayText(i);
    Recount(i, was);
}

void GCellArray::SetValue(size_t i, double value)
{
    const bool was = NotFiniteAt(i);
    Own().values[i] = value;
    ForgetDisplayText(i);
    Recount(i, was);
}

void GCellArray::SetState(size_t i, int32_t state)
{
    const bool was = NotFiniteAt(i);
    SetFlags(i, state, Kind(i));
    ForgetDisplayText(i);
    Recount(i, was);
}

void GCellArray::SetKind(size_t i, int32_t kind)
{
    const bool was = NotFiniteAt(i);
    SetFlags(i, State(i), kind);
    ForgetDisplayText(i);
    Recount(i, was);
}

void GCellArray::PushBack(const GCell& cell)
{
    if (size() == capacity() || !Unshared())
        Grow(size() + 1);
    store->values.push_back(cell.value);
    // A zero byte is a placeholder that NotFinite counts, hence the increment; Set takes it off
    // again for a valid finite number. Appending a valid 2.5 moves notFinite from 0 to 1 and back
    // to 0.
    store->flags.push_back(0);
    ++notFinite;
    Set(size() - 1, cell);
}

void GCellArray::Resize(size_t count, const GCell& fill)
{
    if (count < size())
    {
        Erase(count, size());
        return;
    }
    reserve(count);
    const uint8_t f = PackFlags(fill.state, fill.kind);
    // One byte and one value describe the fill completely only if it needs no side table entry;
    // other fills are appended cell by cell.
    if (f != kOddFlags && (fill.kind != kCellKindText || fill.text.empty()))
    {
        // Counted while size() is still the old size: growing 10 cells to 100 with the default
        // empty fill adds 90.
        notFinite += NotFinite(f, fill.value) ? count - size() : 0;
        store->values.resize(count, fill.value);
        store->flags.resize(count, f);
        return;
    }
    while (size() < count)
        PushBack(fill);
}

void GCellArray::ShiftSideKeys(size_t from, std::ptrdiff_t delta)
{
    auto shift = [from, delta](auto& table) {
        if (table.empty())
            return;
        auto first = table.lower_bound(uint32_t(from));
        if (first == table.end())
            return;
        // Entries are taken out before they go back in, as new keys can meet old ones: with delta
        // 1, key 5 becomes 6 while 6 is still waiting to become 7.
        std::vector<std::pair<uint32_t, typename std::decay_t<decltype(table)>::mapped_type>> moved;
        for (auto it = first; it != table.end(); ++it)
            moved.emplace_back(uint32_t(std::ptrdiff_t(it->first) + delta), std::move(it->second));
        table.erase(first, table.end());
        for (auto& entry : moved)
            table.emplace(entry.first, std::move(entry.second));
    };
    shift(texts);
    shift(odd);
    displayTexts.clear();
}

void GCellArray::Insert(size_t i, const GCell& cell)
{
    if (i >= size())
    {
        Resize(i, GCell());
        PushBack(cell);
        return;
    }
    if (size() == capacity() || !Unshared())
        Grow(size() + 1);
    // Must come before Set, which writes under key i; the entries of the old row i have to be at i
    // + 1 by then.
    ShiftSideKeys(i, 1);
    std::vector<double>& values = store->values;
    std::vector<uint8_t>& flags = store->flags;
    values.insert(values.begin() + std::ptrdiff_t(i), cell.value);
    flags.insert(flags.begin() + std::ptrdiff_t(i), uint8_t(0));
    ++notFinite;
    Set(i, cell);
}

void GCellArray::Erase(size_t first, size_t end)
{
    end = std::min(end, size());
    if (first >= end)
        return;
    auto drop = [first, end](auto& table) {
        // The cap keeps a large end from wrapping to a small key in the 32-bit cast.
        if (!table.empty())
            table.erase(table.lower_bound(uint32_t(first)), table.lower_bound(uint32_t(std::min<size_t>(end, UINT32_MAX))));
    };
    drop(texts);
    drop(odd);
    for (size_t i = first; i < end; ++i)
        notFinite -= NotFiniteAt(i) ? 1 : 0;
    // Erasing rows 2 and 3 (first 2, end 4) moves key 5 to 3. The keys of the erased rows are
    // already gone, so none can collide.
    ShiftSideKeys(end, -std::ptrdiff_t(end - first));
    std::vector<double>& values = Own().values;
    std::vector<uint8_t>& flags = store->flags;
    values.erase(values.begin() + std::ptrdiff_t(first), values.begin() + std::ptrdiff_t(end));
    flags.erase(flags.begin() + std::ptrdiff_t(first), flags.begin() + std::ptrdiff_t(end));
}

void GCellArray::Clear()
{
    // An unshared store keeps its room for refilling; a shared one is let go, so the other copies
    // keep their cells.
    if (Unshared())
    {
        store->values.clear();
        store->flags.clear();
    }
    else
        store = EmptyStore();
    texts.clear();
    odd.clear();
    displayTexts.clear();
    notFinite = 0;
}

void GCellArray::Swap(GCellArray& other) noexcept
{
    store.swap(other.store);
    texts.swap(other.texts);
    odd.swap(other.odd);
    displayTexts.swap(other.displayTexts);
    std::swap(notFinite, other.notFinite);
}

void GCellArray::Reorder(const std::vector<uint32_t>& order)
{
    // Built aside and swapped in at the end, so old cells stay readable meanwhile. Cells A, B, C
    // with order {2, 0} give C, A, C: no cell is lost or doubled only if order is a permutation of
    // its first order.size() indexes.
    GCellArray reordered;
    reordered.reserve(std::max(order.size(), size()));
    for (uint32_t old : order)
        reordered.PushBack(old < size() ? (*this)[old] : GCell());
    for (size_t k = order.size(); k < size(); ++k)
        reordered.PushBack((*this)[k]);
    Swap(reordered);
}

cppstring GCellArray::GetText(size_t i, int precision, int mode)
{
    const int32_t kind = Kind(i);
    if (kind != kCellKindNumber)
        return Text(i);
    const double value = store->values[i];
    if (!GCell::ShowsNumber(State(i), value))
        return cppstring();
    // The texts hold under the key no row takes the precision and mode they
    // were made with: a column's precision may change by a path that clears
    // no cache, and then every text is made again.
    constexpr uint32_t kFormatKey = 0xFFFFFFFFu;
    // Two characters: short enough to need no allocation.
    const cppstring format{wchar_t(precision), wchar_t(mode)};
    const auto made = displayTexts.find(kFormatKey);
    if (made == displayTexts.end() || made->second != format)
    {
        displayTexts.clear();
        displayTexts.emplace(kFormatKey, format);
    }
    const auto found = displayTexts.find(uint32_t(i));
    if (found != displayTexts.end())
        return found->second;
    // The format entry counts too, so at most 16383 rows have texts here. A full cache is dropped
    // whole and fills again from the rows asked for.
    if (displayTexts.size() >= kMaxDisplayTexts)
    {
        displayTexts.clear();
        displayTexts.emplace(kFormatKey, format);
    }
    return displayTexts.emplace(uint32_t(i), ConvertRealToString(value, precision, mode, false)).first->second;
}

bool GCellArray::SameCells(const GCellArray& other) const
{
    const std::vector<double>& values = store->values;
    const std::vector<uint8_t>& flags = store->flags;
    const bool sameStore = store == other.store;
    // A common store settles flags and values without a look at them. Unlike GCell::IsEqual,
    // memcmp takes equal NaN bit patterns as the same and tells 0.0 from -0.0. The sizes of the
    // odd tables are tested before std::equal, which reads as many entries from the other table as
    // this one has.
    return values.size() == other.size() && (sameStore || flags == other.store->flags) && texts == other.texts &&
           odd.size() == other.odd.size() &&
           std::equal(odd.begin(), odd.end(), other.odd.begin(),
                      [](const auto& a, const auto& b) {
                          return a.first == b.first && a.second.state == b.second.state &&
                                 a.second.kind == b.second.kind;
                      }) &&
           (sameStore || values.empty() ||
            std::memcmp(values.data(), other.Values(), values.size() * sizeof(double)) == 0);
}

size_t GCellArray::MemoryBytes() const
{
    size_t bytes = VectorBytes(store->values) + VectorBytes(store->flags);
    for (const auto& entry : texts)
        bytes += TextNodeBytes(entry.second);
    bytes += odd.size() * 48;
    for (const auto& entry : displayTexts)
        bytes += TextNodeBytes(entry.second);
    return bytes;
}

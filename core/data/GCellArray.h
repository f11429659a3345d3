// The cells of a column, stored compactly: every cell's value in one array
// of doubles and its state and kind in a byte beside it.  The rare text
// cells keep their texts in a side table, and so do the display texts of the
// number cells being shown.  Cells are read as GCell values.  A copy shares
// the values and flags with the array it copies until either changes (an
// undo step's copy of an unchanged column takes no room of its own).
#pragma once

#include <atomic>
#include <cstddef>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/data/GCell.h"

class GCellArray;
// Copies of columns' cells, one a column; an unchanged column's copy is
// shared (undo steps).
using GCellCopies = std::vector<std::shared_ptr<const GCellArray>>;

class GCellArray
{
public:
    class const_iterator
    {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = GCell;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = GCell;

        const_iterator() = default;
        const_iterator(const GCellArray* array, size_t index) : array(array), index(index) {}
        GCell operator*() const { return (*array)[index]; }
        GCell operator[](difference_type n) const { return (*array)[size_t(difference_type(index) + n)]; }
        const_iterator& operator++() { ++index; return *this; }
        const_iterator operator++(int) { const_iterator old = *this; ++index; return old; }
        const_iterator& operator--() { --index; return *this; }
        const_iterator operator--(int) { const_iterator old = *this; --index; return old; }
        const_iterator& operator+=(difference_type n) { index = size_t(difference_type(index) + n); return *this; }
        const_iterator& operator-=(difference_type n) { index = size_t(difference_type(index) - n); return *this; }
        const_iterator operator+(difference_type n) const { return const_iterator(array, size_t(difference_type(index) + n)); }
        const_iterator operator-(difference_type n) const { return const_iterator(array, size_t(difference_type(index) - n)); }
        difference_type operator-(const const_iterator& other) const { return difference_type(index) - difference_type(other.index); }
        bool operator==(const const_iterator& other) const { return index == other.index; }
        bool operator!=(const const_iterator& other) const { return index != other.index; }
        bool operator<(const const_iterator& other) const { return index < other.index; }
        bool operator>(const const_iterator& other) const { return index > other.index; }
        bool operator<=(const const_iterator& other) const { return index <= other.index; }
        bool operator>=(const const_iterator& other) const { return index >= other.index; }

    private:
        const GCellArray* array = nullptr;
        size_t index = 0;
    };

    GCellArray() = default;
    GCellArray(const GCellArray&) = default;
    GCellArray& operator=(const GCellArray&) = default;
    GCellArray(GCellArray&& other) noexcept : GCellArray() { Swap(other); }
    GCellArray& operator=(GCellArray&& other) noexcept
    {
        Swap(other);
        return *this;
    }
    GCellArray(const std::vector<GCell>& cells);
    GCellArray(std::initializer_list<GCell> cells) : GCellArray(std::vector<GCell>(cells)) {}
    std::vector<GCell> ToVector() const;
    // A copy of every cell.
    operator std::vector<GCell>() const { return ToVector(); }

    size_t size() const { return store->values.size(); }
    bool empty() const { return store->values.empty(); }
    size_t capacity() const { return store->values.capacity(); }
    void reserve(size_t count);
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

    // A copy of cell i (its text only for a text cell); i inside the array.
    GCell operator[](size_t i) const;
    GCell back() const { return (*this)[size() - 1]; }
    // As operator[], throwing std::out_of_range outside the array.
    GCell at(size_t i) const;
    double Value(size_t i) const { return store->values[i]; }
    int32_t State(size_t i) const;
    int32_t Kind(size_t i) const;
    // The text of a text cell; empty for every other cell.
    const cppstring& Text(size_t i) const;
    bool IsValidNumber(size_t i) const { return store->flags[i] == kValidNumber; }
    // Every cell a valid number of finite value (so Values() holds them all).
    bool AllValidFinite() const { return notFinite == 0; }
    // Every cell's value, as many as size().
    const double* Values() const { return store->values.data(); }

    // Cell i becomes a copy of the cell; a number cell keeps no text.
    void Set(size_t i, const GCell& cell);
    void SetValue(size_t i, double value);
    void SetState(size_t i, int32_t state);
    // A cell made a number forgets its text.
    void SetKind(size_t i, int32_t kind);
    void PushBack(const GCell& cell);
    // The collection's hot path: a number cell of that state at the end.
    void PushNumber(double value, int32_t state)
    {
        if (store->values.size() == store->values.capacity() || !Unshared())
            Grow(store->values.size() + 1);
        Store& own = *store;
        own.values.push_back(value);
        own.flags.push_back(PackFlags(state, kCellKindNumber));
        notFinite += NotFinite(own.flags.back(), value) ? 1 : 0;
    }
    // Grows with copies of the fill cell or cuts to count cells.
    void Resize(size_t count, const GCell& fill = GCell());
    void Insert(size_t i, const GCell& cell);
    // Cells first up to, not including, end.
    void Erase(size_t first, size_t end);
    void Clear();
    void Swap(GCellArray& other) noexcept;
    // New cell k = old cell order[k] (an empty cell for an index outside the
    // array); cells from order.size() on stay.
    void Reorder(const std::vector<uint32_t>& order);

    // The display text of cell i: a text cell's text; a present number cell
    // that is not NaN formats its value once and keeps the text until the
    // caches are cleared or the cell changes.
    cppstring GetText(size_t i, int precision, int mode);
    void ClearTextCaches() { displayTexts.clear(); }

    // The bytes the cells take, with the room reserved for more (shared
    // values and flags counted whole).
    size_t MemoryBytes() const;
    // The same cells: states, kinds, texts and values bit for bit (the
    // display texts are a cache and not compared).
    bool SameCells(const GCellArray& other) const;

private:
    // State in the low four bits, kind in the high four; kOddFlags marks a
    // state or kind outside 0..14, kept exactly in the odd table.
    static constexpr uint8_t kOddFlags = 0xFF;
    static constexpr uint8_t kValidNumber = uint8_t(kCellStateValid | (kCellKindNumber << 4));
    static uint8_t PackFlags(int32_t state, int32_t kind)
    {
        if (state < 0 || state > 14 || kind < 0 || kind > 14)
            return kOddFlags;
        return uint8_t(state | (kind << 4));
    }
    static bool NotFinite(uint8_t f, double value) { return f != kValidNumber || !std::isfinite(value); }
    bool NotFiniteAt(size_t i) const { return NotFinite(store->flags[i], store->values[i]); }
    // Counts cell i again after a change; wasNotFinite is what it counted.
    void Recount(size_t i, bool wasNotFinite)
    {
        notFinite = notFinite - (wasNotFinite ? 1 : 0) + (NotFiniteAt(i) ? 1 : 0);
    }
    struct OddCell
    {
        int32_t state;
        int32_t kind;
    };
    // The values and flags, shared by copies until one changes.
    struct Store
    {
        std::vector<double> values;
        std::vector<uint8_t> flags;
    };
    // The one store of every empty array made without cells.
    static const std::shared_ptr<Store>& EmptyStore();
    // No other array shares the store.
    bool Unshared() const
    {
        if (store.use_count() != 1)
            return false;
        // The changes of an array that let the store go are seen first.
        std::atomic_thread_fence(std::memory_order_acquire);
        return true;
    }
    // The store to change, copied first when another array shares it.
    Store& Own();
    void Grow(size_t needed);
    void SetFlags(size_t i, int32_t state, int32_t kind);
    void ForgetDisplayText(size_t i)
    {
        if (!displayTexts.empty())
            displayTexts.erase(uint32_t(i));
    }
    // Moves the side tables' keys from row `from` on by delta rows; keys of
    // erased rows must be gone first.
    void ShiftSideKeys(size_t from, std::ptrdiff_t delta);

    std::shared_ptr<Store> store = EmptyStore();
    std::map<uint32_t, cppstring> texts;
    std::map<uint32_t, OddCell> odd;
    std::unordered_map<uint32_t, cppstring> displayTexts;
    // The cells that are not valid numbers of finite value.
    size_t notFinite = 0;
};

// One entry of a column: a number or a text, and whether it is valid, empty
// or struck out (kept, but left out of every analysis).
#pragma once

#include <cmath>
#include <cstdint>
#include <istream>
#include <ostream>

#include "core/foundation/cppstring.h"

// Cell states.
enum
{
    kCellStateValid = 1,
    kCellStateEmpty = 2,
    kCellStateStruckOut = 3
};

// Cell kinds.
enum
{
    kCellKindNumber = 1,
    kCellKindText = 2
};

class GCell
{
public:
    GCell() = default;
    GCell(const GCell&) = default;
    GCell(GCell&&) noexcept = default;
    GCell& operator=(const GCell&) = default;
    GCell& operator=(GCell&&) noexcept = default;
    virtual ~GCell();

    // Valid or struck out.
    bool IsPresent() const { return state == kCellStateValid || state == kCellStateStruckOut; }

    // Equal values (so never for NaN), texts, states and kinds.
    bool IsEqual(const GCell& other) const;

    // The display text; a number cell that is not empty formats its value
    // once and keeps the text until the cache is cleared.
    cppstring GetText(int precision, int mode);
    // Whether a number cell of that state and value shows its value: a cell
    // without a measurement (a slower device's row, a lost device's rows)
    // shows blank, as an empty cell does.
    static bool ShowsNumber(int32_t state, double value) { return state != kCellStateEmpty && !std::isnan(value); }
    // Forgets the display text of a number cell; a text cell keeps its text.
    void ClearTextCache();
    // The value in the default stream format (six significant digits).
    cppstring GetValueString() const;

    // Whether this cell goes before the other in the ascending (IsLess) or
    // descending (IsGreater) order.  Both are strict weak orderings: absent
    // cells go last, NaN after every other number, unknown kinds after all.
    bool IsLess(const GCell& other) const;
    bool IsGreater(const GCell& other) const;

    // The binary form of the auto-save cells file: state, kind (32 bits
    // each, host order), then an 8-byte double (number) or 32-bit characters
    // ended by a 0 (text).  False at the first short write or read; a read
    // kind other than number or text is a damaged file.
    bool WriteBinary(std::ostream& file) const;
    bool ReadBinary(std::istream& file);

    double value = 0.0;
    // The text of a text cell; the cached display text of a number cell.
    cppstring text;
    int32_t state = kCellStateEmpty;
    int32_t kind = kCellKindNumber;
};

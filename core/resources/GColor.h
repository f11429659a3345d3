// The colour value of the whole program: four 16-bit channels and the index
// of the standard colour it was taken from.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>

// Index values besides the standard colours 0 to 46.
enum
{
    kColorIndexCustom = -1,
    kColorIndexTransparent = -2
};

struct GColor
{
    GColor() = default;
    GColor(uint16_t r, uint16_t g, uint16_t b, uint16_t a = 0xFFFF, int32_t i = kColorIndexCustom)
        : red(r), green(g), blue(b), alpha(a), index(i)
    {
    }

    uint16_t red = 0;
    uint16_t green = 0;
    uint16_t blue = 0;
    uint16_t alpha = 0xFFFF;   // 0xFFFF fully opaque
    int32_t index = 0;         // 0 to 46 standard, -1 custom, -2 transparent
};

// Equal when red, green and blue are; alpha and index are not compared.
bool ColorsEqual(const GColor& a, const GColor& b);
bool ColorsDiffer(const GColor& a, const GColor& b);
inline bool operator==(const GColor& a, const GColor& b) { return ColorsEqual(a, b); }
inline bool operator!=(const GColor& a, const GColor& b) { return ColorsDiffer(a, b); }

// The text form "0xR 0xG 0xB| 0xA 0xI" in hexadecimal; the stream is left
// in decimal.
std::wostream& WriteColor(std::wostream& stream, const GColor& color);
// Reads that form (numbers as in C: 0x hex, 0 octal, else decimal); without
// the "|" part alpha is 0xFFFF.  An index of -1 becomes the standard colour
// of the same channels, if any.  Every field is set.
std::wistream& ReadColor(std::wistream& stream, GColor& color);

inline std::wostream& operator<<(std::wostream& stream, const GColor& color) { return WriteColor(stream, color); }
inline std::wistream& operator>>(std::wistream& stream, GColor& color) { return ReadColor(stream, color); }

struct GRealPoint;
// Ordinary floating-point equality of x and y, so a NaN coordinate never
// compares equal.
bool PointsEqual(const GRealPoint& a, const GRealPoint& b);
bool PointsDiffer(const GRealPoint& a, const GRealPoint& b);

// How a piece of text looks: size, alignment, styles, family class, colour,
// font name and rotation.  Held by value; reads and writes its own Font
// element of the document stream.
#pragma once

#include <cstdint>
#include <ostream>
#include <utility>
#include <vector>

#include "core/foundation/cppstring.h"
#include "core/resources/GColor.h"

class GFileIO;

// Positions of the style flags.
enum
{
    kFontStyleBold = 0,
    kFontStyleItalic = 1,
    kFontStyleUnderline = 2,
    kFontStyleExtra1 = 3,   // stored and compared, never drawn
    kFontStyleExtra2 = 4,   // stored and compared, never drawn
    kFontStyleStrikethrough = 5,
    kNumFontStyles = 6
};

// Generic family classes.
enum
{
    kFontFamilyNone = 0,   // counts as sans-serif
    kFontFamilyMonospace = 1,
    kFontFamilySerif = 2,
    kFontFamilySansSerif = 3
};

// Justification codes.
enum
{
    kJustifyLeft = 0,
    kJustifyCenter = 1,
    kJustifyRight = 2
};

// Begin and end texts of one style in HTML.
typedef std::pair<cppstring, cppstring> GHTMLStylePair;

class GFontSpec
{
public:
    GFontSpec();
    // The colour starts as the default, then the rest is copied.
    GFontSpec(const GFontSpec& other);
    // Copies everything but the colour's alpha and index.
    GFontSpec& operator=(const GFontSpec& other);
    // Equal in every field but the colour's alpha and index; a NaN rotation
    // never compares equal.
    bool operator==(const GFontSpec& other) const;
    bool operator!=(const GFontSpec& other) const { return !(*this == other); }

    void ClearStyles();
    bool IsBold() const { return Styles[kFontStyleBold]; }
    bool IsItalic() const { return Styles[kFontStyleItalic]; }
    bool IsUnderline() const { return Styles[kFontStyleUnderline]; }
    bool IsStrikethrough() const { return Styles[kFontStyleStrikethrough]; }

    // Keeps an empty name or an installed family; any other name becomes
    // the default font name.
    void SetFontName(const cppstring& name);

    // The Font element, its sub-tags one level deeper.
    void WriteToXMBLStream(std::wostream* stream) const;
    // Reads the sub-tags of a Font element whose start tag was just read.
    void ReadFromFile(GFileIO* file);
    bool ProcessTag(GFileIO* file, int tag);

    // One (begin, end) pair per style set, in the order bold, italic,
    // underline.
    std::vector<GHTMLStylePair> GetHTMLStyleTags() const;

    int32_t Size = 12;                  // points
    int32_t Justification = kJustifyLeft;
    int32_t VerticalJustification = 0;
    bool Styles[kNumFontStyles] = {false, false, false, false, false, false};
    int32_t Family = kFontFamilySansSerif;
    GColor Color;                       // only red, green and blue count
    cppstring Name;                     // empty: no particular family
    int32_t ExtraValue = 0;             // copied and compared, never stored
    double Rotation = 0.0;              // degrees, counter-clockwise
};

// The font sizes of the font menus and controls.
constexpr int32_t kNumStandardFontSizes = 16;
extern const int32_t gStandardFontSizes[kNumStandardFontSizes];
// Position of the first standard size equal to size, or -1.
int32_t FindStandardFontSizeIndex(int32_t size);
// The standard size at a position 0 to 15.
int32_t GetStandardFontSize(int32_t position);

// Whether the name is exactly one of the installed font families (platform
// half).
bool OSFontExists(const cppstring& name);

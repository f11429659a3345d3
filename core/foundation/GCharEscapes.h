// Character escapes ("&#NNN;" and "&#xHH;") for texts that clash with the
// document stream's markup or hold a fixed set of non-ASCII symbols.
#pragma once

#include <cstdint>

#include "core/foundation/cppstring.h"

// "&#" + code + ";"; the code in lower-case hexadecimal after "x" when hex is set.
cppstring MakeCharacterEscape(uint16_t code, bool hex = false);

// Replaces every escaped character (the ampersand first, then the symbols;
// "<" and ">" only when angleBrackets is set) by its decimal escape.
void ReplaceCharactersWithCharacterEscapes(cppstring& text, bool angleBrackets = true);
cppstring EscapeCharacters(const cppstring& text, bool angleBrackets = true);

// A text for a tag that documents have long held as it stands: the text
// itself when the tag reader takes it back so (it holds no "<" and no
// "&#"), else with "&" and "<" escaped.  UnescapeCharacters gives it back.
cppstring EscapeTagTextIfNeeded(const cppstring& text);

// The escaped text with its line ends ("\n", "\r") as escapes too, for a
// text stored as one line of its tag.
cppstring EscapeCharactersAndLineEnds(const cppstring& text);

// Replaces escapes by their characters.  An escape whose code reads as 0 stays
// and is traced; a surrogate code becomes U+FFFD; a candidate holding white
// space ends the decoding.
void ReplaceCharacterEscapesWithCharacters(cppstring& text);
cppstring UnescapeCharacters(const cppstring& text);

// The code of an escape given without its ";", 0 when it is none.
uint16_t ParseCharacterEscapeCode(const cppstring& candidate);
// The value of a hexadecimal digit (either case), -1 for any other character.
int HexDigitValue(wchar_t c);
cppstring MakeStringFromCharCode(uint16_t code);

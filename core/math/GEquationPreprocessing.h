// A calculated column's equation from the user's form to the parser's:
// quoted column names become references by ID, left-out arguments get their
// defaults, ", " becomes ";" and user parameters become "z<index>".
#pragma once

#include <cstdint>
#include <vector>

#include "core/foundation/cppstring.h"

// The parser's text for the equation, read for the data set (0: none).  The
// text is changed along the way and holds the result afterwards.
cppstring PreprocessEquation(cppstring& text, uint32_t dataSetID);

// From just after a call's "(": the position of its closing ")", or -1 when
// the text ends first.  The count grows at every "," at depth 1; the
// positions (when given) receive the start and each such ",".
int32_t ScanForNumArguments(const cppstring& text, size_t start, int32_t* count, std::vector<int32_t>* positions);
// The call text occurs at or after the position, its first occurrence not
// preceded by a letter.
bool IsFunctionCallAt(const cppstring& text, size_t from, const cppstring& callText);

// The columns the equation reads for the data set; empty when it does not parse.
std::vector<uint32_t> ParseEquationColumnIDs(const cppstring& equation, uint32_t dataSetID);
// The columns read inside its analysis calls, then inside its dataSets calls.
std::vector<uint32_t> ParseEquationFunctionColumnIDs(const cppstring& equation, uint32_t dataSetID);
// The equation as the user reads it; empty when it does not parse.
cppstring EquationToDisplayText(const cppstring& equation, uint32_t dataSetID);

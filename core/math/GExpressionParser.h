// The parser front end: every equation text becomes an expression tree here.
// It prepares the text, runs the scanner and grammar over it, names the plain
// identifiers, writes the report of a text that is no expression and frees
// every node of a failed attempt.
//
// The parse state is process-wide: parses run on the main thread, one at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/foundation/cppstring.h"

class GTreeNode;

// The report of the latest parse; empty when there is none.
extern cppstring gParseErrorText;
// The independent variable's name for the current parse; empty until the
// first model equation was parsed.
extern cppstring gEquationVariableName;

// The tree of the text (displayed form), which the caller frees with
// DeleteTree; null when the text is no expression.
GTreeNode* ParseExpression(const cppstring& text);
// The tree of a model equation in the variable; the text is rewritten in
// place first (implied products, argument commas).  Names equal to the
// variable in any case are the variable, up to six others the coefficients,
// a seventh distinct one an unset node.
GTreeNode* ParseModelEquation(cppstring& text, const cppstring& variableName);

// The node kind of a plain name: the variable, a coefficient, or -1.
int32_t ClassifyIdentifier(const std::string& name);
// Writes gParseErrorText for the token the parse stopped at and the call
// still open there; false when it wrote nothing.
bool ReportParseError();

// Deletes every node recorded during the current parse and clears the
// parse result; the list keeps its storage for the next parse.
void DeleteParseNodes();

// --- State shared with the scanner and grammar ---------------------------------

// The scanner's end of input: 1, no further input follows.
int ScannerWrap();
// The grammar's report of "parse error" or "parser stack overflow": 0, the
// text is not used (the missing tree tells the caller).
int ParserError(const char* message);

// Copies up to room - 1 bytes of the input text from the read position, ends
// them with a 0 byte and moves on; 0 when the text is used up.
size_t ReadParserInput(char* buffer, size_t room);
void SetParseResult(GTreeNode* root);
GTreeNode* GetParseResult();
// The coefficient names of the current parse, in order of their codes.
const std::vector<cppstring>& GetParseCoefficientNames();

// The expression language itself: the scanner that cuts an equation's UTF-8
// text into tokens and the grammar that builds its tree.  Both run only inside
// a parse of the parser front end (GExpressionParser.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class GTreeNode;

// Token codes; a single character is its own code.
enum : int
{
    kTokenEnd = 0,
    kTokenNumber = 258,
    kTokenColumn = 259,
    kTokenName = 260,
    kTokenFunction1 = 261,   // a function of k arguments: kTokenName + k
    kTokenFunction7 = 267,
    kTokenSeparator = 268,
    kTokenUnaryMinusMark = 269   // precedence mark only; never scanned
};

// The value of the token scanned last.
struct GExpressionTokenValue
{
    double number = 0.0;     // a number
    int32_t code = 0;        // a function's node code
    GTreeNode* node = nullptr;
    std::string text;        // a name or column reference, at most 255 bytes
};
extern GExpressionTokenValue gExpressionTokenValue;

// The next token, its value in gExpressionTokenValue.
int ScanExpressionToken();
// The whole text the last token was scanned from (empty at the end of the text).
const std::string& GetScannedTokenText();

// One parse over the front end's input text: 0 accepted, 1 syntax error,
// 2 stack overflow.  A success leaves the tree as the parse result.
int ParseExpressionTokens();

// A fresh input buffer for the scanner, and its release.
void BeginExpressionScan();
void EndExpressionScan();

// The value of a number token's text ("," taken as "." in comma mode); a
// number beyond the range of a double reads as the largest finite one.
double ConvertTokenToReal(const std::string& text);

// States and values the parse stack may hold.
constexpr size_t kInitialParseStackDepth = 200;
constexpr size_t kMaxParseStackDepth = 10000;
// Levels a parsed tree may have, leaves included: far more than any typed
// equation needs, few enough for the recursive walks of a tree.  A deeper
// text fails as a stack overflow.
constexpr size_t kMaxParseTreeDepth = 2000;

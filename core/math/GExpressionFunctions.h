// The built-in functions of the expression language: the key of each English
// name, the number of arguments and the node code; the keys of the display
// names; and the stack of the function calls a parse has open.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/foundation/cppstring.h"

struct GFunctionTableRow
{
    const wchar_t* englishKey;
    int32_t argumentCount;
    int32_t nodeCode;
};

// The 78 rows, in lookup order.
const std::vector<GFunctionTableRow>& GetFunctionTable();

// The key of the function's display name ("IDSX_sin" for sin); null for the
// t-test, which has only its English name, and for codes that are no function.
const wchar_t* GetFunctionNameKey(int32_t code);
// The key of the English name of any function code; null for other codes.
cppstring GetFunctionEnglishNameKey(int32_t code);
// The number of arguments a call of the code takes; 0 for other codes.
int32_t GetFunctionArgumentCount(int32_t code);

// The argument count (1 to 7) of the first row whose English name equals the
// name exactly, with its code in code and the name pushed on the function-name
// stack; 0 when none matches, with the name (cut to 255 bytes) in text.
int LookUpFunctionName(int32_t& code, std::string& text, const std::string& name);

// The most recently pushed name, removed; empty on an empty stack.
std::string PopFunctionName();
void ClearFunctionNameStack();
const std::vector<std::string>& GetFunctionNameStack();

// The longest text a name or column-reference token carries.
constexpr size_t kMaxTokenTextBytes = 255;

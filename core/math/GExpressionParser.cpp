/*
 * Runs a parse from wide text to tree and serves the scanner and grammar while they work.
 * ParseExpression normalizes the text, resets the shared state, runs the grammar and returns the
 * tree, or null after deleting the nodes of a failed parse. Meanwhile the grammar comes back here
 * for input bytes, for the meaning of names and for the error message. The state is global, so a
 * parse must not start inside another; coefficient names and error text stay readable until the
 * next one.
 */
#include "core/math/GExpressionParser.h"

#include <algorithm>
#include <cstring>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/math/GExpressionFunctions.h"
#include "core/math/GExpressionGrammar.h"
#include "core/math/GMathEngine.h"
#include "core/resources/GPreferences.h"
#include "core/objects/GStdObject.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/math/GTreeNode.h"
#include "core/foundation/GUtils.h"

cppstring gParseErrorText;
cppstring gEquationVariableName;

namespace
{
struct GParseState
{
    std::string input;
    size_t readPosition = 0;
    GTreeNode* result = nullptr;
    std::vector<cppstring> coefficientNames;
};

GParseState gParse;

bool UsesDecimalComma() { return GetAppPrefs()->DecimalSeparator == L','; }

// The lines of the function's description entry, without the marker.
std::vector<cppstring> DescriptionLines(const cppstring& callText)
{
    // An entry runs from its marked line to the next marked one. callText ends in "(", so "sin("
    // does not pick the entry of "sinh(". With an empty marker the result is empty.
    std::vector<cppstring> lines;
    const cppstring marker = GetStringByKey(L"IDSX_FUNCTION_DESCRIPTIONS_SPECIAL_CHAR");
    const int32_t first = GetStringIndexByKey(L"IDSX_sin_description");
    const int32_t end = GetStringIndexByKey(L"IDSX_last_function_description");
    bool collecting = false;
    for (int32_t index = first; index < end; ++index)
    {
        const cppstring line = GetStringByIndex(uint32_t(index));
        const bool marked = !marker.empty() && line.find(marker) != cppstring::npos;
        if (collecting)
        {
            if (marked)
                break;
            lines.push_back(line);
        }
        else if (marked && line.size() > 1 && line.compare(1, callText.size(), callText) == 0)
        {
            lines.push_back(line.substr(1));
            collecting = true;
        }
    }
    return lines;
}

bool IsLocalizedFunctionName(const cppstring& name)
{
    // The range is half open and relies on the display names standing together in the string
    // table.
    const int32_t first = GetStringIndexByKey(L"IDSX_sin");
    const int32_t end = GetStringIndexByKey(L"IDSX_last_function");
    for (int32_t index = first; index < end; ++index)
        if (GetStringByIndex(uint32_t(index)) == name)
            return true;
    return false;
}

cppstring TokenMessage(const std::string& token)
{
    if (!token.empty() && (token[0] == '!' || token[0] == '@'))
    {
        // An ID that finds no object, or one that is not a column, falls through to the general
        // message used for other tokens.
        GColumn* column = dynamic_cast<GColumn*>(FindObjectByID(uint32_t(ParseColumnReferenceID(token))));
        if (column != nullptr)
            return ReplaceAll(GetStringByKey(L"IDSX_PARSE_TOKEN_ERROR"), GetStringByKey(L"IDSX_PARSE_TOKEN_ERROR_SUB"),
                              L"\"" + column->GetName() + L"\"");
    }
    return GetStringByKey(L"IDSX_PARSE_TOKEN_ERROR_MISSING_ARG");
}

}

void DeleteParseNodes()
{
    // A deletion may change the list: its length is read again each time.
    for (size_t index = 0; index < gParseNodeRegistry.size(); ++index)
    {
        GTreeNode* node = gParseNodeRegistry[index];
        // Cleared before the delete, so code run by the deletion does not find the dying node in
        // the list.
        gParseNodeRegistry[index] = nullptr;
        delete node;
    }
    gParseNodeRegistry.clear();
    // Keeps GetParseResult from handing out a deleted tree.
    gParse.result = nullptr;
}

// Nonzero tells the scanner that no further input follows.
int ScannerWrap() { return 1; }

int ParserError(const char*) { return 0; }

GTreeNode* ParseExpression(const cppstring& text)
{
    std::string input = ConvertWideToUTF8(NormalizeExpressionText(text));
    // The marker goes in front because it affects only numbers scanned after it.
    if (UsesDecimalComma())
        input = "#COMMA" + input;

    gParse.input = std::move(input);
    gParse.readPosition = 0;
    gParse.result = nullptr;
    gParse.coefficientNames.clear();
    // ReportParseError keeps a message that is already there, so an old one would hide this
    // parse's error.
    gParseErrorText.clear();
    gParseNodeRegistry.clear();
    ClearFunctionNameStack();

    BeginExpressionScan();
    const int outcome = ParseExpressionTokens();
    EndExpressionScan();

    if (outcome != 0)
        DeleteParseNodes();
    else
        // The nodes now belong to the caller's tree: a later clean-up of
        // failed parse nodes must never reach them.
        gParseNodeRegistry.clear();
    gParse.input.clear();
    gParse.input.shrink_to_fit();
    return gParse.result;
}

GTreeNode* ParseModelEquation(cppstring& text, const cppstring& variableName)
{
    FixupEquationString(&text, 1, variableName);
    // ClassifyIdentifier compares names with this, so it is set before the parse. It goes back to
    // the default afterwards, or later parses would still use this variable.
    gEquationVariableName = variableName;
    GTreeNode* root = ParseExpression(text);
    if (root != nullptr)
    {
        const cppstring pi = GetStringByKey(L"IDSX_PI");
        const int32_t index = GetDocumentUserParameterIndex(pi);
        if (index >= 0)
            ReplaceCoefficientWithParameter(root, pi, GetDocumentUserParameterValue(size_t(index)));
    }
    gEquationVariableName = GetStringByKey(L"IDSX_DEFAULT_EQ_VAR_SUB");
    return root;
}

int32_t ClassifyIdentifier(const std::string& name)
{
    const cppstring wide = ConvertUTF8ToWide(name);
    const cppstring lower = ConvertToLowercase(wide);
    const cppstring variable = gEquationVariableName.empty() ? GetStringByKey(L"IDSX_DEFAULT_EQ_VAR_SUB")
                                                             : ConvertToLowercase(gEquationVariableName);
    // The variable matches in any case, but coefficients are compared exactly: "A" and "a" are two
    // of them.
    if (lower == variable)
        return kNodeVariable;
    std::vector<cppstring>& names = gParse.coefficientNames;
    // With the variable x, "a*x+b*a" gives a the code kNodeCoefficient1 and b the next one; the
    // second a finds its entry again.
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == wide)
            return kNodeCoefficient1 + int32_t(i);
    // Names already listed still resolve when the list is full, as the search comes first; a new
    // one is not recorded.
    if (names.size() >= size_t(kMaxCoefficients))
        return kNodeUnset;
    names.push_back(wide);
    return kNodeCoefficient1 + int32_t(names.size() - 1);
}

bool ReportParseError()
{
    const std::string& token = GetScannedTokenText();
    // The first message of a parse is kept. An empty token, as at the end of the text, leaves
    // gParseErrorText as it is.
    if (!gParseErrorText.empty() || token.empty())
        return false;

    cppstring message = TokenMessage(token);
    // Closed calls have already been taken off, so this is the innermost one still open.
    const std::string popped = PopFunctionName();
    if (!popped.empty())
    {
        const cppstring callText = PrepareEquationText(ConvertUTF8ToWide(popped) + L"(");
        // Cuts off the "(" added above; callText keeps it for the search in DescriptionLines.
        const cppstring displayName = callText.substr(0, callText.size() - 1);
        if (IsLocalizedFunctionName(displayName))
        {
            message += L"\n\n";
            message += ReplaceAll(GetStringByKey(L"IDSX_PARSE_FUNCTION_ERROR"),
                                  GetStringByKey(L"IDSX_PARSE_FUNCTION_ERROR_SUB"), displayName);
            message += L"\n";
            message += GetStringByKey(L"IDSX_PARSE_FUNCTION_SYNTAX");
            for (const cppstring& line : DescriptionLines(callText))
                message += line + L"\n";
            if (UsesDecimalComma())
                message += L"\n" + GetStringByKey(L"IDSX_COMMA_PARAMETER_WARNING");
        }
    }
    gParseErrorText = message;
    return true;
}

size_t ReadParserInput(char* buffer, size_t room)
{
    if (room == 0)
        return 0;
    const size_t remaining = gParse.input.size() - std::min(gParse.readPosition, gParse.input.size());
    // One byte of room is kept for the closing zero. Once the input is used up the count is 0,
    // which the scanner takes as the end.
    const size_t count = std::min(remaining, room - 1);
    std::memcpy(buffer, gParse.input.data() + gParse.readPosition, count);
    buffer[count] = '\0';
    gParse.readPosition += count;
    return count;
}

void SetParseResult(GTreeNode* root) { gParse.result = root; }

GTreeNode* GetParseResult() { return gParse.result; }

// Names stand in order of first appearance, so entry i belongs to the code kNodeCoefficient1 + i.
const std::vector<cppstring>& GetParseCoefficientNames() { return gParse.coefficientNames; }

/*
 * Converts equation texts between displayed and stored form, tidies typed equations and checks
 * them. The conversions share one pattern: quoted column names and then function names are swapped
 * for numbered tokens, the remaining text is edited, and the tokens are put back in reverse order,
 * so an edit cannot reach inside a name. The localized function names come from a list cached for
 * the process behind a mutex and rebuilt when the string table's generation changes. The checks
 * return a message or an empty string, and the model check also parses the equation and inspects
 * its tree.
 */
#include "core/math/GMathEngine.h"

#include <cwctype>
#include <memory>
#include <mutex>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/data/GDataWorld.h"
#include "core/math/GExpressionParser.h"
#include "core/resources/GPreferences.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/math/GTreeNode.h"

namespace
{
wchar_t EngineDecimalSeparator() { return GetAppPrefs()->DecimalSeparator; }

cppstring QuotedText(const cppstring& name) { return L"\"" + name + L"\""; }

// Numbered(L';', 12) gives ";12" with its quotes. The closing quote keeps token 1 from matching
// the start of token 12.
cppstring Numbered(wchar_t kind, size_t k) { return L"\"" + cppstring(kind) + ConvertUnsignedLongToString(uint32_t(k)) + L"\""; }

// The columns of the data world, depth first; none without a data world.
std::vector<GColumn*> DataWorldColumns()
{
    std::vector<GColumn*> columns;
    GDataWorld* world = GetAppBrain()->GetDataWorld();
    if (world == nullptr)
        return columns;
    // IDs that yield no column are skipped, so callers need no null test.
    for (uint32_t id : world->GetAllColumnObjectIDs())
        if (GColumn* column = world->GetColumn(id))
            columns.push_back(column);
    return columns;
}

// The localized function names, each with its "(", longest first, and the
// token of each position; made from the string table as it stands.
struct GFunctionNames
{
    uint64_t generation = 0;
    std::vector<cppstring> names;
    std::vector<cppstring> tokens;
};

std::mutex gFunctionNamesMutex;
// Guarded by the mutex above. A published list is not changed again, only replaced, and a caller's
// shared pointer keeps the old one alive while it is in use.
std::shared_ptr<const GFunctionNames> gFunctionNames;

std::shared_ptr<const GFunctionNames> BuildFunctionNames(uint64_t generation)
{
    auto built = std::make_shared<GFunctionNames>();
    built->generation = generation;
    std::vector<cppstring>& list = built->names;
    // The names are the table entries from IDSX_sin up to, but not including, IDSX_last_function,
    // so the order of the string table decides what counts as a function.
    const int32_t first = GetStringIndexByKey(L"IDSX_sin");
    const int32_t end = GetStringIndexByKey(L"IDSX_last_function");
    for (int32_t index = first; index < end; ++index)
        list.push_back(GetStringByIndex(uint32_t(index)) + L"(");
    // Exchange sort, longest first.
    for (size_t i = 0; i + 1 < list.size(); ++i)
        for (size_t j = i + 1; j < list.size(); ++j)
            if (list[j].size() > list[i].size())
                std::swap(list[i], list[j]);
    // Made after the sort, because token k must stand for names[k] in its final place.
    for (size_t k = 0; k < list.size(); ++k)
        built->tokens.push_back(FunctionToken(k));
    return built;
}

// Made again only when the string table has changed since.
std::shared_ptr<const GFunctionNames> FunctionNames()
{
    // Read before the list is built: if the table changes meanwhile, the list carries the older
    // generation and the next call makes it again.
    const uint64_t generation = GetStringTableGeneration();
    {
        std::lock_guard<std::mutex> lock(gFunctionNamesMutex);
        if (gFunctionNames && gFunctionNames->generation == generation)
            return gFunctionNames;
    }
    // The lookups run outside the lock (they may report a missing key).
    std::shared_ptr<const GFunctionNames> built = BuildFunctionNames(generation);
    // Two threads may both have built a list; the later one stays cached, and each caller returns
    // its own complete copy.
    std::lock_guard<std::mutex> lock(gFunctionNamesMutex);
    gFunctionNames = built;
    return built;
}
}

bool IsOperatorOrOpen(wchar_t c)
{
    return c == L'(' || c == L'*' || c == L'+' || c == L'-' || c == L'/' || c == L'^' || c == L',';
}

bool IsAsciiAlphanumeric(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9');
}

std::vector<cppstring> GetFunctionNameList() { return FunctionNames()->names; }

cppstring FunctionToken(size_t k) { return Numbered(L'?', k); }

cppstring ColumnToken(size_t k) { return Numbered(L';', k); }

cppstring ReplaceColumnNames(const cppstring& text, std::vector<cppstring>* columnNames, bool tokenize)
{
    if (columnNames != nullptr)
        columnNames->clear();
    OSAssert(GetAppBrain() != nullptr, "GMathEngine", "ReplaceColumnNames", __LINE__);
    const std::vector<GColumn*> columns = DataWorldColumns();

    std::vector<cppstring> quoted;
    // Each distinct plain name once, in the order met; then every full name.
    for (GColumn* column : columns)
    {
        cppstring name = QuotedText(column->GetName());
        bool seen = false;
        for (const cppstring& q : quoted)
            seen = seen || q == name;
        if (!seen)
            quoted.push_back(name);
    }
    for (GColumn* column : columns)
        quoted.push_back(QuotedText(column->GetFullName()));

    cppstring result = text;
    for (size_t k = 0; k < quoted.size(); ++k)
    {
        // Names that do not occur in the text are listed too, so that index k here agrees with
        // ColumnToken(k) in RestoreColumnNames.
        if (columnNames != nullptr)
            columnNames->push_back(quoted[k]);
        // The quotes are part of the search, so "Time" does not match inside "Time 2".
        result = ReplaceAll(result, quoted[k], tokenize ? ColumnToken(k) : cppstring());
    }
    return result;
}

cppstring RestoreColumnNames(const cppstring& text, const std::vector<cppstring>& columnNames)
{
    cppstring result = text;
    for (size_t k = 0; k < columnNames.size(); ++k)
        result = ReplaceAll(result, ColumnToken(k), columnNames[k]);
    return result;
}

cppstring TokenizeFunctionNames(const cppstring& text)
{
    const std::shared_ptr<const GFunctionNames> list = FunctionNames();
    const std::vector<cppstring>& names = list->names;
    const std::vector<cppstring>& tokens = list->tokens;
    cppstring result = text;
    // Longest first matters: if sin( were replaced before asin(, the longer name would be left as
    // a stray "a" and the wrong token.
    for (size_t k = 0; k < names.size(); ++k)
        ReplaceAllInPlace(result, names[k], tokens[k]);
    return result;
}

cppstring RestoreFunctionNames(const cppstring& text)
{
    // Every token begins so: without it there is nothing to restore.
    if (text.find(L"\"?") == cppstring::npos)
        return text;
    const std::shared_ptr<const GFunctionNames> list = FunctionNames();
    const std::vector<cppstring>& names = list->names;
    const std::vector<cppstring>& tokens = list->tokens;
    cppstring result = text;
    for (size_t k = 0; k < names.size(); ++k)
        ReplaceAllInPlace(result, tokens[k], names[k]);
    return result;
}

cppstring NormalizeExpressionText(const cppstring& text)
{
    std::vector<cppstring> columnNames;
    cppstring result = ReplaceColumnNames(text, &columnNames, true);
    result = ConvertLocalizedFunctionNamesToEnglish(result);
    result = TokenizeFunctionNames(result);
    result = ConvertLocalizedConstantNamesToEnglish(result);
    const wchar_t separator = EngineDecimalSeparator();
    // Only a separator directly before a digit becomes a point. With a comma as separator, 1,5
    // turns into 1.5, while the comma in "a, 2" stays because a blank follows it.
    if (separator != L'.')
        for (size_t i = 1; i < result.size(); ++i)
            if (result[i - 1] == separator && result[i] >= L'0' && result[i] <= L'9')
                result[i - 1] = L'.';
    result = RestoreFunctionNames(result);
    // Column names return last, so a name such as "Run 1,5" keeps its comma.
    return RestoreColumnNames(result, columnNames);
}

cppstring PrepareEquationText(const cppstring& text)
{
    std::vector<cppstring> columnNames;
    cppstring result = ReplaceColumnNames(text, &columnNames, true);
    result = ConvertEnglishFunctionNamesToLocalized(result);
    result = TokenizeFunctionNames(result);
    result = ConvertEnglishConstantNamesToLocalized(result);
    const wchar_t separator = EngineDecimalSeparator();
    // Unlike the way in, every point left outside the tokens is changed, including one with no
    // digit after it.
    if (separator != L'.')
        for (wchar_t& c : result)
            if (c == L'.')
                c = separator;
    result = RestoreFunctionNames(result);
    return RestoreColumnNames(result, columnNames);
}

void FixupEquationString(cppstring* text, int modelFlag, const cppstring& variableName)
{
    OSAssert(text != nullptr, "GMathEngine", "FixupEquationString", __LINE__);
    cppstring s = *text;
    // Puts a comma between quoted names that touch: "A""B" becomes "A","B".
    if (modelFlag == 0)
        s = ReplaceAll(s, L"\"\"", L"\",\"");
    std::vector<cppstring> columnNames;
    s = ReplaceColumnNames(s, &columnNames, true);
    // Runs while column names are tokens, so dots within a name survive.
    s = ReplaceAll(s, L"...", cppstring());
    if (modelFlag != 0)
    {
        // Hides the letters and the "(" of function names from the loop below; otherwise the x in
        // exp( could be taken for the variable.
        s = TokenizeFunctionNames(s);
        const bool hasVariable = !variableName.empty();
        const wchar_t first = hasVariable ? variableName[0] : L'\0';
        const wchar_t firstLower = hasVariable ? wchar_t(std::towlower(wint_t(first))) : L'\0';
        // Blanks are passed over when looking for the operator before a
        // position, so "A + x" stays as it is.
        auto followsOperator = [&s](size_t i) {
            size_t j = i;
            while (j > 0 && s[j - 1] == L' ')
                --j;
            return j > 0 && IsOperatorOrOpen(s[j - 1]);
        };
        for (size_t i = 1; i < s.size(); ++i)
        {
            if (hasVariable && (s[i] == first || s[i] == firstLower) && !followsOperator(i))
            {
                // From the fourth character on, the character two back decides. In A+Bx it is "+",
                // giving A+B*x; in A*max it is "m", so the word stays whole. A function token ends
                // in a digit and a quote, so no "*" is put between it and its argument.
                if (i <= 2 || (!IsAsciiAlphanumeric(s[i - 2]) && s[i - 2] != L'"'))
                    s.insert(i, 1, L'*');
            }
            // (x+1)(x-1) becomes (x+1)*(x-1). A "(" right after a quote opens the argument of a
            // function token, which has already taken in its own "(", and is left alone.
            if (s[i] == L'(' && s[i - 1] != L'"' && !followsOperator(i))
                s.insert(i, 1, L'*');
        }
        s = RestoreFunctionNames(s);
    }
    // With a comma as decimal separator a blank would split numbers such as 1,5, so the text is
    // left as it is.
    if (EngineDecimalSeparator() != L',')
    {
        s = ReplaceAll(s, L",", L", ");
        // Takes back the doubled blank where one already followed the comma: "a, b" becomes "a,
        // b" and then "a, b" again.
        s = ReplaceAll(s, L",  ", L", ");
    }
    *text = RestoreColumnNames(s, columnNames);
}

// --- Checks -------------------------------------------------------------------------

cppstring CheckExpressionNotEmpty(const cppstring& expression)
{
    return expression.empty() ? GetStringByKey(L"IDSX_EXPRESSION_IS_EMPTY") : cppstring();
}

cppstring CheckExpressionText(const cppstring& expression)
{
    // The order matters: the checks of column names and parentheses both rely on quotes that come
    // in pairs.
    cppstring message = CheckExpressionNotEmpty(expression);
    if (message.empty())
        message = CheckMatchedQuotes(expression);
    if (message.empty())
        message = CheckQuotedColumnNames(expression);
    if (message.empty())
        message = CheckParentheses(expression);
    return message;
}

cppstring CheckMatchedQuotes(const cppstring& text)
{
    size_t count = 0;
    for (wchar_t c : text)
        count += c == L'"' ? 1 : 0;
    if (count % 2 == 0)
        return cppstring();
    // The message ends with the text up to and including the first quote: for 2+"A that is 2+".
    return GetStringByKey(L"IDSX_UNMATCHED_QUOTE") + text.substr(0, text.find(L'"') + 1);
}

cppstring CheckQuotedColumnNames(const cppstring& text)
{
    // Known names are removed, so the first quote still present opens an unknown name. With only
    // Time known, "Time"+"Foo" leaves +"Foo" and the message names Foo.
    const cppstring rest = ReplaceColumnNames(text, nullptr, false);
    const size_t open = rest.find(L'"');
    if (open == cppstring::npos)
        return cppstring();
    const size_t close = rest.find(L'"', open + 1);
    const cppstring name =
        rest.substr(open + 1, close == cppstring::npos ? cppstring::npos : close - open - 1);
    return GetStringByKeyReplacing(L"IDSX_ERROR_IN_EXPRESSION_STRING", L"IDSX_ERROR_IN_EXPRESSION_STRING_SUB1", name);
}

cppstring CheckParentheses(const cppstring& text)
{
    // Positions of the "(" not yet closed, innermost last; parentheses within quotes do not count.
    std::vector<size_t> open;
    bool quoted = false;
    size_t offending = cppstring::npos;
    for (size_t i = 0; i < text.size() && offending == cppstring::npos; ++i)
    {
        if (text[i] == L'"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (text[i] == L'(')
            open.push_back(i);
        else if (text[i] == L')')
        {
            if (open.empty())
                offending = i;
            else
                open.pop_back();
        }
    }
    // No ")" was in excess, so the earliest unclosed "(" is reported: 2*(a+(b) gives position 2
    // and the message ends with 2*(.
    if (offending == cppstring::npos && !open.empty())
        offending = open.front();
    if (offending == cppstring::npos)
        return cppstring();
    return GetStringByKey(L"IDSX_MISMATCHED_PAREN") + text.substr(0, offending + 1);
}

cppstring ValidateModelEquation(const cppstring& equation, const cppstring& variableName)
{
    if (equation.empty())
        return GetStringByKey(L"IDSX_EXPRESSION_IS_EMPTY");
    // Comes before CheckParentheses, which would pass over quoted text.
    if (equation.find(L'"') != cppstring::npos)
        return GetStringByKey(L"IDSX_FUNCTION_SHOULD_NOT_HAVE_QUOTES");
    cppstring message = CheckParentheses(equation);
    if (!message.empty())
        return message;

    // ParseModelEquation rewrites its text in place, so it gets a copy.
    cppstring text = equation;
    GTreeNode* root = ParseModelEquation(text, variableName);
    if (root == nullptr)
        return GetStringByKey(L"IDSX_GENERAL_PARSER_ERROR");
    bool valid = true;
    IsTreeValid(root, &valid);
    cppstring function;
    GetNonDifferentiableFunctionName(root, &function);
    bool hasVariable = false;
    ContainsVariable(root, &hasVariable);
    std::vector<cppstring> coefficients;
    GetCoefficientNames(root, &coefficients);
    // All questions are put to the tree before this point and their answers held in locals, so
    // each return below leaves no tree behind.
    DeleteTree(root);

    if (!valid)
        return GetStringByKey(L"IDSX_TOO_MANY_COEFFICIENTS");
    if (!function.empty())
        return GetStringByKeyReplacing(L"IDSX_NON_DIFF_FUNCTION", L"IDSX_NON_DIFF_FUNCTION_SUB", function);
    if (!hasVariable)
        return GetStringByKeyReplacing(L"IDSX_NO_VARIABLE", L"IDSX_NO_VARIABLE_SUB", variableName);
    // Nothing to fit without a coefficient.
    if (coefficients.empty())
        return GetStringByKey(L"IDSX_NO_COEFFICIENTS");
    return cppstring();
}

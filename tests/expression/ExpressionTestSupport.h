// Fixtures of the expression tests: the shipped strings with an application
// object, a localized copy of the strings, a decimal comma, tree shapes and a
// small evaluator of constant trees.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <locale>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/math/GExpressionParser.h"
#include "core/resources/GPreferences.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/math/GTreeNode.h"
#include "tests/support/KelmoraTestSupport.h"

// Frees a tree when it goes.
struct TreeDeleter
{
    void operator()(GTreeNode* node) const { DeleteTree(node); }
};
typedef std::unique_ptr<GTreeNode, TreeDeleter> TreePtr;

inline TreePtr Parse(const cppstring& text) { return TreePtr(ParseExpression(text)); }

// The structure of a tree: operators and functions with their children in
// parentheses, "P(...)" for parentheses, "neg(...)" for unary minus, numbers
// by value, names as they are, coefficients as "c<code>:name", the variable
// as "var:name", unset nodes as "?:name", columns as "col<id>:text".
inline std::string Shape(const GTreeNode* node)
{
    if (node == nullptr)
        return "null";
    std::ostringstream out;
    out.imbue(std::locale::classic());
    auto children = [&](const char* head) {
        out << head << "(";
        for (size_t i = 0; i < node->children.size(); ++i)
            out << (i ? "," : "") << Shape(node->children[i]);
        out << ")";
    };
    switch (node->type)
    {
    case kNodePlus: children("+"); break;
    case kNodeMinus: children("-"); break;
    case kNodeTimes: children("*"); break;
    case kNodeDivide: children("/"); break;
    case kNodePower: children("^"); break;
    case kNodeParentheses: children("P"); break;
    case kNodeUnaryMinus: children("neg"); break;
    case kNodeNumber:
        out << node->value;
        if (!node->name.empty())
            out << ":" << node->name;
        break;
    case kNodeVariable: out << "var:" << node->name; break;
    case kNodeColumn: out << "col" << node->value << ":" << node->name; break;
    case kNodeUnset: out << "?:" << node->name; break;
    default:
        if (node->type >= kNodeCoefficient1 && node->type <= kNodeCoefficient6)
            out << "c" << node->type << ":" << node->name;
        else
            children(("f" + std::to_string(node->type)).c_str());
        break;
    }
    return out.str();
}

inline std::string ShapeOf(const cppstring& text)
{
    TreePtr tree = Parse(text);
    return Shape(tree.get());
}

// Operators, numbers, parentheses and unary minus only; NaN for anything else.
inline double EvaluateConstant(const GTreeNode* node, double x = 0.0)
{
    if (node == nullptr)
        return std::nan("");
    auto child = [&](size_t i) { return EvaluateConstant(node->GetChild(i), x); };
    switch (node->type)
    {
    case kNodePlus: return child(0) + child(1);
    case kNodeMinus: return child(0) - child(1);
    case kNodeTimes: return child(0) * child(1);
    case kNodeDivide: return child(0) / child(1);
    case kNodePower: return std::pow(child(0), child(1));
    case kNodeParentheses: return child(0);
    case kNodeUnaryMinus: return -child(0);
    case kNodeNumber: return node->value;
    case kNodeVariable: return x;
    default: return std::nan("");
    }
}

inline cppstring EnglishText(const GTreeNode* node)
{
    cppstring text;
    GetTreeAsString(node, text, true, false, true, 0.0);
    return text;
}

inline cppstring LocalizedText(const GTreeNode* node)
{
    cppstring text;
    GetTreeAsString(node, text, false, false, true, 0.0);
    return text;
}

// The shipped strings and an application object.
class ExpressionTest : public ::testing::Test
{
protected:
    ExpressionTest()
    {
        ResetStringTableForTesting();
        ResetNumberCacheForTesting();
        ResetTextConversionCachesForTesting();
    }
    ~ExpressionTest() override
    {
        SetTreeDocumentLink(GTreeDocumentLink());
        gEquationVariableName.clear();
        ResetTextConversionCachesForTesting();
    }

    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
};

// "," as the preferences' decimal separator while it lives.
class DecimalComma
{
public:
    DecimalComma() { GetAppPrefs()->SetNumberLocale(CommaLocale()); }
    ~DecimalComma() { GetAppPrefs()->SetNumberLocale(std::locale::classic()); }
};

// User parameters of the document, by name and value, for the life of the object.
class ScopedUserParameters
{
public:
    explicit ScopedUserParameters(std::vector<std::pair<cppstring, double>> parameters)
        : fParameters(std::make_shared<std::vector<std::pair<cppstring, double>>>(std::move(parameters)))
    {
        GTreeDocumentLink link;
        auto list = fParameters;
        link.userParameterCount = [list] { return list->size(); };
        link.userParameterName = [list](size_t i) { return (*list)[i].first; };
        link.userParameterValue = [list](size_t i) { return (*list)[i].second; };
        SetTreeDocumentLink(link);
    }
    ~ScopedUserParameters() { SetTreeDocumentLink(GTreeDocumentLink()); }

private:
    std::shared_ptr<std::vector<std::pair<cppstring, double>>> fParameters;
};

// A copy of the shipped Support folder whose LocalizableStrings.txt has lines
// replaced (whole lines that begin with the key), made the top-level folder.
class LocalizedSupport
{
public:
    explicit LocalizedSupport(const std::vector<std::pair<std::string, std::string>>& lines)
    {
        std::filesystem::copy(ConvertWideToUTF8(TestTopLevelFolder()) + "Support", fFolder.Path() + "Support",
                              std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(fFolder.Path() + "Linux/tmp");
        const std::string path = fFolder.Path() + "Support/LocalizableStrings.txt";
        std::istringstream in(ReadFileBytes(path));
        std::string result, line;
        while (std::getline(in, line))
        {
            for (const auto& replacement : lines)
                if (line.compare(0, replacement.first.size() + 1, replacement.first + " ") == 0)
                    line = replacement.first + " " + replacement.second;
            result += line + "\n";
        }
        fFolder.WriteFile("Support/LocalizableStrings.txt", result);
        fTop.reset(new ScopedTopLevelFolder(fFolder.WidePath()));
        ResetStringTableForTesting();
        ResetNumberCacheForTesting();
        ResetTextConversionCachesForTesting();
    }
    ~LocalizedSupport()
    {
        fTop.reset();
        ResetStringTableForTesting();
        ResetNumberCacheForTesting();
        ResetTextConversionCachesForTesting();
    }

private:
    TempFolder fFolder;
    std::unique_ptr<ScopedTopLevelFolder> fTop;
};

#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"

// A new data set of the application's data world.
inline GDataSet* NewTestDataSet(const cppstring& name) { return GetAppBrain()->GetDataWorld()->NewDataSet(name); }
// Its new column.
inline GColumn* NewTestColumn(GDataSet* dataSet, const cppstring& name) { return dataSet->NewColumn(name); }
inline cppstring ColumnReference(const GColumn* column, wchar_t marker = L'!')
{
    return cppstring(marker) + ConvertUnsignedLongToString(column->GetID()) + L".";
}

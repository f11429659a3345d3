// A function model's element of the document stream: the FunctionModel block
// with the data-object tags and the twelve model tags.
//
// Lists are written as the count and each value, every one followed by the
// text of IDSX_SPACE.  Numbers are written in the classic locale with as many
// digits as reading them back exactly needs.
#include "core/sources/GFunctionModel.h"
#include "core/foundation/GNumberConstants.h"

#include <cmath>
#include <limits>
#include <locale>
#include <sstream>
#include <type_traits>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GCharEscapes.h"
#include "core/app/GDocument.h"
#include "core/objects/GFileIO.h"
#include "core/math/GMathEngine.h"
#include "core/objects/GMessages.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/math/GTreeNode.h"

namespace
{

// The shortest text, from 15 significant digits on, that reads back as the value.
cppstring ModelRealText(double value)
{
    std::wostringstream out;
    out.imbue(std::locale::classic());
    for (int digits = 15; digits <= 17; ++digits)
    {
        out.str(std::wstring());
        out.clear();
        out.precision(digits);
        out << value;
        double back = 0.0;
        if (!std::isfinite(value) || (ParseReal(out.str(), &back) && back == value))
            break;
    }
    return out.str();
}

template <class T> cppstring ListText(const std::vector<T>& values)
{
    const cppstring space = GetStringByKey(L"IDSX_SPACE");
    cppstring text = ConvertUnsignedLongToString(uint32_t(values.size())) + space;
    for (const T& value : values)
    {
        if constexpr (std::is_floating_point_v<T>)
            text += ModelRealText(value);
        else
            text += ConvertLongToString(int32_t(value));
        text += space;
    }
    return text;
}

bool ReadModelFlag(const cppstring& content) { return ConvertStringToInt(content) == 1; }

// The document's reading-error text for an element the model cannot use.
void ReportBadContent(int tag, const cppstring& content)
{
    cppstring text = GetStringByKey(L"IDSX_BAD_FUNCTION_FORMAT_STRING");
    text = ReplaceAll(text, GetStringByKey(L"IDSX_BAD_FUNCTION_FORMAT_STRING_TAG_SUB"), gTagNames[tag]);
    text = ReplaceAll(text, GetStringByKey(L"IDSX_BAD_FUNCTION_FORMAT_STRING_CONTENT_SUB"), content);
    Trace(text, "GFunctionModel", "ProcessTag", __LINE__);
    if (GDocument* document = GetAppDocument())
        document->ReadingErrorText = text;
}

// The count that opens a list, then its entries, as white-space separated
// tokens; a count that is not positive gives no entries.
class ListReader
{
public:
    explicit ListReader(const cppstring& content) : fIn(content)
    {
        cppstring token;
        if (!(fIn >> token) || !IsIntegerString(token, &fRemaining))
            fRemaining = 0;
    }
    bool Next(cppstring* token)
    {
        if (fRemaining <= 0 || !(fIn >> *token))
            return false;
        --fRemaining;
        return true;
    }

private:
    std::wistringstream fIn;
    int32_t fRemaining = 0;
};
}   // namespace

// --- Writing --------------------------------------------------------------------------

void GFunctionModel::WriteToXMBLStream(std::wostream* stream)
{
    OSAssert(stream != nullptr, "GFunctionModel", "WriteToXMBLStream", __LINE__);
    if (stream == nullptr || !WriteOn)
        return;
    WriteStartTag(stream, kTagFunctionModel, true);
    GTLXData::WriteToXMBLStream(stream);

    WriteValueTag(stream, kTagFunctionModelPower, ModelRealText(power));
    WriteValueTag(stream, kTagFunctionModelDegree, ModelRealText(degree));
    WriteValueTag(stream, kTagFunctionModelString, EscapeTagTextIfNeeded(GetEquationTextToWrite()));
    WriteFlagTag(stream, kTagFunctionModelLinear, linear);
    WriteValueTag(stream, kTagFunctionModelType, ConvertLongToString(modelType));
    WriteValueTag(stream, kTagFunctionCoefficientArray, ListText(coefficients));
    WriteValueTag(stream, kTagFunctionCoefficientUncertaintyArray, ListText(uncertainties));
    WriteValueTag(stream, kTagFunctionFixedCoefficientArray, ListText(fixedCoefficients));
    WriteValueTag(stream, kTagFunctionModelInvalidDataFlags, ConvertLongToString(invalidDataFlags));
    // One name a line: a line end within a name is an escape.
    cppstring names;
    for (const cppstring& name : parameterNames)
        names += EscapeCharactersAndLineEnds(name) + L"\n";
    WriteValueTag(stream, kTagFunctionModelParameterNames, names);
    WriteFlagTag(stream, kTagFunctionModelTimeOffset, useTimeOffset);
    WriteValueTag(stream, kTagFunctionModelTimeOffsetValue, ModelRealText(timeOffset));

    WriteEndTag(stream, kTagFunctionModel, true);
}

cppstring GFunctionModel::GetEquationTextToWrite() const
{
    // The English form of the text as it parsed when it was stored; a text
    // typed with the decimal separator of that time may not parse now.
    if (!fCanonicalEquationText.empty())
        return fCanonicalEquationText;
    GTreeNode* tree = ParseEquation(fEquationText, GetStringByKey(L"IDSX_DEFAULT_EQ_VAR_SUB"));
    if (tree == nullptr)
        return fEquationText;
    cppstring text;
    GetTreeAsString(tree, text, true, false, true, 0.0);
    DeleteTree(tree);
    return text;
}

int GFunctionModel::Message(int message, void* data)
{
    if (message == kMsgWriteYourself)
    {
        WriteToXMBLStream(static_cast<std::wostream*>(data));
        return 0;
    }
    return GTLXData::Message(message, data);
}

// --- Reading ----------------------------------------------------------------------------

bool GFunctionModel::ProcessTag(GFileIO* reader, int tag)
{
    OSAssert(reader != nullptr, "GFunctionModel", "ProcessTag", __LINE__);
    switch (tag)
    {
    case kTagFunctionModelLinear:
    case kTagFunctionModelType:
    case kTagFunctionCoefficientArray:
    case kTagFunctionCoefficientUncertaintyArray:
    case kTagFunctionFixedCoefficientArray:
    case kTagFunctionModelPower:
    case kTagFunctionModelDegree:
    case kTagFunctionModelInvalidDataFlags:
    case kTagFunctionModelString:
    case kTagFunctionModelParameterNames:
    case kTagFunctionModelTimeOffset:
    case kTagFunctionModelTimeOffsetValue:
        break;
    default:
        return GTLXData::ProcessTag(reader, tag);
    }

    const cppstring content = reader->GetTagContent(tag);
    if (reader->HasReadError())
        return true;
    switch (tag)
    {
    case kTagFunctionModelPower:
    {
        const double value = ConvertStringToReal(content);
        power = std::isfinite(value) ? value : 1.0;
        if (std::isfinite(value) && value < 0.0)
            invalidDataFlags |= kInvalidDataZeroX;
        break;
    }
    case kTagFunctionModelDegree:
    {
        const double value = ConvertStringToReal(content);
        degree = std::isfinite(value) ? value : 1.0;
        break;
    }
    case kTagFunctionModelString:
        ReadEquationString(UnescapeCharacters(content));
        break;
    case kTagFunctionModelLinear:
        linear = ReadModelFlag(content);
        break;
    case kTagFunctionModelType:
        ReadModelType(content);
        break;
    case kTagFunctionCoefficientArray:
        ReadRealList(content, &coefficients, 1.0, 1.0);
        break;
    case kTagFunctionCoefficientUncertaintyArray:
        ReadRealList(content, &uncertainties, 0.0, kFitFailureValue);
        break;
    case kTagFunctionFixedCoefficientArray:
        ReadFlagList(content);
        break;
    case kTagFunctionModelInvalidDataFlags:
        invalidDataFlags = ConvertStringToInt(content);
        break;
    case kTagFunctionModelParameterNames:
    {
        parameterNames.clear();
        cppstring text = content;
        std::wistringstream in(OSNormalizeLineEndings(text));
        cppstring line;
        while (ReadTextLine(in, line))
            if (!line.empty())
                parameterNames.push_back(UnescapeCharacters(line));
        break;
    }
    case kTagFunctionModelTimeOffset:
        useTimeOffset = ReadModelFlag(content);
        break;
    case kTagFunctionModelTimeOffsetValue:
        timeOffset = ConvertStringToReal(content);
        break;
    default:
        break;
    }
    return true;
}

void GFunctionModel::ReadEquationString(const cppstring& content)
{
    StoreEquationText(PrepareEquationText(content));
    // No text: a model that was never set up.  The tree is built at the type tag.
    if (!content.empty() && fCanonicalEquationText.empty())
        ReportBadContent(kTagFunctionModelString, content);
}

void GFunctionModel::ReadModelType(const cppstring& content)
{
    int32_t type = ConvertStringToInt(content);
    if (GDocument* document = GetAppDocument())
    {
        if (document->CreatorApp == -1)
            document->CreatorApp = 0;
        // Older documents number the types above the cubic two lower.
        if (document->IsFileOlderThanVersion(L"1.4", L"3.4", L"3.4") && type > kModelTypeCubic &&
            type != kModelTypeUserDefined)
            type += 2;
    }
    // The name read before: setting the type names the model after its
    // equation, shown in the default variable until its fit names it.
    const cppstring readName = GetName();
    if (type == kModelTypeNone)
    {
        // Written before it was set up: it stays so.
        SetModelType(type);
        KeepReadName(readName);
        return;
    }
    if (!(type >= 0 && type <= kModelTypeLastBuiltIn) && type != kModelTypeUserDefined)
    {
        // A type the program cannot evaluate: the model is damaged.
        ReportBadContent(kTagFunctionModelType, content);
        defined = false;
        DeleteSelf();
        return;
    }
    SetModelType(type);
    defined = true;
    if (!ReparseEquation())
    {
        if (fEquationText.empty())
            ReportBadContent(kTagFunctionModelString, fEquationText);
        return;
    }
    KeepReadName(readName);
}

void GFunctionModel::KeepReadName(const cppstring& readName)
{
    // The name a person saw (the equation in the x column's name); a
    // document that stores none names the model after its equation.  The
    // data set makes the name unique as it takes the model.
    if (readName.empty())
        NameAfterEquation();
    else
        SetName(readName, true);
}

void GFunctionModel::ReadRealList(const cppstring& content, std::vector<double>* values, double defaultValue,
                                  double replacement)
{
    // The list is tied to the model's count: the entries there (at most the
    // count), then defaults.  A count in the file allocates nothing.
    values->clear();
    ListReader list(ReplaceAll(content, L",", L"."));
    cppstring token;
    while (values->size() < numCoefficients && list.Next(&token))
    {
        double value = kNaN;
        if (!ParseReal(token, &value))
            value = kNaN;
        values->push_back(std::isfinite(value) ? value : replacement);
    }
    values->resize(numCoefficients, defaultValue);
}

void GFunctionModel::ReadFlagList(const cppstring& content)
{
    fixedCoefficients.clear();
    ListReader list(content);
    cppstring token;
    while (fixedCoefficients.size() < numCoefficients && list.Next(&token))
    {
        int32_t flag = 1;
        if (!IsIntegerString(token, &flag))
            flag = 1;
        fixedCoefficients.push_back(flag);
    }
    fixedCoefficients.resize(numCoefficients, 1);
}

#include "core/resources/GUnitConversions.h"

#include <locale>
#include <map>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/math/GExpressionParser.h"
#include "core/objects/GFileRef.h"
#include "core/resources/GPreferences.h"
#include "core/objects/GTLXStream.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/math/GTreeNode.h"
#include "core/objects/GXMLUtils.h"

std::vector<GUnitConversionGroup> gUnitConversionGroups;

namespace
{
// A process that ends with the conversions read (an exit from inside the
// program) frees their trees before the list goes.
struct FreeTreesAtExit
{
    ~FreeTreesAtExit() { DeleteConversionEquations(); }
} gFreeTreesAtExit;

const cppstring kUseForAxisAttribute = L"UseForAxisConversion";
const cppstring kConversionTag = L"UnitConversion";
const cppstring kFromAttribute = L"From";
const cppstring kToAttribute = L"To";
const cppstring kEquationAttribute = L"Equation";
const cppstring kUnitNameTag = L"UnitName";
const cppstring kRealNameAttribute = L"RealName";
const cppstring kDisplayedNameAttribute = L"DisplayedName";

GUnitConversions::GEquationParser gTestParser;

// The trees parsed so far, by equation: the file is read again for every
// sensor map, and a copy costs far less than a parse.  Good while the strings
// and the equation variable stay as they were; main thread only.
struct GParsedEquations
{
    uint64_t strings = 0;
    cppstring variable;
    std::map<cppstring, GTreeNode*> trees;

    void Clear()
    {
        for (auto& entry : trees)
            DeleteTree(entry.second);
        trees.clear();
    }
    ~GParsedEquations() { Clear(); }
} gParsedEquations;

// ParseEquation turns an equation into its tree; DeleteEquationTree frees one.
bool ParseEquation(const cppstring& equation, GTreeNode*& tree)
{
    const uint64_t strings = GetStringTableGeneration();
    if (gParsedEquations.strings != strings || gParsedEquations.variable != gEquationVariableName)
    {
        gParsedEquations.Clear();
        gParsedEquations.strings = strings;
        gParsedEquations.variable = gEquationVariableName;
    }
    const auto found = gParsedEquations.trees.find(equation);
    if (found != gParsedEquations.trees.end())
    {
        tree = CopyTree(nullptr, found->second);
        return true;
    }
    tree = ParseExpression(equation);
    // The parse may itself load the strings: kept only when they stand still.
    if (tree != nullptr && GetStringTableGeneration() == strings)
        gParsedEquations.trees[equation] = CopyTree(nullptr, tree);
    return tree != nullptr;
}

void DeleteEquationTree(GTreeNode* tree) { DeleteTree(tree); }

bool ParseConversionEquation(const cppstring& equation, GTreeNode*& tree)
{
    tree = nullptr;
    return gTestParser ? gTestParser(equation, tree) : ParseEquation(equation, tree);
}

// The preferences' number locale is the classic one for the life of the
// object, so equations read with "." as the decimal point.
class ClassicNumberLocale
{
public:
    explicit ClassicNumberLocale(GPreferences* prefs) : fPrefs(prefs), fSaved(prefs->NumberLocale)
    {
        fPrefs->SetNumberLocale(std::locale::classic());
    }
    ~ClassicNumberLocale() { fPrefs->SetNumberLocale(fSaved); }
    ClassicNumberLocale(const ClassicNumberLocale&) = delete;
    ClassicNumberLocale& operator=(const ClassicNumberLocale&) = delete;

private:
    GPreferences* fPrefs;
    std::locale fSaved;
};

void TraceInitialize(const cppstring& text, int line) { Trace(text, "GUnitConversions", "Initialize", line); }

void DiscardGroup(GUnitConversionGroup& group)
{
    for (GUnitConversion& conversion : group.Conversions)
    {
        DeleteEquationTree(conversion.Tree);
        conversion.Tree = nullptr;
    }
}

// One group element; false (and nothing appended) when it is malformed.
bool ReadGroup(const GXMLElement& element)
{
    GUnitConversionGroup group;
    group.Name = element.GetName();
    group.UseForAxis = true;
    element.GetAttributeBoolValue(kUseForAxisAttribute, group.UseForAxis);
    for (const GXMLElement* child : element.GetChildren())
    {
        if (child->GetName() == kConversionTag)
        {
            cppstring from, to, equation;
            if (!child->GetAttributeValue(kFromAttribute, from) || !child->GetAttributeValue(kToAttribute, to) ||
                !child->GetAttributeValue(kEquationAttribute, equation))
            {
                TraceInitialize(L"Problem with Unit Conversion", __LINE__);
                DiscardGroup(group);
                return false;
            }
            GUnitConversion conversion;
            conversion.Equation = equation;
            conversion.FromUnits = ConvertEnglishTextToLocalized(from);
            conversion.ToUnits = ConvertEnglishTextToLocalized(to);
            conversion.UseForAxis = group.UseForAxis;
            if (!ParseConversionEquation(equation, conversion.Tree))
            {
                TraceInitialize(L"Problem with parsing Unit Conversion " + conversion.FromUnits + L" to " +
                                    conversion.ToUnits,
                                __LINE__);
                DeleteEquationTree(conversion.Tree);
                DiscardGroup(group);
                return false;
            }
            conversion.Chain.Build(conversion.Tree);
            group.Conversions.push_back(conversion);
        }
        else if (child->GetName() == kUnitNameTag)
        {
            cppstring realName, displayedName;
            if (!child->GetAttributeValue(kRealNameAttribute, realName) ||
                !child->GetAttributeValue(kDisplayedNameAttribute, displayedName))
            {
                TraceInitialize(L"Bad Unit Name Tag in Unit Conversion", __LINE__);
                DiscardGroup(group);
                return false;
            }
            group.StoredNames.push_back(realName);
            group.DisplayedNames.push_back(displayedName);
        }
        else
        {
            TraceInitialize(L"Bad Tag in Unit Conversion", __LINE__);
            DiscardGroup(group);
            return false;
        }
    }
    OSAssert(group.StoredNames.size() == group.DisplayedNames.size(), "GUnitConversions", "Initialize", __LINE__);
    gUnitConversionGroups.push_back(group);
    return true;
}

// The answer paired with name in the groups called groupName: from the
// displayed names when fromStored is set, else from the stored names.
cppstring LookUpPairedName(const cppstring& groupName, const cppstring& name, bool fromStored)
{
    for (const GUnitConversionGroup& group : gUnitConversionGroups)
    {
        if (group.Name != groupName)
            continue;
        const std::vector<cppstring>& keys = fromStored ? group.StoredNames : group.DisplayedNames;
        const std::vector<cppstring>& answers = fromStored ? group.DisplayedNames : group.StoredNames;
        for (size_t i = 0; i < keys.size() && i < answers.size(); ++i)
            if (keys[i] == name)
                return answers[i];
    }
    return name;
}
}

namespace GUnitConversions
{
bool Initialize()
{
    std::vector<GXMLElement*> document;
    bool result = false;
    {
        // The whole file, equations included, is read under the classic locale.
        ClassicNumberLocale classic(GetAppPrefs());

        GFileRef ref;
        if (!OSGetUnitConversionsFileRef(&ref))
            return false;
        ref.SetEncoding(kFileEncodingUTF8);
        if (ref.OSOpenFStream(std::ios_base::in | std::ios_base::binary, false) && ref.GetStream() != nullptr)
            result = GXMLUtils::ReadDocument(ref.GetStream(), &document);
        ref.OSCloseFStream();

        if (result && document.size() == 2 && !document[1]->GetChildren().empty())
        {
            for (const GXMLElement* group : document[1]->GetChildren())
                if (!ReadGroup(*group))
                {
                    result = false;
                    break;
                }
        }
    }
    DeleteXMLElements(document);
    return result;
}

void SetEquationParserForTesting(GEquationParser parser) { gTestParser = std::move(parser); }
}

cppstring GetDisplayedNameFromRealName(const cppstring& groupName, const cppstring& realName)
{
    return LookUpPairedName(groupName, realName, true);
}

cppstring GetRealNameFromDisplayedName(const cppstring& groupName, const cppstring& text)
{
    const size_t start = text.find_first_not_of(L' ');
    OSAssert(start != cppstring::npos, "GUnitConversions", "GetRealNameFromDisplayedName", __LINE__);
    return LookUpPairedName(groupName, text.substr(start), false);
}

void DeleteConversionEquations()
{
    for (GUnitConversionGroup& group : gUnitConversionGroups)
        for (GUnitConversion& conversion : group.Conversions)
        {
            DeleteEquationTree(conversion.Tree);
            conversion.Tree = nullptr;
        }
}

void ReleaseUnitConversions()
{
    DeleteConversionEquations();
    gUnitConversionGroups.clear();
}

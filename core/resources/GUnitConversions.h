// The unit groups of "UnitConversions.xml": which units belong together, how
// each is shown in menus and how a value in one unit becomes one in another.
// Read once at start-up into a process-wide list; main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "core/foundation/cppstring.h"
#include "core/math/GLinearChain.h"

class GFileRef;
class GTreeNode;

// One conversion: the equation in the independent variable, from a value in
// from-units to one in to-units.  Copies share the tree, which belongs to
// gUnitConversionGroups.
struct GUnitConversion
{
    cppstring Equation;    // as written in the file
    cppstring FromUnits;   // in the interface language
    cppstring ToUnits;
    GTreeNode* Tree = nullptr;
    bool UseForAxis = true;   // the group's flag
    // Decimals a converted column shows; negative: automatic.
    int32_t DisplayDigits = -1;
    // Values of the equation's coefficients, when it has any.
    std::vector<double> Coefficients;
    // The tree as a chain of constants, when it is one (built with the tree).
    GLinearChain Chain;
};

// The record of message 326: the values of a column change their units.
// The default ranges are those of the sensor's catalogue for the two units
// (NaN when unknown); the conversion, when given, maps old values to new
// and names both units.
struct GUnitsChangeRecord
{
    uint32_t columnID = 0;
    double oldLow = std::numeric_limits<double>::quiet_NaN();
    double oldHigh = std::numeric_limits<double>::quiet_NaN();
    double newLow = std::numeric_limits<double>::quiet_NaN();
    double newHigh = std::numeric_limits<double>::quiet_NaN();
    const GUnitConversion* conversion = nullptr;
};

struct GUnitConversionGroup
{
    cppstring Name;   // the group element's tag name
    std::vector<GUnitConversion> Conversions;
    // Parallel lists: stored names (RealName) and their displayed names.
    std::vector<cppstring> StoredNames;
    std::vector<cppstring> DisplayedNames;
    bool UseForAxis = true;
};

// In file order; several groups may share a name.  Appended to by
// Initialize; emptied only by ReleaseUnitConversions.
extern std::vector<GUnitConversionGroup> gUnitConversionGroups;

namespace GUnitConversions
{
// Reads the file and appends its groups.  False when the file is missing or
// unreadable, or a group is malformed (the groups before it stay); true also
// when the file holds no usable structure.  Called once at start-up.
bool Initialize();

// The parse step of Initialize: false when the equation does not parse.
// Replaceable for tests; an empty function restores the built-in one.
typedef std::function<bool(const cppstring& equation, GTreeNode*& tree)> GEquationParser;
void SetEquationParserForTesting(GEquationParser parser);
}

// The support folder's "UnitConversions.xml"; true when it exists (platform
// half).  A null reference gives false.
bool OSGetUnitConversionsFileRef(GFileRef* ref);

// The displayed name paired with a stored name in a group of that name; the
// stored name itself when there is none.
cppstring GetDisplayedNameFromRealName(const cppstring& groupName, const cppstring& realName);
// The stored name paired with the text (leading blanks removed) among the
// displayed names of a group of that name; else the trimmed text.  The text
// must hold a character other than a blank.
cppstring GetRealNameFromDisplayedName(const cppstring& groupName, const cppstring& text);

// Deletes every conversion's tree; the list and its texts stay.
void DeleteConversionEquations();
// Deletes every conversion's tree and empties the list, so that Initialize
// reads the file afresh (the sensor map does so each time it is read).
void ReleaseUnitConversions();

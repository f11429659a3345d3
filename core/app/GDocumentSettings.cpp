// The document's per-file settings and its user parameters.
#include "core/app/GDocument.h"

#include <algorithm>
#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GCharEscapes.h"
#include "core/dialogs/GDialogs.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GMessages.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"

// Compares every field that GetFileSettings fills. OnFileSettings marks the document modified when
// its two copies differ, so a new setting has to be added here too, or a change to it alone would
// go unnoticed.
bool SFileSettingsDlgOptions::operator==(const SFileSettingsDlgOptions& other) const
{
    return Radians == other.Radians && NumDerivativePoints == other.NumDerivativePoints &&
           NumSmoothingPoints == other.NumSmoothingPoints && ShowZeroOnToolbar == other.ShowZeroOnToolbar &&
           SensorConflictEnabled == other.SensorConflictEnabled &&
           ShowGraphMatchOnToolbar == other.ShowGraphMatchOnToolbar &&
           GraphMatchUseConstant == other.GraphMatchUseConstant && GraphMatchUseLinear == other.GraphMatchUseLinear &&
           GraphMatchUseQuadratic == other.GraphMatchUseQuadratic &&
           GraphMatchNumSections == other.GraphMatchNumSections;
}

namespace
{
// Limits a count to the span between the first and last entries of kNumPointsChoices, which relies
// on that table being in ascending order. A count between two entries passes unchanged; it is not
// moved to the nearest choice.
int32_t ClampPointCount(int32_t count)
{
    return std::min(std::max(count, kNumPointsChoices[0]), kNumPointsChoices[kNumPointsChoiceCount - 1]);
}
}

// --- Settings -----------------------------------------------------------------------

void GDocument::SetNumDerivativePoints(int32_t count) { NumDerivativePoints = ClampPointCount(count); }

void GDocument::SetNumSmoothingPoints(int32_t count) { NumSmoothingPoints = ClampPointCount(count); }

// ZeroButtonTurnedOn records that a call with remember set took the button from off to on. Such a
// call leaves the record alone if the button was already on or is being switched off; a call
// without remember clears it. The test needs the old ShowZeroOnToolbar, so the assignment comes
// last.
void GDocument::SetShowZeroOnToolbar(bool on, bool remember)
{
    if (!remember)
        ZeroButtonTurnedOn = false;
    else if (on && !ShowZeroOnToolbar)
        ZeroButtonTurnedOn = true;
    ShowZeroOnToolbar = on;
}

// Assigns the members directly: it sends no message, does not mark the document modified and
// leaves ZeroButtonTurnedOn as it was.
void GDocument::ResetFileSettings()
{
    Radians = true;
    NumDerivativePoints = kNumPointsChoices[2];
    NumSmoothingPoints = kNumPointsChoices[2];
    ShowZeroOnToolbar = false;
    SensorConflictEnabled = true;
    ShowGraphMatchOnToolbar = false;
    GraphMatchUseConstant = true;
    GraphMatchUseLinear = true;
    GraphMatchUseQuadratic = false;
    GraphMatchNumSections = 3;
}

SFileSettingsDlgOptions GDocument::GetFileSettings() const
{
    SFileSettingsDlgOptions settings;
    settings.Radians = GetUseRadians();
    settings.NumDerivativePoints = NumDerivativePoints;
    settings.NumSmoothingPoints = NumSmoothingPoints;
    settings.ShowZeroOnToolbar = ShowZeroOnToolbar;
    settings.SensorConflictEnabled = SensorConflictEnabled;
    settings.ShowGraphMatchOnToolbar = ShowGraphMatchOnToolbar;
    settings.GraphMatchUseConstant = GraphMatchUseConstant;
    settings.GraphMatchUseLinear = GraphMatchUseLinear;
    settings.GraphMatchUseQuadratic = GraphMatchUseQuadratic;
    // The dialog's count is unsigned, so a negative stored count is raised to 0 first; a plain
    // cast would turn -1 into 4294967295.
    settings.GraphMatchNumSections = uint32_t(std::max(GraphMatchNumSections, 0));
    return settings;
}

void GDocument::OnFileSettings()
{
    SFileSettingsDlgOptions settings = GetFileSettings();
    // The old settings serve twice: to decide whether the document was modified, and as the data
    // of the last message below.
    SFileSettingsDlgOptions previous = settings;
    if (!OSFileSettingsDialog(&settings))
        return;
    if (settings != previous)
        SetModified(true);
    SetUseRadians(settings.Radians);
    SetNumDerivativePoints(settings.NumDerivativePoints);
    SetNumSmoothingPoints(settings.NumSmoothingPoints);
    // Passing false for remember clears ZeroButtonTurnedOn, so a choice confirmed in the dialog
    // replaces any record of the button having been turned on elsewhere.
    SetShowZeroOnToolbar(settings.ShowZeroOnToolbar, false);
    SensorConflictEnabled = settings.SensorConflictEnabled;
    ShowGraphMatchOnToolbar = settings.ShowGraphMatchOnToolbar;
    GraphMatchUseConstant = settings.GraphMatchUseConstant;
    GraphMatchUseLinear = settings.GraphMatchUseLinear;
    GraphMatchUseQuadratic = settings.GraphMatchUseQuadratic;
    // A count past the stored range would turn negative in the file.
    GraphMatchNumSections = int32_t(std::min<uint32_t>(settings.GraphMatchNumSections, INT32_MAX));
    // Both messages go out after the last assignment, so whoever handles them reads the new
    // settings from the document and can compare them with the previous ones.
    MessageToAppBrain(kMsgRefreshMenus, nullptr);
    MessageToAppBrain(kMsgDocumentSettingsApplied, &previous);
}

// --- User parameters --------------------------------------------------------------------

void GDocument::SetUserParameterValue(const cppstring& name, double value, double increment, const cppstring& units)
{
    auto parameter = std::find_if(UserParameters.begin(), UserParameters.end(),
                                  [&name](const GUserParameter& p) { return p.Name == name; });
    if (parameter == UserParameters.end())
        return;
    // The whole list is copied before the change because the message carries the old state. An
    // unknown name returns above, without a copy or a message.
    std::vector<GUserParameter> previous = UserParameters;
    parameter->Value = value;
    // An increment of 0 asks for a tenth of the value's size: -4 gives 0.4. A value of 0 gives 0
    // again, which the next test turns into 1.
    if (increment == 0.0)
        increment = std::fabs(value) / 10.0;
    // Zero, negative or not a number: one whole step.
    if (!(increment >= 1.1e-99))
        increment = 1.0;
    parameter->Increment = increment;
    parameter->Units = units;
    MessageToAppBrain(kMsgUserParametersChanged, &previous);
}

// Does nothing if the parameter is already there, so repeated calls add no second one. A new one
// goes to the end of the list, which is row 0, the row CanEditUserParameter locks, when the list
// was empty.
void GDocument::EnsurePiParameter()
{
    const cppstring pi = GetStringByKey(L"IDSX_PI");
    if (GetUserParameterIndex(pi) >= 0)
        return;
    GUserParameter parameter;
    parameter.Name = pi;
    parameter.Value = std::acos(-1.0);
    parameter.NumPlaces = 3;
    parameter.Increment = 1.0;
    parameter.Editable = false;
    parameter.CustomName = 1;
    UserParameters.push_back(parameter);
}

// Drops standard-named parameters that nobody reports as in use, then closes the gaps in the
// standard names. Parameters with other names stay, in their order. With a custom one, then the
// first and second standard names of which only the second is in use, the custom one and the
// second remain, and the second takes the first standard name.
void GDocument::PurgeUnusedUserParameters()
{
    const std::vector<cppstring> standardNames = GetStandardUserParameterNames();
    auto isStandard = [&standardNames](const cppstring& name) { return FindStringIndex(standardNames, name) >= 0; };

    std::vector<GUserParameter> kept;
    std::vector<int32_t> formerIndexes;
    for (size_t i = 0; i < UserParameters.size(); ++i)
    {
        const GUserParameter& parameter = UserParameters[i];
        bool keep = !isStandard(parameter.Name);
        if (!keep)
        {
            // The answer comes back through the struct: used starts false, and a receiver that
            // needs the parameter sets it.
            GUserParameterUse use{parameter.Name, false};
            MessageToAppBrain(kMsgUserParameterInUse, &use);
            keep = use.used;
        }
        if (keep)
        {
            kept.push_back(parameter);
            formerIndexes.push_back(int32_t(i));
        }
    }
    // With nothing dropped there is no renaming and no message.
    if (kept.size() == UserParameters.size())
        return;

    // Names are handed out from the start of the standard list in the order of the kept
    // parameters.
    size_t next = 0;
    for (GUserParameter& parameter : kept)
        if (isStandard(parameter.Name))
            parameter.Name = standardNames[next++];
    UserParameters = kept;
    // The position in formerIndexes is the new index and the entry is the old one: {0, 2} means
    // that old row 2 is now row 1. The list is replaced first, so receivers see the new rows.
    MessageToAppBrain(kMsgUserParametersReindexed, &formerIndexes);
}

void GDocument::WriteUserParameters(std::wostream* stream) const
{
    OSAssert(stream != nullptr, "GDocument", "WriteUserParameters", __LINE__);
    for (const GUserParameter& parameter : UserParameters)
    {
        WriteValueTag(stream, kTagMathConstantValue, ConvertRealToDisplayString(parameter.Value, 12, true));
        WriteValueTag(stream, kTagMathConstantNumPlaces, ConvertLongToString(parameter.NumPlaces));
        WriteValueTag(stream, kTagMathConstantIncrement, ConvertRealToDisplayString(parameter.Increment, 12, true));
        WriteFlagTag(stream, kTagMathConstantEditable, parameter.Editable);
        WriteValueTag(stream, kTagMathConstantUnits, EscapeCharacters(parameter.Units, true));
        // The name is turned into English before it is escaped, so the conversion works on the
        // plain text.
        WriteValueTag(stream, kTagMathConstantName,
                      EscapeCharacters(ConvertLocalizedTextToEnglish(parameter.Name), true));
    }
}

cppstring GDocument::AddUserParameter(cppstring& name, double value, double increment, const cppstring& units)
{
    // Each pass appends to the name as already extended, so if A and A1 are both taken, the result
    // is A12. The name is a reference: the caller's string changes too.
    for (int32_t suffix = 1; GetUserParameterIndex(name) >= 0; ++suffix)
        name += ConvertLongToString(suffix);

    GUserParameter parameter;
    parameter.Name = name;
    parameter.Value = value;
    parameter.NumPlaces = 3;
    parameter.Increment = increment;
    parameter.Editable = true;
    parameter.Units = units;
    parameter.CustomName = 1;
    // A name that contains a standard name anywhere does not count as custom. Empty standard names
    // are skipped because find reports an empty string in every name.
    for (const cppstring& standard : GetStandardUserParameterNames())
        if (!standard.empty() && name.find(standard) != cppstring::npos)
            parameter.CustomName = 0;
    UserParameters.push_back(parameter);
    return name;
}

// --- Free functions -----------------------------------------------------------------------

int32_t FindStringIndex(const std::vector<cppstring>& strings, const cppstring& text)
{
    // Searches from the back, so among duplicates the last index wins: looking for a in {a, b, a}
    // gives 2. Testing before the decrement keeps the unsigned index from wrapping, also for an
    // empty list.
    for (size_t i = strings.size(); i-- > 0;)
        if (strings[i] == text)
            return int32_t(i);
    return -1;
}

std::vector<cppstring> GetStandardUserParameterNames()
{
    const int32_t first = GetStringIndexByKey(L"IDSX_D_USER_PARAMETER_NAME1");
    const int32_t end = GetStringIndexByKey(L"IDSX_USER_PARAMETER_LAST");
    std::vector<cppstring> names;
    // The end key's own string is excluded. A negative first index gives an empty list.
    for (int32_t index = first; index >= 0 && index < end; ++index)
        names.push_back(GetStringByIndex(uint32_t(index)));
    return names;
}

cppstring GetPhotogateConstantName()
{
    GApplicationBrain* brain = GetAppBrain();
    GDocument* document = brain != nullptr ? brain->GetDocument() : nullptr;
    OSAssert(document != nullptr, "GDocument", "GetPhotogateConstantName", __LINE__);
    const std::vector<cppstring> names = GetStandardUserParameterNames();
    cppstring answer;
    // Stops at the first standard name the document does not have yet. If all are taken, the
    // answer is the last one.
    for (const cppstring& name : names)
    {
        answer = name;
        if (!document->GetUserParameter(name, nullptr))
            break;
    }
    OSAssert(!answer.empty(), "GDocument", "GetPhotogateConstantName", __LINE__, L"GetPhotogateConstantName");
    return answer;
}

bool CanEditUserParameter(const std::vector<GUserParameter>& parameters, size_t row)
{
    OSAssert(row < parameters.size(), "GDocument", "CanEditUserParameter", __LINE__);
    // The name is compared for row 0 alone; other rows are editable whatever they are called.
    return !(row == 0 && parameters[0].Name == GetStringByKey(L"IDSX_PI"));
}

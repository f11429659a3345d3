// The shared pieces of dialog logic, over the control functions.
#include "core/dialogs/GDialogs.h"

#include <algorithm>
#include <limits>

#include "core/app/GApplicationBrain.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GAssert.h"
#include "core/resources/GColor.h"
#include "core/app/GDocument.h"
#include "core/objects/GMessages.h"
#include "core/resources/GPreferences.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/resources/GXColor.h"
#include "core/resources/GXColorChooser.h"

namespace
{
const char kDialogsFile[] = "GDialogs";

// The short list: black, dark grey, light grey, grey, white.
const int32_t kShortColors[] = {46, 44, 42, 43, 41};
constexpr int32_t kStandardColorCount = 47;

wchar_t DecimalSeparator()
{
    GApplicationBrain* brain = GetAppBrain();
    GPreferences* prefs = brain != nullptr ? brain->GetPreferences() : nullptr;
    return prefs != nullptr ? prefs->DecimalSeparator : L'.';
}

void PutStandardColor(void* window, int buttonID, int32_t index)
{
    OSSetColorButtonColor(window, buttonID, GetStandardColor(index));
}

cppstring ParameterDisplayText(const GUserParameter& parameter)
{
    cppstring text = GetStringByKey(parameter.Units.empty() ? L"IDSX_CONSTANT_DISPLAY"
                                                            : L"IDSX_CONSTANT_DISPLAY_WITH_UNITS");
    text = ReplaceAll(text, GetStringByKey(L"IDSX_CONSTANT_DISPLAY_NAME_SUB"), parameter.Name);
    text = ReplaceAll(text, GetStringByKey(L"IDSX_CONSTANT_DISPLAY_VALUE_SUB"),
                      ConvertRealToDisplayString(parameter.Value, parameter.NumPlaces, true));
    text = ReplaceAll(text, GetStringByKey(L"IDSX_CONSTANT_DISPLAY_UNITS_SUB"), parameter.Units);
    return text;
}

const std::vector<GUserParameter>* DocumentParameters()
{
    GApplicationBrain* brain = GetAppBrain();
    GDocument* document = brain != nullptr ? brain->GetDocument() : nullptr;
    return document != nullptr ? &document->UserParameters : nullptr;
}
}

void FillColorCombo(void* window, int comboID, bool withTransparent, bool shortList)
{
    std::vector<int32_t> indices;
    if (withTransparent)
        indices.push_back(kColorIndexTransparent);
    indices.push_back(kColorIndexCustom);
    if (shortList)
        indices.insert(indices.end(), std::begin(kShortColors), std::end(kShortColors));
    else
        for (int32_t i = 0; i < kStandardColorCount; ++i)
            indices.push_back(i);
    OSFillColorCombo(window, comboID, indices);
}

void SelectColorInCombo(void* window, int comboID, const GColor& color, bool withTransparent, bool shortList)
{
    int row = 0;
    if (shortList)
    {
        for (int i = 0; i < 5; ++i)
            if (ColorsEqual(color, GetStandardColor(kShortColors[i])))
            {
                row = i + 1;
                break;
            }
    }
    else
    {
        for (int32_t i = 0; i < kStandardColorCount; ++i)
            if (ColorsEqual(color, GetStandardColor(i)))
            {
                row = i + 1;
                break;
            }
    }
    if (withTransparent)
        ++row;
    OSSetListSelection(window, comboID, row, true);
}

bool OnColorComboChanged(void* window, int comboID, int buttonID, bool withTransparent, bool shortList)
{
    const int row = GetListSelectionRow(window, comboID);
    int customRow = 0;
    int standard = -1;   // the standard colour of the row, -2 transparent
    if (shortList)
    {
        if (row >= 1 && row <= 5)
            standard = kShortColors[row - 1];
    }
    else if (withTransparent)
    {
        customRow = 1;
        if (row == 0)
            standard = -2;
        else if (row >= 2 && row < 2 + kStandardColorCount)
            standard = row - 2;
    }
    else if (row >= 1 && row <= kStandardColorCount)
        standard = row - 1;
    if (row == customRow)
        return ChooseCustomColor(window, comboID, buttonID, withTransparent, shortList);
    if (standard == -2)
        PutStandardColor(window, buttonID, kTransparentButtonColor);
    else if (standard >= 0)
        PutStandardColor(window, buttonID, standard);
    return standard != -1;
}

bool ChooseCustomColor(void* window, int comboID, int buttonID, bool withTransparent, bool shortList)
{
    GColor color(0, 0, 0, 0xFFFF, 0);
    if (!OSChooseColor(&color))
        return false;
    OSSetColorButtonColor(window, buttonID, color);
    SelectColorInCombo(window, comboID, color, withTransparent, shortList);
    return true;
}

std::vector<uint32_t> TreeCheckedIDsWithout(void* window, int controlID, const std::vector<uint32_t>& without)
{
    std::vector<uint32_t> checked;
    OSTreeGetCheckedIDs(window, controlID, &checked);
    checked.erase(std::remove_if(checked.begin(), checked.end(),
                                 [&](uint32_t id) {
                                     return std::find(without.begin(), without.end(), id) != without.end();
                                 }),
                  checked.end());
    return checked;
}

std::vector<uint32_t> FillTreeForChecks(void* window, int controlID, const std::vector<uint32_t>& dataSetIDs,
                                        const std::vector<uint32_t>& expandedIDs,
                                        const std::vector<uint32_t>& checkedIDs,
                                        std::vector<uint32_t>* expansionChecked)
{
    OSTreeFill(window, controlID, dataSetIDs, expandedIDs, checkedIDs);
    std::vector<uint32_t> shown;
    OSTreeGetCheckedIDs(window, controlID, &shown);
    expansionChecked->clear();
    for (uint32_t id : shown)
        if (std::find(checkedIDs.begin(), checkedIDs.end(), id) == checkedIDs.end())
            expansionChecked->push_back(id);
    return TreeCheckedIDsWithout(window, controlID, *expansionChecked);
}

void KeepColorChoice(void* window, bool taken, int comboID, int buttonID, bool withTransparent, bool shortList,
                     bool* flag)
{
    if (taken)
    {
        *flag = true;
        return;
    }
    GColor shown;
    if (*flag && OSGetColorButtonColor(window, buttonID, &shown))
        SelectColorInCombo(window, comboID, shown, withTransparent, shortList);
    else
        OSSetListSelection(window, comboID, -1);
}

void RestoreColorCombo(void* window, int comboID, int buttonID, bool decided, bool transparent, bool withTransparent)
{
    if (!decided)
    {
        OSSetListSelection(window, comboID, -1, true);
        return;
    }
    GColor color;
    if (!OSGetColorButtonColor(window, buttonID, &color))
        return;
    if (withTransparent && transparent)
        OSSetListSelection(window, comboID, 0, true);
    else
        SelectColorInCombo(window, comboID, color, withTransparent, false);
}

bool GetColor(void* window, int comboID, int buttonID, GColor* color, bool* firstRow)
{
    OSAssert(color != nullptr, kDialogsFile, "GetColor", __LINE__);
    if (color == nullptr)
        return false;
    const bool result = OSGetColorButtonColor(window, buttonID, color);
    if (firstRow != nullptr)
        *firstRow = GetListSelectionRow(window, comboID) == 0;
    return result;
}

int SetRadioButtonGroup(void* window, const std::vector<int>& controlIDs, int selectedID)
{
    for (int id : controlIDs)
        OSSetCheck(window, id, id == selectedID);
    return int(controlIDs.size());
}

void InsertTextAtCursor(void* window, int entryID, const cppstring& text)
{
    int start = 0, end = 0;
    OSGetEditSelection(window, entryID, &start, &end);
    OSReplaceEditSelection(window, entryID, text);
    const int cursor = std::min(start, end) + int(text.size());
    OSSetEditSelection(window, entryID, cursor, cursor);
}

void PopupInsertSymbolMenu(void* window, int baseID, int x, int y, int targetID)
{
    const int first = GetStringIndexByKey(L"IDSX_INSERT_SYMBOL_DISPLAY01");
    const int end = GetStringIndexByKey(L"IDSX_INSERT_SYMBOL_DISPLAY_LAST");
    std::vector<cppstring> texts;
    for (int index = first; index < end; ++index)
        texts.push_back(GetStringByIndex(uint32_t(index)));
    OSPopupFloatingMenu(window, baseID, texts, x, y, targetID);
}

void HandleInsertSymbolChoice(void* window, int entryID, int choice)
{
    const cppstring symbol = GetStringByIndex(uint32_t(GetStringIndexByKey(L"IDSX_INSERT_SYMBOL01") + choice));
    OSSetFocus(window, entryID);
    InsertTextAtCursor(window, entryID, symbol);
}

void SetComboItemsFromStringRange(void* window, int controlID, int first, int end, const cppstring& selectText,
                                  int selectIndex, bool flag)
{
    std::vector<cppstring> texts;
    for (int index = first; index < end; ++index)
        texts.push_back(GetStringByIndex(uint32_t(index)));
    OSSetListItems(window, controlID, texts, selectText, selectIndex, flag);
}

void SetNameChoice(void* window, int listID, const std::vector<cppstring>& names, bool apply, const cppstring& name)
{
    OSSetListItems(window, listID, names, apply ? name : cppstring(), -1);
    if (!apply)
        OSSetListSelection(window, listID, -1);
}

void GetNameChoice(void* window, int listID, const std::vector<cppstring>& names, bool* apply, cppstring* name)
{
    int row = -1;
    OSGetListSelection(window, listID, &row);
    *apply = row >= 0 && size_t(row) < names.size();
    if (*apply)
        *name = names[size_t(row)];
}

double GetEntryNumber(void* window, int entryID)
{
    cppstring text;
    OSGetControlText(window, entryID, &text);
    double value = std::numeric_limits<double>::quiet_NaN();
    return ParseLocalizedReal(text, &value) ? value : std::numeric_limits<double>::quiet_NaN();
}

bool RefuseWithMessage(void* window, const wchar_t* key, int focusID)
{
    MessageBox(GetStringByKey(key));
    OSSetFocus(window, focusID);
    return false;
}

int FindInvalidNumberChar(const cppstring& text, bool real)
{
    const wchar_t sep = DecimalSeparator();
    const cppstring allowed = cppstring(real ? L"0123456789Ee-+" : L"0123456789+") + sep;
    const size_t bad = text.find_first_not_of(allowed);
    if (bad != cppstring::npos)
        return int(bad);
    auto before = [&](size_t at) { return at == 0 ? L'\0' : text[at - 1]; };
    auto isOneOf = [](wchar_t c, const wchar_t* set) { return c != L'\0' && std::wcschr(set, c) != nullptr; };
    const cppstring afterExponent = cppstring(1, sep) + L"eE+-";
    // The exponent letters.
    auto checkExponent = [&](wchar_t letter) -> int {
        const size_t first = text.find(letter);
        if (first == cppstring::npos)
            return -1;
        if (first == 0 || isOneOf(before(first), afterExponent.c_str()))
            return int(first);
        const size_t last = text.rfind(letter);
        return last != first ? int(last) : -1;
    };
    int at = checkExponent(L'E');
    if (at >= 0)
        return at;
    const size_t firstE = text.find(L'E');
    const size_t firste = text.find(L'e');
    if (firstE != cppstring::npos && firste != cppstring::npos)
        return int(firste);
    at = checkExponent(L'e');
    if (at >= 0)
        return at;
    // The separator: never after the exponent letter.
    const size_t exponent = std::min(firstE, firste);
    const size_t firstSep = text.find(sep);
    if (firstSep != cppstring::npos)
    {
        if ((exponent != cppstring::npos && firstSep > exponent) || isOneOf(before(firstSep), L"eE+-"))
            return int(firstSep);
        const size_t lastSep = text.rfind(sep);
        if (lastSep != firstSep)
            return int(lastSep);
    }
    // Signs: only directly after the exponent letter.
    bool minusAccepted = false;
    const size_t firstMinus = text.find(L'-');
    if (firstMinus != cppstring::npos)
    {
        if (!isOneOf(before(firstMinus), L"eE"))
            return int(firstMinus);
        const size_t lastMinus = text.rfind(L'-');
        if (lastMinus != firstMinus)
            return int(lastMinus);
        minusAccepted = true;
    }
    const size_t firstPlus = text.find(L'+');
    if (firstPlus != cppstring::npos)
    {
        if (minusAccepted || !isOneOf(before(firstPlus), L"eE"))
            return int(firstPlus);
        const size_t lastPlus = text.rfind(L'+');
        if (lastPlus != firstPlus)
            return int(lastPlus);
    }
    return -1;
}

bool RemoveInvalidNumberChar(void* window, int entryID, const cppstring& text, cppstring* out, bool real)
{
    const int at = FindInvalidNumberChar(text, real);
    if (at < 0)
    {
        if (out != nullptr)
            *out = text;
        return false;
    }
    cppstring kept = text;
    kept.erase(size_t(at), 1);
    if (out != nullptr)
        *out = kept;
    OSSetControlText(window, entryID, kept);
    OSSetEditSelection(window, entryID, at, at);
    return true;
}

void FillPrecisionCombo(void* window, int comboID, cppstring* selectText, bool allowAutomatic, bool keepSelection,
                        bool allowZero)
{
    const wchar_t* firstKey = L"IDSX_AUTOMATIC";
    if (!allowAutomatic)
        firstKey = L"IDSX_0";
    if (!allowZero)
        firstKey = L"IDSX_1";
    cppstring select = selectText != nullptr ? *selectText : cppstring();
    if (!allowZero && (select == GetStringByKey(L"IDSX_AUTOMATIC") || select == GetStringByKey(L"IDSX_0")))
    {
        select = GetStringByKey(L"IDSX_1");
        if (selectText != nullptr)
            *selectText = select;
    }
    std::vector<cppstring> rows;
    const int last = GetStringIndexByKey(L"IDSX_MAX_PRECISION");
    for (int index = GetStringIndexByKey(firstKey); index <= last; ++index)
        rows.push_back(GetStringByIndex(uint32_t(index)));
    OSSetListItems(window, comboID, rows, select, -1, true);
    if (!keepSelection)
        OSSetListSelection(window, comboID, -1, true);
}

void RefillPrecisionComboForKind(void* window, int comboID, bool decimal)
{
    int row = -1;
    OSGetListSelection(window, comboID, &row);
    cppstring current;
    if (row >= 0)
        OSGetControlText(window, comboID, &current);
    FillPrecisionCombo(window, comboID, &current, false, row >= 0, decimal);
}

int GetMathConstantStrings(std::vector<cppstring>* texts, const cppstring& selectedName)
{
    OSAssert(texts != nullptr, kDialogsFile, "GetMathConstantStrings", __LINE__);
    const std::vector<GUserParameter>* parameters = DocumentParameters();
    if (texts == nullptr || parameters == nullptr)
        return -1;
    int found = -1;
    for (const GUserParameter& parameter : *parameters)
    {
        if (parameter.Name == selectedName)
            found = int(texts->size());
        texts->push_back(ParameterDisplayText(parameter));
    }
    return found;
}

int GetMathConstantStrings(std::vector<cppstring>* texts, const GUserParameter& edited)
{
    OSAssert(texts != nullptr, kDialogsFile, "GetMathConstantStrings", __LINE__);
    const std::vector<GUserParameter>* parameters = DocumentParameters();
    if (texts == nullptr || parameters == nullptr)
        return -1;
    int found = -1;
    for (size_t i = 0; i < parameters->size(); ++i)
    {
        GUserParameter shown = (*parameters)[i];
        if (shown.Name == edited.Name)
        {
            shown.Value = edited.Value;
            shown.NumPlaces = edited.NumPlaces;
            shown.Units = edited.Units;
            found = int(i);
        }
        texts->push_back(ParameterDisplayText(shown));
    }
    return found;
}

void BrowseConstants(void* window, int comboID, int valueID, const cppstring& currentName)
{
    GApplicationBrain* brain = GetAppBrain();
    GDocument* document = brain != nullptr ? brain->GetDocument() : nullptr;
    OSAssert(document != nullptr, kDialogsFile, "BrowseConstants", __LINE__);
    if (document == nullptr)
        return;
    std::vector<GUserParameter> edited = document->UserParameters;
    if (OSEditMathConstantsDialog(&edited))
    {
        brain->RecordComboUndo(GetStringByKey(L"IDSX_MATH_CONSTANTS_CHANGED"), true, false);
        std::vector<GUserParameter> previous = document->UserParameters;
        document->UserParameters = edited;
        MessageToAppBrain(kMsgUserParametersChanged, &previous);
    }
    std::vector<cppstring> rows;
    int row = GetMathConstantStrings(&rows, currentName);
    if (row < 0)
        row = 0;
    rows.push_back(GetStringByKey(L"IDSX_EDIT_CONSTANTS_COMBO"));
    OSSetListItems(window, comboID, rows, cppstring(), row, true);
    OSSetListSelection(window, comboID, row, true);
    // With no parameters left row 0 is the edit row: the value stays empty.
    const std::vector<GUserParameter>& now = document->UserParameters;
    OSSetControlText(window, valueID,
                     size_t(row) < now.size() ? ConvertRealToString(now[size_t(row)].Value, 0, 0) : cppstring());
}

int GetListSelectionRow(void* window, int controlID, int none)
{
    int row = none;
    OSGetListSelection(window, controlID, &row, true);
    return row;
}

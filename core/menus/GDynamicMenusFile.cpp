// The reader of "Menus.xml" and the lookups of toolbars and right-button
// menus by name.
#include "core/menus/GDynamicMenus.h"

#include <cstdlib>
#include <cwctype>
#include <string>

#include "core/foundation/GCharEscapes.h"
#include "core/objects/GFileRef.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GStringTable.h"
#include "core/objects/GTLXStream.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GXMLUtils.h"

namespace
{
// Null means the attribute is absent; one that is present but empty still gives a pointer. The
// readers below rest on that difference to keep a field's default. The first of several equal
// names counts.
const GXMLAttribute* FindMenuAttribute(const GXMLElement& element, const wchar_t* name)
{
    for (const GXMLAttribute& attribute : element.GetAttributes())
        if (attribute.name == name)
            return &attribute;
    return nullptr;
}

// Writes the value only when the attribute is there, so the caller's default, or the value of an
// earlier call, survives a miss.
bool GetMenuText(const GXMLElement& element, const wchar_t* name, cppstring* value)
{
    const GXMLAttribute* attribute = FindMenuAttribute(element, name);
    if (attribute == nullptr)
        return false;
    *value = attribute->value;
    return true;
}

bool GetMenuNumber(const GXMLElement& element, const wchar_t* name, long* value)
{
    const GXMLAttribute* attribute = FindMenuAttribute(element, name);
    if (attribute == nullptr)
        return false;
    *value = ReadMenuNumberAttribute(attribute->value);
    return true;
}

// Only the number 1 switches a flag on; 0, 2 or unreadable text switches it off, and a missing
// attribute leaves it as it was.
bool GetMenuFlag(const GXMLElement& element, const wchar_t* name, bool* value)
{
    long number = 0;
    if (!GetMenuNumber(element, name, &number))
        return false;
    *value = (number == 1);
    return true;
}

}  // namespace

// Skips white space and one sign, picks the base from the prefix, then takes digits until one does
// not fit the base. "0x1F" goes 1, then 1 * 16 + 15 = 31; "010" is 8; "08" is 0, since 8 is no
// octal digit; "12ab" is 12.
long ReadMenuNumberAttribute(const cppstring& value)
{
    size_t i = 0;
    while (i < value.size() && std::iswspace(value[i]))
        ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == L'-' || value[i] == L'+'))
    {
        negative = value[i] == L'-';
        ++i;
    }
    int base = 10;
    // The prefix counts as hexadecimal only with a hex digit behind it. A bare "0x" falls to the
    // octal branch, reads the 0, stops at the x and gives 0.
    if (i + 2 < value.size() && value[i] == L'0' && (value[i + 1] == L'x' || value[i + 1] == L'X') &&
        HexDigitValue(value[i + 2]) >= 0)
    {
        base = 16;
        i += 2;
    }
    else if (i < value.size() && value[i] == L'0')
        base = 8;
    // Saturates, so that a long run of digits cannot overflow.
    const long kLimit = 0x7FFFFFFFL;
    long result = 0;
    for (; i < value.size(); ++i)
    {
        const int digit = HexDigitValue(value[i]);
        if (digit < 0 || digit >= base)
            break;
        result = result * base + digit;
        if (result > kLimit)
            result = kLimit;
    }
    return negative ? -result : result;
}

// Each of the three tests starts as true, so an element without these attributes is included; a
// single false one is enough to leave it out.
bool IsMenuElementIncluded(const GXMLElement& element)
{
    bool platform = true;
    bool flag = false;
    if (GetMenuFlag(element, L"UseWindows", &flag))
        platform = flag;
    // Read after UseWindows so that it wins when both are present: UseWindows 1 with UseLinux 0
    // leaves the element out.
    if (GetMenuFlag(element, L"UseLinux", &flag))
        platform = flag;
    bool edition = true;
    if (GetMenuFlag(element, L"Kelmora", &flag))
        edition = flag;
    bool release = true;
    if (GetMenuFlag(element, L"UseReleaseVersion", &flag))
        release = flag;
    return platform && edition && release;
}

bool IsDebugMenuWanted()
{
    // getenv gives null for an unset variable, and a std::string must not be made from null. When
    // the variable is "1" the user setting is not looked up.
    const char* variable = std::getenv("KELMORA_DEBUG_MENU");
    if (variable != nullptr && std::string(variable) == "1")
        return true;
    return GetStringByKey(L"IDSX_SHOW_DEBUG_MENU") == L"1";
}

GDynamicMenus::GDynamicMenus() { OSMenuObjectCreatedHook(); }

void GDynamicMenus::OSMenuObjectCreatedHook() {}

bool GDynamicMenus::LoadMenusFile()
{
    GFileRef file;
    // An empty path makes LoadMenusFileAt take its missing-file branch, so the message is shown in
    // one place; the answer is then true.
    if (!OSLocateMenusFile(&file))
        return LoadMenusFileAt(cppstring());
    return LoadMenusFileAt(file.GetPath());
}

// The result turns false only when ReadDocument rejects the content. A file that exists but cannot
// be opened leaves the element list empty, so ReadMenusDocument adds nothing, no message appears
// and the answer is true.
bool GDynamicMenus::LoadMenusFileAt(const cppstring& path)
{
    bool result = true;
    std::vector<GXMLElement*> elements;
    try
    {
        GFileRef file = GFileRef::GFileRefFromPath(path);
        if (path.empty() || !file.OSExists())
            throw GMenuXMLException(0);
        file.SetEncoding(kFileEncodingUTF8);
        if (file.OSOpenFStream(std::ios_base::in | std::ios_base::binary, false) && file.GetStream() != nullptr)
        {
            result = GXMLUtils::ReadDocument(file.GetStream(), &elements);
            // Closed before the result is looked at, so the throw for a rejected file does not
            // leave the stream open.
            file.OSCloseFStream();
            if (!result)
                throw GMenuXMLException(1);
        }
        ReadMenusDocument(elements);
    }
    catch (const GMenuXMLException& e)
    {
        if (e.GetCode() == 0)
            MessageBox(GetStringByKey(L"IDSX_CANT_OPEN_MENUS_FILE"));
        else
            MessageBox(GetStringByKey(L"IDSX_ERROR_PARSING_MENUS_FILE"));
    }
    // Comes last because ReadMenusDocument walks these elements; the records it fills hold strings
    // and numbers of their own and outlive them. Both exception codes also end up here.
    DeleteXMLElements(elements);
    return result;
}

// Nothing empties the lists first, so a second call on the same object adds to what the first one
// read. Groups are told apart by exact name, may come in any order, and an unknown one is passed
// over.
void GDynamicMenus::ReadMenusDocument(const std::vector<GXMLElement*>& elements)
{
    if (elements.size() != 2 || elements[1] == nullptr)
        return;
    for (const GXMLElement* group : elements[1]->GetChildren())
    {
        const cppstring& name = group->GetName();
        if (name == L"MenuBar")
            ReadMenuBar(*group);
        else if (name == L"ACCELERATORS")
            ReadAcceleratorGroup(*group);
        else if (name == L"TOOLBARGROUP")
            ReadToolbarGroup(*group);
        else if (name == L"RMBMENUGROUP")
            ReadRMBMenuGroup(*group);
    }
}

// The DEBG test sits here and not in ReadMenuElement, so it drops only a top-level menu of that
// ID, together with its children.
void GDynamicMenus::ReadMenuBar(const GXMLElement& group)
{
    for (const GXMLElement* child : group.GetChildren())
    {
        MenuItemRecord record;
        if (!ReadMenuElement(*child, &record))
            continue;
        // The debugging commands are for developers, not for a class.
        if (record.commandID == L"DEBG" && !IsDebugMenuWanted())
            continue;
        menuBar.push_back(std::move(record));
    }
}

void GDynamicMenus::ReadRMBMenuGroup(const GXMLElement& group)
{
    for (const GXMLElement* child : group.GetChildren())
    {
        if (FindMenuAttribute(*child, L"MenuName") == nullptr)
            continue;
        MenuItemRecord record;
        if (ReadMenuElement(*child, &record))
            rmbMenus.push_back(std::move(record));
    }
}

void GDynamicMenus::ReadAcceleratorGroup(const GXMLElement& group)
{
    for (const GXMLElement* child : group.GetChildren())
        ReadAccelerator(*child, nullptr);
}

void GDynamicMenus::ReadAccelerator(const GXMLElement& element, const MenuItemRecord* owner)
{
    AcceleratorRecord record;
    cppstring text;
    if (GetMenuText(element, L"MenuResourceID", &text))
        record.numericID = OSGetResourceIDFromKey(text);
    GetMenuText(element, L"AccelKey", &record.key);
    GetMenuFlag(element, L"AccelAlt", &record.alt);
    GetMenuFlag(element, L"AccelShift", &record.shift);
    GetMenuFlag(element, L"AccelCtrl", &record.ctrl);
    GetMenuFlag(element, L"AccelVirtkey", &record.virtKey);
    GetMenuFlag(element, L"AccelNoInvert", &record.noInvert);
    // Comes after the element's own MenuResourceID was read, so inside a menu item the item's
    // number wins. ReadMenuElement must have set it by then.
    if (owner != nullptr)
        record.numericID = owner->numericID;
    accelerators.push_back(std::move(record));
}

void GDynamicMenus::ReadToolbarGroup(const GXMLElement& group)
{
    for (const GXMLElement* child : group.GetChildren())
    {
        // An element without ToolBarName is skipped with its items. One whose items are all left
        // out by IsMenuElementIncluded is still stored, so FindToolbarByName then gives a pointer
        // to an empty list and not null.
        ToolbarRecord toolbar;
        if (!GetMenuText(*child, L"ToolBarName", &toolbar.name))
            continue;
        for (const GXMLElement* itemElement : child->GetChildren())
        {
            ToolbarItemRecord item;
            const cppstring& name = itemElement->GetName();
            if (name == L"TOOLBARITEM")
            {
                cppstring text;
                if (GetMenuText(*itemElement, L"MenuResourceID", &text))
                    item.numericID = OSGetResourceIDFromKey(text);
                if (GetMenuText(*itemElement, L"ToolBarLabel", &text))
                    item.label = GetStringByKey(text);
                if (GetMenuText(*itemElement, L"ToolTip", &text))
                {
                    item.toolTip = GetStringByKey(text);
                    item.toolTipKey = text;
                }
                GetMenuText(*itemElement, L"ToolbarIconFile", &item.iconFile);
                GetMenuFlag(*itemElement, L"Conditional", &item.isConditional);
            }
            else if (name == L"TOOLBARITEM_SEPARATOR")
                item.isSeparator = true;
            if (IsMenuElementIncluded(*itemElement))
                toolbar.items.push_back(std::move(item));
        }
        toolbars.push_back(std::move(toolbar));
    }
}

// Calls itself for the children of a popup, so an excluded popup takes its whole subtree with it.
// Reading an item also adds its ACCEL children to accelerators, for menu-bar and right-button
// menus alike; an excluded item adds none, as the function returns first.
bool GDynamicMenus::ReadMenuElement(const GXMLElement& element, MenuItemRecord* record)
{
    const cppstring& name = element.GetName();
    bool isItem = name == L"MENUITEM";
    bool isPopup = !isItem && name == L"MENUPOPUP";
    bool isSeparator = !isItem && !isPopup && name == L"MENUITEM_SEPARATOR";
    if (!(isItem || isPopup || isSeparator) || !IsMenuElementIncluded(element))
        return false;

    *record = MenuItemRecord();
    if (isSeparator)
    {
        record->isSeparator = true;
        return true;
    }
    record->isPopup = isPopup;

    cppstring text;
    if (GetMenuText(element, L"MenuResourceID", &text))
    {
        record->commandID = text;
        record->numericID = OSGetResourceIDFromKey(text);
    }
    if (GetMenuText(element, L"MenuName", &text))
        record->text = GetStringByKey(text);
    // Each attribute that is present overwrites the one before, so the order is the priority: with
    // all three given the Linux key stays, with only MenuHotKey given that one stays.
    GetMenuText(element, L"MenuHotKey", &record->hotKey);
    GetMenuText(element, L"MacMenuHotKey", &record->hotKey);
    GetMenuText(element, L"LinuxMenuHotKey", &record->hotKey);
    GetMenuFlag(element, L"DynamicMenu", &record->isDynamic);
    GetMenuFlag(element, L"MenuHidden", &record->isHidden);
    long edition = 0;
    if (GetMenuNumber(element, L"Kelmora", &edition))
        record->isHidden = (edition == 0);
    GetMenuFlag(element, L"ToggleMenu", &record->isToggle);

    for (const GXMLElement* child : element.GetChildren())
    {
        if (isItem)
        {
            if (child->GetName() == L"ACCEL")
                ReadAccelerator(*child, record);
        }
        else
        {
            MenuItemRecord childRecord;
            if (ReadMenuElement(*child, &childRecord))
                record->children.push_back(std::move(childRecord));
        }
    }
    return true;
}

// The pointer goes into the toolbars member, so it holds only until another read adds a toolbar
// and may move the vector's elements.
const std::vector<ToolbarItemRecord>* GDynamicMenus::FindToolbarByName(const cppstring& name) const
{
    for (const ToolbarRecord& toolbar : toolbars)
        if (toolbar.name == name)
            return &toolbar.items;
    return nullptr;
}

const std::vector<ToolbarItemRecord>* GDynamicMenus::GetMainToolbar() const
{
    return FindToolbarByName(L"MainToolBar");
}

const std::vector<ToolbarItemRecord>* GDynamicMenus::GetSecondaryToolbar() const
{
    return FindToolbarByName(L"SecondaryToolBar");
}

const std::vector<ToolbarItemRecord>* GDynamicMenus::GetVariableToolbar() const
{
    return FindToolbarByName(L"VariableToolBar");
}

const std::vector<ToolbarItemRecord>* GDynamicMenus::GetKelmoraToolbar() const
{
    return FindToolbarByName(L"KelmoraToolBar");
}

const std::vector<ToolbarItemRecord>* GDynamicMenus::GetLiteCompatibilityToolbar() const
{
    return FindToolbarByName(L"LiteCompatibilityToolBar");
}

// Looks at the menus themselves and not at their children; of several with equal text the first is
// taken.
const MenuItemRecord* GDynamicMenus::FindRMBMenuByName(const cppstring& text) const
{
    for (const MenuItemRecord& menu : rmbMenus)
        if (menu.text == text)
            return &menu;
    return nullptr;
}

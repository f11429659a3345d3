/*
 * Shows and reads the options of a selection of tables, where a value travels with an apply flag
 * that tells whether it is determined. Initialize puts the pairs into the controls, and the click
 * handlers update the flags of the check boxes in the record. OnOK runs GetControls and then
 * ValidateOptions, so the record already holds the new values when validation refuses. Controls
 * that a layout may lack are tested for before they are relied on.
 */
#include "core/dialogs/GTableOptionsDlg.h"

#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GTextUtils.h"
#include "core/objects/GStdObject.h"
#include "core/objects/GStdTypes.h"
#include "core/resources/GHelpPages.h"
#include "core/table/GUITable.h"

namespace
{
const int32_t kTableFontSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
}

GTableOptionsDlg::~GTableOptionsDlg() = default;

void GTableOptionsDlg::Initialize(void* view, SGUITableDlgOptions* options)
{
    fPlatformWindow = view;
    fOptions = options;
    if (fOptions == nullptr)
        return;
    SGUITableDlgOptions& o = *fOptions;
    OSTriStateSetState(view, kBoldCheckID, o.applyBold, o.bold);
    OSTriStateSetState(view, kItalicCheckID, o.applyItalic, o.italic);
    OSTriStateSetState(view, kBlackAndWhiteCheckID, o.applyBlackAndWhite, o.blackAndWhite);
    OSTriStateSetState(view, kAddNewDataCheckID, o.applyAddNewData, o.addNewData);

    // This platform offers no family list: it stays empty.
    OSSetListItems(view, kFamilyListID, std::vector<cppstring>(), o.fontName, -1);
    // The list gets the record's name as its text first; an undetermined name then has its
    // selection set to -1, so this must follow the filling.
    if (!o.applyFontName)
        OSSetListSelection(view, kFamilyListID, -1);
    std::vector<cppstring> sizes;
    for (int32_t size : kTableFontSizes)
        sizes.push_back(ConvertLongToString(size));
    OSSetListItems(view, kSizeListID, sizes, ConvertLongToString(o.fontSize), -1);
    if (!o.applyFontSize)
        OSSetListSelection(view, kSizeListID, -1);
    OSSetFontButton(view, kFontButtonID, o.applyFontName, o.fontName, o.applyFontSize, o.fontSize, o.applyBold, o.bold,
                    o.applyItalic, o.italic, true, false);

    // A layout without the column tree ends here, before the data sets are looked up.
    if (OSGetControlWidget(view, kColumnTreeID) == nullptr)
        return;
    GApplicationBrain* brain = GetAppBrain();
    GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr;
    // Without a brain or a data world the tree is filled from an empty list.
    const std::vector<uint32_t> dataSets = world != nullptr ? GetChildIDVector(world) : std::vector<uint32_t>();
    std::vector<uint32_t> expanded, ticked;
    // IDs that no longer lead to an object are dropped, so the ticks can be fewer than columnIDs.
    if (o.applyColumns && !o.columnIDs.empty())
        for (uint32_t id : o.columnIDs)
            if (GStdObject* column = FindObjectByID(id))
            {
                ticked.push_back(id);
                // Opens the data sets that hold ticked columns. Two ticked columns of one data set
                // put its ID into the list twice.
                if (column->GetParent() != nullptr && column->GetParent()->GetStdType() == kStdTypeDataSet)
                    expanded.push_back(column->GetParentID());
            }
    // With no data set found through a ticked column, all of them are opened.
    if (expanded.empty())
        expanded = dataSets;
    OSTreeFill(view, kColumnTreeID, dataSets, expanded, ticked);
}

void GTableOptionsDlg::GetControls()
{
    if (fOptions == nullptr)
        return;
    SGUITableDlgOptions& o = *fOptions;
    void* view = fPlatformWindow;
    OSTriStateGetState(view, kBoldCheckID, &o.applyBold, &o.bold);
    OSTriStateGetState(view, kItalicCheckID, &o.applyItalic, &o.italic);
    OSTriStateGetState(view, kBlackAndWhiteCheckID, &o.applyBlackAndWhite, &o.blackAndWhite);
    OSTriStateGetState(view, kAddNewDataCheckID, &o.applyAddNewData, &o.addNewData);
    // The place of this copy matters: bold and italic already hold what the check boxes say, while
    // the font name and size are still the ones given to the dialog.
    const SGUITableDlgOptions given = o;
    OSGetControlText(view, kFamilyListID, &o.fontName);
    cppstring sizeText;
    // Without the size list the text would stay empty, and converting it would overwrite the
    // record's size.
    if (OSGetControlWidget(view, kSizeListID) != nullptr)
    {
        OSGetControlText(view, kSizeListID, &sizeText);
        o.fontSize = ConvertStringToInt(sizeText);
    }
    // The font button decides once it shows a font; while it shows the
    // indeterminate text the font comes back as it was given.
    bool known[5] = {false, false, false, false, false};
    cppstring family;
    int size = 0;
    bool bold = false, italic = false;
    OSGetFontButton(view, kFontButtonID, &known[0], &family, &known[1], &size, &known[2], &bold, &known[3], &italic,
                    &known[4], nullptr);
    // Name, size, bold and italic must all be known; three of them are not enough. The fifth flag
    // is not consulted.
    if (known[0] && known[1] && known[2] && known[3])
    {
        o.applyFontName = o.applyFontSize = o.applyBold = o.applyItalic = true;
        o.fontName = family;
        // Sizes below 1 are raised to 1, so 0 becomes 1 and 12 stays 12.
        o.fontSize = size < 1 ? 1 : size;
        o.bold = bold;
        o.italic = italic;
    }
    else if (OSGetControlWidget(view, kFontButtonID) != nullptr)
    {
        // Takes back the name and size read from the lists above. In a layout without the font
        // button this branch is skipped and those readings stand.
        o.applyFontName = given.applyFontName;
        o.fontName = given.fontName;
        o.applyFontSize = given.applyFontSize;
        o.fontSize = given.fontSize;
        o.applyBold = given.applyBold;
        o.bold = given.bold;
        o.applyItalic = given.applyItalic;
        o.italic = given.italic;
    }

    std::vector<uint32_t> ticked;
    // An undetermined column list stays so until the ticks differ from it: with no IDs stored and
    // none ticked the flag remains off, and one tick turns it on. The comparison includes order,
    // so {4, 7} and {7, 4} differ.
    if (OSTreeGetCheckedIDs(view, kColumnTreeID, &ticked) && (o.applyColumns || ticked != o.columnIDs))
    {
        o.applyColumns = true;
        o.columnIDs = ticked;
    }
}

bool GTableOptionsDlg::OnOK()
{
    GetControls();
    return ValidateOptions();
}

bool GTableOptionsDlg::ValidateOptions()
{
    if (fOptions == nullptr)
        return true;
    const SGUITableDlgOptions copy = *fOptions;
    // A true result is the refusal here: the focus moves to the column tree, and the false
    // returned goes out through OnOK.
    if (GUITable::CheckTableOptionsHaveColumns(copy))
    {
        OSSetFocus(fPlatformWindow, kColumnTreeID);
        return false;
    }
    return true;
}

void GTableOptionsDlg::OnHelp() { OSDisplayHTMLHelpPage(kHelpPage); }

void GTableOptionsDlg::OnBoldClicked()
{
    // Only the apply flag is handed over; the check itself reaches the record in GetControls.
    if (fOptions != nullptr)
        OSTriStateOnClick(fPlatformWindow, kBoldCheckID, &fOptions->applyBold);
}

void GTableOptionsDlg::OnItalicClicked()
{
    if (fOptions != nullptr)
        OSTriStateOnClick(fPlatformWindow, kItalicCheckID, &fOptions->applyItalic);
}

void GTableOptionsDlg::OnBlackAndWhiteClicked()
{
    if (fOptions != nullptr)
        OSTriStateOnClick(fPlatformWindow, kBlackAndWhiteCheckID, &fOptions->applyBlackAndWhite);
}

void GTableOptionsDlg::OnAddNewDataClicked()
{
    if (fOptions != nullptr)
        OSTriStateOnClick(fPlatformWindow, kAddNewDataCheckID, &fOptions->applyAddNewData);
}

// Lookups of the menu definition and the menu texts that follow the state of
// the program.
#include <gtest/gtest.h>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/app/GDocument.h"
#include "core/collection/GMBLBrain.h"
#include "core/menus/GDynamicMenus.h"
#include "core/resources/GPreferences.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
// FILE: FNew, FOpN, Rcnt(Rcn: FSav, ExSb(ExTx)), sep, Quit
// EDIT: Undo, Redo, FNew (a second FNew with another text), Dele, ESwi
// right-button menu IDSX_RMB_PAGE: EPst, ECpy
const char* const kLookupMenus =
    "<?xml version=\"1.0\"?>\n<Menus><MenuBar>"
    "<MENUPOPUP MenuResourceID=\"FILE\" MenuName=\"IDSX_MENU_FILE\">"
    "<MENUITEM MenuResourceID=\"FNew\" MenuName=\"IDSX_MENU_NEW\" MenuHotKey=\"Ctrl+N\"/>"
    "<MENUITEM MenuResourceID=\"FOpN\" MenuName=\"IDSX_MENU_OPEN\"/>"
    "<MENUPOPUP MenuResourceID=\"Rcnt\" MenuName=\"IDSX_MENU_OPEN_RECENT\">"
    "<MENUITEM MenuResourceID=\"FSav\" MenuName=\"IDSX_MENU_SAVE\"/>"
    "<MENUPOPUP MenuResourceID=\"ExSb\" MenuName=\"IDSX_MENU_EXPORT_AS\">"
    "<MENUITEM MenuResourceID=\"ExTx\" MenuName=\"IDSX_MENU_CSV_FILE\" MenuHotKey=\"F7\"/>"
    "</MENUPOPUP></MENUPOPUP>"
    "<MENUITEM_SEPARATOR />"
    "<MENUITEM MenuResourceID=\"fset\" MenuName=\"IDSX_MENU_FILE_SETTINGS\"/>"
    "</MENUPOPUP>"
    "<MENUPOPUP MenuResourceID=\"EDIT\" MenuName=\"IDSX_MENU_EDIT\">"
    "<MENUITEM MenuResourceID=\"Undo\" MenuName=\"IDSX_MENU_UNDO\"/>"
    "<MENUITEM MenuResourceID=\"Redo\" MenuName=\"IDSX_MENU_REDO\"/>"
    "<MENUITEM MenuResourceID=\"FNew\" MenuName=\"IDSX_MENU_QUIT\"/>"
    "<MENUITEM MenuResourceID=\"Dele\" MenuName=\"IDSX_MENU_DELETE\"/>"
    "<MENUITEM MenuResourceID=\"ESwi\" MenuName=\"IDSX_MENU_EXPERIMENT_SWITCH\"/>"
    "</MENUPOPUP></MenuBar>"
    "<RMBMENUGROUP><MENUPOPUP MenuName=\"IDSX_RMB_PAGE\">"
    "<MENUITEM MenuResourceID=\"EPst\" MenuName=\"IDSX_MENU_PASTE\"/>"
    "<MENUITEM MenuResourceID=\"ECpy\" MenuName=\"IDSX_MENU_COPY\"/>"
    "</MENUPOPUP></RMBMENUGROUP></Menus>\n";

// Every test starts from its own GDynamicMenus, filled from kLookupMenus, so expected positions
// can be read off that text: FILE is menu 0 and EDIT is menu 1. Adding, removing or moving an
// entry there shifts the paths and list indexes expected below.
class MenuLookups : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // LoadMenusFileAt takes a path and not the text itself, so the definition goes to disk
        // first. A failed ASSERT in SetUp makes the framework skip the test body, so no lookup
        // runs on a half-loaded tree.
        std::string path = fFolder.WriteFile("Menus.xml", kLookupMenus);
        ASSERT_TRUE(fMenus.LoadMenusFileAt(Wide(path)));
        // The count is two although the text defines three outer popups: the one in RMBMENUGROUP
        // is kept in a list apart from the menu bar.
        ASSERT_EQ(fMenus.GetMenuBar().size(), 2u);
    }
    TempFolder fFolder;
    GDynamicMenus fMenus;
};

// FNew occurs twice on purpose, first in FILE with Ctrl+N and again in EDIT with the quit text and
// no hot key. The walk visits a node before its children and FILE before EDIT, so the FILE entry
// has to win.
TEST_F(MenuLookups, TextByIDIsTheFirstInPreOrderAndFindsNestedItems)
{
    // The outputs start with values that no entry has, so a call that reported success without
    // writing them would show up.
    cppstring text = L"unchanged";
    cppstring hotKey = L"unchanged";
    bool found = true;
    fMenus.GetMenuTextByID(fMenus.GetMenuBar(), L"FNew", &text, &hotKey, &found);
    EXPECT_TRUE(found);
    EXPECT_EQ(text, S(L"IDSX_MENU_NEW"));
    EXPECT_EQ(hotKey, L"Ctrl+N");

    // ExTx lies three levels below its top menu (FILE, Rcnt, ExSb, ExTx), which a search of the
    // menus' direct children would miss.
    fMenus.GetMenuTextByID(fMenus.GetMenuBar(), L"ExTx", &text, &hotKey, &found);
    EXPECT_TRUE(found);
    EXPECT_EQ(text, S(L"IDSX_MENU_CSV_FILE"));
    EXPECT_EQ(hotKey, L"F7");

    // A miss leaves the outputs as they were; the comparison is exact.
    text = L"kept";
    // The flag is still true from the lookup before, so the check that follows proves that a miss
    // writes false and does not merely leave the flag alone.
    fMenus.GetMenuTextByID(fMenus.GetMenuBar(), L"fnew", &text, &hotKey, &found);
    EXPECT_FALSE(found);
    EXPECT_EQ(text, L"kept");
    // A menu ID itself is a node too.
    fMenus.GetMenuTextByID(fMenus.GetMenuBar(), L"EDIT", &text, &hotKey, &found);
    EXPECT_TRUE(found);
    EXPECT_EQ(text, S(L"IDSX_MENU_EDIT"));
}

// ThrowingProcessExit turns the exit that follows an internal error into a ProcessExit exception,
// so one test can go through several failures. The assert state is reset after each throw, so that
// one failure has no influence on how the next is handled.
TEST_F(MenuLookups, MissingOutputIsAnInternalError)
{
    ThrowingProcessExit exits;
    ScriptedDialogs dialogs;
    cppstring text;
    bool found = false;
    EXPECT_THROW(fMenus.GetMenuTextByID(fMenus.GetMenuBar(), L"FNew", &text, nullptr, &found), ProcessExit);
    ResetAssertStateForTesting();
    std::vector<cppstring> texts;
    std::vector<int32_t> numbers;
    // Text and number lists are valid here, which leaves the null ID list as the sole reason for
    // the error: a caller must pass all three even if it needs just one.
    EXPECT_THROW(fMenus.GetSubMenuList(S(L"IDSX_MENU_FILE"), &texts, &numbers, nullptr), ProcessExit);
    ResetAssertStateForTesting();
    EXPECT_THROW(fMenus.GetTextForMenuItem(L"EPst"), ProcessExit);   // only in a right-button menu
    ResetAssertStateForTesting();
}

// The three lists run in parallel: index i describes the same entry in each. They hold direct
// children alone, so FILE gives five (FNew, FOpN, Rcnt, the separator, fset) and what lies inside
// Rcnt is not listed.
TEST_F(MenuLookups, SubMenuListGivesTextsNumbersAndIDs)
{
    // Old entries are put in to show that the call replaces the contents. If it appended, there
    // would be six texts and not five.
    std::vector<cppstring> texts = {L"old"};
    std::vector<int32_t> numbers = {7};
    std::vector<MenuCommandID> ids = {L"old"};
    fMenus.GetSubMenuList(S(L"IDSX_MENU_FILE"), &texts, &numbers, &ids);
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[0], S(L"IDSX_MENU_NEW"));
    EXPECT_EQ(ids[2], L"Rcnt");
    // The number is the packed ID: 'F' 0x46, 'O' 0x4F, 'p' 0x70 and 'N' 0x4E with the first
    // character lowest make 0x4E704F46, which still fits a signed 32-bit value.
    EXPECT_EQ(numbers[1], int32_t(OSGetResourceIDFromKey(L"FOpN")));
    EXPECT_EQ(texts[3], L"");   // the separator
    // A separator keeps its slot with an empty text, number 0 and an empty ID. Leaving it out
    // would move fset to index 3 and break the match between list index and menu position.
    EXPECT_EQ(numbers[3], 0);
    EXPECT_EQ(ids[3], L"");

    // A nested submenu is found by its text too.
    fMenus.GetSubMenuList(S(L"IDSX_MENU_EXPORT_AS"), &texts, &numbers, &ids);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(ids[0], L"ExTx");

    // The lists still hold the ExTx entry at this point. An unknown text clears them and is no
    // internal error, so a caller sees an empty menu and a missing one alike.
    fMenus.GetSubMenuList(L"No such menu", &texts, &numbers, &ids);
    EXPECT_TRUE(texts.empty());
    EXPECT_TRUE(numbers.empty());
    EXPECT_TRUE(ids.empty());
}

// A path holds one zero-based child index per level, starting at the menu bar. The search goes by
// shown text and not by ID, which is how the second FNew can be reached at all: its text is that
// of IDSX_MENU_QUIT.
TEST_F(MenuLookups, ItemPathsInTheMenuBarAndInRightButtonMenus)
{
    // Traced for the CSV entry: FILE is menu 0, Rcnt its child 2, ExSb child 1 of Rcnt and ExTx
    // child 0 of ExSb, giving {0, 2, 1, 0}.
    const struct
    {
        const wchar_t* key;
        std::vector<int32_t> path;
    } cases[] = {
        {L"IDSX_MENU_FILE", {0}},
        {L"IDSX_MENU_REDO", {1, 1}},
        {L"IDSX_MENU_QUIT", {1, 2}},   // third entry of the second menu
        {L"IDSX_MENU_CSV_FILE", {0, 2, 1, 0}},
    };
    for (const auto& c : cases)
    {
        std::vector<int32_t> path;
        EXPECT_TRUE(fMenus.GetMenuItemPath(S(c.key), &path)) << c.key;
        EXPECT_EQ(path, c.path) << c.key;
    }

    // A miss leaves the path untouched, unlike GetSubMenuList, which empties its outputs. Callers
    // have to go by the result, as an old path looks just like a found one.
    std::vector<int32_t> path = {9, 9};
    EXPECT_FALSE(fMenus.GetMenuItemPath(L"No such item", &path));
    EXPECT_EQ(path, (std::vector<int32_t>{9, 9}));
    // The text does exist in FILE, so it is the null path that gives false here, without the
    // internal error that GetMenuTextByID raises for a missing output.
    EXPECT_FALSE(fMenus.GetMenuItemPath(S(L"IDSX_MENU_NEW"), nullptr));

    cppstring page = S(L"IDSX_RMB_PAGE");
    // With a menu name given, the search runs in that right-button menu and the path starts inside
    // it. Copy is the second entry of the page menu, so the path is {1}, with no index for the
    // menu itself.
    EXPECT_TRUE(fMenus.GetMenuItemPath(S(L"IDSX_MENU_COPY"), &path, &page));
    EXPECT_EQ(path, (std::vector<int32_t>{1}));
    cppstring missing = L"NoSuchRMBMenu";
    EXPECT_FALSE(fMenus.GetMenuItemPath(S(L"IDSX_MENU_COPY"), &path, &missing));
    EXPECT_EQ(path, (std::vector<int32_t>{1}));
}

// FSav is inside Rcnt, so the text search has to go down into submenus, and the record it returns
// still carries the ID to run.
TEST_F(MenuLookups, FindByTextIsDepthFirst)
{
    const MenuItemRecord* node = fMenus.FindMenuItemByText(S(L"IDSX_MENU_SAVE"));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->commandID, L"FSav");
    EXPECT_EQ(fMenus.FindMenuItemByText(S(L"IDSX_MENU_PASTE")), nullptr);   // right-button menus are apart
    ASSERT_NE(fMenus.FindMenuItemByID(L"FNew"), nullptr);
    EXPECT_EQ(fMenus.FindMenuItemByID(L"FNew")->text, S(L"IDSX_MENU_NEW"));
}

// The loaded file does define FNew, yet the result is empty. To get from a number back to an ID,
// use MenuCommandIDFromNumber.
TEST_F(MenuLookups, KeyMappingIsEmpty) { EXPECT_EQ(OSGetKeyFromResourceID(L"FNew"), L""); }

TEST_F(MenuLookups, TextsWithoutADocumentComeFromTheFile)
{
    // This is a precondition: with a brain present, fset and Undo would take their texts from the
    // document and the undo state, as the next test shows.
    ASSERT_EQ(GetAppBrain(), nullptr);
    EXPECT_EQ(fMenus.GetTextForMenuItem(L"fset"), S(L"IDSX_MENU_FILE_SETTINGS"));
    EXPECT_EQ(fMenus.GetTextForMenuItem(L"Undo"), S(L"IDSX_MENU_UNDO"));
    EXPECT_EQ(fMenus.GetTextForMenuItem(L"FOpN"), S(L"IDSX_MENU_OPEN"));
}

TEST_F(MenuLookups, TextsThatFollowTheDocument)
{
    ScopedAppBrain brain;
    ASSERT_NE(brain.Get()->GetDocument(), nullptr);
    GDocument* document = brain.Get()->GetDocument();

    // The expected text is put together from three parts: a resource prefix, the document's
    // display name without its extension, and the ellipsis.
    EXPECT_EQ(fMenus.GetTextForMenuItem(L"fset"),
              S(L"IDSX_FILE_SETTINGS_MENU_TEXT") + GetFileNameWithoutExtension(document->GetFileNameForDisplay()) +
                  S(L"IDSX_ELLIPSIS"));
    // Items without a text of their own keep the file's text.
    EXPECT_EQ(fMenus.GetTextForMenuItem(L"FOpN"), S(L"IDSX_MENU_OPEN"));
    EXPECT_EQ(fMenus.GetTextForMenuItem(L"Dele"), S(L"IDSX_MENU_DELETE"));

    // Both counts must be zero first, because a recorded step would replace the cannot-undo and
    // cannot-redo texts checked below.
    ASSERT_EQ(brain.Get()->GetUndoCount(), 0u);
    ASSERT_EQ(brain.Get()->GetRedoCount(), 0u);
    GPreferences* prefs = GetAppPrefs();
    ASSERT_NE(prefs, nullptr);
    // The preferences object is reached through a global getter, so the old value is kept and put
    // back. The checks in between are EXPECTs for that reason: a failing ASSERT would return
    // before the value is restored.
    const int32_t saved = prefs->UndoLevels;
    prefs->UndoLevels = 0;
    // Nothing can be undone in either case, but the text tells why: one for undo levels set to 0,
    // another for levels that are available with nothing recorded yet.
    EXPECT_EQ(fMenus.GetTextForMenuItem(L"Undo"), S(L"IDSX_CANT_UNDO_LEVELS_0"));
    prefs->UndoLevels = 3;
    EXPECT_EQ(fMenus.GetTextForMenuItem(L"Undo"), S(L"IDSX_CANT_UNDO"));
    prefs->UndoLevels = saved;
    EXPECT_EQ(fMenus.GetTextForMenuItem(L"Redo"), S(L"IDSX_CANT_REDO"));

    // One recorded step is enough to switch Undo to the brain's own text, which contains the name
    // given here.
    brain.Get()->RecordComboUndo(S(L"IDSX_LOCKUNLOCK"), false, false);
    ASSERT_EQ(brain.Get()->GetUndoCount(), 1u);
    EXPECT_EQ(fMenus.GetTextForMenuItem(L"Undo"), brain.Get()->GetUndoMenuText());
    EXPECT_NE(fMenus.GetTextForMenuItem(L"Undo").find(S(L"IDSX_LOCKUNLOCK")), cppstring::npos);
}

// The menu text follows the units of the columns in the data world. Celsius alone offers
// Fahrenheit, while Fahrenheit, Kelvin and a mixture all offer Celsius, and without a temperature
// column the neutral text stays.
TEST_F(MenuLookups, TheTemperatureSwitchNamesTheScaleItGoesTo)
{
    ScopedAppBrain brain;
    GDataWorld* world = brain.Get()->GetDataWorld();
    const cppstring celsius = S(L"IDSX_SENSORMAP_UNITS_CELSIUS");
    const cppstring fahrenheit = S(L"IDSX_SENSORMAP_UNITS_FARENHEIT");
    const cppstring kelvin = S(L"IDSX_SENSORMAP_UNITS_KELVIN");
    // The current column holds the coordinator's result: 0 for no temperature column, 1 for
    // several scales together, 2 Celsius, 3 Fahrenheit, 4 Kelvin. Other units do not count as a
    // mixture: Celsius, "s", Celsius is still 2.
    const struct
    {
        const char* what;
        std::vector<cppstring> units;
        int current;
        const wchar_t* key;
    } cases[] = {
        {"no temperature column", {L"m", L"s"}, 0, L"IDSX_MENU_EXPERIMENT_SWITCH"},
        {"Celsius", {celsius, L"s", celsius}, 2, L"IDSX_MENU_EXPERIMENT_SWITCH_TO_FARENHEIGHT"},
        {"Fahrenheit", {fahrenheit}, 3, L"IDSX_MENU_EXPERIMENT_SWITCH_TO_CELSIUS"},
        {"Kelvin", {L"s", kelvin}, 4, L"IDSX_MENU_EXPERIMENT_SWITCH_TO_CELSIUS"},
        {"mixed", {celsius, kelvin}, 1, L"IDSX_MENU_EXPERIMENT_SWITCH_TO_CELSIUS"},
        // A unit text that only contains a scale's is no temperature.
        {"look-alike", {celsius + L"/s"}, 0, L"IDSX_MENU_EXPERIMENT_SWITCH"},
    };
    GMBLBrain* coordinator = brain.Get()->GetMBLBrain();
    ASSERT_NE(coordinator, nullptr);
    for (const auto& c : cases)
    {
        GDataSet* dataSet = world->NewDataSet(L"Run 1");
        int n = 0;
        for (const cppstring& units : c.units)
            AddNamedColumn(dataSet, L"C" + std::to_wstring(++n), {1.0})->SetUnits(units);
        EXPECT_EQ(coordinator->GetCurrentTemperatureSetting(), c.current) << c.what;
        EXPECT_EQ(fMenus.GetTextForMenuItem(L"ESwi"), S(c.key)) << c.what;
        // The data set has to go before the next case. If the Celsius columns stayed, the
        // Fahrenheit case would see two scales and give 1 in place of 3.
        world->DeleteAllChildren();
    }
}
}  // namespace

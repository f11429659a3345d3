/*
 * Checks the list of font families, the lookup of a single name, the default font, and how
 * GFontSpec treats missing names when set directly or read back from a stream. The expected values
 * are derived at run time from the families installed on the machine, so the tests assume at least
 * one family but no particular one. The main window must exist first, since its Pango context
 * supplies the list.
 */
#include <gtest/gtest.h>

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <algorithm>
#include <sstream>

#include "core/app/GApplicationBrain.h"
#include "core/drawing/GDrawing.h"
#include "core/objects/GFileIO.h"
#include "core/resources/GFontSpec.h"
#include "core/foundation/GTextUtils.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/GtkTestSupport.h"
#include "gui/shell/LXMainWindow.h"
#include "gui/shell/LXToolkitUtils.h"

namespace
{
// The toolkit, the shipped strings and one main window for the whole run;
// the font families come from the window's text layout context.
class FontEnvironment : public GtkTestEnvironment
{
public:
    void SetUp() override
    {
        // Set before the base class starts, and removed only after it has shut down. It is created
        // here because the environment object itself is constructed during static initialisation.
        fTop = new ScopedTopLevelFolder(TestTopLevelFolder());
        GtkTestEnvironment::SetUp();
    }
    void TearDown() override
    {
        GtkTestEnvironment::TearDown();
        delete fTop;
        fTop = nullptr;
    }

private:
    ScopedTopLevelFolder* fTop = nullptr;
};

testing::Environment* const gEnvironment = testing::AddGlobalTestEnvironment(new FontEnvironment);

const cppstring kMissingFamily = L"No Such Family Kelmora 7";

bool Contains(const std::vector<cppstring>& list, const cppstring& name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

// The families the window's context reports, asked of the toolkit directly.
std::vector<cppstring> WindowFamilies()
{
    std::vector<cppstring> names;
    PangoFontFamily** families = nullptr;
    int count = 0;
    // Pango allocates only the array for the caller, so the array is freed below while the
    // families are left alone.
    pango_context_list_families(GetMainWindow()->get_pango_context()->gobj(), &families, &count);
    for (int i = 0; i < count; ++i)
        names.push_back(ConvertUTF8ToWide(pango_font_family_get_name(families[i])));
    g_free(families);
    return names;
}

class FontFamilyTest : public testing::Test
{
protected:
    ScopedAppBrain fBrain;
};
}

TEST_F(FontFamilyTest, FamiliesComeFromTheMainWindowAndAreKept)
{
    ASSERT_NE(GetMainWindow(), nullptr);
    const std::vector<cppstring>& families = GetFontFamilyNames();
    ASSERT_FALSE(families.empty());
    EXPECT_EQ(families, WindowFamilies());
    // The same address on a second call shows that the list is kept and not rebuilt.
    EXPECT_EQ(&GetFontFamilyNames(), &families);
    EXPECT_FALSE(Contains(families, kMissingFamily));
}

TEST_F(FontFamilyTest, FontExistsIsAnExactMatch)
{
    const std::vector<cppstring>& families = GetFontFamilyNames();
    ASSERT_FALSE(families.empty());
    for (const cppstring& family : families)
        EXPECT_TRUE(OSFontExists(family)) << family;
    EXPECT_FALSE(OSFontExists(kMissingFamily));
    EXPECT_FALSE(OSFontExists(L""));

    const cppstring installed = families.front();
    cppstring upper = installed;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](wchar_t c) { return wchar_t(std::towupper(c)); });
    // Upper case proves something only if it changes the name and the result is not itself an
    // installed family.
    if (upper != installed && !Contains(families, upper))
    {
        EXPECT_FALSE(OSFontExists(upper)) << upper;
    }
    if (!Contains(families, installed + L" "))
    {
        EXPECT_FALSE(OSFontExists(installed + L" "));
    }
}

TEST_F(FontFamilyTest, DefaultFontIsTheConfiguredFamilyWhenInstalled)
{
    const std::vector<cppstring>& families = GetFontFamilyNames();
    ASSERT_FALSE(families.empty());
    // The shipped setting names the generic sans-serif family.
    const cppstring expected = Contains(families, L"Sans") ? cppstring(L"Sans") : families.front();
    // The default is Sans if listed, otherwise the first family; a new GFontSpec starts with the
    // same name.
    EXPECT_EQ(OSDefaultFontName(), expected);
    EXPECT_EQ(GFontSpec().Name, expected);
}

TEST_F(FontFamilyTest, SetFontNameKeepsInstalledFamiliesOnly)
{
    const std::vector<cppstring>& families = GetFontFamilyNames();
    ASSERT_FALSE(families.empty());
    GFontSpec font;
    for (const cppstring& family : families)
    {
        font.SetFontName(family);
        EXPECT_EQ(font.Name, family);
    }
    font.SetFontName(kMissingFamily);
    EXPECT_EQ(font.Name, OSDefaultFontName());
    // An empty name is kept as it is, unlike a missing family, which is replaced by the default.
    font.SetFontName(L"");
    EXPECT_EQ(font.Name, L"");
}

TEST_F(FontFamilyTest, FontElementWithAnInstalledAndAMissingName)
{
    const cppstring installed = GetFontFamilyNames().back();
    struct Case
    {
        cppstring name;
        cppstring expected;
    };
    const Case cases[] = {{installed, installed}, {kMissingFamily, OSDefaultFontName()}};
    for (const Case& c : cases)
    {
        GFontSpec font;
        // Assigned directly, since SetFontName would replace the missing family before it could be
        // written.
        font.Name = c.name;
        std::wostringstream out;
        // This nesting level is global, so it is reset to keep the output independent of earlier
        // writes.
        gTagNestingLevel = 0;
        font.WriteToXMBLStream(&out);
        std::wistringstream in(out.str());
        GFileIO reader(&in, 0, L"font");
        // Reads the opening font tag, so that ReadFromFile continues with the contents of the
        // element.
        ASSERT_EQ(reader.GetNextTag(), int(kTagFont));
        GFontSpec back;
        // A new GFontSpec already holds the default name, which would hide a reader that set
        // nothing in the missing-family case.
        back.Name.clear();
        back.ReadFromFile(&reader);
        EXPECT_EQ(back.Name, c.expected) << c.name;
    }
}

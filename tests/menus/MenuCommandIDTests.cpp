// Command IDs: the fixed set, their numeric form and the names of run-time
// menu items.
#include <gtest/gtest.h>

#include <set>

#include "core/menus/GMenuCommandIDs.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
TEST(MenuCommandIDs, FixedSetHas302DistinctFourCharacterIDs)
{
    const std::vector<MenuCommandID>& ids = GetMenuCommandIDs();
    ASSERT_EQ(ids.size(), 302u);
    std::set<cppstring> distinct(ids.begin(), ids.end());
    EXPECT_EQ(distinct.size(), ids.size());
    for (const MenuCommandID& id : ids)
        EXPECT_EQ(id.size(), 4u) << id;
}

TEST(MenuCommandIDs, RunsOpenWithTheTopLevelMenusInOrder)
{
    // Position of each menu ID in the order of creation.
    const std::vector<std::pair<const wchar_t*, size_t>> runs = {
        {L"FILE", 0},   {L"EDIT", 33},  {L"EXPR", 56},  {L"DATA", 124}, {L"ANLZ", 145},
        {L"INST", 166}, {L"OPTS", 191}, {L"PAGE", 221}, {L"HELP", 253}, {L"DEBG", 258},
    };
    const std::vector<MenuCommandID>& ids = GetMenuCommandIDs();
    for (const auto& run : runs)
    {
        ASSERT_LT(run.second, ids.size());
        EXPECT_EQ(ids[run.second], run.first);
    }
    EXPECT_EQ(ids.back(), L"AMHe");
}

TEST(MenuCommandIDs, CaseAndLengthMakeDifferentCommands)
{
    EXPECT_NE(MenuIDs::HLHe, MenuIDs::HlHe);
    EXPECT_NE(MenuIDs::AdOO, MenuIDs::AdOo);
    EXPECT_NE(MenuIDs::HSOp, MenuIDs::HsOp);
    EXPECT_NE(MenuIDs::InTg, MenuIDs::Intg);
    EXPECT_NE(MenuIDs::TAHe, MenuIDs::TaHe);
    EXPECT_EQ(MenuIDs::fset, L"fset");
    EXPECT_TRUE(IsFixedMenuCommandID(L"fset"));
    EXPECT_FALSE(IsFixedMenuCommandID(L"FSET"));
    EXPECT_FALSE(IsFixedMenuCommandID(L"FNe"));
    EXPECT_FALSE(IsFixedMenuCommandID(L"FNew "));
}

TEST(MenuCommandIDs, ResourceIDFromKey)
{
    const struct
    {
        const wchar_t* key;
        uint32_t number;
    } cases[] = {
        {L"FNew", 0x77654E46u},   // 'F' in the lowest byte
        {L"12a4", 0x34613231u},   // one non-digit is enough for the packed form
        {L"1234", 1234u},         // four digits read as a number
        {L"0042", 42u},
        {L"123", 123u},           // other lengths: decimal when all digits
        {L"12345", 12345u},
        {L"12x", 0u},
        {L"FNewX", 0u},
        {L"", 0u},
        {L"Top_", 0x5F706F54u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OSGetResourceIDFromKey(c.key), c.number) << c.key;
    // Only the low byte of a character counts: U+0146 packs as "F", and
    // U+0131 counts as the digit "1".
    EXPECT_EQ(OSGetResourceIDFromKey(cppstring(L"\x0146" L"New")), 0x77654E46u);
    EXPECT_EQ(OSGetResourceIDFromKey(cppstring(L"\x0131" L"234")), 0u);
}

TEST(MenuCommandIDs, EveryFixedIDSurvivesTheNumericRoundTrip)
{
    for (const MenuCommandID& id : GetMenuCommandIDs())
        EXPECT_EQ(MenuCommandIDFromNumber(OSGetResourceIDFromKey(id)), id);
}

TEST(MenuCommandIDs, RunTimeItemNamesNeverEqualAFixedID)
{
    // The names the menus would have made without the prefix collide.
    for (const wchar_t* clash : {L"Rcn1", L"PAP1", L"DDS1", L"DDH1", L"DDO1", L"DSO1", L"DDE1", L"DCO1", L"DCO2", L"IC01"})
        EXPECT_TRUE(IsFixedMenuCommandID(clash)) << clash;

    for (const cppstring& family : GetDynamicMenuFamilies())
        for (int width : {0, 2})
            for (int n = 0; n < 1000; ++n)
            {
                MenuCommandID name = MakeDynamicMenuItemName(family, n, width);
                ASSERT_FALSE(IsFixedMenuCommandID(name)) << name;
                cppstring parsedFamily;
                int parsed = -1;
                ASSERT_TRUE(ParseDynamicMenuItemName(name, &parsedFamily, &parsed)) << name;
                EXPECT_EQ(parsedFamily, family);
                EXPECT_EQ(parsed, n);
            }
}

TEST(MenuCommandIDs, RunTimeItemNameFormat)
{
    EXPECT_EQ(MakeDynamicMenuItemName(L"Rcn", 0), L"_Rcn0");
    EXPECT_EQ(MakeDynamicMenuItemName(L"IC", 1, 2), L"_IC01");
    EXPECT_EQ(MakeDynamicMenuItemName(L"ICsub", 12, 2), L"_ICsub12");
    EXPECT_EQ(MakeDynamicMenuItemName(L"Tsz", 72), L"_Tsz72");
    EXPECT_EQ(MakeDynamicMenuItemNameUTF8(L"PAP", 123456), "_PAP123456");
    // Growing strings: a long family and a large number are kept whole.
    cppstring longFamily(300, L'x');
    EXPECT_EQ(MakeDynamicMenuItemName(longFamily, 2147483647).size(), 1 + 300 + 10u);

    for (const wchar_t* notDynamic : {L"Rcn1", L"_", L"_Rcn", L"_5", L"Coll", L""})
        EXPECT_FALSE(ParseDynamicMenuItemName(notDynamic)) << notDynamic;
}
}  // namespace

/*
 * Checks the exact text, spaces included, of the footer strings built for a page and for a
 * numbered sheet. The fixture fills a document and the preferences with known text and fixes clock
 * and zone; a case then sets the footer switches through Use and compares the string returned.
 */
#include "tests/support/PrintingTestSupport.h"

#include <string>

namespace
{
// The footer preferences of one case; the rest of the text is the fixture's:
// name "Ann", comment "Lab 3", page 2 "Motion" of three, file "Run 4.cmbl",
// the clock at 5 March 2024, 14:07 UTC.
struct FooterCase
{
    const char* name;
    bool showFooter;
    bool title;
    bool number;
    bool date;
    bool fileName;
    const wchar_t* expected;
};

class Footers : public PrintingTest
{
protected:
    Footers()
    {
        AddPage(L"Motion");
        AddPage(L"Forces");
        SetTitle(FirstPage(), L"Current");
        Prefs()->FooterName = L"Ann";
        Prefs()->FooterComment = L"Lab 3";
        Document()->FileName = L"Run 4.cmbl";
    }
    // Sets all five switches, so nothing carries over from the previous case in a loop; name and
    // expected are not read here.
    void Use(const FooterCase& c)
    {
        Prefs()->ShowFooter = c.showFooter;
        Prefs()->ShowFooterPageTitle = c.title;
        Prefs()->ShowFooterPageNumber = c.number;
        Prefs()->ShowFooterDate = c.date;
        Prefs()->ShowFooterFileName = c.fileName;
    }
    // The index counts from zero, so index 1 is the page whose footer shows (2).
    GPage* Motion() const { return Document()->GetPageAt(1); }

    // The expected 14:07 depends on both members: the zone keeps the hour from shifting with the
    // machine's setting, and the clock keeps the date constant.
    ScopedTimeZone fZone{"UTC"};
    ScopedClock fClock{1709647620};
};

// Name, comment and title are followed by two spaces and the number by one, while date and file
// name are preceded by two. Number then date therefore gives three spaces: "(2) " plus "  03/05/24
// 14:07".
TEST_F(Footers, EachFieldJoinsInItsPlace)
{
    const FooterCase cases[] = {
        {"footer off", false, true, true, true, true, L""},
        {"name and comment only", true, false, false, false, false, L"Ann  Lab 3  "},
        {"title", true, true, false, false, false, L"Ann  Lab 3  Motion  "},
        {"number", true, false, true, false, false, L"Ann  Lab 3  (2) "},
        {"date", true, false, false, true, false, L"Ann  Lab 3    03/05/24 14:07"},
        {"file name", true, false, false, false, true, L"Ann  Lab 3    Run 4"},
        {"everything", true, true, true, true, true, L"Ann  Lab 3  Motion  (2)   03/05/24 14:07  Run 4"},
    };
    for (const FooterCase& c : cases)
    {
        Use(c);
        EXPECT_EQ(GetFooterString(Brain(), Motion()), c.expected) << c.name;
    }
}

// Both fields keep their separator when empty, 2 + 2 = 4 spaces.
TEST_F(Footers, EmptyNameAndCommentGiveTwoDoubleSpaces)
{
    Prefs()->FooterName.clear();
    Prefs()->FooterComment.clear();
    Use({"", true, false, false, false, false, L""});
    EXPECT_EQ(GetFooterString(Brain(), Motion()), L"    ");
}

// Unlike name and comment, an empty title drops its two spaces even with its switch on.
TEST_F(Footers, APageWithoutATitleAddsNoSeparator)
{
    GPage* untitled = AddPage(L"");
    Use({"", true, true, true, false, false, L""});
    EXPECT_EQ(GetFooterString(Brain(), untitled), L"Ann  Lab 3  (4) ");
}

// Only the last extension goes, so the inner ".v2" stays.
TEST_F(Footers, TheFileNameLosesItsFolderAndExtension)
{
    Document()->FileName = L"runs/week 3/Cart.v2.cmbl";
    Use({"", true, false, false, false, true, L""});
    EXPECT_EQ(GetFooterString(Brain(), Motion()), L"Ann  Lab 3    Cart.v2");
}

// The number is the 7 passed in, and the title is the first page's, not Motion's. The last
// argument changes nothing while the footer is on.
TEST_F(Footers, NumberedFootersCountTheSheetAndTakeTheCurrentPagesTitle)
{
    const FooterCase cases[] = {
        {"footer on", true, true, true, false, false, L"Ann  Lab 3  Current  (7) "},
        {"everything", true, true, true, true, true, L"Ann  Lab 3  Current  (7)   03/05/24 14:07  Run 4"},
    };
    for (const FooterCase& c : cases)
    {
        Use(c);
        EXPECT_EQ(GetNumberedFooterString(Brain(), 7, false), c.expected) << c.name;
        EXPECT_EQ(GetNumberedFooterString(Brain(), 7, true), c.expected) << c.name;
    }
}

// The other four switches are on here to show that ShowFooter overrides them.
TEST_F(Footers, WithTheFooterOffOnlyTheLocalizedPageNumberIsLeftWhenAskedFor)
{
    Use({"", false, true, true, true, true, L""});
    EXPECT_EQ(GetNumberedFooterString(Brain(), 12, true), L"Page 12");
    EXPECT_EQ(GetNumberedFooterString(Brain(), 12, false), L"");
}
}   // namespace

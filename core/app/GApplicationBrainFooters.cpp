// The footer line of printed pages and sheets, from the footer preferences.
#include "core/app/GApplicationBrain.h"

#include "core/foundation/GAssert.h"
#include "core/app/GDocument.h"
#include "core/pages/GPage.h"
#include "core/resources/GPreferences.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"

namespace
{
// The separators are fetched each time: a strings file read later wins.
cppstring BuildFooter(const GPreferences& prefs, const GPage* titlePage, const GDocument* document, uint32_t number)
{
    const cppstring twoSpaces = GetStringByKey(L"IDSX_TWOSPACES");
    // The name and the comment bring their separators with them even when they are empty, so the
    // later parts still start after two separators.
    cppstring footer = prefs.FooterName + twoSpaces + prefs.FooterComment + twoSpaces;
    // An untitled page adds neither title nor separator, so no gap is left for it.
    if (prefs.ShowFooterPageTitle && titlePage != nullptr && !titlePage->GetTitle().empty())
        footer += titlePage->GetTitle() + twoSpaces;
    if (prefs.ShowFooterPageNumber)
        footer += GetStringByKey(L"IDSX_LPAREN") + ConvertUnsignedLongToString(number) +
                  GetStringByKey(L"IDSX_RPAREN") + GetStringByKey(L"IDSX_SPACE");
    if (prefs.ShowFooterDate)
        footer += twoSpaces + OSGetDateTimeText();
    // Without a document the name is empty, but its separator is still added.
    if (prefs.ShowFooterFileName)
        footer += twoSpaces + (document != nullptr ? GetFileNameWithoutExtension(document->FileName) : cppstring());
    return footer;
}
}

cppstring GetFooterString(GApplicationBrain* brain, GPage* page)
{
    OSAssert(brain != nullptr && brain->GetPreferences() != nullptr, "GApplicationBrain", "GetFooterString",
             __LINE__);
    const GPreferences& prefs = *brain->GetPreferences();
    if (!prefs.ShowFooter)
        return cppstring();
    const GDocument* document = brain->GetDocument();
    // The number stays 0 when page numbers are off; BuildFooter does not print it then, so the
    // document and page are required only when it is shown.
    uint32_t number = 0;
    if (prefs.ShowFooterPageNumber)
    {
        OSAssert(document != nullptr && page != nullptr, "GApplicationBrain", "GetFooterString", __LINE__);
        // The number comes from the page's place in the document, looked up by its ID, unlike
        // GetNumberedFooterString, which prints the caller's n.
        number = uint32_t(document->GetPageNumberOfID(page->GetID()));
    }
    return BuildFooter(prefs, page, document, number);
}

// For sheets that the caller counts itself. With the footer on, showNumber is ignored and the
// footer preferences decide whether n appears; the title is the active page's.
cppstring GetNumberedFooterString(GApplicationBrain* brain, uint32_t n, bool showNumber)
{
    OSAssert(brain != nullptr && brain->GetPreferences() != nullptr, "GApplicationBrain", "GetNumberedFooterString",
             __LINE__);
    const GPreferences& prefs = *brain->GetPreferences();
    if (prefs.ShowFooter)
    {
        const GDocument* document = brain->GetDocument();
        if (prefs.ShowFooterPageNumber)
            OSAssert(document != nullptr, "GApplicationBrain", "GetNumberedFooterString", __LINE__);
        return BuildFooter(prefs, brain->GetActivePage(), document, n);
    }
    // With the footer off, a caller can still ask for a bare page number: n takes the place of the
    // substitute text inside the page-number string.
    if (showNumber)
        return ReplaceAll(GetStringByKey(L"IDSX_PAGE_NUMBER"), GetStringByKey(L"IDSX_PAGE_NUMBER_SUB"),
                          ConvertUnsignedLongToString(n));
    return cppstring();
}

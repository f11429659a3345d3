#include "GDocument.h"

#include "GPage.h"
#include "GStringTable.h"

GDocument::GDocument(GStdObject* parent, bool createFirstPage) : GStdObject(kStdTypeDocument, parent)
{
    if (createFirstPage)
        CreateFirstPage();
}

GDocument::~GDocument() = default;

void GDocument::CreateFirstPage()
{
    AppendChild(new GPage(this));
    if (fCurrentPageIndex < 0)
        fCurrentPageIndex = 0;
}

uint32_t GDocument::GetPageCount() const { return uint32_t(GetChildrenOfType(kStdTypePage).size()); }

GPage* GDocument::GetPageAt(uint32_t index) const
{
    std::vector<GStdObject*> pages = GetChildrenOfType(kStdTypePage);
    if (pages.empty())
        return nullptr;
    if (index >= pages.size())
        index = 0;
    return static_cast<GPage*>(pages[index]);
}

GPage* GDocument::GetCurrentPage() const
{
    return fCurrentPageIndex < 0 ? nullptr : GetPageAt(uint32_t(fCurrentPageIndex));
}

bool GDocument::IsFileOlderThanVersion(const cppstring& textForCode2, const cppstring& textForCode1,
                                       const cppstring& textForCode0) const
{
    if (AbsoluteVersion.empty() || AbsoluteVersion.compare(GetStringByKey(L"IDSX_ABSOLUTE_FILE_VERSION")) >= 0)
        return false;
    const cppstring* text = nullptr;
    switch (CreatorApp)
    {
    case 2:
        text = &textForCode2;
        break;
    case 1:
        text = &textForCode1;
        break;
    case 0:
        text = &textForCode0;
        break;
    default:
        return false;
    }
    return Version.compare(L"0") > 0 && Version.compare(*text) < 0;
}

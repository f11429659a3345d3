/*
 * Builds and tears down the document and looks up its pages and user parameters. Construction
 * points the expression trees at the new document before its settings and pi parameter are set up,
 * and a file-wide pointer remembers which document is linked, so the latest one built wins. Pages
 * have no list of their own: lookups scan the children, and the current page is found afresh from
 * a stored index.
 */
#include "core/app/GDocument.h"

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GMessages.h"
#include "core/pages/GPage.h"
#include "core/foundation/GStringTable.h"
#include "core/math/GTreeNode.h"
#include "core/foundation/GUtils.h"

namespace
{
// The document whose settings and parameters expression trees read.
GDocument* gLinkedDocument = nullptr;

// The lambdas capture the raw pointer and read the document when called, so later changes show at
// once, but the link must not outlive the document. Null installs a link with no functions set.
void LinkTreesTo(GDocument* document)
{
    gLinkedDocument = document;
    GTreeDocumentLink link;
    if (document != nullptr)
    {
        link.derivativePoints = [document]() { return uint32_t(document->NumDerivativePoints); };
        link.smoothingPoints = [document]() { return uint32_t(document->NumSmoothingPoints); };
        link.userParameterCount = [document]() { return document->UserParameters.size(); };
        link.userParameterName = [document](size_t i) { return document->UserParameters[i].Name; };
        link.userParameterValue = [document](size_t i) { return document->UserParameters[i].Value; };
    }
    SetTreeDocumentLink(link);
}
}

GDocument::GDocument(GStdObject* parent, bool createFirstPage)
    : GStdObject(kStdTypeDocument, parent), FileName(GetStringByKey(L"IDSX_BLANK")),
      CreationDateTime(OSGetDateTimeText()), ApplicationBuildDateTime(GetBuildDateTime()),
      FileIDString(MakeUniqueName()), AbsoluteVersion(GetStringByKey(L"IDSX_ABSOLUTE_FILE_VERSION"))
{
    LinkTreesTo(this);
    ResetFileSettings();
    EnsurePiParameter();
    if (createFirstPage)
    {
        CreateFirstPage();
        OSNewDocumentHook();
    }
    SetBroadcastEnableCount(GetBroadcastEnableCount() + 1);
}

GDocument::~GDocument()
{
    // A document built later may have taken over the link; destroying an older one must leave that
    // intact.
    if (gLinkedDocument == this)
        LinkTreesTo(nullptr);
}

void GDocument::DebugTrace()
{
    GStdObject::DebugTrace();
    for (GStdObject* page : GetChildrenOfType(kStdTypePage))
        page->Message(kMsgDebugDump, nullptr);
}

int32_t GDocument::GetUserParameterIndex(const cppstring& name) const
{
    // Testing before the decrement keeps the unsigned index from wrapping: three parameters give
    // 2, 1, 0, and an empty list skips the body.
    for (size_t i = UserParameters.size(); i-- > 0;)
        if (UserParameters[i].Name == name)
            return int32_t(i);
    return -1;
}

bool GDocument::GetUserParameter(const cppstring& name, GUserParameter* parameter) const
{
    const int32_t index = GetUserParameterIndex(name);
    if (index < 0)
        return false;
    if (parameter != nullptr)
        *parameter = UserParameters[size_t(index)];
    return true;
}

void GDocument::CreateFirstPage()
{
    GPage* page = CreateDocumentPage(this);
    AppendChild(page);
    // Index 0 names the appended page only if the document had no pages before.
    fCurrentPageIndex = 0;
    page->Show();
}

uint32_t GDocument::GetPageCount() const { return uint32_t(GetChildrenOfType(kStdTypePage).size()); }

GPage* GDocument::GetPageAt(uint32_t index) const
{
    // Walked in place: an index past the last page gives the first.
    GStdObject* first = nullptr;
    // Counts pages only, so other children do not shift the index.
    uint32_t seen = 0;
    for (GStdObject* child : GetChildren())
    {
        if (child == nullptr || child->GetStdType() != kStdTypePage)
            continue;
        if (seen == index)
            return static_cast<GPage*>(child);
        if (first == nullptr)
            first = child;
        ++seen;
    }
    return static_cast<GPage*>(first);
}

GPage* GDocument::GetCurrentPage() const
{
    // Without this test, -1 would become 4294967295 and GetPageAt would return the first page
    // instead of null.
    return fCurrentPageIndex < 0 ? nullptr : GetPageAt(uint32_t(fCurrentPageIndex));
}

bool IsCollectionOptionActiveForAppDocument()
{
    GDocument* document = GetAppDocument();
    return document != nullptr && document->IsCollectionOptionActive();
}

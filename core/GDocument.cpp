/*
 * Keeps one document's pages, current page index and user parameters, and serves those parameters
 * to expression trees. Construction installs callbacks that read the live parameter list, and
 * destruction withdraws them. While a file is read, ProcessTag hands data sets to the data world,
 * so that ReadFromFile can afterwards insist that the document's own children are pages. Page
 * look-ups filter the child list on each call, so an index counts pages only.
 */
#include "GDocument.h"

#include "GApplicationBrain.h"
#include "GAssert.h"
#include "GDataSet.h"
#include "GDataWorld.h"
#include "GFileIO.h"
#include "GMessages.h"
#include "GPage.h"
#include "GStringTable.h"
#include "GTreeNode.h"
#include "GUtils.h"

namespace
{
// The document whose settings and parameters expression trees read.
GDocument* gLinkedDocument = nullptr;

// The callbacks hold the bare document pointer and copy nothing, so edits to UserParameters show
// at once, but the link must be replaced before the document dies. Null installs an empty link.
// The index callbacks do no range check; callers must stay below the count.
void LinkTreesTo(GDocument* document)
{
    gLinkedDocument = document;
    GTreeDocumentLink link;
    if (document != nullptr)
    {
        link.userParameterCount = [document]() { return document->UserParameters.size(); };
        link.userParameterName = [document](size_t i) { return document->UserParameters[i].Name; };
        link.userParameterValue = [document](size_t i) { return document->UserParameters[i].Value; };
    }
    SetTreeDocumentLink(link);
}
}

GDocument::GDocument(GStdObject* parent, bool createFirstPage)
    : GStdObject(kStdTypeDocument, parent), FileIDString(MakeUniqueName())
{
    LinkTreesTo(this);
    if (createFirstPage)
        CreateFirstPage();
}

GDocument::~GDocument()
{
    // A document constructed later takes over the link; destroying the earlier one must then leave
    // it alone.
    if (gLinkedDocument == this)
        LinkTreesTo(nullptr);
}

int32_t GDocument::GetUserParameterIndex(const cppstring& name) const
{
    // Scans backwards, so the later of two equal names wins: for A, B, A, looking up A gives 2.
    // Testing before the decrement ends the unsigned loop at 0 and handles an empty list.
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
    // A null destination turns the call into a plain test for existence.
    if (parameter != nullptr)
        *parameter = UserParameters[size_t(index)];
    return true;
}

void GDocument::ReadFromFile(GFileIO* reader)
{
    GStdObject::ReadFromFile(reader);
    for (GStdObject* child : GetChildren())
        OSAssert(child->GetStdType() == kStdTypePage, "GDocument", "ReadFromFile", __LINE__);
    if (GPage* page = GetCurrentPage())
        page->MessageToAllChildren(kMsgUnitsSwitched, nullptr, false);
}

bool GDocument::ProcessTag(GFileIO* reader, int tag)
{
    OSAssert(reader != nullptr, "GDocument", "ProcessTag", __LINE__);
    StSilentBroadcast silent(this);
    if (tag == kTagDataSet)
    {
        GDataWorld* world = GetRequiredAccessToDataWorld();
        auto* dataSet = new GDataSet(world);
        dataSet->ReadFromFile(reader);
        // Adopted only after its contents are read, so the world never takes in a half-filled data
        // set here.
        world->AdoptDataSet(dataSet);
        return true;
    }
    if (tag == kTagStop)
    {
        // The end of the data sets of an excerpt of the stream.
        reader->GetTagContent(tag);
        return true;
    }
    return GStdObject::ProcessTag(reader, tag);
}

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
    // The sign is tested before the cast: -1 would become a huge index, which GetPageAt answers
    // with the first page instead of null.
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
    // With CreatorApp 1 and textForCode1 "3.2", Version "3.1" is older and "3.2" is not. An empty
    // Version or "0" fails the first test and never counts as older.
    return Version.compare(L"0") > 0 && Version.compare(*text) < 0;
}

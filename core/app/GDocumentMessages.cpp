// The document's message handler: the file, print, page and user-parameter
// commands, and the requests other objects make of the document.
#include "core/app/GDocument.h"

#include <ostream>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/dialogs/GDialogs.h"
#include "core/objects/GFileRef.h"
#include "core/dialogs/GMessageBox.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/pages/GPage.h"
#include "core/foundation/GStringTable.h"

namespace
{

// Opens the file of the message; 0 when the document was replaced.
int OpenFileOfMessage(GDocument* document, void* data, bool asStartupFile)
{
    // name goes in empty, so OpenFile shows the document under the file's own name. Null data is
    // allowed: OpenFile then starts from an empty reference and lets the user choose a file.
    cppstring name;
    if (!document->OpenFile(static_cast<GFileRef*>(data), asStartupFile, name, true))
        return -1;
    // This is reached only after OpenFile returned true. That also happens when the file could not
    // be used and a new document took its place, so the answer 0 does not prove that the file was
    // read.
    if (asStartupFile)
        PostAsyncMessageToID(kStdTypeAppBrain, kMsgCheckRecoveryFile, "GDocument", "Message", __LINE__);
    return 0;
}

// The file is written again as a template; an untitled document is given a
// name first.
void SaveAsStationery(GDocument* document)
{
    cppstring name;
    if (document->FileName.empty())
    {
        MessageBox(GetStringByKey(L"IDSX_STATIONERY_NEEDS_FILE_NAME"));
        document->DoSaveFileAs(0, kFileKindDocument, nullptr, name, true);
    }
    // The name is still empty when the Save As above gave the document none; the stationery save
    // is then dropped without a further message.
    if (document->FileName.empty())
        return;
    MessageBox(GetStringByKey(L"IDSX_STATIONERY_NOT_WRITABLE"));
    // Whatever the Save As above may have left in name must not carry over into the second save.
    name.clear();
    document->DoSaveCurrentFile(0, true, nullptr, name, true, true);
}

// A non-empty name changes only FileName, and FileRef stays on the same file. A null or empty name
// also detaches the document: FileRef is reset and takes the blank title as its path.
void Rename(GDocument* document, const cppstring* name)
{
    if (name != nullptr && !name->empty())
    {
        document->FileName = *name;
        document->OSDocumentNameChanged();
        return;
    }
    const cppstring blank = GetStringByKey(L"IDSX_BLANK");
    document->FileName = blank;
    document->OSDocumentNameChanged();
    document->FileRef.OSReset();
    document->FileRef.SetPathAndKind(blank, 0);
}

// The user-parameter dialog works on a copy; a confirmed change is one undo
// step, and message 613 tells everyone what the parameters were before.
void EditUserParameters(GDocument* document)
{
    std::vector<GUserParameter> edited = document->UserParameters;
    if (!OSEditMathConstantsDialog(&edited))
        return;
    // The undo step is recorded while UserParameters still holds the old values, so it has to come
    // before the assignment below.
    GetAppBrain()->RecordComboUndo(GetStringByKey(L"IDSX_MATH_CONSTANTS_CHANGED"), true, false);
    // Copied before the assignment overwrites it. The message carries a pointer to this local, so
    // a receiver that needs the old values later must copy them.
    std::vector<GUserParameter> previous = document->UserParameters;
    document->UserParameters = edited;
    MessageToAppBrain(kMsgUserParametersChanged, &previous);
}

// Before and after the current one; an index outside the pages is ignored.
void StepPage(GDocument* document, int32_t step)
{
    // From page 0 a step of -1 becomes 4294967295 as uint32_t, which is beyond the last page and
    // so changes nothing.
    document->SetCurrentPageIndex(uint32_t(document->GetCurrentPageIndex() + step), true);
}
}

// What data points to depends on the message, and several cases accept null. Cases that return end
// the message here; those that break pass it on to the base class and perhaps to the children.
int GDocument::Message(int message, void* data)
{
    cppstring name;
    switch (message)
    {
    // Here -1 means yes, while in the cases that check data it means the request could not be
    // answered.
    case kMsgIsDocumentModified:
        return Modified ? -1 : 0;
    case kMsgDocumentModified:
        SetModified(true);
        return 0;
    case kMsgDocumentUnmodified:
        SetModified(false);
        return 0;
    case kMsgSaveAsStationery:
        SaveAsStationery(this);
        return 0;
    case kMsgRemoveDanglingLinks:
        MessageToAllChildren(message, data, false);
        // What a read brought and could not be mended is left out.
        if (data == nullptr || !*static_cast<const bool*>(data))
            return 0;
        // The loop runs over a list of IDs and looks each one up again, so a child that has gone
        // meanwhile is skipped. The kinds collected in LeftOutObjectKinds are what
        // ReportLeftOutObjects shows at the end of OpenFile.
        for (uint32_t id : GetChildIDVector(this))
            if (auto* page = dynamic_cast<GPage*>(FindChildByID(id)))
                page->DeleteObjectsMissingRequiredObjects(&LeftOutObjectKinds);
        return 0;
    case kMsgDebugDump:
        DebugTrace();
        return 0;
    case kMsgOpenFile:
        return OpenFileOfMessage(this, data, false);
    case kMsgOpenStartupFile:
        return OpenFileOfMessage(this, data, true);
    case kMsgSaveFile:
        // Save As for a document without a file of its own, new or stationery.
        DoSaveFile();
        return 0;
    case kMsgSaveFileAs:
        DoSaveFileAs(0, kFileKindDocument, nullptr, name, true);
        return 0;
    case kMsgFileSettings:
        OnFileSettings();
        return 0;
    case kMsgPrintDocument:
        OnFilePrint(1);
        return 0;
    case kMsgPrintDocumentAgain:
        OnFilePrint(0);
        return 0;
    case kMsgPrintOptions:
        EditPrintOptions();
        return 0;
    case kMsgPrintTableData:
        OnFilePrintTableData();
        return 0;
    case kMsgPrintGraphs:
        OnFilePrintGraph();
        return 0;
    case kMsgRenameDocument:
        Rename(this, static_cast<const cppstring*>(data));
        return 0;
    case kMsgGetDocumentPath:
        if (data == nullptr)
            return -1;
        *static_cast<cppstring*>(data) = FileRef.GetPath();
        return 0;
    case kMsgGetDisplayFileName:
        if (data == nullptr)
            return -1;
        *static_cast<cppstring*>(data) = GetFileNameForDisplay();
        return 0;
    // Hands out the document's own reference, not a copy, so changes made through it change the
    // document's file.
    case kMsgGetDocumentFileRef:
        if (data == nullptr)
            return -1;
        *static_cast<GFileRef**>(data) = &FileRef;
        return 0;
    // Replay messages go to the current page alone, and its answer is returned; with no current
    // page the answer is 0.
    case kMsgReplayStarting:
    case kMsgReplayEnded:
    case kMsgStopReplay:
    case kMsgSetReplayOffset:
    case kMsgPauseReplay:
    case kMsgResumeReplay:
    {
        GPage* page = GetCurrentPage();
        return page != nullptr ? page->Message(message, data) : 0;
    }
    case kMsgGraphDisplayFlag:
        if (data != nullptr)
        {
            // Values other than 0 and 1 leave the flag as it is, yet the page below still receives
            // the message.
            const int32_t value = *static_cast<const int32_t*>(data);
            if (value == 1)
                GraphDisplayFlag = true;
            else if (value == 0)
                GraphDisplayFlag = false;
        }
        if (GPage* page = GetCurrentPage())
            page->Message(message, data);
        return 0;
    case kMsgToggleGraphMatchToolbar:
        ShowGraphMatchOnToolbar = !ShowGraphMatchOnToolbar;
        MessageToAppBrain(kMsgCountMotionDetectors, nullptr);
        if (ShowGraphMatchOnToolbar)
            MessageToAppBrain(kMsgGraphMatchShown, nullptr);
        return 0;
    case kMsgGetCurrentPage:
        OSAssert(data != nullptr, "GDocument", "Message", __LINE__);
        *static_cast<GPage**>(data) = GetCurrentPage();
        return 0;
    case kMsgPreviousPage:
        StepPage(this, -1);
        return 0;
    case kMsgNextPage:
        StepPage(this, 1);
        return 0;
    case kMsgGoToPage:
        GoToPage(static_cast<const int32_t*>(data));
        return 0;
    case kMsgAddPage:
        AddNewPage();
        return 0;
    case kMsgDeletePage:
        DoDeleteCurrentPage();
        return 0;
    case kMsgWriteYourself:
        if (data == nullptr)
            return -1;
        // The sender must convert its stream to std::wostream* before it becomes void*, because
        // this cast cannot adjust a pointer to a derived stream.
        WriteToXMBLStream(static_cast<std::wostream*>(data));
        return 0;
    case kMsgZeroButtonOn:
        SetShowZeroOnToolbar(true, true);
        return 0;
    case kMsgEditUserParameters:
        EditUserParameters(this);
        return 0;
    // Answered here, so it reaches neither the base class nor the pages.
    case kMsgDataSetDeletedOrCleared:
        OSAssert(data != nullptr, "GDocument", "Message", __LINE__);
        return 0;
    // Leaves by break, so after the document is marked as modified the message can still reach the
    // children.
    case kMsgUserParametersChanged:
        SetModified(true);
        break;
    default:
        break;
    }
    // The base class goes first, and a nonzero answer from it ends the message. Children are asked
    // only while a page is current, which is why TakeOpenedFile selects page 0 before it sends
    // kMsgDocumentOpened.
    const int answer = GStdObject::Message(message, data);
    if (answer != 0 || GetCurrentPage() == nullptr)
        return answer;
    return MessageToAllChildren(message, data, false);
}

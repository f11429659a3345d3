/*
 * Drives a browser over the handheld's folders, working directly on the caller's request.
 * Initialize must run first, as the other handlers use the view and request it stores. Moving to
 * another folder changes the request's folder and then calls UpdateFolderListing, which refills
 * the list, the path popup and fEntries together. OnOK builds the selected path from the name
 * field, enters it if it is a folder, and otherwise lets the mode's check decide whether the
 * dialog may close. The request's folder has to end in a slash, because paths are made by plain
 * concatenation.
 */
#include "core/dialogs/GBrevantaFileTransportDlg.h"

#include <algorithm>

#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/handheld/GMBLBrevantaSource.h"
#include "core/resources/GHelpPages.h"

namespace
{
const char kBrowserDlgFile[] = "GBrevantaFileTransportDlg";

struct ModeTexts
{
    const wchar_t* okKey;
    const wchar_t* titleKey;
};
// Indexed by the request's mode, so the rows must stay in the order of the mode enum: open, save
// as, delete, import, browse.
const ModeTexts kModeTexts[] = {
    {L"IDSX_ZQ_FILE_OPEN", L"IDSX_ZQ_DLG_OPEN_TITLE"},     {L"IDSX_ZQ_FILE_SAVEAS", L"IDSX_ZQ_DLG_SAVEAS_TITLE"},
    {L"IDSX_ZQ_FILE_DELETE", L"IDSX_ZQ_DLG_DELETE_TITLE"}, {L"IDSX_ZQ_FILE_IMPORT", L"IDSX_ZQ_DLG_IMPORT_TITLE"},
    {L"IDSX_ZQ_FILE_BROWSE", L"IDSX_ZQ_DLG_BROWSE_TITLE"}};

// An entry without the file flag counts as no file even if it lacks the folder flag too; the sort
// and the delete collection both rely on this.
bool IsFileEntry(const ZQFolderEntry& entry) { return (entry.flags & ZQFolderEntry::kFile) != 0; }
}   // namespace

GBrevantaFileTransportDlg::~GBrevantaFileTransportDlg() = default;

void GBrevantaFileTransportDlg::SortEntries(std::vector<ZQFolderEntry>* entries)
{
    // Files "b" and "a" with a folder "z" come out as "z", "a", "b". The sort is stable, so
    // entries that compare equal keep the order in which the source listed them.
    std::stable_sort(entries->begin(), entries->end(), [](const ZQFolderEntry& a, const ZQFolderEntry& b) {
        if (IsFileEntry(a) != IsFileEntry(b))
            return !IsFileEntry(a);
        return a.name < b.name;
    });
}

std::vector<cppstring> GBrevantaFileTransportDlg::FolderLevels(const cppstring& folder)
{
    // Slashes are added at both ends and doubled ones are then collapsed, so "a/b", "/a/b/" and
    // "/a//b" all become "/a/b/". An empty folder becomes "/".
    cppstring path = L"/" + folder + L"/";
    for (size_t at = path.find(L"//"); at != cppstring::npos; at = path.find(L"//"))
        path.erase(at, 1);
    std::vector<cppstring> levels;
    size_t start = 0;
    // Each piece runs up to and including its slash: "/a/b/" gives "/", "a/" and "b/". Joining the
    // pieces from the first one restores the path, which is what OnPathPopup does.
    for (size_t slash = path.find(L'/'); slash != cppstring::npos; slash = path.find(L'/', start))
    {
        levels.push_back(path.substr(start, slash + 1 - start));
        start = slash + 1;
    }
    return levels;
}

// Reads the source from the request, so it can be called only once Initialize has accepted both.
cppstring GBrevantaFileTransportDlg::Filled(const wchar_t* key, const cppstring& path) const
{
    cppstring text = ReplaceAll(GetStringByKey(key), GetStringByKey(L"IDSX_BREVANTA_FILE_BROWSER_NAME_SUB"), path);
    return ReplaceAll(text, GetStringByKey(L"IDSX_ZQ_SOURCE_SUB"), fOptions->source->GetSourceDescription(false));
}

void GBrevantaFileTransportDlg::Initialize(void* window, SBrevantaFileTransportDlgOptions* options)
{
    if (!OSAssert(window != nullptr && options != nullptr, kBrowserDlgFile, "Initialize", __LINE__,
                  L"view and request"))
        return;
    fPlatformWindow = window;
    fOptions = options;
    if (!OSAssert(fOptions->source != nullptr, kBrowserDlgFile, "Initialize", __LINE__, L"source"))
        return;
    OSShowControl(fPlatformWindow, kNewFolderID, false);
    UpdateFolderListing();
    // A mode outside the table leaves the OK button and the title blank instead of reading past
    // its end.
    if (fOptions->mode >= 0 && size_t(fOptions->mode) < sizeof kModeTexts / sizeof kModeTexts[0])
    {
        const ModeTexts& texts = kModeTexts[fOptions->mode];
        OSSetControlText(fPlatformWindow, kDialogOKControl, GetStringByKey(texts.okKey));
        OSSetDialogTitle(fPlatformWindow,
                         ReplaceAll(GetStringByKey(texts.titleKey), GetStringByKey(L"IDSX_ZQ_SOURCE_SUB"),
                                    fOptions->source->GetSourceDescription(false)));
    }
    else
    {
        OSSetControlText(fPlatformWindow, kDialogOKControl, cppstring());
        OSSetDialogTitle(fPlatformWindow, cppstring());
    }
    OSSetControlText(fPlatformWindow, kNameID, fOptions->selectedPath);
    // In delete mode the name cannot be typed; it comes from the request or from a row picked in
    // the list.
    OSEnableControl(fPlatformWindow, kNameID, fOptions->mode != SBrevantaFileTransportDlgOptions::kDelete);
    OSEnableControl(fPlatformWindow, kDialogOKControl, !fOptions->selectedPath.empty());
}

void GBrevantaFileTransportDlg::UpdateFolderListing()
{
    // The listing goes into a local vector first, so a failure leaves fEntries matching the rows
    // still on view.
    std::vector<ZQFolderEntry> entries;
    if (!fOptions->source->ZQListFolderContents(fOptions->folder, &entries))
    {
        MessageBox(ReplaceAll(GetStringByKey(L"IDSX_BREVANTA_FILE_BROWSER_ERROR"),
                              GetStringByKey(L"IDSX_BREVANTA_FILE_BROWSER_ERROR_SUB"),
                              fOptions->source->GetSourceDescription(false)));
        OSEndDialog(fPlatformWindow, false);
        return;
    }
    // Sorting comes before both the list and fEntries are filled, because the handlers look up a
    // selected row by its index.
    SortEntries(&entries);
    fEntries = std::move(entries);
    OSSetListItems(fPlatformWindow, kListID, GMBLBrevantaSource::GetZQEntryNames(fEntries, true, true), cppstring(),
                   -1);
    const std::vector<cppstring> levels = FolderLevels(fOptions->folder);
    // The last level is the folder shown, so it is the one selected: for "/a/b/" that is row 2 of
    // three.
    OSSetListItems(fPlatformWindow, kPathPopupID, levels, cppstring(), int(levels.size()) - 1);
    OSEnableControl(fPlatformWindow, kUpID, fOptions->folder != L"/");
}

void GBrevantaFileTransportDlg::ComposeSelectedPath()
{
    cppstring name;
    OSGetControlText(fPlatformWindow, kNameID, &name);
    // In folder "/a/" the name "run" becomes "/a/run", while a name such as "/b/run" is taken as
    // the whole path.
    fOptions->selectedPath = name.find(L'/') == cppstring::npos ? fOptions->folder + name : name;
}

void GBrevantaFileTransportDlg::OnNameChanged()
{
    cppstring name;
    OSGetControlText(fPlatformWindow, kNameID, &name);
    OSEnableControl(fPlatformWindow, kDialogOKControl, !name.empty());
}

void GBrevantaFileTransportDlg::OnListSelection()
{
    // Both give the first selected row: in delete mode the first in list
    // order.
    const int row = GetListSelectionRow(fPlatformWindow, kListID);
    // The rows are the entries that are files or folders, in their order.
    const std::vector<cppstring> names = GMBLBrevantaSource::GetZQEntryNames(fEntries, true, true);
    // No selection gives row -1 and thus an empty name, which clears the field and disables OK.
    const cppstring name = row >= 0 && size_t(row) < names.size() ? names[size_t(row)] : cppstring();
    OSSetControlText(fPlatformWindow, kNameID, name);
    OSEnableControl(fPlatformWindow, kDialogOKControl, !name.empty());
}

void GBrevantaFileTransportDlg::OnUp()
{
    cppstring& folder = fOptions->folder;
    if (folder.empty() || folder == L"/")
        return;
    // The closing slash goes first, or the search below would find it and stay in the same folder.
    // "/a/b/" becomes "/a/b" and then "/a/"; "/a/" becomes "/a" and then "/".
    if (folder.back() == L'/')
        folder.pop_back();
    const size_t slash = folder.rfind(L'/');
    folder = slash == cppstring::npos ? cppstring(L"/") : folder.substr(0, slash + 1);
    UpdateFolderListing();
}

void GBrevantaFileTransportDlg::OnPathPopup()
{
    const int row = GetListSelectionRow(fPlatformWindow, kPathPopupID);
    const std::vector<cppstring> levels = FolderLevels(fOptions->folder);
    if (row < 0 || size_t(row) >= levels.size())
        return;
    cppstring folder;
    // Row 1 of "/a/b/" joins "/" and "a/" to "/a/". The result keeps its closing slash, as
    // ComposeSelectedPath needs.
    for (int level = 0; level <= row; ++level)
        folder += levels[size_t(level)];
    fOptions->folder = folder;
    UpdateFolderListing();
}

void GBrevantaFileTransportDlg::OnNewFolder()
{
    GSimpleEditRecord record;
    record.title = GetStringByKey(L"IDSX_NEW_FOLDER_TITLE");
    if (!OSSimpleEditDialog(record))
        return;
    fOptions->source->ZQCreateFolder(fOptions->folder, record.value);
    // The folder is listed again from the handheld, so the rows show what it now holds.
    UpdateFolderListing();
}

bool GBrevantaFileTransportDlg::CheckReadable(const wchar_t* localName)
{
    // Flags of 0, which CheckSaveAs takes to mean that no such entry exists, fail this test too
    // and give the same message.
    if ((fOptions->source->ZQGetEntryFlags(fOptions->selectedPath) & ZQFolderEntry::kReadable) == 0)
    {
        MessageBox(Filled(L"IDSX_BREVANTA_FILE_BROWSER_FILE_NOT_READABLE", fOptions->selectedPath));
        return false;
    }
    // A fresh file of a name no other process can take; an earlier one of
    // this request goes.
    if (!fOptions->localFile.GetPath().empty())
        fOptions->localFile.OSDelete();
    const cppstring local = fOptions->source->MakeLocalTransferFile(localName);
    // Without a local file there is nowhere to transfer to, so the dialog stays open.
    if (local.empty())
        return false;
    fOptions->localFile.SetPath(local);
    return true;
}

bool GBrevantaFileTransportDlg::CheckSaveAs()
{
    cppstring& path = fOptions->selectedPath;
    // Only the name's own dot counts, not one of a folder above it.
    if (GetFileExtension(GetFileNameFromPath(path)).empty())
        path += L"." + GetStringByKey(L"IDSX_BREVANTA_FILE_EXTENSION");
    // Looked up after the extension is added, so the question below concerns the name that will be
    // saved. Flags of 0 let the save go on without asking, a writable entry needs a yes, and any
    // other entry is refused.
    const uint8_t flags = fOptions->source->ZQGetEntryFlags(path);
    bool result = true;
    if (flags != 0 && (flags & ZQFolderEntry::kWritable) != 0)
        result = YesNo(Filled(L"IDSX_BREVANTA_FILE_BROWSER_FILE_EXISTS", path));
    else if (flags != 0)
    {
        MessageBox(Filled(L"IDSX_BREVANTA_FILE_BROWSER_FILE_NOT_WRITABLE", path));
        result = false;
    }
    UpdateFolderListing();
    return result;
}

bool GBrevantaFileTransportDlg::OnOK()
{
    ComposeSelectedPath();
    const cppstring& path = fOptions->selectedPath;
    GMBLBrevantaSource* source = fOptions->source;
    std::vector<ZQFolderEntry> siblings;
    bool pickedFolder = false;
    // The parent folder is listed to learn whether the path names a folder. If that listing fails,
    // the path is treated as no folder and the mode's check decides.
    if (source->ZQListFolderContents(GetFolderFromPath(path), &siblings))
    {
        const cppstring name = GetFileNameFromPath(path);
        pickedFolder = std::any_of(siblings.begin(), siblings.end(), [&name](const ZQFolderEntry& entry) {
            return (entry.flags & ZQFolderEntry::kFolder) != 0 && entry.name == name;
        });
    }
    bool result = false;
    if (pickedFolder)
    {
        if ((source->ZQGetEntryFlags(path) & ZQFolderEntry::kBrowsable) != 0)
        {
            // The closing slash is added when missing so that names can be appended to the folder.
            // The result stays false, which keeps the dialog open inside the folder just entered.
            fOptions->folder = path.back() == L'/' ? path : cppstring(path + L"/");
            UpdateFolderListing();
        }
        else
            MessageBox(Filled(L"IDSX_BREVANTA_FILE_BROWSER_FOLDER_NOT_BROWSABLE", path));
    }
    else
        switch (fOptions->mode)
        {
        case SBrevantaFileTransportDlgOptions::kOpen:
            result = CheckReadable(L"Open");
            break;
        case SBrevantaFileTransportDlgOptions::kImport:
            result = CheckReadable(L"Import");
            break;
        case SBrevantaFileTransportDlgOptions::kSaveAs:
            result = CheckSaveAs();
            break;
        case SBrevantaFileTransportDlgOptions::kDelete:
            result = CollectDeletePaths();
            break;
        case SBrevantaFileTransportDlgOptions::kBrowse:
            fOptions->browseResult = path;
            result = true;
            break;
        default:
            result = true;
            break;
        }
    // OK stays disabled until a change of the name or a list selection enables it again.
    OSEnableControl(fPlatformWindow, kDialogOKControl, false);
    return result;
}

bool GBrevantaFileTransportDlg::CollectDeletePaths()
{
    ComposeSelectedPath();
    const cppstring& path = fOptions->selectedPath;
    // With no entry at the path nothing is collected, yet the dialog is still confirmed; the
    // caller then finds no path added.
    if (fOptions->source->ZQGetEntryFlags(path) == 0)
        return true;
    std::vector<cppstring>& list = fOptions->deletePaths;
    list.push_back(path);
    std::vector<int> rows;
    OSGetListSelections(fPlatformWindow, kListID, &rows);
    // Sorted so that the paths follow the list from top to bottom, whatever order the view reports
    // the rows in.
    std::sort(rows.begin(), rows.end());
    for (int row : rows)
    {
        if (row < 0 || size_t(row) >= fEntries.size() || !IsFileEntry(fEntries[size_t(row)]))
            continue;
        const cppstring rowPath = fOptions->folder + fEntries[size_t(row)].name;
        // The name field usually repeats a selected row, whose path is already first in the list.
        // If rows 2 and 4 are selected and the field names row 2, the result is row 2 and then row
        // 4.
        if (std::find(list.begin(), list.end(), rowPath) == list.end())
            list.push_back(rowPath);
    }
    return true;
}

void GBrevantaFileTransportDlg::OnHelp() { OSDisplayHTMLHelpPage(kHelpPage); }

// The logic of the handheld's file browser: the person picks a file or a
// folder on the handheld to open, import, save as, delete or (for the
// terminal) browse to.  The caller fills the request, runs the dialog with
// OSBrevantaFileTransportDialog and reads the request afterwards.
#pragma once

#include <cstdint>
#include <vector>

#include "core/dialogs/GXPlatformDlg.h"
#include "core/foundation/cppstring.h"
#include "core/handheld/ZQFolderEntry.h"
#include "core/objects/GFileRef.h"

class GMBLBrevantaSource;

struct SBrevantaFileTransportDlgOptions
{
    enum
    {
        kOpen = 0,
        kSaveAs = 1,
        kDelete = 2,
        kImport = 3,
        kBrowse = 4
    };
    int mode = kOpen;
    // The handheld whose files are shown; must be set.
    GMBLBrevantaSource* source = nullptr;
    // In: the browser folder shown first; out: the folder shown last.
    cppstring folder;
    // In: the name field's first text; out: the path OK confirmed.
    cppstring selectedPath;
    // Open and import: a new local file in the private temporary folder,
    // made by OK, which the caller fills and deletes.
    GFileRef localFile;
    // Delete: the paths to delete, in the order collected.
    std::vector<cppstring> deletePaths;
    // Browse: the confirmed path.
    cppstring browseResult;
};

class GBrevantaFileTransportDlg : public GXPlatformDlg
{
public:
    enum
    {
        kListID = 2241,
        kNameID = 2242,
        kPathPopupID = 2243,
        kNewFolderID = 2244,
        kUpID = 2245,
        kHelpPage = 164
    };

    GBrevantaFileTransportDlg() = default;
    ~GBrevantaFileTransportDlg() override;

    // Keeps the view and the caller's request (both asserted, and the
    // request's source), lists its folder and sets the mode's texts.
    void Initialize(void* window, SBrevantaFileTransportDlgOptions* options);
    // Lists the request's folder into the list and the popup; a failed
    // listing is reported and ends the dialog unconfirmed.
    void UpdateFolderListing();
    // The name field as a path: inside the folder shown unless it holds "/".
    void ComposeSelectedPath();
    void OnNameChanged();
    void OnListSelection();
    void OnUp();
    void OnPathPopup();
    void OnNewFolder();
    // A folder picked is entered (false); else the mode's checks.
    bool OnOK() override;
    // The selected path and the selected file rows; true.
    bool CollectDeletePaths();
    void OnHelp() override;

    // The entries in the order of the list's rows.
    const std::vector<ZQFolderEntry>& GetEntries() const { return fEntries; }
    // The sort of the list: folders (and anything that is no file) first,
    // then files, each by name in character-code order.
    static void SortEntries(std::vector<ZQFolderEntry>* entries);
    // The popup's items for the folder: "/", then each level with its "/".
    static std::vector<cppstring> FolderLevels(const cppstring& folder);

private:
    // The text of the key with the path and the source put in.
    cppstring Filled(const wchar_t* key, const cppstring& path) const;
    bool CheckReadable(const wchar_t* localName);
    bool CheckSaveAs();

    SBrevantaFileTransportDlgOptions* fOptions = nullptr;
    std::vector<ZQFolderEntry> fEntries;
};

// The handheld's file commands of the menus: documents opened, imported and
// saved through temporary local files, files deleted on the handheld, and
// the terminal (message 625).
#include "core/handheld/GMBLBrevantaSource.h"

#include <algorithm>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/collection/GMBLBrain.h"
#include "core/dialogs/GBrevantaFileTransportDlg.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GFileRef.h"
#include "core/objects/GStdTypes.h"

namespace
{
const char kBrowserFile[] = "GMBLBrevantaSourceBrowser";
// The select-names dialog's kind argument that hides its Help button.
constexpr int32_t kChooserHelpPage = 32;

// The copy-failure text of the key for the handheld path.
cppstring CopyFailureText(const wchar_t* key, const cppstring& path, const cppstring& description)
{
    const cppstring text = ReplaceAll(GetStringByKey(key), GetStringByKey(L"IDSX_ZQ_FILE_SUB"), path);
    return ReplaceAll(text, GetStringByKey(L"IDSX_ZQ_SOURCE_SUB"), description);
}

// The request of an action, started in the source's browser folder.
SBrevantaFileTransportDlgOptions MakeRequest(int mode, GMBLBrevantaSource* source)
{
    SBrevantaFileTransportDlgOptions request;
    request.mode = mode;
    request.source = source;
    request.folder = source->GetBrowserFolder();
    return request;
}

// Runs the browser; a local file it made for a request that did not end
// confirmed goes.
bool RunBrowser(SBrevantaFileTransportDlgOptions* request)
{
    if (OSBrevantaFileTransportDialog(request))
        return true;
    if (!request->localFile.GetPath().empty())
        request->localFile.OSDelete();
    return false;
}

// A message box may deliver the trouble report that removes the source.
bool IsStillThere(uint32_t id, const GMBLBrevantaSource* source) { return FindObjectByID(id) == source; }

// The checked file names of the movies the local document names.
std::vector<cppstring> MovieNames(const GFileRef& document)
{
    std::vector<cppstring> names;
    for (const cppstring& path : GetDocumentMoviePaths(document.GetPath()))
    {
        cppstring name;
        if (GMBLBrevantaSource::GetMovieFileName(path, &name))
            names.push_back(name);
    }
    return names;
}

// The movies the downloaded document names, from its handheld folder into
// the temporary folder under their own names.
void DownloadMovies(GMBLBrevantaSource* source, const cppstring& handheldPath, const GFileRef& document,
                    const cppstring& description)
{
    const cppstring folder = GetFolderFromPath(handheldPath);
    const cppstring temporary = OSGetTempFolder();
    const uint32_t id = source->GetID();
    for (const cppstring& name : MovieNames(document))
    {
        if (!IsStillThere(id, source))
            return;
        const cppstring from = folder + name;
        GFileRef movie = GFileRef::GFileRefFromPath(temporary + name);
        if (temporary.empty() || movie.GetPath() == document.GetPath())
            continue;
        // A movie that is not there is no fault of the link.
        const bool copied = (source->ZQGetEntryFlags(from) & ZQFolderEntry::kReadable) != 0 &&
                            source->ZQCopyFileFromBrevanta(from, movie);
        if (!copied)
        {
            movie.OSDelete();
            MessageBox(CopyFailureText(L"IDSX_CANT_COPY_FROM_ZQ", from, description));
        }
    }
}

// The movies the saved document names, from the temporary folder into the
// handheld folder of the document; each temporary movie then goes.
void UploadMovies(GMBLBrevantaSource* source, const cppstring& handheldPath, const GFileRef& document,
                  const cppstring& description)
{
    const cppstring folder = GetFolderFromPath(handheldPath);
    const cppstring temporary = OSGetTempFolder();
    const uint32_t id = source->GetID();
    for (const cppstring& name : MovieNames(document))
    {
        const cppstring to = folder + name;
        GFileRef movie = GFileRef::GFileRefFromPath(temporary + name);
        if (temporary.empty() || movie.GetPath() == document.GetPath())
            continue;
        // A movie missing here is no fault of the link either.
        const bool copied = IsStillThere(id, source) && movie.OSExists() && !movie.OSIsDirectory() &&
                            source->ZQCopyFileToBrevanta(movie, to);
        if (!copied)
            MessageBox(CopyFailureText(L"IDSX_CANT_COPY_TO_ZQ", to, description));
        movie.OSDelete();
    }
}

// The handheld asked for, the browser run in the mode, the chosen file
// copied to the local file the browser made: true when it was copied (a
// failed copy is told). *local is the file to delete afterwards.
bool FetchChosenFile(int mode, const wchar_t* titleKey, GMBLBrevantaSource** source,
                     SBrevantaFileTransportDlgOptions* request, GFileRef* local)
{
    *source = GetSingleBrevantaSource(GetStringByKey(titleKey),
                                      GetStringByKey(L"IDSX_ZQ_BROWSER_INSTRUCTIONS"));
    if (*source == nullptr)
        return false;
    *request = MakeRequest(mode, *source);
    if (!RunBrowser(request))
        return false;
    *local = request->localFile;
    if (local->GetPath().empty())
        return false;
    if ((*source)->ZQCopyFileFromBrevanta(request->selectedPath, *local))
        return true;
    MessageBox(CopyFailureText(L"IDSX_CANT_COPY_FROM_ZQ", request->selectedPath, (*source)->GetSourceDescription(false)));
    return false;
}
}   // namespace

GMBLBrevantaSource* GetSingleBrevantaSource(const cppstring& title, const cppstring& instructions)
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator == nullptr)
        return nullptr;
    const std::vector<uint32_t> ids = coordinator->GetConnectedMBLSourceIDs(kStdTypeSourceMBLBrevanta);
    std::vector<GMBLBrevantaSource*> sources;
    for (uint32_t id : ids)
    {
        auto* source = dynamic_cast<GMBLBrevantaSource*>(FindObjectByID(id));
        if (OSAssert(source != nullptr, kBrowserFile, "GetSingleBrevantaSource", __LINE__, L"handheld source"))
            sources.push_back(source);
    }
    if (sources.size() <= 1)
        return sources.empty() ? nullptr : sources.front();
    std::vector<cppstring> names;
    for (GMBLBrevantaSource* source : sources)
        names.push_back(source->GetSourceDescription(false));
    std::vector<int32_t> chosen;
    if (!OSSelectNamesDialog(names, kChooserHelpPage, true, title, instructions, &chosen, nullptr) || chosen.empty() ||
        chosen.front() < 0 || size_t(chosen.front()) >= sources.size())
        return nullptr;
    return sources[size_t(chosen.front())];
}

bool GMBLBrevantaSource::GetMovieFileName(const cppstring& moviePath, cppstring* name)
{
    const cppstring leaf = GetFileNameFromPath(moviePath);
    const bool control = std::any_of(leaf.begin(), leaf.end(), [](wchar_t c) {
        return c < 0x20 || (c >= 0x7F && c <= 0x9F);
    });
    if (leaf.empty() || leaf == L"." || leaf == L".." || control || ConvertWideToUTF8(leaf).size() >= kPathFieldSize)
    {
        Trace(L"A movie name of the document is skipped: \"" + moviePath + L"\"", kBrowserFile, "GetMovieFileName",
              __LINE__);
        return false;
    }
    if (name != nullptr)
        *name = leaf;
    return true;
}

void GMBLBrevantaSource::OpenFileFromDevice()
{
    GMBLBrevantaSource* source = nullptr;
    SBrevantaFileTransportDlgOptions request;
    GFileRef local;
    if (FetchChosenFile(SBrevantaFileTransportDlgOptions::kOpen, L"IDSX_ZQ_BROWSER_OPEN_TITLE", &source, &request,
                        &local))
    {
        const cppstring description = source->GetSourceDescription(false);
        const uint32_t id = source->GetID();
        DownloadMovies(source, request.selectedPath, local, description);
        if (IsStillThere(id, source))
            source->fBrowserFolder = request.folder;
        // The document may replace the sources: the source is not used
        // from here on.
        if (GDocument* document = GetAppDocument())
        {
            cppstring shownName = request.selectedPath;
            GFileRef opened(local);
            if (document->OpenFile(&opened, false, shownName, false))
            {
                document->FileRef.Clear();
                document->FileName.clear();
                document->OSDocumentNameChanged();
                document->SetModified(true);
            }
        }
    }
    if (!local.GetPath().empty())
        local.OSDelete();
}

void GMBLBrevantaSource::ImportFileFromDevice()
{
    GMBLBrevantaSource* source = nullptr;
    SBrevantaFileTransportDlgOptions request;
    GFileRef local;
    if (FetchChosenFile(SBrevantaFileTransportDlgOptions::kImport, L"IDSX_ZQ_BROWSER_IMPORT_TITLE", &source, &request,
                        &local))
    {
        source->fBrowserFolder = request.folder;
        if (GDocument* document = GetAppDocument())
        {
            GFileRef imported(local);
            document->OnFileImportVantelo(2, &imported, true, true);
        }
    }
    if (!local.GetPath().empty())
        local.OSDelete();
}

void GMBLBrevantaSource::SaveFileToDevice()
{
    GMBLBrevantaSource* source = GetSingleBrevantaSource(GetStringByKey(L"IDSX_ZQ_BROWSER_SAVEAS_TITLE"),
                                                         GetStringByKey(L"IDSX_ZQ_BROWSER_INSTRUCTIONS"));
    GDocument* document = GetAppDocument();
    if (source == nullptr || document == nullptr)
        return;
    SBrevantaFileTransportDlgOptions request = MakeRequest(SBrevantaFileTransportDlgOptions::kSaveAs, source);
    request.selectedPath = GetFileNameWithoutExtension(document->GetFileNameForDisplay()) + L"." +
                           GetStringByKey(L"IDSX_BREVANTA_FILE_EXTENSION");
    if (!RunBrowser(&request))
        return;
    const cppstring localPath = source->MakeLocalTransferFile(L"Save");
    if (localPath.empty())
        return;
    GFileRef local = GFileRef::GFileRefFromPath(localPath);
    const cppstring description = source->GetSourceDescription(false);
    const uint32_t id = source->GetID();
    // The document keeps its own file and name.
    const GFileRef ownFile = document->FileRef;
    const cppstring ownName = document->FileName;
    cppstring shownName = request.selectedPath;
    const bool saved = document->DoSaveCurrentFile(2, false, &local, shownName, true, false);
    document->FileRef = ownFile;
    document->FileName = ownName;
    bool copied = false;
    if (saved)
    {
        copied = source->ZQCopyFileToBrevanta(local, request.selectedPath);
        if (copied)
            UploadMovies(source, request.selectedPath, local, description);
        else
            MessageBox(CopyFailureText(L"IDSX_CANT_COPY_TO_ZQ", request.selectedPath, description));
    }
    else
        Trace(L"The document could not be saved for " + description, kBrowserFile, "SaveFileToDevice", __LINE__);
    local.OSDelete();
    if (copied && IsStillThere(id, source))
        source->fBrowserFolder = request.folder;
}

void GMBLBrevantaSource::DeleteFileOnDevice()
{
    GMBLBrevantaSource* source = GetSingleBrevantaSource(GetStringByKey(L"IDSX_ZQ_BROWSER_DELETE_TITLE"),
                                                         GetStringByKey(L"IDSX_ZQ_BROWSER_INSTRUCTIONS"));
    if (source == nullptr)
        return;
    SBrevantaFileTransportDlgOptions request = MakeRequest(SBrevantaFileTransportDlgOptions::kDelete, source);
    if (!RunBrowser(&request))
        return;
    const cppstring description = source->GetSourceDescription(false);
    const uint32_t id = source->GetID();
    cppstring report;
    for (const cppstring& path : request.deletePaths)
    {
        if (!IsStillThere(id, source))
            break;
        if ((source->ZQGetEntryFlags(path) & ZQFolderEntry::kWritable) == 0)
            report += ReplaceAll(GetStringByKey(L"IDSX_BREVANTA_FILE_BROWSER_FILE_NOT_DELETABLE"),
                                 GetStringByKey(L"IDSX_BREVANTA_FILE_BROWSER_NAME_SUB"), path);
        else if (!source->ZQDeleteFolderOrFile(0, path))
            report += CopyFailureText(L"IDSX_ZQ_CANT_DELETE", path, description);
    }
    if (!report.empty())
        MessageBox(report);
    else if (IsStillThere(id, source))
        source->fBrowserFolder = request.folder;
}

void GMBLBrevantaSource::OpenZQTerminal()
{
    GMBLBrevantaSource* source = GetSingleBrevantaSource(GetStringByKey(L"IDSX_ZQ_BROWSER_OPEN_TITLE"),
                                                         GetStringByKey(L"IDSX_ZQ_BROWSER_INSTRUCTIONS"));
    if (source != nullptr)
        OSZQTerminalDialog(source);
}

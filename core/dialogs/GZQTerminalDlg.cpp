#include "core/dialogs/GZQTerminalDlg.h"

#include "core/dialogs/GBrevantaFileTransportDlg.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/handheld/GMBLBrevantaSource.h"
#include "core/objects/GFileChooser.h"
#include "core/objects/GFileRef.h"

namespace
{
constexpr int kComputerFolder = 1;
constexpr int kComputerFile = 2;
constexpr uint8_t kKindMask = ZQFolderEntry::kFile | ZQFolderEntry::kFolder;

cppstring WithSlash(const cppstring& folder)
{
    return !folder.empty() && folder.back() == L'/' ? folder : cppstring(folder + L"/");
}
}   // namespace

GZQTerminalDlg::~GZQTerminalDlg() = default;

void GZQTerminalDlg::Initialize(void* window, GMBLBrevantaSource* source)
{
    if (!OSAssert(window != nullptr && source != nullptr, "GZQTerminalDlg", "Initialize", __LINE__,
                  L"view and source"))
        return;
    fPlatformWindow = window;
    fSource = source;
    OSEnableControl(fPlatformWindow, kCopyToComputerID, false);
    OSEnableControl(fPlatformWindow, kCopyToBrevantaID, false);
    OSEnableControl(fPlatformWindow, kSendID, false);
    OSSetControlText(fPlatformWindow, kStatusID, cppstring());
}

int GZQTerminalDlg::ComputerPathKind(cppstring* path)
{
    OSGetControlText(fPlatformWindow, kComputerPathID, path);
    if (path->empty())
        return 0;
    const GFileRef ref = GFileRef::GFileRefFromPath(*path);
    if (ref.OSIsDirectory())
        return kComputerFolder;
    return ref.OSExists() ? kComputerFile : 0;
}

uint8_t GZQTerminalDlg::BrevantaPathFlags(cppstring* path)
{
    OSGetControlText(fPlatformWindow, kBrevantaPathID, path);
    return path->empty() ? 0 : fSource->ZQGetEntryFlags(*path);
}

void GZQTerminalDlg::UpdateCopyButtons()
{
    cppstring computer;
    cppstring handheld;
    const int kind = ComputerPathKind(&computer);
    const uint8_t flags = BrevantaPathFlags(&handheld);
    OSEnableControl(fPlatformWindow, kCopyToComputerID, kind == kComputerFolder && (flags & ZQFolderEntry::kFile) != 0);
    OSEnableControl(fPlatformWindow, kCopyToBrevantaID, kind == kComputerFile && (flags & ZQFolderEntry::kFolder) != 0);
}

void GZQTerminalDlg::OnComputerPathChanged()
{
    UpdateCopyButtons();
    OSSetControlText(fPlatformWindow, kStatusID, cppstring());
}

void GZQTerminalDlg::OnBrevantaPathChanged()
{
    UpdateCopyButtons();
    OSSetControlText(fPlatformWindow, kStatusID, cppstring());
}

void GZQTerminalDlg::OnBrowseComputer()
{
    GFileRef chosen;
    const cppstring prompt = GetStringByKey(L"IDSX_ZQ_BROWSE_COMPUTER");
    if (!OSUserSelectFile(&chosen, 0, prompt.c_str()))
        return;
    OSSetControlText(fPlatformWindow, kComputerPathID, chosen.GetPath());
    UpdateCopyButtons();
}

void GZQTerminalDlg::OnBrowseBrevanta()
{
    SBrevantaFileTransportDlgOptions request;
    request.mode = SBrevantaFileTransportDlgOptions::kBrowse;
    request.source = fSource;
    request.folder = fSource->GetBrowserFolder();
    if (!OSBrevantaFileTransportDialog(&request))
        return;
    OSSetControlText(fPlatformWindow, kBrevantaPathID, request.browseResult);
    UpdateCopyButtons();
}

void GZQTerminalDlg::CopyFailed(const wchar_t* key, const cppstring& path)
{
    const cppstring text = ReplaceAll(GetStringByKey(key), GetStringByKey(L"IDSX_ZQ_FILE_SUB"), path);
    MessageBox(ReplaceAll(text, GetStringByKey(L"IDSX_ZQ_SOURCE_SUB"), fSource->GetSourceDescription(false)));
}

void GZQTerminalDlg::CopySucceeded(int buttonID)
{
    OSEnableControl(fPlatformWindow, buttonID, false);
    OSSetControlText(fPlatformWindow, kStatusID, GetStringByKey(L"IDSX_ZQ_FILE_COPIED_OK"));
}

void GZQTerminalDlg::OnCopyToComputer()
{
    cppstring computer;
    cppstring handheld;
    if (ComputerPathKind(&computer) != kComputerFolder ||
        (BrevantaPathFlags(&handheld) & kKindMask) != ZQFolderEntry::kFile)
        return;
    const cppstring destination = WithSlash(computer) + GetFileNameFromPath(handheld);
    if (fSource->ZQCopyFileFromBrevanta(handheld, GFileRef::GFileRefFromPath(destination)))
        CopySucceeded(kCopyToComputerID);
    else
        CopyFailed(L"IDSX_CANT_COPY_FROM_ZQ", destination);
}

void GZQTerminalDlg::OnCopyToBrevanta()
{
    cppstring computer;
    cppstring handheld;
    if (ComputerPathKind(&computer) != kComputerFile ||
        (BrevantaPathFlags(&handheld) & kKindMask) != ZQFolderEntry::kFolder)
        return;
    const GFileRef file = GFileRef::GFileRefFromPath(computer);
    const cppstring destination = WithSlash(handheld) + file.GetFileName();
    if (fSource->ZQCopyFileToBrevanta(file, destination))
        CopySucceeded(kCopyToBrevantaID);
    else
        CopyFailed(L"IDSX_CANT_COPY_TO_ZQ", computer);
}

void GZQTerminalDlg::OnCommandChanged()
{
    cppstring line;
    OSGetControlText(fPlatformWindow, kCommandID, &line);
    OSEnableControl(fPlatformWindow, kSendID, !line.empty());
}

void GZQTerminalDlg::SplitCommandLine(const cppstring& line, cppstring* command, cppstring* arguments)
{
    const size_t blank = line.find(L' ');
    *command = line.substr(0, blank);
    *arguments = blank == cppstring::npos ? cppstring() : line.substr(blank);
}

void GZQTerminalDlg::OnSend()
{
    cppstring line;
    OSGetControlText(fPlatformWindow, kCommandID, &line);
    cppstring command;
    cppstring arguments;
    SplitCommandLine(line, &command, &arguments);
    cppstring output;
    if (!command.empty())
    {
        uint8_t status = 0;
        if (!fSource->ZQExecute(command, arguments, &status, &output, false, true, kCommandTimeoutMs))
            output += GetStringByKey(L"IDSX_ZQEXECUTE_RETURNED_FALSE");
        else if (status != 0)
            output += ReplaceAll(GetStringByKey(L"IDSX_ZQEXECUTE_CMD_ERROR"),
                                 GetStringByKey(L"IDSX_ZQEXECUTE_CMD_ERROR_SUB"), std::to_wstring(unsigned(status)));
    }
    // A line feed is this platform's line end: the output stays as it came.
    OSSetControlText(fPlatformWindow, kResultID, output);
    OSSetControlText(fPlatformWindow, kStatusID, cppstring());
}

bool GZQTerminalDlg::OnOK() { return true; }

// The logic of the handheld's terminal: one file copied either way between
// a folder of the computer and a folder of the handheld, and a command line
// run on the handheld with its output shown.
#pragma once

#include "core/dialogs/GXPlatformDlg.h"
#include "core/foundation/cppstring.h"

class GMBLBrevantaSource;

class GZQTerminalDlg : public GXPlatformDlg
{
public:
    enum
    {
        kBrowseComputerID = 2230,
        kBrowseBrevantaID = 2231,
        kCommandID = 2232,
        kResultID = 2233,
        kComputerPathID = 2234,
        kCopyToComputerID = 2235,
        kCopyToBrevantaID = 2236,
        kExitID = 2237,
        kBrevantaPathID = 2238,
        kSendID = 2239,
        kStatusID = 2240
    };
    // Each exchange of a command's run with the handheld waits this long.
    static constexpr uint32_t kCommandTimeoutMs = 10000;

    GZQTerminalDlg() = default;
    ~GZQTerminalDlg() override;

    // Keeps the view and the source (both asserted; the source not owned);
    // both copy buttons and Send disabled, the status empty.
    void Initialize(void* window, GMBLBrevantaSource* source);
    // Copy To Computer for a computer folder and a handheld file, Copy To
    // Brevanta for a computer file and a handheld folder.
    void UpdateCopyButtons();
    void OnComputerPathChanged();
    void OnBrevantaPathChanged();
    void OnBrowseComputer();
    void OnBrowseBrevanta();
    void OnCopyToComputer();
    void OnCopyToBrevanta();
    void OnCommandChanged();
    // The command line split at its first blank, run on the handheld only
    // (through its command runner); its output, and any error text, into
    // the result.
    void OnSend();
    bool OnOK() override;

    GMBLBrevantaSource* GetSource() const { return fSource; }
    // The command and its argument text (from the first blank on, that
    // blank included) of a command line.
    static void SplitCommandLine(const cppstring& line, cppstring* command, cppstring* arguments);

private:
    // The computer path is a folder (1), a file (2) or neither (0); the
    // handheld path's flags.
    int ComputerPathKind(cppstring* path);
    uint8_t BrevantaPathFlags(cppstring* path);
    void CopyFailed(const wchar_t* key, const cppstring& path);
    void CopySucceeded(int buttonID);

    GMBLBrevantaSource* fSource = nullptr;
};

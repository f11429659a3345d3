// The logic of the "Sensor Confirmation" window: the document sensors that
// the connected hardware does not show, the sensor and channel menus with
// which the person places each one, and a re-identification every second
// that ends the window once nothing is left unresolved.  Its caller builds
// it on its own stack; the constructor runs the whole dialog, and the
// destructor deletes the view.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "core/collection/AutoIDValue.h"
#include "core/collection/SensorConflict.h"
#include "core/dialogs/GXPlatformDlg.h"
#include "core/foundation/cppstring.h"
#include "core/objects/GMessageTimer.h"
#include "core/objects/GTLXTimerMessageObj.h"

// What the coordinator hands the dialog: its conflict list first.
struct SensorConflictRequest
{
    std::vector<SensorConflict>* conflicts = nullptr;
    std::vector<std::vector<AutoIDValue>>* autoIDLists = nullptr;
};

// The dialog's working copy of one conflict entry, with its menus.
struct SensorConflictRow
{
    SensorConflict record;
    std::vector<cppstring> sensorMenuTexts;
    std::vector<cppstring> sensorMenuNames;
    cppstring chosenSensorText;
    std::vector<cppstring> channelMenuTexts;
    // (source ID, channel) per channel menu text; a separator is (0, -1).
    std::vector<std::pair<int32_t, int32_t>> channelMenuEntries;
    int32_t chosenChannelIndex = -1;
    bool hasDocumentSource = false;
    bool stale = false;
    bool connected = false;
    cppstring connectedSensorName;
    int32_t connectedSourceID = 0;
    int32_t connectedChannel = -1;
};

class GSensorConflictDialog : public GXPlatformDlg
{
public:
    enum
    {
        kInfoLabelID = 2225,
        kUndetectedListID = 2227,
        kChannelMenuID = 2226,
        kSensorMenuID = 2229,
        kConnectButtonID = 2223,
        kActiveSensorsLabelID = 2224,
        kWirelessLabelID = 2677,
        kWirelessScanButtonID = 2228,
        kContinueButtonID = 2527,
        kHelpButtonID = 2179,
        kHelpPage = 113,
        kTimerInterval = 1000,
        kTimerMessage = 55
    };

    // Runs the whole dialog; GetResult tells the caller how it ended.
    explicit GSensorConflictDialog(SensorConflictRequest* request);
    // Stops the timer, tells the coordinator the set-up changed and deletes
    // the view.
    ~GSensorConflictDialog() override;

    void OnHelp() override;
    void OnTimer() override;

    // From the view's constructor, once every control exists.
    void InitControls();
    // The view's handlers.
    void OnUndetectedSensorSelected();
    void OnSensorType();
    void OnInterfaceAndChannel();
    void OnConnect();

    void AddRow(const SensorConflict& record);
    // Fills the sensor menu of the row's family; the text to preselect
    // ("IDSX_NONE" for none).
    cppstring GetSensorPopup(const SensorConflictRow& row, std::vector<cppstring>* texts,
                             std::vector<cppstring>* names) const;
    cppstring GetSensorIDNameFromMenu(const SensorConflictRow& row) const;
    // Fills the interface-and-channel menu for the sensor; the position to
    // preselect, -1 for an empty menu.
    int32_t GetChannelPopup(const SensorConflictRow& row, const cppstring& sensorName, std::vector<cppstring>* texts,
                            std::vector<std::pair<int32_t, int32_t>>* entries) const;
    void UpdateSensorLists();
    bool TryAutoResolve();
    void AcceptUserChanges();
    void FinishAndClose();
    bool AllUndetectedConnected() const;
    // The row shown at that position of list 2227; -1 for none.
    int32_t GetRowIndexFromListIndex(int32_t position) const;
    cppstring GetRowSensorName(const SensorConflictRow& row) const;

    // The Linux operations.
    bool OSInitialize();
    bool OSRunDialog();
    void OSCloseDialog();
    void OSDestroyDialog();

    bool GetResult() const { return fResult; }
    const std::vector<SensorConflictRow>& GetRows() const { return fRows; }
    const std::vector<uint32_t>& GetConnectedSourceIDs() const { return fConnectedSourceIDs; }
    const GMessageTimer& GetTimer() const { return fTimer; }
    // How often a tick rebuilt the lists and menus (tests, benchmark).
    int32_t GetListUpdateCount() const { return fListUpdates; }
    bool IsViewReady() const { return fViewReady; }

private:
    // The row the selection of list 2227 names; -1 for none.
    int32_t SelectedRow() const;
    // The sensor menu name at that position; empty outside the menu.
    static cppstring SensorNameAt(const SensorConflictRow& row, int32_t position);

    std::vector<uint32_t> fConnectedSourceIDs;
    SensorConflictRequest* fRequest = nullptr;
    bool fResult = false;
    bool fViewReady = false;
    std::vector<SensorConflictRow> fRows;
    GTLXTimerMessageObj fTimerTarget;
    GMessageTimer fTimer;
    int32_t fListUpdates = 0;
    // Set once the rows were written back and the view answered.
    bool fClosing = false;
};

// Button 2228: the coordinator looks for a wireless sensor system and
// connects it.
void OnScanForWirelessSystem();

// Tests: a host of the dialog's controls in place of the toolkit view.
// While one is set, the Linux operations hand it the view's work.
class GSensorConflictDialogHost
{
public:
    virtual ~GSensorConflictDialogHost() = default;
    // Creates the controls, makes itself the dialog's platform window and
    // calls InitControls.
    virtual void Create(GSensorConflictDialog* dialog) = 0;
    // The modal run: returns once the dialog was closed or left.
    virtual void Run(GSensorConflictDialog* dialog) = 0;
    virtual void Close(GSensorConflictDialog* dialog) = 0;
    virtual void Destroy(GSensorConflictDialog* dialog) = 0;
};
void SetSensorConflictDialogHost(GSensorConflictDialogHost* host);

// One entry as the dialog-answer hook is shown it: kind, then the
// document's source, channel and sensor, then the hardware's, tab-separated.
cppstring DescribeSensorConflict(const SensorConflict& conflict);
GSensorConflictDialogHost* GetSensorConflictDialogHost();

// The logic of the collection dialog's page for events with entry: up to
// three entry columns (name, short name, units), averaging, and the
// objections of the connected devices.  It works on the dialog's working
// collection record.
#pragma once

#include <cstdint>

#include "core/dialogs/GXPlatformDlg.h"
#include "core/foundation/cppstring.h"

class GCollectionRecord;

class GDataCollectionEWEPanel : public GXPlatformDlg
{
public:
    enum
    {
        kModeComboID = 2324,
        kNumColumnsLabelID = 1863,
        kNumColumnsComboID = 1862,
        kAverageCheckID = 1843,
        kObjectionsLabelID = 2004
    };
    // Name, short name and units entries of column n (0 to 2).
    static int NameEntryID(int n);
    static int ShortNameEntryID(int n);
    static int UnitsEntryID(int n);

    GDataCollectionEWEPanel() = default;
    ~GDataCollectionEWEPanel() override;

    // Keeps the view and the working record, then fills the controls.
    void Initialize(void* window, GCollectionRecord* record);
    void SetControls() override;
    // Writes the controls into the record; columns past the chosen count
    // get empty headers.
    void GetControls() override;
    // The column count combo changed: enables the columns in use.
    void OnNumberOfColumnsChanged();
    // An insert-symbol button: the symbol menu for its entry.
    void OnInsertSymbolButton(int buttonID);

private:
    // Enables or disables every control of column n (1 or 2).
    void EnableColumnControls(int n, bool enable);

    GCollectionRecord* fRecord = nullptr;
};

// The objections of the connected device sources' collect handlers to a run
// of the record in that mode, in source order, each on a line of its own.
cppstring GetCollectionModeObjections(const GCollectionRecord& record, int32_t mode);
// The averaging check's label, naming the averaging time in whole seconds.
cppstring GetAverageDataLabel();
// True when the coordinator lists a sensor on a digital channel.
bool HasDigitalChannelSensor();
// True while the coordinator's collecting flag is set.
bool IsCoordinatorCollecting();

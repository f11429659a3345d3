// Headless hosts laid out as the manual column dialog's "Column Definition"
// and "Data Sets" pages, each handler wired as the view wires it.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLSource.h"
#include "tests/support/ScriptedDeviceSupport.h"
#include "core/data/GColumn.h"
#include "core/data/GColumnDisplayOptions.h"
#include "core/data/GColumnOptions.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDataSetsPanel.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GManualColumnDefPanel.h"
#include "core/foundation/GStringTable.h"
#include "core/sources/GSourceServer.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"

namespace column_page_hosts
{
using Kind = HeadlessDialog::Kind;

// A device source whose Identify is counted; its port is a test port.
class CountingSource : public PlainDeviceSource
{
public:
    // The flag is stored as given and returned by CanIdentify, so a test decides at construction
    // whether the page meets a device that can identify itself.
    explicit CountingSource(GStdObject* parent, bool canIdentify = true)
        : PlainDeviceSource(32, parent), fCanIdentify(canIdentify)
    {
        SetPortRef(GPortRef(2, L"test-port", L"Test Port", 0x08F7, 1));
    }
    // The override counts and does not call the base class, so a test can compare the count before
    // and after a click on the Identify button.
    void Identify() override { ++identified; }
    bool CanIdentify() override { return fCanIdentify; }
    int identified = 0;

private:
    bool fCanIdentify;
};

// The constructor only lays out controls and wires handlers. The panel gets its options in Open,
// so a test first prepares fOptions, directly or through SensorColumn, and then opens the page.
class DefinitionPage : public testing::Test
{
protected:
    // The controls of the view's first page; with generation, also those
    // of a layout that has the generation, protection and readout controls.
    explicit DefinitionPage(bool generation = false)
    {
        fHost.Add(GManualColumnDefPanel::kNameID, Kind::kEntry);
        fHost.Add(GManualColumnDefPanel::kNameSymbolID, Kind::kButton);
        fHost.Add(GManualColumnDefPanel::kShortNameID, Kind::kEntry);
        fHost.Add(GManualColumnDefPanel::kShortNameSymbolID, Kind::kButton);
        fHost.Add(GManualColumnDefPanel::kUnitsLabelID, Kind::kLabel, L"Units:");
        fHost.Add(GManualColumnDefPanel::kUnitsID, Kind::kEntry);
        fHost.Add(GManualColumnDefPanel::kUnitChoiceID, Kind::kCombo);
        fHost.Add(GManualColumnDefPanel::kUnitsSymbolID, Kind::kButton);
        fHost.Add(GManualColumnDefPanel::kDataTypeID, Kind::kCombo);
        fHost.Add(GManualColumnDefPanel::kFormatLabelID, Kind::kLabel, L"Format:");
        fHost.Add(GManualColumnDefPanel::kFormatID, Kind::kCombo);
        fHost.Add(GManualColumnDefPanel::kIdentifyID, Kind::kButton, L"Identify");
        fHost.Add(GManualColumnDefPanel::kSensorNameID, Kind::kLabel, L"runtime sensor ID text");
        // The handlers capture the fixture, not the panel. fPanel is a member and so is already
        // constructed when this body runs.
        fHost.OnChange(GManualColumnDefPanel::kDataTypeID, [this] { fPanel.OnDataTypeChanged(); });
        fHost.OnChange(GManualColumnDefPanel::kFormatID, [this] { fPanel.OnFormatChanged(); });
        fHost.OnChange(GManualColumnDefPanel::kIdentifyID, [this] { fPanel.OnIdentify(); });
        // Stopping here gives the panel a layout that lacks the generation controls, which is how
        // a test covers a view without them.
        if (!generation)
            return;
        fHost.Add(GManualColumnDefPanel::kProtectedID, Kind::kTriState);
        fHost.Add(GManualColumnDefPanel::kLiveReadoutID, Kind::kCheck);
        fHost.Add(GManualColumnDefPanel::kGenerateID, Kind::kTriState);
        fHost.Add(GManualColumnDefPanel::kGenerateTypeID, Kind::kCombo);
        // The casts give the braced list a single element type, int, whatever type the constants
        // have. Without one common type the loop would not compile.
        for (int id : {int(GManualColumnDefPanel::kStartLabelID), int(GManualColumnDefPanel::kEndLabelID), int(GManualColumnDefPanel::kIncrementLabelID), int(GManualColumnDefPanel::kCountLabelID),
                       int(GManualColumnDefPanel::kCountID)})
            fHost.Add(id, Kind::kLabel);
        for (int id : {int(GManualColumnDefPanel::kStartID), int(GManualColumnDefPanel::kEndID), int(GManualColumnDefPanel::kIncrementID)})
            fHost.Add(id, Kind::kEntry);
        fHost.Add(GManualColumnDefPanel::kNameStartID, Kind::kCombo);
        fHost.OnChange(GManualColumnDefPanel::kProtectedID, [this] { fPanel.OnProtectedClicked(); });
        fHost.OnChange(GManualColumnDefPanel::kGenerateID, [this] { fPanel.OnGenerateClicked(); });
        fHost.OnChange(GManualColumnDefPanel::kGenerateTypeID, [this] { fPanel.OnGenerateTypeChanged(); });
        // Three entries share one panel handler, which learns from the ID which of them changed.
        // The ID is captured by value because the loop variable is gone by the time a handler
        // runs.
        for (int id : {int(GManualColumnDefPanel::kStartID), int(GManualColumnDefPanel::kEndID), int(GManualColumnDefPanel::kIncrementID)})
            fHost.OnChange(id, [this, id] { fPanel.OnGenerateValueChanged(id); });
    }

    // Initialize hands over the window and the options before SetControls fills the page from
    // them, so the two calls must stay in this order.
    void Open()
    {
        fPanel.Initialize(fHost.GetPlatformWindow(), &fOptions);
        fPanel.SetControls();
    }
    // The list is returned as a copy, so a test can keep it and compare it with the items after a
    // handler has refilled the combo.
    std::vector<cppstring> Items(int id) { return fHost.Get(id).items; }
    bool Visible(int id) { return fHost.Get(id).visible; }
    bool Enabled(int id) { return fHost.Get(id).enabled; }
    static cppstring S(const wchar_t* key) { return GetStringByKey(key); }
    // The same pointer comes back, so a test can create, register and keep a source in one
    // expression.
    GMBLSource* AddSource(GMBLSource* source)
    {
        GetAppBrain()->GetSourceServer()->AddSource(source);
        return source;
    }
    // A sensor column of the source, with or without unit choices.
    void SensorColumn(uint32_t sourceID, std::vector<cppstring> choices = {})
    {
        // This only writes to fOptions. Nothing here checks that a source with the given ID was
        // registered, and leaving out the choices replaces any earlier list with an empty one.
        fOptions.isSensorColumn = true;
        fOptions.sensorName = L"Temperature Probe";
        fOptions.sensorSourceID = sourceID;
        fOptions.sensorUnitChoices = std::move(choices);
        fOptions.units = L"°C";
        fOptions.unitsEditable = true;
    }

    // Members are built from top to bottom and destroyed in reverse. The folder therefore exists
    // before the brain and outlives it, and the host outlives the panel that works on its window.
    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
    HeadlessDialog fHost;
    GManualColumnDefPanel fPanel;
    GColumnOptions fOptions;
};

// TEST_F default-constructs its fixture and cannot pass an argument, so the larger layout needs a
// class of its own.
class GenerationPage : public DefinitionPage
{
protected:
    GenerationPage() : DefinitionPage(true) {}
};


// fRecord carries data both ways: it names the offered data sets when the page opens and holds the
// chosen ones after GetControls. The data world is filled in the constructor, so a test can still
// change it before Open.
class DataSetsPage : public testing::Test
{
protected:
    DataSetsPage()
    {
        fHost.Add(GDataSetsPanel::kTreeID, Kind::kTree);
        fHost.Add(GDataSetsPanel::kInstructionsID, Kind::kLabel, L"Load this text from a resource");
        fHost.Add(GDataSetsPanel::kFrameID, Kind::kOther);
        fHost.Add(GDataSetsPanel::kNewDataSetID, Kind::kCheck, L"_Add to New Data Set");
        fHost.Add(GDataSetsPanel::kNewNameLabelID, Kind::kLabel, L"Name:");
        fHost.Add(GDataSetsPanel::kNewNameID, Kind::kEntry);
        fHost.OnChange(GDataSetsPanel::kNewDataSetID, [this] { fPanel.EnableNewDataSetName(); });
        // The brain is a member and is complete before this body starts, so its data world can be
        // used here.
        GDataWorld* world = GetAppBrain()->GetDataWorld();
        for (const wchar_t* name : {L"Run 1", L"Run 2", L"Run 3"})
        {
            GDataSet* dataSet = world->NewDataSet(name);
            AddNamedColumn(dataSet, L"Time", {0, 1});
            // Only the ID of the Position column is kept, so fColumns[i] belongs to the data set
            // fOffered[i].
            fColumns.push_back(AddNamedColumn(dataSet, L"Position", {2, 3})->GetID());
            fRecord.dataSetIDs.push_back(dataSet->GetID());
        }
        // The copy keeps all three IDs for the tests, since GetControls shortens the list in
        // fRecord.
        fOffered = fRecord.dataSetIDs;
    }
    void Open()
    {
        fPanel.Initialize(fHost.GetPlatformWindow(), &fRecord, &fDisplay);
        fPanel.SetControls();
    }
    // Data set rows and column rows lie in one flat list, and both are found by ID here. The
    // pointer refers into the host's list, so look the row up again after anything that refills
    // the tree.
    HeadlessDialog::TreeRow* Row(uint32_t id)
    {
        for (HeadlessDialog::TreeRow& row : fHost.Get(GDataSetsPanel::kTreeID).rows)
            if (row.id == id)
                return &row;
        return nullptr;
    }
    void Tick(uint32_t id, bool ticked)
    {
        // The tick is written straight into the row and no change handler runs, so the panel
        // learns of it at the next GetControls. A failed assertion leaves only this helper, not
        // the calling test.
        HeadlessDialog::TreeRow* row = Row(id);
        ASSERT_NE(nullptr, row) << id;
        row->checked = ticked;
    }

    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
    HeadlessDialog fHost;
    GDataSetsPanel fPanel;
    GNewColumnDataSets fRecord;
    GColumnDisplayOptions fDisplay;
    std::vector<uint32_t> fOffered, fColumns;
};

}

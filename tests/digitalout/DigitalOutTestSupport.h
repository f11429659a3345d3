// Fixtures of the digital output unit's suite: the application object, a
// device source that records the line commands it is given, a watched column
// in the latest run, and the unit made through the digital-output dialog.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/collection/GMBLBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/devices/GMBLPRXSource.h"
#include "core/dialogs/GDialogs.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/sources/GSourceServer.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/ScriptedDeviceSupport.h"
#include "tests/usb/SimulatedInterfaceRun.h"

namespace digital_out
{
// (channel, configuration) of each SetPRXLineConfiguration.
using LineCommand = std::pair<int32_t, int32_t>;

class LineRecordingSource : public PlainDeviceSource
{
public:
    explicit LineRecordingSource(GStdObject* parent) : PlainDeviceSource(kStdTypeSourceMBLWendle, parent) {}
    void SetPRXLineConfiguration(int32_t channel, int32_t configuration) override
    {
        sent.push_back({channel, configuration});
    }
    void ClearPRXLineConfiguration(int32_t channel) override { cleared.push_back(channel); }
    std::vector<LineCommand> sent;
    std::vector<int32_t> cleared;
};

class DigitalOut : public ::testing::Test
{
protected:
    DigitalOut() : fCoordinator(fBrain.Get()->GetMBLBrain()) {}
    ~DigitalOut() override
    {
        fRun.reset();
        SetDigitalOutDialogEditor(nullptr);
        SetCollectWarningDialogEditor(nullptr);
        fCoordinator->DeleteAllSensors();
        Server()->DeleteAllSources();
        DeleteAllPendingMessages();
    }
    GSourceServer* Server() const { return fBrain.Get()->GetSourceServer(); }
    GDocument* Document() const { return fBrain.Get()->GetDocument(); }

    LineRecordingSource* AddDeviceSource()
    {
        auto* source = new LineRecordingSource(Server());
        Server()->AddSource(source);
        return source;
    }
    // A column of the latest run.
    GColumn* AddColumn(const cppstring& name)
    {
        GDataSet* latest = fCoordinator->FindOrCreateLatestDataSet();
        EXPECT_NE(latest, nullptr);
        return latest != nullptr ? latest->AddNewColumn(name, name.substr(0, 1), L"°C", false, false) : nullptr;
    }
    // The person switches the output on for the channel of the source in
    // the digital-output dialog, watching the column.
    GMBLPRXSource* SwitchOn(uint32_t sourceID, int32_t channel, GColumn* column, bool above, double threshold,
                            int32_t lineIndex = 2)
    {
        SetDigitalOutDialogEditor([=](GMBLPRXSourceRecord* record) {
            record->enabled = true;
            record->objectID = column->GetID();
            record->above = above;
            record->value = threshold;
            record->lineIndex = lineIndex;
        });
        ScriptedDialogs dialogs;
        fCoordinator->UserDigitalOut(sourceID, channel);
        return Unit();
    }
    GMBLPRXSource* Unit() const
    {
        const std::vector<GStdObject*> units = Server()->GetChildrenOfType(kStdTypeSourceMBLPRX);
        return units.size() == 1 ? dynamic_cast<GMBLPRXSource*>(units[0]) : nullptr;
    }
    // A value arrives in the column as a collection stores it: the column's
    // latest value, then its rows-appended broadcast to its listeners.
    static void Collect(GColumn* column, double value)
    {
        column->AppendValue(value);
        column->SetCachedValue(value);
        const int32_t row = int32_t(column->GetCellCount()) - 1;
        AppendedRowsRecord record{int32_t(column->GetID()), row, row, 1};
        column->Broadcast(kMsgRowsAppended, &record);
    }
    // A live reading of the column, as the live readouts deliver it.
    static void LiveReading(GColumn* column, double value)
    {
        LiveValueRecord record{value, value, 0, 1, int32_t(column->GetID())};
        column->Message(kMsgLiveValue, &record);
    }
    // A real run from the simulated interface: File › New connects it
    // (the test's sources and columns come after), Collect starts it; the
    // person erases the latest run's data when asked.
    void Connect()
    {
        fRun = std::make_unique<SimulatedInterfaceRun>();
        ASSERT_TRUE(fRun->Connect());
    }
    void StartCollection()
    {
        SetCollectWarningDialogEditor([](SCollectWarning* warning) { warning->choice = 1; });
        ScriptedDialogs dialogs;
        ASSERT_TRUE(fRun->Collect());
    }
    // Experiment › Stop.
    void StopCollection()
    {
        fRun->Stop();
        DeliverAllPendingMessages();
    }
    // The coordinator stops a collection that no device source of the
    // test's takes part in.
    void StopCollectionWithoutADeviceSource()
    {
        // A collecting source would itself be the unit's first device; the test's sources cannot collect.
        fCoordinator->SetCollectingFlag(true);
        fCoordinator->StopCollection();
        DeliverAllPendingMessages();
    }

    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
    GMBLBrain* fCoordinator;
    std::unique_ptr<SimulatedInterfaceRun> fRun;
};
}   // namespace digital_out

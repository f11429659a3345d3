// The fixture of the keep-value suites: an events collection set up through
// the collection dialog and started by the Collect command, one voltage
// sensor of a scripted source reading a constant.
#pragma once

#include "tests/coordinator/CollectionSetupSupport.h"

namespace events_with_entry
{
// An interface that pauses after each kept event: its handler counts
// digital events.
class CountingHandler : public ScriptedCollectHandler
{
public:
    using ScriptedCollectHandler::ScriptedCollectHandler;
    bool HasCountingSensor() override { return true; }
};
class CountingSource : public ScriptedSource
{
public:
    explicit CountingSource(GStdObject* parent) : ScriptedSource(kStdTypeSourceMBLTessora, parent) {}
    void MBLCreateCollectHandler() override { SetCollectHandler(new CountingHandler(this)); }
    bool IsCountingInEventMode() override { return true; }
};

class EventsWithEntry : public CollectionSetup
{
protected:
    static constexpr double kReading = 2.5;

    // The sensor on a new scripted source (or the given one).
    ScriptedSource* SensorSource(ScriptedSource* source = nullptr)
    {
        if (source == nullptr)
            source = AddSource();
        fVolts = AddSensor(source, L"V10", 1, Constant(kReading));
        return source;
    }
    // Events with entry with one entry column, set up through the dialog.
    void EntryMode(const MBLColumnHeader& header = {L"Volume", L"V", L"mL"})
    {
        SetUpCollection([&](GCollectionRecord* record) {
            record->UserCollectMode = kCollectModeEventsWithEntry;
            record->NumEWEColumns = 1;
            record->SetEWEColumnHeader(0, header);
        });
    }
    // Selected events, numbered or timed, set up through the dialog.
    void SelectedEventsMode(bool withTime, bool averaging)
    {
        SetUpCollection([&](GCollectionRecord* record) {
            record->UserCollectMode = kCollectModeSelectedEvents;
            record->SelectedEventTime = withTime;
            record->SelectedEventHeader = {L"Event", L"E", L""};
            record->SEAverageData = averaging;
        });
    }
    // The Collect command, then a few updates so that the sensor offers a
    // reading.
    // A latest run with data is erased.
    void Start()
    {
        SetCollectWarningDialogEditor([](SCollectWarning* warning) { warning->choice = 1; });
        ScriptedDialogs dialogs;
        const int started = Command(kMsgCollectionToggle);
        SetCollectWarningDialogEditor(nullptr);
        ASSERT_EQ(started, 0);
        ASSERT_TRUE(Collecting());
        for (int i = 0; i < 5; ++i)
            CoordinatorTick();
    }
    void Stop()
    {
        if (Collecting())
            Command(kMsgCollectionToggle);
    }
    // Keep with the entry typed in, the entry dialog ended with OK (-5) or
    // Cancel (-6); the dialogs shown.
    std::vector<GShownDialog> KeepWith(const cppstring& text, int answer = -5, SEventsWithEntry* seen = nullptr)
    {
        SetEventsWithEntryDialogEditor([&](SEventsWithEntry* record) {
            if (seen != nullptr)
                *seen = *record;
            record->valueTexts[0] = text;
        });
        ScriptedDialogs dialogs({answer});
        Keep();
        SetEventsWithEntryDialogEditor(nullptr);
        return dialogs.Shown();
    }
    GColumn* EntryColumn() const { return Tagged(L"EWE1"); }
    GColumn* RowIndexColumn() const { return Tagged(L"RowIndex"); }
    bool MayKeep() const
    {
        bool may = false;
        MessageToID(kStdTypeMBLBrain, kMsgMayKeepValue, &may);
        return may;
    }
};
}   // namespace events_with_entry

using events_with_entry::CountingSource;
using events_with_entry::EventsWithEntry;

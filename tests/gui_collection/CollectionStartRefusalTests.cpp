// The refusals of a collection start that the person reads in a message
// box: a hidden latest run, no source taking part, a handler that cannot
// collect with the settings.
#include "tests/coordinator/CollectionControlSupport.h"

#include "core/collection/GMBLCollectHandlerDigitalRT.h"

using CollectionStartRefusal = CollectionControl;

TEST_F(CollectionStartRefusal, AHiddenLatestDataSetIsOfferedAndTheRunNeverStarts)
{
    struct Case
    {
        const char* name;
        int answer;
        bool shownAfter;
    };
    // The answer decides only whether the data set becomes visible. Even after OK the command
    // returns -1, and the person has to start again.
    const Case cases[] = {{"OK shows it", -5, true}, {"Cancel leaves it", -6, false}};
    ScriptedSource* source = OneSensorRun(0.05, 1.0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Hidden again in each round, because the OK round leaves the data set visible.
        Latest()->SetVisible(false);
        ScriptedDialogs dialogs({c.answer});
        EXPECT_EQ(Command(kMsgStartCollection), -1);
        EXPECT_FALSE(Collecting());
        EXPECT_FALSE(source->IsCollecting());
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Shown().front().text, GetStringByKey(L"IDSX_LATEST_DATA_SET_HIDDEN"));
        EXPECT_EQ(Latest()->IsVisible(), c.shownAfter);
    }
}

TEST_F(CollectionStartRefusal, WithNoSourceTakingPartTheModeNamesTheTrouble)
{
    struct Case
    {
        int32_t mode;
        const wchar_t* key;
    };
    // Entry and selected events share one text; the other three modes have their own.
    const Case cases[] = {
        {kCollectModeTimeBased, L"IDSX_COLLECTCONNECTIONERROR_GENERIC"},
        {kCollectModeEventsWithEntry, L"IDSX_COLLECTCONNECTIONERROR_EWEMODE_QK"},
        {kCollectModeSelectedEvents, L"IDSX_COLLECTCONNECTIONERROR_EWEMODE_QK"},
        {kCollectModeDigitalEvents, L"IDSX_COLLECTCONNECTIONERROR_DEMODE"},
        {kCollectModeFullSpectrum, L"IDSX_COLLECTCONNECTIONERROR_FULL_SPECTRUM"},
    };
    // A connected source without sensors takes no part.
    AddSource();
    Latest();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        Record().UserCollectMode = c.mode;
        // Made anew for each mode, so that the count of one below covers this start alone.
        ScriptedDialogs dialogs;
        EXPECT_EQ(Command(kMsgStartCollection), -1);
        EXPECT_FALSE(Collecting());
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Shown().front().text, GetStringByKey(c.key));
    }
}

TEST_F(CollectionStartRefusal, AHandlerThatRefusesTheRecordStopsTheStartWithItsReason)
{
    // The source has a sensor and so takes part, which brings the start past the refusal for
    // missing sources and on to the handler's own check.
    ScriptedSource* source = OneSensorRun(0.05, 1.0);
    Record().UserCollectMode = kCollectModeFullSpectrum;
    ScriptedDialogs dialogs;
    EXPECT_EQ(Command(kMsgStartCollection), -1);
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    // The expected text is asked of the same handler with the same record, so the test does not
    // depend on the wording. An empty text means that the handler accepts, hence the check below
    // that it is not empty.
    EXPECT_EQ(dialogs.Shown().front().text, source->GetCollectHandler()->CheckConfigForCollect(Record()));
    EXPECT_FALSE(dialogs.Shown().front().text.empty());
}

namespace
{
// The interface box's digital real-time handler passing the configuration
// check whatever its source's sensors.
class AcceptingDigitalHandler : public GMBLCollectHandlerDigitalRT
{
public:
    using GMBLCollectHandlerDigitalRT::GMBLCollectHandlerDigitalRT;
    // An empty text accepts the record. The start then reaches the check on how many digital
    // handlers take part instead of stopping at this handler's own complaint.
    cppstring CheckConfigForCollect(const GCollectionRecord&) override { return cppstring(); }
};

// A source collecting through the interface box's digital real-time handler.
class DigitalSource : public ScriptedSource
{
public:
    explicit DigitalSource(GStdObject* parent) : ScriptedSource(kStdTypeSourceMBLTessora, parent) {}
    // Overrides the creation step of ScriptedSource, so a call qualified with ScriptedSource::
    // still gives this source the ordinary handler. The test below uses that to turn a digital
    // source into an analog one.
    void MBLCreateCollectHandler() override { SetCollectHandler(new AcceptingDigitalHandler(this)); }
};
} // namespace

TEST_F(CollectionStartRefusal, TwoDigitalRealTimeHandlersCannotCollectTogether)
{
    // Three sources take part, one analog and two digital. The refusal must leave all of them
    // idle, the analog one included.
    ScriptedSource* analog = OneSensorRun(0.05, 1.0);
    auto* first = AddOwnSource<DigitalSource>();
    AddSensor(first, L"V10", 1, Ramp(0.0, 1.0));
    auto* second = AddOwnSource<DigitalSource>();
    AddSensor(second, L"V10", 1, Ramp(0.0, 1.0));
    ScriptedDialogs dialogs;

    EXPECT_EQ(Command(kMsgStartCollection), -1);
    EXPECT_FALSE(Collecting());
    // The casts give the list a single element type, which the loop needs to deduce it; the
    // pointers are of two different classes.
    for (GMBLSource* source : {static_cast<GMBLSource*>(analog), static_cast<GMBLSource*>(first),
                               static_cast<GMBLSource*>(second)})
        EXPECT_FALSE(source->IsCollecting());
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown().front().text, GetStringByKey(L"IDSX_COLLECTCONNECTIONERROR_MULTIPLE_DIG"));

    // One digital handler beside an analog source passes this check.
    second->ScriptedSource::MBLCreateCollectHandler();
    ScriptedDialogs after;
    // The result is not checked, since this start may succeed or be refused for another reason.
    // Only the text about several digital handlers must not appear.
    Command(kMsgStartCollection);
    for (const GShownDialog& shown : after.Shown())
        EXPECT_NE(shown.text, GetStringByKey(L"IDSX_COLLECTCONNECTIONERROR_MULTIPLE_DIG"));
    // Ends the collection if the start above went through, so that it does not run on into the
    // fixture's teardown.
    Command(kMsgStopCollection);
}

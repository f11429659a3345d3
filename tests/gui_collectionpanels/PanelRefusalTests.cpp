// What the mode pages store is refused by the record's check with its
// message and the code of the entry at fault; the message boxes need the
// main window.
#include "core/dialogs/GDataCollectionDigitalPanel.h"
#include "core/dialogs/GDataCollectionEWEPanel.h"
#include "core/dialogs/GDataCollectionSEPanel.h"
#include "tests/collectionpanels/PanelTestSupport.h"
#include "tests/support/GtkTestSupport.h"

testing::Environment* const gPanelRefusalEnvironment = testing::AddGlobalTestEnvironment(new GtkSuiteEnvironment());

namespace
{
// Builds the expected message from the program's own string table, putting the name where the
// placeholder stands, so a change of wording does not break these tests.
cppstring PanelRefusalNamed(const wchar_t* key, const wchar_t* subKey, const cppstring& name)
{
    return ReplaceAll(GetStringByKey(key), GetStringByKey(subKey), name);
}
}   // namespace

class PanelRefusalTest : public CollectionPanelTest
{
protected:
    // Runs the record's check; the messages shown.
    int32_t Check(std::vector<cppstring>* texts)
    {
        // Must be alive while Validate runs, since the messages are read from it afterwards. They
        // are appended to the caller's list, so callers pass an empty one.
        ScriptedDialogs dialogs;
        const int32_t code = fRecord.Validate();
        for (const GShownDialog& shown : dialogs.Shown())
            texts->push_back(shown.text);
        return code;
    }
};

TEST_F(PanelRefusalTest, EventsWithEntryNamesAreRefusedOnTheColumnAtFault)
{
    using P = GDataCollectionEWEPanel;
    fHost.Add(P::kModeComboID, Kind::kCombo);
    fHost.Add(P::kNumColumnsComboID, Kind::kCombo);
    // Three sets of entries, as many as the longest case has names.
    for (int n = 0; n < 3; ++n)
    {
        fHost.Add(P::NameEntryID(n), Kind::kEntry);
        fHost.Add(P::ShortNameEntryID(n), Kind::kEntry);
        fHost.Add(P::UnitsEntryID(n), Kind::kEntry);
    }
    for (int id : {1845, 1847, 1849, 1851, 1853, 1855, 1857, 1859, 1861, 2082, 2086, 2087, 2088, 2089, 2090, 2091,
                   2092, 2093})
        fHost.Add(id, Kind::kOther);
    fHost.Add(P::kAverageCheckID, Kind::kTriState);
    fHost.Add(P::kObjectionsLabelID, Kind::kLabel);
    GDataCollectionEWEPanel panel;
    // Passes the combo's change on to the page, which otherwise would not be told of a new column
    // count.
    fHost.OnChange(P::kNumColumnsComboID, [&] { panel.OnNumberOfColumnsChanged(); });
    GDataSet* latest = Latest();
    // The first case types this existing name for the second column and is accepted, while "Time"
    // in the same place is refused as used.
    AddNamedColumn(latest, L"Old Event")->matchTag = L"EWE2";

    struct Case
    {
        std::vector<const wchar_t*> names;
        // The base code plus the zero-based column at fault: a taken second name gives + 1. For
        // Mass, Height, Mass the later duplicate is blamed, giving + 2.
        int32_t code;
        cppstring message;
    };
    const Case cases[] = {
        {{L"Mass", L"Old Event"}, kCollectValidOK, L""},
        {{L"Mass", L"Time"}, kCollectValidEWENameUsed + 1,
         PanelRefusalNamed(L"IDSX_COLUMN_NAME_USED", L"IDSX_COLUMN_NAME_USED_SUB", L"Time")},
        {{L"Mass", L"Height", L"Mass"}, kCollectValidEWENameUsed + 2,
         PanelRefusalNamed(L"IDSX_EWE_COLUMN_NAME_DUPLICATE", L"IDSX_EWE_COLUMN_NAME_DUPLICATE_SUB", L"Mass")},
        {{L"Mass", L""}, kCollectValidEWEName + 1, S(L"IDSX_EMPTY_NAME_ERROR")},
    };
    for (const Case& c : cases)
    {
        // Assigned in place, so the address handed to the page stays the same while nothing from
        // the previous case remains.
        fRecord = GCollectionRecord();
        fRecord.UserCollectMode = kCollectModeEventsWithEntry;
        panel.Initialize(fHost.GetPlatformWindow(), &fRecord);
        // Rows count from 0, so two names select row 1.
        fHost.UserSelectRow(P::kNumColumnsComboID, int(c.names.size()) - 1);
        for (size_t n = 0; n < c.names.size(); ++n)
            fHost.UserType(P::NameEntryID(int(n)), c.names[n]);
        panel.GetControls();
        std::vector<cppstring> texts;
        EXPECT_EQ(c.code, Check(&texts)) << ConvertWideToUTF8(c.names.back());
        // An empty message stands for no message at all, so the accepted case also fails if
        // anything is shown.
        EXPECT_EQ(c.message.empty() ? std::vector<cppstring>{} : std::vector<cppstring>{c.message}, texts);
    }
}

TEST_F(PanelRefusalTest, ASelectedEventNameOfTheTimeColumnIsRefusedWithCode10)
{
    using P = GDataCollectionSEPanel;
    for (int id : {P::kModeComboID, P::kTimeUnitComboID})
        fHost.Add(id, Kind::kCombo);
    for (int id : {P::kEventTimeCheckID, P::kAverageCheckID})
        fHost.Add(id, Kind::kCheck);
    for (int id : {P::kNameEntryID, P::kShortNameEntryID, P::kUnitsEntryID})
        fHost.Add(id, Kind::kEntry);
    for (int id : {1870, 1866, 2083, 1868, 2084, 1872, 2085, 2440})
        fHost.Add(id, Kind::kOther);
    // Called for its effect only: the refusal below relies on the latest data set having a Time
    // column.
    Latest();
    GDataCollectionSEPanel panel;
    fRecord.UserCollectMode = kCollectModeSelectedEvents;
    panel.Initialize(fHost.GetPlatformWindow(), &fRecord);
    fHost.UserType(P::kNameEntryID, L"Time");
    panel.GetControls();
    std::vector<cppstring> texts;
    EXPECT_EQ(kCollectValidSelectedEventName, Check(&texts));
    EXPECT_EQ(std::vector<cppstring>{PanelRefusalNamed(L"IDSX_COLUMN_NAME_USED", L"IDSX_COLUMN_NAME_USED_SUB", L"Time")},
              texts);
}

TEST_F(PanelRefusalTest, EndAfterWithoutANumberStoresZeroAndIsRefusedWithCode13)
{
    using P = GDataCollectionDigitalPanel;
    fHost.Add(P::kModeComboID, Kind::kCombo);
    fHost.AddRadio(P::kEndlessRadioID, 1);
    fHost.AddRadio(P::kEndAfterRadioID, 1);
    fHost.AddHiddenRadio(1);
    fHost.Add(P::kNumEventsEntryID, Kind::kEntry);
    fHost.Add(P::kObjectionsLabelID, Kind::kLabel);
    GDataCollectionDigitalPanel panel;
    fHost.OnChange(P::kEndAfterRadioID, [&] { panel.OnEndAfterChosen(); });
    // Nothing, a word and a negative number all have to end as 0; the -4 must not wrap round to a
    // huge unsigned count.
    for (const wchar_t* text : {L"", L"none", L"-4"})
    {
        fRecord = GCollectionRecord();
        fRecord.UserCollectMode = kCollectModeDigitalEvents;
        panel.Initialize(fHost.GetPlatformWindow(), &fRecord);
        // Choosing this option comes before the typing, because the count belongs to it and not to
        // the endless choice.
        fHost.UserClick(P::kEndAfterRadioID);
        fHost.UserType(P::kNumEventsEntryID, text);
        panel.GetControls();
        // Checked before Validate runs, which separates what the page stored from what the record
        // refuses.
        EXPECT_EQ(0u, fRecord.NumDigitalEvents) << ConvertWideToUTF8(text);
        std::vector<cppstring> texts;
        EXPECT_EQ(kCollectValidDigitalEvents, Check(&texts)) << ConvertWideToUTF8(text);
        EXPECT_EQ(std::vector<cppstring>{S(L"IDSX_DIGITAL_EVENTS_NUMPOINTS_ERROR")}, texts);
    }
}

// The document's message handler: what each command does to the document,
// where it forwards, and what it answers.
#include "tests/docopen/DocOpenTestSupport.h"

#include <sstream>

#include "core/dialogs/GDialogs.h"
#include "core/objects/GFileRef.h"

namespace
{
class DocumentMessages : public DocumentTest
{
protected:
    // The data pointer is untyped, so nothing catches a wrong type here. A test must pass the
    // address of the type that the message works with, such as a cppstring for a path or an
    // int32_t for a page index.
    int Send(int message, void* data = nullptr) { return fDocument->Message(message, data); }
};

TEST_F(DocumentMessages, ModifiedFlagIsAskedSetAndCleared)
{
    // Gives the flag a known start, whatever the fixture did to the document before.
    Send(kMsgDocumentUnmodified);
    EXPECT_EQ(0, Send(kMsgIsDocumentModified));
    EXPECT_EQ(0, Send(kMsgDocumentModified));
    // Here -1 means yes. In the request tests below the same value means that the message was
    // refused for want of data.
    EXPECT_EQ(-1, Send(kMsgIsDocumentModified));
    EXPECT_TRUE(fDocument->Modified);
    EXPECT_EQ(0, Send(kMsgDocumentUnmodified));
    EXPECT_EQ(0, Send(kMsgIsDocumentModified));
}

TEST_F(DocumentMessages, RequestsFillTheirDataAndRefuseNone)
{
    fDocument->FileRef = GFileRef(L"/nowhere/run.cmbl", 0);
    for (int message : {kMsgGetDocumentPath, kMsgGetDisplayFileName, kMsgGetDocumentFileRef})
        EXPECT_EQ(-1, Send(message)) << message;

    cppstring path;
    EXPECT_EQ(0, Send(kMsgGetDocumentPath, &path));
    EXPECT_EQ(L"/nowhere/run.cmbl", path);
    cppstring shown;
    EXPECT_EQ(0, Send(kMsgGetDisplayFileName, &shown));
    EXPECT_EQ(fDocument->GetFileNameForDisplay(), shown);
    GFileRef* ref = nullptr;
    // The caller gets the address of the document's own FileRef, not a copy, so writing through it
    // would change the document.
    EXPECT_EQ(0, Send(kMsgGetDocumentFileRef, &ref));
    EXPECT_EQ(&fDocument->FileRef, ref);

    GPage* page = nullptr;
    EXPECT_EQ(0, Send(kMsgGetCurrentPage, &page));
    EXPECT_EQ(fDocument->GetCurrentPage(), page);
}

TEST_F(DocumentMessages, RenameWithoutATextGivesTheBlankName)
{
    cppstring name = L"Pendulum";
    // Kind 3 is there so that the reset to kind 0 further down can be seen.
    fDocument->FileRef = GFileRef(L"/nowhere/run.cmbl", 3);
    EXPECT_EQ(0, Send(kMsgRenameDocument, &name));
    EXPECT_EQ(L"Pendulum", fDocument->FileName);
    // A real name changes FileName alone; the path that the document refers to stays.
    EXPECT_EQ(L"/nowhere/run.cmbl", fDocument->FileRef.GetPath());

    // A null pointer and an empty string must act alike. The string is on the heap so that both
    // passes can end in the same delete, which does nothing for null.
    for (cppstring* none : {static_cast<cppstring*>(nullptr), new cppstring()})
    {
        // The pass before left the blank text in both fields, so they are filled again; otherwise
        // the second pass would prove nothing.
        fDocument->FileName = L"Pendulum";
        fDocument->FileRef = GFileRef(L"/nowhere/run.cmbl", 3);
        EXPECT_EQ(0, Send(kMsgRenameDocument, none));
        EXPECT_EQ(S(L"IDSX_BLANK"), fDocument->FileName);
        EXPECT_EQ(S(L"IDSX_BLANK"), fDocument->FileRef.GetPath());
        EXPECT_EQ(0, fDocument->FileRef.GetKind());
        delete none;
    }
}

TEST_F(DocumentMessages, GraphDisplayFlagTakesOnlyZeroAndOne)
{
    RecordingPage* page = UseRecordingPages(1)[0];
    struct Case
    {
        bool before;
        const int32_t* value;
        bool after;
    };
    const int32_t zero = 0, one = 1, two = 2;
    // The value 2 is tried from both starting states: true stays true and false stays false, so it
    // is ignored rather than read as "not zero". A null value leaves the flag alone too.
    const Case cases[] = {
        {false, &one, true}, {true, &zero, false}, {true, &two, true}, {false, &two, false}, {true, nullptr, true},
    };
    for (const Case& c : cases)
    {
        fDocument->GraphDisplayFlag = c.before;
        page->received.clear();
        // Send takes a plain void pointer, hence the cast. The values are const objects, so the
        // handler may only read them.
        EXPECT_EQ(0, Send(kMsgGraphDisplayFlag, const_cast<int32_t*>(c.value)));
        EXPECT_EQ(c.after, fDocument->GraphDisplayFlag) << (c.value ? *c.value : -1);
        EXPECT_EQ(1u, page->Count(kMsgGraphDisplayFlag)) << "the current page is told in any case";
    }
}

TEST_F(DocumentMessages, GraphMatchToggleTellsTheToolbar)
{
    RecordingPage* page = UseRecordingPages(1)[0];
    const bool before = fDocument->ShowGraphMatchOnToolbar;
    Send(kMsgToggleGraphMatchToolbar);
    EXPECT_NE(before, fDocument->ShowGraphMatchOnToolbar);
    Send(kMsgToggleGraphMatchToolbar);
    // Two toggles pass through on and off once each, whichever comes first. That is why
    // kMsgGraphMatchShown is counted once and kMsgCountMotionDetectors twice.
    EXPECT_EQ(before, fDocument->ShowGraphMatchOnToolbar);
    // Both reach the pages through the application object's routing.
    EXPECT_EQ(2u, page->Count(kMsgCountMotionDetectors));
    EXPECT_EQ(1u, page->Count(kMsgGraphMatchShown));
}

TEST_F(DocumentMessages, PageStepsStayInsideThePages)
{
    UseRecordingPages(3);
    struct Step
    {
        int message;
        int32_t index;   // for 414
        int32_t expected;
    };
    // Each step starts where the one before ended. With three pages the index runs 0, 1, 2 and
    // stays at 2 on a further kMsgNextPage; kMsgGoToPage with 5 is outside 0 to 2 and leaves it at
    // 0.
    const Step steps[] = {
        {kMsgPreviousPage, 0, 0}, {kMsgNextPage, 0, 1}, {kMsgNextPage, 0, 2}, {kMsgNextPage, 0, 2},
        {kMsgGoToPage, 0, 0},     {kMsgGoToPage, 5, 0}, {kMsgGoToPage, 1, 1}, {kMsgPreviousPage, 0, 0},
    };
    for (const Step& step : steps)
    {
        int32_t index = step.index;
        EXPECT_EQ(0, Send(step.message, &index));
        EXPECT_EQ(step.expected, fDocument->GetCurrentPageIndex()) << step.message << " " << step.index;
    }
}

TEST_F(DocumentMessages, ReplayMessagesGoToTheCurrentPageOnly)
{
    // Both pages are set to answer 7, a value the document would hardly give by itself, so a 7
    // coming back shows that the page's answer was passed on.
    std::vector<RecordingPage*> pages = UseRecordingPages(2, 7);
    for (int message :
         {kMsgReplayStarting, kMsgReplayEnded, kMsgStopReplay, kMsgSetReplayOffset, kMsgPauseReplay, kMsgResumeReplay})
    {
        EXPECT_EQ(7, Send(message)) << "the page's answer";
        EXPECT_EQ(1u, pages[0]->Count(message)) << message;
        EXPECT_EQ(0u, pages[1]->Count(message)) << message;
    }
    fDocument->DeleteAllChildren();
    // With no page left to ask, the answer is 0.
    EXPECT_EQ(0, Send(kMsgStopReplay));
}

TEST_F(DocumentMessages, OtherMessagesGoToThePagesUpToTheFirstAnswer)
{
    constexpr int kUnknown = 9999;
    std::vector<RecordingPage*> pages = UseRecordingPages(2, 5);
    EXPECT_EQ(5, Send(kUnknown));
    EXPECT_EQ(1u, pages[0]->Count(kUnknown));
    // The first page answered 5, and an answer other than 0 ends the round, so the second page is
    // not asked.
    EXPECT_EQ(0u, pages[1]->Count(kUnknown));

    // 52 goes the same way but answers 0.
    EXPECT_EQ(0, Send(kMsgRemoveDanglingLinks));
    EXPECT_EQ(1u, pages[0]->Count(kMsgRemoveDanglingLinks));

    // The object base answers first; the pages hear only what it leaves at 0.
    EXPECT_EQ(-1, Send(kMsgDeleteChildByID));
    EXPECT_EQ(0u, pages[0]->Count(kMsgDeleteChildByID));
    fDocument->DeleteAllChildren();
    EXPECT_EQ(0, Send(kUnknown));
}

TEST_F(DocumentMessages, ChangedParametersMarkTheDocumentAndGoOn)
{
    RecordingPage* page = UseRecordingPages(1)[0];
    // Cleared first, so that the flag can only come from the message.
    fDocument->SetModified(false);
    std::vector<GUserParameter> before;
    EXPECT_EQ(0, Send(kMsgUserParametersChanged, &before));
    EXPECT_TRUE(fDocument->Modified);
    EXPECT_EQ(1u, page->Count(kMsgUserParametersChanged));
}

TEST_F(DocumentMessages, ZeroButtonIsRememberedAsSwitchedOnAutomatically)
{
    fDocument->ShowZeroOnToolbar = false;
    fDocument->ZeroButtonTurnedOn = false;
    EXPECT_EQ(0, Send(kMsgZeroButtonOn));
    EXPECT_TRUE(fDocument->ShowZeroOnToolbar);
    EXPECT_TRUE(fDocument->ZeroButtonTurnedOn);

    // The button is still shown from the first message. ZeroButtonTurnedOn records an actual
    // change from hidden to shown, so a repeated message must leave it false.
    fDocument->ZeroButtonTurnedOn = false;
    Send(kMsgZeroButtonOn);
    EXPECT_FALSE(fDocument->ZeroButtonTurnedOn) << "it was on already";
}

TEST_F(DocumentMessages, WriteMessageWritesTheDocumentElement)
{
    std::wostringstream out;
    EXPECT_EQ(0, Send(kMsgWriteYourself, &out));
    // Position 0 asks that the text begins with the element; finding it further on would not do.
    EXPECT_EQ(0u, out.str().find(L"<Document>\n")) << out.str().substr(0, 80);
    EXPECT_EQ(-1, Send(kMsgWriteYourself));
}

class ParameterDialog : public DocumentMessages
{
protected:
    // The editor is a global hook, and the test's lambda refers to local variables of the test
    // body. Clearing it in the destructor also covers a test that an ASSERT ends early, so no
    // later test calls a lambda whose variables are gone.
    ~ParameterDialog() override { SetEditMathConstantsDialogEditor(nullptr); }
};

TEST_F(ParameterDialog, AConfirmedChangeIsOneUndoStep)
{
    RecordingPage* page = UseRecordingPages(1)[0];
    GUserParameter g;
    g.Name = L"g";
    g.Value = 9.8;
    fDocument->UserParameters.push_back(g);
    const std::vector<GUserParameter> original = fDocument->UserParameters;
    const uint32_t undoSteps = GetAppBrain()->GetUndoCount();

    std::vector<GUserParameter> toldBefore;
    // Copies the list during the call, so the checks below don't depend on how long the sender
    // keeps it.
    page->spy = [&](int message, void* data) {
        if (message == kMsgUserParametersChanged && data != nullptr)
            toldBefore = *static_cast<const std::vector<GUserParameter>*>(data);
    };
    struct Case
    {
        int answer;
        bool edit;
        bool changed;
    };
    // Answer -6 drops the edit, so 9.8 stays. Answer -5 without an edit adds no undo step. Only -5
    // with an edit stores 9.81. The changing case must come last, because the other two compare
    // with the first value and undo count.
    for (const Case c : {Case{-6, true, false}, Case{-5, false, false}, Case{-5, true, true}})
    {
        // A new script for each pass, so exactly one dialog is expected in its list.
        ScriptedDialogs dialogs({c.answer});
        SetEditMathConstantsDialogEditor([&](std::vector<GUserParameter>* parameters) {
            // A failing ASSERT leaves only this lambda, not the test, so the checks after Send
            // still run.
            ASSERT_EQ(original.size(), parameters->size());
            if (c.edit)
                parameters->back().Value = 9.81;
        });
        fDocument->SetModified(false);
        page->received.clear();
        EXPECT_EQ(0, Send(kMsgEditUserParameters));
        ASSERT_EQ(1u, dialogs.Shown().size());
        EXPECT_EQ(L"GEditMathConstantsDlg", dialogs.Shown()[0].kind);
        if (!c.changed)
        {
            EXPECT_EQ(9.8, fDocument->UserParameters.back().Value);
            EXPECT_EQ(undoSteps, GetAppBrain()->GetUndoCount());
            EXPECT_FALSE(fDocument->Modified);
            continue;
        }
        EXPECT_EQ(9.81, fDocument->UserParameters.back().Value);
        EXPECT_EQ(undoSteps + 1, GetAppBrain()->GetUndoCount());
        EXPECT_NE(cppstring::npos, GetAppBrain()->GetUndoMenuText().find(S(L"IDSX_MATH_CONSTANTS_CHANGED")));
        // 613 went round with the list as it was.
        EXPECT_TRUE(fDocument->Modified);
        EXPECT_EQ(1u, page->Count(kMsgUserParametersChanged));
        ASSERT_EQ(original.size(), toldBefore.size());
        // The pages are told the old value, 9.8, while the document already holds 9.81; a listener
        // can compare the two.
        EXPECT_EQ(9.8, toldBefore.back().Value);
    }
}
}

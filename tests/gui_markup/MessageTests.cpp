// The commands of names and columns that tell the user something: refused
// renames, a moved column that had to be renamed, and a new column whose
// name the dialog's check refuses.
#include "tests/markup/MarkupTestSupport.h"

#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GManualColumnDefPanel.h"
#include "gui/dialogs/LXDialog.h"

namespace
{

class NameMessages : public MarkupTest
{
protected:
    NameMessages()
    {
        fRun1 = AddDataSet(L"Run 1");
        fTime = AddColumn(fRun1, L"Time", {0, 1});
        fPosition = AddColumn(fRun1, L"Position", {2, 3});
        fFit = fRun1->AddNewFunctionModel(L"Fit");
        fRun2 = AddDataSet(L"Run 2");
    }
    GDataSet* fRun1 = nullptr;
    GColumn* fTime = nullptr;
    GColumn* fPosition = nullptr;
    GFunctionModel* fFit = nullptr;
    GDataSet* fRun2 = nullptr;
};

// Each refusal is one message, nothing is renamed and no undo step recorded;
// the character test comes before the empty-name test.
TEST_F(NameMessages, RefusedRenames)
{
    const cppstring separator = S(L"IDSX_SEPARATOR");
    struct Case
    {
        cppstring name;
        GStdObject* object;
        const wchar_t* messageKey;
    };
    const Case cases[] = {
        {L"Run" + separator + L"3", fRun1, L"IDSX_ILLEGAL_CHARACTER_ERROR"},
        {L"say \"hi\"", fPosition, L"IDSX_ILLEGAL_CHARACTER_ERROR"},
        {separator, nullptr, L"IDSX_ILLEGAL_CHARACTER_ERROR"},
        {cppstring(), fRun1, L"IDSX_EMPTY_NAME_ERROR"},
        {cppstring(), nullptr, L"IDSX_EMPTY_NAME_ERROR"},
        {L"Run 2", fRun1, L"IDSX_DUPLICATE_NAME_ERROR"},
        {L"Time", fPosition, L"IDSX_DUPLICATE_NAME_ERROR"},
        // A function model's name is taken within its data set as well.
        {L"Fit", fPosition, L"IDSX_DUPLICATE_NAME_ERROR"},
        {L"Position", fFit, L"IDSX_DUPLICATE_NAME_ERROR"},
    };
    const uint32_t undo = UndoCount();
    for (const Case& c : cases)
    {
        ScriptedDialogs dialogs;
        EXPECT_FALSE(fWorld->ChangeObjectName(c.name, c.object)) << c.name;
        ASSERT_EQ(1u, dialogs.Shown().size()) << c.name;
        EXPECT_EQ(L"MessageBox", dialogs.Shown()[0].kind);
        EXPECT_EQ(S(c.messageKey), dialogs.Shown()[0].text) << c.name;
    }
    EXPECT_EQ(undo, UndoCount());
    EXPECT_EQ(L"Run 1", fRun1->GetName());
    EXPECT_EQ(L"Position", fPosition->GetName());
    EXPECT_EQ(L"Fit", fFit->GetName());
}

TEST_F(NameMessages, AMovedColumnThatMeetsItsNameIsRenamed)
{
    GColumn* other = AddColumn(fRun2, L"Position", {9});
    ScriptedDialogs dialogs;
    fWorld->MoveColumn(L"Position", L"Run 1", L"Run 2");
    ASSERT_EQ(1u, dialogs.Shown().size());
    EXPECT_EQ(S(L"IDSX_TRIED_TO_ADD_SAME_NAME_COLUMN") + L"Position 2", dialogs.Shown()[0].text);
    EXPECT_EQ(L"Position 2", fPosition->GetName());
    EXPECT_EQ(fPosition, fRun2->GetChildren().back());
    EXPECT_EQ(L"Position", other->GetName());
    EXPECT_EQ(nullptr, fRun1->FindColumnByName(L"Position"));
}

// The dialog's check refuses a name the target already has: the message
// is shown, the dialog stays open, and Cancel then makes nothing.
TEST_F(NameMessages, ANewColumnWithATakenNameIsRefused)
{
    ScriptedDialogs dialogs({kOK});
    const std::vector<uint32_t> ids = {fRun1->GetID()};
    const uint32_t undo = UndoCount();
    int responseAfterOK = 0;
    SetNextDialogViewScript([&](LXDialog& view) {
        auto* name = dynamic_cast<Gtk::Entry*>(view.GetControl(GManualColumnDefPanel::kNameID));
        ASSERT_NE(nullptr, name);
        name->set_text("Time");
        view.signal_response().connect([&](int response) {
            if (responseAfterOK == 0)
                responseAfterOK = response;
        });
        dynamic_cast<Gtk::Button*>(view.GetControl(kDialogOKControl))->clicked();
        dynamic_cast<Gtk::Button*>(view.GetControl(kDialogCancelControl))->clicked();
    });
    fWorld->NewManualColumn(&ids);
    EXPECT_EQ(Gtk::RESPONSE_CANCEL, responseAfterOK) << "the refused OK kept the dialog open";
    // The view itself is no scripted dialog: the message box is the one shown.
    ASSERT_EQ(1u, dialogs.Shown().size());
    EXPECT_EQ(L"MessageBox", dialogs.Shown()[0].kind);
    EXPECT_EQ(undo, UndoCount());
    EXPECT_EQ(3u, fRun1->GetChildCount());
}
}   // namespace

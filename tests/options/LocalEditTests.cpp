// Open in-place edits before an options dialog: texts, annotations and
// parameter controls keep what was typed, tables drop it; the first
// parameter control keeps its edit open.  Ended edits stay ended on Cancel.
#include "tests/options/OptionsTestSupport.h"

#include "core/pageobjects/GUIConstant.h"
#include "core/table/GUITable.h"
#include "core/pageobjects/GUITextAnnotation.h"
#include "core/pageobjects/GUITextEdit.h"

namespace
{
// A kind whose in-place edit only records how it ended.
template <class Base> class EditSpy : public Base
{
public:
    explicit EditSpy(GStdObject* page) : Base(page) {}
    bool ActivateLocalEdit(const cppstring&) override { return open = true; }
    void DeactivateLocalEdit(bool keep) override
    {
        open = false;
        ended.push_back(keep);
    }
    bool IsLocalEditActive() const override { return open; }
    std::vector<bool> ended;
    bool open = false;
};

class LocalEditTest : public OptionsTest
{
protected:
    template <class Base> EditSpy<Base>* AddSpy()
    {
        auto* spy = new EditSpy<Base>(Page());
        Page()->AppendChild(spy);
        return spy;
    }
    // Only one in-place edit is open at a time: opening one ends the others.
    template <class Spy> void Open(Spy* spy)
    {
        spy->StartLocalEdit(cppstring());
        ASSERT_TRUE(spy->IsLocalEditActive());
        spy->ended.clear();
    }
};

TEST_F(LocalEditTest, EachKindEndsTheOpenEditItsOwnWay)
{
    ScriptedDialogs dialogs({-6});
    auto* text1 = AddSpy<GUITextEdit>();
    auto* text2 = AddSpy<GUITextEdit>();
    Open(text2);
    EXPECT_FALSE(EditTextOptions(Page(), {text1, text2}));
    EXPECT_EQ(text2->ended, std::vector<bool>{true}) << "a text keeps what was typed";
    EXPECT_FALSE(text2->IsLocalEditActive()) << "ended also when the dialog is cancelled";
    Open(text1);
    EditTextOptions(Page(), {text1, text2});
    EXPECT_EQ(text1->ended, std::vector<bool>{true}) << "the first text's edit ends as well";

    auto* note = AddSpy<GUITextAnnotation>();
    Open(note);
    EditTextAnnotationOptions(Page(), {note});
    EXPECT_EQ(note->ended, std::vector<bool>{true});

    auto* table1 = AddSpy<GUITable>();
    auto* table2 = AddSpy<GUITable>();
    Open(table2);
    EditTableOptions(Page(), {table1, table2});
    EXPECT_EQ(table2->ended, std::vector<bool>{false}) << "a table's typed cell is dropped";

    auto* constant1 = AddSpy<GUIConstant>();
    auto* constant2 = AddSpy<GUIConstant>();
    Open(constant1);
    EditConstantOptions(Page(), {constant1, constant2});
    EXPECT_TRUE(constant1->ended.empty()) << "the first control's edit stays open";
    EXPECT_TRUE(constant1->IsLocalEditActive());
    Open(constant2);
    EditConstantOptions(Page(), {constant1, constant2});
    EXPECT_EQ(constant2->ended, std::vector<bool>{true}) << "a further control keeps what was typed";
}
}   // namespace

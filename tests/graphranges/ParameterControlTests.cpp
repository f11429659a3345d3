// The parameter control: stepping, undo grouping, the parameter's
// announcement, choosing a parameter, layout and the stored form.
#include "tests/graphranges/MeterTestSupport.h"

#include <sstream>

#include "core/app/GDocument.h"
#include "core/objects/GFileIO.h"
#include "core/pageobjects/GUIConstant.h"

namespace
{

// Records the user-parameter announcements that reach the page.
class ParameterListener : public GUIObject
{
public:
    // The type passed to the base only makes the listener an ordinary child of the page; the tests
    // append it so that messages sent to the page's objects reach it too.
    explicit ParameterListener(GStdObject* page) : GUIObject(kStdTypePageRectangle, page) {}
    // Counts the two kinds of message and still hands each one to the base class, whose result is
    // returned, so the listener changes nothing about how a message is answered.
    int Message(int message, void* data) override
    {
        if (message == kMsgUserParametersChanged)
            ++announcements;
        if (message == kMsgUndoRecorded)
            ++undoSteps;
        return GUIObject::Message(message, data);
    }
    int announcements = 0;
    int undoSteps = 0;
};

// Starts each test with P1, P2 and P3 at value 1.0, increment 0.1 and two places, and one control
// showing P1. Index 0 of the document's list is P1 until a test renames or erases it.
class ConstantTest : public MeterTest
{
protected:
    ConstantTest()
    {
        // Only the three parameters of the test (the document starts with pi).
        Document()->UserParameters.clear();
        for (const wchar_t* name : {L"P1", L"P2", L"P3"})
        {
            GUserParameter parameter;
            parameter.Name = name;
            parameter.Value = 1.0;
            parameter.Increment = 0.1;
            parameter.NumPlaces = 2;
            Document()->UserParameters.push_back(parameter);
        }
        control = AddMeter<GUIConstant>();
        // The name is set directly; the control's own choice of a parameter runs only when a test
        // sends kMsgSetUpNewObject.
        control->m_constantName = L"P1";
    }
    GDocument* Document() const { return Brain()->GetDocument(); }
    // Returns a copy looked up afresh on each call, so a test sees the current state but cannot
    // change the document through it. The result of the lookup is not checked, so an unknown name
    // does not fail here.
    GUserParameter Parameter(const cppstring& name) const
    {
        GUserParameter parameter;
        Document()->GetUserParameter(name, &parameter);
        return parameter;
    }
    GUIConstant* control = nullptr;
};

// Up adds one increment (1.0 to 1.1) and Page Down takes off ten (1.1 to 0.1). Right doubles the
// increment and Left halves it. Home and Escape are refused and leave the value alone.
TEST_F(ConstantTest, KeysStepTheValueAndTheIncrement)
{
    auto* listener = new ParameterListener(Page());
    Page()->AppendChild(listener);
    // The message carries the key by address, so it needs a variable; the later keys go straight
    // to XKeyDown.
    int32_t up = kPageKeyUp;
    EXPECT_EQ(control->Message(kMsgPageKey, &up), 1);
    EXPECT_NEAR(Parameter(L"P1").Value, 1.1, 1e-12);
    EXPECT_EQ(listener->announcements, 1) << "613 reaches the page's objects";
    EXPECT_TRUE(control->XKeyDown(kPageKeyPageDown));
    EXPECT_NEAR(Parameter(L"P1").Value, 0.1, 1e-12);
    EXPECT_TRUE(control->XKeyDown(kPageKeyRight));
    EXPECT_NEAR(Parameter(L"P1").Increment, 0.2, 1e-12);
    EXPECT_TRUE(control->XKeyDown(kPageKeyLeft));
    EXPECT_NEAR(Parameter(L"P1").Increment, 0.1, 1e-12);
    EXPECT_FALSE(control->XKeyDown(kPageKeyHome));
    EXPECT_FALSE(control->XKeyDown(kPageKeyEscape));
    EXPECT_NEAR(Parameter(L"P1").Value, 0.1, 1e-12);
    EXPECT_EQ(Parameter(L"P2").Value, 1.0);

    // Halving far enough (below 1.1e-99) resets the increment to 1.
    int halvings = 0;
    // The bound of 400 ends the loop should the reset never come. After 325 halvings the increment
    // is about 1.46e-99, still above the limit; the next gives about 7.3e-100 and is replaced by
    // 1.
    while (Parameter(L"P1").Increment != 1.0 && halvings < 400)
    {
        EXPECT_GE(Parameter(L"P1").Increment, 1.1e-99);
        control->XKeyDown(kPageKeyLeft);
        ++halvings;
    }
    EXPECT_EQ(Parameter(L"P1").Increment, 1.0);
    EXPECT_EQ(halvings, 326) << "0.1 halved 326 times falls below 1.1e-99";

    // A parameter that is not editable makes the control refuse even a key it otherwise handles.
    Document()->UserParameters[0].Editable = false;
    EXPECT_FALSE(control->XKeyDown(kPageKeyUp));
}

TEST_F(ConstantTest, ARunOfEqualStepsMakesOneUndoStep)
{
    // The undo ring holds only a few steps; count the recordings (568).
    auto* listener = new ParameterListener(Page());
    // The listener must be on the page before the first key, or the first recording would go
    // uncounted.
    Page()->AppendChild(listener);
    Document()->SetModified(false);
    for (int i = 0; i < 3; ++i)
        control->XKeyDown(kPageKeyUp);
    EXPECT_EQ(listener->undoSteps, 1);
    // A change of direction ends the run: Down records step 2, and the Up after it records step 3.
    control->XKeyDown(kPageKeyDown);
    control->XKeyDown(kPageKeyUp);
    EXPECT_EQ(listener->undoSteps, 3);
    // After a save the first step is a step of its own.
    Document()->SetModified(false);
    // The direction is the same as that of the previous key, so only the cleared modified flag can
    // make this a new step.
    control->XKeyDown(kPageKeyUp);
    EXPECT_EQ(listener->undoSteps, 4);
    // Any undo step recorded meanwhile starts a new run.
    Brain()->RecordComboUndo(L"other", false, false);
    // The count rises by two from 4: one for the foreign step recorded above and one for this key,
    // which can no longer join the earlier run.
    control->XKeyDown(kPageKeyUp);
    EXPECT_EQ(listener->undoSteps, 6);
    // Grouping affects only the undo steps. Six steps up and one down from 1.0 leave 1.5.
    EXPECT_NEAR(Parameter(L"P1").Value, 1.5, 1e-12);
}

TEST_F(ConstantTest, ANewControlTakesTheLastParameterNoControlShows)
{
    control->m_constantName = L"P3";
    auto* other = AddMeter<GUIConstant>();
    other->m_constantName = L"P1";
    auto* created = AddMeter<GUIConstant>();
    // AddMeter only constructs and places the control, so the setup message is sent by hand. P3
    // and P1 are taken, which leaves P2.
    created->Message(kMsgSetUpNewObject, nullptr);
    EXPECT_EQ(created->m_constantName, L"P2");
    auto* last = AddMeter<GUIConstant>();
    last->Message(kMsgSetUpNewObject, nullptr);
    EXPECT_EQ(last->m_constantName, L"P1") << "all shown: the first";
}

TEST_F(ConstantTest, TheControlFollowsARenamedOrDeletedParameter)
{
    // The message data is the old name followed by the new one. The document is renamed first, so
    // the control's new name can already be found when the lines are read.
    std::pair<cppstring, cppstring> names(L"P1", L"Speed");
    Document()->UserParameters[0].Name = L"Speed";
    control->Message(kMsgUserParameterRenamed, &names);
    EXPECT_EQ(control->m_constantName, L"Speed");
    EXPECT_EQ(control->GetDisplayLines()[0], L"Speed");
    // With the shown parameter gone, the list begins with P2, and the control moves to it on the
    // announcement.
    Document()->UserParameters.erase(Document()->UserParameters.begin());
    std::vector<GUserParameter> before;
    control->Message(kMsgUserParametersChanged, &before);
    EXPECT_EQ(control->m_constantName, L"P2");
    // With no parameter left there is nothing to move to: the control keeps its old name and shows
    // the two captions in place of name and value.
    Document()->UserParameters.clear();
    control->Message(kMsgUserParametersChanged, &before);
    EXPECT_EQ(control->m_constantName, L"P2");
    EXPECT_EQ(control->GetDisplayLines(),
              (std::vector<cppstring>{S(L"IDSX_CONSTANT_CONSTANT"), S(L"IDSX_CONSTANT_VALUE")}));
}

TEST_F(ConstantTest, TheValueLineShowsThePlacesAndTheUnits)
{
    // NumPlaces is 2, so 1.0 reads 1.00. Empty units add no trailing space.
    EXPECT_EQ(control->GetDisplayLines()[1], L"1.00");
    Document()->UserParameters[0].Units = L"kg";
    EXPECT_EQ(control->GetDisplayLines()[1], L"1.00 kg");
}

TEST_F(ConstantTest, TheSpinButtonsStandAtTheRightEdgeCentredInHeight)
{
    GraphImage image(200, 200);
    // One device pixel in the image's logical units; the margins below are counted in it.
    const double p = image.context.DeviceToLogicalWidth(1.0);
    control->SetXBounds(GRealRect(0.0, 0.0, 2.0, 0.4));
    control->ResizeElementAreas(&image.context);
    const GRealRect c = control->GetContentAreaRect();
    const GRealRect up = control->Area(kAreaConstantSpinUp).rect;
    // In a low control the button size follows the content height; in the tall one below it stops
    // at 0.25.
    EXPECT_NEAR(up.GetWidth(), c.GetHeight() / 2.0 - p, 1e-9);
    EXPECT_NEAR(up.right, c.right - 4.0 * p, 1e-9);
    control->SetXBounds(GRealRect(0.0, 0.0, 2.0, 2.0));
    control->ResizeElementAreas(&image.context);
    const GRealRect c2 = control->GetContentAreaRect();
    const GRealRect up2 = control->Area(kAreaConstantSpinUp).rect;
    const GRealRect down2 = control->Area(kAreaConstantSpinDown).rect;
    EXPECT_NEAR(up2.GetHeight(), 0.25, 1e-9);
    // The gap above the pair is two pixels larger than the gap below, so its middle lies one pixel
    // under that of the content area.
    EXPECT_NEAR(up2.top - c2.top - p, c2.bottom - down2.bottom + p, 1e-9) << "the pair is centred";
    EXPECT_NEAR(down2.top, up2.bottom, 1e-9);

    // No parameter has this name, so there is nothing to step and the button area becomes empty.
    control->m_constantName = L"none";
    control->ResizeElementAreas(&image.context);
    EXPECT_TRUE(control->Area(kAreaConstantSpinUp).rect.IsEmpty());
}

TEST_F(ConstantTest, ATransparentControlStillDrawsItsButtonsAndText)
{
    // The control stands at the origin and the image is 2.5 by 1 inches at 72 pixels an inch, so a
    // coordinate times 72 is a pixel.
    control->SetXBounds(GRealRect(0.0, 0.0, 2.5, 1.0));
    SGUIConstantDlgOptions options = control->GetSGUIConstantDlgOptions();
    options.transparent = true;
    control->SetSGUIConstantDlgOptions(options);
    GraphImage image(180, 72);
    Draw(control, image);
    const GRealRect up = control->Area(kAreaConstantSpinUp).rect;
    EXPECT_GT(image.Ink(int(up.left * 72), int(up.top * 72), int(up.right * 72), int(up.bottom * 72)), 20);
    // The strip ends two pixels left of the buttons so that their ink is not counted as text.
    EXPECT_GT(image.Ink(0, 0, int(up.left * 72) - 2, 72), 20) << "the text";
    EXPECT_FALSE(image.IsInk(1, 1)) << "no background";
}

TEST_F(ConstantTest, TheStoredFormKeepsTheNameAndColourAndHonoursWriteOn)
{
    control->SetBackgroundColor(GetStandardColor(25));
    std::wostringstream text;
    control->WriteToXMBLStream(&text);
    std::wistringstream input(text.str());
    GFileIO reader(&input, 0, L"control");
    // Reading the opening tag moves the reader into the element, where ReadFromFile takes over.
    ASSERT_EQ(reader.GetNextTag(), kTagPageConstant);
    auto* read = AddMeter<GUIConstant>();
    read->ReadFromFile(&reader);
    EXPECT_EQ(read->m_constantName, L"P1");
    EXPECT_EQ(read->GetBackgroundColor(), GetStandardColor(25));

    // With WriteOn off not even an empty element is written.
    control->WriteOn = false;
    std::wostringstream none;
    control->WriteToXMBLStream(&none);
    EXPECT_TRUE(none.str().empty());
}

}  // namespace

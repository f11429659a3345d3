// The appearance dialog's three live views: their layouts, the factory's
// choice of view, the refused OK of equal colours and Cancel.
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include <memory>
#include <string>
#include <vector>

#include "core/analysis/GUIHelperData.h"
#include "core/dialogs/GAppearanceDlg.h"
#include "core/dialogs/GDialogs.h"
#include "core/pages/GOptionDialogs.h"
#include "core/resources/GXColor.h"
#include "gui/dialogs/LXAppearanceDlg.h"
#include "gui/dialogs/LXAppearanceSimpleText1ColorDlg.h"
#include "gui/dialogs/LXAppearanceSimpleTextDlg.h"
#include "gui/shell/LXMainWindow.h"
#include "tests/support/KelmoraTestSupport.h"

namespace appearance_view_tests
{
using A = GAppearanceDlg;

// The tests fill a SGUIHelperDataAppearance record with Block and put one of three appearance
// views over it. Some build the view class directly and call OnOK on its logic, which needs no
// modal loop. Others go through OSAppearanceDialog with a script registered beforehand, which
// covers the choice of view and the ways to end it. The record is examined afterwards, since an
// accepted OK must change it and a cancelled dialog must not.
SGUIHelperDataAppearance Block(const GColor& text, const GColor& background, bool transparent)
{
    SGUIHelperDataAppearance a;
    a.fontName = L"Sans";
    a.fontSize = 12;
    a.color = text;
    a.secondColor = background;
    a.appearanceFlag = transparent;
    return a;
}

class AppearanceView : public testing::Test
{
protected:
    ScopedAppBrain fBrain;
};

TEST_F(AppearanceView, EachViewPlacesItsControlsAsItsTableSays)
{
    struct Case
    {
        int kind;
        const char* title;
        int width, height;
        std::vector<PlacedControl> placed;
        // Tells whether the view has a background row at all; kind 2 offers a text colour alone.
        bool background;
    };
    const Case cases[] = {
        {0, "Font and Color Appearance", 396, 196,
         {{A::kFontButtonID, 22, 24, 286, 28}, {A::kTextLabelID, 22, 124, 82, 16},
          {A::kTextColorButtonID, 110, 118, 26, 24}, {A::kTextColorComboID, 144, 118, 226, 28},
          {A::kBackgroundLabelID, 16, 158, 90, 16}, {A::kBackgroundColorButtonID, 112, 152, 26, 24},
          {A::kBackgroundColorComboID, 144, 150, 226, 28}},
         true},
        {1, "Appearance", 432, 170,
         {{A::kFontButtonID, 22, 26, 324, 28}, {A::kTextLabelID, 70, 98, 36, 16},
          {A::kTextColorButtonID, 110, 92, 26, 24}, {A::kTextColorComboID, 146, 92, 264, 28},
          {A::kBackgroundLabelID, 22, 132, 84, 16}, {A::kBackgroundColorButtonID, 112, 126, 26, 24},
          {A::kBackgroundColorComboID, 146, 124, 264, 28}},
         true},
        {2, "Appearance", 452, 138,
         {{A::kFontButtonID, 22, 26, 338, 28}, {A::kTextLabelID, 70, 98, 36, 16},
          {A::kTextColorButtonID, 110, 92, 26, 24}, {A::kTextColorComboID, 142, 92, 284, 28}},
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.title + std::to_string(c.kind));
        // Two different colours that are both decided, so nothing in the record stands in the way
        // of an OK.
        SGUIHelperDataAppearance a = Block(GetStandardColor(46), GetStandardColor(0), false);
        // Both simple views derive from LXAppearanceDlg, so one base pointer serves the three
        // kinds. Here the class is picked by the test and not by the factory.
        std::unique_ptr<LXAppearanceDlg> view;
        if (c.kind == 1)
            view.reset(new LXAppearanceSimpleTextDlg(&a));
        else if (c.kind == 2)
            view.reset(new LXAppearanceSimpleText1ColorDlg(&a));
        else
            view.reset(new LXAppearanceDlg(&a));
        view->show();
        DrainEvents();
        EXPECT_EQ(c.title, view->get_title());
        int width = 0, height = 0;
        view->GetFixed().get_size_request(width, height);
        EXPECT_EQ(c.width, width);
        EXPECT_EQ(c.height, height);
        for (const PlacedControl& p : c.placed)
            ExpectPlaced(*view, p);
        // FindControl answers null for an id the view did not create, so the same test proves
        // presence for kinds 0 and 1 and absence for kind 2.
        EXPECT_EQ(c.background, FindControl(*view, A::kBackgroundColorComboID) != nullptr);
        EXPECT_EQ("Text:", ReadText(*view, A::kTextLabelID));
        const std::vector<Gtk::Widget*> row = ButtonRow(*view);
        // Fatal, because the two lines below index the row.
        ASSERT_EQ(2u, row.size()) << "Cancel and OK only";
        EXPECT_EQ(FindControl(*view, kDialogCancelControl), row[0]);
        EXPECT_EQ(FindControl(*view, kDialogOKControl), row[1]);
        EXPECT_EQ(nullptr, FindControl(*view, kDialogHelpControl));
        EXPECT_TRUE(FindControl(*view, kDialogOKControl)->has_default());
        EXPECT_EQ(0, view->GetSuppressionCount());
        view->hide();
    }
}

TEST_F(AppearanceView, TheFactoryBuildsTheFullViewForEveryKindButOneAndTwo)
{
    // Kinds 1 and 2 have views of their own. Anything else, tried here with 0, 3 and the negative
    // -4, has to give the full view.
    const struct
    {
        int32_t kind;
        const char* title;
        bool background;
    } cases[] = {{0, "Font and Color Appearance", true}, {1, "Appearance", true}, {2, "Appearance", false},
                 {3, "Font and Color Appearance", true}, {-4, "Font and Color Appearance", true}};
    for (const auto& c : cases)
    {
        SGUIHelperDataAppearance a = Block(GetStandardColor(46), GetStandardColor(0), false);
        std::string title;
        // Starts at the wrong answer, so the check below fails if the script did not run.
        bool background = !c.background;
        SetNextDialogViewScript([&](LXDialog& view) {
            title = view.get_title();
            background = FindControl(view, A::kBackgroundColorComboID) != nullptr;
            EndWithOK(view);
        });
        EXPECT_TRUE(OSAppearanceDialog(c.kind, &a)) << c.kind;
        EXPECT_EQ(c.title, title) << c.kind;
        EXPECT_EQ(c.background, background) << c.kind;
        // The main window counts open dialogs; the count has to be back at zero before the next
        // kind is opened.
        EXPECT_EQ(0, GetMainWindow()->GetOpenDialogCount());
    }
}

TEST_F(AppearanceView, EqualDecidedColoursAreRefusedUntilOneChanges)
{
    const GColor black = GetStandardColor(46);
    // The same red, green and blue as black but another alpha and the custom index. A comparison
    // that looked at alpha or index would take the two for different colours.
    GColor blackHalf = black;
    blackHalf.alpha = 0x8000;
    blackHalf.index = kColorIndexCustom;
    const struct
    {
        const char* what;
        int view;
        GColor text, background;
        bool transparent;
        // These go to applyColor and secondColorGiven. A colour that is undecided has no value to
        // clash with, whatever its button shows.
        bool textDecided, backgroundDecided;
        bool accepted;
    } cases[] = {
        {"full view, equal red, green and blue, other alpha", 0, black, blackHalf, false, true, true, false},
        {"simple view, the same", 1, black, blackHalf, false, true, true, false},
        {"transparent over a text of colour 44", 1, GetStandardColor(44), GetStandardColor(0), true, true, true,
         false},
        {"kind 2 view: no background to clash", 2, black, black, false, true, true, true},
        {"both undecided, both buttons black", 0, black, black, false, false, false, true},
        {"text undecided", 0, black, black, false, false, true, true},
        {"distinct colours", 0, black, GetStandardColor(0), false, true, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SGUIHelperDataAppearance a = Block(c.text, c.background, c.transparent);
        // Set before the view is built, since the view reads the record when it fills its
        // controls.
        a.applyColor = c.textDecided;
        a.secondColorGiven = c.backgroundDecided;
        std::unique_ptr<LXAppearanceDlg> view;
        if (c.view == 1)
            view.reset(new LXAppearanceSimpleTextDlg(&a));
        else if (c.view == 2)
            view.reset(new LXAppearanceSimpleText1ColorDlg(&a));
        else
            view.reset(new LXAppearanceDlg(&a));
        // Has to exist before OnOK, which may put up a message box that nobody is there to answer.
        ScriptedDialogs dialogs;
        // Called straight on the logic: the view is neither shown nor run, so a refusal can be
        // followed by another OK on the same object.
        EXPECT_EQ(c.accepted, view->GetLogic().OnOK());
        // An accepted OK shows nothing and a refused one shows exactly one box. The check is fatal
        // because the text of that box is read next.
        ASSERT_EQ(c.accepted ? 0u : 1u, dialogs.Shown().size());
        if (!c.accepted)
        {
            EXPECT_EQ(L"MessageBox", dialogs.Shown()[0].kind);
            EXPECT_EQ(S(L"IDSX_SAME_COLOR_ERROR"), dialogs.Shown()[0].text);
            // Another text colour: the next OK reads the controls again.
            auto* combo = dynamic_cast<Gtk::ComboBox*>(FindControl(*view, A::kTextColorComboID));
            ASSERT_NE(nullptr, combo);
            // Row 0 is the custom colour, so row 6 is standard colour 5. It differs from the
            // backgrounds of the refused rows, and the next OK passes.
            combo->set_active(1 + 5);
            EXPECT_TRUE(view->GetLogic().OnOK());
            EXPECT_TRUE(ColorsEqual(GetStandardColor(5), a.color));
        }
    }
}

TEST_F(AppearanceView, CancelAndTheWindowManagersCloseLeaveTheRecordAsItWas)
{
    for (bool byWindowManager : {false, true})
    {
        SGUIHelperDataAppearance a = Block(GetStandardColor(46), GetStandardColor(0), false);
        // Starts as undecided, because choosing a colour in the combo marks it as decided. If that
        // mark leaked out of a cancelled dialog, the last check would see it.
        a.applyColor = false;
        SetNextDialogViewScript([&](LXDialog& view) {
            auto* combo = dynamic_cast<Gtk::ComboBox*>(FindControl(view, A::kTextColorComboID));
            ASSERT_NE(nullptr, combo);
            // The change is made before either ending, so there is something to throw away.
            combo->set_active(1 + 5);
            if (byWindowManager)
                CloseByWindowManager(view);
            else
                EndWithCancel(view);
        });
        // Kind 2 is enough here, as the text colour combo is the one control the script touches.
        EXPECT_FALSE(OSAppearanceDialog(2, &a));
        EXPECT_TRUE(ColorsEqual(GetStandardColor(46), a.color));
        EXPECT_FALSE(a.applyColor) << "the flag the combo set went with the cancelled copy";
    }
}
}   // namespace appearance_view_tests

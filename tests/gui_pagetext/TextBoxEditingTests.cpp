// Editing a text box in place through the real page window: a click opens
// the edit field over the box, typed keys reach it, a style command changes
// the selection, deselecting commits the text with its runs under one undo
// step, and Escape drops the edit.
#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/pages/GPage.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GTextUtils.h"
#include "core/pageobjects/GUITextAnnotation.h"
#include "core/pageobjects/GUITextEdit.h"
#include "core/resources/GXColorChooser.h"
#include "core/platform/linux/GXEditWidgets.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"
#include "gui/shell/LXPage.h"
#include "gui/menus/LXMenuManager.h"

GStdObject* CreateUIObjectByType(int type, GStdObject* owner);

namespace
{
testing::Environment* const gTextEnvironment = testing::AddGlobalTestEnvironment(new GtkShownWindowEnvironment);

class TextBoxEditing : public ::testing::Test
{
protected:
    TextBoxEditing()
    {
        fPage = fBrain.Get()->GetActivePage();
        fPage->Show();
        DrainEvents();
        text = dynamic_cast<GUITextEdit*>(CreateUIObjectByType(kStdTypePageText, fPage));
        fPage->AppendChild(text);
        text->SetXBounds(GRealRect(0.5, 0.5, 3.0, 2.0));
        text->styledText.SetTextAndFont(L"Hello", TextFontOf(text, 14));
        text->XInvalidate();
        DrainEvents();
    }
    ~TextBoxEditing() override
    {
        if (text != nullptr)
            text->StopLocalEdit(false);
        ClearPendingMessages();
        // An undo puts a new page in place of the first.
        fBrain.Get()->GetActivePage()->DeleteAllChildren();
        DrainEvents();
    }
    static GFontSpec TextFontOf(GUIText* box, int32_t size)
    {
        GFontSpec font = box->GetFontSpec();
        font.Size = size;
        return font;
    }
    GXDevicePoint ToDevice(const GRealPoint& point) const
    {
        const Gtk::Allocation allocation = fPage->GetCanvas()->get_allocation();
        GXDrawingContext context;
        context.SetTransformation(fPage->GetXBounds(),
                                  GRealRect(0, 0, allocation.get_width(), allocation.get_height()));
        return context.LogicalToDevice(point);
    }
    void Click(const GRealPoint& point)
    {
        const GXDevicePoint d = ToDevice(point);
        const double x = std::round(d.x);
        const double y = std::round(d.y);
        LXPage& canvas = *fPage->GetCanvas();
        SendButton(canvas, GDK_BUTTON_PRESS, x, y, 1, 0, Now());
        // Past the double-click window: the press is delivered.
        EXPECT_TRUE(RunToolkitUntil([&canvas] { return !canvas.GetMouseHandler().IsPressPending(); }))
            << "the press was held past its double-click window";
        SendButton(canvas, GDK_BUTTON_RELEASE, x, y, 1, GDK_BUTTON1_MASK, Now());
        DrainEvents();
    }
    static guint32 Now() { return guint32(g_get_monotonic_time() / 1000); }
    // Keys typed into the open edit field, through its window.
    void Type(const std::string& keys)
    {
        for (char c : keys)
            PressKey(gdk_unicode_to_keyval(guint32(c)), 0, std::string(1, c));
        DrainEvents();
    }
    void PressKey(guint keyValue, guint state = 0, const std::string& typed = std::string())
    {
        GXEditWidgets* widgets = text->GetEdit().GetWidgets();
        ASSERT_NE(widgets, nullptr);
        SendKeyEvent(widgets->dialog->get_window()->gobj(), GDK_KEY_PRESS, keyValue, state, typed);
    }
    // The only text box of the page (an undo puts new objects in place).
    GUITextEdit* CurrentBox() const
    {
        for (GUIObject* object : fBrain.Get()->GetActivePage()->GetDisplayList())
            if (auto* box = dynamic_cast<GUITextEdit*>(object))
                return box;
        return nullptr;
    }
    GRealPoint InText() const { return text->PointToPage(text->GetTextDisplayRect().GetCenter()); }

    ScopedAppBrain fBrain;
    GPage* fPage = nullptr;
    GUITextEdit* text = nullptr;
};
}   // namespace

TEST_F(TextBoxEditing, AClickOpensTheFieldOverTheBoxHoldingTheStyledText)
{
    Click(InText());
    ASSERT_TRUE(text->IsLocalEditActive());
    Gtk::TextView* view = text->GetEdit().GetWidgets()->GetTextView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->get_buffer()->get_text(), "Hello");
    EXPECT_EQ(view->get_wrap_mode(), Gtk::WRAP_WORD_CHAR);
    // The field lies over the box's text area on the screen.
    int x = 0, y = 0;
    text->GetEdit().GetWidgets()->dialog->get_window()->get_origin(x, y);
    int cx = 0, cy = 0;
    fPage->GetCanvas()->get_window()->get_origin(cx, cy);
    const GXDevicePoint corner = ToDevice(text->PointToPage(GRealPoint(text->GetTextDisplayRect().left,
                                                                       text->GetTextDisplayRect().top)));
    EXPECT_NEAR(x - cx, corner.x, 8.0);
    EXPECT_NEAR(y - cy, corner.y, 8.0);
}

TEST_F(TextBoxEditing, TypingAndAStyleCommandAreOneUndoStepEachAndTheCommitKeepsBoth)
{
    LXMenuManager menus;
    Click(InText());
    ASSERT_TRUE(text->IsLocalEditActive());
    PressKey(GDK_End);
    Type(" world");
    EXPECT_EQ(text->GetEdit().OSGetText(), L"Hello world");
    // Typing itself records nothing while the editor is open.
    const uint32_t undoBefore = fBrain.Get()->GetUndoCount();
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), undoBefore);
    EXPECT_FALSE(fBrain.Get()->GetDocument()->IsModified());

    // Bold on "world" from the menu: the typing becomes a step, then the bold.
    for (int i = 0; i < 5; ++i)
        PressKey(GDK_Left, GDK_SHIFT_MASK);
    menus.ActivateHandler("TxBd");
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), undoBefore + 2);
    EXPECT_EQ(text->GetSelectionStyleState(3, 0), 1);
    PressKey(GDK_Home);
    PressKey(GDK_Right, GDK_SHIFT_MASK);
    PressKey(GDK_Right, GDK_SHIFT_MASK);
    EXPECT_EQ(text->GetSelectionStyleState(3, 0), 2);
    // The stored text is still the old one while editing.
    EXPECT_EQ(text->styledText.m_text, L"Hello");

    // A click on the empty page deselects the box and commits; nothing
    // changed since the bold, so no step is added.
    Click(GRealPoint(6.0, 5.0));
    EXPECT_FALSE(text->IsLocalEditActive());
    EXPECT_EQ(text->GetEdit().GetWidgets(), nullptr);
    EXPECT_EQ(text->styledText.m_text, L"Hello world");
    ASSERT_GE(text->styledText.m_runs.size(), 2u);
    const GStyledText& committed = text->styledText;
    EXPECT_FALSE(committed.m_runs[committed.GetRunIndexAtOffset(1)].m_font.IsBold());
    EXPECT_TRUE(committed.m_runs[committed.GetRunIndexAtOffset(8)].m_font.IsBold());
    EXPECT_EQ(committed.m_runs[committed.GetRunIndexAtOffset(1)].m_font.Size, 14);
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), undoBefore + 2);
    EXPECT_TRUE(fBrain.Get()->GetDocument()->IsModified());
    // Reopening restores the selection of the last closing.
    EXPECT_EQ(text->GetSavedSelectionStart(), 0);
    EXPECT_EQ(text->GetSavedSelectionEnd(), 2);

    // Undo from the menu: first the bold goes, then the typing.
    ClearPendingMessages();
    menus.ActivateHandler("Undo");
    DrainEvents();
    text = CurrentBox();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->styledText.m_text, L"Hello world");
    for (const GStyleRun& run : text->styledText.m_runs)
        EXPECT_FALSE(run.m_font.IsBold());
    menus.ActivateHandler("Undo");
    DrainEvents();
    text = CurrentBox();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->styledText.m_text, L"Hello");
}

TEST_F(TextBoxEditing, EscapeDropsTheEditAndKeepsTheSelection)
{
    Click(InText());
    ASSERT_TRUE(text->IsLocalEditActive());
    PressKey(GDK_End, GDK_SHIFT_MASK);
    Type("Bye");
    EXPECT_EQ(text->GetEdit().OSGetText(), L"Bye");
    PressKey(GDK_Home);
    PressKey(GDK_Right);
    PressKey(GDK_Right, GDK_SHIFT_MASK);
    PressKey(GDK_Escape);
    DrainEvents();
    EXPECT_FALSE(text->IsLocalEditActive());
    EXPECT_EQ(text->GetEdit().GetWidgets(), nullptr);
    EXPECT_EQ(text->styledText.m_text, L"Hello");
    EXPECT_EQ(text->GetSavedSelectionStart(), 1);
    EXPECT_EQ(text->GetSavedSelectionEnd(), 2);
}

TEST_F(TextBoxEditing, APrintableKeyOnTheSelectedBoxOpensTheFieldWithIt)
{
    // A click opens the editor, Escape closes it; the box stays selected.
    Click(InText());
    PressKey(GDK_Escape);
    DrainEvents();
    ASSERT_FALSE(text->IsLocalEditActive());
    ASSERT_TRUE(text->IsSelected());
    // 'Z' typed on the page window.
    GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
    event->key.window = GDK_WINDOW(g_object_ref(fPage->GetCanvas()->get_window()->gobj()));
    event->key.send_event = TRUE;
    event->key.time = GDK_CURRENT_TIME;
    event->key.keyval = GDK_Z;
    event->key.state = GDK_SHIFT_MASK;
    event->key.string = g_strdup("Z");
    event->key.length = 1;
    gtk_main_do_event(event);
    gdk_event_free(event);
    DrainEvents();
    ASSERT_TRUE(text->IsLocalEditActive());
    EXPECT_EQ(text->GetEdit().OSGetText(), L"ZHello");
    // A control character inserted by command never enters the text.
    cppstring symbol = L"\x07\u00b0";
    MessageToAppBrain(kMsgInsertSymbol, &symbol);
    EXPECT_EQ(text->GetEdit().OSGetText(), L"Z\u00b0Hello");
    text->StopLocalEdit(true);
    EXPECT_EQ(text->styledText.m_text, L"Z\u00b0Hello");
}

TEST_F(TextBoxEditing, ALockedBoxDoesNotOpenAndAnotherObjectsEditClosesThisOne)
{
    text->SetLocked(true);
    Click(InText());
    EXPECT_FALSE(text->IsLocalEditActive());
    text->SetLocked(false);

    Click(InText());
    ASSERT_TRUE(text->IsLocalEditActive());
    uint32_t own = text->GetID();
    text->Message(kMsgLocalEditDone, &own);
    EXPECT_TRUE(text->IsLocalEditActive());
    uint32_t other = own + 1000;
    text->GetEdit().OSInsertText(L"!");
    text->Message(kMsgLocalEditDone, &other);
    EXPECT_FALSE(text->IsLocalEditActive());
    EXPECT_NE(text->styledText.m_text.find(L"!"), cppstring::npos);
}

TEST_F(TextBoxEditing, PasteOnTheSelectedBoxOpensTheFieldWithOnlyTheClipboardText)
{
    ASSERT_TRUE(OSTextDataToClipboard(L"Pasted text", true));
    DrainEvents();
    text->SetSelected(true);
    const uint32_t undoBefore = fBrain.Get()->GetUndoCount();
    EXPECT_TRUE(text->IsEnabledForMessage(kMsgEditPaste));
    EXPECT_TRUE(text->IsEnabledForMessage(kMsgEditCopy));
    EXPECT_FALSE(text->IsEnabledForMessage(kMsgTextBold));
    MessageToAppBrain(kMsgEditPaste, nullptr);
    DrainEvents();
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), undoBefore + 1);
    EXPECT_EQ(fBrain.Get()->GetUndoMenuText().find(S(L"IDSX_TEXT_ACTION_PASTE")) != cppstring::npos, true);
    ASSERT_TRUE(text->IsLocalEditActive());
    EXPECT_EQ(text->GetEdit().OSGetText(), L"Pasted text");
    EXPECT_TRUE(text->IsEnabledForMessage(kMsgTextBold));

    // Clear is off only at the end of a non-empty text with nothing selected.
    text->GetEdit().OSSetSelection(11, 11);
    EXPECT_FALSE(text->IsEnabledForMessage(kMsgEditDelete));
    text->GetEdit().OSSetSelection(0, 3);
    EXPECT_TRUE(text->IsEnabledForMessage(kMsgEditDelete));
    EXPECT_TRUE(text->IsEnabledForMessage(kMsgEditCut));
    // Bold on an empty selection records no step.
    text->GetEdit().OSSetSelection(4, 4);
    const uint32_t undoOpen = fBrain.Get()->GetUndoCount();
    text->Message(kMsgTextBold, nullptr);
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), undoOpen);

    text->SetSelected(false);
    EXPECT_FALSE(text->IsLocalEditActive());
    EXPECT_EQ(text->styledText.m_text, L"Pasted text");
}

TEST_F(TextBoxEditing, WhileEditingTheStoredFormHoldsTheFieldsTextAndAnAnnotationHides)
{
    Click(InText());
    ASSERT_TRUE(text->IsLocalEditActive());
    text->GetEdit().OSSetSelection(0, 5);
    Type("Draft");
    std::wostringstream out;
    text->WriteToXMBLStream(&out);
    EXPECT_NE(out.str().find(L"<TextText>Draft</TextText>"), cppstring::npos) << out.str();
    EXPECT_EQ(text->styledText.m_text, L"Hello");
    text->StopLocalEdit(false);

    auto* owner = dynamic_cast<GUIObject*>(CreateUIObjectByType(kStdTypePageRectangle, fPage));
    fPage->AppendChild(owner);
    owner->SetXBounds(GRealRect(3.5, 0.5, 7.0, 4.0));
    auto* annotation = dynamic_cast<GUITextAnnotation*>(owner->AddTextAnnotationWithOffset());
    ASSERT_NE(annotation, nullptr);
    // The insertion opens the annotation's editor once its message is delivered.
    DeliverAllPendingMessages();
    DrainEvents();
    ASSERT_TRUE(annotation->IsLocalEditActive());
    EXPECT_FALSE(annotation->IsVisible());
    EXPECT_EQ(annotation->GetEdit().GetWidgets()->GetTextView()->get_wrap_mode(), Gtk::WRAP_NONE);
    annotation->GetEdit().OSSetSelection(0, -1);
    annotation->GetEdit().OSHandleEditMenuMessage(kMsgEditDelete);
    annotation->GetEdit().OSInsertText(L"max");
    annotation->SetSelected(false);
    EXPECT_FALSE(annotation->IsLocalEditActive());
    EXPECT_TRUE(annotation->IsVisible());
    EXPECT_EQ(annotation->styledText.m_text, L"max");
}

TEST_F(TextBoxEditing, TheColourCommandAsksTheChooserFromTheSelectionsColourAndRecordsOneStep)
{
    const GColor before = text->styledText.m_runs.at(0).m_font.Color;
    const GColor red(0xFFFF, 0, 0);
    std::vector<GColor> offered;
    bool answer = true;
    SetChosenColorHook([&](GColor* color) {
        offered.push_back(*color);
        if (answer)
            *color = red;
        return answer;
    });

    // Selected but not edited: the command is off and asks nothing.
    text->SetSelected(true);
    EXPECT_FALSE(text->IsEnabledForMessage(kMsgTextColor));
    MessageToAppBrain(kMsgTextColor, nullptr);
    EXPECT_TRUE(offered.empty());
    text->SetSelected(false);

    Click(InText());
    ASSERT_TRUE(text->IsLocalEditActive());
    EXPECT_TRUE(text->IsEnabledForMessage(kMsgTextColor));
    const uint32_t undoBefore = fBrain.Get()->GetUndoCount();
    // Cancelled: nothing changes and nothing is recorded.
    text->GetEdit().OSSetSelection(1, 4);
    answer = false;
    MessageToAppBrain(kMsgTextColor, nullptr);
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), undoBefore);
    // Chosen: "ell" turns red under one undo step named for the colour.
    answer = true;
    MessageToAppBrain(kMsgTextColor, nullptr);
    ASSERT_EQ(offered.size(), 2u);
    // The chooser starts from the selection's colour.
    EXPECT_TRUE(offered[0] == before);
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), undoBefore + 1);
    EXPECT_NE(fBrain.Get()->GetUndoMenuText().find(S(L"IDSX_TEXT_ACTION_CHANGE_COLOR")), cppstring::npos);
    // Asked again on the same selection, it starts from the new colour.
    MessageToAppBrain(kMsgTextColor, nullptr);
    ASSERT_EQ(offered.size(), 3u);
    EXPECT_TRUE(offered[2] == red);
    SetChosenColorHook(nullptr);

    Click(GRealPoint(6.0, 5.0));
    ASSERT_FALSE(text->IsLocalEditActive());
    const GStyledText& committed = text->styledText;
    EXPECT_EQ(committed.m_text, L"Hello");
    EXPECT_TRUE(committed.m_runs[committed.GetRunIndexAtOffset(0)].m_font.Color == before);
    EXPECT_TRUE(committed.m_runs[committed.GetRunIndexAtOffset(2)].m_font.Color == red);
    EXPECT_TRUE(committed.m_runs[committed.GetRunIndexAtOffset(4)].m_font.Color == before);
}

TEST_F(TextBoxEditing, AnAnnotationAnswersTheClipboardQuestionsByItsEditAndTheSelectionCount)
{
    auto* owner = dynamic_cast<GUIObject*>(CreateUIObjectByType(kStdTypePageRectangle, fPage));
    fPage->AppendChild(owner);
    owner->SetXBounds(GRealRect(3.5, 0.5, 7.0, 4.0));
    auto* annotation = dynamic_cast<GUITextAnnotation*>(owner->AddTextAnnotationWithOffset());
    ASSERT_NE(annotation, nullptr);
    DeliverAllPendingMessages();
    DrainEvents();
    annotation->StopLocalEdit(true);
    annotation->styledText.SetTextAndFont(L"max speed", TextFontOf(annotation, 12));
    ASSERT_TRUE(OSTextDataToClipboard(L"clip", true));
    DrainEvents();

    // Not editing: no copy (the page copies the object), cut and clear as
    // any page object, paste of the clipboard's text.
    annotation->SetSelected(true);
    struct Case
    {
        int command;
        bool expected;
    };
    const Case notEditing[] = {{kMsgEditCopy, false}, {kMsgEditPaste, true}, {kMsgEditSelectAll, true},
                               {kMsgTextBold, false}};
    for (const Case& c : notEditing)
        EXPECT_EQ(annotation->IsEnabledForMessage(c.command), c.expected) << c.command;
    EXPECT_EQ(annotation->IsEnabledForMessage(kMsgEditCut), annotation->GUIObject::IsEnabledForMessage(kMsgEditCut));
    // Alone it goes to the clipboard as its text; among others as a picture.
    EXPECT_TRUE(annotation->CopiesAsText(1));
    EXPECT_FALSE(annotation->CopiesAsPicture(1));
    EXPECT_FALSE(annotation->CopiesAsText(2));
    EXPECT_TRUE(annotation->CopiesAsPicture(2));
    EXPECT_EQ(annotation->GetSelectedTabText(), L"max speed");

    // Editing: copy and cut follow the edit field's selection.
    annotation->StartLocalEdit(L"");
    DrainEvents();
    ASSERT_TRUE(annotation->IsLocalEditActive());
    annotation->GetEdit().OSSetSelection(2, 2);
    const Case emptySelection[] = {{kMsgEditCopy, false}, {kMsgEditCut, false}, {kMsgEditPaste, true},
                                   {kMsgTextBold, true}};
    for (const Case& c : emptySelection)
        EXPECT_EQ(annotation->IsEnabledForMessage(c.command), c.expected) << c.command;
    annotation->GetEdit().OSSetSelection(0, 3);
    EXPECT_TRUE(annotation->IsEnabledForMessage(kMsgEditCopy));
    EXPECT_TRUE(annotation->IsEnabledForMessage(kMsgEditCut));
    // Copy while editing puts the selected text on the clipboard.
    MessageToAppBrain(kMsgEditCopy, nullptr);
    DrainEvents();
    cppstring clip;
    ASSERT_TRUE(OSGetTextClipData(clip));
    EXPECT_EQ(clip, L"max");
    annotation->StopLocalEdit(true);
}

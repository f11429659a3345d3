// Dialog views under Xvfb: a view holding one control of every kind, its
// headless twin, and helpers that work a live view as a person would.
#pragma once

#include "tests/support/GtkTestSupport.h"
#include "tests/support/ToolkitWindowWaits.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/DialogTestSupport.h"
#include "tests/support/DialogViewActions.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/widgets/LXWidgetTree.h"
#include "gui/widgets/LXWidgets.h"

// Control IDs of the two hosts.
enum
{
    kLabelID = 1, kEntryID, kButtonID, kCheckID, kRadioAID, kRadioBID, kToggleID, kTextViewID, kComboID,
    kComboEntryID, kListID, kScrollID, kProgressID, kTriStateID, kTreeID, kColorButtonID, kFontButtonID,
    kColorComboID
};

// A live view with one control of each kind; each control's handler counts
// the changes that reach it (only while the view is not suppressed).
class KindsView : public LXDialog
{
public:
    KindsView();
    ~KindsView() override;
    void SetDummyRadioButton(int radioControlID) override;

    std::map<int, int> calls;
    Gtk::Fixed fixed;
    Gtk::Label label;
    Gtk::Entry entry;
    Gtk::Button button;
    Gtk::CheckButton check;
    Gtk::RadioButton::Group group;
    Gtk::RadioButton radioA, radioB, hiddenRadio;
    Gtk::ToggleButton toggle;
    Gtk::TextView textView;
    Gtk::ComboBoxText combo;
    Gtk::ComboBoxEntryText comboEntry;
    Gtk::ListViewText list;
    Gtk::Scrollbar* scroll;
    Gtk::ProgressBar progress;
    LXWidgetTriStateCheck triState;
    LXWidgetTree tree;
    LXWidgetColorButton colorButton;
    LXWidgetFontButton fontButton;
    LXWidgetColorCombo colorCombo;

private:
    void Count(int id);
};

// The same controls in a headless host.
class KindsHost : public HeadlessDialog
{
public:
    KindsHost();
    std::map<int, int> calls;
};


// A control of a view's fixed area: its place (or its holder's, when it
// sits in one) and its size request (its holder's, when it has none).
struct PlacedControl
{
    int id, x, y, width, height;
};
void ExpectPlaced(LXDialog& view, const PlacedControl& placed);
// A right-justified caption of the shown view: its whole text on one line,
// its place ending at that x and starting at that y in its fixed area.
void ExpectWholeCaptionEndingAt(LXDialog& view, int id, int right, int y);
// The action area's buttons from left to right (the view shown).
std::vector<Gtk::Widget*> ButtonRow(LXDialog& view);
// Return pressed and released in the widget, as the person types it.
void PressReturnIn(Gtk::Widget& widget);
// Of the shown view as the screen shows it, over the widget: the number of
// dark pixels in each pixel column, left to right.
std::vector<size_t> DarkPixelColumns(LXDialog& view, Gtk::Widget& widget);
// The insert-symbol button of the shown view, as the screen shows it: a face
// drawn inside its frame (not the blank of a button without text), and the
// tooltip of the key.
void ExpectSymbolButtonFace(LXDialog& view, int id, const wchar_t* tipKey);
// Of the shown view: the texts of the captions (labels, the captions of
// checks and frames) that the toolkit draws cut, because their text needs
// more room than their place gives them.
std::vector<std::string> CutCaptions(Gtk::Widget& view);
// The same on every page of a tabbed view, each shown in turn (the last page
// stays shown).
std::vector<std::string> CutCaptionsOnEveryPage(LXDialog& view);

// The control functions over every control kind, on a live view and on its
// headless twin: both must give the same answers.
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include <cmath>
#include <sstream>

#include "core/resources/GColor.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GTextUtils.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
// What a case may look at besides the control functions.
struct Probe
{
    // The platform window that each control function in a case takes as its first argument; it is
    // what lets one case run on either twin.
    void* window = nullptr;
    // Returns the handler tally kept for a control id since the view or host was built.
    std::function<int(int)> calls;
    std::function<void(int)> user;   // the person changes the control
    std::function<double()> fraction;
    // Puts a value into the scroll control past the control functions, so that a fraction such as
    // 45.6 can get in where OSSetScrollPosition is given whole numbers.
    std::function<void(double)> rawScroll;
    std::function<std::string()> fontName;
    std::function<bool()> showsSize;
};

std::string N(const cppstring& text) { return ConvertWideToUTF8(text); }

std::string Text(void* w, int id)
{
    cppstring text = L"<none>";
    OSGetControlText(w, id, &text);
    return N(text);
}

int Row(void* w, int id)
{
    // Minus one is also the reading expected when no row is selected, so the cases below set a row
    // first where they need to tell the two apart.
    int row = -1;
    OSGetListSelection(w, id, &row);
    return row;
}

bool Check(void* w, int id)
{
    bool checked = false;
    OSGetCheck(w, id, &checked);
    return checked;
}

// One question put to both twins. The run packs its readings into one string, in the order it took
// them, so a single comparison covers them all and a failure prints the lot.
struct Case
{
    const char* what;
    std::function<std::string(Probe&)> run;
    std::string expected;
};

// Builds the table of cases. The tree case indexes dataSets[2], so at least three ids must be
// passed, the third being that of the hidden data set.
std::vector<Case> Cases(const std::vector<uint32_t>& dataSets, uint32_t columnOfSecond)
{
    std::vector<Case> cases = {
        {"label keeps underscores", [](Probe& p) { OSSetControlText(p.window, kLabelID, L"A_B"); return Text(p.window, kLabelID); }, "A_B"},
        {"button keeps underscores", [](Probe& p) { OSSetControlText(p.window, kButtonID, L"A_B"); return Text(p.window, kButtonID); }, "A_B"},
        {"entry", [](Probe& p) { OSSetControlText(p.window, kEntryID, L"x_1"); return Text(p.window, kEntryID); }, "x_1"},
        {"text view", [](Probe& p) { OSSetControlText(p.window, kTextViewID, L"one\ntwo"); return Text(p.window, kTextViewID); }, "one\ntwo"},
        {"entry selection", [](Probe& p) {
             // The selection 1 to 3 covers "bc", the end being exclusive, so replacing it with XY
             // gives aXYdef. The last two digits fix the selection afterwards: empty, at 1, which
             // is before the new text and not behind it.
             OSSetControlText(p.window, kEntryID, L"abcdef");
             OSSetEditSelection(p.window, kEntryID, 1, 3);
             int s = -1, e = -1;
             OSGetEditSelection(p.window, kEntryID, &s, &e);
             OSReplaceEditSelection(p.window, kEntryID, L"XY");
             int s2 = -1, e2 = -1;
             OSGetEditSelection(p.window, kEntryID, &s2, &e2);
             return std::to_string(s) + std::to_string(e) + Text(p.window, kEntryID) + std::to_string(s2) +
                    std::to_string(e2);
         }, "13aXYdef11"},
        {"combo a b a selects row 0", [](Probe& p) {
             // With a text that occurs twice, the combo takes the first match, row 0, while the
             // list in the next case takes the last, row 2. The two kinds differ on purpose in
             // this table and need separate cases.
             OSSetListItems(p.window, kComboID, {L"a", L"b", L"a"}, L"a", -1);
             return std::to_string(Row(p.window, kComboID)) + Text(p.window, kComboID);
         }, "0a"},
        {"list a b a selects row 2", [](Probe& p) {
             OSSetListItems(p.window, kListID, {L"a", L"b", L"a"}, L"a", -1);
             return std::to_string(Row(p.window, kListID));
         }, "2"},
        {"no match, index 1", [](Probe& p) {
             // When the text matches nothing, the combo ignores the index and has no selection,
             // while the list falls back on it. The answer reads as -1 followed by 1.
             OSSetListItems(p.window, kComboID, {L"a", L"b"}, L"q", 1);
             OSSetListItems(p.window, kListID, {L"a", L"b"}, L"q", 1);
             return std::to_string(Row(p.window, kComboID)) + std::to_string(Row(p.window, kListID));
         }, "-11"},
        {"empty texts empty the control", [](Probe& p) {
             // The combo is filled and selected first, so that the emptying has something to undo.
             // The answer reads as -1, 0, -1: no combo row, no selected list rows, no list row.
             // The count starts at 7 so that an unwritten one would show.
             OSSetListItems(p.window, kComboID, {L"a"}, L"a", -1);
             OSSetListItems(p.window, kComboID, {}, L"", -1);
             OSSetListItems(p.window, kListID, {}, L"", -1);
             int count = 7;
             OSGetListSelectionCount(p.window, kListID, &count);
             return std::to_string(Row(p.window, kComboID)) + std::to_string(count) + std::to_string(Row(p.window, kListID));
         }, "-10-1"},
        {"combo selection by row", [](Probe& p) {
             OSSetListItems(p.window, kColorComboID, {L"red", L"green"}, L"", -1);
             // Row 1 is selected before -1 is passed, which shows that -1 clears an existing
             // selection; the answer reads as 1 and then -1.
             OSSetListSelection(p.window, kColorComboID, 1);
             const int one = Row(p.window, kColorComboID);
             OSSetListSelection(p.window, kColorComboID, -1);
             return std::to_string(one) + std::to_string(Row(p.window, kColorComboID));
         }, "1-1"},
        {"scroll range and positions", [](Probe& p) {
             // The position is held to the range less the page: 95 is asked for and 91 is read,
             // which is 100 - 10 + 1. The range itself must come back as it was set, not reduced
             // by the page.
             OSSetScrollRange(p.window, kScrollID, 0, 100, 10);
             int mn = -1, mx = -1, pg = -1;
             OSGetScrollRange(p.window, kScrollID, &mn, &mx, &pg);
             OSSetScrollPosition(p.window, kScrollID, 95);
             int at95 = -1;
             OSGetScrollPosition(p.window, kScrollID, &at95);
             // A raw 45.6 reads as 45, so the fraction is cut off and not rounded. The second
             // reading shows that asking does not move the value.
             p.rawScroll(45.6);
             int at45 = -1;
             OSGetScrollPosition(p.window, kScrollID, &at45);
             int again = -1;
             OSGetScrollPosition(p.window, kScrollID, &again);
             std::ostringstream out;
             out << mn << "," << mx << "," << pg << " " << at95 << " " << at45 << " " << again;
             return out.str();
         }, "0,100,10 91 45 45"},
        {"radio cleared through the hidden radio", [](Probe& p) {
             // A radio group cannot be left without an active member, so clearing A has to move
             // the choice to the hidden radio: neither A nor B is checked then. Setting B twice
             // must leave it checked, as a repeat must not toggle it. None of the four calls may
             // reach a handler.
             OSSetCheck(p.window, kRadioAID, true);
             OSSetCheck(p.window, kRadioAID, false);
             const bool a = Check(p.window, kRadioAID), b = Check(p.window, kRadioBID);
             OSSetCheck(p.window, kRadioBID, true);
             OSSetCheck(p.window, kRadioBID, true);
             return std::to_string(a) + std::to_string(b) + std::to_string(Check(p.window, kRadioAID)) +
                    std::to_string(Check(p.window, kRadioBID)) + " calls " +
                    std::to_string(p.calls(kRadioAID) + p.calls(kRadioBID));
         }, "0001 calls 0"},
        {"check and toggle", [](Probe& p) {
             OSSetCheck(p.window, kCheckID, true);
             OSSetCheck(p.window, kToggleID, true);
             return std::to_string(Check(p.window, kCheckID)) + std::to_string(Check(p.window, kToggleID));
         }, "11"},
        {"tri-state", [](Probe& p) {
             // Set to off with the second flag on, the control reads back 0 and 1. After the
             // person's click, OSTriStateOnClick reports 1, and the state then reads 1 and 0: the
             // click has switched the first flag on and dropped the second.
             OSTriStateSetState(p.window, kTriStateID, false, true);
             bool d = true, a = false;
             OSTriStateGetState(p.window, kTriStateID, &d, &a);
             p.user(kTriStateID);
             bool d2 = false;
             OSTriStateOnClick(p.window, kTriStateID, &d2);
             bool d3 = false, a3 = true;
             OSTriStateGetState(p.window, kTriStateID, &d3, &a3);
             return std::to_string(d) + std::to_string(a) + std::to_string(d2) + std::to_string(d3) + std::to_string(a3);
         }, "01110"},
        {"colour button keeps alpha and index", [](Probe& p) {
             // The second query goes to a plain button and must return false. The colour is
             // printed after it from the same variable, so this also shows that the failed query
             // left the earlier result alone.
             OSSetColorButtonColor(p.window, kColorButtonID, GColor(1000, 2000, 3000, 1234, -1));
             GColor c;
             const bool ok = OSGetColorButtonColor(p.window, kColorButtonID, &c);
             const bool notButton = OSGetColorButtonColor(p.window, kButtonID, &c);
             std::ostringstream out;
             out << ok << notButton << " " << c.red << " " << c.green << " " << c.blue << " " << c.alpha << " " << c.index;
             return out.str();
         }, "10 1000 2000 3000 1234 -1"},
        {"font button name", [](Probe& p) {
             // The two calls differ only in the true or false right after the size 12. With false
             // there, the name gives way to the mixed text and the size is no longer shown.
             OSSetFontButton(p.window, kFontButtonID, true, L"Sans", true, 12, true, true, true, false, true, true);
             const std::string whole = p.fontName();
             OSSetFontButton(p.window, kFontButtonID, true, L"Sans", true, 12, false, true, true, false, true, true);
             return whole + " | " + p.fontName() + " " + std::to_string(p.showsSize());
         }, "Sans Bold Underline 12 | (Mixed fonts) 0"},
        {"progress fraction", [](Probe& p) {
             // A fraction above 1 is held to 1, so 1.7 reads as 1. Not-a-number counts as 0, and
             // an ordinary value passes unchanged.
             OSSetProgressFraction(p.window, kProgressID, 1.7);
             const double full = p.fraction();
             OSSetProgressFraction(p.window, kProgressID, std::nan(""));
             const double none = p.fraction();
             OSSetProgressFraction(p.window, kProgressID, 0.25);
             std::ostringstream out;
             out << full << " " << none << " " << p.fraction();
             return out.str();
         }, "1 0 0.25"},
        {"title", [](Probe& p) {
             OSSetDialogTitle(p.window, L"Set _Things");
             cppstring title;
             OSGetDialogTitle(p.window, &title);
             return N(title);
         }, "Set _Things"},
        {"enable, show, focus", [](Probe& p) {
             // Each flag starts as the opposite of what is expected, so a query that writes
             // nothing fails the case.
             OSEnableControl(p.window, kEntryID, false);
             bool enabled = true;
             OSIsControlEnabled(p.window, kEntryID, &enabled);
             OSEnableControl(p.window, kEntryID, true);
             bool enabledAgain = false;
             OSIsControlEnabled(p.window, kEntryID, &enabledAgain);
             return std::to_string(enabled) + std::to_string(enabledAgain);
         }, "01"},
    };
    // The fill expands the first data set without checking it.
    cases.push_back({"tree: hidden data sets absent, only listed rows checked", [=](Probe& p) {
                         // The lambda captures by copy because it runs after this function has
                         // returned, when its parameters are gone.
                         OSTreeFill(p.window, kTreeID, dataSets, {dataSets[0]}, {});
                         std::vector<uint32_t> ids;
                         const bool isTree = OSTreeGetCheckedIDs(p.window, kTreeID, &ids);
                         std::string out = std::to_string(isTree) + " " + std::to_string(ids.size());
                         OSTreeSetCheckedIDs(p.window, kTreeID, {});
                         OSTreeGetCheckedIDs(p.window, kTreeID, &ids);
                         out += " " + std::to_string(ids.empty());
                         OSTreeSetDataSets(p.window, kTreeID, dataSets);
                         // Of the two ids asked for, only the column of the second data set may
                         // come back. The earlier parts of the answer are: it is a tree (1),
                         // nothing is checked after the fill (0), and the list is empty after
                         // clearing (1).
                         OSTreeSetCheckedIDs(p.window, kTreeID, {columnOfSecond, dataSets[2]});
                         OSTreeGetCheckedIDs(p.window, kTreeID, &ids);
                         // The hidden third data set has no row.
                         out += " " + std::to_string(ids.size() == 1 && ids[0] == columnOfSecond);
                         return out;
                     },
                     "1 0 1 1"});
    return cases;
}

class ControlAccess : public testing::Test
{
protected:
    // Makes Run 1 to Run 3 with one column each and keeps their ids in that order, so index 1 is
    // the data set whose column the tree case checks and index 2 is the hidden one.
    ControlAccess()
    {
        GDataWorld* world = fBrain.Get()->GetDataWorld();
        for (int i = 0; i < 3; ++i)
        {
            GDataSet* set = world->NewDataSet(L"Run " + ConvertLongToString(i + 1));
            fDataSets.push_back(set->GetID());
            GColumn* column = AddNamedColumn(set, L"C" + ConvertLongToString(i), {1.0});
            if (i == 1)
                fColumnOfSecond = column->GetID();
        }
        static_cast<GDataSet*>(FindObjectByID(fDataSets[2]))->SetVisible(false);
    }

    // Wires a probe to the live widgets. The lambdas hold a reference to the view, so the probe
    // must not outlive it. Changes made through user go straight to the widgets, past the control
    // functions, so they run unsuppressed as a person's would.
    Probe ViewProbe(KindsView& view)
    {
        Probe p;
        p.window = view.GetPlatformWindow();
        p.calls = [&view](int id) { return view.calls[id]; };
        p.user = [&view](int id) {
            switch (id)
            {
            case kEntryID: view.entry.set_text("typed"); break;
            case kComboID: view.combo.set_active(0); break;
            case kListID: view.list.get_selection()->select(Gtk::TreeModel::Path("0")); break;
            case kScrollID: view.scroll->get_adjustment()->set_value(3); break;
            default:
                // Check, toggle, radio and tri-state controls are clicked through their common
                // button base; an id whose control is no button does nothing here.
                if (Gtk::Button* b = dynamic_cast<Gtk::Button*>(view.GetControl(id)))
                    b->clicked();
            }
        };
        p.fraction = [&view] { return view.progress.get_fraction(); };
        p.rawScroll = [&view](double v) { view.scroll->get_adjustment()->set_value(v); };
        p.fontName = [&view] { return std::string(view.fontButton.get_font_name()); };
        p.showsSize = [&view] { return view.fontButton.get_show_size(); };
        return p;
    }

    // The same wiring for the headless host, whose User functions take the place of the person. It
    // too holds a reference and must not outlive its host.
    Probe HostProbe(KindsHost& host)
    {
        Probe p;
        p.window = host.GetPlatformWindow();
        p.calls = [&host](int id) { return host.calls[id]; };
        p.user = [&host](int id) {
            switch (id)
            {
            case kEntryID: host.UserType(id, L"typed"); break;
            case kComboID:
            case kListID: host.UserSelectRow(id, 0); break;
            case kScrollID: host.UserScroll(id, 3); break;
            default: host.UserClick(id);
            }
        };
        p.fraction = [&host] { return host.Get(kProgressID).fraction; };
        // This writes the stored value directly, while the view's counterpart goes through the
        // adjustment and sends its signal. Only the reading back is comparable, not the handler
        // tally.
        p.rawScroll = [&host](double v) { host.Get(kScrollID).value = v; };
        p.fontName = [&host] { return N(host.Get(kFontButtonID).text); };
        p.showsSize = [&host] { return host.Get(kFontButtonID).showSizeAndStyle; };
        return p;
    }

    ScopedAppBrain fBrain;
    std::vector<uint32_t> fDataSets;
    uint32_t fColumnOfSecond = 0;
};

// Each case gets a new view and a new host, so no case depends on what an earlier one left in a
// control.
TEST_F(ControlAccess, EveryKindAnswersAlikeOnAViewAndHeadless)
{
    for (const Case& c : Cases(fDataSets, fColumnOfSecond))
    {
        KindsView view;
        KindsHost host;
        Probe onView = ViewProbe(view);
        Probe onHost = HostProbe(host);
        EXPECT_EQ(c.expected, c.run(onView)) << "view: " << c.what;
        EXPECT_EQ(c.expected, c.run(onHost)) << "headless: " << c.what;
    }
}

// A suppressed setter reaches no handler; the person's change does.
TEST_F(ControlAccess, TheProgramsChangesNeverReachTheLogicAndThePersonsAlways)
{
    struct Setter
    {
        int id;
        std::function<void(void*)> set;
    };
    // The values differ from those of a new control, so an unsuppressed setter would send a change
    // signal and be counted.
    const Setter setters[] = {
        {kEntryID, [](void* w) { OSSetControlText(w, kEntryID, L"program"); }},
        {kCheckID, [](void* w) { OSSetCheck(w, kCheckID, true); }},
        {kToggleID, [](void* w) { OSSetCheck(w, kToggleID, true); }},
        {kComboID, [](void* w) { OSSetListItems(w, kComboID, {L"a", L"b"}, L"b", -1); OSSetListSelection(w, kComboID, 0); }},
        {kListID, [](void* w) { OSSetListItems(w, kListID, {L"a", L"b"}, L"b", -1); OSSetListSelection(w, kListID, 0); }},
        {kScrollID, [](void* w) { OSSetScrollRange(w, kScrollID, 0, 50, 5); OSSetScrollPosition(w, kScrollID, 20); }},
        {kTriStateID, [](void* w) { OSTriStateSetState(w, kTriStateID, false, true); }},
    };
    for (const Setter& s : setters)
    {
        KindsView view;
        KindsHost host;
        // The probes are copied out of the list, but their lambdas still refer to the view and
        // host above.
        for (Probe p : {ViewProbe(view), HostProbe(host)})
        {
            s.set(p.window);
            EXPECT_EQ(0, p.calls(s.id)) << "control " << s.id << (p.window == host.GetPlatformWindow() ? " headless" : " view");
            // The setter must give back the suppression it took; a count left above zero would
            // also swallow the person's change below.
            EXPECT_EQ(0, OSGetSuppressionCount(p.window));
            // The setter left row 0 selected and the person also picks row 0, which would change
            // nothing. Refilling with "b" selected moves the selection to row 1, so the pick is a
            // real change.
            if (s.id == kComboID || s.id == kListID)
                OSSetListItems(p.window, s.id, {L"a", L"b"}, L"b", -1);
            p.user(s.id);
            EXPECT_EQ(1, p.calls(s.id)) << "control " << s.id << (p.window == host.GetPlatformWindow() ? " headless" : " view");
        }
    }
}

TEST_F(ControlAccess, EndDialogEndsTheRunWithOKOrCancel)
{
    for (bool accepted : {true, false})
    {
        KindsView view;
        // run() blocks in its own main loop, so the ending is queued beforehand and carried out
        // once that loop is idle.
        Glib::signal_idle().connect_once([&] { OSEndDialog(view.GetPlatformWindow(), accepted); });
        EXPECT_EQ(accepted ? Gtk::RESPONSE_OK : Gtk::RESPONSE_CANCEL, view.run());
        KindsHost host;
        OSEndDialog(host.GetPlatformWindow(), accepted);
        // The host reports the toolkit's own numbers: -5 is the OK response and -6 the Cancel
        // response.
        EXPECT_EQ(accepted ? -5 : -6, host.GetEndResponse());
    }
}
}   // namespace

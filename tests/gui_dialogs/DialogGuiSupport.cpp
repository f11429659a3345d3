/*
 * Supplies the dialog tests with two twins holding the same controls, one of live widgets and one
 * headless, and with checks on the layout and look of a dialog. Both twins know their controls by
 * the same ids and tally changes in calls, which lets one case question either. Placement is
 * checked from requested sizes and positions in a fixed area. The checks for cut captions and dark
 * pixels read allocations and window contents instead, so the dialog must be drawn before they are
 * used.
 */
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include <algorithm>

#include "core/dialogs/GDialogs.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"

// Registered while globals are initialised, so it is known before any test runs. The test
// framework owns the object and deletes it.
testing::Environment* const gDialogEnvironment = testing::AddGlobalTestEnvironment(new GtkSuiteEnvironment);

// Lays out one control of each kind and connects the counters last, so that building the view adds
// nothing to the tally. The three radios share a group, and A, the first in it, starts active.
KindsView::KindsView()
    : LXDialog(true), radioA(group, "A"), radioB(group, "B"), hiddenRadio(group, "hidden"), list(1),
      scroll(new Gtk::HScrollbar())
{
    get_vbox()->pack_start(fixed);
    fixed.set_size_request(600, 400);
    struct Placed
    {
        int id;
        Gtk::Widget* widget;
    };
    const Placed placed[] = {{kLabelID, &label},         {kEntryID, &entry},         {kButtonID, &button},
                             {kCheckID, &check},         {kRadioAID, &radioA},       {kRadioBID, &radioB},
                             {kToggleID, &toggle},       {kTextViewID, &textView},   {kComboID, &combo},
                             {kComboEntryID, &comboEntry}, {kListID, &list},         {kScrollID, scroll},
                             {kProgressID, &progress},   {kTriStateID, &triState},   {kTreeID, &tree},
                             {kColorButtonID, &colorButton}, {kFontButtonID, &fontButton},
                             {kColorComboID, &colorCombo}};
    // Four slots to a row, 140 apart, with rows 40 apart. The list is number 10, so it lies at x =
    // 2 * 140 = 280 and y = 2 * 40 = 80.
    int at = 0;
    for (const Placed& p : placed)
    {
        p.widget->set_size_request(120, 24);
        fixed.put(*p.widget, (at % 4) * 140, (at / 4) * 40);
        RegisterControl(p.id, *p.widget);
        ++at;
    }
    // Overrides the height of 24 given in the loop. The tree is in slot 14, and slot 18 straight
    // below it is not used, so it has room to be taller.
    tree.set_size_request(120, 120);
    // The hidden radio gets no id, so it cannot be reached as a control, and it is kept out of
    // show_all_children below.
    fixed.put(hiddenRadio, 500, 380);
    hiddenRadio.set_no_show_all(true);
    entry.signal_changed().connect([this] { Count(kEntryID); });
    button.signal_clicked().connect([this] { Count(kButtonID); });
    check.signal_toggled().connect([this] { Count(kCheckID); });
    radioA.signal_toggled().connect([this] { Count(kRadioAID); });
    radioB.signal_toggled().connect([this] { Count(kRadioBID); });
    toggle.signal_toggled().connect([this] { Count(kToggleID); });
    combo.signal_changed().connect([this] { Count(kComboID); });
    comboEntry.signal_changed().connect([this] { Count(kComboEntryID); });
    list.get_selection()->signal_changed().connect([this] { Count(kListID); });
    scroll->signal_value_changed().connect([this] { Count(kScrollID); });
    triState.signal_toggled().connect([this] { Count(kTriStateID); });
    colorCombo.signal_changed().connect([this] { Count(kColorComboID); });
    show_all_children();
}

// The scrollbar is held by a plain pointer and belongs to the view. It is deleted here, before the
// members, the fixed area among them, are destroyed.
KindsView::~KindsView() { delete scroll; }

// Switching the hidden radio on is what turns both A and B off, since a group always keeps one
// active. Other ids are ignored.
void KindsView::SetDummyRadioButton(int radioControlID)
{
    if (radioControlID == kRadioAID || radioControlID == kRadioBID)
        hiddenRadio.set_active(true);
}

// Counts only what a handler of the logic would see: a change made while the view is suppressed is
// left out.
void KindsView::Count(int id)
{
    if (!IsSuppressed())
        ++calls[id];
}

// Describes the same controls under the same ids as the live view; a kind added to one must be
// added to the other.
KindsHost::KindsHost()
{
    using K = Kind;
    const std::pair<int, Kind> kinds[] = {
        {kLabelID, K::kLabel},       {kEntryID, K::kEntry},       {kButtonID, K::kButton},
        {kCheckID, K::kCheck},       {kToggleID, K::kToggle},     {kTextViewID, K::kTextView},
        {kComboID, K::kCombo},       {kComboEntryID, K::kComboEntry}, {kListID, K::kList},
        {kScrollID, K::kScrollbar},  {kProgressID, K::kProgress}, {kTriStateID, K::kTriState},
        {kTreeID, K::kTree},         {kColorButtonID, K::kColorButton}, {kFontButtonID, K::kFontButton},
        {kColorComboID, K::kColorCombo}};
    for (const auto& kind : kinds)
        Add(kind.first, kind.second);
    AddHiddenRadio(1);
    AddRadio(kRadioAID, 1, L"A");
    AddRadio(kRadioBID, 1, L"B");
    // The toolkit's first radio of a group starts active.
    Get(kRadioAID).active = true;
    // Relies on the ids forming one run from the label to the colour combo, with the radios
    // already added. Unlike the view's Count, the handler does not test for suppression, so the
    // host must not call it for a suppressed change.
    for (int id = kLabelID; id <= kColorComboID; ++id)
        OnChange(id, [this, id] { ++calls[id]; });
}

// Compares a control's place and requested size with a row of a layout table. A failed ASSERT
// leaves only this function, so the caller goes on to its next row.
void ExpectPlaced(LXDialog& view, const PlacedControl& p)
{
    Gtk::Widget* widget = FindControl(view, p.id);
    ASSERT_NE(nullptr, widget) << p.id;
    // A control in a holder of its own is placed by its holder.
    Gtk::Widget* placed = widget;
    // Climbs until the parent is a fixed area, or until there is no parent, which the next check
    // reports.
    while (placed->get_parent() != nullptr && dynamic_cast<Gtk::Fixed*>(placed->get_parent()) == nullptr)
        placed = placed->get_parent();
    ASSERT_NE(nullptr, placed->get_parent()) << p.id << " lies in no fixed area";
    gint x = -1, y = -1;
    // The position is a child property of the container and is read through the C interface; the
    // list of names and addresses must end with a null pointer.
    gtk_container_child_get(GTK_CONTAINER(placed->get_parent()->gobj()), GTK_WIDGET(placed->gobj()), "x", &x, "y", &y,
                            nullptr);
    int width = 0, height = 0;
    widget->get_size_request(width, height);
    // A control sized by its holder, as a scrolled text, takes its size.
    if (width == -1 && height == -1)
        placed->get_size_request(width, height);
    EXPECT_EQ(p.x, x) << p.id;
    EXPECT_EQ(p.y, y) << p.id;
    EXPECT_EQ(p.width, width) << p.id;
    EXPECT_EQ(p.height, height) << p.id;
}

// Checks a caption by its right edge, so its width may vary with its left edge. A caption at 8
// with a width of 140 satisfies a right edge of 148. The text must also fit the allocated width,
// so the view has to be laid out first.
void ExpectWholeCaptionEndingAt(LXDialog& view, int id, int right, int y)
{
    auto* label = dynamic_cast<Gtk::Label*>(FindControl(view, id));
    ASSERT_NE(nullptr, label) << id;
    ASSERT_NE(nullptr, dynamic_cast<Gtk::Fixed*>(label->get_parent())) << id;
    gint at = -1, top = -1;
    gtk_container_child_get(GTK_CONTAINER(label->get_parent()->gobj()), GTK_WIDGET(label->gobj()), "x", &at, "y", &top,
                            nullptr);
    int width = 0, height = 0;
    label->get_size_request(width, height);
    EXPECT_EQ(right, at + width) << id;
    EXPECT_EQ(y, top) << id;
    EXPECT_LE(0, at) << id;
    int textWidth = 0, textHeight = 0;
    label->get_layout()->get_pixel_size(textWidth, textHeight);
    EXPECT_LE(textWidth, label->get_allocation().get_width()) << label->get_text() << " is cut";
}

// Sorts the buttons by where they lie on the screen, since the order of the children need not be
// the visible one. Before the layout the positions mean nothing.
std::vector<Gtk::Widget*> ButtonRow(LXDialog& view)
{
    std::vector<Gtk::Widget*> row;
    for (Gtk::Widget* child : view.get_action_area()->get_children())
        row.push_back(child);
    std::sort(row.begin(), row.end(), [](Gtk::Widget* a, Gtk::Widget* b) {
        return a->get_allocation().get_x() < b->get_allocation().get_x();
    });
    return row;
}

void PressReturnIn(Gtk::Widget& widget)
{
    // The key goes to the top-level window, which passes it to the focused widget, so the focus
    // must be set first. The window must already exist.
    widget.grab_focus();
    GdkWindow* window = widget.get_toplevel()->get_window()->gobj();
    SendKeyEvent(window, GDK_KEY_PRESS, GDK_Return);
    SendKeyEvent(window, GDK_KEY_RELEASE, GDK_Return);
}

// Counts the dark pixels in each pixel column of a widget, as drawn in the window. The result has
// one entry per column, and all of them are zero if no picture could be taken.
std::vector<size_t> DarkPixelColumns(LXDialog& view, Gtk::Widget& widget)
{
    int x = 0, y = 0;
    widget.translate_coordinates(view, 0, 0, x, y);
    const Gtk::Allocation size = widget.get_allocation();
    std::vector<size_t> dark(size_t(std::max(size.get_width(), 0)), 0);
    Glib::RefPtr<Gdk::Pixbuf> shot = Gdk::Pixbuf::create(Glib::RefPtr<Gdk::Drawable>(view.get_window()), x, y,
                                                         size.get_width(), size.get_height());
    if (!shot)
        return dark;
    const int channels = shot->get_n_channels();
    for (int row = 0; row < shot->get_height(); ++row)
    {
        // Rows are found by the row stride, as they may be padded beyond their pixels.
        const guint8* pixel = shot->get_pixels() + row * shot->get_rowstride();
        // Dark means that the three colour parts add up to less than 270. A pixel of 90, 90, 89
        // counts, one of 90, 90, 90 does not. Stepping by the channel count skips an alpha byte.
        for (int column = 0; column < shot->get_width(); ++column, pixel += channels)
            dark[size_t(column)] += pixel[0] + pixel[1] + pixel[2] < 3 * 90 ? 1 : 0;
    }
    return dark;
}

void ExpectSymbolButtonFace(LXDialog& view, int id, const wchar_t* tipKey)
{
    Gtk::Widget* button = FindControl(view, id);
    ASSERT_NE(nullptr, button) << id;
    ASSERT_TRUE(button->is_visible()) << id;
    EXPECT_EQ(ConvertWideToUTF8(GetStringByKey(tipKey)), std::string(button->get_tooltip_text())) << id;
    // The frame darkens every pixel column alike; a face darkens some more.
    const std::vector<size_t> dark = DarkPixelColumns(view, *button);
    // Drops 5 columns at either side, where the frame's own edges would pass for a face. The
    // button must therefore be wider than 12 columns.
    const size_t inset = 5;
    ASSERT_GT(dark.size(), 2 * inset + 2) << id;
    const auto inner = std::minmax_element(dark.begin() + inset, dark.end() - inset);
    // If the inner columns hold between 2 and 4 dark pixels, the difference is 2 and the face
    // counts as missing; between 2 and 5 it is enough.
    EXPECT_GE(*inner.second - *inner.first, 3u) << id << ": the button shows no face";
}

namespace
{
// A line a pixel or two taller than its place loses no letter; a second
// line that does not fit loses all of it.
constexpr int kLineSlack = 3;

// Walks the widget tree and adds a line for each caption whose text needs more room than it has.
void CollectCutCaptions(Gtk::Widget& widget, std::vector<std::string>& cut)
{
    // A widget that is hidden or not mapped is skipped together with its children, so only the
    // current page of a notebook is examined.
    if (!GTK_WIDGET_DRAWABLE(widget.gobj()))
        return;
    if (auto* label = dynamic_cast<Gtk::Label*>(&widget))
    {
        // With no padding, a label of 100 by 16 may hold a text of 100 by 19; one 101 wide or 20
        // high is reported.
        int width = 0, height = 0, xpad = 0, ypad = 0;
        label->get_layout()->get_pixel_size(width, height);
        label->get_padding(xpad, ypad);
        const Gtk::Allocation place = label->get_allocation();
        if (!label->get_text().empty() &&
            (width > place.get_width() - 2 * xpad || height > place.get_height() - 2 * ypad + kLineSlack))
            cut.push_back(label->get_text() + " [" + std::to_string(width) + "x" + std::to_string(height) + " in " +
                          std::to_string(place.get_width()) + "x" + std::to_string(place.get_height()) + "]");
    }
    // The shown row of a list closed as a button.
    if (GTK_IS_CELL_VIEW(widget.gobj()))
    {
        const Gtk::Requisition wanted = widget.size_request();
        const Gtk::Allocation place = widget.get_allocation();
        if (wanted.width > place.get_width())
            cut.push_back("the shown row of a list [" + std::to_string(wanted.width) + " in " +
                          std::to_string(place.get_width()) + "]");
    }
    if (auto* container = dynamic_cast<Gtk::Container*>(&widget))
    {
        const std::vector<Gtk::Widget*> children = container->get_children();
        for (Gtk::Widget* child : children)
            CollectCutCaptions(*child, cut);
    }
    // The tab labels are not among the notebook's children, so they are walked separately, for
    // each page and not just the current one.
    if (auto* notebook = dynamic_cast<Gtk::Notebook*>(&widget))
        for (int page = 0; page < notebook->get_n_pages(); ++page)
            if (Gtk::Widget* tab = notebook->get_tab_label(*notebook->get_nth_page(page)))
                CollectCutCaptions(*tab, cut);
}
}   // namespace

std::vector<std::string> CutCaptions(Gtk::Widget& view)
{
    std::vector<std::string> cut;
    CollectCutCaptions(view, cut);
    return cut;
}

// Turns through the pages of a tabbed dialog and gathers the cut captions of each; any other
// dialog counts as one page. A cut caption outside the pages is listed once per page.
std::vector<std::string> CutCaptionsOnEveryPage(LXDialog& view)
{
    std::vector<std::string> cut;
    auto* tabbed = dynamic_cast<LXTabbedDialog*>(&view);
    const int pages = tabbed != nullptr ? tabbed->GetNotebook().get_n_pages() : 1;
    for (int page = 0; page < pages; ++page)
    {
        if (tabbed != nullptr)
            tabbed->SetCurrentPage(page);
        // The wait must follow the page change, because widgets not yet mapped are skipped and
        // their cut captions would be missed.
        EXPECT_TRUE(WaitUntilDrawn(view)) << "page " << page << " was not shown";
        CollectCutCaptions(view, cut);
    }
    return cut;
}

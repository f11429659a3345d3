#include "gui/dialogs/LXEditMathConstantsDlg.h"

#include "core/dialogs/GDialogs.h"
#include "core/resources/GHelpPages.h"

LXEditMathConstantsDlg::LXEditMathConstantsDlg(std::vector<GUserParameter>& parameters)
    : LXDialog(true), fAddButton("_Add", true)
{
    using D = GEditMathConstantsDlg;
    get_vbox()->pack_start(fFixed);
    set_title("User Parameters");
    fFixed.set_size_request(792, 282);
    PlaceFrame(fFixed, fFrame, "Parameters:", 8, 14, 774, 262);

    Place(fFixed, fAddButton, 18, 236, 60, 28);
    RegisterControl(D::kAddButtonID, fAddButton);
    struct Heading
    {
        const char* text;
        int x, width;
    };
    const Heading headings[6] = {{"Name:", 16, 106},    {"Value:", 278, 114},     {"Units:", 392, 50},
                                 {"Places:", 480, 52}, {"Increment:", 544, 76}, {"Editable:", 652, 112}};
    for (int i = 0; i < 6; ++i)
    {
        fHeadings[i].set_text(headings[i].text);
        PlaceWrappedLabel(fFixed, fHeadings[i], headings[i].x, 38, headings[i].width, 16);
    }
    for (int r = 0; r < D::kRowCount; ++r)
    {
        Row& row = fRows[r];
        const D::RowControlIDs ids = D::RowIDs(r);
        const int y = 62 + 32 * r;
        Place(fFixed, row.name, 16, y, 260, 28);
        RegisterControl(ids.name, row.name);
        Place(fFixed, row.value, 278, y, 112, 28);
        RegisterControl(ids.value, row.value);
        Place(fFixed, row.units, 392, y, 56, 30);
        RegisterControl(ids.units, row.units);
        Place(fFixed, row.symbol, 452, y, 24, 28);
        RegisterControl(ids.symbol, row.symbol);
        Place(fFixed, row.places, 486, y + 2, 50, 28);
        RegisterControl(ids.places, row.places);
        Place(fFixed, row.increment, 544, y, 100, 28);
        RegisterControl(ids.increment, row.increment);
        Place(fFixed, row.editable, 654, y + 8, 32, 16);
        RegisterControl(ids.editable, row.editable);
        row.remove.set_label("Delete");
        Place(fFixed, row.remove, 686, y, 60, 28);
        RegisterControl(ids.remove, row.remove);
        for (Gtk::Entry* entry : {&row.name, &row.value, &row.units, &row.increment})
            entry->set_activates_default(true);
    }
    Place(fFixed, fScrollBar, 752, 60, 20, 156);
    RegisterControl(D::kScrollBarID, fScrollBar);

    AddStandardButtons(true, true, true, [this] { return fLogic.OnOK(); },
                       [] { OSDisplayHTMLHelpPage(GEditMathConstantsDlg::kHelpPage); });

    auto gated = [this](std::function<void()> call) {
        return [this, call] {
            if (!IsSuppressed())
                call();
        };
    };
    fAddButton.signal_clicked().connect(gated([this] { fLogic.OnAdd(); }));
    for (int r = 0; r < D::kRowCount; ++r)
    {
        Row& row = fRows[r];
        const int units = D::RowIDs(r).units;
        row.remove.signal_clicked().connect(gated([this, r] { fLogic.OnDelete(r); }));
        row.editable.signal_clicked().connect(gated([this, r] { fLogic.OnEditableClicked(r); }));
        row.symbol.signal_clicked().connect(gated([this, r, units] {
            fLogic.PopupInsertSymbolMenu(D::kSymbolMenuBase + D::kSymbolMenuStep * r, 0, 0, units);
        }));
        row.name.signal_changed().connect(gated([this, r] { fLogic.OnNameChanged(r); }));
        row.value.signal_changed().connect(gated([this, r] { fLogic.OnValueChanged(r); }));
        row.units.signal_changed().connect(gated([this, r] { fLogic.OnUnitsChanged(r); }));
        row.increment.signal_changed().connect(gated([this, r] { fLogic.OnIncrementChanged(r); }));
        row.places.signal_changed().connect(gated([this] { fLogic.OnPlacesChanged(); }));
    }
    fScrollBar.signal_change_value().connect([this](Gtk::ScrollType type, double value) {
        OnScroll(this, &fScrollBar, type, value);
        if (!IsSuppressed())
            fLogic.OnScrollBarMoved();
        return true;
    });
    show_all_children();
    fLogic.Initialize(GetPlatformWindow(), &parameters);
}

LXEditMathConstantsDlg::~LXEditMathConstantsDlg() = default;

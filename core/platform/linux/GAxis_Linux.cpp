// The toolkit half of the axis: the selection of its one-line limit field.
#include "core/graphs/GAxis.h"

#include "core/platform/linux/GXEditWidgets.h"

void GAxis::OSSetEditSelection(int32_t start, int32_t end)
{
    GXEditWidgets* widgets = edit.GetWidgets();
    if (widgets == nullptr)
        return;
    if (Gtk::Entry* entry = widgets->GetEntry())
        entry->select_region(start, end);
    else
        edit.OSSetSelection(start, end);
}

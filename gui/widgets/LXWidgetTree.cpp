/*
 * Shows data sets as top rows with their columns as children, each row with a check box and the ID
 * of its object. SetDatSetIDs builds the rows; mouse presses and SetCheckedIDs set checks, and
 * GetCheckedIDs collects them. The searches go exactly these two levels deep. OnTreeEvent and
 * OnRowExpandCollapse work as a pair: the first toggles on a press, the second undoes that when
 * the press opened or closed a data set.
 */
#include "gui/widgets/LXWidgetTree.h"

#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/objects/GStdObject.h"
#include "core/foundation/GTextUtils.h"

LXWidgetTree::LXWidgetTree()
{
    set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
    add(fView);
    fStore = Gtk::TreeStore::create(fColumns);
    fView.set_model(fStore);
    fView.set_reorderable(true);
    fView.get_selection()->set_mode(Gtk::SELECTION_MULTIPLE);
    fView.set_headers_visible(false);
    fView.signal_row_expanded().connect(sigc::mem_fun(*this, &LXWidgetTree::OnRowExpandCollapse));
    fView.signal_row_collapsed().connect(sigc::mem_fun(*this, &LXWidgetTree::OnRowExpandCollapse));
    // GTK emits the general event signal before the button-press one, so OnTreeEvent runs before
    // the view expands or collapses the row.
    fView.signal_event().connect(sigc::mem_fun(*this, &LXWidgetTree::OnTreeEvent));
}

LXWidgetTree::~LXWidgetTree() = default;

void LXWidgetTree::SetDatSetIDs(const std::vector<uint32_t>& dataSetIDs)
{
    fView.remove_all_columns();
    fStore->clear();
    for (uint32_t id : dataSetIDs)
    {
        GDataSet* dataSet = dynamic_cast<GDataSet*>(FindObjectByID(id));
        OSAssert(dataSet != nullptr, "LXWidgetTree.cc", "SetDatSetIDs", 52);
        // A hidden data set is left out together with its columns. An ID that finds no data set is
        // skipped after the assertion.
        if (dataSet == nullptr || !dataSet->IsVisible())
            continue;
        Gtk::TreeModel::Row row = *fStore->append();
        row[fColumns.checked] = false;
        row[fColumns.title] = ConvertWideToUTF8(dataSet->GetName());
        row[fColumns.objectID] = id;
        for (uint32_t columnID : dataSet->GetColumnIDs(true))
        {
            GColumn* column = dynamic_cast<GColumn*>(FindObjectByID(columnID));
            OSAssert(column != nullptr, "LXWidgetTree.cc", "SetDatSetIDs", 66);
            if (column == nullptr)
                continue;
            Gtk::TreeModel::Row child = *fStore->append(row.children());
            child[fColumns.checked] = false;
            child[fColumns.title] = ConvertWideToUTF8(column->GetName());
            child[fColumns.objectID] = columnID;
        }
    }
    // The bool column appears as a check box that does not react to clicks itself; OnTreeEvent
    // changes the stored value.
    fView.append_column("", fColumns.checked);
    fView.append_column("", fColumns.title);
}

// Replaces the contents of ids. The order is that of the store, each data set before its columns,
// so rows the user has dragged are reported where they now stand.
void LXWidgetTree::GetCheckedIDs(std::vector<uint32_t>* ids) const
{
    if (ids == nullptr)
        return;
    ids->clear();
    for (const Gtk::TreeModel::Row& row : fStore->children())
    {
        if (row[fColumns.checked])
            ids->push_back(uint32_t(row.get_value(fColumns.objectID)));
        for (const Gtk::TreeModel::Row& child : row.children())
            if (child[fColumns.checked])
                ids->push_back(uint32_t(child.get_value(fColumns.objectID)));
    }
}

// Only adds checks: with 3 checked and ids holding 5, both end up checked. Call ClearChecks first
// for an exact set. IDs without a row are ignored.
void LXWidgetTree::SetCheckedIDs(const std::vector<uint32_t>& ids)
{
    auto listed = [&](unsigned long id) { return std::find(ids.begin(), ids.end(), uint32_t(id)) != ids.end(); };
    for (Gtk::TreeModel::Row row : fStore->children())
    {
        if (listed(row[fColumns.objectID]))
            row[fColumns.checked] = true;
        for (Gtk::TreeModel::Row child : row.children())
            if (listed(child[fColumns.objectID]))
                child[fColumns.checked] = true;
    }
}

void LXWidgetTree::ClearChecks()
{
    for (Gtk::TreeModel::Row row : fStore->children())
    {
        row[fColumns.checked] = false;
        for (Gtk::TreeModel::Row child : row.children())
            child[fColumns.checked] = false;
    }
}

// Looks at top rows only, so a column's ID has no effect. The false opens just the direct
// children.
void LXWidgetTree::ExpandIDs(const std::vector<uint32_t>& ids)
{
    for (const Gtk::TreeModel::Row& row : fStore->children())
        if (std::find(ids.begin(), ids.end(), uint32_t(row.get_value(fColumns.objectID))) != ids.end())
            fView.expand_row(fStore->get_path(row), false);
}

// Returns the first match, testing a data set before its columns. Without a match, found is left
// untouched.
bool LXWidgetTree::FindRow(uint32_t id, Gtk::TreeModel::iterator* found) const
{
    for (const Gtk::TreeModel::Row& row : fStore->children())
    {
        if (uint32_t(row.get_value(fColumns.objectID)) == id)
        {
            *found = row;
            return true;
        }
        for (const Gtk::TreeModel::Row& child : row.children())
            if (uint32_t(child.get_value(fColumns.objectID)) == id)
            {
                *found = child;
                return true;
            }
    }
    return false;
}

bool LXWidgetTree::IsChecked(uint32_t id) const
{
    Gtk::TreeModel::iterator row;
    // The order matters: the iterator is valid only after FindRow succeeds. An ID without a row
    // counts as unchecked.
    return FindRow(id, &row) && (*row)[fColumns.checked];
}

// The object is looked up at each call, so a row whose object no longer exists finds null, fails
// both casts and keeps its check. With dataSetsOnly a column row also keeps it.
void LXWidgetTree::ToggleRow(const Gtk::TreeModel::iterator& row, bool dataSetsOnly)
{
    GStdObject* object = FindObjectByID(uint32_t((*row)[fColumns.objectID]));
    const bool isDataSet = dynamic_cast<GDataSet*>(object) != nullptr;
    const bool isColumn = dynamic_cast<GColumn*>(object) != nullptr;
    if (isDataSet || (isColumn && !dataSetsOnly))
        (*row)[fColumns.checked] = !(*row)[fColumns.checked];
}

bool LXWidgetTree::OnTreeEvent(GdkEvent* event)
{
    // Only plain left presses count. GTK reports a double click as two presses plus an event of
    // another type, so the check toggles twice and ends as it began.
    if (event == nullptr || event->type != GDK_BUTTON_PRESS || event->button.button != 1)
        return false;
    Gtk::TreeModel::Path path;
    Gtk::TreeViewColumn* column = nullptr;
    int cellX = 0, cellY = 0;
    // A press anywhere on a row counts, on the title as well as the box; one below the last row
    // finds no path.
    if (!fView.get_path_at_pos(int(event->button.x), int(event->button.y), path, column, cellX, cellY))
        return false;
    Gtk::TreeModel::iterator row = fStore->get_iter(path);
    if (row)
        ToggleRow(row, false);
    // The toolkit goes on with the press: selection and expander.
    return false;
}

void LXWidgetTree::OnRowExpandCollapse(const Gtk::TreeModel::iterator& row, const Gtk::TreeModel::Path&)
{
    // A press on the expander toggled the check already; this toggles it back.
    ToggleRow(row, true);
}

// The tree of data sets and their columns, each row with a check box.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <cstdint>
#include <vector>

class LXWidgetTree : public Gtk::ScrolledWindow
{
public:
    LXWidgetTree();
    ~LXWidgetTree() override;

    // One top-level row per shown data set, a child row per column.
    void SetDatSetIDs(const std::vector<uint32_t>& dataSetIDs);
    // The checked rows in tree order, each data set before its columns.
    void GetCheckedIDs(std::vector<uint32_t>* ids) const;
    // Checks the rows of those IDs; nothing is unchecked.
    void SetCheckedIDs(const std::vector<uint32_t>& ids);
    // Unchecks every row.
    void ClearChecks();
    // Expands the top-level rows of those IDs.
    void ExpandIDs(const std::vector<uint32_t>& ids);

    class TreeModelColumns : public Gtk::TreeModelColumnRecord
    {
    public:
        TreeModelColumns()
        {
            add(checked);
            add(title);
            add(objectID);
        }
        Gtk::TreeModelColumn<bool> checked;
        Gtk::TreeModelColumn<Glib::ustring> title;
        Gtk::TreeModelColumn<unsigned long> objectID;
    };

    Gtk::TreeView& GetTreeView() { return fView; }
    Glib::RefPtr<Gtk::TreeStore> GetStore() const { return fStore; }
    const TreeModelColumns& GetColumns() const { return fColumns; }
    // The row of an object ID (top level or child); false when none.
    bool FindRow(uint32_t id, Gtk::TreeModel::iterator* row) const;
    bool IsChecked(uint32_t id) const;

    // A press of button 1 toggles the row under it.
    bool OnTreeEvent(GdkEvent* event);

private:
    void OnRowExpandCollapse(const Gtk::TreeModel::iterator& row, const Gtk::TreeModel::Path& path);
    void ToggleRow(const Gtk::TreeModel::iterator& row, bool dataSetsOnly);

    TreeModelColumns fColumns;
    Glib::RefPtr<Gtk::TreeStore> fStore;
    Gtk::TreeView fView;
};

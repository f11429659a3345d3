// One step of the application object's undo or redo ring: the document as it
// was, written by GDocument::CreateUndo, and what the restore puts back.
#pragma once

#include <cstdint>
#include <vector>

#include "core/foundation/cppstring.h"
#include "core/data/GCell.h"

struct GUndoRecord
{
    // Shown in the Undo or Redo menu item.
    cppstring label;
    // The snapshot text.
    cppstring snapshot;
    // One copy of every column's cells, in the data world's column order;
    // only with includeData.
    std::vector<std::vector<GCell>> cellCopies;
    // The document's current page index when the snapshot was taken.
    int32_t pageIndex = 0;
    // The snapshot holds the data sets and the cell copies.
    bool includeData = false;
    // The document's modified flag when the snapshot was taken.
    bool modified = false;
};

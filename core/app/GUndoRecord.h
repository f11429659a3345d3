// One step of the application object's undo or redo ring: the document as it
// was, written by GDocument::CreateUndo, and what the restore puts back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/foundation/cppstring.h"
#include "core/data/GCellArray.h"

struct GUndoSensorState;

struct GUndoRecord
{
    // Shown in the Undo or Redo menu item.
    cppstring label;
    // The snapshot text; empty while snapshotPacked holds it.
    cppstring snapshot;
    // The snapshot text in UTF-8, deflated, after its length in bytes (a
    // uint64_t), when it converts back exactly.
    std::string snapshotPacked;
    // One copy of every column's cells, in the data world's column order;
    // only with includeData.  Steps share the copy of a column whose cells
    // did not change between them.
    GCellCopies cellCopies;
    // The document's current page index when the snapshot was taken.
    int32_t pageIndex = 0;
    // The snapshot holds the data sets and the cell copies.
    bool includeData = false;
    // The document's modified flag when the snapshot was taken.
    bool modified = false;
    // The channels' sensors the snapshot's columns belong to, put back before
    // it; null for a step that changes no sensor.
    std::shared_ptr<const GUndoSensorState> sensors;
};

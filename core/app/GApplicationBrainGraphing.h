// Columns the user did not place go on graphs so that they show at once:
// logged data taken from a device, and imported data sets.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class GApplicationBrain;

// (X column ID, new Y column ID).
typedef std::pair<uint32_t, uint32_t> GColumnPair;

// Each new column goes on the Cartesian graph (any page) that already
// shows a column of its name with units against an X column of the same
// name with units, else one of its units, else on a graph without an X
// column, else (when allowed) on a new graph of the active page.  Graphs
// showing the motion detector's position get linked X axes; a document
// without a data table gets one.
void EnsureColumnsAreGraphed(GApplicationBrain* brain, const std::vector<GColumnPair>& pairs, bool allowNewGraph);

// The second column of each data set against its first, on a suitable
// Cartesian graph of the active page or a new one; null: the newest data
// set only.  Data sets of fewer than two columns add nothing.
void EnsureImportIsGraphed(GApplicationBrain* brain, const std::vector<uint32_t>* dataSetIDs);

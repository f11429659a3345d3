// The undo history kept by the application object.
#include "GApplicationBrain.h"

void GApplicationBrain::ClearUndoHistory()
{
    for (cppstring& label : fUndoLabels)
        label.clear();
    fUndoHead = 0;
    fUndoCount = 0;
}

void GApplicationBrain::MarkUndoRecordsModified()
{
    // The steps hold their labels only; none carries a saved state yet.
}

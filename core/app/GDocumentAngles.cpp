// The document's process-wide angle setting.  Alone in its unit, so that the
// expression code can read it without the rest of the document.
#include "core/app/GDocument.h"

bool GDocument::Radians = true;

bool GetUseRadians() { return GDocument::Radians; }

void SetUseRadians(bool radians) { GDocument::Radians = radians; }

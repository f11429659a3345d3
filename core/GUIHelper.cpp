/*
 * Supplies an analysis box's text: its stored lines while IsDataAvailable holds, otherwise a
 * single waiting line from the string table.
 */
#include "GUIHelper.h"

#include "GStringTable.h"


GUIHelper::GUIHelper(int type, GStdObject* parent) : GUIObject(type, parent) {}

GUIHelper::~GUIHelper() = default;

void GUIHelper::SetInitialBounds() { SetXBounds(GRealRect(0.0, 0.0, 0.0, 0.0)); }

std::vector<cppstring> GUIHelper::GetDisplayLines() const
{
    if (IsDataAvailable())
        return lines;
    return std::vector<cppstring>{GetStringByKey(L"IDSX_WAITING")};
}

#include "core/sensors/GSensorCatalogueLabel.h"

namespace
{
const size_t kSensorCatalogueLabelLineLength = 15;
}   // namespace

cppstring MakeSensorCatalogueLabel(const cppstring& displayName, const cppstring& product)
{
    cppstring label = displayName;
    bool spaceSeen = false;
    size_t lastSpace = 0;
    size_t lineStart = 0;
    size_t breaks = 0;
    for (size_t j = 0; j < label.size(); ++j)
    {
        if (label[j] == L' ')
        {
            spaceSeen = true;
            lastSpace = j;
        }
        if (spaceSeen && j - lineStart >= kSensorCatalogueLabelLineLength)
        {
            label[lastSpace] = L'\n';
            ++breaks;
            lineStart = lastSpace + 1;
        }
    }
    label += breaks <= 1 ? L'\n' : L' ';
    label += product;
    return label;
}

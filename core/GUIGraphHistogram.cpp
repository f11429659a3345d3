#include "GUIGraphHistogram.h"

#include "GStdTypes.h"

GUIGraphHistogram::GUIGraphHistogram(GStdObject* parent) : GUIGraphWithBins(kStdTypePageGraphHistogram, parent)
{
    EnableBroadcasting();
}

GUIGraphHistogram::~GUIGraphHistogram() = default;

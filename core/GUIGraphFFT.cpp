#include "GUIGraphFFT.h"

#include "GStdTypes.h"

GUIGraphFFT::GUIGraphFFT(GStdObject* parent) : GUIGraphWithBins(kStdTypePageGraphFFT, parent) { EnableBroadcasting(); }

GUIGraphFFT::~GUIGraphFFT() = default;

/*
 * Sets up the spectrum graph with broadcasting on and saves it as its own element around what
 * GUIGraph2D writes.
 */
#include "GUIGraphFFT.h"

#include "GFileIO.h"
#include "GStdTypes.h"

GUIGraphFFT::GUIGraphFFT(GStdObject* parent) : GUIGraphWithBins(kStdTypePageGraphFFT, parent) { EnableBroadcasting(); }

GUIGraphFFT::~GUIGraphFFT() = default;

void GUIGraphFFT::WriteToXMBLStream(std::wostream* stream)
{
    if (!WriteOn)
        return;
    WriteStartTag(stream, kTagPageGraphFFT, true);
    GUIGraph2D::WriteToXMBLStream(stream);
    WriteEndTag(stream, kTagPageGraphFFT, true);
}

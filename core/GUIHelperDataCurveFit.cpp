#include "GUIHelperDataCurveFit.h"

#include "GFileIO.h"
#include "GStdTypes.h"

GUIHelperDataCurveFit::GUIHelperDataCurveFit(GStdObject* parent) : GUIHelperData(kStdTypePageHelperDataCurveFit, parent)
{
}

GUIHelperDataCurveFit::~GUIHelperDataCurveFit() = default;

bool GUIHelperDataCurveFit::IsXInRange(double x) const { return mFitType != 1 || GUIHelperData::IsXInRange(x); }

void GUIHelperDataCurveFit::WriteToXMBLStream(std::wostream* stream)
{
    if (!WriteOn)
        return;
    WriteStartTag(stream, kTagPageHelperDataCurveFit, true);
    GUIHelperData::WriteToXMBLStream(stream);
    WriteEndTag(stream, kTagPageHelperDataCurveFit, true);
}

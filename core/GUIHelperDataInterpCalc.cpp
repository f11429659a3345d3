/*
 * Writes the calculator's element around the base class's tags and links the box to the curve fit
 * it reads.
 */
#include "GUIHelperDataInterpCalc.h"

#include <limits>

#include "GFileIO.h"
#include "GStdTypes.h"
#include "GUIHelperDataCurveFit.h"

// mValue starts as NaN, which compares unequal even to itself, so test it with std::isnan.
GUIHelperDataInterpCalc::GUIHelperDataInterpCalc(GStdObject* parent)
    : GUIHelperData(kStdTypePageHelperDataInterpCalc, parent), mValue(std::numeric_limits<double>::quiet_NaN())
{
}

GUIHelperDataInterpCalc::~GUIHelperDataInterpCalc() = default;

void GUIHelperDataInterpCalc::WriteToXMBLStream(std::wostream* stream)
{
    if (!WriteOn)
        return;
    WriteStartTag(stream, kTagPageHelperDataInterpCalc, true);
    GUIHelperData::WriteToXMBLStream(stream);
    WriteEndTag(stream, kTagPageHelperDataInterpCalc, true);
}

void GUIHelperDataInterpCalc::SetCurveFitID(uint32_t id)
{
    // The ID is kept even when it leads to no curve fit; only the broadcast link is skipped then.
    mCurveFitHelperID = id;
    if (auto* fit = dynamic_cast<GUIHelperDataCurveFit*>(FindObjectByID(id)))
        fit->AddBroadcastTo(GetID());
}

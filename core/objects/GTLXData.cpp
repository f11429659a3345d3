/*
 * Holds the shared state of the data objects and passes its changes on to the column index, to
 * listeners and, through fChanged, to texts built from it. The name, colour and data-source
 * setters write the field before calling the index, so it sees the new state. Messages and stream
 * tags end in the same setters and fields as direct calls. Automatic decimals imply decimal
 * precision, and each path that writes either flag keeps that rule.
 */
#include "core/objects/GTLXData.h"
#include "core/data/GColumnIndex.h"

#include <cmath>
#include <limits>

#include "core/foundation/GAssert.h"
#include "core/foundation/GCharEscapes.h"
#include "core/data/GDataSet.h"
#include "core/sources/GDataSource.h"
#include "core/objects/GFileIO.h"
#include "core/sensors/GMBLSensorMap.h"
#include "core/objects/GMessages.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/resources/GXColor.h"

namespace
{
const wchar_t* DataFlagText(bool flag) { return flag ? L"1" : L"0"; }
}

// NaN stands for no readout value; both decimal flags start set through their in-class defaults.
GTLXData::GTLXData(int type, GStdObject* parent)
    : GStdObject(type, parent),
      fColor(0, 0, 0, 0xFFFF, kStandardColorBlack),
      fCachedValue(std::numeric_limits<double>::quiet_NaN())
{
}

GTLXData::~GTLXData() = default;

// --- Names ------------------------------------------------------------------------

void GTLXData::SetName(const cppstring& name, bool broadcast)
{
    // The comparison uses the cleaned text, so a name that differs only in what cleaning alters
    // reaches neither the index nor the listeners.
    cppstring clean = MakeValidName(name);
    const bool changed = clean != fName;
    fName.swap(clean);
    fChanged = true;
    // clean now holds the old name.
    if (changed)
        GColumnIndex::DataObjectRenamed(this, clean);
    // Sent last, so listeners that query the object find the name and the index already updated.
    if (broadcast && changed)
        Broadcast(kMsgDataObjectNameChanged, this);
}

void GTLXData::SetShortName(const cppstring& shortName)
{
    if (shortName == fShortName)
        return;
    fShortName = shortName;
    fChanged = true;
}

cppstring GTLXData::GetDataSetName() const
{
    const GDataSet* dataSet = dynamic_cast<const GDataSet*>(GetParent());
    return dataSet != nullptr ? dataSet->GetName() : cppstring();
}

// Without a data-set parent the first part is empty and the text starts with the separator.
cppstring GTLXData::GetFullName() const
{
    return GetDataSetName() + GetStringByKey(L"IDSX_SEPARATOR") + fName;
}

cppstring GTLXData::GetSpacedFullName() const
{
    return GetDataSetName() + L" " + GetStringByKey(L"IDSX_SEPARATOR") + L" " + fName;
}

// --- Precision --------------------------------------------------------------------

bool GTLXData::SetPrecision(int precision)
{
    const bool changed = precision != fPrecision;
    fPrecision = precision;
    return changed;
}

void GTLXData::SetPrecisionDecimal(bool decimals)
{
    fPrecisionDecimal = decimals;
    if (!decimals)
        fAutomaticDecimal = false;
}

bool GTLXData::SetAutomaticDecimal(bool automatic)
{
    // Computed before the fields are overwritten. Starting from significant figures, passing true
    // sets both flags and answers true; a second such call answers false.
    const bool changed = automatic != fAutomaticDecimal || (automatic && !fPrecisionDecimal);
    if (automatic)
        fPrecisionDecimal = true;
    fAutomaticDecimal = automatic;
    return changed;
}

// --- Data source and readout value -------------------------------------------------

GDataSource* GTLXData::GetDataSource() const { return dynamic_cast<GDataSource*>(FindObjectByID(fDataSourceID)); }

int GTLXData::GetDataSourceTypeOfColumn() const { return GetStdTypeOfID(fDataSourceID); }

void GTLXData::RemapDataSourceID(const GObjectIDPair* pair)
{
    // ID 0 means no source, so a pair with old ID 0 must not attach a source to objects that have
    // none.
    if (pair != nullptr && pair->oldID != 0 && pair->oldID == fDataSourceID)
        SetDataSourceID(pair->newID);
}

void GTLXData::SetColor(const GColor& color)
{
    fColor = color;
    // Called even when the colour is the same, unlike the source ID, where an equal value returns
    // early.
    GColumnIndex::DataObjectChanged(this);
}

void GTLXData::SetDataSourceID(uint32_t id)
{
    if (id == fDataSourceID)
        return;
    fDataSourceID = id;
    GColumnIndex::DataSourceChanged(this);
}

void GTLXData::SetCachedValue(double value)
{
    // NaN cannot clear the value through here; the replay and cleared-points messages do that.
    if (!std::isfinite(value))
        return;
    // The first finite value after a reset is stored, while 2.5 following 2.5 leaves fChanged
    // alone.
    if (std::isnan(fCachedValue) || value != fCachedValue)
    {
        fCachedValue = value;
        fChanged = true;
    }
}

// --- Virtual operations --------------------------------------------------------------

void GTLXData::Copy(GStdObject* source)
{
    const GTLXData* data = dynamic_cast<const GTLXData*>(source);
    OSAssert(data != nullptr, "GTLXData", "Copy", __LINE__, L"The copy source is no data object");
    if (data == this)
        return;
    SetName(data->fName, true);
    SetShortName(data->fShortName);
    SetColor(data->fColor);
    fPrecisionDecimal = data->fPrecisionDecimal;
    if (!fPrecisionDecimal)
        fAutomaticDecimal = false;
    // SetPrecision is virtual; with the decimal flag copied first, an override sees the mode this
    // number belongs to.
    SetPrecision(data->fPrecision);
    if (data->fAutomaticDecimal)
        fPrecisionDecimal = true;
    fAutomaticDecimal = data->fAutomaticDecimal;
    SetDataSourceID(data->fDataSourceID);
    fThickLines = data->fThickLines;
}

void GTLXData::ClearData() {}

// An override also supplies the answer to kMsgDataObjectGetInfoText, which calls this virtually.
cppstring GTLXData::GetInfoText() { return cppstring(); }

void GTLXData::CollectRemapIDs(std::vector<uint32_t>* ids) const
{
    GStdObject::CollectRemapIDs(ids);
    // Added even when it is 0, so the receiver must expect that value.
    ids->push_back(fDataSourceID);
}

int GTLXData::Message(int message, void* data)
{
    switch (message)
    {
    case kMsgDebugDump:
        DebugTrace();
        return 0;
    case kMsgDataObjectSetName:
        // Null is the one bad argument detected here; the pointer must really lead to a cppstring.
        if (data == nullptr)
            return -1;
        SetName(*static_cast<const cppstring*>(data), true);
        return 0;
    case kMsgDataObjectGetInfoText:
        if (data == nullptr)
            return -1;
        *static_cast<cppstring*>(data) = GetInfoText();
        return 0;
    case kMsgReplayStarting:
    case kMsgCollectionPointsCleared:
        // Written directly because SetCachedValue ignores NaN. The texts are marked stale even if
        // there was no value before.
        fCachedValue = std::numeric_limits<double>::quiet_NaN();
        fChanged = true;
        return 0;
    case kMsgRemapID:
        // The base handles the message as well, then the source ID is swapped here; the answer is
        // 0 whatever the base returned.
        GStdObject::Message(message, data);
        RemapDataSourceID(static_cast<const GObjectIDPair*>(data));
        return 0;
    default:
        return GStdObject::Message(message, data);
    }
}

void GTLXData::DebugTrace()
{
    GStdObject::DebugTrace();
    Trace(L"    " + fName + L" DataSourceID: " + ConvertUnsignedLongToString(fDataSourceID) + L"\r");
}

// --- Document stream -------------------------------------------------------------------

void GTLXData::WriteToXMBLStream(std::wostream* stream)
{
    OSAssert(stream != nullptr, "GTLXData", "WriteToXMBLStream", __LINE__);
    GStdObject::WriteToXMBLStream(stream);
    // Tag order matters to ProcessTag: reading a name also derives a short name, which the
    // short-name tag after it then replaces.
    WriteValueTag(stream, kTagDataObjectName, EscapeCharacters(fName, true));
    WriteValueTag(stream, kTagDataObjectShortName, EscapeCharacters(fShortName, true));
    WriteValueTag(stream, kTagDataObjectColor, ColorToText(fColor));
    WriteValueTag(stream, kTagDataObjectDataSource, ConvertUnsignedLongToString(fDataSourceID));
    // Must precede the automatic flag, which the reader accepts only while the decimal flag is
    // set.
    WriteValueTag(stream, kTagDataObjectPrecisionDecimal, DataFlagText(fPrecisionDecimal));
    WriteValueTag(stream, kTagDataObjectPrecision, ConvertLongToString(fPrecision));
    WriteValueTag(stream, kTagDataObjectAutomaticDecimal, DataFlagText(fAutomaticDecimal));
    WriteValueTag(stream, kTagDataObjectThickLines, DataFlagText(fThickLines));
}

bool GTLXData::ProcessTag(GFileIO* reader, int tag)
{
    OSAssert(reader != nullptr, "GTLXData", "ProcessTag", __LINE__);
    // Tags of the base leave here, before the guard below exists and before any content is
    // fetched.
    switch (tag)
    {
    case kTagDataObjectName:
    case kTagDataObjectShortName:
    case kTagDataObjectColor:
    case kTagDataObjectDataSource:
    case kTagDataObjectThickLines:
    case kTagDataObjectPrecisionDecimal:
    case kTagDataObjectPrecision:
    case kTagDataObjectAutomaticDecimal:
        break;
    default:
        // The base tags keep the base's own silence rule.
        return GStdObject::ProcessTag(reader, tag);
    }

    // Lives until the function returns, so it spans the SetName below, which asks for a broadcast.
    StSilentBroadcast silent(this);
    const cppstring content = reader->GetTagContent(tag);
    switch (tag)
    {
    case kTagDataObjectName:
        SetName(UnescapeCharacters(content), true);
        // Derived from fName, the cleaned name, not from the raw content. It stays in force when
        // no short-name tag follows.
        SetShortName(GetShortColumnNameForColumnName(fName));
        break;
    case kTagDataObjectShortName:
        SetShortName(UnescapeCharacters(content));
        break;
    case kTagDataObjectColor:
        SetColor(ColorFromText(content));
        break;
    case kTagDataObjectDataSource:
    {
        const int32_t id = ConvertStringToInt(content);
        // Zero and negative numbers mean no source: "-3" gives 0 instead of wrapping to a huge
        // unsigned ID.
        SetDataSourceID(id > 0 ? uint32_t(id) : 0);
        break;
    }
    case kTagDataObjectThickLines:
        // Only 1 switches the flag on; a 2 reads as off.
        fThickLines = ConvertStringToInt(content) == 1;
        break;
    case kTagDataObjectPrecisionDecimal:
        fPrecisionDecimal = ConvertStringToInt(content) == 1;
        if (!fPrecisionDecimal)
            fAutomaticDecimal = false;
        break;
    case kTagDataObjectPrecision:
        SetPrecision(ConvertStringToInt(content));
        break;
    case kTagDataObjectAutomaticDecimal:
        // A decimal tag of 0 followed by an automatic tag of 1 leaves both flags clear.
        fAutomaticDecimal = fPrecisionDecimal && ConvertStringToInt(content) == 1;
        break;
    default:
        break;
    }
    return true;
}

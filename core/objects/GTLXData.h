// The base of the named data objects stored in a data set (the column and the
// fitted-function model): names, colour, precision, the producing data
// source, the thick-lines flag and the current readout value.
#pragma once

#include <cstdint>
#include <ostream>

#include "core/foundation/cppstring.h"
#include "core/resources/GColor.h"
#include "core/objects/GMessages.h"
#include "core/objects/GStdObject.h"

class GDataSource;
class GFileIO;

class GTLXData : public GStdObject
{
public:
    GTLXData(int type, GStdObject* parent);
    ~GTLXData() override;

    // The object's base tags, then its eight own tags.
    void WriteToXMBLStream(std::wostream* stream) override;
    bool ProcessTag(GFileIO* reader, int tag) override;
    int Message(int message, void* data) override;
    void CollectRemapIDs(std::vector<uint32_t>* ids) const override;
    void DebugTrace() override;

    // Takes over the data-object properties of another data object (not its
    // ID, parent, listeners or readout value); the source must be one.
    virtual void Copy(GStdObject* source);
    virtual void ClearData();
    virtual cppstring GetInfoText();
    // Answers whether the precision changed.
    virtual bool SetPrecision(int precision);

    // The name is cleaned first; message 91 goes out when asked for and the
    // name really changed.  The changed flag is set in any case.
    void SetName(const cppstring& name, bool broadcast);
    const cppstring& GetName() const { return fName; }
    const cppstring& GetShortName() const { return fShortName; }
    void SetShortName(const cppstring& shortName);

    const GColor& GetColor() const { return fColor; }
    void SetColor(const GColor& color);

    // Decimal places when set, significant figures when clear.
    bool GetPrecisionDecimal() const { return fPrecisionDecimal; }
    // Clearing it also clears automatic decimals.
    void SetPrecisionDecimal(bool decimals);
    int GetPrecision() const { return fPrecision; }
    bool GetAutomaticDecimal() const { return fAutomaticDecimal; }
    // Setting it also sets precision in decimals; answers whether either changed.
    bool SetAutomaticDecimal(bool automatic);

    uint32_t GetDataSourceID() const { return fDataSourceID; }
    void SetDataSourceID(uint32_t id);
    // The object under the data-source ID when it is a data source, else null.
    GDataSource* GetDataSource() const;
    // The type code of the object under the data-source ID, 0 when none.
    int GetDataSourceTypeOfColumn() const;
    // Replaces the data-source ID by the new ID when it is the (non-zero) old one.
    void RemapDataSourceID(const GObjectIDPair* pair);

    // NaN when there is no readout value.
    double GetCachedValue() const { return fCachedValue; }
    // Values that are not finite are ignored.
    void SetCachedValue(double value);

    bool GetThickLines() const { return fThickLines; }
    void SetThickLines(bool thick) { fThickLines = thick; }

    // Texts built from the names or the readout value are out of date.
    bool IsChanged() const { return fChanged; }

    // The parent's name when the parent is a data set, else empty.
    cppstring GetDataSetName() const;
    // Data-set name, separator, name.
    cppstring GetFullName() const;
    // Data-set name, blank, separator, blank, name.
    cppstring GetSpacedFullName() const;

protected:
    // Derived classes clear it once they have rebuilt their texts.
    void ClearChanged() { fChanged = false; }
    // Something else shown in those texts changed.
    void MarkChanged() { fChanged = true; }

private:
    uint32_t fDataSourceID = 0;
    cppstring fName;
    cppstring fShortName;
    GColor fColor;
    bool fPrecisionDecimal = true;
    int fPrecision = 0;
    bool fAutomaticDecimal = true;
    double fCachedValue;
    bool fThickLines = false;
    bool fChanged = false;
};

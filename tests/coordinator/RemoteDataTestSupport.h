// Fixture of the logged-data suites: scripted devices holding logged runs,
// the program's temporary folder in a folder of the test, and the dialog
// answers of the person.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "core/app/GDocument.h"
#include "core/collection/RemoteColumnInfo.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "tests/coordinator/CoordinatorTestSupport.h"

namespace remote_data
{
// Toolkit responses the dialog-answer hook gives.
constexpr int kOK = -5;
constexpr int kCancel = -6;
constexpr int kYes = -8;
constexpr int kNo = -9;

inline cppstring S(const wchar_t* key) { return GetStringByKey(key); }

inline RemoteColumnInfo Column(const cppstring& name, const cppstring& units, bool time)
{
    RemoteColumnInfo info;
    info.name = name;
    info.shortName = name.substr(0, 1);
    info.units = units;
    info.isTime = time;
    info.isIndependent = time;
    info.isDependent = !time;
    info.precision = 3;
    return info;
}

inline std::wstring TextForm(const std::vector<RemoteColumnInfo>& records)
{
    std::wostringstream stream;
    for (const RemoteColumnInfo& info : records)
        WriteRemoteColumnInfo(stream, info);
    return stream.str();
}

class RemoteDataTest : public CoordinatorTest
{
protected:
    RemoteDataTest() { DeleteAllPendingMessages(); }
    GSourceServer* Server() const { return fBrain.Get()->GetSourceServer(); }
    // A connected source whose device holds the run (columns in text form).
    ScriptedSource* AddLogger(int type, const std::vector<std::vector<double>>& run,
                              const std::vector<RemoteColumnInfo>& columns = {})
    {
        auto* source = new ScriptedSource(type, Server());
        Server()->AddSource(source);
        auto* device = new ScriptedDevice();
        device->loggedData = run;
        device->loggedColumnText = TextForm(columns);
        source->AttachDevice(device);
        return source;
    }
    static std::vector<std::vector<double>> SmallRun() { return {{0, 1, 2}, {5, 6, 7}}; }
    static std::vector<cppstring> Kinds(const std::vector<GShownDialog>& shown)
    {
        std::vector<cppstring> kinds;
        for (const GShownDialog& dialog : shown)
            kinds.push_back(dialog.kind);
        return kinds;
    }
    GDataSet* LoggedRun(int n = 1) const
    {
        cppstring name = S(L"IDSX_TESSORA_REMOTE");
        if (n > 1)
            name += L" " + ConvertLongToString(n);
        return World()->GetDataSet(name);
    }
    static std::vector<double> Values(const GColumn* column)
    {
        std::vector<double> values;
        for (uint32_t i = 0; column != nullptr && i < column->GetCellCount(); ++i)
        {
            double v = 0.0;
            column->GetValue(i, &v, false);
            values.push_back(v);
        }
        return values;
    }
    // The program's temporary folder lies in a folder of the test.
    TempFolder fCacheFolder;
    ScopedCacheHome fCache{fCacheFolder.Path()};
};
}   // namespace remote_data

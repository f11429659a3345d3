// Fixtures of the undo tests: the document suite's application object (its
// own document, recording main-window object and coordinator) under a fixed
// clock, a marker parameter that tells the document's states apart, and the
// document's save text for comparing states.
#pragma once

#include <locale>
#include <sstream>
#include <vector>

#include "tests/document/DocumentTestSupport.h"

#include "core/data/GCell.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/objects/GMessenger.h"
#include "core/resources/GPreferences.h"
#include "core/sources/GSourceServer.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"

class UndoTest : public DocumentTest
{
protected:
    UndoTest()
    {
        fWorld = fBrain.Get()->GetDataWorld();
        fDocument->UserParameters.clear();
        SetMarker(0);
        DeleteAllPendingMessages();
    }
    ~UndoTest() override
    {
        DeliverAllPendingMessages();
        fWorld->DeleteAllChildren();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
    }

    GApplicationBrain* Brain() const { return fBrain.Get(); }

    // The user parameter "marker" holds a number that names the state.
    void SetMarker(double value)
    {
        for (GUserParameter& parameter : fDocument->UserParameters)
            if (parameter.Name == L"marker")
            {
                parameter.Value = value;
                return;
            }
        GUserParameter parameter;
        parameter.Name = L"marker";
        parameter.Value = value;
        fDocument->UserParameters.push_back(parameter);
    }
    double Marker() const
    {
        for (const GUserParameter& parameter : fDocument->UserParameters)
            if (parameter.Name == L"marker")
                return parameter.Value;
        return -1;
    }

    GDataSet* AddDataSet(const cppstring& name) { return fWorld->NewDataSet(name); }
    GColumn* AddColumn(GDataSet* dataSet, const cppstring& name, const std::vector<double>& values)
    {
        return AddNamedColumn(dataSet, name, values);
    }

    // The document element as a normal save writes it.
    cppstring SaveText() const
    {
        const int32_t mode = fDocument->SaveMode;
        fDocument->SaveMode = 0;
        std::wostringstream out;
        out.imbue(std::locale::classic());
        out.precision(12);
        fDocument->WriteToXMBLStream(&out);
        fDocument->SaveMode = mode;
        return out.str();
    }

    // Empty when the texts are equal, else the first line where they differ
    // with its number and the lines of both texts.
    static cppstring FirstDifference(const cppstring& a, const cppstring& b)
    {
        std::wistringstream left(a), right(b);
        cppstring l, r;
        for (int line = 1;; ++line)
        {
            const bool moreLeft = bool(std::getline(left, l));
            const bool moreRight = bool(std::getline(right, r));
            if (!moreLeft && !moreRight)
                return cppstring();
            if (moreLeft != moreRight || l != r)
                return L"line " + std::to_wstring(line) + L": [" + (moreLeft ? l : L"<end>") + L"] vs [" +
                       (moreRight ? r : L"<end>") + L"]";
        }
    }

    // IDSX_UNDO or IDSX_REDO with the label in place of the placeholder.
    static cppstring MenuText(const wchar_t* key, const cppstring& label)
    {
        return ReplaceAll(GetStringByKey(key), GetStringByKey(L"IDSX_UNDO_REDO_SUB"), label);
    }

    // The messages waiting in the queue, as (target, number).
    static std::vector<std::pair<uint32_t, int>> Pending()
    {
        std::vector<std::pair<uint32_t, int>> pending;
        for (const GMessenger& record : CopyPendingMessages())
            pending.push_back({record.TargetID, record.Message});
        return pending;
    }

    ScopedClock fClock{1700000000};
    GDataWorld* fWorld = nullptr;
};

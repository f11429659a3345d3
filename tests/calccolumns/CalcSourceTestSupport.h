// Fixtures of the calculated-column tests: an application object with its
// data world and a document, data sets of plain and calculated columns, and
// a recorder of what an output column announces.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/sources/GCalcColumnSource.h"
#include "core/data/GCell.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/app/GDocument.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/resources/GPreferences.h"
#include "core/sources/GSourceServer.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/RealsTestSupport.h"
#include "tests/support/RecorderTestSupport.h"

class CalcSourceTest : public ::testing::Test
{
protected:
    CalcSourceTest()
    {
        fDocument = new GDocument(fBrain.Get(), false);
        fBrain.Get()->SetOwnedObjectForTesting(kStdTypeDocument, fDocument);
        // The tests number the parameters they add from z0: no pi first.
        fDocument->UserParameters.clear();
        fWorld = fBrain.Get()->GetDataWorld();
    }
    ~CalcSourceTest() override
    {
        DeliverAllPendingMessages();
        fWorld->DeleteAllChildren();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
        GetAppPrefs()->SetNumberLocale(std::locale::classic());
    }

    GDataSet* AddDataSet(const cppstring& name = L"Run 1") { return fWorld->NewDataSet(name); }
    GColumn* AddColumn(GDataSet* dataSet, const cppstring& name, const std::vector<double>& values = {})
    {
        return AddNamedColumn(dataSet, name, values);
    }
    // A calculated column made as the column dialog makes it: computed at once.
    GColumn* AddCalc(GDataSet* dataSet, const cppstring& name, const cppstring& equation)
    {
        return dataSet->AddNewCalculatedColumn(name, name.substr(0, 1), cppstring(), equation);
    }
    static GCalcColumnSource* Source(const GColumn* column)
    {
        return dynamic_cast<GCalcColumnSource*>(column->GetDataSource());
    }
    AnnouncementRecorder* Listen(GStdObject* object)
    {
        fRecorders.emplace_back(new AnnouncementRecorder());
        object->AddBroadcastTo(fRecorders.back()->GetID());
        return fRecorders.back().get();
    }
    void AddParameter(const cppstring& name, double value)
    {
        GUserParameter parameter;
        parameter.Name = name;
        parameter.Value = value;
        fDocument->UserParameters.push_back(parameter);
    }
    // "!<id>." for a column.
    static cppstring Ref(const GColumn* column, const wchar_t* marker = L"!")
    {
        return marker + ConvertUnsignedLongToString(column->GetID()) + L".";
    }

    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
    GDocument* fDocument = nullptr;
    GDataWorld* fWorld = nullptr;
    std::vector<std::unique_ptr<AnnouncementRecorder>> fRecorders;
};

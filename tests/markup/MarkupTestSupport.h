// Fixtures of the markup, names and data-set command tests: an application
// object with a document of one page, a stand-in for the main-window object
// that sees what is sent to the application object, and one for the data
// browser that the paste asks for its selection.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/sources/GCalcColumnSource.h"
#include "core/data/GCell.h"
#include "core/data/GColumn.h"
#include "core/data/GColumnOptions.h"
#include "core/dialogs/GDataBrowser.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDialogs.h"
#include "core/app/GDocument.h"
#include "core/sources/GFunctionModel.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/pages/GPage.h"
#include "core/resources/GPreferences.h"
#include "core/sources/GSourceServer.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/RealsTestSupport.h"

// The ID the stand-ins put into a selection record they are asked for.
constexpr uint32_t kFetchedSelectionMark = 99999;

// Stands in for the main-window object: every message the application
// object routes reaches it (unless an earlier object answers).
class AppMessageLog : public GStdObject
{
public:
    AppMessageLog() : GStdObject(kStdTypeMainWindow, nullptr) {}
    int Message(int message, void* data) override
    {
        messages.push_back(message);
        if (message == kMsgStoreBrowserSelection && data != nullptr)
            static_cast<GDataBrowserSelection*>(data)->selected.push_back(kFetchedSelectionMark);
        if (message == kMsgRestoreBrowserSelection && data != nullptr)
            restored.push_back(*static_cast<const GDataBrowserSelection*>(data));
        if (message == kMsgNewDataObjects && data != nullptr)
            announced.push_back(*static_cast<const std::vector<uint32_t>*>(data));
        return 0;
    }
    // The messages of the list, in the order they came.
    std::vector<int> Only(const std::vector<int>& wanted) const
    {
        std::vector<int> seen;
        for (int m : messages)
            if (std::find(wanted.begin(), wanted.end(), m) != wanted.end())
                seen.push_back(m);
        return seen;
    }
    size_t Count(int message) const { return size_t(std::count(messages.begin(), messages.end(), message)); }
    void Clear()
    {
        messages.clear();
        restored.clear();
        announced.clear();
    }
    std::vector<int> messages;
    std::vector<GDataBrowserSelection> restored;
    std::vector<std::vector<uint32_t>> announced;
};

// Stands in for the data browser (object 8).
class BrowserStandIn : public GStdObject
{
public:
    BrowserStandIn() : GStdObject(kStdTypeDataBrowser, nullptr) {}
    int Message(int message, void* data) override
    {
        if (message == kMsgStoreBrowserSelection && data != nullptr)
            static_cast<GDataBrowserSelection*>(data)->selected.push_back(kFetchedSelectionMark);
        return 0;
    }
};

// Records what an object broadcasts.
class BroadcastLog : public GStdObject
{
public:
    BroadcastLog() : GStdObject(kStdTypeData, nullptr) {}
    int Message(int message, void* data) override
    {
        received.push_back({message, data});
        return 0;
    }
    size_t Count(int message) const
    {
        return size_t(std::count_if(received.begin(), received.end(),
                                    [message](const std::pair<int, void*>& r) { return r.first == message; }));
    }
    std::vector<std::pair<int, void*>> received;
};

class MarkupTest : public ::testing::Test
{
protected:
    MarkupTest()
    {
        fDocument = new GDocument(fBrain.Get(), true);
        fBrain.Get()->SetOwnedObjectForTesting(kStdTypeDocument, fDocument);
        fLog = new AppMessageLog();
        fBrain.Get()->SetOwnedObjectForTesting(kStdTypeMainWindow, fLog);
        fWorld = fBrain.Get()->GetDataWorld();
        fServer = fBrain.Get()->GetSourceServer();
    }
    ~MarkupTest() override
    {
        SetManualColumnOptionsDialogEditor(nullptr);
        SetDataSetOptionsDialogEditor(nullptr);
        DeliverAllPendingMessages();
        fWorld->DeleteAllChildren();
        fServer->DeleteAllSources();
        DeliverAllPendingMessages();
        GetAppPrefs()->SetNumberLocale(std::locale::classic());
    }

    GDataSet* AddDataSet(const cppstring& name) { return fWorld->NewDataSet(name); }
    GColumn* AddColumn(GDataSet* dataSet, const cppstring& name, const std::vector<double>& values = {},
                       const cppstring& units = cppstring())
    {
        GColumn* column = dataSet->NewColumn(name);
        for (double v : values)
            column->AppendValue(v);
        if (!units.empty())
            column->SetUnits(units);
        return column;
    }
    // A calculated column as the column dialog makes it: computed at once.
    GColumn* AddCalc(GDataSet* dataSet, const cppstring& name, const cppstring& equation)
    {
        return dataSet->AddNewCalculatedColumn(name, name.substr(0, 1), cppstring(), equation);
    }
    static GCalcColumnSource* Source(const GColumn* column)
    {
        return dynamic_cast<GCalcColumnSource*>(column->GetDataSource());
    }
    BroadcastLog* Listen(GStdObject* object)
    {
        fListeners.emplace_back(new BroadcastLog());
        object->AddBroadcastTo(fListeners.back()->GetID());
        return fListeners.back().get();
    }
    cppstring CopyAsMarkup(const std::vector<uint32_t>& ids)
    {
        cppstring markup;
        EXPECT_EQ(0, fWorld->DataObjectsToTextMarkup(ids, &markup));
        return markup;
    }
    // Pastes and delivers the recomputes the read posted; the new objects'
    // IDs, in the order the paste announced them.
    std::vector<uint32_t> Paste(const cppstring& markup, const cppstring& label = L"Paste")
    {
        fLog->announced.clear();
        EXPECT_EQ(0, fWorld->DataObjectsFromTextMarkup(markup, label));
        DeliverAllPendingMessages();
        return fLog->announced.empty() ? std::vector<uint32_t>() : fLog->announced.back();
    }
    GDataSet* LastDataSet() const
    {
        return fWorld->GetChildren().empty() ? nullptr : dynamic_cast<GDataSet*>(fWorld->GetChildren().back());
    }
    cppstring UndoText() const { return fBrain.Get()->GetUndoMenuText(); }
    static cppstring UndoTextFor(const wchar_t* key)
    {
        return ReplaceAll(GetStringByKey(L"IDSX_UNDO"), GetStringByKey(L"IDSX_UNDO_REDO_SUB"), GetStringByKey(key));
    }
    uint32_t UndoCount() const { return fBrain.Get()->GetUndoCount(); }
    static cppstring S(const wchar_t* key) { return GetStringByKey(key); }

    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
    GDocument* fDocument = nullptr;
    AppMessageLog* fLog = nullptr;
    GDataWorld* fWorld = nullptr;
    GSourceServer* fServer = nullptr;
    std::vector<std::unique_ptr<BroadcastLog>> fListeners;
};

// The values of a column (text cells as NaN).
inline std::vector<double> ValuesOf(const GColumn* column) { return CellValues(column); }

// How often the text occurs in the markup.
inline size_t CountOf(const cppstring& markup, const cppstring& text)
{
    size_t count = 0;
    for (size_t at = markup.find(text); at != cppstring::npos; at = markup.find(text, at + text.size()))
        ++count;
    return count;
}

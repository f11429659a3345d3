// Fixtures of the data-world command tests: an application object with its
// data world and a document, a stand-in main-window object that records what
// the commands announce to the application object, a stand-in data browser,
// and the editors of the column dialogs.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GCalcColumnOptions.h"
#include "core/sources/GCalcColumnSource.h"
#include "core/data/GColumn.h"
#include "core/data/GColumnDisplayOptions.h"
#include "core/data/GColumnOptions.h"
#include "core/dialogs/GDataBrowser.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDialogs.h"
#include "core/app/GDocument.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/pages/GPage.h"
#include "core/sources/GSourceServer.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/graphs/GUIGraph2D.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/RealsTestSupport.h"

// One message as it arrived: its number, the ID it carried (messages whose
// data is an ID), the IDs of a list, and a copy of a browser record.
struct ReceivedMessage
{
    int message = 0;
    bool hadData = false;
    uint32_t id = 0;
    std::vector<uint32_t> ids;
    GDataBrowserSelection selection;
};

// Stands in for an object of the type (the main-window object, the data
// browser) and records every message it is sent.  A browser record of 117
// is filled with the selection the test sets.
class RecordingObject : public GStdObject
{
public:
    explicit RecordingObject(int type) : GStdObject(type, nullptr) {}
    int Message(int message, void* data) override
    {
        ReceivedMessage received;
        received.message = message;
        received.hadData = data != nullptr;
        if (data != nullptr)
            switch (message)
            {
            case kMsgColumnAboutToBeDeleted:
            case kMsgDataSetShownChanged:
            case kMsgDataSetDeletedOrCleared:
                received.id = *static_cast<const uint32_t*>(data);
                break;
            case kMsgNewDataObjects:
                received.ids = *static_cast<const std::vector<uint32_t>*>(data);
                break;
            case kMsgStoreBrowserSelection:
                *static_cast<GDataBrowserSelection*>(data) = storedSelection;
                break;
            case kMsgRestoreBrowserSelection:
                received.selection = *static_cast<const GDataBrowserSelection*>(data);
                break;
            default:
                break;
            }
        fReceived.push_back(received);
        return 0;
    }
    // The numbers of the messages among the watched ones, in order.
    std::vector<int> Sequence(const std::vector<int>& watched) const
    {
        std::vector<int> sequence;
        for (const ReceivedMessage& r : fReceived)
            if (std::find(watched.begin(), watched.end(), r.message) != watched.end())
                sequence.push_back(r.message);
        return sequence;
    }
    std::vector<ReceivedMessage> Of(int message) const
    {
        std::vector<ReceivedMessage> found;
        for (const ReceivedMessage& r : fReceived)
            if (r.message == message)
                found.push_back(r);
        return found;
    }
    size_t Count(int message) const { return Of(message).size(); }
    void Clear() { fReceived.clear(); }

    GDataBrowserSelection storedSelection;
    std::vector<ReceivedMessage> fReceived;
};

// The document, telling the recorder what the application object hands it
// alone (a data set deleted or cleared).
class RecordingDocument : public GDocument
{
public:
    RecordingDocument(GStdObject* parent, RecordingObject* sink) : GDocument(parent, false), fSink(sink) {}
    int Message(int message, void* data) override
    {
        if (message == kMsgDataSetDeletedOrCleared)
            fSink->Message(message, data);
        return GDocument::Message(message, data);
    }

private:
    RecordingObject* fSink;
};

// A page object that records redraw requests.
class CommandsTest : public ::testing::Test
{
protected:
    CommandsTest()
    {
        fApp = new RecordingObject(kStdTypeMainWindow);
        fBrain.Get()->SetOwnedObjectForTesting(kStdTypeMainWindow, fApp);
        fDocument = new RecordingDocument(fBrain.Get(), fApp);
        fBrain.Get()->SetOwnedObjectForTesting(kStdTypeDocument, fDocument);
        fBrowser.reset(new RecordingObject(kStdTypeDataBrowser));
        fWorld = fBrain.Get()->GetDataWorld();
    }
    ~CommandsTest() override
    {
        SetCalcColumnOptionsDialogEditor(nullptr);
        SetFFTHistColumnOptionsDialogEditor(nullptr);
        SetManualColumnOptionsDialogEditor(nullptr);
        DeliverAllPendingMessages();
        fWorld->DeleteAllChildren();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
        for (uint32_t id : fOwnedSources)
            delete FindObjectByID(id);
    }

    GDataSet* AddDataSet(const cppstring& name) { return fWorld->NewDataSet(name); }
    GColumn* AddColumn(GDataSet* dataSet, const cppstring& name, const std::vector<double>& values = {})
    {
        GColumn* column = dataSet->NewColumn(name);
        for (double v : values)
            column->AppendValue(v);
        return column;
    }
    GColumn* AddCalc(GDataSet* dataSet, const cppstring& name, const cppstring& equation)
    {
        return dataSet->AddNewCalculatedColumn(name, name.substr(0, 1), cppstring(), equation);
    }
    // A column that counts as an FFT (or histogram) output: its source has
    // the type of such a source.
    GColumn* AddTransformColumn(GDataSet* dataSet, const cppstring& name, int sourceType)
    {
        GColumn* column = AddColumn(dataSet, name, {1, 2});
        auto* source = new TransformSourceStandIn(sourceType);
        fOwnedSources.push_back(source->GetID());
        column->SetDataSourceID(source->GetID());
        return column;
    }
    GPage* AddPage()
    {
        auto* page = new GPage(fDocument);
        fDocument->AppendChild(page);
        return page;
    }
    GUIGraph2D* AddGraph(GPage* page)
    {
        auto* graph = new GUIGraph2D(kStdTypePageGraphCartesian, page);
        page->AppendChild(graph);
        return graph;
    }
    // The newest undo step's label and the number of steps.
    cppstring UndoLabel() const
    {
        return ReplaceAll(fBrain.Get()->GetUndoMenuText(), L"Undo ", cppstring());
    }
    uint32_t UndoCount() const { return fBrain.Get()->GetUndoCount(); }
    static cppstring S(const wchar_t* key) { return GetStringByKey(key); }
    static std::vector<uint32_t> IDs(std::initializer_list<const GStdObject*> objects)
    {
        std::vector<uint32_t> ids;
        for (const GStdObject* object : objects)
            ids.push_back(object->GetID());
        return ids;
    }
    static GCalcColumnSource* Source(const GColumn* column)
    {
        return dynamic_cast<GCalcColumnSource*>(column->GetDataSource());
    }
    static std::vector<cppstring> Names(const GDataWorld* world)
    {
        std::vector<cppstring> names;
        for (GStdObject* child : world->GetChildren())
            names.push_back(static_cast<GDataSet*>(child)->GetName());
        return names;
    }

    // The data source type is all a transform column's kind depends on.
    class TransformSourceStandIn : public GStdObject
    {
    public:
        explicit TransformSourceStandIn(int type) : GStdObject(type, nullptr) {}
    };

    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
    GDocument* fDocument = nullptr;
    RecordingObject* fApp = nullptr;
    std::unique_ptr<RecordingObject> fBrowser;
    GDataWorld* fWorld = nullptr;
    std::vector<uint32_t> fOwnedSources;
};

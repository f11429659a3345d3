// Fixtures of the FFT and histogram source tests: an application object with
// its data world and source server, a data set of input columns, graphs
// with bins on a stand-in page, and a source that records what the source
// server passes on.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GCell.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/app/GDocument.h"
#include "core/sources/GFFTSource.h"
#include "core/objects/GFileIO.h"
#include "core/sources/GHistogramSource.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/sources/GSourceServer.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/graphs/GUIGraphFFT.h"
#include "core/graphs/GUIGraphHistogram.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/RealsTestSupport.h"
#include "core/foundation/GNumberConstants.h"


// A source of the server that records the messages offered to the sources.
class RecordingSource : public GDataSource
{
public:
    explicit RecordingSource(GStdObject* parent) : GDataSource(kStdTypeSourceReplay, parent) {}
    int Message(int message, void* data) override
    {
        if (message == kMsgNewDataObjects && data != nullptr)
            announced.push_back(*static_cast<const std::vector<uint32_t>*>(data));
        return 0;
    }
    std::vector<std::vector<uint32_t>> announced;
};

// A graph that records the autoscale requests it gets.
template <class Graph> class RecordingGraph : public Graph
{
public:
    explicit RecordingGraph(GStdObject* parent) : Graph(parent) {}
    void Autoscale(int32_t request, const std::vector<GRealPoint>* points) override
    {
        requests.push_back(request);
        Graph::Autoscale(request, points);
    }
    std::vector<int32_t> requests;
};
typedef RecordingGraph<GUIGraphFFT> TestFFTGraph;
typedef RecordingGraph<GUIGraphHistogram> TestHistogramGraph;

class BulkSourceTest : public ::testing::Test
{
protected:
    BulkSourceTest()
    {
        fDocument = new GDocument(fBrain.Get(), false);
        fBrain.Get()->SetOwnedObjectForTesting(kStdTypeDocument, fDocument);
        fWorld = fBrain.Get()->GetDataWorld();
        fServer = fBrain.Get()->GetSourceServer();
        fRecorder = new RecordingSource(fServer);
        fServer->AddSource(fRecorder);
        fRun = fWorld->NewDataSet(L"Run 1");
    }
    ~BulkSourceTest() override
    {
        DeliverAllPendingMessages();
        fPage.reset();
        fWorld->DeleteAllChildren();
        fServer->DeleteAllSources();
        DeliverAllPendingMessages();
    }

    GColumn* AddColumn(GDataSet* dataSet, const cppstring& name, const std::vector<double>& values = {},
                       const cppstring& units = cppstring())
    {
        GColumn* column = dataSet->NewColumn(name);
        column->SetName(name, false);
        column->SetUnits(units);
        for (double v : values)
            column->AppendValue(v);
        return column;
    }
    template <class Source> Source* AddSource()
    {
        auto* source = new Source(fServer);
        fServer->AddSource(source);
        return source;
    }
    // A graph on the stand-in page, bound to the source as the graph binds itself.
    template <class Graph> Graph* AddGraph(GBulkSource* source)
    {
        auto* graph = new Graph(fPage.get());
        fPage->AppendChild(graph);
        graph->binDataSourceID = source->GetID();
        source->AddBroadcastTo(graph->GetID());
        return graph;
    }
    // The source's outputs as columns, in order (null for one that is gone).
    static std::vector<GColumn*> Outputs(GBulkSource* source)
    {
        std::vector<GColumn*> columns;
        for (uint32_t id : source->outputIDs)
            columns.push_back(dynamic_cast<GColumn*>(FindObjectByID(id)));
        return columns;
    }
    GDataSet* OutputDataSet(GBulkSource* source) const { return fWorld->GetDataSetByID(source->outputDataSetID); }
    static bool Exists(uint32_t id) { return FindObjectByID(id) != nullptr; }

    // The element as the source writes it, and a source of the kind read back from it.
    static cppstring Write(GStdObject* source)
    {
        std::wostringstream out;
        source->WriteToXMBLStream(&out);
        return out.str();
    }
    // Reads the element with the source server, as a document does.
    void ReadWithServer(const cppstring& element)
    {
        std::wistringstream in(element);
        GFileIO reader(&in, 0, L"");
        const int tag = reader.GetNextTag();
        fServer->ProcessTag(&reader, tag);
    }
    GBulkSource* LastSource() const { return dynamic_cast<GBulkSource*>(fServer->GetChildren().back()); }

    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
    GDocument* fDocument = nullptr;
    GDataWorld* fWorld = nullptr;
    GSourceServer* fServer = nullptr;
    RecordingSource* fRecorder = nullptr;
    GDataSet* fRun = nullptr;
    // Holds the graphs, as a page does.
    std::unique_ptr<GStdObject> fPage{new GStdObject(kStdTypeData, nullptr)};
};

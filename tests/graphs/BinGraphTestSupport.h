// Fixtures of the FFT and histogram graph tests: graphs with bins placed on
// the current page as the user makes them, runs of columns, and the output
// columns a graph shows.
#pragma once

#include <sstream>

#include "core/sources/GBulkSource.h"
#include "core/sources/GFFTSource.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GFileRef.h"
#include "core/sources/GHistogramSource.h"
#include "core/sources/GSourceServer.h"
#include "core/graphs/GUIGraphFFT.h"
#include "core/graphs/GUIGraphHistogram.h"
#include "tests/graphs/GraphsTestSupport.h"

class BinGraphTest : public GraphTest
{
protected:
    ~BinGraphTest() override
    {
        DeliverAllPendingMessages();
        Page()->DeleteAllChildren();
        World()->DeleteAllChildren();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
        ClearPendingMessages();
    }

    // A graph of the kind made on the page as the insert command makes it
    // (message 257), its outputs computed.
    template <class Graph> Graph* NewBinGraph(int type, const GRealRect& bounds = GRealRect(1.0, 1.0, 7.0, 5.0))
    {
        auto* graph = dynamic_cast<Graph*>(CreateUIObjectByType(type, Page()));
        EXPECT_NE(graph, nullptr);
        if (graph == nullptr)
            return nullptr;
        Page()->AppendChild(graph);
        graph->SetXBounds(bounds);
        graph->Message(kMsgSetUpNewObject, nullptr);
        DeliverAllPendingMessages();
        return graph;
    }
    GUIGraphHistogram* NewHistogram() { return NewBinGraph<GUIGraphHistogram>(kStdTypePageGraphHistogram); }
    GUIGraphFFT* NewFFT() { return NewBinGraph<GUIGraphFFT>(kStdTypePageGraphFFT); }

    // The document saved to the file, and a file opened as the document.
    bool Save(const std::string& path)
    {
        GFileRef target(ConvertUTF8ToWide(path), 0);
        cppstring name;
        return Document()->DoSaveCurrentFile(0, false, &target, name, true, true);
    }
    bool Open(const std::string& path)
    {
        GFileRef ref(ConvertUTF8ToWide(path), 0);
        cppstring name;
        const bool opened = Document()->OpenFile(&ref, false, name, false);
        DeliverAllPendingMessages();
        return opened;
    }

    // The column of the trace pair's side.
    static GColumn* Column(uint32_t id) { return dynamic_cast<GColumn*>(FindObjectByID(id)); }
    static std::vector<double> Values(uint32_t id)
    {
        GColumn* column = Column(id);
        return column != nullptr ? CellValues(column) : std::vector<double>();
    }
    GColumn* AddUnitsColumn(GDataSet* dataSet, const cppstring& name, const cppstring& units,
                            const std::vector<double>& values)
    {
        GColumn* column = AddColumn(dataSet, name, values);
        column->SetName(name, false);
        column->SetUnits(units);
        return column;
    }
    // Time 0, dt, ... and a sine of the frequency, n rows.
    GDataSet* AddSineRun(const cppstring& name, size_t n, double dt, double frequency, GColumn** value = nullptr)
    {
        GDataSet* run = AddDataSet(name);
        std::vector<double> times;
        std::vector<double> values;
        for (size_t i = 0; i < n; ++i)
        {
            times.push_back(double(i) * dt);
            values.push_back(std::sin(2.0 * M_PI * frequency * double(i) * dt));
        }
        AddUnitsColumn(run, GetStringByKey(L"IDSX_TIME"), L"s", times);
        GColumn* sine = AddUnitsColumn(run, L"Sine", L"V", values);
        if (value != nullptr)
            *value = sine;
        return run;
    }
    static cppstring Written(GStdObject* object)
    {
        std::wostringstream out;
        object->WriteToXMBLStream(&out);
        return out.str();
    }
    // Reads the element into the object, as a document does.
    static void ReadInto(GStdObject* object, const cppstring& element)
    {
        std::wistringstream in(element);
        GFileIO reader(&in, 0, L"");
        reader.GetNextTag();
        object->ReadFromFile(&reader);
    }
};

/*
 * Checks the text that objects trace when they dump themselves, on kMsgDebugDump or through a
 * direct DebugTrace call. The tests build Probe objects on the fixture's application object, open
 * a TraceCapture just before the dump and compare the captured text with strings put together from
 * type names, IDs and addresses. An ordinary object describes itself, while the application object
 * either runs through the object tree or, given a text, traces that text instead. The comparisons
 * are mostly exact, so spaces, \r and the order of the objects count.
 */
#include "tests/objects/ObjectsTestSupport.h"

#include <sstream>

#include "core/objects/GMessages.h"
#include "core/objects/GTemporaryObjects.h"

namespace
{
using DebugDump = ObjectsTest;

// Formats a pointer through a wide stream, because the expected dumps contain real addresses that
// change from run to run.
cppstring Address(const void* object)
{
    std::wostringstream out;
    out << object;
    return out.str();
}

TEST_F(DebugDump, DescribesTypeIDFlagsListenersAndParent)
{
    Probe dataSet(kStdTypeDataSet);
    dataSet.SetObjectID(104);
    Probe* column = new Probe(kStdTypeDataColumn, &dataSet);
    column->SetObjectID(105);
    Probe graph(kStdTypePageGraphCartesian);
    graph.SetObjectID(230);
    // 230 is the graph and 231 belongs to no object, so the dump shows a type name for the first
    // and NULL object for the second.
    column->AddBroadcastTo(230);
    column->AddBroadcastTo(231);
    column->EnableBroadcasting();
    ASSERT_EQ(Address(column).compare(0, 2, L"0x"), 0);

    TraceCapture trace;
    column->Message(kMsgDebugDump, nullptr);
    EXPECT_EQ(trace.Text(), GetStdTypeName(kStdTypeDataColumn) + L" ID: 105 Address: " + Address(column) +
                                L"\n    Broadcast Enabled: 1 Tagged 0 WriteOn 1 Visible 1\r Broadcasting to:" +
                                GetStdTypeName(kStdTypePageGraphCartesian) + L"(230) NULL object (231) \n" +
                                L"    Parent " + GetStdTypeName(kStdTypeDataSet) + L" (104)\n");
}

TEST_F(DebugDump, TaggedObjectWithoutListenersOrParent)
{
    Probe oval(kStdTypePageOval);
    oval.SetTagged(true);
    oval.WriteOn = false;
    oval.SetVisible(false);
    // The count starts at 0, so one decrement gives the -1 in the dump: it isn't held at zero.
    // Without listeners and parent those parts are left out, and a tagged object gets a closing
    // Tagged line.
    oval.Message(kMsgDecBroadcastEnable, nullptr);
    TraceCapture trace;
    oval.DebugTrace();
    EXPECT_EQ(trace.Text(), GetStdTypeName(kStdTypePageOval) + L" ID: " + std::to_wstring(oval.GetID()) +
                                L" Address: " + Address(&oval) +
                                L"\n    Broadcast Enabled: -1 Tagged 1 WriteOn 0 Visible 0\r\n    Tagged 1\n");
}

TEST_F(DebugDump, AnUnnamedTypeBeginsWithTheID)
{
    Probe sensor(kStdTypeMBLSensor);
    TraceCapture trace;
    sensor.DebugTrace();
    const cppstring text = trace.Text();
    // The lookup of the type name traces its own complaint first, so the description starts after
    // the first line break. The name is empty, which leaves the space before ID at the very start.
    const size_t description = text.find(L"\n") + 1;
    EXPECT_NE(text.find(L"Unknown type: 89\n"), cppstring::npos) << text;
    EXPECT_EQ(text.compare(description, 5, L" ID: "), 0) << text;
}

TEST_F(DebugDump, TheApplicationObjectDumpsItselfThenEveryRoutedObject)
{
    GApplicationBrain* brain = fBrain.Get();
    Probe* temporary = new Probe(kStdTypePageGraphCartesian, brain->GetTemporaryObjects());
    Probe* coordinator = new Probe(kStdTypeMBLBrain);
    brain->SetOwnedObjectForTesting(kStdTypeMBLBrain, coordinator);

    std::wostringstream expected;
    TraceCapture trace;
    brain->Message(kMsgDebugDump, nullptr);
    const cppstring brainLine = GetStdTypeName(kStdTypeAppBrain) + L" ID: 2 Address: " + Address(brain) +
                                L"\n    Broadcast Enabled: 1 Tagged 0 WriteOn 1 Visible 1\r\n";
    const cppstring temporaryLine =
        GetStdTypeName(kStdTypePageGraphCartesian) + L" ID: " + std::to_wstring(temporary->GetID()) + L" Address: " +
        Address(temporary) + L"\n    Broadcast Enabled: 0 Tagged 0 WriteOn 1 Visible 1\r\n    Parent " +
        GetStdTypeName(kStdTypeTemporaryObjects) + L" (14)\n";
    const cppstring coordinatorLine = GetStdTypeName(kStdTypeMBLBrain) + L" ID: 4 Address: " + Address(coordinator) +
                                      L"\n    Broadcast Enabled: 0 Tagged 0 WriteOn 1 Visible 1\r\n";
    // The data world (no data sets yet) and the source server come before the temporary objects.
    GStdObject* world = FindObjectByID(kStdTypeDataWorld);
    GStdObject* server = FindObjectByID(kStdTypeSourceServer);
    ASSERT_NE(world, nullptr);
    ASSERT_NE(server, nullptr);
    const cppstring worldLine = GetStdTypeName(kStdTypeDataWorld) + L" ID: 6 Address: " + Address(world) +
                                L"\n    Broadcast Enabled: 1 Tagged 0 WriteOn 1 Visible 1\r\n    Parent " +
                                GetStdTypeName(kStdTypeAppBrain) + L" (2)\n";
    const cppstring serverLine = GetStdTypeName(kStdTypeSourceServer) + L" ID: 13 Address: " + Address(server) +
                                 L"\n    Broadcast Enabled: 0 Tagged 0 WriteOn 1 Visible 1\r\n    Parent " +
                                 GetStdTypeName(kStdTypeAppBrain) + L" (2)\n";
    // The document (without pages here) and the main-window object with its
    // data browser dump themselves between the two.
    auto ownedLine = [](int type, int parentType) {
        // These objects are singletons, whose type code is also their ID, so one number serves for
        // the lookup and for the text.
        GStdObject* object = FindObjectByID(uint32_t(type));
        return GetStdTypeName(type) + L" ID: " + std::to_wstring(type) + L" Address: " + Address(object) +
               L"\n    Broadcast Enabled: 1 Tagged 0 WriteOn 1 Visible 1\r\n    Parent " + GetStdTypeName(parentType) +
               L" (" + std::to_wstring(parentType) + L")\n";
    };
    const cppstring betweenLines = ownedLine(kStdTypeDocument, kStdTypeAppBrain) +
                                   ownedLine(kStdTypeMainWindow, kStdTypeAppBrain) +
                                   ownedLine(kStdTypeDataBrowser, kStdTypeMainWindow);
    // The dump opens with 38 equal signs and puts an empty line after the application object
    // itself. The data browser follows the main window, its parent, before the source server's
    // turn.
    EXPECT_EQ(trace.Text(), cppstring(38, L'=') + L"\r" + brainLine + L"\n" + worldLine + betweenLines + serverLine +
                                temporaryLine + coordinatorLine + L"\n\r");
}

TEST_F(DebugDump, TheApplicationObjectTracesAGivenText)
{
    cppstring text = L"checkpoint\n";
    TraceCapture trace;
    // A non-null data pointer is taken as a cppstring to trace, and no dump is added.
    EXPECT_EQ(fBrain.Get()->Message(kMsgDebugDump, &text), 0);
    EXPECT_EQ(trace.Text(), text);
}
}   // namespace

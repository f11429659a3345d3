// What the objects of a document post while it is read reaches them only
// once the whole document is there, even when the main loop runs in the
// middle of the read (as the progress window makes it run).
#include "tests/gui_docopen/DocOpenGuiTestSupport.h"

#include "core/data/GColumn.h"
#include "core/sources/GDataSource.h"
#include "core/objects/GFileIO.h"
#include "core/sources/GSourceServer.h"

namespace
{
// A source whose element, met in the middle of the read, runs the delivery
// of queued messages as a drained main loop would, and notes what it saw.
struct Probe : GDataSource
{
    explicit Probe(GStdObject* parent) : GDataSource(kStdTypeSourceMBLTrivox, parent) {}
    void ReadFromFile(GFileIO* reader) override
    {
        deliveryEnabled = gMessageDeliveryEnabled;
        DeliverAllPendingMessages();
        if (GColumn* doubled = FindDoubled())
            computedWhileReading = !doubled->GetCells().empty();
        GDataSource::ReadFromFile(reader);
    }
    static GColumn* FindDoubled()
    {
        for (GStdObject* child : GetAppBrain()->GetDataWorld()->GetChildren())
            if (GColumn* column = dynamic_cast<GDataSet*>(child)->FindColumnByName(L"Doubled"))
                return column;
        return nullptr;
    }
    static bool deliveryEnabled;
    static bool computedWhileReading;
};
bool Probe::deliveryEnabled = true;
bool Probe::computedWhileReading = true;

class Delivery : public DocumentFilesTest
{
protected:
    Delivery()
    {
        GSourceClass probe;
        probe.type = kStdTypeSourceMBLTrivox;
        probe.elementTag = kTagMBLTrivoxSource;
        probe.create = [](GStdObject* parent) -> GDataSource* { return new Probe(parent); };
        RegisterSourceClass(probe);
    }
};

TEST_F(Delivery, PostedMessagesWaitForTheEndOfTheRead)
{
    GDataSet* run = World()->NewDataSet(L"Run 1");
    GColumn* time = run->NewColumn(L"Time");
    for (double v : {1.0, 2.0, 3.0})
        time->AppendValue(v);
    run->AddNewCalculatedColumn(L"Doubled", L"D", cppstring(), L"\"Time\"*2");
    cppstring text = SavedText();
    const size_t serverEnd = text.find(L"</DataSourceServer>");
    ASSERT_NE(cppstring::npos, serverEnd);
    text.insert(text.rfind(L'\n', serverEnd) + 1, L"<MBLTrivoxSource>\n</MBLTrivoxSource>\n");
    World()->DeleteAllChildren();
    GetAppBrain()->GetSourceServer()->DeleteAllSources();
    const std::string path = WriteText("run.cmbl", text);

    ScriptedDialogs dialogs;
    ASSERT_TRUE(Open(path));
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_FALSE(Probe::deliveryEnabled);
    EXPECT_FALSE(Probe::computedWhileReading) << "the calculation was queued, not delivered";
    EXPECT_TRUE(gMessageDeliveryEnabled);

    DeliverAllPendingMessages();
    GColumn* doubled = Probe::FindDoubled();
    ASSERT_NE(nullptr, doubled);
    ASSERT_EQ(3u, doubled->GetCells().size());
    EXPECT_EQ(6.0, doubled->GetCells()[2].value);
}
}

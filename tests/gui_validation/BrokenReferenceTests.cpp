// Documents and pasted page markup whose boxes name a graph, column or
// model that is not there: File > Open and Edit > Paste keep the program
// running, leave such boxes out with one message that names them, and keep
// the rest.
#include "tests/graphs/HelperTestSupport.h"

#include <algorithm>

#include "core/objects/GFileRef.h"
#include "core/sources/GFunctionModel.h"
#include "gui/shell/LXClipboard.h"
#include "tests/support/AssertionSupport.h"

namespace
{
class BrokenReferences : public HelperTest
{
protected:
    // A saved document: a graph of Position against Time with an integral,
    // statistics, tangent, linear fit and legend made by the Analyze menu.
    cppstring SavedWithBoxes()
    {
        GDataSet* run = AddDataSet(L"Run 1");
        GColumn* x = Column(run, L"Time", {0, 1, 2, 3, 4}, L"s");
        GColumn* y = Column(run, L"Position", {1, 3, 5, 7, 9}, L"m");
        GUIGraph2D* graph = GraphOf(x, y);
        graph->SetSelected(true);
        for (const wchar_t* command : {L"Intg", L"Stat", L"TgTg", L"LnFt", L"Lgnd"})
            Analyze(command);
        EXPECT_EQ(5u, graph->GetSubordinateObjects(0).size());
        ids.graph = graph->GetID();
        ids.x = x->GetID();
        ids.y = y->GetID();
        for (GUIObject* box : graph->GetSubordinateObjects(0))
            boxIDs[box->GetStdType()] = box->GetID();
        std::wostringstream out;
        Document()->WriteToXMBLStream(&out);
        Document()->SetModified(false);
        return out.str();
    }
    // The text with the first content of the tag inside the element of the
    // object of that ID set to the value.
    static cppstring SetTag(cppstring text, uint32_t objectID, const cppstring& tag, const cppstring& value)
    {
        const size_t object = text.find(L"<ID>" + std::to_wstring(objectID) + L" </ID>");
        EXPECT_NE(cppstring::npos, object) << objectID;
        const cppstring open = L"<" + tag + L">";
        const size_t start = text.find(open, object);
        EXPECT_NE(cppstring::npos, start) << Narrow(tag);
        const size_t end = text.find(L"</" + tag + L">", start);
        return text.replace(start + open.size(), end - start - open.size(), value);
    }
    // The text without the element of the object of that ID.
    static cppstring Without(cppstring text, uint32_t objectID, const cppstring& element)
    {
        const size_t object = text.find(L"<ID>" + std::to_wstring(objectID) + L" </ID>");
        const size_t start = text.rfind(L"<" + element + L">", object);
        const cppstring close = L"</" + element + L">";
        const size_t end = text.find(close, object) + close.size();
        return text.erase(start, end - start);
    }
    // File > Open of the text and the page drawn; the dialogs shown.  A
    // failed internal check fails the test instead of ending it.
    std::vector<GShownDialog> Open(const cppstring& text)
    {
        const std::string path = fFiles.WriteFile("Broken.cmbl", ConvertWideToUTF8(text));
        ScriptedDialogs dialogs({}, -9);
        ThrowingProcessExit exit;
        try
        {
            opened = OpenAsFileMenuDoes(path);
            Draw();
        }
        catch (const ProcessExit&)
        {
            ResetAssertStateForTesting();
            ADD_FAILURE() << "the program ended: " << (dialogs.Shown().empty() ? "" : Narrow(dialogs.Shown()[0].text));
            return {};
        }
        return dialogs.Shown();
    }
    // Edit > Paste of the markup as the clipboard holds it; the dialogs shown.
    std::vector<GShownDialog> Paste(const cppstring& markup)
    {
        GetClipboard()->SetPageObjects(markup);
        ScriptedDialogs dialogs;
        ThrowingProcessExit exit;
        try
        {
            EXPECT_TRUE(DispatchMenuCommand(L"EPst", false));
            DeliverAllPendingMessages();
            Draw();
        }
        catch (const ProcessExit&)
        {
            ResetAssertStateForTesting();
            ADD_FAILURE() << "the program ended: " << (dialogs.Shown().empty() ? "" : Narrow(dialogs.Shown()[0].text));
            return {};
        }
        return dialogs.Shown();
    }
    // The current page drawn as its window draws it.
    void Draw()
    {
        GraphImage image;
        Document()->GetCurrentPage()->DrawPageAndObjects(&image.context);
        DeliverAllPendingMessages();
    }
    // The kinds of the objects on the page but the text a page left empty
    // gets.
    std::vector<int> KindsOnPage() const
    {
        std::vector<int> kinds;
        for (GUIObject* object : Document()->GetCurrentPage()->GetDisplayList())
            if (object->GetStdType() != kStdTypePageText)
                kinds.push_back(object->GetStdType());
        std::sort(kinds.begin(), kinds.end());
        return kinds;
    }
    static cppstring Name(int type) { return GetStdTypeName(type); }
    cppstring LeftOutMessage(const std::vector<int>& types) const
    {
        cppstring names;
        for (int type : types)
            names += (names.empty() ? cppstring() : K(L"IDSX_LEFT_OUT_OBJECTS_SEPARATOR")) + Name(type);
        return ReplaceAll(K(L"IDSX_LEFT_OUT_OBJECTS"), K(L"IDSX_LEFT_OUT_OBJECTS_SUB"), names);
    }

    struct
    {
        uint32_t graph = 0;
        uint32_t x = 0;
        uint32_t y = 0;
    } ids;
    std::map<int, uint32_t> boxIDs;
    // Whether the last Open took the file.
    bool opened = false;
    TempFolder fFiles;
    ScopedCacheHome fCache{fFiles.Path() + "cache"};
};

constexpr int kGraph = kStdTypePageGraphCartesian;
constexpr int kIntegral = kStdTypePageHelperDataIntegral;
constexpr int kStatistics = kStdTypePageHelperDataStatistics;
constexpr int kTangent = kStdTypePageHelperPointsTangent;
constexpr int kFit = kStdTypePageHelperDataCurveFit;
constexpr int kLegend = kStdTypePageHelperLegend;

TEST_F(BrokenReferences, BoxesThatCannotStandAreLeftOutWithOneMessage)
{
    const cppstring saved = SavedWithBoxes();
    const std::vector<int> all = {kGraph, kIntegral, kStatistics, kTangent, kFit, kLegend};
    const auto without = [&](std::vector<int> kinds) {
        std::vector<int> rest;
        for (int kind : all)
            if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
                rest.push_back(kind);
        std::sort(rest.begin(), rest.end());
        return rest;
    };
    struct Case
    {
        const char* label;
        cppstring text;
        std::vector<int> leftOut;   // in page order
        bool graphRemoved;
    };
    const Case cases[] = {
        {"tangent naming a graph that is not there", SetTag(saved, boxIDs[kTangent], L"SubordinateToID", L"999"),
         {kTangent}, false},
        {"legend naming no owner", SetTag(saved, boxIDs[kLegend], L"SubordinateToID", L"0"), {kLegend}, false},
        {"integral owned by a column", SetTag(saved, boxIDs[kIntegral], L"SubordinateToID", std::to_wstring(ids.y)),
         {kIntegral}, false},
        {"integral of a missing column", SetTag(saved, boxIDs[kIntegral], L"GUIHelperTraceColumnID", L"999"),
         {kIntegral}, false},
        {"statistics of a missing column", SetTag(saved, boxIDs[kStatistics], L"GUIHelperTraceColumnID", L"999"),
         {kStatistics}, false},
        {"fit whose trace is gone", SetTag(saved, boxIDs[kFit], L"GUIHelperTraceColumnID", L"999"), {kFit}, false},
        {"fit with no trace, its model drawn", SetTag(saved, boxIDs[kFit], L"GUIHelperTraceColumnID", L"0"),
         {kFit}, false},
        {"fit whose model is gone", SetTag(saved, boxIDs[kFit], L"CurveFitFunctionID", L"999"), {kFit}, false},
        {"statistics and tangent of missing owners",
         SetTag(SetTag(saved, boxIDs[kStatistics], L"SubordinateToID", L"998"), boxIDs[kTangent], L"SubordinateToID",
                L"999"),
         {kStatistics, kTangent}, false},
        {"graph gone", Without(saved, ids.graph, L"PageGraphCartesian"),
         {kIntegral, kStatistics, kTangent, kFit, kLegend}, true},
    };
    for (const Case& c : cases)
    {
        const std::vector<GShownDialog> shown = Open(c.text);
        std::vector<int> gone = c.leftOut;
        if (c.graphRemoved)
            gone.push_back(kGraph);
        EXPECT_EQ(without(gone), KindsOnPage()) << c.label;
        ASSERT_EQ(1u, shown.size()) << c.label;
        EXPECT_EQ(L"MessageBox", shown[0].kind) << c.label;
        EXPECT_EQ(LeftOutMessage(c.leftOut), shown[0].text) << c.label;
        EXPECT_TRUE(opened) << c.label;
    }
}

TEST_F(BrokenReferences, ATraceOfAMissingColumnIsDroppedWithoutLeavingTheGraphOut)
{
    const cppstring saved = SavedWithBoxes();
    const cppstring text = SetTag(saved, ids.graph, L"GraphPlotTraceIDPairs",
                                  L"2 " + std::to_wstring(ids.x) + L" 999 " + std::to_wstring(ids.x) + L" " +
                                      std::to_wstring(ids.y) + L" ");
    const std::vector<GShownDialog> shown = Open(text);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(shown.empty()) << (shown.empty() ? "" : Narrow(shown[0].text));
    auto* graph = dynamic_cast<GUIGraph2D*>(Document()->GetCurrentPage()->GetDisplayList().at(0));
    ASSERT_NE(nullptr, graph);
    for (const GTracePair& pair : graph->GetTraceIDPairs())
        EXPECT_NE(999u, pair.second);
    // The Position trace stays, and with it every box.
    ASSERT_EQ(1u, graph->GetTraceIDPairs().size());
    EXPECT_EQ(ids.y, graph->GetTraceIDPairs()[0].second);
    EXPECT_EQ(6u, KindsOnPage().size());
}

TEST_F(BrokenReferences, AValidDocumentOpensWithoutAMessage)
{
    const std::vector<GShownDialog> shown = Open(SavedWithBoxes());
    EXPECT_TRUE(shown.empty()) << (shown.empty() ? "" : Narrow(shown[0].text));
    std::vector<int> all = {kGraph, kIntegral, kStatistics, kTangent, kFit, kLegend};
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, KindsOnPage());
}

// Edit > Paste of page markup whose boxes name what is not there: the
// graph comes, the boxes that cannot stand do not, with one message.
TEST_F(BrokenReferences, PastedBoxesThatCannotStandAreLeftOutWithOneMessage)
{
    SavedWithBoxes();
    {
        ScriptedDialogs quiet;
        ThrowingProcessExit exit;
        try
        {
            ASSERT_TRUE(DispatchMenuCommand(L"ECpy", false));
        }
        catch (const ProcessExit&)
        {
            ResetAssertStateForTesting();
            FAIL() << "copy ended: " << Narrow(quiet.Shown().at(0).detail) << Narrow(quiet.Shown().at(0).text);
        }
    }
    const cppstring copied = GetClipboard()->GetPageObjects();
    ASSERT_FALSE(copied.empty());
    struct Case
    {
        const char* label;
        cppstring markup;
        std::vector<int> leftOut;
    };
    const Case cases[] = {
        {"fit of a missing column", SetTag(copied, boxIDs[kFit], L"GUIHelperTraceColumnID", L"999"), {kFit}},
        {"fit owned by a column", SetTag(copied, boxIDs[kFit], L"SubordinateToID", std::to_wstring(ids.y)), {kFit}},
        {"tangent and legend of a missing graph",
         SetTag(SetTag(copied, boxIDs[kTangent], L"SubordinateToID", L"999"), boxIDs[kLegend], L"SubordinateToID",
                L"999"),
         {kTangent, kLegend}},
    };
    for (const Case& c : cases)
    {
        const size_t before = Page()->GetDisplayList().size();
        const std::vector<GShownDialog> shown = Paste(c.markup);
        EXPECT_EQ(before + 6 - c.leftOut.size(), Page()->GetDisplayList().size()) << c.label;
        for (GUIObject* object : Page()->GetDisplayList())
            EXPECT_TRUE(object->HasRequiredObjects()) << c.label << " " << object->GetStdType();
        ASSERT_EQ(1u, shown.size()) << c.label;
        EXPECT_EQ(LeftOutMessage(c.leftOut), shown[0].text) << c.label;
    }
}

// Files that hold little more than a box: the program lives, one dialog
// tells of the box left out (or of the damaged file) and a usable document
// is there afterwards.
TEST_F(BrokenReferences, AFileOfLittleMoreThanABoxLeavesAUsableDocument)
{
    struct Case
    {
        cppstring text;
        cppstring kind;
    };
    const Case cases[] = {
        {L"<Document><Page><PageHelperPointsTangent>", L"MessageBox"},
        {L"<Document><Page><PageHelperDataCurveFit></PageHelperDataCurveFit></Page></Document>", L"MessageBox"},
        {L"<Document><Page><PageHelperDataIntegral><GUIHelperTraceColumnID>5</GUIHelperTraceColumnID>"
         L"</PageHelperDataIntegral></Page></Document>",
         L"MessageBox"},
        // Damaged after the box: the read's own work on the box must not
        // reach it before the file is dropped.
        {L"<Document><Page><PageHelperPointsTangent><>", L"AppError"},
    };
    for (const Case& c : cases)
    {
        const cppstring& text = c.text;
        const std::vector<GShownDialog> shown = Open(text);
        ASSERT_EQ(1u, shown.size()) << Narrow(text);
        EXPECT_EQ(c.kind, shown[0].kind) << Narrow(text);
        ASSERT_NE(nullptr, Document()->GetCurrentPage()) << Narrow(text);
        for (GUIObject* object : Document()->GetCurrentPage()->GetDisplayList())
            EXPECT_FALSE(object->IsSubordinate() && FindObjectByID(object->GetSubordinateToID()) == nullptr)
                << Narrow(text);
    }
}
}   // namespace

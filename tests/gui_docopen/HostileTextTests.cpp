// Every text a document keeps comes back from its file as it was, whatever
// characters it holds: a document with one hostile text in every place that
// keeps a text, saved with File › Save As into a folder named "a<", opened
// with File › Open in a fresh program.
#include "tests/gui_docopen/ProgramFilesTest.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "core/analysis/GUIHelperData.h"
#include "core/analysis/GUIHelperLegend.h"
#include "core/collection/GMBLBrain.h"
#include "core/data/GColumn.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/graphs/GUIGraphFFT.h"
#include "core/pageobjects/GUIAnimatedMeter.h"
#include "core/pageobjects/GUIConstant.h"
#include "core/pageobjects/GUITextEdit.h"
#include "core/pages/GPage.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/GMBLSensorMap.h"
#include "core/sources/GCalcColumnSource.h"
#include "core/sources/GFunctionModel.h"
#include "gui/menus/LXMenuManager.h"
#include "gui/shell/LXStartup.h"
#include "tests/support/DocumentTexts.h"
#include "tests/support/GtkTestSupport.h"

namespace
{
// Texts a person, a pasted text or a device gives that clash with the
// document's markup or its reading: an end tag's start, a whole end tag,
// markup characters, a section end, quotes, blanks and line ends, control
// characters, noncharacters, a character past the 16-bit range, a text
// ending in "<", and texts that look like escapes.
const wchar_t* const kHostileTexts[] = {
    L"</",
    L"a</DataSetSourceName>b</TextText>",
    L"<&>",
    L"]]>",
    L"say \"hi\" and 'bye'",
    L"tab\there\r\nCRLF\nLF\rCR",
    L"\x01\x08\x0B\x0C\x1B\x7F\u0085\u009F",
    L"x\uFFFEy\uFFFFz\uFDD0",
    L"\U0001F600 cool \U0001F321",
    L"ends<",
    L"&#60;&#x41;&amp;&",
};

class HostileTexts : public ProgramFilesTest
{
protected:
    GDocument* Document() const { return Brain()->GetDocument(); }
    GDataWorld* World() const { return Brain()->GetDataWorld(); }
    GPage* Page() const { return Document()->GetCurrentPage(); }

    template <class T>
    T* Add(int type)
    {
        auto* object = dynamic_cast<T*>(CreateUIObjectByType(type, Page()));
        EXPECT_NE(object, nullptr) << type;
        Page()->AppendChild(object);
        return object;
    }

    // The text in every place of a new document that keeps one.
    void Fill(const cppstring& text)
    {
        GDocument* document = Document();
        GDataSet* run = World()->NewDataSet(L"Run " + text);
        // Comments and page information keep their line ends in the
        // platform's form, as their dialogs give them.
        cppstring lines = text;
        OSNormalizeLineEndings(lines);
        run->SetComments(lines);
        run->SetSourceName(L"/home/a</" + text + L"/data.txt");
        GColumn* time = run->NewColumn(L"Time");
        GColumn* values = run->NewColumn(text);
        for (int i = 0; i < 5; ++i)
        {
            time->AppendValue(i * 0.5);
            values->AppendValue(1.0 + i * i);
        }
        time->SetUnits(L"s");
        values->SetUnits(L"m/" + text);
        values->SetShortName(text);
        values->timeOfDayFormat = text;
        values->matchTag = text;
        values->calcEquation = text;
        GColumn* notes = run->NewColumn(L"Notes " + text);
        notes->AppendText(text);
        notes->AppendText(L"plain");
        run->AddNewCalculatedColumn(L"Twice " + text, L"T", text, L"2*\"" + values->GetName() + L"\"");
        GFunctionModel* model = run->AddNewFunctionModel(L"Model " + text);
        model->SetModelByType(kModelTypeLinear, 1, L"x");
        model->parameterNames = {L"A " + text, L"B"};
        DeliverAllPendingMessages();

        SPageOptions options = Page()->GetPageOptions();
        options.title = text;
        options.pageInfo = L"Info " + lines;
        options.displayPageInfo = true;
        Page()->SetPageOptions(options);

        auto* box = Add<GUITextEdit>(kStdTypePageText);
        box->styledText.SetTextAndFont(L"Text " + text, box->GetFontSpec());
        box->SetXBounds(GRealRect(0.5, 6.0, 4.0, 7.0));

        auto* graph = Add<GUIGraph2D>(kStdTypePageGraphCartesian);
        graph->SetXBounds(GRealRect(0.5, 0.5, 6.0, 5.0));
        graph->baseColumnID = time->GetID();
        graph->traces = {{time->GetID(), values->GetID()}};
        graph->graphTitle = L"Graph " + text;
        graph->xLabel = L"X " + text;
        graph->yLabel = L"Y " + text;
        // The boxes of the graph name the column and its units.
        Page()->SelectAll(false);
        graph->SetSelected(true);
        for (const char* command : {"LnFt", "Stat", "Lgnd"})
        {
            ScriptedDialogs dialogs;
            fMenus->ActivateHandler(command);
            DeliverAllPendingMessages();
        }

        auto* fft = Add<GUIGraphFFT>(kStdTypePageGraphFFT);
        fft->SetXBounds(GRealRect(6.5, 0.5, 9.5, 3.0));
        fft->baseColumnName = L"Base " + text;

        GUserParameter parameter;
        parameter.Name = L"k " + text;
        parameter.Units = L"N/" + text;
        document->UserParameters.push_back(parameter);
        auto* control = Add<GUIConstant>(kStdTypePageConstant);
        control->SetXBounds(GRealRect(6.5, 3.5, 9.0, 4.5));
        control->m_constantName = parameter.Name;

        auto* meter = Add<GUIAnimatedMeter>(kStdTypePageAnimatedMeter);
        meter->SetXBounds(GRealRect(6.5, 5.0, 9.0, 7.0));
        meter->m_point.name = L"Point " + text;

        // A sensor not connected to any interface, with its calibration.
        SensorRecord record;
        ASSERT_TRUE(GetSensorRecordByName(L"DFS", &record));
        auto* sensor = new GMBLSensor(record, 0, 1, record.GetDefaultCalibration(record.BaseID));
        Brain()->GetMBLBrain()->InsertSensor(sensor);
        CalibrationRecord calibration;
        ASSERT_TRUE(sensor->GetCalibrationRecord(&calibration));
        calibration.IDName = L"___Session___";
        calibration.StorageLocation = kCalibrationUnsaved;
        calibration.UserName = L"Mine " + text;
        calibration.Units = L"N " + text;
        calibration.PrettyUnits = L"N " + text;
        calibration.RangeDesc = L"Range " + text;
        calibration.ColumnName = L"Force " + text;
        calibration.ShortColumnName = L"F " + text;
        calibration.CalcColumns = {{L"Momentum " + text, L"p " + text, L"N s " + text, L"integral(%SENSOR_COLUMN%)"}};
        sensor->ChangeCalibration(calibration, false, true);
        sensor->sensorRecord.ColumnName = L"Force " + text;
        sensor->sensorRecord.ShortColumnName = L"F " + text;
        sensor->photogateUnits = L"u " + text;
        sensor->SetColumnEntries({{values->GetID(), L"Tag " + text}});

        document->CustomCurveFit.push_back(L"A*x+B");
        document->CustomCurveFitDescription.push_back(L"Fit " + text);
        document->FileIDString = L"ID " + text;
        document->CreationDateTime = L"Made " + text;
        Brain()->GetMBLBrain()->mapValueColumnName = run->GetName() + GetStringByKey(L"IDSX_SEPARATOR") + text;
        DeliverAllPendingMessages();
    }

    Texts Snapshot() { return DocumentTexts(Brain(), true); }

    // File › Save As, which says nothing besides the chooser.
    void SaveAs(const std::string& path)
    {
        for (const GShownDialog& shown : ProgramFilesTest::SaveAs(path))
            ADD_FAILURE() << "the save showed " << ConvertWideToUTF8(shown.kind) << ": "
                          << ConvertWideToUTF8(shown.text);
    }
};
}   // namespace

TEST_F(HostileTexts, EveryTextComesBackFromItsFileAsItWas)
{
    const std::string folder = fFiles.Path() + "a<";
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    int n = 0;
    for (const wchar_t* hostile : kHostileTexts)
    {
        const cppstring text = hostile;
        SCOPED_TRACE(PrintableText(text));
        Stop();
        Start();
        Fill(text);
        // The file is named after the text too (a name holds no "/").
        cppstring name = text;
        std::replace(name.begin(), name.end(), L'/', L'_');
        const std::string path = folder + "/" + std::to_string(n++) + " " + ConvertWideToUTF8(name) + ".cmbl";
        ASSERT_NO_FATAL_FAILURE(SaveAs(path));
        ASSERT_FALSE(ReadFileBytes(path).empty());
        // What the document holds once saved (a calibration of the session
        // is the document's now); the fill reached every place.
        const Texts before = Snapshot();
        size_t holding = 0;
        for (const auto& entry : before)
            holding += entry.second.find(text) != cppstring::npos ? 1 : 0;
        EXPECT_GE(holding, 30u);

        // The page shows its information as the document opens, and nothing
        // else is said.
        const std::vector<GShownDialog> shown = Open(path);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].kind, L"GPageShowInfoDlg");
        EXPECT_EQ(PrintableText(shown[0].text), PrintableText(before.at("page 0 information")));
        ASSERT_TRUE(Document()->LoadedFromFile);
        const Texts after = Snapshot();
        for (const auto& entry : before)
        {
            const auto found = after.find(entry.first);
            if (found == after.end())
                ADD_FAILURE() << entry.first << " is missing after the open";
            else
                EXPECT_EQ(PrintableText(found->second), PrintableText(entry.second)) << entry.first;
        }
        EXPECT_EQ(after.size(), before.size());
    }
}

// A text file in a folder named "a<", given as the program's argument and
// imported, is saved and opens again: its data set's source name is the
// file's path, which holds "</".
TEST_F(HostileTexts, AnImportFromAFolderNamedLessThanSavesAndOpensAgain)
{
    const std::string folder = fFiles.Path() + "a<";
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const std::string data = folder + "/data.txt";
    {
        std::ofstream out(data);
        out << "0\t20.5\n1\t21.25\n2\t22\n";
    }
    {
        ScriptedDialogs dialogs({kYes});
        std::vector<std::string> words = {"kelmora", data};
        std::vector<char*> argv = {&words[0][0], &words[1][0], nullptr};
        PostStartupDocument(2, argv.data());
        DeliverAllPendingMessages();
        DrainEvents();
        DeliverAllPendingMessages();
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Shown()[0].text, GetStringByKey(L"IDSX_FILE_ERROR"));
    }
    const Texts imported = Snapshot();
    ASSERT_EQ(imported.at("data set 0 source name"), ConvertUTF8ToWide(data));

    const std::string saved = folder + "/data.cmbl";
    ASSERT_NO_FATAL_FAILURE(SaveAs(saved));
    EXPECT_TRUE(Open(saved).empty()) << "the file opened without a word";
    ASSERT_TRUE(Document()->LoadedFromFile);
    EXPECT_EQ(Snapshot(), imported);
    GColumn* values = World()->GetColumn(World()->GetAllColumnObjectIDs().back());
    ASSERT_NE(values, nullptr);
    ASSERT_EQ(values->GetCells().size(), 3u);
    EXPECT_EQ(values->GetCells()[1].value, 21.25);
}

// Documents written before these texts were escaped hold them as they
// stood; those the reader can tell from their end tags open as they are.
TEST_F(HostileTexts, TextsThatOlderDocumentsHoldAsTheyStandStillOpen)
{
    Fill(L"plain");
    const std::string path = fFiles.Path() + "older.cmbl";
    ASSERT_NO_FATAL_FAILURE(SaveAs(path));
    std::string bytes = ReadFileBytes(path);
    struct Raw
    {
        std::string tag;
        std::string text;
        std::string key;
    } const raws[] = {
        {"DataSetSourceName", "C:\\data\\a<b & c.txt", "data set 0 source name"},
        {"TimeOfDayFormat", "h<m", "data set 0 1 time-of-day format"},
        {"ColumnMatchTag", "a<b&c", "data set 0 1 match tag"},
        {"MorvaneCalcEquation", "1<2 & 3", "data set 0 1 stored equation"},
        {"FFTBaseColumnName", "x<y & z", "page 0 object 65.0 base column"},
        {"ConstantConstantName", "k<1 & 2", "page 0 object 85.0 parameter"},
        {"AnimatedMeterName", "p<q &", "page 0 object 72.0 names"},
        {"FileIDString", "id<1&2", "file identity"},
    };
    for (const Raw& raw : raws)
    {
        // The first element of the tag, after the column named Time.
        const std::string open = "<" + raw.tag + ">", close = "</" + raw.tag + ">";
        size_t at = raw.tag == "TimeOfDayFormat" || raw.tag == "ColumnMatchTag" || raw.tag == "MorvaneCalcEquation"
                        ? bytes.find(open, bytes.find("<DataObjectName>plain</DataObjectName>"))
                        : bytes.find(open);
        ASSERT_NE(at, std::string::npos) << raw.tag;
        const size_t end = bytes.find(close, at);
        ASSERT_NE(end, std::string::npos) << raw.tag;
        bytes.replace(at + open.size(), end - at - open.size(), raw.text);
    }
    bytes.replace(bytes.find("<FileName>"), bytes.find("</FileName>") - bytes.find("<FileName>"), "<FileName>a<b");
    const std::string older = fFiles.WriteFile("raw.cmbl", bytes);

    const std::vector<GShownDialog> shown = Open(older);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, L"GPageShowInfoDlg") << "the page's information, and no damage";
    ASSERT_TRUE(Document()->LoadedFromFile);
    const Texts texts = Snapshot();
    for (const Raw& raw : raws)
    {
        const cppstring text = ConvertUTF8ToWide(raw.text);
        const cppstring expected = raw.tag == "AnimatedMeterName" ? cppstring(text + L"|") : text;
        EXPECT_EQ(PrintableText(expected), PrintableText(texts.at(raw.key))) << raw.tag;
    }
}

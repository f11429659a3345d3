// Fixtures of the text import and export tests: files in a temporary folder,
// imports run step by step as the source server runs them, and the cells of
// the columns they make.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GCell.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/objects/GFileRef.h"
#include "core/objects/GMessages.h"
#include "core/resources/GPreferences.h"
#include "core/foundation/GStringTable.h"
#include "core/objects/GTLXStream.h"
#include "core/sources/GTextImportSource.h"
#include "core/foundation/GTextUtils.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/RealsTestSupport.h"
#include "core/foundation/GNumberConstants.h"

// A cell as the tests compare it: a number, or a text.
struct CellValue
{
    // Selects the one member that counts: SameCells looks at text when this is true and at number
    // when it is false, so the other member's value never affects a comparison.
    bool isText = false;
    double number = 0.0;
    cppstring text;
};
// Both makers fill the struct by position, so N and T must follow if the members of CellValue
// change order.
inline CellValue N(double v) { return CellValue{false, v, cppstring()}; }
inline CellValue T(const cppstring& text) { return CellValue{true, 0.0, text}; }

// Returns an AssertionResult, not a bool, so that a failing EXPECT_TRUE prints the column's name
// and all its cells. A null column fails with its own message, which lets a test pass the result
// of ColumnAt directly.
inline ::testing::AssertionResult SameCells(const GColumn* column, const std::vector<CellValue>& expected)
{
    if (column == nullptr)
        return ::testing::AssertionFailure() << "no column";
    const std::vector<GCell>& cells = column->GetCells();
    std::ostringstream got;
    // A wrong count already decides the result, yet the loop still runs over all actual cells so
    // that the message shows them in full. The check of i against expected.size() keeps a longer
    // column from reading past the expected values.
    bool same = cells.size() == expected.size();
    for (size_t i = 0; i < cells.size(); ++i)
    {
        const GCell& cell = cells[i];
        if (cell.kind == kCellKindText)
            got << " \"" << ConvertWideToUTF8(cell.text) << "\"";
        else
            got << " " << cell.value;
        // The kind must agree as well as the content: a text cell "5" does not equal N(5), and a
        // cell that is neither text nor number matches nothing. Numbers are compared by SameValue,
        // not by ==.
        if (i < expected.size())
            same = same && (expected[i].isText ? cell.kind == kCellKindText && cell.text == expected[i].text
                                               : cell.kind == kCellKindNumber &&
                                                     SameValue(cell.value, expected[i].number));
    }
    if (same)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ConvertWideToUTF8(column->GetName()) << " holds {" << got.str()
                                         << " }";
}

// The texts the import tells the user while the object lives, taken in place
// of message boxes.
class ScopedImportProblems
{
public:
    ScopedImportProblems()
    {
        // The hook belongs to the class GTextImportSource, not to one import, so it collects from
        // every source while this object lives. The lambda keeps the address of this object, which
        // is why copying is deleted below.
        GTextImportSource::SetProblemHook([this](const cppstring& text) { fTexts.push_back(text); });
    }
    // Clears the hook and does not bring back an earlier one. Use one such object at a time: the
    // end of an inner one would also stop the collecting of an outer one.
    ~ScopedImportProblems() { GTextImportSource::SetProblemHook(nullptr); }
    ScopedImportProblems(const ScopedImportProblems&) = delete;
    ScopedImportProblems& operator=(const ScopedImportProblems&) = delete;
    const std::vector<cppstring>& Texts() const { return fTexts; }

private:
    std::vector<cppstring> fTexts;
};

class TextIOTest : public ::testing::Test
{
protected:
    // Needs the application brain to exist already. Members are built in the order of their
    // declaration, so fTop and fBrain must stay declared above fWorld.
    TextIOTest() : fWorld(GetAppBrain()->GetDataWorld()) {}
    // The body of a destructor runs before the members are destroyed, so the data sets are deleted
    // while the brain that owns the world still lives.
    ~TextIOTest() override { fWorld->DeleteAllChildren(); }

    std::string WriteFile(const std::string& name, const std::string& bytes) const
    {
        return fFiles.WriteFile(name, bytes);
    }

    // The three steps of an import, each only after the one before succeeded.
    bool Import(const std::string& path, int32_t kind = kTextImportKindText, bool recordUndo = false)
    {
        TextImportRequest request;
        request.path = ConvertUTF8ToWide(path);
        request.kind = kind;
        request.recordUndo = recordUndo;
        // Each import gets a fresh source, so nothing but the world and fFormat carries over from
        // one call to the next.
        GTextImportSource source(nullptr);
        // The && stops at the first step that returns false, and the later ones are then not
        // called.
        const bool done = source.UserConfigure(&request) && source.ImportFromStream(&request) &&
                          source.UserGenerateData(&request);
        // Read after a failed import too, so a test can check which format was recognised even
        // when Import returned false.
        fFormat = source.GetFormat();
        return done;
    }
    bool ImportText(const std::string& name, const std::string& bytes, int32_t kind = kTextImportKindText)
    {
        return Import(WriteFile(name, bytes), kind);
    }

    // The sets come in the order in which the world lists their IDs. The list is built anew at
    // each call, so the pointers hold only until a set is deleted.
    std::vector<GDataSet*> DataSets() const
    {
        std::vector<GDataSet*> sets;
        for (uint32_t id : fWorld->GetChildIDsOfType(kStdTypeDataSet))
            sets.push_back(fWorld->GetDataSetByID(id));
        return sets;
    }
    GDataSet* DataSet(size_t index) const
    {
        std::vector<GDataSet*> sets = DataSets();
        // An index past the end gives null rather than a crash. Columns accepts null in turn, so a
        // chain such as ColumnAt(DataSet(1), 0) ends in null and is reported by SameCells as "no
        // column".
        return index < sets.size() ? sets[index] : nullptr;
    }
    static std::vector<GColumn*> Columns(const GDataSet* dataSet)
    {
        std::vector<GColumn*> columns;
        if (dataSet != nullptr)
            for (uint32_t id : dataSet->GetColumnIDs(true))
                columns.push_back(dataSet->GetColumn(id));
        return columns;
    }
    static GColumn* ColumnAt(const GDataSet* dataSet, size_t index)
    {
        std::vector<GColumn*> columns = Columns(dataSet);
        return index < columns.size() ? columns[index] : nullptr;
    }
    static std::vector<cppstring> Names(const GDataSet* dataSet)
    {
        std::vector<cppstring> names;
        for (GColumn* column : Columns(dataSet))
            names.push_back(column->GetName());
        return names;
    }
    static std::vector<cppstring> Units(const GDataSet* dataSet)
    {
        std::vector<cppstring> units;
        for (GColumn* column : Columns(dataSet))
            units.push_back(column->GetUnits());
        return units;
    }

    GDataSet* AddDataSet(const cppstring& name) { return fWorld->NewDataSet(name); }
    // Appends the values to a new column in their given order; an empty list leaves the column
    // without values from here. The data set must not be null.
    static GColumn* AddColumn(GDataSet* dataSet, const cppstring& name, const cppstring& units,
                              const std::vector<double>& values)
    {
        GColumn* column = dataSet->NewColumn(name);
        column->SetUnits(units);
        for (double v : values)
            column->AppendValue(v);
        return column;
    }

    // The bytes the export writes into a file, as the export command opens it.
    std::string ExportToFile(int message, const std::string& name, int32_t encoding)
    {
        // The name is joined without a separator, so Path() has to end with one.
        const std::string path = fFiles.Path() + name;
        GFileRef ref(ConvertUTF8ToWide(path), 0);
        // Set before opening, so that the stream is opened with the encoding already known.
        ref.SetEncoding(encoding);
        EXPECT_TRUE(ref.OSOpenFStream(std::ios_base::out, false));
        // The cast selects the wostream part of the stream, and so the pointer the message
        // receives is one to that base.
        fWorld->Message(message, static_cast<std::wostream*>(ref.GetStream()));
        // Closed before the path is returned, so that buffered output has reached the file when
        // the caller reads it.
        ref.OSCloseFStream();
        return path;
    }

    static cppstring S(const wchar_t* key) { return GetStringByKey(key); }

    // The order of these members matters: the folder is set up before the brain, the brain before
    // fWorld reads it, and destruction runs the other way round.
    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
    GDataWorld* fWorld;
    TempFolder fFiles;
    // Stays -1 until the first Import, then holds the format of the latest one.
    int32_t fFormat = -1;
};


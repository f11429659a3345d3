// A document saved, opened again and saved again gives the same file, byte
// for byte, and comes back with what it held.
#include "tests/docformat/DocFormatTestSupport.h"

#include <limits>

#include "core/sources/GFunctionModel.h"

namespace
{
// Fixture whose Fill builds one document with many kinds of content. One test compares the bytes
// of two saves of it, the other checks its values after reopening, so a change to a value here has
// to be followed in the second test.
class RoundTrip : public DocFormatTest
{
protected:
    // Data sets with plain, text and calculated columns and a function
    // model; user parameters, file settings, a fit equation, two pages.
    void Fill()
    {
        fDocument->EnsurePiParameter();
        // Counts up to two instead of adding two, because one caller adds a page beforehand and
        // the other does not. Both end with exactly two.
        while (fDocument->GetPageCount() < 2)
            AddPage();
        fDocument->GetPageAt(0)->SetXBounds(GRealRect(0, 0, 10.5, 7.75));
        GDataSet* run = AddDataSet(L"Run 1");
        AddColumn(run, L"Time", {0, 0.5, 1, 1.5});
        GColumn* position = AddColumn(run, L"Position", {0.1, 0.35, 0.9, 1.6});
        position->SetUnits(L"m");
        // The formula names its source column in quotes. The last row gives 1.6 * 2 = 3.2, which
        // is checked after reopening.
        run->AddNewCalculatedColumn(L"Twice", L"T", L"m", L"\"Position\"*2");
        // Created without values; its two cells come from AppendText and hold text.
        GColumn* notes = AddColumn(run, L"Notes", {});
        notes->AppendText(L"start");
        // The < and the & have special meaning in the markup and come back intact only if they are
        // escaped on writing and decoded on reading.
        notes->AppendText(L"a < b & c");
        GFunctionModel* fit = run->AddNewFunctionModel(L"Linear Fit");
        fit->SetModelByType(kModelTypeLinear, 1, L"x");
        fit->coefficients = {2.5, -0.125};
        AddColumn(AddDataSet(L"Run 2"), L"Temperature", {20.5, 21.25});
        // Delivered before any caller saves, so that work queued by the changes to the data above
        // is not still waiting.
        DeliverAllPendingMessages();

        GUserParameter g;
        g.Name = L"g";
        g.Value = 9.81;
        g.NumPlaces = 2;
        g.Increment = 0.01;
        g.Editable = false;
        g.Units = L"m/s\u00B2";
        fDocument->UserParameters.push_back(g);
        // 9 and 11 lie inside the range of 3 to 97 that reading enforces, so they come back
        // unchanged. They differ, so a mix-up of the two settings would show.
        fDocument->SetNumDerivativePoints(9);
        fDocument->SetNumSmoothingPoints(11);
        fDocument->ShowGraphMatchOnToolbar = true;
        fDocument->GraphMatchUseQuadratic = true;
        fDocument->GraphMatchNumSections = 4;
        fDocument->SensorConflictEnabled = false;
        fDocument->AllowOptionsDialogs = false;
        fDocument->MathType = 1;
        // This setting belongs to the process, not to the document object, so reopening a file
        // also has to set it.
        SetUseRadians(false);
        fDocument->CustomCurveFit = {L"A*x^3+B"};
        fDocument->CustomCurveFitDescription = {L"cubic"};
    }
};
}   // namespace

TEST_F(RoundTrip, SavedOpenedAndSavedAgainTheFileIsTheSame)
{
    for (const char* compression : {"0", "1"})
    {
        // Replaces the setting for one pass of the loop; the object goes out of scope before the
        // next value is tried.
        ScopedStrings strings(std::string("IDSX_FILE_USE_COMPRESSION \"") + compression + "\"\n");
        Empty();
        AddPage();
        Fill();
        const std::string first = fFiles.Path() + "first" + compression + ".cmbl";
        const std::string second = fFiles.Path() + "second" + compression + ".cmbl";
        ASSERT_TRUE(SaveTo(first));
        Reopen(first);
        // Checked before the second save, as comparing files says little if the first one was not
        // read properly.
        ASSERT_TRUE(fDocument->ParseOK);
        ASSERT_TRUE(SaveTo(second));
        const std::string before = ReadFileBytes(first);
        // Two empty results would compare equal, so the first file must have content.
        ASSERT_FALSE(before.empty());
        // With compression 1 the compressed bytes themselves are compared. The gzip header
        // therefore has to be the same in both files too, not only the text inside.
        EXPECT_EQ(before, ReadFileBytes(second)) << "compression " << compression;
    }
}

TEST_F(RoundTrip, WhatTheDocumentHeldComesBack)
{
    Fill();
    // Noted before the save, to show that opening the file brings back this identity.
    const cppstring identity = fDocument->FileIDString;
    const std::string path = fFiles.Path() + "doc.cmbl";
    ASSERT_TRUE(SaveTo(path));
    // The angle unit and the derivative points are moved away from the saved values. The false and
    // the 9 expected after reopening can then only come from the file.
    SetUseRadians(true);
    fDocument->SetNumDerivativePoints(7);
    Reopen(path);

    EXPECT_EQ(fDocument->GetPageCount(), 2u);
    EXPECT_EQ(fDocument->FileIDString, identity);
    EXPECT_FALSE(GetUseRadians());
    EXPECT_EQ(fDocument->NumDerivativePoints, 9);
    EXPECT_EQ(fDocument->NumSmoothingPoints, 11);
    EXPECT_TRUE(fDocument->ShowGraphMatchOnToolbar);
    EXPECT_TRUE(fDocument->GraphMatchUseQuadratic);
    EXPECT_EQ(fDocument->GraphMatchNumSections, 4);
    EXPECT_FALSE(fDocument->SensorConflictEnabled);
    EXPECT_FALSE(fDocument->AllowOptionsDialogs);
    EXPECT_EQ(fDocument->MathType, 1u);
    EXPECT_EQ(fDocument->PageBounds, GRealRect(0, 0, 10.5, 7.75));
    EXPECT_EQ(fDocument->CustomCurveFit, std::vector<cppstring>{L"A*x^3+B"});
    EXPECT_EQ(fDocument->CustomCurveFitDescription, std::vector<cppstring>{L"cubic"});

    const int32_t g = fDocument->GetUserParameterIndex(L"g");
    ASSERT_GE(g, 0);
    const GUserParameter& parameter = fDocument->UserParameters[size_t(g)];
    EXPECT_EQ(parameter.Value, 9.81);
    EXPECT_EQ(parameter.NumPlaces, 2);
    EXPECT_EQ(parameter.Increment, 0.01);
    EXPECT_FALSE(parameter.Editable);
    EXPECT_EQ(parameter.Units, L"m/s\u00B2");
    EXPECT_GE(fDocument->GetUserParameterIndex(S(L"IDSX_PI")), 0);

    // The data sets are expected in the order they were added, so the first ID is that of Run 1.
    const std::vector<uint32_t> sets = GetChildIDVector(fWorld);
    ASSERT_EQ(sets.size(), 2u);
    auto* run = dynamic_cast<GDataSet*>(FindObjectByID(sets[0]));
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->GetName(), L"Run 1");
    GColumn* twice = nullptr;
    GColumn* notes = nullptr;
    size_t models = 0;
    // Columns are picked by name and function models only counted, so the position of a child
    // among its siblings does not matter.
    for (GStdObject* child : run->GetChildren())
    {
        if (auto* column = dynamic_cast<GColumn*>(child))
        {
            if (column->GetName() == L"Twice")
                twice = column;
            if (column->GetName() == L"Notes")
                notes = column;
        }
        models += dynamic_cast<GFunctionModel*>(child) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(models, 1u);
    ASSERT_NE(twice, nullptr);
    ASSERT_EQ(twice->GetCells().size(), 4u);
    // An exact comparison works here: doubling a binary floating-point number loses nothing, so
    // 1.6 * 2 is the same double as the literal 3.2.
    EXPECT_EQ(twice->GetCells()[3].value, 3.2);
    ASSERT_NE(notes, nullptr);
    ASSERT_EQ(notes->GetCells().size(), 2u);
    EXPECT_EQ(notes->GetCells()[1].text, L"a < b & c");
}

// The cell lines reach the file as the document writes them into a text
// stream, whatever the cells (struck-out, empty, not finite, texts with and
// without characters past ASCII) and across the blocks the lines are written
// in; they come back as they were.
TEST_F(RoundTrip, CellLinesInTheFileAreThoseOfTheTextStream)
{
    for (const char* compression : {"0", "1"})
    {
        ScopedStrings strings(std::string("IDSX_FILE_USE_COMPRESSION \"") + compression + "\"\n");
        Empty();
        AddPage();
        GDataSet* run = AddDataSet(L"Run 1");
        std::vector<double> values;
        // Infinity falls on the indexes 5, 1002, 1999 and so on up to 5987, seven cells in all.
        // The third added to the others gives them endless decimals, so the lines are long and
        // test how numbers are formatted.
        for (int i = 0; i < 6000; ++i)
            values.push_back(i % 997 == 5 ? std::numeric_limits<double>::infinity() : 0.001 * i + 1.0 / 3.0);
        GColumn* numbers = AddColumn(run, L"Numbers", values);
        // Cells 17 and 4000 hold finite numbers (4000 % 997 is 12, not 5), so their state is
        // tested apart from the infinite cells.
        numbers->SetCellState(17, kCellStateStruckOut);
        numbers->SetCellState(4000, kCellStateEmpty);
        GColumn* notes = AddColumn(run, L"Notes", {});
        // Every third text has characters past ASCII, which makes the two kinds alternate
        // throughout. The number in each text reveals a lost, doubled or shifted line.
        for (int i = 0; i < 3000; ++i)
            notes->AppendText(i % 3 == 0 ? L"Gr\u00F6\u00DFe \u00E9t\u00E9 " + std::to_wstring(i) : L"plain " + std::to_wstring(i));
        DeliverAllPendingMessages();

        const std::string path = fFiles.Path() + "cells" + compression + ".cmbl";
        ASSERT_TRUE(SaveTo(path));
        // The same document written as a text stream serves as the reference for what the file
        // should hold.
        const cppstring written = Write();
        const cppstring saved = ReadDocumentFile(path);
        // Cuts from the first opening tag to the last closing one, so the piece spans the cells of
        // both columns and whatever lies between them. If a tag is missing the result is empty,
        // and two empty results would match, hence the check that follows.
        const auto cellLines = [](const cppstring& text) {
            const size_t start = text.find(L"<ColumnCells>");
            const size_t end = text.rfind(L"</ColumnCells>");
            return start == cppstring::npos || end == cppstring::npos ? cppstring() : text.substr(start, end - start);
        };
        ASSERT_FALSE(cellLines(written).empty());
        EXPECT_EQ(cellLines(saved), cellLines(written)) << "compression " << compression;

        Reopen(path);
        GColumn* numbersBack = nullptr;
        GColumn* notesBack = nullptr;
        // There are just two columns, so any that is not Numbers is taken for Notes. The
        // conditional expression chooses which of the two pointers is assigned.
        for (uint32_t id : fWorld->GetAllColumnObjectIDs())
            if (GColumn* column = fWorld->GetColumn(id))
                (column->GetName() == L"Numbers" ? numbersBack : notesBack) = column;
        ASSERT_NE(numbersBack, nullptr);
        ASSERT_NE(notesBack, nullptr);
        ASSERT_EQ(numbersBack->GetCellCount(), 6000u);
        EXPECT_EQ(numbersBack->GetCells()[17].state, kCellStateStruckOut);
        // Compared with a tolerance because the number has passed through decimal text. Index 2999
        // is a finite cell, as 2999 % 997 is 8.
        EXPECT_NEAR(numbersBack->GetCells()[2999].value, 0.001 * 2999 + 1.0 / 3.0, 1e-9);
        ASSERT_EQ(notesBack->GetCells().size(), 3000u);
        // 2997 is divisible by 3 and has the accented text; 2998 is not and has the plain one.
        EXPECT_EQ(notesBack->GetCells()[2997].text, L"Gr\u00F6\u00DFe \u00E9t\u00E9 2997");
        EXPECT_EQ(notesBack->GetCells()[2998].text, L"plain 2998");
    }
}

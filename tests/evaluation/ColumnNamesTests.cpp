// The column names offered to an expression: every column by full name,
// without those that would make a circular reference.
#include "tests/evaluation/EvaluationTestSupport.h"

#include "core/data/GColumn.h"
#include "core/sources/GDataFilterSource.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/objects/GStdTypes.h"

namespace
{
// Computes nothing; says which columns it reads.
class ReadingSource : public GDataFilterSource
{
public:
    // The given IDs are reported as they are by GetInputIDs; nothing checks that such columns
    // exist.
    explicit ReadingSource(std::vector<uint32_t> inputs)
        : GDataFilterSource(kStdTypeSourceCalcColumn, nullptr), fInputs(std::move(inputs))
    {
    }
    // What this returns is the only dependency the source declares, and so what a search for
    // circular references can follow.
    std::vector<uint32_t> GetInputIDs() override { return fInputs; }
    // Reports no outputs. The tie between a source and its column is made in MakeWorld through
    // SetDataSourceID.
    std::vector<uint32_t> GetOutputIDs() override { return {}; }
    void FilterData(void*) override {}
    void DependentObjectDeleted(uint32_t) override {}

private:
    std::vector<uint32_t> fInputs;
};

class ColumnNamesTest : public EvaluationTest
{
protected:
    GDataWorld* World() const { return GetAppBrain()->GetDataWorld(); }
    // Builds the expected name with the separator from the string table, so the tests hold
    // whatever that string is.
    cppstring Full(const wchar_t* dataSet, const wchar_t* column) const
    {
        return cppstring(dataSet) + GetStringByKey(L"IDSX_SEPARATOR") + column;
    }
    // Run 1: Time, Speed, Calc (from Speed), Calc2 (from Calc); Run 2: Time.
    void MakeWorld()
    {
        // The order of creation matters: the expected lists name the data sets and their columns
        // in this order.
        fRun1 = World()->NewDataSet(L"Run 1");
        fTime1 = fRun1->NewColumn(L"Time");
        fSpeed = fRun1->NewColumn(L"Speed");
        fCalc = fRun1->NewColumn(L"Calc");
        fCalc2 = fRun1->NewColumn(L"Calc2");
        fRun2 = World()->NewDataSet(L"Run 2");
        fTime2 = fRun2->NewColumn(L"Time");
        // Calc reads Time as well as Speed, so both count as its sources in the tests below.
        fFromSpeed.reset(new ReadingSource({fTime1->GetID(), fSpeed->GetID()}));
        fFromCalc.reset(new ReadingSource({fCalc->GetID()}));
        // Columns refer to their sources by ID, so the sources have to exist before this step.
        fCalc->SetDataSourceID(fFromSpeed->GetID());
        fCalc2->SetDataSourceID(fFromCalc->GetID());
    }

    // Plain pointers to objects made through the data world; the fixture does not delete them.
    // They are null until MakeWorld has run.
    GDataSet* fRun1 = nullptr;
    GDataSet* fRun2 = nullptr;
    GColumn* fTime1 = nullptr;
    GColumn* fSpeed = nullptr;
    GColumn* fCalc = nullptr;
    GColumn* fCalc2 = nullptr;
    GColumn* fTime2 = nullptr;
    // The fixture owns the two sources, which the columns know by ID only.
    std::unique_ptr<ReadingSource> fFromSpeed;
    std::unique_ptr<ReadingSource> fFromCalc;
};
}

TEST_F(ColumnNamesTest, NothingWithoutDataSetsOrTargets)
{
    // Asked before MakeWorld, while the test has made no data sets; the same call is repeated with
    // data present.
    EXPECT_TRUE(GetColumnNames({}, {}).empty());
    MakeWorld();
    EXPECT_TRUE(GetColumnNames({}, {}).empty());
    // A target that names no data object adds nothing.
    EXPECT_TRUE(GetColumnNames({987654}, {fRun1->GetID()}).empty());
    // The ID of a data set among the target columns gives no names either.
    EXPECT_TRUE(GetColumnNames({fRun1->GetID()}, {}).empty());
}

TEST_F(ColumnNamesTest, ANewColumnIsOfferedEveryColumn)
{
    MakeWorld();
    const std::vector<cppstring> expected = {Full(L"Run 1", L"Time"), Full(L"Run 1", L"Speed"),
                                             Full(L"Run 1", L"Calc"), Full(L"Run 1", L"Calc2"),
                                             Full(L"Run 2", L"Time")};
    // The target is Run 2, yet the columns of Run 1 are offered too, and first.
    EXPECT_EQ(GetColumnNames({}, {fRun2->GetID()}), expected);
}

TEST_F(ColumnNamesTest, AColumnIsNeverOfferedItselfNorWhatIsComputedFromIt)
{
    MakeWorld();
    // Calc reads Speed and Calc2 reads Calc, so all three drop out. The two Time columns differ by
    // their full names.
    EXPECT_EQ(GetColumnNames({fSpeed->GetID()}, {}),
              (std::vector<cppstring>{Full(L"Run 1", L"Time"), Full(L"Run 2", L"Time")}));
    // Speed stays on offer because Calc reads it, not the other way round; only Calc and Calc2 are
    // left out.
    EXPECT_EQ(GetColumnNames({fCalc->GetID()}, {}),
              (std::vector<cppstring>{Full(L"Run 1", L"Time"), Full(L"Run 1", L"Speed"), Full(L"Run 2", L"Time")}));
    // Time feeds Calc and through it Calc2.
    EXPECT_EQ(GetColumnNames({fTime1->GetID()}, {}),
              (std::vector<cppstring>{Full(L"Run 1", L"Speed"), Full(L"Run 2", L"Time")}));
}

TEST_F(ColumnNamesTest, SeveralTargetsListEachAcceptableNameOnce)
{
    MakeWorld();
    // A name is listed if at least one target accepts it. Calc gives the first three; the Time of
    // Run 2 accepts all but itself and adds Calc and Calc2 at the end. Its own name stays, because
    // Calc accepts it.
    EXPECT_EQ(GetColumnNames({fCalc->GetID(), fTime2->GetID()}, {}),
              (std::vector<cppstring>{Full(L"Run 1", L"Time"), Full(L"Run 1", L"Speed"), Full(L"Run 2", L"Time"),
                                      Full(L"Run 1", L"Calc"), Full(L"Run 1", L"Calc2")}));
    // Targets that name nothing are passed over.
    EXPECT_EQ(GetColumnNames({987654, fSpeed->GetID()}, {}),
              (std::vector<cppstring>{Full(L"Run 1", L"Time"), Full(L"Run 2", L"Time")}));
}
